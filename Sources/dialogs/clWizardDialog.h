// The program's paged dialog frame: up to ten page windows shown one at a time under a title line, with
// buttons to move between them and to end the dialog. The owner creates the pages, the title text and
// the buttons as children of the dialog and stores them here before the first page is shown; leaving a
// page validates and saves nothing.
#pragma once

#include <wx/dialog.h>

class FrameDialogs;
class wxButton;
class wxStaticText;

// Ids of the online update panel's controls that this frame's event table serves.
enum OnlineUpdateControlId : int {
    kUpdateExplanationId = 10706,
    kUpdateCheckBoxId = 10707,
    kUpdateIntervalChoiceId = 10708,
    kUpdateSoftwareButtonId = 10709,
    kUpdateProfilesButtonId = 10710,
    kUpdateLastCheckLabelId = 10711,
    kUpdateLastCheckTextId = 10712,
};

// The updater tools beside the program folder, started by the main window's RunUpdater (relative to the
// program folder; programs on this system carry no extension).
extern const char* const kSoftwareUpdaterPath;
extern const char* const kProfileUpdaterPath;

class clWizardDialog : public wxDialog {
public:
    static constexpr int kMaxPages = 10;

    // frame: runs the updater tools the update buttons ask for (the buttons do nothing without it).
    clWizardDialog(wxWindow* parent, FrameDialogs* frame);
    ~clWizardDialog() override;

    // Shows the page at index; an index that is current or outside the pages in use changes nothing.
    void ShowPage(int index);

    int m_currentPage = -1;
    int m_pageCount = 0;
    wxWindow* m_pages[kMaxPages] = {};
    wxString m_pageTitles[kMaxPages];
    wxStaticText* m_pTitleText = nullptr;
    wxButton* m_pFinishNowButton = nullptr;
    wxButton* m_pGoBackButton = nullptr;
    wxButton* m_pContinueButton = nullptr;
    wxButton* m_pFinishButton = nullptr;

private:
    void OnGoBack(wxCommandEvent& event);
    void OnContinue(wxCommandEvent& event);
    void OnCheckForUpdatesClicked(wxCommandEvent& event);
    void OnCheckSoftwareUpdate(wxCommandEvent& event);
    void OnCheckProfilesUpdate(wxCommandEvent& event);

    FrameDialogs* m_frame;

    wxDECLARE_EVENT_TABLE();
};
