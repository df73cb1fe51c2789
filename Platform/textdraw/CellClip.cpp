#include "Platform/textdraw/CellClip.h"

#include "Platform/textdraw/DcCairo.h"

namespace qel::platform {

CellClip::CellClip(wxDC& dc, const wxRect& rect)
    : m_cairo(DcCairo(dc))
{
    if (!m_cairo) {
        m_clipper.emplace(dc, rect);
        return;
    }
    cairo_save(m_cairo);
    cairo_rectangle(m_cairo, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(m_cairo);
}

CellClip::~CellClip()
{
    if (m_cairo)
        cairo_restore(m_cairo);
}

} // namespace qel::platform
