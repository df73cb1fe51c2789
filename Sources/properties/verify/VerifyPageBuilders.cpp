/*
 * Fills a page window with the controls of the device page or of one of the two strip pages and
 * lays them out in nested wxWidgets sizers. The strip pages share one routine, which takes the
 * strip number, shifts the control ids by it and varies a few stretch settings; the device page
 * uses its ids as they are. Controls are created as children of the given window, which therefore
 * destroys them, while the sizers only arrange them. The last step of a page decides whether its
 * top sizer is attached to the window or left to the caller. No pointer to a control is kept here,
 * so later code has to find the controls by id.
 */
#include "properties/verify/VerifyPageBuilders.h"

#include "controls/EzGrid.h"
#include "properties/verify/VerifyIds.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {

// GetFont returns a copy, so the changed font must be put back with SetFont or the label would
// keep its normal look.
wxStaticText* BoldText(wxWindow* parent, int id, const wxString& text)
{
    auto* label = new wxStaticText(parent, id, text);
    wxFont font = label->GetFont();
    font.SetPointSize(8);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    label->SetFont(font);
    return label;
}

// With setSizer the window takes ownership of the sizer and deletes the one it had before. Without
// it the sizer stays with the caller, and fit has no effect, because the size hints are set only
// for an attached sizer.
wxSizer* Finish(wxWindow* parent, wxSizer* top, bool fit, bool setSizer)
{
    if (setSizer) {
        parent->SetSizer(top, true);
        if (fit)
            top->SetSizeHints(parent);
    }
    return top;
}

// A label with its two option buttons on one row.
void AddOptionPair(wxWindow* parent, wxSizer* sizer, int labelId, int firstId, int secondId)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, labelId, "_label"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // wxRB_GROUP starts a new group and the next radio button without the style joins it. The
    // first button must therefore be created before the second; without the style, the pairs of a
    // page would switch each other off.
    row->Add(new wxRadioButton(parent, firstId, "_first", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
        wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(new wxRadioButton(parent, secondId, "_second"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    sizer->Add(row, 0, wxLEFT, 5);
}

wxSizer* CreateStripPage(wxWindow* parent, bool fit, bool setSizer, int strip)
{
    using namespace ControlStripId;
    // Every control id of this routine has to pass through here. For strip 2 it adds 34, so Title
    // 10869 becomes 10903; an id used directly would appear on both pages and make lookups by id
    // ambiguous.
    const auto id = [strip](int strip1Id) { return StripControlId(strip1Id, strip); };
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(BoldText(parent, id(Title), "_title"), 0, wxALL, 5);
    top->Add(new wxStaticLine(parent, id(TitleLine), wxDefaultPosition, wxSize(210, -1)), 0, wxLEFT | wxRIGHT, 5);

    auto* chartRow = new wxBoxSizer(wxVERTICAL);
    chartRow->Add(new wxStaticText(parent, id(ChartLabel), "_chart"), 0, wxALL, 5);
    chartRow->Add(new wxChoice(parent, id(ChartChoice), wxDefaultPosition, wxSize(320, -1)), 0, wxLEFT | wxRIGHT, 5);
    top->Add(chartRow, 0, wxALL, 0);
    top->Add(new wxCheckBox(parent, id(ColorManagedCheck), "_cmm"), 0, wxALL, 5);

    auto* placement = new wxBoxSizer(wxHORIZONTAL);
    placement->Add(new wxStaticText(parent, id(PlacementLabel), "_on"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    placement->Add(new wxRadioButton(parent, id(PagesRadio), "_pages", wxDefaultPosition, wxSize(75, -1), wxRB_GROUP),
        0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    placement->Add(new wxRadioButton(parent, id(SheetsRadio), "_sheets", wxDefaultPosition, wxSize(75, -1)), 0,
        wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(placement, 0, wxALL, 0);

    auto* verify = new wxCheckBox(parent, id(VerifyCheck), "_verify");
    // The same font steps as in BoldText, repeated because that helper creates static texts and
    // this heading is a check box.
    wxFont bold = verify->GetFont();
    bold.SetPointSize(8);
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    verify->SetFont(bold);
    top->Add(verify, 0, wxALL, 5);
    top->Add(new wxStaticLine(parent, id(VerifyLine), wxDefaultPosition, wxSize(210, -1)), 0, wxLEFT | wxRIGHT, 5);

    // Block A: the choices of the workflow defaults.
    auto* blockA = new wxFlexGridSizer(2, 2, 0, 0);
    blockA->Add(new wxStaticText(parent, id(CharacterizationLabel), "_characterization"), 0, wxALL, 5);
    blockA->Add(new wxStaticText(parent, id(DeltaELabel), "_deltaE"), 0, wxALL, 5);
    blockA->Add(new wxChoice(parent, id(CharacterizationChoice), wxDefaultPosition, wxSize(265, -1)), 0, wxALL, 5);
    blockA->Add(new wxChoice(parent, id(DeltaEChoice), wxDefaultPosition, wxSize(100, -1)), 0, wxALL, 5);
    // On strip 1 the block is stretched to the width of the page, on strip 2 it keeps its own
    // width.
    top->Add(blockA, 0, strip == 1 ? wxEXPAND : 0, 0);

    // Block B: what the job uses, as texts.
    auto* blockB = new wxFlexGridSizer(3, 2, 0, 0);
    // The pairs hold first-page ids, which are shifted inside the loop. The grid sizer fills its
    // two columns row by row, so a label must be added just before its value; three pairs give the
    // three rows.
    for (const auto& [label, value] : { std::pair<int, int> { CharacterizationJobLabel, CharacterizationJobValue },
             { TolerancesJobLabel, TolerancesJobValue }, { DeltaEJobLabel, DeltaEJobValue } }) {
        blockB->Add(new wxStaticText(parent, id(label), "_label"), 0, wxALL, 5);
        blockB->Add(new wxStaticText(parent, id(value), "_value"), 0, wxALL, 5);
    }
    top->Add(blockB, 0, wxALL, 0);

    top->Add(new wxStaticText(parent, id(PresetLabel), "_preset"), 0, wxALL, 5);
    // Block C: the preset choice with its buttons.
    auto* blockC = new wxBoxSizer(wxHORIZONTAL);
    blockC->Add(new wxChoice(parent, id(PresetChoice), wxDefaultPosition, wxSize(265, -1)), 0,
        wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // wxBU_EXACTFIT lets the button go below the platform's standard button width, so that it can
    // be as narrow as 30 pixels.
    blockC->Add(new wxButton(parent, id(AddPresetButton), "+", wxDefaultPosition, wxSize(30, -1), wxBU_EXACTFIT), 0,
        wxALIGN_CENTER_VERTICAL | wxALL, 2);
    blockC->Add(new wxButton(parent, id(RemovePresetButton), "-", wxDefaultPosition, wxSize(30, -1), wxBU_EXACTFIT), 0,
        wxALIGN_CENTER_VERTICAL | wxALL, 2);
    top->Add(blockC, 0, wxALL, 0);

    // Block D: the tolerance grid.
    auto* blockD = new wxBoxSizer(wxVERTICAL);
    // On strip 2 the grid takes the spare height and width of the page, on strip 1 it stays at 440
    // by 436. The proportion and wxEXPAND are needed both here and where the block is added to the
    // page, since an inner sizer can only share out the space the outer one gives it.
    blockD->Add(new EzGrid(parent, id(ToleranceGrid), wxDefaultPosition, wxSize(440, 436)), strip == 2 ? 1 : 0,
        wxALL | (strip == 2 ? wxEXPAND : 0), 5);
    top->Add(blockD, strip == 2 ? 1 : 0, strip == 2 ? wxEXPAND : 0, 0);

    // Block E: the results of the job's verification.
    auto* blockE = new wxBoxSizer(wxVERTICAL);
    blockE->Add(
        new wxListCtrl(parent, id(ResultsList), wxDefaultPosition, wxSize(360, 350), wxLC_REPORT | wxBORDER_SUNKEN), 0,
        wxALL, 5);
    top->Add(blockE, 0, wxALL, 0);

    auto* commands = new wxBoxSizer(wxHORIZONTAL);
    commands->Add(new wxButton(parent, id(VerifyButton), "_verify..."), 0, wxALL, 5);
    commands->Add(new wxButton(parent, id(OptimizeButton), "_optimize"), 0, wxALL, 5);
    top->Add(commands, 0, wxALL, 0);

    auto* note = new wxBoxSizer(wxHORIZONTAL);
    note->Add(new wxStaticBitmap(parent, id(OptimizeImage), wxNullBitmap), 0, wxALL, 5);
    // The text starts empty and wxST_NO_AUTORESIZE keeps the 300 by 40 area when a text is set
    // later; otherwise the label would shrink or grow to fit each new text.
    note->Add(
        new wxStaticText(parent, id(OptimizeNote), wxString(), wxDefaultPosition, wxSize(300, 40), wxST_NO_AUTORESIZE),
        0, wxALL, 5);
    top->Add(note, 0, wxALL, 0);

    top->Add(BoldText(parent, id(LabelTitle), "_label"), 0, wxALL, 5);
    top->Add(new wxStaticLine(parent, id(LabelLine), wxDefaultPosition, wxSize(350, -1)), 0, wxLEFT | wxRIGHT, 5);
    top->Add(new wxCheckBox(parent, id(AutoLabelCheck), "_auto"), 0, wxALL, 5);
    top->Add(new wxCheckBox(parent, id(LabelPassedCheck), "_passed"), 0, wxALL, 5);
    return Finish(parent, top, fit, setSizer);
}

} // namespace

wxSizer* CreateDeviceVerifierPage(wxWindow* parent, bool fit, bool setSizer)
{
    using namespace DeviceVerifierId;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(BoldText(parent, Title, "_title"), 0, wxALL, 5);
    top->Add(new wxStaticLine(parent, TitleLine, wxDefaultPosition, wxSize(210, -1)), 0, wxLEFT | wxRIGHT, 5);
    top->Add(new wxStaticText(parent, DeviceLabel, "_device"), 0, wxALL, 5);
    top->Add(new wxChoice(parent, DeviceChoice, wxDefaultPosition, wxSize(190, -1)), 0, wxLEFT | wxRIGHT, 5);
    top->Add(new wxCheckBox(parent, SystemBeepCheck, "_beep"), 0, wxALL, 5);
    // Four pairs in four separate radio groups, so a choice in one leaves the others as they are.
    AddOptionPair(parent, top, DeviceModeLabel, ReflectionRadio, TransmissionRadio);
    AddOptionPair(parent, top, PositioningLabel, AutomaticRadio, ManualRadio);
    AddOptionPair(parent, top, MeasurementTypeLabel, FastRadio, UpDownRadio);
    AddOptionPair(parent, top, ApertureLabel, Aperture2mmRadio, Aperture6mmRadio);
    return Finish(parent, top, fit, setSizer);
}

wxSizer* CreateControlStripPage1(wxWindow* parent, bool fit, bool setSizer)
{
    return CreateStripPage(parent, fit, setSizer, 1);
}

wxSizer* CreateControlStripPage2(wxWindow* parent, bool fit, bool setSizer)
{
    return CreateStripPage(parent, fit, setSizer, 2);
}
