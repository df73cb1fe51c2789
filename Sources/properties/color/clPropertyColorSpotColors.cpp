/*
 * Keeps the spot colour page in step with a ticket and manages the .bct preset files in the
 * server's folder. LoadFromTicket fills the members, MembersToControls shows them,
 * ControlsToMembers reads the page back, and SaveToTicket writes the values whose controls were
 * marked modified, so ControlsToMembers has to run before it. In job mode the colour table is
 * built from the colours in the job's ticket, otherwise from the chosen preset file. User input
 * goes through OnCommand, and the shared busy flag stops changes made by the code itself from
 * being handled as input.
 */
#include "properties/color/clPropertyColorSpotColors.h"

#include "core/CodePageText.h"
#include "core/ComGUIManager.h"
#include "core/Logger.h"
#include "core/ServerCommands.h"
#include "core/clTranslator.h"
#include "editors/SpotColorLibrary.h"
#include "editors/wxSpotGrid.h"
#include "properties/GroupHelpers.h"
#include "properties/PresetFlow.h"
#include "properties/color/ColorPresets.h"
#include "properties/color/JobSpotColors.h"

#include <wx/choice.h>
#include <wx/event.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

using propertygroup::Data;
using propertygroup::DataValue;
using propertygroup::FrameBusy;

namespace {

namespace Id = SpotColorsId;
// Client data of the "None" entry, and also the fallback when nothing is selected. Preset files
// carry 0, so a comparison with this value tells whether a file is chosen.
constexpr int kPlaceholder = -2;
// A twelfth matching job adds "..." to the message instead of its number and ends the search.
constexpr int kMaxListedJobs = 11;
// The three arrays here and the local value arrays share one index order: cyan, magenta, yellow,
// black. Reordering one of them alone would write a value under another channel's path.
const int kWarningFields[4] = { Id::CyanField, Id::MagentaField, Id::YellowField, Id::BlackField };
const char* const kDefaultWarning[4] = { "0", "50", "100", "0" };
const char* const kWarningPaths[4] = { "Workflow/DefaultSpotColorValue/Cyan", "Workflow/DefaultSpotColorValue/Magenta",
    "Workflow/DefaultSpotColorValue/Yellow", "Workflow/DefaultSpotColorValue/Black" };

// Accepts both kinds of slash whatever the platform: "$(SPOTCOLORTAB)\Foo.bct" gives "Foo.bct",
// and a path without a slash comes back whole.
wxString FileName(const wxString& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == wxString::npos ? path : path.substr(slash + 1);
}

// The test ignores case but the rest of the name keeps its own: "Foo.BCT" gives "Foo".
wxString WithoutExtension(const wxString& name)
{
    return name.Lower().EndsWith(".bct") ? name.substr(0, name.length() - 4) : name;
}

// A preset name becomes a file name in the server's folder: one plain component.
bool IsPlainFileName(const wxString& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const wxUniChar c : name) {
        // Separators and the colon would let a name point outside the preset folder, since callers
        // append it to the folder path unchanged.
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

// One query shared by all instances of the group. As a function-local static it is created on
// first use, so it can be set before any page exists.
clPropertyColorSpotColors::SelectedCollectionQuery& SelectedCollection()
{
    static clPropertyColorSpotColors::SelectedCollectionQuery query;
    return query;
}

} // namespace

clPropertyColorSpotColors::clPropertyColorSpotColors(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
{
}

// Null when the page has no grid, so callers test the result before using it.
wxSpotGrid* clPropertyColorSpotColors::Grid() const
{
    return FindControl<wxSpotGrid>(m_pPage, Id::Grid);
}

// Empty without ticket access or without a configured folder. SavePresetFile checks for that
// before it writes.
wxString clPropertyColorSpotColors::PresetFolder() const
{
    if (!m_pTicketAccess)
        return wxString();
    return m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, "System/Folders/SpotcolorTable", wxString());
}

bool clPropertyColorSpotColors::StepRepeat() const
{
    return m_pTicketAccess && m_pTicketAccess->GetTicketInt(m_nTicketKind, m_nTicketId, "StepRepeat/Active", 0) != 0;
}

// Besides the list, the grid is given the current separation names and ink channels, so those
// members must be up to date before this is called.
void clPropertyColorSpotColors::FillGrid(const SpotColorEntryArray& list)
{
    wxSpotGrid* grid = Grid();
    if (!grid)
        return;
    grid->FillFromList(list, m_aSeparationNames, m_aInkChannels, StepRepeat());
    grid->CommitEditor();
}

void clPropertyColorSpotColors::CommitGridEditor()
{
    if (wxSpotGrid* grid = Grid())
        grid->CommitEditor();
}

// ---- page

void clPropertyColorSpotColors::AttachPage(wxWindow* page)
{
    m_pPage = page;
    if (!page)
        return;
    // Filling the controls can raise change events; OnCommand drops them while this flag is set.
    ScopedBusy busy(m_bBusy);
    m_nFirstControlId = Id::First;
    m_nLastControlId = Id::Last;
    // The client data is the value stored in the ticket, not the list index: "Enable" sits at
    // index 1 but stores 2, which is also the default used when loading.
    if (auto* choice = FindControl<wxChoice>(page, Id::SeparationChoice)) {
        choice->Clear();
        choice->Append(Translate("Disable"), Data(1));
        choice->Append(Translate("Enable"), Data(2));
        choice->Append(Translate("Force"), Data(3));
    }
    const struct {
        int id;
        const char* text;
    } labels[] = { { Id::SeparationTitle, "Color separation" }, { Id::SeparationLabel, "In-RIP separation:" },
        { Id::OverprintCheck, "Simulate overprinting in composite jobs" }, { Id::UnknownTitle, "Unknown spot colors" },
        { Id::ReplaceCheck, "Replace unknown spot colors with warning color" }, { Id::CyanCaption, "C:" },
        { Id::MagentaCaption, "M:" }, { Id::YellowCaption, "Y:" }, { Id::BlackCaption, "K:" },
        { Id::DefaultButton, "Default" }, { Id::PresetTitle, "Spot color preset" }, { Id::PresetLabel, "Preset:" },
        { Id::DefinitionsTitle, "Spot color definitions" } };
    for (const auto& label : labels)
        SetLabel(page, label.id, Translate(label.text));
    SetLabel(page, Id::Swatch, wxString());
    SetToolTip(page, Id::AddPresetButton, Translate("Add or overwrite preset"), 0);
    SetToolTip(page, Id::RemovePresetButton, Translate("Remove preset"), 0);
    SetToolTip(page, Id::RevealPresetButton, Translate("Reveal in Explorer"), 0);
    // Four digits can still be typed, up to 9999; OnCommand brings anything above 100 back to 100.
    for (const int id : kWarningFields) {
        SetCharFilter(page, id, "0123456789", 1);
        if (auto* field = FindControl<wxTextCtrl>(page, id))
            field->SetMaxLength(4);
    }
    UpdateWarningColor(true);
    m_bTableHasEntries = false;
}

// Black is laid under each ink: coverage is k plus the ink's share of the remaining 100 - k, and
// the RGB channel is what is left of 255. The default 0, 50, 100, 0 gives 255, 127, 0 because
// 127.5 is cut off. With k = 50 an ink of 50 covers 75 percent and gives 63. Inputs above 100
// would go negative and are held at 0.
wxColour clPropertyColorSpotColors::WarningColour(int c, int m, int y, int k)
{
    const auto channel = [k](int p) {
        const float f = (static_cast<float>(k) + static_cast<float>(100 - k) * static_cast<float>(p) / 100.0f) / 100.0f;
        const int value = static_cast<int>(255.0f - 255.0f * f);
        return static_cast<unsigned char>(value < 0 ? 0 : (value > 255 ? 255 : value));
    };
    return wxColour(channel(c), channel(m), channel(y));
}

// Reads the colour back from the swatch instead of computing it; without a swatch the result is an
// invalid wxColour.
wxColour clPropertyColorSpotColors::GetWarningColour() const
{
    wxWindow* swatch = m_pPage ? m_pPage->FindWindow(Id::Swatch) : nullptr;
    return swatch ? swatch->GetBackgroundColour() : wxColour();
}

void clPropertyColorSpotColors::ShowWarningColor(int c, int m, int y, int k)
{
    wxWindow* swatch = m_pPage ? m_pPage->FindWindow(Id::Swatch) : nullptr;
    if (!swatch)
        return;
    swatch->SetBackgroundColour(WarningColour(c, m, y, k));
    swatch->Refresh();
}

// With keep set, the swatch follows the four fields and all of them are marked modified. Without
// it, the fields go back to 0, 50, 100, 0, and only those whose text differed are rewritten and
// marked.
void clPropertyColorSpotColors::UpdateWarningColor(bool keep)
{
    if (keep) {
        int v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = static_cast<int>(StringToLong(GetTextValue(m_pPage, kWarningFields[i], wxString())));
        ShowWarningColor(v[0], v[1], v[2], v[3]);
        for (const int id : kWarningFields)
            MarkModified(id);
        return;
    }
    ShowWarningColor(0, 50, 100, 0);
    for (int i = 0; i < 4; ++i) {
        if (GetTextValue(m_pPage, kWarningFields[i], kDefaultWarning[i]) == kDefaultWarning[i])
            continue;
        SetTextValue(m_pPage, kWarningFields[i], kDefaultWarning[i]);
        MarkModified(kWarningFields[i]);
    }
}

// ---- load and save

int clPropertyColorSpotColors::LoadFromTicket()
{
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    // The defaults here apply when the ticket has no value; the warning colour's must agree with
    // kDefaultWarning, which the page uses for its own reset.
    m_nInRipSeparation = access.GetTicketInt(kind, id, "Workflow/UseInRIPSeparations", 2);
    m_bSimulateOverprint = access.GetTicketBool(kind, id, "Workflow/OverprintPreview", false);
    m_bReplaceUnknown = access.GetTicketBool(kind, id, "Workflow/ReplaceSpotAction", false);
    m_nWarningCyan = access.GetTicketInt(kind, id, kWarningPaths[0], 0);
    m_nWarningMagenta = access.GetTicketInt(kind, id, kWarningPaths[1], 50);
    m_nWarningYellow = access.GetTicketInt(kind, id, kWarningPaths[2], 100);
    m_nWarningBlack = access.GetTicketInt(kind, id, kWarningPaths[3], 0);
    ReadPresetFileNames();
    // Only the file name is kept. The folder part is a placeholder that SaveToTicket puts in front
    // again, while file access uses PresetFolder.
    m_sPresetFile = FileName(access.GetTicketStringChecked(kind, id, "Workflow/SpotColorTable", wxString()));
    if (m_cMode == PageMode::Job)
        BuildJobSpotColors();
    else
        LoadPresetEntries(m_sPresetFile);
    return 0;
}

// Pushes the loaded members to the page under the busy flag, so showing a ticket does not pass
// through OnCommand as a user's edit.
void clPropertyColorSpotColors::MembersToControls()
{
    ScopedBusy busy(m_bBusy);
    SelectClientData(m_pPage, Id::SeparationChoice, Data(m_nInRipSeparation));
    // A stored value outside 1 to 3 has no entry. The selection is then cleared, so that the
    // choice does not go on showing a previous ticket's value.
    if (FindClientData(m_pPage, Id::SeparationChoice, Data(m_nInRipSeparation), -1) < 0)
        SetSelection(m_pPage, Id::SeparationChoice, -1);
    SetCheck(m_pPage, Id::OverprintCheck, m_bSimulateOverprint);
    SetCheck(m_pPage, Id::ReplaceCheck, m_bReplaceUnknown);
    const int values[4] = { m_nWarningCyan, m_nWarningMagenta, m_nWarningYellow, m_nWarningBlack };
    for (int i = 0; i < 4; ++i)
        SetTextValue(m_pPage, kWarningFields[i], IntToString(values[i]));
    ShowWarningColor(values[0], values[1], values[2], values[3]);
    FillPresetChoice(false);
    if (wxSpotGrid* grid = Grid()) {
        const bool job = m_cMode == PageMode::Job;
        grid->ShowSelectionColumns(
            job, job && m_pTicketAccess && m_pTicketAccess->IsSpecialMediaType(m_nTicketKind, m_nTicketId));
        grid->FitHeight();
        // Remembered apart from the grid because UpdateControlStates enables the add button from
        // it.
        m_bTableHasEntries = !m_aSpotColors.IsEmpty();
        FillGrid(m_aSpotColors);
    }
}

void clPropertyColorSpotColors::ControlsToMembers()
{
    // An empty selection yields 0 here. That reaches the ticket only if the choice was marked
    // modified, so an unlisted stored value survives as long as the user leaves the choice alone.
    m_nInRipSeparation = DataValue(GetSelectedClientData(m_pPage, Id::SeparationChoice, Data(0)));
    m_bSimulateOverprint = GetCheck(m_pPage, Id::OverprintCheck, false);
    m_bReplaceUnknown = GetCheck(m_pPage, Id::ReplaceCheck, false);
    int* const values[4] = { &m_nWarningCyan, &m_nWarningMagenta, &m_nWarningYellow, &m_nWarningBlack };
    for (int i = 0; i < 4; ++i)
        *values[i] = static_cast<int>(StringToLong(GetTextValue(m_pPage, kWarningFields[i], wxString())));
    // With no preset chosen this holds the translated word "None" rather than a file name, which
    // is why SaveToTicket looks at the client data and not at this text.
    m_sPresetFile = GetStringSelection(m_pPage, Id::PresetChoice, wxString());
    if (wxSpotGrid* grid = Grid()) {
        grid->GetCheckedNames(m_aSeparationNames);
        grid->GetInkChannels(m_aInkChannels);
    }
}

int clPropertyColorSpotColors::SaveToTicket()
{
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    // Two levels of consequence for a job: reset for changes to separation, overprinting,
    // replacement or preset, preview for changes to the warning colour or the grid.
    bool reset = false;
    bool preview = false;
    if (IsModified(Id::ReplaceCheck)) {
        access.SetTicketBool(kind, id, "Workflow/ReplaceSpotAction", m_bReplaceUnknown, -1, 1);
        reset = true;
    }
    const int values[4] = { m_nWarningCyan, m_nWarningMagenta, m_nWarningYellow, m_nWarningBlack };
    for (int i = 0; i < 4; ++i) {
        if (!IsModified(kWarningFields[i]))
            continue;
        access.SetTicketInt(kind, id, kWarningPaths[i], values[i], -1, 1);
        preview = true;
    }
    if (IsModified(Id::SeparationChoice)) {
        access.SetTicketInt(kind, id, "Workflow/UseInRIPSeparations", m_nInRipSeparation, -1, 1);
        reset = true;
    }
    if (IsModified(Id::OverprintCheck)) {
        access.SetTicketBool(kind, id, "Workflow/OverprintPreview", m_bSimulateOverprint, -1, 1);
        reset = true;
    }
    if (IsModified(Id::PresetChoice)) {
        const bool none
            = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kPlaceholder))) == kPlaceholder;
        // The folder is stored as a variable, so the ticket does not depend on where the folder
        // lies: "Foo.bct" is saved as "$(SPOTCOLORTAB)", a separator and "Foo.bct". "None" is
        // saved as an empty string.
        access.SetTicketString(kind, id, "Workflow/SpotColorTable",
            none ? wxString() : "$(SPOTCOLORTAB)" + wxString(wxFileName::GetPathSeparator()) + m_sPresetFile, -1, 1);
        reset = true;
    }
    // Separation names and ink channels belong to a job; in other modes edits to the grid reach a
    // preset file through SavePresetFile, not the ticket.
    if (m_cMode == PageMode::Job && IsModified(Id::Grid)) {
        access.SetTicketStringArray(kind, id, "Process/SeparationNames", m_aSeparationNames);
        access.SetTicketIntArray(kind, id, "Process/ColorsforGrainsmithID", m_aInkChannels);
        preview = true;
    }
    if (m_cMode == PageMode::Job && kind == kTicketKindJob) {
        // The stronger consequence wins. Changing only the cyan value marks the job for preview;
        // changing the overprint check as well marks it for reset alone. Any other modified
        // control just clears the ripped state.
        if (reset)
            access.MarkJobForReset(id);
        else if (preview)
            access.MarkJobForPreview(id);
        else if (GetModifiedCount() > 0)
            access.ClearJobRipped(id);
    }
    if (m_pServerCommands)
        m_pServerCommands->SetPendingStatusRefreshCount(2);
    return 0;
}

// ---- states and commands

void clPropertyColorSpotColors::SetSelectedCollectionQuery(SelectedCollectionQuery query)
{
    SelectedCollection() = std::move(query);
}

// Answers false as long as no query has been set. The second pair of parentheses calls the stored
// query.
bool clPropertyColorSpotColors::IsSelectedJobCollection()
{
    return SelectedCollection() && SelectedCollection()();
}

void clPropertyColorSpotColors::UpdateControlStates()
{
    const bool selectedCollection = m_nTicketKind == kTicketKindJob && IsSelectedJobCollection();
    // Once the block below has switched the page off, later calls end here, and nothing in this
    // code switches it on again.
    if (!m_bControlsEnabled)
        return;
    if (m_bCollectionJob || selectedCollection) {
        // Emptying the grid closes its editors, which enables it again: it goes first.
        if (wxSpotGrid* grid = Grid())
            grid->Refill();
        EnableControlBlock(false);
        m_bControlsEnabled = false;
        m_bTableHasEntries = false;
        return;
    }
    for (const int id :
        std::initializer_list<int> { Id::CyanCaption, Id::MagentaCaption, Id::YellowCaption, Id::BlackCaption,
            Id::CyanField, Id::MagentaField, Id::YellowField, Id::BlackField, Id::Swatch, Id::DefaultButton })
        Enable(m_pPage, id, m_bReplaceUnknown);
    // Removing needs a file to be chosen, and adding needs a table with entries, whichever preset
    // is selected.
    Enable(m_pPage, Id::RemovePresetButton,
        DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kPlaceholder))) != kPlaceholder);
    Enable(m_pPage, Id::AddPresetButton, m_bTableHasEntries);
    // While replacement is off this puts the warning colour back to its defaults, so unticking the
    // check discards the values typed in the fields.
    UpdateWarningColor(m_bReplaceUnknown);
}

// The grid's own flag is set first and stays set even if OnCommand then returns because of the
// busy flag. The event is passed on as a plain command so that a cell edit gets marked like any
// other control.
void clPropertyColorSpotColors::OnGridCellChange(wxGridEvent& event)
{
    if (wxSpotGrid* grid = Grid())
        grid->SetModified(true);
    wxCommandEvent command(wxEVT_COMMAND_TEXT_UPDATED, event.GetId());
    OnCommand(command);
}

void clPropertyColorSpotColors::OnCommand(wxCommandEvent& event)
{
    // Handlers below set texts and selections themselves; without this pair of lines the events
    // from those changes would enter OnCommand again.
    if (m_bBusy)
        return;
    ScopedBusy busy(m_bBusy);
    const int id = event.GetId();
    MarkModified(id);
    // An open cell editor is committed before the command runs, so that saving a preset, for
    // instance, includes the cell still being edited.
    CommitGridEditor();
    switch (id) {
    case Id::ReplaceCheck:
        // The member is toggled, not read from the check box, so the two must agree beforehand.
        // Code that sets the check box has to set the member too, as MembersToControls and
        // RestoreDefaults do.
        m_bReplaceUnknown = !m_bReplaceUnknown;
        UpdateControlStates();
        return;
    case Id::CyanField:
    case Id::MagentaField:
    case Id::YellowField:
    case Id::BlackField:
        // Typing 250 turns the field into 100 before the swatch is painted from it.
        if (StringToLong(GetTextValue(m_pPage, id, wxString())) > 100)
            SetTextValue(m_pPage, id, "100");
        UpdateWarningColor(true);
        return;
    case Id::DefaultButton:
        UpdateWarningColor(false);
        return;
    case Id::PresetChoice:
        OnPresetChosen();
        return;
    case Id::AddPresetButton:
        SavePresetFile(true);
        SetToolTip(m_pPage, Id::PresetChoice, GetStringSelection(m_pPage, Id::PresetChoice, wxString()), 0);
        return;
    case Id::RemovePresetButton:
        OnRemovePreset();
        return;
    case Id::RevealPresetButton:
        OnRevealPreset();
        return;
    default:
        return;
    }
}

// Reports the grid's own flag, which is separate from the modified mark used by SaveToTicket.
// Choosing or saving a preset clears it.
bool clPropertyColorSpotColors::IsTableChanged() const
{
    const wxSpotGrid* grid = Grid();
    return grid && grid->IsModified();
}

void clPropertyColorSpotColors::ClearTableChanged()
{
    if (wxSpotGrid* grid = Grid())
        grid->SetModified(false);
}

void clPropertyColorSpotColors::RestoreDefaults()
{
    ScopedBusy busy(m_bBusy);
    // Index 1 is "Enable", whose stored value 2 is the loading default. It is marked only on a
    // real change, so an unchanged setting does not cause a job reset.
    if (GetSelection(m_pPage, Id::SeparationChoice, -1) != 1) {
        SetSelection(m_pPage, Id::SeparationChoice, 1);
        MarkModified(Id::SeparationChoice);
    }
    ResetToDefault(Id::OverprintCheck, false, GetCheck, SetCheck);
    if (GetCheck(m_pPage, Id::ReplaceCheck, false)) {
        SetCheck(m_pPage, Id::ReplaceCheck, false);
        // Must be cleared along with the check box: the call to UpdateControlStates at the end
        // decides from this member.
        m_bReplaceUnknown = false;
        MarkModified(Id::ReplaceCheck);
    }
    // This only repaints and marks the fields. The default values come from UpdateControlStates
    // below, which sees replacement switched off.
    UpdateWarningColor(true);
    if (Grid()) {
        // Index 0 is "None". The table is emptied to match, and both controls are marked so that
        // the cleared state is saved.
        SetSelection(m_pPage, Id::PresetChoice, 0);
        MarkModified(Id::PresetChoice);
        m_aSpotColors.Clear();
        m_bTableHasEntries = false;
        FillGrid(m_aSpotColors);
        MarkModified(Id::Grid);
        SetToolTip(m_pPage, Id::PresetChoice, GetStringSelection(m_pPage, Id::PresetChoice, wxString()), 0);
    }
    UpdateControlStates();
}

void clPropertyColorSpotColors::ReloadJobSpotColors()
{
    if (m_cMode != PageMode::Job || !m_bControlsEnabled)
        return;
    const bool had = !m_aSpotColors.IsEmpty();
    BuildJobSpotColors();
    // Refilling is skipped only when the list was empty before and still is. If the last colour
    // has just gone, the grid must be filled once more to lose its old rows.
    if (!had && m_aSpotColors.IsEmpty())
        return;
    FillGrid(m_aSpotColors);
}

void clPropertyColorSpotColors::BuildJobSpotColors()
{
    if (!m_pTicketAccess)
        return;
    // Reference colours matter only while a preset file is chosen; they are handed to the grid and
    // do not enter the job's own list.
    if (DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kPlaceholder))) != kPlaceholder)
        LoadReferenceColors(m_sPresetFile);
    ComGUIManager& access = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    JobColorReport report;
    access.GetTicketStringArray(kind, id, "Input/SpotColors", report.spotColors);
    access.GetTicketIntArray(kind, id, "Input/SpotColorDefined", report.defined);
    access.GetTicketStringArray(kind, id, "Input/ValidSpotColorDefinition", report.definitions);
    access.GetTicketStringArray(kind, id, "Input/Colors", report.colors);
    report.photometric = access.GetTicketInt(kind, id, "Input/Photometric", -1);
    m_aSeparationNames.Clear();
    access.GetTicketStringArray(kind, id, "Process/SeparationNames", m_aSeparationNames);
    // A job without stored separation names starts with its input colours in their place.
    if (m_aSeparationNames.IsEmpty())
        m_aSeparationNames = report.colors;
    // Cleared before reading so that no channels of a previously loaded ticket can remain.
    m_aInkChannels.Clear();
    access.GetTicketIntArray(kind, id, "Process/ColorsforGrainsmithID", m_aInkChannels);
    BuildJobSpotColorList(report, m_aSpotColors);
}

// ---- presets

void clPropertyColorSpotColors::ReadPresetFileNames()
{
    m_aPresetFiles.Clear();
    if (!m_pTicketAccess)
        return;
    wxArrayString paths;
    // The list of files lies under id 1 of the system tickets, while the folder setting is read
    // from id 0.
    m_pTicketAccess->GetTicketStringArray(kTicketKindSystem, 1, "System/SpotcolorTable", paths);
    for (const wxString& path : paths)
        m_aPresetFiles.Add(FileName(path));
}

void clPropertyColorSpotColors::FillPresetChoice(bool skip)
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::PresetChoice);
    if (skip || !choice)
        return;
    choice->Clear();
    choice->Append(Translate("None"), Data(kPlaceholder));
    // Files all carry the same data, so they can be told apart only by their text; the data merely
    // separates them from "None".
    for (const wxString& file : m_aPresetFiles)
        choice->Append(file, Data(0));
    // The search ignores case and starts after "None". A preset whose file is not in the list
    // leaves "None" selected.
    int selected = 0;
    for (unsigned int i = 1; i < choice->GetCount(); ++i) {
        if (choice->GetString(i).CmpNoCase(m_sPresetFile) == 0) {
            selected = static_cast<int>(i);
            break;
        }
    }
    choice->SetSelection(selected);
    SetToolTip(m_pPage, Id::PresetChoice, choice->GetStringSelection(), 0);
}

void clPropertyColorSpotColors::LoadPresetEntries(const wxString& fileName)
{
    if (!Grid())
        return;
    // Emptied before the name is checked, so that no preset or an unusable name gives an empty
    // table instead of the previous one.
    m_aSpotColors.Clear();
    if (fileName.empty() || !IsPlainFileName(fileName))
        return;
    SpotColorLibrary library;
    // The converted string is held in a variable because c_str() points into it and must stay
    // valid during the call.
    const std::string path = ToMultiByte(PresetFolder() + wxFileName::GetPathSeparator() + fileName);
    library.LoadEntries(path.c_str(), m_aSpotColors);
}

void clPropertyColorSpotColors::LoadReferenceColors(const wxString& fileName)
{
    SpotColorEntryArray loaded;
    if (!fileName.empty() && IsPlainFileName(fileName)) {
        SpotColorLibrary library;
        const std::string path = ToMultiByte(PresetFolder() + wxFileName::GetPathSeparator() + fileName);
        library.LoadEntries(path.c_str(), loaded);
    }
    SpotColorEntryArray reference;
    for (size_t i = 0; i < loaded.GetCount(); ++i) {
        // Only the low byte of the type is examined, and either of the two bits is enough. Entries
        // with neither are left out of the reference list.
        if ((loaded[i].type & 0xff & (kSpotLab | kSpotCmyk)) != 0)
            reference.Add(loaded[i]);
    }
    // The list is passed on even when empty, replacing the reference colours of the preset chosen
    // before.
    if (wxSpotGrid* grid = Grid())
        grid->SetSpotColorList(reference);
}

void clPropertyColorSpotColors::OnPresetChosen()
{
    wxSpotGrid* grid = Grid();
    if (!grid || !FindControl<wxChoice>(m_pPage, Id::PresetChoice))
        return;
    grid->SetModified(false);
    SpotColorEntryArray table;
    const bool none = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kPlaceholder))) == kPlaceholder;
    // In job mode the grid keeps showing the job's own colours; choosing a preset only changes
    // what SaveToTicket stores. Elsewhere the file's table is shown, and "None" shows an empty
    // one.
    if (m_cMode != PageMode::Job) {
        const wxString file = GetStringSelection(m_pPage, Id::PresetChoice, wxString());
        if (!none && IsPlainFileName(file)) {
            SpotColorLibrary library;
            const std::string path = ToMultiByte(PresetFolder() + wxFileName::GetPathSeparator() + file);
            library.LoadEntries(path.c_str(), table);
        }
        // Has to be set before UpdateControlStates runs, which takes the add button's state from
        // it.
        m_bTableHasEntries = !table.IsEmpty();
        FillGrid(table);
    }
    UpdateControlStates();
    SetToolTip(m_pPage, Id::PresetChoice, GetStringSelection(m_pPage, Id::PresetChoice, wxString()), 0);
}

// Asks for a name, settles a clash with a listed preset, writes the file and registers it if new.
// Cancelled means nothing was written and no error was shown; Failed means the user has already
// seen a message.
clPropertyColorSpotColors::FileSave clPropertyColorSpotColors::SavePresetFile(bool selectAfterwards)
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::PresetChoice);
    if (!choice)
        return FileSave::Cancelled;
    const bool presetSelected
        = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kPlaceholder))) != kPlaceholder;
    const wxString selectedText = choice->GetStringSelection();
    // The count includes "None", so a list with two presets suggests "SpotColor3.bct".
    const wxString suggestion = wxString::Format("SpotColor%u.bct", choice->GetCount());
    FrameBusy frameBusy(m_frame.dialogs);
    wxString name;
    if (!AskPresetName(m_pPage, presetSelected ? selectedText : suggestion, Translate("Spot color preset name:"),
            presetSelected, name))
        return FileSave::Cancelled;
    if (name.empty())
        name = presetSelected ? selectedText : suggestion;
    const wxString base = WithoutExtension(name);
    bool overwrite = false;
    for (unsigned int i = 0; i < choice->GetCount(); ++i) {
        // Names are compared without extension and case, so typing "foo" clashes with a listed
        // "Foo.bct".
        if (WithoutExtension(choice->GetString(i)).CmpNoCase(base) != 0)
            continue;
        wxArrayString stems;
        for (unsigned int j = 0; j < choice->GetCount(); ++j)
            stems.Add(WithoutExtension(choice->GetString(j)));
        const wxString other = MakePresetCopyName(stems, base, kPresetCopySuffix);
        const wxString question = Translate("Do you want to overwrite existing bct file?") + "\n" + Translate("If not ")
            + "\"" + other + "\"" + Translate(" will be created.");
        // Yes keeps the typed name and overwrites, No takes the copy name offered in the question,
        // and anything else abandons the save.
        const int answer = AskPresetYesNo(nullptr, question, Translate("Preset name"));
        if (answer == kPresetAnswerNo)
            name = other;
        else if (answer == kPresetAnswerYes)
            overwrite = true;
        else
            return FileSave::Cancelled;
        break;
    }
    if (!name.Lower().EndsWith(".bct"))
        name += ".bct";
    const wxString folder = PresetFolder();
    // Checked only now because the name may have become the copy name or gained its extension
    // since it was typed.
    if (!IsPlainFileName(name) || folder.empty()) {
        ShowPresetMessage(
            m_pPage, Translate("The spot color preset could not be written."), Translate("Spot color preset"), true);
        return FileSave::Failed;
    }
    wxSpotGrid* grid = Grid();
    if (!grid)
        return FileSave::Cancelled;
    SpotColorEntryArray table;
    // A job's grid is merged with the selected preset file, or with an empty path if none is
    // selected. In other modes the grid's list is saved as it stands.
    if (m_cMode == PageMode::Job) {
        const wxString merged = presetSelected ? folder + wxFileName::GetPathSeparator() + selectedText : wxString();
        grid->MergeLibraryFile(table, merged);
    } else {
        grid->GetSpotColorList(table);
    }
    // Written beside its place and moved there whole, so that a failed write never leaves half a preset.
    const wxString path = folder + wxFileName::GetPathSeparator() + name;
    const wxString temporary = path + ".tmp";
    SpotColorLibrary library;
    // The rename is tried only if saving returned 0, and its last argument allows an existing
    // preset to be replaced.
    const bool written
        = library.SaveEntries(ToMultiByte(temporary).c_str(), table) == 0 && wxRenameFile(temporary, path, true);
    if (!written) {
        if (wxFileExists(temporary))
            wxRemoveFile(temporary);
        ShowPresetMessage(
            m_pPage, Translate("The spot color preset could not be written."), Translate("Spot color preset"), true);
        return FileSave::Failed;
    }
    // Only a new name is added to the choice and to the server's list; an overwritten preset is in
    // both already.
    if (!overwrite && choice->FindString(name) == wxNOT_FOUND && m_pTicketAccess) {
        choice->Append(name, Data(0));
        wxArrayString list;
        m_pTicketAccess->GetTicketStringArray(kTicketKindSystem, 1, "System/SpotcolorTable", list);
        list.Add(path);
        m_pTicketAccess->SetTicketStringArray(kTicketKindSystem, 1, "System/SpotcolorTable", list);
        // The choice already shows the new file, so the next call of ReloadPresetList is used up
        // without refilling it.
        m_bSkipPresetReload = true;
    }
    if (selectAfterwards) {
        for (unsigned int i = 0; i < choice->GetCount(); ++i) {
            if (choice->GetString(i).CmpNoCase(name) == 0) {
                choice->SetSelection(static_cast<int>(i));
                break;
            }
        }
    }
    grid->SetModified(false);
    // Marks the choice even if the same preset stays selected, so that SaveToTicket stores the
    // table again and a job is reset for the changed contents.
    MarkModified(Id::PresetChoice);
    UpdateControlStates();
    return FileSave::Saved;
}

void clPropertyColorSpotColors::OnRemovePreset()
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::PresetChoice);
    if (!choice || !m_pTicketAccess || !m_pServerCommands) {
        UpdateControlStates();
        return;
    }
    const int index = choice->GetSelection();
    const wxString selected = choice->GetStringSelection();
    if (index != wxNOT_FOUND && DataValue(choice->GetClientData(static_cast<unsigned int>(index))) != kPlaceholder
        && IsPlainFileName(selected)) {
        wxString jobs;
        bool used = false;
        wxArrayInt ids;
        // If the jobs cannot be listed, nobody can tell whether the preset is in use, so deletion
        // is refused.
        if (m_pTicketAccess->GetTicketIds(kTicketKindJob, ids) != 0) {
            FrameBusy frameBusy(m_frame.dialogs);
            ShowPresetMessage(m_pPage,
                Translate("The preset was not deleted: the server's jobs could not be checked for it."),
                Translate("Deleting spot color presets"), true);
            UpdateControlStates();
            return;
        }
        {
            int listed = 0;
            for (const int id : ids) {
                if (id < 0)
                    continue;
                const wxString table = FileName(
                    m_pTicketAccess->GetTicketStringChecked(kTicketKindJob, id, "Workflow/SpotColorTable", wxString()));
                // A job counts as a user of the preset only if the file names match exactly, case
                // included, and its WorkflowID is 1.
                if (table != selected
                    || m_pTicketAccess->GetTicketInt(kTicketKindJob, id, "Job/Identification/WorkflowID", -1) != 1)
                    continue;
                used = true;
                // With 15 matching jobs the message names the first eleven and then "...".
                if (listed == kMaxListedJobs) {
                    jobs += "...";
                    break;
                }
                jobs += wxString::Format("%d ", id);
                ++listed;
            }
        }
        FrameBusy frameBusy(m_frame.dialogs);
        if (used) {
            ShowPresetMessage(m_pPage,
                Translate("Spot color preset is used by the jobs with the following IDs: ") + jobs,
                Translate("Deleting spot color presets"), true);
        } else if (AskPresetYesNo(m_pPage, Translate("Are you sure you want to delete the selected spot color preset?"),
                       Translate("Deleting spot color presets"))
            == kPresetAnswerYes) {
            const wxString path = PresetFolder() + wxFileName::GetPathSeparator() + selected;
            // A file that is already gone is not an error. A failed deletion is logged, and the
            // steps below still run.
            if (wxFileExists(path) && !wxRemoveFile(path) && m_pLogger)
                m_pLogger->LogError("Spot color preset not deleted: " + path);
            m_pServerCommands->ScanSystemFolders();
            if (Grid()) {
                m_bTableHasEntries = false;
                FillGrid(SpotColorEntryArray());
            }
            MarkModified(Id::PresetChoice);
        }
    }
    UpdateControlStates();
    // The deleted name can still be selected, in which case UpdateControlStates has just enabled
    // the button; this has to come after it to switch the button off.
    if (!m_bTableHasEntries)
        Enable(m_pPage, Id::RemovePresetButton, false);
    SetToolTip(m_pPage, Id::PresetChoice, choice->GetStringSelection(), 0);
}

void clPropertyColorSpotColors::OnRevealPreset()
{
    wxString path = PresetFolder() + wxFileName::GetPathSeparator();
    // A file's data is 0 and "None" is -2, so without a preset the path stays that of the folder.
    if (DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kPlaceholder))) >= 0)
        path += GetStringSelection(m_pPage, Id::PresetChoice, wxString());
    RevealPresetPath(path);
}

void clPropertyColorSpotColors::ReloadPresetList()
{
    if (m_bSkipPresetReload) {
        m_bSkipPresetReload = false;
        return;
    }
    ScopedBusy busy(m_bBusy);
    // FillPresetChoice selects by m_sPresetFile, which may be older than what the user has chosen
    // since, so the shown text is kept and selected again afterwards.
    const wxString remembered = GetStringSelection(m_pPage, Id::PresetChoice, wxString());
    ReadPresetFileNames();
    FillPresetChoice(false);
    SelectString(m_pPage, Id::PresetChoice, remembered);
}
