// The job, collection and maintenance commands of the main frame against the stand-in server: what reaches the
// server (its journal of command blocks and ticket writes) and how the list and the window follow; closing and
// restarting the frame; deferred dialogs, reveal and file drop.
#include "MainFrameFixture.h"
#include "ScreenGrab.h"
#include "controls/clSplitterWindow.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/ComGUIManager.h"
#include "core/FolderHelpers.h"
#include "core/ServerCommands.h"
#include "dialogs/PreferenceFiles.h"
#include "dialogs/PrintFromDialog.h"
#include "joblist/JobList.h"
#include "preview/LayoutScene.h"
#include "preview/QELPreviewWindow.h"
#include "shell/MenuHelpers.h"
#include "shell/MenuIds.h"

#include <wx/combobox.h>
#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/weakref.h>

#include <sstream>
#include "TestSupport.h"

namespace {

using qeltest::ScopedEnv;
using qeltest::WaitFor;
using qeltest::WaitForIdle;
using qeltest::WaitForWindowGone;

// Tests drive a real main frame through its job commands and menu events, then compare three
// records: command blocks decoded from the journal file, ticket values read over the server link,
// and the state of list, menus and windows. The journal and simulator variables are put in place
// before the frame is built. The journal is read from its start each time, so a command count is a
// running total, not what the last command added. A modal question holds up the command that
// raised it, so its answer has to be armed before the command is issued.
constexpr int kProcessedStatus = 33;

// One command block as the stand-in's journal records it.
struct JournalCommand {
    std::string name;
    // The block cut into 32-bit words, lowest byte first; the tests address its fields by word
    // index.
    std::vector<int32_t> words;
    // A word past the end reads as INT32_MIN, so a block that is too short fails its comparison
    // instead of reading outside the vector.
    int32_t Word(size_t i) const { return i < words.size() ? words[i] : INT32_MIN; }
    // The trailing job ids of a block with an id list.
    std::vector<int32_t> Ids() const
    {
        // The ids start at word 135. A block of 137 words therefore gives two ids, and one of 135
        // words or fewer gives an empty list.
        return words.size() > 135 ? std::vector<int32_t>(words.begin() + 135, words.end()) : std::vector<int32_t>();
    }
};

// Holds what a test's command leaves behind: the journal, the titles of answered dialogs and the
// revealed paths. The hooks and timers capture this object, so they write straight into its
// members.
class CommandsTest : public qeltest::MainFrameTest {
protected:
    void SetUp() override
    {
        MainFrameTest::SetUp();
        m_logThreshold = 3;
        m_journalPath = m_root.File("journal.txt");
        // Set here and not in BuildFrame, so both variables stay in force across a test that
        // closes its frame and builds a second one.
        m_journal = std::make_unique<ScopedEnv>("PALINDO_JOURNAL", m_journalPath);
        m_simulator = std::make_unique<ScopedEnv>("PALINDO_SIM_MODE", "step");
    }

    void TearDown() override
    {
        // The base goes first, so its teardown still runs with both variables set. They are then
        // released in the reverse order of their setting.
        MainFrameTest::TearDown();
        m_simulator.reset();
        m_journal.reset();
    }

    void BuildFrame()
    {
        Build(qeltest::ComLibraryFile());
        // A failed assertion leaves this method alone, not the calling test: the test is marked as
        // failed, the reveal hook is not installed, and the caller carries on.
        ASSERT_TRUE(m_frame->IsServerLinkReady()) << LogText();
        m_frame->SetRevealHook([this](const wxString& path) { m_revealed.push_back(path); });
    }

    ComGUIManager& Link() { return *m_frame->GetComGUIManager(); }
    JobList& List() { return *m_frame->GetJobList(); }

    // A small picture beside the test's files; its path.
    wxString Picture(const wxString& name)
    {
        const wxString path = m_root.File(name);
        wxImage image(64, 48);
        image.SetRGB(wxRect(0, 0, 64, 48), 200, 120, 30);
        // EXPECT and not ASSERT, since a fatal assertion needs a function returning void and this
        // one returns the path.
        EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_JPEG));
        return path;
    }

    size_t JobTicketCount()
    {
        // Collections keep their tickets under the job kind too, so tests compare with a count
        // taken just before the action and not with a fixed number.
        wxArrayInt ids;
        Link().GetTicketIds(kTicketKindJob, ids);
        return ids.size();
    }

    // Waits until the server holds the given number of job tickets.
    bool WaitForJobTickets(size_t count)
    {
        // The wait ends at the count or above it, the result demands equality. Waiting for 4 while
        // 5 tickets are there returns false at once instead of running into the time limit; a
        // count that is never reached returns false as well.
        WaitFor([this, count] { return JobTicketCount() >= count; });
        return JobTicketCount() == count;
    }

    void Reload()
    {
        // The list is read anew from the server's tickets, so jobs and collections made since the
        // last load can be selected. Tests call this after importing or creating and before
        // Select.
        ASSERT_EQ(List().LoadAllJobs(), 0);
        WaitForIdle();
    }

    void Select(std::initializer_list<int> ids)
    {
        wxArrayInt list;
        for (const int id : ids)
            list.Add(id);
        // The tests count on this replacing the earlier selection: in the collection test {b}
        // follows {collection}, and the block then names b alone.
        List().SelectJobs(list, false);
    }

    std::vector<JournalCommand> Commands(const std::string& name) const
    {
        std::vector<JournalCommand> commands;
        // The file is parsed from the start on each call, so the result holds the matching blocks
        // so far in the order they were sent. Take a fresh result after each command; an older
        // vector does not grow.
        std::stringstream lines(qeltest::ReadFileBytes(m_journalPath));
        std::string line;
        while (std::getline(lines, line)) {
            // Matches at position 0, and the space after the name keeps a command from matching
            // another whose name merely begins with it.
            if (line.rfind("command " + name + " ", 0) != 0)
                continue;
            JournalCommand command { name, {} };
            // The hex text runs from behind "bytes=", six characters long, to the end of the line.
            // A matching line is expected to contain that mark.
            const std::string hex = line.substr(line.find("bytes=") + 6);
            // Eight hex digits make one word; an incomplete group at the end is dropped.
            for (size_t i = 0; i + 8 <= hex.size(); i += 8) {
                uint32_t word = 0;
                // The bytes are taken from last to first, as the lowest one is written first:
                // "02010000" is read as 00, 00, 01, 02 and gives 0x0102, which is 258.
                for (int b = 3; b >= 0; --b)
                    word = (word << 8) | std::stoul(hex.substr(i + 2 * b, 2), nullptr, 16);
                // Signed, so that FFFFFFFF compares as -1.
                command.words.push_back(static_cast<int32_t>(word));
            }
            commands.push_back(command);
        }
        return commands;
    }

    bool JournalHas(const std::string& text) const
    {
        return qeltest::ReadFileBytes(m_journalPath).find(text) != std::string::npos;
    }

    // Answers the next modal message box with the given button, once it is up.
    void AnswerNextQuestion(int button)
    {
        // Arm this before the command: a modal dialog runs its own event loop inside the call that
        // opens it, and the timer fires from there. Arming again destroys the former timer, so an
        // answer that was not used up does not linger.
        m_answer = std::make_unique<wxTimer>();
        m_answer->Bind(wxEVT_TIMER, [this, button](wxTimerEvent&) {
            // The first modal wxDialog found is taken, whatever its kind, which is why the same
            // helper also closes the print setup and preferences dialogs.
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<wxDialog*>(window);
                if (dialog && dialog->IsModal()) {
                    // The title is noted before the dialog ends; tests tell by it which question
                    // was asked.
                    m_questions.push_back(dialog->GetTitle());
                    dialog->EndModal(button);
                    // One arming answers one dialog. The timer is stopped and not reset, because
                    // resetting would destroy the handler that is running at this moment.
                    m_answer->Stop();
                    return;
                }
            }
        });
        m_answer->Start(50);
    }

    wxString m_journalPath;
    std::unique_ptr<ScopedEnv> m_journal;
    std::unique_ptr<ScopedEnv> m_simulator;
    // A member because the timer has to outlive AnswerNextQuestion and tick while the command that
    // follows is held in its dialog.
    std::unique_ptr<wxTimer> m_answer;
    // Titles of the dialogs AnswerNextQuestion closed, oldest first, adding up over a test unless
    // it clears them. It hides the base fixture's member of the same name, so the two must not be
    // confused.
    std::vector<wxString> m_questions;
    std::vector<wxString> m_revealed;
};

// Each command runs on the same two selected jobs, and the blocks must come one per job in the
// order of the selection.
TEST_F(CommandsTest, PrintCancelPreviewAndExportReachTheServerForEachSelectedJob)
{
    BuildFrame();
    const int a = ImportJob("a.jpg");
    const int b = ImportJob("b.jpg");
    Reload();
    Select({ a, b });
    ASSERT_EQ(List().GetSelectionSummary().count, 2);

    m_frame->OnJobCommand(JobCommand::Print);
    auto print = Commands(kCmdSetJobStatus);
    ASSERT_EQ(print.size(), 2u);
    // Word 2 carries the id the command is about: the job here, the collection in the collection
    // commands.
    EXPECT_EQ(print[0].Word(2), a);
    EXPECT_EQ(print[1].Word(2), b);
    // Printing also switches the printer's online state on; the default false makes a missing
    // value fail.
    EXPECT_TRUE(Link().GetTicketBool(kTicketKindPrinter, 1, "Output/Prn/Printer/OnlineState", false));
    // The job items stay off until the states are computed again.
    EXPECT_FALSE(IsMenuItemEnabled(m_frame->GetFileMenu(), JobCommand::Print));

    m_frame->OnJobCommand(JobCommand::Cancel);
    auto abort = Commands(kCmdJobAbort);
    ASSERT_EQ(abort.size(), 2u);
    EXPECT_EQ(abort[0].Word(2), a);
    EXPECT_EQ(abort[1].Word(2), b);

    // Gives the job an id to lose, so that the -1 expected after the preview command can be told
    // from a value that was never there.
    Link().SetTicketInt(kTicketKindJob, a, "Job/Identification/PalindoTiffID", 77);
    m_frame->OnJobCommand(JobCommand::CalculatePreview);
    // This command is seen in the tickets: both jobs get the new status, and the id set above is
    // cleared.
    EXPECT_EQ(Link().GetTicketInt(kTicketKindJob, a, "Job/Identification/Status", 0), 194);
    EXPECT_EQ(Link().GetTicketInt(kTicketKindJob, b, "Job/Identification/Status", 0), 194);
    EXPECT_EQ(Link().GetTicketInt(kTicketKindJob, a, "Job/Identification/PalindoTiffID", 0), -1);

    m_frame->OnJobCommand(JobCommand::ExportToTiff);
    auto copies = Commands(kCmdJobCopy);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].Word(2), a);
    EXPECT_EQ(copies[1].Word(2), b);
    EXPECT_EQ(Link().GetTicketInt(kTicketKindWorkflow, 2, "Workflow/ConnectedPrinter/ID", -1), 2);
    EXPECT_EQ(Link().GetTicketInt(kTicketKindWorkflow, 2, "Workflow/InputState", -1), 1);
    // An export still pending sends no second copy.
    m_frame->OnJobCommand(JobCommand::ExportToTiff);
    // Still the total of 2 from the first export; a second copy per job would make it 4.
    EXPECT_EQ(Commands(kCmdJobCopy).size(), 2u);
}

// Print Setup asks for the print range first: Cancel prints nothing; OK writes the range into each job and prints.
TEST_F(CommandsTest, PrintSetupAsksForTheRangeAndThenPrints)
{
    BuildFrame();
    const int a = ImportJob("a.jpg");
    const int b = ImportJob("b.jpg");
    Reload();
    Select({ a, b });

    // The first run is cancelled, so the two blocks counted at the end of the test must both come
    // from the second run.
    AnswerNextQuestion(wxID_CANCEL);
    m_frame->OnJobCommand(JobCommand::PrintSetup);
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_questions[0], "Print Setup");
    EXPECT_TRUE(Commands(kCmdSetJobStatus).empty());

    // AnswerNextQuestion cannot be used here, as the fields have to be filled in before OK. A
    // local timer captured by reference is enough, because the command does not return until the
    // dialog has ended.
    wxTimer answer;
    answer.Bind(wxEVT_TIMER, [this, &answer](wxTimerEvent&) {
        PrintFromDialog* dialog = m_frame->GetPrintFromDialog();
        if (!dialog || !dialog->IsModal())
            return;
        // Stopped first: the waits below process events, and a timer still running would enter
        // this handler again while the dialog is being filled.
        answer.Stop();
        dialog->m_pCopiesSpinCtrl->SetValue(3.0);
        dialog->m_pPrintPageRadioBtn->SetValue(true);
        // Setting the radio button from code sends no event, so the page field is enabled by hand
        // before it gets its text.
        dialog->m_pPrintPagesTextCtrl->Enable();
        dialog->m_pPrintPagesTextCtrl->ChangeValue("1,3-4");
        // The dialog must be on the screen and painted before it is grabbed, as the picture is
        // taken from the screen.
        WaitFor([dialog] { return dialog->IsShownOnScreen(); });
        WaitForIdle();
        qeltest::GrabScreen(dialog->GetScreenRect())
            .SaveFile(qeltest::ArtifactDir() + "/PrintSetup.png", wxBITMAP_TYPE_PNG);
        dialog->EndModal(wxID_OK);
    });
    answer.Start(50);
    m_frame->OnJobCommand(JobCommand::PrintSetup);
    for (const int job : { a, b }) {
        SCOPED_TRACE(job);
        EXPECT_EQ(Link().GetTicketInt(kTicketKindJob, job, "Output/CopyCount", 0), 3);
        // 1 is what the page range button stands for in the ticket; the text typed beside it is
        // stored separately below.
        EXPECT_EQ(Link().GetTicketInt(kTicketKindJob, job, "Output/PrintPagesUsed", 0), 1);
        EXPECT_EQ(Link().GetTicketString(kTicketKindJob, job, "Output/PrintPages", ""), "1,3-4");
    }
    const auto print = Commands(kCmdSetJobStatus);
    ASSERT_EQ(print.size(), 2u);
    EXPECT_EQ(print[0].Word(2), a);
    EXPECT_EQ(print[1].Word(2), b);
}

// One collection goes through its commands in sequence, so each step depends on the collection and
// the selection left by the steps before it.
TEST_F(CommandsTest, CollectionCommandsSendTheirBlocksAndRestoreTheWorkflow)
{
    BuildFrame();
    const int a = ImportJob("a.jpg");
    const int b = ImportJob("b.jpg");
    const int c = ImportJob("c.jpg");
    Reload();
    // A value other than the expected 0, so the check after the command shows that the fill mode
    // was really written.
    Link().SetTicketInt(kTicketKindWorkflow, 1, "Nesting/FillMode", 3);

    Select({ a, b });
    m_frame->OnJobCommand(JobCommand::NewCollection);
    auto create = Commands(kCmdNestingCreate);
    ASSERT_EQ(create.size(), 1u);
    EXPECT_EQ(create[0].Word(4), 1) << "the value of a new collection";
    EXPECT_EQ(create[0].Ids(), (std::vector<int32_t> { a, b }));
    EXPECT_EQ(Link().GetTicketInt(kTicketKindWorkflow, 1, "Nesting/FillMode", -1), 0)
        << "fill mode follows automatic nesting (off)";
    EXPECT_FALSE(Link().GetTicketBool(kTicketKindWorkflow, 1, "Workflow/AutomaticNesting", true));
    EXPECT_EQ(List().GetSelectionSummary().count, 0) << "the selection is cleared";

    // The server notes the collection in its members' tickets, so its id is read from a member; -1
    // means the job has no parent.
    const int collection = Link().GetTicketInt(kTicketKindJob, a, "General/ParentID", -1);
    ASSERT_GE(collection, 0);
    // Brings the new collection into the list, where the next selections look for it.
    Reload();

    // A plain job in the selection: no collection is made.
    Select({ c, collection });
    m_frame->OnJobCommand(JobCommand::NewCollection);
    // The count stays at the 1 of the first creation, so the mixed selection sent no block.
    EXPECT_EQ(Commands(kCmdNestingCreate).size(), 1u);

    // Refresh of a member's collection: the collection is laid out again.
    Select({ a });
    m_frame->OnJobCommand(JobCommand::RefreshCollection);
    // Only the member is selected, yet the request is written to the ticket of its collection.
    EXPECT_EQ(Link().GetTicketInt(kTicketKindJob, collection, "Nesting/Process/ReArrange", 0), 1);
    // The default is true, so a value that is missing fails just like one that was not switched
    // off.
    EXPECT_FALSE(Link().GetTicketBool(kTicketKindJob, collection, "Workflow/OutputState", true));

    // Add to the collection: the chosen file is sent to the server as a new job.
    const wxString extra = Picture("extra.jpg");
    // Stands in for the file dialog. The path is captured by value, so the hook keeps its own
    // copy.
    m_frame->SetFileChooserHook([extra] { return wxArrayString(1, &extra); });
    Select({ collection });
    const size_t tickets = JobTicketCount();
    m_frame->OnJobCommand(JobCommand::AddJobToCollection);
    EXPECT_TRUE(WaitForJobTickets(tickets + 1));

    // Remove: the selected members move back out of their collection.
    Select({ b });
    m_frame->OnJobCommand(JobCommand::RemoveFromCollection);
    auto moveBack = Commands(kCmdNestingJobMoveBack);
    // Word 2 names the collection and the trailing list names the members that leave it.
    ASSERT_EQ(moveBack.size(), 1u);
    EXPECT_EQ(moveBack[0].Word(2), collection);
    EXPECT_EQ(moveBack[0].Ids(), (std::vector<int32_t> { b }));
}

TEST_F(CommandsTest, DeleteAsksFirstAndTheListFollows)
{
    BuildFrame();
    const int a = ImportJob("a.jpg");
    const int b = ImportJob("b.jpg");
    // Jobs still being taken in cannot be deleted: these two are done.
    for (const int job : { a, b }) {
        Link().SetTicketInt(kTicketKindJob, job, "Job/Identification/Status", kProcessedStatus);
        Link().SetTicketInt(kTicketKindJob, job, "Job/Display/Status", kProcessedStatus);
    }
    // The notifications of these writes are through before the list is read again.
    const auto listed = [this](int job) {
        // Judged by the record in the list and not by the ticket: a row that is missing, or has no
        // record yet, counts as not done.
        wxTreeItemId item;
        const JobItemInfo* record = List().FindJobItem(item, job, -1, 0) ? List().GetItemRecord(item) : nullptr;
        return record != nullptr && record->status == kProcessedStatus;
    };
    // Waits until the list has taken in the status writes, so that a late notification does not
    // disturb the rows counted after the reload.
    EXPECT_TRUE(WaitFor([&] { return listed(a) && listed(b); }));
    WaitForIdle();
    Reload();
    const size_t before = List().GetJobCount();

    Select({ a });
    AnswerNextQuestion(wxID_NO);
    m_frame->OnJobCommand(JobCommand::DeleteJob);
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_TRUE(Commands(kCmdJobDelete).empty()) << "No deletes nothing";

    Select({ a, b });
    AnswerNextQuestion(wxID_YES);
    m_frame->OnJobCommand(JobCommand::DeleteJob);
    // The refused question is still in the vector, so the second one makes two and stands at index
    // 1.
    ASSERT_EQ(m_questions.size(), 2u);
    EXPECT_EQ(m_questions[1], "Confirm");
    auto deletes = Commands(kCmdJobDelete);
    ASSERT_EQ(deletes.size(), 2u);
    EXPECT_EQ(deletes[0].Word(2), a);
    // Word 3 tells the server which kind of ticket the id belongs to.
    EXPECT_EQ(deletes[0].Word(3), kTicketKindJob);
    EXPECT_EQ(deletes[1].Word(2), b);
    // A row goes with the command; a notification of the job may show it again only while the server still
    // holds the job (the simulator removes it at its next step).
    WaitForIdle();
    // Counts the rows that have come back. With 5 jobs before and one of the two shown again, the
    // list must hold 5 - 2 + 1 = 4 rows.
    size_t deleting = 0;
    for (const int job : { a, b }) {
        wxTreeItemId item;
        if (!List().FindJobItem(item, job, -1, 0))
            continue;
        // A row may be there only while the ticket still exists; a removed ticket would give the
        // default -1.
        EXPECT_EQ(Link().GetTicketInt(kTicketKindJob, job, "General/ID", -1), job);
        ++deleting;
    }
    EXPECT_EQ(List().GetJobCount(), before - 2 + deleting);
    // The status bar must follow the same count as the list, returned rows included.
    EXPECT_EQ(
        m_frame->GetFrameStatusBar()->GetStatusText(0), wxString::Format("Total jobs: %zu", before - 2 + deleting));
}

TEST_F(CommandsTest, DeletingACollectionSendsOneCollectionDelete)
{
    BuildFrame();
    const int a = ImportJob("a.jpg");
    const int b = ImportJob("b.jpg");
    Reload();
    Select({ a, b });
    m_frame->OnJobCommand(JobCommand::NewCollection);
    const int collection = Link().GetTicketInt(kTicketKindJob, a, "General/ParentID", -1);
    ASSERT_GE(collection, 0);
    // The collection has to be a row of the list before it can be selected for deletion.
    Reload();
    Select({ collection });
    AnswerNextQuestion(wxID_YES);
    m_frame->OnJobCommand(JobCommand::DeleteJob);
    auto deletes = Commands(kCmdNestingDelete);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].Word(2), collection);
    // The members go with their collection, so no job delete block may appear next to the one sent
    // for it.
    EXPECT_TRUE(Commands(kCmdJobDelete).empty()) << "members are not deleted one by one";
}

TEST_F(CommandsTest, CleanUpAllRemovesTemporaryFilesAndLogsEvenWhenTheRestIsDeclined)
{
    BuildFrame();
    // The No covers output files and job tickets; temporary files and logs are cleaned regardless,
    // as the counts below show.
    AnswerNextQuestion(wxID_NO);
    wxCommandEvent all(wxEVT_MENU, CleanUpItem::All);
    m_frame->ProcessWindowEvent(all);
    EXPECT_EQ(Commands(kCmdCleanTemporary).size(), 1u);
    EXPECT_EQ(Commands(kCmdCleanLogs).size(), 1u);
    EXPECT_TRUE(Commands(kCmdCleanOutput).empty());
    EXPECT_TRUE(Commands(kCmdCleanJobTickets).empty());

    // No answer is armed for this item: chosen by itself it is expected to send its command
    // directly. The total goes from 0 to 1, as the declined run above sent none.
    wxCommandEvent output(wxEVT_MENU, CleanUpItem::OutputFiles);
    m_frame->ProcessWindowEvent(output);
    EXPECT_EQ(Commands(kCmdCleanOutput).size(), 1u);
}

// The font download item asks first; a server without AppleTalk gets a note and no command; the item's label
// follows what the server was told.
TEST_F(CommandsTest, FontDownloadAsksAndItsLabelFollowsTheServer)
{
    BuildFrame();
    // A row gives the answer to choose and the state expected after it. starts and stops are
    // totals since the test began and label depends on the rows before, so the order of the rows
    // matters.
    struct Step {
        const char* name;
        int appleTalk;
        int answer;
        const char* question;
        size_t starts;
        size_t stops;
        const char* label;
    };
    const Step steps[] = {
        { "no AppleTalk", 0, wxID_OK, "Information", 0, 0, "Start Font Download..." },
        { "start declined", 1, wxID_NO, "Confirm", 0, 0, "Start Font Download..." },
        { "started", 1, wxID_YES, "Confirm", 1, 0, "Stop Font Download..." },
        { "stop declined", 1, wxID_NO, "Confirm", 1, 0, "Stop Font Download..." },
        { "stopped", 1, wxID_YES, "Confirm", 1, 1, "Start Font Download..." },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Link().SetTicketInt(kTicketKindSystem, 0, "System/AppleTalkPresent", step.appleTalk);
        // Cleared for each step, so exactly one question per step can be checked.
        m_questions.clear();
        AnswerNextQuestion(step.answer);
        wxCommandEvent event(wxEVT_MENU, ActionsMenu::FontDownload);
        m_frame->ProcessWindowEvent(event);
        ASSERT_EQ(m_questions.size(), 1u);
        EXPECT_EQ(m_questions[0], step.question);
        EXPECT_EQ(Commands(kCmdFontDownloadStart).size(), step.starts);
        EXPECT_EQ(Commands(kCmdFontDownloadStop).size(), step.stops);
        // Looked up again after each step. The label text is compared without mnemonic and
        // accelerator.
        wxMenuItem* item = m_frame->GetMenuBar()->FindItem(ActionsMenu::FontDownload);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetItemLabelText(), step.label);
    }
}

TEST_F(CommandsTest, RevealComposesThePathsFromTheTickets)
{
    BuildFrame();
    const int a = ImportJob("a.jpg");
    const int b = ImportJob("b.jpg");
    Reload();
    // The folders are plain values in the system ticket. Two of them are paths the test never
    // creates, so the expected results there come from joining strings.
    Link().SetTicketString(kTicketKindSystem, 0, "System/Folders/Log", "/srv/rip/Log");
    Link().SetTicketString(kTicketKindSystem, 0, "System/Folders/Job", "/srv/rip/Jobs");
    // The placeholder is replaced by the job folder: "$(JOB)/a.jpg" with "/srv/rip/Jobs" gives
    // "/srv/rip/Jobs/a.jpg".
    Link().SetTicketString(kTicketKindJob, a, "Input/Filename", "$(JOB)/a.jpg");
    const wxString print = m_root.File("print");
    // This folder is a real one, because the reveal of the processed file depends on whether a.prn
    // exists in it.
    wxFileName::Mkdir(print);
    Link().SetTicketString(kTicketKindSystem, 0, "System/Folders/Print", print);
    Link().SetTicketString(kTicketKindJob, a, "Output/Prn/Filename", "a.prn");

    auto reveal = [this](int id) {
        // Emptied first, so a command that reveals nothing gives "<nothing>" and not the path of
        // the call before.
        m_revealed.clear();
        wxCommandEvent event(wxEVT_MENU, id);
        m_frame->ProcessWindowEvent(event);
        return m_revealed.empty() ? wxString("<nothing>") : m_revealed.back();
    };
    Select({ a });
    EXPECT_EQ(reveal(RevealItem::JobFile), "/srv/rip/Jobs/a.jpg");
    EXPECT_EQ(reveal(RevealItem::LogFolder), "/srv/rip/Log/");
    EXPECT_EQ(reveal(RevealItem::ProcessedFile), print + "/") << "not processed yet: the folder";
    // The same command now finds the file and reveals it instead of its folder.
    qeltest::WriteFileBytes(print + "/a.prn", "x");
    EXPECT_EQ(reveal(RevealItem::ProcessedFile), print + "/a.prn");
    Select({ a, b });
    EXPECT_EQ(reveal(RevealItem::JobFile), "<nothing>") << "two jobs selected";

    // The preferences button shows the Preferences folder.
    m_revealed.clear();
    m_frame->OnJobCommand(JobCommand::RevealPreferencesFolder);
    ASSERT_EQ(m_revealed.size(), 1u);
    EXPECT_TRUE(m_revealed[0].EndsWith("/Preferences/")) << m_revealed[0];
}

TEST_F(CommandsTest, OnlyTheLastDeferredDialogOfABurstOpens)
{
    BuildFrame();
    std::vector<int> opened;
    m_frame->SetOpenedDialogHook([&opened](int which) { opened.push_back(which); });
    // The preferences dialog is modal: it is closed as soon as it is up.
    AnswerNextQuestion(wxID_CANCEL);
    m_frame->RequestDialog(MainFrame::kDialogSetupWizard);
    m_frame->RequestDialog(MainFrame::kDialogPreferences);
    WaitFor([&opened] { return !opened.empty(); });
    // Leaves time for the first request to open its dialog as well, should it still be pending;
    // otherwise the count of one would prove little.
    WaitForIdle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], MainFrame::kDialogPreferences);
    // A number that stands for no dialog: it is reported in the log, which is polled because the
    // request is handled later.
    m_frame->RequestDialog(42);
    WaitFor([this] { return LogText().Contains("Invalid function choice"); });
    EXPECT_TRUE(LogText().Contains("Invalid function choice in void MainFrame::OnOpenDialogTimer()"));
}

TEST_F(CommandsTest, FilesDroppedOnTheJobListAreImportedInOneCall)
{
    BuildFrame();
    // The test calls the drop handler directly, with no drag on the screen; the target sits on the
    // tree's inner window, not on the tree control.
    auto* target = dynamic_cast<wxFileDropTarget*>(List().GetTreeCtrl()->GetMainWindow()->GetDropTarget());
    ASSERT_NE(target, nullptr);
    wxArrayString files;
    for (const char* name : { "one.jpg", "two.jpg", "three.jpg" })
        files.Add(Picture(name));
    const size_t tickets = JobTicketCount();
    EXPECT_TRUE(target->OnDropFiles(5, 5, files));
    // Exactly three more tickets, so a file taken in twice would fail as well.
    EXPECT_TRUE(WaitForJobTickets(tickets + 3));
}

TEST_F(CommandsTest, PresetListFollowsThePreferencesFolder)
{
    BuildFrame();
    const wxString folder = m_frame->GetPreferencesFolder();
    ASSERT_FALSE(folder.empty());
    // A folder that is already there is as good as one created now.
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL) || wxDirExists(folder));
    m_frame->FillPresetList();
    auto* combo = dynamic_cast<wxComboBox*>(m_frame->GetMainToolBar()->FindWindow(JobCommand::PresetChoice));
    ASSERT_NE(combo, nullptr);
    // The one entry is "Default Settings", which is listed without a file of its own.
    EXPECT_EQ(combo->GetCount(), 1u);
    qeltest::WriteFileBytes(folder + "Studio.zpf", "x");
    qeltest::WriteFileBytes(folder + "notes.txt", "x");
    m_frame->FillPresetList();
    // The .zpf file is added under its name without the extension and notes.txt is passed over,
    // giving 2.
    EXPECT_EQ(combo->GetCount(), 2u);
    EXPECT_NE(combo->FindString("Studio"), wxNOT_FOUND);
    EXPECT_EQ(combo->GetValue(), "Default Settings");
}

// Choosing a preset in the toolbar's box loads its preference file into the server's tickets and the settings;
// "Default Settings" loads nothing; a damaged preset is refused with a message and changes nothing.
TEST_F(CommandsTest, ChoosingAPresetLoadsItsPreferenceFile)
{
    BuildFrame();
    const wxString folder = m_frame->GetPreferencesFolder();
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL) || wxDirExists(folder));
    PreferenceFileContext context;
    context.ticketAccess = &Link();
    context.serverCommands = m_frame->GetServerCommands();
    context.settings = m_settings.get();
    context.ticketsFolder = GetTicketsFolder();
    context.productType = m_frame->GetProductType();
    // The preset is made from the present state: set the values, write the file, then set other
    // values, so that loading it later makes a visible difference.
    Link().SetTicketString(kTicketKindWorkflow, 1, "Workflow/Name", "Studio workflow", -1, 1);
    m_settings->SetLong("ColorThemeType", 3);
    ASSERT_EQ(WritePreferencesFile(context, folder + "Studio.zpf", nullptr), "");
    qeltest::WriteFileBytes(folder + "Broken.zpf", "not a preference file");
    Link().SetTicketString(kTicketKindWorkflow, 1, "Workflow/Name", "Current workflow", -1, 1);
    m_settings->SetLong("ColorThemeType", 1);
    m_frame->FillPresetList();
    wxComboBox* combo = m_frame->GetPresetCombo();
    ASSERT_NE(combo, nullptr);
    // "Default Settings", Studio and Broken: the damaged file is listed too and is refused only
    // when chosen.
    ASSERT_EQ(combo->GetCount(), 3u);

    const auto choose = [combo](const wxString& name) {
        // Selecting from code sends no event, so the combo box event a user's choice would raise
        // is built and sent by hand.
        combo->SetSelection(combo->FindString(name));
        wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
        event.SetEventObject(combo);
        event.SetString(name);
        event.SetInt(combo->GetSelection());
        combo->GetEventHandler()->ProcessEvent(event);
    };
    const auto selected = [this] {
        // Loaded into a separate object, so this sees what the choice has stored and not merely
        // what m_settings holds in memory.
        clSettingsXml stored;
        stored.SetLogger(&m_logger);
        EXPECT_TRUE(stored.LoadDefault());
        wxString name;
        stored.GetString("SettingSelected", &name, wxString());
        return name;
    };
    const auto theme = [this] {
        long value = 0;
        m_settings->GetLong("ColorThemeType", &value, 0);
        return value;
    };

    choose("Default Settings");
    EXPECT_EQ(Link().GetTicketString(kTicketKindWorkflow, 1, "Workflow/Name", ""), "Current workflow");
    EXPECT_EQ(selected(), "Default Settings");

    choose("Studio");
    EXPECT_EQ(Link().GetTicketString(kTicketKindWorkflow, 1, "Workflow/Name", ""), "Studio workflow");
    EXPECT_EQ(theme(), 3);
    EXPECT_EQ(selected(), "Studio");

    // Set back first, so a damaged preset that changed the name could not hide behind the value
    // Studio left.
    Link().SetTicketString(kTicketKindWorkflow, 1, "Workflow/Name", "Current workflow", -1, 1);
    AnswerNextQuestion(wxID_OK);
    choose("Broken");
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_EQ(m_questions[0], "QEL Palindo");
    EXPECT_EQ(Link().GetTicketString(kTicketKindWorkflow, 1, "Workflow/Name", ""), "Current workflow");
    // Still the 3 loaded with Studio, since the refused preset leaves the settings alone.
    EXPECT_EQ(theme(), 3);
}

TEST_F(CommandsTest, ClosingAndRestartingRestoresGeometryDocksViewOptionsAndColumns)
{
    BuildFrame();
    m_frame->SetSize(1000, 650);
    WaitFor([this] { return m_frame->GetSize() == wxSize(1000, 650); });
    WaitForIdle();
    m_frame->ExecuteViewCommand(ViewMenu::HideProperties);
    // The view options are set on the scene itself, not through the menu; closing has to collect
    // them from there.
    CLayoutScene* scene = m_frame->GetPreviewWindow()->GetScene();
    ASSERT_NE(scene, nullptr);
    scene->SetGridShown(true);
    scene->SetRulers(0, 0);
    scene->SetSnapToObjects(false);
    m_frame->ExecuteViewCommand(ViewMenu::HideStatusBar);
    m_frame->Close(true);
    // Closing destroys the window later, from the event loop. The pointer is cleared once it is
    // gone, so that nothing uses a dead frame.
    EXPECT_TRUE(WaitForWindowGone(m_frame));
    m_frame = nullptr;

    // Read before the second frame is built, so the values are those the closing frame wrote. Each
    // default passed below differs from the expected value, so a missing key fails.
    clSettingsXml saved;
    saved.SetLogger(&m_logger);
    ASSERT_TRUE(saved.LoadDefault());
    long value = 0;
    saved.GetLong("MainFormWidth", &value, 0);
    EXPECT_EQ(value, 1000);
    // The key is spelled this way in the settings; it must match the stored spelling to be found.
    saved.GetLong("PopertySplitterDock", &value, 0);
    EXPECT_EQ(value, 2);
    bool flag = true;
    saved.GetBool("ShowStatusBar", &flag, true);
    EXPECT_FALSE(flag);
    saved.GetLong("JobListColumn/SortedColumn", &value, 0);
    // The test sets no sorting, so this is the default column, the same 7 the test of invalid
    // values falls back to.
    EXPECT_EQ(value, 7);
    saved.GetLong("JobListColumn/AppProductType", &value, 0);
    EXPECT_GT(value, 0);
    saved.GetLong("LanguageSelected", &value, -1);
    EXPECT_EQ(value, 0) << "written when missing";

    BuildFrame();
    EXPECT_EQ(m_frame->GetSize(), wxSize(1000, 650));
    EXPECT_EQ(m_frame->GetPropertiesSplitter()->GetDockState(), 2);
    // A hidden status bar does not exist in the new frame, so a null pointer is the expected
    // state.
    EXPECT_EQ(m_frame->GetFrameStatusBar(), nullptr);
    wxMenu* view = m_frame->GetViewMenu();
    EXPECT_TRUE(view->FindItem(ViewMenu::Grid)->IsChecked());
    EXPECT_FALSE(view->FindItem(ViewMenu::Rulers)->IsChecked());
    EXPECT_FALSE(view->FindItem(ViewMenu::SnapToObjects)->IsChecked());
    // The hidden state turns the label round: the item now offers to show the pane.
    EXPECT_EQ(view->FindItem(ViewMenu::HideProperties)->GetItemLabel(), "Show Properties\tF5");
    EXPECT_EQ(view->FindItem(ViewMenu::HideStatusBar)->GetItemLabel(), "Show Status Bar\tF8");
    // The restored rulers' switch also gives their room back to the sheet: no empty band along the edges.
    CLayoutScene* restored = nullptr;
    // The scene may not exist yet just after the build and gets its options later, so it is
    // fetched again on each poll.
    ASSERT_TRUE(WaitFor([&] {
        restored = m_frame->GetPreviewWindow()->GetScene();
        return restored && !restored->RulersShown();
    }));
    EXPECT_EQ(restored->RulerWidth(), 0);
    EXPECT_EQ(restored->RulerHeight(), 0);
    // With both rulers off the sheet's view takes the whole window width.
    EXPECT_FLOAT_EQ(restored->ViewWidth(), restored->WindowWidth());
}

TEST_F(CommandsTest, SavedValuesOutOfRangeFallBackToTheDefaults)
{
    {
        // The block ends the settings object after its values are saved, before the frame is built
        // and reads them.
        clSettingsXml settings;
        settings.SetLogger(&m_logger);
        settings.LoadDefault();
        settings.SetLong("MainFormWidth", 480);
        settings.SetLong("PreviewSplitterDock", 9);
        settings.SetDouble("PreviewBackgroundRed", 7.0);
        settings.SetLong("JobListColumn/AppProductType", 999);
        settings.SetLong("JobListColumn/SortedColumn", 3);
        settings.Save();
    }
    BuildFrame();
    // Each bad value is replaced by its own default: width 480 by 900, dock state 9 by 0, red 7.0
    // by 0.5.
    EXPECT_EQ(m_frame->GetSize().x, 900);
    EXPECT_EQ(m_frame->GetPreviewSplitter()->GetDockState(), 0);
    float red = 0, green = 0, blue = 0;
    m_frame->GetPreviewWindow()->GetBackgroundColour(red, green, blue);
    EXPECT_FLOAT_EQ(red, 0.5f);
    // The stored column 3 would be usable by itself; it is dropped because it was saved under
    // product type 999.
    EXPECT_EQ(List().GetColumnSettings().sortedColumn, 7) << "columns of another product type are not used";
}

TEST_F(CommandsTest, ABusyJobAtCloseAsksAndNoKeepsTheWindowOpen)
{
    BuildFrame();
    const int a = ImportJob("a.jpg");
    // With this status the job counts as busy when the window is closed, which brings up the
    // question.
    Link().SetTicketInt(kTicketKindJob, a, "Job/Identification/Status", 32);
    Reload();
    AnswerNextQuestion(wxID_NO);
    // Not forced, so the No can veto the close.
    m_frame->Close(false);
    WaitFor([this] { return !m_questions.empty(); });
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_TRUE(m_frame->IsShown());
    EXPECT_FALSE(m_frame->IsClosing());
    // The session with the server goes on after the refusal; the id would read 0 if the ticket had
    // none.
    EXPECT_NE(Link().GetTicketInt(kTicketKindSystem, 0, "System/SessionId", 0), 0);

    AnswerNextQuestion(wxID_YES);
    m_frame->Close(false);
    EXPECT_TRUE(WaitForWindowGone(m_frame));
    EXPECT_EQ(m_questions.size(), 2u);
    m_frame = nullptr;
}

TEST_F(CommandsTest, ExitWithoutChangesClosesWithoutAQuestion)
{
    BuildFrame();
    wxCommandEvent exit(wxEVT_MENU, FileMenu::Exit);
    m_frame->ProcessWindowEvent(exit);
    // The frame is marked as closing at once, while the window itself goes later, hence the wait
    // below.
    EXPECT_TRUE(m_frame->IsClosing());
    EXPECT_TRUE(WaitForWindowGone(m_frame));
    EXPECT_TRUE(m_questions.empty());
    m_frame = nullptr;
}

} // namespace

namespace {

// A close among the events a job command lets run between jobs: the command finishes on a living window, which
// goes once the command has returned.
TEST_F(CommandsTest, ACloseWhileACommandRunsWaitsForTheCommandsEnd)
{
    BuildFrame();
    const int a = ImportJob("a.jpg");
    const int b = ImportJob("b.jpg");
    const int c = ImportJob("c.jpg");
    Reload();
    Select({ a, b, c });
    ASSERT_EQ(List().GetSelectionSummary().count, 3);

    // The weak reference turns null when the window is destroyed, while m_frame would go on
    // pointing at freed memory.
    wxWeakRef<wxWindow> frame(m_frame);
    // The session ends (the close asks nothing) while the command runs.
    m_frame->CallAfter([this] { m_frame->CloseForSystem(); });
    m_frame->OnJobCommand(JobCommand::Cancel);
    // Checked before m_frame is used again, and fatal, because the lines after it need a living
    // window.
    ASSERT_TRUE(frame) << "the window went while its command still ran";
    EXPECT_TRUE(m_frame->IsClosing());
    // All three jobs were cancelled, so the close did not cut the command short.
    EXPECT_EQ(Commands(kCmdJobAbort).size(), 3u);
    WaitFor([&frame] { return !frame; });
    EXPECT_FALSE(frame) << "the window stays after the command";
    m_frame = nullptr;
}

} // namespace
