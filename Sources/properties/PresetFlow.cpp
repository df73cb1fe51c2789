/*
 * Settles a name with the user, then looks it up in the choice: an unknown name gets a new ticket
 * and entry, a known one is overwritten unless it is the placeholder or locked. Preset ids travel
 * as the entries' client data. The page's callbacks do the reading and writing, and none of them
 * but isLocked runs before the name is settled, so a cancel changes nothing.
 */
#include "properties/PresetFlow.h"

#include "core/clTranslator.h"
#include "properties/GroupHelpers.h"
#include "properties/color/ColorPresets.h"

#include <wx/choice.h>

using propertygroup::DataValue;
using propertygroup::FrameBusy;

namespace {

// With nothing selected the caller's fallback comes back; AskTargetName passes the placeholder, so
// that case counts as "None".
int SelectedData(const wxChoice& choice, int fallback)
{
    const int selection = choice.GetSelection();
    return selection == wxNOT_FOUND ? fallback : DataValue(choice.GetClientData(static_cast<unsigned int>(selection)));
}

bool IsLocked(const PresetFlowSteps& steps, int presetId)
{
    // Negative ids, such as the default placeholder -2, never reach the page's callback.
    return presetId >= 0 && steps.isLocked && steps.isLocked(presetId);
}

// The name the user settled on, a copy's name when they kept the existing preset; false when they cancelled.
bool AskTargetName(wxWindow* page, const wxChoice& choice, const PresetFlowSteps& steps, wxString& name)
{
    const wxArrayString entries = choice.GetStrings();
    const int selected = SelectedData(choice, steps.placeholder);
    // A locked preset is not offered for overwriting: a new name is suggested instead.
    const bool suggestSelected = selected != steps.placeholder && !IsLocked(steps, selected);
    const wxString suggestion = suggestSelected
        ? choice.GetStringSelection()
        : SuggestPresetName(entries, steps.namePrefix, static_cast<int>(entries.GetCount()));
    // Lives until the function returns, so it spans both the name prompt and the overwrite
    // question.
    FrameBusy frameBusy(steps.busyFrame);
    if (!AskPresetName(page, suggestion, steps.prompt, suggestSelected, name))
        return false;
    // An empty answer accepts the suggestion; if that is the selected preset's name, the overwrite
    // question below still follows.
    if (name.empty())
        name = suggestion;
    if (FindPresetEntry(entries, name) < 0)
        return true;
    const wxString copy = MakePresetCopyName(entries, name, kPresetCopySuffix);
    const wxString question = Translate("Do you want to overwrite existing preset?") + "\n" + Translate("If not ")
        + "\"" + copy + "\"" + Translate(" will be created.");
    // Only "No" switches to the copy's name, e.g. "Fine Copy 1" for a taken "Fine"; the caller
    // then creates it as a new preset.
    if (AskPresetYesNo(nullptr, question, Translate("Preset name")) == kPresetAnswerNo)
        name = copy;
    return true;
}

} // namespace

PresetFlowEnd AddOrOverwritePreset(wxWindow* page, wxChoice& choice, const PresetFlowSteps& steps)
{
    wxString name;
    if (!AskTargetName(page, choice, steps, name))
        return PresetFlowEnd::Cancelled;
    // Looked up afresh, because the settled name may be the copy's and not the one typed.
    const int index = FindPresetEntry(choice.GetStrings(), name);
    if (steps.readControls)
        steps.readControls();
    if (index < 0) {
        // A page without createTicket ends like a server refusal: -1, and no entry is added.
        const int id = steps.createTicket ? steps.createTicket() : -1;
        if (id < 0) {
            FrameBusy frameBusy(steps.busyFrame);
            ShowPresetMessage(
                page, Translate("The server did not create the preset."), Translate("Add or overwrite preset"), true);
            return PresetFlowEnd::NotCreated;
        }
        // The entry is appended and selected before the created callback, which relies on both.
        choice.SetSelection(choice.Append(name, propertygroup::Data(id)));
        if (steps.created)
            steps.created(id, name);
        return PresetFlowEnd::Created;
    }
    // Selected before the check below, so a refused preset stays selected as well.
    choice.SetSelection(index);
    const int id = DataValue(choice.GetClientData(static_cast<unsigned int>(index)));
    // "None" is no preset, and a default preset keeps its values: there is nothing to overwrite.
    if (id == steps.placeholder || IsLocked(steps, id)) {
        FrameBusy frameBusy(steps.busyFrame);
        ShowPresetMessage(nullptr,
            name + Translate(" preset cannot be overwritten because you have selected the name of a default preset."),
            steps.refusedTitle, false);
        return PresetFlowEnd::Refused;
    }
    if (steps.overwrite)
        steps.overwrite(id, name);
    return PresetFlowEnd::Overwritten;
}
