#include "preview/PreviewImageDecode.h"

#include "core/FolderHelpers.h"

#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>

namespace {

bool EnsureJpegHandler()
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        return true;
    wxImage::AddHandler(new wxJPEGHandler);
    return wxImage::FindHandler(wxBITMAP_TYPE_JPEG) != nullptr;
}

} // namespace

bool DecodePreviewPicture(const wxString& path, wxImage& image)
{
    if (path.empty() || !wxFileExists(path) || !IsFileUsable(path) || !EnsureJpegHandler())
        return false;
    wxLogNull quiet;
    return image.LoadFile(path, wxBITMAP_TYPE_JPEG) && image.IsOk();
}

std::vector<std::uint8_t> PreviewPixelsOf(const wxImage& image, int& channels)
{
    const size_t count = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    const unsigned char* rgb = image.GetData();
    if (!image.HasMask()) {
        channels = 3;
        return std::vector<std::uint8_t>(rgb, rgb + count * 3);
    }
    channels = 4;
    std::vector<std::uint8_t> rgba(count * 4);
    const unsigned char mr = image.GetMaskRed(), mg = image.GetMaskGreen(), mb = image.GetMaskBlue();
    for (size_t k = 0; k < count; ++k) {
        const unsigned char r = rgb[3 * k], g = rgb[3 * k + 1], b = rgb[3 * k + 2];
        rgba[4 * k] = r;
        rgba[4 * k + 1] = g;
        rgba[4 * k + 2] = b;
        rgba[4 * k + 3] = (r == mr && g == mg && b == mb) ? 0 : 255;
    }
    return rgba;
}

