// What the colour adjustment and colour management pages share about their presets: the questions they ask
// (behind one replaceable table, so that window tests can answer them), the names they suggest, the check that
// no job uses a preset and the path of a preset's ticket file.
#pragma once

#include "controls/DialogIds.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>

class ComGUIManager;
class wxWindow;

// Sets a group's busy flag for a scope and puts back what it was, so that scopes nest.
class ScopedBusy {
public:
    explicit ScopedBusy(bool& flag)
        : m_flag(flag)
        , m_previous(flag)
    {
        m_flag = true;
    }
    ~ScopedBusy() { m_flag = m_previous; }
    ScopedBusy(const ScopedBusy&) = delete;
    ScopedBusy& operator=(const ScopedBusy&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

enum PresetAnswer : int { kPresetAnswerYes = DialogAnswer::Yes, kPresetAnswerNo = DialogAnswer::No };

// The preset name question: true with the entered name, false when cancelled. existingNote switches on the
// note that leaving the name unchanged overwrites the preset.
using PresetNameQuestion = std::function<bool(
    wxWindow* parent, const wxString& initial, const wxString& prompt, bool existingNote, wxString& name)>;

// The program's preset name dialog lives above the pages; the main window hands it down at start-up.
void InstallPresetNameDialog(PresetNameQuestion dialog);

struct ColorPageDialogs {
    // Answers the preset name question in place of the installed dialog (window tests script it here).
    PresetNameQuestion askName;
    // A yes/no question in the program's message box: kPresetAnswerYes or kPresetAnswerNo.
    std::function<int(wxWindow* parent, const wxString& message, const wxString& title)> askYesNo;
    // A message with an OK button; error tells the error icon from the warning icon.
    std::function<void(wxWindow* parent, const wxString& message, const wxString& title, bool error)> showMessage;
    // Shows a file or folder in the file browser.
    std::function<bool(const wxString& path)> reveal;
};

ColorPageDialogs& GetColorPageDialogs();
void ResetColorPageDialogs();

bool AskPresetName(
    wxWindow* parent, const wxString& initial, const wxString& prompt, bool existingNote, wxString& name);
int AskPresetYesNo(wxWindow* parent, const wxString& message, const wxString& title);
void ShowPresetMessage(wxWindow* parent, const wxString& message, const wxString& title, bool error);
bool RevealPresetPath(const wxString& path);

// prefix + n for the first n from start on that no entry equals, ignoring case.
wxString SuggestPresetName(const wxArrayString& entries, const wxString& prefix, int start);

// name + suffix + n, n one more than the entries that begin with name + suffix; a number that would give the
// name of an existing entry (ignoring case) is passed over, so that a copy never replaces a preset.
wxString MakePresetCopyName(const wxArrayString& entries, const wxString& name, const wxString& suffix);

// Index of the first entry equal to the name ignoring case; -1 when none is.
int FindPresetEntry(const wxArrayString& entries, const wxString& name);

enum class PresetUse { Unused, InUse, Unknown };

// Whether a job ticket names the preset at idPath. The text lists up to ten job ids, each followed by a blank,
// then "..." when more jobs use it. Unknown when the server's job list cannot be read.
PresetUse FindJobsUsingPreset(ComGUIManager* access, const char* idPath, int presetId, wxString& jobs);

// <install folder>/Tickets/<prefix><id as four digits>.xml
wxString PresetTicketFilePath(ComGUIManager* access, const wxString& prefix, int presetId);
