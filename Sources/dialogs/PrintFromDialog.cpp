/*
 * Turns a ready-made device page layout into a small modal question about the print range and the
 * number of copies. The constructor builds the layout, hides its device part, looks up the
 * remaining controls by id, sets their starting state and only then connects the event handlers.
 * While the dialog is open, the handlers keep the page field and the sort box enabled only when
 * they apply. The answer stays in the controls until WriteToJobTicket copies it into a job's
 * ticket, so the dialog object must still exist at that call.
 */
#include "dialogs/PrintFromDialog.h"

#include "controls/wxSpinCtrlDbl.h"
#include "core/ComGUIManager.h"
#include "core/WindowTree.h"
#include "core/clTranslator.h"
#include "dialogs/DialogHelpers.h"
#include "properties/print/PrintPageBuilders.h"
#include "properties/print/clPropertyDevice.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace {

// The dialog is the device page's print range part: its controls keep the page's ids.
namespace Id = DevicePageId;

// Gives null when the id is missing or belongs to another control class. The assertion reports
// this only in builds with wxWidgets assertions enabled, so users of the stored pointers test them
// for null.
template <typename T> T* FindById(wxWindow* parent, int id)
{
    T* control = wxDynamicCast(parent->FindWindow(id), T);
    wxASSERT_MSG(control, "print range control missing from the device page layout");
    return control;
}

} // namespace

PrintFromDialog::PrintFromDialog(wxWindow* parent, wxWindowID id, const wxString& title)
    : wxDialog(parent, id, title)
{
    CreateControls();
    InitControls();
    // Bound after InitControls, so events raised while the starting values are set do not reach
    // these handlers.
    Bind(wxEVT_RADIOBUTTON, &PrintFromDialog::OnPrintAll, this, Id::AllPages);
    Bind(wxEVT_RADIOBUTTON, &PrintFromDialog::OnPrintPages, this, Id::SelectedPages);
    Bind(wxEVT_TEXT, &PrintFromDialog::OnCopiesChanged, this, Id::Copies);
    Bind(wxEVT_SPINCTRL, &PrintFromDialog::OnCopiesChanged, this, Id::Copies);
}

void PrintFromDialog::CreateControls()
{
    wxSizer* top = CreateDevicePage(this, true, true);
    // Only the print range part of the device page is asked here.
    if (wxSizer* device = FindSizerOfControl(this, Id::DeviceChoice)) {
        // The device controls are hidden, not destroyed: they remain children of the dialog and
        // can still be found by id.
        device->ShowItems(false);
        top->Hide(device);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The stretching spacer takes the spare width and pushes both buttons to the right edge.
    buttons->Add(20, 20, 1, wxEXPAND);
    auto* ok = new wxButton(this, DialogAnswer::Ok, Translate("OK"));
    buttons->Add(ok, 0, wxALL, 5);
    buttons->Add(new wxButton(this, DialogAnswer::Cancel, Translate("Cancel")), 0, wxALL, 5);
    top->Add(buttons, 0, wxEXPAND);
    ok->SetDefault();
    SetAffirmativeId(DialogAnswer::Ok);
    SetEscapeId(DialogAnswer::Cancel);
    top->SetSizeHints(this);
    Layout();

    m_pPrintAllRadioBtn = FindById<wxRadioButton>(this, Id::AllPages);
    m_pPrintPageRadioBtn = FindById<wxRadioButton>(this, Id::SelectedPages);
    m_pPrintPagesTextCtrl = FindById<wxTextCtrl>(this, Id::PagesText);
    m_pCopiesSpinCtrl = FindById<wxSpinCtrlDbl>(this, Id::Copies);
    m_pSortCopiesCheckBox = FindById<wxCheckBox>(this, Id::SortCopies);
}

void PrintFromDialog::InitControls()
{
    if (m_pCopiesSpinCtrl) {
        m_pCopiesSpinCtrl->SetIntegerFilter();
        m_pCopiesSpinCtrl->SetIncrement(1.0);
        m_pCopiesSpinCtrl->SetRange(1.0, kCopiesMax);
        if (m_pCopiesSpinCtrl->GetValue() < 1.0)
            m_pCopiesSpinCtrl->SetValue(1.0);
    }
    if (m_pPrintPagesTextCtrl) {
        // SetValidator stores its own clone, so a local validator is enough. Digits, hyphen and
        // comma cover input such as 1,3,5-12; a space cannot be typed.
        wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST);
        validator.SetCharIncludes(wxT("0123456789-,"));
        m_pPrintPagesTextCtrl->SetValidator(validator);
        m_pPrintPagesTextCtrl->Disable();
    }
    if (m_pSortCopiesCheckBox)
        m_pSortCopiesCheckBox->Disable();
    // Setting a radio button from code raises no event, which is why the page field is disabled by
    // hand above.
    if (m_pPrintAllRadioBtn)
        m_pPrintAllRadioBtn->SetValue(true);
    RelabelControl(this, Id::PrintHeading, "Print");
    RelabelControl(this, Id::AllPages, "All");
    RelabelControl(this, Id::SelectedPages, "Page/Sheet:");
    RelabelControl(this, Id::CopiesLabel, "Copies:");
    RelabelControl(this, Id::Hint, "Enter page numbers and/or page ranges separated by commas. For example: 1,3,5-12");
    RelabelControl(this, Id::SortCopies, "Sort copies");
    if (auto* hint = wxDynamicCast(FindWindow(Id::Hint), wxStaticText)) {
        hint->SetForegroundColour(wxColour(96, 96, 96));
        // The layout's fixed height cuts the translated hint; it takes the lines its words need.
        const int width = hint->GetSize().GetWidth();
        // A height of -1 lifts the fixed height while the width stays. After wrapping, the best
        // size includes the added lines and becomes the new minimum.
        hint->SetMinSize(wxSize(width, -1));
        hint->Wrap(width);
        hint->SetMinSize(hint->GetBestSize());
    }
    Layout();
    // The new labels and the wrapped hint change the space needed, so the size hints from
    // CreateControls are computed again.
    GetSizer()->SetSizeHints(this);
    Fit();
}

// Text that parses to 1..kCopiesMax wins over the control's value; an empty field, 0 or a larger
// number falls back to that value.
int PrintFromDialog::GetCopies() const
{
    if (!m_pCopiesSpinCtrl)
        return 1;
    // The field may hold typed text that the control has not taken over yet.
    long typed = 0;
    if (m_pCopiesSpinCtrl->GetTextCtrl() && m_pCopiesSpinCtrl->GetTextCtrl()->GetValue().ToLong(&typed) && typed >= 1
        && typed <= kCopiesMax)
        return static_cast<int>(typed);
    return static_cast<int>(m_pCopiesSpinCtrl->GetValue());
}

// Three copies write CopyCount 3 and ActivateCopyCount 1; a single copy writes 1 and 0.
void PrintFromDialog::WriteToJobTicket(ComGUIManager* access, long jobId) const
{
    if (!access)
        return;
    const int id = static_cast<int>(jobId);
    const int copies = GetCopies();
    access->SetTicketInt(kTicketKindJob, id, "Output/CopyCount", copies, -1, 1);
    access->SetTicketInt(kTicketKindJob, id, "Output/ActivateCopyCount", copies > 1 ? 1 : 0, -1, 1);
    const wxString pages = m_pPrintPagesTextCtrl ? m_pPrintPagesTextCtrl->GetValue() : wxString();
    // An empty page field counts as printing everything. PrintPages is then not written, and
    // PrintPagesUsed 0 marks it as unused.
    const bool usePages = m_pPrintPageRadioBtn && m_pPrintPageRadioBtn->GetValue() && !pages.empty();
    access->SetTicketInt(kTicketKindJob, id, "Output/PrintPagesUsed", usePages ? 1 : 0, -1, 1);
    if (usePages)
        access->SetTicketString(kTicketKindJob, id, "Output/PrintPages", pages, -1, 1);
    const bool sort = m_pSortCopiesCheckBox && m_pSortCopiesCheckBox->GetValue();
    access->SetTicketInt(kTicketKindJob, id, "Output/SortCopies", sort ? 1 : 0, -1, 1);
}

// The text is kept, so switching back to selected pages brings it up again.
void PrintFromDialog::OnPrintAll(wxCommandEvent&)
{
    if (m_pPrintPagesTextCtrl)
        m_pPrintPagesTextCtrl->Disable();
}

void PrintFromDialog::OnPrintPages(wxCommandEvent&)
{
    if (!m_pPrintPagesTextCtrl)
        return;
    m_pPrintPagesTextCtrl->Enable();
    if (m_pPrintPagesTextCtrl->GetValue().empty())
        m_pPrintPagesTextCtrl->SetValue(wxT("1"));
}

// Asks GetCopies, so a typed number counts before the control has taken it over. Skip passes the
// event on to further handlers.
void PrintFromDialog::OnCopiesChanged(wxCommandEvent& event)
{
    if (m_pSortCopiesCheckBox)
        m_pSortCopiesCheckBox->Enable(GetCopies() > 1);
    event.Skip();
}
