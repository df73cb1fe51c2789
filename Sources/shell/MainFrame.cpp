// The frame's construction (the client's start-up sequence), the server link and login at start, the
// start-up ticket defaults, the window geometry and the frame's end.
#include "shell/MainFrame.h"

#include "Platform/theme/FirstShowSize.h"
#include "Platform/theme/WidgetStyle.h"
#include "controls/BuiltinImages.h"
#include "controls/LocalizedMessageBox.h"
#include "controls/clListBook.h"
#include "controls/clSplitterWindow.h"
#include "core/AlphaBitmap.h"
#include "core/ClientEvents.h"
#include "core/ComGUIManager.h"
#include "core/FolderHelpers.h"
#include "core/Logger.h"
#include "core/LoginSettings.h"
#include "core/ServerCommands.h"
#include "core/WindowTree.h"
#include "core/WorkFolder.h"
#include "core/clFontEnumerator.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"
#include "dialogs/OnlineUpdate.h"
#include "dialogs/PreferenceFiles.h"
#include "dialogs/PreferencesDialog.h"
#include "dialogs/SetupWizard.h"
#include "dialogs/clPresetNameDialog.h"
#include "editors/SpotNameLists.h"
#include "preview/QELPreviewWindow.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertiesInfo.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertiesVerify.h"
#include "properties/PropertyNotebooks.h"
#include "properties/color/ColorPresets.h"
#include "properties/color/clPropertyColorSpotColors.h"
#include "properties/print/CBonjour.h"
#include "shell/ColorPreviewAdapter.h"
#include "shell/LayoutPreviewAdapter.h"
#include "shell/MenuStates.h"
#include "shell/clPreviewMediator.h"
#include "shell/clSplashScreenThread.h"
#include "shell/clSpoolerWatch.h"
#include "shell/clTrayIcon.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/dnd.h>
#include <wx/fswatcher.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>
#include <wx/treebase.h>
#include <wx/utils.h>

#include <chrono>
#include <ctime>

namespace {

constexpr const char* kProductName = "QEL Palindo";

constexpr int kDefaultWorkflow = 1;
constexpr int kDefaultPrinter = 1;

bool IsSizeInRange(long width, long height)
{
    return width >= MainFrame::kMinWidth && width <= 5000 && height >= MainFrame::kMinHeight && height <= 5000;
}

long DockStateInRange(long state)
{
    return state >= 0 && state <= 4 ? state : 0;
}

// Whether the left part of the window's title bar lies on one of the screens that exist now, so that the user can
// reach the window and move it.
bool IsPlaceOnAScreen(const wxRect& frame)
{
    const wxRect titleBar(frame.x, frame.y, std::min(frame.width, 200), 40);
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        if (wxDisplay(i).GetGeometry().Contains(titleBar))
            return true;
    return false;
}

// The folder of the running program, without a trailing separator.
wxString ProgramFolderOf(const wxString& argument0)
{
    wxFileName program(wxStandardPaths::Get().GetExecutablePath());
    if (!program.IsOk() || program.GetPath().empty())
        program = wxFileName(argument0);
    program.MakeAbsolute();
    return program.GetPath();
}

// Exactly one job selected, and that one a collection.
bool IsSingleSelectedCollection(JobList* list)
{
    if (!list)
        return false;
    wxArrayInt ids;
    if (list->GetSelectedJobIds(ids) < 0 || ids.GetCount() != 1)
        return false;
    JobItemInfo record;
    if (list->ReadJobIdentity(ids[0], &record) < 0)
        return false;
    list->ComputeJobKind(ids[0], &record);
    return record.collection;
}

} // namespace

FrameGeometry ReadFrameGeometry(const clSettingsXml* settings)
{
    FrameGeometry geometry;
    if (!settings)
        return geometry;
    long width = MainFrame::kFrameWidth;
    long height = MainFrame::kFrameHeight;
    settings->GetLong("MainFormWidth", &width, MainFrame::kFrameWidth);
    settings->GetLong("MainFormHeight", &height, MainFrame::kFrameHeight);
    if (IsSizeInRange(width, height)) {
        geometry.width = static_cast<int>(width);
        geometry.height = static_cast<int>(height);
    }
    settings->GetBool("MainFormMaximized", &geometry.maximised, false);
    long dock = 0;
    settings->GetLong("PopertySplitterDock", &dock, 0);
    geometry.propertiesDock = static_cast<int>(DockStateInRange(dock));
    dock = 0;
    settings->GetLong("PreviewSplitterDock", &dock, 0);
    geometry.previewDock = static_cast<int>(DockStateInRange(dock));
    long sash = 350;
    settings->GetLong("PreviewSplitterPosition", &sash, 350);
    geometry.previewSashPosition = static_cast<int>(sash);
    return geometry;
}

int ChooseColorThemeType(long savedTheme, int productType)
{
    if (savedTheme >= 1 && savedTheme <= 3)
        return static_cast<int>(savedTheme);
    if (productType == 100)
        return 3;
    if (productType == 102)
        return 2;
    return 1;
}

MainFrame::MainFrame(const wxString& title, clSettingsXml* settings, int x, int y)
    : wxFrame(nullptr, wxID_ANY, title, wxPoint(x, y), wxSize(kFrameWidth, kFrameHeight), wxDEFAULT_FRAME_STYLE)
{
    // Everything built from here on may reach the frame: the windows under it through their parents.
    m_pTopicServer = std::make_unique<FrameTopicServer>(this, FrameTopicSet::Of(*this));
    Show(false);
    Platform::UseCompactNotebookTabs();
    InitMembers();
    for (const int id : ThemeExcludedWindowIds())
        m_themeHandler.AddExcludedWindowId(id);
    SetFrameIcon();
    InstallPresetNameDialog(
        [this](wxWindow* parent, const wxString& initial, const wxString& prompt, bool existingNote, wxString& name) {
            return AskPresetNameInDialog(this, parent, initial, prompt, existingNote, name);
        });
    clPropertyColorSpotColors::SetSelectedCollectionQuery([this] { return IsSingleSelectedCollection(m_pJobList); });
    m_pSettings = settings;
    if (m_pSettings)
        m_pLogger = m_pSettings->GetLogger();
    if (!LoadLocalization(m_pSettings, m_pLogger, GetDictionaryBasePath(m_programFolder)).loaded) {
        LogError(kLocalizationMissingLog);
        LocalizedMessageBox box(
            this, wxID_ANY, Translate(kLocalizationMissingMessage), Translate(kProductName), 3, 350);
        box.ShowCentred();
    }
    m_pSplash = std::make_unique<clSplashScreen>(GetTicketsFolder());
    m_pSplash->Start();

    if (m_pSettings) {
        // A work folder chosen in the preferences moves now, before the server link starts.
        WorkFolderContext workFolder;
        workFolder.ticketsFolder = GetTicketsFolder();
        workFolder.settings = m_pSettings;
        workFolder.logger = m_pLogger;
        MoveWorkFolder(workFolder);
    }
    CreateAndInitializeComGUICommunication();
    ApplyProductTypeAndTheme();
    LoginAtStart();
    // A save or load of preferences that the last run did not finish left its pieces behind.
    RemovePreferenceFileLeftovers(GetTicketsFolder(), GetPreferencesFolder());
    PumpSplash();
    // The built-in spot colour name lists, once, after the log-in; the name file goes under the work root.
    LoadSpotColorNameLists(m_pComGUIManager.get(), m_programFolder, GetWorkRootFolder(),
        [this](const wxString& text) { return GetTextExtent(text).GetWidth(); });
    for (int list = 0; list < kSpotListCount; ++list) {
        const SpotNameListSet& lists = ::GetSpotColorNameLists();
        m_spotNameLists[list].Clear();
        for (std::size_t i = 0; i < lists.lists[list].GetCount(); ++i)
            m_spotNameLists[list].Add(lists.lists[list][i].name);
        m_spotNameValues[list] = lists.widths[list];
    }

    ApplyProductTypeColorPreset(m_previousProductType, m_productType);
    ApplyProductTypePreviewDefaults(m_previousProductType, m_productType);
    CreateListBookImageList();
    CreateMenuBar();
    SetupJobListColumns();
    CreateFrameLayout(this);
    PumpSplash();
    SetupPropertiesJobs(m_pPropertiesBookPanel, false, true);
    RemoveUnavailableJobOptions(m_pPropertiesBookPanel);
    CollectExpertOptionSizers(m_pPropertiesBookPanel, m_bExpertMode);
    SetFontRecursive(this, GetFont());
    LoadFrameSettings();
    FinishFrameLayout();
    SetExpertMode(m_bExpertMode, true);

    // The change of client size forces a full layout of the panes.
    SetClientSize(kFrameWidth, kFrameHeight - 1);
    SetClientSize(kFrameWidth, kFrameHeight);
    wxUpdateUIEvent::SetUpdateInterval(500);
    if (m_pPreviewWindow)
        m_pPreviewWindow->UpdateUnits();
    ApplyInitialMenuStates();
    ClearPageModifications();

    SetupComGUICommunication();
    SetupJobTree();
    SetCurrentSessionId(true);
    LoadAllJobs();
    PumpSplash();
    UpgradePreviewSize();
    SetDefaultSearchPriority();
    InitJobInputState();
    CreateWorkFolders();
    RebuildMediaSizeList(true);
    FillFitToSubmenus(true);
    StartVirtualPrinterAtStart();

    SuspendJobCountUpdates(false);
    StartPreferencesWatcher();
    LogTrace("MainFrame::MainFrame :  initialization, complete");
    if (m_pComGUIManager && m_bServerLinkReady) {
        m_pComGUIManager->AddNotificationPaths(wxArrayString(1, "CMM/LabCorrectionProfile"), kTicketKindJob, -3);
        m_pComGUIManager->AddNotificationPaths(wxArrayString(1, "System/Controlstrip/TicketID"), kTicketKindSystem, -3);
    }

    CreatePreviewMediator();
    // The end of the splash; a worker that does not answer in time is left to end on its own.
    if (m_pSplash && !m_pSplash->Finish())
        LogError("MainFrame::MainFrame : the splash screen did not end in time");
    m_pSplash.reset();
    BindPreviewCommands();
    StartPrinterDiscovery();
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
    Bind(clListViewPageEvent, &MainFrame::OnListBookPageSelected, this);
    BindStateHandlers();
    BindCommandHandlers();
    BindListChangeNotices();
    GetOnlineUpdater()->ScheduleUpdateCheck();
    // The layout page is not on the first screen: it is built once the job list shows, before the selected job is
    // shown, so that showing it finds every page as before.
    // A list still filling builds it when it is complete: it takes long enough to be felt between two steps.
    CallAfter([this] {
        if (!m_bClosing && !IsListingJobs())
            GetJobLayoutPanel();
    });
    // The job selected while the jobs were loaded was selected before the canvas could show anything.
    CallAfter([this] { ShowSelectionAtStart(); });
}

void MainFrame::ShowSelectionAtStart()
{
    if (!m_pJobList || !m_pPreviewWindow || m_pPreviewWindow->GetJobId() >= 0)
        return;
    wxArrayTreeItemIds selected;
    m_pJobList->GetSelections(selected);
    if (selected.empty())
        return;
    wxTreeEvent changed(wxEVT_TREE_SEL_CHANGED);
    changed.SetItem(selected[0]);
    // Showing the restored selection is no reason to build the print page: the Edit menu asks for the job's
    // roll media again when the user works with the pages.
    m_bShowingStartSelection = true;
    OnJobSelectionChanged(changed);
    m_bShowingStartSelection = false;
}

// The server's notices that a list changed reach every copy of the pages that shows that list: the job's pages,
// the preferences' and the set-up wizard's, in the order each list's pages depend on one another.
void MainFrame::BindListChangeNotices()
{
    Bind(clColorListsChangedEvent, [this](wxCommandEvent&) {
        for (PropertiesColor* color : { m_pColorPanel, PreferencesColorPanel(), WizardColorPanel() }) {
            if (color)
                color->ReloadPresetLists();
        }
    });
    Bind(clLogoTicketChangedEvent, [this](wxCommandEvent&) {
        if (m_pLayoutPanel)
            m_pLayoutPanel->RefreshLogoList();
        if (m_pPreferencesDialog && m_pPreferencesDialog->GetLayoutPanel())
            m_pPreferencesDialog->GetLayoutPanel()->RefreshLogoList();
    });
    Bind(clReferenceProfilesChangedEvent, [this](wxCommandEvent& event) {
        for (PropertiesColor* color : { PreferencesColorPanel(), m_pColorPanel, WizardColorPanel() }) {
            if (!color)
                continue;
            color->ReloadSourceProfiles(static_cast<int>(event.GetExtraLong()));
            color->ReloadSimulationProfiles();
        }
    });
    Bind(clMediaProfilesChangedEvent, [this](wxCommandEvent&) {
        for (PropertiesPrint* print : { PreferencesPrintPanel(), m_pPrintPanel, m_pWizardPrintPanel }) {
            if (print)
                print->ReloadMediaProfiles();
        }
    });
    // A printer connection test answers on the page it was started from; every port page shows the answer.
    Bind(clPortStatusResultEvent, [this](wxCommandEvent& event) {
        for (PropertiesPrint* print : { PreferencesPrintPanel(), m_pWizardPrintPanel, m_pPrintPanel }) {
            if (print)
                print->OnPortTestResult(event.GetId());
        }
    });
}

PropertiesColor* MainFrame::PreferencesColorPanel() const
{
    return m_pPreferencesDialog ? m_pPreferencesDialog->GetColorPanel() : nullptr;
}

PropertiesPrint* MainFrame::PreferencesPrintPanel() const
{
    return m_pPreferencesDialog ? m_pPreferencesDialog->GetPrintPanel() : nullptr;
}

PropertiesColor* MainFrame::WizardColorPanel() const
{
    return m_pSetupWizard ? m_pSetupWizard->GetColorPanel() : nullptr;
}

MainFrame::~MainFrame()
{
    if (m_pMenuBar) {
        for (size_t i = m_pMenuBar->GetMenuCount(); i > 0; --i)
            delete m_pMenuBar->Remove(i - 1);
    }
    m_pFileMenu = m_pEditMenu = m_pCollectionMenu = m_pActionsMenu = m_pViewMenu = m_pHelpMenu = nullptr;
    if (m_pOpenDialogTimer)
        m_pOpenDialogTimer->Stop();
    m_pOpenDialogTimer.reset();
    m_pPreferencesWatcher.reset();
    clPropertyColorSpotColors::SetSelectedCollectionQuery(nullptr);
    StopSpoolerWatch();
    // The job list outlives this body (it is a child window): it must not reach the icon or the frame any more.
    if (m_pJobList) {
        m_pJobList->SetTrayIcon(nullptr);
        m_pJobList->SetFrameLinks({});
    }
    m_pTrayIcon.reset();
    SetCurrentSessionId(false);
    if (m_pComGUIManager)
        m_pComGUIManager->ClearNotificationTarget();
    // The sender may outlive the frame (handed to the application below): its notifications must not reach it.
    if (m_pServerCommands) {
        m_pServerCommands->SetPreviewAccess(nullptr);
        m_pServerCommands->SetFrameTopics(nullptr, nullptr, nullptr);
    }
    if (m_servicesReceiver) {
        m_servicesReceiver(std::move(m_pComGUIManager), std::move(m_pServerCommands));
        return;
    }
    // Without an application object to hand them to (tests), the sender goes before the link it uses.
    m_pServerCommands.reset();
    if (m_pComGUIManager)
        m_pComGUIManager->Logout(0);
    m_pComGUIManager.reset();
}

void MainFrame::PumpSplash()
{
    if (m_pSplash)
        m_pSplash->Pump();
}

void MainFrame::InitMembers()
{
    wxArrayString arguments;
    if (wxTheApp && wxTheApp->argc > 0)
        m_programFolder = ProgramFolderOf(wxTheApp->argv[0]);
    else
        m_programFolder = ProgramFolderOf(wxString());
    m_busyCounter = 0;
    m_bPendingAnswerSet = false;
    m_PendingAnswer = DialogAnswer::Cancel;
}

void MainFrame::SetFrameIcon()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    SetDefaultUIFont(this);
    const wxString iconPath = m_programFolder + "/Icon_Palindo.ico";
    if (!wxFileExists(iconPath))
        return;
    wxLogNull quiet;
    wxIcon icon;
    if (icon.LoadFile(iconPath, wxBITMAP_TYPE_ICO))
        SetIcon(icon);
}

void MainFrame::LogTrace(const wxString& message) const
{
    if (m_pLogger)
        m_pLogger->LogTrace(message);
}

void MainFrame::LogInfo(const wxString& message) const
{
    if (m_pLogger)
        m_pLogger->LogInfo(message);
}

void MainFrame::LogError(const wxString& message) const
{
    if (m_pLogger)
        m_pLogger->LogError(message);
}

bool MainFrame::CreateAndInitializeComGUICommunication()
{
    // The maker's basics library needs no initialisation on this platform.
    m_pComGUIManager = std::make_unique<ComGUIManager>(m_pLogger);
    const LoginSettings login = ReadLoginSettings(m_pSettings);
    m_strLoginUser = login.userName;
    m_strLoginPassword = login.password;
    m_strServerAddress = login.serverAddress.empty() ? wxString("localhost") : login.serverAddress;
    m_serverKind = login.serverKind;
    if (!m_pComGUIManager->IsLibraryLoaded())
        return false;

    const long alive = m_pComGUIManager->IsAlive(m_strServerAddress, kServerPort, 0);
    if (alive != 0) {
        LogError(wxString::Format(
            "MainFrame::CreateAndInitializeComGUICommunication(): m_pComGUIManager->IsAlive() returned error %ld\n",
            alive));
        return false;
    }
    int productType = 0;
    const long result = m_pComGUIManager->Initialize(
        m_serverKind, m_strLoginUser, m_strLoginPassword, m_strServerAddress, productType, kServerPort, 0);
    if (productType > 0)
        m_productType = productType;
    if (result != 0) {
        LogError(wxString::Format(
            "MainFrame::CreateAndInitializeComGUICommunication(): m_pComGUIManager->Initialize() returned error %ld\n",
            result));
        return false;
    }
    return true;
}

void MainFrame::ApplyProductTypeAndTheme()
{
    long previous = 0;
    if (m_pSettings) {
        m_pSettings->GetLong("AppProductType", &previous, 0);
        if (m_productType > 0)
            m_pSettings->SetLong("AppProductType", m_productType);
    }
    m_previousProductType = static_cast<int>(previous);
    m_colorThemeType = -1;
    long savedTheme = 1;
    if (m_pSettings)
        m_pSettings->GetLong("ColorThemeType", &savedTheme, 1);
    ApplyColorTheme(ChooseColorThemeType(savedTheme, m_productType), false);
    SetTitle(Translate(kProductName));
}

bool MainFrame::LoginToServer()
{
    if (!m_pComGUIManager || !m_pComGUIManager->IsLibraryLoaded())
        return false;
    const long result = m_pComGUIManager->Login(0, wxString(), wxString(), wxString(), -1, 0, m_productType);
    if (result != 0) {
        LogError(
            wxString::Format("MainFrame::LoginToServer(): m_pComGUIManager->Login() returned error %ld\n", result));
        return false;
    }
    LogInfo("Login successful");
    m_pComGUIManager->RegisterNotificationCallback(this);
    return true;
}

void MainFrame::LoginAtStart()
{
    if (!LoginToServer()) {
        m_bServerLinkReady = false;
        LogError("Failed to Login to server");
        return;
    }
    m_bServerLinkReady = true;
    LogInfo("Login successful");
}

void MainFrame::SetCurrentSessionId(bool set)
{
    if (!m_pComGUIManager || !m_pComGUIManager->IsConnected())
        return;
    const int value = set ? static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)))) : 0;
    m_pComGUIManager->SetTicketInt(kTicketKindSystem, 0, "System/SessionId", value, -1, 1);
}

namespace {

// One step of the job list's fill: short enough that an input waits no longer than the eye notices, long enough
// that the steps' own cost stays small beside the rows made.
constexpr std::chrono::milliseconds kJobListStep { 40 };

} // namespace

long MainFrame::LoadAllJobs()
{
    if (!m_bServerLinkReady || !m_pJobList) {
        if (m_pJobList && m_pJobList->GetSelectionSummary().count == 0)
            LoadJobIntoPropertyPages(-1);
        return -1;
    }
    m_pJobList->BeginLoadAllJobs();
    if (m_pJobList->ContinueLoadAllJobs(kJobListStep)) {
        OnJobsListed();
        return m_pJobList->LastFillResult();
    }
    // The pages show no job until the list is complete and its first job is chosen (or the user chose one).
    LoadJobIntoPropertyPages(-1);
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        if (m_bClosing || !IsListingJobs())
            return;
        ContinueListingJobs();
        if (IsListingJobs())
            event.RequestMore();
    });
    return 0;
}

bool MainFrame::IsListingJobs() const
{
    return m_pJobList && m_pJobList->IsLoadingAllJobs();
}

void MainFrame::ContinueListingJobs()
{
    if (m_pJobList->ContinueLoadAllJobs(kJobListStep))
        OnJobsListed();
}

void MainFrame::OnJobsListed()
{
    // The window is built once its preview mediator is: a list completed later shows its first job at once.
    const bool built = m_pPreviewMediator != nullptr;
    if (built && !m_bClosing)
        GetJobLayoutPanel();
    if (m_pJobList->LastFillResult() == 0) {
        // A job the user chose while the list filled stays chosen.
        if (m_pJobList->GetSelectionSummary().count == 0) {
            m_bShowingStartSelection = built;
            m_pJobList->SelectFirstJob();
            m_bShowingStartSelection = false;
        }
        LogInfo("LoadAllJobs successful");
    }
    if (m_pJobList->GetSelectionSummary().count == 0)
        LoadJobIntoPropertyPages(-1);
    // A fill that ends in the constructor leaves this to the call queued there.
    if (built)
        ShowSelectionAtStart();
    std::vector<std::function<void()>> calls;
    calls.swap(m_jobsListedCalls);
    for (const auto& call : calls)
        call();
}

void MainFrame::CallWhenJobsListed(std::function<void()> listed)
{
    if (IsListingJobs()) {
        m_jobsListedCalls.push_back(std::move(listed));
        return;
    }
    listed();
}

void MainFrame::ApplyProductTypeColorPreset(int previous, int current)
{
    if (previous == current || !m_pComGUIManager || !m_bServerLinkReady)
        return;
    const char* name = current == 100 ? "Photo" : current == 101 ? "Proofing" : current == 102 ? "Production" : nullptr;
    if (!name)
        return;
    wxArrayInt presets;
    m_pComGUIManager->GetTicketIds(kTicketKindColourManagementPreset, presets);
    int presetId = -1;
    for (const int id : presets) {
        if (m_pComGUIManager->GetTicketString(kTicketKindColourManagementPreset, id, "CMM/PresetName", wxString())
            == name) {
            presetId = id;
            break;
        }
    }
    if (presetId < 0)
        return;
    ComGUIManager& link = *m_pComGUIManager;
    const int kind = kTicketKindColourManagementPreset;
    for (const char* path : { "CMM/UseFullGamut", "CMM/Active", "CMM/UseEmbeddedProfileSource",
             "CMM/UseEmbeddedProfileDestination", "CMM/BlackPointCompensation", "CMM/UseGrayVariation" }) {
        if (link.HasTicketValue(kind, presetId, path))
            link.SetTicketBool(
                kTicketKindWorkflow, kDefaultWorkflow, path, link.GetTicketBool(kind, presetId, path, false), -1, 1);
    }
    for (const char* path :
        { "CMM/RenderIntentCMYK", "CMM/RenderIntentRGB", "CMM/RenderIntentGray", "CMM/RenderIntentCLR6",
            "CMM/SolidBlack", "CMM/SolidBlackLimit", "Workflow/RGBAsGray", "Workflow/ForceRGB", "CMM/GrayVariation" }) {
        if (link.HasTicketValue(kind, presetId, path))
            link.SetTicketInt(
                kTicketKindWorkflow, kDefaultWorkflow, path, link.GetTicketInt(kind, presetId, path, 0), -1, 1);
    }
    for (const char* path : { "CMM/ReferenceProfileCMYK", "CMM/ReferenceProfileRGB", "CMM/ReferenceProfileGray",
             "CMM/ReferenceProfileCLR6", "CMM/LabCorrectionProfile" }) {
        if (link.HasTicketValue(kind, presetId, path))
            link.SetTicketString(kTicketKindWorkflow, kDefaultWorkflow, path,
                link.GetTicketString(kind, presetId, path, wxString()), -1, 1);
    }
    link.SetTicketInt(kTicketKindWorkflow, kDefaultWorkflow, "CMM/PresetID", presetId, -1, 1);
    link.SetTicketString(kTicketKindWorkflow, kDefaultWorkflow, "Workflow/Name",
        link.GetTicketString(kind, presetId, "CMM/PresetName", "Unknown"), -1, 1);
}

void MainFrame::ApplyProductTypePreviewDefaults(int previous, int current)
{
    if (previous == current || !m_pComGUIManager || !m_bServerLinkReady)
        return;
    if (current != 100 && current != 101 && current != 102)
        return;
    ComGUIManager& link = *m_pComGUIManager;
    const int size = current == 100 ? 1024 : 512;
    if (current == 100) {
        link.SetTicketBool(kTicketKindWorkflow, kDefaultWorkflow, "Workflow/AutomaticPreview", true, -1, 1);
        link.SetTicketInt(kTicketKindWorkflow, kDefaultWorkflow, "Workflow/PreviewMode", 1, -1, 1);
    }
    link.SetTicketInt(kTicketKindWorkflow, kDefaultWorkflow, "Workflow/PreviewWidth", size, -1, 1);
    link.SetTicketInt(kTicketKindWorkflow, kDefaultWorkflow, "Workflow/PreviewHeight", size, -1, 1);
    if (m_pSettings) {
        m_pSettings->SetLong("JobListColumn/PreviewSize", 32);
        m_pSettings->Save();
    }
    link.SetTicketInt(
        kTicketKindPrinter, kDefaultPrinter, "Output/Prn/Printer/OnlyShowRgbDevices", current == 100 ? 1 : 0, -1, 1);
}

void MainFrame::CreateListBookImageList()
{
    m_pListBookImages = std::make_unique<wxImageList>(32, 32, true, 5);
    for (int k = 0; k < 5; ++k) {
        const wxBitmap icon = CreateBitmapWithAlphaMask(ListBookBitmaps(2 * k), ListBookBitmaps(2 * k + 1));
        m_pListBookImages->Add(icon.IsOk() ? icon : wxBitmap(32, 32));
    }
}

void MainFrame::SetupJobListColumns()
{
    m_jobListColumns = JobListColumnSettings();
    if (!m_pSettings)
        return;
    long previewSize = 32;
    m_pSettings->GetLong("JobListColumn/PreviewSize", &previewSize, 32);
    m_jobListColumns.thumbnailSize = static_cast<int>(previewSize);
    long savedFor = 0;
    m_pSettings->GetLong("JobListColumn/AppProductType", &savedFor, 0);
    if (savedFor != 0 && savedFor != m_productType) {
        // The saved layout belongs to another product: the list's own defaults, sorted by job id.
        m_jobListColumns.sortedColumn = 7;
        m_jobListColumns.sortType = 1;
        return;
    }
    long sorted = 7;
    m_pSettings->GetLong("JobListColumn/SortedColumn", &sorted, 7);
    m_jobListColumns.sortedColumn = static_cast<int>(sorted);
    bool ascending = true;
    m_pSettings->GetBool("JobListColumn/SortType", &ascending, true);
    m_jobListColumns.sortType = ascending ? 1 : 0;
    m_pSettings->GetIntArray("JobListColumn/Width", &m_jobListColumns.widths, {});
    m_pSettings->GetIntArray("JobListColumn/IsVisible", &m_jobListColumns.shown, {});
    m_pSettings->GetIntArray("JobListColumn/Position", &m_jobListColumns.positions, {});
}

void MainFrame::SetupComGUICommunication()
{
    LogTrace(" SetupComGUICommunication");
    ComGUIManager* link = m_pComGUIManager.get();
    m_pServerCommands = std::make_unique<ServerCommands>(this, link, m_pJobList, m_pPreviewWindow, m_pLogger);
    m_pServerCommands->SetFrameTopics(this, this, this);
    if (m_pJobList) {
        m_pJobList->SetComGUIManager(link);
        m_pTrayIcon = std::make_unique<clTrayIcon>(this);
        m_pJobList->SetTrayIcon(m_pTrayIcon.get());
    }
    if (m_pPreviewWindow)
        m_pPreviewWindow->SetTicketAccess(link);
    if (m_pInfoPanel)
        m_pInfoPanel->SetTicketAccess(link);
    LinkLayoutPanel();
    LinkColorPanel();
    LinkPrintPanel();
    if (m_pVerifyPanel) {
        m_pVerifyPanel->SetTicketAccess(link);
        m_pVerifyPanel->SetSettingsFile(m_pSettings);
    }
}

void MainFrame::UpgradePreviewSize()
{
    if (!m_pComGUIManager || !m_pComGUIManager->IsConnected())
        return;
    ComGUIManager& link = *m_pComGUIManager;
    if (link.GetTicketInt(kTicketKindWorkflow, kDefaultWorkflow, "Workflow/PreviewWidth", 128) != 128
        || link.GetTicketInt(kTicketKindWorkflow, kDefaultWorkflow, "Workflow/PreviewHeight", 128) != 128)
        return;
    link.SetTicketInt(kTicketKindWorkflow, kDefaultWorkflow, "Workflow/PreviewHeight", 512);
    link.SetTicketInt(kTicketKindWorkflow, kDefaultWorkflow, "Workflow/PreviewWidth", 512);
}

void MainFrame::SetDefaultSearchPriority()
{
    if (!m_pComGUIManager || !m_pComGUIManager->IsConnected())
        return;
    if (m_pComGUIManager->GetTicketInt(kTicketKindWorkflow, kDefaultWorkflow, "Workflow/SearchPriority", -1) != -1)
        return;
    wxArrayInt priority;
    for (const int value : { 2, 3, 1, 0 })
        priority.Add(value);
    m_pComGUIManager->SetTicketIntArray(kTicketKindWorkflow, kDefaultWorkflow, "Workflow/SearchPriority", priority);
}

void MainFrame::InitJobInputState()
{
    if (!m_pComGUIManager || !m_pComGUIManager->IsConnected())
        return;
    ComGUIManager& link = *m_pComGUIManager;
    m_bJobInputPaused = !link.GetTicketBool(kTicketKindWorkflow, kDefaultWorkflow, "Workflow/InputState", false);
    const int model = link.GetTicketInt(kTicketKindPrinter, kDefaultPrinter, "Output/Prn/Printer/Model", 0);
    const wxString linearisation = model > 0
        ? link.GetTicketStringUtf8At(kTicketKindPrinterModel, model, 0, "Output/Prn/Linearization/BPLPath", wxString())
        : wxString();
    if (model <= 0 || linearisation.empty())
        link.SetTicketBool(kTicketKindWorkflow, kDefaultWorkflow, "Workflow/InputState", false, -1, 0);
}

void MainFrame::CreateWorkFolders()
{
    if (!m_pComGUIManager || !m_pComGUIManager->IsConnected())
        return;
    ComGUIManager& link = *m_pComGUIManager;
    link.RemoveTicketValue(kTicketKindSystem, 0, "System/ZOZPortBusy", -1);
    struct FolderStep {
        const char* path;
        const char* subFolder;
        bool createParent;
    };
    static const FolderStep steps[] = {
        { "System/Folders/WorkFolder", "", false },
        { "System/Folders/Backup", "", false },
        { "System/Folders/Export", "", false },
        { "System/Folders/Job", "", false },
        { "System/Folders/Print", "", false },
        { "System/Folders/Preview", "", false },
        { "System/Folders/Preview", "Controlstrips", false },
        { "System/Folders/Preview", "Logos", false },
        { "System/Folders/RemoteIn", "", true },
        { "System/Folders/RemoteOut", "", false },
        { "System/Folders/Temp", "", false },
        { "System/InstallFolder", "Preferences", false },
    };
    for (const FolderStep& step : steps) {
        const wxString folder = link.GetTicketString(kTicketKindSystem, 0, step.path, wxString());
        if (!folder.empty() && !EnsureServerFolder(folder, step.createParent, step.subFolder))
            LogError("MainFrame::CreateWorkFolders(): folder outside the work root, not made: " + folder);
    }
    link.SetTicketBool(kTicketKindPrinter, kDefaultPrinter, "Output/Prn/Printer/OnlineState", true, -1, 0);
}

bool MainFrame::IsPrinterConfigured()
{
    if (!m_pComGUIManager || !m_pComGUIManager->IsConnected())
        return false;
    ComGUIManager& link = *m_pComGUIManager;
    const int printer = link.GetTicketInt(kTicketKindWorkflow, kDefaultWorkflow, "Workflow/ConnectedPrinter/ID", -1);
    if (printer < 0)
        return false;
    if (link.GetTicketInt(kTicketKindPrinter, printer, "Output/Prn/Printer/Model", -1) < 0)
        return false;
    for (const char* path : { "CMM/PaperName", "Output/Prn/Linearization/BPLPath", "Output/Quality/Name" }) {
        if (link.GetTicketString(kTicketKindPrinter, printer, path, wxString()).empty())
            return false;
    }
    return link.GetTicketInt(kTicketKindPrinter, printer, "Output/Prn/Specific/MediaSource", -1) >= 0
        && link.GetTicketInt(kTicketKindPrinter, printer, "Output/Prn/Media/Size/ID", -1) >= 0;
}

void MainFrame::RestoreFrameGeometry()
{
    if (m_pSettings) {
        if (!m_pLogger)
            m_pLogger = m_pSettings->GetLogger();
        bool expert = false;
        m_pSettings->GetBool("IsExpertMode", &expert, false);
        SetExpertMode(expert, true);
        const FrameGeometry geometry = ReadFrameGeometry(m_pSettings);
        const wxSize minimum = GetMinSize();
        SetSize(std::max(geometry.width, minimum.x), std::max(geometry.height, minimum.y));
        long x = -1;
        long y = -1;
        m_pSettings->GetLong("MainFormPositionX", &x, -1);
        m_pSettings->GetLong("MainFormPositionY", &y, -1);
        const wxRect saved(wxPoint(static_cast<int>(x), static_cast<int>(y)), GetSize());
        if (x >= 0 && y >= 0 && IsPlaceOnAScreen(saved))
            Move(saved.GetPosition());
        else
            Centre();
        const wxRect screen = wxDisplay(
            wxDisplay::GetFromWindow(this) == wxNOT_FOUND ? 0u : static_cast<unsigned>(wxDisplay::GetFromWindow(this)))
                                  .GetGeometry();
        SetMaxSize(screen.GetSize());
        // GTK keeps a window created maximised as such: the saved state alone decides.
        if (geometry.maximised) {
            m_normalGeometry = wxRect(
                x >= 0 && y >= 0 && IsPlaceOnAScreen(saved) ? saved.GetPosition() : wxDefaultPosition, GetSize());
            m_normalRestore = NormalGeometryRestore::armed;
            Bind(wxEVT_SIZE, &MainFrame::OnSizeForNormalGeometry, this);
            Maximize(true);
        } else {
            Iconize(false);
        }
        if (m_pPropertiesSplitter)
            m_pPropertiesSplitter->Dock(geometry.propertiesDock);
        if (m_pPreviewSplitter)
            RestorePreviewSash(geometry);
    }
    // Laid out first at the size it is shown at, not at the toolkit's 1 x 1 pixel of a window never shown.
    qel::platform::SetFirstShowSize(GetHandle(), GetSize().x, GetSize().y);
    UpdatePaneMenuLabels();
}

// GTK gives the panes their size in steps after the window is shown (none, a small one, the final one, and a
// maximised start later still), and the splitter's gravity moves a sash placed once with every step: it came back
// elsewhere at each start. The saved place is held through every size the splitter gets until the user moves the
// sash or collapses a pane.
void MainFrame::RestorePreviewSash(const FrameGeometry& geometry)
{
    m_pendingPreviewSash = geometry.previewSashPosition;
    PlacePendingPreviewSash();
    m_pPreviewSplitter->Dock(geometry.previewDock);
    m_pPreviewSplitter->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (m_pendingPreviewSash > 0)
            CallAfter(&MainFrame::PlacePendingPreviewSash);
    });
    // Sent only while the user drags the sash (a resize moves it with a "changed" event of its own).
    m_pPreviewSplitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, [this](wxSplitterEvent& event) {
        event.Skip();
        m_pendingPreviewSash = -1;
    });
}

void MainFrame::PlacePendingPreviewSash()
{
    if (m_pendingPreviewSash <= 0 || !m_pPreviewSplitter)
        return;
    // A collapsed pane keeps the sash as its way back; the place is the user's from then on.
    if (m_pPreviewSplitter->GetDockState() != 0) {
        m_pendingPreviewSash = -1;
        return;
    }
    if (m_pendingPreviewSash < m_pPreviewSplitter->GetClientSize().y - 30)
        m_pPreviewSplitter->SetSashPosition(m_pendingPreviewSash, true);
}

void MainFrame::OnSizeForNormalGeometry(wxSizeEvent& event)
{
    event.Skip();
    if (IsMaximized()) {
        m_normalRestore = NormalGeometryRestore::maximised;
        return;
    }
    if (m_normalRestore != NormalGeometryRestore::maximised)
        return;
    // A window mapped maximised has never had a normal size of its own, so GTK un-maximises it to its minimum.
    m_normalRestore = NormalGeometryRestore::none;
    Unbind(wxEVT_SIZE, &MainFrame::OnSizeForNormalGeometry, this);
    if (m_normalGeometry.GetPosition() == wxDefaultPosition)
        SetSize(m_normalGeometry.GetSize());
    else
        SetSize(m_normalGeometry);
}

void MainFrame::SaveFrameSettings()
{
    if (!m_pSettings)
        return;
    SaveJobListColumns();
    m_pSettings->SetBool("IsExpertMode", m_bExpertMode);
    if (m_pPropertiesSplitter)
        m_pSettings->SetLong("PopertySplitterDock", m_pPropertiesSplitter->GetDockState());
    if (m_pPreviewSplitter) {
        m_pSettings->SetLong("PreviewSplitterDock", m_pPreviewSplitter->GetDockState());
        // A window closed before it reached the size the place needs keeps the place the user left.
        const bool held = m_pendingPreviewSash > 0 && m_pPreviewSplitter->GetDockState() == 0;
        m_pSettings->SetLong(
            "PreviewSplitterPosition", held ? m_pendingPreviewSash : m_pPreviewSplitter->GetSashPosition());
    }
    if (IsMaximized()) {
        m_pSettings->SetBool("MainFormMaximized", true);
    } else {
        const wxSize size = GetSize();
        const wxPoint position = GetPosition();
        m_pSettings->SetLong("MainFormWidth", size.x);
        m_pSettings->SetLong("MainFormHeight", size.y);
        m_pSettings->SetLong("MainFormPositionX", std::max(position.x, 0));
        m_pSettings->SetLong("MainFormPositionY", std::max(position.y, 0));
        m_pSettings->SetBool("MainFormMaximized", false);
    }
    SaveViewSettings();
    long value = 0;
    if (!m_pSettings->GetLong("LanguageSelected", &value, 0))
        m_pSettings->SetLong("LanguageSelected", 0);
    if (!m_pSettings->GetLong("LocalUnitMeasure", &value, 0))
        m_pSettings->SetLong("LocalUnitMeasure", GetSystemLanguageId() == 1033 ? 2 : 0);
    if (!m_pSettings->GetLong("MonitorProfileType", &value, 0))
        m_pSettings->SetLong("MonitorProfileType", 0);
    m_pSettings->Save();
    // The settings object is the application's; from here on the frame no longer touches it.
    m_pSettings = nullptr;
}

void MainFrame::StartUpdateCheckTimer(bool soon)
{
    // The update check belongs to the preferences and tools; nothing is scheduled until it exists.
}

void MainFrame::StartPrinterDiscovery()
{
    bool show = true;
    if (m_pSettings)
        m_pSettings->GetBool("ShowBonjourDevices", &show, true);
    if (show)
        m_pPrinterDiscovery = std::make_unique<CBonjour>(PrinterDiscovery::CreateDnsServiceDiscovery(), m_pLogger);
}

void MainFrame::OnClose(wxCloseEvent& event)
{
    if (!m_bClosing && !m_bClosingForSystem && m_pJobList && m_pJobList->IsAnyJobBusy()) {
        LocalizedMessageBox box(nullptr, wxID_ANY,
            Translate("Do you want to stop processing job and close application?"), Translate(kProductName), 1, 350);
        BeginBusy();
        const int answer = box.ShowCentred();
        EndBusy();
        if (answer != wxID_YES) {
            if (event.CanVeto())
                event.Veto();
            return;
        }
    }
    if (!m_bClosing && !m_bPendingAnswerSet && AskAcceptPendingChanges() == wxID_CANCEL) {
        if (event.CanVeto())
            event.Veto();
        m_bPendingAnswerSet = false;
        return;
    }
    StopSpoolerWatch();
    if (m_bClosing)
        return;
    m_bClosing = true;
    if (IsFullScreen())
        ShowFullScreen(false);
    SetEvtHandlerEnabled(false);
    wxTreeEvent commit(wxEVT_TREE_SEL_CHANGING);
    commit.SetId(0);
    ConfirmPendingJobChanges(commit, true);
    m_bPendingAnswerSet = false;
    if (m_pListBookImages)
        m_pListBookImages->RemoveAll();
    SaveFrameSettings();
    Show(false);
    if (m_pTrayIcon)
        m_pTrayIcon->Shutdown();
    m_pPrinterDiscovery.reset();
    if (m_pPreviewWindow)
        m_pPreviewWindow->SetPreviewMediator(nullptr);
    if (m_pPreviewMediator)
        m_pPreviewMediator->Clear();
    if (m_pComGUIManager)
        m_pComGUIManager->ClearNotificationTarget();
    DestroyWhenNoHandlerRuns();
}

MainFrame::YieldingHandlerScope::YieldingHandlerScope(MainFrame& frame)
    : m_frame(frame)
{
    ++m_frame.m_yieldingHandlers;
}

MainFrame::YieldingHandlerScope::~YieldingHandlerScope()
{
    if (--m_frame.m_yieldingHandlers == 0 && m_frame.m_bDestroyPending)
        m_frame.DestroyWhenNoHandlerRuns();
}

void MainFrame::DestroyWhenNoHandlerRuns()
{
    if (m_yieldingHandlers > 0) {
        m_bDestroyPending = true;
        return;
    }
    m_bDestroyPending = false;
    Destroy();
}
