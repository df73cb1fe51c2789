// The main window's call interface, in its operations' order. Pages, dialogs and controls reach the frame
// through the topic of it they need (core/FrameTopics.h), found through their parents or handed to them.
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

// The order of the operations is the order of the frame's virtual table; keep it.
class clMainFrameInterface {
public:
    virtual ~clMainFrameInterface() = default;

    // --- menu and tool states (slots 0 to 8)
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
    virtual void CommitJobListSelection(bool confirm) = 0;

    // --- property pages, dialogs and commands (slots 9 to 31)
    virtual void SetExpertMode(bool on, bool updateCheckBoxes) = 0;
    virtual void GetExpertMode(bool& expert) = 0;
    virtual void ShowSecondaryOptionSizers(bool show, bool updateCheckBoxes) = 0;
    virtual void FillFitToSubmenus(bool pageLayout) = 0;
    virtual void ResetPreferencesToFactory() = 0;
    virtual void ShowAboutDialog(wxCommandEvent& event) = 0;
    virtual void OnHelpMenu(wxCommandEvent& event) = 0;
    virtual void OnJobCommandEvent(wxCommandEvent& event) = 0;
    virtual void ShowSetupWizard(wxWindow* parent, bool flag, int value) = 0;
    virtual void ShowPreferencesDialog(wxWindow* parent) = 0;
    virtual bool IsJobInputPaused() = 0;
    virtual void SetHotFolderActive(bool active) = 0;
    virtual void SavePreferencesFile() = 0;
    virtual void LoadPreferencesFile() = 0;
    virtual void UpdateJobMenuStates(
        int count, bool allPlainJobs, bool allCollectionMembers, bool oneCollection, bool unsupported)
        = 0;
    // Folder of the program file, without a trailing separator.
    virtual wxString GetProgramFolder() = 0;
    // Runs on the preset-folder watcher thread, not on the GUI thread.
    virtual void WatchPreferencesFolder() = 0;
    virtual bool IsPrinterReady() = 0;
    // Opens a file or web address with the program registered for the extension ("pdf", "html").
    virtual void OpenDocument(const wxString& extension, const wxString& path) = 0;
    virtual void RunUpdater(const wxString& program) = 0;
    // The frame as a window: parent for dialogs and handler of queued page events.
    virtual wxWindow* GetFrameWindow() = 0;
    virtual wxWindow* GetPreferencesDialog() = 0;
    virtual void OnOpenDialogTimer() = 0;

    // --- values of the job's and the preferences' panels (slots 32 to 43)
    // In the order PANTONE, HKS, TOYO, DIC, PRINTER, each list followed by its integer.
    virtual void GetSpotColorNameLists(wxArrayString& pantone, int& pantoneValue, wxArrayString& hks, int& hksValue,
        wxArrayString& toyo, int& toyoValue, wxArrayString& dic, int& dicValue, wxArrayString& printer,
        int& printerValue)
        = 0;
    virtual void SetLayoutPageValue(bool toJob, bool rollMedia, bool force) = 0;
    virtual void SetPrefsVerifyValue(int printerId) = 0;
    virtual void SetWizardPrintValue(bool value) = 0;
    virtual bool GetPrintPageState(bool ofJob) = 0;
    virtual bool GetPrefsPrintFlag() = 0;
    virtual void EnablePrefsAutoPrintLabel(bool allowed) = 0;
    virtual bool IsControlStripOnPages(bool ofJob) = 0;
    virtual bool IsControlStripOnSheets(bool ofJob) = 0;
    virtual void SetPreviewBackgroundColour(const wxColour& colour) = 0;
    virtual void SetPrefsLayoutMedia(double width, double height, double leftMargin, double topMargin,
        double rightMargin, double bottomMargin, bool force)
        = 0;
    virtual void SetPrintMediaInfo(bool toJob, const wxString& name, int id, double width, double height) = 0;

    // --- job list, job commands and file import (slots 44 to 64)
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
    virtual void RequestAttentionIfInactive() = 0;
    // Save, discard or veto of pending job changes: 5101 (Cancel), 5103 (Yes) or 5104 (No).
    virtual int ConfirmPendingJobChanges(wxTreeEvent& event, bool ask) = 0;
    virtual void SetColorPageValue(long ticketId) = 0;
    virtual void RefreshColorPageControls() = 0;
    virtual void RefreshLabCorrectionList() = 0;
    // True after Cut and Copy, false otherwise.
    virtual bool ExecuteLayoutCommand(int command) = 0;
    // Language id of the user interface ("LanguageSelected", else the system's).
    virtual int GetLanguage() = 0;
    virtual void StopSpoolerWatch() = 0;
    virtual void StartSpoolerWatch(const wxString& printerName, const wxString& hotFolder) = 0;

    // --- product and colour theme (slots 65 to 75)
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

    // --- preview, busy periods and the rest (slots 76 to 84)
    virtual void SetPreviewJobId(long jobId) = 0;
    virtual void BeginBusy() = 0;
    // Never lets the counter fall below 0.
    virtual void EndBusy() = 0;
    virtual bool IsBusy() = 0;
    virtual void LaunchProfileTool() = 0;
    virtual void ShowCloneDialog() = 0;
    // Appends the ids of the jobs whose comparison method (either strip) is the preset; true when any was found.
    virtual bool GetJobsByComparisonMethod(int presetId, wxArrayInt& jobIds) = 0;
    virtual void CheckControlStripCharts(long jobId) = 0;
    virtual JobList* GetJobList() = 0;
};

// The separation printed on a page: names repeat every n pages (page n, 2n, ... give the last name). Page
// numbers below 1 wrap the same way instead of indexing before the list; no names give an empty text.
inline wxString SeparationNameForPage(const wxArrayString& names, int page)
{
    const long count = static_cast<long>(names.GetCount());
    if (count == 0)
        return wxString();
    long index = (static_cast<long>(page) - 1) % count;
    if (index < 0)
        index += count;
    return names[static_cast<size_t>(index)];
}

