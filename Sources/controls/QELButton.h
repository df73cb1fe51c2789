// An owner-drawn button with an image and a text label, a hover highlight, a 3-D border and a click timer
// that tells single from double clicks (200 ms for the left button, 250 ms for the right button).
#pragma once

#include "controls/ImageButtonLogic.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/timer.h>

#include <memory>

class QELButton : public wxControl {
public:
    QELButton() = default;
    QELButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long buttonStyle = 0, const wxValidator& validator = wxDefaultValidator,
        const wxString& name = wxT("CustomButton"));
    ~QELButton() override;

    void SetBitmapLabel(const wxBitmap& bitmap);
    void SetBitmapSelected(const wxBitmap& bitmap);
    void SetPressed(bool pressed);
    bool SetButtonStyle(long style);

    // The button shows pressed while the count is odd.
    int GetPressCount() const { return m_pressCount; }
    bool IsPressed() const { return m_pressCount % 2 != 0; }
    const wxPoint& GetImagePosition() const { return m_imagePos; }

    void SetLabel(const wxString& label) override;
    bool SetFont(const wxFont& font) override;

protected:
    wxSize DoGetBestSize() const override;

private:
    wxSize LabelExtent() const;
    void FitToContents();
    // Places the button anew in its parent: at once when the parent is on screen, else once idle.
    void RelayoutParent();
    void LayoutFace(bool refresh);
    void Redraw();
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnClickTimer(wxTimerEvent& event);
    void Release(bool right, const wxPoint& pos);
    void SendClick();

    wxBitmap m_bmpNormal;
    wxBitmap m_bmpPressed;
    wxBitmap m_bmpDisabled;
    wxPoint m_imagePos;
    wxPoint m_labelPos;
    bool m_hovered = false;
    int m_pressCount = 0;
    std::unique_ptr<wxTimer> m_clickTimer;
    QELButtonMouse m_lastMouse = QELButtonMouse::LeftUp;
    long m_buttonStyle = kQELButtonNoPress;
    bool m_parentLayoutQueued = false;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(QELButton);
};
