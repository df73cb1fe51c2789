#include "Platform/textdraw/CellClip.h"

#include <wx/graphics.h>

#include <cairo.h>

namespace qel::platform {

namespace {

cairo_t* CairoOf(wxDC& dc)
{
    wxGraphicsContext* context = dc.GetGraphicsContext();
    if (!context || context->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer())
        return nullptr;
    return static_cast<cairo_t*>(context->GetNativeContext());
}

} // namespace

CellClip::CellClip(wxDC& dc, const wxRect& rect)
    : m_cairo(CairoOf(dc))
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
