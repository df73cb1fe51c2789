// The double-valued spin control and the program's text fields in a real window, driven by simulated input.
#include "CtlWindowFixture.h"
#include "FakeMainFrame.h"
#include "controls/QELTextCtrl.h"
#include "controls/QELTextValidator.h"
#include "controls/wxSpinCtrlDbl.h"

#include <wx/clipbrd.h>
#include <wx/spinctrl.h>

using qeltest::PumpFor;
using qeltest::WaitFor;
using qeltest::WaitForIdle;

namespace {

constexpr int kSpinId = 4711;

// Shared set-up for the window tests: it fixes the decimal separator so that results do not depend
// on the machine's locale, and records the spin events that reach the panel.
class SpinCtrlDblWindowTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        CtlWindowFixture::SetUp();
        wxSpinCtrlDbl::OverrideDecimalSeparator('.');
        // Spin events are command events, which wxWidgets passes up to the parent, so one handler
        // on the panel hears the controls placed in it. The base set-up has to run first because
        // the panel is used here.
        m_panel->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& event) {
            m_events.push_back(event.GetString());
            m_eventInts.push_back(event.GetInt());
        });
    }

    // The override is static and outlives the control, so the point is put back here; otherwise
    // the comma test would change the tests that run after it.
    void TearDown() override
    {
        wxSpinCtrlDbl::OverrideDecimalSeparator('.');
        CtlWindowFixture::TearDown();
    }

    // Builds a spin control with fixed format (kind 0) and the given number of digits. The panel
    // is the parent and destroys it, so callers keep a plain pointer.
    wxSpinCtrlDbl* AddSpin(int minimum, int maximum, int initial, int digits, double increment)
    {
        auto* spin = new wxSpinCtrlDbl(m_panel, kSpinId, wxString::Format("%d", initial), wxDefaultPosition,
            wxSize(140, -1), 0, minimum, maximum, initial);
        spin->SetIncrement(increment);
        spin->SetDigits(digits, 0);
        m_sizer->Add(spin, 0, wxALL, 8);
        return spin;
    }

    // The text on screen, which may differ from GetValue: while typing, after a refused value, or
    // once decimals are dropped on losing the focus.
    wxString FieldText(wxSpinCtrlDbl* spin) { return spin->GetTextCtrl()->GetValue(); }

    // Texts and integers of the events in order of arrival, one entry in each list per event. Some
    // tests clear only the texts, so after that the two lists no longer line up by index.
    std::vector<wxString> m_events;
    std::vector<int> m_eventInts;
};

} // namespace

TEST_F(SpinCtrlDblWindowTest, ConstructorShowsGeneralFormat)
{
    // The text argument says 2.5 but the integer initial value is 2, and the field shows "2": the
    // number wins over the text at construction.
    auto* spin = new wxSpinCtrlDbl(m_panel, wxID_ANY, "2.5", wxDefaultPosition, wxDefaultSize, 0, 0, 100, 2);
    m_sizer->Add(spin);
    EXPECT_EQ(wxString("%lg"), spin->GetValueFormat());
    EXPECT_EQ(wxString("2"), FieldText(spin));
    spin->SetValue(2.5);
    EXPECT_EQ(wxString("2.5"), FieldText(spin));
    spin->SetValue(100.0);
    EXPECT_EQ(wxString("100"), FieldText(spin));
    EXPECT_EQ(wxString("wxSpinCtrlDbl"), wxString(spin->GetClassInfo()->GetClassName()));
    EXPECT_EQ(wxString("wxSpinCtrlDbl"), spin->GetName());
    EXPECT_GE(spin->GetSize().y, spin->GetTextCtrl()->GetBestSize().y);
}

TEST_F(SpinCtrlDblWindowTest, RangeToleranceAndClamping)
{
    wxSpinCtrlDbl* spin = AddSpin(0, 100, 50, 2, 1);
    // The tolerance around the range accepts 100.02 as it stands, without pulling it to 100.
    // 100.04 lies outside and is ignored, so the former value remains.
    spin->SetValue(100.02);
    EXPECT_DOUBLE_EQ(100.02, spin->GetValue());
    EXPECT_EQ(wxString("100.02"), FieldText(spin));
    spin->SetValue(100.04);
    EXPECT_DOUBLE_EQ(100.02, spin->GetValue());
    // A narrower range does move the value: 100.02 is brought down to the new maximum 10.
    spin->SetRange(0, 10);
    EXPECT_DOUBLE_EQ(10, spin->GetValue());
    spin->SetValue(wxString("7,5"), false);
    EXPECT_DOUBLE_EQ(7.5, spin->GetValue());
    // Empty text blanks the field but is no number, so the stored 7.5 survives.
    spin->SetValue(wxString(""), true);
    EXPECT_EQ(wxString(""), FieldText(spin));
    EXPECT_DOUBLE_EQ(7.5, spin->GetValue());
    // Values and ranges set by the program are silent; events are for input by the user.
    EXPECT_TRUE(m_events.empty());
}

TEST_F(SpinCtrlDblWindowTest, TypingEnterAndLetters)
{
    wxSpinCtrlDbl* spin = AddSpin(0, 100, 10, 1, 1);
    ShowFrame();
    Focus(spin->GetTextCtrl());
    spin->GetTextCtrl()->SelectAll();
    Type("42");
    EXPECT_EQ(wxString("42"), FieldText(spin));
    EXPECT_DOUBLE_EQ(42, spin->GetValue()); // the value follows the typing
    // Refusing the letter also rewrites the field from the stored value, which turns the typed
    // "42" into "42.0" under one-digit format. The refused second separator further down depends
    // on that point being there.
    Type("x"); // a letter: refused, the value is shown again in the control's format
    EXPECT_EQ(wxString("42.0"), FieldText(spin));
    spin->GetTextCtrl()->SetInsertionPointEnd();
    Type("."); // a second separator is refused
    EXPECT_EQ(wxString("42.0"), FieldText(spin));
    spin->GetTextCtrl()->SelectAll();
    Type("42.5");
    EXPECT_EQ(wxString("42.5"), FieldText(spin));
    Key(WXK_RETURN);
    // Stops the test here if no event came, since back() on an empty vector is undefined.
    ASSERT_FALSE(m_events.empty());
    EXPECT_EQ(wxString("42.5"), m_events.back());
    // The event's integer is rounded, not cut off: 42.5 gives 43, where truncation or rounding to
    // even would give 42.
    EXPECT_EQ(43, m_eventInts.back());
    EXPECT_DOUBLE_EQ(42.5, spin->GetValue());
}

TEST_F(SpinCtrlDblWindowTest, KeysStepAndEscapeReturnsToInitial)
{
    wxSpinCtrlDbl* spin = AddSpin(0, 100, 10, 0, 1);
    ShowFrame();
    Focus(spin->GetTextCtrl());
    // An arrow key steps by the increment and reports at once: 10 to 11. Shift doubles the step,
    // 11 to 13, and Ctrl makes it ten times as large, 13 to 3.
    Key(WXK_UP);
    EXPECT_DOUBLE_EQ(11, spin->GetValue());
    EXPECT_EQ(wxString("11"), FieldText(spin));
    ASSERT_EQ(1u, m_events.size());
    Key(WXK_UP, wxMOD_SHIFT);
    EXPECT_DOUBLE_EQ(13, spin->GetValue());
    Key(WXK_DOWN, wxMOD_CONTROL);
    EXPECT_DOUBLE_EQ(3, spin->GetValue());
    EXPECT_EQ(3u, m_events.size());

    m_events.clear();
    // Page Up counts as ten increments, so two presses take 3 to 23. The value changes immediately
    // and only the event is held back.
    Key(WXK_PAGEUP);
    Key(WXK_PAGEUP);
    EXPECT_DOUBLE_EQ(23, spin->GetValue());
    EXPECT_TRUE(m_events.empty()); // the event waits 700 ms after the last Page Up
    ASSERT_TRUE(WaitFor([this] { return !m_events.empty(); }));
    // Both presses are reported by one event: a second one would follow the first at once.
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(1u, m_events.size());

    m_events.clear();
    // Escape goes back to the value given at construction, 10, and not to the one the field had
    // before the last key. The new value is there at once; the event is waited for.
    Key(WXK_ESCAPE);
    EXPECT_DOUBLE_EQ(10, spin->GetValue());
    ASSERT_TRUE(WaitFor([this] { return !m_events.empty(); }));
    EXPECT_EQ(wxString("10"), m_events.back());
}

TEST_F(SpinCtrlDblWindowTest, UpKeyAtMaximumStillSendsTheEvent)
{
    wxSpinCtrlDbl* spin = AddSpin(0, 100, 100, 0, 1);
    ShowFrame();
    Focus(spin->GetTextCtrl());
    // The step is clamped and the value stays at 100, but the listener still gets its event, in
    // line with the changed flag of StepUp.
    Key(WXK_UP);
    EXPECT_DOUBLE_EQ(100, spin->GetValue());
    EXPECT_EQ(1u, m_events.size());
}

TEST_F(SpinCtrlDblWindowTest, ButtonStepsBothWaysAndClampsAtTheMaximum)
{
    wxSpinCtrlDbl* spin = AddSpin(0, 3, 1, 0, 1);
    ShowFrame();
    wxSpinDblButton* button = spin->GetSpinButton();
    const wxRect r = button->GetScreenRect();
    // A narrow arrow pair beside the field: up above, down below.
    EXPECT_LE(r.width, 20);
    // One quarter and three quarters of the height are the middles of the upper and lower halves,
    // well clear of the line between the two arrows.
    const wxPoint up(r.x + r.width / 2, r.y + r.height / 4);
    const wxPoint down(r.x + r.width / 2, r.y + r.height * 3 / 4);
    EXPECT_EQ(button->HitTest(button->ScreenToClient(up)), wxSpinDblButton::Part::Up);
    EXPECT_EQ(button->HitTest(button->ScreenToClient(down)), wxSpinDblButton::Part::Down);
    ClickAt(up);
    EXPECT_DOUBLE_EQ(2, spin->GetValue());
    // Together with the first click this makes four: 1 to 2, 2 to 3, then two more that stay at
    // the maximum 3. Four events are expected, not two.
    ClickAt(up);
    ClickAt(up);
    ClickAt(up);
    EXPECT_DOUBLE_EQ(3, spin->GetValue());
    EXPECT_EQ(4u, m_events.size()); // clamped steps at the maximum still report
    ClickAt(down);
    EXPECT_DOUBLE_EQ(2, spin->GetValue());
    EXPECT_EQ(wxString("2"), FieldText(spin));
    Screenshot("spin-control");
}

TEST_F(SpinCtrlDblWindowTest, HeldButtonRepeatsUntilReleasedAndDisabledButtonDoesNothing)
{
    wxSpinCtrlDbl* spin = AddSpin(0, 1000, 10, 0, 1);
    ShowFrame();
    wxSpinDblButton* button = spin->GetSpinButton();
    const wxRect r = button->GetScreenRect();
    const wxPoint down(r.x + r.width / 2, r.y + r.height * 3 / 4);
    MoveTo(down);
    Press();
    // One step at the press, then repeats after the first pause.
    EXPECT_TRUE(WaitFor([spin] { return spin->GetValue() <= 7; })) << spin->GetValue();
    EXPECT_EQ(button->GetPressedPart(), wxSpinDblButton::Part::Down);
    Release();
    // Read only after the release, because further repeats may have come between the wait and the
    // release; the exact count depends on timing.
    const double released = spin->GetValue();
    EXPECT_EQ(button->GetPressedPart(), wxSpinDblButton::Part::None);
    // Longer than the pause between repeats: a repeat after the release would show.
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_DOUBLE_EQ(released, spin->GetValue());

    // Disabling the whole control must also silence its button, so the same click now changes
    // nothing.
    spin->Enable(false);
    ClickAt(down);
    EXPECT_DOUBLE_EQ(released, spin->GetValue());
}

TEST_F(SpinCtrlDblWindowTest, CommaLocaleShowsAndAcceptsBothSeparators)
{
    // Set before the control is made, so its first text and its key filter already work with the
    // comma.
    wxSpinCtrlDbl::OverrideDecimalSeparator(',');
    wxSpinCtrlDbl* spin = AddSpin(0, 100, 1, 2, 0.25);
    spin->SetValue(1.5);
    EXPECT_EQ(wxString("1,50"), FieldText(spin));
    ShowFrame();
    Focus(spin->GetTextCtrl());
    spin->GetTextCtrl()->SelectAll();
    // The point is dropped on its own and the digits around it stay, which leaves "12" and not an
    // error.
    Type("1.2"); // '.' is refused by the filter under a comma locale
    EXPECT_EQ(wxString("12"), FieldText(spin));
    spin->GetTextCtrl()->SelectAll();
    Type("1,25");
    Key(WXK_RETURN);
    EXPECT_DOUBLE_EQ(1.25, spin->GetValue());
    ASSERT_FALSE(m_events.empty());
    // The field shows a comma, but the event text carries a point, so listeners can read it
    // without knowing the locale.
    EXPECT_EQ(wxString("1.25"), m_events.back());
}

TEST_F(SpinCtrlDblWindowTest, PasteOfNonNumberRestoresTheFocusText)
{
    wxSpinCtrlDbl* spin = AddSpin(0, 100, 5, 0, 1);
    ShowFrame();
    Focus(spin->GetTextCtrl());
    ASSERT_TRUE(wxTheClipboard->Open());
    // The clipboard takes ownership of the data object, so it is not deleted here. It has to be
    // closed again before the field can open it for the paste.
    wxTheClipboard->SetData(new wxTextDataObject("7a"));
    wxTheClipboard->Close();
    spin->GetTextCtrl()->SetInsertionPointEnd();
    // Added at the end, "7a" would make "57a", which is no number, so the field returns to the
    // text it held when it got the focus.
    Key('V', wxMOD_CONTROL);
    EXPECT_EQ(wxString("5"), FieldText(spin));

    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject("2"));
    wxTheClipboard->Close();
    // The caret is put at the end again because restoring the text may have moved it; the expected
    // "52" needs the 2 to land after the 5.
    spin->GetTextCtrl()->SetInsertionPointEnd();
    Key('V', wxMOD_CONTROL);
    // The toolkit fetches the clipboard's text on its own time.
    EXPECT_TRUE(WaitFor([&] { return FieldText(spin) == "52"; }));
    EXPECT_EQ(wxString("52"), FieldText(spin));
    EXPECT_DOUBLE_EQ(52, spin->GetValue());
    // Ctrl+A has no effect on the text here, and no letter may slip in either.
    Key('A', wxMOD_CONTROL); // swallowed
    EXPECT_EQ(wxString("52"), FieldText(spin));
}

TEST_F(SpinCtrlDblWindowTest, CommitTimerPullsTypedValueIntoRange)
{
    // The minimum is above 0 so that "3" is a valid number outside the range, as happens when a
    // user is still typing "35".
    wxSpinCtrlDbl* spin = AddSpin(5, 100, 50, 0, 1);
    ShowFrame();
    Focus(spin->GetTextCtrl());
    spin->GetTextCtrl()->SelectAll();
    Type("3");
    EXPECT_DOUBLE_EQ(3, spin->GetValue()); // taken without a range check while typing
    // Waits for the commit timer, with no further key pressed. By the time the event arrives the
    // value and the text have already been raised to 5.
    ASSERT_TRUE(WaitFor([this] { return !m_events.empty(); }));
    EXPECT_DOUBLE_EQ(5, spin->GetValue());
    EXPECT_EQ(wxString("5"), FieldText(spin));
}

TEST_F(SpinCtrlDblWindowTest, TabMovesTheFocusOnAndFocusLossShowsIntegralValues)
{
    wxSpinCtrlDbl* spin = AddSpin(0, 100, 3, 2, 0.25);
    // Gives Tab somewhere to go; with no other field the focus could not leave the control.
    auto* after = new wxTextCtrl(m_panel, wxID_ANY, "after");
    m_sizer->Add(after);
    EXPECT_EQ(wxString("3.00"), FieldText(spin));
    ShowFrame();
    Focus(spin->GetTextCtrl());
    Key(WXK_TAB);
    EXPECT_TRUE(WaitFor([after] { return wxWindow::FindFocus() == after; }));
    // The focus report queued to the control is handled after the focus moved.
    EXPECT_TRUE(WaitFor([&] { return FieldText(spin) == "3"; }));
    EXPECT_EQ(wxString("3"), FieldText(spin));
}

TEST_F(SpinCtrlDblWindowTest, ValidatedFieldRefusesExcludedCharactersAndPaste)
{
    // The list is filled before the field is made, since a wxWidgets window keeps its own clone of
    // the validator it is given; later changes to this object would not reach the field.
    QELTextValidator validator(QEL_FILTER_EXCLUDE_CHAR_LIST);
    for (const char* c : { "\\", "/", ":", "*", "?", "\"", "<", ">", "|" })
        validator.GetExcludes().Add(c);
    auto* field = new QELTextCtrl(m_panel, 77, "", wxDefaultPosition, wxSize(200, -1), 0, validator);
    auto* other = new wxTextCtrl(m_panel, wxID_ANY, "other");
    m_sizer->Add(field);
    m_sizer->Add(other);
    int reports = 0;
    // wxWidgets does not pass focus events up to the parent by itself, so one that arrives here
    // with id 77 was sent on by the field as its report that the text changed. The id test keeps
    // other windows out of the count.
    m_panel->Bind(wxEVT_KILL_FOCUS, [&reports](wxFocusEvent& event) {
        if (event.GetId() == 77)
            ++reports;
    });
    ShowFrame();
    Focus(field);
    // The excluded keys are dropped one at a time, and the letters between them still arrive.
    Type("a?b|c");
    EXPECT_EQ(wxString("abc"), field->GetValue());

    ASSERT_TRUE(wxTheClipboard->Open());
    // One excluded character spoils the whole paste: it is not reduced to "xy".
    wxTheClipboard->SetData(new wxTextDataObject("x*y"));
    wxTheClipboard->Close();
    field->Paste();
    // A paste may be completed later by the toolkit, so pending work is finished first; otherwise
    // an unchanged text would prove nothing.
    EXPECT_TRUE(WaitForIdle());
    EXPECT_EQ(wxString("abc"), field->GetValue()); // a refused paste leaves the old text

    Focus(other);
    EXPECT_TRUE(WaitFor([&reports] { return reports == 1; }));
    EXPECT_EQ(1, reports);
    Focus(field);
    field->SetInsertionPointEnd();
    // "abc" becomes "abcd" and then "abc" again. The field compares its text with the one it had
    // on gaining the focus, so the count stays at 1.
    Type("d");
    Key(WXK_BACK);
    Focus(other);
    EXPECT_EQ(1, reports); // changed and changed back: no report
}

TEST_F(SpinCtrlDblWindowTest, ClipboardFieldTellsTheFrameAndSelectsAll)
{
    // The field is not handed this frame, yet reports to it, so it has to exist before the focus
    // first moves.
    qeltest::FakeMainFrame frame;
    auto* field = new clTextCtrl(m_panel, wxID_ANY, "hello");
    auto* other = new wxTextCtrl(m_panel, wxID_ANY, "other");
    m_sizer->Add(field);
    m_sizer->Add(other);
    ShowFrame();
    // Focus goes elsewhere first, so that the next call is a real change of focus and the field is
    // sure to be told.
    Focus(other);
    Focus(field);
    EXPECT_TRUE(WaitFor([&frame] { return frame.clipboardActive; }));
    EXPECT_EQ(field, frame.clipboardOwner);
    long from = 0;
    long to = 0;
    field->GetSelection(&from, &to);
    // Gaining the focus selects the whole text: 0 to 5 covers the five letters of "hello".
    EXPECT_EQ(0, from);
    EXPECT_EQ(5, to);
    // Leaving the field must withdraw both the flag and the owner pointer, so the frame does not
    // go on pointing at a field that has lost the focus.
    Focus(other);
    EXPECT_TRUE(WaitFor([&frame] { return !frame.clipboardActive; }));
    EXPECT_FALSE(frame.clipboardActive);
    EXPECT_EQ(nullptr, frame.clipboardOwner);
}
