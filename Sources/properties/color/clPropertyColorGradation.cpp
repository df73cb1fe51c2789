/*
 * Edits gradation curves that are stored as preset files, while the ticket holds just a reference
 * to the file and a flag for its use. The same curves are changed in three ways: in the curve
 * editor, in a grid of In and Out percentages, and by a global gamma or linear change; after a
 * change the grid is refilled from the editor. Loading resets the editor, finds the file name in
 * the ticket and then loads that file into the editor, or falls back to the defaults. Curve edits
 * are not written to the ticket on saving: SavePresetFile puts them in a file and marks the preset
 * choice, which makes SaveToTicket write the reference. The busy flag blocks events caused by the
 * code's own changes to the controls.
 */
#include "properties/color/clPropertyColorGradation.h"

#include "controls/GridHelper.h"
#include "controls/clChoice.h"
#include "core/ComGUIManager.h"
#include "core/Logger.h"
#include "core/ServerCommands.h"
#include "core/clTranslator.h"
#include "editors/CSplineControl.h"
#include "editors/CVisualCorrectionControl.h"
#include "editors/CurveMath.h"
#include "properties/GroupHelpers.h"
#include "properties/color/ColorPresets.h"
#include "properties/color/GradationPresets.h"

#include <wx/choice.h>
#include <wx/event.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

using propertygroup::Data;
using propertygroup::DataValue;
using propertygroup::FrameBusy;

namespace {

namespace Id = GradationId;
// Client data of "None". The other entries carry their index in the ticket's preset list, which is
// 0 or more.
constexpr int kNoneItem = -2;
// Position of "CMYK" in kChannels, counted from 0: Cyan is 0, Multicolor is 7 and CMYK is 8. It
// must be changed along with that table.
constexpr int kCmykItem = 8;
// Limit for curve points when the page has no grid to take the number of rows from.
constexpr int kPointRows = 15;
constexpr int kLabelHeight = 27;
constexpr int kRowHeight = 20;
const char kPresetListPath[] = "System/Linearisation/Visual";
const char kPresetFolderPath[] = "System/Folders/Linearisation/Visual";
const char kReferencePath[] = "CMM/VisualCorrection";
const char kUsePath[] = "CMM/UseVisualCorrection";
const char kNote[] = "Note that these changes are merged into the gradation curve";

// A channel's untranslated label and the number by which the editor knows it.
struct ChannelItem {
    const char* label;
    int channel;
};

// The order here is the order of the choice's entries, on which kCmykItem depends.
const ChannelItem kChannels[]
    = { { "Cyan", CVisualCorrectionControl::kCyan }, { "Magenta", CVisualCorrectionControl::kMagenta },
          { "Yellow", CVisualCorrectionControl::kYellow }, { "Black", CVisualCorrectionControl::kBlack },
          { "Orange/Red", CVisualCorrectionControl::kOrangeRed }, { "Green", CVisualCorrectionControl::kGreen },
          { "Blue", CVisualCorrectionControl::kBlue }, { "Multicolor", CVisualCorrectionControl::kMulticolor },
          { "CMYK", CVisualCorrectionControl::kCmyk }, { "CMY", CVisualCorrectionControl::kCmy } };

// Limits the value while it is still a long, so that a huge typed number is not cut to an int
// first. 300 with limits 0 and 100 gives 100.
int Clamp(long value, int low, int high)
{
    return static_cast<int>(std::min<long>(std::max<long>(value, low), high));
}

// "None" is included, so positions in the result equal positions in the choice. A null choice
// gives an empty array.
wxArrayString ChoiceItems(wxChoice* choice)
{
    wxArrayString items;
    if (choice) {
        for (unsigned int i = 0; i < choice->GetCount(); ++i)
            items.Add(choice->GetString(i));
    }
    return items;
}

void SetPanelShape(wxWindow* page, int id, const wxColour& colour, const wxSize& size, bool maximum)
{
    auto* panel = clPropertyBase::FindControl<wxPanel>(page, id);
    if (!panel)
        return;
    panel->SetBackgroundColour(colour);
    panel->SetSize(size);
    panel->SetMinSize(size);
    // Fixing the maximum as well keeps a sizer from stretching the panel.
    if (maximum)
        panel->SetMaxSize(size);
}

} // namespace

clPropertyColorGradation::clPropertyColorGradation(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
{
}

// Looked up on each call and null when the page has no such control, so callers test the result.
CVisualCorrectionControl* clPropertyColorGradation::Editor() const
{
    return FindControl<CVisualCorrectionControl>(m_pPage, Id::CurveEditor);
}

GridHelper* clPropertyColorGradation::Grid() const
{
    return FindControl<GridHelper>(m_pPage, Id::PointGrid);
}

// Empty without ticket access. The folder is read from system ticket 0, whereas the preset list is
// kept in system ticket 1.
wxString clPropertyColorGradation::PresetFolder() const
{
    if (!m_pTicketAccess)
        return wxString();
    return m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, kPresetFolderPath, wxString());
}

// Only joins the parts. With an empty folder the result would start at the separator, so loading
// and saving test the folder before using the path.
wxString clPropertyColorGradation::PresetPath(const wxString& fileName) const
{
    return PresetFolder() + wxFileName::GetPathSeparator() + fileName;
}

// ---- page

void clPropertyColorGradation::AttachPage(wxWindow* page)
{
    m_pPage = page;
    if (!page)
        return;
    ScopedBusy busy(m_bBusy);
    m_nFirstControlId = Id::First;
    m_nLastControlId = Id::ChangeResetButton;
    const struct {
        int id;
        const char* text;
    } labels[] = { { Id::PresetTitle, "Gradation preset" }, { Id::PresetLabel, "Preset:" },
        { Id::GradationTitle, "Gradation" }, { Id::ChannelLabel, "Channel:" }, { Id::CurveResetButton, "Reset" },
        { Id::ChangeTitle, "Global changes" }, { Id::GammaRadio, "Gamma" }, { Id::LinearRadio, "Linear" },
        { Id::ChangeResetButton, "Reset" } };
    for (const auto& label : labels)
        SetLabel(page, label.id, Translate(label.text));
    SetToolTip(page, Id::AddPresetButton, Translate("Add or overwrite preset"), 0);
    SetToolTip(page, Id::RemovePresetButton, Translate("Remove preset"), 0);
    SetToolTip(page, Id::RevealPresetButton, Translate("Reveal in Explorer"), 0);

    const wxColour grey(128, 128, 128);
    if (CVisualCorrectionControl* editor = Editor()) {
        editor->AttachToPage(page, &m_aEditorModified);
        const wxSize size = editor->GetSize();
        SetPanelShape(page, Id::LeftRule, grey, wxSize(1, size.y), false);
        SetPanelShape(page, Id::RightRule, grey, wxSize(1, size.y), false);
        // The two extra pixels cover the one pixel rules on the left and right: an editor 200 wide
        // gets rules of 202.
        SetPanelShape(page, Id::TopRule, grey, wxSize(size.x + 2, 1), true);
        SetPanelShape(page, Id::BottomRule, grey, wxSize(size.x + 2, 1), true);
    }
    if (GridHelper* grid = Grid()) {
        grid->SetDefaultEditor(new wxGridCellNumberEditor(0, 100));
        // Each column gets its own attribute object, because SetColAttr takes over ownership of
        // the one passed.
        for (int column = 0; column < 2; ++column) {
            auto* attr = new wxGridCellAttr;
            attr->SetEditor(new wxGridCellNumberEditor(0, 100));
            attr->SetRenderer(new wxGridCellNumberRenderer);
            grid->SetColAttr(column, attr);
        }
        wxFont labelFont = grid->GetLabelFont();
        labelFont.SetStyle(wxFONTSTYLE_NORMAL);
        labelFont.SetWeight(wxFONTWEIGHT_NORMAL);
        grid->SetLabelFont(labelFont);
        grid->SetDefaultCellBackgroundColour(*wxWHITE);
        grid->SetColLabelValue(0, Translate("In") + "%");
        grid->SetColLabelValue(1, Translate("Out") + "%");
        grid->SetRowLabelSize(0);
        grid->SetColLabelSize(kLabelHeight);
        grid->SetColSize(0, 38);
        grid->SetColSize(1, 37);
        grid->SetScrollLineX(0);
        grid->SetScrollLineY(0);
        grid->SetDefaultRowSize(kRowHeight, true);
        grid->DisableDragColSize();
        grid->DisableDragRowSize();
        grid->SetMinSize(grid->GetBestSize());
        SetPanelShape(
            page, Id::LabelRule, wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW), wxSize(1, kLabelHeight), true);
        // The rule spans all rows: 15 rows of 20 pixels give a height of 300.
        SetPanelShape(
            page, Id::CellRule, grid->GetGridLineColour(), wxSize(1, grid->GetNumberRows() * kRowHeight), true);
        // One point fills one grid row, so the editor must not accept more points than the grid
        // can show.
        if (CVisualCorrectionControl* editor = Editor())
            editor->SetMaxPoints(grid->GetNumberRows());
    } else if (CVisualCorrectionControl* editor = Editor()) {
        editor->SetMaxPoints(kPointRows);
    }
    if (auto* channels = FindControl<wxChoice>(page, Id::ChannelChoice)) {
        channels->Clear();
        // The channel number travels as client data, so the editor gets its own number and not the
        // entry's position.
        for (const ChannelItem& item : kChannels)
            channels->Append(Translate(item.label), Data(item.channel));
    }
    SetLabel(page, Id::ChangeNote, wxString());
    SetCharFilter(page, Id::ChangeField, "0123456789-", 1);
    m_bCurveChanged = false;
}

// ---- load and save

int clPropertyColorGradation::Load(int ticketId)
{
    // The curves of the ticket shown before are dropped first. The editor's modified state is
    // cleared after the reset, so that the reset does not count as a user's change.
    if (CVisualCorrectionControl* editor = Editor()) {
        editor->ResetAll();
        editor->UpdateValueGrid();
        editor->ClearModified();
    }
    m_aEditorModified.Clear();
    return clPropertyBase::Load(ticketId);
}

// Reads names only; the curve file itself is opened in MembersToControls.
int clPropertyColorGradation::LoadFromTicket()
{
    if (!m_pTicketAccess)
        return -1;
    ReadPresetFileNames();
    m_sPresetFile
        = GradationFileName(m_pTicketAccess->GetTicketString(m_nTicketKind, m_nTicketId, kReferencePath, wxString()));
    // Forces the next FillPresetChoice to rebuild the choice from the names just read.
    m_bPresetListCurrent = false;
    return 0;
}

// The choice and the editor are both set, since selecting an entry from code does not go through
// the channel branch of OnCommand.
void clPropertyColorGradation::SelectCmykChannel()
{
    SetSelection(m_pPage, Id::ChannelChoice, kCmykItem);
    if (CVisualCorrectionControl* editor = Editor())
        editor->SelectChannel(CVisualCorrectionControl::kCmyk, false);
}

void clPropertyColorGradation::MembersToControls()
{
    ScopedBusy busy(m_bBusy);
    // The flag is passed by reference: a choice that is still current is left alone, and after a
    // rebuild the flag is set.
    FillPresetChoice(m_bPresetListCurrent);
    m_nGammaValue = 0;
    m_nLinearValue = 0;
    CVisualCorrectionControl* editor = Editor();
    auto* channels = FindControl<clChoice>(m_pPage, Id::ChannelChoice);
    if (editor && channels) {
        editor->SelectChannel(CVisualCorrectionControl::kCmyk, false);
        // Has to precede the test below, which asks whether the CMYK entry is disabled.
        editor->DisableUnequalChannels();
        if (channels->GetCount() > static_cast<unsigned int>(kCmykItem) && !channels->IsItemDisabled(kCmykItem)) {
            SelectCmykChannel();
        } else {
            // CMYK is not available, so the first entry is taken and its own channel number is
            // handed to the editor.
            channels->SetSelection(0);
            editor->SelectChannel(DataValue(channels->GetClientData(0)), false);
        }
    }
    // The name must be in the server's list with the same case. An empty name, an unlisted one or
    // a file that cannot be loaded leads to the default curves.
    const bool known = !m_sPresetFile.empty() && m_aPresetFiles.Index(m_sPresetFile, true) != wxNOT_FOUND;
    if (!known || !LoadPresetIntoEditor(m_sPresetFile)) {
        RestoreDefaults();
        SelectCmykChannel();
    }
    if (editor)
        editor->UpdateValueGrid();
    ResetChangeControls();
}

// Puts the controls back to gamma and 0 without touching the curves, so that a freshly loaded
// preset is not bent.
void clPropertyColorGradation::ResetChangeControls()
{
    m_nChangeMode = 0;
    SetLabel(m_pPage, Id::SliderStartLabel, "-100");
    SetRadioValue(m_pPage, Id::GammaRadio, true);
    if (auto* slider = FindControl<wxSlider>(m_pPage, Id::ChangeSlider)) {
        // The range is set before the value, because linear mode may have left it at 0 to 100.
        slider->SetRange(-100, 100);
        slider->SetValue(0);
    }
    SetTextValue(m_pPage, Id::ChangeField, "0");
    SetLabel(m_pPage, Id::ChangeNote, wxString());
}

void clPropertyColorGradation::ControlsToMembers()
{
    m_sPresetFile = GetStringSelection(m_pPage, Id::PresetChoice, wxString());
    m_nChannel = DataValue(GetSelectedClientData(m_pPage, Id::ChannelChoice, Data(0)));
    // 0 stands for gamma and 1 for linear; a page without the radio button counts as gamma.
    m_nChangeMode = GetRadioValue(m_pPage, Id::GammaRadio, true) ? 0 : 1;
    m_nChangeValue = GetSliderValue(m_pPage, Id::ChangeSlider, 0);
}

// The flag and the reference are written as a pair: a chosen file gives 1 and its reference,
// "None" gives 0 and an empty text. The name comes from m_sPresetFile, so ControlsToMembers must
// have run.
void clPropertyColorGradation::WriteKeys()
{
    const bool file = FindControl<wxChoice>(m_pPage, Id::PresetChoice)
        && DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kNoneItem))) != kNoneItem;
    if (FindControl<wxChoice>(m_pPage, Id::PresetChoice))
        m_pTicketAccess->SetTicketInt(m_nTicketKind, m_nTicketId, kUsePath, file ? 1 : 0, -1, 1);
    m_pTicketAccess->SetTicketString(
        m_nTicketKind, m_nTicketId, kReferencePath, file ? GradationTicketReference(m_sPresetFile) : wxString(), -1, 1);
}

int clPropertyColorGradation::SaveToTicket()
{
    if (!m_pTicketAccess)
        return -1;
    // Only the choice of a preset belongs in the ticket. An edited curve alone writes nothing
    // here; it has to be saved as a preset file.
    if (!IsModified(Id::PresetChoice) && !IsModified(Id::RemovePresetButton) && !IsModified(Id::AddPresetButton))
        return 0;
    WriteKeys();
    // A job shown in the job view gets its ripped state cleared once the reference is written.
    // Workflow tickets and the preferences are left out.
    if (m_cMode == PageMode::Job && m_nTicketKind == kTicketKindJob)
        m_pTicketAccess->ClearJobRipped(m_nTicketId);
    return 0;
}

// ---- states and commands

void clPropertyColorGradation::UpdateControlStates()
{
    if (!m_bControlsEnabled)
        return;
    if (m_bCollectionJob) {
        EnableControlBlock(false);
        // Later calls return at the top, so the block stays disabled for a collection job.
        m_bControlsEnabled = false;
    }
    Enable(m_pPage, Id::RemovePresetButton,
        DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kNoneItem))) != kNoneItem);
}

void clPropertyColorGradation::OnCommand(wxCommandEvent& event)
{
    if (m_bBusy)
        return;
    ScopedBusy busy(m_bBusy);
    const int id = event.GetId();
    // Marked before the branches run, because some of them take a mark back: OnResetChange, for
    // example, unmarks the slider and the field.
    MarkModified(id);
    CVisualCorrectionControl* editor = Editor();
    switch (id) {
    case Id::PresetChoice:
        OnPresetChosen();
        return;
    case Id::AddPresetButton:
        SavePresetFile();
        return;
    case Id::RemovePresetButton:
        OnRemovePreset();
        return;
    case Id::RevealPresetButton:
        OnRevealPreset();
        return;
    case Id::ChannelChoice:
        if (editor) {
            // The editor does not follow the choice by itself. The grid is refilled afterwards
            // because it shows the points of the selected channel.
            editor->SelectChannel(DataValue(GetSelectedClientData(m_pPage, Id::ChannelChoice, Data(0))), false);
            editor->UpdateValueGrid();
        }
        return;
    case Id::CurveResetButton:
        m_bCurveChanged = false;
        if (!editor)
            return;
        editor->ClearModified();
        // Goes back to the file of the selected preset. With "None", or when the file cannot be
        // loaded, the curves are reset instead.
        if (DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kNoneItem))) == kNoneItem
            || !LoadPresetIntoEditor(GetStringSelection(m_pPage, Id::PresetChoice, wxString()))) {
            editor->ResetAll();
            editor->UpdateValueGrid();
        }
        return;
    case Id::GammaRadio:
        OnChangeMode(0);
        return;
    case Id::LinearRadio:
        OnChangeMode(1);
        return;
    case Id::ChangeSlider:
        OnSliderMoved();
        return;
    case Id::ChangeField:
        OnValueTyped();
        return;
    case Id::ChangeResetButton:
        OnResetChange();
        return;
    default:
        return;
    }
}

// Brings together four signs of unsaved curves: the editor's own state, the flag set by grid edits
// and failed saves, and the marks of the global change's field and slider.
bool clPropertyColorGradation::IsCurveChanged()
{
    const CVisualCorrectionControl* editor = Editor();
    return (editor && editor->IsModified()) || m_bCurveChanged || IsModified(Id::ChangeField)
        || IsModified(Id::ChangeSlider);
}

// Clears the same four signs that IsCurveChanged tests; a sign added to one method has to be added
// to the other.
void clPropertyColorGradation::ClearCurveChanged()
{
    m_bCurveChanged = false;
    if (CVisualCorrectionControl* editor = Editor())
        editor->ClearModified();
    UnmarkModified(Id::ChangeField);
    UnmarkModified(Id::ChangeSlider);
}

// Controls are compared with their defaults before they are set, since the comparison would find
// no difference afterwards. Both the preset entry "None" at index 0 and the CMYK channel count as
// defaults.
void clPropertyColorGradation::RestoreDefaults()
{
    ScopedBusy busy(m_bBusy);
    if (GetSelection(m_pPage, Id::PresetChoice, 0) != 0) {
        SetSelection(m_pPage, Id::PresetChoice, 0);
        MarkModified(Id::PresetChoice);
        SetToolTip(m_pPage, Id::PresetChoice, GetStringSelection(m_pPage, Id::PresetChoice, wxString()), 0);
    }
    CVisualCorrectionControl* editor = Editor();
    // Without a channel choice, GetSelection would give -1 and look like a different channel,
    // hence the test for the control first.
    if (FindControl<wxChoice>(m_pPage, Id::ChannelChoice)
        && GetSelection(m_pPage, Id::ChannelChoice, -1) != kCmykItem) {
        SetSelection(m_pPage, Id::ChannelChoice, kCmykItem);
        MarkModified(Id::ChannelChoice);
        if (editor) {
            editor->SelectChannel(DataValue(GetSelectedClientData(m_pPage, Id::ChannelChoice, Data(0))), true);
            editor->UpdateValueGrid();
        }
    }
    if (editor) {
        // Every curve is made its two corners again: a bend of the old points first would be undone at once.
        editor->ResetAll();
        editor->UpdateValueGrid();
        MarkModified(Id::CurveEditor);
    }
    m_nChangeMode = 0;
    m_nChangeValue = 0;
    if (!GetRadioValue(m_pPage, Id::GammaRadio, true))
        MarkModified(Id::GammaRadio);
    if (GetRadioValue(m_pPage, Id::LinearRadio, false))
        MarkModified(Id::LinearRadio);
    SetRadioValue(m_pPage, Id::GammaRadio, true);
    if (auto* slider = FindControl<wxSlider>(m_pPage, Id::ChangeSlider)) {
        // The range counts too: a slider left in linear mode at 0 has a minimum of 0 instead of
        // -100 and is marked as changed.
        if (slider->GetMin() != -100 || slider->GetMax() != 100 || slider->GetValue() != 0)
            MarkModified(Id::ChangeSlider);
        slider->SetRange(-100, 100);
        slider->SetValue(0);
    }
    if (GetLabel(m_pPage, Id::SliderStartLabel, "-100") != "-100") {
        SetLabel(m_pPage, Id::SliderStartLabel, "-100");
        MarkModified(Id::SliderStartLabel);
    }
    ResetToDefault(Id::ChangeField, wxString("0"), GetTextValue, SetTextValue);
    SetLabel(m_pPage, Id::ChangeNote, wxString());
    UpdateControlStates();
}

// ---- global change

void clPropertyColorGradation::ApplyChange(int value)
{
    // In gamma mode -100 to 100 becomes a bend of -0.5 to 0.5. In linear mode 0 to 100 becomes a
    // factor of 1.0 down to 0.5, so 50 scales by 0.75. Dividing by 200.0 keeps the fraction, which
    // whole numbers would lose.
    CVisualCorrectionControl* editor = Editor();
    if (!editor)
        return;
    if (m_nChangeMode == 0)
        editor->BendAll(value / 200.0);
    else
        editor->ScaleAll(1.0 - value / 200.0);
    editor->UpdateValueGrid();
}

void clPropertyColorGradation::ShowChangeNote()
{
    SetLabel(m_pPage, Id::ChangeNote, Translate(kNote));
    // The label was empty until now, so its sizer has to make room for the text.
    LayoutContainingSizer(m_pPage, Id::ChangeNote);
}

// Gamma and linear each remember their own slider position. With gamma at -40, switching to linear
// stores -40 and shows the last linear value; switching back shows -40 again.
void clPropertyColorGradation::OnChangeMode(int mode)
{
    auto* slider = FindControl<wxSlider>(m_pPage, Id::ChangeSlider);
    const bool controls = slider && Editor() && ControlExists(m_pPage, Id::SliderStartLabel);
    if (mode == 0) {
        // Set before ApplyChange, which picks between bending and scaling by this member.
        m_nChangeMode = 0;
        if (!controls)
            return;
        // Read before the range and value are replaced below, which would lose the linear
        // position.
        m_nLinearValue = slider->GetValue();
        SetLabel(m_pPage, Id::SliderStartLabel, "-100");
        slider->SetRange(-100, 100);
        slider->SetValue(m_nGammaValue);
        SetTextValue(m_pPage, Id::ChangeField, IntToString(m_nGammaValue));
        ApplyChange(m_nGammaValue);
        UnmarkModified(Id::ChangeField);
        UnmarkModified(Id::ChangeSlider);
        return;
    }
    if (controls) {
        m_nGammaValue = slider->GetValue();
        SetLabel(m_pPage, Id::SliderStartLabel, "0");
        slider->SetRange(0, 100);
        slider->SetValue(m_nLinearValue);
        SetTextValue(m_pPage, Id::ChangeField, IntToString(m_nLinearValue));
        m_nChangeMode = 1;
        ApplyChange(m_nLinearValue);
    }
    // The mode is kept even when the page lacks the controls for showing it.
    m_nChangeMode = 1;
}

void clPropertyColorGradation::OnSliderMoved()
{
    if (!Editor())
        return;
    // The number is shown in the field and remembered for the current mode, so that OnChangeMode
    // can bring it back.
    const int value = GetSliderValue(m_pPage, Id::ChangeSlider, 0);
    SetTextValue(m_pPage, Id::ChangeField, IntToString(value));
    (m_nChangeMode == 0 ? m_nGammaValue : m_nLinearValue) = value;
    ApplyChange(value);
    ShowChangeNote();
}

void clPropertyColorGradation::OnValueTyped()
{
    const wxString text = GetTextValue(m_pPage, Id::ChangeField, wxString());
    // Linear mode has no negative side: typing -30 there gives 0, while gamma mode accepts it.
    const int low = m_nChangeMode == 0 ? -100 : 0;
    const long typed = StringToLong(text);
    const int value = Clamp(typed, low, 100);
    // The field is rewritten only if the number had to be limited; otherwise the text stays as
    // typed.
    if (value != typed)
        SetTextValue(m_pPage, Id::ChangeField, IntToString(value));
    // The slider follows even on a page without an editor; only the change of the curves needs
    // one.
    SetSliderValue(m_pPage, Id::ChangeSlider, value);
    if (!Editor())
        return;
    (m_nChangeMode == 0 ? m_nGammaValue : m_nLinearValue) = value;
    ApplyChange(value);
    ShowChangeNote();
}

void clPropertyColorGradation::OnResetChange()
{
    CVisualCorrectionControl* editor = Editor();
    auto* slider = FindControl<wxSlider>(m_pPage, Id::ChangeSlider);
    // All three parts are needed, and nothing is changed if one is missing.
    if (!editor || !slider || !ControlExists(m_pPage, Id::SliderStartLabel))
        return;
    m_nChangeMode = 0;
    m_nChangeValue = 0;
    SetRadioValue(m_pPage, Id::GammaRadio, true);
    SetRadioValue(m_pPage, Id::LinearRadio, false);
    slider->SetRange(-100, 100);
    slider->SetValue(0);
    SetLabel(m_pPage, Id::SliderStartLabel, "-100");
    // A bend of 0 in gamma mode takes the global change back, whichever mode was active.
    editor->BendAll(0.0);
    editor->UpdateValueGrid();
    SetTextValue(m_pPage, Id::ChangeField, "0");
    m_nLinearValue = 0;
    // OnCommand may have marked these before; with the change taken back they must not make
    // IsCurveChanged report unsaved curves.
    UnmarkModified(Id::ChangeField);
    UnmarkModified(Id::ChangeSlider);
    SetLabel(m_pPage, Id::ChangeNote, wxString());
}

// ---- point grid

void clPropertyColorGradation::UpdateCellReadOnly(int row)
{
    // Decides which cells of a row may be edited. With points at 0, 50 and 100 in rows 0 to 2,
    // rows 0 and 2 allow only Out, row 1 allows both, row 3 is open for a new point, and row 4 and
    // those below are locked.
    GridHelper* grid = Grid();
    if (!grid || row < 0 || row >= grid->GetNumberRows())
        return;
    const bool empty = grid->GetCellValue(row, 0).empty() && grid->GetCellValue(row, 1).empty();
    // The first point and the one at 100 keep their In value, so the curve always spans the full
    // range.
    const bool endPoint = row == 0 || grid->GetCellValue(row, 0) == "100";
    // Just the first empty row after the end point takes a new point, which leaves no gaps in the
    // grid.
    const bool newPointRow = empty && row > 0 && grid->GetCellValue(row - 1, 0) == "100";
    grid->SetReadOnly(row, 0, endPoint || (empty && !newPointRow));
    grid->SetReadOnly(row, 1, empty && !newPointRow);
}

void clPropertyColorGradation::OnGridEvent(wxGridEvent& event)
{
    GridHelper* grid = Grid();
    // Events of other grids are passed on untouched.
    if (!grid || event.GetEventObject() != grid) {
        event.Skip();
        return;
    }
    // Returning without Skip swallows the event, so a disabled grid does not react.
    if (!grid->IsEnabled())
        return;
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_GRID_CELL_LEFT_CLICK) {
        const int row = event.GetRow();
        const int column = event.GetCol();
        // The state is computed before the cell is opened, because it depends on what the row and
        // the one above hold now.
        if (row != grid->GetGridCursorRow() || column != grid->GetGridCursorCol())
            UpdateCellReadOnly(row);
        // The grid's own editor stays closed: the click opens the page's editor, which commits into the cell.
        if (!grid->OpenEditorAt(row, column, grid->GetCellValue(row, column)))
            event.Skip();
        return;
    }
    if (type == wxEVT_GRID_SELECT_CELL || type == wxEVT_GRID_CELL_LEFT_DCLICK) {
        // Comes before Skip, so that the grid's own handling already finds the right state.
        UpdateCellReadOnly(event.GetRow());
        event.Skip();
        return;
    }
    if (type == wxEVT_GRID_CELL_CHANGED) {
        // Set before the edit is applied, so even a refused position counts as a change of the
        // curves.
        m_bCurveChanged = true;
        ApplyGridEdit(event.GetRow(), event.GetCol());
        grid->Refresh();
    }
}

// Turns the numbers of a grid row into a curve point: existing rows move their point, and the row
// below the end point adds one. The percentages are limited to 0 to 100 first.
void clPropertyColorGradation::ApplyGridEdit(int row, int column)
{
    GridHelper* grid = Grid();
    CVisualCorrectionControl* editor = Editor();
    if (!grid || !editor || row < 0 || column < 0 || column > 1 || row >= grid->GetNumberRows())
        return;
    CSplineControl* curve = editor->GetCurrentCurve();
    if (!curve)
        return;
    const int typed = Clamp(StringToLong(grid->GetCellValue(row, column)), 0, 100);
    const wxString otherText = grid->GetCellValue(row, 1 - column);
    const int other = Clamp(StringToLong(otherText), 0, 100);
    // The edited column gives one coordinate and the other cell of the row gives the second.
    const int in = column == 0 ? typed : other;
    const int out = column == 1 ? typed : other;
    int x0, x1, y0, y1;
    editor->GetRange(x0, x1, y0, y1);
    const int x = MapToRange(in, 0, 100, x0, x1);
    // The source range is reversed because y runs the other way: Out 100 belongs to y0 and Out 0
    // to y1.
    const int y = MapToRange(out, 100, 0, y0, y1);
    const int count = curve->GetPointCount();
    bool changed = false;
    // Grid rows and curve points share their index. The last point is handled in the other branch,
    // where its own In value finds it again and just its height changes.
    if (row < count - 1) {
        CSplineControlPoint* point = curve->GetPoint(row);
        // The end points keep their x; a refused position shows the old numbers again.
        const int targetX = row == 0 ? point->GetValue().first : x;
        if (point->CanMoveToValue(targetX, y, true))
            changed = point->MoveToValue(targetX, y, true, true, false);
    } else {
        grid->SetCellValue(row, column, IntToString(typed));
        // A new row with one number is not a point yet. The method leaves here so that the number
        // stays in the cell until the other one is typed.
        if (otherText.empty())
            return;
        CSplineControlPoint* same = nullptr;
        for (int i = 0; i < count && !same; ++i) {
            CSplineControlPoint* point = curve->GetPoint(i);
            // Compared in percent rather than in curve units, so two points cannot round to the
            // same In number in the grid.
            if (MapToRange(point->GetValue().first, x0, x1, 0, 100) == in)
                same = point;
        }
        if (same) {
            // An In value that already exists changes the height of that point instead of adding a
            // second one.
            if (same->CanMoveToValue(same->GetValue().first, y, true))
                changed = same->MoveToValue(same->GetValue().first, y, true, true, false);
        } else if (count < editor->GetMaxPoints()) {
            // AddPointToCurve expects pixels. The conversion overwrites its arguments, so copies
            // are used.
            int px = x, py = y;
            editor->ValueToPixel(px, py);
            // The curve may be closed to new points; it is opened for this one call and then put
            // back as it was.
            const bool accepts = curve->AcceptsPoints();
            curve->SetAcceptsPoints(true);
            editor->AddPointToCurve(curve, px, py);
            curve->SetAcceptsPoints(accepts);
            // Whether the point was taken is judged by the count alone.
            changed = curve->GetPointCount() > count;
        }
    }
    // Only an accepted change is carried over to the combined curves; after it the channels may
    // differ, so their availability is worked out again.
    if (changed) {
        editor->SyncCombinedCurves();
        editor->Refresh(true);
        editor->DisableUnequalChannels();
    }
    // Runs for refused edits too, which brings the old numbers back into the grid.
    editor->UpdateValueGrid();
}

// ---- presets

void clPropertyColorGradation::ReadPresetFileNames()
{
    // Each path adds exactly one name, so the index here equals the index in the ticket's list.
    // Leaving out an entry would make the choice's client data point at the wrong file.
    m_aPresetFiles.Clear();
    if (!m_pTicketAccess)
        return;
    wxArrayString paths;
    m_pTicketAccess->GetTicketStringArray(kTicketKindSystem, 1, kPresetListPath, paths);
    for (const wxString& path : paths)
        m_aPresetFiles.Add(GradationFileName(path));
}

void clPropertyColorGradation::FillPresetChoice(bool& listCurrent)
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::PresetChoice);
    if (listCurrent || !choice)
        return;
    choice->Clear();
    choice->Append(Translate("None"), Data(kNoneItem));
    // The client data is the list index, one less than the position in the choice, because "None"
    // comes first.
    for (size_t i = 0; i < m_aPresetFiles.GetCount(); ++i)
        choice->Append(m_aPresetFiles[i], Data(static_cast<intptr_t>(i)));
    const int found = FindPresetEntry(ChoiceItems(choice), m_sPresetFile);
    // Position 0 is "None" and a negative result means not found; both select "None".
    choice->SetSelection(found > 0 ? found : 0);
    SetToolTip(m_pPage, Id::PresetChoice, choice->GetStringSelection(), 0);
    listCurrent = true;
}

void clPropertyColorGradation::ReloadPresetList()
{
    ScopedBusy busy(m_bBusy);
    // Remembered by name, since the index of a preset may shift when the list is read again.
    const wxString remembered = GetStringSelection(m_pPage, Id::PresetChoice, wxString());
    ReadPresetFileNames();
    // A local false forces the rebuild whatever the member says.
    bool listCurrent = false;
    FillPresetChoice(listCurrent);
    m_bPresetListCurrent = listCurrent;
    // FillPresetChoice selected the preset held in m_sPresetFile; this puts the user's own
    // selection back.
    SelectString(m_pPage, Id::PresetChoice, remembered);
    UpdateControlStates();
}

// Returns false without touching the editor when the name is refused or no folder is known.
// Callers then fall back to the default curves or leave the editor as it is.
bool clPropertyColorGradation::LoadPresetIntoEditor(const wxString& fileName)
{
    CVisualCorrectionControl* editor = Editor();
    if (!editor || !IsPlainGradationFileName(fileName) || PresetFolder().empty())
        return false;
    return editor->LoadFile(PresetPath(fileName));
}

void clPropertyColorGradation::OnPresetChosen()
{
    m_bCurveChanged = false;
    CVisualCorrectionControl* editor = Editor();
    if (editor)
        editor->ClearModified();
    // A missing choice gives the "None" value, which leads to the defaults.
    const int index = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kNoneItem)));
    if (index == kNoneItem) {
        m_bPresetListCurrent = true;
        RestoreDefaults();
        SelectCmykChannel();
    } else {
        wxArrayString paths;
        if (m_pTicketAccess)
            m_pTicketAccess->GetTicketStringArray(kTicketKindSystem, 1, kPresetListPath, paths);
        // The list is read afresh from the ticket and may be shorter than when the choice was
        // filled, so the index is checked; a bad index gives an empty entry.
        const wxString entry = index >= 0 && static_cast<size_t>(index) < paths.GetCount() ? paths[index] : wxString();
        const wxString fileName = GradationFileName(ExpandGradationEntry(entry, PresetFolder()));
        // A preset that cannot be loaded also moves the choice back to "None" through
        // RestoreDefaults, so the page does not name a file whose curves it does not show.
        if (entry.empty() || !LoadPresetIntoEditor(fileName)) {
            m_bPresetListCurrent = true;
            RestoreDefaults();
        }
        // The global change starts again at 0, since the loaded curves already contain whatever
        // was merged into them.
        SetSliderValue(m_pPage, Id::ChangeSlider, 0);
        SetTextValue(m_pPage, Id::ChangeField, "0");
        UnmarkModified(Id::ChangeField);
        UnmarkModified(Id::ChangeSlider);
    }
    // Cleared a second time, because loading or resetting the curves above is not an edit by the
    // user.
    if (editor)
        editor->ClearModified();
    SetLabel(m_pPage, Id::ChangeNote, wxString());
    UpdateControlStates();
    SetToolTip(m_pPage, Id::PresetChoice, GetStringSelection(m_pPage, Id::PresetChoice, wxString()), 0);
}

// Writes the curves to a preset file and selects it. Cancelled leaves the curves and the list as
// they were, Failed keeps the curves marked as changed, and Saved leaves the page showing the file
// just written.
clPropertyColorGradation::FileSave clPropertyColorGradation::SavePresetFile()
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::PresetChoice);
    CVisualCorrectionControl* editor = Editor();
    if (!choice || !editor)
        return FileSave::Cancelled;
    const bool presetSelected
        = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kNoneItem))) != kNoneItem;
    const wxString selectedText = choice->GetStringSelection();
    const wxArrayString items = ChoiceItems(choice);
    // A selected preset suggests its own name, so saving again overwrites it; with "None" a new
    // name is proposed.
    const wxString suggestion = presetSelected ? selectedText : SuggestGradationPresetName(items);
    wxString name;
    {
        FrameBusy frameBusy(m_frame.dialogs);
        if (!AskPresetName(m_pPage, suggestion, Translate("Gradation preset name:"), presetSelected, name))
            return FileSave::Cancelled;
        if (name.empty())
            name = suggestion;
        // An existing name leaves three ways: Yes keeps the name and overwrites, No takes the copy
        // name shown in the question, and any other answer cancels.
        const int conflict = FindGradationConflict(items, name);
        if (conflict >= 0) {
            const wxString other = GradationCopyName(items, GradationBaseName(name));
            const wxString question = Translate("Do you want to overwrite existing vcc file?") + "\n"
                + Translate("If not ") + "\"" + other + "\"" + Translate(" will be created.");
            const int answer = AskPresetYesNo(nullptr, question, Translate("Preset name"));
            if (answer == kPresetAnswerNo)
                name = other;
            else if (answer != kPresetAnswerYes)
                return FileSave::Cancelled;
        }
        // Added last, so that a typed name and a generated copy name both get the extension.
        name = WithGradationExtension(name);
    }
    const wxString folder = PresetFolder();
    const wxString path = PresetPath(name);
    // The file is written only after the name and the folder have passed; the tests stop at the
    // first failure.
    if (!IsPlainGradationFileName(name) || folder.empty() || !editor->SaveFile(path)) {
        if (m_pLogger)
            m_pLogger->LogError("Gradation preset not written: " + path);
        // The changed curves are still only on the page: they stay changed, whatever the page's save clears.
        m_bCurveChanged = true;
        FrameBusy frameBusy(m_frame.dialogs);
        ShowPresetMessage(
            m_pPage, Translate("The gradation preset could not be written."), Translate("Gradation preset"), true);
        return FileSave::Failed;
    }
    // The editor is emptied and then loaded from the new file further down, so the page shows what
    // was really stored.
    editor->ClearModified();
    editor->ResetAll();
    editor->UpdateValueGrid();
    SetSliderValue(m_pPage, Id::ChangeSlider, 0);
    SetTextValue(m_pPage, Id::ChangeField, "0");
    // An overwritten preset is in the list already, and a second entry for it would be a
    // duplicate.
    if (FindPresetEntry(items, name) < 0 && m_pTicketAccess) {
        wxArrayString list;
        m_pTicketAccess->GetTicketStringArray(kTicketKindSystem, 1, kPresetListPath, list);
        // The count before adding is the index the new path will get: with four entries the data
        // is 4, and the path becomes the fifth.
        choice->Append(name, Data(static_cast<intptr_t>(list.GetCount())));
        list.Add(path);
        m_pTicketAccess->SetTicketStringArray(kTicketKindSystem, 1, kPresetListPath, list);
        // Keeps the member's names in step with the ticket's list, whose index they share.
        m_aPresetFiles.Add(name);
    }
    // Searched again, because a new name was not among the items read at the start.
    const int saved = FindPresetEntry(ChoiceItems(choice), name);
    if (saved >= 0)
        choice->SetSelection(saved);
    LoadPresetIntoEditor(choice->GetStringSelection());
    editor->ClearModified();
    SetLabel(m_pPage, Id::ChangeNote, wxString());
    // Makes SaveToTicket write the reference, even if the same preset was selected before.
    MarkModified(Id::PresetChoice);
    UpdateControlStates();
    UnmarkModified(Id::ChangeField);
    UnmarkModified(Id::ChangeSlider);
    m_bCurveChanged = false;
    SetToolTip(m_pPage, Id::PresetChoice, choice->GetStringSelection(), 0);
    return FileSave::Saved;
}

void clPropertyColorGradation::OnRemovePreset()
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::PresetChoice);
    const int index = choice ? choice->GetSelection() : wxNOT_FOUND;
    // Without the server commands the folders could not be scanned after a deletion, so nothing is
    // deleted then.
    if (!choice || !m_pTicketAccess || !m_pServerCommands || index == wxNOT_FOUND
        || DataValue(choice->GetClientData(static_cast<unsigned int>(index))) == kNoneItem) {
        UpdateControlStates();
        return;
    }
    const wxString selected = choice->GetStringSelection();
    const wxString title = Translate("Deleting gradation presets");
    wxArrayInt ids;
    // A preset whose use cannot be checked stays: a job could still need it.
    if (m_pTicketAccess->GetTicketIds(kTicketKindJob, ids) != 0) {
        FrameBusy frameBusy(m_frame.dialogs);
        ShowPresetMessage(m_pPage,
            Translate("The preset was not deleted: the server's jobs could not be checked for it."), title, true);
        UpdateControlStates();
        return;
    }
    // The reference and workflow of each job are gathered first, so that ListJobsUsingGradation
    // can decide on plain data; a job without a workflow gets -1.
    std::vector<GradationJobUse> jobs;
    for (const int id : ids) {
        if (id < 0)
            continue;
        jobs.push_back({ id, m_pTicketAccess->GetTicketString(kTicketKindJob, id, kReferencePath, wxString()),
            m_pTicketAccess->GetTicketInt(kTicketKindJob, id, "Job/Identification/WorkflowID", -1) });
    }
    wxString users;
    // A preset in use is not deleted; the message lists the jobs. The question to the user comes
    // only when no job was found.
    if (ListJobsUsingGradation(jobs, selected, users)) {
        FrameBusy frameBusy(m_frame.dialogs);
        ShowPresetMessage(
            m_pPage, "Gradation preset is used by the jobs with the following IDs: " + users, title, true);
    } else {
        int answer = kPresetAnswerNo;
        {
            // The block ends right after the answer, so the frame is not kept busy while the files
            // and tickets are changed.
            FrameBusy frameBusy(m_frame.dialogs);
            answer = AskPresetYesNo(
                m_pPage, Translate("Are you sure you want to delete the selected gradation preset?"), title);
        }
        if (answer == kPresetAnswerYes) {
            const wxString path = PresetPath(selected);
            // A file that is already gone is not an error. A failed removal is logged, and the
            // steps below still run.
            if (IsPlainGradationFileName(selected) && wxFileExists(path) && !wxRemoveFile(path) && m_pLogger)
                m_pLogger->LogError("Gradation preset not deleted: " + path);
            const wxString workflowFile = GradationFileName(
                m_pTicketAccess->GetTicketString(kTicketKindWorkflow, 1, kReferencePath, wxString()));
            // Workflow 1 must not keep pointing at the deleted file, so its flag and reference are
            // cleared together. The names are compared without regard to case.
            if (!workflowFile.empty() && workflowFile.CmpNoCase(selected) == 0) {
                m_pTicketAccess->SetTicketInt(kTicketKindWorkflow, 1, kUsePath, 0, -1, 1);
                m_pTicketAccess->SetTicketString(kTicketKindWorkflow, 1, kReferencePath, wxString(), -1, 1);
            }
            // Comes after the removal, so that the scan meets the folder without the file.
            m_pServerCommands->ScanSystemFolders();
            // The curves belonged to the deleted preset, so they no longer count as unsaved
            // changes.
            ClearCurveChanged();
            if (CVisualCorrectionControl* editor = Editor()) {
                editor->ResetAll();
                editor->UpdateValueGrid();
                editor->ClearModified();
            }
        }
    }
    UpdateControlStates();
    SetToolTip(m_pPage, Id::PresetChoice, choice->GetStringSelection(), 0);
}

void clPropertyColorGradation::OnRevealPreset()
{
    wxString path = PresetFolder() + wxFileName::GetPathSeparator();
    const wxString selected = GetStringSelection(m_pPage, Id::PresetChoice, wxString());
    // "None" carries -2, so in that case the path stays the folder itself; the same holds for a
    // name that does not pass the check.
    if (DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kNoneItem))) >= 0
        && IsPlainGradationFileName(selected))
        path += selected;
    RevealPresetPath(path);
}
