// The job list in the main frame against the stand-in server: imported, dropped and hot-folder files become
// rows that follow the simulator, collections show their members, deleted jobs go, and choosing another job
// while the shown one has changes asks first.
#include "MainFrameFixture.h"
#include "ModalAnswerer.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"
#include "Platform/launcher/DesktopLauncher.h"
#include "ScreenGrab.h"
#include "controls/DialogIds.h"
#include "controls/clListBook.h"
#include "core/ComGUIManager.h"
#include "core/ServerCommands.h"
#include "core/TimeHelpers.h"
#include "core/Units.h"
#include "dialogs/PreferencesDialog.h"
#include "joblist/JobList.h"
#include "preview/QELPreviewWindow.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertyApplication.h"
#include "properties/clPropertyInfo.h"
#include "properties/print/clPropertySpecial.h"

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "TestSupport.h"
#include <functional>
#include <memory>

namespace {

using qeltest::MainFrameTest;

// Builds the string array that the frame and the ticket calls take. The order is kept, which
// matters where two arrays are matched by index, as the quality and paper names are further down.
wxArrayString Paths(std::initializer_list<wxString> paths)
{
    wxArrayString array;
    for (const wxString& path : paths)
        array.Add(path);
    return array;
}

using qeltest::WaitFor;
using qeltest::WaitForIdle;
using namespace std::chrono_literals;

// Gives the tests a built frame with a connected server, and ways to look at the list by job id or
// title. Tests keep job ids rather than tree items, because rows can be moved or deleted while
// events are handled; an item is looked up again when it is needed.
class JobListFrameTest : public MainFrameTest {
protected:
    // The base fixture has to be set up before Build. A failed ASSERT in here keeps gtest from
    // running the test body, so the tests use list and link without checking them again.
    void SetUp() override
    {
        MainFrameTest::SetUp();
        // Picture saves JPEG files and the real-files test loads some, which needs wxWidgets' JPEG
        // handler to be registered.
        wxInitAllImageHandlers();
        Build(qeltest::ComLibraryFile());
        ASSERT_TRUE(m_frame->IsServerLinkReady());
        list = m_frame->GetJobList();
        ASSERT_NE(nullptr, list);
        link = m_frame->GetComGUIManager();
    }

    // A picture file to import; the name may hold any character a user's file name holds.
    wxString Picture(const wxString& name, int width = 120, int height = 80)
    {
        // A colour gradient; the casts wrap modulo 256, so any size works. Red is 238 at x = 119
        // and starts again at 0 from x = 128; blue falls from 255 to 97 at y = 79.
        wxImage image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.SetRGB(x, y, static_cast<unsigned char>(x * 2), 120, static_cast<unsigned char>(255 - y * 2));
        const wxString path = m_root.File("pictures/" + name);
        // With wxPATH_MKDIR_FULL an existing folder is no error, so a test can make several
        // pictures one after the other.
        wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_JPEG));
        return path;
    }

    // Walks the direct children of the root, in the tree's order. Members of a collection are left
    // out, since they hang below the collection's row. The cookie carries the position from one
    // call to the next.
    std::vector<int> TopLevelJobs()
    {
        std::vector<int> ids;
        qel::wxTreeListCtrl* tree = list->GetTreeCtrl();
        wxTreeItemIdValue cookie = nullptr;
        for (wxTreeItemId it = tree->GetFirstChild(tree->GetRootItem(), cookie); it.IsOk();
             it = tree->GetNextChild(tree->GetRootItem(), cookie))
            ids.push_back(list->GetItemJobId(it));
        return ids;
    }

    // The text a user sees in one cell. A missing row gives "<no row>" instead of an empty text,
    // so a comparison with "" cannot pass for a job that is not listed. For the same reason a wait
    // for a non-empty cell needs the row to be there already.
    wxString Cell(int jobId, int column)
    {
        wxTreeItemId item;
        if (!list->FindJobItem(item, jobId, -1, 0))
            return "<no row>";
        return list->GetTreeCtrl()->GetItemText(item, column);
    }

    // Finds a job by the text of its name cell and gives the first match, or -1 when there is
    // none. It looks at top-level rows, so a job that has moved into a collection is no longer
    // found this way; keep its id from before the move.
    int JobCalled(const wxString& title)
    {
        for (const int id : TopLevelJobs()) {
            wxTreeItemId item;
            if (list->FindJobItem(item, id, -1, 0) && list->GetTreeCtrl()->GetItemText(item, kColumnName) == title)
                return id;
        }
        return -1;
    }

    // The folder that holds the server's preview folder: "/srv/Preview" gives "/srv". The hot
    // folder is looked for beside it.
    wxString ServerRoot()
    {
        return link->GetTicketString(kTicketKindSystem, 0, "System/Folders/Preview", "").BeforeLast('/');
    }

    // Both pointers come from m_frame in SetUp and are not deleted here.
    JobList* list = nullptr;
    ComGUIManager* link = nullptr;
};

} // namespace

// Follows two jobs from the import through processing and printing to the deletion of one of them.
// The server's work reaches the rows later than the calls return, so every step waits for the cell
// or row it needs.
TEST_F(JobListFrameTest, ImportedJobsFollowTheSimulatorAndDeletedOnesGo)
{
    // The percent signs matter: a title used as a printf format anywhere on its way to the row
    // would come out changed, and the search by title would not find it.
    const wxString first = Picture("Proof 100% %d.jpg");
    const wxString second = Picture("tall.jpg", 60, 120);
    EXPECT_EQ(0, m_frame->ImportChosenFiles(Paths({ first, second })));
    EXPECT_EQ(wxFileName(first).GetPath(), m_frame->GetLastImportFolder());
    // Both rows must be there before their ids are read, since JobCalled gives -1 until then.
    ASSERT_TRUE(WaitFor([this] { return JobCalled("Proof 100% %d.jpg") >= 0 && JobCalled("tall.jpg") >= 0; }));
    const int job = JobCalled("Proof 100% %d.jpg");
    // The simulator takes the job through analysing and loading to processed.
    ASSERT_TRUE(WaitFor([&] { return Cell(job, kColumnStatus).Contains("@Processed@"); })) << Cell(job, kColumnStatus);
    // The id is padded to five characters, so job 7 shows as four blanks and a 7.
    EXPECT_EQ(wxString::Format("%5d", job), Cell(job, kColumnJobId));
    EXPECT_EQ("JPEG", Cell(job, kColumnFileFormat));
    EXPECT_EQ("RGB", Cell(job, kColumnColorSpace));
    // The cell names the picture of the first page, and the next check shows that it is a path to
    // an existing file.
    EXPECT_TRUE(Cell(job, kColumnPreview).EndsWith("_1.jpg")) << Cell(job, kColumnPreview);
    EXPECT_TRUE(wxFileExists(Cell(job, kColumnPreview)));
    EXPECT_EQ(2u, list->GetJobCount());

    // Thumbnails of a tall and a wide picture keep their proportions.
    wxTreeItemId item;
    ASSERT_TRUE(list->FindJobItem(item, JobCalled("tall.jpg"), -1, 0));
    const JobItemInfo* tall = list->GetItemRecord(item);
    // The 60 x 120 picture is scaled until its longer side is 128: 120 * 128 / 120 = 128 high and
    // 60 * 128 / 120 = 64 wide.
    EXPECT_EQ(128, tall->thumbnailHeight);
    EXPECT_EQ(64, tall->thumbnailWidth);

    // Printing moves the status through the print progress to printed.
    m_frame->GetServerCommands()->SetJobStatus(job);
    ASSERT_TRUE(WaitFor([&] { return Cell(job, kColumnStatus).Contains("@Printed@"); })) << Cell(job, kColumnStatus);

    list->GetTreeCtrl()->Refresh();
    // The item is looked up again on every poll, as the row may have changed in between. The
    // result of the wait is not used; the checks below report a thumbnail that did not come.
    WaitFor([&] {
        return list->FindJobItem(item, job, -1, 0)
            && static_cast<qel::wxTreeListNode*>(item.GetID())->GetThumbnail() != nullptr;
    });
    WaitForIdle();
    ASSERT_TRUE(list->FindJobItem(item, job, -1, 0));
    // The tree's item ids hold a plain pointer to its own node type, and the thumbnail is reached
    // through that node.
    const auto* node = static_cast<qel::wxTreeListNode*>(item.GetID());
    EXPECT_TRUE(node->GetThumbnail() != nullptr);
    qeltest::GrabScreen(m_frame->GetScreenRect())
        .SaveFile(qeltest::ArtifactDir() + "/joblist-frame-imported.png", wxBITMAP_TYPE_PNG);

    // A deleted job's row goes once the server removed it.
    m_frame->GetServerCommands()->DeleteJob(job);
    ASSERT_TRUE(WaitFor([&] { return !list->FindJobItem(item, job, -1, 0); }));
    // The tall picture's job is the one left, so the count follows the deletion.
    EXPECT_EQ(1u, list->GetJobCount());
}

// Two ways for a file to become a job without the import dialog: a drop onto the list, and the
// server's hot folder, where the frame takes no part and has to learn of the job from the server.
TEST_F(JobListFrameTest, DroppedAndHotFolderFilesBecomeJobs)
{
    const wxString dropped = Picture("dropped.jpg");
    // The drop target sits on the tree's inner main window, not on the control around it. Calling
    // it directly spares the test a real drag with the mouse.
    auto* target = dynamic_cast<wxFileDropTarget*>(list->GetTreeCtrl()->GetMainWindow()->GetDropTarget());
    ASSERT_NE(nullptr, target);
    EXPECT_TRUE(target->OnDropFiles(10, 10, wxArrayString(1, &dropped)));
    ASSERT_TRUE(WaitFor([this] { return JobCalled("dropped.jpg") >= 0; }));

    // A file put into the server's hot folder is taken as a job too.
    const wxString hot = ServerRoot() + "/HotFolder/hot.jpg";
    // Copied under another name and then renamed, so that hot.jpg appears complete in one step.
    // Copied straight to its final name, it could be picked up half written.
    ASSERT_TRUE(wxCopyFile(Picture("hot.jpg"), hot + ".copying"));
    ASSERT_TRUE(wxRenameFile(hot + ".copying", hot));
    ASSERT_TRUE(WaitFor([this] { return JobCalled("hot.jpg") >= 0; }));
    // Taking a file also removes it from the hot folder; otherwise it could be taken again.
    EXPECT_TRUE(WaitFor([&] { return !wxFileExists(hot); }));
}

// An import is all or nothing: one missing file refuses the whole choice with -1 and a single
// message that names the file.
TEST_F(JobListFrameTest, AChoiceWithAMissingFileImportsNothing)
{
    wxArrayString messages;
    // Collects the message texts, so that their number and wording can be checked.
    m_frame->SetImportMessageHook([&](const wxString& message) { messages.Add(message); });
    const wxString present = Picture("present.jpg");
    const wxString missing = m_root.File("pictures/missing.jpg");
    // The existing file comes first on purpose: a check made file by file during the import would
    // already have sent it to the server before reaching the missing one.
    EXPECT_EQ(-1, m_frame->ImportChosenFiles(Paths({ present, missing })));
    ASSERT_EQ(1u, messages.size());
    EXPECT_TRUE(messages[0].EndsWith(missing));
    // Proves that no job comes of a refused import: a job would arrive by a notification, so a bounded wait.
    qeltest::PumpFor(500ms);
    EXPECT_TRUE(TopLevelJobs().empty());
}

// Two processed jobs are put into a collection, after which their rows must hang below the
// collection's row.
TEST_F(JobListFrameTest, CollectionsShowTheirMembersAsChildren)
{
    EXPECT_EQ(0, m_frame->OpenFiles(Paths({ Picture("a.jpg"), Picture("b.jpg") }), "", 1, 0, 0));
    // The titles are searched again on each poll, because the ids are not known before the rows
    // arrive. Nesting starts once both jobs are processed.
    ASSERT_TRUE(WaitFor([this] {
        return JobCalled("a.jpg") >= 0 && JobCalled("b.jpg") >= 0 && Cell(JobCalled("a.jpg"), 0).Contains("@Processed@")
            && Cell(JobCalled("b.jpg"), 0).Contains("@Processed@");
    }));
    const int a = JobCalled("a.jpg");
    const int b = JobCalled("b.jpg");
    // The call returns 0 or an error and not the new collection's id, so the wait below has to
    // find the collection by its shape.
    EXPECT_EQ(0, m_frame->GetServerCommands()->CreateNesting(1, { a, b }));
    wxTreeItemId collection;
    ASSERT_TRUE(WaitFor([&] {
        for (const int id : TopLevelJobs()) {
            wxTreeItemId item;
            // The false counts direct children alone. Asking for exactly two keeps the wait going
            // while the collection's row exists but its members have not been moved yet.
            if (list->FindJobItem(item, id, -1, 0) && list->IsCollection(item)
                && list->GetTreeCtrl()->GetChildrenCount(item, false) == 2) {
                // Copied out, because item ends with the loop while the checks below need the row.
                collection = item;
                return true;
            }
        }
        return false;
    }));
    wxTreeItemId member;
    // FindJobItem also finds rows below a collection, which JobCalled does not; hence the id kept
    // from before.
    ASSERT_TRUE(list->FindJobItem(member, a, -1, 0));
    EXPECT_EQ(collection, list->GetTreeCtrl()->GetItemParent(member));
    EXPECT_TRUE(list->IsCollectionMember(member));
    EXPECT_EQ("Collection", Cell(list->GetItemJobId(collection), kColumnFileFormat));
    // The collection counts its members, not itself.
    EXPECT_EQ(2u, list->GetJobCount());
}

// Jobs written straight into the server's tickets, as another client or an earlier run leaves them: a
// job with hardly any values, members whose kind comes from their parent, and a job exported through a
// copy whose status, progress, errors and analysis time the row shows while its own values stay its own.
TEST_F(JobListFrameTest, RowsKeepFallbacksParentValuesAndTheCopysStatus)
{
    // Writes the smallest ticket the list shows as a job. A negative file type or an empty title
    // leaves that value out of the ticket altogether, which is how the bare job comes to test the
    // fallbacks. A parent of -1 puts the job at the top level.
    const auto makeJob = [this](int parent, int fileType, const wxString& title) {
        const int id = link->CreateTicket(kTicketKindJob);
        EXPECT_GE(id, 0);
        EXPECT_TRUE(link->SetTicketInt(kTicketKindJob, id, "General/ID", id));
        EXPECT_TRUE(link->SetTicketInt(kTicketKindJob, id, "General/ParentID", parent));
        EXPECT_TRUE(link->SetTicketInt(kTicketKindJob, id, "Job/Identification/WorkflowID", 1));
        EXPECT_TRUE(link->SetTicketInt(kTicketKindJob, id, "Job/Identification/Status", JobStatus::Loaded193));
        if (fileType >= 0) {
            EXPECT_TRUE(link->SetTicketInt(kTicketKindJob, id, "Input/FileType", fileType));
        }
        if (!title.empty()) {
            EXPECT_TRUE(link->SetTicketString(kTicketKindJob, id, "Input/Title", title));
        }
        return id;
    };
    // Stores a list of messages. The cells show the last one, so each list that has an older
    // message in front also proves which end is read.
    const auto setTexts = [this](int id, const char* path, std::initializer_list<const char*> texts) {
        wxArrayString values;
        for (const char* text : texts)
            values.Add(text);
        EXPECT_TRUE(link->SetTicketStringArray(kTicketKindJob, id, path, values));
    };

    // Has neither file type nor title, and no sizes, counts or messages either.
    const int bare = makeJob(-1, -1, "");
    const int collection = makeJob(-1, kFileTypeCollection, "Box");
    const int member = makeJob(collection, 1, "Inside");
    const int stepRepeat = makeJob(-1, kFileTypeCollection, "Sheet");
    // Both parents have the collection file type; this value is what makes "Sheet" a
    // step-and-repeat job and its member a step-and-repeat member.
    ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, stepRepeat, "StepRepeat/Active", 1));
    const int repeated = makeJob(stepRepeat, 1, "Repeated");
    const int hidden = makeJob(-1, 1, "Hidden");
    // This user id keeps the job out of the list, which the missing record below confirms.
    ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, hidden, "Job/Identification/UserID", 16777215));

    // The original gets values that differ from the copy's in every field that is compared:
    // progress 90 against 40, analysis time 1000 against 5, another error text. A value taken from
    // the wrong ticket therefore shows.
    const int original = makeJob(-1, 1, "Exported");
    ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, original, "Job/PrintTime", 7));
    ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, original, "Job/AnalyseTime", 1000));
    ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, original, "Print/Progress/Percent", 90));
    setTexts(original, "Process/ErrorMessage", { "own error" });
    setTexts(original, "Process/InfoMessage", { "first warning", "own warning" });
    // Made like any other job and then turned into a copy by its workflow and by naming the
    // original's ticket.
    const int copy = makeJob(-1, 1, "Copy");
    ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, copy, "Job/Identification/WorkflowID", 2));
    ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, copy, "Job/Identification/PalindoOriginalJobTicketID", original));
    // Status and display status differ, 36 and 37, so that the two cannot be mixed up unnoticed.
    ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, copy, "Job/Identification/Status", JobStatus::Processing36));
    ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, copy, "Job/Display/Status", JobStatus::Processing37));
    ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, copy, "Output/Progress/Percent", 40));
    ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, copy, "Job/AnalyseTime", 5));
    setTexts(copy, "Print/ErrorMessage", { "old print error", "copy failed" });
    // The link goes both ways: the copy names its original above, and here the original names its
    // copy. It has to be set before the list is loaded, since the row reads the copy's values
    // through it.
    ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, original, "Job/Identification/PalindoTiffID", copy));

    // Jobs of one printer model with different print qualities show each quality's media set.
    const int model = link->CreateTicket(kTicketKindPrinterModel);
    // The model's quality names and paper names belong together by index: "Draft" goes with
    // "Plain" and "Fine" with "Glossy".
    ASSERT_GE(model, 0);
    ASSERT_TRUE(
        link->SetTicketStringArray(kTicketKindPrinterModel, model, "Output/Quality/Name", Paths({ "Draft", "Fine" })));
    ASSERT_TRUE(
        link->SetTicketStringArray(kTicketKindPrinterModel, model, "CMM/PaperName", Paths({ "Plain", "Glossy" })));
    // "Unknown" is not among the model's qualities and takes the first paper, "Plain". "Fine"
    // comes a second time after other qualities of the same model, so a result remembered from the
    // row before would show up as a wrong paper.
    const std::pair<const char*, const char*> qualities[]
        = { { "Fine", "Glossy" }, { "Draft", "Plain" }, { "Unknown", "Plain" }, { "Fine", "Glossy" } };
    std::vector<int> qualityJobs;
    for (const auto& [quality, paper] : qualities) {
        const int id = makeJob(-1, 1, quality);
        ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, id, "Output/Prn/Printer/Model", model));
        ASSERT_TRUE(link->SetTicketString(kTicketKindJob, id, "Output/Quality/Name", quality));
        qualityJobs.push_back(id);
    }

    // Reads all the tickets written above in one go and has the rows ready on return, so the
    // checks below need no waiting.
    ASSERT_EQ(0, list->LoadAllJobs());
    for (size_t i = 0; i < qualityJobs.size(); ++i) {
        SCOPED_TRACE(qualities[i].first);
        EXPECT_EQ(qualities[i].second, Cell(qualityJobs[i], kColumnMediaSet));
    }
    // A quality changed after the fill is read again when its row is.
    ASSERT_TRUE(
        link->SetTicketStringArray(kTicketKindPrinterModel, model, "CMM/PaperName", Paths({ "Plain", "Matte" })));
    // The first job has "Fine", index 1, so its paper goes from "Glossy" to "Matte". A name kept
    // from the fill would still read "Glossy".
    ASSERT_EQ(0, list->RefreshJobItem(qualityJobs[0]));
    EXPECT_EQ("Matte", Cell(qualityJobs[0], kColumnMediaSet));
    // Gives the list's own record of a job, or null when the job has no row. The pointer belongs
    // to the list.
    const auto record = [this](int id) -> const JobItemInfo* {
        wxTreeItemId item;
        return list->FindJobItem(item, id, -1, 0) ? list->GetItemRecord(item) : nullptr;
    };

    // Every missing value takes its fallback.
    const JobItemInfo* plain = record(bare);
    // Ends the test here, as the checks below read through the pointer.
    ASSERT_NE(nullptr, plain);
    EXPECT_TRUE(plain->plainJob);
    EXPECT_EQ(-1, plain->fileType);
    EXPECT_EQ(1, plain->fileCount);
    EXPECT_EQ(-1, plain->copyCount);
    EXPECT_EQ(-1, plain->pageCount);
    EXPECT_EQ(-1, plain->fileSize);
    EXPECT_EQ(-1, plain->progress);
    EXPECT_EQ(-1, plain->parentFileType);
    EXPECT_EQ(0, plain->totalTime);
    // Without a picture size the thumbnail is a square of 128.
    EXPECT_EQ(128, plain->thumbnailWidth);
    EXPECT_EQ(128, plain->thumbnailHeight);
    EXPECT_EQ(0.0, plain->ripResolutionX);
    EXPECT_EQ("", Cell(bare, kColumnName));
    EXPECT_EQ("", Cell(bare, kColumnPreview));
    EXPECT_EQ("", Cell(bare, kColumnLastError));
    EXPECT_EQ("", Cell(bare, kColumnLastWarning));
    EXPECT_FALSE(plain->specialMedia);
    EXPECT_FALSE(plain->colorAdjustmentActive);
    // An unknown copy count is written out as -1, padded to five characters, while unknown pages
    // and sizes leave their cells empty.
    EXPECT_EQ("   -1", Cell(bare, kColumnCopies));
    EXPECT_EQ("", Cell(bare, kColumnPages));
    EXPECT_EQ("", Cell(bare, kColumnSize));

    // A member's kind is read through its parent.
    const JobItemInfo* inside = record(member);
    ASSERT_NE(nullptr, inside);
    // The member's own ticket says nothing of a collection. The list takes the kind from the
    // ticket named by General/ParentID.
    EXPECT_EQ(kFileTypeCollection, inside->parentFileType);
    EXPECT_TRUE(inside->collectionMember);
    EXPECT_FALSE(inside->stepRepeatMember);
    wxTreeItemId memberItem;
    wxTreeItemId parentItem;
    ASSERT_TRUE(list->FindJobItem(memberItem, member, -1, 0));
    ASSERT_TRUE(list->FindJobItem(parentItem, collection, -1, 0));
    // The parent's kind in the record is not enough: the row itself must also hang below the
    // collection.
    EXPECT_EQ(parentItem, list->GetTreeCtrl()->GetItemParent(memberItem));
    EXPECT_TRUE(record(collection)->collection);
    const JobItemInfo* sheetMember = record(repeated);
    ASSERT_NE(nullptr, sheetMember);
    // Told apart from an ordinary collection member by the parent's StepRepeat/Active.
    EXPECT_TRUE(sheetMember->stepRepeatMember);
    EXPECT_TRUE(record(stepRepeat)->stepRepeatJob);

    // The hidden user's job and the copy are not listed.
    EXPECT_EQ(nullptr, record(hidden));
    EXPECT_EQ(nullptr, record(copy));
    // Read from the server rather than the list: -1 would mean that the ticket is gone. Loading
    // the list must leave the copy out of the rows without deleting it.
    EXPECT_EQ(copy, link->GetTicketInt(kTicketKindJob, copy, "General/ID", -1))
        << "a copy its original still points at is kept";

    // The exported job shows the copy's status, progress, error and analysis time, with its own warning and
    // times beside them.
    const JobItemInfo* exported = record(original);
    ASSERT_NE(nullptr, exported);
    EXPECT_EQ(36, exported->status);
    EXPECT_EQ(37, exported->displayStatus);
    EXPECT_EQ(40, exported->progress);
    // The last of the copy's print errors, in place of the original's "own error".
    EXPECT_EQ("copy failed", Cell(original, kColumnLastError));
    // The copy has no warnings, and the last of the original's two is shown.
    EXPECT_EQ("own warning", Cell(original, kColumnLastWarning));
    // The original's print time and the copy's analysis time together: 7 + 5 = 12. With the
    // original's own analysis time it would be 1007.
    EXPECT_EQ(12, exported->totalTime);
    EXPECT_EQ("Exported", Cell(original, kColumnName));
}

// A job that moves into a collection and out again keeps every text its row shows: the list holds a job's
// texts in its cells only.
TEST_F(JobListFrameTest, AMovedJobKeepsItsCells)
{
    // Made as bare tickets instead of imports, so that no processing on the server changes the
    // cells between the snapshots.
    const int box = link->CreateTicket(kTicketKindJob);
    const int job = link->CreateTicket(kTicketKindJob);
    ASSERT_GE(box, 0);
    ASSERT_GE(job, 0);
    for (const int id : { box, job }) {
        ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, id, "General/ID", id));
        ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, id, "General/ParentID", -1));
        ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, id, "Job/Identification/WorkflowID", 1));
        ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, id, "Job/Identification/Status", JobStatus::Loaded193));
    }
    ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, box, "Input/FileType", kFileTypeCollection));
    ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, job, "Input/FileType", kFileTypePostScript));
    // Each path feeds a text cell, so a cell lost in a move shows as a difference. Two are
    // shortened for display: "/jobs/mover.pdf" to "mover.pdf" and "Best/Slow" to "Best".
    const std::pair<const char*, const char*> texts[] = {
        { "Input/Title", "Mover" },
        { "Input/Filename", "/jobs/mover.pdf" },
        { "Output/Prn/Printer/ModelName", "Wide 44" },
        { "Output/Prn/Specific/MediaSourceName", "Roll 2" },
        { "Output/Prn/BPL/HalftoneName", "Fine dots" },
        { "Output/Prn/Specific/PrintQualityName", "Best/Slow" },
        { "Input/CreationDate", "2024-05-06" },
        { "Input/CreationTime", "07:08" },
    };
    for (const auto& [path, text] : texts)
        ASSERT_TRUE(link->SetTicketString(kTicketKindJob, job, path, text));
    ASSERT_TRUE(link->SetTicketStringArray(kTicketKindJob, job, "Process/ErrorMessage", Paths({ "it failed" })));
    ASSERT_TRUE(link->SetTicketStringArray(kTicketKindJob, job, "Process/InfoMessage", Paths({ "a warning" })));
    ASSERT_EQ(0, list->LoadAllJobs());

    // A snapshot of every column, so that a column added to the list later is covered without a
    // change here.
    const auto cells = [this](int id) {
        std::vector<wxString> shown;
        for (int column = 0; column < kJobListColumnCount; ++column)
            shown.push_back(Cell(id, column));
        return shown;
    };
    const std::vector<wxString> before = cells(job);
    // These make sure that the first snapshot holds real texts. Two snapshots of empty cells, or
    // of a missing row, would be equal as well and prove nothing.
    ASSERT_EQ("Mover", before[kColumnName]);
    ASSERT_EQ("mover.pdf", before[kColumnFilename]);
    ASSERT_EQ("it failed", before[kColumnLastError]);
    ASSERT_EQ("Best", before[kColumnPrintResolution]);

    // The new parent has to be in the ticket first, because MoveJobToNewParent is handed nothing
    // but the row. The row may be deleted and made anew by the move, so the item is not used
    // afterwards and callers look the job up again.
    const auto move = [&](int parent) {
        EXPECT_TRUE(link->SetTicketInt(kTicketKindJob, job, "General/ParentID", parent));
        wxTreeItemId item;
        EXPECT_TRUE(list->FindJobItem(item, job, -1, 0));
        EXPECT_EQ(0, list->MoveJobToNewParent(item));
    };
    wxTreeItemId item;
    wxTreeItemId boxItem;
    move(box);
    ASSERT_TRUE(list->FindJobItem(item, job, -1, 0));
    ASSERT_TRUE(list->FindJobItem(boxItem, box, -1, 0));
    EXPECT_EQ(boxItem, list->GetTreeCtrl()->GetItemParent(item));
    EXPECT_TRUE(list->IsCollectionMember(item));
    // Every cell is compared, not just those filled above.
    EXPECT_EQ(before, cells(job));

    move(-1);
    ASSERT_TRUE(list->FindJobItem(item, job, -1, 0));
    // A parent of -1 brings the row back to the top level, directly below the root.
    EXPECT_EQ(list->GetTreeCtrl()->GetRootItem(), list->GetTreeCtrl()->GetItemParent(item));
    EXPECT_EQ(before, cells(job));

    // A parent that is not listed: the row leaves its place without the list reading the row it deleted.
    move(box + 1000);
    // With no listed parent to go to, the job has no row at all, while the collection it was never
    // moved into this time stays.
    EXPECT_FALSE(list->FindJobItem(item, job, -1, 0));
    EXPECT_TRUE(list->FindJobItem(boxItem, box, -1, 0));
}

using qeltest::ModalAnswerer;

// Goes through the three answers and the case without a question. The tests look at the selection,
// the shown job and the change mark together, since the answer must leave all three in agreement.
TEST_F(JobListFrameTest, ChoosingAnotherJobAsksAboutPendingChanges)
{
    EXPECT_EQ(0, m_frame->OpenFiles(Paths({ Picture("first.jpg"), Picture("second.jpg") }), "", 1, 0, 0));
    ASSERT_TRUE(WaitFor([this] { return JobCalled("first.jpg") >= 0 && JobCalled("second.jpg") >= 0; }));
    const int first = JobCalled("first.jpg");
    const int second = JobCalled("second.jpg");
    // A busy job neither asks nor saves: the question comes once both jobs are processed.
    ASSERT_TRUE(WaitFor([&] {
        return Cell(first, kColumnStatus).Contains("@Processed@")
            && Cell(second, kColumnStatus).Contains("@Processed@");
    }));
    qel::wxTreeListCtrl* tree = list->GetTreeCtrl();
    wxTreeItemId firstItem, secondItem;
    // Brings the first job back to the preview and its row into view before each round. The
    // preview follows the selection with a delay, so the wait is on the preview's job id. An
    // ASSERT that fails in here leaves the lambda, not the test.
    const auto showFirst = [&] {
        ASSERT_TRUE(list->FindJobItem(firstItem, first, -1, 0));
        tree->SelectItem(firstItem);
        ASSERT_TRUE(WaitFor([&] { return m_frame->GetPreviewWindow()->GetJobId() == first; }));
        tree->EnsureVisible(firstItem);
        WaitForIdle();
    };
    showFirst();

    // Clicks the second job's row with the real pointer and gives the number of questions asked,
    // or -1 when the row is not in view. The answerer must exist before the click, because a modal
    // question blocks until something answers it. A new one for each click keeps the counts apart.
    const auto clickSecond = [&](int answer) {
        ModalAnswerer answerer(answer);
        wxRect rect;
        // GetItemRect fails for a row that is not in view, so there would be no place to click.
        if (!list->FindJobItem(secondItem, second, -1, 0) || !tree->GetItemRect(secondItem, rect)) {
            ADD_FAILURE() << "the second job's row is not shown";
            return -1;
        }
        wxUIActionSimulator sim;
        // The rectangle is relative to the tree's inner main window, so that window converts it to
        // screen coordinates. The point lies 200 pixels into the row and halfway down its height.
        const wxPoint target = tree->GetMainWindow()->ClientToScreen(wxPoint(rect.x + 200, rect.y + rect.height / 2));
        sim.MouseMove(target);
        // The simulated move reaches the pointer a little later; a click sent too early would land
        // where the pointer was before.
        WaitFor([target] { return wxGetMousePosition() == target; });
        sim.MouseClick();
        // Either outcome ends the wait: after Cancel the second row is never selected, and without
        // changes no question comes.
        WaitFor([&] { return answerer.Asked() > 0 || tree->IsSelected(secondItem); });
        WaitForIdle();
        return answerer.Asked();
    };

    // Cancel keeps the selection and the changes.
    m_frame->GetPreviewWindow()->SetLayoutModified(true);
    EXPECT_EQ(1, clickSecond(DialogAnswer::Cancel));
    EXPECT_TRUE(tree->IsSelected(firstItem));
    EXPECT_FALSE(tree->IsSelected(secondItem));
    // The mark stays set, and the next click relies on it: it asks again without new changes being
    // made.
    EXPECT_TRUE(m_frame->GetPreviewWindow()->IsLayoutModified());
    EXPECT_EQ(first, m_frame->GetPreviewWindow()->GetJobId());

    // No drops them and the other job is shown.
    EXPECT_EQ(1, clickSecond(DialogAnswer::No));
    EXPECT_TRUE(tree->IsSelected(secondItem));
    EXPECT_FALSE(tree->IsSelected(firstItem));
    EXPECT_TRUE(WaitFor([&] { return m_frame->GetPreviewWindow()->GetJobId() == second; }));
    // The mark has to go with the dropped changes, or the second job would look changed as soon as
    // it is shown.
    EXPECT_FALSE(m_frame->GetPreviewWindow()->IsLayoutModified());

    // Yes accepts them and the other job is shown.
    showFirst();
    // Set once the first job is shown again, so that the changes belong to it and not to the job
    // being left.
    m_frame->GetPreviewWindow()->SetLayoutModified(true);
    EXPECT_EQ(1, clickSecond(DialogAnswer::Yes));
    EXPECT_TRUE(tree->IsSelected(secondItem));
    EXPECT_TRUE(WaitFor([&] { return m_frame->GetPreviewWindow()->GetJobId() == second; }));
    EXPECT_FALSE(m_frame->GetPreviewWindow()->IsLayoutModified());

    // Without changes nothing is asked.
    showFirst();
    // Cancel is the answer here on purpose: an unexpected question would raise the count and also
    // keep the second row from being selected.
    EXPECT_EQ(0, clickSecond(DialogAnswer::Cancel));
    EXPECT_TRUE(tree->IsSelected(secondItem));
}

// Two jobs with the same printer values differ in their printer model alone. Choosing one for the
// configured model must leave its values, and choosing the other must replace them.
TEST_F(JobListFrameTest, ChoosingAJobSetUpForAnotherPrinterDropsItsPrinterValues)
{
    EXPECT_EQ(0, m_frame->OpenFiles(Paths({ Picture("old printer.jpg"), Picture("same printer.jpg") }), "", 1, 0, 0));
    ASSERT_TRUE(WaitFor([this] { return JobCalled("old printer.jpg") >= 0 && JobCalled("same printer.jpg") >= 0; }));
    const int oldPrinter = JobCalled("old printer.jpg");
    const int samePrinter = JobCalled("same printer.jpg");
    ASSERT_TRUE(WaitFor([&] {
        return Cell(oldPrinter, kColumnStatus).Contains("@Processed@")
            && Cell(samePrinter, kColumnStatus).Contains("@Processed@");
    }));
    // Model 1 is configured and has media profiles; the first job was set up for model 2.
    ASSERT_TRUE(link->SetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Printer/Model", 1));
    // Both jobs get the same feed adjustment and resolution. One belongs to model 2 and the other
    // to model 1, the configured one, so the model is what decides.
    for (const auto& [job, model] : { std::pair { oldPrinter, 2 }, std::pair { samePrinter, 1 } }) {
        ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, job, "Output/Prn/Printer/Model", model));
        ASSERT_TRUE(link->SetTicketDouble(kTicketKindJob, job, "Output/Prn/Media/Spec/FeedAdjust", 1.25));
        ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, job, "Output/Prn/Printer/ResolutionX", 1440));
    }
    // Clears the selection first, so that the job is the single selected one. The preview showing
    // it is the sign that the choice has been handled.
    const auto show = [&](int job) {
        wxTreeItemId item;
        ASSERT_TRUE(list->FindJobItem(item, job, -1, 0));
        list->GetTreeCtrl()->UnselectAll();
        list->GetTreeCtrl()->SelectItem(item);
        ASSERT_TRUE(WaitFor([&] { return m_frame->GetPreviewWindow()->GetJobId() == job; }));
    };

    // The counter-case comes first: a matching model keeps both values.
    show(samePrinter);
    EXPECT_TRUE(link->HasTicketValue(kTicketKindJob, samePrinter, "Output/Prn/Media/Spec/FeedAdjust"));
    EXPECT_EQ(1440, link->GetTicketInt(kTicketKindJob, samePrinter, "Output/Prn/Printer/ResolutionX", -1));

    // The printer settings take the dropped values' place: the job then belongs to the configured printer.
    const auto printerValue = [&](const char* path) { return link->GetTicketInt(kTicketKindPrinter, 1, path, -7); };
    // These two conditions give the checks below their meaning. If the printer had a feed
    // adjustment, or also a resolution of 1440, a replaced value could not be told from one left
    // in place.
    ASSERT_FALSE(link->HasTicketValue(kTicketKindPrinter, 1, "Output/Prn/Media/Spec/FeedAdjust"));
    ASSERT_NE(1440, printerValue("Output/Prn/Printer/ResolutionX"));
    show(oldPrinter);
    EXPECT_FALSE(link->HasTicketValue(kTicketKindJob, oldPrinter, "Output/Prn/Media/Spec/FeedAdjust"));
    // Both sides use the fallback -7, so a resolution missing from both the printer and the job
    // counts as equal.
    EXPECT_EQ(printerValue("Output/Prn/Printer/ResolutionX"),
        link->GetTicketInt(kTicketKindJob, oldPrinter, "Output/Prn/Printer/ResolutionX", -7));
    // The model goes from 2 to 1, so the job matches the configured printer when it is chosen
    // next.
    EXPECT_EQ(1, link->GetTicketInt(kTicketKindJob, oldPrinter, "Output/Prn/Printer/Model", -1));
}

// Another printer chosen in the preferences while one job is selected: a job shown for another printer than the
// preferences' loses its printer values when the print settings changed; OK without a print change leaves it.
TEST_F(JobListFrameTest, PreferencesOkWithAnotherPrinterDropsTheSelectedJobsPrinterValues)
{
    EXPECT_EQ(0, m_frame->OpenFiles(Paths({ Picture("older job.jpg") }), "", 1, 0, 0));
    ASSERT_TRUE(WaitFor([this] { return JobCalled("older job.jpg") >= 0; }));
    const int job = JobCalled("older job.jpg");
    ASSERT_TRUE(WaitFor([&] { return Cell(job, kColumnStatus).Contains("@Processed@"); }));
    // Choosing the job resets nothing here (the model's own media profile is gone); the printer settings name one.
    ASSERT_TRUE(link->SetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Printer/Model", 1));
    link->RemoveTicketValue(kTicketKindPrinterModel, 1, "Output/Prn/Linearization/BPLPath", -1);
    ASSERT_TRUE(link->SetTicketString(kTicketKindPrinter, 1, "Output/Prn/Linearization/BPLPath", "$(PAPER)/A.zmp"));
    // The job is for model 2 while the printer settings name model 1; this mismatch is what makes
    // OK drop the values once a print setting changed.
    ASSERT_TRUE(link->SetTicketInt(kTicketKindJob, job, "Output/Prn/Printer/Model", 2));
    ASSERT_TRUE(link->SetTicketDouble(kTicketKindJob, job, "Output/Prn/Media/Spec/FeedAdjust", 1.25));
    wxTreeItemId item;
    ASSERT_TRUE(list->FindJobItem(item, job, -1, 0));
    list->GetTreeCtrl()->SelectItem(item);
    ASSERT_TRUE(WaitFor([&] { return m_frame->GetPreviewWindow()->GetJobId() == job; }));
    // The values must have survived the choosing of the job. Otherwise the checks after the dialog
    // would say nothing about the dialog.
    ASSERT_TRUE(link->HasTicketValue(kTicketKindJob, job, "Output/Prn/Media/Spec/FeedAdjust"));

    // Opens the preferences, lets edit change something and closes them with OK. Showing the
    // dialog blocks until it ends, so the timer is started first and does its work from within the
    // dialog's own event loop. The timer and edit are captured by reference, which holds because
    // they outlive the blocking call.
    const auto pressOk = [this](const std::function<void(wxDialog&)>& edit) {
        wxTimer ok;
        ok.Bind(wxEVT_TIMER, [this, &ok, &edit](wxTimerEvent&) {
            auto* dialog = dynamic_cast<wxDialog*>(m_frame->GetPreferencesDialog());
            // The dialog may not exist or not be modal yet when the timer fires; the next tick, 50
            // ms later, tries again.
            if (!dialog || !dialog->IsModal())
                return;
            // Stopped before edit runs, because an edit that waits handles events, and another
            // tick would then start a second edit and end the dialog twice.
            ok.Stop();
            edit(*dialog);
            dialog->EndModal(DialogAnswer::Ok);
        });
        ok.Start(50);
        m_frame->ShowPreferencesDialog(m_frame);
    };
    pressOk([](wxDialog&) {});
    EXPECT_TRUE(link->HasTicketValue(kTicketKindJob, job, "Output/Prn/Media/Spec/FeedAdjust"))
        << "no print setting changed";
    // Nor when OK comes once the dialog has settled, as a user's does: what the load itself set off is no change.
    pressOk([](wxDialog& dialog) { qeltest::WaitForChoicesDelivered(&dialog); });
    EXPECT_TRUE(link->HasTicketValue(kTicketKindJob, job, "Output/Prn/Media/Spec/FeedAdjust"))
        << "the preferences' load counted as a print change";

    pressOk([](wxDialog& dialog) {
        // The user shows the Printer page first, then its Special tab; each is built when first shown.
        auto& preferences = dynamic_cast<PreferencesDialog&>(dialog);
        // An ASSERT that fails in this lambda leaves the lambda alone. The timer handler goes on
        // to end the dialog, so the test does not hang.
        preferences.GetListBook()->SetSelection(PreferencesDialog::kPagePrinter);
        ASSERT_NE(preferences.GetPrintPanel(), nullptr);
        wxWindow* special = preferences.GetPrintPanel()->GetPages().at(kPrintSpecialTab);
        auto* tabs = dynamic_cast<wxNotebook*>(special->GetParent());
        ASSERT_NE(tabs, nullptr);
        // The tab is found by its window, so its position in the notebook need not equal its index
        // among the panel's pages.
        tabs->SetSelection(static_cast<size_t>(tabs->FindPage(special)));
        auto* suction = dynamic_cast<wxChoice*>(dialog.FindWindow(SpecialPageId::PaperSuction));
        ASSERT_NE(suction, nullptr);
        // Picks a row other than the present one, so that the setting really changes: 0 becomes 1,
        // anything else becomes 0.
        const int row = suction->GetSelection() == 0 ? 1 : 0;
        suction->SetSelection(row);
        // SetSelection on a wxChoice sends no event, so the one a user's choice would cause is
        // built by hand.
        wxCommandEvent choice(wxEVT_CHOICE, SpecialPageId::PaperSuction);
        choice.SetEventObject(suction);
        choice.SetInt(row);
        suction->GetEventHandler()->ProcessEvent(choice);
    });
    // Now a print setting has changed, and OK drops the selected job's values without the job
    // being chosen again.
    EXPECT_FALSE(link->HasTicketValue(kTicketKindJob, job, "Output/Prn/Media/Spec/FeedAdjust"));
    EXPECT_EQ(1, link->GetTicketInt(kTicketKindJob, job, "Output/Prn/Printer/Model", -1));
}

// A new length unit chosen in the preferences and taken with OK reaches the job list's size texts, the preview's
// rulers and the job information's size, without a restart.
TEST_F(JobListFrameTest, PreferencesUnitChangeReachesTheListThePreviewAndTheJobInformation)
{
    EXPECT_EQ(0, m_frame->OpenFiles(Paths({ Picture("sized job.jpg", 300, 200) }), "", 1, 0, 0));
    ASSERT_TRUE(WaitFor([this] { return JobCalled("sized job.jpg") >= 0; }));
    const int job = JobCalled("sized job.jpg");
    ASSERT_TRUE(WaitFor([&] { return Cell(job, kColumnStatus).Contains("@Processed@"); }));
    // The row is known to exist by now, so a non-empty cell is a real size and not the text for a
    // missing row.
    ASSERT_TRUE(WaitFor([&] { return !Cell(job, kColumnDimensions).empty(); }));
    wxTreeItemId item;
    ASSERT_TRUE(list->FindJobItem(item, job, -1, 0));
    list->GetTreeCtrl()->SelectItem(item);
    ASSERT_TRUE(WaitFor([&] { return m_frame->GetPreviewWindow()->GetJobId() == job; }));
    wxWindow* size = m_frame->FindWindow(kInfoSize);
    ASSERT_NE(size, nullptr);
    ASSERT_TRUE(WaitFor([&] { return !size->GetLabel().empty(); }));
    // The texts are compared with themselves before and after, so the test does not depend on the
    // unit set at the start or on how a size is written.
    const wxString listBefore = Cell(job, kColumnDimensions);
    const wxString infoBefore = size->GetLabel();
    const int unitBefore = m_frame->GetPreviewWindow()->GetUnit();

    wxTimer ok;
    // Runs inside the dialog's event loop, as the blocking call below returns only when the dialog
    // ends.
    ok.Bind(wxEVT_TIMER, [this, &ok](wxTimerEvent&) {
        auto* dialog = dynamic_cast<wxDialog*>(m_frame->GetPreferencesDialog());
        if (!dialog || !dialog->IsModal())
            return;
        ok.Stop();
        auto* units = dynamic_cast<wxChoice*>(dialog->FindWindow(ApplicationId::UnitsChoice));
        // Without the unit field the dialog is still closed with OK, so the test fails at the unit
        // check below and does not hang.
        if (units) {
            const int row = units->GetSelection() == 3 ? 0 : 3; // inch, or mm when inch was chosen
            units->SetSelection(row);
            // Sent by hand, since setting the selection from code causes no event.
            wxCommandEvent choice(wxEVT_CHOICE, ApplicationId::UnitsChoice);
            choice.SetEventObject(units);
            choice.SetInt(row);
            units->GetEventHandler()->ProcessEvent(choice);
        }
        dialog->EndModal(DialogAnswer::Ok);
    });
    ok.Start(50);
    m_frame->ShowPreferencesDialog(m_frame);
    // The three places may follow at different times. The result of the wait is not used, so that
    // the separate checks below can name the place that did not follow.
    WaitFor([&] {
        return static_cast<int>(clUnits::GetInstance().GetUnit()) == m_frame->GetPreviewWindow()->GetUnit()
            && listBefore != Cell(job, kColumnDimensions) && infoBefore != size->GetLabel();
    });

    const int unitAfter = static_cast<int>(clUnits::GetInstance().GetUnit());
    // Without a changed unit the comparisons below could not show anything, so the test ends here.
    ASSERT_NE(unitBefore, unitAfter) << "the unit choice was taken";
    EXPECT_EQ(unitAfter, m_frame->GetPreviewWindow()->GetUnit()) << "the preview's rulers";
    EXPECT_NE(listBefore, Cell(job, kColumnDimensions)) << "the job list's size text";
    EXPECT_NE(infoBefore, size->GetLabel()) << "the job information's size";
}

// Real files as a user has them: a 36-page PDF, a CMYK photo and a photo with a GPS position, made by the
// tools of installed packages. The list shows the true page count, colour space and the time the job came
// in; the preview shows the PDF's real pages.
TEST_F(JobListFrameTest, RealFilesShowTheirTruePagesColourSpaceDateAndPlace)
{
    // The three programs make the test files, so the test is skipped where one is missing instead
    // of failing.
    if (!Platform::FindProgram("gs") || !Platform::FindProgram("convert") || !Platform::FindProgram("exiftool"))
        GTEST_SKIP() << "Ghostscript, ImageMagick or exiftool is missing (run scripts/deps.sh)";
    const std::string dir = std::string(m_root.File("real").utf8_str());
    wxFileName::Mkdir(wxString::FromUTF8(dir), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // Every page of 595 x 842 points has a red rectangle from (60, 60) to (535, 782) with the page
    // number in white. The preview check below relies on this colour and these bounds.
    std::string ps = "%!PS\n<< /PageSize [595 842] >> setpagedevice /Helvetica-Bold findfont 90 scalefont setfont\n";
    for (int page = 1; page <= 36; ++page)
        ps += "0.9 0.2 0.1 setrgbcolor 60 60 475 722 rectfill 1 setgray 120 400 moveto (Page " + std::to_string(page)
            + ") show showpage\n";
    qeltest::WriteFileBytes(wxString::FromUTF8(dir + "/pages.ps"), ps);
    ASSERT_EQ(0,
        Platform::RunAndWait({ "gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=pdfwrite",
                                 "-sOutputFile=" + dir + "/Manual.pdf", dir + "/pages.ps" },
            60000));
    // Converted to CMYK when it is written, so the colour space column has something other than
    // RGB to show.
    ASSERT_EQ(0,
        Platform::RunAndWait(
            { "convert", "-size", "900x600", "gradient:cyan-magenta", "-colorspace", "CMYK", dir + "/Press.jpg" },
            60000));
    ASSERT_EQ(0, Platform::RunAndWait({ "convert", "-size", "640x480", "plasma:fractal", dir + "/Trip.jpg" }, 60000));
    // EXIF keeps a latitude as degrees, minutes and seconds: 48.8584 becomes 48, 51 and 30.24. The
    // check on the imported job therefore expects 48 at index 0.
    ASSERT_EQ(0,
        Platform::RunAndWait({ "exiftool", "-q", "-overwrite_original", "-Make=Vandel", "-Model=VX 100",
                                 "-GPSLatitude=48.8584", "-GPSLatitudeRef=N", "-GPSLongitude=2.2945",
                                 "-GPSLongitudeRef=E", "-GPSDateStamp=2024:05:17", dir + "/Trip.jpg" },
            60000));
    // Two seconds of slack, so that a stamp in whole seconds does not seem to lie before the
    // import.
    const wxDateTime before = wxDateTime::Now().Subtract(wxTimeSpan::Seconds(2));
    EXPECT_EQ(0,
        m_frame->ImportChosenFiles(Paths({ wxString::FromUTF8(dir + "/Manual.pdf"),
            wxString::FromUTF8(dir + "/Press.jpg"), wxString::FromUTF8(dir + "/Trip.jpg") })));
    ASSERT_TRUE(WaitFor(
        [this] { return JobCalled("Manual.pdf") >= 0 && JobCalled("Press.jpg") >= 0 && JobCalled("Trip.jpg") >= 0; }));
    const int pdf = JobCalled("Manual.pdf");
    const int cmyk = JobCalled("Press.jpg");
    const int trip = JobCalled("Trip.jpg");
    // Real files take longer than the small pictures of the other tests, hence the wait of up to
    // 60 seconds for each job.
    for (const int job : { pdf, cmyk, trip })
        ASSERT_TRUE(WaitFor([&] { return Cell(job, kColumnStatus).Contains("@Processed@"); }, 60s))
            << Cell(job, kColumnStatus);
    // The cell pads the number with blanks, which are taken off before comparing.
    EXPECT_EQ("36", Cell(pdf, kColumnPages).Strip(wxString::both));
    EXPECT_EQ("PDF", Cell(pdf, kColumnFileFormat));
    EXPECT_EQ("CMYK", Cell(cmyk, kColumnColorSpace));
    EXPECT_EQ("RGB", Cell(trip, kColumnColorSpace));
    // When the job came in, read back from the cell as the list wrote it.
    const wxString stamp = link->GetTicketString(kTicketKindJob, pdf, "Input/FileDateAndTime", "");
    const wxDateTime came = ParseTimeASN(stamp);
    // Ends the test for a stamp that cannot be read, as the comparisons below need a valid date.
    ASSERT_TRUE(came.IsValid()) << stamp;
    EXPECT_TRUE(came.IsBetween(before, wxDateTime::Now())) << stamp;
    // The ticket keeps the time in a form of its own, and the cell shows the same moment in the
    // local format.
    EXPECT_EQ(came.Format(kLocalDateTimeFormat), Cell(pdf, kColumnDateTime));
    // The photo's position arrives with it; the place is looked up from it without a hand edit.
    EXPECT_NEAR(link->GetTicketDoubleAt(kTicketKindJob, trip, 0, "Input/Exif/GPS/Latitude", 0), 48, 1e-9);
    EXPECT_EQ("N", link->GetTicketString(kTicketKindJob, trip, "Input/Exif/GPS/LatitudeRef", ""));
    EXPECT_EQ("Vandel", link->GetTicketString(kTicketKindJob, trip, "Input/Exif/CameraMake", ""));
    // The place name arrives after the job is processed, if it can be looked up at all. A missing
    // one is no failure; the country is checked when there is a name.
    const bool placed = WaitFor(
        [&] { return !link->GetTicketString(kTicketKindJob, trip, "Input/Exif/GPS/Location/Name", "").empty(); }, 30s);
    if (placed) {
        const wxString country = link->GetTicketString(kTicketKindJob, trip, "Input/Exif/GPS/Location/Country", "");
        EXPECT_TRUE(country.StartsWith("Fr")) << country; // Paris: France in the user's language
    }

    // The preview pages are the PDF's own: page 1 is mostly the drawn red, not a plain white sheet.
    const wxString previewPattern = link->GetTicketString(kTicketKindJob, pdf, "Output/Preview/Filename", "");
    const wxString previewFolder = link->GetTicketString(kTicketKindSystem, 0, "System/Folders/Preview", "");
    // The first and the last page, so that both ends of the page count have a picture of their
    // own.
    for (const int page : { 1, 36 }) {
        wxString name = previewPattern;
        // The ticket holds one pattern for all pages, with %d for the page number: "x_%d.jpg"
        // becomes "x_36.jpg" for the last page.
        name.Replace("%d", wxString::Format("%d", page));
        wxImage picture;
        ASSERT_TRUE(picture.LoadFile(previewFolder + "/" + name, wxBITMAP_TYPE_JPEG)) << name;
        EXPECT_EQ(1024, picture.GetHeight());
        // A point in the middle and a quarter down from the top. On the page that is about x = 297
        // and, counted from the bottom, y = 631: inside the red rectangle and well above the text,
        // whose baseline is at 400.
        const int x = picture.GetWidth() / 2, y = picture.GetHeight() / 4;
        // The drawn colour is about 230 red and 51 green. The limits leave room for colour
        // conversion and JPEG losses, while a white page fails on green with 255.
        EXPECT_GT(picture.GetRed(x, y), 180) << "page " << page;
        EXPECT_LT(picture.GetGreen(x, y), 120) << "page " << page;
    }

    wxTreeItemId item;
    ASSERT_TRUE(list->FindJobItem(item, pdf, -1, 0));
    // The PDF is selected so that the screenshot shows its page in the preview beside the filled
    // list.
    list->GetTreeCtrl()->SelectItem(item);
    ASSERT_TRUE(WaitFor([&] { return m_frame->GetPreviewWindow()->GetJobId() == pdf; }));
    list->GetTreeCtrl()->Refresh();
    WaitForIdle();
    qeltest::GrabScreen(m_frame->GetScreenRect())
        .SaveFile(qeltest::ArtifactDir() + "/joblist-real-files.png", wxBITMAP_TYPE_PNG);
}
