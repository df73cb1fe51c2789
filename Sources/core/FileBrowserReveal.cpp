#include "core/FileBrowserReveal.h"

#include "Platform/launcher/DesktopLauncher.h"

#include <sys/stat.h>

namespace {

// stat() rather than the toolkit's tests, which ignore a trailing separator after a file name.
bool IsFolder(const wxString& path)
{
    struct stat info { };
    return ::stat(path.fn_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const wxString& path)
{
    struct stat info { };
    return ::stat(path.fn_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

wxString NormalizeRevealPath(const wxString& path)
{
    wxString normalized = path;
    normalized.Replace("\\", "/");
    while (normalized.Replace("//", "/") > 0) { }
    return normalized;
}

RevealRequest BuildRevealRequest(const wxString& path)
{
    const wxString normalized = NormalizeRevealPath(path);
    if (normalized.empty())
        return {};
    for (const wxString& candidate : { normalized, "/" + normalized }) {
        if (candidate.EndsWith("/") && IsFolder(candidate))
            return { RevealRequest::Kind::OpenFolder, candidate };
        if (IsFile(candidate))
            return { RevealRequest::Kind::SelectItem, candidate };
        // A folder named without its trailing separator is shown selected in its parent, as a file is.
        if (!candidate.EndsWith("/") && IsFolder(candidate))
            return { RevealRequest::Kind::SelectItem, candidate };
        if (candidate.StartsWith("/"))
            break; // already absolute: putting a separator in front changes nothing
    }
    return {};
}

bool RevealInExplorer(const wxString& path)
{
    const RevealRequest request = BuildRevealRequest(path);
    switch (request.kind) {
    case RevealRequest::Kind::OpenFolder:
        return Platform::OpenFolder(request.path);
    case RevealRequest::Kind::SelectItem:
        return Platform::RevealFile(request.path);
    case RevealRequest::Kind::None:
        break;
    }
    return false;
}
