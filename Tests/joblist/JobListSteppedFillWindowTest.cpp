// The whole list filled in steps, with what the server's notices do to the list coming between two steps: every job
// ends listed once with its latest values, a job gone is not listed, and the order is the one a fill in one go gives.
#include "../controls/CtlWindowFixture.h"
#include "../preview/StandInSession.h"
#include "TestSupport.h"
#include "core/ComGUIManager.h"
#include "Platform/Palindo/JobStatus.h"
#include "joblist/JobList.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kJobs = 30;
// No time at all: each step makes a single row (or goes through a single job).
constexpr std::chrono::steady_clock::duration kOneAtATime = std::chrono::steady_clock::duration::zero();

class JobListSteppedFillTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        CtlWindowFixture::SetUp();
        ASSERT_TRUE(session.Start(qeltest::ComLibraryFile()));
        for (int i = 0; i < kJobs; ++i)
            jobs.push_back(MakeJob("job " + std::to_string(i)));
        JobListColumnSettings columns;
        columns.shown.assign(kJobListColumnCount, 1);
        columns.widths.assign(kJobListColumnCount, 90);
        list = new JobList(m_panel, wxID_ANY, wxDefaultPosition, wxSize(1000, 400), columns);
        m_sizer->Add(list, 1, wxEXPAND);
        list->SetComGUIManager(session.manager.get());
    }

    int MakeJob(const std::string& title)
    {
        ComGUIManager& link = *session.manager;
        const int id = link.CreateTicket(kTicketKindJob);
        EXPECT_GE(id, 0);
        link.SetTicketInt(kTicketKindJob, id, "General/ParentID", -1);
        link.SetTicketInt(kTicketKindJob, id, "Job/Identification/WorkflowID", 1);
        link.SetTicketInt(kTicketKindJob, id, "Job/Identification/Status", JobStatus::Loaded193);
        link.SetTicketString(kTicketKindJob, id, "Input/Title", wxString::FromUTF8(title));
        return id;
    }

    std::vector<int> ListedIds() const
    {
        wxArrayTreeItemIds rows;
        list->GetTreeCtrl()->GetAllItems(rows, true, false);
        std::vector<int> ids;
        for (const wxTreeItemId row : rows)
            ids.push_back(list->GetItemJobId(row));
        return ids;
    }

    // Every cell of the job's row, one after the other.
    wxString RowText(int job) const
    {
        wxTreeItemId row;
        if (!list->FindJobItem(row, job, -1, 0))
            return "<no row>";
        wxString text;
        for (int column = 0; column < list->GetTreeCtrl()->GetColumnCount(); ++column)
            text << list->GetTreeCtrl()->GetItemText(row, column) << "|";
        return text;
    }

    // Steps until the list shows `rows` rows (the jobs gone through first).
    void StepUntilListed(size_t rows)
    {
        for (int step = 0; step < 10 * kJobs && list->GetJobCount() < rows; ++step)
            ASSERT_FALSE(list->ContinueLoadAllJobs(kOneAtATime)) << "complete before " << rows << " rows";
        ASSERT_EQ(list->GetJobCount(), rows);
    }

    void StepToTheEnd()
    {
        int steps = 0;
        while (!list->ContinueLoadAllJobs(kOneAtATime))
            ASSERT_LT(++steps, 10 * kJobs) << "the fill does not end";
    }

    StandInSession session; // logs out and goes once the fixture's windows are gone
    std::vector<int> jobs;
    JobList* list = nullptr;
};

// Each row of the table acts as a notice does between two steps, halfway through the rows.
TEST_F(JobListSteppedFillTest, NoticesBetweenStepsAreAppliedOnceAndTheOrderIsTheOneFillsOf)
{
    struct Case {
        const char* name;
        // Acts between the steps; gives the jobs the list must end with, and a job whose row must show a text.
        std::function<void(std::set<int>& expected, int& shownJob, wxString& shownText)> act;
    };
    const Case cases[] = {
        { "a job not listed yet is added by its notice",
            [&](std::set<int>&, int&, wxString&) { EXPECT_EQ(list->AddJob(jobs[kJobs - 1]), 0); } },
        { "a job not listed yet is deleted",
            [&](std::set<int>& expected, int&, wxString&) {
                ASSERT_TRUE(session.manager->DeleteTicket(kTicketKindJob, jobs[kJobs - 2]));
                list->RemoveJob(jobs[kJobs - 2]);
                expected.erase(jobs[kJobs - 2]);
            } },
        { "a job not listed yet is renamed",
            [&](std::set<int>&, int& shownJob, wxString& shownText) {
                shownJob = jobs[kJobs - 3];
                shownText = "renamed before its row was made";
                session.manager->SetTicketString(kTicketKindJob, shownJob, "Input/Title", shownText);
                list->RefreshJobItem(shownJob);
            } },
        { "a listed job is renamed",
            [&](std::set<int>&, int& shownJob, wxString& shownText) {
                shownJob = ListedIds().front();
                shownText = "renamed after its row was made";
                session.manager->SetTicketString(kTicketKindJob, shownJob, "Input/Title", shownText);
                EXPECT_EQ(list->RefreshJobItem(shownJob), 0);
            } },
        { "a new job arrives",
            [&](std::set<int>& expected, int&, wxString&) {
                const int arrived = MakeJob("arrived while listing");
                EXPECT_EQ(list->AddJob(arrived), 0);
                expected.insert(arrived);
                jobs.push_back(arrived);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<int> expected;
        wxArrayInt ids;
        session.manager->GetTicketIds(kTicketKindJob, ids);
        for (const int id : ids) {
            if (std::find(jobs.begin(), jobs.end(), id) != jobs.end())
                expected.insert(id);
        }
        list->BeginLoadAllJobs();
        ASSERT_TRUE(list->IsLoadingAllJobs());
        StepUntilListed(expected.size() / 2);
        int shownJob = -1;
        wxString shownText;
        c.act(expected, shownJob, shownText);
        StepToTheEnd();
        EXPECT_FALSE(list->IsLoadingAllJobs());
        EXPECT_EQ(list->LastFillResult(), 0);

        const std::vector<int> listed = ListedIds();
        std::map<int, int> times;
        for (const int id : listed)
            ++times[id];
        for (const auto& [id, count] : times)
            EXPECT_EQ(count, 1) << "job " << id;
        EXPECT_EQ(std::set<int>(listed.begin(), listed.end()), expected);
        if (shownJob >= 0) {
            EXPECT_TRUE(RowText(shownJob).Contains(shownText)) << RowText(shownJob);
        }
        ASSERT_EQ(list->LoadAllJobs(), 0);
        EXPECT_EQ(ListedIds(), listed) << "the steps left another order than a fill in one go";
    }
}

} // namespace
