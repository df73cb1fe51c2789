// The tray's overall progress as the job list keeps it while statuses and progress change and rows come and
// go: at every notice that reaches the tray, the figure shown equals a count made afresh over every row.
#include "../controls/CtlWindowFixture.h"
#include "EventLoopWait.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/JobStatus.h"
#include "ScreenGrab.h"
#include "TestSupport.h"
#include "core/ComGUIManager.h"
#include "core/NotificationHandOver.h"
#include "core/ServerCommands.h"
#include "core/ServerNotificationEvent.h"
#include "core/clTranslator.h"
#include "joblist/JobCountsTray.h"
#include "joblist/JobList.h"
#include "xml/QELXmlDocument.h"

#include <wx/ffile.h>
#include <wx/filename.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class RecordingTray : public JobCountsTray {
public:
    void SetTotalJobs(int) override { }
    void SetActiveJobs(int) override { }
    void SetFailedJobs(int) override { }
    void UpdateActiveJobIds(const wxArrayInt&) override { }
    void UpdateStatus() override { }
    void SetProgress(int percent) override { progress.push_back(percent); }
    std::vector<int> progress;
};

// What happens to one of the jobs (by its index) in a step.
enum class Step { Status, Progress, DisplayStatus, Remove, AddBack, CountRows };
struct Action {
    Step step;
    int job;
    int value;
};

class JobListTrayTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        CtlWindowFixture::SetUp();
        ASSERT_TRUE(folder.Path().length() > 0);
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
        for (int n = 0; n < 6; ++n) {
            const int id = link->CreateTicket(kTicketKindJob);
            ASSERT_GE(id, 0);
            link->SetTicketInt(kTicketKindJob, id, "General/ParentID", -1);
            link->SetTicketInt(kTicketKindJob, id, "Job/Identification/WorkflowID", 1);
            link->SetTicketInt(kTicketKindJob, id, "Job/Identification/Status", JobStatus::Printed);
            link->SetTicketInt(kTicketKindJob, id, "Job/Display/Status", -1);
            link->SetTicketString(kTicketKindJob, id, "Input/Title", wxString::Format("job %d.pdf", n));
            jobs.push_back(id);
        }
        JobListColumnSettings columns;
        columns.shown.assign(kJobListColumnCount, 1);
        list = new JobList(m_panel, wxID_ANY, wxDefaultPosition, wxSize(600, 400), columns);
        m_sizer->Add(list, 1, wxEXPAND);
        list->SetComGUIManager(link.get());
        list->SetTrayIcon(&tray);
        list->SuspendCountUpdates(false);
        ASSERT_EQ(0, list->LoadAllJobs());
        ASSERT_EQ(jobs.size(), list->GetJobCount());
        ShowFrame();
    }

    void TearDown() override
    {
        list->SetTrayIcon(nullptr);
        CtlWindowFixture::TearDown();
        link->Logout(0);
        link.reset();
        unsetenv("PALINDO_SERVER_ROOT");
    }

    // The server writes a number into a job's ticket and its notice goes through the program's handler.
    long NotifyWrite(ServerCommands& commands, int job, const char* path, int value)
    {
        link->SetTicketInt(kTicketKindJob, job, path, value);
        ServerNotificationEvent event(0, kNotifyValuesChanged, 0, job, kTicketKindJob);
        event.m_path = path;
        event.m_valueType = kTicketValueTypeInt;
        event.m_intValue = value;
        return commands.OnServerNotification(event);
    }

    std::vector<wxString> RowTexts(const wxTreeItemId& item) const
    {
        std::vector<wxString> texts;
        for (int column = 0; column < kJobListColumnCount; ++column)
            texts.push_back(list->GetTreeCtrl()->GetItemText(item, column));
        return texts;
    }

    // A copy a job can be exported through, printing, its processing at 77 %.
    int MakeExportCopy()
    {
        const int copy = link->CreateTicket(kTicketKindJob);
        if (copy < 0)
            return copy;
        link->SetTicketInt(kTicketKindJob, copy, "Job/Identification/Status", JobStatus::Printing50);
        link->SetTicketInt(kTicketKindJob, copy, "Process/Progress/Percent", 77);
        return copy;
    }

    void Apply(const Action& action)
    {
        const int id = jobs[static_cast<size_t>(action.job)];
        wxTreeItemId item;
        const bool listed = list->FindJobItem(item, id, -1, 0);
        switch (action.step) {
        case Step::Status:
            link->SetTicketInt(kTicketKindJob, id, "Job/Identification/Status", action.value);
            ASSERT_TRUE(listed);
            list->UpdateJobStatus(item);
            break;
        case Step::DisplayStatus:
            link->SetTicketInt(kTicketKindJob, id, "Job/Display/Status", action.value);
            ASSERT_TRUE(listed);
            list->UpdateJobStatus(item);
            break;
        case Step::Progress:
            link->SetTicketInt(kTicketKindJob, id, "Process/Progress/Percent", action.value);
            ASSERT_TRUE(listed);
            list->UpdateJobProgress(item);
            break;
        case Step::Remove:
            list->RemoveJob(id);
            break;
        case Step::AddBack:
            list->AddJob(id);
            break;
        case Step::CountRows:
            list->UpdateJobCounts();
            break;
        }
    }

    qeltest::TempDir folder;
    std::unique_ptr<ComGUIManager> link;
    std::vector<int> jobs;
    JobList* list = nullptr;
    RecordingTray tray;
};

TEST_F(JobListTrayTest, OverallProgressEqualsARecountAfterEveryStep)
{
    using namespace JobStatus;
    const struct {
        const char* name;
        std::vector<Action> actions;
    } cases[] = {
        { "one job processes and prints",
            { { Step::Status, 0, Processing32 }, { Step::Progress, 0, 10 }, { Step::Progress, 0, 60 },
                { Step::Status, 0, Printing48 }, { Step::Progress, 0, 30 }, { Step::Progress, 0, 100 },
                { Step::Status, 0, Printed } } },
        { "two jobs at once, one finishes first",
            { { Step::Status, 1, Processing32 }, { Step::Status, 2, Processing34 }, { Step::Progress, 1, 50 },
                { Step::Progress, 2, 20 }, { Step::Status, 1, Printed }, { Step::Progress, 2, 90 },
                { Step::Progress, 1, 100 }, { Step::Status, 2, Printing50 }, { Step::Progress, 2, 40 } } },
        { "progress of a job that is not active",
            { { Step::Progress, 3, 70 }, { Step::Status, 3, Processing36 }, { Step::Progress, 3, 20 },
                { Step::Progress, 4, 55 } } },
        { "an active job's row goes and comes back",
            { { Step::Status, 4, Processing37 }, { Step::Progress, 4, 40 }, { Step::Status, 5, Printing112 },
                { Step::Progress, 5, 10 }, { Step::Remove, 4, 0 }, { Step::Progress, 5, 50 }, { Step::AddBack, 4, 0 },
                { Step::Progress, 4, 80 }, { Step::Progress, 5, 60 } } },
        { "the display status decides over the status",
            { { Step::Status, 0, Processing32 }, { Step::DisplayStatus, 0, Printed }, { Step::Progress, 0, 30 },
                { Step::DisplayStatus, 0, -1 }, { Step::Progress, 0, 45 }, { Step::CountRows, 0, 0 },
                { Step::Progress, 0, 65 } } },
        { "everything finishes and the records start again",
            { { Step::Status, 0, Printed }, { Step::Status, 1, Printed }, { Step::Status, 2, Printed },
                { Step::Status, 3, Printed }, { Step::Status, 4, Printed }, { Step::Status, 5, Printed },
                { Step::CountRows, 0, 0 }, { Step::Status, 2, Processing38 }, { Step::Progress, 2, 25 } } },
    };
    size_t checked = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t n = 0; n < c.actions.size(); ++n) {
            SCOPED_TRACE(n);
            const size_t notices = tray.progress.size();
            Apply(c.actions[n]);
            // A step that reached the tray (a progress or a phase change): the figure shown is the recount.
            if (tray.progress.size() > notices) {
                EXPECT_EQ(list->RecountOverallProgress(), tray.progress.back());
                EXPECT_EQ(tray.progress.back(), list->GetOverallProgress());
                ++checked;
            }
        }
    }
    // The table made the figure move (a sequence that never reached the tray would prove nothing).
    EXPECT_GE(checked, 10u);
}

// The notification handler reads the job's ticket once and hands its values on: the status cell they make is
// the one a fresh read of the ticket makes, also for a job exported through a copy (whose own values are not
// the ones shown) and for values of another job than the row's.
TEST_F(JobListTrayTest, ValuesHandedInShowWhatAReadOfTheTicketShows)
{
    using namespace JobStatus;
    const struct {
        const char* name;
        int status;
        int display;
        int progress;
        bool exported; // the copy's ticket has the status Printing50, display -1 and progress 77
        bool otherJob; // the values handed in are another job's
    } cases[] = {
        { "processing with progress", Processing32, -1, 40, false, false },
        { "the display status decides", Processing34, Printed, 15, false, false },
        { "printing, no progress yet", Printing48, -1, -1, false, false },
        { "exported through a copy", Processing36, -1, 20, true, false },
        { "another job's values", Processing37, -1, 65, false, true },
    };
    const int copy = link->CreateTicket(kTicketKindJob);
    ASSERT_GE(copy, 0);
    link->SetTicketInt(kTicketKindJob, copy, "Job/Identification/Status", Printing50);
    link->SetTicketInt(kTicketKindJob, copy, "Job/Display/Status", -1);
    link->SetTicketInt(kTicketKindJob, copy, "Process/Progress/Percent", 77);
    const int id = jobs[0];
    wxTreeItemId item;
    ASSERT_TRUE(list->FindJobItem(item, id, -1, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link->SetTicketInt(kTicketKindJob, id, "Job/Identification/Status", c.status);
        link->SetTicketInt(kTicketKindJob, id, "Job/Display/Status", c.display);
        link->SetTicketInt(kTicketKindJob, id, "Process/Progress/Percent", c.progress);
        link->SetTicketInt(kTicketKindJob, id, "Job/Identification/PalindoTiffID", c.exported ? copy : -1);
        JobNoticeValues values;
        values.jobId = c.otherJob ? jobs[1] : id;
        values.status = c.otherJob ? Error : c.status;
        values.displayStatus = c.otherJob ? -1 : c.display;
        values.copy = c.exported ? copy : -1;
        values.processProgress = c.otherJob ? 3 : c.progress;
        const auto cell = [&] { return list->GetTreeCtrl()->GetItemText(item, kColumnStatus); };

        // The handler reads only what each update shows: no progress for a status, no display status for a
        // progress.
        JobNoticeValues statusValues = values;
        statusValues.printProgress = statusValues.outputProgress = statusValues.processProgress = -1;
        JobNoticeValues progressValues = values;
        progressValues.displayStatus = -1;

        list->GetTreeCtrl()->SetItemText(item, kColumnStatus, "stale");
        EXPECT_EQ(0, list->UpdateJobStatusFrom(item, statusValues));
        const wxString statusHandedIn = cell();
        EXPECT_EQ(0, list->UpdateJobStatus(item));
        EXPECT_EQ(cell(), statusHandedIn);

        list->GetTreeCtrl()->SetItemText(item, kColumnStatus, "stale");
        EXPECT_EQ(0, list->UpdateJobProgressFrom(item, progressValues));
        const wxString progressHandedIn = cell();
        const int trayHandedIn = list->GetOverallProgress();
        EXPECT_EQ(0, list->UpdateJobProgress(item));
        EXPECT_EQ(cell(), progressHandedIn);
        EXPECT_EQ(list->GetOverallProgress(), trayHandedIn);
    }
}

// Notices of the server's writes through the program's handler: after each one every cell of the row is what the
// update the notice stands for shows when it reads the job's ticket afresh (a status or a progress read, or the
// whole row), whichever value the notice names and however few of the ticket's values the handler read.
TEST_F(JobListTrayTest, EveryNoticeLeavesTheRowAFreshReadShows)
{
    using namespace JobStatus;
    wxEvtHandler pages;
    ServerCommands commands(&pages, link.get(), list, nullptr, nullptr);
    // The third job is exported through a copy: its row shows the copy's status and progress.
    const int copy = MakeExportCopy();
    ASSERT_GE(copy, 0);
    link->SetTicketInt(kTicketKindJob, jobs[2], "Job/Identification/PalindoTiffID", copy);
    enum class Update { Status, Progress, Row };
    const struct {
        const char* path;
        size_t job;
        int value;
        Update update;
    } notices[] = {
        { "Job/Identification/Status", 0, Processing32, Update::Status },
        { "Process/Progress/Percent", 0, 40, Update::Progress },
        { "Print/Progress/Percent", 0, 10, Update::Progress },
        { "Job/Display/Status", 0, Printed, Update::Row },
        { "Output/Progress/Percent", 0, 65, Update::Progress },
        { "Job/Display/Status", 0, -1, Update::Row },
        { "Job/Identification/Status", 0, Printing48, Update::Status },
        { "Output/Progress/Percent", 1, 70, Update::Progress },
        { "Job/Identification/Status", 1, Error, Update::Status },
        { "Process/Progress/Percent", 1, 99, Update::Progress },
        { "Job/Identification/Status", 2, Processing34, Update::Status },
        { "Process/Progress/Percent", 2, 12, Update::Progress },
    };
    for (const auto& notice : notices) {
        SCOPED_TRACE(std::string(notice.path) + " = " + std::to_string(notice.value));
        const int id = jobs[notice.job];
        EXPECT_EQ(0, NotifyWrite(commands, id, notice.path, notice.value));
        wxTreeItemId item;
        ASSERT_TRUE(list->FindJobItem(item, id, -1, 0));
        const std::vector<wxString> shown = RowTexts(item);
        const int tray = list->GetOverallProgress();
        list->GetTreeCtrl()->SetItemText(item, kColumnStatus, "stale");
        switch (notice.update) {
        case Update::Status:
            ASSERT_EQ(0, list->UpdateJobStatus(item));
            break;
        case Update::Progress:
            ASSERT_EQ(0, list->UpdateJobProgress(item));
            break;
        case Update::Row:
            ASSERT_EQ(0, list->RefreshJobItem(item, false));
            break;
        }
        EXPECT_EQ(RowTexts(item), shown);
        EXPECT_EQ(list->GetOverallProgress(), tray);
    }
}

// Sequences of the server's writes and their notices, each step compared with what the update it stands for shows
// when it reads the tickets afresh: the row may answer a notice from what it kept of earlier ones only while
// nothing it did not follow changed (the copy a job is exported through, its removal and return, a job the list
// did not hold yet).
TEST_F(JobListTrayTest, NoticeSequencesLeaveTheRowAFreshReadShows)
{
    using namespace JobStatus;
    wxEvtHandler pages;
    ServerCommands commands(&pages, link.get(), list, nullptr, nullptr);
    const int copy = MakeExportCopy();
    ASSERT_GE(copy, 0);
    link->SetTicketInt(kTicketKindJob, copy, "Print/Progress/Percent", -1);
    // A job the list does not hold: its first notice lists it.
    const int unlisted = link->CreateTicket(kTicketKindJob);
    ASSERT_GE(unlisted, 0);
    link->SetTicketInt(kTicketKindJob, unlisted, "General/ParentID", -1);
    link->SetTicketInt(kTicketKindJob, unlisted, "Job/Identification/WorkflowID", 1);
    link->SetTicketInt(kTicketKindJob, unlisted, "Job/Identification/Status", Printed);
    link->SetTicketInt(kTicketKindJob, unlisted, "Job/Display/Status", -1);
    link->SetTicketString(kTicketKindJob, unlisted, "Input/Title", "unlisted.pdf");
    wxTreeItemId probe;
    ASSERT_FALSE(list->FindJobItem(probe, unlisted, -1, 0));

    enum class Update { Status, Progress, None };
    struct Notice {
        const char* path;
        int value;
        Update update;
        bool listed;
    };
    const struct {
        const char* name;
        int job;
        std::vector<Notice> notices;
    } sequences[] = {
        { "progress, status, progress", jobs[3],
            { { "Process/Progress/Percent", 20, Update::Progress, true },
                { "Job/Identification/Status", Processing32, Update::Status, true },
                { "Output/Progress/Percent", 45, Update::Progress, true },
                { "Print/Progress/Percent", 5, Update::Progress, true },
                { "Job/Identification/Status", Printing48, Update::Status, true },
                { "Print/Progress/Percent", 60, Update::Progress, true } } },
        { "a status takes the job out of the list, the next brings it back", jobs[4],
            { { "Process/Progress/Percent", 30, Update::Progress, true },
                { "Job/Identification/Status", Invalid, Update::None, false },
                { "Process/Progress/Percent", 35, Update::None, false },
                { "Job/Identification/Status", Processing34, Update::Status, true },
                { "Process/Progress/Percent", 50, Update::Progress, true } } },
        { "a job not listed yet", unlisted,
            { { "Process/Progress/Percent", 15, Update::Progress, true },
                { "Process/Progress/Percent", 25, Update::Progress, true },
                { "Job/Identification/Status", Processing32, Update::Status, true },
                { "Output/Progress/Percent", 8, Update::Progress, true } } },
        { "the copy id changes between notices", jobs[5],
            { { "Process/Progress/Percent", 10, Update::Progress, true },
                { "Job/Identification/Status", Processing32, Update::Status, true },
                { "Job/Identification/PalindoTiffID", copy, Update::None, true },
                { "Process/Progress/Percent", 11, Update::Progress, true },
                { "Job/Identification/Status", Processing34, Update::Status, true },
                { "Job/Identification/PalindoTiffID", -1, Update::None, true },
                { "Process/Progress/Percent", 12, Update::Progress, true },
                { "Job/Identification/Status", Printed, Update::Status, true } } },
        { "the display status changes between notices", jobs[3],
            { { "Job/Identification/Status", Processing32, Update::Status, true },
                { "Job/Display/Status", Printed, Update::None, true },
                { "Process/Progress/Percent", 70, Update::Progress, true },
                { "Job/Display/Status", -1, Update::None, true },
                { "Job/Identification/Status", Printing48, Update::Status, true } } },
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        for (const Notice& notice : sequence.notices) {
            SCOPED_TRACE(std::string(notice.path) + " = " + std::to_string(notice.value));
            NotifyWrite(commands, sequence.job, notice.path, notice.value);
            wxTreeItemId item;
            ASSERT_EQ(notice.listed, list->FindJobItem(item, sequence.job, -1, 0));
            if (notice.update == Update::None)
                continue;
            const std::vector<wxString> shown = RowTexts(item);
            const int tray = list->GetOverallProgress();
            list->GetTreeCtrl()->SetItemText(item, kColumnStatus, "stale");
            if (notice.update == Update::Status)
                ASSERT_EQ(0, list->UpdateJobStatus(item));
            else
                ASSERT_EQ(0, list->UpdateJobProgress(item));
            EXPECT_EQ(RowTexts(item), shown);
            EXPECT_EQ(list->GetOverallProgress(), tray);
        }
    }
}

// The rows of notices ahead are looked at before their turn: for a listed job, one whose row went (its node is
// freed) and ids never listed, at every step, no row changes and nothing freed is read.
TEST_F(JobListTrayTest, LookingAheadAtJobsChangesNoRow)
{
    ASSERT_EQ(0, list->RemoveJob(jobs[3]));
    const auto allTexts = [this] {
        std::vector<wxString> texts;
        for (const int id : jobs) {
            wxTreeItemId item;
            if (!list->FindJobItem(item, id, -1, 0))
                continue;
            for (int column = 0; column < kJobListColumnCount; ++column)
                texts.push_back(list->GetTreeCtrl()->GetItemText(item, column));
        }
        return texts;
    };
    const std::vector<wxString> before = allTexts();
    for (const int id : { jobs[0], jobs[3], jobs.back() + 1000, -1, 0 }) {
        for (int step = 0; step < NotificationLookAhead::kSteps; ++step)
            list->PrefetchJobRow(id, step);
    }
    EXPECT_EQ(before, allTexts());
}

// The status texts are translated once per dictionary: a dictionary loaded, or cleared, after a status was shown
// changes the next status shown.
TEST_F(JobListTrayTest, StatusTextsFollowTheDictionaryLoadedAfterThem)
{
    clTranslator& translator = *clTranslator::GetInstance();
    translator.Clear();
    const int id = jobs[0];
    wxTreeItemId item;
    ASSERT_TRUE(list->FindJobItem(item, id, -1, 0));
    const auto statusShown = [&](int status) {
        link->SetTicketInt(kTicketKindJob, id, "Job/Identification/Status", status);
        EXPECT_EQ(0, list->UpdateJobStatus(item));
        return list->GetTreeCtrl()->GetItemText(item, kColumnStatus);
    };
    EXPECT_NE(wxNOT_FOUND, statusShown(JobStatus::Processing32).Find("@Processing@"));

    const wxString path = folder.Path() + "/dictionary.xml";
    {
        wxFFile file(path, "w");
        ASSERT_TRUE(file.IsOpened());
        ASSERT_TRUE(file.Write(wxString::FromUTF8("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Dictionary>"
                                                  "<Entry Name=\"Processing\" Value=\"In Arbeit\"/></Dictionary>\n")));
    }
    const std::unique_ptr<QELXmlDocument> dictionary(LoadXmlDocument(path));
    ASSERT_TRUE(dictionary);
    ASSERT_EQ(1u, translator.LoadEntries(*dictionary));
    EXPECT_NE(wxNOT_FOUND, statusShown(JobStatus::Processing34).Find("@In Arbeit@"));

    translator.Clear();
    EXPECT_NE(wxNOT_FOUND, statusShown(JobStatus::Processing32).Find("@Processing@"));
}

// Status and progress notices write the status cell in UTF-8 themselves: translations outside ASCII come out in
// the cell exactly as the wide texts give them.
TEST_F(JobListTrayTest, StatusCellsKeepTranslationsOutsideAscii)
{
    clTranslator& translator = *clTranslator::GetInstance();
    translator.Clear();
    const wxString path = folder.Path() + "/dictionary.xml";
    {
        wxFFile file(path, "w");
        ASSERT_TRUE(file.IsOpened());
        ASSERT_TRUE(
            file.Write(wxString::FromUTF8("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Dictionary>"
                                          "<Entry Name=\"Processing\" Value=\"Verarbeitung l\xC3\xA4uft\"/>"
                                          "<Entry Name=\"Printed\" Value=\"\xE5\x8D\xB0\xE5\x88\xB7\xE6\xB8\x88\"/>"
                                          "</Dictionary>\n")));
    }
    const std::unique_ptr<QELXmlDocument> dictionary(LoadXmlDocument(path));
    ASSERT_TRUE(dictionary);
    ASSERT_EQ(2u, translator.LoadEntries(*dictionary));
    const int id = jobs[1];
    wxTreeItemId item;
    ASSERT_TRUE(list->FindJobItem(item, id, -1, 0));
    const auto cell = [&] { return list->GetTreeCtrl()->GetItemText(item, kColumnStatus); };

    link->SetTicketInt(kTicketKindJob, id, "Job/Identification/Status", JobStatus::Processing32);
    ASSERT_EQ(0, list->UpdateJobStatus(item));
    EXPECT_EQ(wxString::FromUTF8("11@Verarbeitung l\xC3\xA4uft@-1"), cell());

    link->SetTicketInt(kTicketKindJob, id, "Process/Progress/Percent", 37);
    ASSERT_EQ(0, list->UpdateJobProgress(item));
    EXPECT_EQ(wxString::FromUTF8("11@Verarbeitung l\xC3\xA4uft@37"), cell());

    link->SetTicketInt(kTicketKindJob, id, "Job/Identification/Status", JobStatus::Printed);
    ASSERT_EQ(0, list->UpdateJobStatus(item));
    EXPECT_EQ(wxString::FromUTF8("3@\xE5\x8D\xB0\xE5\x88\xB7\xE6\xB8\x88@-1"), cell());
    translator.Clear();
}

// What a burst of notices leaves on screen is what the list shows when it is filled afresh with the same values:
// the status cells the notices write (straight in UTF-8) draw the same pixels as those of the fill (wide texts),
// also for a translation outside ASCII. The two pictures are left in the test artefacts.
TEST_F(JobListTrayTest, ABurstOfNoticesLooksAsTheListFilledWithTheSameValues)
{
    clTranslator& translator = *clTranslator::GetInstance();
    translator.Clear();
    const wxString path = folder.Path() + "/dictionary.xml";
    {
        wxFFile file(path, "w");
        ASSERT_TRUE(file.IsOpened());
        ASSERT_TRUE(file.Write(wxString::FromUTF8("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Dictionary>"
                                                  "<Entry Name=\"Printing\" Value=\"Impression \xC3\xA9tendue\"/>"
                                                  "</Dictionary>\n")));
    }
    const std::unique_ptr<QELXmlDocument> dictionary(LoadXmlDocument(path));
    ASSERT_TRUE(dictionary);
    ASSERT_EQ(1u, translator.LoadEntries(*dictionary));
    wxWindow* rows = list->GetTreeCtrl()->GetMainWindow();
    const auto grab = [rows] { return qeltest::GrabScreen(rows->GetScreenRect()); };
    const auto samePixels = [](const wxImage& a, const wxImage& b) {
        return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize()
            && std::equal(
                a.GetData(), a.GetData() + static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3, b.GetData());
    };
    ASSERT_TRUE(qeltest::WaitForIdle());
    const wxImage beforeBurst = grab();
    const int statuses[] = { JobStatus::Processing32, JobStatus::Printing48, JobStatus::Processed33, JobStatus::Error,
        JobStatus::Printed, JobStatus::Processing34 };
    for (int round = 0; round < 20; ++round) {
        for (size_t n = 0; n < jobs.size(); ++n) {
            Apply({ Step::Progress, static_cast<int>(n), (round * 7 + static_cast<int>(n)) % 100 });
            Apply({ Step::Status, static_cast<int>(n), statuses[(n + static_cast<size_t>(round)) % 6] });
        }
    }
    // The rows are drawn anew once the toolkit paints: the picture is taken when it has changed and holds still.
    wxImage afterBurst;
    ASSERT_TRUE(qeltest::WaitFor(
        [&] {
            const wxImage previous = afterBurst;
            afterBurst = grab();
            return !samePixels(afterBurst, beforeBurst) && samePixels(afterBurst, previous);
        },
        qeltest::kDefaultWaitDeadline, std::chrono::milliseconds(50)));
    ASSERT_EQ(0, list->LoadAllJobs());
    wxImage filled;
    const bool same = qeltest::WaitFor(
        [&] {
            filled = grab();
            return samePixels(filled, afterBurst);
        },
        qeltest::kDefaultWaitDeadline, std::chrono::milliseconds(50));
    wxFileName::Mkdir(qeltest::ArtifactDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    afterBurst.SaveFile(qeltest::ArtifactDir() + "/joblist-after-notices.png", wxBITMAP_TYPE_PNG);
    filled.SaveFile(qeltest::ArtifactDir() + "/joblist-filled-afresh.png", wxBITMAP_TYPE_PNG);
    translator.Clear();
    EXPECT_TRUE(same) << "the list drawn after the notices differs from the list filled with the same values";
}

} // namespace
