/*
 * Lets the user pick a collection preset and copies its layout into workflow ticket 1.
 * CreateCollectionPresetPage builds the controls, and CollectionPresetStep then finds the choice
 * again by its id, so the page must exist before the step is constructed. Load fills the list from
 * the tickets, OnChoice notes a change, and Save writes the selection back. The preset id travels
 * as the client data of its list entry, which ties the three together.
 */
#include "dialogs/CollectionPresetStep.h"

#include "core/ComGUIManager.h"
#include "core/clTranslator.h"
#include "properties/layout/CollectionPage.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

enum CollectionPresetId : int {
    kHeadingId = CollectionId::PresetTitle,
    kPresetLabelId = CollectionId::PresetLabel,
    kPresetChoiceId = CollectionId::PresetChoice,
};

// Stands for "None" both in the list's client data and in the stored "Nesting/PresetID", and is
// also the default when the workflow has no id.
constexpr int kNoPreset = -2;
constexpr int kWorkflowDefaults = 1;

// The layout values a collection preset hands to the workflow defaults, with the values a preset without them
// stands for (lengths in millimetres, as both tickets keep them).
struct IntValue {
    const char* path;
    // Written to the workflow when the preset lacks the value, so a preset without
    // "Nesting/PagesPerSheet" sets 36 rather than leaving the previous number.
    int missing;
};
const IntValue kPresetInts[] = { { "Nesting/LayoutSettings", 0 }, { "Nesting/PositioningMethod", 0 },
    { "Nesting/ContactSheetMode", 0 }, { "Nesting/Transform/Scale1/Mode", 0 }, { "Nesting/PagesPerSheet", 36 },
    { "Nesting/Transform/Rotation1/Mode", 0 } };
struct DoubleValue {
    const char* path;
    double missing;
};
const DoubleValue kPresetDoubles[] = { { "Nesting/Transform/Scale1/width", 152.0 },
    { "Nesting/Transform/Scale1/height", 102.0 }, { "Nesting/GapHorizontal", 5.0 }, { "Nesting/GapVertical", 5.0 },
    { "Nesting/GapLeft", 0.0 }, { "Nesting/GapRight", 0.0 }, { "Nesting/GapTop", 0.0 }, { "Nesting/GapBottom", 0.0 } };

int SelectedPresetId(const wxChoice* choice)
{
    const int selection = choice ? choice->GetSelection() : wxNOT_FOUND;
    if (selection == wxNOT_FOUND)
        return kNoPreset;
    // The pointer is really the id, cast through intptr_t so that negative values such as -2
    // survive. It must never be dereferenced or freed.
    return static_cast<int>(reinterpret_cast<intptr_t>(choice->GetClientData(selection)));
}

} // namespace

wxSizer* CreateCollectionPresetPage(wxWindow* parent, bool fit, bool setSizer)
{
    auto* heading = new wxStaticText(parent, kHeadingId, Translate("Collection preset"));
    wxFont bold = heading->GetFont();
    bold.SetPointSize(12);
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    heading->SetFont(bold);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, kPresetLabelId, Translate("Preset:")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* choice = new wxChoice(parent, kPresetChoiceId, wxDefaultPosition, wxSize(200, -1));
    choice->Append(Translate("None"), reinterpret_cast<void*>(static_cast<intptr_t>(kNoPreset)));
    choice->SetSelection(0);
    row->Add(choice, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(heading, 0, wxALL, 5);
    top->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    // When setSizer is false, fit has no effect and the caller has to place the returned sizer
    // itself.
    if (setSizer) {
        parent->SetSizer(top);
        if (fit)
            top->SetSizeHints(parent);
    }
    return top;
}

CollectionPresetStep::CollectionPresetStep(wxWindow* page)
    : m_choice(page ? wxDynamicCast(page->FindWindow(kPresetChoiceId), wxChoice) : nullptr)
{
    // The binding holds a plain pointer to this step and is not undone when the step is destroyed,
    // so the step must outlive the choice's events.
    if (m_choice)
        m_choice->Bind(wxEVT_CHOICE, &CollectionPresetStep::OnChoice, this);
}

void CollectionPresetStep::Load(ComGUIManager* access)
{
    m_modified = false;
    if (!m_choice)
        return;
    // Emptying the list first lets Load run again without doubling entries.
    m_choice->Clear();
    m_choice->Append(Translate("None"), reinterpret_cast<void*>(static_cast<intptr_t>(kNoPreset)));
    // Entry 0 is "None" and stays selected when the stored id matches no existing preset, for
    // instance id 7 when only 3 and 5 exist.
    int selected = 0;
    if (access) {
        const int current = access->GetTicketInt(kTicketKindWorkflow, kWorkflowDefaults, "Nesting/PresetID", kNoPreset);
        wxArrayInt ids;
        access->GetTicketIds(kTicketKindCollectionPreset, ids);
        for (const int id : ids) {
            const wxString name = access->GetTicketString(kTicketKindCollectionPreset, id, "Nesting/PresetName", "");
            const int index = m_choice->Append(name, reinterpret_cast<void*>(static_cast<intptr_t>(id)));
            if (id == current)
                selected = index;
        }
    }
    // SetSelection sends no choice event, so m_modified stays false, and the tooltip has to be set
    // here as well as in OnChoice.
    m_choice->SetSelection(selected);
    m_choice->SetToolTip(m_choice->GetStringSelection());
}

// Does not look at m_modified; whether a save is wanted is for the caller to decide.
void CollectionPresetStep::Save(ComGUIManager* access)
{
    if (!access || !m_choice)
        return;
    const int preset = SelectedPresetId(m_choice);
    const wxString name = m_choice->GetStringSelection();
    access->SetTicketString(kTicketKindWorkflow, kWorkflowDefaults, "Nesting/PresetName", name);
    access->SetTicketInt(kTicketKindWorkflow, kWorkflowDefaults, "Nesting/PresetID", preset);
    m_modified = false;
    // For "None" the name and id are already stored at this point, and the workflow's layout
    // values stay as they were.
    if (preset == kNoPreset)
        return;
    for (const IntValue& value : kPresetInts) {
        access->SetTicketInt(kTicketKindWorkflow, kWorkflowDefaults, value.path,
            access->GetTicketInt(kTicketKindCollectionPreset, preset, value.path, value.missing));
    }
    access->SetTicketBool(kTicketKindWorkflow, kWorkflowDefaults, "Nesting/Transform/Active",
        access->GetTicketBool(kTicketKindCollectionPreset, preset, "Nesting/Transform/Active", false));
    for (const DoubleValue& value : kPresetDoubles) {
        access->SetTicketDouble(kTicketKindWorkflow, kWorkflowDefaults, value.path,
            access->GetTicketDouble(kTicketKindCollectionPreset, preset, value.path, value.missing));
    }
}

void CollectionPresetStep::OnChoice(wxCommandEvent& event)
{
    // Any choice event counts as a change, even one that returns to the preset that was loaded.
    m_modified = true;
    m_choice->SetToolTip(m_choice->GetStringSelection());
    event.Skip();
}
