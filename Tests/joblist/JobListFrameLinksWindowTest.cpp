// The job list reaches the frame only through the parts it is handed (the job commands' states and the counts, the
// preview's job, the product), and its control through the frame serving its window: a frame that merely exists
// (published, serving windows nobody else serves) hears nothing, and a list cut from its frame calls nothing.
#include "../controls/CtlWindowFixture.h"
#include "FakeMainFrame.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"
#include "TestSupport.h"
#include "core/ComGUIManager.h"
#include "joblist/JobList.h"

#include <wx/filename.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives a real job list over a live server link and records which of two frame doubles it calls.
// SetUp brings up the link, creates three plain jobs and a collection, builds the list with
// `owner` as all three of its parts and fills it. Steps() pairs actions on the list with the
// operation expected on the frame. One test runs that table with the links in place and another
// after they are emptied, so the same actions show both the call and its absence. Other tests
// cover renaming, chart checks, default columns and the header's theme.
class JobListFrameLinksTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        CtlWindowFixture::SetUp();
        // The published double stands for a frame reachable from anywhere; the list is handed the owner's parts.
        ASSERT_TRUE(folder.Path().length() > 0);
        // The environment is set before the link is made, because the library must already be
        // loaded right after construction. The final 1 replaces a value inherited from the shell.
        setenv(kComLibraryEnvironmentVariable, qeltest::ComLibraryFile().c_str(), 1);
        setenv("PALINDO_SERVER_ROOT", (folder.Path() + "/Server").utf8_str(), 1);
        setenv("PALINDO_CONTROL_SOCKET", "none", 1);
        setenv("PALINDO_SIM_MODE", "step", 1);
        link = std::make_unique<ComGUIManager>(nullptr);
        ASSERT_TRUE(link->IsLibraryLoaded());
        ASSERT_EQ(0, link->IsAlive("localhost", kComPortOwnServer, 0));
        int product = 0;
        ASSERT_EQ(0, link->Initialize(0, "Operator", "", "localhost", product, kComPortOwnServer, 0));
        ASSERT_EQ(0, link->Login(0, "", "", "", -1, 0, product));
        for (int n = 0; n < 3; ++n)
            jobs.push_back(AddTicket(wxString::Format("job %d.pdf", n), -1));
        // Only a job that names a control-strip chart has its charts checked as it is listed.
        link->SetTicketString(kTicketKindJob, jobs[1], "Footer/ControlstripFile2", "$(CONTROLSTRIP)/Strip.tif");
        collection = AddTicket("collection", kFileTypeCollection);
        list = Build(JobListFrameLinks { &owner, &owner, &owner });
        list->SetComGUIManager(link.get());
        list->SuspendCountUpdates(false);
        ASSERT_EQ(0, list->LoadAllJobs());
        // Each ticket must have its row before a test starts, so that a call missing later cannot
        // be due to a job that was never listed.
        for (const int id : { jobs[0], jobs[1], jobs[2], collection }) {
            wxTreeItemId row;
            ASSERT_TRUE(list->FindJobItem(row, id, -1, 0)) << id;
        }
        ShowFrame();
    }

    void TearDown() override
    {
        // The windows go first, while the link still exists: the list was given the link's bare
        // pointer and must not outlive it.
        CtlWindowFixture::TearDown();
        link->Logout(0);
        link.reset();
        unsetenv("PALINDO_SERVER_ROOT");
    }

    int AddTicket(const wxString& title, int fileType)
    {
        const int id = link->CreateTicket(kTicketKindJob);
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and does not
        // compile in a function returning int.
        EXPECT_GE(id, 0);
        link->SetTicketInt(kTicketKindJob, id, "General/ParentID", -1);
        link->SetTicketInt(kTicketKindJob, id, "Job/Identification/WorkflowID", 1);
        link->SetTicketInt(kTicketKindJob, id, "Job/Identification/Status", JobStatus::Printed);
        link->SetTicketInt(kTicketKindJob, id, "Job/Display/Status", -1);
        link->SetTicketString(kTicketKindJob, id, "Input/Title", title);
        // A negative type leaves the field unwritten: the plain jobs pass -1, and only the
        // collection gets a file type.
        if (fileType >= 0)
            link->SetTicketInt(kTicketKindJob, id, "Input/FileType", fileType);
        return id;
    }

    JobList* Build(const JobListFrameLinks& links)
    {
        JobListColumnSettings columns;
        // Every column starts shown, so in the default columns test a column found hidden was
        // hidden by the menu command and not by the setup.
        columns.shown.assign(kJobListColumnCount, 1);
        auto* built = new JobList(m_panel, wxID_ANY, wxDefaultPosition, wxSize(600, 300), columns, links);
        m_sizer->Add(built, 1, wxEXPAND);
        return built;
    }

    void ClearCalls()
    {
        owner.ClearCalls();
        published.ClearCalls();
    }

    // What the list does that reaches the frame, each with the operation it calls there.
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* operation;
        // Read only by the test of the cut list, which has to outwait the pause; the test with
        // links simply polls until the call comes.
        bool afterPause = false;
    };
    // The lambdas read `list` and `jobs` when run, and the steps share one list, so their order
    // counts: the row of jobs[2] is deleted for good, and no later step may use it.
    std::vector<Step> Steps()
    {
        return {
            { "a count of the rows shows the counts", [this] { list->UpdateJobCounts(); }, "UpdateStatusBarCounts" },
            { "a selection sets the job commands' states",
                [this] {
                    list->SelectJob(jobs[0], true, false);
                    list->UpdateSelectionMenuStates();
                },
                "EnablePrintJob" },
            { "a job listed again checks its control strip charts",
                [this] {
                    // SetUp named a chart on jobs[1] alone, so another job listed again would
                    // cause no check.
                    list->RemoveJob(jobs[1]);
                    list->AddJob(jobs[1]);
                },
                "CheckControlStripCharts" },
            { "a row deleted with nothing selected clears the job menus",
                [this] {
                    // The first selecting step left jobs[0] selected, and this case needs a
                    // deletion with no selection. A failed ASSERT below leaves only the lambda,
                    // and the test goes on with its next step.
                    list->UnselectAll();
                    wxTreeItemId row;
                    ASSERT_TRUE(list->FindJobItem(row, jobs[2], -1, 0));
                    list->DeleteJobItem(row);
                },
                "UpdateJobMenuStates" },
            // Chosen again while it is the only selection, a collection is re-read after a pause, and its job
            // leaves the preview meanwhile.
            { "a selected collection chosen again takes the preview's job away",
                [this] {
                    list->SelectJob(collection, true, false);
                    list->SelectJob(collection, true, false);
                },
                "SetPreviewJobId", true },
        };
    }

    qeltest::FakeMainFrame published;
    // Built with false, unlike `published`, so that it is not the frame reachable from anywhere.
    qeltest::FakeMainFrame owner { false };
    qeltest::TempDir folder;
    std::unique_ptr<ComGUIManager> link;
    std::vector<int> jobs;
    int collection = -1;
    // A child of the panel, which deletes it with the other windows; hence the plain pointer.
    JobList* list = nullptr;
};

TEST_F(JobListFrameLinksTest, EachCallGoesToThePartTheListWasHanded)
{
    for (const Step& step : Steps()) {
        SCOPED_TRACE(step.name);
        // Cleared for each step, as an operation recorded during an earlier step would otherwise
        // satisfy this one.
        ClearCalls();
        step.act();
        EXPECT_TRUE(qeltest::WaitFor([&] { return owner.WasCalled(step.operation); })) << step.operation;
        EXPECT_FALSE(published.WasCalled(step.operation));
    }
}

TEST_F(JobListFrameLinksTest, AListCutFromItsFrameCallsNothing)
{
    // The links are emptied on a list already filled through them, so anything it kept from the
    // owner would show up as a call.
    list->SetFrameLinks({});
    for (const Step& step : Steps()) {
        SCOPED_TRACE(step.name);
        ClearCalls();
        step.act();
        // What the list does after a pause (half a second) leaves nothing to wait for once cut: the loop runs three
        // times that long, and nothing may reach a frame meanwhile.
        if (step.afterPause)
            qeltest::PumpFor(std::chrono::milliseconds(1500)); // proves that nothing reaches a frame after the pause
        // Pending events are run before the checks, or a call still queued would pass for no call.
        EXPECT_TRUE(qeltest::WaitForIdle());
        EXPECT_FALSE(owner.WasCalled(step.operation));
        EXPECT_FALSE(published.WasCalled(step.operation));
    }
}

// Only a collection's name can be edited in the list, and the name given is written to its ticket; a plain job's
// name opens no field.
TEST_F(JobListFrameLinksTest, OnlyACollectionIsRenamedInTheList)
{
    qel::wxTreeListMainWindow* rows = list->GetTreeCtrl()->GetMainWindow();
    list->SelectJob(jobs[0], true, false);
    list->RenameSelectedJob();
    EXPECT_EQ(nullptr, rows->GetEditControl());

    list->SelectJob(collection, true, false);
    list->RenameSelectedJob();
    ASSERT_NE(nullptr, rows->GetEditControl());
    rows->AcceptRename("Renamed collection");
    EXPECT_EQ("Renamed collection", link->GetTicketString(kTicketKindJob, collection, "Input/Title", wxString()));
    // One rename writes both fields, the title and the file name.
    EXPECT_EQ(
        "Renamed collection", link->GetTicketString(kTicketKindJob, collection, "Input/Filename", wxString()));
    EXPECT_EQ("job 0.pdf", link->GetTicketString(kTicketKindJob, jobs[0], "Input/Title", wxString()));
}

TEST_F(JobListFrameLinksTest, OnlyAJobThatNamesAChartHasItsChartsChecked)
{
    const struct {
        const char* name;
        const char* strip1;
        const char* strip2;
        bool checked;
    } cases[] = {
        { "no chart on either strip", "", "", false },
        { "a chart on the first strip", "$(CONTROLSTRIP)/Strip.tif", "", true },
        { "a chart on the second strip", "", "$(CONTROLSTRIP)/Strip.tif", true },
        { "a chart on both strips", "$(CONTROLSTRIP)/A.tif", "$(CONTROLSTRIP)/B.tif", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int job = AddTicket(wxString("strip ") + c.name, -1);
        link->SetTicketString(kTicketKindJob, job, "Footer/ControlstripFile", c.strip1);
        link->SetTicketString(kTicketKindJob, job, "Footer/ControlstripFile2", c.strip2);
        // Cleared after the ticket is written and just before the job is added, so only AddJob's
        // own calls count.
        ClearCalls();
        ASSERT_EQ(0, list->AddJob(job));
        wxTreeItemId row;
        ASSERT_TRUE(list->FindJobItem(row, job, -1, 0));
        // Read without waiting: the check has to happen within AddJob. The row found above shows
        // that an unchecked job was listed all the same.
        EXPECT_EQ(owner.WasCalled("CheckControlStripCharts"), c.checked);
        EXPECT_FALSE(published.WasCalled("CheckControlStripCharts"));
    }
}

TEST_F(JobListFrameLinksTest, DefaultColumnsFollowTheProductOfTheThemeHanded)
{
    bool differ = false;
    for (int c = 0; c < kJobListColumnCount; ++c)
        differ = differ || GetJobListColumn(c).shownForProduct100 != GetJobListColumn(c).shownForOthers;
    ASSERT_TRUE(differ) << "the photo product's default columns are the others' too: the cases prove nothing";

    // A decoy: in the last case the list gets a null theme, and had it asked this frame it would
    // show the photo columns where the others' are expected.
    published.productType = 100;
    const struct {
        const char* name;
        int product;
        bool handed;
        bool photoDefaults;
    } cases[] = {
        { "photo product", 100, true, true },
        { "production product", 102, true, false },
        { "product not reported yet", 0, true, false },
        { "no theme handed: a published photo frame is not asked", 100, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qeltest::FakeMainFrame theme(false);
        theme.productType = c.product;
        JobList* built = Build(JobListFrameLinks { nullptr, nullptr, c.handed ? &theme : nullptr });
        // The handler takes the offset from the first column entry, not the menu id itself.
        built->OnColumnMenu(JobListMenu::ColumnDefault - JobListMenu::ColumnFirst);
        const qel::wxTreeListCtrl* tree = built->GetTreeCtrl();
        for (int column = 2; column < kJobListColumnCount; ++column) {
            SCOPED_TRACE(column);
            const JobListColumn& expected = GetJobListColumn(column);
            EXPECT_EQ(
                tree->IsColumnShown(column), c.photoDefaults ? expected.shownForProduct100 : expected.shownForOthers);
        }
        // `theme` lives for one pass of the loop and the list was handed its address, so the list
        // goes first; Destroy deletes a child window at once.
        m_sizer->Detach(built);
        built->Destroy();
    }
    // Nothing clears the calls in this test, so this covers the fill in SetUp as well as the four
    // cases.
    EXPECT_FALSE(published.WasCalled("GetProductType"));
}

TEST_F(JobListFrameLinksTest, TheHeaderTakesTheThemeOfTheFrameServingItsWindow)
{
    wxWindow* header = list->GetTreeCtrl()->GetHeaderWindow();
    EXPECT_NE(std::find(owner.headerWindows.begin(), owner.headerWindows.end(), header), owner.headerWindows.end());
    EXPECT_TRUE(published.headerWindows.empty());

    ClearCalls();
    // Refresh only marks the header for painting and Update asks for it now. With the calls
    // cleared before, the colour request must come from this painting, which may still arrive a
    // little later, hence the wait.
    header->Refresh();
    header->Update();
    EXPECT_TRUE(qeltest::WaitFor([&] { return owner.WasCalled("GetHeaderEdgeColour"); }));
    EXPECT_FALSE(published.WasCalled("GetHeaderEdgeColour"));
}

} // namespace
