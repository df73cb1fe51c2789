// The program's main window and the owner of nearly every long-lived object of the client: its
// constructor is the start-up sequence (server link and login, panes, property pages, job list), and
// it implements the call interface through which every other part reaches it.
#pragma once

#include "controls/ColorThemeHandler.h"
#include "controls/DialogIds.h"
#include "controls/clListBook.h"
#include "core/clMainFrameInterface.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/ExternalTools.h"
#include "joblist/JobList.h"

#include <wx/frame.h>
#include <wx/fswatcher.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBonjour;
class CLogger;
class ComGUIManager;
class wxComboBox;
class PreferencesDialog;
class PrintFromDialog;
class SetupWizard;
struct PreferenceFileContext;
class clOnlineUpdater;
struct UpdateItem;
class PropertiesColor;
class PropertiesPanel;
class ColorPreviewAdapter;
class PropertiesInfo;
class PropertiesLayout;
class LayoutPreviewAdapter;
class PropertiesPrint;
class PropertiesVerify;
class QELPreviewWindow;
class ServerCommands;
class clListBook;
class clPreviewLayoutTarget;
class clPreviewMediator;
class clSettingsXml;
class clSplashScreen;
class clTrayIcon;
class clSpoolerWatch;
class clSplitterWindow;
class clPreviewAccess;
class ServerNotificationEvent;
class wxListEvent;
class wxTreeEvent;
class wxBoxSizer;
class wxCheckBox;
class wxImageList;
class wxMenu;
class wxNotebook;
class wxScrolledWindow;
class wxPanel;
class wxSizer;
class wxStatusBar;
class wxToolBar;
class wxMenuBar;
class wxMenuEvent;
class wxUpdateUIEvent;
class wxTextCtrl;
struct PreviewMenuState;
struct PreviewScaleState;

// The preview's view options as the View menu and the settings file know them.
struct PreviewViewOptions {
    bool lockGuides = false;
    bool snapToGuides = true;
    bool snapToGrid = false;
    bool snapToObjects = true;
    bool showRulers = true;
    bool showGuides = true;
    bool showGrid = false;
    bool showPageFrame = false;
    bool showOverlaps = true;
    bool showPageMargins = true;
    bool showCollectionInfo = true;
};

// The saved view options ("View..." keys), each with its default when missing; all defaults without settings.
PreviewViewOptions ReadViewOptions(const clSettingsXml* settings);
void WriteViewOptions(clSettingsXml& settings, const PreviewViewOptions& options);

// The size lists of the Fit to sizes submenu, in the current unit: the predefined sizes and the custom sizes
// with a type per entry (only type 5 is offered).
struct FitToSizeLists {
    std::vector<double> widths;
    std::vector<double> heights;
    std::vector<double> customWidths;
    std::vector<double> customHeights;
    std::vector<int> customTypes;
};

// Rebuilds a Fit to sizes submenu: predefined sizes from 9999 (at most 50), then a separator and the custom sizes of
// type 5 from 10049 + their index (at most to 10197); ids never reach the next range.
void FillFitToSizeMenu(
    wxMenu* submenu, const FitToSizeLists& sizes, int decimals, wxUniChar separator, const wxString& unitName);

// The status bar's product title: empty for a product type other than 100, 101 and 102.
wxString ProductTitle(int productType);

// Login, server link and start-up values of the frame (the server kind and product type the link reported).
struct MainFrameLinkState {
    bool ready = false;
    int productType = 0;
};

// The frame window's size and state as the settings file gives them, after the range checks.
struct FrameGeometry {
    int width = 900;
    int height = 720;
    bool maximised = false;
    int propertiesDock = 0;
    int previewDock = 0;
    int previewSashPosition = 350;
};

// Reads the saved geometry; sizes outside 490..5000 x 400..5000 fall back to 900 x 720 and dock states
// outside 0..4 to 0. Without settings the defaults.
FrameGeometry ReadFrameGeometry(const clSettingsXml* settings);

// The theme of a start: "ColorThemeType" when it is 1 to 3, else the product's (3 photo, 2 production, 1 other).
int ChooseColorThemeType(long savedTheme, int productType);

// Each override of the call interface serves the topic that declares the operation.
class MainFrame : public wxFrame, public clMainFrameInterface {
public:
    static constexpr int kFrameWidth = 900;
    static constexpr int kFrameHeight = 720;
    // The panel that holds the expert mode switch under the property pages.
    static constexpr int kExpertPanelId = 6000;
    // The expert mode switch on it.
    static constexpr int kExpertCheckBoxId = ExpertModeId::MoreOptions;
    static constexpr int kMinWidth = 490;
    static constexpr int kMinHeight = 400;
    static constexpr int kServerPort = 50205;
    static constexpr int kPropertiesWidth = 390;

    MainFrame(const wxString& title, clSettingsXml* settings, int x, int y);
    ~MainFrame() override;

    // Receives the communication manager and the server command sender when the frame is destroyed, so
    // that the connection is logged out after every window is gone. Without a receiver the frame logs
    // out and frees them itself.
    using ServicesReceiver = std::function<void(std::unique_ptr<ComGUIManager>, std::unique_ptr<ServerCommands>)>;
    void SetServicesReceiver(ServicesReceiver receiver) { m_servicesReceiver = std::move(receiver); }

    // ---- start-up (server link)
    bool CreateAndInitializeComGUICommunication();
    bool LoginToServer();
    void LoginAtStart();
    void SetCurrentSessionId(bool set);
    // Starts filling the job list: what fits in one step at once, the rest in steps at idle time, so that the
    // window answers while thousands of jobs are listed.
    long LoadAllJobs();
    // Runs `listed` once the job list is complete (at once when it is).
    void CallWhenJobsListed(std::function<void()> listed);
    bool IsListingJobs() const;
    bool IsServerLinkReady() const { return m_bServerLinkReady; }
    ComGUIManager* GetComGUIManager() const { return m_pComGUIManager.get(); }
    ServerCommands* GetServerCommands() const { return m_pServerCommands.get(); }
    CLogger* GetLogger() const { return m_pLogger; }

    // ---- menus, status bar and commands
    enum DialogRequest { kDialogPreferences = 1, kDialogImport = 2, kDialogSetupWizard = 3 };
    wxMenuBar* GetFrameMenuBar() const { return m_pMenuBar; }
    wxMenu* GetFileMenu() const { return m_pFileMenu; }
    wxMenu* GetEditMenu() const { return m_pEditMenu; }
    wxMenu* GetCollectionMenu() const { return m_pCollectionMenu; }
    wxMenu* GetViewMenu() const { return m_pViewMenu; }
    wxMenu* GetHelpMenu() const { return m_pHelpMenu; }
    wxStatusBar* GetFrameStatusBar() const { return m_pStatusBar; }
    wxTextCtrl* GetClipboardOwner() const { return m_clipboardOwner.get(); }
    void OnJobCommand(int id);
    void ExecuteViewCommand(int id);
    void RequestDialog(int functionCall);
    void UpdateCollectionMenuStates();
    void UpdateViewOptionChecks();
    void UpdatePreviewToggleButtons();
    void SetFitToSizes(bool pageLayout, const FitToSizeLists& sizes);
    void ApplyChangedPageSettings();
    void DeliverPendingPageChoices();
    void SaveJobListColumns();
    void LoadFrameSettings();
    wxString GetPreferencesFolder();
    void FillPresetList();
    // The preset box's "Default Settings" entry is known by a mark it carries, not by its translated text.
    static void AppendDefaultPreset(wxComboBox* combo);
    static bool IsDefaultPresetChosen(const wxComboBox* combo);
    // Loads the preset chosen in the toolbar's preset box ("Default Settings" loads nothing) and remembers it.
    void ApplyPreferencesPreset();
    // The server's font download: asked for, then started or stopped; true when the server took the command.
    bool StartFontDownload();
    bool StopFontDownload();
    // Asks for the print range, writes it into the selected jobs and prints them.
    void PrintSetupSelectedJobs();
    PrintFromDialog* GetPrintFromDialog() const { return m_pPrintFromDialog; }
    wxComboBox* GetPresetCombo() const;
    // Makes a preference file a preset: written into the Preferences folder and listed in the preset box.
    void AddPreferencesFileToPresets(const wxString& file);
    bool IsPreviewMaximised() const { return m_bPreviewMaximised; }
    bool IsPreviewToolBarShown() const;
    bool IsClosing() const { return m_bClosing; }
    // Closes the window for the system (the session ends, SIGTERM): nobody is there to answer a question, so
    // none is asked; job settings changed on the pages and not yet accepted are left unapplied.
    void CloseForSystem();
    // Seams for what leaves the program: the file browser and the native file chooser.
    void SetRevealHook(std::function<void(const wxString&)> hook) { m_revealHook = std::move(hook); }
    void SetFileChooserHook(std::function<wxArrayString()> hook) { m_fileChooserHook = std::move(hook); }
    void SetOpenedDialogHook(std::function<void(int)> hook) { m_openedDialogHook = std::move(hook); }
    wxString RevealPathFor(int id);

    // ---- window settings used by the application object
    bool IsPrinterConfigured();
    void RestoreFrameGeometry();
    void OnSizeForNormalGeometry(wxSizeEvent& event);
    void RestorePreviewSash(const FrameGeometry& geometry);
    void PlacePendingPreviewSash();
    void SaveFrameSettings();
    void StartUpdateCheckTimer(bool soon);
    // The virtual printer's settings of the workflow, the hot folder resolved to a folder of this machine.
    void ReadVirtualPrinterSettings(bool& active, wxString& printerName, wxString& hotFolder);
    struct VirtualPrinterSettings {
        bool active = false;
        wxString name;
        wxString hotFolder;
    };
    VirtualPrinterSettings GetVirtualPrinterSettings();
    // After the preferences were closed with OK: a changed virtual printer restarts the spool watch, and a new
    // name is created on the server.
    void FollowVirtualPrinterSettings(const VirtualPrinterSettings& before);
    // Sets the job list's thumbnail size the way its menu does (32, 64 or 128 pixels).
    void ChooseThumbnailSize(long pixels);
    // The found updates in the "Updates available" dialog; false when it cannot be shown now (a modal dialog
    // of ours is open), so that the check offers them again later.
    bool ShowUpdatesAvailableDialog(const std::vector<UpdateItem>& items);
    clSpoolerWatch* GetSpoolerWatch() const { return m_pSpoolerWatch.get(); }
    clTrayIcon* GetTrayIcon() const { return m_pTrayIcon.get(); }

    // ---- layout and property page hosting
    void CreateFrameLayout(wxWindow* parent);
    wxSizer* SetupPropertiesJobs(wxWindow* parent, bool fit, bool setSizer);
    void RemoveUnavailableJobOptions(wxWindow* bookPanel);
    void CollectExpertOptionSizers(wxWindow* bookPanel, bool expertMode);
    long LoadJobIntoPropertyPages(int jobId);
    // Drops the job's values that belong to another printer (members of its collection too).
    void ResetJobPrinterSettings(int jobId);
    void FollowChangedPrinter();
    void FollowStoredCustomSizes();
    void FollowLengthUnit(int unit);
    void ClearPageModifications();
    void RelayoutJobPropertyPages();
    void RelayoutPropertyPages();
    int AskAcceptPendingChanges();
    void RefreshSelectedJobItem();
    void SelectPreviewPagesOfSelectedJobs();
    // The go-between of the canvas and the job's pages; made once near the end of the construction.
    void CreatePreviewMediator();
    void LinkLayoutPanel();
    // Starts the network printer search unless the settings turned it off.
    void StartPrinterDiscovery();
    clPreviewMediator* GetPreviewMediator() const { return m_pPreviewMediator.get(); }
    // The network printer search, for the print panels of the preferences and the set-up wizard; null when
    // the setting "ShowBonjourDevices" turned it off at start-up.
    CBonjour* GetPrinterDiscovery() const { return m_pPrinterDiscovery.get(); }
    // The page layout page as the mediator writes into it; null until that page exists.
    void SetPreviewLayoutTarget(clPreviewLayoutTarget* target);
    void SuspendJobCountUpdates(bool suspend);
    wxString GetSeparationName(int page);
    int GetBarsHeight() const;

    // Windows for callers and tests.
    clSplitterWindow* GetPropertiesSplitter() const { return m_pPropertiesSplitter; }
    clSplitterWindow* GetPreviewSplitter() const { return m_pPreviewSplitter; }
    wxPanel* GetPropertiesPane() const { return m_pPropertiesPane; }
    wxPanel* GetPreviewPane() const { return m_pPreviewPane; }
    wxToolBar* GetMainToolBar() const { return m_pMainToolBar; }
    // Save Changes is on exactly while the shown job has changes to save and its selection is not busy: the menu
    // item, the toolbar tool and the job list's menu item all follow this one rule.
    bool HasChangesToSave() const;

    // ---- job list events and importing files as jobs
    void ShowImportDialog();
    // Imports what the import dialog gave: nothing when one of the files has gone meanwhile.
    long ImportChosenFiles(const wxArrayString& paths);
    const wxString& GetLastImportFolder() const { return m_lastImportFolder; }
    // Replaces the import dialog's "File was not found:" message box (tests).
    void SetImportMessageHook(std::function<void(const wxString&)> hook) { m_importMessageHook = std::move(hook); }
    int GetCurrentJobId() const { return m_currentJobId; }
    wxPanel* GetJobListPane() const { return m_pJobListPane; }
    QELPreviewWindow* GetPreviewWindow() const { return m_pPreviewWindow; }
    clListBook* GetPropertiesBook() const { return m_pPropertiesBook; }
    // The layout page's notebook (the page is built first when it does not exist yet).
    wxNotebook* GetLayoutNotebook();
    wxNotebook* GetVerifyNotebook() const { return m_pVerifyNotebook; }
    // The layout, colour and print pages of the job view are built the first time they are shown or needed (the
    // layout page also right after the start, once the job list shows); these build them when they do not exist
    // yet. IsJobPageBuilt tells without building (book index).
    PropertiesLayout* GetJobLayoutPanel();
    PropertiesColor* GetJobColorPanel();
    PropertiesPrint* GetJobPrintPanel();
    bool IsJobPageBuilt(int bookIndex) const;

    // ---- the call interface
    void UpdatePaneMenuLabels() override;
    void UpdatePageNavigation() override;
    void RebuildMediaSizeList(bool pageLayout) override;
    void UpdateLayoutMenuStates() override;
    void CheckPreviewBackgroundItem(int index) override;
    void UpdateScaleMenuChecks() override;
    void UpdateZoomMenuStates() override;
    void EnableClipboardItems(bool enable, wxTextCtrl* owner) override;
    void CommitJobListSelection(bool confirm) override;
    void SendPageMail(PageMail kind, const PageMailNote& note) override;
    void SetExpertMode(bool on, bool updateCheckBoxes) override;
    void GetExpertMode(bool& expert) override;
    void ShowSecondaryOptionSizers(bool show, bool updateCheckBoxes) override;
    void FillFitToSubmenus(bool pageLayout) override;
    void ResetPreferencesToFactory() override;
    void ShowAboutDialog(wxCommandEvent& event) override;
    void OnHelpMenu(wxCommandEvent& event) override;
    void OnJobCommandEvent(wxCommandEvent& event) override;
    void ShowSetupWizard(wxWindow* parent, bool flag, int value) override;
    void ShowPreferencesDialog(wxWindow* parent) override;
    bool IsJobInputPaused() override;
    void SetHotFolderActive(bool active) override;
    void SavePreferencesFile() override;
    void LoadPreferencesFile() override;
    void UpdateJobMenuStates(
        int count, bool allPlainJobs, bool allCollectionMembers, bool oneCollection, bool unsupported) override;
    wxString GetProgramFolder() override;
    void WatchPreferencesFolder() override;
    bool IsPrinterReady() override;
    void OpenDocument(const wxString& extension, const wxString& path) override;
    // Logs the problem of opening a document and shows it.
    void ReportDocumentProblem(const wxString& problem);
    void RunUpdater(const wxString& program) override;
    wxWindow* GetFrameWindow() override;
    wxWindow* GetPreferencesDialog() override;
    void OnOpenDialogTimer() override;
    void GetSpotColorNameLists(wxArrayString& pantone, int& pantoneValue, wxArrayString& hks, int& hksValue,
        wxArrayString& toyo, int& toyoValue, wxArrayString& dic, int& dicValue, wxArrayString& printer,
        int& printerValue) override;
    void SetLayoutPageValue(bool toJob, bool rollMedia, bool force) override;
    void SetPrefsVerifyValue(int printerId) override;
    void SetWizardPrintValue(bool value) override;
    bool GetPrintPageState(bool ofJob) override;
    bool GetPrefsPrintFlag() override;
    void EnablePrefsAutoPrintLabel(bool allowed) override;
    bool IsControlStripOnPages(bool ofJob) override;
    bool IsControlStripOnSheets(bool ofJob) override;
    void SetPreviewBackgroundColour(const wxColour& colour) override;
    void SetPrefsLayoutMedia(double width, double height, double leftMargin, double topMargin, double rightMargin,
        double bottomMargin, bool force) override;
    void SetPrintMediaInfo(bool toJob, const wxString& name, int id, double width, double height) override;
    void UpdateStatusBarCounts(int total, int active, int failed) override;
    void EnableCancelJob(bool enable) override;
    void EnableDeleteJob(bool enable) override;
    void EnablePrintJob(bool enable) override;
    void EnablePreviewJob(bool enable) override;
    void EnableExportJob(bool enable) override;
    void EnableSaveChanges(bool enable) override;
    void EnableRefreshCollection(bool enable) override;
    void EnableNewCollection(bool enable) override;
    void EnableRemoveFromCollection(bool enable) override;
    void EnableAddToCollection(bool enable) override;
    long OpenFiles(
        const wxArrayString& paths, const wxString& referencePath, long target, int flagA, int flagB) override;
    void RequestAttentionIfInactive() override;
    int ConfirmPendingJobChanges(wxTreeEvent& event, bool ask) override;
    void SetColorPageValue(long ticketId) override;
    void RefreshColorPageControls() override;
    void RefreshLabCorrectionList() override;
    bool ExecuteLayoutCommand(int command) override;
    int GetLanguage() override;
    void StopSpoolerWatch() override;
    void StartSpoolerWatch(const wxString& printerName, const wxString& hotFolder) override;
    int GetProductType() override;
    int GetColorThemeType() override;
    void ApplyColorTheme(int themeType, bool repaint) override;
    void RegisterThemedWindow(wxWindow* window, long role, bool remember) override;
    void ApplyThemeToWindow(wxWindow* window, long role, bool single) override;
    void ApplyThemeToControl(wxWindow* window, long role) override;
    void AddThemeBackgroundWindowId(int windowId) override;
    void AddThemeExcludedWindowId(int windowId) override;
    void GetListRoleColour(wxColour& colour) override;
    void GetListRoleEdgeColour(wxColour& colour) override;
    void GetHeaderEdgeColour(wxColour& colour) override;
    void SetPreviewJobId(long jobId) override;
    void BeginBusy() override;
    void EndBusy() override;
    bool IsBusy() override;
    void LaunchProfileTool() override;
    void ShowCloneDialog() override;
    bool GetJobsByComparisonMethod(int presetId, wxArrayInt& jobIds) override;
    void CheckControlStripCharts(long jobId) override;
    JobList* GetJobList() override;

private:
    // menus, states, commands (each file binds its own handlers)
    void CreateMenuBar();
    void BindStateHandlers();
    void BindCommandHandlers();
    void CreateFrameStatusBar();
    void DestroyFrameStatusBar();
    void ApplyInitialMenuStates();
    wxMenu* GetJobListContextMenu() const;
    void EnableJobCommand(std::initializer_list<int> ids, bool enable);
    bool IsAnyPageModified() const;
    void OnUpdateSaveChanges(wxUpdateUIEvent& event);
    void UpdateSaveChangesState();
    void WriteModifiedSettings();
    void OnCollectionMenu(wxCommandEvent& event);
    void OnViewToggleMenu(wxCommandEvent& event);
    void OnMenuClose(wxMenuEvent& event);
    void OnPageNavigationKey(wxKeyEvent& event);
    // The status bar's total field: the job count last counted, again after a menu's help text.
    void ShowTotalJobs();
    void DoGiveHelp(const wxString& help, bool show) override;
    PreviewMenuState ReadPreviewMenuState() const;
    PreviewScaleState ReadPreviewScaleState() const;
    PreviewViewOptions ReadPreviewViewOptions() const;
    void ApplyPreviewViewOptions(const PreviewViewOptions& options);
    void ApplyPendingViewOptions();
    void FillFitToSubmenu(wxMenu* submenu, bool pageLayout);
    FitToSizeLists GetFitToSizes(bool pageLayout) const;
    void SaveViewSettings();
    void ShowMainToolBar(bool show);
    void TogglePreviewMaximised();
    void OnJobCommandMenu(wxCommandEvent& event);
    void OnDialogMenu(wxCommandEvent& event);
    void StartPreferencesWatcher();
    void OnPreferencesFolderChanged(wxFileSystemWatcherEvent& event);
    void OnPresetChoice(wxCommandEvent& event);
    void SavePendingChanges();
    void ReleaseKeptValues();
    void SwitchOffJobItems();
    void ReloadManualCollection(int collection);
    int GetLayoutSettings(int jobId) const;
    void SaveJobChanges();
    int AskYesNo(const wxString& message, const wxString& title);
    void DeleteSelectedJobs();
    void CreateCollectionFromSelection();
    void RefreshSelectedCollection();
    void AddFilesToSelectedCollection();
    void RemoveSelectedFromCollection();
    void PrintSelectedJobs();
    void ResetTiffExportCopy(int jobId);
    void PreviewSelectedJobs();
    void ExportSelectedJobs();
    void CancelSelectedJobs();
    void OnLayoutMenu(wxCommandEvent& event);
    void ClearShownJob();
    void OnActionsMenu(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void RevealPath(const wxString& path);
    wxString ExportedFileOf(int job);
    void OnRevealMenu(wxCommandEvent& event);
    void PrintAlignmentSheet();
    void SaveBackup() { }
    void RestoreBackup() { }

    void InitMembers();
    void SetFrameIcon();
    void ApplyProductTypeAndTheme();
    void ApplyProductTypeColorPreset(int previous, int current);
    void ApplyProductTypePreviewDefaults(int previous, int current);
    void CreateListBookImageList();
    void SetupJobListColumns();
    void CreateMainToolBar(wxWindow* parent);
    void AddPresetControls();
    void GiveToolsOverflowRows();
    // The strip of zoom, tool, page and view controls under the preview canvas; returns its top sizer.
    wxSizer* CreatePreviewToolBar(wxWindow* parent, bool fit, bool setSizer);
    // Its zoom field and layout tools, and its view buttons with the background colour menu.
    wxSizer* CreatePreviewToolGroup(wxWindow* parent);
    wxSizer* CreatePreviewViewGroup(wxWindow* parent);
    void SetupComGUICommunication();
    void UpgradePreviewSize();
    void OnPreviewSizeMenu(int pixels);
    void BindListChangeNotices();
    void LinkPreferencesToPreview();
    void ShowSelectionAtStart();
    void ContinueListingJobs();
    void OnJobsListed();
    PropertiesColor* PreferencesColorPanel() const;
    PropertiesPrint* PreferencesPrintPanel() const;
    PropertiesColor* WizardColorPanel() const;
    void SetDefaultSearchPriority();
    void InitJobInputState();
    void CreateWorkFolders();
    void StartVirtualPrinterAtStart();
    void FinishFrameLayout();
    void LogTrace(const wxString& message) const;
    void LogInfo(const wxString& message) const;
    void LogError(const wxString& message) const;
    wxWindow* AddSeparator(wxWindow* parent, const wxSize& size, long role);
    void RecolourList(const std::vector<wxWindow*>& windows, const wxColour& colour);
    void OnClose(wxCloseEvent& event);
    // Destroys the window now, or once the outermost handler that lets pending events run has returned.
    void DestroyWhenNoHandlerRuns();
    // Held by a handler that lets pending events run (a yield): a close among those events closes the window,
    // and its destruction waits until the outermost such handler has returned.
    class YieldingHandlerScope {
    public:
        explicit YieldingHandlerScope(MainFrame& frame);
        ~YieldingHandlerScope();
        YieldingHandlerScope(const YieldingHandlerScope&) = delete;
        YieldingHandlerScope& operator=(const YieldingHandlerScope&) = delete;

    private:
        MainFrame& m_frame;
    };
    void OnExpertModeCheckBox(wxCommandEvent& event);
    void OnListBookPageSelected(wxCommandEvent& event);
    // Late built job pages: the page built into its host the way the constructor built the others, then given the
    // loaded job's values.
    void BuildJobPageAt(int bookIndex);
    void BuildLayoutPage(wxScrolledWindow* host);
    void BuildColorPage(wxScrolledWindow* host);
    void BuildPrintPage(wxScrolledWindow* host);
    void FinishLateJobPage(PropertiesPanel* panel, wxScrolledWindow* host);
    void FinishLateTab(PropertiesPanel* panel, const int* removed, size_t count, wxWindow* tab);
    void LinkColorPanel();
    void LinkPrintPanel();
    // The roll media state of the loaded job, read from the print page (built for it when it does not exist).
    void TakeRollMediaOfLoadedJob();
    bool IsLoadedJobRollMedia();
    void OnVerifyListColumnClick(wxListEvent& event);
    void SetupJobTree();
    void OnServerNotifyEvent(ServerNotificationEvent& event);
    void OnJobTreeEvent(wxTreeEvent& event);
    void OnJobSelectionChanging(wxTreeEvent& event);
    void OnJobSelectionChanged(wxTreeEvent& event);
    void OnJobItemRightClick(wxTreeEvent& event);
    void OnJobTreeKey(wxTreeEvent& event);
    void OnJobItemsDropped(wxTreeEvent& event);
    void OnJobListHeaderEvent(wxListEvent& event);
    void OnJobListMenu(wxCommandEvent& event);
    long OpenFilesAsJobs(const wxArrayString& paths, const wxString& referencePath, long target, int flagA, int flagB);
    // The preview's View menu, toolbar, cropping and dynamic menu commands (MainFramePreviewCommands.cpp).
    void BindPreviewCommands();
    void OnViewMenu(wxCommandEvent& event);
    void OnPreviewToolButton(wxCommandEvent& event);
    void OnPreviewToolbar(wxCommandEvent& event);
    void OnCropMenu(wxCommandEvent& event);
    void OnFitToMenu(wxCommandEvent& event);
    void OnUsePageMenu(wxCommandEvent& event);

    // services
    clSettingsXml* m_pSettings = nullptr;
    CLogger* m_pLogger = nullptr;
    std::unique_ptr<ComGUIManager> m_pComGUIManager;
    std::unique_ptr<ServerCommands> m_pServerCommands;
    ServicesReceiver m_servicesReceiver;
    wxString m_strLoginUser;
    wxString m_strLoginPassword;
    wxString m_strServerAddress;
    int m_serverKind = 0;
    bool m_bServerLinkReady = false;

    // product and theme
    int m_productType = 0;
    int m_previousProductType = 0;
    int m_colorThemeType = 0;
    ColorThemeHandler m_themeHandler;
    wxColour m_baseBackground = *wxWHITE;
    wxColour m_panelColour = wxColour(215, 215, 215);
    wxColour m_paneColour = wxColour(215, 215, 215);
    wxColour m_listColour = wxColour(128, 128, 128);
    wxColour m_listEdgeColour = wxColour(128, 128, 128);
    wxColour m_headerColour = *wxWHITE;
    wxColour m_headerEdgeColour = *wxWHITE;
    std::vector<wxWindow*> m_paneWindows;
    std::vector<wxWindow*> m_listWindows;
    std::vector<wxWindow*> m_headerWindows;

    // state
    int m_busyCounter = 0;
    bool m_bJobInputPaused = false;
    bool m_bExpertMode = false;
    bool m_bRollMedia = false;
    bool m_bClosing = false;
    bool m_bShowingStartSelection = false;
    std::vector<std::function<void()>> m_jobsListedCalls;
    // Some handlers let pending events run (the notification handler before it acts, the job commands between
    // jobs), and the close may be one of them: the window must outlive the handler, so its destruction waits
    // until no such handler runs.
    int m_yieldingHandlers = 0;
    bool m_bClosingForSystem = false;
    bool m_bDestroyPending = false;
    // Started maximised, GTK knows no normal size to go back to: the saved one is put back at the first
    // un-maximise.
    enum class NormalGeometryRestore { none, armed, maximised };
    NormalGeometryRestore m_normalRestore = NormalGeometryRestore::none;
    wxRect m_normalGeometry;
    // The saved sash between the preview and the job list, held until the user moves it or collapses a pane.
    int m_pendingPreviewSash = -1;
    bool m_bPendingAnswerSet = false;
    int m_PendingAnswer = DialogAnswer::Cancel;
    bool m_bSyncingSelection = false;
    // A reload of the information page for newly examined values is queued.
    bool m_bInfoReloadQueued = false;
    bool m_bSuppressSelectionEvents = false;
    wxArrayString m_spotNameLists[5];
    int m_spotNameValues[5] = { 0, 0, 0, 0, 0 };
    JobListColumnSettings m_jobListColumns;
    std::unique_ptr<clPreviewAccess> m_pPreviewAccess;
    bool m_bTreeEventBusy = false;
    int m_currentJobId = -1;
    unsigned long m_lastPopupTime = 0;
    wxString m_lastImportFolder;
    std::function<void(const wxString&)> m_importMessageHook;
    wxString m_programFolder;

    // windows (owned by the window tree)
    clSplitterWindow* m_pPropertiesSplitter = nullptr;
    wxPanel* m_pLeftPane = nullptr;
    clSplitterWindow* m_pPreviewSplitter = nullptr;
    wxPanel* m_pPropertiesPane = nullptr;
    wxPanel* m_pPropertiesBookPanel = nullptr;
    wxPanel* m_pPreviewPane = nullptr;
    wxPanel* m_pJobListPane = nullptr;
    wxToolBar* m_pMainToolBar = nullptr;
    QELPreviewWindow* m_pPreviewWindow = nullptr;
    wxPanel* m_pPreviewToolBarPanel = nullptr;
    JobList* m_pJobList = nullptr;
    wxBoxSizer* m_pMainToolBarSizer = nullptr;
    wxBoxSizer* m_pCanvasSizer = nullptr;
    wxBoxSizer* m_pPreviewToolBarSizer = nullptr;
    wxWindow* m_pLineUnderMainToolBar = nullptr;
    wxWindow* m_pLineUnderCanvas = nullptr;
    wxWindow* m_pLineUnderPreviewToolBar = nullptr;
    wxStatusBar* m_pStatusBar = nullptr;
    wxMenuBar* m_pMenuBar = nullptr;
    wxMenu* m_pFileMenu = nullptr;
    wxMenu* m_pEditMenu = nullptr;
    wxMenu* m_pCollectionMenu = nullptr;
    wxMenu* m_pActionsMenu = nullptr;
    wxMenu* m_pViewMenu = nullptr;
    wxMenu* m_pHelpMenu = nullptr;
    // The text field that last enabled Cut, Copy and Paste; a weak link, as the field can go first.
    wxWeakRef<wxTextCtrl> m_clipboardOwner;
    std::unique_ptr<wxTimer> m_pOpenDialogTimer;
    std::unique_ptr<DocumentOpener> m_pDocumentOpener;
    // The job count the status bar's total field shows when no menu help borrows it.
    int m_nShownTotalJobs = 0;
    std::unique_ptr<wxFileSystemWatcher> m_pPreferencesWatcher;
    // Saved view options waiting for the preview's scene, which exists only once the canvas is on the screen.
    std::optional<PreviewViewOptions> m_pendingViewOptions;
    FitToSizeLists m_fitToSizes;
    FitToSizeLists m_collectionFitToSizes;
    // Set once lists were handed to SetFitToSizes: they then stand in for the layout panel's own sizes.
    bool m_fitToSizesGiven[2] = { false, false };
    int m_chosenScaleSizeId = 0;
    bool m_bFontDownload = false;
    bool m_bWatcherDeferred = false;
    bool m_bPreviewMaximised = false;
    bool m_bPropertiesSplitterChanged = false;
    bool m_bPreviewSplitterChanged = false;
    bool m_bMainToolBarWasShown = false;
    bool m_bStatusBarExisted = false;
    wxString m_addToCollectionFolder;
    std::function<void(const wxString&)> m_revealHook;
    std::function<wxArrayString()> m_fileChooserHook;
    std::function<void(int)> m_openedDialogHook;
    wxMenu* m_pPreviewBackgroundMenu = nullptr; // owned by the background colour button

    // property pages
    clListBook* m_pPropertiesBook = nullptr;
    std::unique_ptr<wxImageList> m_pListBookImages;
    // The RGB profile tool's argument list, made on its first start.
    std::vector<std::string> m_profileToolCommand;
    PropertiesInfo* m_pInfoPanel = nullptr;
    PropertiesLayout* m_pLayoutPanel = nullptr;
    PropertiesColor* m_pColorPanel = nullptr;
    PropertiesPrint* m_pPrintPanel = nullptr;
    PropertiesVerify* m_pVerifyPanel = nullptr;
    wxNotebook* m_pLayoutNotebook = nullptr;
    wxNotebook* m_pColorNotebook = nullptr;
    wxNotebook* m_pPrintNotebook = nullptr;
    wxNotebook* m_pVerifyNotebook = nullptr;
    wxCheckBox* m_pExpertCheckBox = nullptr;
    std::vector<wxSizer*> m_ExpertSizers;
    // The hosts of the job pages not built yet, by book index (null once built).
    std::array<wxScrolledWindow*, clListView::kMaxPages> m_unbuiltPages {};
    // The job last loaded into the pages (valid once m_bJobLoaded), for the pages built later.
    int m_loadedJobId = -1;
    bool m_bJobLoaded = false;
    // The loaded job's roll media state waits for the print page.
    bool m_bRollMediaPending = false;

    // preferences copies (built by the preferences dialog)
    PreferencesDialog* m_pPreferencesDialog = nullptr;
    PropertiesPrint* m_pWizardPrintPanel = nullptr;
    SetupWizard* m_pSetupWizard = nullptr; // built on first use, a child of the frame
    PrintFromDialog* m_pPrintFromDialog = nullptr; // built on the first "Print Setup", a child of the frame
    wxString m_lastPreferencesFolder; // default folder of the preference file dialogs
    PreferenceFileContext PreferenceFiles();
    // Reads a preference file; a refused one is reported to the user. True when it was read.
    bool ReadPreferencesFileReporting(const wxString& file);
    // The scheduled update check, made on first use (shared ownership: its type is not complete here).
    std::shared_ptr<clOnlineUpdater> m_pOnlineUpdater;

public:
    clOnlineUpdater* GetOnlineUpdater();

private:
    // the preview mediator and the page layout target it writes into
    std::unique_ptr<clPreviewMediator> m_pPreviewMediator;
    std::unique_ptr<CBonjour> m_pPrinterDiscovery;

    // the notification area's icon
    std::unique_ptr<clTrayIcon> m_pTrayIcon;

    // Serves the frame's topics to every window under the frame from the first step of the construction.
    std::unique_ptr<FrameTopicServer> m_pTopicServer;

    // the splash screen from the start of the construction to its end
    std::unique_ptr<clSplashScreen> m_pSplash;
    void PumpSplash();

    // the virtual printer's watcher while it runs
    std::unique_ptr<clSpoolerWatch> m_pSpoolerWatch;
    clPreviewLayoutTarget* m_pPreviewLayoutTarget = nullptr;
    std::unique_ptr<LayoutPreviewAdapter> m_pLayoutPreviewAdapter;
    std::unique_ptr<ColorPreviewAdapter> m_pColorPreviewAdapter;
};
