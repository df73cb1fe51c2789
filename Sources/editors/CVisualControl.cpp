#include "editors/CVisualControl.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(CVisualControl, wxWindow) EVT_PAINT(CVisualControl::OnPaintEvent)
    EVT_ERASE_BACKGROUND(CVisualControl::OnEraseEvent) EVT_SIZE(CVisualControl::OnSizeEvent)
        EVT_LEFT_DOWN(CVisualControl::OnLeftDownEvent) EVT_LEFT_UP(CVisualControl::OnLeftUpEvent)
            EVT_RIGHT_UP(CVisualControl::OnRightUpEvent) EVT_MOTION(CVisualControl::OnMotionEvent)
                EVT_ENTER_WINDOW(CVisualControl::OnEnterEvent) EVT_LEAVE_WINDOW(CVisualControl::OnLeaveEvent)
                    EVT_MOUSEWHEEL(CVisualControl::OnWheelEvent) wxEND_EVENT_TABLE()

                        CVisualControl::CVisualControl(wxWindow* parent, wxWindowID id, bool transparent,
                            const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : m_transparent(transparent)
{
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
    m_backingDC.SelectObject(wxNullBitmap);
    m_backingBitmap = wxBitmap(std::max(client.x, 1), std::max(client.y, 1));
    m_backingDC.SelectObject(m_backingBitmap);
    m_erased = false;
}

void CVisualControl::SetBackgroundFill(const wxColour& colour)
{
    if (m_transparent)
        return;
    m_backgroundBitmap.reset();
    m_backgroundColour = std::make_unique<wxColour>(colour);
}

void CVisualControl::SetBackgroundBitmap(const wxBitmap& bitmap)
{
    if (m_transparent)
        return;
    m_backgroundColour.reset();
    m_backgroundBitmap = std::make_unique<wxBitmap>(bitmap);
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
    } else if (m_backgroundBitmap && m_backgroundBitmap->IsOk()) {
        wxMemoryDC source(*m_backgroundBitmap);
        dc.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
}

void CVisualControl::OnMouseMoveAt(int, int)
{
}
void CVisualControl::OnMouseEnterAt(int, int)
{
}
void CVisualControl::OnMouseLeaveAt(int, int)
{
}
void CVisualControl::ReservedHook(int)
{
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

void CVisualControl::RenderBacking()
{
    if (m_transparent)
        return;
    DrawBackground(m_backingDC);
    Draw(m_backingDC);
}

void CVisualControl::OnPaint(wxPaintEvent&)
{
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
    OnMouseMoveAt(event.GetX(), event.GetY());
    event.Skip();
}

void CVisualControl::OnLeaveWindow(wxMouseEvent& event)
{
    if (event.Leaving())
        OnMouseLeaveAt(event.GetX(), event.GetY());
}

void CVisualControl::OnEnterWindow(wxMouseEvent& event)
{
    if (event.Entering())
        OnMouseEnterAt(event.GetX(), event.GetY());
}

void CVisualControl::OnLeftDown(wxMouseEvent& event)
{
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
