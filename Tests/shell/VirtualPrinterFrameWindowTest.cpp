// The frame's side of the virtual printer, the splash and the tray icon: the settings it reads, the watcher it
// starts and stops through its call interface and in its close, the splash gone when it stands.
#include "MainFrameFixture.h"
#include "controls/DialogIds.h"
#include "core/ComGUIManager.h"
#include "joblist/JobList.h"
#include "shell/clAboutDialog.h"
#include "shell/clSpoolerWatch.h"
#include "shell/clTrayIcon.h"

#include "TestSupport.h"
#include <wx/dialog.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

namespace {

using qeltest::MainFrameTest;

using qeltest::WaitFor;

TEST_F(MainFrameTest, VirtualPrinterSettingsAndWatcherThroughTheCallInterface)
{
    // No CUPS scheduler for the test: the watcher says so in the log and stays idle.
    qeltest::ScopedEnv cups("CUPS_SERVER", "/nonexistent/qel-test/cups.sock");
    Build(qeltest::ComLibraryFile());
    ASSERT_TRUE(m_frame->IsServerLinkReady());

    // The splash ended with the construction; the tray icon stands.
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_FALSE(window->GetName() == "aboutDialog" && window->IsShown());
    ASSERT_NE(m_frame->GetTrayIcon(), nullptr);

    ComGUIManager* link = m_frame->GetComGUIManager();
    const wxString jobFolder = link->GetTicketString(kTicketKindSystem, 0, "System/Folders/Job", wxString());
    const wxString install = link->GetTicketString(kTicketKindSystem, 0, "System/InstallFolder", wxString());
    ASSERT_FALSE(jobFolder.empty());
    struct Case {
        const char* name;
        wxString hotFolder;
        wxString expected;
    };
    const Case cases[] = {
        { "empty means the job folder", "", jobFolder },
        { "$(JOB) means the job folder", "$(JOB)", jobFolder },
        { "$(INSTALL) is replaced", "$(INSTALL)/Hot", install + "/Hot" },
        { "a folder as it stands", "/srv/hot", "/srv/hot" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(link->SetTicketString(kTicketKindWorkflow, 1, "Workflow/HotFolder", c.hotFolder));
        bool active = true;
        wxString name;
        wxString hotFolder;
        m_frame->ReadVirtualPrinterSettings(active, name, hotFolder);
        EXPECT_FALSE(active);
        EXPECT_EQ(name, "QEL_Palindo");
        EXPECT_EQ(hotFolder, c.expected);
    }

    FrameEnvironment& frame = *m_frame;
    frame.StartSpoolerWatch("QEL_Palindo", jobFolder);
    ASSERT_NE(m_frame->GetSpoolerWatch(), nullptr);
    EXPECT_TRUE(m_frame->GetSpoolerWatch()->IsRunning());
    ASSERT_TRUE(WaitFor([&] { return LogText().Contains("no print spooler (CUPS) is running"); }));
    frame.StopSpoolerWatch();
    EXPECT_EQ(m_frame->GetSpoolerWatch(), nullptr);
    frame.StopSpoolerWatch();

    // A watcher that still runs when the window closes is stopped by the close.
    frame.StartSpoolerWatch("QEL_Palindo", jobFolder);
    wxStopWatch watch;
    m_frame->Close(true);
    m_frame = nullptr;
    EXPECT_LT(watch.Time(), 1500);
}

// OK in the preferences: a changed thumbnail size reaches the job list as its menu would set it; a changed virtual
// printer restarts the spool watch, and a new name is created on the server. OK without changes leaves both alone.
// Run after the case above, it depends on the fixture waiting for every frame to go: a frame still there keeps the
// previous server logged in, with the old work root and no journal.
TEST_F(MainFrameTest, PreferencesOkFollowsTheThumbnailSizeAndTheVirtualPrinter)
{
    qeltest::ScopedEnv cups("CUPS_SERVER", "/nonexistent/qel-test/cups.sock");
    const wxString journal = m_root.File("journal.txt");
    qeltest::ScopedEnv journalEnv("PALINDO_JOURNAL", journal);
    Build(qeltest::ComLibraryFile());
    ASSERT_TRUE(m_frame->IsServerLinkReady());
    ComGUIManager* link = m_frame->GetComGUIManager();
    const auto createCount = [&journal] {
        const std::string text = qeltest::ReadFileBytes(journal);
        size_t count = 0;
        for (size_t at = text.find("remote.create.virtual.printer"); at != std::string::npos;
             at = text.find("remote.create.virtual.printer", at + 1))
            ++count;
        return count;
    };
    // While the dialog is up, the pages' edits are stood in for by what their saves write.
    const auto pressOk = [this](const std::function<void()>& edit) {
        wxTimer ok;
        ok.Bind(wxEVT_TIMER, [this, &ok, &edit](wxTimerEvent&) {
            auto* dialog = dynamic_cast<wxDialog*>(m_frame->GetPreferencesDialog());
            if (!dialog || !dialog->IsModal())
                return;
            ok.Stop();
            edit();
            dialog->EndModal(DialogAnswer::Ok);
        });
        ok.Start(50);
        m_frame->ShowPreferencesDialog(m_frame);
    };

    pressOk([&] {
        m_settings->SetLong("JobListColumn/PreviewSize", 64);
        link->SetTicketBool(kTicketKindWorkflow, 1, "Workflow/VirtualPrinterActive", true);
        link->SetTicketString(kTicketKindWorkflow, 1, "Workflow/VirtualPrinterName", "Studio_Queue");
    });
    EXPECT_EQ(m_frame->GetJobList()->GetPreviewSize(), 64);
    ASSERT_NE(m_frame->GetSpoolerWatch(), nullptr);
    EXPECT_TRUE(m_frame->GetSpoolerWatch()->IsRunning());
    EXPECT_TRUE(WaitFor([&] { return createCount() == 1; })) << createCount();

    const clSpoolerWatch* watch = m_frame->GetSpoolerWatch();
    pressOk([] {});
    EXPECT_EQ(m_frame->GetSpoolerWatch(), watch) << "an unchanged virtual printer keeps its watch";
    EXPECT_EQ(createCount(), 1u);

    pressOk([&] {
        m_settings->SetLong("JobListColumn/PreviewSize", 128);
        link->SetTicketBool(kTicketKindWorkflow, 1, "Workflow/VirtualPrinterActive", false);
    });
    EXPECT_EQ(m_frame->GetJobList()->GetPreviewSize(), 128);
    EXPECT_EQ(m_frame->GetSpoolerWatch(), nullptr);
    EXPECT_EQ(createCount(), 1u) << "the name did not change";
}

} // namespace
