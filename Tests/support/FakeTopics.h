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
    void ClearCalls() { calls.clear(); }

protected:
    void Record(const char* operation) { calls.emplace_back(operation); }
};

// A topic with a record of its calls: the base of a single-topic double.
template <class Topic> class RecordedTopic : public Topic, public CallRecord { };

// The menu states' operations answered and recorded. Base is a topic double's root (RecordedTopic) or a whole
// frame's (FakeMainFrame), so one set of answers serves both.
template <class Base> class MenuStatesDouble : public Base {
public:
    bool clipboardActive = false;
    wxTextCtrl* clipboardOwner = nullptr;
    int previewBackgroundItem = -1;

    void UpdatePaneMenuLabels() override { this->Record("UpdatePaneMenuLabels"); }
    void UpdatePageNavigation() override { this->Record("UpdatePageNavigation"); }
    void RebuildMediaSizeList(bool) override { this->Record("RebuildMediaSizeList"); }
    void UpdateLayoutMenuStates() override { this->Record("UpdateLayoutMenuStates"); }
    void CheckPreviewBackgroundItem(int index) override
    {
        this->Record("CheckPreviewBackgroundItem");
        previewBackgroundItem = index;
    }
    void UpdateScaleMenuChecks() override { this->Record("UpdateScaleMenuChecks"); }
    void UpdateZoomMenuStates() override { this->Record("UpdateZoomMenuStates"); }
    void EnableClipboardItems(bool enable, wxTextCtrl* owner) override
    {
        this->Record("EnableClipboardItems");
        clipboardActive = enable;
        clipboardOwner = owner;
    }
    void FillFitToSubmenus(bool) override { this->Record("FillFitToSubmenus"); }
};

// The dialogs' operations answered and recorded, on a base as above.
template <class Base> class DialogsDouble : public Base {
public:
    wxWindow* frameWindow = nullptr;
    wxWindow* preferencesDialog = nullptr;
    wxString documentExtension;
    wxString documentPath;
    wxString updater;
    int busyCounter = 0;

    void ResetPreferencesToFactory() override { this->Record("ResetPreferencesToFactory"); }
    void ShowAboutDialog(wxCommandEvent&) override { this->Record("ShowAboutDialog"); }
    void OnHelpMenu(wxCommandEvent&) override { this->Record("OnHelpMenu"); }
    void ShowSetupWizard(wxWindow*, bool, int) override { this->Record("ShowSetupWizard"); }
    void ShowPreferencesDialog(wxWindow*) override { this->Record("ShowPreferencesDialog"); }
    void SavePreferencesFile() override { this->Record("SavePreferencesFile"); }
    void LoadPreferencesFile() override { this->Record("LoadPreferencesFile"); }
    void OpenDocument(const wxString& extension, const wxString& path) override
    {
        this->Record("OpenDocument");
        documentExtension = extension;
        documentPath = path;
    }
    void RunUpdater(const wxString& program) override
    {
        this->Record("RunUpdater");
        updater = program;
    }
    wxWindow* GetFrameWindow() override
    {
        this->Record("GetFrameWindow");
        return frameWindow;
    }
    wxWindow* GetPreferencesDialog() override
    {
        this->Record("GetPreferencesDialog");
        return preferencesDialog;
    }
    void OnOpenDialogTimer() override { this->Record("OnOpenDialogTimer"); }
    void RequestAttentionIfInactive() override { this->Record("RequestAttentionIfInactive"); }
    void LaunchProfileTool() override { this->Record("LaunchProfileTool"); }
    void BeginBusy() override
    {
        this->Record("BeginBusy");
        ++busyCounter;
    }
    void EndBusy() override
    {
        this->Record("EndBusy");
        if (busyCounter > 0)
            --busyCounter;
    }
    bool IsBusy() override
    {
        this->Record("IsBusy");
        return busyCounter != 0;
    }
};

using FakeMenuStates = MenuStatesDouble<RecordedTopic<FrameMenuStates>>;
using FakeFrameDialogs = DialogsDouble<RecordedTopic<FrameDialogs>>;

} // namespace qeltest
