// The status bar's counts as the operator reads them: the total survives the menus, and a job the server cannot
// process is counted as failed.
#include "MainFrameFixture.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/JobStatus.h"
#include "ScreenGrab.h"
#include "TestSupport.h"
#include "shell/MenuIds.h"

#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include <functional>
#include <string>

namespace {

using qeltest::MainFrameTest;
using qeltest::WaitFor;
using qeltest::WaitForIdle;

class MainFrameStatusBarTest : public MainFrameTest {
protected:
    wxString Field(int field) const
    {
        const wxStatusBar* bar = m_frame->GetFrameStatusBar();
        return bar ? bar->GetStatusText(field) : wxString("<no status bar>");
    }

    // Sends a file of the given bytes to the server as a new job, as the frame sends one; the job's id.
    int SendFile(const wxString& name, const std::string& bytes)
    {
        ComGUIManager& link = *m_frame->GetComGUIManager();
        const wxString path = m_root.File(name);
        qeltest::WriteFileBytes(path, bytes);
        wxArrayInt before;
        link.GetTicketIds(kTicketKindJob, before);
        int32_t handle = 0;
        EXPECT_EQ(m_frame->GetServerCommands()->RequestSendJobHandle(path, handle), 0);
        SendJobInfo info {};
        info.size = sizeof info;
        info.clientId = static_cast<int32_t>(link.GetClientId());
        info.importTarget = 1;
        info.handleValue = ~handle;
        EXPECT_EQ(link.SendJob(info, path, name), 0);
        int job = -1;
        EXPECT_TRUE(WaitFor([&] {
            wxArrayInt ids;
            link.GetTicketIds(kTicketKindJob, ids);
            for (const int id : ids) {
                if (job == -1 && before.Index(id) == wxNOT_FOUND)
                    job = id;
            }
            return job != -1;
        })) << "no job for "
            << name;
        return job;
    }
};

// Every field of the bar is wide enough for its text: the product's name and counts of five digits.
TEST_F(MainFrameStatusBarTest, EveryFieldHoldsItsWholeText)
{
    // The product with the longest name.
    const qeltest::ScopedEnv product("PALINDO_PRODUCT_TYPE", "101");
    Build(qeltest::ComLibraryFile());
    wxStatusBar* bar = m_frame->GetFrameStatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(WaitFor([&] { return bar->IsShownOnScreen(); }));
    EXPECT_EQ(Field(4), "QEL Palindo for Advanced Proofing");
    for (int field = 0; field < 5; ++field) {
        SCOPED_TRACE(Field(field).utf8_string());
        wxRect rect;
        ASSERT_TRUE(bar->GetFieldRect(field, rect));
        EXPECT_LE(bar->GetTextExtent(Field(field)).x, rect.width - 8);
        if (field < 4) {
            const wxString widest = Field(field).BeforeLast(' ') + " 99999";
            EXPECT_LE(bar->GetTextExtent(widest).x, rect.width - 8) << widest;
        }
    }
    const wxImage shot = qeltest::GrabStillScreen(bar->GetScreenRect());
    wxFileName::Mkdir(qeltest::ArtifactDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(shot.IsOk() && shot.SaveFile(qeltest::ArtifactDir() + "/StatusBarFields.png", wxBITMAP_TYPE_PNG));
}

// What the toolkit sends around a menu command: the help of each item the pointer or the keys highlight (items
// without help included), the menu's close, and at times one more highlight of no item after the close.
TEST_F(MainFrameStatusBarTest, TheTotalComesBackAfterEveryMenuHelp)
{
    Build(qeltest::ComLibraryFile());
    ASSERT_GE(ImportJob("one.jpg"), 0);
    const wxString total = "Total jobs: 1";
    ASSERT_TRUE(WaitFor([&] { return Field(0) == total; })) << Field(0);
    wxMenu* file = m_frame->GetFileMenu();
    struct Step {
        const char* name;
        wxEventType type;
        int item;
        wxString shown;
    };
    const Step steps[] = {
        { "an item with help", wxEVT_MENU_HIGHLIGHT, FileMenu::Exit, "Quit this Program" },
        { "an item without help", wxEVT_MENU_HIGHLIGHT, JobCommand::ImportJob, total },
        { "the help again", wxEVT_MENU_HIGHLIGHT, FileMenu::Exit, "Quit this Program" },
        { "the menu closes", wxEVT_MENU_CLOSE, 0, total },
        { "no item, after the close", wxEVT_MENU_HIGHLIGHT, wxID_NONE, total },
        { "the help of the next menu", wxEVT_MENU_HIGHLIGHT, FileMenu::Exit, "Quit this Program" },
        { "a separator", wxEVT_MENU_HIGHLIGHT, wxID_SEPARATOR, total },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        wxMenuEvent event(step.type, step.item, file);
        m_frame->ProcessWindowEvent(event);
        WaitForIdle();
        EXPECT_EQ(Field(0), step.shown);
    }
}

// A file the server cannot process is "Not Supported": it is counted as failed as one in error is.
TEST_F(MainFrameStatusBarTest, AJobThatCannotBeProcessedIsCountedAsFailed)
{
    Build(qeltest::ComLibraryFile());
    ASSERT_GE(ImportJob("fine.jpg"), 0);
    const int unsupported = SendFile("notes.bin", std::string(4096, '\x01'));
    ASSERT_GE(unsupported, 0);
    ComGUIManager& link = *m_frame->GetComGUIManager();
    ASSERT_TRUE(WaitFor([&] {
        return link.GetTicketInt(kTicketKindJob, unsupported, "Job/Identification/Status", 0)
            == JobStatus::NotSupported;
    })) << "the server took the file";
    EXPECT_TRUE(WaitFor([&] { return Field(3) == "Failed: 1"; })) << Field(3);
    EXPECT_EQ(Field(0), "Total jobs: 2");
}

} // namespace
