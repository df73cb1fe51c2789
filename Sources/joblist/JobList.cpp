#include "joblist/JobList.h"

#include "core/ComGUIManager.h"
#include "core/Units.h"
#include "core/clMainFrameInterface.h"
#include "core/clTranslator.h"

#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <algorithm>

namespace {

constexpr int kFileTypeContainer = 4096;
constexpr int kHiddenUserId = 16777215;
constexpr int kRefreshDelayMs = 500;

// Top-level rows carry one of these; its slot points at the row's record (owned by the panel).
class JobItemData : public wxTreeItemData {
public:
    explicit JobItemData(JobItemInfo* record)
        : m_record(record)
    {
    }
    JobItemInfo* GetRecord() const { return m_record; }
    void SetRecord(JobItemInfo* record) { m_record = record; }

private:
    JobItemInfo* m_record;
};

bool IsBusyDisplayStatus(int status)
{
    switch (status) {
    case 32:
    case 34:
    case 36:
    case 37:
    case 38:
    case 39:
    case 48:
    case 50:
    case 96:
    case 112:
    case 128:
    case 176:
    case 192:
    case 194:
    case 256:
    case 512:
        return true;
    default:
        return false;
    }
}

bool IsActiveDisplayStatus(int status)
{
    return IsBusyDisplayStatus(status) || status == 81 || status == 178;
}

bool IsPreparingDisplayStatus(int status)
{
    return status == 0 || status == 176 || status == 192 || status == 194 || status == 512;
}

// The one "%d" of the server's preview file name pattern replaced by the page number; the pattern is
// never used as a format.
wxString PreviewPathForPage(const wxString& pattern, int page)
{
    const size_t at = pattern.find("%d");
    if (at == wxString::npos)
        return pattern;
    wxString result = pattern.substr(0, at);
    result << page;
    result += pattern.substr(at + 2);
    return result;
}

std::vector<int> ValidOrder(const std::vector<int>& saved)
{
    // A saved order that is not a permutation of the column ids, or that moves the status or name
    // column, is replaced by the natural order.
    std::vector<int> order(kJobListColumnCount);
    for (int i = 0; i < kJobListColumnCount; ++i)
        order[static_cast<size_t>(i)] = i;
    if (saved.size() != order.size() || saved[0] != kColumnStatus || saved[1] != kColumnName)
        return order;
    std::vector<int> sorted = saved;
    std::sort(sorted.begin(), sorted.end());
    return sorted == order ? saved : order;
}

} // namespace

JobList::JobList(
    wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, const JobListColumnSettings& columns)
    : wxPanel(parent, id, pos, size, wxBORDER_NONE | wxTAB_TRAVERSAL)
    , m_columnOrder(ValidOrder(columns.positions))
    , m_shownFlags(kJobListColumnCount, 0)
    , m_defaultShown(kJobListColumnCount, 0)
    , m_widths(kJobListColumnCount, 0)
    , m_savedSortColumn(
          columns.sortedColumn >= 0 && columns.sortedColumn < kJobListColumnCount ? columns.sortedColumn : 7)
    , m_savedSortAscending(columns.sortType != 0)
    , m_previewSize(columns.thumbnailSize == 64 || columns.thumbnailSize == 128 ? columns.thumbnailSize : 32)
{
    for (int c = 0; c < kJobListColumnCount; ++c) {
        const size_t i = static_cast<size_t>(c);
        m_widths[i]
            = i < columns.widths.size() && columns.widths[i] > 0 ? columns.widths[i] : GetJobListColumn(c).width;
        m_shownFlags[i]
            = i < columns.shown.size() ? (columns.shown[i] == 1 ? 1 : 0) : (GetJobListColumn(c).shownForOthers ? 1 : 0);
    }
    m_shownFlags[kColumnStatus] = m_shownFlags[kColumnName] = 1;
    m_pTreeCtrl = new qel::wxTreeListCtrl(this, kTreeId, wxDefaultPosition, wxDefaultSize, qel::TL_JOB_LIST_STYLE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pTreeCtrl, 1, wxEXPAND);
    SetSizer(sizer);
    SetupColumns();
    m_pTreeCtrl->SetPreviewSize(m_previewSize);
    m_rootItem = m_pTreeCtrl->AddRoot("Root", -1, -1, new JobItemData(nullptr));
    BuildColumnMenu();
    BuildContextMenu();

    Bind(wxEVT_TIMER, &JobList::OnRefreshTimer, this);
    Bind(qel::EVT_TREELIST_BEGIN_LABEL_EDIT, &JobList::OnBeginLabelEdit, this);
    Bind(qel::EVT_TREELIST_END_LABEL_EDIT, &JobList::OnEndLabelEdit, this);
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &JobList::OnItemActivated, this);
    Bind(wxEVT_TREE_DELETE_ITEM, &JobList::OnTreeDeleteItem, this);
}

JobList::~JobList()
{
    if (m_refreshTimer)
        m_refreshTimer->Stop();
    // The control reports its items as deleted while it goes; the records go with the panel.
    Unbind(wxEVT_TREE_DELETE_ITEM, &JobList::OnTreeDeleteItem, this);
    m_rowsByJob.clear();
}

void JobList::BuildContextMenu()
{
    m_pContextMenu = std::make_unique<wxMenu>();
    wxMenu& menu = *m_pContextMenu;
    menu.Append(kJobMenuImport, Translate("Import Job..."));
    menu.Append(kJobMenuDelete, Translate("Delete Job..."));
    menu.Append(kJobMenuSaveChanges, Translate("Save Changes"));
    menu.AppendSeparator();
    menu.Append(kJobMenuPrint, Translate("Print"));
    menu.Append(kJobMenuPrintSetup, Translate("Print Setup"));
    menu.Append(kJobMenuPreview, Translate("Preview"));
    menu.Append(kJobMenuExportTiff, Translate("Export to TIFF"));
    menu.Append(kJobMenuCancel, Translate("Cancel"));
    menu.AppendSeparator();
    menu.Append(kJobMenuNewCollection, Translate("New Collection"));
    menu.Append(kJobMenuRefreshCollection, Translate("Refresh Collection"));
    menu.Append(kJobMenuAddToCollection, Translate("Add Job to Collection..."));
    menu.Append(kJobMenuMoveFromCollection, Translate("Move Job from Collection"));
    menu.AppendSeparator();
    auto* reveal = new wxMenu;
    reveal->Append(6225, Translate("Job file"));
    reveal->Append(6226, Translate("Processed file"));
    reveal->Append(6227, Translate("Exported file"));
    reveal->AppendSeparator();
    reveal->Append(6228, Translate("Hotfolder"));
    reveal->Append(6229, Translate("Work folder"));
    reveal->Append(6230, Translate("Log folder"));
    reveal->AppendSeparator();
    reveal->Append(6232, Translate("Media profile folder"));
    reveal->Append(6233, Translate("Reference profile folder"));
    reveal->Append(6234, Translate("Spot color folder"));
    reveal->Append(6235, Translate("Gradation folder"));
    reveal->Append(6236, Translate("Control strip folder"));
    reveal->Append(6237, Translate("Logo image folder"));
    menu.AppendSubMenu(reveal, Translate("Reveal in File Manager"))->SetId(kJobMenuReveal);
    auto* sizes = new wxMenu;
    sizes->AppendCheckItem(kJobMenuPreviewSmall, Translate("Small"));
    sizes->AppendCheckItem(kJobMenuPreviewMedium, Translate("Medium"));
    sizes->AppendCheckItem(kJobMenuPreviewLarge, Translate("Large"));
    sizes->Check(kJobMenuPreviewSmall, m_previewSize == 32);
    sizes->Check(kJobMenuPreviewMedium, m_previewSize == 64);
    sizes->Check(kJobMenuPreviewLarge, m_previewSize == 128);
    wxMenuItem* sizeItem = menu.AppendSubMenu(sizes, Translate("Preview Size"));
    sizeItem->SetId(kJobMenuPreviewSize);
    sizeItem->Enable(m_shownFlags[kColumnPreview] == 1);
    menu.Append(kJobMenuRename, Translate("Rename"));
}

void JobList::SetDropTarget(wxDropTarget* target)
{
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
    auto record = std::make_unique<JobItemInfo>();
    JobItemInfo* raw = record.get();
    m_records.emplace(raw, std::move(record));
    return raw;
}

JobItemInfo* JobList::RecordOf(const wxTreeItemId& item) const
{
    if (!m_pTreeCtrl || !item.IsOk())
        return nullptr;
    return static_cast<JobItemInfo*>(m_pTreeCtrl->GetItemData(item));
}

const JobItemInfo* JobList::GetItemRecord(const wxTreeItemId& item) const
{
    return RecordOf(item);
}

void JobList::AttachRecord(const wxTreeItemId& item, JobItemInfo* record)
{
    JobItemInfo* previous = RecordOf(item);
    if (previous && previous != record && m_rowsByJob.count(previous->jobId) && m_rowsByJob[previous->jobId] == item
        && previous->jobId != record->jobId)
        m_rowsByJob.erase(previous->jobId);
    m_pTreeCtrl->SetItemRecord(item, record);
    if (auto* data = dynamic_cast<JobItemData*>(m_pTreeCtrl->GetTreeItemData(item)))
        data->SetRecord(record);
    m_rowsByJob[record->jobId] = item;
}

void JobList::FreeItemRecord(const wxTreeItemId& item)
{
    JobItemInfo* record = RecordOf(item);
    if (!record)
        return;
    m_pTreeCtrl->SetItemRecord(item, nullptr);
    if (auto* data = dynamic_cast<JobItemData*>(m_pTreeCtrl->GetTreeItemData(item)))
        data->SetRecord(nullptr);
    auto row = m_rowsByJob.find(record->jobId);
    if (row != m_rowsByJob.end() && row->second == item)
        m_rowsByJob.erase(row);
    if (record != m_detachedRecord)
        m_records.erase(record);
}

void JobList::OnTreeDeleteItem(wxTreeEvent& event)
{
    // Whatever removes a row, its record and its index entry go with it.
    if (event.GetEventObject() == m_pTreeCtrl)
        FreeItemRecord(event.GetItem());
    event.Skip();
}

long JobList::ReadJobIdentity(int jobId, JobItemInfo* record)
{
    if (!m_pTreeCtrl || !record)
        return -2000;
    if (!m_pComGUIManager)
        return -2000;
    ComGUIManager& link = *m_pComGUIManager;
    record->jobId = link.GetTicketInt(kTicketKindJob, jobId, "General/ID", -1);
    if (record->jobId != jobId) {
        record->identityValid = false;
        return -2008;
    }
    const int copy = link.GetTicketInt(kTicketKindJob, jobId, "Job/Identification/PalindoTiffID", -1);
    const int source = copy != -1 ? copy : jobId;
    record->parentId = link.GetTicketInt(kTicketKindJob, jobId, "General/ParentID", -1);
    record->userId = link.GetTicketInt(kTicketKindJob, jobId, "Job/Identification/UserID", -1);
    record->workflowId = link.GetTicketInt(kTicketKindJob, jobId, "Job/Identification/WorkflowID", -1);
    record->connectedPrinterId = link.GetTicketInt(kTicketKindJob, jobId, "Workflow/ConnectedPrinter/ID", -1);
    record->fileType = link.GetTicketInt(kTicketKindJob, jobId, "Input/FileType", -1);
    record->status = link.GetTicketInt(kTicketKindJob, source, "Job/Identification/Status", -1);
    record->displayStatus = link.GetTicketInt(kTicketKindJob, source, "Job/Display/Status", -1);
    record->identityValid = true;
    return 0;
}

long JobList::ComputeJobKind(int jobId, JobItemInfo* record)
{
    if (!record || !m_pComGUIManager)
        return 0;
    ComGUIManager& link = *m_pComGUIManager;
    const bool top = record->parentId == -1;
    const bool container = record->fileType == kFileTypeContainer;
    const bool stepRepeat = link.GetTicketBool(kTicketKindJob, jobId, "StepRepeat/Active", false);
    const bool nestingChild = link.GetTicketBool(kTicketKindJob, jobId, "Nesting/Child", false);
    const bool inContainer = record->parentFileType == kFileTypeContainer || nestingChild;
    const bool parentStepRepeat
        = !top && link.GetTicketBool(kTicketKindJob, record->parentId, "StepRepeat/Active", false);
    record->plainJob = top && !container && !stepRepeat;
    record->collection = top && container && !stepRepeat;
    record->collectionMember = !top && inContainer && !stepRepeat;
    record->stepRepeatJob = top && container && stepRepeat;
    record->stepRepeatMember = !top && inContainer && parentStepRepeat;
    record->multiFileJob = record->plainJob && record->fileCount > 1;
    return 0;
}

long JobList::ReadJobColumns(int jobId, JobItemInfo* record)
{
    if (!m_pTreeCtrl || !record || !m_pComGUIManager)
        return -2000;
    if (!record->identityValid && ReadJobIdentity(jobId, record) != 0) {
        record->columnsValid = false;
        return -2008;
    }
    ComGUIManager& link = *m_pComGUIManager;
    const int copy = link.GetTicketInt(kTicketKindJob, jobId, "Job/Identification/PalindoTiffID", -1);
    const int source = copy != -1 ? copy : jobId;
    const auto jobInt
        = [&](const char* path, int fallback) { return link.GetTicketInt(kTicketKindJob, jobId, path, fallback); };
    const auto jobDouble = [&](const char* path) { return link.GetTicketDouble(kTicketKindJob, jobId, path, 0.0); };
    const auto jobText
        = [&](const char* path) { return link.GetTicketString(kTicketKindJob, jobId, path, wxString()); };

    record->parentFileType
        = record->parentId == -1 ? -1 : link.GetTicketInt(kTicketKindJob, record->parentId, "Input/FileType", -1);
    record->subType = jobInt("Input/SubType", -1);
    record->separationMode = jobInt("Input/SeparationMode", -1);
    record->compression = jobInt("Input/Compression", -1);
    record->fileCount = jobInt("Input/FileCount", 1);

    int progress = link.GetTicketInt(kTicketKindJob, source, "Print/Progress/Percent", -1);
    if (progress < 0)
        progress = link.GetTicketInt(kTicketKindJob, source, "Output/Progress/Percent", -1);
    if (progress < 0)
        progress = link.GetTicketInt(kTicketKindJob, source, "Process/Progress/Percent", -1);
    record->progress = progress;
    record->pageKey = 1;
    record->sheetKey = 0;
    ComputeJobKind(jobId, record);

    record->workflowPrinterId
        = link.GetTicketInt(kTicketKindWorkflow, record->workflowId, "Workflow/ConnectedPrinter/ID", -1);
    record->printerClass = -1;
    record->printerModel = -1;
    record->printerResolution = false;
    record->outputResolution = false;
    if (record->workflowPrinterId >= 0) {
        record->printerClass
            = link.GetTicketInt(kTicketKindPrinter, record->workflowPrinterId, "Output/Prn/Printer/Class", -1);
        record->printerModel
            = link.GetTicketInt(kTicketKindPrinter, record->workflowPrinterId, "Output/Prn/Printer/Model", -1);
        if (record->printerClass >= 0) {
            record->outputResolution = record->printerClass == 5 || record->printerClass == 8;
            record->printerResolution = !record->outputResolution;
        }
    }

    record->previewFile.clear();
    const wxString previewName = jobText("Output/Preview/Filename");
    if (!previewName.empty()) {
        const wxString folder = link.GetTicketString(kTicketKindSystem, 0, "System/Folders/Preview", wxString());
        record->previewFile = PreviewPathForPage(folder + wxFileName::GetPathSeparator() + previewName, 1);
    }

    const int w = jobInt("Input/InputWidthPixel", 128);
    const int h = jobInt("Input/InputHeightPixel", 128);
    if (w > 0 && h > 0 && h < w) {
        record->thumbnailWidth = 128;
        record->thumbnailHeight = h * 128 / w;
    } else if (w > 0 && h > 0 && w < h) {
        record->thumbnailHeight = 128;
        record->thumbnailWidth = w * 128 / h;
    } else {
        record->thumbnailWidth = record->thumbnailHeight = 128;
    }
    record->thumbnailWidth = std::max(1, record->thumbnailWidth);
    record->thumbnailHeight = std::max(1, record->thumbnailHeight);

    record->fileName = link.GetTicketStringAnsi(kTicketKindJob, jobId, "Input/Filename", wxString());
    record->userName = link.GetTicketStringAnsi(kTicketKindJob, jobId, "User/Name", wxString());
    record->title = jobText("Input/Title");
    record->workflowName = jobText("Workflow/Name");
    record->printerModelName = jobText("Output/Prn/Printer/ModelName");
    record->fileDateTime = jobText("Input/FileDateAndTime");
    record->creationDate = jobText("Input/CreationDate");
    record->creationTime = jobText("Input/CreationTime");
    const wxString collection = Translate("Collection");
    record->title.Replace("Nesting", collection);
    record->fileName.Replace("Nesting", collection);

    const int model = jobInt("Output/Prn/Printer/Model", 0);
    wxArrayString qualities;
    link.GetTicketStringArray(kTicketKindPrinterModel, model, "Output/Quality/Name", qualities);
    const wxString quality = jobText("Output/Quality/Name");
    int qualityIndex = 0;
    for (size_t i = 0; i < qualities.size(); ++i) {
        if (qualities[i] == quality) {
            qualityIndex = static_cast<int>(i);
            break;
        }
    }
    record->paperName
        = link.GetTicketStringUtf8At(kTicketKindPrinterModel, model, qualityIndex, "CMM/PaperName", wxString());

    record->ripResolutionX = jobDouble("Output/Input/RipResolutionX");
    record->ripResolutionY = jobDouble("Output/Input/RipResolutionY");
    record->mediaSourceName = jobText("Output/Prn/Specific/MediaSourceName");
    record->halftoneName = jobText("Output/Prn/BPL/HalftoneName");
    const auto lastOf = [&](int id, const char* path) {
        wxArrayString values;
        if (!link.GetTicketStringArray(kTicketKindJob, id, path, values) || values.empty())
            return wxString();
        return values.Last();
    };
    record->lastError = lastOf(source, "Process/ErrorMessage");
    if (record->lastError.empty())
        record->lastError = lastOf(source, "Print/ErrorMessage");
    record->lastWarning = lastOf(jobId, "Process/InfoMessage");
    record->colorAdjustmentActive = link.GetTicketBool(kTicketKindJob, jobId, "ColorAdjustment/Active", false);
    record->formatFileType = jobInt("Input/FileType", -1);
    record->photometric = jobInt("Input/Photometric", -1);
    record->pageCount = jobInt("Output/Preview/PageCount", -1);
    if (record->pageCount == -1 || record->fileType == kFileTypeContainer)
        record->pageCount = jobInt("Input/PageCount", -1);
    record->fileSize = jobInt("Input/FileSize", -1);
    record->copyCount = jobInt("Output/CopyCount", -1);
    record->totalTime = link.GetTicketInt(kTicketKindJob, source, "Job/AnalyseTime", 0) + jobInt("Job/PrintTime", 0)
        + jobInt("Job/ProcessTime", 0) + jobInt("Job/PreviewTime", 0);

    const clUnits& units = clUnits::GetInstance();
    record->width = ConvertLength(jobDouble("Input/InputWidthMM"), kUnitMillimetre, units.GetUnit());
    record->height = ConvertLength(jobDouble("Input/InputHeightMM"), kUnitMillimetre, units.GetUnit());
    record->inputResolutionX = jobDouble("Input/InputResolutionX");
    record->inputResolutionY = jobDouble("Input/InputResolutionY");
    if (record->outputResolution) {
        record->outputResolutionX = jobDouble("Output/ResolutionX");
        record->outputResolutionY = jobDouble("Output/ResolutionY");
    } else {
        record->outputResolutionX = jobDouble("Output/Prn/Printer/ResolutionX");
        record->outputResolutionY = jobDouble("Output/Prn/Printer/ResolutionY");
    }
    record->specialMedia = link.IsSpecialMediaType(kTicketKindJob, jobId);
    record->printQualityName = jobText("Output/Prn/Specific/PrintQualityName");

    const int slash = record->fileName.Find('/', true);
    if (slash != wxNOT_FOUND)
        record->fileName = record->fileName.Mid(static_cast<size_t>(slash) + 1);
    else
        record->fileName = record->fileName.AfterLast('\\');
    record->columnsValid = true;
    return 0;
}

bool JobList::IsListableStatus(const JobItemInfo* record)
{
    return record && record->identityValid && record->status != 0 && record->status != 1;
}

bool JobList::IsSpecialMediaJob(int jobId)
{
    return m_pComGUIManager && m_pComGUIManager->IsSpecialMediaType(kTicketKindJob, jobId);
}

// ----- filling -----------------------------------------------------------------------------------

long JobList::Clear()
{
    if (!m_pTreeCtrl || !m_rootItem.IsOk())
        return -1;
    long result = 0;
    wxTreeItemIdValue cookie = nullptr;
    for (wxTreeItemId last = m_pTreeCtrl->GetLastChild(m_rootItem, cookie); last.IsOk();
         last = m_pTreeCtrl->GetLastChild(m_rootItem, cookie))
        result = DeleteJobItem(last);
    return result;
}

long JobList::LoadAllJobs()
{
    // The counts are taken once at the end, not once per row.
    const bool suspended = m_countsSuspended;
    m_countsSuspended = true;
    long result = Clear();
    size_t workflows = 1;
    wxArrayInt workflowIds;
    if (m_pComGUIManager && m_pComGUIManager->GetTicketIds(kTicketKindWorkflow, workflowIds) == 0)
        workflows = workflowIds.size();
    const long first = FillJobList(0);
    if (result == 0)
        result = first;
    if (workflows >= 1) {
        const long second = FillJobList(1);
        if (result == 0)
            result = second;
    }
    if (result == -2008)
        result = 0;
    m_countsSuspended = suspended;
    UpdateJobCounts();
    return result;
}

long JobList::FillJobList(int workflowFilter)
{
    if (!m_pTreeCtrl || !m_pComGUIManager)
        return -2000;
    if (!m_pComGUIManager->IsConnected())
        return -2015;
    m_workflowFilter = workflowFilter;
    ComGUIManager& link = *m_pComGUIManager;
    wxArrayInt ids;
    const long query = link.GetTicketIds(kTicketKindJob, ids);
    if (query != 0)
        return query;
    long lastResult = 0;
    for (const int id : ids) {
        if (link.GetTicketInt(kTicketKindJob, id, "Job/Identification/WorkflowID", -1) == 2) {
            // A TIFF-export copy left over from an earlier run. Another client may be exporting through it
            // right now: only a copy whose original job no longer points at it is removed.
            const int original
                = link.GetTicketInt(kTicketKindJob, id, "Job/Identification/PalindoOriginalJobTicketID", -1);
            const int pointer = original > 0
                ? link.GetTicketInt(kTicketKindJob, original, "Job/Identification/PalindoTiffID", -1)
                : -1;
            if (pointer == id)
                continue;
            link.DeleteTicket(kTicketKindJob, id);
            continue;
        }
        if (id < 0 || link.GetTicketInt(kTicketKindJob, id, "Job/Identification/UserID", -1) == kHiddenUserId)
            continue;
        const long result = AddJobItem(id, workflowFilter);
        if (result != 0)
            lastResult = result;
    }
    m_pTreeCtrl->SortChildren(m_rootItem);
    return lastResult;
}

long JobList::AddJob(int jobId)
{
    if (!m_pTreeCtrl || !m_pComGUIManager)
        return -2000;
    if (!m_pComGUIManager->IsConnected())
        return -2015;
    wxTreeItemId item;
    if (FindJobItem(item, jobId, -1, 0))
        return 0;
    return AddJobItem(jobId, m_workflowFilter);
}

long JobList::AddChildItem(JobItemInfo* record, const wxTreeItemId& parent, bool& added)
{
    added = false;
    const wxTreeItemId item = m_pTreeCtrl->AppendItem(parent, wxString::Format("%d", record->jobId));
    if (!item.IsOk())
        return -1;
    const long result = FormatJobCells(record, item, false);
    added = result == 0;
    return result;
}

long JobList::AddJobItem(int jobId, int workflowFilter)
{
    if (!m_rootItem.IsOk())
        return 0;
    JobItemInfo* record = NewRecord();
    const auto discard = [this](JobItemInfo* r) { m_records.erase(r); };
    if (ReadJobIdentity(jobId, record) != 0) {
        discard(record);
        return 0;
    }
    if (workflowFilter >= 0 && workflowFilter != record->workflowId) {
        discard(record);
        return 0;
    }
    if (!IsListableStatus(record) || ReadJobColumns(jobId, record) != 0) {
        discard(record);
        return 0;
    }
    if (g_pMainFrameInterface)
        g_pMainFrameInterface->CheckControlStripCharts(jobId);

    wxTreeItemId existing;
    if (FindJobItem(existing, jobId, -1, 0)) {
        JobItemInfo* previous = RecordOf(existing);
        const long result = FormatJobCells(record, existing, false);
        if (previous && previous != record)
            m_records.erase(previous);
        return result;
    }

    if (record->collectionMember || record->stepRepeatMember) {
        long result = 0;
        wxTreeItemId parentItem;
        if (!FindJobItem(parentItem, record->parentId, -1, 0)) {
            JobItemInfo* parentRecord = NewRecord();
            result = ReadJobIdentity(record->parentId, parentRecord);
            if (result != 0) {
                discard(parentRecord);
            } else {
                parentItem = m_pTreeCtrl->AppendItem(m_rootItem, wxString::Format("%d", record->parentId));
                if (!parentItem.IsOk()) {
                    discard(parentRecord);
                    result = -1;
                } else {
                    m_pTreeCtrl->SetItemData(parentItem, new JobItemData(parentRecord));
                    result = FormatJobCells(parentRecord, parentItem, false);
                }
            }
        }
        if (parentItem.IsOk() && result == 0) {
            bool added = false;
            result = AddChildItem(record, parentItem, added);
            if (added)
                return result;
        }
        discard(record);
        return result;
    }

    const wxTreeItemId item = m_pTreeCtrl->AppendItem(m_rootItem, wxString::Format("%d", jobId));
    const long result = FormatJobCells(record, item, false);
    if (result == 0) {
        m_pTreeCtrl->SetItemData(item, new JobItemData(record));
        return 0;
    }
    m_pTreeCtrl->Delete(item);
    if (m_records.count(record))
        discard(record);
    return result;
}

long JobList::RefreshJobItem(const wxTreeItemId& item, bool keepStatusCell)
{
    if (!item.IsOk())
        return -1;
    if (!m_pTreeCtrl || !m_pComGUIManager)
        return -2000;
    if (!m_pComGUIManager->IsConnected())
        return -2015;
    return RereadJobItem(item, keepStatusCell);
}

long JobList::RefreshJobItem(int jobId)
{
    wxTreeItemId item;
    if (!FindJobItem(item, jobId, -1, 0))
        return -1;
    return RefreshJobItem(item, false);
}

long JobList::RereadJobItem(const wxTreeItemId& item, bool keepStatusCell)
{
    JobItemInfo* record = RecordOf(item);
    if (!record)
        return 0;
    const int jobId = record->jobId;
    const int previousDisplay = record->displayStatus;
    record->identityValid = false;
    record->columnsValid = false;
    if (ReadJobIdentity(jobId, record) != 0 || !IsListableStatus(record)) {
        record->jobId = jobId;
        return 0;
    }
    if (record->displayStatus != previousDisplay)
        UpdateTrayProgress(jobId, 1, 1);
    if (ReadJobColumns(jobId, record) != 0)
        return 0;
    return FormatJobCells(record, item, keepStatusCell);
}

long JobList::MoveJobToNewParent(const wxTreeItemId& item)
{
    if (!item.IsOk())
        return -1;
    if (!m_pTreeCtrl || !m_rootItem.IsOk() || !m_pComGUIManager)
        return -2000;
    if (!m_pComGUIManager->IsConnected())
        return -2015;
    JobItemInfo* record = RecordOf(item);
    m_detachedRecord = record;
    m_pTreeCtrl->Delete(item);
    m_detachedRecord = nullptr;
    if (!record)
        return 0;
    ComGUIManager& link = *m_pComGUIManager;
    record->parentId = link.GetTicketInt(kTicketKindJob, record->jobId, "General/ParentID", -1);
    record->parentFileType
        = record->parentId == -1 ? -1 : link.GetTicketInt(kTicketKindJob, record->parentId, "Input/FileType", -1);
    ComputeJobKind(record->jobId, record);
    long result = 0;
    if (record->parentId < 0) {
        const wxTreeItemId row = m_pTreeCtrl->AppendItem(m_rootItem, wxString::Format("%d", record->jobId));
        result = FormatJobCells(record, row, false);
        if (result == 0) {
            m_pTreeCtrl->SetItemData(row, new JobItemData(record));
            return 0;
        }
        m_pTreeCtrl->Delete(row);
    } else {
        wxTreeItemId parentItem;
        if (FindJobItem(parentItem, record->parentId, -1, 0)) {
            bool added = false;
            result = AddChildItem(record, parentItem, added);
            if (added)
                return result;
        }
    }
    if (m_records.count(record) && RecordOf(item) != record)
        m_records.erase(record);
    return result;
}

long JobList::DeleteJobItem(const wxTreeItemId& item)
{
    if (!item.IsOk())
        return -1;
    if (!m_pTreeCtrl || !m_pComGUIManager)
        return -2000;
    // Records go with the rows (delete events of the control).
    m_pTreeCtrl->Delete(item);
    UpdateJobCounts();
    wxArrayTreeItemIds selected;
    if (m_pTreeCtrl->GetSelections(selected) == 0 && g_pMainFrameInterface)
        g_pMainFrameInterface->UpdateJobMenuStates(0, false, false, false, false);
    return 0;
}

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
    item = wxTreeItemId();
    if (!m_pTreeCtrl || !m_rootItem.IsOk())
        return false;
    const auto found = m_rowsByJob.find(jobId);
    if (found == m_rowsByJob.end())
        return false;
    const JobItemInfo* record = RecordOf(found->second);
    if (!record || record->jobId != jobId)
        return false;
    if (pageKey != -1 && (record->pageKey != pageKey || record->sheetKey != sheetKey))
        return false;
    item = found->second;
    return true;
}

bool JobList::IsListedItem(const wxTreeItemId& item) const
{
    if (!m_pTreeCtrl || !item.IsOk() || !m_rootItem.IsOk())
        return false;
    for (wxTreeItemId at = m_pTreeCtrl->GetNext(m_rootItem); at.IsOk(); at = m_pTreeCtrl->GetNext(at)) {
        if (at == item)
            return true;
    }
    return false;
}

int JobList::GetItemJobId(const wxTreeItemId& item) const
{
    if (!m_pTreeCtrl)
        return -2000;
    const JobItemInfo* record = RecordOf(item);
    return record ? record->jobId : -1;
}

int JobList::GetItemParentJobId(const wxTreeItemId& item) const
{
    if (!m_pTreeCtrl)
        return -2000;
    const JobItemInfo* record = RecordOf(item);
    return record ? record->parentId : -1;
}

void JobList::GetItemParent(wxTreeItemId& parent, const wxTreeItemId& item) const
{
    parent = wxTreeItemId();
    if (!m_pTreeCtrl || !item.IsOk())
        return;
    const wxTreeItemId up = m_pTreeCtrl->GetItemParent(item);
    if (up != m_rootItem)
        parent = up;
}

long JobList::GetChildItems(const wxTreeItemId& item, std::vector<wxTreeItemId>& items, int& count) const
{
    items.clear();
    count = 0;
    if (!m_pTreeCtrl)
        return -2000;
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

bool JobList::GetJobsByComparisonMethod(int method, wxArrayInt& jobIds)
{
    if (!m_pTreeCtrl || !m_pComGUIManager || !m_rootItem.IsOk())
        return false;
    bool found = false;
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
        return -2000;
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
        int owner = -1;
        if (record && record->collection)
            owner = record->jobId;
        else if (isMember && !record->stepRepeatMember)
            owner = record->parentId;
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
    const JobItemInfo* parent = RecordOf(m_pTreeCtrl->GetItemParent(item));
    return parent && IsBusyDisplayStatus(parent->displayStatus);
}

bool JobList::IsUnsupportedJobSelected() const
{
    return AnySelectedItem([](const wxTreeItemId&, const JobItemInfo& record) { return record.displayStatus == 65; });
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
    for (wxTreeItemId item = m_pTreeCtrl->GetNext(m_rootItem); item.IsOk(); item = m_pTreeCtrl->GetNext(item)) {
        const JobItemInfo* record = RecordOf(item);
        if (record && IsItemBusy(item, *record))
            return true;
    }
    return false;
}

bool JobList::SelectionFitsSeparations()
{
    if (!m_pTreeCtrl)
        return true;
    wxArrayInt ids;
    GetSelectedJobIds(ids);
    if (ids.size() != 1 || !m_pComGUIManager || !IsSpecialMediaJob(ids[0]))
        return true;
    ComGUIManager& link = *m_pComGUIManager;
    if (link.GetTicketBool(kTicketKindJob, ids[0], "Input/HasSpotColors", false))
        return false;
    wxArrayString separations;
    wxArrayString colours;
    if (!link.GetTicketStringArray(kTicketKindJob, ids[0], "Process/SeparationNames", separations)
        || !link.GetTicketStringArray(kTicketKindJob, ids[0], "Input/Colors", colours) || separations.empty())
        return true;
    for (const wxString& colour : colours) {
        if (separations.Index(colour, true) == wxNOT_FOUND)
            return false;
    }
    return true;
}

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
        return -2000;
    if (!item.IsOk())
        return 0;
    const JobItemInfo* record = RecordOf(item);
    if (record && record->collection) {
        if (!m_refreshTimer)
            m_refreshTimer = std::make_unique<wxTimer>(this, kRefreshTimerId);
        m_refreshTimer->Stop();
        m_watchedItem = item;
        m_watchedJobId = record->jobId;
        m_watchedUnselectOthers = unselectOthers;
        wxArrayTreeItemIds selected;
        m_pTreeCtrl->GetSelections(selected);
        if (m_pTreeCtrl->IsSelected(item) && selected.size() == 1) {
            m_refreshTimer->StartOnce(kRefreshDelayMs);
            return 0;
        }
        if (HasPreparingMember(item))
            m_refreshTimer->StartOnce(kRefreshDelayMs);
        m_pTreeCtrl->SelectItem(item, wxTreeItemId(), unselectOthers, true);
    } else {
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
    m_watchedItem = item;
    if (HasPreparingMember(item)) {
        m_refreshTimer->Stop();
        m_refreshTimer->StartOnce(kRefreshDelayMs);
        return;
    }
    if (g_pMainFrameInterface)
        g_pMainFrameInterface->SetPreviewJobId(-1);
    wxArrayTreeItemIds selected;
    m_pTreeCtrl->GetSelections(selected);
    const bool alone = IsCollection(item) && m_pTreeCtrl->IsSelected(item) && selected.size() == 1;
    m_pTreeCtrl->SelectItem(item, wxTreeItemId(), m_watchedUnselectOthers, !alone);
    m_pTreeCtrl->EnsureVisible(item);
}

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
        return -2000;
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
        return -2000;
    wxTreeItemIdValue cookie = nullptr;
    const wxTreeItemId first = m_pTreeCtrl->GetFirstChild(m_rootItem, cookie);
    if (!first.IsOk())
        return 0;
    m_pTreeCtrl->SelectItem(first, wxTreeItemId(), true, true);
    m_pTreeCtrl->EnsureVisible(first);
    return 0;
}

long JobList::SelectAll()
{
    if (!m_pTreeCtrl)
        return -2000;
    m_pTreeCtrl->SelectAll();
    return 0;
}

long JobList::UnselectAll()
{
    if (!m_pTreeCtrl)
        return -2000;
    m_pTreeCtrl->UnselectAll();
    return 0;
}

void JobList::UpdateSelectionMenuStates()
{
    if (m_countsSuspended || !g_pMainFrameInterface)
        return;
    const bool busy = IsSelectionBusy();
    const bool unsupported = IsUnsupportedJobSelected();
    bool allPlain = false;
    bool oneCollection = false;
    GetSelectionSummary(nullptr, &allPlain, nullptr, &oneCollection);
    clMainFrameInterface& frame = *g_pMainFrameInterface;
    frame.EnableCancelJob(busy);
    frame.EnablePrintJob(!busy && !unsupported);
    frame.EnablePreviewJob(!busy && !unsupported);
    frame.EnableExportJob(!busy && !unsupported);
    frame.EnableSaveChanges(!busy && !unsupported);
    frame.EnableRefreshCollection(oneCollection && !unsupported && !busy);
    frame.EnableNewCollection(allPlain && !unsupported && !busy);
    frame.EnableRemoveFromCollection(oneCollection && !unsupported && !busy);
    frame.EnableAddToCollection(oneCollection && !busy);
    frame.EnableDeleteJob(!IsActiveJobSelected() && !busy);
}

// ----- renaming and activation -------------------------------------------------------------------

void JobList::RenameSelectedJob()
{
    if (m_pTreeCtrl)
        m_pTreeCtrl->EditLabel(m_pTreeCtrl->GetCurrentItem(), kColumnName);
}

void JobList::OnBeginLabelEdit(wxTreeEvent& event)
{
    if (event.GetExtraLong() != kColumnName)
        return;
    const auto* data = dynamic_cast<JobItemData*>(static_cast<wxTreeItemData*>(event.GetClientData()));
    const JobItemInfo* record = data ? data->GetRecord() : nullptr;
    if (!record || record->parentId != -1 || !record->collection)
        event.Veto();
}

void JobList::OnEndLabelEdit(wxTreeEvent& event)
{
    if (event.GetExtraLong() != kColumnName)
        return;
    const auto* data = dynamic_cast<JobItemData*>(static_cast<wxTreeItemData*>(event.GetClientData()));
    JobItemInfo* record = data ? data->GetRecord() : nullptr;
    if (!record || !record->collection)
        return;
    wxTreeItemId item;
    if (!FindJobItem(item, record->jobId, -1, 0))
        return;
    const wxString name = event.GetLabel();
    record->title = name;
    if (m_pComGUIManager) {
        m_pComGUIManager->SetTicketString(kTicketKindJob, record->jobId, "Input/Filename", name, -1, 1);
        m_pComGUIManager->SetTicketString(kTicketKindJob, record->jobId, "Input/Title", name, -1, 1);
    }
}

void JobList::OnItemActivated(wxTreeEvent& event)
{
    if (IsCollection(event.GetItem())) {
        RenameSelectedJob();
        return;
    }
    event.Skip();
}
