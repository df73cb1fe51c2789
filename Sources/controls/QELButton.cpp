/*
 * Draws a button by hand and turns raw mouse events into click events. OnMouse keeps a press count
 * whose odd values show the button pressed; Release then either reports the click at once or
 * starts a timer, and OnClickTimer settles the count and whether a click goes out. The count, the
 * last mouse kind and the timer are shared by both paths. A change of label, font, style or normal
 * image first fits the size and then places image and label for it, and OnPaint only reads those
 * positions.
 */
#include "controls/QELButton.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

wxIMPLEMENT_DYNAMIC_CLASS(QELButton, wxControl);

namespace {

// Outside the push style no click is reported before this time has run out, because a second
// release within it turns the click into a double one.
constexpr int kLeftClickMs = 200;
constexpr int kRightClickMs = 250;
constexpr int kHoverLift = 20;
const wxColour kRaisedBorder(0x33, 0x66, 0x33);

// The sum is formed as an int and capped before the cast: 100 becomes 120, and 240 becomes 255
// where a plain cast of 260 would wrap to 4.
wxColour Lifted(const wxColour& colour)
{
    const auto lift
        = [](unsigned char channel) { return static_cast<unsigned char>(std::min(255, channel + kHoverLift)); };
    return wxColour(lift(colour.Red()), lift(colour.Green()), lift(colour.Blue()));
}

// The click event carries the toolkit's type of the last mouse event.
long ToolkitMouseType(QELButtonMouse mouse)
{
    switch (mouse) {
    case QELButtonMouse::LeftUp:
        return wxEVT_LEFT_UP;
    case QELButtonMouse::LeftDClick:
        return wxEVT_LEFT_DCLICK;
    case QELButtonMouse::RightUp:
        return wxEVT_RIGHT_UP;
    case QELButtonMouse::RightDClick:
        return wxEVT_RIGHT_DCLICK;
    }
    return wxEVT_LEFT_UP;
}

// A missing bitmap counts as size zero, since an invalid wxBitmap must not be asked for its size.
wxSize SizeOf(const wxBitmap& bitmap)
{
    return bitmap.IsOk() ? bitmap.GetSize() : wxSize(0, 0);
}

} // namespace

QELButton::QELButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& pos, const wxSize& size,
    long buttonStyle, const wxValidator& validator, const wxString& name)
{
    // No native border, because OnPaint draws its own; the paint background style is what the
    // buffered paint DC needs.
    Create(parent, id, pos, size, wxBORDER_NONE | wxCLIP_CHILDREN, validator, name);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The base versions of SetLabel and SetFont are called here: the overrides would fit the
    // button and lay out the parent before style and size are known.
    wxControl::SetLabel(label);
    if (parent) {
        SetBackgroundColour(parent->GetBackgroundColour());
        SetForegroundColour(parent->GetForegroundColour());
        wxControl::SetFont(parent->GetFont());
    }
    m_buttonStyle = buttonStyle;
    const wxSize best = DoGetBestSize();
    // Only an axis left at -1 takes the best size: a size of (80, -1) with a best size of (60, 24)
    // gives (80, 24).
    SetInitialSize(wxSize(size.x < 0 ? best.x : size.x, size.y < 0 ? best.y : size.y));

    Bind(wxEVT_PAINT, &QELButton::OnPaint, this);
    Bind(wxEVT_SIZE, &QELButton::OnSize, this);
    for (const wxEventTypeTag<wxMouseEvent>& type : { wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK,
             wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW })
        Bind(type, &QELButton::OnMouse, this);
    LayoutFace(false);
}

QELButton::~QELButton()
{
    // wxWidgets does not allow a window to be destroyed while it holds the mouse capture.
    if (HasCapture())
        ReleaseMouse();
    if (m_clickTimer)
        m_clickTimer->Stop();
}

wxSize QELButton::LabelExtent() const
{
    const wxString label = GetLabel();
    if (label.empty())
        return wxSize(0, 0);
    wxClientDC dc(const_cast<QELButton*>(this));
    dc.SetFont(GetFont());
    return dc.GetTextExtent(label);
}

wxSize QELButton::DoGetBestSize() const
{
    return QELButtonBestSize(m_buttonStyle, LabelExtent(), SizeOf(m_bmpNormal));
}

void QELButton::FitToContents()
{
    // The button always takes the size its label and image need.
    InvalidateBestSize();
    // SetInitialSize also sets the minimum size, so the parent's sizer keeps room for the new
    // contents.
    SetInitialSize(DoGetBestSize());
    RelayoutParent();
}

void QELButton::RelayoutParent()
{
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    if (parent->IsShownOnScreen()) {
        parent->Layout();
        return;
    }
    // A parent not shown yet (a page still being built) is laid out once the events queued now are handled:
    // laid out now, it would measure every control of a page whose fonts and groups are not final yet.
    if (m_parentLayoutQueued)
        return;
    m_parentLayoutQueued = true;
    CallAfter([this] {
        // Cleared before the layout, so that a change made during it can queue another one. Until
        // then, any number of label, font or image changes share one queued layout.
        m_parentLayoutQueued = false;
        if (wxWindow* later = GetParent())
            later->Layout();
    });
}

void QELButton::LayoutFace(bool refresh)
{
    // Works from the current size, so callers that change the contents must run FitToContents
    // first.
    const QELButtonLayout layout = LayoutQELButton(m_buttonStyle, GetSize(), LabelExtent(), SizeOf(m_bmpNormal));
    m_imagePos = layout.image;
    m_labelPos = layout.label;
    if (refresh)
        Refresh(false);
}

void QELButton::SetBitmapLabel(const wxBitmap& bitmap)
{
    m_bmpNormal = bitmap;
    FitToContents();
    LayoutFace(true);
}

// The size is not fitted again: size and image position come from the normal bitmap alone, and the
// pressed one is drawn at the same place.
void QELButton::SetBitmapSelected(const wxBitmap& bitmap)
{
    m_bmpPressed = bitmap;
    LayoutFace(true);
}

// Sets the count to 0 or 1 outright, dropping earlier presses, and sends no click event.
void QELButton::SetPressed(bool pressed)
{
    if (m_buttonStyle & kQELButtonNoPress)
        return;
    m_pressCount = pressed ? 1 : 0;
    Refresh(false);
}

bool QELButton::SetButtonStyle(long style)
{
    m_buttonStyle = style;
    if (style & kQELButtonPush)
        m_pressCount = 0;
    FitToContents();
    LayoutFace(true);
    return true;
}

void QELButton::SetLabel(const wxString& label)
{
    wxControl::SetLabel(label);
    FitToContents();
    LayoutFace(true);
}

bool QELButton::SetFont(const wxFont& font)
{
    const bool changed = wxControl::SetFont(font);
    FitToContents();
    LayoutFace(true);
    return changed;
}

void QELButton::OnSize(wxSizeEvent& event)
{
    LayoutFace(true);
    event.Skip();
}

void QELButton::Redraw()
{
    // GTK shows only what a paint handler draws: ask for the paint at once instead of drawing here.
    Refresh(false);
    Update();
}

void QELButton::SendClick()
{
    wxCommandEvent event(wxEVT_BUTTON, GetId());
    event.SetInt(0);
    event.SetExtraLong(ToolkitMouseType(m_lastMouse));
    event.SetEventObject(this);
    // Handlers run before this returns. Callers therefore update the press count first and send
    // the click last.
    GetEventHandler()->ProcessEvent(event);
}

void QELButton::Release(bool right, const wxPoint& pos)
{
    if (HasCapture())
        ReleaseMouse();
    m_lastMouse = right ? QELButtonMouse::RightUp : QELButtonMouse::LeftUp;
    // A release outside is no click. The capture delivers it here, and leaving the button has
    // already taken the press back from the count.
    if (!wxRect(GetSize()).Contains(pos))
        return;
    // Push buttons spring back and report at once, without waiting for a possible double click.
    if ((m_buttonStyle & kQELButtonPush) && m_pressCount > 0) {
        m_pressCount = 0;
        Redraw();
        SendClick();
        return;
    }
    if (right)
        ++m_pressCount;
    if (!m_clickTimer) {
        // The id records the count after the press plus one for either button. From 0, a left
        // press gives 1 and id 2; a right press gives 1, the line above makes it 2, and the id is
        // 2 again.
        const int id = right ? m_pressCount : m_pressCount + 1;
        m_clickTimer = std::make_unique<wxTimer>(this, id);
        Bind(wxEVT_TIMER, &QELButton::OnClickTimer, this, id);
        m_clickTimer->StartOnce(right ? kRightClickMs : kLeftClickMs);
    } else {
        m_lastMouse = right ? QELButtonMouse::RightDClick : QELButtonMouse::LeftDClick;
    }
    if (!right && (m_buttonStyle & kQELButtonToggleOnClick) && (m_buttonStyle & kQELButtonToggleClickPushDouble))
        ++m_pressCount;
    Redraw();
}

void QELButton::OnMouse(wxMouseEvent& event)
{
    // This also keeps such a button from being highlighted, as m_hovered is set only below.
    if (m_buttonStyle & kQELButtonNoPress)
        return;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN) {
        if (!HasCapture())
            CaptureMouse();
        ++m_pressCount;
    } else if (type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DCLICK) {
        ++m_pressCount;
    } else if (type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP) {
        Release(type == wxEVT_RIGHT_UP, event.GetPosition());
        return;
    } else if (type == wxEVT_ENTER_WINDOW) {
        m_hovered = true;
        // Dragging out and back with the button held: the press makes the count 1, leaving makes
        // it 0, entering makes it 1 again.
        if ((event.LeftIsDown() || event.RightIsDown()) && HasCapture())
            ++m_pressCount;
    } else if (type == wxEVT_LEAVE_WINDOW) {
        m_hovered = false;
        if ((event.LeftIsDown() || event.RightIsDown()) && HasCapture())
            --m_pressCount;
    } else {
        return;
    }
    Redraw();
}

void QELButton::OnClickTimer(wxTimerEvent& event)
{
    const int id = event.GetId();
    // Must name the id used in Bind, which differs with the press count. Dropping the timer before
    // the click goes out lets the next release start a new one.
    Unbind(wxEVT_TIMER, &QELButton::OnClickTimer, this, id);
    m_clickTimer.reset();
    const QELButtonTimerOutcome outcome = QELButtonTimerExpiry(m_buttonStyle, m_lastMouse, id, m_pressCount);
    m_pressCount = outcome.pressCount;
    Refresh(false);
    if (outcome.sendEvent)
        SendClick();
}

void QELButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetSize();
    const int w = size.x;
    const int h = size.y;
    const wxColour background = m_hovered ? Lifted(GetBackgroundColour()) : GetBackgroundColour();
    wxColour text = GetForegroundColour();

    const wxBitmap* image = nullptr;
    if (IsEnabled()) {
        // Without a pressed bitmap the normal one stays, and only the border shows the state.
        if (IsPressed() && m_bmpPressed.IsOk())
            image = &m_bmpPressed;
        else if (m_bmpNormal.IsOk())
            image = &m_bmpNormal;
    } else {
        if (!m_bmpDisabled.IsOk() && m_bmpNormal.IsOk())
            m_bmpDisabled = wxBitmap(
                DimButtonImage(m_bmpNormal.ConvertToImage(), background.Red(), background.Green(), background.Blue()));
        if (m_bmpDisabled.IsOk())
            image = &m_bmpDisabled;
        else if (m_bmpNormal.IsOk())
            image = &m_bmpNormal;
        text = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    }

    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(0, 0, w, h);
    if (image)
        dc.DrawBitmap(*image, m_imagePos.x, m_imagePos.y, true);
    const wxString label = GetLabel();
    if (!label.empty()) {
        dc.SetFont(GetFont());
        dc.SetTextBackground(background);
        dc.SetTextForeground(text);
        dc.DrawText(label, m_labelPos);
    }

    // Drawn last, so that the lines lie over image and background. A flat button gets the raised
    // border only while the mouse is over it.
    if (IsPressed()) {
        dc.SetPen(*wxGREY_PEN);
        dc.DrawLine(0, h - 1, 0, 0);
        dc.DrawLine(0, 0, w, 0);
        dc.SetPen(*wxWHITE_PEN);
        dc.DrawLine(w - 1, 1, w - 1, h - 1);
        dc.DrawLine(w - 1, h - 1, 0, h - 1);
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawLine(1, h - 2, 1, 1);
        dc.DrawLine(1, 1, w - 1, 1);
    } else if (!(m_buttonStyle & kQELButtonFlat) || m_hovered) {
        dc.SetPen(wxPen(kRaisedBorder, 2, wxPENSTYLE_SOLID));
        dc.DrawLine(0, h - 2, 0, 0);
        dc.DrawLine(0, 0, w - 1, 0);
        dc.DrawLine(w - 1, 0, w - 1, h - 1);
        // DrawLine leaves out its end point, so the line runs to -1 to cover column 0.
        dc.DrawLine(w - 1, h - 1, -1, h - 1);
        dc.SetPen(*wxGREY_PEN);
        dc.DrawLine(2, h - 2, w - 2, h - 2);
        dc.DrawLine(w - 2, h - 2, w - 2, 1);
    }
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}
