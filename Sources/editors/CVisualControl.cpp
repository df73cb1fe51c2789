/*
 * Base window for controls that paint through an off-screen bitmap: the background and Draw go to
 * a memory DC, then one blit copies the result to the screen. A size event replaces the bitmap and
 * clears the erased flag that erase and paint share. Transparent controls get no bitmap, and the
 * paint code here draws nothing for them.
 */
#include "editors/CVisualControl.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(CVisualControl, wxWindow) EVT_PAINT(CVisualControl::OnPaintEvent)
    EVT_ERASE_BACKGROUND(CVisualControl::OnEraseEvent) EVT_SIZE(CVisualControl::OnSizeEvent)
        EVT_LEFT_DOWN(CVisualControl::OnLeftDownEvent) EVT_LEFT_UP(CVisualControl::OnLeftUpEvent)
            EVT_RIGHT_UP(CVisualControl::OnRightUpEvent) EVT_MOTION(CVisualControl::OnMotionEvent)
                EVT_MOUSEWHEEL(CVisualControl::OnWheelEvent) wxEND_EVENT_TABLE()

                    CVisualControl::CVisualControl(wxWindow* parent, wxWindowID id, bool transparent,
                        const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : m_transparent(transparent)
{
    // The style is set before Create so that the native window starts with it; the bitmap has to
    // wait until after, since it takes its size from the client area.
    if (!transparent)
        SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, transparent ? (style | wxTRANSPARENT_WINDOW) : style, name);
    if (!transparent)
        NewBackingBitmap();
}

CVisualControl::~CVisualControl()
{
    if (m_backingDC.IsOk())
        m_backingDC.SelectObject(wxNullBitmap);
}

void CVisualControl::NewBackingBitmap()
{
    const wxSize client = GetClientSize();
    // The old bitmap is deselected before it is replaced, as a DC still holds it. Sizes are at
    // least 1, so a 0 x 20 client area gets a 1 x 20 bitmap.
    m_backingDC.SelectObject(wxNullBitmap);
    m_backingBitmap = wxBitmap(std::max(client.x, 1), std::max(client.y, 1));
    m_backingDC.SelectObject(m_backingBitmap);
    m_erased = false;
}

void CVisualControl::SetBackgroundFill(const wxColour& colour)
{
    if (m_transparent)
        return;
    m_backgroundColour = std::make_unique<wxColour>(colour);
}

void CVisualControl::Draw(wxDC&)
{
}

void CVisualControl::DrawBackground(wxDC& dc)
{
    const wxSize size = dc.GetSize();
    if (m_backgroundColour) {
        dc.SetPen(wxPen(*m_backgroundColour, 1, wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(*m_backgroundColour, wxBRUSHSTYLE_SOLID));
        dc.DrawRectangle(0, 0, size.x, size.y);
    }
}

void CVisualControl::OnEraseBackground(wxEraseEvent&)
{
    if (m_transparent)
        return;
    DrawBackground(m_backingDC);
    m_erased = true;
}

void CVisualControl::OnSize(wxSizeEvent& event)
{
    if (!m_transparent)
        NewBackingBitmap();
    event.Skip();
}

void CVisualControl::OnPaint(wxPaintEvent&)
{
    // Built even for a transparent control: a paint handler must create a wxPaintDC, or some
    // platforms keep sending paint events.
    wxPaintDC dc(this);
    if (m_transparent)
        return;
    // The toolkit sends no erase event for windows painted in full; a paint after a refresh with erase
    // (every refresh here) starts from the background, so the picture never smears.
    if (!m_erased)
        DrawBackground(m_backingDC);
    m_erased = false;
    Draw(m_backingDC);
    const wxSize size = m_backingDC.GetSize();
    dc.Blit(0, 0, size.x, size.y, &m_backingDC, 0, 0);
}

void CVisualControl::OnMotion(wxMouseEvent& event)
{
    event.Skip();
}

void CVisualControl::OnLeftDown(wxMouseEvent& event)
{
    // Skipping lets default handling go on, such as taking focus on a click.
    event.Skip();
}
void CVisualControl::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
}
void CVisualControl::OnRightUp(wxMouseEvent& event)
{
    event.Skip();
}
void CVisualControl::OnMouseWheel(wxMouseEvent& event)
{
    event.Skip();
}
