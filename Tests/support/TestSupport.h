// Scaffolding shared by the tests: a temporary work root per test, and file helpers.
#pragma once

#include <gtest/gtest.h>
#include <wx/string.h>

#include <string>

namespace qeltest {

// Name of the environment variable that points the program at its common data folder.
constexpr const char* kDataRootVariable = "PALINDO_DATA_ROOT";

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const wxString& Path() const { return m_path; }
    // Path of a file or folder inside this folder ("a/b.xml" allowed).
    wxString File(const wxString& relative) const;

private:
    wxString m_path;
};

// Gives every test its own common data folder: sets PALINDO_DATA_ROOT for the test's duration.
class DataRootTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempDir m_root;

private:
    std::string m_previous;
    bool m_hadPrevious = false;
};

std::string ReadFileBytes(const wxString& path);
void WriteFileBytes(const wxString& path, const std::string& bytes);

// The checkout's root folder and the build folder. Kept behind functions rather than macros so that test
// programs compile the same in every checkout and their objects can be shared through the compiler cache.
std::string SourceDir();
std::string BinaryDir();
// Folder of the built program (executable, communication library, Dictionary).
wxString RuntimeDir();
// The built program and its communication library in that folder.
std::string ProgramFile();
std::string ComLibraryFile();
// Folder for artefacts a test leaves to be looked at (screenshots): <build>/test-artifacts.
wxString ArtifactDir();

} // namespace qeltest
