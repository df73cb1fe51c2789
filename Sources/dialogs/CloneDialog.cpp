/*
 * Builds a small dialog with a number field from 1 to 100 and two buttons, and hands the chosen
 * number to the caller. Enter in the field and the "Clone it!" button both give the Ok answer; the
 * caller then reads GetNumberOfClones while the dialog object still exists.
 */
#include "dialogs/CloneDialog.h"

#include "controls/wxSpinCtrlDbl.h"
#include "core/clTranslator.h"
#include "dialogs/DialogHelpers.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {
constexpr int kCountLabelId = 10004;
}

CloneDialog::CloneDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
    long style, const wxString& name)
    : wxDialog(parent, id, title, pos, size, style | wxCLOSE_BOX, name)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(
        new wxStaticText(this, kCountLabelId, Translate("Number of clones:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_pCountCtrl = new wxSpinCtrlDbl(this, wxID_ANY, wxT("1"), wxDefaultPosition, wxSize(100, -1),
        wxSP_ARROW_KEYS | wxTE_RIGHT, 1, 100, 1, wxT("wxSpinCtrlDbl"));
    m_pCountCtrl->SetRange(1.0, 100.0);
    m_pCountCtrl->SetIntegerFilter();
    m_pCountCtrl->SetIncrement(1.0);
    // With the initial "1" selected, the first digit typed replaces it instead of being added to
    // it.
    if (m_pCountCtrl->GetTextCtrl())
        m_pCountCtrl->GetTextCtrl()->SelectAll();
    row->Add(m_pCountCtrl, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL);
    top->Add(
        new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxSize(180, -1), wxLI_HORIZONTAL), 0, wxEXPAND | wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, DialogAnswer::Ok, Translate("Clone it!"));
    buttons->Add(ok, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(new wxButton(this, DialogAnswer::Cancel, Translate("Cancel")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    ok->SetDefault();
    SetAffirmativeId(DialogAnswer::Ok);
    SetSizer(top);
    Bind(wxEVT_TEXT_ENTER, &CloneDialog::OnTextEnter, this);
    // Comes after SetSizer, because the fitting step is skipped for a dialog without a sizer.
    FinishDialogSettings(this);
}

// The spin control is a child of the dialog and is destroyed with it, before the dialog's own window.
CloneDialog::~CloneDialog() = default;

int CloneDialog::GetNumberOfClones() const
{
    // The cast drops any fraction, so 2.9 would give 2; without a control the answer is 1.
    return m_pCountCtrl ? static_cast<int>(m_pCountCtrl->GetValue()) : 1;
}

void CloneDialog::OnTextEnter(wxCommandEvent&)
{
    // EndModal is valid only while the dialog runs modally; shown otherwise, Enter does nothing
    // here.
    if (IsModal())
        EndModal(DialogAnswer::Ok);
}
