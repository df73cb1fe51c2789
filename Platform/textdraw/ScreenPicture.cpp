/*
 * Converts an image once into a cairo surface and afterwards only paints that surface; copies of
 * the object share it, and the last one to go frees it.
 */
#include "Platform/textdraw/ScreenPicture.h"

#include "Platform/textdraw/DcCairo.h"

#include <cstdint>

namespace qel::platform {

ScreenPicture::ScreenPicture(const wxImage& image)
{
    if (!image.IsOk() || image.HasAlpha() || image.HasMask())
        return;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    m_surface.reset(surface, cairo_surface_destroy);
    cairo_surface_flush(surface);
    unsigned char* rows = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* rgb = image.GetData();
    for (int y = 0; y < height; ++y) {
        // Rows start stride bytes apart, which can be more than the pixels need, while the image's
        // RGB bytes run on without gaps.
        auto* row = reinterpret_cast<uint32_t*>(rows + static_cast<size_t>(y) * stride);
        // One 32-bit number per pixel, red highest: 255, 128, 0 becomes 0x00FF8000.
        for (int x = 0; x < width; ++x, rgb += 3)
            row[x] = (uint32_t { rgb[0] } << 16) | (uint32_t { rgb[1] } << 8) | rgb[2];
    }
    cairo_surface_mark_dirty(surface);
}

bool ScreenPicture::DrawOn(wxDC& dc, const wxPoint& at) const
{
    cairo_t* cairo = m_surface ? DcCairo(dc) : nullptr;
    if (!cairo)
        return false;
    // Without the save and restore, the dc's later drawing would inherit this source.
    cairo_save(cairo);
    cairo_set_source_surface(cairo, m_surface.get(), at.x, at.y);
    cairo_paint(cairo);
    cairo_restore(cairo);
    return true;
}

} // namespace qel::platform
