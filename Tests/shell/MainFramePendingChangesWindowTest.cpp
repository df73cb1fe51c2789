// The job's property pages count as changed only after the user changed something: a start that selects the
// first job, and choosing another job, load the pages without marking them, so that closing the window asks
// nothing; a real edit still makes the close ask whether to keep it.
#include "MainFrameFixture.h"
#include "Platform/Palindo/ComInterface.h"
#include "core/ComGUIManager.h"
#include "core/ServerCommands.h"
#include "joblist/JobList.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertiesVerify.h"
#include "properties/print/clPropertyMedia.h"

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>
#include "TestSupport.h"

namespace {

using qeltest::PumpFor;
using qeltest::WaitFor;
using qeltest::WaitForIdle;
using qeltest::WaitForWindowGone;
using namespace std::chrono_literals;

// The job's panel of class T under the root (the preferences and the set-up wizard have copies of their own).
template <typename T> T* FindPanel(wxWindow* root)
{
    if (auto* found = dynamic_cast<T*>(root); found && found->GetMode() == PageMode::Job)
        return found;
    for (wxWindow* child : root->GetChildren()) {
        if (T* found = FindPanel<T>(child))
            return found;
    }
    return nullptr;
}

class PendingChangesTest : public qeltest::MainFrameTest {
protected:
    void BuildFrame()
    {
        Build(qeltest::ComLibraryFile());
        ASSERT_TRUE(m_frame->IsServerLinkReady()) << LogText();
        WatchQuestions();
    }

    ComGUIManager& Link() { return *m_frame->GetComGUIManager(); }

    // Ends the frame and starts it again on the same server, as the program's next start does.
    void Restart()
    {
        m_watch.reset();
        m_frame->Destroy();
        ASSERT_TRUE(WaitForWindowGone(m_frame));
        m_frame = nullptr;
        BuildFrame();
        WaitForStartSelection();
    }

    // Ends the frame, writes `count` finished copies of the imported job into the server's ticket folder and starts
    // again on them, as a start on a well-filled server does.
    void RestartWithCopies(int job, int count)
    {
        // The server keeps recent changes in its change log; the imported job's file is written on request.
        ASSERT_EQ(m_frame->GetServerCommands()->FlushTickets(), 0);
        m_watch.reset();
        m_frame->Destroy();
        ASSERT_TRUE(WaitForWindowGone(m_frame));
        m_frame = nullptr;
        const wxString tickets = m_root.File("QEL/QEL Palindo/Server/Tickets");
        const std::string imported = qeltest::ReadFileBytes(tickets + wxString::Format("/JOB_%04d.xml", job));
        ASSERT_FALSE(imported.empty());
        const std::regex id(R"(<ID type="int">\d+</ID>)");
        const std::regex status(R"(<Status type="int">\d+</Status>)");
        const std::string finished = std::regex_replace(imported, status, R"(<Status type="int">193</Status>)");
        for (int copy = 1; copy <= count; ++copy) {
            const std::string text
                = std::regex_replace(finished, id, "<ID type=\"int\">" + std::to_string(job + copy) + "</ID>");
            qeltest::WriteFileBytes(tickets + wxString::Format("/JOB_%04d.xml", job + copy), text);
        }
        BuildFrame();
        WaitForStartSelection();
    }

    // The start selects the first job and loads its pages.
    void WaitForStartSelection()
    {
        EXPECT_TRUE(WaitFor([this] { return m_frame->GetJobList()->GetSelectionSummary().count == 1; }));
        WaitForIdle();
    }

    // The names of the job's panels that report a change.
    std::vector<std::string> ChangedPanels()
    {
        std::vector<std::string> changed;
        const auto check = [&](PropertiesPanel* panel, const char* name) {
            if (panel && panel->IsModified())
                changed.push_back(name);
        };
        check(FindPanel<PropertiesLayout>(m_frame), "layout");
        check(FindPanel<PropertiesColor>(m_frame), "colour");
        check(FindPanel<PropertiesPrint>(m_frame), "print");
        check(FindPanel<PropertiesVerify>(m_frame), "verify");
        return changed;
    }

    // Closes the window as the user does; the questions it asked.
    std::vector<wxString> CloseAndCollectQuestions()
    {
        m_questions.clear();
        m_frame->Close(false);
        EXPECT_TRUE(WaitForWindowGone(m_frame));
        m_frame = nullptr;
        return m_questions;
    }
};

using Names = std::vector<std::string>;

// The start selects the first of many jobs the stand-in's import made and loads its pages.
TEST_F(PendingChangesTest, AStartWithManyImportedJobsLeavesNothingChanged)
{
    BuildFrame();
    const int job = ImportJob("a.jpg");
    ASSERT_GT(job, 0);
    RestartWithCopies(job, 1000);
    ASSERT_EQ(m_frame->GetJobList()->GetSelectionSummary().count, 1);
    EXPECT_EQ(ChangedPanels(), Names {});
    // Proves that nothing changes later: past every delayed notification of the controls (the longest, the spin
    // control's commit, is 1 s), so a bounded wait.
    PumpFor(1500ms);
    EXPECT_EQ(ChangedPanels(), Names {});
    EXPECT_TRUE(CloseAndCollectQuestions().empty());
}

TEST_F(PendingChangesTest, ChoosingJobsLeavesNothingChanged)
{
    BuildFrame();
    const int a = ImportJob("a.jpg");
    const int b = ImportJob("b.jpg");
    const int c = ImportJob("c.jpg");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ASSERT_GT(c, 0);
    Restart();
    JobList& list = *m_frame->GetJobList();
    const auto select = [&list](std::initializer_list<int> ids) {
        wxArrayInt selection;
        for (const int id : ids)
            selection.Add(id);
        list.SelectJobs(selection, false);
    };
    struct Step {
        const char* name;
        std::function<void()> choose;
    };
    const Step steps[] = {
        { "job b", [&] { list.SelectJob(b, true, false); } },
        { "job a", [&] { list.SelectJob(a, true, false); } },
        { "jobs a and b",
            [&] {
                select({ a, b });
            } },
        { "jobs a, b and c",
            [&] {
                select({ a, b, c });
            } },
        { "no job", [&] { list.UnselectAll(); } },
        { "no job again", [&] { list.UnselectAll(); } },
        { "job c", [&] { list.SelectJob(c, true, false); } },
    };
    for (const Step& step : steps) {
        step.choose();
        // Proves that choosing marks nothing: past the delayed notifications of the controls the pages load into
        // (the choice's 500 ms), so a bounded wait.
        PumpFor(800ms);
        EXPECT_EQ(ChangedPanels(), Names {}) << "after choosing " << step.name;
    }
    EXPECT_TRUE(CloseAndCollectQuestions().empty());
}

TEST_F(PendingChangesTest, ARealEditStillAsksAtClose)
{
    BuildFrame();
    ASSERT_GT(ImportJob("a.jpg"), 0);
    Restart();
    ASSERT_EQ(ChangedPanels(), Names {});

    // The print page, built as the user first shows it.
    PropertiesPrint* print = m_frame->GetJobPrintPanel();
    ASSERT_NE(print, nullptr);
    auto* format = dynamic_cast<wxChoice*>(print->FindWindow(MediaSizePageId::FormatChoice));
    ASSERT_NE(format, nullptr);
    const int a4 = format->FindString("A4");
    ASSERT_GE(a4, 0);
    ASSERT_NE(format->GetSelection(), a4);
    // As the drop-down reports a picked row; the page hears of it after the choice's delay.
    format->SetSelection(a4);
    wxCommandEvent picked(wxEVT_CHOICE, MediaSizePageId::FormatChoice);
    picked.SetEventObject(format);
    picked.SetInt(a4);
    picked.SetString("A4");
    format->GetEventHandler()->ProcessEvent(picked);
    WaitFor([this] { return ChangedPanels() == Names { "layout", "print" }; });
    // The page layout page follows the new media size (its width and height now fit another sheet), so the
    // layout panel has changes to save beside the print panel.
    EXPECT_EQ(ChangedPanels(), (Names { "layout", "print" }));

    EXPECT_EQ(CloseAndCollectQuestions().size(), 1u);
}

} // namespace
