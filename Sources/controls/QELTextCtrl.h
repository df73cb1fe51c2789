// Text fields of the program: QELTextCtrl reports a lost focus to its parent only when the user changed the
// text meanwhile; clTextCtrl lets the main frame's Cut, Copy and Paste act on it while it has the focus.
#pragma once

#include <wx/textctrl.h>

class QELTextCtrl : public wxTextCtrl {
public:
    QELTextCtrl() { BindFocusEvents(); }
    QELTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
        const wxValidator& validator = wxDefaultValidator, const wxString& name = wxTextCtrlNameStr);

    // The text at the last focus gain; the spin control's field reads and replaces it.
    const wxString& GetRememberedText() const { return m_rememberedText; }
    void SetRememberedText(const wxString& text) { m_rememberedText = text; }

protected:
    void OnFocusGained(wxFocusEvent& event);
    void OnFocusLost(wxFocusEvent& event);

    wxString m_rememberedText;

private:
    void BindFocusEvents();
};

class clTextCtrl : public wxTextCtrl {
public:
    clTextCtrl() = default;
    clTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
        const wxValidator& validator = wxDefaultValidator, const wxString& name = wxTextCtrlNameStr);

private:
    void OnFocusGained(wxFocusEvent& event);
    void OnFocusLost(wxFocusEvent& event);
};
