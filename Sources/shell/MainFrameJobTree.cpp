// The frame's side of the job list: its tree events (selection with the pending-changes question, right
// click, Delete and Backspace, dragging jobs onto a collection), the header's clicks and column moves,
// the server's notifications, and turning files into jobs (import dialog, drop, hand-over, command line).
#include "shell/MainFrame.h"

#include "controls/LocalizedMessageBox.h"
#include "core/ClientEvents.h"
#include "core/ComGUIManager.h"
#include "core/JobPrinterSettings.h"
#include "core/Logger.h"
#include "core/ServerCommands.h"
#include "core/ServerNotificationEvent.h"
#include "core/ShortcutFiles.h"
#include "core/clJobListInterface.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"
#include "dialogs/PreferencesDialog.h"
#include "preview/QELPreviewWindow.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertiesInfo.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertiesVerify.h"
#include "shell/JobFileFilter.h"

#include <wx/app.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

constexpr int kJobTreeId = JobList::kTreeId;
// Value of "Nesting/LayoutSettings" for which the code below leaves a collection's arrangement
// alone; for other values a drop calls RearrangeNesting.
constexpr int kLayoutByHand = 2;

// What the notification dispatch needs of the preview canvas, over the canvas the frame owns.
class FramePreviewAccess : public clPreviewAccess {
public:
    explicit FramePreviewAccess(QELPreviewWindow* preview)
        : m_preview(preview)
    {
    }
    // Without a canvas the answer is -1, the same value the frame uses for "no job shown", so
    // callers need no separate case.
    int GetJobId() const override { return m_preview ? m_preview->GetJobId() : -1; }
    void SetJobId(int jobId) override
    {
        if (m_preview)
            m_preview->SetJobId(jobId);
    }
    // False has two meanings here: the canvas shows a nesting layout, or there is no canvas.
    bool IsSingleJobLayout() const override { return m_preview && !m_preview->IsNestingLayout(); }
    // The canvas reports no sheet geometry yet: the outputs stay as they are, as without a layout.
    void GetSheetPosition(int&, int&) const override { }
    void GetSheetPageSourceSize(float&, float&) const override { }
    long ReloadJobPreview(int jobId, int shownJobId) override
    {
        return m_preview ? m_preview->ReloadJobPreview(jobId, shownJobId) : 0;
    }
    long ShowJob(int jobId, bool nesting, bool stepAndRepeat) override
    {
        return m_preview ? m_preview->ShowJob(jobId, nesting, stepAndRepeat) : 0;
    }

private:
    // Not owned. It may be null, so the members that use it test it first.
    QELPreviewWindow* m_preview;
};

// Files dropped on the job list become jobs; the folder of the first file goes with the send handle.
class JobFileDropTarget : public wxFileDropTarget {
public:
    explicit JobFileDropTarget(MainFrame* frame)
        : m_frame(frame)
    {
    }
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override
    {
        if (files.empty())
            return false;
        // The list and the folder are captured by value, because the array belongs to the drop
        // call and the queued lambda runs only after that call has returned.
        const wxString folder = wxFileName(files[0]).GetPath();
        // The import may ask questions and yields; it runs after the drop has finished.
        m_frame->CallAfter([frame = m_frame, files, folder]() { frame->OpenFiles(files, folder, 1, 0, 0); });
        return true;
    }

private:
    MainFrame* m_frame;
};

} // namespace

// Connects the job list once its partners exist. The canvas pointer is copied into the adapter,
// and the server commands and the list are only wired when already set, so all three must be
// created before this call.
void MainFrame::SetupJobTree()
{
    m_pPreviewAccess = std::make_unique<FramePreviewAccess>(m_pPreviewWindow);
    // The sender gets a plain pointer while the frame keeps ownership, so m_pPreviewAccess must
    // outlive the sender's use of it.
    if (m_pServerCommands)
        m_pServerCommands->SetPreviewAccess(m_pPreviewAccess.get());
    Bind(clServerNotifyEvent, &MainFrame::OnServerNotifyEvent, this);
    // Raised by the server command sender: a job's messages changed.
    Bind(clJobDisplayStatusEvent, [this](wxCommandEvent& event) {
        // The event id carries the job id. The information page is told of each change, the
        // verification page only when that very job is loaded in it.
        if (m_pInfoPanel)
            m_pInfoPanel->RefreshMessages(event.GetId());
        if (m_pVerifyPanel && m_pVerifyPanel->GetCurrentJobId() == event.GetId() && event.GetId() >= 0)
            m_pVerifyPanel->UpdateJobState(event.GetId());
    });
    // The shown job's examined values changed: the information page reads them again, once for the values
    // the server wrote together (the later events of one batch find the reload already queued).
    Bind(clJobInputChangedEvent, [this](wxCommandEvent& event) {
        // For three events about job 7 in one batch, the first passes and sets the flag, and the
        // other two stop here, so the page loads once.
        if (!m_pInfoPanel || m_pInfoPanel->GetJobId() != event.GetId() || event.GetId() < 0 || m_bInfoReloadQueued)
            return;
        m_bInfoReloadQueued = true;
        CallAfter([this]() {
            // Cleared before Load, so that a change arriving while the page loads can queue
            // another reload instead of being lost.
            m_bInfoReloadQueued = false;
            // The job id is read again now, not captured: if the page went from job 7 to job 9 in
            // the meantime, job 9 is loaded, and nothing happens when the page is empty or the
            // window is closing.
            if (!m_bClosing && m_pInfoPanel && m_pInfoPanel->GetJobId() >= 0)
                m_pInfoPanel->Load(m_pInfoPanel->GetJobId());
        });
    });
    // The server's list of control strips changed: both verification panels list the charts again.
    Bind(clControlStripTicketChangedEvent, [this](wxCommandEvent&) {
        if (m_pVerifyPanel)
            m_pVerifyPanel->ReloadControlStripLists();
        if (m_pPreferencesDialog && m_pPreferencesDialog->GetVerifyPanel())
            m_pPreferencesDialog->GetVerifyPanel()->ReloadControlStripLists();
    });
    for (const auto& type :
        { wxEVT_TREE_SEL_CHANGING, wxEVT_TREE_SEL_CHANGED, wxEVT_TREE_ITEM_RIGHT_CLICK, wxEVT_TREE_KEY_DOWN,
            wxEVT_TREE_BEGIN_DRAG, wxEVT_TREE_END_DRAG, wxEVT_TREE_ITEM_ACTIVATED, wxEVT_TREE_DELETE_ITEM })
        Bind(type, &MainFrame::OnJobTreeEvent, this, kJobTreeId);
    Bind(wxEVT_LIST_COL_CLICK, &MainFrame::OnJobListHeaderEvent, this, kJobTreeId);
    Bind(wxEVT_LIST_COL_RIGHT_CLICK, &MainFrame::OnJobListHeaderEvent, this, kJobTreeId);
    Bind(wxEVT_LIST_COL_END_DRAG, &MainFrame::OnJobListHeaderEvent, this, kJobTreeId);
    Bind(qel::EVT_TREELIST_COLUMN_MOVED, &MainFrame::OnJobListHeaderEvent, this, kJobTreeId);
    // Binds the whole id range, so the medium size is covered only as long as its id lies between
    // the small and the large one.
    Bind(wxEVT_MENU, &MainFrame::OnJobListMenu, this, JobListMenu::PreviewSizeSmall, JobListMenu::PreviewSizeLarge);
    Bind(wxEVT_MENU, &MainFrame::OnJobListMenu, this, JobListMenu::Rename);
    // The list window takes ownership of the drop target and deletes it, so the frame keeps no
    // pointer.
    if (m_pJobList)
        m_pJobList->SetDropTarget(new JobFileDropTarget(this));
}

void MainFrame::OnServerNotifyEvent(ServerNotificationEvent& event)
{
    // Notifications that arrive during closing are dropped, as the handling would touch panels on
    // their way out.
    if (m_bClosing || !m_pServerCommands)
        return;
    // The handler yields first; a close that runs in that yield leaves the window to be destroyed here.
    const YieldingHandlerScope running(*this);
    m_pServerCommands->OnServerNotification(event);
}

// ----- header and list menus ---------------------------------------------------------------------

void MainFrame::OnJobListHeaderEvent(wxListEvent& event)
{
    if (!m_pJobList)
        return;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LIST_COL_CLICK) {
        m_pJobList->SortByColumn(event.GetColumn());
    } else if (type == wxEVT_LIST_COL_RIGHT_CLICK) {
        wxMenu* menu = m_pJobList->GetColumnMenu();
        if (!menu)
            return;
        const wxPoint at = ScreenToClient(wxGetMousePosition());
        // Blocks until the menu closes. Dismissing it returns wxID_NONE, which lies outside the
        // column ids and so changes nothing.
        const int chosen = GetPopupMenuSelectionFromUser(*menu, at);
        if (chosen >= JobListMenu::ColumnFirst && chosen <= JobListMenu::ColumnDefault)
            m_pJobList->OnColumnMenu(chosen - JobListMenu::ColumnFirst);
    } else if (type == wxEVT_LIST_COL_END_DRAG) {
        m_pJobList->StoreColumnWidths();
    } else if (type == qel::EVT_TREELIST_COLUMN_MOVED) {
        // The event carries two integers, one in the extra long and one packed into the client
        // data pointer. The second is never dereferenced, only cast back through intptr_t.
        m_pJobList->MoveColumn(static_cast<int>(event.GetExtraLong()),
            static_cast<int>(reinterpret_cast<intptr_t>(event.GetClientData())));
    }
}

void MainFrame::OnJobListMenu(wxCommandEvent& event)
{
    // This test also protects OnPreviewSizeMenu, which uses the list without checking it.
    if (!m_pJobList)
        return;
    switch (event.GetId()) {
    case JobListMenu::PreviewSizeSmall:
        OnPreviewSizeMenu(32);
        break;
    case JobListMenu::PreviewSizeMedium:
        OnPreviewSizeMenu(64);
        break;
    case JobListMenu::PreviewSizeLarge:
        OnPreviewSizeMenu(128);
        break;
    case JobListMenu::Rename:
        m_pJobList->RenameSelectedJob();
        break;
    default:
        // Ids not handled here are passed on to other handlers.
        event.Skip();
    }
}

// The chosen thumbnail size is kept with the column settings, so that the next start shows it again.
void MainFrame::OnPreviewSizeMenu(int pixels)
{
    m_pJobList->SetPreviewSize(pixels);
    m_jobListColumns.thumbnailSize = pixels;
    SaveJobListColumns();
    // Runs after SaveJobListColumns, so that the new size is among the settings when they are
    // written, and only if the settings report a change.
    if (m_pSettings && m_pSettings->IsModified())
        m_pSettings->Save();
}

// ----- tree events -------------------------------------------------------------------------------

void MainFrame::OnJobTreeEvent(wxTreeEvent& event)
{
    if (event.GetId() != kJobTreeId) {
        event.Skip();
        return;
    }
    // Tree events raised while another is being handled are dropped. The handlers select and
    // unselect rows themselves, so a handler that does this must also update the preview and the
    // property pages, because no selection event will do it.
    if (!m_pJobList || m_bTreeEventBusy)
        return;
    m_bTreeEventBusy = true;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_TREE_SEL_CHANGING)
        OnJobSelectionChanging(event);
    else if (type == wxEVT_TREE_SEL_CHANGED)
        OnJobSelectionChanged(event);
    else if (type == wxEVT_TREE_ITEM_RIGHT_CLICK)
        OnJobItemRightClick(event);
    else if (type == wxEVT_TREE_KEY_DOWN)
        OnJobTreeKey(event);
    else if (type == wxEVT_TREE_END_DRAG)
        OnJobItemsDropped(event);
    // The handlers may return early, but this function must not do so once the flag is set: a
    // skipped reset would leave the tree ignoring its events from then on.
    m_bTreeEventBusy = false;
}

// Works out whether the move to another row has to go through ConfirmPendingJobChanges, and
// records in the event which job will be current. If the selection summary fails, the change goes
// ahead unexamined.
void MainFrame::OnJobSelectionChanging(wxTreeEvent& event)
{
    int count = 0;
    bool allPlain = false;
    bool allMembers = false;
    bool oneCollection = false;
    if (m_pJobList->GetSelectionSummary(&count, &allPlain, &allMembers, &oneCollection) != 0)
        return;
    // Comes before the modified states are read below, so that whatever it delivers is already
    // counted in them.
    DeliverPendingPageChoices();
    const wxTreeItemId item = event.GetItem();
    const int newJob = m_pJobList->GetItemJobId(item);
    const int newParent = m_pJobList->GetItemParentJobId(item);
    int announced = item.IsOk() ? newJob : -1;
    // One job is announced only if it is clear which one: two members of one collection give the
    // new row's id, while an empty selection or three unrelated jobs give -1.
    if (count == 0 || (count > 1 && !oneCollection))
        announced = -1;
    event.SetExtraLong(announced);
    event.SetInt(announced);
    // A sender that puts the item's own id into the client data marks the change as one without a
    // question. OnJobSelectionChanged tests the same mark.
    const bool ask = !(item.IsOk() && event.GetClientData() == item.GetID());
    const int shown = m_pPreviewWindow ? m_pPreviewWindow->GetJobId() : -1;
    // Several selected rows always consult. One row does so if neither it nor its parent is shown:
    // with collection 12 on the canvas, a click on its member 15 finds parent 12 and leaves the
    // decision to the colour page. The layout test after that adds the case of an empty selection,
    // since one row with the same ids has already set the flag.
    bool consult = false;
    if (count > 1)
        consult = true;
    else if (count == 1 && m_pPreviewWindow && newJob != shown && newParent != shown)
        consult = true;
    else
        consult = m_pColorPanel && m_pColorPanel->IsModified();
    // A layout edited on the canvas is a pending change too, whichever job stays shown.
    if (!consult && m_pPreviewWindow && m_pPreviewWindow->IsLayoutModified() && newJob != shown && newParent != shown)
        consult = true;
    if (consult)
        ConfirmPendingJobChanges(event, ask);
}

// Brings menus, commands, preview and property pages in line with the new selection. The preview
// follows the job or its collection, while the pages follow the selected job itself, so the two
// can hold different ids.
void MainFrame::OnJobSelectionChanged(wxTreeEvent& event)
{
    const bool unsupported = m_pJobList->IsUnsupportedJobSelected();
    int count = 0;
    bool allPlain = false;
    bool allMembers = false;
    bool oneCollection = false;
    if (m_pJobList->GetSelectionSummary(&count, &allPlain, &allMembers, &oneCollection) == 0)
        UpdateJobMenuStates(count, allPlain, allMembers, oneCollection, unsupported);
    const wxTreeItemId newItem = event.GetItem();
    int jobToShow = -1;
    wxTreeItemId item;
    if (count > 0) {
        wxArrayInt ids;
        m_pJobList->GetSelectedJobIds(ids);
        // The event's row wins if it is still selected. If the click deselected it, the first
        // remaining selected job is taken instead.
        if (newItem.IsOk() && m_pJobList->IsItemSelected(newItem)) {
            jobToShow = m_pJobList->GetItemJobId(newItem);
            item = newItem;
        } else if (!ids.empty()) {
            jobToShow = ids[0];
            wxArrayTreeItemIds selected;
            m_pJobList->GetSelections(selected);
            if (!selected.empty())
                item = selected[0];
        }
        const bool busy = m_pJobList->IsSelectionBusy();
        // Cancel is the counterpart of the commands below: it is available only while the
        // selection is busy, and they only while it is not.
        EnableCancelJob(busy);
        EnablePrintJob(!busy && !unsupported);
        EnablePreviewJob(!busy && !unsupported);
        EnableExportJob(!busy && !unsupported);
        EnableSaveChanges(!busy && !unsupported);
        // Unsupported jobs are not excluded here, so they can still be deleted although they
        // cannot be printed or exported.
        EnableDeleteJob(!busy && !m_pJobList->IsActiveJobSelected());
        EnableRefreshCollection(oneCollection && !unsupported && !busy);
        EnableNewCollection(allPlain && !unsupported && !busy);
        EnableRemoveFromCollection(oneCollection && !unsupported && !busy);
        EnableAddToCollection(oneCollection && !busy);
        m_currentJobId = m_pJobList->GetItemJobId(item);
        EnableRemoveFromCollection(oneCollection && !unsupported && !m_pJobList->IsSelectionBusy());
    }
    // The text goes to the second field, which exists only when the bar has more than one.
    if (m_pStatusBar && m_pStatusBar->GetFieldsCount() > 1)
        m_pStatusBar->SetStatusText(Translate("Selected: ") + wxString::Format("%d", count), 1);
    // Several jobs that do not share one collection have no common preview, so the canvas and the
    // pages are emptied for them.
    if (count > 1 && !oneCollection)
        jobToShow = -1;

    // Records that the preview pages already follow the selection, so that this handler makes that
    // call exactly once on each path.
    bool mirrored = false;
    const int shown = m_pPreviewWindow ? m_pPreviewWindow->GetJobId() : -1;
    if (m_pPreviewWindow && jobToShow != shown) {
        if (jobToShow == -1 || unsupported) {
            // An unsupported job gets no preview, and the pages are emptied first; only then is
            // the information page loaded with it, so that the emptying does not undo this.
            m_pPreviewWindow->ShowJob(-1, false, false);
            LoadJobIntoPropertyPages(-1);
            if (jobToShow >= 0 && unsupported && m_pInfoPanel)
                m_pInfoPanel->Load(jobToShow);
        } else {
            // A job set up for another printer loses the values that only fitted that printer.
            if (m_pComGUIManager && !m_pJobList->IsSelectionBusy()
                && IsJobSetUpForAnotherPrinter(*m_pComGUIManager, jobToShow))
                ResetJobPrinterSettings(jobToShow);
            // Rows are looked up again by job id: the refresh below may yield to other events.
            m_pJobList->RefreshJobItem(item, true);
            m_pJobList->FindJobItem(item, jobToShow, -1, 0);
            // A member is previewed through its parent: for job 15 in collection 12 the canvas
            // gets 12, while jobToShow stays 15 for the property pages.
            int previewJob = jobToShow;
            bool byHand = false;
            if (m_pJobList->IsCollectionMember(item) || m_pJobList->IsStepRepeatMember(item)) {
                previewJob = m_pJobList->GetItemParentJobId(item);
                if (m_pComGUIManager)
                    byHand = m_pComGUIManager->GetTicketInt(kTicketKindJob, previewJob, "Nesting/LayoutSettings", 0)
                        == kLayoutByHand;
                // The row moves up to the parent too, so that the collection and step-and-repeat
                // questions below are asked about the previewed job and not about its member.
                m_pJobList->GetItemParent(item, item);
            } else if (m_pComGUIManager && m_pJobList->IsCollection(item)) {
                byHand = m_pComGUIManager->GetTicketInt(kTicketKindJob, previewJob, "Nesting/LayoutSettings", 0)
                    == kLayoutByHand;
            }
            // Equal ids occur when a member is clicked while its collection is already shown; the
            // canvas then keeps its layout.
            if (previewJob != m_pPreviewWindow->GetJobId())
                m_pPreviewWindow->ShowJob(
                    previewJob, m_pJobList->IsCollection(item), m_pJobList->IsStepRepeatJob(item));
            SelectPreviewPagesOfSelectedJobs();
            mirrored = true;
            // Loading the pages can alter the canvas's modified mark, so it is noted here and put
            // back afterwards. Without that an edited layout could lose its mark, or an untouched
            // one gain it.
            const bool layoutModified = m_pPreviewWindow->IsLayoutModified();
            // The pages keep their contents when the event carries the mark, the previewed row is
            // a collection, the selection is not all members and the layout is not set by hand.
            const bool skipLoad = newItem.IsOk() && event.GetClientData() == newItem.GetID()
                && m_pJobList->IsCollection(item) && !allMembers && !byHand;
            // One selected job loads under its own id; several members of one collection load as
            // -2, a request distinct from -1, which empties the pages.
            if (!skipLoad)
                LoadJobIntoPropertyPages(count == 1 ? jobToShow : (oneCollection ? -2 : -1));
            m_pPreviewWindow->SetLayoutModified(layoutModified);
        }
        TakeRollMediaOfLoadedJob();
    } else if (jobToShow >= 0) {
        SelectPreviewPagesOfSelectedJobs();
        mirrored = true;
        // The canvas may be right while the pages are not: with collection 12 shown and member 15
        // in the pages, a click on row 12 changes no preview but must load 12 here.
        if (m_pInfoPanel && m_pInfoPanel->GetJobId() != jobToShow) {
            const bool layoutModified = m_pPreviewWindow && m_pPreviewWindow->IsLayoutModified();
            LoadJobIntoPropertyPages(count == 1 ? jobToShow : -1);
            if (m_pPreviewWindow)
                m_pPreviewWindow->SetLayoutModified(layoutModified);
        }
    }
    // Needed apart from the branches above, which do nothing when the canvas was already empty and
    // no job is to be shown.
    if (jobToShow < 0 && m_pInfoPanel)
        m_pInfoPanel->Load(-1);
    if (!mirrored)
        SelectPreviewPagesOfSelectedJobs();
    UpdatePageNavigation();
    UpdateLayoutMenuStates();
    UpdateScaleMenuChecks();
    UpdateZoomMenuStates();
}

void MainFrame::OnJobItemRightClick(wxTreeEvent& event)
{
    wxMenu* menu = m_pJobList->GetContextMenu();
    if (!menu)
        return;
    // Time is counted in steps of 17 ms. If the last menu closed at step 1000, a right click up to
    // step 1015 is ignored and one at 1016 opens the menu, about a quarter of a second later.
    const unsigned long now = static_cast<unsigned long>(wxGetLocalTimeMillis().GetValue() / 17);
    if (now <= m_lastPopupTime + 15)
        return;
    m_jobListColumns = m_pJobList->GetColumnSettings();
    const std::vector<int>& shown = m_jobListColumns.shown;
    // The size test comes first, because the list of shown columns may be too short to hold the
    // preview column.
    menu->Enable(JobListMenu::PreviewSizeSubmenu, shown.size() > kColumnPreview && shown[kColumnPreview] == 1);
    wxPoint point = event.GetPoint();
    // The event's point is relative to the tree's inner window, but the menu is opened by the
    // frame, so the point goes through screen coordinates.
    if (auto* tree = m_pJobList->GetTreeCtrl())
        point = ScreenToClient(tree->GetMainWindow()->ClientToScreen(point));
    PopupMenu(menu, point);
    // Taken after PopupMenu has returned, so the pause counts from the closing of the menu and not
    // from its opening.
    m_lastPopupTime = static_cast<unsigned long>(wxGetLocalTimeMillis().GetValue() / 17);
}

void MainFrame::OnJobTreeKey(wxTreeEvent& event)
{
    // In the job list Backspace deletes the selected jobs like Delete; the list's own Backspace
    // navigation does not apply here.
    const int code = event.GetKeyCode();
    if (code != WXK_DELETE && code != WXK_BACK) {
        event.Skip();
        return;
    }
    // Sends the key down the same path as the menu command. The busy flag is still set during this
    // call, so tree events raised by the deletion are not handled.
    wxCommandEvent command(wxEVT_MENU, JobCommand::DeleteJob);
    command.SetEventObject(this);
    OnJobCommandEvent(command);
}

// Dropped jobs either join a collection from outside or move from one collection to another; a
// selection that fits neither case is left alone.
void MainFrame::OnJobItemsDropped(wxTreeEvent& event)
{
    int count = 0;
    bool allPlain = false;
    bool oneCollection = false;
    m_pJobList->GetSelectionSummary(&count, &allPlain, nullptr, &oneCollection);
    if (count == 0 || !event.GetItem().IsOk())
        return;
    wxArrayInt selected;
    m_pJobList->GetSelectedJobIds(selected);
    // The ids are copied before UnselectAll is called further down, which would leave nothing to
    // read.
    std::vector<int32_t> ids(selected.begin(), selected.end());
    const int dropParent = m_pJobList->GetItemParentJobId(event.GetItem());
    // A drop on a member counts as a drop on its collection: row 15 inside collection 12 gives 12,
    // while a top-level row gives its own id.
    const int target = dropParent >= 0 ? dropParent : m_pJobList->GetItemJobId(event.GetItem());
    // Selection events are ignored during the drop, so pending changes are dealt with through a
    // made-up changing event, with the question turned off.
    const auto saveChanges = [this]() {
        wxTreeEvent changing(wxEVT_TREE_SEL_CHANGING, kJobTreeId);
        ConfirmPendingJobChanges(changing, false);
    };
    const auto layoutByHand = [this](int jobId) {
        return m_pComGUIManager
            && m_pComGUIManager->GetTicketInt(kTicketKindJob, jobId, "Nesting/LayoutSettings", 0) == kLayoutByHand;
    };
    if (allPlain) {
        saveChanges();
        m_pJobList->UnselectAll();
        wxTreeItemId targetItem;
        // The target is looked up by id after the selection has changed. If it is not a
        // collection, no job is added and the row is merely selected below.
        if (m_pServerCommands && m_pJobList->FindJobItem(targetItem, target, -1, 0)
            && m_pJobList->IsCollection(targetItem)) {
            m_pServerCommands->AddJobsToNesting(target, ids);
            // A layout set by hand is shown as it stands; otherwise automatic nesting is switched
            // off and this one collection is arranged explicitly.
            if (layoutByHand(target)) {
                LoadJobIntoPropertyPages(target);
                if (m_pPreviewWindow)
                    m_pPreviewWindow->ShowJob(target, true, false);
                m_pJobList->SelectJob(target, false, true);
            } else {
                m_pServerCommands->SetAutoNesting(false);
                m_pServerCommands->RearrangeNesting(target);
            }
        }
        m_pJobList->SelectJob(target, true, true);
        // Loaded explicitly, because the selection made just above raises no handled event.
        LoadJobIntoPropertyPages(target);
        return;
    }
    if (!oneCollection)
        return;
    saveChanges();
    int source = m_pJobList->GetParentJobId(ids.empty() ? -1 : ids[0]);
    // A parent id equal to the job's own id means that the job has no parent, so it is treated as
    // -1.
    if (!ids.empty() && source == ids[0])
        source = -1;
    // Jobs dropped on the collection they already belong to stay where they are.
    if (source == target)
        return;
    if (source == -1 && !ids.empty())
        source = ids[0];
    // If the collection row itself was selected, it must not move with its members: ids 12, 15, 16
    // with source 12 leave 15 and 16.
    ids.erase(std::remove(ids.begin(), ids.end(), source), ids.end());
    m_pJobList->UnselectAll();
    if (!m_pServerCommands)
        return;
    // The jobs leave the old collection before they join the new one, and the old one is
    // rearranged in between, unless its layout is set by hand.
    m_pServerCommands->MoveNestingJobsBack(source, ids);
    if (!layoutByHand(source)) {
        m_pServerCommands->SetAutoNesting(false);
        m_pServerCommands->RearrangeNesting(source);
    }
    // With no valid target the jobs have only been taken out of their old collection.
    if (target > 0) {
        m_pServerCommands->AddJobsToNesting(target, ids);
        if (!layoutByHand(target)) {
            m_pServerCommands->SetAutoNesting(false);
            m_pServerCommands->RearrangeNesting(target);
        }
    }
    wxArrayInt children;
    // Read after the moves. A ticket that cannot be read counts as having no children, so the
    // preview and the pages are emptied then as well.
    if (m_pComGUIManager && !m_pComGUIManager->GetTicketIntArray(kTicketKindJob, source, "General/ChildIDs", children))
        children.clear();
    if (children.empty()) {
        if (m_pPreviewWindow)
            m_pPreviewWindow->ShowJob(-1, false, false);
        LoadJobIntoPropertyPages(-1);
    }
}

// ----- opening files -----------------------------------------------------------------------------

void MainFrame::ShowImportDialog()
{
    wxFileDialog dialog(this, Translate("Select one or more files"), m_lastImportFolder, wxString(),
        BuildJobFileFilter(JobFileDialogKind::Import), wxFD_MULTIPLE);
    // The busy state spans only the modal dialog and ends before the answer is tested, so
    // cancelling leaves nothing open.
    BeginBusy();
    const int answer = dialog.ShowModal();
    EndBusy();
    if (answer != wxID_OK)
        return;
    wxArrayString paths;
    dialog.GetPaths(paths);
    ImportChosenFiles(paths);
}

long MainFrame::ImportChosenFiles(const wxArrayString& paths)
{
    if (paths.empty())
        return 0;
    const YieldingHandlerScope running(*this);
    // Lets pending repaints run before the import starts; the argument makes the call return
    // quietly if a yield is already under way.
    if (wxTheApp)
        wxTheApp->Yield(true);
    // Remembered even if a file turns out to be missing, so the next dialog opens in the same
    // folder.
    m_lastImportFolder = wxFileName(paths[0]).GetPath(wxPATH_GET_VOLUME);
    for (const wxString& path : paths) {
        if (!wxFileExists(path)) {
            // Nothing of the choice is imported when one file has gone meanwhile.
            const wxString message = Translate("File was not found:") + path;
            // A hook, when set, receives the text in place of the modal box, so the import can run
            // without anyone answering it.
            if (m_importMessageHook)
                m_importMessageHook(message);
            else
                wxMessageBox(message, Translate("Import Job"), wxOK | wxICON_ERROR, nullptr);
            return -1;
        }
    }
    return OpenFiles(paths, paths[0], 1, 0, 0);
}

// Returns 0 if the user declines to choose a printer or profile, -1 without server commands, and
// otherwise the result of AddMultipleJobs.
long MainFrame::OpenFilesAsJobs(
    const wxArrayString& paths, const wxString& referencePath, long target, int flagA, int flagB)
{
    // The window has its turns while the files go: a close among them waits until they have gone.
    const YieldingHandlerScope running(*this);
    if (m_pComGUIManager) {
        // Checks again after each wizard run, so it ends only when both a printer and a profile
        // are set or the user declines. With neither set, the first pass opens the wizard with 2;
        // if the profile is still missing, the next pass opens it with 4.
        for (;;) {
            ComGUIManager& link = *m_pComGUIManager;
            const int model = link.GetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Printer/Model", 0);
            if (model > 0) {
                wxString profile = link.GetTicketStringAt(
                    kTicketKindPrinterModel, model, 0, "Output/Prn/Linearization/BPLPath", wxString());
                // The printer's own ticket is the fallback when the model's ticket names no
                // profile.
                if (profile.empty())
                    profile = link.GetTicketStringAt(
                        kTicketKindPrinter, 1, 0, "Output/Prn/Linearization/BPLPath", wxString());
                if (!profile.empty())
                    break;
            }
            const bool noPrinter = model <= 0;
            const wxString title
                = noPrinter ? Translate("No printer selected") : Translate("No media profile (ZMP) selected");
            const wxString message
                = (noPrinter
                          ? Translate("You need to select a printer device type before you can import and print a job.")
                          : Translate("You need to select a media profile before you can import and print a job."))
                + "\n" + Translate("Do you want to select one now?");
            LocalizedMessageBox box(nullptr, wxID_ANY, message, title, 1, 350);
            if (box.ShowCentred() != DialogAnswer::Yes)
                return 0;
            ShowSetupWizard(GetFrameWindow(), false, noPrinter ? 2 : 4);
        }
    }
    std::vector<wxString> files;
    files.reserve(paths.size());
    for (const wxString& path : paths) {
        wxString resolved = path;
        if (path.EndsWith(".lnk")) {
            wxString linked;
            // A shortcut that cannot be resolved stays in the list under its own path, so the
            // number and order of files match the input.
            if (ResolveShortcut(path, linked, 260))
                resolved = linked;
        }
        files.push_back(resolved);
    }
    if (!m_pServerCommands)
        return -1;
    // Only switches automatic nesting on; when the workflow setting is off, the sender's present
    // state is left as it is.
    if (m_pComGUIManager && m_pComGUIManager->GetTicketBool(kTicketKindWorkflow, 1, "Workflow/AutomaticNesting", false))
        m_pServerCommands->SetAutoNesting(true);
    return m_pServerCommands->AddMultipleJobs(
        std::move(files), referencePath, static_cast<int32_t>(target), flagA != 0, flagB != 0);
}
