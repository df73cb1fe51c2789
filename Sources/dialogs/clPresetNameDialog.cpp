/*
 * Builds a small modal dialog that asks for a preset name and hands the entered text back to the
 * caller. The text field filters its input through a validator fed by ExcludedCharacters, so the
 * forbidden characters are listed in one place. AskPresetNameInDialog runs the whole course: it
 * makes the dialog, shows it and reads the field while the dialog still exists.
 */
#include "dialogs/clPresetNameDialog.h"

#include "core/clTranslator.h"
#include "dialogs/DialogHelpers.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <algorithm>

namespace {

constexpr int kMinNameWidth = 100;
constexpr int kNameWidthPadding = 15;

wxTextValidator MakeNameValidator()
{
    wxTextValidator validator(wxFILTER_EXCLUDE_CHAR_LIST);
    wxArrayString excluded;
    for (const wxUniChar c : clPresetNameDialog::ExcludedCharacters())
        excluded.Add(wxString(c));
    validator.SetExcludes(excluded);
    return validator;
}

} // namespace

const wxString& clPresetNameDialog::ExcludedCharacters()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const wxString characters = wxT("/\\:*?<>|");
    return characters;
}

clPresetNameDialog::clPresetNameDialog(wxWindow* parent, wxWindowID id, wxString defaultName, const wxString& title,
    bool showOverwriteNote, wxString label, FrameTheme* theme, const wxPoint& pos, const wxSize& size, long style,
    const wxString& name)
    : wxDialog(parent, id, title, pos, size, style | wxCLOSE_BOX, name)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    m_pLabel = new wxStaticText(this, wxID_ANY, label);
    nameRow->Add(m_pLabel, 0, wxTOP, 3);

    int textWidth = 0;
    int textHeight = 0;
    GetTextExtent(defaultName, &textWidth, &textHeight);
    // A default name 60 pixels wide gives max(60, 100) + 15 = 115 pixels, one of 180 pixels gives
    // 195.
    const int width = std::max(textWidth, kMinNameWidth) + kNameWidthPadding;
    m_pNameTextCtrl
        = new wxTextCtrl(this, wxID_ANY, defaultName, wxDefaultPosition, wxSize(width, -1), 0, MakeNameValidator());
    m_pNameTextCtrl->SetMaxLength(kMaxNameLength);
    nameRow->Add(m_pNameTextCtrl, 1, wxEXPAND | wxLEFT, 10);
    top->Add(nameRow, 0, wxEXPAND | wxALL, 15);

    // Without the note m_pNote stays null, and so does the result of GetNoteText.
    if (showOverwriteNote) {
        auto* noteRow = new wxBoxSizer(wxHORIZONTAL);
        m_pNote = new wxStaticText(this, wxID_ANY,
            Translate("Leaving the name unchanged will cause the existing preset to be overwritten."),
            wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
        noteRow->Add(m_pNote, 0, wxTOP, 13);
        top->Add(noteRow, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 15);
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, DialogAnswer::Ok, Translate("OK"));
    buttons->Add(ok, 0);
    buttons->Add(new wxButton(this, DialogAnswer::Cancel, Translate("Cancel")), 0, wxLEFT | wxRIGHT, 10);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxTOP | wxBOTTOM, 15);
    ok->SetDefault();
    // wxDialog runs the validators when the button with the affirmative id is pressed, and closes
    // if they accept the text.
    SetAffirmativeId(DialogAnswer::Ok);

    top->Layout();
    SetSizer(top);
    m_pNameTextCtrl->SetFocus();
    // With the text selected, the first key typed replaces the suggested name.
    m_pNameTextCtrl->SelectAll();
    FinishDialogSettings(this, DialogFinish { theme, true });
}

bool AskPresetNameInDialog(FrameTheme* theme, wxWindow* parent, const wxString& initial, const wxString& prompt,
    bool existingNote, wxString& name)
{
    clPresetNameDialog dialog(parent, wxID_ANY, initial, Translate("Preset name"), existingNote, prompt, theme);
    ModalDialogScope modal;
    // Any other answer leaves name as the caller passed it.
    if (dialog.ShowModal() != DialogAnswer::Ok)
        return false;
    name = dialog.m_pNameTextCtrl->GetValue();
    return true;
}
