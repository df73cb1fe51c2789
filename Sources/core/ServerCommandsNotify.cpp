// The server's notifications on the GUI thread: the job list, the preview and the property pages follow
// the tickets' changes, and the TIFF export runs to its end.
#include "core/ServerCommands.h"

#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"
#include "core/ClientEvents.h"
#include "core/ComGUIManager.h"
#include "core/FrameTopics.h"
#include "core/Logger.h"
#include "core/ServerNotificationEvent.h"
#include "core/TicketReadBatch.h"
#include "core/clJobListInterface.h"

#include <cmath>
#include <iterator>
#include <vector>

namespace {

PageMailNote ColorPageReloadNote(int jobId)
{
    PageMailNote note;
    note.ticketId = jobId;
    return note;
}

constexpr int kTiffExportWorkflow = 2;

// The paths are compared as wide texts: a comparison with a narrow text would convert it for every
// notification.
bool IsProgressPath(const wxString& path)
{
    return path == wxS("Process/Progress/Percent") || path == wxS("Output/Progress/Percent")
        || path == wxS("Print/Progress/Percent") || path == wxS("Process/Progress/Message")
        || path == wxS("Output/Progress/Message") || path == wxS("Print/Progress/Message");
}

bool IsMessagePath(const wxString& path)
{
    return path == wxS("Process/InfoMessage") || path == wxS("Process/ErrorMessage")
        || path == wxS("Print/ErrorMessage");
}

bool IsFinishedCopyStatus(int status)
{
    return status == JobStatus::Analysing0 || status == JobStatus::Invalid || status == JobStatus::Printed
        || status == JobStatus::Deleting || status == JobStatus::Canceled;
}

// The values a new TIFF-export copy takes over from the job it exports, in this order.
const char* const kTiffCopyPaths[] = { "Edit/Mirror", "CMM/PresetID", "CMM/Active", "CMM/UseFullGamut",
    "CMM/ReferenceProfileCMYK", "CMM/ReferenceProfileRGB", "CMM/ReferenceProfileGray", "CMM/ReferenceProfileCLR6",
    "CMM/RenderIntentCMYK", "CMM/RenderIntentRGB", "CMM/RenderIntentGray", "CMM/RenderIntentCLR6",
    "CMM/UseEmbeddedProfileSource", "CMM/UseEmbeddedProfileDestination", "CMM/SolidBlack", "CMM/SolidBlackLimit",
    "CMM/SolidBlack", "CMM/SolidBlackLimit", "CMM/SolidBlack", "CMM/SolidBlackLimit", "Workflow/RGBAsGray",
    "Workflow/RGBAsOrange", "Workflow/RGBAsGray", "Workflow/RGBAsOrange", "Workflow/RGBAsGray", "Workflow/RGBAsOrange",
    "Workflow/ForceRGB", "Workflow/ForceRGB", "CMM/BlackPointCompensation", "CMM/UseLabCorrectionProfile",
    "CMM/LabCorrectionProfile", "CMM/UseGrayVariation", "CMM/UseLabCorrectionProfile", "CMM/LabCorrectionProfile",
    "CMM/GrayVariation", "Workflow/ReplaceSpotAction", "Workflow/DefaultSpotColorValue/Cyan",
    "Workflow/DefaultSpotColorValue/Magenta", "Workflow/DefaultSpotColorValue/Yellow",
    "Workflow/DefaultSpotColorValue/Black", "Workflow/UseInRIPSeparations", "Workflow/OverprintPreview",
    "Workflow/SpotColorTable", "CMM/UseVisualCorrection", "CMM/VisualCorrection", "Edit/CropMark/Type",
    "Edit/CropMark/Width", "Edit/CropMark/WidthUnit", "Edit/CropMark/Length", "Edit/CropMark/Gap",
    "Edit/CropMark/OffsetLeftMM", "Edit/CropMark/OffsetRightMM", "Edit/CropMark/OffsetTopMM",
    "Edit/CropMark/OffsetBottomMM", "Edit/CropMark/Bleed", "Edit/CropMark/BleedingType", "Edit/CropMark/BleedLeftMM",
    "Edit/CropMark/BleedRightMM", "Edit/CropMark/BleedTopMM", "Edit/CropMark/BleedBottomMM" };
static_assert(sizeof(kTiffCopyPaths) / sizeof(kTiffCopyPaths[0]) == 60);

// The list as the container's apply takes it: ended by a null entry.
const char* const* TiffCopyPathList()
{
    static const std::vector<const char*> list = [] {
        std::vector<const char*> paths(std::begin(kTiffCopyPaths), std::end(kTiffCopyPaths));
        paths.push_back(nullptr);
        return paths;
    }();
    return list.data();
}

// The job ticket's values a notification of a job looks at, read in one call into the library: a burst of
// notifications would otherwise pay a look-up of the ticket here and another one in the job list for each of
// them. Every notification checks the ticket's id, status and workflow; a progress notice adds what the row's
// progress is made of and a status notice the display status, since those are all their cells show. Any other
// notification reads only the three: what it updates reads its own values. The batches are only used on the GUI
// thread and their values are taken out at once, so a handler that runs another one in between is safe.
enum class JobNoticeCell { None, Progress, Status };

struct JobNotificationValues {
    JobNoticeValues row;
    int workflow = -1;
};

struct JobNotificationReads {
    static constexpr TicketReadBatch::Slot kUnread = static_cast<TicketReadBatch::Slot>(-1);

    explicit JobNotificationReads(JobNoticeCell cell)
    {
        if (cell == JobNoticeCell::None)
            return;
        // A status notice reads the progress values too and a progress notice the display status: the row keeps
        // them all, so that the notices after this one need not read the ticket.
        copy = batch.AddInt("Job/Identification/PalindoTiffID");
        display = batch.AddInt("Job/Display/Status");
        print = batch.AddInt("Print/Progress/Percent");
        output = batch.AddInt("Output/Progress/Percent");
        process = batch.AddInt("Process/Progress/Percent");
    }

    TicketReadBatch batch;
    TicketReadBatch::Slot id = batch.AddInt("General/ID");
    TicketReadBatch::Slot status = batch.AddInt("Job/Identification/Status");
    TicketReadBatch::Slot workflow = batch.AddInt("Job/Identification/WorkflowID");
    TicketReadBatch::Slot copy = kUnread;
    TicketReadBatch::Slot display = kUnread;
    TicketReadBatch::Slot print = kUnread;
    TicketReadBatch::Slot output = kUnread;
    TicketReadBatch::Slot process = kUnread;
};

JobNoticeCell CellOfJobNotice(const wxString& path)
{
    if (IsProgressPath(path))
        return JobNoticeCell::Progress;
    if (path == wxS("Job/Identification/Status"))
        return JobNoticeCell::Status;
    return JobNoticeCell::None;
}

JobNotificationValues ReadJobNotificationValues(ComGUIManager& link, int jobId, JobNoticeCell cell)
{
    static JobNotificationReads progressReads(JobNoticeCell::Progress);
    static JobNotificationReads statusReads(JobNoticeCell::Status);
    static JobNotificationReads otherReads(JobNoticeCell::None);
    JobNotificationReads& reads
        = cell == JobNoticeCell::Progress ? progressReads : cell == JobNoticeCell::Status ? statusReads : otherReads;
    link.ReadTicketValues(kTicketKindJob, jobId, reads.batch);
    const TicketReadBatch& batch = reads.batch;
    // A slot not in this batch is never Has(): its value stays -1.
    JobNotificationValues values;
    values.row.jobId = batch.Int(reads.id, -1);
    values.row.status = batch.Int(reads.status, -1);
    values.row.displayStatus = batch.Int(reads.display, -1);
    values.row.copy = batch.Int(reads.copy, -1);
    values.row.printProgress = batch.Int(reads.print, -1);
    values.row.outputProgress = batch.Int(reads.output, -1);
    values.row.processProgress = batch.Int(reads.process, -1);
    values.workflow = batch.Int(reads.workflow, -1);
    return values;
}

// The kept value a progress notice changes; null for a path whose value the row does not keep.
int* KeptProgressOf(JobNoticeValues& values, const wxString& path)
{
    if (path == wxS("Print/Progress/Percent"))
        return &values.printProgress;
    if (path == wxS("Output/Progress/Percent"))
        return &values.outputProgress;
    if (path == wxS("Process/Progress/Percent"))
        return &values.processProgress;
    return nullptr;
}

// The values of a status or progress notice's job from what its row keeps, the notice's own value applied: false
// whenever those cannot stand for a read of the ticket (no row or none kept, a value that is not a number, an
// exported job, a TIFF-export copy, a status that may take the row out of the list or stop the update).
bool KeptJobNotificationValues(const clJobListInterface& jobList, const ServerNotificationEvent& event,
    JobNoticeCell cell, wxTreeItemId& item, JobNotificationValues& values)
{
    if (cell == JobNoticeCell::None || event.m_valueType != kTicketValueTypeInt)
        return false;
    JobNoticeValues kept;
    int workflow = -1;
    if (!jobList.FindJobItem(item, event.m_ticketId, -1, 0)
        || !jobList.KnownNoticeValues(item, event.m_ticketId, kept, workflow))
        return false;
    if (cell == JobNoticeCell::Status) {
        kept.status = event.m_intValue;
    } else {
        int* const progress = KeptProgressOf(kept, event.m_path);
        if (!progress)
            return false;
        *progress = event.m_intValue;
    }
    const int status = kept.status;
    if (workflow == kTiffExportWorkflow || kept.copy != -1 || status < 0 || status == JobStatus::Analysing0
        || status == JobStatus::Invalid)
        return false;
    values.row = kept;
    values.workflow = workflow;
    return true;
}

} // namespace

void ServerCommands::QueueEvent(const wxEventType& type, int id, long extra) const
{
    if (!m_eventHandler)
        return;
    wxCommandEvent event(type, id);
    event.SetExtraLong(extra);
    m_eventHandler->AddPendingEvent(event);
}

void ServerCommands::LookAhead(int32_t ticketKind, int32_t ticketId, int step) const
{
    if (ticketKind == kTicketKindJob && m_jobList)
        m_jobList->PrefetchJobRow(ticketId, step);
}

long ServerCommands::OnServerNotification(ServerNotificationEvent& event)
{
    // No yield here: the hand-over delivers notifications in slices of a few milliseconds and lets the event
    // loop run between two slices, so the window stays responsive without a yield per notification. A handler
    // still never relies on the job list staying as it was when the notification was queued.
    const int kind = event.m_kind;
    const int ticketKind = event.m_ticketKind;
    switch (kind) {
    case kNotifyValuesChanged:
        switch (ticketKind) {
        case kTicketKindSystem:
            return OnSystemTicketNotification(event);
        case kTicketKindJob:
            return OnJobTicketNotification(event);
        case kTicketKindPort:
            return OnPortStatusNotification(event);
        case kTicketKindColourAdjustPreset:
        case kTicketKindColourManagementPreset:
            return OnPresetNotification(event);
        case kTicketKindWorkflow:
        case kTicketKindPrinter:
            return IgnoreNotification(event);
        default:
            return 0;
        }
    case kNotifyTicketCreated:
        if (ticketKind == kTicketKindMediaType)
            return OnMediaProfileNotification(event);
        if (ticketKind == kTicketKindJob)
            return IgnoreNotification(event);
        return 0;
    case kNotifyTicketDeleted:
        if (ticketKind == kTicketKindJob)
            return OnJobRemoved(event);
        if (ticketKind == kTicketKindColourAdjustPreset || ticketKind == kTicketKindColourManagementPreset)
            return OnPresetNotification(event);
        return 0;
    case kNotifyOther6:
        return IgnoreNotification(event);
    default:
        return 0;
    }
}

long ServerCommands::IgnoreNotification(ServerNotificationEvent&)
{
    return 0;
}

long ServerCommands::OnSystemTicketNotification(ServerNotificationEvent& event)
{
    const wxString& path = event.m_path;
    if (path == wxS("System/ServerUp")) {
        if (m_pComGUIManager
            && m_pComGUIManager->GetTicketInt(kTicketKindSystem, event.m_ticketId, "System/ServerUp", 0) == 0)
            m_pComGUIManager->Logout(0);
        return 0;
    }
    if (!m_eventHandler)
        return 0;
    if (path == wxS("System/Linearisation/Visual") || path == wxS("System/SpotcolorTable")) {
        QueueEvent(clColorListsChangedEvent, 0);
    } else if (path.StartsWith("System/ReferenceProfile/")) {
        static const char* const kinds[] = { "CMYK", "RGB", "GRAY", "CLR6" };
        for (long i = 0; i < 4; ++i) {
            if (path == wxString("System/ReferenceProfile/") + kinds[i])
                QueueEvent(clReferenceProfilesChangedEvent, 0, i);
        }
    } else if (path == wxS("System/Logo/TicketID")) {
        QueueEvent(clLogoTicketChangedEvent, 0);
    } else if (path == wxS("System/Controlstrip/TicketID")) {
        QueueEvent(clControlStripTicketChangedEvent, 0);
    }
    return 0;
}

long ServerCommands::OnPresetNotification(ServerNotificationEvent& event)
{
    if (!m_eventHandler)
        return 0;
    if (event.m_path == wxS("ColorAdjustment/PresetName") || event.m_path == wxS("CMM/PresetName")
        || event.m_kind == kNotifyTicketDeleted)
        QueueEvent(clColorListsChangedEvent, 0);
    return 0;
}

long ServerCommands::OnPortStatusNotification(ServerNotificationEvent& event)
{
    if (!m_pComGUIManager)
        return JobListResult::NotReady;
    const int portId
        = m_pComGUIManager->GetTicketInt(kTicketKindPrinter, 1, "Port/StatusTicketID", event.m_ticketId + 100);
    if (event.m_path != wxS("Port/Status/RequestResult") || event.m_ticketId != portId)
        return -1;
    const int result = m_pComGUIManager->GetTicketInt(kTicketKindPort, portId, "Port/Status/RequestResult", 2);
    QueueEvent(clPortStatusResultEvent, result);
    return result;
}

long ServerCommands::OnMediaProfileNotification(ServerNotificationEvent&)
{
    QueueEvent(clMediaProfilesChangedEvent, 0);
    return 0;
}

long ServerCommands::OnJobRemoved(ServerNotificationEvent& event)
{
    if (!m_jobList)
        return 0;
    return m_jobList->RemoveJob(event.m_ticketId);
}

long ServerCommands::OnNestingPluginJob(const wxTreeItemId& item, int jobId)
{
    if (!m_pComGUIManager || !m_jobList)
        return 0;
    if (m_pComGUIManager->GetTicketString(kTicketKindJob, jobId, "Input/Author", wxString()) != "Nesting PlugIn")
        return 0;
    if (m_previewAccess)
        m_previewAccess->SetJobId(-1);
    if (m_autoNesting && m_jobListed)
        m_nestingResultPending = true;
    return m_jobList->SelectItem(item, true, true);
}

long ServerCommands::OnTiffCopyNotification(ServerNotificationEvent& event, int status)
{
    ComGUIManager& link = *m_pComGUIManager;
    const int copy = event.m_ticketId;
    const int original = link.GetTicketInt(kTicketKindJob, copy, "Job/Identification/PalindoOriginalJobTicketID", -1);
    if (original == -1) {
        // A new copy: it belongs to the first export still waiting for one.
        auto pair
            = std::find_if(m_tiffExports.begin(), m_tiffExports.end(), [](const auto& p) { return p.second == -1; });
        if (pair == m_tiffExports.end())
            return -1;
        pair->second = copy;
        const int source = pair->first;
        link.SetTicketInt(kTicketKindJob, copy, "Job/Identification/PalindoOriginalJobTicketID", source, -1, 1);
        link.SetTicketInt(kTicketKindJob, source, "Job/Identification/PalindoTiffID", copy, -1, 1);
        // The source's row now shows the copy's status: what it kept of the source's own ticket no longer holds.
        wxTreeItemId sourceItem;
        if (m_jobList->FindJobItem(sourceItem, source, -1, 0))
            m_jobList->ForgetNoticeValues(sourceItem);
        // One apply of the source ticket for exactly these paths: every value keeps its type and arrays stay
        // whole, which a value-by-value copy through typed reads cannot promise.
        ClientContainer* container = link.GetActiveClientContainer();
        const int32_t applied = container != nullptr
            ? container->CopyTicketValues(kTicketKindJob, copy, kTicketKindJob, source, TiffCopyPathList())
            : kComErrorNotLoggedIn;
        if (applied != 0 && m_logger != nullptr)
            m_logger->LogError(wxString::Format(
                "ServerCommands::OnTiffCopyNotification(): the values of job %d were not copied to its TIFF export "
                "copy %d (error %d)\n",
                source, copy, static_cast<int>(applied)));
        if (link.GetTicketInt(kTicketKindJob, copy, "General/ParentID", -1) != -1)
            link.SetTicketInt(kTicketKindJob, copy, "General/ParentID", -1, -1, 1);
        if (link.GetTicketInt(kTicketKindJob, copy, "Nesting/Child", 0) != 0)
            link.SetTicketInt(kTicketKindJob, copy, "Nesting/Child", 0, -1, 1);
        link.SetTicketInt(kTicketKindJob, copy, "Edit/ScaleMode",
            link.GetTicketInt(kTicketKindWorkflow, kTiffExportWorkflow, "Edit/ScaleMode", 0), -1, 1);
        link.SetTicketDouble(kTicketKindJob, copy, "Edit/ScaleWidth",
            link.GetTicketDouble(kTicketKindWorkflow, kTiffExportWorkflow, "Edit/ScaleWidth", 0.0), -1, 1);
        link.SetTicketDouble(kTicketKindJob, copy, "Edit/ScaleHeight",
            link.GetTicketDouble(kTicketKindWorkflow, kTiffExportWorkflow, "Edit/ScaleHeight", 0.0), -1, 1);
        link.SetTicketBool(kTicketKindJob, copy, "Footer/UseFooter", false, -1, 1);
        link.SetTicketBool(kTicketKindJob, copy, "Footer/ControlstripMode", false, -1, 1);
        link.SetTicketInt(kTicketKindJob, copy, "Nesting/CropMark/Type", 0, -1, 1);
        if (copy >= 0)
            SetJobStatus(copy);
        return 0;
    }
    auto pair
        = std::find_if(m_tiffExports.begin(), m_tiffExports.end(), [copy](const auto& p) { return p.second == copy; });
    if (pair == m_tiffExports.end())
        return 0;
    const int source = pair->first;
    const wxString& path = event.m_path;
    wxTreeItemId item;
    const bool listed = m_jobList->FindJobItem(item, source, -1, 0);
    if (listed) {
        if (IsProgressPath(path))
            m_jobList->UpdateJobProgress(item);
        else if (path == wxS("Job/Identification/Status"))
            m_jobList->UpdateJobStatus(item);
        else
            m_jobList->RefreshJobItem(item, false);
    }
    if (IsMessagePath(path))
        QueueEvent(clJobDisplayStatusEvent, copy);
    if (IsFinishedCopyStatus(status)) {
        // The export's end: the source's row is looked up again (the refresh above may have yielded).
        if (m_jobList->FindJobItem(item, source, -1, 0))
            m_jobList->UpdateJobStatus(item);
        FinishTiffExport(copy);
    }
    return 0;
}

long ServerCommands::OnJobTicketNotification(ServerNotificationEvent& event)
{
    if (!m_jobList || !m_pComGUIManager || !m_eventHandler)
        return JobListResult::NotReady;
    ComGUIManager& link = *m_pComGUIManager;
    const int jobId = event.m_ticketId;
    const wxString& path = event.m_path;
    const JobNoticeCell cell = CellOfJobNotice(path);
    wxTreeItemId item;
    JobNotificationValues values;
    const bool kept = KeptJobNotificationValues(*m_jobList, event, cell, item, values);
    if (!kept) {
        values = ReadJobNotificationValues(link, jobId, cell);
        if (values.row.jobId != jobId)
            return JobListResult::JobMismatch;
    }
    const int status = values.row.status;
    if (values.workflow == kTiffExportWorkflow)
        return OnTiffCopyNotification(event, status);

    m_jobListed = kept || m_jobList->FindJobItem(item, jobId, -1, 0);
    // The row follows its job's own values through the status and progress notices; any other notice may change
    // one of them (or what the row shows instead) unseen.
    const auto followValues = [&] {
        if (cell != JobNoticeCell::None)
            m_jobList->KeepNoticeValues(item, values.row, values.workflow);
        else
            m_jobList->ForgetNoticeValues(item);
    };
    if (m_jobListed)
        followValues();
    // A job on its way out leaves the list, a collection stays: the file type is only read for those.
    if (m_jobListed && (status == JobStatus::Analysing0 || status == JobStatus::Invalid)
        && link.GetTicketInt(kTicketKindJob, jobId, "Input/FileType", -1) != kFileTypeCollection) {
        m_jobList->DeleteJobItem(item);
        return 0;
    }
    if (status < 0)
        return JobListResult::NotReady;
    if (!m_jobListed) {
        const long added = m_jobList->AddJob(jobId);
        if (added != 0)
            return added;
        if (!m_jobList->FindJobItem(item, jobId, -1, 0))
            return 0;
        followValues();
    }
    int shownCandidate = jobId;
    if (m_jobList->IsCollectionMember(item) || m_jobList->IsStepRepeatMember(item))
        shownCandidate = m_jobList->GetItemParentJobId(item);

    long result = 0;
    if (cell == JobNoticeCell::Progress) {
        result = m_jobList->UpdateJobProgressFrom(item, values.row);
    } else if (cell == JobNoticeCell::Status) {
        result = m_jobList->UpdateJobStatusFrom(item, values.row);
    } else if (path == wxS("General/ParentID")) {
        result = m_jobList->MoveJobToNewParent(item);
    } else if (path == wxS("Nesting/Process/PosiAlgSuccess")) {
        result = OnNestingPluginJob(item, jobId);
    } else if (path == wxS("Job/Display/Status")) {
        result = m_jobList->RefreshJobItem(item, false);
        const int display = link.GetTicketInt(kTicketKindJob, jobId, "Job/Display/Status", -1);
        if (display >= 208 && display <= 212)
            QueueEvent(clJobDisplayStatusEvent, jobId);
    }
    if (path == wxS("Input/Exif/GPS/DateStamp"))
        OnJobGpsChanged(jobId);
    // The examined values arrive after the job was listed (and perhaps already selected): the information
    // page reads them again when it shows this job.
    static const wxString inputPrefix = wxS("Input/");
    if (path.StartsWith(inputPrefix))
        QueueEvent(clJobInputChangedEvent, jobId);

    if (!m_previewAccess || m_previewAccess->GetJobId() != shownCandidate)
        return result;
    const int shown = shownCandidate;
    if (IsMessagePath(path))
        QueueEvent(clJobDisplayStatusEvent, jobId);
    if (path == wxS("Process/ErrorMessage") || path == wxS("Print/ErrorMessage")) {
        if (m_pages)
            m_pages->SendPageMail(PageMail::ColorPageReload, ColorPageReloadNote(jobId));
        return result;
    }
    if (path == wxS("Job/Display/Status")) {
        m_previewAccess->ReloadJobPreview(jobId, shown);
        if (m_pendingStatusRefreshCount != 0 && (status == JobStatus::Loaded193 || status == JobStatus::Loaded177)) {
            if (m_pages)
                m_pages->SendPageMail(PageMail::ColorPageReload, ColorPageReloadNote(jobId));
            --m_pendingStatusRefreshCount;
        }
    } else if (path == wxS("Job/Identification/Status")) {
        if (m_pages)
            m_pages->SendPageMail(PageMail::ColorPageReload, ColorPageReloadNote(jobId));
    } else if (path == wxS("Input/InputWidthMM")) {
        float width = 0;
        float height = 0;
        m_previewAccess->GetSheetPageSourceSize(width, height);
        if (event.m_doubleValue > 0 && m_previewAccess->IsSingleJobLayout()
            && width != static_cast<float>(event.m_doubleValue))
            m_previewAccess->ShowJob(shown, false, false);
    } else if (path == wxS("Output/Preview/PageCount")) {
        int current = 0;
        int count = 0;
        m_previewAccess->GetSheetPosition(current, count);
        if (event.m_intValue > 0 && m_previewAccess->IsSingleJobLayout() && count != event.m_intValue) {
            m_previewAccess->ShowJob(shown, false, false);
            if (m_menus)
                m_menus->UpdatePageNavigation();
        }
    } else if (path == wxS("Input/Photometric")) {
        if (m_pages)
            m_pages->SendPageMail(PageMail::ColorControlsStale, PageMailNote {});
    } else if (path == wxS("CMM/LabCorrectionProfile")) {
        if (m_pages)
            m_pages->SendPageMail(PageMail::LabCorrectionListStale, PageMailNote {});
    }
    return result;
}
