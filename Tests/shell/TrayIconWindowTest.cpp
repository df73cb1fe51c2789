// The tray icon's texts and pictures for the job counts, its balloon, its menu and its events.
#include "EventLoopWait.h"
#include "FakeMainFrame.h"
#include "ScreenGrab.h"
#include "TestSupport.h"
#include "controls/BuiltinImages.h"
#include "shell/clTrayIcon.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using qeltest::WaitFor;

// Pending events are worked off before the grab, so that the picture shows painted windows. The
// path is returned even when saving fails; the failure is reported as a non-fatal one and the test
// goes on.
wxString SaveShot(const wxRect& rect, const wxString& name)
{
    qeltest::WaitForIdle();
    const wxImage shot = qeltest::GrabScreen(rect);
    wxFileName::Mkdir(qeltest::ArtifactDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString path = qeltest::ArtifactDir() + "/" + name + ".png";
    EXPECT_TRUE(shot.SaveFile(path, wxBITMAP_TYPE_PNG));
    return path;
}

wxArrayInt Ids(std::initializer_list<int> ids)
{
    wxArrayInt array;
    for (const int id : ids)
        array.Add(id);
    return array;
}

// A std::vector lets EXPECT_EQ compare the ids element by element, in order, and print them when
// they differ.
std::vector<int> Listed(const wxArrayInt& ids)
{
    return std::vector<int>(ids.begin(), ids.end());
}

// Compares red, green and blue only; alpha and mask play no part. Both points must lie inside
// their images.
bool SamePixel(const wxImage& a, int ax, int ay, const wxImage& b, int bx, int by)
{
    return a.GetRed(ax, ay) == b.GetRed(bx, by) && a.GetGreen(ax, ay) == b.GetGreen(bx, by)
        && a.GetBlue(ax, ay) == b.GetBlue(bx, by);
}

TEST(TrayIconTest, TextsAndPicturesForTheCounts)
{
    // One row sets the four values on a new tray icon; text, image (an index for TrayIconBitmaps)
    // and stripWidth (in pixels) are what it must then show.
    struct Case {
        const char* name;
        int total, active, failed, progress;
        const char* text;
        int image;
        int stripWidth;
    };
    // The picture follows the counts: 0 for neither active nor failed jobs, 1 for failed only, 2
    // for active only, 3 for both. The strip is 14 px wide and cut to the progress, rounded down:
    // 40 % of 14 is 5.6, so 5 px. A progress of -1 gives no progress line, while 0 gives
    // "Progress: 0%" with no strip.
    const Case cases[] = {
        { "no jobs", 0, 0, 0, -1, "", 0, 0 },
        { "failed, none active", 3, 0, 1, -1, "Failed: 1\nTotal jobs: 3", 1, 0 },
        { "2 of 5 active at 40 %", 5, 2, 0, 40, "Processing: 2\nTotal jobs: 5\nProgress: 40%", 2, 5 },
        { "active and failed at 0 %", 4, 1, 2, 0, "Processing: 1\nFailed: 2\nTotal jobs: 4\nProgress: 0%", 3, 0 },
        { "all done at 100 %", 1, 1, 0, 100, "Processing: 1\nTotal jobs: 1\nProgress: 100%", 2, 14 },
        { "progress without active jobs draws no strip", 2, 0, 0, 50, "Total jobs: 2\nProgress: 50%", 0, 0 },
    };
    // Picture 4 is the progress strip. Its size is asserted because the loops below read it up to
    // column 13 and row 3.
    const wxImage strip = TrayIconBitmaps(4).ConvertToImage();
    ASSERT_EQ(strip.GetSize(), wxSize(14, 4));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clTrayIcon tray;
        tray.SetTotalJobs(c.total);
        tray.SetActiveJobs(c.active);
        tray.SetFailedJobs(c.failed);
        tray.SetProgress(c.progress);
        EXPECT_EQ(tray.GetStatusText(), c.text);

        const wxImage shown = tray.GetIconImage().ConvertToImage();
        const wxImage base = TrayIconBitmaps(c.image).ConvertToImage();
        ASSERT_EQ(shown.GetSize(), wxSize(16, 16));
        // The strip's left part over the picture at (1, 11); the picture everywhere else.
        int stripPixels = 0;
        // Matches are counted instead of expected one by one, so a wrong picture gives one or two
        // failures and not up to 256.
        int picturePixels = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // For a width of 5 this holds for x 1 to 5 and y 11 to 14, and x = 1 is compared
                // with the strip's column 0. For a width of 0 it never holds, so the whole picture
                // must be the plain one.
                const bool inStrip = x >= 1 && x < 1 + c.stripWidth && y >= 11 && y < 15;
                if (inStrip)
                    stripPixels += SamePixel(shown, x, y, strip, x - 1, y - 11) ? 1 : 0;
                else
                    picturePixels += SamePixel(shown, x, y, base, x, y) ? 1 : 0;
            }
        }
        // At 40 % that is 5 * 4 = 20 strip pixels, which leaves 236 for the picture.
        EXPECT_EQ(stripPixels, c.stripWidth * 4);
        EXPECT_EQ(picturePixels, 256 - c.stripWidth * 4);
    }
    // The four pictures differ, so the picture tells the case.
    for (int i = 1; i < 4; ++i) {
        // Neighbours are compared: 0 with 1, 1 with 2 and 2 with 3.
        const wxImage a = TrayIconBitmaps(i - 1).ConvertToImage();
        const wxImage b = TrayIconBitmaps(i).ConvertToImage();
        EXPECT_NE(0, memcmp(a.GetData(), b.GetData(), 16 * 16 * 3)) << i;
    }
}

TEST(TrayIconTest, ActiveAndFinishedJobIds)
{
    clTrayIcon tray;
    // Set before the updates to show that changing the ids leaves the progress alone as long as
    // some job is active.
    tray.SetProgress(30);
    tray.UpdateActiveJobIds(Ids({ 1, 2 }));
    EXPECT_EQ(Listed(tray.GetActiveJobIds()), (std::vector<int> { 1, 2 }));
    // Finished means in the previous list but not in the new one: from 1, 2 to 2, 3 only job 1 has
    // gone.
    tray.UpdateActiveJobIds(Ids({ 2, 3 }));
    EXPECT_EQ(Listed(tray.GetActiveJobIds()), (std::vector<int> { 2, 3 }));
    EXPECT_EQ(Listed(tray.GetFinishedJobIds()), (std::vector<int> { 1 }));
    // The finished list is replaced, not added to: job 1 is active again and no longer listed as
    // finished.
    tray.UpdateActiveJobIds(Ids({ 1 }));
    EXPECT_EQ(Listed(tray.GetActiveJobIds()), (std::vector<int> { 1 }));
    EXPECT_EQ(Listed(tray.GetFinishedJobIds()), (std::vector<int> { 2, 3 }));
    EXPECT_EQ(tray.GetProgress(), 30);

    // No job in work any more: the progress line goes at the next update.
    tray.SetTotalJobs(4);
    // An empty update clears both lists; job 1, active until now, is not reported as finished.
    tray.UpdateActiveJobIds(wxArrayInt());
    EXPECT_TRUE(tray.GetActiveJobIds().empty());
    EXPECT_TRUE(tray.GetFinishedJobIds().empty());
    tray.UpdateStatus();
    EXPECT_EQ(tray.GetStatusText(), "Total jobs: 4");
}

TEST(TrayIconTest, BalloonInTheCornerWithTitleAndLinesThenHides)
{
    clTrayIcon tray;
    TaskBarBalloon* balloon = tray.GetBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->GetTitleLabel()->GetLabel(), "QEL Palindo");
    EXPECT_TRUE(balloon->GetTitleLabel()->GetFont().GetWeight() == wxFONTWEIGHT_BOLD);
    EXPECT_FALSE(balloon->IsShown());

    // With no jobs the balloon shows the title alone.
    tray.ShowBalloon();
    ASSERT_TRUE(WaitFor([&] { return balloon->IsShownOnScreen(); }));
    EXPECT_FALSE(balloon->IsMessageShown());

    // GTK gives no mouse moves over the icon: a click on it shows the balloon.
    tray.SetTotalJobs(5);
    tray.SetActiveJobs(2);
    tray.SetProgress(40);
    // Hidden first, so that the wait after the click can only be met by the click itself.
    balloon->Hide();
    wxTaskBarIconEvent click(wxEVT_TASKBAR_LEFT_UP, &tray);
    tray.ProcessEvent(click);
    ASSERT_TRUE(WaitFor([&] { return balloon->IsShownOnScreen(); }));
    EXPECT_TRUE(balloon->IsMessageShown());
    EXPECT_EQ(balloon->GetMessageLabel()->GetLabel(), "Processing: 2\nTotal jobs: 5\nProgress: 40%");
    EXPECT_TRUE(balloon->IsHideTimerRunning());

    const wxRect screen = wxDisplay(0u).GetGeometry();
    const wxRect rect = balloon->GetScreenRect();
    // wxRect's right and bottom are the last pixels inside, hence the + 1 on both sides. The
    // balloon ends 15 px from the screen's right edge and 25 px from its bottom, give or take 1:
    // on a screen 1920 px wide its right edge is at 1905.
    EXPECT_NEAR(rect.GetRight() + 1, screen.GetRight() + 1 - 15, 1);
    EXPECT_NEAR(rect.GetBottom() + 1, screen.GetBottom() + 1 - 25, 1);
    // A popup just mapped is painted when the server's expose comes back: waited for on the screen itself.
    const auto shownInside = [&] { return qeltest::ShownColourAt(balloon, wxPoint(rect.width - 4, rect.height - 4)); };
    // The result is not checked here: the screenshot is taken even if the colour never comes, and
    // the comparison after it reports the failure.
    WaitFor([&] { return shownInside() == wxColour(255, 255, 231); }, qeltest::kDefaultWaitDeadline,
        std::chrono::milliseconds(50));
    SaveShot(rect, "TrayBalloon");
    const wxColour inside = shownInside();
    EXPECT_EQ(inside, wxColour(255, 255, 231));

    // The balloon hides itself when its time is up.
    balloon->ShowFor(50, tray.GetStatusText());
    ASSERT_TRUE(WaitFor([&] { return !balloon->IsShown(); }));
}

TEST(TrayIconTest, MenuExitClosesTheMainWindowAndShutdownStopsEverything)
{
    qeltest::FakeMainFrame main;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(200, 200), wxSize(400, 300));
    main.frameWindow = frame;
    bool forcedClose = false;
    // A close event that cannot be vetoed is a forced close. The handler destroys the frame
    // itself, since a bound handler that does not skip the event replaces the default one.
    frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
        forcedClose = !event.CanVeto();
        frame->Destroy();
    });
    frame->Show();
    ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }));

    clTrayIcon tray(&main);
    // The caller owns the menu that CreatePopupMenu returns: a unique_ptr holds this one, and the
    // one popped up below is deleted by hand.
    std::unique_ptr<wxMenu> menu(tray.CreatePopupMenu());
    ASSERT_EQ(menu->GetMenuItemCount(), 1u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), clTrayIcon::kExitId);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabel(), "E&xit");

    // The menu as the toolkit pops it up, for the record; Escape closes it.
    wxTimer shoot;
    const wxPoint at(20, 20);
    // PopupMenu returns only when the menu has closed, so the timer has to be started before it
    // and fires while the menu is open. Without the Escape the test would hang there.
    shoot.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        SaveShot(wxRect(frame->ClientToScreen(at), wxSize(160, 60)), "TrayMenu");
        wxUIActionSimulator sim;
        sim.Char(WXK_ESCAPE);
    });
    shoot.StartOnce(300);
    wxMenu* shown = tray.CreatePopupMenu();
    frame->PopupMenu(shown, at);
    delete shown;

    // A double click while the window is not minimized changes nothing.
    wxTaskBarIconEvent doubleClick(wxEVT_TASKBAR_LEFT_DCLICK, &tray);
    tray.ProcessEvent(doubleClick);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_FALSE(frame->IsIconized());

    wxCommandEvent exit(wxEVT_MENU, clTrayIcon::kExitId);
    tray.ProcessEvent(exit);
    EXPECT_TRUE(forcedClose);
    // The close handler has called Destroy on the frame, so the pointer is cleared before anything
    // more is asked of the tray icon.
    main.frameWindow = nullptr;

    tray.Shutdown();
    EXPECT_TRUE(tray.IsShutDown());
    EXPECT_FALSE(tray.IsIconInstalled());
    // After Shutdown the balloon object can still be reached, but a request to show it must have
    // no effect.
    tray.ShowBalloon();
    EXPECT_FALSE(tray.GetBalloon()->IsShown());
}

} // namespace
