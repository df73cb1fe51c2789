#include "Platform/Palindo/PreviewWriter.h"

#include <wx/image.h>
#include <wx/wfstream.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace Palindo {

namespace {

std::string LowerExtension(const std::string& name)
{
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos)
        return "";
    std::string ext = name.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// Only the head of a large file is scanned: page boxes and counts sit there or in the trailer-free body.
std::string ReadHead(const std::string& path, size_t limit)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(limit, '\0');
    in.read(&bytes[0], static_cast<std::streamsize>(limit));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// Reads up to four numbers after `position`; false when fewer are there.
bool ReadBox(const std::string& bytes, size_t position, double box[4])
{
    const std::string tail = bytes.substr(position, 200);
    return std::sscanf(tail.c_str(), " [ %lf %lf %lf %lf", &box[0], &box[1], &box[2], &box[3]) == 4
        || std::sscanf(tail.c_str(), " %lf %lf %lf %lf", &box[0], &box[1], &box[2], &box[3]) == 4;
}

void TakeBox(const double box[4], InputInfo& info)
{
    const double w = box[2] - box[0];
    const double h = box[3] - box[1];
    if (w > 1 && h > 1 && w < 100000 && h < 100000) {
        info.widthMM = w / 72.0 * 25.4;
        info.heightMM = h / 72.0 * 25.4;
    }
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// Page box and page objects of a PDF ("/Type /Page", not "/Pages"); a plain scan, no PDF parser.
void ScanPdf(const std::string& bytes, InputInfo& info)
{
    const size_t box = bytes.find("/MediaBox");
    double values[4];
    if (box != std::string::npos && ReadBox(bytes, box + 9, values))
        TakeBox(values, info);
    int pages = 0;
    for (size_t at = bytes.find("/Type"); at != std::string::npos && pages < 9999; at = bytes.find("/Type", at + 5)) {
        size_t next = at + 5;
        while (next < bytes.size() && IsSpace(bytes[next]))
            ++next;
        if (bytes.compare(next, 5, "/Page") == 0 && (next + 5 >= bytes.size() || bytes[next + 5] != 's'))
            ++pages;
    }
    info.pageCount = std::max(1, pages);
}

void ScanPostScript(const std::string& bytes, InputInfo& info)
{
    const size_t box = bytes.find("%%BoundingBox:");
    double values[4];
    if (box != std::string::npos && ReadBox(bytes, box + 14, values))
        TakeBox(values, info);
    const size_t pages = bytes.find("%%Pages:");
    int count = 0;
    if (pages != std::string::npos && std::sscanf(bytes.substr(pages + 8, 20).c_str(), " %d", &count) == 1)
        info.pageCount = std::clamp(count, 1, 9999);
}

bool SaveJpeg(wxImage& image, const std::string& target)
{
    image.SetOption(wxIMAGE_OPTION_QUALITY, 85);
    return SaveImageQuietly(image, target, wxBITMAP_TYPE_JPEG);
}

wxImage LoadImage(const std::string& path)
{
    wxImage image;
    LoadImageQuietly(path, image);
    return image;
}

wxImage ScaledToFit(const wxImage& image, int maxEdge)
{
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    if (w <= maxEdge && h <= maxEdge)
        return image.Copy();
    const double factor = static_cast<double>(maxEdge) / std::max(w, h);
    return image.Scale(
        std::max(1, static_cast<int>(w * factor)), std::max(1, static_cast<int>(h * factor)), wxIMAGE_QUALITY_HIGH);
}

// A white page of the input's proportions with a grey frame and a few text-like bars.
wxImage PlainPage(const InputInfo& info, int page, int maxEdge)
{
    const double ratio = info.heightMM > 0 ? info.widthMM / info.heightMM : 0.707;
    int w = maxEdge, h = maxEdge;
    if (ratio < 1)
        w = std::max(16, static_cast<int>(maxEdge * ratio));
    else
        h = std::max(16, static_cast<int>(maxEdge / ratio));
    wxImage image(w, h);
    image.SetRGB(wxRect(0, 0, w, h), 255, 255, 255);
    const int border = std::max(1, w / 100);
    image.SetRGB(wxRect(0, 0, w, border), 160, 160, 160);
    image.SetRGB(wxRect(0, h - border, w, border), 160, 160, 160);
    image.SetRGB(wxRect(0, 0, border, h), 160, 160, 160);
    image.SetRGB(wxRect(w - border, 0, border, h), 160, 160, 160);
    const int margin = w / 10;
    const int line = std::max(2, h / 60);
    for (int y = margin, n = 0; y + line < h - margin; y += line * 3, ++n) {
        const int length = (w - 2 * margin) * (60 + ((n * 37 + page * 11) % 40)) / 100;
        image.SetRGB(wxRect(margin, y, std::max(1, length), line), 90, 90, 90);
    }
    return image;
}

} // namespace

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
        stream.SeekI(0);
        if (!handler->CanRead(stream))
            continue;
        stream.SeekI(0);
        wxImage loaded;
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
    if (slash != std::string::npos && ::access(target.substr(0, slash).c_str(), W_OK) != 0)
        return false;
    bool saved = false;
    {
        wxFFileOutputStream stream(wxString::FromUTF8(temporary.c_str()));
        saved = stream.IsOk() && handler->SaveFile(&image, stream, false) && stream.Close();
    }
    if (!saved || ::chmod(temporary.c_str(), 0600) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), target.c_str()) == 0;
}

void EnsureImageHandlers()
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
        wxImage::AddHandler(new wxJPEGHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    if (wxImage::FindHandler(wxBITMAP_TYPE_TIFF) == nullptr)
        wxImage::AddHandler(new wxTIFFHandler);
}

InputInfo ExamineInput(const std::string& path, const std::string& name)
{
    InputInfo info;
    const std::string ext = LowerExtension(name);
    if (ext == "jpg" || ext == "jpeg")
        info.fileType = 6;
    else if (ext == "tif" || ext == "tiff")
        info.fileType = 4;
    else if (ext == "png" || ext == "bmp")
        info.fileType = 5;
    else if (ext == "pdf")
        info.fileType = 2;
    else if (ext == "ps")
        info.fileType = 1;
    else if (ext == "eps")
        info.fileType = 3;
    else if (ext == "psd")
        info.fileType = 14;

    if (info.fileType == 6 || info.fileType == 4 || info.fileType == 5) {
        const wxImage image = LoadImage(path);
        if (image.IsOk()) {
            info.isImage = true;
            info.widthPixel = image.GetWidth();
            info.heightPixel = image.GetHeight();
            info.widthMM = info.widthPixel / info.resolutionX * 25.4;
            info.heightMM = info.heightPixel / info.resolutionY * 25.4;
            return info;
        }
    }
    if (info.fileType == 2)
        ScanPdf(ReadHead(path, 1 << 20), info);
    else if (info.fileType == 1 || info.fileType == 3)
        ScanPostScript(ReadHead(path, 1 << 20), info);
    info.widthPixel = static_cast<int>(info.widthMM / 25.4 * 72.0 + 0.5);
    info.heightPixel = static_cast<int>(info.heightMM / 25.4 * 72.0 + 0.5);
    return info;
}

bool WritePreviewPage(const std::string& input, const InputInfo& info, int page, const std::string& target, int maxEdge)
{
    if (info.isImage) {
        const wxImage image = LoadImage(input);
        if (image.IsOk()) {
            wxImage scaled = ScaledToFit(image, maxEdge);
            return SaveJpeg(scaled, target);
        }
    }
    wxImage plain = PlainPage(info, page, maxEdge);
    return SaveJpeg(plain, target);
}

bool WriteThumbnail(const std::string& input, const InputInfo& info, const std::string& target)
{
    return WritePreviewPage(input, info, 1, target, 128);
}

} // namespace Palindo
