// Test doubles of single frame topics, for windows that are handed one topic and need no whole frame: neutral
// answers and a record of every call by operation name.
//
//   qeltest::FakeMenuStates menus;
//   auto* splitter = new clSplitterWindow(..., &menus);
//   EXPECT_TRUE(menus.WasCalled("UpdatePaneMenuLabels"));
#pragma once

#include "core/FrameTopics.h"

#include <wx/colour.h>
#include <wx/string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qeltest {

// The names of the operations called, in order.
class CallRecord {
public:
    std::vector<std::string> calls;

    int CallCount(const std::string& operation) const
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
    }
    bool WasCalled(const std::string& operation) const { return CallCount(operation) > 0; }

protected:
    void Record(const char* operation) { calls.emplace_back(operation); }
};

class FakeMenuStates : public FrameMenuStates, public CallRecord {
public:
    bool clipboardActive = false;
    wxTextCtrl* clipboardOwner = nullptr;
    int previewBackgroundItem = -1;

    void UpdatePaneMenuLabels() override { Record("UpdatePaneMenuLabels"); }
    void UpdatePageNavigation() override { Record("UpdatePageNavigation"); }
    void RebuildMediaSizeList(bool) override { Record("RebuildMediaSizeList"); }
    void UpdateLayoutMenuStates() override { Record("UpdateLayoutMenuStates"); }
    void CheckPreviewBackgroundItem(int index) override
    {
        Record("CheckPreviewBackgroundItem");
        previewBackgroundItem = index;
    }
    void UpdateScaleMenuChecks() override { Record("UpdateScaleMenuChecks"); }
    void UpdateZoomMenuStates() override { Record("UpdateZoomMenuStates"); }
    void EnableClipboardItems(bool enable, wxTextCtrl* owner) override
    {
        Record("EnableClipboardItems");
        clipboardActive = enable;
        clipboardOwner = owner;
    }
    void FillFitToSubmenus(bool) override { Record("FillFitToSubmenus"); }
};

class FakeFrameDialogs : public FrameDialogs, public CallRecord {
public:
    wxWindow* frameWindow = nullptr;
    wxWindow* preferencesDialog = nullptr;
    wxString documentExtension;
    wxString documentPath;
    wxString updater;
    int busyCounter = 0;

    void ResetPreferencesToFactory() override { Record("ResetPreferencesToFactory"); }
    void ShowAboutDialog(wxCommandEvent&) override { Record("ShowAboutDialog"); }
    void OnHelpMenu(wxCommandEvent&) override { Record("OnHelpMenu"); }
    void ShowSetupWizard(wxWindow*, bool, int) override { Record("ShowSetupWizard"); }
    void ShowPreferencesDialog(wxWindow*) override { Record("ShowPreferencesDialog"); }
    void SavePreferencesFile() override { Record("SavePreferencesFile"); }
    void LoadPreferencesFile() override { Record("LoadPreferencesFile"); }
    void OpenDocument(const wxString& extension, const wxString& path) override
    {
        Record("OpenDocument");
        documentExtension = extension;
        documentPath = path;
    }
    void RunUpdater(const wxString& program) override
    {
        Record("RunUpdater");
        updater = program;
    }
    wxWindow* GetFrameWindow() override
    {
        Record("GetFrameWindow");
        return frameWindow;
    }
    wxWindow* GetPreferencesDialog() override
    {
        Record("GetPreferencesDialog");
        return preferencesDialog;
    }
    void OnOpenDialogTimer() override { Record("OnOpenDialogTimer"); }
    void RequestAttentionIfInactive() override { Record("RequestAttentionIfInactive"); }
    void LaunchProfileTool() override { Record("LaunchProfileTool"); }
    void BeginBusy() override
    {
        Record("BeginBusy");
        ++busyCounter;
    }
    void EndBusy() override
    {
        Record("EndBusy");
        if (busyCounter > 0)
            --busyCounter;
    }
    bool IsBusy() override
    {
        Record("IsBusy");
        return busyCounter != 0;
    }
};

} // namespace qeltest
