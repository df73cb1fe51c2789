// The toolbar's Save tool follows the rule of File > Save Changes at once: on after an edit, off after the save, after
// changes dropped and for a job just chosen (also after "Yes" to the change question), without a menu being opened.
#include "MainFrameFixture.h"
#include "ModalAnswerer.h"
#include "controls/DialogIds.h"
#include "core/ComGUIManager.h"
#include "joblist/JobList.h"
#include "preview/QELPreviewWindow.h"
#include "properties/PropertiesPrint.h"
#include "properties/print/clPropertyMedia.h"
#include "shell/MenuIds.h"

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>

namespace {

using qeltest::WaitFor;
using qeltest::WaitForIdle;

using qeltest::ModalAnswerer;

class SaveStateTest : public qeltest::MainFrameTest {
protected:
    void BuildFrame()
    {
        Build(qeltest::ComLibraryFile());
        ASSERT_TRUE(m_frame->IsServerLinkReady()) << LogText();
        // The toolkit brings toolbars up to date only every half second, and only while events come: a user who
        // does not move the mouse sees what the frame itself set. Switched off here, so that only that counts.
        wxUpdateUIEvent::SetUpdateInterval(-1);
    }

    void TearDown() override
    {
        wxUpdateUIEvent::SetUpdateInterval(0);
        qeltest::MainFrameTest::TearDown();
    }

    bool SaveTool() const { return m_frame->GetMainToolBar()->GetToolEnabled(JobCommand::SaveChanges); }

    // File > Save Changes as the menu shows it when opened.
    bool SaveMenuItem() const
    {
        wxMenu* file = m_frame->GetFileMenu();
        file->UpdateUI(m_frame->GetEventHandler());
        wxMenuItem* item = file->FindItem(JobCommand::SaveChanges);
        return item && item->IsEnabled();
    }

    // Picks a media size on the print page as the drop-down reports it: a change to save.
    void EditPrintPage()
    {
        PropertiesPrint* print = m_frame->GetJobPrintPanel();
        ASSERT_NE(print, nullptr);
        auto* format = dynamic_cast<wxChoice*>(print->FindWindow(MediaSizePageId::FormatChoice));
        ASSERT_NE(format, nullptr);
        const wxString wanted = format->GetStringSelection() == "A4" ? "A3" : "A4";
        const int row = format->FindString(wanted);
        ASSERT_GE(row, 0);
        format->SetSelection(row);
        wxCommandEvent picked(wxEVT_CHOICE, MediaSizePageId::FormatChoice);
        picked.SetEventObject(format);
        picked.SetInt(row);
        picked.SetString(wanted);
        format->GetEventHandler()->ProcessEvent(picked);
        ASSERT_TRUE(WaitFor([print] { return print->IsModified(); }));
    }

    void ChooseFromMenu(int id)
    {
        wxCommandEvent chosen(wxEVT_MENU, id);
        chosen.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(chosen);
    }

    // Clicks the job's row as the user does and answers the change question, if one comes; whether one came.
    bool ClickJob(int job, int answer)
    {
        JobList& list = *m_frame->GetJobList();
        qel::wxTreeListCtrl* tree = list.GetTreeCtrl();
        ModalAnswerer answerer(answer);
        wxTreeItemId item;
        wxRect rect;
        if (!list.FindJobItem(item, job, -1, 0) || !tree->GetItemRect(item, rect)) {
            ADD_FAILURE() << "job " << job << " has no row shown";
            return false;
        }
        wxUIActionSimulator sim;
        const wxPoint target = tree->GetMainWindow()->ClientToScreen(wxPoint(rect.x + 200, rect.y + rect.height / 2));
        sim.MouseMove(target);
        WaitFor([target] { return wxGetMousePosition() == target; });
        sim.MouseClick();
        EXPECT_TRUE(WaitFor([&] { return m_frame->GetPreviewWindow()->GetJobId() == job; }));
        WaitForIdle();
        return answerer.Asked() > 0;
    }
};

TEST_F(SaveStateTest, TheSaveToolFollowsTheMenuRuleAtOnce)
{
    BuildFrame();
    const int first = ImportJob("first.jpg");
    const int second = ImportJob("second.jpg");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_TRUE(WaitForProcessed(first));
    ASSERT_TRUE(WaitForProcessed(second));
    ClickJob(first, DialogAnswer::No);

    struct Step {
        const char* name;
        std::function<void()> act;
        bool saveOn;
    };
    const Step steps[] = {
        { "a job chosen", [] {}, false },
        { "an edit", [&] { EditPrintPage(); }, true },
        { "File > Save Changes", [&] { ChooseFromMenu(JobCommand::SaveChanges); }, false },
        { "another edit", [&] { EditPrintPage(); }, true },
        { "another job chosen, the changes kept",
            [&] { EXPECT_TRUE(ClickJob(second, DialogAnswer::Yes)) << "no change question"; }, false },
        { "an edit of that job", [&] { EditPrintPage(); }, true },
        { "the first job chosen, the changes dropped",
            [&] { EXPECT_TRUE(ClickJob(first, DialogAnswer::No)) << "no change question"; }, false },
        { "an edit on the canvas", [&] { m_frame->GetPreviewWindow()->SetLayoutModified(true); }, true },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        WaitForIdle();
        EXPECT_EQ(step.saveOn, SaveTool());
        EXPECT_EQ(SaveMenuItem(), SaveTool());
    }
    m_frame->GetPreviewWindow()->ClearLayoutModified();
}

} // namespace
