// The notification dispatch against a scripted library and a recording job list: which handler each
// notification reaches, what the job list is told, which page events are queued, the TIFF-export copy,
// and the import of files and folders.
#include "FakeComLibrary.h"
#include "FakeComLogin.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"
#include "TestSupport.h"
#include "core/ClientEvents.h"
#include "core/ComGUIManager.h"
#include "core/ServerCommands.h"
#include "core/ServerNotificationEvent.h"
#include "core/clJobListInterface.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A job list that only records; rows are job ids stored in the item's pointer.
class RecordingJobList : public clJobListInterface {
public:
    std::map<int, int> parents; // listed job -> parent (-1 top level)
    // One text per call in call order, such as "Status 7". Tests compare the whole list, so an
    // extra call or a different order fails too.
    std::vector<std::string> calls;
    // The values of each update call in which the dispatcher hands over what it read from the
    // ticket.
    std::vector<JobNoticeValues> handedIn;

    // Packs the job id into the item's pointer, with intptr_t in between because a pointer may be
    // wider than an int. Id 0 would give a null pointer, which wxTreeItemId treats as no item.
    // JobOf is the reverse.
    static wxTreeItemId ItemOf(int jobId)
    {
        return wxTreeItemId(reinterpret_cast<void*>(static_cast<intptr_t>(jobId)));
    }
    static int JobOf(const wxTreeItemId& item) { return static_cast<int>(reinterpret_cast<intptr_t>(item.GetID())); }
    void Record(const std::string& what, const wxTreeItemId& item)
    {
        calls.push_back(what + " " + std::to_string(JobOf(item)));
    }

    // A job has a row exactly when it is a key in parents. The item is left untouched when there
    // is none.
    bool FindJobItem(wxTreeItemId& item, int jobId, int, int) const override
    {
        if (!parents.count(jobId))
            return false;
        item = ItemOf(jobId);
        return true;
    }
    // The new row is a top-level one and stays for later lookups, so a second notification for the
    // same job finds it and does not add it again.
    long AddJob(int jobId) override
    {
        calls.push_back("AddJob " + std::to_string(jobId));
        parents[jobId] = -1;
        return 0;
    }
    // Takes a row, while RemoveJob takes a job id and works without a row. The different words in
    // the record let a test see which of the two was used.
    long DeleteJobItem(const wxTreeItemId& item) override
    {
        Record("Delete", item);
        parents.erase(JobOf(item));
        return 0;
    }
    long RemoveJob(int jobId) override
    {
        calls.push_back("Remove " + std::to_string(jobId));
        parents.erase(jobId);
        return 0;
    }
    long UpdateJobProgress(const wxTreeItemId& item) override
    {
        Record("Progress", item);
        return 0;
    }
    long UpdateJobStatus(const wxTreeItemId& item) override
    {
        Record("Status", item);
        return 0;
    }
    // The values handed in are recorded; the call counts as the update it stands for.
    long UpdateJobProgressFrom(const wxTreeItemId& item, const JobNoticeValues& values) override
    {
        handedIn.push_back(values);
        return UpdateJobProgress(item);
    }
    long UpdateJobStatusFrom(const wxTreeItemId& item, const JobNoticeValues& values) override
    {
        handedIn.push_back(values);
        return UpdateJobStatus(item);
    }
    long RefreshJobItem(const wxTreeItemId& item, bool) override
    {
        Record("Refresh", item);
        return 0;
    }
    long MoveJobToNewParent(const wxTreeItemId& item) override
    {
        Record("Move", item);
        return 0;
    }
    // at() throws for a job that is not listed, so asking about a row that does not exist fails
    // the test instead of passing as "no member".
    bool IsCollectionMember(const wxTreeItemId& item) const override { return parents.at(JobOf(item)) >= 0; }
    bool IsStepRepeatMember(const wxTreeItemId&) const override { return false; }
    int GetItemParentJobId(const wxTreeItemId& item) const override { return parents.at(JobOf(item)); }
    long SelectItem(const wxTreeItemId& item, bool, bool) override
    {
        Record("Select", item);
        return 0;
    }
};

// Plays the preview page: tests set which job it shows and how many sheets it has, then read which
// reloads it was asked for.
class RecordingPreview : public clPreviewAccess {
public:
    // -1 means that no job is shown, the state in which each test starts.
    int shown = -1;
    bool single = true;
    int sheets = 0;
    std::vector<std::string> calls;
    int GetJobId() const override { return shown; }
    void SetJobId(int jobId) override { shown = jobId; }
    bool IsSingleJobLayout() const override { return single; }
    // The count comes from the test, which can make it agree or disagree with the page count a
    // notification brings.
    void GetSheetPosition(int& current, int& count) const override
    {
        current = 1;
        count = sheets;
    }
    void GetSheetPageSourceSize(float& width, float& height) const override
    {
        width = 100;
        height = 100;
    }
    long ReloadJobPreview(int jobId, int) override
    {
        calls.push_back("Reload " + std::to_string(jobId));
        return 0;
    }
    long ShowJob(int jobId, bool, bool) override
    {
        calls.push_back("Show " + std::to_string(jobId));
        return 0;
    }
};

// Collects the queued page events.
class EventSink : public wxEvtHandler {
public:
    // Delivers what is still queued and hands it over, leaving the list empty. Each call therefore
    // returns only the events since the one before.
    std::vector<std::pair<wxEventType, long>> Take()
    {
        ProcessPendingEvents();
        return std::exchange(received, {});
    }
    // Runs before the normal handler lookup, and true ends the processing, so no handler is needed
    // for any of the event types. Events that are not command events are swallowed without a
    // record.
    bool TryBefore(wxEvent& event) override
    {
        if (auto* command = dynamic_cast<wxCommandEvent*>(&event)) {
            // The job and port events carry their number in the event id, the others in the extra
            // long. Reading the wrong one would make a correct event look wrong.
            const long value = event.GetEventType() == clJobDisplayStatusEvent
                    || event.GetEventType() == clPortStatusResultEvent || event.GetEventType() == clJobInputChangedEvent
                ? event.GetId()
                : command->GetExtraLong();
            received.emplace_back(event.GetEventType(), value);
        }
        return true;
    }
    std::vector<std::pair<wxEventType, long>> received;
};

// Wires the commands to a recorder on each side: job list, preview, event sink and import errors.
// Notifications go straight into the dispatcher, so the job list calls are complete when Notify
// returns.
class DispatchTest : public qeltest::DataRootTest {
protected:
    void SetUp() override
    {
        qeltest::DataRootTest::SetUp();
        ASSERT_TRUE(fakecom::LogIn(*manager));
        commands.SetPreviewAccess(&preview);
        commands.SetImportErrorReporter([this](const wxString& message) { reported.push_back(message); });
    }

    void SetInt(int kind, int id, const char* path, int32_t value)
    {
        library.TicketAt(kind, id).Set(path, kTicketValueTypeInt, &value, -1);
    }
    // Creates the ticket only, not a row in the job list. General/ID has to match the id, since
    // the dispatcher refuses a ticket that answers with another one. Tests that need a row set
    // jobList.parents as well.
    void AddJob(int id, int status, int workflow = 1)
    {
        SetInt(kTicketKindJob, id, "General/ID", id);
        SetInt(kTicketKindJob, id, "Job/Identification/Status", status);
        SetInt(kTicketKindJob, id, "Job/Identification/WorkflowID", workflow);
    }
    // Builds the event and returns the dispatcher's own code. The value defaults to -1, and most
    // tests leave it there, so the outcome rests on what the ticket says.
    long Notify(int kind, int ticketKind, int id, const char* path, int intValue = -1)
    {
        ServerNotificationEvent event(0, kind, 0, id, ticketKind);
        event.m_path = path;
        event.m_intValue = intValue;
        return commands.OnServerNotification(event);
    }

    fakecom::Library library;
    std::unique_ptr<ComGUIManager> manager = std::make_unique<ComGUIManager>(nullptr, &fakecom::Library::GetInterface);
    RecordingJobList jobList;
    RecordingPreview preview;
    EventSink sink;
    ServerCommands commands { &sink, manager.get(), &jobList, nullptr, nullptr };
    std::vector<wxString> reported;
};

} // namespace

// Notifications that do not concern the job list: each row gives the page events it must queue,
// with their numbers. The gray profile, for instance, must arrive with 2.
TEST_F(DispatchTest, EachNotificationReachesItsHandler)
{
    struct Case {
        const char* name;
        int kind;
        int ticketKind;
        const char* path;
        std::vector<std::pair<wxEventType, long>> events;
    };
    // Kind 1 reports a changed value, 4 a created ticket and 5 a removed one. The two preset rows
    // of kind 1 show that the path decides: a new name changes the lists, another value does not.
    const Case cases[] = {
        { "printer ticket values", 1, kTicketKindPrinter, "Output/Prn/Printer/Model", {} },
        { "workflow ticket values", 1, kTicketKindWorkflow, "Workflow/Name", {} },
        { "job ticket created", 4, kTicketKindJob, "General/ID", {} },
        { "media profiles changed", 4, kTicketKindMediaType, "General/ID", { { clMediaProfilesChangedEvent, 0 } } },
        { "gray reference profile", 1, kTicketKindSystem, "System/ReferenceProfile/GRAY",
            { { clReferenceProfilesChangedEvent, 2 } } },
        { "logo", 1, kTicketKindSystem, "System/Logo/TicketID", { { clLogoTicketChangedEvent, 0 } } },
        { "spot colour table", 1, kTicketKindSystem, "System/SpotcolorTable", { { clColorListsChangedEvent, 0 } } },
        { "colour preset renamed", 1, kTicketKindColourManagementPreset, "CMM/PresetName",
            { { clColorListsChangedEvent, 0 } } },
        { "colour preset other value", 1, kTicketKindColourManagementPreset, "CMM/Active", {} },
        { "adjustment preset removed", 5, kTicketKindColourAdjustPreset, "General/ID",
            { { clColorListsChangedEvent, 0 } } },
        { "kind 6", 6, kTicketKindJob, "General/ID", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        jobList.calls.clear();
        EXPECT_EQ(0, Notify(c.kind, c.ticketKind, 1, c.path));
        EXPECT_EQ(c.events, sink.Take());
        // Holds for the job ticket rows as well: creating a ticket alone gives no row.
        EXPECT_TRUE(jobList.calls.empty());
    }
}

// Both notifications are identical; only the ticket's value differs. The dispatcher therefore has
// to read the ticket, and logs out at 0 but not at 1.
TEST_F(DispatchTest, ServerUpLogsOutOnlyWhenTheServerWentDown)
{
    SetInt(kTicketKindSystem, 0, "System/ServerUp", 1);
    Notify(1, kTicketKindSystem, 0, "System/ServerUp");
    EXPECT_TRUE(manager->IsConnected());
    SetInt(kTicketKindSystem, 0, "System/ServerUp", 0);
    Notify(1, kTicketKindSystem, 0, "System/ServerUp");
    EXPECT_FALSE(manager->IsConnected());
}

TEST_F(DispatchTest, JobChangesReachTheJobList)
{
    struct Case {
        const char* name;
        int status;
        const char* path;
        std::vector<std::string> calls;
    };
    // The order of the rows matters: the first one adds job 7 to the list, the ones between rely
    // on that row, and the last one deletes it.
    const Case cases[] = {
        { "new job is added, then its status shown", 193, "Job/Identification/Status", { "AddJob 7", "Status 7" } },
        { "progress", 32, "Process/Progress/Percent", { "Progress 7" } },
        { "print progress", 50, "Print/Progress/Percent", { "Progress 7" } },
        { "parent changed", 193, "General/ParentID", { "Move 7" } },
        { "display status", 193, "Job/Display/Status", { "Refresh 7" } },
        { "a listed job whose status becomes 1 goes", 1, "Job/Identification/Status", { "Delete 7" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes the row's status into the same ticket again. The recorded job list is not reset,
        // only its calls.
        AddJob(7, c.status);
        jobList.calls.clear();
        Notify(1, kTicketKindJob, 7, c.path);
        EXPECT_EQ(c.calls, jobList.calls);
    }
}

TEST_F(DispatchTest, TheJobListGetsTheValuesTheNotificationRead)
{
    // Every value distinct, so that one taken from the wrong path shows.
    AddJob(7, 32);
    // The named constant stands for 193, the number expected further down.
    SetInt(kTicketKindJob, 7, "Job/Display/Status", JobStatus::Loaded193);
    SetInt(kTicketKindJob, 7, "Job/Identification/PalindoTiffID", 12);
    SetInt(kTicketKindJob, 7, "Print/Progress/Percent", 41);
    SetInt(kTicketKindJob, 7, "Output/Progress/Percent", 42);
    SetInt(kTicketKindJob, 7, "Process/Progress/Percent", 43);
    // Each update gets the job's values read from the ticket, each from its own path: a status update also the
    // progress values and a progress update the display status, since the row keeps them all for the notices after.
    for (const char* path : { "Process/Progress/Percent", "Print/Progress/Message", "Job/Identification/Status" }) {
        SCOPED_TRACE(path);
        // Emptied per path, so that exactly one hand-over can be demanded and front() is the one
        // of this notification.
        jobList.handedIn.clear();
        Notify(1, kTicketKindJob, 7, path);
        ASSERT_EQ(1u, jobList.handedIn.size());
        const JobNoticeValues& values = jobList.handedIn.front();
        EXPECT_EQ(7, values.jobId);
        EXPECT_EQ(32, values.status);
        EXPECT_EQ(12, values.copy);
        EXPECT_EQ(193, values.displayStatus);
        EXPECT_EQ(41, values.printProgress);
        EXPECT_EQ(42, values.outputProgress);
        EXPECT_EQ(43, values.processProgress);
    }
    // A job without the values: each comes as -1, none taken over from the job before.
    AddJob(8, 33);
    jobList.handedIn.clear();
    Notify(1, kTicketKindJob, 8, "Output/Progress/Percent");
    ASSERT_EQ(1u, jobList.handedIn.size());
    // Job 8 has an id, a status and a workflow but none of the other values, so each of those must
    // come as -1.
    const JobNoticeValues& values = jobList.handedIn.front();
    EXPECT_EQ(8, values.jobId);
    EXPECT_EQ(33, values.status);
    for (const int value :
        { values.displayStatus, values.copy, values.printProgress, values.outputProgress, values.processProgress })
        EXPECT_EQ(-1, value);
}

// Refusals return a code and must leave the job list alone. The list of calls checked at the end
// covers all three notifications.
TEST_F(DispatchTest, BadNotificationsChangeNothing)
{
    // A ticket that answers with another id, and a job without a status, are left alone.
    SetInt(kTicketKindJob, 8, "General/ID", 9);
    EXPECT_EQ(JobListResult::JobMismatch, Notify(1, kTicketKindJob, 8, "Job/Identification/Status"));
    // The id is right here, so the check goes on and stops at the missing status.
    SetInt(kTicketKindJob, 10, "General/ID", 10);
    EXPECT_EQ(JobListResult::NotReady, Notify(1, kTicketKindJob, 10, "Job/Identification/Status"));
    // Removing a job that has no row is no error.
    EXPECT_EQ(0, Notify(5, kTicketKindJob, 42, "General/ID"));
    // Only the removal shows up, so neither refused notification added or updated a row.
    EXPECT_EQ((std::vector<std::string> { "Remove 42" }), jobList.calls);
}

// Status 1 makes an ordinary listed job disappear. A collection is the exception: it keeps its row
// and only its status is shown anew.
TEST_F(DispatchTest, ACollectionWhoseStatusBecomesOneStays)
{
    AddJob(20, 1);
    SetInt(kTicketKindJob, 20, "Input/FileType", kFileTypeCollection);
    // The row is there beforehand, so no AddJob call gets into the expected list.
    jobList.parents[20] = -1;
    Notify(1, kTicketKindJob, 20, "Job/Identification/Status");
    EXPECT_EQ((std::vector<std::string> { "Status 20" }), jobList.calls);
}

// The preview shows no job here, so the event cannot depend on job 7 being the shown one. Display
// status 210 queues it, 207 does not.
TEST_F(DispatchTest, VerificationStatesQueueTheDisplayEventForAnyJob)
{
    AddJob(7, 193);
    jobList.parents[7] = -1;
    for (const auto& [display, queued] : { std::pair { 210, true }, std::pair { 207, false } }) {
        SCOPED_TRACE(display);
        SetInt(kTicketKindJob, 7, "Job/Display/Status", display);
        Notify(1, kTicketKindJob, 7, "Job/Display/Status");
        const auto events = sink.Take();
        EXPECT_EQ(queued ? 1u : 0u, events.size());
    }
}

// The examined values of any job (shown or not: the information page decides) queue one event each; other
// values queue none.
TEST_F(DispatchTest, InputValuesQueueTheInputChangedEventForTheirJob)
{
    AddJob(7, 193);
    jobList.parents[7] = -1;
    // The preview shows another job on purpose; the event must still come and carry 7.
    preview.shown = 3;
    struct Case {
        const char* path;
        std::vector<std::pair<wxEventType, long>> events;
    };
    // The last row shows that the separator belongs to the match: InputX/Other begins with the
    // same letters but is not under Input/.
    const Case cases[] = {
        { "Input/InputResolutionX", { { clJobInputChangedEvent, 7 } } },
        { "Input/Exif/Lens", { { clJobInputChangedEvent, 7 } } },
        { "Output/Preview/PageCount", {} },
        { "Job/Identification/Status", {} },
        { "InputX/Other", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Notify(1, kTicketKindJob, 7, c.path);
        EXPECT_EQ(c.events, sink.Take());
    }
}

// The page count in the notification is compared with the sheets the preview already has, so an
// unchanged count costs no reload.
TEST_F(DispatchTest, TheShownJobsPreviewFollowsItsPageCount)
{
    AddJob(7, 193);
    jobList.parents[7] = -1;
    preview.shown = 7;
    preview.sheets = 3;
    // Three sheets shown and three reported: nothing to do. With two shown and three reported, the
    // job is shown anew.
    Notify(1, kTicketKindJob, 7, "Output/Preview/PageCount", 3);
    EXPECT_TRUE(preview.calls.empty());
    preview.sheets = 2;
    Notify(1, kTicketKindJob, 7, "Output/Preview/PageCount", 3);
    EXPECT_EQ((std::vector<std::string> { "Show 7" }), preview.calls);
    // A member's change counts for its shown collection.
    AddJob(8, 193);
    // Job 8 becomes a member of the shown job 7. The reload names the member that changed, not the
    // collection.
    jobList.parents[8] = 7;
    preview.calls.clear();
    Notify(1, kTicketKindJob, 8, "Job/Display/Status");
    EXPECT_EQ((std::vector<std::string> { "Reload 8" }), preview.calls);
}

// Follows an export from start to end: the source waits in a pair, a copy arrives and is linked,
// its progress appears on the source's row, and its end clears everything away.
TEST_F(DispatchTest, TiffExportCopyIsLinkedStartedAndShownOnItsSource)
{
    AddJob(7, 33);
    jobList.parents[7] = -1;
    // Set only on the source, so the same value found on the copy later must have been carried
    // over.
    SetInt(kTicketKindJob, 7, "CMM/Active", 1);
    // Must come before the copy's first notification: a copy is taken only while a registered
    // source waits for one.
    ASSERT_TRUE(commands.RegisterTiffExport(7));
    AddJob(50, 176, 2);
    // A copy before any export waits for one is left alone.
    AddJob(51, 176, 2);
    // The first copy takes the waiting pair. The link is written both ways: 7 into the copy's
    // ticket and 50 into the source's.
    Notify(1, kTicketKindJob, 50, "Job/Identification/Status");
    EXPECT_EQ(7, library.TicketAt(kTicketKindJob, 50).Get("Job/Identification/PalindoOriginalJobTicketID", -1)->i);
    EXPECT_EQ(50, library.TicketAt(kTicketKindJob, 7).Get("Job/Identification/PalindoTiffID", -1)->i);
    EXPECT_EQ(1, library.TicketAt(kTicketKindJob, 50).Get("CMM/Active", -1)->i);
    // Job 51 looks just like job 50, but no source is waiting any more, so it is refused with -1.
    EXPECT_EQ(-1, Notify(1, kTicketKindJob, 51, "Job/Identification/Status"));

    jobList.calls.clear();
    Notify(1, kTicketKindJob, 50, "Process/Progress/Percent");
    // The copy's own id does not appear: its progress is shown on the row of job 7.
    EXPECT_EQ((std::vector<std::string> { "Progress 7" }), jobList.calls);

    // The end: the source's row shows its own status again, the copy is deleted.
    SetInt(kTicketKindJob, 50, "Job/Identification/Status", JobStatus::Printed);
    // Emptied so that the single command counted below can only come from the end of the export.
    library.commands.clear();
    jobList.calls.clear();
    Notify(1, kTicketKindJob, 50, "Job/Identification/Status");
    // Both updates go to the source, none to the copy.
    EXPECT_EQ((std::vector<std::string> { "Status 7", "Status 7" }), jobList.calls);
    ASSERT_EQ(1u, library.commands.size());
    EXPECT_EQ(kCmdJobDelete, library.commands[0].name);
    EXPECT_TRUE(commands.GetTiffExportPairs().empty());
}

// ----- import ------------------------------------------------------------------------------------

namespace {

// Makes the missing folders first, since writing a file does not create them. One byte of content
// is enough, as only names and paths are checked.
void Touch(const wxString& path)
{
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    qeltest::WriteFileBytes(path, "x");
}

} // namespace

// Covers the walk through folders together with the record sent beside each file. Names with % are
// included because a name used as a format text would come out changed.
TEST_F(DispatchTest, ImportSendsEveryFileOfFoldersInOrderWithOneRecord)
{
    const wxString root = m_root.Path() + "/in";
    for (const char* name : { "a.tif", "b.tif", "c 100%.pdf", "sub/d.jpg", "sub/e.jpg" })
        Touch(root + "/" + name);
    // Hidden files are left out: this one must be missing from the list below.
    Touch(root + "/.hidden.tif");
    const wxString single = m_root.Path() + "/Bilder/summary %d.tif";
    Touch(single);
    EXPECT_EQ(0, commands.AddMultipleJobs({ root, single }, root, 1, false, false));
    // The files of a folder come before those of its subfolder, and the single file comes last, as
    // in the list passed in.
    const std::vector<std::string> expected = { "a.tif", "b.tif", "c 100%.pdf", "d.jpg", "e.jpg", "summary %d.tif" };
    // Only collects what was sent, for the message if the count is wrong.
    std::string sent;
    for (const auto& job : library.sentJobs)
        sent += job.first + "\n";
    // Stops the test on a wrong count, since the loop below indexes both lists in step.
    ASSERT_EQ(expected.size(), library.sentJobs.size()) << sent;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], library.sentJobs[i].second);
    for (const SendJobInfo& info : library.sentJobInfos) {
        // The record must give its own size, here 148 bytes. The target is the number passed to
        // the import, and the handle is the one from the reply, which stays 0 without a scripted
        // answer.
        EXPECT_EQ(148, info.size);
        EXPECT_EQ(1, info.importTarget);
        EXPECT_EQ(0, info.handleValue);
    }
    EXPECT_TRUE(reported.empty());
}

// The second file succeeds after the first one failed. The error must survive that success and be
// returned, and the report must name only the file that was refused.
TEST_F(DispatchTest, AFailedFileInsideAFolderIsReportedEvenWhenALaterOneWent)
{
    const wxString root = m_root.Path() + "/in";
    Touch(root + "/a.tif");
    Touch(root + "/b.tif");
    library.refusedSendPaths.insert((root + "/a.tif").utf8_string());
    EXPECT_EQ(kComErrorFile, commands.AddMultipleJobs({ root }, root, 1, false, false));
    ASSERT_EQ(1u, reported.size());
    EXPECT_NE(wxNOT_FOUND, reported[0].Find("a.tif"));
    EXPECT_EQ(wxNOT_FOUND, reported[0].Find("b.tif"));
    // A refused file does not end the walk. The library counts the refused attempt too, hence two.
    EXPECT_EQ(2u, library.sentJobs.size());
}

// The same folder comes three times, once with a trailing separator. Comparing the raw texts would
// take that spelling for another folder and send the file twice.
TEST_F(DispatchTest, AFolderReachedTwiceIsSentOnce)
{
    const wxString root = m_root.Path() + "/in";
    Touch(root + "/a.tif");
    EXPECT_EQ(0, commands.AddMultipleJobs({ root, root + "/", root }, root, 1, false, false));
    EXPECT_EQ(1u, library.sentJobs.size());
}

TEST_F(DispatchTest, ImportWithoutLoginSendsNothingAndAFailedHandleStopsIt)
{
    const wxString file = m_root.Path() + "/a.tif";
    Touch(file);
    // Makes the request for a send handle fail. Without a handle no file may go out, and the
    // caller gets that error.
    library.commandResult = kComErrorNotAlive;
    EXPECT_EQ(kComErrorNotAlive, commands.AddMultipleJobs({ file }, file, 1, false, false));
    EXPECT_TRUE(library.sentJobs.empty());
    library.commandResult = 0;
    // Logged out, the import also sends nothing but returns 0, so callers cannot tell this case
    // from a success by the code alone.
    manager->Logout(0);
    EXPECT_EQ(0, commands.AddMultipleJobs({ file }, file, 1, false, false));
    EXPECT_TRUE(library.sentJobs.empty());
}

// The fourth argument decides whether the handle is sent as received or with its bits inverted:
// 0x1234 is 4660 and goes out as -4661.
TEST_F(DispatchTest, OptionAComplementsTheSendHandle)
{
    library.onCommand = [](const std::string& name, void* data, int32_t) {
        if (name == kCmdGetSendJobHandle)
            static_cast<RemoteCommandBlock*>(data)->value = 0x1234;
    };
    const wxString file = m_root.Path() + "/a.tif";
    Touch(file);
    EXPECT_EQ(0, commands.AddMultipleJobs({ file }, file, 77, true, false));
    // Must hold before element 0 is read, and shows that one file brings one record.
    ASSERT_EQ(1u, library.sentJobInfos.size());
    EXPECT_EQ(~0x1234, library.sentJobInfos[0].handleValue);
    // 77 is the import's third argument and has to arrive unchanged, whatever is done to the
    // handle.
    EXPECT_EQ(77, library.sentJobInfos[0].importTarget);
}
