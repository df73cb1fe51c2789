// A window that paints flicker-free through a backing bitmap and turns the toolkit's mouse events into
// overridable operations; the base of the curve canvas and of its draggable points (which are transparent).
#pragma once

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/window.h>

#include <memory>

// Paints and dispatches mouse input through one pattern: a private handler ending in Event
// receives the toolkit event and does nothing but call the virtual operation beside it. A derived
// class therefore changes behaviour by overriding the operation, and an override that still wants
// the base behaviour has to call it. The backing bitmap and the memory DC belong to the object and
// are used as a pair.
class CVisualControl : public wxWindow {
public:
    CVisualControl(wxWindow* parent, wxWindowID id, bool transparent, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxPanelNameStr);
    ~CVisualControl() override;

    virtual void SetBackgroundFill(const wxColour& colour);
    virtual void Draw(wxDC& dc);
    virtual void DrawBackground(wxDC& dc);
    virtual void OnEraseBackground(wxEraseEvent& event);
    virtual void OnSize(wxSizeEvent& event);
    virtual void OnPaint(wxPaintEvent& event);
    virtual void OnMotion(wxMouseEvent& event);
    virtual void OnLeftDown(wxMouseEvent& event);
    virtual void OnLeftUp(wxMouseEvent& event);
    virtual void OnRightUp(wxMouseEvent& event);
    virtual void OnMouseWheel(wxMouseEvent& event);

    bool IsTransparent() const { return m_transparent; }

private:
    void NewBackingBitmap();
    void OnPaintEvent(wxPaintEvent& event) { OnPaint(event); }
    void OnEraseEvent(wxEraseEvent& event) { OnEraseBackground(event); }
    void OnSizeEvent(wxSizeEvent& event) { OnSize(event); }
    void OnMotionEvent(wxMouseEvent& event) { OnMotion(event); }
    void OnLeftDownEvent(wxMouseEvent& event) { OnLeftDown(event); }
    void OnLeftUpEvent(wxMouseEvent& event) { OnLeftUp(event); }
    void OnRightUpEvent(wxMouseEvent& event) { OnRightUp(event); }
    void OnWheelEvent(wxMouseEvent& event) { OnMouseWheel(event); }

    // Read from outside through IsTransparent, which has no setter beside it.
    bool m_transparent;
    wxMemoryDC m_backingDC;
    wxBitmap m_backingBitmap;
    // Held by pointer so that having no fill colour is a state of its own, distinct from any
    // colour.
    std::unique_ptr<wxColour> m_backgroundColour;
    bool m_erased = false;

    wxDECLARE_EVENT_TABLE();
};
