// The main frame's call interface cut by topic: each page, control, dialog and helper is handed the part it calls
// when it is made. The frame's call interface (core/clMainFrameInterface.h) is the sum of the topics, so an
// operation is declared and written once.
#pragma once

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/dynarray.h>
#include <wx/string.h>

class wxWindow;
class wxTextCtrl;
class wxCommandEvent;
class wxTreeEvent;
class JobList;

// Menu, tool and status states the frame keeps in step with the pages, the preview and the text fields.
class FrameMenuStates {
public:
    virtual ~FrameMenuStates() = default;
    virtual void UpdatePaneMenuLabels() = 0;
    virtual void UpdatePageNavigation() = 0;
    virtual void RebuildMediaSizeList(bool pageLayout) = 0;
    virtual void UpdateLayoutMenuStates() = 0;
    // Checks preview background item 6069 + index (index 0 to 4) and unchecks the other four.
    virtual void CheckPreviewBackgroundItem(int index) = 0;
    virtual void UpdateScaleMenuChecks() = 0;
    virtual void UpdateZoomMenuStates() = 0;
    // Text fields pass (true, themselves) on focus gain and (false, nullptr) on focus loss.
    virtual void EnableClipboardItems(bool enable, wxTextCtrl* owner) = 0;
    virtual void FillFitToSubmenus(bool pageLayout) = 0;
};

// The requests one property page (or the server's notices) sends another page through the frame, which knows
// every page: the job's, the preferences' copies and the set-up wizard's.
enum class PageMail {
    RollMediaChanged, // the print page's roll media state: the layout page follows (toJob, flag = roll, force)
    PrefsMediaSizeChanged, // the preferences' media size and margins in mm: their layout page follows (force)
    PredefinedMediaSizeAdded, // a size the print page offers (toJob, name, id, width, height)
    PrinterModelChosen, // the preferences' printer model: their verify page follows (id = model)
    WizardMediaSizePageFlag, // the set-up wizard's print page shows its media size page (flag)
    AutoPrintLabelAllowed, // the preferences' verify page offers the automatic print label (flag)
    ColorPageReload, // the job changed on the server: the colour page reloads its spot colours (ticketId)
    ColorControlsStale, // the colour page's control states
    LabCorrectionListStale, // the colour page's Lab correction list
};

// What a request carries; each kind reads only the fields its comment names.
struct PageMailNote {
    bool toJob = false; // the job's page, else the preferences' copy
    bool flag = false;
    bool force = false;
    int id = 0;
    long ticketId = 0;
    wxString name;
    double width = 0;
    double height = 0;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// The notes of the requests that carry several values.
PageMailNote RollMediaNote(bool toJob, bool rollMedia, bool force);
PageMailNote MediaSizeNote(
    double width, double height, double left, double top, double right, double bottom, bool force);

// What one property page asks of the others: their states, and the named requests.
class PageCrossTalk {
public:
    virtual ~PageCrossTalk() = default;
    virtual void SendPageMail(PageMail kind, const PageMailNote& note) = 0;
    virtual void SetExpertMode(bool on, bool updateCheckBoxes) = 0;
    virtual void GetExpertMode(bool& expert) = 0;
    virtual void ShowSecondaryOptionSizers(bool show, bool updateCheckBoxes) = 0;
    // In the order PANTONE, HKS, TOYO, DIC, PRINTER, each list followed by its integer.
    virtual void GetSpotColorNameLists(wxArrayString& pantone, int& pantoneValue, wxArrayString& hks, int& hksValue,
        wxArrayString& toyo, int& toyoValue, wxArrayString& dic, int& dicValue, wxArrayString& printer,
        int& printerValue)
        = 0;
    virtual bool GetPrintPageState(bool ofJob) = 0;
    virtual bool GetPrefsPrintFlag() = 0;
    virtual bool IsControlStripOnPages(bool ofJob) = 0;
    virtual bool IsControlStripOnSheets(bool ofJob) = 0;
};

// The job list's link to the frame: its selection, the job commands and their menu states, imports.
class FrameJobListLink {
public:
    virtual ~FrameJobListLink() = default;
    virtual void CommitJobListSelection(bool confirm) = 0;
    virtual void OnJobCommandEvent(wxCommandEvent& event) = 0;
    virtual void UpdateJobMenuStates(
        int count, bool allPlainJobs, bool allCollectionMembers, bool oneCollection, bool unsupported)
        = 0;
    // A negative count leaves its status bar field unchanged.
    virtual void UpdateStatusBarCounts(int total, int active, int failed) = 0;
    virtual void EnableCancelJob(bool enable) = 0;
    virtual void EnableDeleteJob(bool enable) = 0;
    virtual void EnablePrintJob(bool enable) = 0;
    virtual void EnablePreviewJob(bool enable) = 0;
    virtual void EnableExportJob(bool enable) = 0;
    virtual void EnableSaveChanges(bool enable) = 0;
    virtual void EnableRefreshCollection(bool enable) = 0;
    virtual void EnableNewCollection(bool enable) = 0;
    virtual void EnableRemoveFromCollection(bool enable) = 0;
    virtual void EnableAddToCollection(bool enable) = 0;
    // Imports files and folders as jobs: 0 on success (or when the user declined the set-up), negative on failure.
    virtual long OpenFiles(const wxArrayString& paths, const wxString& referencePath, long target, int flagA, int flagB)
        = 0;
    // Save, discard or veto of pending job changes: 5101 (Cancel), 5103 (Yes) or 5104 (No).
    virtual int ConfirmPendingJobChanges(wxTreeEvent& event, bool ask) = 0;
    // Appends the ids of the jobs whose comparison method (either strip) is the preset; true when any was found.
    virtual bool GetJobsByComparisonMethod(int presetId, wxArrayInt& jobIds) = 0;
    virtual void CheckControlStripCharts(long jobId) = 0;
    virtual JobList* GetJobList() = 0;
};

// The preview's link to the frame: layout commands, the job it shows, its background and its dialogs.
class FramePreviewLink {
public:
    virtual ~FramePreviewLink() = default;
    virtual void SetPreviewBackgroundColour(const wxColour& colour) = 0;
    // True after Cut and Copy, false otherwise.
    virtual bool ExecuteLayoutCommand(int command) = 0;
    virtual void SetPreviewJobId(long jobId) = 0;
    virtual void ShowCloneDialog() = 0;
};

// The frame as the owner of dialogs, documents, helper programs and busy periods.
class FrameDialogs {
public:
    virtual ~FrameDialogs() = default;
    virtual void ResetPreferencesToFactory() = 0;
    virtual void ShowAboutDialog(wxCommandEvent& event) = 0;
    virtual void OnHelpMenu(wxCommandEvent& event) = 0;
    virtual void ShowSetupWizard(wxWindow* parent, bool flag, int value) = 0;
    virtual void ShowPreferencesDialog(wxWindow* parent) = 0;
    virtual void SavePreferencesFile() = 0;
    virtual void LoadPreferencesFile() = 0;
    // Opens a file or web address with the program registered for the extension ("pdf", "html").
    virtual void OpenDocument(const wxString& extension, const wxString& path) = 0;
    virtual void RunUpdater(const wxString& program) = 0;
    // The frame as a window: parent for dialogs and handler of queued page events.
    virtual wxWindow* GetFrameWindow() = 0;
    virtual wxWindow* GetPreferencesDialog() = 0;
    virtual void OnOpenDialogTimer() = 0;
    virtual void RequestAttentionIfInactive() = 0;
    virtual void LaunchProfileTool() = 0;
    virtual void BeginBusy() = 0;
    // Never lets the counter fall below 0.
    virtual void EndBusy() = 0;
    virtual bool IsBusy() = 0;
};

// Colour roles of themed windows, as RegisterThemedWindow and the theme engine take them.
enum : long {
    kThemeRoleMainWindow = 0x200, // the main window's own colours
    kThemeRoleDialog = 0x400,
    kThemeRolePane = 0x600,
    kThemeRoleContainer = 0x1000,
    kThemeRolePropertyPanel = 0x1200,
    kThemeRoleList = 0x1400,
    kThemeRoleHeader = 0x1600,
    kThemeRoleMask = 0x1600,
};

// The product and its colour theme, for every window that paints itself in the theme's colours.
class FrameTheme {
public:
    virtual ~FrameTheme() = default;
    // 100, 101 or 102; 0 before the server reported it.
    virtual int GetProductType() = 0;
    // 1, 2 or 3; 1 while no theme was applied.
    virtual int GetColorThemeType() = 0;
    virtual void ApplyColorTheme(int themeType, bool repaint) = 0;
    virtual void RegisterThemedWindow(wxWindow* window, long role, bool remember) = 0;
    virtual void ApplyThemeToWindow(wxWindow* window, long role, bool single) = 0;
    virtual void ApplyThemeToControl(wxWindow* window, long role) = 0;
    virtual void AddThemeBackgroundWindowId(int windowId) = 0;
    virtual void AddThemeExcludedWindowId(int windowId) = 0;
    // The role 0x1400 colour is the theme's line colour (c2 of role 0x200).
    virtual void GetListRoleColour(wxColour& colour) = 0;
    // The role 0x1400 edge colour is the theme's disabled-text colour (c5 of role 0x200).
    virtual void GetListRoleEdgeColour(wxColour& colour) = 0;
    virtual void GetHeaderEdgeColour(wxColour& colour) = 0;
};

// The program's running state the frame keeps: job input, printer, virtual printer, language and folders.
class FrameEnvironment {
public:
    virtual ~FrameEnvironment() = default;
    virtual bool IsJobInputPaused() = 0;
    virtual void SetHotFolderActive(bool active) = 0;
    // Folder of the program file, without a trailing separator.
    virtual wxString GetProgramFolder() = 0;
    // Runs on the preset-folder watcher thread, not on the GUI thread.
    virtual void WatchPreferencesFolder() = 0;
    virtual bool IsPrinterReady() = 0;
    // Language id of the user interface ("LanguageSelected", else the system's).
    virtual int GetLanguage() = 0;
    virtual void StopSpoolerWatch() = 0;
    virtual void StartSpoolerWatch(const wxString& printerName, const wxString& hotFolder) = 0;
};

// Every topic at once: the base of each frame (the main frame, a test's stand-in), so that the list of topics is
// written here alone.
class FrameTopics : public FrameMenuStates,
                    public PageCrossTalk,
                    public FrameJobListLink,
                    public FramePreviewLink,
                    public FrameDialogs,
                    public FrameTheme,
                    public FrameEnvironment { };

// Every topic of one frame (the main frame, or a test's stand-in); a topic may be null.
struct FrameTopicSet {
    FrameMenuStates* menus = nullptr;
    PageCrossTalk* pages = nullptr;
    FrameJobListLink* jobList = nullptr;
    FramePreviewLink* preview = nullptr;
    FrameDialogs* dialogs = nullptr;
    FrameTheme* theme = nullptr;
    FrameEnvironment* environment = nullptr;

    // The set of a frame that serves every topic.
    static FrameTopicSet Of(FrameTopics& frame)
    {
        return FrameTopicSet { &frame, &frame, &frame, &frame, &frame, &frame, &frame };
    }
    template <class Topic> Topic* Get() const;
};

template <> inline FrameMenuStates* FrameTopicSet::Get<FrameMenuStates>() const
{
    return menus;
}
template <> inline PageCrossTalk* FrameTopicSet::Get<PageCrossTalk>() const
{
    return pages;
}
template <> inline FrameJobListLink* FrameTopicSet::Get<FrameJobListLink>() const
{
    return jobList;
}
template <> inline FramePreviewLink* FrameTopicSet::Get<FramePreviewLink>() const
{
    return preview;
}
template <> inline FrameDialogs* FrameTopicSet::Get<FrameDialogs>() const
{
    return dialogs;
}
template <> inline FrameTheme* FrameTopicSet::Get<FrameTheme>() const
{
    return theme;
}
template <> inline FrameEnvironment* FrameTopicSet::Get<FrameEnvironment>() const
{
    return environment;
}

// Makes a top-level window the server of a frame's topics for every window under it (its children, and the
// dialogs it owns) while the scope lives. A scope without a window serves the windows that have no serving
// ancestor (a message box without a parent); the main frame is also found as the application's top window.
class FrameTopicServer {
public:
    FrameTopicServer(const wxWindow* window, const FrameTopicSet& topics);
    ~FrameTopicServer();
    FrameTopicServer(const FrameTopicServer&) = delete;
    FrameTopicServer& operator=(const FrameTopicServer&) = delete;

private:
    const wxWindow* m_window;
};

// One topic of the frame serving a window: that of its nearest served ancestor (the window itself included), else
// that of the application's top window, else that of a scope without a window; null when nothing serves it. Only for
// the few windows that nobody can hand a topic when they are made: text fields (made by every page's builder and by the
// toolkit's grid and spin editors) telling the frame's clipboard items of their focus, the theme's paint handlers (run
// for any themed window, the toolkit's own included), message boxes (opened from anywhere, often without a parent) and
// the points of a curve editor (made by the editor the gradation page's builder makes). Everything else takes its
// topics in its constructor.
template <class Topic> Topic* FindFrameTopic(const wxWindow* window);
extern template FrameMenuStates* FindFrameTopic<FrameMenuStates>(const wxWindow*);
extern template PageCrossTalk* FindFrameTopic<PageCrossTalk>(const wxWindow*);
extern template FrameJobListLink* FindFrameTopic<FrameJobListLink>(const wxWindow*);
extern template FramePreviewLink* FindFrameTopic<FramePreviewLink>(const wxWindow*);
extern template FrameDialogs* FindFrameTopic<FrameDialogs>(const wxWindow*);
extern template FrameTheme* FindFrameTopic<FrameTheme>(const wxWindow*);
extern template FrameEnvironment* FindFrameTopic<FrameEnvironment>(const wxWindow*);
