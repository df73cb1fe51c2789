// The commands of the menus, the main toolbar and the job list: job and collection commands sent through the
// server link, the layout commands of the Edit menu, the Actions menu's maintenance commands, Exit, the reveal
// items, the deferred dialogs, the preset list and its folder watcher, and files dropped on the job list.
#include "shell/JobFileFilter.h"
#include "shell/MainFrame.h"
#include "shell/MenuHelpers.h"
#include "shell/MenuIds.h"

#include "controls/LocalizedMessageBox.h"
#include "controls/clChoice.h"
#include "core/ComGUIManager.h"
#include "core/FileBrowserReveal.h"
#include "core/Logger.h"
#include "core/ServerCommands.h"
#include "core/ServerNotificationEvent.h"
#include "core/WindowTree.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/PreferenceFiles.h"
#include "dialogs/PrintFromDialog.h"
#include "joblist/JobList.h"
#include "preview/LayoutScene.h"
#include "preview/QELPreviewWindow.h"
#include "preview/SceneCommandCodes.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertiesVerify.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/dir.h>
#include <wx/dnd.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/numdlg.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/treebase.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// Record numbers handed to the ticket calls as workflow or printer. ExportSelectedJobs connects
// workflow 2 to printer 2 for TIFF output, while the default pair serves collections, the hot
// folder and normal printing, so changing a number here redirects every ticket access that uses
// it.
constexpr int kDefaultWorkflow = 1;
constexpr int kTiffWorkflow = 2;
constexpr int kDefaultPrinter = 1;
constexpr int kTiffPrinter = 2;
// Value of Nesting/LayoutSettings for a collection laid out by hand. After members are removed,
// collections with another value are rearranged by the server, while a manual one is reloaded by
// ReloadManualCollection.
constexpr int kManualLayout = 2;
// Upper bound of the paste loop in ShowCloneDialog, applied whatever number the user entered.
constexpr int kMaxClones = 100;

// Scene command codes of the layout items; 0 marks an item with an operation of its own.
struct LayoutCommandRow {
    int id;
    int code;
};

// A layout item without a row here, or with code 0, sends nothing to the scene from the default
// branch of ExecuteLayoutCommand. A new menu item that maps straight to a scene command therefore
// needs a row and no new case.
constexpr LayoutCommandRow kLayoutCommands[] = {
    { LayoutItem::SelectNone, SceneCmdSelectNone },
    { LayoutItem::SelectPageBelow, SceneCmdSelectPageBelow },
    { LayoutItem::SelectPageAbove, SceneCmdSelectPageAbove },
    { LayoutItem::SendToBack, SceneCmdSendToBack },
    { LayoutItem::SendBackward, SceneCmdSendBackward },
    { LayoutItem::BringForward, SceneCmdBringForward },
    { LayoutItem::BringToFront, SceneCmdBringToFront },
    { LayoutItem::AlignUpperEdges, SceneCmdAlignTop },
    { LayoutItem::AlignVerticalCenters, SceneCmdAlignCentresDown },
    { LayoutItem::AlignLowerEdges, SceneCmdAlignBottom },
    { LayoutItem::AlignLeftEdges, SceneCmdAlignLeft },
    { LayoutItem::AlignHorizontalCenters, SceneCmdAlignCentresAcross },
    { LayoutItem::AlignRightEdges, SceneCmdAlignRight },
    { LayoutItem::DistributeUpperEdges, SceneCmdDistributeTop },
    { LayoutItem::DistributeVerticalCenters, SceneCmdDistributeCentresDown },
    { LayoutItem::DistributeLowerEdges, SceneCmdDistributeBottom },
    { LayoutItem::DistributeLeftEdges, SceneCmdDistributeLeft },
    { LayoutItem::DistributeHorizontalCenters, SceneCmdDistributeCentresAcross },
    { LayoutItem::DistributeRightEdges, SceneCmdDistributeRight },
    { LayoutItem::NoScaling, SceneCmdNoScaling },
    { LayoutItem::FitToMediaSize, SceneCmdFitToMedia },
    { LayoutItem::FitToMediaWidth, SceneCmdFitToWidth },
    { LayoutItem::FitToMediaHeight, SceneCmdFitToHeight },
    { LayoutItem::ScaleFromMediator1, SceneCmdReapplyScaleFactors },
    { LayoutItem::ScaleFromMediator2, SceneCmdReapplyAbsoluteSize },
    { LayoutItem::Proportional, SceneCmdToggleKeepProportion },
    { LayoutItem::Scale10, SceneCmdScale10 },
    { LayoutItem::Scale25, SceneCmdScale25 },
    { LayoutItem::Scale50, SceneCmdScale50 },
    { LayoutItem::Scale75, SceneCmdScale75 },
    { LayoutItem::Scale100, SceneCmdScale100 },
    { LayoutItem::Scale125, SceneCmdScale125 },
    { LayoutItem::Scale150, SceneCmdScale150 },
    { LayoutItem::Scale200, SceneCmdScale200 },
    { LayoutItem::Scale500, SceneCmdScale500 },
    { LayoutItem::NoRotation, SceneCmdRotate0 },
    { LayoutItem::Rotate90, SceneCmdRotate90 },
    { LayoutItem::Rotate180, SceneCmdRotate180 },
    { LayoutItem::Rotate270, SceneCmdRotate270 },
    { LayoutItem::MinimalMediaConsumption, SceneCmdMinimalMedia },
    { LayoutItem::MirrorHorizontally, SceneCmdMirrorHorizontally },
    { LayoutItem::MirrorVertically, SceneCmdMirrorVertically },
    { LayoutItem::AlignLeft, SceneCmdSheetAlignLeft },
    { LayoutItem::AlignCenterHorizontally, SceneCmdSheetAlignCentre },
    { LayoutItem::AlignRight, SceneCmdSheetAlignRight },
    { LayoutItem::AlignTop, SceneCmdSheetAlignTop },
    { LayoutItem::AlignCenterVertically, SceneCmdSheetAlignMiddle },
    { LayoutItem::AlignBottom, SceneCmdSheetAlignBottom },
    { LayoutItem::Cut, SceneCmdCut },
    { LayoutItem::Copy, SceneCmdCopy },
    { LayoutItem::Paste, SceneCmdPaste },
    { LayoutItem::Invert, SceneCmdToggleInvert },
    { LayoutItem::ResetPage, SceneCmdResetPage },
};

// Linear search in which the first matching row wins. An unknown id gives 0, the same result as a
// row marked as having its own operation, so the caller tests for one value.
int SceneCodeOf(int id)
{
    for (const LayoutCommandRow& row : kLayoutCommands) {
        if (row.id == id)
            return row.code;
    }
    return 0;
}

// The server calls take their job lists as int32_t vectors, while the job list hands out
// wxArrayInt; the order of the ids is kept.
std::vector<int32_t> ToIds(const wxArrayInt& ids)
{
    return std::vector<int32_t>(ids.begin(), ids.end());
}

// Keeps the first occurrence of each id and the order of the rest: 5, 7, 5 becomes 5, 7. The
// search is quadratic, which suits the size of a selection.
wxArrayInt UniqueIds(const wxArrayInt& ids)
{
    wxArrayInt unique;
    for (const int id : ids) {
        if (unique.Index(id) == wxNOT_FOUND)
            unique.Add(id);
    }
    return unique;
}

// One selected row: its job, its collection (-1 for none) and whether it is a collection itself.
struct SelectedJobItem {
    int jobId = -1;
    int parentId = -1;
    bool collection = false;
};

// The selected rows of the list in the list's order.
std::vector<SelectedJobItem> SelectedItems(const JobList& list)
{
    // The rows are copied into plain values because the commands below remove rows and let events
    // run while they loop; tree item ids kept across that could refer to deleted rows.
    wxArrayTreeItemIds items;
    list.GetSelections(items);
    std::vector<SelectedJobItem> selection;
    for (const wxTreeItemId item : items) {
        const int jobId = list.GetItemJobId(item);
        // Rows without a job number are dropped, so an empty result can also mean that rows are
        // selected but none of them stands for a job.
        if (jobId >= 0)
            selection.push_back({ jobId, list.GetItemParentJobId(item), list.IsCollection(item) });
    }
    return selection;
}

// The job a row stands for: its collection when it is a member, else its own job.
int TargetJobOf(const SelectedJobItem& item)
{
    // For a member 31 of collection 30 this gives 30, so printing, cancelling or print setup on a
    // member acts on the whole collection. Two selected members of one collection give the same
    // target twice.
    return item.parentId >= 0 ? item.parentId : item.jobId;
}

// Used by the loops that let events run or that remove rows, to check that an id taken earlier
// still has a row.
bool IsListedJob(const JobList& list, int jobId)
{
    wxTreeItemId item;
    return list.FindJobItem(item, jobId, -1, 0);
}

// The member ids of a collection as the list shows them.
std::vector<int> ChildJobIds(const JobList& list, int collectionId)
{
    wxTreeItemId item;
    std::vector<int> children;
    // A collection that is not in the list gives an empty result, the same as one without members.
    // This reads the rows on screen; ExportSelectedJobs takes the members from the job ticket
    // instead.
    if (!list.FindJobItem(item, collectionId, -1, 0))
        return children;
    std::vector<wxTreeItemId> rows;
    int count = 0;
    list.GetChildItems(item, rows, count);
    for (const wxTreeItemId& row : rows)
        children.push_back(list.GetItemJobId(row));
    return children;
}

// The deferred opening of a dialog: one event-loop turn after the request, so that the menu or tool event that
// asked for it has finished first. A second request before it fired replaces the first.
class OpenDialogTimer : public wxTimer {
public:
    // The timer keeps a reference to the frame, so the frame must outlive it; the frame owns the
    // timer through m_pOpenDialogTimer.
    explicit OpenDialogTimer(FrameDialogs& frame)
        : m_frame(frame)
    {
    }
    // Overriding Notify means that wxWidgets calls this directly and sends no timer event, so no
    // handler has to be bound for it.
    void Notify() override { m_frame.OnOpenDialogTimer(); }
    // Holds one of the kDialog values. There is a single slot, which is why a later request
    // overwrites an earlier one that has not fired; 0 is the value before the first request.
    int iFunctionCall = 0;

private:
    FrameDialogs& m_frame;
};

} // namespace

// ---- handlers

void MainFrame::BindCommandHandlers()
{
    // The whole range of job command ids shares one handler, which tells them apart by the event's
    // id. A new id between First and Last arrives there without another Bind, but it still needs a
    // case in OnJobCommand.
    Bind(wxEVT_MENU, &MainFrame::OnJobCommandMenu, this, JobCommand::First, JobCommand::Last);
    // The same command also exists as a button, whose event type differs from a menu's. It can
    // share the handler because both are wxCommandEvents and only the id is read.
    Bind(wxEVT_BUTTON, &MainFrame::OnJobCommandMenu, this, JobCommand::RevealPreferencesFolder);
    Bind(wxEVT_COMBOBOX, &MainFrame::OnPresetChoice, this, JobCommand::PresetChoice);
    Bind(wxEVT_MENU, &MainFrame::OnLayoutMenu, this, LayoutItem::First, LayoutItem::Last);
    // This range runs from the font download item to the last clean-up item. wxWidgets tries
    // handlers bound later first, so a single id bound further down takes precedence if it falls
    // inside this range; keep the order of these calls.
    Bind(wxEVT_MENU, &MainFrame::OnActionsMenu, this, ActionsMenu::FontDownload, CleanUpItem::All);
    Bind(wxEVT_MENU, &MainFrame::OnExit, this, FileMenu::Exit);
    Bind(wxEVT_MENU, &MainFrame::OnRevealMenu, this, RevealItem::First, RevealItem::Last);
    Bind(wxEVT_MENU, &MainFrame::OnDialogMenu, this, ActionsMenu::Preferences);
    Bind(wxEVT_MENU, &MainFrame::OnDialogMenu, this, ActionsMenu::ToolkitPreferences);
    Bind(wxEVT_MENU, &MainFrame::OnDialogMenu, this, ActionsMenu::SetupWizard);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { LaunchProfileTool(); }, ActionsMenu::ProfileTool);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { PrintAlignmentSheet(); }, ActionsMenu::PrintAlignmentSheet);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { ShowAboutDialog(event); }, HelpMenu::About);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { OnHelpMenu(event); }, HelpMenu::WhatsNew, HelpMenu::OnlineUpdate);
    // Bound without an id. The watcher's events reach the frame because StartPreferencesWatcher
    // names it as the owner.
    Bind(wxEVT_FSWATCHER, &MainFrame::OnPreferencesFolderChanged, this);
}

void MainFrame::OnJobCommandMenu(wxCommandEvent& event)
{
    OnJobCommand(event.GetId());
}

void MainFrame::OnJobCommandEvent(wxCommandEvent& event)
{
    OnJobCommandMenu(event);
}

void MainFrame::OnDialogMenu(wxCommandEvent& event)
{
    // Both preference items open the same dialog: any id other than the setup wizard's becomes
    // kDialogPreferences.
    RequestDialog(event.GetId() == ActionsMenu::SetupWizard ? kDialogSetupWizard : kDialogPreferences);
}

// ---- deferred dialogs

void MainFrame::RequestDialog(int functionCall)
{
    // The timer is created on the first request and then reused. The cast picks the FrameDialogs
    // part of the frame, the type the timer calls back through.
    if (!m_pOpenDialogTimer)
        m_pOpenDialogTimer = std::make_unique<OpenDialogTimer>(static_cast<FrameDialogs&>(*this));
    auto* timer = static_cast<OpenDialogTimer*>(m_pOpenDialogTimer.get());
    // The choice is stored before the timer starts, since OnOpenDialogTimer reads it when the
    // timer fires. Starting a timer that is already running restarts it, so two quick requests
    // lead to one dialog, the one asked for last.
    timer->iFunctionCall = functionCall;
    timer->StartOnce(1);
}

void MainFrame::OnOpenDialogTimer()
{
    if (!m_pOpenDialogTimer)
        return;
    auto* timer = static_cast<OpenDialogTimer*>(m_pOpenDialogTimer.get());
    // A one-shot timer has already stopped when it calls back, so this matters when the method is
    // called directly: the pending shot is cancelled and cannot open the dialog a second time.
    if (timer->IsRunning())
        timer->Stop();
    switch (timer->iFunctionCall) {
    case kDialogPreferences:
        ShowPreferencesDialog(this);
        break;
    case kDialogImport:
        ShowImportDialog();
        break;
    case kDialogSetupWizard:
        ShowSetupWizard(this, false, 0);
        break;
    default:
        LogInfo("Invalid function choice in void MainFrame::OnOpenDialogTimer() - check if "
                "m_pOpenDialogTimer->iFunctionCall was set corectlly");
        break;
    }
    // The hook runs after the dialog call has returned, and also after the logged default case,
    // with the requested number as its argument.
    if (m_openedDialogHook)
        m_openedDialogHook(timer->iFunctionCall);
}

// ---- preset list and its folder

wxString MainFrame::GetPreferencesFolder()
{
    wxString folder;
    // With a connection the folder lies below the server's install folder; without one it is the
    // folder that holds the settings file. The result can therefore change when the connection
    // comes or goes, so callers ask again instead of storing it.
    if (m_pComGUIManager && m_pComGUIManager->IsConnected()) {
        const wxString install = m_pComGUIManager->GetTicketString(kTicketKindSystem, 0, "System/InstallFolder", "/");
        folder = install + wxFILE_SEP_PATH + "Preferences" + wxFILE_SEP_PATH;
        // An install folder that already ends in a slash would give a double one: /opt/app/
        // becomes /opt/app//Preferences/ and then /opt/app/Preferences/.
        folder.Replace("//", "/");
    } else if (m_pSettings) {
        folder = wxFileName(m_pSettings->GetFilePath()).GetPath(wxPATH_GET_SEPARATOR);
    }
    // An empty path or a lone separator counts as no folder, so callers need to test for an empty
    // string and cannot end up listing or watching the root.
    return folder.length() > 1 ? folder : wxString();
}

wxComboBox* MainFrame::GetPresetCombo() const
{
    // The box is looked up by its id at each call, and the cast gives null if that id belongs to
    // another kind of window. Callers must expect null, for example when there is no toolbar.
    return m_pMainToolBar ? dynamic_cast<wxComboBox*>(m_pMainToolBar->FindWindow(JobCommand::PresetChoice)) : nullptr;
}

namespace {

// The address of this object marks the default entry (the box sorts its entries, so its place says nothing).
const char kDefaultPresetMark = 0;

// Compares addresses, not texts, so a preset file that happens to carry the translated default
// name is not taken for the default entry.
int FindDefaultPreset(const wxComboBox* combo)
{
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        if (combo->GetClientData(i) == &kDefaultPresetMark)
            return static_cast<int>(i);
    return wxNOT_FOUND;
}

} // namespace

void MainFrame::FillPresetList()
{
    wxComboBox* combo = GetPresetCombo();
    if (!combo)
        return;
    // The name to restore must be read before Clear, which empties the box. A box that already has
    // entries keeps what it shows; on the first fill the name saved by ApplyPreferencesPreset is
    // used.
    wxString keep;
    if (combo->GetCount() > 0)
        keep = combo->GetValue();
    else if (m_pSettings)
        m_pSettings->GetString("SettingSelected", &keep, wxString());
    combo->Clear();
    AppendDefaultPreset(combo);
    const wxString folder = GetPreferencesFolder();
    // Without a usable folder the list holds the default entry alone.
    if (folder.length() > 1 && wxDirExists(folder)) {
        wxArrayString files;
        // With wxDIR_FILES alone the search stays in this folder and does not descend into
        // subfolders. The entries show the bare file name, to which ApplyPreferencesPreset later
        // adds the folder and extension again.
        wxDir::GetAllFiles(folder, &files, "*.zpf", wxDIR_FILES);
        for (const wxString& file : files)
            combo->Append(wxFileName(file).GetName());
    }
    // The comparison ignores case. If the remembered preset has been deleted or renamed since, the
    // default entry is selected instead.
    int selection = combo->FindString(keep, false);
    if (keep.empty() || selection == wxNOT_FOUND)
        selection = FindDefaultPreset(combo);
    // SetSelection sends no combo box event, so refilling the list after a folder change does not
    // run OnPresetChoice and does not apply the preset again.
    combo->SetSelection(selection);
}

void MainFrame::AppendDefaultPreset(wxComboBox* combo)
{
    // The cast to char* selects the overload for untyped client data. The control does not own or
    // delete that pointer, which matters because it points to a constant; entries added without
    // client data return null.
    combo->Append(Translate("Default Settings"), const_cast<char*>(&kDefaultPresetMark));
}

bool MainFrame::IsDefaultPresetChosen(const wxComboBox* combo)
{
    const int selection = combo->GetSelection();
    // The selection is tested first because GetClientData must not be called with wxNOT_FOUND as
    // an index.
    return selection != wxNOT_FOUND && combo->GetClientData(static_cast<unsigned>(selection)) == &kDefaultPresetMark;
}

void MainFrame::StartPreferencesWatcher()
{
    // Watched on the GUI thread: the toolkit's watcher reports file-name changes as events, so no thread of
    // ours ever touches the preset list.
    // The toolkit's watcher needs a running event loop; the frame is built before the main loop starts.
    if (!wxEventLoopBase::GetActive()) {
        // The flag keeps several early calls from queuing the start more than once. CallAfter runs
        // the function again once events are processed, and by then a loop is active, so the
        // second pass goes on to the folder check.
        if (!m_bWatcherDeferred) {
            m_bWatcherDeferred = true;
            CallAfter([this] { StartPreferencesWatcher(); });
        }
        return;
    }
    const wxString folder = GetPreferencesFolder();
    // A watcher that exists is left alone, so repeated calls do not watch the folder twice.
    if (folder.empty() || !wxDirExists(folder) || m_pPreferencesWatcher)
        return;
    m_pPreferencesWatcher = std::make_unique<wxFileSystemWatcher>();
    m_pPreferencesWatcher->SetOwner(this);
    // Silences wxWidgets' own log messages until the function ends, so a folder that cannot be
    // watched causes no error box. The list still works then, but does not refresh by itself.
    wxLogNull quiet;
    if (!m_pPreferencesWatcher->Add(wxFileName::DirName(folder),
            wxFSW_EVENT_CREATE | wxFSW_EVENT_DELETE | wxFSW_EVENT_RENAME | wxFSW_EVENT_ERROR))
        m_pPreferencesWatcher.reset();
}

void MainFrame::WatchPreferencesFolder()
{
    // The folder is watched through the toolkit's watcher on the GUI thread (StartPreferencesWatcher).
}

void MainFrame::OnPreferencesFolderChanged(wxFileSystemWatcherEvent& event)
{
    const int change = event.GetChangeType();
    // The change type is a set of bits, hence the masks. Errors and warnings come first because
    // events may have been lost by then, so the list is rebuilt from the folder whatever the
    // message was.
    if (change & (wxFSW_EVENT_ERROR | wxFSW_EVENT_WARNING)) {
        // A removed folder ends the watch; the list keeps the defaults.
        if (m_pPreferencesWatcher && !wxDirExists(GetPreferencesFolder()))
            m_pPreferencesWatcher->RemoveAll();
        FillPresetList();
        return;
    }
    if (change & (wxFSW_EVENT_CREATE | wxFSW_EVENT_DELETE | wxFSW_EVENT_RENAME))
        FillPresetList();
}

void MainFrame::OnPresetChoice(wxCommandEvent&)
{
    ApplyPreferencesPreset();
}

void MainFrame::ApplyPreferencesPreset()
{
    // Edits still open on the pages are saved first, so that they cannot be written later over the
    // values the preset file brings in.
    ApplyChangedPageSettings();
    wxComboBox* combo = GetPresetCombo();
    if (!combo)
        return;
    const wxString name = combo->GetValue();
    // The default entry has no file behind it, so nothing is read for it. For an entry named
    // Glossy the path is the preferences folder, Glossy, a dot and the preference extension; a
    // file deleted in the meantime is skipped.
    if (!IsDefaultPresetChosen(combo)) {
        const wxString file = GetPreferencesFolder() + name + "." + kPreferenceFileExtension;
        if (wxFileName::FileExists(file))
            ReadPreferencesFileReporting(file);
    }
    if (!m_pSettings)
        return;
    // The name is stored even when no file was read; FillPresetList uses it to choose the entry on
    // its first fill.
    m_pSettings->SetString("SettingSelected", name);
    m_pSettings->Save();
}

// ---- job commands

void MainFrame::SavePendingChanges()
{
    // ConfirmPendingJobChanges expects a tree event, so one is built here and passed directly. It
    // is not posted, so no other handler sees a selection change.
    wxTreeEvent event(wxEVT_TREE_SEL_CHANGING);
    event.SetId(0);
    ConfirmPendingJobChanges(event, false);
}

void MainFrame::ReleaseKeptValues()
{
    // The layout and print pages read the job's ticket again on their next load.
}

void MainFrame::SwitchOffJobItems()
{
    // The general update of the menu states comes first and the switching off after it; in the
    // reverse order the update could enable items again that must stay off while the command runs.
    if (m_pJobList) {
        const JobSelectionSummary s = m_pJobList->GetSelectionSummary();
        UpdateJobMenuStates(
            s.count, s.allPlainJobs, s.allCollectionMembers, s.oneCollection, m_pJobList->IsUnsupportedJobSelected());
    }
    EnableDeleteJob(false);
    EnablePrintJob(false);
    EnablePreviewJob(false);
    EnableExportJob(false);
    EnableSaveChanges(false);
    EnableRefreshCollection(false);
    EnableNewCollection(false);
    EnableRemoveFromCollection(false);
    EnableAddToCollection(false);
}

void MainFrame::ReloadManualCollection(int collection)
{
    // Used for collections with a manual layout after members were taken out. The server is not
    // asked to rearrange them, so the pages and the preview load the collection anew and the
    // layout is saved from the preview.
    LoadJobIntoPropertyPages(collection);
    if (m_pPreviewWindow) {
        m_pPreviewWindow->ShowJob(collection, true, false);
        if (m_pLayoutPanel)
            m_pLayoutPanel->ClearCollectionLayoutData();
        m_pPreviewWindow->SaveNestingLayout();
    }
    if (m_pJobList) {
        // The collection is selected before its row is refreshed, so the list agrees with what the
        // pages and the preview now show.
        m_pJobList->SelectJob(collection, false, true);
        m_pJobList->RefreshJobItem(collection);
    }
}

int MainFrame::GetLayoutSettings(int jobId) const
{
    // Without a link the answer is 0, which differs from kManualLayout, so callers treat the
    // collection as one that the server arranges.
    return m_pComGUIManager ? m_pComGUIManager->GetTicketInt(kTicketKindJob, jobId, "Nesting/LayoutSettings", 0) : 0;
}

void MainFrame::OnJobCommand(int id)
{
    // These three commands work without a job list, so they are handled before the check for it.
    switch (id) {
    case JobCommand::ImportJob:
        RequestDialog(kDialogImport);
        return;
    case JobCommand::SaveChanges:
        SaveJobChanges();
        return;
    case JobCommand::RevealPreferencesFolder: {
        const wxString folder = GetPreferencesFolder();
        if (!folder.empty())
            RevealPath(folder);
        return;
    }
    default:
        break;
    }
    // The methods called below use m_pJobList without testing it first; this check is their
    // precondition and must stay ahead of the second switch.
    if (!m_pJobList)
        return;
    switch (id) {
    case JobCommand::DeleteJob:
        DeleteSelectedJobs();
        break;
    case JobCommand::NewCollection:
        CreateCollectionFromSelection();
        break;
    case JobCommand::RefreshCollection:
        RefreshSelectedCollection();
        break;
    case JobCommand::AddJobToCollection:
        AddFilesToSelectedCollection();
        break;
    case JobCommand::RemoveFromCollection:
        RemoveSelectedFromCollection();
        break;
    case JobCommand::PrintSetup:
        PrintSetupSelectedJobs();
        break;
    case JobCommand::Print:
        PrintSelectedJobs();
        break;
    case JobCommand::CalculatePreview:
        PreviewSelectedJobs();
        break;
    case JobCommand::ExportToTiff:
        ExportSelectedJobs();
        break;
    case JobCommand::Cancel:
        CancelSelectedJobs();
        break;
    default:
        break;
    }
}

void MainFrame::SaveJobChanges()
{
    ReleaseKeptValues();
    ApplyChangedPageSettings();
    // The page settings above are saved in any case; only the layout part depends on a modified
    // preview.
    if (!m_pPreviewWindow || !m_pPreviewWindow->IsLayoutModified())
        return;
    // For a nesting layout the panel's collection data is cleared before the preview saves, and
    // the modified mark is removed last, so a second call finds nothing left to save.
    if (m_pPreviewWindow->IsNestingLayout()) {
        if (m_pLayoutPanel)
            m_pLayoutPanel->ClearCollectionLayoutData();
        m_pPreviewWindow->SaveNestingLayout();
    }
    m_pPreviewWindow->ClearLayoutModified();
}

void MainFrame::ApplyChangedPageSettings()
{
    // Must come first: a choice made less than half a second ago has not reached its page yet, so
    // IsModified could still say no and the change would be left out.
    DeliverPendingPageChoices();
    if (m_pLayoutPanel && m_pLayoutPanel->IsModified())
        m_pLayoutPanel->Save();
    if (m_pColorPanel && m_pColorPanel->IsModified()) {
        m_pColorPanel->Save();
        // Saved colour and print settings also refresh the row in the job list; the layout and
        // verify pages are saved without that.
        RefreshSelectedJobItem();
    }
    if (m_pPrintPanel && m_pPrintPanel->IsModified()) {
        m_pPrintPanel->Save();
        RefreshSelectedJobItem();
    }
    if (m_pVerifyPanel && m_pVerifyPanel->IsModified())
        m_pVerifyPanel->Save();
}

void MainFrame::DeliverPendingPageChoices()
{
    // A choice tells its page half a second after the user chose: whoever reads the pages wants it now.
    clChoice::FlushPendingSelections(this);
}

int MainFrame::AskYesNo(const wxString& message, const wxString& title)
{
    // Callers compare the answer with wxID_YES, so anything else, such as closing the box, counts
    // as no. The busy state covers just the time the box is open.
    LocalizedMessageBox box(this, wxID_ANY, message, title, 1, 350);
    BeginBusy();
    const int answer = box.ShowCentred();
    EndBusy();
    return answer;
}

void MainFrame::DeleteSelectedJobs()
{
    const YieldingHandlerScope running(*this);
    // The selection is copied before the question and the loop, since saving, removing rows and
    // yielding can all change what is selected. Nothing is deleted if any selected job is active.
    const std::vector<SelectedJobItem> selection = SelectedItems(*m_pJobList);
    if (selection.empty() || m_pJobList->IsActiveJobSelected())
        return;
    if (AskYesNo(Translate("Are you sure you want to delete the selected job(s)?"), Translate("Confirm")) != wxID_YES)
        return;
    SavePendingChanges();
    // The preview and the pages let go of their job before the first deletion, so they do not keep
    // showing or saving one that no longer exists.
    if (m_pPreviewWindow)
        m_pPreviewWindow->ShowJob(-1, false, false);
    ReleaseKeptValues();
    LoadJobIntoPropertyPages(-1);

    std::vector<int> touched;
    for (const SelectedJobItem& item : selection) {
        // A member that went with its collection earlier in the loop is gone from the list.
        if (!m_pJobList || !IsListedJob(*m_pJobList, item.jobId) || item.jobId < 0)
            continue;
        if (m_pServerCommands) {
            if (item.collection) {
                m_pServerCommands->DeleteNesting(item.jobId);
            } else if (item.parentId >= 0) {
                // A member is taken out of its collection and not deleted with DeleteJob. Its
                // collection is noted once, so that three removed members cause one rearrangement
                // after the loop and not three.
                m_pServerCommands->RemoveJobsFromNesting(item.parentId, { item.jobId });
                if (std::find(touched.begin(), touched.end(), item.parentId) == touched.end())
                    touched.push_back(item.parentId);
            } else {
                m_pServerCommands->DeleteJob(item.jobId);
            }
        }
        m_pJobList->RemoveJob(item.jobId);
        wxYieldIfNeeded();
    }
    bool rearranged = false;
    int reload = -1;
    // An automatic collection is rearranged by the server; a manual one is remembered for
    // reloading. With manual 4 and automatic 9 touched, 9 is rearranged and nothing is reloaded.
    // With manual 4 and 6, only 6, the last one, is reloaded.
    for (const int collection : touched) {
        if (GetLayoutSettings(collection) != kManualLayout) {
            m_pServerCommands->SetAutoNesting(false);
            m_pServerCommands->RearrangeNesting(collection);
            rearranged = true;
        } else if (!rearranged) {
            reload = collection;
        }
    }
    if (!rearranged && reload >= 1)
        ReloadManualCollection(reload);
}

void MainFrame::CreateCollectionFromSelection()
{
    const JobSelectionSummary summary = m_pJobList->GetSelectionSummary();
    // Collections and members of collections cannot go into a new collection: one such row in the
    // selection ends the command.
    if (summary.count < 1 || !summary.allPlainJobs)
        return;
    wxArrayInt ids;
    m_pJobList->GetSelectedJobIds(ids);
    ids = UniqueIds(ids);
    bool automatic = false;
    if (m_pComGUIManager) {
        // Automatic nesting is switched off on the default workflow while the collection is made
        // from exactly these jobs. The old setting is kept in a local variable, so no early return
        // may be added between here and the restoring block.
        automatic = m_pComGUIManager->GetTicketBool(
            kTicketKindWorkflow, kDefaultWorkflow, "Workflow/AutomaticNesting", false);
        m_pComGUIManager->SetTicketBool(kTicketKindWorkflow, kDefaultWorkflow, "Workflow/AutomaticNesting", false);
        m_pComGUIManager->SetTicketInt(kTicketKindWorkflow, kDefaultWorkflow, "Nesting/FillMode", 0);
        m_pComGUIManager->SetTicketBool(kTicketKindWorkflow, kDefaultWorkflow, "Nesting/TimerMode", false);
    }
    SavePendingChanges();
    m_pJobList->UnselectAll();
    if (m_pServerCommands) {
        const long result = m_pServerCommands->CreateNesting(1, ToIds(ids));
        // A refusal is only logged, and the function continues, because the workflow settings
        // below have to be restored either way.
        if (result < 0)
            LogError(wxString::Format("MainFrame::OnJobCommand(): CreateNesting returned error %ld", result));
    }
    if (m_pComGUIManager) {
        // Only the automatic flag was read beforehand; the other two values follow from it. If it
        // was on, the timer mode becomes true and the fill mode 4; if it was off, false and 0.
        m_pComGUIManager->SetTicketBool(kTicketKindWorkflow, kDefaultWorkflow, "Workflow/AutomaticNesting", automatic);
        m_pComGUIManager->SetTicketBool(kTicketKindWorkflow, kDefaultWorkflow, "Nesting/TimerMode", automatic);
        m_pComGUIManager->SetTicketInt(kTicketKindWorkflow, kDefaultWorkflow, "Nesting/FillMode", automatic ? 4 : 0);
    }
}

void MainFrame::RefreshSelectedCollection()
{
    const JobSelectionSummary summary = m_pJobList->GetSelectionSummary();
    if (summary.count < 1 || !summary.oneCollection)
        return;
    // Read before SavePendingChanges, so the target does not depend on what saving does to the
    // selection. The selection may be the collection or one of its members; TargetJobOf gives the
    // collection for both.
    const std::vector<SelectedJobItem> selection = SelectedItems(*m_pJobList);
    ReleaseKeptValues();
    SavePendingChanges();
    if (selection.empty())
        return;
    const int collection = TargetJobOf(selection.front());
    if (collection < 0)
        return;
    if (m_pServerCommands) {
        // Automatic nesting goes off before the request to rearrange, the same order as after
        // deleting or removing members.
        m_pServerCommands->SetAutoNesting(false);
        m_pServerCommands->RearrangeNesting(collection);
    }
    if (m_pComGUIManager)
        m_pComGUIManager->SetTicketBool(kTicketKindJob, collection, "Workflow/OutputState", false);
}

void MainFrame::AddFilesToSelectedCollection()
{
    const YieldingHandlerScope running(*this);
    const JobSelectionSummary summary = m_pJobList->GetSelectionSummary();
    if (summary.count < 1 || !summary.oneCollection)
        return;
    const std::vector<SelectedJobItem> selection = SelectedItems(*m_pJobList);
    if (selection.empty())
        return;
    const int collection = TargetJobOf(selection.front());
    if (collection < 0)
        return;
    wxArrayString paths;
    // A set hook supplies the paths in place of the file dialog; the rest of the function is the
    // same for both sources.
    if (m_fileChooserHook) {
        paths = m_fileChooserHook();
    } else {
        // Starts in the folder of the last successful addition. Cancelling returns before that
        // folder is updated.
        wxFileDialog dialog(this, Translate("Select one or more files"), m_addToCollectionFolder, wxString(),
            BuildJobFileFilter(JobFileDialogKind::AddToCollection), wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
        BeginBusy();
        const int answer = dialog.ShowModal();
        EndBusy();
        if (answer != wxID_OK)
            return;
        dialog.GetPaths(paths);
    }
    if (paths.empty())
        return;
    // Lets the window repaint after the dialog has closed, before the saving and opening begin.
    wxYieldIfNeeded();
    SavePendingChanges();
    // The volume is kept in the path, so on Windows the next dialog also opens on the right drive.
    m_addToCollectionFolder = wxFileName(paths[0]).GetPath(wxPATH_GET_VOLUME);
    OpenFiles(paths, paths[0], collection, 1, 0);
}

void MainFrame::RemoveSelectedFromCollection()
{
    const JobSelectionSummary summary = m_pJobList->GetSelectionSummary();
    if (summary.count < 1 || !summary.oneCollection)
        return;
    wxArrayInt ids;
    m_pJobList->GetSelectedJobIds(ids);
    if (ids.empty())
        return;
    // The first id may be the collection or one of its members. If it has a parent, the parent is
    // taken; otherwise it is the collection itself.
    int collection = ids[0];
    SavePendingChanges();
    const int parent = m_pJobList->GetParentJobId(collection);
    if (parent >= 0)
        collection = parent;
    // The collection must not be moved out of itself. With 12, 14, 15 selected, where 12 is the
    // collection, 14 and 15 are sent. The test is needed because wxArrayInt::Remove asserts when
    // the value is absent.
    if (ids.Index(collection) != wxNOT_FOUND)
        ids.Remove(collection);
    m_pJobList->UnselectAll();
    bool manual = false;
    if (m_pServerCommands) {
        m_pServerCommands->MoveNestingJobsBack(collection, ToIds(ids));
        if (GetLayoutSettings(collection) != kManualLayout) {
            m_pServerCommands->SetAutoNesting(false);
            m_pServerCommands->RearrangeNesting(collection);
        } else {
            manual = true;
        }
    }
    // Counted after the move, so it shows what is left. With no members left, the pages and the
    // preview are emptied; otherwise a manual collection is reloaded. A collection the server
    // rearranges needs neither here.
    const int members
        = m_pComGUIManager ? m_pComGUIManager->GetTicketArrayCount(kTicketKindJob, collection, "General/ChildIDs") : 0;
    if (!m_pPreviewWindow)
        return;
    if (members <= 0) {
        ReleaseKeptValues();
        m_pPreviewWindow->ShowJob(-1, false, false);
        LoadJobIntoPropertyPages(-1);
    } else if (manual) {
        ReloadManualCollection(collection);
    }
}

void MainFrame::PrintSetupSelectedJobs()
{
    const std::vector<SelectedJobItem> selection = SelectedItems(*m_pJobList);
    if (selection.empty())
        return;
    if (!m_pPrintFromDialog) {
        // Kept for the frame's life (a child of it), so the last answers are offered again.
        m_pPrintFromDialog = new PrintFromDialog(this, wxID_ANY, Translate("Print Setup"));
        SetFontRecursive(m_pPrintFromDialog, GetFont());
    }
    int answer = 0;
    {
        // The inner block ends the modal scope as soon as the dialog closes, before the tickets
        // are written and printing starts.
        ModalDialogScope modal;
        answer = m_pPrintFromDialog->ShowModal();
    }
    if (answer != DialogAnswer::Ok)
        return;
    // Selected members write to the ticket of their collection, so members 21 and 22 of collection
    // 20 both write to 20; the second write repeats the same answers.
    for (const SelectedJobItem& item : selection) {
        const int job = TargetJobOf(item);
        if (job >= 0)
            m_pPrintFromDialog->WriteToJobTicket(m_pComGUIManager.get(), job);
    }
    // Runs after all tickets are written, so that each job is sent with the answers just given. It
    // reads the selection anew from the list.
    PrintSelectedJobs();
}

void MainFrame::PrintSelectedJobs()
{
    const YieldingHandlerScope running(*this);
    const std::vector<SelectedJobItem> selection = SelectedItems(*m_pJobList);
    // Pending changes are saved before the status is set, so that the job is printed with them.
    // This is done for a single selected row and skipped for several.
    if (selection.size() == 1) {
        ReleaseKeptValues();
        SavePendingChanges();
    }
    SwitchOffJobItems();
    // The printer is set online before the first job is sent.
    if (m_pComGUIManager)
        m_pComGUIManager->SetTicketBool(kTicketKindPrinter, kDefaultPrinter, "Output/Prn/Printer/OnlineState", true);
    for (const SelectedJobItem& item : selection) {
        const int job = TargetJobOf(item);
        if (job >= 0 && m_pServerCommands) {
            const long result = m_pServerCommands->SetJobStatus(job);
            // One refused job is logged and the loop goes on with the next. Events are allowed to
            // run between jobs so that the window keeps responding.
            if (result < 0)
                LogError(
                    wxString::Format("MainFrame::OnJobCommand(): SetJobStatus(%d) returned error %ld", job, result));
        }
        wxYieldIfNeeded();
    }
}

void MainFrame::ResetTiffExportCopy(int jobId)
{
    // Writes only when the ticket holds something other than -1. A missing entry also reads as -1,
    // so nothing is written for a job without such an id.
    if (m_pComGUIManager
        && m_pComGUIManager->GetTicketInt(kTicketKindJob, jobId, "Job/Identification/PalindoTiffID", -1) != -1)
        m_pComGUIManager->SetTicketInt(kTicketKindJob, jobId, "Job/Identification/PalindoTiffID", -1);
}

void MainFrame::PreviewSelectedJobs()
{
    const YieldingHandlerScope running(*this);
    const std::vector<SelectedJobItem> selection = SelectedItems(*m_pJobList);
    if (selection.size() == 1)
        SavePendingChanges();
    SwitchOffJobItems();
    // Tells whether a job has a selected row of its own. If collection 10 and its member 11 are
    // both selected, 11 is skipped under 10 and handled by its own row, so its preview is
    // requested once.
    auto selected = [&selection](int jobId) {
        return std::any_of(
            selection.begin(), selection.end(), [jobId](const SelectedJobItem& i) { return i.jobId == jobId; });
    };
    for (const SelectedJobItem& item : selection) {
        if (item.collection) {
            for (const int child : ChildJobIds(*m_pJobList, item.jobId)) {
                if (selected(child) || child < 0)
                    continue;
                // The stored TIFF id is cleared before the new preview is requested, for members
                // and single jobs alike.
                ResetTiffExportCopy(child);
                if (m_pServerCommands)
                    m_pServerCommands->RequestPreview(child);
            }
        } else if (item.jobId >= 0) {
            ResetTiffExportCopy(item.jobId);
            if (m_pServerCommands)
                m_pServerCommands->RequestPreview(item.jobId);
        }
        wxYieldIfNeeded();
    }
}

void MainFrame::ExportSelectedJobs()
{
    const YieldingHandlerScope running(*this);
    wxArrayInt ids;
    m_pJobList->GetSelectedJobIds(ids);
    ids = UniqueIds(ids);
    if (ids.empty() || !m_pComGUIManager)
        return;
    SwitchOffJobItems();
    if (ids.size() == 1)
        SavePendingChanges();
    ComGUIManager& link = *m_pComGUIManager;
    // Each setting is read and written only if it differs, which avoids needless ticket writes.
    // The default of -1 differs from all the wanted values, so a missing entry is written too.
    if (link.GetTicketInt(kTicketKindWorkflow, kTiffWorkflow, "Workflow/ConnectedPrinter/ID", -1) != kTiffPrinter)
        link.SetTicketInt(kTicketKindWorkflow, kTiffWorkflow, "Workflow/ConnectedPrinter/ID", kTiffPrinter);
    if (link.GetTicketInt(kTicketKindWorkflow, kTiffWorkflow, "Workflow/OutputState", -1) != 0)
        link.SetTicketInt(kTicketKindWorkflow, kTiffWorkflow, "Workflow/OutputState", 0);
    if (link.GetTicketInt(kTicketKindWorkflow, kTiffWorkflow, "Workflow/InputState", -1) != 1)
        link.SetTicketInt(kTicketKindWorkflow, kTiffWorkflow, "Workflow/InputState", 1);
    // The list grows while it is walked: a collection adds its members, each of which is exported once.
    for (size_t i = 0; i < ids.size(); ++i) {
        const int id = ids[i];
        // Checked at each step because events run at the end of every pass and may have removed
        // the job or the list since its id was collected.
        if (id < 0 || !m_pJobList || !IsListedJob(*m_pJobList, id))
            continue;
        wxArrayInt children;
        if (link.GetTicketIntArray(kTicketKindJob, id, "General/ChildIDs", children) && !children.empty()) {
            for (const int child : children) {
                if (ids.Index(child) == wxNOT_FOUND)
                    ids.Add(child);
            }
        } else if (m_pServerCommands && m_pServerCommands->RegisterTiffExport(id)) {
            m_pServerCommands->CopyJob(id);
        }
        wxYieldIfNeeded();
    }
}

void MainFrame::CancelSelectedJobs()
{
    const YieldingHandlerScope running(*this);
    const JobSelectionSummary summary = m_pJobList->GetSelectionSummary();
    // The items are set from the current selection and not all switched off as for printing.
    // Deleting stays off while a selected job is active or busy.
    UpdateJobMenuStates(summary.count, summary.allPlainJobs, summary.allCollectionMembers, summary.oneCollection,
        m_pJobList->IsUnsupportedJobSelected());
    EnableDeleteJob(!m_pJobList->IsActiveJobSelected() && !m_pJobList->IsSelectionBusy());
    // The selection is built once for the whole loop, so events handled between two aborts do not
    // change which jobs are cancelled.
    for (const SelectedJobItem& item : SelectedItems(*m_pJobList)) {
        const int job = TargetJobOf(item);
        if (job >= 0 && m_pServerCommands)
            m_pServerCommands->AbortJob(job);
        wxYieldIfNeeded();
    }
}

// ---- layout commands of the Edit menu

bool MainFrame::ExecuteLayoutCommand(int command)
{
    if (!m_pPreviewWindow)
        return false;
    CLayoutScene* scene = m_pPreviewWindow->GetScene();
    switch (command) {
    case LayoutItem::SelectAll:
        // The same menu item serves two windows: with the focus on the preview it selects the
        // pages there, and anywhere else it selects the rows of the job list.
        if (wxWindow::FindFocus() == m_pPreviewWindow) {
            if (scene)
                scene->ExecuteCommand({ SceneCmdSelectAll, -1, -1, -1 });
        } else if (m_pJobList) {
            m_pJobList->SelectAll();
        }
        break;
    case LayoutItem::Clone:
        ShowCloneDialog();
        break;
    case LayoutItem::RemoveClone:
        m_pPreviewWindow->RemoveSelectedClonesFromTickets();
        if (scene)
            scene->ExecuteCommand({ SceneCmdRemoveSelectedClones, -1, -1, -1 });
        break;
    case LayoutItem::Backup:
        SaveBackup();
        break;
    case LayoutItem::Restore:
        RestoreBackup();
        break;
    default:
        if (const int code = SceneCodeOf(command); code != 0 && scene)
            scene->ExecuteCommand({ code, -1, -1, -1 });
        break;
    }
    // Done after every command, including unknown ones, since the selection, the scale or the
    // clipboard state may have changed and the menu marks depend on them.
    m_pPreviewWindow->Refresh();
    UpdateLayoutMenuStates();
    UpdateScaleMenuChecks();
    // True for Cut and Copy alone; the other commands, and a call without a preview, return false.
    return command == LayoutItem::Cut || command == LayoutItem::Copy;
}

void MainFrame::OnLayoutMenu(wxCommandEvent& event)
{
    ExecuteLayoutCommand(event.GetId());
}

void MainFrame::ShowCloneDialog()
{
    CLayoutScene* scene = m_pPreviewWindow ? m_pPreviewWindow->GetScene() : nullptr;
    // Clones need at least one selected page in a nesting layout that is not a step and repeat
    // layout; otherwise no question is asked.
    if (!scene || scene->CountSelectedPages() < 1 || !scene->IsNestingLayout() || scene->IsStepRepeatLayout())
        return;
    BeginBusy();
    // The box accepts 1 to 1000 and returns -1 when cancelled, which the test below catches. The
    // loop then stops at kMaxClones, so an entry of 250 makes 100 clones.
    const long asked
        = wxGetNumberFromUser(Translate("Number of clones"), wxString(), Translate("Clone Image"), 1, 1, 1000, this);
    EndBusy();
    if (asked < 1)
        return;
    wxBusyCursor busy;
    // One copy fills the scene's clipboard and each paste adds one clone from it, so the copy
    // stays outside the loop.
    scene->ExecuteCommand({ SceneCmdCopy, -1, -1, -1 });
    for (long i = 0; i < std::min<long>(asked, kMaxClones); ++i)
        scene->ExecuteCommand({ SceneCmdPaste, -1, -1, -1 });
    // Marks the layout as modified, which is what SaveJobChanges looks at to decide whether there
    // is a layout to save.
    m_pPreviewWindow->SetLayoutModified(true);
    m_pPreviewWindow->Refresh();
}

// ---- Actions menu

void MainFrame::ClearShownJob()
{
    LoadJobIntoPropertyPages(-1);
    if (m_pPreviewWindow)
        m_pPreviewWindow->ShowJob(-1, false, false);
}

bool MainFrame::StartFontDownload()
{
    if (!m_pComGUIManager)
        return false;
    // A missing entry reads as 0, so it counts as AppleTalk not being present, and the user gets a
    // message in place of the question.
    if (m_pComGUIManager->GetTicketInt(kTicketKindSystem, 0, "System/AppleTalkPresent", 0) == 0) {
        const wxString message = Translate("AppleTalk is not installed or not active.") + "\n"
            + Translate("Therefore, the font download cannot be started.");
        LocalizedMessageBox box(this, wxID_ANY, message, Translate("Information"), 3, 350);
        box.ShowCentred();
        return false;
    }
    const wxString question = Translate("Click 'Yes' to start font downloading.") + "\n"
        + Translate("All other processes will be stopped until the download is completed.") + "\n"
        + Translate("When the font downloader has finished, click 'Stop Font Download' to end the process.") + "\n"
        + Translate("Do you want to start the font download now?");
    if (AskYesNo(question, Translate("Confirm")) != wxID_YES || !m_pServerCommands)
        return false;
    // A start the server refused leaves the item as it was.
    return m_pServerCommands->StartFontDownload() == 0;
}

bool MainFrame::StopFontDownload()
{
    if (AskYesNo(Translate("Do you want to stop the font download now?"), Translate("Confirm")) != wxID_YES
        || !m_pServerCommands)
        return false;
    // True only when the user agreed and the server answered 0; OnActionsMenu changes the label
    // and its flag on that result alone, so the menu keeps matching the server.
    return m_pServerCommands->StopFontDownload() == 0;
}

void MainFrame::OnActionsMenu(wxCommandEvent& event)
{
    if (!m_pServerCommands)
        return;
    ServerCommands& server = *m_pServerCommands;
    const wxString question = Translate("Are you sure you want to delete all jobs?");
    switch (event.GetId()) {
    case ActionsMenu::FontDownload:
        // One menu item both starts and stops the download. The flag decides which, and the label
        // and the flag are changed together, only after success.
        if (m_bFontDownload) {
            if (StopFontDownload()) {
                SetMenuItemLabel(m_pActionsMenu, ActionsMenu::FontDownload, Translate("Start Font Download..."));
                m_bFontDownload = false;
            }
        } else if (StartFontDownload()) {
            SetMenuItemLabel(m_pActionsMenu, ActionsMenu::FontDownload, Translate("Stop Font Download..."));
            m_bFontDownload = true;
        }
        break;
    case CleanUpItem::OutputFiles:
        server.CleanOutput();
        break;
    case CleanUpItem::PreviewFiles:
        server.CleanPreview();
        // Shows the same job again, because the preview files it was drawn from have just been
        // cleaned.
        if (m_pPreviewWindow)
            m_pPreviewWindow->ShowJob(m_pPreviewWindow->GetJobId(), false, false);
        break;
    case CleanUpItem::TemporaryFiles:
        server.CleanTemporary();
        break;
    case CleanUpItem::JobList:
        // Removing all jobs needs a yes. The pages and the preview are emptied afterwards, since
        // the job they showed has gone with the list.
        if (AskYesNo(question, Translate("Confirm")) != wxID_YES)
            break;
        server.CleanJobTickets();
        ClearShownJob();
        break;
    case CleanUpItem::LogFiles:
        server.CleanLogs();
        break;
    case CleanUpItem::All:
        // Temporary and log files are cleaned without asking. The question guards what follows:
        // after a no, the output, the previews, the job tickets and the job folder stay.
        server.CleanTemporary();
        server.CleanLogs();
        if (AskYesNo(question, Translate("Confirm")) != wxID_YES)
            break;
        server.CleanOutput();
        server.CleanPreview();
        server.CleanJobTickets();
        server.CleanJobFolder();
        ClearShownJob();
        break;
    default:
        break;
    }
}

void MainFrame::OnExit(wxCommandEvent&)
{
    // A second Exit while the frame is already closing is ignored, so the question about pending
    // changes is not asked twice.
    if (m_bClosing)
        return;
    // Asked before Close because Close(true) does not let a close handler refuse. Cancelling
    // clears the remembered answer, so the next attempt to exit asks again.
    if (AskAcceptPendingChanges() == wxID_CANCEL) {
        m_bPendingAnswerSet = false;
        return;
    }
    Close(true);
}

// ---- reveal in the file browser

void MainFrame::RevealPath(const wxString& path)
{
    // A set hook receives the path and the file browser is not opened.
    if (m_revealHook) {
        m_revealHook(path);
        return;
    }
    RevealInExplorer(path);
}

wxString MainFrame::RevealPathFor(int id)
{
    if (!m_pComGUIManager)
        return wxString();
    ComGUIManager& link = *m_pComGUIManager;
    const wxString sep = wxFILE_SEP_PATH;
    auto system = [&link](const char* path) { return link.GetTicketString(kTicketKindSystem, 0, path, wxString()); };
    auto folder = [&](const char* path) { return system(path) + sep; };
    // Stays -1 unless exactly one job is selected. The job file item then has nothing to show,
    // while the processed and exported items fall back to their folders.
    int job = -1;
    if (m_pJobList) {
        wxArrayInt ids;
        m_pJobList->GetSelectedJobIds(ids);
        if (ids.size() == 1)
            job = ids[0];
    }
    switch (id) {
    case RevealItem::JobFile: {
        if (job < 0)
            return wxString();
        wxString file = link.GetTicketString(kTicketKindJob, job, "Input/Filename", wxString());
        // The ticket may hold the placeholder $(JOB) in place of the job folder. With false as the
        // last argument, Replace changes the first occurrence only.
        file.Replace("$(JOB)", link.GetTicketStringAnsi(kTicketKindSystem, 0, "System/Folders/Job", wxString()), false);
        return file;
    }
    case RevealItem::ProcessedFile: {
        const wxString print = folder("System/Folders/Print");
        if (job >= 0) {
            const wxString name = link.GetTicketString(kTicketKindJob, job, "Output/Prn/Filename", wxString());
            // The file is revealed if the ticket names one and it exists; otherwise the print
            // folder is opened, so the item still leads somewhere useful.
            if (!name.empty() && wxFileExists(print + name))
                return print + name;
        }
        return print;
    }
    case RevealItem::ExportedFile:
        return ExportedFileOf(job);
    case RevealItem::Hotfolder: {
        wxString hot = link.GetTicketString(kTicketKindWorkflow, kDefaultWorkflow, "Workflow/HotFolder", wxString());
        hot.Replace("$(JOB)", link.GetTicketStringAnsi(kTicketKindSystem, 0, "System/Folders/Job", wxString()), false);
        return hot + sep;
    }
    case RevealItem::WorkFolder:
        return folder("System/Folders/WorkFolder");
    case RevealItem::LogFolder:
        return folder("System/Folders/Log");
    case RevealItem::MediaProfileFolder:
        return folder("System/Folders/PaperProfiles");
    case RevealItem::ReferenceProfileFolder:
        return folder("System/Folders/ReferenceProfiles");
    case RevealItem::SpotColorFolder:
        return folder("System/Folders/SpotcolorTable");
    case RevealItem::GradationFolder:
        return folder("System/Folders/Linearisation/Visual");
    case RevealItem::ControlStripFolder:
        return folder("System/Folders/ControlStrip");
    case RevealItem::LogoImageFolder:
        return folder("System/Folders/Logo");
    default:
        return wxString();
    }
}

wxString MainFrame::ExportedFileOf(int job)
{
    // The link is used without a test, so the caller must have checked it, as RevealPathFor does
    // at its start.
    ComGUIManager& link = *m_pComGUIManager;
    const wxString sep = wxFILE_SEP_PATH;
    const wxString exportRoot = link.GetTicketStringAnsi(kTicketKindSystem, 0, "System/Folders/Export", wxString());
    wxString folder = link.GetTicketString(kTicketKindPrinter, kTiffPrinter, "Output/OutputFilePath", wxString()) + sep;
    folder.Replace("$(EXPORT)", exportRoot, false);
    if (job < 0)
        return folder;
    const wxString name = link.GetTicketString(kTicketKindJob, job, "Output/Prn/Exportname", wxString());
    if (name.empty())
        return folder;
    // A name with %s stands for several files. For poster_%s.tif the search runs for poster_*.tif
    // and returns the first match the directory gives, in no sorted order; without a match the
    // folder is returned.
    if (name.Contains("%s")) {
        wxString pattern = folder + name;
        pattern.Replace("%s", "*");
        const wxFileName spec(pattern);
        wxDir dir(spec.GetPath());
        wxString found;
        if (dir.IsOpened() && dir.GetFirst(&found, spec.GetFullName(), wxDIR_FILES))
            return spec.GetPathWithSep() + found;
        return folder;
    }
    return wxFileExists(folder + name) ? folder + name : folder;
}

void MainFrame::OnRevealMenu(wxCommandEvent& event)
{
    const wxString path = RevealPathFor(event.GetId());
    // An empty path means that there is nothing to reveal, for example with no link or an unknown
    // id, and the command then does nothing.
    if (!path.empty())
        RevealPath(path);
}

// ---- small handlers

void MainFrame::PrintAlignmentSheet()
{
    // The sheet is a PDF in the program folder that goes through OpenFiles, the same route as
    // files added to a collection.
    const wxString path = m_programFolder + wxFILE_SEP_PATH + "Alignmentsheet.pdf";
    OpenFiles(wxArrayString(1, &path), path, 1, 0, 0);
}
