// The splash screen fed from a system ticket file that the test writes, and the about box.
#include "EventLoopWait.h"
#include "ScreenGrab.h"
#include "TestSupport.h"
#include "controls/BuiltinImages.h"
#include "shell/clAboutDialog.h"
#include "shell/clSplashScreenThread.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstring>
#include <functional>

namespace {

using namespace std::chrono_literals;

using qeltest::PumpFor;
using qeltest::WaitFor;

void SaveShot(wxWindow* window, const wxString& name)
{
    WaitFor([window] { return window->IsShownOnScreen(); });
    qeltest::WaitForIdle();
    const wxImage shot = qeltest::GrabScreen(window->GetScreenRect());
    wxFileName::Mkdir(qeltest::ArtifactDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(shot.SaveFile(qeltest::ArtifactDir() + "/" + name + ".png", wxBITMAP_TYPE_PNG));
}

class SplashScreenTest : public ::testing::Test {
protected:
    // The server's start-up message, written the way the server writes its ticket files (whole files only).
    void WriteStartupText(const wxString& text)
    {
        wxString escaped = text;
        escaped.Replace("&", "&amp;");
        escaped.Replace("<", "&lt;");
        const wxString xml
            = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ticket><System><Startup><Text1 type=\"string\">" + escaped
            + "</Text1></Startup></System></ticket>\n";
        const wxString temporary = m_tickets.File("SYS_0002.xml.tmp");
        qeltest::WriteFileBytes(temporary, std::string(xml.utf8_str()));
        ASSERT_TRUE(wxRenameFile(temporary, SystemTicket(), true));
    }
    wxString SystemTicket() const { return m_tickets.File(clSplashScreenThread::kSystemTicketFile); }
    wxString Folder() const { return m_tickets.Path() + "/"; }

    qeltest::TempDir m_tickets;
};

TEST_F(SplashScreenTest, ShowsStartupTextsThenEndsByItselfOnTheBaseline)
{
    WriteStartupText("Loading printers");
    clSplashScreen splash(Folder(), { 5ms, 50 });
    splash.Start();
    ASSERT_TRUE(splash.HasThread());
    clAboutDialog* window = splash.GetWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([&] {
        splash.Pump();
        return window->GetStatusText() == "Loading printers";
    }));
    EXPECT_TRUE(window->IsShown());
    EXPECT_FALSE(splash.HasEnded());
    SaveShot(window, "SplashScreen");

    WriteStartupText("Starting print queues");
    ASSERT_TRUE(WaitFor([&] { return window->GetStatusText() == "Starting print queues"; }));
    WriteStartupText(clSplashScreenThread::kBaselineText);
    ASSERT_TRUE(WaitFor([&] { return window->GetStatusText() == "Initializig User Interface..."; }));
    // Fifty more polls of the baseline, then the worker ends and hides the screen by itself.
    ASSERT_TRUE(WaitFor([&] { return splash.HasEnded(); }));
    ASSERT_TRUE(WaitFor([&] { return !window->IsShown(); }));
    EXPECT_FALSE(wxFileName::FileExists(m_tickets.File(clSplashScreenThread::kSystemTicketCopy)));
    EXPECT_TRUE(splash.Finish());
    EXPECT_EQ(splash.GetWindow(), nullptr);
}

TEST_F(SplashScreenTest, BaselineFromTheStartShowsNothingUntilStopped)
{
    WriteStartupText(clSplashScreenThread::kBaselineText);
    clSplashScreen splash(Folder(), { 2ms, 3 });
    splash.Start();
    clAboutDialog* window = splash.GetWindow();
    ASSERT_TRUE(WaitFor([&] { return window->IsShown(); }));
    // Proves that nothing is shown: many times the countdown (it only runs once another text has been seen).
    PumpFor(100ms);
    EXPECT_TRUE(window->GetStatusText().empty());
    EXPECT_FALSE(splash.HasEnded());

    // The frame's end of the splash: the worker stops within a poll and the window goes.
    wxStopWatch watch;
    EXPECT_TRUE(splash.Finish(3000ms));
    EXPECT_LT(watch.Time(), 1000);
    EXPECT_EQ(splash.GetWindow(), nullptr);
}

TEST_F(SplashScreenTest, BackslashOnlyAfterAnotherTextAndUnreadableTicketsChangeNothing)
{
    WriteStartupText("\\");
    clSplashScreen splash(Folder(), { 2ms, 50 });
    splash.Start();
    clAboutDialog* window = splash.GetWindow();
    PumpFor(60ms); // proves that a backslash first shows nothing: many polls of the worker
    EXPECT_TRUE(window->GetStatusText().empty());

    WriteStartupText("Reading media profiles");
    ASSERT_TRUE(WaitFor([&] { return window->GetStatusText() == "Reading media profiles"; }));
    // A damaged ticket copy, and one too short to be finished: the message stays.
    // Each proves that the message stays: many polls of the worker, so bounded waits.
    qeltest::WriteFileBytes(SystemTicket(), "<ticket><System><Startup><Text1 type=\"string\">cut off");
    PumpFor(60ms); // proves that the message stays
    qeltest::WriteFileBytes(SystemTicket(), "<ticket>");
    PumpFor(60ms); // proves that the message stays
    EXPECT_EQ(window->GetStatusText(), "Reading media profiles");
    EXPECT_FALSE(splash.HasEnded());

    WriteStartupText("\\");
    ASSERT_TRUE(WaitFor([&] { return window->GetStatusText() == "\\"; }));
    EXPECT_TRUE(splash.Finish());
}

TEST_F(SplashScreenTest, MissingTicketFileIsNotMade)
{
    clSplashScreen splash(Folder(), { 2ms, 50 });
    splash.Start();
    PumpFor(50ms); // proves that no file is made: many polls of the worker
    EXPECT_TRUE(splash.Finish());
    EXPECT_FALSE(wxFileName::FileExists(SystemTicket()));
}

// The picture of the current folder's "SplashScreen.jpg", else the built-in one.
class AboutPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = wxGetCwd();
        ASSERT_TRUE(wxSetWorkingDirectory(m_folder.Path()));
    }
    void TearDown() override { wxSetWorkingDirectory(m_previous); }

    qeltest::TempDir m_folder;
    wxString m_previous;
};

TEST_F(AboutPictureTest, OwnPictureOrBuiltInOne)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        wxSize expected;
    };
    const Case cases[] = {
        { "no file", [] {}, wxSize(625, 490) },
        { "damaged file", [] { qeltest::WriteFileBytes("SplashScreen.jpg", "\xff\xd8\xff garbage, not a picture"); },
            wxSize(625, 490) },
        { "a picture of its own",
            [] {
                wxImage image(320, 200);
                image.SetRGB(wxRect(0, 0, 320, 200), 20, 90, 160);
                ASSERT_TRUE(image.SaveFile("SplashScreen.jpg", wxBITMAP_TYPE_JPEG));
            },
            wxSize(320, 200) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        clAboutDialog about(nullptr, wxID_ANY, false);
        ASSERT_TRUE(about.GetBackgroundPicture().IsOk());
        EXPECT_EQ(about.GetBackgroundPicture().GetSize(), c.expected);
        EXPECT_EQ(about.GetClientSize(), c.expected);
    }
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() && a.HasAlpha() == b.HasAlpha()
        && std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

// The built-in picture drawn on a thread beside the start is the one drawn when asked for; only the first window
// takes it, and a picture of the user's own still comes first.
TEST_F(AboutPictureTest, PictureDrawnAheadIsTheBuiltInOne)
{
    const wxImage expected = BuiltinImage(BuiltinTable::AboutBox, 0);
    ASSERT_TRUE(expected.IsOk());

    clAboutDialog::StartDrawingBuiltInPicture();
    clAboutDialog::StartDrawingBuiltInPicture(); // a second start draws nothing more
    clAboutDialog::FinishDrawingBuiltInPicture();
    // The first window paints the picture made for the screen beside the start, the second one the toolkit's
    // bitmap: the screen shows the same.
    wxImage shown[2];
    const char* const windows[] = { "first window, the picture drawn ahead", "second window, drawn when asked for" };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(windows[i]);
        clAboutDialog about(nullptr, wxID_ANY, false);
        EXPECT_TRUE(SamePixels(about.GetBackgroundPicture(), expected));
        EXPECT_EQ(about.GetClientSize(), expected.GetSize());
        about.Show();
        ASSERT_TRUE(WaitFor([&] { return about.IsShownOnScreen() && about.GetTextHeight() > 0; }));
        qeltest::WaitForIdle();
        shown[i] = qeltest::GrabScreen(about.GetScreenRect());
    }
    EXPECT_TRUE(SamePixels(shown[0], shown[1]));

    // Not waited for: the window waits for it.
    clAboutDialog::StartDrawingBuiltInPicture();
    {
        wxImage own(320, 200);
        own.SetRGB(wxRect(0, 0, 320, 200), 20, 90, 160);
        ASSERT_TRUE(own.SaveFile("SplashScreen.jpg", wxBITMAP_TYPE_JPEG));
        clAboutDialog about(nullptr, wxID_ANY, false);
        EXPECT_EQ(about.GetBackgroundPicture().GetSize(), wxSize(320, 200));
    }
    ASSERT_TRUE(wxRemoveFile("SplashScreen.jpg"));
    // The picture drawn ahead went with the window that did not need it.
    clAboutDialog about(nullptr, wxID_ANY, false);
    EXPECT_TRUE(SamePixels(about.GetBackgroundPicture(), expected));
}

// The first paint makes the picture into the toolkit's bitmap for the screen, later ones only copy it: the window
// shows the same either way.
TEST(AboutBoxTest, FirstAndLaterPaintsShowTheSamePicture)
{
    clAboutDialog about(nullptr, wxID_ANY, false);
    about.SetStatusText("Loading printers");
    about.Show();
    ASSERT_TRUE(WaitFor([&] { return about.IsShownOnScreen() && about.GetTextHeight() > 0; }));
    qeltest::WaitForIdle();
    const wxImage first = qeltest::GrabScreen(about.GetScreenRect());
    const auto grab = [&] { return qeltest::GrabScreen(about.GetScreenRect()); };

    about.SetStatusText("Initializig User Interface...");
    about.Refresh(true, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !SamePixels(grab(), first); })) << "the second paint did not come";
    about.SetStatusText("Loading printers");
    about.Refresh(true, nullptr);
    EXPECT_TRUE(WaitFor([&] { return SamePixels(grab(), first); }));
}

// The built-in picture's title stands clear of the scrolling notices and the version lines below them.
TEST(AboutBoxTest, TitleStandsClearOfTheTexts)
{
    const wxImage picture = BuiltinImage(BuiltinTable::AboutBox, 0);
    ASSERT_TRUE(picture.IsOk());
    const wxRect texts(110, 200, picture.GetWidth() - 110, picture.GetHeight() - 200);
    int titleInk = 0;
    int titleInkUnderTexts = 0;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const bool ink
                = picture.GetRed(x, y) == 255 && picture.GetGreen(x, y) == 255 && picture.GetBlue(x, y) == 255;
            titleInk += ink ? 1 : 0;
            titleInkUnderTexts += ink && texts.Contains(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(titleInk, 500) << "the title is drawn";
    EXPECT_EQ(titleInkUnderTexts, 0);
}

TEST(AboutBoxTest, ScrollsAndClosesOnAClick)
{
    clAboutDialog about(nullptr, wxID_ANY, true);
    EXPECT_TRUE(about.IsScrolling());
    EXPECT_FALSE(about.GetScrollingText().empty());
    int offsetSeen = -1;
    int textHeight = -1;
    // Once the text has moved a few pixels: the screenshot, then a click into the picture.
    int ticks = 0;
    wxTimer look;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++ticks;
        // Showing a window may run the event loop before the modal loop starts.
        if (about.GetScrollOffset() < 5 || !about.IsModal() || !about.IsShownOnScreen())
            return;
        if (offsetSeen < 0) {
            offsetSeen = about.GetScrollOffset();
            textHeight = about.GetTextHeight();
            SaveShot(&about, "AboutBox");
        }
        // Clicked again on every tick until the box has taken a click (the first may come before it is mapped).
        about.Raise();
        wxUIActionSimulator sim;
        sim.MouseMove(about.GetScreenRect().GetPosition() + wxPoint(300 + ticks % 7, 100));
        sim.MouseClick();
    });
    wxTimer giveUp;
    giveUp.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (about.IsModal())
            about.EndModal(-99);
    });
    look.Start(50);
    // A deadline, not a wait: a box that takes its click ends long before it, also on a loaded machine.
    giveUp.StartOnce(60000);
    EXPECT_EQ(about.ShowModal(), 1);
    EXPECT_GE(offsetSeen, 5);
    EXPECT_GT(textHeight, 20);
    EXPECT_FALSE(about.IsScrolling());
}

// Escape closes the box as any dialog closes: the box, a picture without controls, takes the keyboard itself.
TEST(AboutBoxTest, EscapeClosesTheBox)
{
    clAboutDialog about(nullptr, wxID_ANY, true);
    bool shot = false;
    wxTimer press;
    press.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!about.IsModal() || !about.IsShownOnScreen())
            return;
        if (!shot) {
            shot = true;
            SaveShot(&about, "AboutBoxBeforeEscape");
        }
        // Pressed again on every tick until the box has taken it (the first may come before it has the focus).
        about.Raise();
        wxUIActionSimulator sim;
        sim.Char(WXK_ESCAPE);
    });
    wxTimer giveUp;
    giveUp.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (about.IsModal())
            about.EndModal(-99);
    });
    press.Start(100);
    // A deadline, not a wait: a box that takes the key ends long before it.
    giveUp.StartOnce(30000);
    EXPECT_EQ(about.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(shot);
    EXPECT_FALSE(about.IsScrolling());
}

TEST(AboutBoxTest, ScrollWrapsAfterTheTextAndItsGap)
{
    clAboutDialog about(nullptr, wxID_ANY, false);
    about.Show();
    ASSERT_TRUE(WaitFor([&] { return about.GetTextHeight() > 0; }));
    const int cycle = about.GetTextHeight() + clAboutDialog::kScrollGap;
    for (int i = 1; i < cycle; ++i)
        about.AdvanceScroll(false);
    EXPECT_EQ(about.GetScrollOffset(), cycle - 1);
    about.AdvanceScroll(false);
    EXPECT_EQ(about.GetScrollOffset(), 0);
    // A splash does not scroll; hiding works while it is not modal.
    EXPECT_FALSE(about.IsScrolling());
    EXPECT_TRUE(about.Hide());
    EXPECT_FALSE(about.IsShown());
}

} // namespace
