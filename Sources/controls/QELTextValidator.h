// The program's text validator: filters keys while the user types, checks the whole value on demand,
// moves the text to and from a bound string, and checks the text again after a paste.
#pragma once

#include <wx/arrstr.h>
#include <wx/validate.h>

class wxTextCtrl;

// Filter style bits; they combine.
enum : long {
    QEL_FILTER_ASCII = 1,
    QEL_FILTER_ALPHA = 2,
    QEL_FILTER_ALPHANUMERIC = 4,
    QEL_FILTER_NUMERIC = 8,
    QEL_FILTER_INCLUDE_LIST = 16,
    QEL_FILTER_EXCLUDE_LIST = 32,
    QEL_FILTER_INCLUDE_CHAR_LIST = 64,
    QEL_FILTER_EXCLUDE_CHAR_LIST = 128,
};

// True when the style refuses the typed character (codes below 32 and 127 always pass).
bool QELTextValidatorRefusesChar(
    long style, wxUniChar::value_type code, const wxArrayString& includes, const wxArrayString& excludes);
// The untranslated failure message of the whole-value check ("'%s' should be numeric."), empty when the text passes.
wxString QELTextValidatorCheck(
    long style, const wxString& text, const wxArrayString& includes, const wxArrayString& excludes);

class QELTextValidator : public wxValidator {
public:
    explicit QELTextValidator(long style = 0, wxString* value = nullptr);
    QELTextValidator(const QELTextValidator& other);
    QELTextValidator& operator=(const QELTextValidator&) = delete;

    wxObject* Clone() const override { return new QELTextValidator(*this); }

    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

    long GetStyle() const { return m_style; }
    void SetStyle(long style) { m_style = style; }
    // Allowed whole values (styles 16 and 32) or allowed characters (style 64), one character an entry.
    wxArrayString& GetIncludes() { return m_includes; }
    // Forbidden characters (style 128), one character an entry.
    wxArrayString& GetExcludes() { return m_excludes; }
    void SetExcludes(const wxArrayString& excludes) { m_excludes = excludes; }
    void SetShowMessage(bool show) { m_showMessage = show; }
    bool GetShowMessage() const { return m_showMessage; }

private:
    wxTextCtrl* GetTextCtrl() const;
    void OnChar(wxKeyEvent& event);
    void OnPaste(wxClipboardTextEvent& event);
    void CheckAfterPaste(wxString textBefore);

    long m_style = 0;
    wxString* m_value = nullptr;
    wxArrayString m_includes;
    wxArrayString m_excludes;
    bool m_showMessage = false;

    wxDECLARE_DYNAMIC_CLASS(QELTextValidator);
};
