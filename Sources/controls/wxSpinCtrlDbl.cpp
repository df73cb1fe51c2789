/*
 * Joins a text field and a two-part arrow button into one control for decimal numbers, which keeps
 * its value as a double beside the shown text. Keys go from the field's OnChar to HandleKey, and
 * arrow presses go through Step to OnSpinUp or OnSpinDown; both routes commit edited text before
 * stepping. SetValue writes a number that is in range back to the field, and SendSpinEvent tells
 * the listeners. One timer commits typing after a pause, another delays the event for some keys.
 * Control and children hold plain pointers to each other, so each tells the other when it goes.
 */
#include "controls/wxSpinCtrlDbl.h"

#include "controls/SpinCtrlDblLogic.h"
#include "core/FrameTopics.h"
#include "core/Units.h"

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>

#include <climits>
#include <cmath>

using namespace SpinCtrlDblLogic;

wxIMPLEMENT_DYNAMIC_CLASS(wxSpinCtrlDbl, wxControl);

namespace {

// Counted from the last key that restarts the timer, so a held page key ends in one event 700 ms
// after it is let go rather than one for each step.
constexpr int kEventTimerMs = 700;
constexpr int kCommitTimerMs = 1000;
// Narrowest text part a caller's width may leave beside the button.
constexpr int kMinTextWidth = 40;
constexpr int kSpinButtonWidth = 15;
constexpr int kFirstRepeatMs = 400;
constexpr int kNextRepeatMs = 60;
// The text part of a control laid out at its preferred size.
constexpr int kPreferredTextWidth = 60;

const wxChar* const kAsciiLetters = wxT("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");

// The flag tells a separator that was read or set from the mere default, so the locale is asked at
// most once.
struct SeparatorState {
    char separator = '.';
    bool read = false;
};

SeparatorState& Separator()
{
    static SeparatorState state;
    return state;
}

wxString SeparatorText()
{
    // Without the cast, a separator above 127 would turn negative where char is signed and give
    // the wrong character.
    return wxString(wxUniChar(static_cast<unsigned char>(wxSpinCtrlDbl::GetDecimalSeparator())));
}

wxString Normalised(const wxString& text)
{
    return NormaliseSeparators(text, wxSpinCtrlDbl::GetDecimalSeparator());
}

bool IsWholeTextSelected(const wxTextCtrl& text)
{
    long from = 0;
    long to = 0;
    text.GetSelection(&from, &to);
    const long length = text.GetLastPosition();
    // An empty field reports a selection from 0 to 0, which would match its length, hence the test
    // for a length above 0.
    return length > 0 && from == 0 && to == length;
}

// The place a typed character goes: the start of the selection, or the caret without one.
long InsertionPointOf(const wxTextCtrl& text)
{
    long from = 0;
    long to = 0;
    text.GetSelection(&from, &to);
    return from != to ? from : text.GetInsertionPoint();
}

// Climbs from the focused window through its parents, so focus in the inner text field counts as
// focus in the control. False when no window has the focus.
bool IsFocusInside(wxWindow* window)
{
    for (wxWindow* focus = wxWindow::FindFocus(); focus; focus = focus->GetParent()) {
        if (focus == window)
            return true;
    }
    return false;
}

// The next (or previous) sibling that takes the keyboard focus, wrapping round within the parent.
void MoveFocusToSibling(wxWindow* window, bool forward)
{
    wxWindow* parent = window->GetParent();
    if (!parent)
        return;
    const wxWindowList& siblings = parent->GetChildren();
    const int count = static_cast<int>(siblings.GetCount());
    const int start = siblings.IndexOf(window);
    if (start == wxNOT_FOUND)
        return;
    for (int step = 1; step < count; ++step) {
        // The remainder of a negative number is negative in C++, so count is added before the
        // second one. With four children, going back from index 0 gives -1, then 3. As step stays
        // below count, the search never comes back to the window it started from.
        const int index = ((forward ? start + step : start - step) % count + count) % count;
        wxWindow* candidate = siblings[static_cast<size_t>(index)];
        // Dialogs and frames owned by the parent are in its child list too, and Tab must not jump
        // to them.
        if (candidate->IsShown() && candidate->IsEnabled() && !candidate->IsTopLevel()
            && candidate->AcceptsFocusFromKeyboard()) {
            candidate->SetFocusFromKbd();
            return;
        }
    }
}

bool IsStepKey(int key)
{
    switch (key) {
    case WXK_UP:
    case WXK_DOWN:
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_DOWN:
    case WXK_NUMPAD_PAGEUP:
    case WXK_NUMPAD_PAGEDOWN:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

wxSpinCtrlDblTextCtrl::wxSpinCtrlDblTextCtrl(
    wxSpinCtrlDbl* owner, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size)
    : QELTextCtrl(
        owner, id, value, pos, size, wxTE_NOHIDESEL | wxTE_PROCESS_ENTER, wxDefaultValidator, wxTextCtrlNameStr)
    , m_owner(owner)
    , m_commitTimer(std::make_unique<wxTimer>(this, wxID_ANY))
{
    // The base field's focus handlers run first (bound earlier); these pass every event on as well.
    Bind(wxEVT_CHAR, &wxSpinCtrlDblTextCtrl::OnChar, this);
    Bind(wxEVT_KEY_DOWN, &wxSpinCtrlDblTextCtrl::OnKeyDown, this);
    Bind(wxEVT_KILL_FOCUS, &wxSpinCtrlDblTextCtrl::OnKillFocus, this);
    Bind(wxEVT_SET_FOCUS, &wxSpinCtrlDblTextCtrl::OnSetFocus, this);
    Bind(wxEVT_TIMER, &wxSpinCtrlDblTextCtrl::OnCommitTimer, this, m_commitTimer->GetId());
}

wxSpinCtrlDblTextCtrl::~wxSpinCtrlDblTextCtrl()
{
    // When the control goes first, its destructor has already called ForgetOwner, so nothing is
    // called on a half-destroyed owner.
    if (m_owner)
        m_owner->ForgetTextCtrl();
    if (m_commitTimer)
        m_commitTimer->Stop();
}

// Each call puts the commit off by another full second, so it comes when the typing pauses.
void wxSpinCtrlDblTextCtrl::RestartCommitTimer()
{
    m_commitTimer->Stop();
    m_commitTimer->StartOnce(kCommitTimerMs);
}

void wxSpinCtrlDblTextCtrl::OnKeyDown(wxKeyEvent& event)
{
    // Taken before the key changes anything: OnChar returns to this text's number when it refuses
    // the character.
    m_savedText = Normalised(GetValue());
    // Ctrl with a step key multiplies the step; it goes on to the character handling.
    if (!event.RawControlDown() || IsStepKey(event.GetKeyCode())) {
        // Skipping is what lets the character event follow. The Ctrl keys below are not skipped,
        // so they are dealt with entirely here.
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
    case 'X':
        Cut();
        break;
    case 'C':
        Copy();
        break;
    case 'V':
        PasteAndCheck();
        break;
    default:
        // Every other Ctrl combination is swallowed: no character follows.
        break;
    }
}

void wxSpinCtrlDblTextCtrl::PasteAndCheck()
{
    // The clipboard text is read and inserted here rather than by the native paste, which on GTK arrives
    // later: the check below must see the text with the paste in it.
    wxString pasted;
    if (wxTheClipboard->Open()) {
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data))
                pasted = data.GetText();
        }
        wxTheClipboard->Close();
    }
    if (!pasted.empty())
        WriteText(pasted);
    // Runs even when the clipboard held no text; the field's present text then goes through the
    // same test.
    CheckPastedText();
}

void wxSpinCtrlDblTextCtrl::CheckPastedText()
{
    if (!m_owner)
        return;
    const char separator = wxSpinCtrlDbl::GetDecimalSeparator();
    const wxString text = Normalised(GetValue());
    const double number = LeadingNumber(text, separator);
    // The whole field is judged, not just the pasted part. With a range of 0 to 10, pasting 5
    // behind a 7 gives 75, and the remembered text comes back.
    if (IsValidNumberText(text, kPasteAllowed, kPasteAllowedFirst, kPasteSingleUse) && m_owner->InRange(number)) {
        SetRememberedText(text);
        return;
    }
    SetValue(GetRememberedText());
    SetInsertionPointEnd();
}

void wxSpinCtrlDblTextCtrl::OnChar(wxKeyEvent& event)
{
    if (!m_owner) {
        event.Skip();
        return;
    }
    const int key = event.GetKeyCode();
    const char separator = wxSpinCtrlDbl::GetDecimalSeparator();
    if (IsCharRefused(key, GetValue(), InsertionPointOf(*this), IsWholeTextSelected(*this), separator)) {
        // A refused character undoes the edit by showing the number from before the key. With Alt
        // held the event still goes on, so that menu shortcuts keep working.
        m_owner->SetValue(LeadingNumber(m_savedText, separator));
        Refresh();
        if (event.AltDown())
            event.Skip();
        return;
    }
    // OnKillFocus takes a running timer as typing that still needs a commit. If Tab started it,
    // merely tabbing through the field could send an event.
    if (key != WXK_TAB)
        RestartCommitTimer();
    m_owner->HandleKey(event);
}

void wxSpinCtrlDblTextCtrl::OnCommitTimer(wxTimerEvent&)
{
    if (!m_commitTimer || !m_owner)
        return;
    const char separator = wxSpinCtrlDbl::GetDecimalSeparator();
    const wxString text = Normalised(GetValue());
    // While the user types, TakeTextValue stores numbers without a range check, so the limits are
    // enforced here. The event below goes out whatever was decided, None included.
    switch (DecideCommit(text, separator, m_owner->GetMin(), m_owner->GetMax())) {
    case CommitAction::SetMinimum:
        m_owner->SetValue(m_owner->GetMin());
        break;
    case CommitAction::SetMaximum:
        m_owner->SetValue(m_owner->GetMax());
        break;
    case CommitAction::ShowValueAgain:
        m_owner->SetValue(m_owner->GetValue());
        break;
    case CommitAction::None:
        break;
    }
    m_owner->SendSpinEvent();
    // Setting the text moves the caret, so it is put back at the end of what was typed.
    SetInsertionPoint(static_cast<long>(text.length()));
    m_commitTimer->Stop();
}

void wxSpinCtrlDblTextCtrl::OnSetFocus(wxFocusEvent& event)
{
    m_savedText = Normalised(GetValue());
    // With everything selected, the first typed character replaces the old number.
    SelectAll();
    event.Skip();
}

void wxSpinCtrlDblTextCtrl::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    // As every text field: the frame serving the field hears that it let the clipboard items go.
    if (FrameMenuStates* menus = FindFrameTopic<FrameMenuStates>(this))
        menus->EnableClipboardItems(false, nullptr);
    // The field is created with wxTE_NOHIDESEL, so a selection would otherwise stay visible
    // without the focus.
    SetSelection(0, 0);
    if (!m_owner)
        return;
    // A running timer means typed text that has not been committed yet; leaving the field does not
    // wait for the pause.
    if (m_commitTimer->IsRunning()) {
        m_owner->CommitTextValue(true);
        m_commitTimer->Stop();
    }
    const char separator = wxSpinCtrlDbl::GetDecimalSeparator();
    // ChangeValue sends no text event, unlike SetValue. The short form is therefore not read back,
    // and m_value keeps its decimals.
    ChangeValue(FocusLossText(m_owner->GetValue(), m_owner->GetValueFormat(), separator));
    if (m_owner->GetMin() > m_owner->GetValue()) {
        m_owner->SetValue(m_owner->GetMin());
        m_owner->SendSpinEvent();
    }
    // CommitTextValue refuses numbers out of range, but typing has already stored them. With a
    // maximum of 100, a typed 250 is still in m_value here and becomes 100, with an event of its
    // own.
    if (m_owner->GetMax() < m_owner->GetValue()) {
        m_owner->SetValue(m_owner->GetMax());
        m_owner->SendSpinEvent();
    }
    // Typed text is committed by now (above, or when the commit timer expired). Taking the shown text as the
    // focus-time text keeps the base field from reporting the short form as a change, which would only
    // format it again with all its decimals.
    SetRememberedText(GetValue());
    m_commitTimer->Stop();
}

// ---------------------------------------------------------------------------------------------------------------

wxSpinDblButton::wxSpinDblButton(
    wxSpinCtrlDbl* owner, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxControl(owner, id, pos, size, (style & ~wxBORDER_MASK) | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE)
    , m_owner(owner)
    , m_repeatTimer(this)
{
    // OnPaint covers the whole client area, so the background need not be erased first, which
    // would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &wxSpinDblButton::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &wxSpinDblButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &wxSpinDblButton::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &wxSpinDblButton::OnLeftUp, this);
    // The toolkit requires a window that captures the mouse to handle the loss of that capture.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &wxSpinDblButton::OnCaptureLost, this);
    Bind(wxEVT_TIMER, &wxSpinDblButton::OnRepeatTimer, this, m_repeatTimer.GetId());
}

wxSpinDblButton::~wxSpinDblButton()
{
    m_repeatTimer.Stop();
    // A button destroyed while held down must not leave the mouse captured by a window that is
    // gone.
    if (HasCapture())
        ReleaseMouse();
    if (m_owner)
        m_owner->ForgetSpinButton();
}

wxSize wxSpinDblButton::DoGetBestSize() const
{
    return FromDIP(wxSize(kSpinButtonWidth, 20));
}

wxSpinDblButton::Part wxSpinDblButton::HitTest(const wxPoint& point) const
{
    const wxSize size = GetClientSize();
    // The captured mouse reports positions outside the window too, so they have to be ruled out.
    if (point.x < 0 || point.y < 0 || point.x >= size.x || point.y >= size.y)
        return Part::None;
    return point.y < size.y / 2 ? Part::Up : Part::Down;
}

void wxSpinDblButton::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    const int half = size.y / 2;
    DrawHalf(dc, wxRect(0, 0, size.x, half), Part::Up);
    // The lower half takes the odd pixel, which agrees with HitTest: at a height of 21, rows 0 to
    // 9 step up and rows 10 to 20 step down.
    DrawHalf(dc, wxRect(0, half, size.x, size.y - half), Part::Down);
}

void wxSpinDblButton::DrawHalf(wxDC& dc, const wxRect& rect, Part part) const
{
    const bool pressed = m_pressed == part;
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(wxBrush(pressed ? face.ChangeLightness(85) : face));
    dc.DrawRectangle(rect);
    // A small filled triangle in the middle, pointing the way the half steps.
    const int w = std::max(3, std::min(rect.width - 6, 7)) | 1;
    // The width was made odd so that the tip falls on a middle pixel. A half 15 wide gives an
    // arrow 7 wide and 4 high, starting at x 4 with its tip at x 7.
    const int h = (w + 1) / 2;
    const int left = rect.x + (rect.width - w) / 2;
    const int top = rect.y + (rect.height - h) / 2 + (pressed ? 1 : 0);
    wxPoint arrow[3];
    if (part == Part::Up) {
        arrow[0] = wxPoint(left, top + h - 1);
        arrow[1] = wxPoint(left + w - 1, top + h - 1);
        arrow[2] = wxPoint(left + w / 2, top);
    } else {
        arrow[0] = wxPoint(left, top);
        arrow[1] = wxPoint(left + w - 1, top);
        arrow[2] = wxPoint(left + w / 2, top + h - 1);
    }
    const wxColour ink = wxSystemSettings::GetColour(IsEnabled() ? wxSYS_COLOUR_BTNTEXT : wxSYS_COLOUR_GRAYTEXT);
    dc.SetPen(wxPen(ink));
    dc.SetBrush(wxBrush(ink));
    dc.DrawPolygon(3, arrow);
}

void wxSpinDblButton::OnLeftDown(wxMouseEvent& event)
{
    const Part part = HitTest(event.GetPosition());
    if (part == Part::None || !IsEnabled())
        return;
    m_pressed = part;
    // With the mouse captured, the release arrives here even when the pointer has left the button;
    // otherwise the repeat would go on.
    if (!HasCapture())
        CaptureMouse();
    Refresh();
    Step(part);
    // Held down, the button repeats, slowly at first, as the platform's spin buttons do.
    m_repeatTimer.StartOnce(kFirstRepeatMs);
}

void wxSpinDblButton::OnLeftUp(wxMouseEvent&)
{
    Release();
}

void wxSpinDblButton::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone at this point, so unlike Release this must not call
    // ReleaseMouse.
    m_pressed = Part::None;
    m_repeatTimer.Stop();
    Refresh();
}

void wxSpinDblButton::OnRepeatTimer(wxTimerEvent&)
{
    if (m_pressed == Part::None)
        return;
    // Only while the pointer stays over the half that was pressed.
    if (HitTest(ScreenToClient(wxGetMousePosition())) == m_pressed)
        Step(m_pressed);
    // Rearmed even when the pointer is off the pressed half, so stepping resumes as soon as it
    // comes back. One-shot starts let the first delay of 400 ms differ from the later 60 ms.
    m_repeatTimer.StartOnce(kNextRepeatMs);
}

void wxSpinDblButton::Step(Part part)
{
    if (!m_owner)
        return;
    if (part == Part::Up)
        m_owner->OnSpinUp();
    else if (part == Part::Down)
        m_owner->OnSpinDown();
}

void wxSpinDblButton::Release()
{
    m_repeatTimer.Stop();
    m_pressed = Part::None;
    if (HasCapture())
        ReleaseMouse();
    Refresh();
}

// ---------------------------------------------------------------------------------------------------------------

char wxSpinCtrlDbl::GetDecimalSeparator()
{
    SeparatorState& state = Separator();
    // Read on first use and then kept, so a later change of locale has no effect on the controls.
    if (!state.read) {
        state.separator = ReadLocaleDecimalSeparator();
        state.read = true;
    }
    return state.separator;
}

// Best called before controls are made: the text of existing ones is not rewritten, and their
// character filters keep the separator they were built with.
void wxSpinCtrlDbl::OverrideDecimalSeparator(char separator)
{
    Separator().separator = separator;
    Separator().read = true;
}

void wxSpinCtrlDbl::Init()
{
    // Needed before Create, which ends by formatting the value; it also stays in force if
    // SetDigits refuses its arguments.
    m_valueFormat = wxT("%lg");
    GetDecimalSeparator();
}

wxSpinCtrlDbl::wxSpinCtrlDbl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
    const wxSize& size, long style, int minimum, int maximum, int initial, const wxString& name)
{
    Init();
    Create(parent, id, value, pos, size, style, minimum, maximum, initial, 0.1, -1, name);
    // Made after Create, so the timer is null while Create runs. That is why the methods that use
    // it test it first.
    m_eventTimer = std::make_unique<wxTimer>(this, wxID_ANY);
    Bind(wxEVT_TIMER, &wxSpinCtrlDbl::OnEventTimer, this, m_eventTimer->GetId());
}

wxSpinCtrlDbl::~wxSpinCtrlDbl()
{
    // The children outlive this destructor, since the base class destroys them afterwards.
    // Clearing their owner pointers keeps their own destructors from calling back into this
    // object.
    if (m_textCtrl)
        m_textCtrl->ForgetOwner();
    if (m_spinButton)
        m_spinButton->ForgetOwner();
    if (m_eventTimer)
        m_eventTimer->Stop();
}

bool wxSpinCtrlDbl::Create(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
    const wxSize& size, long style, double minimum, double maximum, double initial, double increment, int digits,
    const wxString& name)
{
    if (!wxControl::Create(parent, id, pos, size, style | wxBORDER_NONE, wxDefaultValidator, name))
        return false;
    SetLabel(name);

    m_spinButton = new wxSpinDblButton(this, GetId(), wxPoint(0, 0), wxDefaultSize, 0);
    // The value string does not last: SetDigits at the end replaces it with the formatted initial
    // number, if it accepts the format and the number is in range.
    m_textCtrl = new wxSpinCtrlDblTextCtrl(this, GetId(), value, wxPoint(0, 0), wxDefaultSize);
    SetPositiveRealFilter();

    Bind(wxEVT_TEXT, &wxSpinCtrlDbl::OnText, this);
    Bind(wxEVT_TEXT_ENTER, &wxSpinCtrlDbl::OnTextEnter, this);
    Bind(wxEVT_SET_FOCUS, &wxSpinCtrlDbl::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &wxSpinCtrlDbl::OnKillFocus, this);

    // GTK's fields and spin buttons are taller and wider than the fixed sizes of the page layouts: missing
    // or too small components of the requested size come from the children's own sizes.
    const wxSize best = DoGetBestSize();
    // With a button 15 wide, a requested width of 30 becomes 55, 100 stays 100, and -1 gives the
    // preferred 75.
    wxSize actual(size.x < 0 ? best.x : std::max(size.x, m_spinButton->GetBestSize().x + kMinTextWidth),
        std::max(size.y, best.y));
    DoSetSize(pos.x, pos.y, actual.x, actual.y, wxSIZE_AUTO);
    // Also records the size as the minimum, so a sizer does not squeeze the control below it.
    SetInitialSize(actual);

    m_min = minimum;
    m_max = maximum;
    m_value = initial;
    m_defaultValue = initial;
    m_increment = increment;
    // Has to come last: it builds the format from the increment, then shows m_value through
    // SetValue, which checks it against the limits.
    SetDigits(digits, 2);
    return true;
}

wxSize wxSpinCtrlDbl::DoGetBestSize() const
{
    // The size may be asked for while the base class is still creating the window, before the
    // children exist.
    if (!m_textCtrl || !m_spinButton)
        return wxSize(60, 20);
    const wxSize text = m_textCtrl->GetBestSize();
    const wxSize button = m_spinButton->GetBestSize();
    return wxSize(kPreferredTextWidth + button.x, std::max(text.y, button.y));
}

void wxSpinCtrlDbl::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    if (width < 0 || height < 0) {
        const wxSize best = DoGetBestSize();
        if (width < 0)
            width = best.x;
        if (height < 0)
            height = best.y;
    }
    wxControl::DoSetSize(x, y, width, height, sizeFlags);
    // The button keeps its own width and the field gets the rest: at a width of 100 with a button
    // of 15, the field covers 0 to 84 and the button starts at 85. The lower bounds keep sizes and
    // positions valid when the control is narrower than its button.
    const int buttonWidth = m_spinButton ? m_spinButton->GetBestSize().x : 15;
    if (m_textCtrl)
        m_textCtrl->SetSize(0, 0, std::max(width - buttonWidth, 1), height, wxSIZE_ALLOW_MINUS_ONE);
    if (m_spinButton)
        m_spinButton->SetSize(std::max(width - buttonWidth, 0), 0, buttonWidth, height, wxSIZE_ALLOW_MINUS_ONE);
}

void wxSpinCtrlDbl::SetValue(double value)
{
    // A number out of range is ignored, not moved to the nearest limit; callers that want a limit
    // pass the limit itself.
    if (!m_textCtrl || !InRange(value))
        return;
    const wxString text = FormatValue(value, m_valueFormat, GetDecimalSeparator());
    // The text is compared as well, because an equal number may be shown differently after typing
    // or a change of format.
    if (value == m_value && text == m_textCtrl->GetValue())
        return;
    m_textCtrl->SetValue(text);
    // Clears the modified flag, so that the next step does not take this text for something the
    // user typed.
    m_textCtrl->DiscardEdits();
    // Must follow the field's SetValue, whose text event makes OnText read the shown number back.
    // With two decimals shown, 1.239 appears as 1.24 and m_value becomes 1.24 for a moment; this
    // restores 1.239.
    m_value = value;
}

void wxSpinCtrlDbl::SetValue(const wxString& text, bool force)
{
    if (!m_textCtrl)
        return;
    const wxString normalised = Normalised(text);
    double number = 0;
    if (ParseNumber(normalised, GetDecimalSeparator(), &number)) {
        SetValue(number);
        return;
    }
    // With force, text that is no number is shown as it stands and m_value keeps its old number. A
    // number out of range never gets this far, forced or not.
    if (!force)
        return;
    m_textCtrl->SetValue(normalised);
    m_textCtrl->DiscardEdits();
}

void wxSpinCtrlDbl::SetDefaultValue()
{
    SetValue(m_defaultValue);
}

bool wxSpinCtrlDbl::HasRange() const
{
    return SpinCtrlDblLogic::HasRange(m_min, m_max);
}

bool wxSpinCtrlDbl::InRange(double value) const
{
    return SpinCtrlDblLogic::InRange(value, m_min, m_max);
}

// Adds to TakeTextValue the range check, the formatting and the event. Text that is no number or
// is out of range changes nothing and sends nothing.
void wxSpinCtrlDbl::CommitTextValue(bool sendEvent)
{
    if (!m_textCtrl)
        return;
    double number = 0;
    if (!ParseNumber(Normalised(m_textCtrl->GetValue()), GetDecimalSeparator(), &number) || !InRange(number))
        return;
    SetValue(number);
    if (sendEvent)
        SendSpinEvent();
}

// Follows the typing without checking the range, since a number passes through unfinished stages:
// with a minimum of 5, typing 25 starts with a 2. The limits are applied at the commit or when the
// focus leaves.
void wxSpinCtrlDbl::TakeTextValue()
{
    if (!m_textCtrl)
        return;
    double number = 0;
    if (ParseNumber(Normalised(m_textCtrl->GetValue()), GetDecimalSeparator(), &number) && number != m_value)
        m_value = number;
}

void wxSpinCtrlDbl::SetRange(double minimum, double maximum)
{
    m_min = minimum;
    m_max = maximum;
    if (!HasRange())
        return;
    // A value of 12 becomes 10 under a new range of 0 to 10. Only the field and m_value change; no
    // spin event goes out.
    if (m_value > m_max)
        SetValue(m_max);
    else if (m_value < m_min)
        SetValue(m_min);
}

void wxSpinCtrlDbl::SetIncrement(double increment)
{
    m_increment = increment;
    // Shows the value in the existing format. The new increment reaches the format at the next
    // SetDigits, so call that afterwards if the decimals should follow it.
    SetValue(m_value);
}

void wxSpinCtrlDbl::SetDigits(int digits, int kind)
{
    const DigitsFormat format = BuildDigitsFormat(digits, kind, m_increment);
    // Refused arguments leave the old digits and format in force.
    if (!format.accepted)
        return;
    m_digits = format.digits;
    m_valueFormat = format.format;
    // The number is the same, but its text differs under the new format, which is enough for
    // SetValue to rewrite the field.
    SetValue(m_value);
}

void wxSpinCtrlDbl::InstallFilter(const wxString& characters)
{
    wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST);
    validator.SetCharIncludes(characters);
    SetCharListValidator(m_textCtrl, validator);
}

void wxSpinCtrlDbl::SetPositiveRealFilter()
{
    InstallFilter(wxT("0123456789") + SeparatorText());
}

void wxSpinCtrlDbl::SetRealFilter()
{
    InstallFilter(wxT("-0123456789") + SeparatorText());
}

void wxSpinCtrlDbl::SetIntegerFilter()
{
    InstallFilter(wxT("0123456789"));
}

void wxSpinCtrlDbl::SetCharListValidator(wxTextCtrl* textCtrl, const wxTextValidator& validator)
{
    if (!textCtrl)
        return;
    // Letters get through the filter on purpose: the field's own character handler refuses them and shows
    // the value again, which the toolkit's filter would not do.
    wxTextValidator copy(validator);
    copy.AddCharIncludes(kAsciiLetters);
    textCtrl->SetValidator(copy);
}

void wxSpinCtrlDbl::SetToolTip(const wxString& tip)
{
    // The children cover the control's whole area, so the pointer rests on them and a tip on the
    // control alone would not show.
    if (m_textCtrl)
        m_textCtrl->SetToolTip(tip);
    if (m_spinButton)
        m_spinButton->SetToolTip(tip);
    wxControl::SetToolTip(tip);
}

bool wxSpinCtrlDbl::Enable(bool enable)
{
    if (!wxControl::Enable(enable))
        return false;
    if (m_textCtrl)
        m_textCtrl->Enable(enable);
    if (m_spinButton)
        m_spinButton->Enable(enable);
    return true;
}

bool wxSpinCtrlDbl::SetFont(const wxFont& font)
{
    if (!m_textCtrl)
        return false;
    wxControl::SetFont(font);
    const bool changed = m_textCtrl->SetFont(font);
    // The preferred height comes from the field and so depends on its font.
    InvalidateBestSize();
    return changed;
}

// Typed text is committed first, so the step starts from the number the user sees. A step past a
// limit is dropped by SetValue: from 95 with a maximum of 100, a step of 10 leaves 95.
void wxSpinCtrlDbl::StepBy(double delta)
{
    if (m_textCtrl && m_textCtrl->IsModified())
        CommitTextValue(false);
    SetValue(m_value + delta);
}

void wxSpinCtrlDbl::HandleKey(wxKeyEvent& event)
{
    const int multiplier = KeyStepMultiplier(event.ShiftDown(), event.RawControlDown(), event.AltDown());
    switch (event.GetKeyCode()) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        StepBy(m_increment * multiplier);
        SendSpinEvent();
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        StepBy(-m_increment * multiplier);
        SendSpinEvent();
        return;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        // With an increment of 0.1 and a multiplier of 1, a page key moves the value by 1. Its
        // event waits for the timer, whereas the arrow keys report each step at once.
        StepBy(10 * m_increment * multiplier);
        RestartEventTimer();
        return;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        StepBy(-10 * m_increment * multiplier);
        RestartEventTimer();
        return;
    case WXK_TAB: {
        wxWindow* parent = GetParent();
        if (!parent)
            return;
        wxNavigationKeyEvent navigation;
        navigation.SetDirection(!event.ShiftDown());
        navigation.SetWindowChange(event.RawControlDown());
        navigation.SetFromTab(true);
        // Names the control rather than its inner field, so the parent looks for the next window
        // from the right place in its own child list.
        navigation.SetCurrentFocus(this);
        navigation.SetEventObject(parent);
        parent->GetEventHandler()->ProcessEvent(navigation);
        // GTK moves the focus natively and its panels ignore the navigation event: move it here then.
        if (IsFocusInside(this))
            MoveFocusToSibling(this, !event.ShiftDown());
        return;
    }
    // Goes back to the initial value given at creation, not to the value the field had when it got
    // the focus.
    case WXK_ESCAPE:
        SetDefaultValue();
        RestartEventTimer();
        return;
    // The space is not passed on, so none is inserted; the field just shows the current value
    // again.
    case WXK_SPACE:
        SetValue(m_value);
        return;
    default:
        // Passing the event on lets the field insert digits and separators itself.
        event.Skip();
        return;
    }
}

void wxSpinCtrlDbl::OnSpinUp()
{
    if (m_textCtrl && m_textCtrl->IsModified())
        CommitTextValue(false);
    const StepResult step = StepUp(m_value, m_increment, m_min, m_max);
    if (step.changed) {
        // Set ahead of SetValue, which then leaves the field alone if the new number formats to
        // the text already shown.
        m_value = step.value;
        SetValue(step.value);
        SendSpinEvent();
    }
    Refresh();
}

void wxSpinCtrlDbl::OnSpinDown()
{
    if (m_textCtrl && m_textCtrl->IsModified())
        CommitTextValue(false);
    const StepResult step = StepDown(m_value, m_increment, m_min, m_max);
    if (step.changed) {
        m_value = step.value;
        SetValue(step.value);
        SendSpinEvent();
    }
    Refresh();
}

void wxSpinCtrlDbl::SendSpinEvent()
{
    // This event already carries the current value, so a delayed one still waiting would only
    // repeat it.
    if (m_eventTimer && m_eventTimer->IsRunning())
        m_eventTimer->Stop();
    wxSpinEvent event(wxEVT_SPINCTRL, GetId());
    event.SetEventObject(this);
    const double rounded = m_value + 0.5;
    // Converting a double outside the int range is undefined, so the nearest int limit is sent
    // instead. Within it, 2.4 becomes 2.9 and is sent as 2, while 2.5 is sent as 3.
    const bool fits = rounded > static_cast<double>(INT_MIN) && rounded < static_cast<double>(INT_MAX);
    event.SetInt(fits ? static_cast<int>(rounded) : (rounded > 0 ? INT_MAX : INT_MIN));
    wxString text = m_textCtrl ? m_textCtrl->GetValue() : wxString();
    // The int loses the decimals, so the text goes along, with a point whatever the locale uses.
    text.Replace(wxT(","), wxT("."));
    event.SetString(text);
    HandleWindowEvent(event);
}

void wxSpinCtrlDbl::RestartEventTimer()
{
    if (!m_eventTimer)
        return;
    m_eventTimer->Stop();
    m_eventTimer->StartOnce(kEventTimerMs);
}

void wxSpinCtrlDbl::OnText(wxCommandEvent& event)
{
    // Keeps m_value level with the field on each text change; passing the event on lets the
    // parents see it too.
    TakeTextValue();
    event.Skip();
}

void wxSpinCtrlDbl::OnTextEnter(wxCommandEvent& event)
{
    CommitTextValue(true);
    event.Skip();
}

void wxSpinCtrlDbl::OnSetFocus(wxFocusEvent& event)
{
    if (m_textCtrl) {
        // Focus given to the control as a whole belongs in the field, since that is where the keys
        // are handled.
        m_textCtrl->SetFocus();
        m_textCtrl->SelectAll();
    }
    event.Skip();
}

void wxSpinCtrlDbl::OnKillFocus(wxFocusEvent& event)
{
    // Commits silently, whereas the field's own focus handler sends the event for typed text.
    CommitTextValue(false);
    event.Skip();
}

void wxSpinCtrlDbl::OnEventTimer(wxTimerEvent&)
{
    if (m_eventTimer)
        SendSpinEvent();
}
