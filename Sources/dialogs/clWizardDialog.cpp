/*
 * Switches between the owner's pages and keeps the title and the buttons in step with the page
 * shown. Back and Continue both go through ShowPage, whose range check turns a step past either
 * end into nothing. The update check box switches the interval choice on and off, and two buttons
 * pass an updater path to the main window.
 */
#include "dialogs/clWizardDialog.h"

#include "core/FrameTopics.h"
#include "dialogs/DialogHelpers.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>

#include <algorithm>

const char* const kSoftwareUpdaterPath = "../Tools/Updater";
const char* const kProfileUpdaterPath = "../Tools/ProfileUpdater";

// clang-format off
wxBEGIN_EVENT_TABLE(clWizardDialog, wxDialog)
    EVT_BUTTON(DialogAnswer::Backward, clWizardDialog::OnGoBack)
    EVT_BUTTON(DialogAnswer::Forward, clWizardDialog::OnContinue)
    EVT_CHECKBOX(kUpdateCheckBoxId, clWizardDialog::OnCheckForUpdatesClicked)
    EVT_BUTTON(kUpdateSoftwareButtonId, clWizardDialog::OnCheckSoftwareUpdate)
    EVT_BUTTON(kUpdateProfilesButtonId, clWizardDialog::OnCheckProfilesUpdate)
wxEND_EVENT_TABLE()
    // clang-format on

    clWizardDialog::clWizardDialog(wxWindow* parent, FrameDialogs* frame)
    : wxDialog(
        parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
    , m_frame(frame)
{
    // The frame has no Cancel button of its own: Escape ends it as the close box does.
    CancelOnEscape(this);
}

clWizardDialog::~clWizardDialog() = default;

void clWizardDialog::ShowPage(int index)
{
    // m_pageCount is a public field, so it is capped to the array size: a count of 12 still reads
    // ten slots.
    const int used = std::min(m_pageCount, kMaxPages);
    if (index == m_currentPage || index < 0 || index >= used)
        return;
    for (int i = 0; i < used; ++i) {
        if (i != index && m_pages[i])
            m_pages[i]->Hide();
    }
    // Set even when the slot holds no window, because Back and Continue count from this index.
    m_currentPage = index;
    if (m_pages[index])
        m_pages[index]->Show();
    if (m_pTitleText)
        m_pTitleText->SetLabel(m_pageTitles[index]);
    // With three pages, index 2 is the last: Finish appears while Finish Now and Continue are
    // hidden.
    const bool last = index == m_pageCount - 1;
    if (m_pFinishNowButton)
        m_pFinishNowButton->Show(!last);
    if (m_pGoBackButton)
        m_pGoBackButton->Show(index > 0);
    if (m_pContinueButton)
        m_pContinueButton->Show(!last);
    if (m_pFinishButton)
        m_pFinishButton->Show(last);
    wxButton* defaultButton = last ? m_pFinishButton : m_pContinueButton;
    if (defaultButton)
        defaultButton->SetDefault();
    // The sizer gives room to buttons just shown, and takes it from hidden ones, when the layout
    // runs again.
    Layout();
}

void clWizardDialog::OnGoBack(wxCommandEvent&)
{
    ShowPage(m_currentPage - 1);
}

void clWizardDialog::OnContinue(wxCommandEvent&)
{
    ShowPage(m_currentPage + 1);
}

void clWizardDialog::OnCheckForUpdatesClicked(wxCommandEvent&)
{
    // The cast gives null for a missing control or one of another class, and then nothing changes.
    auto* box = wxDynamicCast(FindWindow(kUpdateCheckBoxId), wxCheckBox);
    auto* choice = wxDynamicCast(FindWindow(kUpdateIntervalChoiceId), wxChoice);
    if (box && choice)
        choice->Enable(box->GetValue());
}

void clWizardDialog::OnCheckSoftwareUpdate(wxCommandEvent&)
{
    if (m_frame)
        m_frame->RunUpdater(kSoftwareUpdaterPath);
}

void clWizardDialog::OnCheckProfilesUpdate(wxCommandEvent&)
{
    if (m_frame)
        m_frame->RunUpdater(kProfileUpdaterPath);
}
