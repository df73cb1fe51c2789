// A start on a work root of thousands of jobs: the window is shown and answers while the job list fills in steps,
// the server's notices of that time are neither lost nor applied twice, and the list ends complete, in the order a
// fill in one go gives, with its first job chosen.
#include "MainFrameFixture.h"
#include "Platform/Palindo/JobStatus.h"
#include "Platform/Palindo/TicketFile.h"
#include "Platform/Palindo/TicketStore.h"
#include "ScreenGrab.h"
#include "TestSupport.h"

#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using qeltest::MainFrameTest;
using qeltest::WaitFor;
using Clock = std::chrono::steady_clock;

// Enough jobs that listing them takes many steps also on a fast machine.
constexpr int kJobs = 3000;

// Finished jobs of the first workflow as the stand-in keeps them, with about as many values as an imported job.
void WriteListedJobs(const wxString& root, int count)
{
    using Palindo::TicketElement;
    const std::string tickets = (root + "/QEL/QEL Palindo/Server/Tickets").ToStdString();
    ASSERT_TRUE(Palindo::MakePrivateFolders(tickets));
    for (int id = 1; id <= count; ++id) {
        Palindo::Ticket ticket;
        ticket.Set("General/ID", -1, TicketElement::Int(id));
        ticket.Set("General/ParentID", -1, TicketElement::Int(-1));
        ticket.Set("Input/Title", -1, TicketElement::String("Job " + std::to_string(id)));
        ticket.Set("Job/Identification/WorkflowID", -1, TicketElement::Int(1));
        ticket.Set("Job/Identification/Status", -1, TicketElement::Int(JobStatus::Loaded193));
        ticket.Set("Job/Display/Status", -1, TicketElement::Int(JobStatus::Loaded193));
        for (int value = 0; value < 80; ++value)
            ticket.Set("Process/Setting" + std::to_string(value), -1, TicketElement::Int(value));
        std::ofstream out(tickets + "/" + Palindo::TicketFileName({ kTicketKindJob, id }), std::ios::binary);
        out << Palindo::SerializeTicket(ticket);
        ASSERT_TRUE(out.good());
    }
}

class MainFrameColdStartTest : public MainFrameTest {
protected:
    // Builds and shows the frame as the application does, without waiting for the event loop to settle: the
    // test looks at the window while its list still fills.
    void BuildWhileListing()
    {
        m_library = std::make_unique<qeltest::ScopedEnv>("PALINDO_COM_LIBRARY", qeltest::ComLibraryFile());
        m_logThreshold = 3; // the list's end is logged as information
        m_logger.Create(m_logThreshold, "QEL Palindo", "QEL Palindo", ".");
        m_settings = std::make_unique<clSettingsXml>();
        m_settings->SetLogger(&m_logger);
        m_settings->LoadDefault();
        m_frame = new MainFrame("QEL Palindo", m_settings.get(), -1, -1);
        m_frame->SetMinSize(wxSize(MainFrame::kMinWidth, MainFrame::kMinHeight));
        m_frame->RestoreFrameGeometry();
        m_frame->Show(true);
    }

    // The listed jobs' ids in the list's order.
    std::vector<int> ListedIds() const
    {
        JobList& list = *m_frame->GetJobList();
        wxArrayTreeItemIds rows;
        list.GetTreeCtrl()->GetAllItems(rows, true, false);
        std::vector<int> ids;
        for (const wxTreeItemId row : rows)
            ids.push_back(list.GetItemJobId(row));
        return ids;
    }
};

TEST_F(MainFrameColdStartTest, TheWindowAnswersWhileThousandsOfJobsAreListedAndTheListEndsCompleteInOrder)
{
    WriteListedJobs(m_root.Path(), kJobs);
    BuildWhileListing();
    ASSERT_TRUE(m_frame->IsListingJobs()) << "the whole list was made before the window could answer";
    JobList& list = *m_frame->GetJobList();

    // A timer stands for the user's input: its ticks are answered between the list's steps, and the longest
    // time between two ticks is the longest the window kept the user waiting.
    int ticksWhileListing = 0;
    Clock::duration longestGap {};
    Clock::time_point lastTick = Clock::now();
    wxTimer input;
    input.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const auto now = Clock::now();
        if (m_frame->IsListingJobs()) {
            ++ticksWhileListing;
            longestGap = std::max(longestGap, now - lastTick);
        }
        lastTick = now;
    });
    input.Start(10);
    // A posted event, as a menu command is, is handled while rows are still to come.
    size_t listedWhenPostedEventRan = 0;
    bool postedEventRan = false;
    m_frame->CallAfter([&] {
        postedEventRan = true;
        listedWhenPostedEventRan = list.GetJobCount();
    });
    ASSERT_TRUE(WaitFor([&] { return postedEventRan; }));
    EXPECT_LT(listedWhenPostedEventRan, static_cast<size_t>(kJobs));
    // The window as the user sees it while the list fills, for a look.
    ASSERT_TRUE(WaitFor([&] { return list.GetJobCount() > 0; }));
    qeltest::GrabScreen(m_frame->GetScreenRect())
        .SaveFile(qeltest::ArtifactDir() + "/cold-start-filling.png", wxBITMAP_TYPE_PNG);
    lastTick = Clock::now(); // the grab was the test's own work

    // Notices while the list fills: a new job comes, and a job goes before its row is made (after the new job came:
    // the server gives a free id to the next job).
    const Clock::duration beforeImport = longestGap;
    const int imported = ImportJob("arrived while listing.jpg");
    ASSERT_GT(imported, kJobs);
    EXPECT_TRUE(m_frame->IsListingJobs()) << "the list was complete before the new job came";
    constexpr int kRemoved = kJobs - 1;
    ComGUIManager& link = *m_frame->GetComGUIManager();
    ASSERT_TRUE(link.DeleteTicket(kTicketKindJob, kRemoved));
    wxTreeItemId removedRow;
    EXPECT_FALSE(m_frame->GetJobList()->FindJobItem(removedRow, kRemoved, -1, 0)) << "listed before it went";
    // The test sent the file on the GUI thread itself: the stretches are counted again from here, with the
    // server's notices of the new job's processing still to come.
    longestGap = {};
    lastTick = Clock::now();

    ASSERT_TRUE(WaitFor([&] { return !m_frame->IsListingJobs(); }, std::chrono::seconds(180)));
    input.Stop();
    EXPECT_GE(ticksWhileListing, 3) << "the window hardly answered while the list filled";
    // The stretches depend on the machine (the sanitizer build under load is many times slower than a user's):
    // they are shown, and the start-up benchmark holds them to their target.
    const auto ms = [](Clock::duration span) {
        return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(span).count());
    };
    RecordProperty("longest_stretch_before_import_ms", std::to_string(ms(beforeImport)));
    RecordProperty("longest_stretch_after_import_ms", std::to_string(ms(longestGap)));
    std::printf("longest stretch without an answer while listing: %ld ms before the import, %ld ms after it\n",
        ms(beforeImport), ms(longestGap));

    const std::vector<int> listed = ListedIds();
    std::map<int, int> times;
    for (const int id : listed)
        ++times[id];
    for (const auto& [id, count] : times)
        EXPECT_EQ(count, 1) << "job " << id << " listed " << count << " times";
    EXPECT_EQ(times.count(kRemoved), 0U) << "the job removed while the list filled is listed";
    EXPECT_EQ(times.count(imported), 1U) << "the job that came while the list filled is missing";
    for (int id = 1; id <= kJobs; ++id) {
        if (id != kRemoved && times.count(id) == 0) {
            ADD_FAILURE() << "job " << id << " is missing";
            break;
        }
    }
    EXPECT_EQ(listed.size(), static_cast<size_t>(kJobs));

    // The first row is chosen, as after a fill in one go.
    wxArrayTreeItemIds selected;
    list.GetSelections(selected);
    ASSERT_EQ(selected.size(), 1U);
    EXPECT_EQ(list.GetItemJobId(selected[0]), listed.front());
    EXPECT_TRUE(LogText().Contains("LoadAllJobs successful"));
    qeltest::WaitForIdle();
    qeltest::GrabScreen(m_frame->GetScreenRect())
        .SaveFile(qeltest::ArtifactDir() + "/cold-start-listed.png", wxBITMAP_TYPE_PNG);

    // The same list filled in one go has the same order.
    ASSERT_EQ(list.LoadAllJobs(), 0);
    EXPECT_EQ(ListedIds(), listed);
}

} // namespace
