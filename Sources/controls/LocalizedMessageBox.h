// The program's message box: a wrapped message with the message icon and one to three buttons chosen by a style
// number (0 to 6), translated button words, the dialog colours of the theme, centred on the screen.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <vector>

class wxSizer;

// What a style shows: buttons left to right, the escape id (-1: none set), the default for a caller's -1 (-1: none),
// and the English words that the box sets as labels (empty: the layout's labels stay).
struct MessageBoxStyleInfo {
    std::vector<int> buttons;
    int escapeId = -1;
    int defaultId = -1;
    std::vector<wxString> labels;
};

MessageBoxStyleInfo GetMessageBoxStyleInfo(int style);

// Rebuilds a message so that no line is wider than width, measured by `measure`; existing line breaks stay and
// every chunk keeps its trailing blank.
wxString WrapMessageText(const wxString& message, int width, const std::function<int(const wxString&)>& measure);

// The generated layout of the box: the icon and message of GeneratedDialogId, the buttons of DialogAnswer.
wxSizer* CreateLocalizedMessageDialog(wxWindow* parent, bool fit, bool setSizer);

class LocalizedMessageBox : public wxDialog {
public:
    LocalizedMessageBox(wxWindow* parent, wxWindowID id, const wxString& message, const wxString& title, int style,
        int wrapWidth, int defaultButton = -1, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize);

    // Centres the box on the screen and shows it modally; the id of the button that ended it.
    int ShowCentred();

    int GetStyle() const { return m_style; }
    wxString WrapMessage(const wxString& message, int width) const;

private:
    void ArrangeButtons();
    void SetButtonLabels();
    void SetDefaultButton(int id);
    void OnYesNoButton(wxCommandEvent& event);

    int m_style = 0;
};
