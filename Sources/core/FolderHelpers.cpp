/*
 * Builds the paths of the work, log, ticket and preference folders, creates folders, narrows their
 * modes and tests whether folders and files can be written. The path getters derive from the work
 * root, except that PALINDO_SERVER_ROOT can move the tickets. Folder creation ignores single mkdir
 * failures and judges by the final state on disk. Errors come back as false, 0 or -1.
 */
#include "core/FolderHelpers.h"

#include "Platform/system/PrivateModes.h"
#include "Platform/system/SystemInfo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/filename.h>

namespace {

constexpr const char* kProductFolder = "/QEL/QEL Palindo";

bool IsFolder(const wxString& path)
{
    struct stat info { };
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return ::stat(path.fn_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsWritableFolder(const wxString& path)
{
    // Creating entries in a folder needs search permission as well as write permission, hence both
    // flags.
    return IsFolder(path) && ::access(path.fn_str(), W_OK | X_OK) == 0;
}

// One level only, as the parent is expected to exist (or was made just before).
bool MakeFolder(const wxString& path)
{
    if (IsFolder(path))
        return true;
    // The second test covers another process making the folder between the check above and mkdir.
    return ::mkdir(path.fn_str(), 0700) == 0 || IsFolder(path);
}

wxString WithSeparator(const wxString& folder)
{
    return folder.EndsWith("/") ? folder : folder + "/";
}

} // namespace

wxString GetWorkRootFolder()
{
    return Platform::GetCommonAppDataFolder() + kProductFolder;
}

wxString GetLogFolder()
{
    return GetWorkRootFolder() + "/Log/";
}

wxString GetTicketsFolder()
{
    // The server's own ticket files: the stand-in keeps them below its work root, which a test may move.
    if (const char* server = std::getenv("PALINDO_SERVER_ROOT"); server != nullptr && *server != '\0')
        return wxString::FromUTF8(server) + "/Tickets/";
    return GetWorkRootFolder() + "/Server/Tickets/";
}

wxString UserPreferencesFolderPath()
{
    const wxString preferences = GetWorkRootFolder() + "/Preferences";
    const wxString user = Platform::GetUserName();
    return user.empty() ? preferences : preferences + "/" + user;
}

wxString GetUserPreferencesFolder()
{
    // The work root may be missing on a fresh machine; the whole chain is made, private to the user.
    const wxString folder = UserPreferencesFolderPath();
    // The result is dropped, so the path is returned even when the folder could not be made.
    MakePrivateFolderChain(folder);
    return folder;
}

bool MakePrivateFolderChain(const wxString& folder)
{
    if (folder.empty())
        return false;
    const std::string path(folder.fn_str());
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        // For "/a/b" the empty piece before the first slash is skipped, then "/a" and "/a/b" are
        // made in turn. An existing level just makes mkdir fail and keeps its mode.
        if (end > start)
            ::mkdir(path.substr(0, end).c_str(), 0700);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return IsFolder(folder);
}

size_t NarrowProgramFolderModes()
{
    const std::string company(wxString(Platform::GetCommonAppDataFolder() + "/QEL").fn_str());
    const std::string product(GetWorkRootFolder().fn_str());
    Platform::NarrowOneMode(company);
    const Platform::NarrowedModes narrowed = Platform::NarrowTreeModes(product, true, "Server");
    Platform::NarrowOneMode(product + "/Server");
    // Counts the tree pass alone, not the two single folders.
    return narrowed.narrowed;
}

bool EnsureFolderWritable(const wxString& folder, bool createParent, const wxString& subFolder)
{
    if (folder.empty())
        return false;
    wxString path = WithSeparator(folder);
    if (createParent) {
        // The trailing separator is cut first, so "/a/b/" yields the parent "/a" and not "/a/b".
        const wxString parent = wxFileName(path.Left(path.length() - 1)).GetPath();
        if (!parent.empty())
            MakeFolder(parent);
    }
    MakeFolder(path);
    if (!subFolder.empty()) {
        path = WithSeparator(path + subFolder);
        MakeFolder(path);
    }
    return IsWritableFolder(path);
}

namespace {

// Size of the file after opening it for append (which creates a missing one); -1 when it cannot be opened.
long long AppendOpenSize(const wxString& path)
{
    if (path.empty())
        return -1;
    // Append mode keeps existing content, but a missing file stays behind, empty, after the check.
    std::FILE* file = std::fopen(path.fn_str(), "ab");
    if (!file)
        return -1;
    long long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    std::fclose(file);
    return size;
}

} // namespace

std::uint32_t GetUsableFileSize(const wxString& path)
{
    const long long size = AppendOpenSize(path);
    // The signed comparison keeps the -1 of a failed open below the minimum.
    if (size < static_cast<long long>(kUsableFileMinimumSize))
        return 0;
    return static_cast<std::uint32_t>(static_cast<unsigned long long>(size) & 0xFFFFFFFFull);
}

bool IsFileUsable(const wxString& path)
{
    return AppendOpenSize(path) >= static_cast<long long>(kUsableFileMinimumSize);
}

bool HasInvalidPathCharacter(const wxString& text)
{
    for (const wxUniChar c : text) {
        // An allow list of ASCII characters: "C:/Jobs 1" passes, while a dot, hyphen, underscore
        // or accented letter counts as invalid. Empty text has nothing invalid.
        const bool valid = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '
            || c == ':' || c == '\\' || c == '/';
        if (!valid)
            return true;
    }
    return false;
}
