// The add-or-overwrite flow behind a page's "+" preset button: ask for a name, offer a copy when the name is
// taken, then create the preset or overwrite the one of that name. The page supplies its texts and what it writes.
#pragma once

#include <wx/string.h>

#include <functional>

class FrameDialogs;
class wxChoice;
class wxWindow;

// What a copy of a preset is called: name + suffix + number ("Fine Copy 1"), on every page that offers copies.
constexpr const char kPresetCopySuffix[] = " Copy ";

struct PresetFlowSteps {
    // Translated texts: the prefix of a suggested new name ("Color Adjustment "), the name prompt, and the title
    // of the message that refuses to overwrite a default preset.
    wxString namePrefix;
    wxString prompt;
    wxString refusedTitle;
    // Kept busy while a question or message is open; none when null.
    FrameDialogs* busyFrame = nullptr;
    // The client data of the choice's "None" entry, which stands for no preset.
    int placeholder = -2;
    // Whether a preset is one the user may not overwrite; none is when empty.
    std::function<bool(int presetId)> isLocked;
    // Takes the page's values into the group's members before anything is written.
    std::function<void()> readControls;
    // Creates the preset's ticket: its id, negative when the server refused.
    std::function<int()> createTicket;
    // The new preset, already appended to the choice and selected: write its name and values.
    std::function<void(int presetId, const wxString& name)> created;
    // The existing preset of that name, selected: write the page's values into it.
    std::function<void(int presetId, const wxString& name)> overwrite;
};

enum class PresetFlowEnd { Cancelled, NotCreated, Created, Overwritten, Refused };

// Runs the flow on the page's preset choice. The questions and messages go through the colour pages' dialogs
// (ColorPresets.h), so that window tests answer them.
PresetFlowEnd AddOrOverwritePreset(wxWindow* page, wxChoice& choice, const PresetFlowSteps& steps);
