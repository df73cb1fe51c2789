// Asks how many clones of the selected layout pages to make.
#pragma once

#include <wx/dialog.h>

class wxSpinCtrlDbl;

class CloneDialog : public wxDialog {
public:
    CloneDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE,
        const wxString& name = wxT("dialogBox"));
    ~CloneDialog() override;

    // The count chosen, truncated toward zero; the spin control keeps it within 1 to 100.
    int GetNumberOfClones() const;
    wxSpinCtrlDbl* GetCountControl() const { return m_pCountCtrl; }

    // The most pastes a clone command makes, whatever the dialog answered.
    static constexpr int kMaxClones = 100;

private:
    void OnTextEnter(wxCommandEvent& event);

    wxSpinCtrlDbl* m_pCountCtrl = nullptr;
};
