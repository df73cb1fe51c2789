/*
 * Gives tests temporary folders, a redirected data root, whole-file reads and writes, and the
 * build's paths. The fixture points the data root variable at its own folder in SetUp and restores
 * the earlier state in TearDown. The path functions return values fixed at compile time through
 * the QEL_ macros.
 */
#include "TestSupport.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qeltest {

TempDir::TempDir()
{
    const wxString base = wxFileName::GetTempDir();
    char pattern[] = "/qeltest-XXXXXX";
    std::string templ = std::string(base.utf8_str()) + pattern;
    // mkdtemp replaces the six X in place, so it gets a writable, null-terminated copy:
    // "/tmp/qeltest-XXXXXX" may become "/tmp/qeltest-a1B2c3".
    std::vector<char> buffer(templ.begin(), templ.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    m_path = wxString::FromUTF8(buffer.data());
}

TempDir::~TempDir()
{
    wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
}

wxString TempDir::File(const wxString& relative) const
{
    return m_path + "/" + relative;
}

void DataRootTest::SetUp()
{
    // The value is copied because setenv below may invalidate getenv's pointer. The flag tells a
    // variable set to empty text from an unset one.
    if (const char* previous = std::getenv(kDataRootVariable)) {
        m_previous = previous;
        m_hadPrevious = true;
    }
    setenv(kDataRootVariable, m_root.Path().utf8_str(), 1);
}

void DataRootTest::TearDown()
{
    if (m_hadPrevious)
        setenv(kDataRootVariable, m_previous.c_str(), 1);
    else
        unsetenv(kDataRootVariable);
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadFileBytes(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const wxString& path, const std::string& bytes)
{
    // Missing parent folders are made first, since ofstream creates only the file itself.
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    std::ofstream out(path.fn_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string SourceDir()
{
    return QEL_SOURCE_DIR;
}

std::string BinaryDir()
{
    return QEL_BINARY_DIR;
}

wxString RuntimeDir()
{
    return QEL_RUNTIME_DIR;
}

std::string ProgramFile()
{
    return std::string(QEL_RUNTIME_DIR) + "/QELPalindo";
}

std::string ComLibraryFile()
{
    return std::string(QEL_RUNTIME_DIR) + "/libPalindo.so";
}

wxString ArtifactDir()
{
    const wxString dir = wxString(BinaryDir()) + "/test-artifacts";
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return dir;
}

} // namespace qeltest
