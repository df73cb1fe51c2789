// Test double of the main frame's call interface: neutral answers, a record of every call by operation name,
// and (on request) the colour theme engine hosted the way the real frame hosts it. For a window handed a single
// topic, FakeTopics.h has smaller doubles.
//
//   qeltest::FakeMainFrame frame;            // serves the frame's topics to windows no frame serves, until it goes
//   auto* panel = new PropertiesPrint(parent, PageMode::Preferences, nullptr, FrameTopicSet::Of(frame));
//   frame.HostThemeEngine(engine);           // engine: a ColorThemeHandler (tests linking qel_controls)
//   frame.ApplyColorTheme(3, false);
//   EXPECT_EQ(frame.CallCount("EnableClipboardItems"), 1);
#pragma once

#include "FakeTopics.h"
#include "controls/DialogIds.h"
#include "core/clMainFrameInterface.h"

#include <wx/colour.h>
#include <wx/window.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qeltest {

// The whole frame with a record of its calls, the root of the frame double's topic answers.
class RecordedFrame : public clMainFrameInterface, public CallRecord { };

// Each operation first records its name, then gives a neutral or configured answer; only the theme
// operations keep state and do real work. Calls are recorded even when they then return early, for
// a null window or an unchanged theme, so a call count tells how often the operation was called,
// not how often it had an effect.
class FakeMainFrame : public MenuStatesDouble<DialogsDouble<RecordedFrame>> {
public:
    // publish: serve every window no frame serves, for the double's lifetime.
    explicit FakeMainFrame(bool publish = true)
    {
        // With publish false no server is made, and the double answers only the code it is handed
        // to.
        if (publish)
            m_server = std::make_unique<FrameTopicServer>(nullptr, FrameTopicSet::Of(*this));
    }
    ~FakeMainFrame() override = default;
    FakeMainFrame(const FakeMainFrame&) = delete;
    FakeMainFrame& operator=(const FakeMainFrame&) = delete;

    // ---- configuration of the answers
    int productType = 0;
    int language = 0; // 0: "no language chosen"
    bool expertMode = false;
    bool jobInputPaused = false;
    bool printerReady = false;
    wxString programFolder;
    int confirmAnswer = DialogAnswer::No; // "No": nothing pending
    long openFilesResult = 0;

    // ---- what the callers handed over
    int themeType = 0; // 0 until a theme was applied
    // The three lists hold plain pointers the double does not own, filled by RegisterThemedWindow
    // when it is told to remember. Nothing takes a window out again, so a remembered window must
    // still exist at every later ApplyColorTheme that changes the type.
    std::vector<wxWindow*> paneWindows; // role 0x600
    std::vector<wxWindow*> listWindows; // role 0x1400
    std::vector<wxWindow*> headerWindows; // role 0x1600
    // Both id lists grow with or without a hosted engine and keep the order of the calls,
    // duplicates included.
    std::vector<int> backgroundWindowIds;
    std::vector<int> excludedWindowIds;

    // Theme colours by role, with the frame's initial values.
    wxColour baseBackground = *wxWHITE;
    // These values serve until an engine is hosted and a theme applied. Without an engine
    // ApplyColorTheme changes the type but leaves the colours as they are, so a test may also set
    // them itself before windows register.
    wxColour panelColour = wxColour(215, 215, 215);
    wxColour paneColour = wxColour(215, 215, 215);
    wxColour listColour = wxColour(128, 128, 128);
    wxColour listEdgeColour = wxColour(128, 128, 128);
    wxColour headerColour = *wxWHITE;
    wxColour headerEdgeColour = *wxWHITE;


    // Routes the theme operations to an engine (the real ColorThemeHandler), as the frame does. The engine must
    // outlive this double. A template, so that tests that never host an engine need not link the controls.
    template <class Engine> void HostThemeEngine(Engine& engine)
    {
        // Hosting only stores the calls. Ids added earlier are not handed on to the engine and no
        // window is repainted, so host the engine before the windows under test register. Hosting
        // a second engine replaces every call of the first.
        m_applyToWindowTree = [&engine](wxWindow* window, long role) { engine.ApplyToWindowTree(window, role); };
        // This one, the refresh and the colour fetch call static functions of the engine's class
        // and capture nothing; the others hold a reference to the engine, which is why it has to
        // live longer.
        m_applyThemeBackground = [](wxWindow* window, long role) { Engine::ApplyThemeBackground(window, role); };
        m_applyToControl = [&engine](wxWindow* window, long role) { engine.ApplyToControl(window, role); };
        m_addBackgroundId = [&engine](int id) { engine.AddBackgroundWindowId(id); };
        m_addExcludedId = [&engine](int id) { engine.AddExcludedWindowId(id); };
        m_refreshNativeControls = [](wxWindow* window) { Engine::RefreshNativeControls(window); };
        // The caller passes an array of at least nine colours. Entries 6 and 7 are not asked for,
        // a null goes in their place, so they keep what the caller put there.
        m_fetchColours = [](int type, wxColour* out) {
            Engine::GetThemeColours(
                type, 0x200, nullptr, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], nullptr, nullptr, &out[8]);
        };
    }

    // ---- the interface
    void CommitJobListSelection(bool) override { Record("CommitJobListSelection"); }
    // Delivered the way the frame delivers them, so the record names the operation that carried the request.
    void SendPageMail(PageMail kind, const PageMailNote& note) override { DeliverPageMail(*this, kind, note); }
    // The mode is kept, so a later GetExpertMode answers with what was set last; the second
    // argument has no effect here.
    void SetExpertMode(bool on, bool) override
    {
        Record("SetExpertMode");
        expertMode = on;
    }
    void GetExpertMode(bool& expert) override
    {
        Record("GetExpertMode");
        expert = expertMode;
    }
    void ShowSecondaryOptionSizers(bool, bool) override { Record("ShowSecondaryOptionSizers"); }
    void OnJobCommandEvent(wxCommandEvent&) override { Record("OnJobCommandEvent"); }
    bool IsJobInputPaused() override
    {
        Record("IsJobInputPaused");
        return jobInputPaused;
    }
    void SetHotFolderActive(bool) override { Record("SetHotFolderActive"); }
    void UpdateJobMenuStates(int, bool, bool, bool, bool) override { Record("UpdateJobMenuStates"); }
    wxString GetProgramFolder() override
    {
        Record("GetProgramFolder");
        return programFolder;
    }
    void WatchPreferencesFolder() override { Record("WatchPreferencesFolder"); }
    bool IsPrinterReady() override
    {
        Record("IsPrinterReady");
        return printerReady;
    }
    void GetSpotColorNameLists(wxArrayString& pantone, int& pantoneValue, wxArrayString& hks, int& hksValue,
        wxArrayString& toyo, int& toyoValue, wxArrayString& dic, int& dicValue, wxArrayString& printer,
        int& printerValue) override
    {
        // The lists come back empty even if the caller passed filled ones, and all five values as
        // 0, so nothing from before the call can be taken for an answer.
        Record("GetSpotColorNameLists");
        pantone.Clear();
        hks.Clear();
        toyo.Clear();
        dic.Clear();
        printer.Clear();
        pantoneValue = hksValue = toyoValue = dicValue = printerValue = 0;
    }
    void SetLayoutPageValue(bool, bool, bool) override { Record("SetLayoutPageValue"); }
    void SetPrefsVerifyValue(int) override { Record("SetPrefsVerifyValue"); }
    void SetWizardPrintValue(bool) override { Record("SetWizardPrintValue"); }
    bool GetPrintPageState(bool) override
    {
        Record("GetPrintPageState");
        return false;
    }
    bool GetPrefsPrintFlag() override
    {
        Record("GetPrefsPrintFlag");
        return false;
    }
    void EnablePrefsAutoPrintLabel(bool) override { Record("EnablePrefsAutoPrintLabel"); }
    bool IsControlStripOnPages(bool) override
    {
        Record("IsControlStripOnPages");
        return false;
    }
    bool IsControlStripOnSheets(bool) override
    {
        Record("IsControlStripOnSheets");
        return false;
    }
    void SetPreviewBackgroundColour(const wxColour&) override { Record("SetPreviewBackgroundColour"); }
    void SetPrefsLayoutMedia(double, double, double, double, double, double, bool) override
    {
        Record("SetPrefsLayoutMedia");
    }
    void SetPrintMediaInfo(bool, const wxString&, int, double, double) override { Record("SetPrintMediaInfo"); }
    void UpdateStatusBarCounts(int, int, int) override { Record("UpdateStatusBarCounts"); }
    void EnableCancelJob(bool) override { Record("EnableCancelJob"); }
    void EnableDeleteJob(bool) override { Record("EnableDeleteJob"); }
    void EnablePrintJob(bool) override { Record("EnablePrintJob"); }
    void EnablePreviewJob(bool) override { Record("EnablePreviewJob"); }
    void EnableExportJob(bool) override { Record("EnableExportJob"); }
    void EnableSaveChanges(bool) override { Record("EnableSaveChanges"); }
    void EnableRefreshCollection(bool) override { Record("EnableRefreshCollection"); }
    void EnableNewCollection(bool) override { Record("EnableNewCollection"); }
    void EnableRemoveFromCollection(bool) override { Record("EnableRemoveFromCollection"); }
    void EnableAddToCollection(bool) override { Record("EnableAddToCollection"); }
    long OpenFiles(const wxArrayString&, const wxString&, long, int, int) override
    {
        Record("OpenFiles");
        return openFilesResult;
    }
    // The event is left untouched: a caller learns the decision only from the returned answer,
    // which a test sets in confirmAnswer beforehand.
    int ConfirmPendingJobChanges(wxTreeEvent&, bool) override
    {
        Record("ConfirmPendingJobChanges");
        return confirmAnswer;
    }
    void SetColorPageValue(long) override { Record("SetColorPageValue"); }
    void RefreshColorPageControls() override { Record("RefreshColorPageControls"); }
    void RefreshLabCorrectionList() override { Record("RefreshLabCorrectionList"); }
    bool ExecuteLayoutCommand(int) override
    {
        Record("ExecuteLayoutCommand");
        return false;
    }
    int GetLanguage() override
    {
        Record("GetLanguage");
        return language;
    }
    void StopSpoolerWatch() override { Record("StopSpoolerWatch"); }
    void StartSpoolerWatch(const wxString&, const wxString&) override { Record("StartSpoolerWatch"); }
    int GetProductType() override
    {
        Record("GetProductType");
        return productType;
    }
    int GetColorThemeType() override
    {
        Record("GetColorThemeType");
        // Before any theme was applied the stored 0 is reported as 1, so callers get a theme type
        // and not the marker for "none yet".
        return themeType == 0 ? 1 : themeType;
    }
    void ApplyColorTheme(int type, bool) override
    {
        Record("ApplyColorTheme");
        // The comparison uses the stored type, not the reported one. On a new double
        // GetColorThemeType says 1, yet ApplyColorTheme(1, false) still compares 1 with 0 and goes
        // through; repeating it returns here, with the call recorded but no window repainted.
        if (type == themeType)
            return;
        themeType = type;
        if (m_fetchColours) {
            // Outputs in the engine's order: base, panel, list, pane, header, list edge, -, -, header edge.
            wxColour* const slots[9] = { &baseBackground, &panelColour, &listColour, &paneColour, &headerColour,
                &listEdgeColour, nullptr, nullptr, &headerEdgeColour };
            // The array starts with the present colours, so an output the engine leaves alone
            // writes its old value back. Entries 6 and 7 have no slot; they start as invalid
            // colours and are dropped after the fetch.
            wxColour out[9];
            for (int i = 0; i < 9; ++i)
                out[i] = slots[i] ? *slots[i] : wxColour();
            m_fetchColours(type, out);
            for (int i = 0; i < 9; ++i) {
                if (slots[i])
                    *slots[i] = out[i];
            }
        }
        // Repainting must follow the fetch, or the remembered windows would get the previous
        // theme's colours. With role 0x1400, for example, a window turns from 128,128,128 to
        // whatever the engine put into output 2.
        Recolour(listWindows, listColour);
        Recolour(paneWindows, paneColour);
        Recolour(headerWindows, headerColour);
        // The native controls come last, once the remembered windows have their new backgrounds;
        // without an engine or a frame window this step is left out.
        if (m_refreshNativeControls && frameWindow != nullptr)
            m_refreshNativeControls(frameWindow);
    }
    void RegisterThemedWindow(wxWindow* window, long role, bool remember) override
    {
        Record("RegisterThemedWindow");
        if (window == nullptr)
            return;
        // The role picks both the list and the colour, and they must match the pairs in
        // ApplyColorTheme; otherwise a window would change to another role's colour at the next
        // theme.
        std::vector<wxWindow*>* list = nullptr;
        wxColour colour;
        if (role == 0x600) {
            list = &paneWindows;
            colour = paneColour;
        } else if (role == 0x1400) {
            list = &listWindows;
            colour = listColour;
        } else if (role == 0x1600) {
            list = &headerWindows;
            colour = headerColour;
        } else {
            // Any other role gets the base background, and only once a theme was applied; before
            // that the window keeps its own colour. It is not remembered, whatever the last
            // argument says, so a later theme does not repaint it from here.
            if (themeType != 0)
                window->SetBackgroundColour(baseBackground);
            return;
        }
        window->SetBackgroundColour(colour);
        // A window registered twice is listed twice and merely painted twice with the same colour.
        if (remember)
            list->push_back(window);
    }
    void ApplyThemeToWindow(wxWindow* window, long role, bool single) override
    {
        Record("ApplyThemeToWindow");
        if (window == nullptr)
            return;
        // A single window gets only its background painted, otherwise the engine walks the tree
        // below it. Without a hosted engine both ways end with the record alone.
        if (single && m_applyThemeBackground)
            m_applyThemeBackground(window, role);
        else if (!single && m_applyToWindowTree)
            m_applyToWindowTree(window, role);
    }
    void ApplyThemeToControl(wxWindow* window, long role) override
    {
        Record("ApplyThemeToControl");
        if (window != nullptr && m_applyToControl)
            m_applyToControl(window, role);
    }
    void AddThemeBackgroundWindowId(int windowId) override
    {
        Record("AddThemeBackgroundWindowId");
        // The id is kept here first, so a test can check it even when no engine takes it.
        backgroundWindowIds.push_back(windowId);
        if (m_addBackgroundId)
            m_addBackgroundId(windowId);
    }
    void AddThemeExcludedWindowId(int windowId) override
    {
        Record("AddThemeExcludedWindowId");
        excludedWindowIds.push_back(windowId);
        if (m_addExcludedId)
            m_addExcludedId(windowId);
    }
    void GetListRoleColour(wxColour& colour) override
    {
        // The colour is the current one: after ApplyColorTheme with an engine it is the fetched
        // colour, before that the initial value.
        Record("GetListRoleColour");
        colour = listColour;
    }
    void GetListRoleEdgeColour(wxColour& colour) override
    {
        Record("GetListRoleEdgeColour");
        colour = listEdgeColour;
    }
    void GetHeaderEdgeColour(wxColour& colour) override
    {
        Record("GetHeaderEdgeColour");
        colour = headerEdgeColour;
    }
    void SetPreviewJobId(long) override { Record("SetPreviewJobId"); }
    void ShowCloneDialog() override { Record("ShowCloneDialog"); }
    bool GetJobsByComparisonMethod(int, wxArrayInt&) override
    {
        // The array is left as the caller passed it; only the false says that there is no result.
        Record("GetJobsByComparisonMethod");
        return false;
    }
    void CheckControlStripCharts(long) override { Record("CheckControlStripCharts"); }
    JobList* GetJobList() override
    {
        Record("GetJobList");
        // There is no job list behind the double, so code under test that asks for it must cope
        // with null.
        return nullptr;
    }

private:
    static void Recolour(const std::vector<wxWindow*>& windows, const wxColour& colour)
    {
        for (wxWindow* window : windows)
            window->SetBackgroundColour(colour);
    }

    // Members are destroyed in reverse order, so the server goes before the public answers
    // declared above it and before the base with the call record, which are still whole while it
    // ends.
    std::unique_ptr<FrameTopicServer> m_server;
    // These stay empty until HostThemeEngine fills them all together. Each use tests its function
    // first, because calling an empty std::function throws.
    std::function<void(wxWindow*, long)> m_applyToWindowTree;
    std::function<void(wxWindow*, long)> m_applyThemeBackground;
    std::function<void(wxWindow*, long)> m_applyToControl;
    std::function<void(int)> m_addBackgroundId;
    std::function<void(int)> m_addExcludedId;
    std::function<void(int, wxColour*)> m_fetchColours;
    std::function<void(wxWindow*)> m_refreshNativeControls;
};

} // namespace qeltest
