#pragma once

#include <wx/dc.h>
#include <wx/gdicmn.h>

#include <optional>

typedef struct _cairo cairo_t;

namespace qel::platform {

// Clips what a dc draws to a rectangle (logical coordinates) while it lives, with the pixels the toolkit's
// wxDCClipper gives. On a dc that draws with cairo only the cairo state is clipped and restored: the toolkit's
// clipper sets the clip of the whole window again at its end, which a row of many cells paid at every cell.
// The dc's clipping box is left as it was there; nothing drawn inside may ask for it.
class CellClip {
public:
    CellClip(wxDC& dc, const wxRect& rect);
    ~CellClip();
    CellClip(const CellClip&) = delete;
    CellClip& operator=(const CellClip&) = delete;

private:
    cairo_t* m_cairo = nullptr;
    std::optional<wxDCClipper> m_clipper;
};

} // namespace qel::platform
