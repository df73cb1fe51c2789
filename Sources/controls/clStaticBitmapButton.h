// An image that acts as a push button, a toggle button, a menu button (its face can show the chosen item)
// or a colour swatch. Built on the generic static bitmap, which has a window of its own and so gets the mouse.
#pragma once

#include "controls/ImageButtonLogic.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/generic/statbmpg.h>
#include <wx/menu.h>

#include <memory>
#include <vector>

class FrameDialogs;

class clStaticBitmapButton : public wxGenericStaticBitmap {
public:
    // frame: kept busy while a colour button's chooser is open (only a colour button asks; may be null).
    clStaticBitmapButton(wxWindow* parent, wxWindowID id, const wxBitmap& normal, const wxBitmap& on,
        const wxBitmap& disabled, const wxBitmap& disabledOn, int mode, FrameDialogs* frame,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
        const wxString& name = wxT("staticBitmap"));
    clStaticBitmapButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
        const wxString& name = wxT("staticBitmap"));
    ~clStaticBitmapButton() override;

    // Replaces the four images and makes the button a toggle; the shown image stays until the next change.
    void SetBitmaps(const wxBitmap& normal, const wxBitmap& on, const wxBitmap& disabled, const wxBitmap& disabledOn);
    // The button takes ownership of the menu.
    void SetMenu(wxMenu* menu, bool showItemText, int textX, int textY);
    void SetMenuSelection(int position);
    int GetMenuSelection() const { return m_selectedItem; }
    wxMenu* GetMenu() const { return m_menu.get(); }

    bool GetValue() const { return m_on; }
    void SetValue(bool on);
    bool Enable(bool enable = true) override;

    int GetMode() const { return m_mode; }
    void SetSwatchColour(const wxColour& colour);

    // The image the button shows now (tests and the owner read it back). SetBitmaps leaves it until the
    // next change of state.
    BitmapButtonFace GetShownFace() const { return m_face; }
    const wxBitmap& GetShownBitmap() const { return m_shown; }

private:
    void Init();
    void ShowFace(BitmapButtonFace face);
    const wxBitmap& FaceBitmap(BitmapButtonFace face) const;
    void SendClick();
    void PopupAttachedMenu();
    void ChooseSwatchColour();
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);

    wxBitmap m_bmpNormal;
    wxBitmap m_bmpOn;
    wxBitmap m_bmpDisabled;
    wxBitmap m_bmpDisabledOn;
    int m_mode = kBitmapButtonToggle;
    std::unique_ptr<wxMenu> m_menu;
    FrameDialogs* m_frame = nullptr;
    wxColour m_swatchColour { 128, 128, 128 };
    std::vector<wxColour> m_customColours;
    int m_selectedItem = -1;
    bool m_showItemText = false;
    int m_textX = 0;
    int m_textY = 0;
    bool m_on = false; // toggle state (modes 1 and 2)
    bool m_pressed = false; // a left press began on the button
    bool m_doubleClick = false;
    bool m_menuShowing = false;
    bool m_enabled = true;
    BitmapButtonFace m_face = BitmapButtonFace::Normal;
    wxBitmap m_shown;
};
