/*
 * Restricts what a text field accepts and moves its text to and from a string. Typed characters
 * are tested one by one in OnChar, while Validate checks the whole text with the same kinds of
 * filter. A paste goes through Validate too, once the new text is in the field. The two free
 * functions hold the rules and touch no window; the class adds the events, the message and the
 * transfer.
 */
#include "controls/QELTextValidator.h"

#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cwctype>

wxIMPLEMENT_DYNAMIC_CLASS(QELTextValidator, wxValidator);

namespace {

bool InList(const wxArrayString& list, const wxString& entry)
{
    // The comparison is case-sensitive.
    return list.Index(entry, true) != wxNOT_FOUND;
}

bool InList(const wxArrayString& list, wxUniChar::value_type code)
{
    // A character matches only an entry of exactly that one character: an entry "ab" admits
    // neither 'a' nor 'b'.
    return InList(list, wxString(wxUniChar(code)));
}

bool IsLetter(wxUniChar::value_type code)
{
    // What counts as a letter beyond ASCII depends on the C locale in force.
    return std::iswalpha(static_cast<wint_t>(code)) != 0;
}
bool IsLetterOrDigit(wxUniChar::value_type code)
{
    return std::iswalnum(static_cast<wint_t>(code)) != 0;
}
bool IsDigit(wxUniChar::value_type code)
{
    return std::iswdigit(static_cast<wint_t>(code)) != 0;
}
bool IsNumberCharacter(wxUniChar::value_type code)
{
    // Tests characters, not the form of a number, so "1e--5" passes as well.
    return IsDigit(code) || code == '+' || code == ',' || code == '-' || code == '.' || code == 'e' || code == 'E';
}

// A character test over the whole text; an empty text passes.
template <typename Test> bool AllCharacters(const wxString& text, Test test)
{
    for (wxUniChar c : text) {
        if (!test(c.GetValue()))
            return false;
    }
    return true;
}

} // namespace

bool QELTextValidatorRefusesChar(
    long style, wxUniChar::value_type code, const wxArrayString& includes, const wxArrayString& excludes)
{
    // Control codes such as Backspace, Tab and Enter pass under every style, or the field could
    // not be edited.
    if (code < 32 || code == 127)
        return false;
    // Filters add up: a character must get past each one that is set. An empty include list
    // therefore refuses every printable character. The whole-text list styles play no part here,
    // as a half-typed entry cannot be judged yet.
    if ((style & QEL_FILTER_INCLUDE_CHAR_LIST) && !InList(includes, code))
        return true;
    if ((style & QEL_FILTER_EXCLUDE_CHAR_LIST) && InList(excludes, code))
        return true;
    if ((style & QEL_FILTER_ASCII) && code >= 128)
        return true;
    if ((style & QEL_FILTER_ALPHA) && !IsLetter(code))
        return true;
    if ((style & QEL_FILTER_ALPHANUMERIC) && !IsLetterOrDigit(code))
        return true;
    if ((style & QEL_FILTER_NUMERIC) && !IsNumberCharacter(code))
        return true;
    return false;
}

wxString QELTextValidatorCheck(
    long style, const wxString& text, const wxArrayString& includes, const wxArrayString& excludes)
{
    // When a whole-text list style is set it alone decides, and the character filters below are
    // not consulted. If both are set, the include rule applies.
    if (style & (QEL_FILTER_INCLUDE_LIST | QEL_FILTER_EXCLUDE_LIST)) {
        const bool listed = InList(includes, text);
        const bool fails = (style & QEL_FILTER_INCLUDE_LIST) ? !listed : listed;
        return fails ? wxString(wxT("'%s' is invalid")) : wxString();
    }
    // The first failing filter supplies the message, an untranslated template with %s for the
    // text; an empty result means the text passed. An empty text passes all of these character
    // filters.
    if ((style & QEL_FILTER_ASCII) && !AllCharacters(text, [](wxUniChar::value_type c) { return c < 128; }))
        return wxT("'%s' should only contain ASCII characters.");
    if ((style & QEL_FILTER_ALPHA) && !AllCharacters(text, IsLetter))
        return wxT("'%s' should only contain alphabetic characters.");
    if ((style & QEL_FILTER_ALPHANUMERIC) && !AllCharacters(text, IsLetterOrDigit))
        return wxT("'%s' should only contain alphabetic or numeric characters.");
    if ((style & QEL_FILTER_NUMERIC) && !AllCharacters(text, IsNumberCharacter))
        return wxT("'%s' should be numeric.");
    if ((style & QEL_FILTER_INCLUDE_CHAR_LIST)
        && !AllCharacters(text, [&includes](wxUniChar::value_type c) { return InList(includes, c); }))
        return wxT("'%s' is invalid");
    if ((style & QEL_FILTER_EXCLUDE_CHAR_LIST)
        && !AllCharacters(text, [&excludes](wxUniChar::value_type c) { return !InList(excludes, c); }))
        return wxT("'%s' is invalid");
    return wxString();
}

// The string is held by pointer and must outlive the validator and its clones. It may be null, in
// which case the transfers leave the text alone and still succeed.
QELTextValidator::QELTextValidator(long style, wxString* value)
    : m_style(style)
    , m_value(value)
{
    Bind(wxEVT_CHAR, &QELTextValidator::OnChar, this);
    Bind(wxEVT_TEXT_PASTE, &QELTextValidator::OnPaste, this);
}

QELTextValidator::QELTextValidator(const QELTextValidator& other)
    : wxValidator()
    , m_style(other.m_style)
    , m_value(other.m_value)
    , m_includes(other.m_includes)
    , m_excludes(other.m_excludes)
    , m_showMessage(other.m_showMessage)
{
    wxValidator::Copy(other);
    // Event bindings are not copied with the object. A window works with a clone of the validator
    // it is given, so without these two lines typing and pasting would go unchecked.
    Bind(wxEVT_CHAR, &QELTextValidator::OnChar, this);
    Bind(wxEVT_TEXT_PASTE, &QELTextValidator::OnPaste, this);
}

wxTextCtrl* QELTextValidator::GetTextCtrl() const
{
    // Null when there is no window or it is not a wxTextCtrl; the callers test for that.
    return wxDynamicCast(GetWindow(), wxTextCtrl);
}

bool QELTextValidator::Validate(wxWindow* parent)
{
    wxTextCtrl* text = GetTextCtrl();
    if (!text)
        return false;
    // A disabled field never blocks a dialog, whatever it contains.
    if (!text->IsEnabled())
        return true;
    const wxString value = text->GetValue();
    const wxString failure = QELTextValidatorCheck(m_style, value, m_includes, m_excludes);
    if (failure.empty())
        return true;
    if (m_showMessage) {
        text->SetFocus();
        // Translated before the value goes in, since the catalogue can know only the template. For
        // "abc" under the numeric filter the English result is "'abc' should be numeric."
        wxString message = wxGetTranslation(failure);
        message.Replace(wxT("%s"), value);
        wxMessageBox(message, wxGetTranslation(wxT("Validation conflict")), wxOK | wxICON_EXCLAMATION, parent);
    }
    return false;
}

bool QELTextValidator::TransferToWindow()
{
    wxTextCtrl* text = GetTextCtrl();
    if (!text)
        return false;
    if (m_value)
        text->SetValue(*m_value);
    return true;
}

bool QELTextValidator::TransferFromWindow()
{
    wxTextCtrl* text = GetTextCtrl();
    if (!text)
        return false;
    if (m_value)
        *m_value = text->GetValue();
    return true;
}

void QELTextValidator::OnChar(wxKeyEvent& event)
{
    if (!GetWindow()) {
        event.Skip();
        return;
    }
    // Special keys (arrows, function keys) carry no character; they always pass.
    const wxChar unicode = event.GetUnicodeKey();
    // Skipping hands the key on to the field; a refused key ends here, with a beep unless
    // validators are set to silent.
    if (unicode == WXK_NONE || !QELTextValidatorRefusesChar(m_style, unicode, m_includes, m_excludes)) {
        event.Skip();
        return;
    }
    if (!wxValidator::IsSilent())
        wxBell();
}

void QELTextValidator::OnPaste(wxClipboardTextEvent& event)
{
    // The toolkit inserts the clipboard text after this notification: check the text once it is in, and put
    // the old text back when the check fails, so that a refused paste changes nothing.
    wxTextCtrl* text = GetTextCtrl();
    // The argument is evaluated now, before the insertion, and so carries the old text. Skip must
    // follow, or the toolkit would not paste at all.
    if (text)
        CallAfter(&QELTextValidator::CheckAfterPaste, text->GetValue());
    event.Skip();
}

void QELTextValidator::CheckAfterPaste(wxString textBefore)
{
    // Looked up again because this runs later, when the window may no longer be set.
    wxTextCtrl* text = GetTextCtrl();
    if (!text)
        return;
    // Any message appears while the pasted text is still visible; the old text returns afterwards.
    // ChangeValue sends no text event, unlike SetValue.
    if (!Validate(text) && text->IsEnabled())
        text->ChangeValue(textBefore);
}
