// The message box on screen: answered with Escape and Return, its buttons by style, and what it asks of the frame.
#include "CtlWindowFixture.h"
#include "FailOnAssert.h"
#include "FakeMainFrame.h"
#include "controls/ColorThemeHandler.h"
#include "controls/DialogIds.h"
#include "controls/LocalizedMessageBox.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/timer.h>

namespace {

// Boxes are built on the stack with the real frame as parent. They are never handed m_main, yet
// its record shows what they asked of the main frame. Tests that need an answer go through Answer,
// which runs the box modally; the others inspect it right after construction.
class MessageBoxWindowTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        // Set before the windows are made, so that an assertion of the toolkit during the set-up
        // counts too.
        qeltest::FailOnToolkitAssert();
        CtlWindowFixture::SetUp();
    }

    // Shows the box modally and presses the key once it is up; -99 when the key did not end it in time.
    int Answer(LocalizedMessageBox& box, int key)
    {
        // ShowCentred does not return until the box ends, so the key has to come from a timer that
        // fires inside the modal loop.
        wxTimer press;
        press.Bind(wxEVT_TIMER, [&box, &press, key](wxTimerEvent&) {
            // Too early: the timer keeps running and tries again at its next tick.
            if (!box.IsModal() || !box.IsShownOnScreen())
                return;
            // Stopped first, because wxYield below handles events and another tick would send a
            // second key.
            press.Stop();
            box.Raise();
            wxUIActionSimulator sim;
            sim.MouseMove(box.GetScreenRect().GetPosition() + wxPoint(10, 10));
            wxYield();
            sim.Char(key);
        });
        wxTimer giveUp;
        // Without this a key that has no effect would leave the test in the modal loop for good.
        giveUp.Bind(wxEVT_TIMER, [&box](wxTimerEvent&) {
            if (box.IsModal())
                box.EndModal(-99);
        });
        press.Start(static_cast<int>(qeltest::kDefaultPollInterval.count()) * 10);
        giveUp.StartOnce(static_cast<int>(qeltest::kDefaultWaitDeadline.count()));
        return box.ShowCentred();
    }

    qeltest::FakeMainFrame m_main;
};

// A default button of -1 leaves the choice to the style: Return gives Yes for 0 and 1, Ok for 2
// and 3, and No for 6. The row with an explicit No shows that it overrides the Yes of style 0.
TEST_F(MessageBoxWindowTest, EscapeAndReturnGiveTheStyleAnswers)
{
    ShowFrame();
    struct Case {
        int style;
        int defaultButton;
        int key;
        int expected;
    };
    const Case cases[] = {
        { 1, -1, WXK_ESCAPE, DialogAnswer::No },
        { 1, -1, WXK_RETURN, DialogAnswer::Yes },
        { 0, -1, WXK_ESCAPE, DialogAnswer::Cancel },
        { 0, -1, WXK_RETURN, DialogAnswer::Yes },
        { 2, -1, WXK_ESCAPE, DialogAnswer::Cancel },
        { 2, -1, WXK_RETURN, DialogAnswer::Ok },
        { 3, -1, WXK_RETURN, DialogAnswer::Ok },
        { 0, DialogAnswer::No, WXK_RETURN, DialogAnswer::No },
        { 6, -1, WXK_RETURN, DialogAnswer::No },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " key " << c.key);
        LocalizedMessageBox box(
            m_frame, -1, "Do you want to accept these changes ?", "Question", c.style, 350, c.defaultButton);
        EXPECT_EQ(Answer(box, c.key), c.expected);
    }
}

TEST_F(MessageBoxWindowTest, ButtonsLabelsAndIdsByStyle)
{
    ShowFrame();
    // False both for a button that does not exist and for one that is hidden.
    auto shown = [](wxWindow* box, int id) {
        wxWindow* button = box->FindWindow(id);
        return button != nullptr && button->IsShown();
    };
    {
        // Each box lives in its own block, so it is gone before the next one is built and checked
        // for focus.
        LocalizedMessageBox box(m_frame, -1, "Saved.", "Info", 3, 350);
        EXPECT_TRUE(shown(&box, DialogAnswer::Ok));
        EXPECT_FALSE(shown(&box, DialogAnswer::No));
        EXPECT_FALSE(shown(&box, DialogAnswer::Cancel));
        // Stricter than the checks above: no window with this id may exist, not even a hidden one.
        EXPECT_EQ(box.FindWindow(DialogAnswer::Yes), nullptr);
        EXPECT_EQ(box.FindWindow(DialogAnswer::Ok)->GetLabel(), "OK");
        EXPECT_EQ(box.GetAffirmativeId(), DialogAnswer::Ok);
        // wxID_ANY is what a wxDialog starts with, so the box has set no escape id here.
        EXPECT_EQ(box.GetEscapeId(), wxID_ANY);
    }
    {
        LocalizedMessageBox box(m_frame, -1, "Delete?", "Question", 1, 350);
        EXPECT_TRUE(shown(&box, DialogAnswer::Yes));
        EXPECT_TRUE(shown(&box, DialogAnswer::No));
        EXPECT_FALSE(shown(&box, DialogAnswer::Cancel));
        EXPECT_EQ(box.GetEscapeId(), DialogAnswer::No);
        auto* yes = wxDynamicCast(box.FindWindow(DialogAnswer::Yes), wxButton);
        ASSERT_NE(yes, nullptr);
        EXPECT_EQ(box.GetDefaultItem(), yes);
        // The box was never shown, so the constructor itself must have set the focus.
        EXPECT_EQ(wxWindow::FindFocus(), yes);
    }
    {
        // An explicit default sets no escape id.
        LocalizedMessageBox box(m_frame, -1, "Stop?", "Question", 0, 350, DialogAnswer::No);
        EXPECT_EQ(box.GetEscapeId(), wxID_ANY);
        EXPECT_EQ(box.GetAffirmativeId(), DialogAnswer::No);
        EXPECT_EQ(box.GetDefaultItem(), box.FindWindow(DialogAnswer::No));
    }
    {
        // Styles 4 to 6 keep the layout's words.
        LocalizedMessageBox box(m_frame, -1, "Keep?", "Question", 4, 350);
        EXPECT_EQ(box.FindWindow(DialogAnswer::Cancel)->GetLabel(), "Cancel");
        EXPECT_EQ(box.GetAffirmativeId(), DialogAnswer::Cancel);
    }
}

TEST_F(MessageBoxWindowTest, WrapsTheMessageAndAsksTheFrame)
{
    ShowFrame();
    // The capture is taken on purpose: the constructor of the box must release it, as the check
    // below shows before the box is ever displayed.
    m_frame->CaptureMouse();
    ASSERT_TRUE(m_frame->HasCapture());
    LocalizedMessageBox box(m_frame, -1,
        "A rather long message that certainly needs more than one line at this wrap width.", "Info", 3, 120);
    EXPECT_FALSE(m_frame->HasCapture());
    const wxString shownText = box.FindWindow(GeneratedDialogId::Message)->GetLabel();
    // Two line breaks mean at least three lines at the wrap width of 120.
    EXPECT_GE(shownText.Freq('\n'), 2);
    EXPECT_TRUE(m_main.WasCalled("RequestAttentionIfInactive"));
    EXPECT_TRUE(m_main.WasCalled("RegisterThemedWindow"));
    EXPECT_TRUE(m_main.WasCalled("ApplyThemeToWindow"));
    EXPECT_NE(box.FindWindow(GeneratedDialogId::Icon), nullptr);
}

TEST_F(MessageBoxWindowTest, TakesTheDialogRoleOfTheTheme)
{
    ColorThemeHandler engine;
    // The engine and the theme are in place before the box is built, because the box takes its
    // role and background during construction.
    m_main.HostThemeEngine(engine);
    m_main.ApplyColorTheme(3, false);
    ShowFrame();
    LocalizedMessageBox box(m_frame, -1, "Themed.", "Info", 3, 350);
    EXPECT_EQ(GetThemeRole(&box), 0x400);
    EXPECT_EQ(box.GetBackgroundColour(), m_main.baseBackground);
    // Show returns at once, unlike a modal run, so the test itself can wait and take the picture.
    box.Show();
    EXPECT_TRUE(qeltest::WaitFor([&box] { return box.IsShownOnScreen(); }));
    Screenshot("message-box-dark", &box);
    box.Hide();
}

} // namespace
