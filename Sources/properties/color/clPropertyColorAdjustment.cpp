/*
 * Moves eleven colour correction values between three places: the job, workflow or preset ticket,
 * the member array, and the sliders with their number fields. Loading fills the members first and
 * then the controls; saving goes the other way, so ControlsToMembers has to run before
 * SaveToTicket, which writes the members for controls marked as modified. The job's photometric
 * code and its spot colour flag decide which values are read and which controls are enabled. User
 * input enters through OnCommand, which updates the paired control, reports to the preview link
 * and shows or hides the sign for a changed preset. The busy flag keeps changes made by the code
 * itself from being handled as input.
 */
#include "properties/color/clPropertyColorAdjustment.h"

#include "core/ComGUIManager.h"
#include "core/Logger.h"
#include "core/clTranslator.h"
#include "properties/GroupHelpers.h"
#include "properties/PresetFlow.h"
#include "properties/color/ColorPresets.h"

#include <wx/choice.h>
#include <wx/event.h>
#include <wx/statbmp.h>

using propertygroup::Data;
using propertygroup::DataValue;
using propertygroup::FrameBusy;

namespace {

namespace Id = ColorAdjustmentId;

// The order is part of the logic: kRows is indexed by it, and ValueApplies compares ranges, so
// Cyan to Black and Red to Blue must each stay together and in this sequence.
enum ValueIndex : int {
    kCyan,
    kMagenta,
    kYellow,
    kBlack,
    kRed,
    kGreen,
    kBlue,
    kBrightness,
    kContrast,
    kSaturation,
    kSharpness
};

// Ties one value's ticket path to the slider and number field that show it.
struct ValueRow {
    const char* path;
    int slider;
    int text;
};

// Rows stand in ValueIndex order. The same paths serve job, workflow and preset tickets, so one
// index is enough to read a value from a preset and write it to a job.
const ValueRow kRows[kAdjustmentValueCount] = {
    { "ColorAdjustment/Correction/Cyan", Id::CyanSlider, Id::CyanField },
    { "ColorAdjustment/Correction/Magenta", Id::MagentaSlider, Id::MagentaField },
    { "ColorAdjustment/Correction/Yellow", Id::YellowSlider, Id::YellowField },
    { "ColorAdjustment/Correction/Black", Id::BlackSlider, Id::BlackField },
    { "ColorAdjustment/Correction/Red", Id::RedSlider, Id::RedField },
    { "ColorAdjustment/Correction/Green", Id::GreenSlider, Id::GreenField },
    { "ColorAdjustment/Correction/Blue", Id::BlueSlider, Id::BlueField },
    { "ColorAdjustment/Brightness", Id::BrightnessSlider, Id::BrightnessField },
    { "ColorAdjustment/Contrast", Id::ContrastSlider, Id::ContrastField },
    { "ColorAdjustment/Saturation", Id::SaturationSlider, Id::SaturationField },
    { "ColorAdjustment/SharpenBlur", Id::SharpnessSlider, Id::SharpnessField },
};
// Client data of the "None" entry. It differs from -1, the value m_nPresetId holds when no preset
// is set, and the two are converted in ControlsToMembers and FillPresetChoice.
constexpr int kPlaceholder = -2;

// Codes 0, 1 and 8 are treated alike: they get brightness, contrast and sharpness, but no
// saturation and no single colour corrections.
bool IsGrayOrLab(int photometric)
{
    return photometric == 0 || photometric == 1 || photometric == 8;
}

// Whether a job of this image type may carry the value (the preferences take every value).
bool ValueApplies(int index, PageMode::Mode mode, int photometric, bool spotColors)
{
    if (mode == PageMode::Preferences)
        return true;
    // Spot colours rule out each value for a job, whatever its photometric code.
    if (spotColors)
        return false;
    // Covers indexes 0 to 3, Cyan to Black, because of the enum's order.
    if (index <= kBlack)
        return photometric == 5;
    // Indexes up to 3 have already returned, so this covers just Red, Green and Blue.
    if (index <= kBlue)
        return photometric == 2;
    // Code 1 gives true for contrast and false for saturation; code 2 gives true for both; a code
    // outside 0, 1, 2, 5 and 8 gives false for all four remaining values.
    const bool tonal = IsGrayOrLab(photometric) || photometric == 2 || photometric == 5;
    if (index == kSaturation)
        return tonal && !IsGrayOrLab(photometric);
    return tonal;
}

} // namespace

clPropertyColorAdjustment::clPropertyColorAdjustment(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
{
}

// Prepares the page's texts and input filters and picks up the warning image; the values come
// later through MembersToControls.
void clPropertyColorAdjustment::AttachPage(wxWindow* page)
{
    m_pPage = page;
    if (!page)
        return;
    // OnCommand returns at once while this flag is set, so events raised by the set-up do not mark
    // controls as modified.
    ScopedBusy busy(m_bBusy);
    m_nFirstControlId = Id::First;
    m_nLastControlId = Id::Last;
    const struct {
        int id;
        const char* text;
    } labels[] = { { Id::PresetTitle, "Color adjustment preset" }, { Id::PresetLabel, "Preset:" },
        { Id::CorrectionTitle, "Color correction" }, { Id::CyanLabel, "Cyan" }, { Id::MagentaLabel, "Magenta" },
        { Id::YellowLabel, "Yellow" }, { Id::BlackLabel, "Black" }, { Id::RedLabel, "Red" },
        { Id::GreenLabel, "Green" }, { Id::BlueLabel, "Blue" }, { Id::ToneTitle, "Brigtness/Contrast/Saturation" },
        { Id::BrightnessLabel, "Brigtness" }, { Id::ContrastLabel, "Contrast" }, { Id::SaturationLabel, "Saturation" },
        { Id::BlurTitle, "Blur and Sharpen" }, { Id::SharpnessLabel, "Sharpeness" }, { Id::ResetButton, "Reset" } };
    for (const auto& label : labels)
        SetLabel(page, label.id, Translate(label.text));
    for (int id :
        { Id::CyanPercent, Id::MagentaPercent, Id::YellowPercent, Id::BlackPercent, Id::RedPercent, Id::GreenPercent,
            Id::BluePercent, Id::BrightnessPercent, Id::ContrastPercent, Id::SaturationPercent, Id::SharpnessPercent })
        SetLabel(page, id, Translate("%"));
    SetToolTip(page, Id::AddPresetButton, Translate("Add or overwrite preset"), 0);
    SetToolTip(page, Id::RemovePresetButton, Translate("Remove preset"), 0);
    SetToolTip(page, Id::RevealPresetButton, Translate("Reveal in Explorer"), 0);
    // The filter limits the characters only. The range of -100 to 100 is enforced in
    // OnTextChanged.
    for (const ValueRow& row : kRows)
        SetCharFilter(page, row.text, "-0123456789", 1);
    // Must be the first call for the icon: it stores the page's bitmap before replacing it with an
    // empty one. A later capture would store the empty bitmap.
    UpdatePresetChangedIcon(false, true);
}

// ---- load and save

void clPropertyColorAdjustment::ReadValues(int kind, int id, bool fromPreset)
{
    // Needs m_nPhotometric and m_bHasSpotColors to be set already. Each value is cleared first, so
    // one that does not apply becomes 0 instead of keeping the number of the ticket read before.
    // With code 5 in a job, Cyan to Black are read and Red to Blue stay 0.
    for (int i = 0; i < kAdjustmentValueCount; ++i) {
        m_aValues[i] = 0;
        if (ValueApplies(i, m_cMode, m_nPhotometric, m_bHasSpotColors))
            m_aValues[i] = m_pTicketAccess->GetTicketInt(kind, id, kRows[i].path, 0);
    }
    (void)fromPreset;
}

// Fills the members only and returns -1 without ticket access, 0 otherwise. The preset list is
// refilled here so that FillPresetChoice can later check the ticket's preset id against it.
int clPropertyColorAdjustment::LoadFromTicket()
{
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    RefillPresetList();
    m_sPresetName = access.GetTicketString(m_nTicketKind, m_nTicketId, "ColorAdjustment/PresetName", wxString());
    m_nPresetId = access.GetTicketInt(m_nTicketKind, m_nTicketId, "ColorAdjustment/PresetID", 0);

    // For several selected jobs the values come from the preview link's common selection, not from
    // the one ticket.
    if (m_pPreviewLink && m_cMode == PageMode::Job && (m_nTicketKind == kTicketKindWorkflow || m_bCollectionMember)
        && IsMultipleSelection()) {
        AdjustmentSelection selection;
        m_pPreviewLink->GetCommonSelection(selection);
        m_bActive = selection.enabledAgrees && selection.enabled;
        // A value on which the selection does not agree is shown as 0, so a 0 here does not prove
        // that the jobs hold 0. SaveToTicket therefore skips the values for a multiple selection.
        for (int i = 0; i < kAdjustmentValueCount; ++i)
            m_aValues[i] = selection.agrees[i] ? selection.values[i] : 0;
        // UpdateControlStates does nothing unless this is set.
        m_bControlsEnabled = true;
    } else {
        m_bActive = access.GetTicketBool(m_nTicketKind, m_nTicketId, "ColorAdjustment/Active", false);
        // Reset before the mode is tested, so that a job's image type cannot linger when a
        // workflow or the preferences are loaded.
        m_nPhotometric = -1;
        m_bHasSpotColors = false;
        if (m_cMode == PageMode::Job) {
            m_nPhotometric = access.GetTicketInt(m_nTicketKind, m_nTicketId, "Input/Photometric", 0);
            m_bHasSpotColors = access.GetTicketInt(m_nTicketKind, m_nTicketId, "Input/HasSpotColors", 0) != 0;
        }
        // Comes after the photometric code and the spot colour flag, because ReadValues filters by
        // both.
        ReadValues(m_nTicketKind, m_nTicketId, false);
    }
    // Lets the next MembersToControls rebuild the preset choice from the list just read.
    m_bPresetChosen = false;
    return 0;
}

// Unsaved numbers on the page are replaced by the ticket's.
void clPropertyColorAdjustment::ReloadFromTicket()
{
    LoadFromTicket();
    MembersToControls();
}

void clPropertyColorAdjustment::MembersToControls()
{
    ScopedBusy busy(m_bBusy);
    // Rebuilding the choice after the user picked an entry would select the preset of the ticket
    // again.
    if (!m_bPresetChosen)
        FillPresetChoice();
    // Slider and field are both set here, because the busy flag stops either one from updating the
    // other through OnCommand.
    for (int i = 0; i < kAdjustmentValueCount; ++i) {
        SetSliderValue(m_pPage, kRows[i].slider, m_aValues[i]);
        SetTextValue(m_pPage, kRows[i].text, IntToString(m_aValues[i]));
    }
    UpdatePresetChangedIcon(false, false);
}

void clPropertyColorAdjustment::ControlsToMembers()
{
    m_sPresetName = GetStringSelection(m_pPage, Id::PresetChoice, wxString());
    m_nPresetId = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(0)));
    // "None" is stored as -1, which SaveToTicket recognises and writes with an empty name.
    if (m_nPresetId == kPlaceholder)
        m_nPresetId = -1;
    // The sliders are read rather than the fields: OnTextChanged has already limited a typed
    // number and copied it to its slider.
    for (int i = 0; i < kAdjustmentValueCount; ++i)
        m_aValues[i] = GetSliderValue(m_pPage, kRows[i].slider, 0);
    // Called for its output argument, which recomputes m_bActive from the values just read.
    IsAdjustmentActive(m_bActive);
}

// The result and the output argument are the same on each path. All zeros give false; a single
// contrast of -5 gives true. Spot colours or the codes 9 and 10 give false whatever the values
// are.
bool clPropertyColorAdjustment::IsAdjustmentActive(bool& active) const
{
    active = false;
    if (m_bHasSpotColors || m_nPhotometric == 9 || m_nPhotometric == 10)
        return false;
    for (const int value : m_aValues) {
        if (value != 0)
            active = true;
    }
    return active;
}

// Same rule as IsAdjustmentActive, but read from the sliders, so edits not yet copied to the
// members count.
bool clPropertyColorAdjustment::IsAdjustmentActiveInControls(bool& active) const
{
    active = false;
    if (m_bHasSpotColors || m_nPhotometric == 9 || m_nPhotometric == 10)
        return false;
    for (const ValueRow& row : kRows) {
        if (GetSliderValue(m_pPage, row.slider, 0) != 0)
            active = true;
    }
    return active;
}

int clPropertyColorAdjustment::SaveToTicket()
{
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    // An inactive adjustment removes the key instead of writing false; LoadFromTicket reads a
    // missing key as false.
    if (GetModifiedCount() > 0) {
        if (m_bActive)
            access.SetTicketBool(kind, id, "ColorAdjustment/Active", true, -1, 1);
        else
            access.RemoveTicketValue(kind, id, "ColorAdjustment/Active");
    }
    // Name and id are written together so that they describe the same preset; id -1 goes with an
    // empty name.
    if (IsModified(Id::PresetChoice)) {
        access.SetTicketString(
            kind, id, "ColorAdjustment/PresetName", m_nPresetId == -1 ? wxString() : m_sPresetName, -1, 1);
        access.SetTicketInt(kind, id, "ColorAdjustment/PresetID", m_nPresetId, -1, 1);
    }
    // The numbers shown may be the zeros of a disagreement. Writing them would overwrite the
    // differing values of the jobs.
    if (IsMultipleSelection())
        return 0;
    for (int i = 0; i < kAdjustmentValueCount; ++i) {
        // Both ids are tested because typing marks the field, while moving the slider, ApplyPreset
        // and RestoreDefaults mark the slider.
        if (IsModified(kRows[i].slider) || IsModified(kRows[i].text))
            access.SetTicketInt(kind, id, kRows[i].path, m_aValues[i], -1, 1);
    }
    // The job's ripped state is cleared only when something was modified; saving an untouched page
    // leaves it. The preferences have no job to clear.
    if (m_cMode != PageMode::Preferences && GetModifiedCount() > 0)
        access.ClearJobRipped(id);
    return 0;
}

// ---- states and commands

void clPropertyColorAdjustment::UpdateControlStates()
{
    if (!m_bControlsEnabled)
        return;
    // Kept to notice, at the end, that the image type in the ticket has changed since the last
    // load.
    const int remembered = m_nPhotometric;
    if (m_cMode == PageMode::Job && m_pTicketAccess) {
        m_nPhotometric = m_pTicketAccess->GetTicketInt(m_nTicketKind, m_nTicketId, "Input/Photometric", 0);
        m_bHasSpotColors = m_pTicketAccess->GetTicketInt(m_nTicketKind, m_nTicketId, "Input/HasSpotColors", 0) != 0;
    }
    bool active = true;
    if (m_cMode == PageMode::Job) {
        const bool known = IsGrayOrLab(m_nPhotometric) || m_nPhotometric == 2 || m_nPhotometric == 5;
        // Collection jobs, jobs with spot colours and codes outside 0, 1, 2, 5 and 8 get the whole
        // page disabled.
        if (m_bCollectionJob || m_bHasSpotColors || !known) {
            active = false;
            m_bActive = false;
        }
    }
    if (m_cMode != PageMode::Preferences && !active) {
        for (int id = Id::First; id <= Id::Last; ++id)
            Enable(m_pPage, id, false);
        return;
    }
    // Each control is given its final state once: a field enabled and disabled again is restyled twice.
    const bool preset = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kPlaceholder))) != kPlaceholder;
    // Returns 1 to enable, 0 to disable and -1 to leave a control alone. The range tests need the
    // ids of each group to be consecutive: for code 2 the cyan slider, 10227, falls in the first
    // range and gives 0, while the red slider, 10243, falls in the second and gives 1.
    const auto stateOf = [this, preset](int id) -> int {
        if (id == Id::RemovePresetButton || id == Id::RevealPresetButton)
            return preset;
        if (id >= Id::CyanLabel && id <= Id::BlackPercent)
            return m_cMode == PageMode::Preferences || m_nPhotometric == 5;
        if (id >= Id::RedLabel && id <= Id::BluePercent)
            return m_cMode == PageMode::Preferences || m_nPhotometric == 2;
        if (id >= Id::SaturationLabel && id <= Id::SaturationPercent)
            return m_cMode == PageMode::Preferences || !IsGrayOrLab(m_nPhotometric);
        // The preferences leave the others as they are; the job view enables them.
        return m_cMode != PageMode::Preferences ? 1 : -1;
    };
    for (int id = Id::First; id <= Id::Last; ++id) {
        const int state = stateOf(id);
        if (state >= 0)
            Enable(m_pPage, id, state != 0);
    }
    // A new image type lets other values apply. Going from code 2 to 5, Cyan to Black hold 0
    // because they were not read for code 2, so the ticket is read again. The reload does not call
    // this method, so it cannot recurse.
    if (m_cMode == PageMode::Job && m_nPhotometric != remembered)
        ReloadFromTicket();
}

void clPropertyColorAdjustment::NotifyPreviewMediator(int controlId)
{
    if (m_pPreviewLink)
        m_pPreviewLink->OnAdjustmentControlChanged(m_pPage, controlId);
}

// The early return keeps an event that brings no new number from reaching the preview.
void clPropertyColorAdjustment::OnSliderChanged(int slider, int text)
{
    const int value = GetSliderValue(m_pPage, slider, 0);
    if (value == StringToLong(GetTextValue(m_pPage, text, wxString())))
        return;
    SetTextValue(m_pPage, text, IntToString(value));
    NotifyPreviewMediator(text);
}

// Typing 250 gives 100 in both field and slider. A number within the range leaves the field as
// typed; only the slider follows.
void clPropertyColorAdjustment::OnTextChanged(int slider, int text)
{
    const wxString typed = GetTextValue(m_pPage, text, wxString());
    long value = StringToLong(typed);
    if (value > 100) {
        value = 100;
        SetTextValue(m_pPage, text, "100");
    } else if (value < -100) {
        value = -100;
        SetTextValue(m_pPage, text, "-100");
    }
    SetSliderValue(m_pPage, slider, static_cast<int>(value));
    // The preview is told the field's id for slider moves and typing alike, so it sees one id per
    // value.
    NotifyPreviewMediator(text);
}

void clPropertyColorAdjustment::ShowChoiceToolTip()
{
    SetToolTip(m_pPage, Id::PresetChoice, GetStringSelection(m_pPage, Id::PresetChoice, wxString()), 0);
}

void clPropertyColorAdjustment::OnCommand(wxCommandEvent& event)
{
    if (m_bBusy)
        return;
    ScopedBusy busy(m_bBusy);
    const int id = event.GetId();
    // The preset buttons change nothing by being pressed: what they do marks the preset choice itself, and a
    // removal refused (a job uses the preset) or declined leaves nothing to save.
    const bool presetButton = id == Id::AddPresetButton || id == Id::RemovePresetButton || id == Id::RevealPresetButton;
    // With several jobs selected the control itself is not marked; choosing a preset or pressing
    // Reset still marks the preset choice below.
    if (!IsMultipleSelection() && !presetButton)
        MarkModified(id);
    switch (id) {
    case Id::PresetChoice:
    // Reset shares the preset's path: with a preset chosen it applies that preset again, and with
    // "None" it sets the sliders to 0.
    case Id::ResetButton: {
        m_bPresetChosen = true;
        const int preset = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(0)));
        if (preset == kPlaceholder) {
            RestoreDefaults();
            if (id == Id::PresetChoice)
                UpdateControlStates();
        } else {
            ApplyPreset(preset);
            UpdateControlStates();
        }
        NotifyPreviewMediator(id);
        MarkModified(Id::PresetChoice);
        // The page now equals the chosen preset or the defaults, so the sign for changed settings
        // goes away.
        UpdatePresetChangedIcon(false, false);
        ShowChoiceToolTip();
        return;
    }
    case Id::AddPresetButton:
        OnAddOrOverwritePreset();
        return;
    case Id::RemovePresetButton:
        OnRemovePreset();
        return;
    case Id::RevealPresetButton:
        OnRevealPreset();
        return;
    default:
        break;
    }
    // Each row owns two ids, and the side that raised the event updates the other. The warning
    // follows because the numbers may now differ from the chosen preset.
    for (const ValueRow& row : kRows) {
        if (id == row.slider) {
            OnSliderChanged(row.slider, row.text);
            UpdatePresetChangedIcon(true, false);
            return;
        }
        if (id == row.text) {
            OnTextChanged(row.slider, row.text);
            UpdatePresetChangedIcon(true, false);
            return;
        }
    }
}

// Gives the live slider numbers in ValueIndex order. The values are filled in even when active
// comes back false, so a caller has to check active itself.
void clPropertyColorAdjustment::GetAdjustmentValues(bool& active, int values[kAdjustmentValueCount], int& photometric)
{
    IsAdjustmentActiveInControls(active);
    for (int i = 0; i < kAdjustmentValueCount; ++i)
        values[i] = GetSliderValue(m_pPage, kRows[i].slider, 0);
    photometric = m_nPhotometric;
}

void clPropertyColorAdjustment::RestoreDefaults()
{
    ScopedBusy busy(m_bBusy);
    m_bActive = false;
    // "None" is the first entry, index 0. The default of 0 makes a missing choice count as
    // unchanged.
    if (GetSelection(m_pPage, Id::PresetChoice, 0) != 0) {
        SetSelection(m_pPage, Id::PresetChoice, 0);
        MarkModified(Id::PresetChoice);
        ShowChoiceToolTip();
    }
    // Sliders already at 0 are passed over and not marked, so restoring an untouched page gives
    // SaveToTicket nothing to write for them.
    for (const ValueRow& row : kRows) {
        if (GetSliderValue(m_pPage, row.slider, 0) == 0)
            continue;
        SetSliderValue(m_pPage, row.slider, 0);
        SetTextValue(m_pPage, row.text, "0");
        MarkModified(row.slider);
    }
    UpdateControlStates();
}

void clPropertyColorAdjustment::ApplyPreset(int presetId)
{
    if (!m_pTicketAccess)
        return;
    ScopedBusy busy(m_bBusy);
    // The current job's image type filters the preset too: a preset with Cyan 20 gives 0 for a job
    // of code 2.
    ReadValues(kTicketKindColourAdjustPreset, presetId, true);
    for (int i = 0; i < kAdjustmentValueCount; ++i) {
        SetSliderValue(m_pPage, kRows[i].slider, m_aValues[i]);
        SetTextValue(m_pPage, kRows[i].text, IntToString(m_aValues[i]));
        // Each slider is marked, zeros included, so that saving replaces numbers left in the
        // ticket by an earlier setting.
        MarkModified(kRows[i].slider);
    }
}

// ---- presets

void clPropertyColorAdjustment::RefillPresetList()
{
    m_aPresets.DeleteEntries();
    m_aPresets.Empty();
    if (m_pTicketAccess)
        GetPresetList(kTicketKindColourAdjustPreset, "ColorAdjustment/PresetID", "ColorAdjustment/PresetName",
            m_aPresets, -1, -1);
}

void clPropertyColorAdjustment::FillPresetChoice()
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::PresetChoice);
    if (!choice)
        return;
    choice->Clear();
    // Has to stay first, because RestoreDefaults selects index 0 to mean "None".
    choice->Append(Translate("None"), Data(kPlaceholder));
    bool found = false;
    for (const IdNamePair& preset : m_aPresets) {
        choice->Append(preset.name, Data(preset.id));
        found = found || preset.id == m_nPresetId;
    }
    // With presets 3 and 7 in the list and 12 in the ticket, nothing matches, the id becomes -1
    // and "None" is selected.
    if (!found)
        m_nPresetId = -1;
    SelectClientData(m_pPage, Id::PresetChoice, Data(m_nPresetId == -1 ? kPlaceholder : m_nPresetId));
    ShowChoiceToolTip();
}

void clPropertyColorAdjustment::ReloadPresets()
{
    ScopedBusy busy(m_bBusy);
    // Read before the choice is cleared, which would lose the selection. From "None" it is -2,
    // which FillPresetChoice turns into -1 as an unknown id.
    m_nPresetId = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(0)));
    RefillPresetList();
    FillPresetChoice();
}

// Writes all eleven members, so ControlsToMembers must have run; the preset flow does that through
// readControls. The ticket access must not be null.
void clPropertyColorAdjustment::WritePresetValues(int presetId)
{
    for (int i = 0; i < kAdjustmentValueCount; ++i)
        m_pTicketAccess->SetTicketInt(kTicketKindColourAdjustPreset, presetId, kRows[i].path, m_aValues[i], -1, 1);
}

void clPropertyColorAdjustment::UpdateWorkflowPresetValues(int workflowId, const wxString& name)
{
    const wxString current
        = m_pTicketAccess->GetTicketString(kTicketKindWorkflow, workflowId, "ColorAdjustment/PresetName", wxString());
    // The workflow is changed only if it names this preset, ignoring case. Of its values, those
    // modified on the page are written.
    if (current.CmpNoCase(name) != 0)
        return;
    for (int i = 0; i < kAdjustmentValueCount; ++i) {
        if (IsModified(kRows[i].slider) || IsModified(kRows[i].text))
            m_pTicketAccess->SetTicketInt(kTicketKindWorkflow, workflowId, kRows[i].path, m_aValues[i], -1, 1);
    }
}

void clPropertyColorAdjustment::UpdatePresetChangedIcon(bool changed, bool captureImage)
{
    auto* icon = FindControl<wxStaticBitmap>(m_pPage, Id::WarningIcon);
    if (!icon)
        return;
    if (captureImage)
        m_warningImage = icon->GetBitmap();
    // With "None" selected there is no preset to differ from, so a change shows no warning.
    const bool show
        = changed && DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kPlaceholder))) != kPlaceholder;
    m_bWarningShown = show;
    icon->SetBitmap(show ? m_warningImage : wxBitmap());
    if (!show) {
        icon->UnsetToolTip();
        return;
    }
    const wxString tip = m_cMode == PageMode::Job
        ? Translate("You have changed the settings of a preset. The changes will be applied to the current job but "
                    "not saved to the preset. To save the changes permanently, create a new preset.")
        : Translate("You have changed the settings of a preset. The changes will be applied to newly loaded jobs "
                    "but not saved to the preset. To save the changes permanently, create a new preset.");
    // A page narrower than 30 pixels passes 390 instead of its own width.
    const int width = m_pPage->GetSize().GetWidth();
    SetToolTip(m_pPage, Id::WarningIcon, tip, width < 30 ? 390 : width);
}

void clPropertyColorAdjustment::OnAddOrOverwritePreset()
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::PresetChoice);
    if (!choice || !m_pTicketAccess)
        return;
    // The dialog flow itself is shared; these steps supply what is particular to colour
    // adjustment. The steps that write use m_aValues, which readControls fills.
    PresetFlowSteps steps;
    steps.busyFrame = m_frame.dialogs;
    steps.namePrefix = Translate("Color Adjustment ");
    steps.prompt = Translate("Color adjustment preset name:");
    steps.refusedTitle = Translate("Add or overwrite preset");
    steps.placeholder = kPlaceholder;
    steps.readControls = [this] { ControlsToMembers(); };
    steps.createTicket = [this] { return m_pTicketAccess->CreateTicket(kTicketKindColourAdjustPreset); };
    steps.created = [this](int presetId, const wxString& name) {
        m_pTicketAccess->SetTicketString(
            kTicketKindColourAdjustPreset, presetId, "ColorAdjustment/PresetName", name, -1, 1);
        WritePresetValues(presetId);
    };
    // Overwriting also updates workflow 1, if it uses the preset, so that its copied values
    // follow.
    steps.overwrite = [this](int presetId, const wxString& name) {
        WritePresetValues(presetId);
        UpdateWorkflowPresetValues(1, name);
    };
    const PresetFlowEnd end = AddOrOverwritePreset(m_pPage, *choice, steps);
    // A cancelled flow or a ticket that was not created leaves the page without a new modified
    // mark.
    if (end != PresetFlowEnd::Cancelled && end != PresetFlowEnd::NotCreated) {
        UpdateControlStates();
        MarkModified(Id::PresetChoice);
        UpdatePresetChangedIcon(false, false);
    }
    ShowChoiceToolTip();
}

void clPropertyColorAdjustment::OnRemovePreset()
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::PresetChoice);
    const int index = GetSelection(m_pPage, Id::PresetChoice, -1);
    const int id = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(0)));
    if (!choice || !m_pTicketAccess || index < 0 || id == kPlaceholder) {
        ShowChoiceToolTip();
        return;
    }
    FrameBusy frameBusy(m_frame.dialogs);
    if (AskPresetYesNo(m_pPage, Translate("Are you sure you want to delete the selected color adjustment preset?"),
            Translate("Deleting color adjustments presets"))
        != kPresetAnswerYes) {
        ShowChoiceToolTip();
        return;
    }
    wxString jobs;
    // A preset is deleted only when the check reports it unused. A check that could not be made
    // counts as a refusal.
    switch (FindJobsUsingPreset(m_pTicketAccess, "ColorAdjustment/PresetID", id, jobs)) {
    case PresetUse::InUse:
        ShowPresetMessage(nullptr, Translate("Preset cannot be deleted as it is being used in JobId: ") + jobs,
            Translate("Deleting Adjustment Preset"), true);
        ShowChoiceToolTip();
        return;
    case PresetUse::Unknown:
        ShowPresetMessage(nullptr,
            Translate("The preset was not deleted: the server's jobs could not be checked for it."),
            Translate("Deleting Adjustment Preset"), true);
        ShowChoiceToolTip();
        return;
    case PresetUse::Unused:
        break;
    }
    choice->Delete(static_cast<unsigned int>(index));
    // With no selection the index is -1, so RestoreDefaults sees something other than 0, selects
    // "None" and marks the choice.
    choice->SetSelection(wxNOT_FOUND);
    MarkModified(Id::PresetChoice);
    UpdateControlStates();
    RestoreDefaults();
    if (!m_pTicketAccess->DeleteTicket(kTicketKindColourAdjustPreset, id) && m_pLogger)
        m_pLogger->LogError(wxString::Format("Colour adjustment preset %d not deleted on the server", id));
    UpdatePresetChangedIcon(false, false);
    ShowChoiceToolTip();
}

void clPropertyColorAdjustment::OnRevealPreset()
{
    const int id = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(0)));
    // "None" carries -2 and has no file to show.
    if (id < 0)
        return;
    RevealPresetPath(PresetTicketFilePath(m_pTicketAccess, "CAP_", id));
}
