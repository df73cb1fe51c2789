// Asks for the name of a preset: a name a file name can hold (none of / \ : * ? < > |). What the name
// means, and whether it is empty or taken, is the owner's business.
#pragma once

#include <wx/dialog.h>

class FrameTheme;
class wxStaticText;
class wxTextCtrl;

class clPresetNameDialog : public wxDialog {
public:
    // title and label are shown as given (the owner translates them); the note tells that keeping the name
    // overwrites the stored preset. theme: the colour theme the dialog takes (none when null).
    clPresetNameDialog(wxWindow* parent, wxWindowID id, wxString defaultName, const wxString& title,
        bool showOverwriteNote, wxString label, FrameTheme* theme, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE,
        const wxString& name = wxT("dialogBox"));

    // Characters a preset name cannot hold.
    static const wxString& ExcludedCharacters();
    static constexpr int kMaxNameLength = 48;

    // The owner reads the name from it after OK and may lower its maximum length before showing the dialog.
    wxTextCtrl* m_pNameTextCtrl = nullptr;

    wxStaticText* GetNoteText() const { return m_pNote; }

private:
    wxStaticText* m_pLabel = nullptr;
    wxStaticText* m_pNote = nullptr;
};

// Asks the name in the dialog under the title "Preset name", counted as one of the program's modal dialogs:
// true with the entered name after OK, false after Cancel. The shape of the pages' preset name question, with the
// theme the dialog takes first.
bool AskPresetNameInDialog(FrameTheme* theme, wxWindow* parent, const wxString& initial, const wxString& prompt,
    bool existingNote, wxString& name);
