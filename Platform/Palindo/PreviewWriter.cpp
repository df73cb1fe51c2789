/*
 * Reads and writes pictures through the wxWidgets image handlers without logging, and has a file's
 * first page rendered to a picture. Loading tries handlers by content, not by file extension;
 * saving writes a temporary file and renames it. The first page takes a detour through a temporary
 * JPEG, which is loaded and then removed. The handlers must be registered with EnsureImageHandlers
 * beforehand, since a format without one is skipped or refused.
 */
#include "Platform/Palindo/PreviewWriter.h"

#include <wx/image.h>
#include <wx/wfstream.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace Palindo {

// The toolkit's handlers are called with verbose off and files are checked before streams open them: the
// worker thread must not log (a log call there would reach the user's screen from a damaged input file).
bool LoadImageQuietly(const std::string& path, wxImage& image)
{
    if (::access(path.c_str(), R_OK) != 0)
        return false;
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    wxFFileInputStream stream(wxString::FromUTF8(path.c_str()));
    if (!stream.IsOk())
        return false;
    for (const wxBitmapType type : { wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_TIFF, wxBITMAP_TYPE_BMP }) {
        wxImageHandler* handler = wxImage::FindHandler(type);
        if (handler == nullptr)
            continue;
        // CanRead and a failed load may leave the stream anywhere, so each step starts from the
        // beginning.
        stream.SeekI(0);
        if (!handler->CanRead(stream))
            continue;
        stream.SeekI(0);
        wxImage loaded;
        // Loading into a picture of its own leaves the caller's `image` untouched when no handler
        // succeeds.
        if (handler->LoadFile(&loaded, stream, false) && loaded.IsOk()) {
            image = loaded;
            return true;
        }
    }
    return false;
}

bool SaveImageQuietly(wxImage& image, const std::string& target, wxBitmapType type)
{
    wxImageHandler* handler = wxImage::FindHandler(type);
    if (handler == nullptr || !image.IsOk())
        return false;
    const std::string temporary = target + ".tmp";
    const size_t slash = target.find_last_of('/');
    // A target without a slash lies in the current folder and skips this check; opening the stream
    // then decides.
    if (slash != std::string::npos && ::access(target.substr(0, slash).c_str(), W_OK) != 0)
        return false;
    bool saved = false;
    {
        wxFFileOutputStream stream(wxString::FromUTF8(temporary.c_str()));
        // Closing is part of the result, because buffered bytes may fail to reach the disk only
        // then.
        saved = stream.IsOk() && handler->SaveFile(&image, stream, false) && stream.Close();
    }
    if (!saved || ::chmod(temporary.c_str(), 0600) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), target.c_str()) == 0;
}

bool LoadFirstPageQuietly(const std::string& input, const std::string& tempFolder, wxImage& image)
{
    const RenderSource source(input, tempFolder);
    if (!source.ok())
        return false;
    // Process id and counter together keep the names apart between processes sharing the folder
    // and between threads of this one.
    static std::atomic<unsigned> counter { 0 };
    const std::string page
        = tempFolder + "/.first-page_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".jpg";
    const bool loaded = RenderPage(source, 1, kPreviewEdge, page, nullptr) && LoadImageQuietly(page, image);
    std::remove(page.c_str());
    return loaded;
}

void EnsureImageHandlers()
{
    // Looking first keeps a handler from being added twice. The handler list takes ownership of
    // the new object.
    if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
        wxImage::AddHandler(new wxJPEGHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_TIFF) == nullptr)
        wxImage::AddHandler(new wxTIFFHandler);
}

} // namespace Palindo
