// Asks, before a print, which pages of the selected jobs to print, how many copies and whether the copies
// are sorted, and writes the answer into a job's ticket. Built once by the main window and reused, so the
// last answers stay for the next print.
#pragma once

#include <wx/dialog.h>

class ComGUIManager;
class wxCheckBox;
class wxRadioButton;
class wxSpinCtrlDbl;
class wxTextCtrl;

class PrintFromDialog : public wxDialog {
public:
    PrintFromDialog(wxWindow* parent, wxWindowID id, const wxString& title);

    // Writes copies, page range and sorting into the job ticket; nothing without a ticket access object.
    void WriteToJobTicket(ComGUIManager* access, long jobId) const;

    // The copies shown, truncated to a whole number.
    int GetCopies() const;

    wxRadioButton* m_pPrintAllRadioBtn = nullptr;
    wxRadioButton* m_pPrintPageRadioBtn = nullptr;
    wxTextCtrl* m_pPrintPagesTextCtrl = nullptr;
    wxSpinCtrlDbl* m_pCopiesSpinCtrl = nullptr;
    wxCheckBox* m_pSortCopiesCheckBox = nullptr;

private:
    void CreateControls();
    void InitControls();
    void OnPrintAll(wxCommandEvent& event);
    void OnPrintPages(wxCommandEvent& event);
    void OnCopiesChanged(wxCommandEvent& event);
};
