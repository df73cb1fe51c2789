/*
 * Shows one of four images and turns presses on it into menu commands. Presses, releases and the
 * pointer crossing the edge ask the BitmapButton functions for the face that suits the mode and
 * toggle state; ShowFace then stores that face and repaints. The handlers share m_pressed and
 * m_doubleClick: a press sets them, and the release reads them, sends the command and clears them.
 * A menu button opens its menu during the press itself, while a colour button runs its chooser on
 * release, before the command goes out.
 */
#include "controls/clStaticBitmapButton.h"

#include "core/ColourChooser.h"
#include "core/FrameTopics.h"

#include <wx/dcclient.h>

namespace {

const wxColour kSwatchOutline(96, 96, 96);
constexpr int kSwatchInset = 6;

} // namespace

clStaticBitmapButton::clStaticBitmapButton(wxWindow* parent, wxWindowID id, const wxBitmap& normal, const wxBitmap& on,
    const wxBitmap& disabled, const wxBitmap& disabledOn, int mode, FrameDialogs* frame, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name)
    : m_bmpNormal(normal)
    , m_bmpOn(on)
    , m_bmpDisabled(disabled)
    , m_bmpDisabledOn(disabledOn)
    , m_mode(mode)
    , m_frame(frame)
{
    // Create comes before Init, so that the base's paint handler is already bound when Init adds
    // the one that has to run ahead of it.
    Create(parent, id, normal, pos, size, style, name);
    Init();
    m_shown = normal;
}

clStaticBitmapButton::clStaticBitmapButton(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name)
    : m_bmpNormal(bitmap)
    , m_bmpOn(bitmap)
    , m_bmpDisabled(bitmap)
    , m_bmpDisabledOn(bitmap)
    , m_mode(kBitmapButtonToggle)
{
    Create(parent, id, bitmap, pos, size, style, name);
    Init();
    m_shown = bitmap;
}

clStaticBitmapButton::~clStaticBitmapButton() = default;

void clStaticBitmapButton::Init()
{
    // Bound after the generic bitmap's own painting, which makes it the first to run (the last bound handler
    // comes first): it paints in its place the image the button shows, the swatch and the menu item text.
    Bind(wxEVT_PAINT, &clStaticBitmapButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &clStaticBitmapButton::OnLeftDown, this);
    // A fast second press arrives as a double click instead of a plain press, so without this
    // binding it would be lost.
    Bind(wxEVT_LEFT_DCLICK, &clStaticBitmapButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &clStaticBitmapButton::OnLeftUp, this);
    Bind(wxEVT_ENTER_WINDOW, &clStaticBitmapButton::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &clStaticBitmapButton::OnLeave, this);
}

const wxBitmap& clStaticBitmapButton::FaceBitmap(BitmapButtonFace face) const
{
    switch (face) {
    case BitmapButtonFace::On:
        return m_bmpOn;
    case BitmapButtonFace::Disabled:
        return m_bmpDisabled;
    case BitmapButtonFace::DisabledOn:
        return m_bmpDisabledOn;
    case BitmapButtonFace::Normal:
        break;
    }
    return m_bmpNormal;
}

// m_shown is a copy, so SetBitmaps can exchange the four images without altering what OnPaint
// draws.
void clStaticBitmapButton::ShowFace(BitmapButtonFace face)
{
    m_face = face;
    m_shown = FaceBitmap(face);
    Refresh();
}

void clStaticBitmapButton::SetBitmaps(
    const wxBitmap& normal, const wxBitmap& on, const wxBitmap& disabled, const wxBitmap& disabledOn)
{
    m_bmpNormal = normal;
    m_bmpOn = on;
    m_bmpDisabled = disabled;
    m_bmpDisabledOn = disabledOn;
    m_mode = kBitmapButtonToggle;
    // OnPaint tests the mode, so a former colour button loses its swatch at this repaint although
    // m_shown is still the old image.
    Refresh();
}

void clStaticBitmapButton::SetMenu(wxMenu* menu, bool showItemText, int textX, int textY)
{
    // The previous menu is deleted here. m_selectedItem survives the exchange, and OnPaint checks
    // it against the new menu's item count.
    m_menu.reset(menu);
    m_showItemText = showItemText;
    m_textX = textX;
    m_textY = textY;
}

void clStaticBitmapButton::SetMenuSelection(int position)
{
    if (!m_menu)
        return;
    m_selectedItem = position;
    if (m_showItemText)
        Refresh();
}

// Sends no command, so an owner can set the state without hearing back from the button.
void clStaticBitmapButton::SetValue(bool on)
{
    if ((m_mode != kBitmapButtonToggle && m_mode != kBitmapButtonToggle2) || on == m_on)
        return;
    m_on = on;
    ShowFace(on ? BitmapButtonFace::On : BitmapButtonFace::Normal);
}

bool clStaticBitmapButton::Enable(bool enable)
{
    // The native window stays enabled: only the image and the mouse handling change.
    if (enable == m_enabled)
        return false;
    m_enabled = enable;
    ShowFace(BitmapButtonFaceForEnable(enable, m_on));
    return true;
}

void clStaticBitmapButton::SetSwatchColour(const wxColour& colour)
{
    m_swatchColour = colour;
    Refresh();
}

// Travels as a menu event under the button's own id. The int is 1 whether a toggle went on or off,
// so a listener reads the state from GetValue; the extra long is 1 for a double click.
void clStaticBitmapButton::SendClick()
{
    wxCommandEvent event(wxEVT_MENU, GetId());
    event.SetEventObject(this);
    event.SetInt(1);
    event.SetExtraLong(m_doubleClick ? 1 : 0);
    GetEventHandler()->ProcessEvent(event);
}

void clStaticBitmapButton::PopupAttachedMenu()
{
    if (!m_menu)
        return;
    const int height = GetClientSize().y;
    // With a client height of 24 and text offsets 4 and 3, the menu opens at (-1, 22) when the
    // face shows the item text, otherwise at (3, 25).
    const wxPoint at = m_showItemText ? wxPoint(-1, height - 2) : wxPoint(m_textX - 1, height - 2 + m_textY);
    // PopupMenu returns once the menu has closed. Until then the flag makes OnLeave ignore the
    // pointer moving off the button into the menu.
    m_menuShowing = true;
    PopupMenu(m_menu.get(), at);
    m_menuShowing = false;
    ShowFace(BitmapButtonFace::Normal);
}

void clStaticBitmapButton::ChooseSwatchColour()
{
    // The core's colour chooser keeps the custom colours between openings and tells the frame it is busy.
    ChooseColour(m_swatchColour, m_customColours, m_frame);
}

void clStaticBitmapButton::OnLeftDown(wxMouseEvent& event)
{
    if (!m_enabled)
        return;
    m_pressed = true;
    m_doubleClick = event.GetEventType() == wxEVT_LEFT_DCLICK;
    ShowFace(BitmapButtonFaceOnPress(m_mode, m_on));
    if (m_mode == kBitmapButtonMenu)
        PopupAttachedMenu();
}

void clStaticBitmapButton::OnLeftUp(wxMouseEvent& event)
{
    if (!m_enabled)
        return;
    // Cleared before the chooser or a command handler can run, so that a pointer event handled
    // meanwhile finds no press in progress.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    // GTK hands the release to the window that got the press, wherever the pointer is; a release outside
    // ends the press without a click, as if the pointer had left with the button held.
    const bool inside = wxRect(GetClientSize()).Contains(event.GetPosition());
    if (!wasPressed || !inside) {
        if (wasPressed)
            ShowFace(BitmapButtonFaceOnLeave(m_mode, m_on));
        m_doubleClick = false;
        return;
    }
    const BitmapButtonRelease release = BitmapButtonOnRelease(m_mode, m_on);
    if (release.handled) {
        // Stored before SendClick, so that a listener calling GetValue gets the new state.
        m_on = release.on;
        if (m_mode == kBitmapButtonColour)
            ChooseSwatchColour();
        ShowFace(release.face);
        SendClick();
    }
    // Written after the command handlers have returned, so none of them may delete the button
    // directly.
    m_doubleClick = false;
}

void clStaticBitmapButton::OnEnter(wxMouseEvent& event)
{
    if (!m_enabled)
        return;
    // The button may have been released elsewhere without this window hearing of it. Coming back
    // with the button up ends that press, so the pressed face does not return.
    if (!event.LeftIsDown())
        m_pressed = false;
    if (m_pressed)
        ShowFace(BitmapButtonFaceOnEnter(m_mode, m_on));
}

void clStaticBitmapButton::OnLeave(wxMouseEvent& event)
{
    if (!m_enabled || m_menuShowing)
        return;
    if (!event.LeftIsDown())
        m_pressed = false;
    if (m_pressed)
        ShowFace(BitmapButtonFaceOnLeave(m_mode, m_on));
}

void clStaticBitmapButton::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (m_shown.IsOk())
        dc.DrawBitmap(m_shown, 0, 0, true);
    const wxSize size = GetClientSize();
    if (m_mode == kBitmapButtonColour) {
        dc.SetPen(wxPen(kSwatchOutline, 1, wxPENSTYLE_SOLID));
        dc.SetBrush(wxBrush(m_swatchColour));
        // Leaves a 6 pixel rim of the image visible: a 40 by 24 button gets a 28 by 12 swatch at
        // (6, 6).
        dc.DrawRectangle(kSwatchInset, kSwatchInset, size.x - 2 * kSwatchInset, size.y - 2 * kSwatchInset);
    }
    // SetMenuSelection stores a position unchecked, so the range is tested here: a menu of three
    // items accepts 0 to 2, and the initial -1 draws no text.
    if (!m_showItemText || !m_menu || m_selectedItem < 0
        || m_selectedItem >= static_cast<int>(m_menu->GetMenuItemCount()))
        return;
    const wxMenuItem* item = m_menu->FindItemByPosition(static_cast<size_t>(m_selectedItem));
    if (!item)
        return;
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    dc.DrawText(BitmapButtonMenuFaceText(item->GetItemLabelText()), m_textX, m_textY - 1);
}
