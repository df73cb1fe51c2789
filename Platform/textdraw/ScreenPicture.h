#pragma once

#include <wx/dc.h>
#include <wx/image.h>

#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace qel::platform {

// A picture in the pixel format the window system draws from, made once on any thread: a window that paints it
// only copies it, where the toolkit's bitmap converts its pixels at the first paint on the GUI thread.
class ScreenPicture {
public:
    ScreenPicture() = default;
    // An opaque picture; a picture with transparency or none at all makes an empty one.
    explicit ScreenPicture(const wxImage& image);

    bool IsOk() const { return m_surface != nullptr; }
    // Draws the picture with its top left corner at the point (logical coordinates); false, drawing nothing, on a
    // dc that does not draw with cairo or for an empty picture.
    bool DrawOn(wxDC& dc, const wxPoint& at) const;

private:
    std::shared_ptr<cairo_surface_t> m_surface;
};

} // namespace qel::platform
