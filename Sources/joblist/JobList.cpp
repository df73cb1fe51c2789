/*
 * Keeps a tree of jobs in step with the job tickets read over the ComGUIManager link. A row holds
 * a JobItemInfo record from the pool m_records, and m_rowsByJob leads from a job id to its row;
 * both must change together, which AttachRecord and FreeItemRecord see to. Reading runs in two
 * stages, identity and then columns, through batches prepared once in JobTicketReads, and
 * FormatJobCells turns the result into cells. Filling the whole list can be spread over steps,
 * with the job counts held back until the last. Queries and selection tests work mostly from the
 * records; a few ask the tickets again.
 */
#include "joblist/JobList.h"

#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"
#include "core/ComGUIManager.h"
#include "core/FrameTopics.h"
#include "core/TicketReadBatch.h"
#include "core/TimeHelpers.h"
#include "core/Units.h"
#include "core/clTranslator.h"

#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace {

// Jobs whose ticket names this user are dropped in CollectListedJob, before a row or record is
// made for them.
constexpr int kHiddenUserId = 16777215;
// Wait before a chosen collection is looked at again. The timer runs once per start, so
// OnRefreshTimer starts it anew while members are still being prepared.
constexpr int kRefreshDelayMs = 500;

// Decides which jobs may be cancelled and which commands are withheld. Waiting, Canceling and
// Analysing0 are not busy here; the two tests below add them where they matter.
bool IsBusyDisplayStatus(int status)
{
    using namespace JobStatus;
    switch (status) {
    case Processing32:
    case Processing34:
    case Processing36:
    case Processing37:
    case Processing38:
    case Processing39:
    case Printing48:
    case Printing50:
    case Processing96:
    case Printing112:
    case Printing128:
    case Analysing176:
    case Loading192:
    case Loading194:
    case Deleting:
    case Analysing512:
        return true;
    default:
        return false;
    }
}

bool IsActiveDisplayStatus(int status)
{
    // Waiting and cancelling jobs count as active without being busy: they withhold the delete
    // command but do not enable Cancel.
    return IsBusyDisplayStatus(status) || status == JobStatus::Canceling || status == JobStatus::Waiting;
}

// Statuses of a job still being analysed or loaded. Analysing0 belongs here although the busy test
// leaves it out; HasPreparingMember uses this to decide whether a collection must be looked at
// again later.
bool IsPreparingDisplayStatus(int status)
{
    using namespace JobStatus;
    return status == Analysing0 || status == Analysing176 || status == Loading192 || status == Loading194
        || status == Analysing512;
}

// The one "%d" of the server's preview file name pattern replaced by the page number; the pattern is
// never used as a format.
wxString PreviewPathForPage(const wxString& pattern, int page)
{
    // With "/p/a_%d.png" and page 1, at is 5: the text before it is kept, the number is put in,
    // and the two characters of the placeholder are skipped, giving "/p/a_1.png". Other percent
    // signs in a file name stay as they are.
    const size_t at = pattern.find("%d");
    // A pattern without a page number names one file, which then serves whatever page is asked
    // for.
    if (at == wxString::npos)
        return pattern;
    wxString result = pattern.substr(0, at);
    result += JobList::FormatNumber(page, 0);
    result += pattern.substr(at + 2);
    return result;
}

std::vector<int> ValidOrder(const std::vector<int>& saved)
{
    // A saved order that is not a permutation of the column ids, or that moves the status or name
    // column, is replaced by the natural order.
    std::vector<int> order(kJobListColumnCount);
    // The natural order is both the fallback and the yardstick for the permutation check below.
    for (int i = 0; i < kJobListColumnCount; ++i)
        order[static_cast<size_t>(i)] = i;
    // The size is compared first, so an empty or short saved order is rejected before its first
    // two elements are read.
    if (saved.size() != order.size() || saved[0] != kColumnStatus || saved[1] != kColumnName)
        return order;
    // Sorting a copy shows whether each id occurs exactly once. A saved order with 2 twice and no
    // 3 sorts to 0, 1, 2, 2 and so on, which differs from the natural order and is refused; a true
    // permutation is returned unsorted, as saved.
    std::vector<int> sorted = saved;
    std::sort(sorted.begin(), sorted.end());
    return sorted == order ? saved : order;
}

// The values a row takes from the ticket whose status it shows: the job's own, or the copy's it is
// exported through.
struct SourceSlots {
    // The three progress values are tried in this order by ReadJobColumns, and the first that is
    // not negative is shown.
    TicketReadBatch::Slot printProgress;
    TicketReadBatch::Slot outputProgress;
    TicketReadBatch::Slot processProgress;
    TicketReadBatch::Slot analyseTime;
    // Counts...
    TicketReadBatch::Slot processErrors;
    TicketReadBatch::Slot printErrors;
};

// Called for two batches, the job's columns and the copy's source values. The slots belong to the
// batch they were added to, so a reader has to switch batch and slots together.
SourceSlots AddSourceSlots(TicketReadBatch& batch)
{
    SourceSlots slots {};
    slots.printProgress = batch.AddInt("Print/Progress/Percent");
    slots.outputProgress = batch.AddInt("Output/Progress/Percent");
    slots.processProgress = batch.AddInt("Process/Progress/Percent");
    slots.analyseTime = batch.AddInt("Job/AnalyseTime");
    // Error texts are not read with the batch, just their number; LastText fetches the texts when
    // there are some.
    slots.processErrors = batch.AddCount("Process/ErrorMessage");
    slots.printErrors = batch.AddCount("Print/ErrorMessage");
    return slots;
}

// The values a row reads from the job's own ticket, beside its identity.
struct ColumnSlots {
    // The same values from the job's own ticket. They are used when the job has no copy, which
    // saves a second ticket read for such jobs.
    SourceSlots source;
    // Reads as -1 when the job is not exported through a copy.
    TicketReadBatch::Slot copy;
    TicketReadBatch::Slot subType;
    TicketReadBatch::Slot separationMode;
    TicketReadBatch::Slot compression;
    TicketReadBatch::Slot fileCount;
    TicketReadBatch::Slot stepRepeat;
    TicketReadBatch::Slot nestingChild;
    TicketReadBatch::Slot previewName;
    TicketReadBatch::Slot widthPixel;
    TicketReadBatch::Slot heightPixel;
    TicketReadBatch::Slot fileName;
    TicketReadBatch::Slot title;
    TicketReadBatch::Slot printerModelName;
    TicketReadBatch::Slot fileDateTime;
    TicketReadBatch::Slot creationDate;
    TicketReadBatch::Slot creationTime;
    TicketReadBatch::Slot printerModel;
    TicketReadBatch::Slot qualityName;
    TicketReadBatch::Slot ripResolutionX;
    TicketReadBatch::Slot ripResolutionY;
    TicketReadBatch::Slot mediaSourceName;
    TicketReadBatch::Slot halftoneName;
    TicketReadBatch::Slot warnings;
    TicketReadBatch::Slot colorAdjustment;
    TicketReadBatch::Slot formatFileType;
    TicketReadBatch::Slot photometric;
    TicketReadBatch::Slot previewPages;
    TicketReadBatch::Slot inputPages;
    TicketReadBatch::Slot fileSize;
    TicketReadBatch::Slot copyCount;
    TicketReadBatch::Slot printTime;
    TicketReadBatch::Slot processTime;
    TicketReadBatch::Slot previewTime;
    TicketReadBatch::Slot widthMM;
    TicketReadBatch::Slot heightMM;
    TicketReadBatch::Slot inputResolutionX;
    TicketReadBatch::Slot inputResolutionY;
    // Both resolution pairs are fetched because the batch is read before the printer's class is
    // known. ReadJobColumns then takes the output pair for printer classes 5 and 8 and the printer
    // pair otherwise.
    TicketReadBatch::Slot outputResolutionX;
    TicketReadBatch::Slot outputResolutionY;
    TicketReadBatch::Slot printerResolutionX;
    TicketReadBatch::Slot printerResolutionY;
    TicketReadBatch::Slot mediaType;
    TicketReadBatch::Slot printQualityName;
    // The two chart names are not kept: the record notes in one flag whether either is set, and
    // AddJobItem runs the chart check on that flag.
    TicketReadBatch::Slot stripChart1;
    TicketReadBatch::Slot stripChart2;
};

// Runs once, from the constructor of JobTicketReads; afterwards the same batch is refilled for job
// after job. A new column value needs a slot in ColumnSlots, its path here and its use in
// ReadJobColumns.
ColumnSlots AddColumnSlots(TicketReadBatch& batch)
{
    ColumnSlots slots {};
    slots.copy = batch.AddInt("Job/Identification/PalindoTiffID");
    slots.subType = batch.AddInt("Input/SubType");
    slots.separationMode = batch.AddInt("Input/SeparationMode");
    slots.compression = batch.AddInt("Input/Compression");
    slots.fileCount = batch.AddInt("Input/FileCount");
    slots.stepRepeat = batch.AddInt("StepRepeat/Active");
    slots.nestingChild = batch.AddInt("Nesting/Child");
    slots.previewName = batch.AddText("Output/Preview/Filename");
    slots.widthPixel = batch.AddInt("Input/InputWidthPixel");
    slots.heightPixel = batch.AddInt("Input/InputHeightPixel");
    // The one text of this batch read with AddAnsiText; the others use AddText.
    slots.fileName = batch.AddAnsiText("Input/Filename");
    slots.title = batch.AddText("Input/Title");
    slots.printerModelName = batch.AddText("Output/Prn/Printer/ModelName");
    slots.fileDateTime = batch.AddText("Input/FileDateAndTime");
    slots.creationDate = batch.AddText("Input/CreationDate");
    slots.creationTime = batch.AddText("Input/CreationTime");
    slots.printerModel = batch.AddInt("Output/Prn/Printer/Model");
    slots.qualityName = batch.AddText("Output/Quality/Name");
    slots.ripResolutionX = batch.AddDouble("Output/Input/RipResolutionX");
    slots.ripResolutionY = batch.AddDouble("Output/Input/RipResolutionY");
    slots.mediaSourceName = batch.AddText("Output/Prn/Specific/MediaSourceName");
    slots.halftoneName = batch.AddText("Output/Prn/BPL/HalftoneName");
    // A count, like the error counts: the warning texts are fetched by LastText when it is above
    // zero.
    slots.warnings = batch.AddCount("Process/InfoMessage");
    slots.colorAdjustment = batch.AddInt("ColorAdjustment/Active");
    slots.formatFileType = batch.AddInt("Input/FileType");
    slots.photometric = batch.AddInt("Input/Photometric");
    slots.previewPages = batch.AddInt("Output/Preview/PageCount");
    slots.inputPages = batch.AddInt("Input/PageCount");
    slots.fileSize = batch.AddInt("Input/FileSize");
    slots.copyCount = batch.AddInt("Output/CopyCount");
    slots.printTime = batch.AddInt("Job/PrintTime");
    slots.processTime = batch.AddInt("Job/ProcessTime");
    slots.previewTime = batch.AddInt("Job/PreviewTime");
    slots.widthMM = batch.AddDouble("Input/InputWidthMM");
    slots.heightMM = batch.AddDouble("Input/InputHeightMM");
    slots.inputResolutionX = batch.AddDouble("Input/InputResolutionX");
    slots.inputResolutionY = batch.AddDouble("Input/InputResolutionY");
    slots.outputResolutionX = batch.AddDouble("Output/ResolutionX");
    slots.outputResolutionY = batch.AddDouble("Output/ResolutionY");
    slots.printerResolutionX = batch.AddDouble("Output/Prn/Printer/ResolutionX");
    slots.printerResolutionY = batch.AddDouble("Output/Prn/Printer/ResolutionY");
    slots.mediaType = batch.AddInt("Output/Prn/Media/Spec/TypeID");
    slots.printQualityName = batch.AddText("Output/Prn/Specific/PrintQualityName");
    slots.stripChart1 = batch.AddText("Footer/ControlstripFile");
    slots.stripChart2 = batch.AddText("Footer/ControlstripFile2");
    slots.source = AddSourceSlots(batch);
    return slots;
}

// The last element of a text array; empty when there is none. The count read beforehand saves the
// array read for the many tickets without the value.
wxString LastText(ComGUIManager& link, int id, const char* path, int count)
{
    // A missing count reaches this point as zero or less and costs no further call.
    if (count <= 0)
        return wxString();
    wxArrayString values;
    // The array is asked for in a call of its own after the count, so it can fail or come back
    // empty although the count was positive.
    if (!link.GetTicketStringArray(kTicketKindJob, id, path, values) || values.empty())
        return wxString();
    return values.Last();
}

} // namespace

// The ticket reads of a row, prepared once and reused for every job: the values that decide whether a job
// is listed, its identity, its columns, and the copy, parent and printer values they lead to.
struct JobTicketReads {
    JobTicketReads();

    // Just the two values that decide whether a job is listed, so that a hidden job or a leftover
    // copy costs one small read during a fill.
    TicketReadBatch owner;
    TicketReadBatch::Slot ownerWorkflow;
    TicketReadBatch::Slot ownerUser;

    // Read for a job before its columns: a ticket that does not answer with the expected id, or a
    // status that is not listed, ends the work here.
    TicketReadBatch identity;
    TicketReadBatch::Slot id;
    TicketReadBatch::Slot copy;
    TicketReadBatch::Slot parentId;
    TicketReadBatch::Slot userId;
    TicketReadBatch::Slot workflowId;
    TicketReadBatch::Slot connectedPrinterId;
    TicketReadBatch::Slot fileType;
    TicketReadBatch::Slot status;
    TicketReadBatch::Slot displayStatus;

    // Read when the identity names another ticket as the job's copy; the copy's status then stands
    // in for the job's.
    TicketReadBatch copyStatus;
    TicketReadBatch::Slot copyStatusValue;
    TicketReadBatch::Slot copyDisplayStatus;

    // The large batch of a row. It asks for the copy id again rather than relying on the identity
    // batch, because the record does not keep that id.
    TicketReadBatch columns;
    ColumnSlots columnSlots;
    // The source values once more, as slots of a batch of their own, so that reading the copy
    // leaves the job's column batch untouched.
    TicketReadBatch copySource;
    SourceSlots copySourceSlots;

    // Read for jobs inside another job. The parent's file type and step-and-repeat flag help to
    // decide the child's kind.
    TicketReadBatch parent;
    TicketReadBatch::Slot parentFileType;
    TicketReadBatch::Slot parentStepRepeat;

    // Read from the printer ticket of the job's workflow, which also settles which resolution pair
    // the row shows.
    TicketReadBatch printer;
    TicketReadBatch::Slot printerClass;
    TicketReadBatch::Slot printerModel;

    // The texts of the row being read, until its cells are made.
    JobItemTexts texts;

    // While the whole list is filled, the media set name of each printer model and print quality is read
    // once rather than once per job.
    bool keepPaperNames = false;
    // Keyed by printer model and print quality name. It is emptied when a fill begins and when it
    // ends, so a later fill reads the names afresh.
    std::map<std::pair<int, wxString>, wxString> paperNames;
};

// Registers the paths and keeps the slots. Everything here is done once; the ticket reads of the
// rows just refill the batches.
JobTicketReads::JobTicketReads()
{
    ownerWorkflow = owner.AddInt("Job/Identification/WorkflowID");
    ownerUser = owner.AddInt("Job/Identification/UserID");

    id = identity.AddInt("General/ID");
    copy = identity.AddInt("Job/Identification/PalindoTiffID");
    parentId = identity.AddInt("General/ParentID");
    userId = identity.AddInt("Job/Identification/UserID");
    workflowId = identity.AddInt("Job/Identification/WorkflowID");
    connectedPrinterId = identity.AddInt("Workflow/ConnectedPrinter/ID");
    fileType = identity.AddInt("Input/FileType");
    status = identity.AddInt("Job/Identification/Status");
    displayStatus = identity.AddInt("Job/Display/Status");

    copyStatusValue = copyStatus.AddInt("Job/Identification/Status");
    copyDisplayStatus = copyStatus.AddInt("Job/Display/Status");

    columnSlots = AddColumnSlots(columns);
    copySourceSlots = AddSourceSlots(copySource);

    parentFileType = parent.AddInt("Input/FileType");
    parentStepRepeat = parent.AddInt("StepRepeat/Active");

    printerClass = printer.AddInt("Output/Prn/Printer/Class");
    printerModel = printer.AddInt("Output/Prn/Printer/Model");
}

JobList::JobList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
    const JobListColumnSettings& columns, const JobListFrameLinks& frame)
    : wxPanel(parent, id, pos, size, wxBORDER_NONE | wxTAB_TRAVERSAL)
    , m_frame(frame)
    , m_columnOrder(ValidOrder(columns.positions))
    , m_shownFlags(kJobListColumnCount, 0)
    , m_defaultShown(kJobListColumnCount, 0)
    , m_widths(kJobListColumnCount, 0)
    , m_savedSortColumn(
          columns.sortedColumn >= 0 && columns.sortedColumn < kJobListColumnCount ? columns.sortedColumn : 7)
    , m_savedSortAscending(columns.sortType != 0)
    , m_previewSize(columns.thumbnailSize == 64 || columns.thumbnailSize == 128 ? columns.thumbnailSize : 32)
    , m_reads(std::make_unique<JobTicketReads>())
{
    // Remembers which widths come from the table rather than from the user's settings, so that
    // FitTableWidthsToTexts can tell them apart.
    std::vector<bool> fromTable(kJobListColumnCount, false);
    for (int c = 0; c < kJobListColumnCount; ++c) {
        const size_t i = static_cast<size_t>(c);
        // A saved width counts when it exists and is above zero. With saved widths of 40 and 0,
        // column 0 keeps 40, and column 1 and all later columns take the table's width.
        fromTable[i] = !(i < columns.widths.size() && columns.widths[i] > 0);
        m_widths[i] = fromTable[i] ? GetJobListColumn(c).width : columns.widths[i];
        // A saved flag shows a column just when it is 1. Columns beyond the end of the saved
        // flags, as in settings with fewer columns, follow the table's default.
        m_shownFlags[i]
            = i < columns.shown.size() ? (columns.shown[i] == 1 ? 1 : 0) : (GetJobListColumn(c).shownForOthers ? 1 : 0);
    }
    // Whatever the settings say, these two columns are shown; ValidOrder likewise holds them in
    // the first two places.
    m_shownFlags[kColumnStatus] = m_shownFlags[kColumnName] = 1;
    m_pTreeCtrl = new qel::wxTreeListCtrl(
        this, kTreeId, m_frame.theme, wxDefaultPosition, wxDefaultSize, qel::TL_JOB_LIST_STYLE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pTreeCtrl, 1, wxEXPAND);
    SetSizer(sizer);
    FitTableWidthsToTexts(fromTable);
    SetupColumns();
    m_pTreeCtrl->SetPreviewSize(m_previewSize);
    // The control asks this panel for cells it has not made yet, so the records must outlive that
    // link; the destructor cuts it before they go.
    m_pTreeCtrl->SetCellSource(this);
    // The root carries no record. Job rows hang below it, and comparing a row's parent with it is
    // how the code tells top-level rows from members.
    m_rootItem = m_pTreeCtrl->AddRoot("Root", -1, -1, nullptr);
    BuildColumnMenu();
    BuildContextMenu();

    // Timer events are told apart by their id in the handler.
    Bind(wxEVT_TIMER, &JobList::OnRefreshTimer, this);
    Bind(qel::EVT_TREELIST_BEGIN_LABEL_EDIT, &JobList::OnBeginLabelEdit, this);
    Bind(qel::EVT_TREELIST_END_LABEL_EDIT, &JobList::OnEndLabelEdit, this);
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &JobList::OnItemActivated, this);
    Bind(wxEVT_TREE_DELETE_ITEM, &JobList::OnTreeDeleteItem, this);
}

JobList::~JobList()
{
    // A refresh still waiting must not fire into a panel that is being taken down.
    if (m_refreshTimer)
        m_refreshTimer->Stop();
    // The control reports its items as deleted while it goes; the records go with the panel.
    Unbind(wxEVT_TREE_DELETE_ITEM, &JobList::OnTreeDeleteItem, this);
    // The records and the dates' formatter go before the control: it makes no cell of them any more.
    if (m_pTreeCtrl)
        m_pTreeCtrl->SetCellSource(nullptr);
    // The index names rows of a control that is about to go, so none of its entries may be used
    // after this.
    m_rowsByJob.Clear();
}

// The menu is built once and owned by the panel. The constructor has to settle the preview size
// and the shown columns first, since check marks and the enabled state are taken from them here.
void JobList::BuildContextMenu()
{
    m_pContextMenu = std::make_unique<wxMenu>();
    wxMenu& menu = *m_pContextMenu;
    menu.Append(JobCommand::ImportJob, Translate("Import Job..."));
    menu.Append(JobCommand::DeleteJob, Translate("Delete Job..."));
    menu.Append(JobCommand::SaveChanges, Translate("Save Changes"));
    menu.AppendSeparator();
    menu.Append(JobCommand::Print, Translate("Print"));
    menu.Append(JobCommand::PrintSetup, Translate("Print Setup"));
    menu.Append(JobCommand::CalculatePreview, Translate("Preview"));
    menu.Append(JobCommand::ExportToTiff, Translate("Export to TIFF"));
    menu.Append(JobCommand::Cancel, Translate("Cancel"));
    menu.AppendSeparator();
    menu.Append(JobCommand::NewCollection, Translate("New Collection"));
    menu.Append(JobCommand::RefreshCollection, Translate("Refresh Collection"));
    menu.Append(JobCommand::AddJobToCollection, Translate("Add Job to Collection..."));
    menu.Append(JobCommand::RemoveFromCollection, Translate("Move Job from Collection"));
    menu.AppendSeparator();
    // The plain pointer is handed to the parent menu by AppendSubMenu, which deletes it with
    // itself.
    auto* reveal = new wxMenu;
    reveal->Append(RevealItem::JobFile, Translate("Job file"));
    reveal->Append(RevealItem::ProcessedFile, Translate("Processed file"));
    reveal->Append(RevealItem::ExportedFile, Translate("Exported file"));
    reveal->AppendSeparator();
    reveal->Append(RevealItem::Hotfolder, Translate("Hotfolder"));
    reveal->Append(RevealItem::WorkFolder, Translate("Work folder"));
    reveal->Append(RevealItem::LogFolder, Translate("Log folder"));
    reveal->AppendSeparator();
    reveal->Append(RevealItem::MediaProfileFolder, Translate("Media profile folder"));
    reveal->Append(RevealItem::ReferenceProfileFolder, Translate("Reference profile folder"));
    reveal->Append(RevealItem::SpotColorFolder, Translate("Spot color folder"));
    reveal->Append(RevealItem::GradationFolder, Translate("Gradation folder"));
    reveal->Append(RevealItem::ControlStripFolder, Translate("Control strip folder"));
    reveal->Append(RevealItem::LogoImageFolder, Translate("Logo image folder"));
    // AppendSubMenu gives the entry an automatic id; a fixed one lets the entry be found again
    // later.
    menu.AppendSubMenu(reveal, Translate("Reveal in File Manager"))->SetId(JobListMenu::RevealSubmenu);
    auto* sizes = new wxMenu;
    sizes->AppendCheckItem(JobListMenu::PreviewSizeSmall, Translate("Small"));
    sizes->AppendCheckItem(JobListMenu::PreviewSizeMedium, Translate("Medium"));
    sizes->AppendCheckItem(JobListMenu::PreviewSizeLarge, Translate("Large"));
    // These are check items, not radio items, so the menu does not clear the other two by itself.
    // The constructor admits just 32, 64 and 128, hence exactly one of them starts checked.
    sizes->Check(JobListMenu::PreviewSizeSmall, m_previewSize == 32);
    sizes->Check(JobListMenu::PreviewSizeMedium, m_previewSize == 64);
    sizes->Check(JobListMenu::PreviewSizeLarge, m_previewSize == 128);
    wxMenuItem* sizeItem = menu.AppendSubMenu(sizes, Translate("Preview Size"));
    sizeItem->SetId(JobListMenu::PreviewSizeSubmenu);
    // A preview size means nothing while the preview column is hidden.
    sizeItem->Enable(m_shownFlags[kColumnPreview] == 1);
    menu.Append(JobListMenu::Rename, Translate("Rename"));
}

void JobList::SetDropTarget(wxDropTarget* target)
{
    // The caller gives the target away in either case: a window owns its drop target, and without
    // a control it is deleted here so that it does not leak.
    if (m_pTreeCtrl)
        m_pTreeCtrl->SetDropTarget(target);
    else
        delete target;
}

bool JobList::CanRead() const
{
    return m_pComGUIManager && m_pComGUIManager->IsConnected();
}

// ----- records -----------------------------------------------------------------------------------

JobItemInfo* JobList::NewRecord()
{
    // The record belongs to the caller until a row takes it. It must go back through
    // m_records.Free if no row does.
    return m_records.New();
}

// Null for an invalid item, for the root and for a row that has no record yet, so callers test the
// result instead of the item.
JobItemInfo* JobList::RecordOf(const wxTreeItemId& item) const
{
    if (!m_pTreeCtrl || !item.IsOk())
        return nullptr;
    return static_cast<JobItemInfo*>(m_pTreeCtrl->GetItemData(item));
}

// Only a row of the list's top level can be renamed (a collection); the rows inside one are not.
const JobItemInfo* JobList::TopLevelRecordOf(const wxTreeItemId& item) const
{
    // Members of a collection and the root itself give null here, even though a member does have a
    // record.
    if (!m_pTreeCtrl || !item.IsOk() || m_pTreeCtrl->GetItemParent(item) != m_rootItem)
        return nullptr;
    return RecordOf(item);
}

const JobItemInfo* JobList::GetItemRecord(const wxTreeItemId& item) const
{
    // The pointer is good until the row is deleted or given another record; then the record may be
    // back in the pool.
    return RecordOf(item);
}

// Puts a record on a row and points the index at that row. The record that was there before is not
// freed; the caller must do that, as AddJobItem does when it refills an existing row.
void JobList::AttachRecord(const wxTreeItemId& item, JobItemInfo* record)
{
    JobItemInfo* previous = RecordOf(item);
    // The old job's index entry has to go when the row changes to another job, or a search for the
    // old id would end at this row.
    if (previous && previous != record && previous->jobId != record->jobId) {
        const wxTreeItemId* row = m_rowsByJob.Find(previous->jobId);
        if (row && *row == item)
            m_rowsByJob.Erase(previous->jobId);
    }
    // Another record on the row can alter what the tray counts, so they are marked for recounting.
    if (previous != record)
        m_trayCountsStale = true;
    m_pTreeCtrl->SetItemRecord(item, record);
    // If the job already had a row in the index, the entry now names this one; that is why
    // removals compare the row before they erase.
    m_rowsByJob.Set(record->jobId, item);
}

// Undoes AttachRecord when a row goes. Calling it for a row without a record does nothing, so a
// second call for the same row does no harm.
void JobList::FreeItemRecord(const wxTreeItemId& item)
{
    JobItemInfo* record = RecordOf(item);
    if (!record)
        return;
    m_trayCountsStale = true;
    // The row lets go of the record before the record returns to the pool, so the control is not
    // left with a pointer to reused memory.
    m_pTreeCtrl->SetItemRecord(item, nullptr);
    const wxTreeItemId* row = m_rowsByJob.Find(record->jobId);
    // The entry is erased just when it still names this row; the job may meanwhile be listed in
    // another one.
    if (row && *row == item)
        m_rowsByJob.Erase(record->jobId);
    // MoveJobToNewParent deletes a row whose record it wants to put on a new row; that one record
    // is spared.
    if (record != m_detachedRecord)
        m_records.Free(record);
}

void JobList::OnTreeDeleteItem(wxTreeEvent& event)
{
    // Whatever removes a row, its record and its index entry go with it.
    if (event.GetEventObject() == m_pTreeCtrl)
        FreeItemRecord(event.GetItem());
    // Passed on so that other handlers of the deletion still get the event.
    event.Skip();
}

// Fills the values that decide whether and where a job is listed, and sets identityValid. Texts
// and column values are left to ReadJobColumns.
long JobList::ReadJobIdentity(int jobId, JobItemInfo* record)
{
    if (!m_pTreeCtrl || !record)
        return JobListResult::NotReady;
    if (!m_pComGUIManager)
        return JobListResult::NotReady;
    ComGUIManager& link = *m_pComGUIManager;
    TicketReadBatch& job = m_reads->identity;
    const JobTicketReads& r = *m_reads;
    link.ReadTicketValues(kTicketKindJob, jobId, job);
    // A ticket that cannot be read yields -1 and fails the comparison below. The record's id is
    // overwritten even then, so a caller that keeps the record has to put the id back, as
    // RereadJobItem does.
    record->jobId = job.Int(r.id, -1);
    if (record->jobId != jobId) {
        record->identityValid = false;
        return JobListResult::JobMismatch;
    }
    record->parentId = job.Int(r.parentId, -1);
    record->userId = job.Int(r.userId, -1);
    record->workflowId = job.Int(r.workflowId, -1);
    record->connectedPrinterId = job.Int(r.connectedPrinterId, -1);
    record->fileType = job.Int(r.fileType, -1);
    // A job exported through a copy shows the copy's status.
    const int copyId = job.Int(r.copy, -1);
    // A job that names itself as its copy is treated as having none, which saves reading the same
    // ticket twice. Otherwise both statuses come from the copy, so the two stay consistent with
    // each other.
    if (copyId != -1 && copyId != jobId) {
        link.ReadTicketValues(kTicketKindJob, copyId, m_reads->copyStatus);
        record->status = r.copyStatus.Int(r.copyStatusValue, -1);
        record->displayStatus = r.copyStatus.Int(r.copyDisplayStatus, -1);
    } else {
        record->status = job.Int(r.status, -1);
        record->displayStatus = job.Int(r.displayStatus, -1);
    }
    record->identityValid = true;
    return 0;
}

// Works out the kind without the large column read, for a job that has just changed its parent.
// The parent id and the parent's file type must already be in the record.
long JobList::ComputeJobKind(int jobId, JobItemInfo* record)
{
    if (!record || !m_pComGUIManager)
        return 0;
    ComGUIManager& link = *m_pComGUIManager;
    const bool stepRepeat = link.GetTicketBool(kTicketKindJob, jobId, "StepRepeat/Active", false);
    const bool nestingChild = link.GetTicketBool(kTicketKindJob, jobId, "Nesting/Child", false);
    // Without a parent there is no ticket to ask, and the flag is false.
    const bool parentStepRepeat
        = record->parentId != -1 && link.GetTicketBool(kTicketKindJob, record->parentId, "StepRepeat/Active", false);
    ApplyJobKind(record, stepRepeat, nestingChild, parentStepRepeat);
    return 0;
}

// Derives the kind flags from parentId, fileType, parentFileType and fileCount, so those must be
// current before the call. A top-level job that is no collection and has three files becomes both
// a plain job and a multi-file job.
void JobList::ApplyJobKind(JobItemInfo* record, bool stepRepeat, bool nestingChild, bool parentStepRepeat)
{
    const bool top = record->parentId == -1;
    const bool container = record->fileType == kFileTypeCollection;
    // Either sign is enough: the parent is a collection, or the job's own ticket marks it as a
    // nesting child.
    const bool inContainer = record->parentFileType == kFileTypeCollection || nestingChild;
    record->plainJob = top && !container && !stepRepeat;
    record->collection = top && container && !stepRepeat;
    record->collectionMember = !top && inContainer && !stepRepeat;
    record->stepRepeatJob = top && container && stepRepeat;
    // This flag looks at the parent's step-and-repeat setting and the collection member flag at
    // the job's own. A child can therefore carry both, and code that means ordinary members has to
    // exclude this one.
    record->stepRepeatMember = !top && inContainer && parentStepRepeat;
    record->multiFileJob = record->plainJob && record->fileCount > 1;
}

// Fills the rest of the record and every text of the set. As one set of texts is reused from row
// to row, a text left unassigned here would show the previous job's value.
long JobList::ReadJobColumns(int jobId, JobItemInfo* record, JobItemTexts& texts)
{
    if (!m_pTreeCtrl || !record || !m_pComGUIManager)
        return JobListResult::NotReady;
    // Kind, parent and printer all rest on the identity, so it is read first unless it is still
    // valid.
    if (!record->identityValid && ReadJobIdentity(jobId, record) != 0) {
        record->columnsValid = false;
        return JobListResult::JobMismatch;
    }
    ComGUIManager& link = *m_pComGUIManager;
    TicketReadBatch& job = m_reads->columns;
    const ColumnSlots& c = m_reads->columnSlots;
    link.ReadTicketValues(kTicketKindJob, jobId, job);

    // The status columns come from the copy a job is exported through.
    const int copyId = job.Int(c.copy, -1);
    // For job 40 exported through copy 57, source is 57: progress, errors and analysis time come
    // from 57, everything else from 40.
    const int source = copyId != -1 ? copyId : jobId;
    const TicketReadBatch* sourceBatch = &job;
    // Starts with the job's own slots and is exchanged together with sourceBatch below; a slot
    // used on the other batch would fetch a wrong value.
    SourceSlots sourceSlots = c.source;
    if (source != jobId) {
        link.ReadTicketValues(kTicketKindJob, source, m_reads->copySource);
        sourceBatch = &m_reads->copySource;
        sourceSlots = m_reads->copySourceSlots;
    }

    bool parentStepRepeat = false;
    // The record may hold values of an earlier read, so the field is reset for jobs that no longer
    // have a parent.
    record->parentFileType = -1;
    if (record->parentId != -1) {
        TicketReadBatch& parent = m_reads->parent;
        link.ReadTicketValues(kTicketKindJob, record->parentId, parent);
        record->parentFileType = parent.Int(m_reads->parentFileType, -1);
        parentStepRepeat = parent.Bool(m_reads->parentStepRepeat, false);
    }
    record->subType = job.Int(c.subType, -1);
    record->separationMode = job.Int(c.separationMode, -1);
    record->compression = job.Int(c.compression, -1);
    record->fileCount = job.Int(c.fileCount, 1);

    // The first value that is not negative wins. With no print progress and an output progress of
    // 40 the row gets 40; a print progress of 0 is a value and hides a process progress of 100. If
    // all three are missing the result is -1.
    int progress = sourceBatch->Int(sourceSlots.printProgress, -1);
    if (progress < 0)
        progress = sourceBatch->Int(sourceSlots.outputProgress, -1);
    if (progress < 0)
        progress = sourceBatch->Int(sourceSlots.processProgress, -1);
    record->progress = progress;
    // Each row gets these same two keys; FindJobItem compares with them when its caller asks for a
    // certain page.
    record->pageKey = 1;
    record->sheetKey = 0;
    // Must come after fileCount and parentFileType are set, as the kind is computed from them.
    ApplyJobKind(record, job.Bool(c.stepRepeat, false), job.Bool(c.nestingChild, false), parentStepRepeat);

    // The printer is the one connected to the job's workflow, looked up in the workflow ticket,
    // not the connectedPrinterId of the job's own ticket.
    record->workflowPrinterId
        = link.GetTicketInt(kTicketKindWorkflow, record->workflowId, "Workflow/ConnectedPrinter/ID", -1);
    // Reset first, so that a row read again after its workflow lost the printer does not keep the
    // old class and flags.
    record->printerClass = -1;
    record->printerModel = -1;
    record->printerResolution = false;
    record->outputResolution = false;
    if (record->workflowPrinterId >= 0) {
        TicketReadBatch& printer = m_reads->printer;
        link.ReadTicketValues(kTicketKindPrinter, record->workflowPrinterId, printer);
        record->printerClass = printer.Int(m_reads->printerClass, -1);
        record->printerModel = printer.Int(m_reads->printerModel, -1);
        // Printer classes 5 and 8 use the output resolution, other known classes the printer's.
        // With an unknown class both flags stay false.
        if (record->printerClass >= 0) {
            record->outputResolution = record->printerClass == 5 || record->printerClass == 8;
            record->printerResolution = !record->outputResolution;
        }
    }

    texts.previewFile.clear();
    const wxString preview = job.Text(c.previewName, wxString());
    if (!preview.empty()) {
        // The ticket holds a bare file name; the folder comes from the system ticket. A row shows
        // the picture of page 1.
        const wxString folder = link.GetTicketString(kTicketKindSystem, 0, "System/Folders/Preview", wxString());
        texts.previewFile = PreviewPathForPage(folder + wxFileName::GetPathSeparator() + preview, 1);
    }

    // Scales the longer side to 128 and the other in proportion: 640 by 480 gives 128 by 96, and
    // 480 by 640 gives 96 by 128. Square, missing or non-positive sizes give 128 by 128.
    const int w = job.Int(c.widthPixel, 128);
    const int h = job.Int(c.heightPixel, 128);
    if (w > 0 && h > 0 && h < w) {
        record->thumbnailWidth = 128;
        record->thumbnailHeight = h * 128 / w;
    } else if (w > 0 && h > 0 && w < h) {
        record->thumbnailHeight = 128;
        record->thumbnailWidth = w * 128 / h;
    } else {
        record->thumbnailWidth = record->thumbnailHeight = 128;
    }
    // Integer division can reach zero for very long shapes: 10000 by 50 gives 50 * 128 / 10000,
    // which is 0 and is raised to 1 so that the picture has an area.
    record->thumbnailWidth = std::max(1, record->thumbnailWidth);
    record->thumbnailHeight = std::max(1, record->thumbnailHeight);

    texts.fileName = job.Text(c.fileName, wxString());
    texts.title = job.Text(c.title, wxString());
    texts.printerModelName = job.Text(c.printerModelName, wxString());
    texts.fileDateTime = job.Text(c.fileDateTime, wxString());
    texts.creationDate = job.Text(c.creationDate, wxString());
    texts.creationTime = job.Text(c.creationTime, wxString());
    const wxString nesting(L"Nesting");
    // The server's word is exchanged in the cell texts alone, in all its places; the ticket keeps
    // the name it has.
    if (texts.title.Contains(nesting) || texts.fileName.Contains(nesting)) {
        const wxString collection = Translate("Collection");
        texts.title.Replace(nesting, collection);
        texts.fileName.Replace(nesting, collection);
    }

    // The model comes from the job's own ticket here, not from the workflow's printer read above.
    texts.paperName = PaperName(job.Int(c.printerModel, 0), job.Text(c.qualityName, wxString()));

    record->ripResolutionX = job.Double(c.ripResolutionX, 0.0);
    record->ripResolutionY = job.Double(c.ripResolutionY, 0.0);
    texts.mediaSourceName = job.Text(c.mediaSourceName, wxString());
    texts.halftoneName = job.Text(c.halftoneName, wxString());
    // Processing errors take precedence: a printing error is shown when there is no processing
    // error text. Both are read from the source ticket, whereas warnings come from the job itself.
    texts.lastError = LastText(link, source, "Process/ErrorMessage", sourceBatch->Count(sourceSlots.processErrors));
    if (texts.lastError.empty())
        texts.lastError = LastText(link, source, "Print/ErrorMessage", sourceBatch->Count(sourceSlots.printErrors));
    texts.lastWarning = LastText(link, jobId, "Process/InfoMessage", job.Count(c.warnings));
    record->colorAdjustmentActive = job.Bool(c.colorAdjustment, false);
    record->formatFileType = job.Int(c.formatFileType, -1);
    record->photometric = job.Int(c.photometric, -1);
    // The preview's page count is preferred. Collections, and jobs without that count, use the
    // page count of the input.
    record->pageCount = job.Int(c.previewPages, -1);
    if (record->pageCount == -1 || record->fileType == kFileTypeCollection)
        record->pageCount = job.Int(c.inputPages, -1);
    record->fileSize = job.Int(c.fileSize, -1);
    record->copyCount = job.Int(c.copyCount, -1);
    // Missing times count as zero, so a job that has been analysed but not printed still shows a
    // sum.
    record->totalTime = sourceBatch->Int(sourceSlots.analyseTime, 0) + job.Int(c.printTime, 0)
        + job.Int(c.processTime, 0) + job.Int(c.previewTime, 0);

    const clUnits& units = clUnits::GetInstance();
    // The record holds lengths in the unit in force at this moment, not in millimetres; a change
    // of unit does not reach it until the lengths are converted or read again.
    record->width = ConvertLength(job.Double(c.widthMM, 0.0), kUnitMillimetre, units.GetUnit());
    record->height = ConvertLength(job.Double(c.heightMM, 0.0), kUnitMillimetre, units.GetUnit());
    record->inputResolutionX = job.Double(c.inputResolutionX, 0.0);
    record->inputResolutionY = job.Double(c.inputResolutionY, 0.0);
    // With an unknown printer class this flag is false, so the printer's resolution pair is used
    // then as well.
    if (record->outputResolution) {
        record->outputResolutionX = job.Double(c.outputResolutionX, 0.0);
        record->outputResolutionY = job.Double(c.outputResolutionY, 0.0);
    } else {
        record->outputResolutionX = job.Double(c.printerResolutionX, 0.0);
        record->outputResolutionY = job.Double(c.printerResolutionY, 0.0);
    }
    record->specialMedia = ComGUIManager::IsSpecialMediaTypeId(job.Int(c.mediaType, 0));
    texts.printQualityName = job.Text(c.printQualityName, wxString());
    record->controlStripChart
        = !job.Text(c.stripChart1, wxString()).empty() || !job.Text(c.stripChart2, wxString()).empty();

    // Cuts the folders off for both kinds of separator. "/in/a.pdf" and "C:\in\a.pdf" both become
    // "a.pdf", and a bare name stays whole because AfterLast returns the full text when there is
    // no backslash. A slash takes precedence: the backslash is looked at just when there is none.
    const int slash = texts.fileName.Find('/', true);
    if (slash != wxNOT_FOUND)
        texts.fileName = texts.fileName.Mid(static_cast<size_t>(slash) + 1);
    else
        texts.fileName = texts.fileName.AfterLast('\\');
    // Set last, so the flag is not raised by a read that returned early.
    record->columnsValid = true;
    return 0;
}

// Looks up the media set name that a printer model keeps for a print quality. The model's names
// and qualities are parallel arrays, so the position of the quality gives the position of the
// name.
wxString JobList::PaperName(int model, const wxString& quality)
{
    std::map<std::pair<int, wxString>, wxString>& known = m_reads->paperNames;
    if (m_reads->keepPaperNames) {
        // Outside a fill step the map is neither read nor written, so a single refreshed row gets
        // the present name from the server.
        const auto found = known.find({ model, quality });
        if (found != known.end())
            return found->second;
    }
    ComGUIManager& link = *m_pComGUIManager;
    wxArrayString qualities;
    link.GetTicketStringArray(kTicketKindPrinterModel, model, "Output/Quality/Name", qualities);
    // A quality the model does not list, or a list that could not be read, leaves 0 and so takes
    // the first name. With qualities "Draft" and "Best", a job set to "Best" gets index 1 and the
    // second name.
    int qualityIndex = 0;
    for (size_t i = 0; i < qualities.size(); ++i) {
        if (qualities[i] == quality) {
            qualityIndex = static_cast<int>(i);
            break;
        }
    }
    const wxString name
        = link.GetTicketStringUtf8At(kTicketKindPrinterModel, model, qualityIndex, "CMM/PaperName", wxString());
    if (m_reads->keepPaperNames)
        known[{ model, quality }] = name;
    return name;
}

bool JobList::IsListableStatus(const JobItemInfo* record)
{
    // A job the server has just begun with, or has marked invalid, gets no row. An unread identity
    // fails as well, since its status would mean nothing.
    return record && record->identityValid && record->status != JobStatus::Analysing0
        && record->status != JobStatus::Invalid;
}

bool JobList::IsSpecialMediaJob(int jobId)
{
    return m_pComGUIManager && m_pComGUIManager->IsSpecialMediaType(kTicketKindJob, jobId);
}

// ----- filling -----------------------------------------------------------------------------------

long JobList::Clear()
{
    // Removes the rows through DeleteJobItem, whose delete events return the records and index
    // entries. An empty list gives 0.
    if (!m_pTreeCtrl || !m_rootItem.IsOk())
        return -1;
    long result = 0;
    wxTreeItemIdValue cookie = nullptr;
    // The last child is asked for anew in each round, because the item of the round before no
    // longer exists.
    for (wxTreeItemId last = m_pTreeCtrl->GetLastChild(m_rootItem, cookie); last.IsOk();
         last = m_pTreeCtrl->GetLastChild(m_rootItem, cookie))
        result = DeleteJobItem(last);
    return result;
}

long JobList::LoadAllJobs()
{
    // The same path as a stepwise fill with an unlimited budget, so both ways list the same jobs
    // in the same order. The result is the one stored by FinishLoadAllJobs.
    BeginLoadAllJobs();
    ContinueLoadAllJobs(std::chrono::steady_clock::duration::max());
    return m_lastFillResult;
}

void JobList::BeginLoadAllJobs()
{
    // The counts are taken once at the end, not once per row; a fill that replaces one under way keeps what
    // that one was to restore.
    const bool suspended = m_pendingFill ? m_pendingFill->countsSuspended : m_countsSuspended;
    // A fill under way is dropped before the rows go: its collected jobs and positions belong to
    // the old list.
    m_pendingFill.reset();
    // Set before Clear, which asks for new counts after each row it deletes.
    m_countsSuspended = true;
    auto fill = std::make_unique<PendingFill>();
    fill->countsSuspended = suspended;
    fill->result = Clear();
    // Names from a fill that was broken off may be out of date.
    m_reads->paperNames.clear();
    // One formatter serves all rows of this fill, so their dates are made under the same zone.
    m_fillDates = std::make_unique<LocalStampFormatter>();
    wxArrayInt workflowIds;
    // Pass n lists the jobs of workflow n. A server without workflows needs the pass for 0 alone;
    // otherwise, and also when the workflows cannot be asked for, there are two, for 0 and 1.
    if (m_pComGUIManager && m_pComGUIManager->GetTicketIds(kTicketKindWorkflow, workflowIds) == 0)
        fill->passes = workflowIds.empty() ? 1 : 2;
    else
        fill->passes = 2;
    // The server's jobs are gone through once (in steps too); each workflow's rows are added in a pass of their
    // own.
    fill->collected = AskListedJobIds(fill->ids);
    // The number of ids is an upper limit, since hidden jobs and copies are left out later.
    // Reserving once avoids growing the tables while thousands of rows are added.
    fill->jobs.reserve(fill->ids.size());
    m_rowsByJob.Reserve(m_rowsByJob.Size() + fill->ids.size());
    m_records.Reserve(fill->ids.size());
    // A job the server adds while the list fills is listed as it would be once the fill is complete.
    if (fill->collected != kNotReady && fill->collected != kNotConnected)
        m_workflowFilter = fill->passes - 1;
    // From here ContinueLoadAllJobs has work to do; it reports completion at once while there is
    // no pending fill.
    m_pendingFill = std::move(fill);
}

long JobList::PassResultOf(long collected)
{
    // AskListedJobIds uses codes of its own for the two states in which no server call was made.
    // Anything else is the server's result and is passed on unchanged.
    if (collected == kNotReady)
        return JobListResult::NotReady;
    if (collected == kNotConnected)
        return JobListResult::NotConnected;
    return collected;
}

// Does a share of the fill and returns true when the list is complete. Jobs are first sorted out
// by workflow, then rows are added pass by pass. The positions live in the pending fill, so the
// next call goes on exactly where this one stopped.
bool JobList::ContinueLoadAllJobs(std::chrono::steady_clock::duration budget)
{
    if (!m_pendingFill)
        return true;
    PendingFill& fill = *m_pendingFill;
    const auto started = std::chrono::steady_clock::now();
    const bool unbounded = budget == std::chrono::steady_clock::duration::max();
    // Paper names are read once per fill step; the rows' dates keep the zone the fill began with.
    m_fillingRows = true;
    m_reads->keepPaperNames = true;
    bool added = false;
    bool complete = true;
    // Time runs out at the earliest after one job has been handled, so every call makes headway: a
    // budget of zero handles one job per call instead of none. The largest duration means no
    // limit.
    const auto timeIsUp = [&] { return added && !unbounded && std::chrono::steady_clock::now() - started >= budget; };
    // If the ids could not be had there is nothing to sort out; the passes below then just carry
    // the error into the result.
    if (fill.collected == 0) {
        for (; fill.collectedIds < fill.ids.size(); ++fill.collectedIds) {
            if (timeIsUp()) {
                // Leaving before the increment keeps collectedIds on the first job not yet looked
                // at.
                complete = false;
                break;
            }
            CollectListedJob(fill.ids[fill.collectedIds], fill.jobs);
            added = true;
        }
    }
    while (complete && fill.pass < fill.passes) {
        if (fill.collected != 0) {
            fill.passResult = PassResultOf(fill.collected);
        } else {
            for (; fill.next < fill.jobs.size(); ++fill.next) {
                if (timeIsUp()) {
                    complete = false;
                    break;
                }
                // A job of another workflow is not listed in this pass; its identity is read again when it is.
                const ListedJob& job = fill.jobs[fill.next];
                // Jobs of a workflow beyond the passes match none of them and are not listed: with
                // two passes, a job of workflow 5 is skipped twice.
                if (job.workflowId != fill.pass)
                    continue;
                // The filter is given again although the job was sorted out already, because
                // AddJobItem reads the identity anew and the job may have changed its workflow
                // since.
                const long result = AddJobItem(job.id, fill.pass);
                // One failing job does not end the pass; its result is kept and the next job is
                // tried.
                if (result != 0)
                    fill.passResult = result;
                added = true;
            }
            if (!complete)
                break;
            // Sorted once per pass rather than after each row.
            m_pTreeCtrl->SortChildren(m_rootItem);
        }
        // The first result other than zero is the one reported, from clearing the list to the last
        // pass.
        if (fill.result == 0)
            fill.result = fill.passResult;
        // The next pass goes through the same collected jobs from the beginning.
        fill.passResult = 0;
        fill.next = 0;
        ++fill.pass;
    }
    // Switched off between steps too, so that a row refreshed while the fill waits reads its paper
    // name afresh. Names already gathered stay in the map for the next step.
    m_fillingRows = false;
    m_reads->keepPaperNames = false;
    if (complete)
        FinishLoadAllJobs();
    return complete;
}

void JobList::FinishLoadAllJobs()
{
    // Taken out of the member first, so that the fill counts as over for whatever the count update
    // below calls.
    const PendingFill fill = std::move(*m_pendingFill);
    m_pendingFill.reset();
    // A ticket that did not match its id is no failure of the whole load.
    m_lastFillResult = fill.result == JobListResult::JobMismatch ? 0 : fill.result;
    m_reads->paperNames.clear();
    // Must precede the update of the counts, since a suspended list holds them back. If the counts
    // were already suspended when the fill began, they stay so.
    m_countsSuspended = fill.countsSuspended;
    UpdateJobCounts();
}

long JobList::AskListedJobIds(wxArrayInt& ids)
{
    // The ids are empty on every early return, so a caller can rely on their size.
    ids.clear();
    if (!m_pTreeCtrl || !m_pComGUIManager)
        return kNotReady;
    if (!m_pComGUIManager->IsConnected())
        return kNotConnected;
    return m_pComGUIManager->GetTicketIds(kTicketKindJob, ids);
}

// Decides from the small owner batch whether a job goes on to get a row, and tidies up leftover
// copies on the way. A job that is kept is noted with its workflow, so the passes need no further
// read to sort it.
void JobList::CollectListedJob(int id, std::vector<ListedJob>& jobs)
{
    ComGUIManager& link = *m_pComGUIManager;
    TicketReadBatch& owner = m_reads->owner;
    link.ReadTicketValues(kTicketKindJob, id, owner);
    const int workflowId = owner.Int(m_reads->ownerWorkflow, -1);
    if (workflowId == 2) {
        // A TIFF-export copy left over from an earlier run. Another client may be exporting through it
        // right now: only a copy whose original job no longer points at it is removed.
        const int original = link.GetTicketInt(kTicketKindJob, id, "Job/Identification/PalindoOriginalJobTicketID", -1);
        // For copy 57 of job 40: if ticket 40 still names 57 the copy stays, and if it names
        // another ticket or none the copy is deleted. Without a known original the pointer is -1,
        // which also leads to deletion.
        const int pointer
            = original > 0 ? link.GetTicketInt(kTicketKindJob, original, "Job/Identification/PalindoTiffID", -1) : -1;
        if (pointer != id)
            link.DeleteTicket(kTicketKindJob, id);
        // In use or not, a copy gets no row of its own; its status shows in the row of its
        // original.
        return;
    }
    if (id < 0 || owner.Int(m_reads->ownerUser, -1) == kHiddenUserId)
        return;
    jobs.push_back({ id, workflowId });
}

// Lists one new job. A job that already has a row is left as it is; RefreshJobItem is the way to
// bring such a row up to date.
long JobList::AddJob(int jobId)
{
    if (!m_pTreeCtrl || !m_pComGUIManager)
        return JobListResult::NotReady;
    if (!m_pComGUIManager->IsConnected())
        return JobListResult::NotConnected;
    wxTreeItemId item;
    if (FindJobItem(item, jobId, -1, 0))
        return 0;
    // Applies the workflow of the last fill pass, so that a single job is treated as that pass
    // would treat it.
    return AddJobItem(jobId, m_workflowFilter);
}

// Appends a member below its parent row. The flag tells the caller whether the row was made and
// filled, and thereby whether the record has found its owner.
long JobList::AddChildItem(JobItemInfo* record, const JobItemTexts* texts, const wxTreeItemId& parent, bool& added)
{
    added = false;
    // The job number is the row's first text until FormatJobCells fills the cells.
    const wxTreeItemId item = m_pTreeCtrl->AppendItem(parent, FormatNumber(record->jobId, 0));
    if (!item.IsOk())
        return -1;
    const long result = FormatJobCells(record, texts, item, false);
    added = result == 0;
    return result;
}

// Reads a job, checks it and places it: into its existing row, below its parent or at the top
// level. Jobs that have vanished, belong to another workflow or are not listable give 0, since
// they are no errors. A negative filter admits all workflows.
long JobList::AddJobItem(int jobId, int workflowFilter)
{
    if (!m_rootItem.IsOk())
        return 0;
    JobItemInfo* record = NewRecord();
    // Until a row takes it the record has no other owner, so each early return has to hand it back
    // to the pool.
    const auto discard = [this](JobItemInfo* r) { m_records.Free(r); };
    if (ReadJobIdentity(jobId, record) != 0) {
        discard(record);
        return 0;
    }
    if (workflowFilter >= 0 && workflowFilter != record->workflowId) {
        discard(record);
        return 0;
    }
    JobItemTexts& texts = m_reads->texts;
    // The status is tested first, which spares the large column read for jobs that get no row.
    if (!IsListableStatus(record) || ReadJobColumns(jobId, record, texts) != 0) {
        discard(record);
        return 0;
    }
    // The check reads the measuring devices and the chart folder: a job that names no chart has nothing to check,
    // and a list of thousands of such jobs fills without it.
    if (m_frame.jobList && record->controlStripChart)
        m_frame.jobList->CheckControlStripCharts(jobId);

    wxTreeItemId existing;
    if (FindJobItem(existing, jobId, -1, 0)) {
        // Fetched before the cells are formatted, because the row carries the new record
        // afterwards and the old one could no longer be reached to free it.
        JobItemInfo* previous = RecordOf(existing);
        const long result = FormatJobCells(record, &texts, existing, false);
        if (previous && previous != record)
            m_records.Free(previous);
        return result;
    }

    if (record->collectionMember || record->stepRepeatMember) {
        long result = 0;
        wxTreeItemId parentItem;
        // Members can arrive before their collection. The parent's row is then made here, so that
        // the member does not land at the top level.
        if (!FindJobItem(parentItem, record->parentId, -1, 0)) {
            JobItemInfo* parentRecord = NewRecord();
            result = ReadJobIdentity(record->parentId, parentRecord);
            if (result != 0) {
                discard(parentRecord);
            } else {
                parentItem = m_pTreeCtrl->AppendItem(m_rootItem, FormatNumber(record->parentId, 0));
                if (!parentItem.IsOk()) {
                    discard(parentRecord);
                    result = -1;
                } else {
                    // No texts are passed, because just the parent's identity has been read; its
                    // columns come when the parent itself is added or refreshed.
                    result = FormatJobCells(parentRecord, nullptr, parentItem, false);
                }
            }
        }
        if (parentItem.IsOk() && result == 0) {
            bool added = false;
            result = AddChildItem(record, &texts, parentItem, added);
            if (added)
                return result;
        }
        discard(record);
        return result;
    }

    const wxTreeItemId item = m_pTreeCtrl->AppendItem(m_rootItem, FormatNumber(jobId, 0));
    const long result = FormatJobCells(record, &texts, item, false);
    if (result == 0)
        return 0;
    // The delete event frees the record if the row already had it.
    m_pTreeCtrl->Delete(item);
    // Asks the pool whether the record is still out, so that it is not freed a second time after
    // the delete event above.
    if (m_records.Holds(record))
        discard(record);
    return result;
}

// Checks the control, the manager and the connection before the row's values are marked invalid,
// so a lost connection leaves the row and its record untouched.
long JobList::RefreshJobItem(const wxTreeItemId& item, bool keepStatusCell)
{
    if (!item.IsOk())
        return -1;
    if (!m_pTreeCtrl || !m_pComGUIManager)
        return JobListResult::NotReady;
    if (!m_pComGUIManager->IsConnected())
        return JobListResult::NotConnected;
    return RereadJobItem(item, keepStatusCell);
}

long JobList::RefreshJobItem(int jobId)
{
    wxTreeItemId item;
    // A job without a row gives -1; unlike in AddJob, no row is made for it.
    if (!FindJobItem(item, jobId, -1, 0))
        return -1;
    return RefreshJobItem(item, false);
}

// Reads a row's job again into the record it already has, so the row keeps its place and its index
// entry. If the identity or the columns cannot be read, or the job is no longer listable, the
// cells stay as they were.
long JobList::RereadJobItem(const wxTreeItemId& item, bool keepStatusCell)
{
    JobItemInfo* record = RecordOf(item);
    if (!record)
        return 0;
    // Cells not yet made would be made from the values read now: the row shows what it was filled with until
    // the new values are placed, as it would had they been made at once.
    m_pTreeCtrl->MakePendingCells(item);
    const int jobId = record->jobId;
    // Kept for the comparison below, since the identity read overwrites it.
    const int previousDisplay = record->displayStatus;
    // Lowered before reading, so that a read that fails leaves the record marked as not valid.
    record->identityValid = false;
    record->columnsValid = false;
    if (ReadJobIdentity(jobId, record) != 0 || !IsListableStatus(record)) {
        // A failed identity read has overwritten the id. It must match the index again, or
        // FindJobItem would reject the row and FreeItemRecord would leave its index entry behind.
        record->jobId = jobId;
        return 0;
    }
    // Done as soon as the identity is in, so the tray follows the new status even if the column
    // read then fails.
    if (record->displayStatus != previousDisplay)
        UpdateTrayProgress(jobId, 1, 1);
    JobItemTexts& texts = m_reads->texts;
    if (ReadJobColumns(jobId, record, texts) != 0)
        return 0;
    const long result = FormatJobCells(record, &texts, item, keepStatusCell);
    // The server writes a page's preview anew under the same name: the row's picture is read again if it did.
    if (result == 0)
        m_pTreeCtrl->ThumbnailFileChanged(item);
    return result;
}

// Takes a job's row out and puts it where its ticket's parent id says. Record and cells travel
// along, so the large column read is not repeated.
long JobList::MoveJobToNewParent(const wxTreeItemId& item)
{
    if (!item.IsOk())
        return -1;
    if (!m_pTreeCtrl || !m_rootItem.IsOk() || !m_pComGUIManager)
        return JobListResult::NotReady;
    if (!m_pComGUIManager->IsConnected())
        return JobListResult::NotConnected;
    JobItemInfo* record = RecordOf(item);
    // The record keeps no texts: the row's cells go with it to its new place.
    std::vector<wxString> cells(static_cast<size_t>(m_pTreeCtrl->GetColumnCount()));
    for (size_t column = 0; column < cells.size(); ++column)
        cells[column] = m_pTreeCtrl->GetItemText(item, static_cast<int>(column));
    const auto placeCells = [&](const wxTreeItemId& row) {
        for (size_t column = 0; column < cells.size(); ++column)
            m_pTreeCtrl->SetItemText(row, static_cast<int>(column), cells[column]);
    };
    // Deleting the row raises the event that frees its record. Naming the record here makes
    // FreeItemRecord spare it, and the member is reset right after so that later deletions free
    // theirs.
    m_detachedRecord = record;
    m_pTreeCtrl->Delete(item);
    m_detachedRecord = nullptr;
    if (!record)
        return 0;
    ComGUIManager& link = *m_pComGUIManager;
    // Parent id and parent file type are brought up to date before ComputeJobKind, which builds
    // the new kind on them.
    record->parentId = link.GetTicketInt(kTicketKindJob, record->jobId, "General/ParentID", -1);
    record->parentFileType
        = record->parentId == -1 ? -1 : link.GetTicketInt(kTicketKindJob, record->parentId, "Input/FileType", -1);
    ComputeJobKind(record->jobId, record);
    long result = 0;
    if (record->parentId < 0) {
        const wxTreeItemId row = m_pTreeCtrl->AppendItem(m_rootItem, FormatNumber(record->jobId, 0));
        // The cells are placed before FormatJobCells, which gets no texts here.
        placeCells(row);
        result = FormatJobCells(record, nullptr, row, false);
        if (result == 0)
            return 0;
        m_pTreeCtrl->Delete(row);
    } else {
        wxTreeItemId parentItem;
        // Without a row for the new parent the result stays 0, no row is made and the record is
        // freed below.
        if (FindJobItem(parentItem, record->parentId, -1, 0)) {
            const wxTreeItemId row = m_pTreeCtrl->AppendItem(parentItem, FormatNumber(record->jobId, 0));
            result = -1;
            if (row.IsOk()) {
                placeCells(row);
                result = FormatJobCells(record, nullptr, row, false);
                if (result == 0)
                    return 0;
            }
        }
    }
    // The row it came from is gone (never read again) and no new row took the record: it goes too.
    m_records.Free(record);
    return result;
}

long JobList::DeleteJobItem(const wxTreeItemId& item)
{
    if (!item.IsOk())
        return -1;
    if (!m_pTreeCtrl || !m_pComGUIManager)
        return JobListResult::NotReady;
    // Records go with the rows (delete events of the control).
    m_pTreeCtrl->Delete(item);
    // After the row is gone, so that it is no longer counted. During a fill the counts are held
    // back until its end.
    UpdateJobCounts();
    wxArrayTreeItemIds selected;
    // With the last selected row deleted, the menu states are set for an empty selection.
    if (m_pTreeCtrl->GetSelections(selected) == 0 && m_frame.jobList)
        m_frame.jobList->UpdateJobMenuStates(0, false, false, false, false);
    return 0;
}

// A job that is not listed counts as removed already and gives 0.
long JobList::RemoveJob(int jobId)
{
    wxTreeItemId item;
    if (!FindJobItem(item, jobId, -1, 0))
        return 0;
    return DeleteJobItem(item);
}

// ----- queries -----------------------------------------------------------------------------------

bool JobList::FindJobItem(wxTreeItemId& item, int jobId, int pageKey, int sheetKey) const
{
    // Cleared first, so the caller holds an invalid item whenever the result is false.
    item = wxTreeItemId();
    if (!m_pTreeCtrl || !m_rootItem.IsOk())
        return false;
    const wxTreeItemId* found = m_rowsByJob.Find(jobId);
    if (!found)
        return false;
    // The index entry is trusted just when the row's record names the same job.
    const JobItemInfo* record = RecordOf(*found);
    if (!record || record->jobId != jobId)
        return false;
    // A page key of -1 accepts any page, and the sheet key is then not looked at either.
    if (pageKey != -1 && (record->pageKey != pageKey || record->sheetKey != sheetKey))
        return false;
    item = *found;
    return true;
}

// To be called ahead of the real work on a job, with step 0, then 1, then a higher number. It
// changes nothing and reports nothing; an unlisted job is passed over.
void JobList::PrefetchJobRow(int jobId, int step) const
{
    if (!m_pTreeCtrl)
        return;
    // First the job's slot in the index, then the row's node it names, then what the node points to: each step
    // reads only what the step before brought in.
    if (step == 0) {
        m_rowsByJob.Prefetch(jobId);
        return;
    }
    const wxTreeItemId* row = m_rowsByJob.Find(jobId);
    if (row)
        m_pTreeCtrl->PrefetchItem(*row, step == 1 ? qel::wxTreeListCtrl::PrefetchNode : kColumnStatus);
}

int JobList::GetItemJobId(const wxTreeItemId& item) const
{
    if (!m_pTreeCtrl)
        return JobListResult::NotReady;
    const JobItemInfo* record = RecordOf(item);
    return record ? record->jobId : -1;
}

int JobList::GetItemParentJobId(const wxTreeItemId& item) const
{
    if (!m_pTreeCtrl)
        return JobListResult::NotReady;
    const JobItemInfo* record = RecordOf(item);
    return record ? record->parentId : -1;
}

void JobList::GetItemParent(wxTreeItemId& parent, const wxTreeItemId& item) const
{
    parent = wxTreeItemId();
    if (!m_pTreeCtrl || !item.IsOk())
        return;
    // The root is no job, so a top-level row reports an invalid parent.
    const wxTreeItemId up = m_pTreeCtrl->GetItemParent(item);
    if (up != m_rootItem)
        parent = up;
}

// Gives the direct children, not their children in turn. The items are copied out, so the caller
// can go through them without holding a cookie.
long JobList::GetChildItems(const wxTreeItemId& item, std::vector<wxTreeItemId>& items, int& count) const
{
    items.clear();
    count = 0;
    if (!m_pTreeCtrl)
        return JobListResult::NotReady;
    if (!item.IsOk())
        return -1;
    wxTreeItemIdValue cookie = nullptr;
    for (wxTreeItemId child = m_pTreeCtrl->GetFirstChild(item, cookie); child.IsOk();
         child = m_pTreeCtrl->GetNextChild(item, cookie))
        items.push_back(child);
    count = static_cast<int>(items.size());
    return 0;
}

bool JobList::IsCollection(const wxTreeItemId& item) const
{
    // This and the next three tests read flags that ApplyJobKind set. They make no server call,
    // and an item without a record gives false.
    const JobItemInfo* record = RecordOf(item);
    return record && record->collection;
}

bool JobList::IsCollectionMember(const wxTreeItemId& item) const
{
    const JobItemInfo* record = RecordOf(item);
    return record && record->collectionMember;
}

bool JobList::IsStepRepeatJob(const wxTreeItemId& item) const
{
    const JobItemInfo* record = RecordOf(item);
    return record && record->stepRepeatJob;
}

bool JobList::IsStepRepeatMember(const wxTreeItemId& item) const
{
    const JobItemInfo* record = RecordOf(item);
    return record && record->stepRepeatMember;
}

// Adds to the ids the caller passes in without clearing them, so several methods can be gathered
// in one array. It makes two server reads per row; a job without either value counts as method 0.
bool JobList::GetJobsByComparisonMethod(int method, wxArrayInt& jobIds)
{
    if (!m_pTreeCtrl || !m_pComGUIManager || !m_rootItem.IsOk())
        return false;
    bool found = false;
    // Walks through the whole tree, members of collections included.
    for (wxTreeItemId item = m_pTreeCtrl->GetNext(m_rootItem); item.IsOk(); item = m_pTreeCtrl->GetNext(item)) {
        const JobItemInfo* record = RecordOf(item);
        if (!record)
            continue;
        const int first
            = m_pComGUIManager->GetTicketInt(kTicketKindJob, record->jobId, "Workflow/Verify/ComparisonMethod", 0);
        const int second
            = m_pComGUIManager->GetTicketInt(kTicketKindJob, record->jobId, "Workflow/Verify/ComparisonMethod2", 0);
        if (first == method || second == method) {
            jobIds.Add(record->jobId);
            found = true;
        }
    }
    return found;
}

int JobList::GetParentJobId(int jobId) const
{
    wxTreeItemId item;
    if (!FindJobItem(item, jobId, -1, 0))
        return -1;
    const JobItemInfo* record = RecordOf(item);
    // A top-level job is its own answer: job 12 inside collection 7 gives 7, job 12 at the top
    // gives 12. An unlisted job gives -1.
    return record && record->parentId >= 0 ? record->parentId : jobId;
}

size_t JobList::GetJobCount() const
{
    if (!m_pTreeCtrl)
        return 0;
    wxArrayTreeItemIds leaves;
    m_pTreeCtrl->GetAllItems(leaves, true, false);
    return leaves.size();
}

// ----- selection ---------------------------------------------------------------------------------

bool JobList::IsItemSelected(const wxTreeItemId& item) const
{
    return m_pTreeCtrl && item.IsOk() && m_pTreeCtrl->IsSelected(item);
}

long JobList::GetSelections(wxArrayTreeItemIds& items, int* count) const
{
    items.clear();
    if (!m_pTreeCtrl) {
        if (count)
            *count = 0;
        return JobListResult::NotReady;
    }
    m_pTreeCtrl->GetSelections(items);
    if (count)
        *count = static_cast<int>(items.size());
    return 0;
}

long JobList::GetSelectedJobIds(wxArrayInt& ids, int* count) const
{
    ids.clear();
    wxArrayTreeItemIds items;
    const long result = GetSelections(items);
    for (const wxTreeItemId item : items) {
        const JobItemInfo* record = RecordOf(item);
        // An id already in the array is not added again, and rows without a record are left out.
        if (record && record->jobId >= 0 && ids.Index(record->jobId) == wxNOT_FOUND)
            ids.Add(record->jobId);
    }
    if (count)
        *count = static_cast<int>(ids.size());
    return result;
}

long JobList::GetSelectionSummary(int* count, bool* allPlainJobs, bool* allCollectionMembers, bool* oneCollection) const
{
    wxArrayTreeItemIds items;
    const long result = GetSelections(items);
    const int n = static_cast<int>(items.size());
    // An empty selection answers no to all three questions, which keeps commands that depend on
    // them switched off.
    bool plain = n > 0;
    bool members = n > 0;
    bool one = n > 0;
    int collectionId = -1;
    for (const wxTreeItemId item : items) {
        const JobItemInfo* record = RecordOf(item);
        const bool isPlain = record && record->plainJob;
        const bool isMember = record && record->collectionMember;
        plain = plain && isPlain;
        members = members && isMember;
        // The collection a row speaks for: itself if it is one, its parent if it is an ordinary
        // member, none for other jobs and for step-and-repeat members.
        int owner = -1;
        if (record && record->collection)
            owner = record->jobId;
        else if (isMember && !record->stepRepeatMember)
            owner = record->parentId;
        // Collection 7 together with a member of 7 still counts as one collection. A member of 9
        // or a plain job ends that, and nothing later sets the answer back to true.
        if (owner < 0 || (collectionId >= 0 && owner != collectionId))
            one = false;
        else
            collectionId = owner;
    }
    if (count)
        *count = n;
    if (allPlainJobs)
        *allPlainJobs = plain;
    if (allCollectionMembers)
        *allCollectionMembers = members;
    if (oneCollection)
        *oneCollection = one;
    return result;
}

JobSelectionSummary JobList::GetSelectionSummary() const
{
    JobSelectionSummary summary;
    GetSelectionSummary(&summary.count, &summary.allPlainJobs, &summary.allCollectionMembers, &summary.oneCollection);
    return summary;
}

// Stops at the first selected row that passes the test. Rows without a record are skipped, and an
// empty selection gives false.
bool JobList::AnySelectedItem(const std::function<bool(const wxTreeItemId&, const JobItemInfo&)>& test) const
{
    wxArrayTreeItemIds items;
    GetSelections(items);
    for (const wxTreeItemId item : items) {
        const JobItemInfo* record = RecordOf(item);
        if (record && test(item, *record))
            return true;
    }
    return false;
}

bool JobList::IsItemBusy(const wxTreeItemId& item, const JobItemInfo& record) const
{
    // A collection's member is busy while its collection is.
    if (IsBusyDisplayStatus(record.displayStatus))
        return true;
    if (!record.collectionMember)
        return false;
    // Callers come from a walk over the control's rows, so the control exists here.
    const JobItemInfo* parent = RecordOf(m_pTreeCtrl->GetItemParent(item));
    return parent && IsBusyDisplayStatus(parent->displayStatus);
}

bool JobList::IsUnsupportedJobSelected() const
{
    return AnySelectedItem(
        [](const wxTreeItemId&, const JobItemInfo& record) { return record.displayStatus == JobStatus::NotSupported; });
}

bool JobList::IsActiveJobSelected() const
{
    return AnySelectedItem(
        [](const wxTreeItemId&, const JobItemInfo& record) { return IsActiveDisplayStatus(record.displayStatus); });
}

bool JobList::IsSelectionBusy() const
{
    return AnySelectedItem(
        [this](const wxTreeItemId& item, const JobItemInfo& record) { return IsItemBusy(item, record); });
}

bool JobList::IsAnyJobBusy() const
{
    if (!m_pTreeCtrl || !m_rootItem.IsOk())
        return false;
    // Ends at the first busy row, so it goes through the whole tree just when nothing is busy.
    for (wxTreeItemId item = m_pTreeCtrl->GetNext(m_rootItem); item.IsOk(); item = m_pTreeCtrl->GetNext(item)) {
        const JobItemInfo* record = RecordOf(item);
        if (record && IsItemBusy(item, *record))
            return true;
    }
    return false;
}

// Checks whether the colours of a single selected special-media job are covered by its
// separations. True is also the answer when the question does not arise: none or several jobs
// selected, another medium, or lists that cannot be read.
bool JobList::SelectionFitsSeparations()
{
    if (!m_pTreeCtrl)
        return true;
    wxArrayInt ids;
    GetSelectedJobIds(ids);
    if (ids.size() != 1 || !m_pComGUIManager || !IsSpecialMediaJob(ids[0]))
        return true;
    ComGUIManager& link = *m_pComGUIManager;
    // Spot colours rule the job out before any list is fetched.
    if (link.GetTicketBool(kTicketKindJob, ids[0], "Input/HasSpotColors", false))
        return false;
    wxArrayString separations;
    wxArrayString colours;
    if (!link.GetTicketStringArray(kTicketKindJob, ids[0], "Process/SeparationNames", separations)
        || !link.GetTicketStringArray(kTicketKindJob, ids[0], "Input/Colors", colours) || separations.empty())
        return true;
    // Each input colour must appear among the separations, with the same case. Separations C, M,
    // Y, K and White cover the input C, M, Y, K; an additional input colour Orange would not be
    // covered.
    for (const wxString& colour : colours) {
        if (separations.Index(colour, true) == wxNOT_FOUND)
            return false;
    }
    return true;
}

// Asks the tickets for the members' present status instead of the records, which may still hold
// the status from the last time the rows were read.
bool JobList::HasPreparingMember(const wxTreeItemId& item)
{
    if (!m_pComGUIManager || !item.IsOk())
        return false;
    std::vector<wxTreeItemId> children;
    int count = 0;
    GetChildItems(item, children, count);
    for (const wxTreeItemId& child : children) {
        const int id = GetItemJobId(child);
        if (IsPreparingDisplayStatus(m_pComGUIManager->GetTicketInt(kTicketKindJob, id, "Job/Display/Status", -1)))
            return true;
    }
    return false;
}

long JobList::SelectItem(const wxTreeItemId& item, bool unselectOthers, bool extended)
{
    if (!m_pTreeCtrl)
        return JobListResult::NotReady;
    if (!item.IsOk())
        return 0;
    const JobItemInfo* record = RecordOf(item);
    if (record && record->collection) {
        // Made at the first choice of a collection; the destructor allows for its absence.
        if (!m_refreshTimer)
            m_refreshTimer = std::make_unique<wxTimer>(this, kRefreshTimerId);
        // A wait for the collection chosen before ends here, since one timer and one watched row
        // serve them all.
        m_refreshTimer->Stop();
        m_watchedItem = item;
        // The id is what counts later: the row may be replaced while the timer runs, and
        // OnRefreshTimer finds it again by this id.
        m_watchedJobId = record->jobId;
        m_watchedUnselectOthers = unselectOthers;
        wxArrayTreeItemIds selected;
        m_pTreeCtrl->GetSelections(selected);
        // Selecting a row that is already selected would toggle it off. The collection is
        // refreshed through the timer instead.
        if (m_pTreeCtrl->IsSelected(item) && selected.size() == 1) {
            m_refreshTimer->StartOnce(kRefreshDelayMs);
            return 0;
        }
        // Members still being analysed or loaded will change what the collection shows, so it is
        // looked at again after the delay.
        if (HasPreparingMember(item))
            m_refreshTimer->StartOnce(kRefreshDelayMs);
        m_pTreeCtrl->SelectItem(item, wxTreeItemId(), unselectOthers, true);
    } else {
        // The caller's extended flag applies to members of a collection; for other rows it is
        // replaced by true.
        m_pTreeCtrl->SelectItem(
            item, wxTreeItemId(), unselectOthers, record && record->collectionMember ? extended : true);
    }
    m_pTreeCtrl->EnsureVisible(item);
    return 0;
}

void JobList::OnRefreshTimer(wxTimerEvent& event)
{
    if (event.GetId() != kRefreshTimerId || !m_pTreeCtrl)
        return;
    // The watched row may have gone meanwhile: it is looked up again by its job id.
    wxTreeItemId item;
    if (m_watchedJobId < 0 || !FindJobItem(item, m_watchedJobId, -1, 0))
        return;
    // The search may have found another row for the same job than the one remembered.
    m_watchedItem = item;
    // Waits another round while a member is being prepared, so the refresh takes place once, when
    // all are ready.
    if (HasPreparingMember(item)) {
        m_refreshTimer->Stop();
        m_refreshTimer->StartOnce(kRefreshDelayMs);
        return;
    }
    // The user chose another job meanwhile: the refresh of a collection no longer chosen would take the choice back.
    if (!m_pTreeCtrl->IsSelected(item))
        return;
    if (m_frame.preview)
        m_frame.preview->SetPreviewJobId(-1);
    wxArrayTreeItemIds selected;
    m_pTreeCtrl->GetSelections(selected);
    // Read before the selection is touched, since the call below depends on the state the user
    // left.
    const bool alone = IsCollection(item) && selected.size() == 1;
    // Selecting a selected row toggles it: a collection chosen alone is chosen again afresh, never switched off.
    m_pTreeCtrl->SelectItem(item, wxTreeItemId(), m_watchedUnselectOthers || alone, !alone);
    m_pTreeCtrl->EnsureVisible(item);
}

// A job without a row leaves the selection as it is and gives 0.
long JobList::SelectJob(int jobId, bool unselectOthers, bool extended)
{
    wxTreeItemId item;
    if (!FindJobItem(item, jobId, -1, 0))
        return 0;
    return SelectItem(item, unselectOthers, extended);
}

long JobList::SelectJobs(const wxArrayInt& ids, bool extended)
{
    if (!m_pTreeCtrl)
        return JobListResult::NotReady;
    // The old selection is cleared once up front, and the rows are then added one by one without
    // unselecting the others. Ids without a row are skipped. Collections selected here are not
    // watched by the timer, as this does not pass through SelectItem.
    m_pTreeCtrl->UnselectAll();
    for (const int id : ids) {
        wxTreeItemId item;
        if (FindJobItem(item, id, -1, 0))
            m_pTreeCtrl->SelectItem(item, wxTreeItemId(), false, extended);
    }
    return 0;
}

long JobList::SelectFirstJob()
{
    if (!m_pTreeCtrl || !m_rootItem.IsOk())
        return JobListResult::NotReady;
    wxTreeItemIdValue cookie = nullptr;
    const wxTreeItemId first = m_pTreeCtrl->GetFirstChild(m_rootItem, cookie);
    // An empty list is no error.
    if (!first.IsOk())
        return 0;
    m_pTreeCtrl->SelectItem(first, wxTreeItemId(), true, true);
    m_pTreeCtrl->EnsureVisible(first);
    return 0;
}

long JobList::SelectAll()
{
    if (!m_pTreeCtrl)
        return JobListResult::NotReady;
    m_pTreeCtrl->SelectAll();
    return 0;
}

long JobList::UnselectAll()
{
    if (!m_pTreeCtrl)
        return JobListResult::NotReady;
    m_pTreeCtrl->UnselectAll();
    return 0;
}

void JobList::UpdateSelectionMenuStates()
{
    // During a fill or another suspension the states would change with each row, so they are left
    // alone until it is over.
    if (m_countsSuspended || !m_frame.jobList)
        return;
    const bool busy = IsSelectionBusy();
    const bool unsupported = IsUnsupportedJobSelected();
    int count = 0;
    bool allPlain = false;
    bool oneCollection = false;
    GetSelectionSummary(&count, &allPlain, nullptr, &oneCollection);
    // Every one of these commands works on the selected jobs: with none selected there is nothing to run them on.
    const bool any = count > 0;
    // The common condition of the commands that start work on a job or change it. Cancel is the
    // reverse case and needs a busy selection.
    const bool usable = any && !busy && !unsupported;
    FrameJobListLink& frame = *m_frame.jobList;
    frame.EnableCancelJob(any && busy);
    frame.EnablePrintJob(usable);
    frame.EnablePreviewJob(usable);
    frame.EnableExportJob(usable);
    frame.EnableSaveChanges(usable);
    frame.EnableRefreshCollection(usable && oneCollection);
    frame.EnableNewCollection(usable && allPlain);
    frame.EnableRemoveFromCollection(usable && oneCollection);
    // An unsupported job in the collection does not block this command, unlike the ones above.
    frame.EnableAddToCollection(any && oneCollection && !busy);
    // Both tests are needed: the active one adds waiting and cancelling jobs, and the busy one
    // adds members whose collection is at work. Unsupported jobs can still be deleted.
    frame.EnableDeleteJob(any && !IsActiveJobSelected() && !busy);
}

// ----- renaming and activation -------------------------------------------------------------------

void JobList::RenameSelectedJob()
{
    // Starts the editor on the current row, whatever its kind; OnBeginLabelEdit refuses rows that
    // are not top-level collections.
    if (m_pTreeCtrl)
        m_pTreeCtrl->EditLabel(m_pTreeCtrl->GetCurrentItem(), kColumnName);
}

void JobList::OnBeginLabelEdit(wxTreeEvent& event)
{
    // The extra value is the edited column. Edits in other columns are not judged here.
    if (event.GetExtraLong() != kColumnName)
        return;
    const JobItemInfo* record = TopLevelRecordOf(event.GetItem());
    // A member, a plain job or a row without a record cannot be renamed, and the veto closes the
    // editor before it opens.
    if (!record || record->parentId != -1 || !record->collection)
        event.Veto();
}

void JobList::OnEndLabelEdit(wxTreeEvent& event)
{
    if (event.GetExtraLong() != kColumnName)
        return;
    // Tested again at the end of the edit, because the row may have changed while the editor was
    // open.
    const JobItemInfo* record = TopLevelRecordOf(event.GetItem());
    if (!record || !record->collection)
        return;
    wxTreeItemId item;
    // The job must still be in the index before its ticket is written.
    if (!FindJobItem(item, record->jobId, -1, 0))
        return;
    const wxString name = event.GetLabel();
    if (m_pComGUIManager) {
        // The name goes to both file name and title, because ReadJobColumns fills the row's texts
        // from these two values.
        m_pComGUIManager->SetTicketString(kTicketKindJob, record->jobId, "Input/Filename", name, -1, 1);
        m_pComGUIManager->SetTicketString(kTicketKindJob, record->jobId, "Input/Title", name, -1, 1);
    }
}

// Activating a collection starts renaming and ends the event here.
void JobList::OnItemActivated(wxTreeEvent& event)
{
    if (IsCollection(event.GetItem())) {
        RenameSelectedJob();
        return;
    }
    // Other jobs are left to the next handler, which decides what activation does.
    event.Skip();
}
