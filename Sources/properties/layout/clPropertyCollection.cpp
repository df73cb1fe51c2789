/*
 * Runs the collection tab: it moves a collection's nesting values between ticket, members and
 * controls, and looks after presets and custom sizes. LoadFromTicket fills the members and
 * MembersToControls shows them; ControlsToMembers reads the controls back and SaveToTicket writes
 * mainly what was marked modified. OnCommand takes the user's events and usually ends in
 * AfterChange, which may ask the server to rearrange. Lengths are held in the current unit and
 * turned into millimetres at the ticket. A manual layout belongs to the preview behind m_pLink,
 * and presets copy it page by page. While m_bBusy is set, OnCommand ignores events.
 */
#include "properties/layout/clPropertyCollection.h"
#include "properties/layout/ChoiceItems.h"
#include "properties/layout/SizeChoiceRows.h"

#include "controls/BuiltinImages.h"
#include "controls/ColorThemeHandler.h"
#include "controls/clChoice.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/ComGUIManager.h"
#include "core/FrameTopics.h"
#include "core/Logger.h"
#include "core/ServerCommands.h"
#include "core/TicketReadBatch.h"
#include "core/Units.h"
#include "core/clTranslator.h"
#include "properties/GroupHelpers.h"
#include "properties/PageDecorationIds.h"
#include "properties/PresetFlow.h"
#include "properties/color/ColorPresets.h"
#include "properties/layout/CollectionPage.h"

#include <wx/choice.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/treebase.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>

using propertygroup::Data;
using propertygroup::DataValue;
using propertygroup::FrameBusy;
namespace Id = CollectionId;

namespace {

// The illustration as an image list of its size shows it (masked where the picture has no alpha). Made for the one
// picture shown: the page shows one at a time, and a list of all of them kept a copy of each for the page's life.
wxBitmap CollectionIllustration(int index)
{
    if (index < 0 || index >= kCollectionIllustrationCount)
        return wxBitmap();
    // The list has room for one picture and lives just for this call; GetBitmap returns a bitmap
    // by value, so the result outlasts it.
    wxImageList list(68, 96, true, 1);
    list.Add(CollectionBitmaps(index));
    return list.GetBitmap(0);
}
// Client data of the "None" row and the id kept when no preset is chosen. kNoPreset - 1 (-3) is
// used as well, as a value of m_nCustomPresetChecked that stands for "nothing asked yet".
constexpr int kNoPreset = -2;
// DeleteCustomSize goes on reading while it has this many names or fewer, so it can hand up to
// eleven to ListPresetNames.
constexpr int kMaxListedPresets = 10;

// The value path and spin of each spacing, in SpacingIndex order.
struct SpacingRow {
    const char* path;
    int spin;
    // In millimetres, like the ticket; it takes the place of a gap that the ticket or preset does
    // not hold.
    double defaultMm;
};
// One index picks the row here, the entry in m_aSpacings and the ticket slot, so a row that moves
// here has to move in SpacingIndex too. OnCommand relies on it when it picks kGapHorizontal or
// kGapVertical.
constexpr SpacingRow kSpacingRows[]
    = { { "Nesting/GapHorizontal", Id::HorizontalGap, 5.0 }, { "Nesting/GapVertical", Id::VerticalGap, 5.0 },
          { "Nesting/GapLeft", Id::LeftGap, 0.0 }, { "Nesting/GapRight", Id::RightGap, 0.0 },
          { "Nesting/GapTop", Id::TopGap, 0.0 }, { "Nesting/GapBottom", Id::BottomGap, 0.0 } };

// The manual layout values the preview writes into a member job's ticket.
constexpr const char* kManualLayoutPaths[]
    = { "Input/Nesting/CopyCounter", "Input/Nesting/Page", "Input/Nesting/NestedPages", "Input/Nesting/ZOrder",
          "Input/Nesting/Rotations", "Input/Nesting/Mirrors", "Edit/Mirror", "Edit/Alignment", "Input/Nesting/Inverts",
          "Input/Nesting/PageLocked", "Input/Nesting/ScaleKeepingProportion", "Input/Nesting/PositionsMM",
          "Input/Nesting/Scaling", "Edit/ScaleMode", "Input/Nesting/Crop/TopMM", "Input/Nesting/Crop/BottomMM",
          "Input/Nesting/Crop/LeftMM", "Input/Nesting/Crop/RightMM", "Edit/CropMark/Type", "Edit/CropMark/Gap",
          "Edit/CropMark/Length", "Edit/CropMark/Width" };

LengthUnit CurrentUnit()
{
    return clUnits::GetInstance().GetUnit();
}

// FromMm and ToMm are the border between the ticket's millimetres and the current unit, in which
// members and spins hold their lengths. Both ask for the unit at the moment of the call; values
// already held when the unit changes are converted in OnUnitChanged instead.
double FromMm(double mm)
{
    return clUnits::GetInstance().ConvertToCurrent(mm, kUnitMillimetre);
}

double ToMm(double value)
{
    return ConvertToMm(value, CurrentUnit());
}

// Media sources that count as a roll. LoadFromTicket passes -1 when it finds no source, which
// counts as sheets.
bool IsRollTray(int tray)
{
    return tray == 9 || tray == 10 || tray == 11 || tray == 18;
}

// Returns a string that owns its bytes. Callers pass c_str() of the temporary straight into a
// call, which is valid until that full expression ends; keeping the pointer longer would leave it
// dangling.
std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// A book set's own media size, which the print page offers once a manual layout preset names the set.
PageMailNote BookSetMediaNote(bool toJob, const wxString& name, int id, double width, double height)
{
    PageMailNote note;
    note.toJob = toJob;
    note.name = name;
    note.id = id;
    note.width = width;
    note.height = height;
    return note;
}

} // namespace

clPropertyCollection::clPropertyCollection(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
{
    // The values are still millimetres here, with limits of 0 and 1000. AttachPage converts them
    // to the current unit.
    for (int i = 0; i < kSpacingCount; ++i)
        m_aSpacings[i] = { kSpacingRows[i].defaultMm, 0.0, 1000.0, kSpacingRows[i].defaultMm };
}

clPropertyCollection::~clPropertyCollection()
{
    m_aPresets.DeleteEntries();
}

// A member job shows and changes the values of its collection, so for a member the parent's ticket
// is read and written. Members of one collection therefore share one set of nesting values.
int clPropertyCollection::GetCollectionTicketId() const
{
    return IsCollectionMember() ? m_nParentId : m_nTicketId;
}

int clPropertyCollection::Load(int ticketId)
{
    // Set while ApplyPresetLayout places pages in the preview. A load that arrives in that time is
    // answered as done without reading anything, so values not saved yet stay in the members and
    // controls.
    if (m_bKeepValues)
        return 0;
    return clPropertyBase::Load(ticketId);
}

int clPropertyCollection::GetModifiedCount()
{
    // The modified marks themselves are untouched and count again once m_bKeepValues is cleared.
    // RequestRearrange clears it before it has pending changes confirmed, because this count would
    // otherwise be 0.
    return m_bKeepValues ? 0 : clPropertyBase::GetModifiedCount();
}

// ---- attaching

void clPropertyCollection::AttachPage(wxWindow* page)
{
    // Stored before the test, so attaching a null page detaches the old one; many methods below
    // return early when m_pPage is null.
    m_pPage = page;
    if (!page)
        return;
    // Writing into the controls below can send events. OnCommand returns at once while the flag is
    // set, so building the page marks nothing as modified.
    ScopedBusy busy(m_bBusy);
    m_nFirstControlId = Id::First;
    m_nLastControlId = Id::Last;
    SetLabels(page,
        { { Id::PresetTitle, Translate("Collection preset") }, { Id::PresetLabel, Translate("Preset:") },
            { Id::LayoutTitle, Translate("Collection layout") }, { Id::OptimizationLabel, Translate("Optimization:") },
            { Id::OrientationLabel, Translate("Orientation:") },
            { Id::AllowRotation, Translate("Allow rotation to change") },
            { Id::AutomaticLayout, Translate("Automatic layout") },
            { Id::Transform, Translate("Transform collection elements") },
            { Id::ScaleProportionally, Translate("Scale proportionally:") },
            { Id::SizeLabel, Translate("Width x Height:") }, { Id::PagesPerSheetRadio, Translate("Pages per sheet:") },
            { Id::ManualLayout, Translate("Manual layout") },
            { Id::ManualHint,
                Translate("In the preview use the right mouse button menu or the Edit menu to clone pages and to "
                          "change their size and layout. Click the + button to save this layout as a preset.") },
            { Id::SpacingTitle, Translate("Spacing") }, { Id::BetweenLabel, Translate("Between collection elements:") },
            { Id::AroundLabel, Translate("Around collection (printer margin is minimum):") } });
    SetToolTip(page, Id::AddPreset, Translate("Add or overwrite preset"), 0);
    SetToolTip(page, Id::RemovePreset, Translate("Remove preset"), 0);
    SetToolTip(page, Id::RevealPreset, Translate("Reveal in Explorer"), 0);
    // With remember set, this just keeps the picture the page was built with. It has to happen
    // before the first call without remember, which puts a blank picture in its place.
    ShowPresetChangedNotice(false, true);

    SetRadioValue(page, Id::AutomaticLayout, true);
    SetCheck(page, Id::Transform, false);
    SetRadioValue(page, Id::ScaleProportionally, true);
    SetRadioValue(page, Id::PagesPerSheetRadio, false);
    SetRadioValue(page, Id::ManualLayout, false);
    // The client data is the positioning method as the ticket stores it. Rows are selected by this
    // data and not by their place in the list.
    if (auto* optimisation = FindControl<wxChoice>(page, Id::Optimization)) {
        optimisation->Clear();
        optimisation->Append(Translate("Media consumption"), Data(0));
        optimisation->Append(Translate("Cut edges horizontally"), Data(1));
        optimisation->Append(Translate("Cut edges vertically"), Data(2));
        optimisation->SetSelection(0);
    }
    if (auto* orientation = FindControl<wxChoice>(page, Id::Orientation)) {
        orientation->Clear();
        orientation->Append(Translate("Automatic"), Data(0));
        orientation->Append(Translate("Portrait"), Data(1));
        orientation->Append(Translate("Landscape"), Data(2));
        // The data is 4, not the row's index 3: it is the rotation mode written to the ticket, and
        // the choice is always searched by data.
        orientation->Append(Translate("Maintain original orientation"), Data(4));
        orientation->SetSelection(0);
    }
    if (FrameEnvironment* environment = m_frame.environment) {
        switch (environment->GetLanguage()) {
        case 1028:
        case 1031:
        case 1033:
        case 1041:
        case 1042:
        case 2052:
        case 3082:
            for (int id : { Id::Width, Id::Height, Id::PagesPerSheet })
                SetMinWidth(page, id, 70);
            break;
        default:
            break;
        }
    }
    // The limits are converted in place: millimetres before, the current unit afterwards. That
    // makes attaching a page a step to run once per object; later unit changes go through
    // OnUnitChanged.
    m_dMinScaleSize = FromMm(m_dMinScaleSize);
    m_dMaxScaleSize = FromMm(m_dMaxScaleSize);
    for (int id : { Id::Width, Id::Height }) {
        SetUnsignedDecimalFilter(page, id);
        ApplySpinFormat(id, m_dMinScaleSize, m_dMaxScaleSize, m_dMinScaleSize);
    }
    SetIntegerFilter(page, Id::PagesPerSheet);
    SetRange(page, Id::PagesPerSheet, 1, kPagesPerSheetMax);
    SetDoubleValue(page, Id::PagesPerSheet, kPagesPerSheetDefault);
    SetForegroundColour(page, Id::ManualHint, wxColour(96, 96, 96));
    // The hint keeps the width it was built with and breaks into lines inside it.
    Wrap(page, Id::ManualHint, 330);
    // Labels of gap rows that do not exist yet get their unit in MakeGapRows.
    const wxString unitName = clUnits::GetInstance().GetUnitName();
    for (int id : { Id::BetweenUnit, Id::LeftRightUnit, Id::TopBottomUnit, Id::SizeUnit })
        SetLabel(page, id, unitName);
    for (int i = 0; i < kSpacingCount; ++i) {
        Spacing& spacing = m_aSpacings[i];
        spacing.value = FromMm(spacing.value);
        spacing.minimum = FromMm(spacing.minimum);
        spacing.maximum = FromMm(spacing.maximum);
        spacing.defaultValue = FromMm(spacing.defaultValue);
        SetUnsignedDecimalFilter(page, kSpacingRows[i].spin);
        ApplySpinFormat(kSpacingRows[i].spin, spacing.minimum, spacing.maximum, spacing.defaultValue);
    }
    if (m_cMode != PageMode::Job) {
        // The middle of the three extra columns holds the illustration.
        int seen = 0;
        for (wxWindow* child : page->GetChildren()) {
            // The test stops at the first half for other children, so seen counts the empty labels
            // alone: the first one makes it 1 and is passed over, the second makes it 2 and gets
            // the picture.
            if (child->GetId() != PageDecorationId::EmptyLabel || ++seen != 2)
                continue;
            if (wxSizer* column = child->GetContainingSizer()) {
                // The holder is a child of the page and the picture a child of the holder, so
                // wxWidgets destroys both with the page. m_pIllustration merely points at the
                // picture and stays as it was on a job's page, where this block does not run.
                auto* holder
                    = new wxPanel(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
                m_pIllustration = new wxStaticBitmap(holder, wxID_ANY, CollectionIllustration(0));
                auto* sizer = new wxBoxSizer(wxVERTICAL);
                sizer->Add(m_pIllustration);
                holder->SetSizer(sizer);
                column->Add(holder, 0, wxSHRINK | wxALIGN_CENTER_HORIZONTAL | wxTOP, 13);
            }
            break;
        }
    }
    FillSizeChoice();
    ShowPresetChangedNotice(false, true);
}

// Makes the gap rows at once when one of their two labels is visible, and otherwise leaves it to a
// callback for the moment they are shown. Code that needs the rows earlier calls MakeGapRows
// itself.
void clPropertyCollection::MakeGapRowsWhenShown()
{
    wxWindow* page = m_pPage;
    if (!page)
        return;
    const wxWindow* between = page->FindWindow(Id::BetweenLabel);
    const wxWindow* around = page->FindWindow(Id::AroundLabel);
    if ((between && between->IsShown()) || (around && around->IsShown()))
        MakeGapRows();
    else
        CallWhenGapRowsShown(page, [this, alive = std::weak_ptr<int>(m_lifetime)] {
            // The page may call back after this object is gone. The weak pointer on m_lifetime
            // tells that without touching `this`, so the test has to stay ahead of any member
            // access.
            if (!alive.expired())
                MakeGapRows();
        });
}

// The rows made show the values kept for them and take the state and the theme of the label above them.
void clPropertyCollection::MakeGapRows()
{
    wxWindow* page = m_pPage;
    // ApplyPresetSettings and RestoreDefaults call this without asking whether the rows exist.
    // When MakeCollectionGapRows returns false, the call ends here, so numbers already in the
    // spins are not overwritten.
    if (!page || !MakeCollectionGapRows(page))
        return;
    ScopedBusy busy(m_bBusy);
    const wxString unitName = clUnits::GetInstance().GetUnitName();
    for (int id : { Id::BetweenUnit, Id::LeftRightUnit, Id::TopBottomUnit })
        SetLabel(page, id, unitName);
    for (int i = 0; i < kSpacingCount; ++i) {
        const Spacing& spacing = m_aSpacings[i];
        SetUnsignedDecimalFilter(page, kSpacingRows[i].spin);
        // AttachPage shows the defaults, but here the current value is shown: a load may have
        // changed m_aSpacings while there was no spin to put it in.
        ApplySpinFormat(kSpacingRows[i].spin, spacing.minimum, spacing.maximum, spacing.value);
    }
    // The range spans both groups of rows. Ids below AroundLabel follow the "between" label and
    // those above it the "around" label; AroundLabel itself lies in the range and is left out,
    // since it is the model and not a copy.
    for (int id = Id::HorizontalGapImage; id <= Id::TopBottomUnit; ++id) {
        wxWindow* window = id == Id::AroundLabel ? nullptr : page->FindWindow(id);
        const wxWindow* label = page->FindWindow(id < Id::AroundLabel ? Id::BetweenLabel : Id::AroundLabel);
        if (!window || !label)
            continue;
        window->Show(label->IsShown());
        // The label's own state is copied, not IsEnabled(), which is also false while a parent is
        // disabled. With IsEnabled() the rows could stay off after the parent is enabled again.
        window->Enable(label->IsThisEnabled());
        const long role = GetThemeRole(label);
        if (m_frame.theme && role != 0)
            m_frame.theme->ApplyThemeToWindow(window, role, false);
    }
}

void clPropertyCollection::ApplySpinFormat(int id, double minimum, double maximum, double value)
{
    SetDigits(m_pPage, id, clUnits::GetDecimals(CurrentUnit()), 0);
    SetIncrement(m_pPage, id, clUnits::GetIncrement(CurrentUnit()));
    SetRange(m_pPage, id, minimum, maximum);
    SetDoubleValue(m_pPage, id, value);
}

// ---- ticket transfer

int clPropertyCollection::LoadFromTicket()
{
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = GetCollectionTicketId();
    // The list is read before the preset id, because FillPresetChoice later looks the id up in it
    // and turns an id that is not listed into "None".
    ReloadPresetList();
    // The Add calls note the paths and return slots; ReadTicketValues then fetches them in one go.
    // The getters further down name the value to use when the ticket holds none.
    TicketReadBatch batch;
    const auto presetName = batch.AddText("Nesting/PresetName");
    const auto presetId = batch.AddInt("Nesting/PresetID");
    const auto layout = batch.AddInt("Nesting/LayoutSettings");
    const auto positioning = batch.AddInt("Nesting/PositioningMethod");
    const auto contactSheet = batch.AddInt("Nesting/ContactSheetMode");
    const auto scaleMode = batch.AddInt("Nesting/Transform/Scale1/Mode");
    const auto width = batch.AddDouble("Nesting/Transform/Scale1/width");
    const auto height = batch.AddDouble("Nesting/Transform/Scale1/height");
    const auto active = batch.AddInt("Nesting/Transform/Active");
    const auto pages = batch.AddInt("Nesting/PagesPerSheet");
    const auto rotation = batch.AddInt("Nesting/Transform/Rotation1/Mode");
    TicketReadBatch::Slot gaps[kSpacingCount];
    for (int i = 0; i < kSpacingCount; ++i)
        gaps[i] = batch.AddDouble(kSpacingRows[i].path);
    access.ReadTicketValues(kind, id, batch);

    m_sPresetName = batch.Text(presetName, Translate("None"));
    m_nPresetId = batch.Int(presetId, kNoPreset);
    const int settings = batch.Int(layout, CollectionLayout::Automatic);
    // One ticket number stands for layout and transform together. It is split here:
    // AutomaticTransformed becomes Automatic with m_bTransform set, and SaveToTicket joins the two
    // again. Other code compares m_nLayoutSettings with Automatic and Manual and relies on this
    // split.
    m_bTransform = settings == CollectionLayout::AutomaticTransformed;
    m_nLayoutSettings = m_bTransform ? CollectionLayout::Automatic : settings;
    // RearrangeCollection asks the server for a new arrangement while this is true; for a manual
    // layout it has to be false, or the pages placed by hand would be arranged again.
    m_bAutomaticLayout = m_nLayoutSettings != CollectionLayout::Manual;
    m_nPositioningMethod = batch.Int(positioning, 0);
    // A custom size is known by its index in this list, so the list has to be up to date before
    // MembersToControls fills the size choice and looks for the matching entry.
    LoadCustomSizes();
    m_nContactSheetMode = batch.Int(contactSheet, 0);
    m_nScaleMode = batch.Int(scaleMode, 0);
    // The full-sheet markers are no lengths.
    m_dScaleWidth = SizeValueFromMm(batch.Double(width, m_dDefaultScaleWidth), false, CurrentUnit());
    m_dScaleHeight = SizeValueFromMm(batch.Double(height, m_dDefaultScaleHeight), false, CurrentUnit());
    m_bTransformActive = batch.Bool(active, false);
    m_nPagesPerSheet = batch.Int(pages, kPagesPerSheetDefault);
    m_nRotationMode = batch.Int(rotation, 0);
    for (int i = 0; i < kSpacingCount; ++i)
        m_aSpacings[i].value = FromMm(batch.Double(gaps[i], kSpacingRows[i].defaultMm));

    // A job names its own media source, the preferences take the one of printer ticket 1. If that
    // gives -1, the first source listed for the printer model decides.
    int tray = m_cMode == PageMode::Job
        ? access.GetTicketInt(kTicketKindJob, m_nTicketId, "Output/Prn/Specific/MediaSource", -1)
        : access.GetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Specific/MediaSource", -1);
    if (tray == -1)
        tray = access.GetTicketIntAt(kTicketKindPrinterModelInfo, m_nPrinterModel, 0, "Output/Prn/Info/Tray/Value", -1);
    m_bRollMedia = IsRollTray(tray);
    // A preset pick leaves this flag on to keep the rows of the preset choice. A load has just
    // read the list again, so the next MembersToControls fills the choice from it.
    m_bSkipPresetRefill = false;
    return 0;
}

void clPropertyCollection::ControlsToMembers()
{
    wxWindow* page = m_pPage;
    if (!page)
        return;
    m_sPresetName = GetStringSelection(page, Id::PresetChoice, wxString());
    // The current id is handed in as the fallback, so a choice without a selection does not change
    // it.
    m_nPresetId = DataValue(GetSelectedClientData(page, Id::PresetChoice, Data(m_nPresetId)));
    // When neither radio button is on, the layout keeps its value; the contact sheet mode below is
    // treated the same way.
    if (GetRadioValue(page, Id::AutomaticLayout, false))
        m_nLayoutSettings = CollectionLayout::Automatic;
    else if (GetRadioValue(page, Id::ManualLayout, false))
        m_nLayoutSettings = CollectionLayout::Manual;
    m_nPositioningMethod = DataValue(GetSelectedClientData(page, Id::Optimization, Data(0)));
    m_bAllowRotationChange = GetCheck(page, Id::AllowRotation, false);
    m_bTransform = GetCheck(page, Id::Transform, false);
    if (GetRadioValue(page, Id::ScaleProportionally, false))
        m_nContactSheetMode = 0;
    else if (GetRadioValue(page, Id::PagesPerSheetRadio, false))
        m_nContactSheetMode = 1;
    m_bTransformActive = m_bTransform;
    // Each entry except "No Scaling" counts as scaling, the two full-sheet entries included.
    // Without scaling, the last width and height stay in the members.
    m_nScaleMode = SelectedSizeEntry() == SizeEntry::NoScaling ? 0 : 1;
    if (m_nScaleMode == 1)
        GetSelectedSize(m_dScaleWidth, m_dScaleHeight);
    m_nPagesPerSheet = GetIntValue(page, Id::PagesPerSheet, m_nPagesPerSheet);
    m_nRotationMode = DataValue(GetSelectedClientData(page, Id::Orientation, Data(0)));
    // The member is its own fallback: as long as the gap rows are not made, there is no spin to
    // read and the loaded value stays.
    for (int i = 0; i < kSpacingCount; ++i)
        m_aSpacings[i].value = GetDoubleValue(page, kSpacingRows[i].spin, m_aSpacings[i].value);
}

int clPropertyCollection::SaveToTicket()
{
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = GetCollectionTicketId();
    const bool manual = m_nLayoutSettings == CollectionLayout::Manual;
    // An automatic layout with transform writes contact sheet mode, size and pages per sheet
    // together, marked or not, so that the ticket holds a complete set. In the other cases each
    // value needs the mark of its control.
    const bool transformed = m_nLayoutSettings == CollectionLayout::Automatic && m_bTransform;
    // Three controls share the one ticket value, so a mark on any of them writes it again from the
    // two members it was split into.
    if (IsModified(Id::AutomaticLayout) || IsModified(Id::Transform) || IsModified(Id::ManualLayout)) {
        access.SetTicketInt(kind, id, "Nesting/LayoutSettings",
            manual ? CollectionLayout::Manual
                   : (m_bTransform ? CollectionLayout::AutomaticTransformed : CollectionLayout::Automatic),
            -1, 1);
        // Pages placed by hand are not transformed by the server's automatic arrangement, so the
        // transform flags an earlier automatic layout left behind are switched off.
        if (manual) {
            for (const char* path : { "Nesting/Transform/ActivePrevious", "Nesting/Transform/Active",
                     "Nesting/Transform/CropToFitPrevious" })
                access.SetTicketBool(kind, id, path, false, -1, 1);
        } else {
            access.SetTicketBool(kind, id, "Nesting/Transform/Active", m_bTransformActive, -1, 1);
        }
    }
    if (IsModified(Id::PresetChoice)) {
        access.SetTicketString(kind, id, "Nesting/PresetName", m_sPresetName, -1, 1);
        access.SetTicketInt(kind, id, "Nesting/PresetID", m_nPresetId, -1, 1);
    }
    if (IsModified(Id::Optimization))
        access.SetTicketInt(kind, id, "Nesting/PositioningMethod", m_nPositioningMethod, -1, 1);
    // A job's page stored each edit of the shared list at once; its copy may be older than the stored list.
    if (m_cMode != PageMode::Job && (IsModified(Id::AddSize) || IsModified(Id::RemoveSize)))
        WriteCustomPageSizes(m_pTicketAccess, CurrentUnit(), m_aCustomSizes);
    if (transformed || IsModified(Id::ScaleProportionally) || IsModified(Id::PagesPerSheetRadio))
        access.SetTicketInt(kind, id, "Nesting/ContactSheetMode", m_nContactSheetMode, -1, 1);
    // Mode, width and height go out under one mark. OnCommand therefore marks SizeChoice also when
    // the user types into the width or height field or removes a size.
    if (transformed || IsModified(Id::SizeChoice)) {
        access.SetTicketInt(kind, id, "Nesting/Transform/Scale1/Mode", m_nScaleMode, -1, 1);
        access.SetTicketDouble(
            kind, id, "Nesting/Transform/Scale1/width", SizeValueToMm(m_dScaleWidth, false, CurrentUnit()), -1, 1);
        access.SetTicketDouble(
            kind, id, "Nesting/Transform/Scale1/height", SizeValueToMm(m_dScaleHeight, false, CurrentUnit()), -1, 1);
    }
    if (transformed || IsModified(Id::PagesPerSheet))
        access.SetTicketInt(kind, id, "Nesting/PagesPerSheet", m_nPagesPerSheet, -1, 1);
    if (IsModified(Id::Orientation))
        access.SetTicketInt(kind, id, "Nesting/Transform/Rotation1/Mode", m_nRotationMode, -1, 1);
    // Written at each save without a mark, because it follows from the orientation: "Automatic"
    // (0) gives true, "Portrait" (1) gives false.
    access.SetTicketBool(kind, id, "Nesting/AllowRotation", m_nRotationMode == 0, -1, 1);
    constexpr const char* kFooterWidthPath = "Footer/Ticket/Rect/WidthMM";
    // The width stored for the footer line follows the layout: none for a manual one, a width
    // worked out from the size for a transformed one scaled to a size, 120 mm for other jobs and
    // none in the preferences. A negative width or height is a marker and counts as 0; when
    // neither is above 0, the second case is not taken.
    if (manual) {
        access.RemoveTicketValue(kind, id, kFooterWidthPath);
    } else if (transformed && m_nContactSheetMode == 0 && (m_dScaleWidth > 0 || m_dScaleHeight > 0)) {
        access.SetTicketDouble(kind, id, kFooterWidthPath,
            CollectionFooterLineWidthMm(ToMm(std::max(m_dScaleWidth, 0.0)), ToMm(std::max(m_dScaleHeight, 0.0))), -1,
            1);
    } else if (m_cMode == PageMode::Job) {
        access.SetTicketDouble(kind, id, kFooterWidthPath, 120.0, -1, 1);
    } else {
        access.RemoveTicketValue(kind, id, kFooterWidthPath);
    }
    // Gaps are written by mark alone. Code that changes them without a user's event has to mark
    // the spins, as ApplyPresetSettings does.
    for (int i = 0; i < kSpacingCount; ++i) {
        if (IsModified(kSpacingRows[i].spin))
            access.SetTicketDouble(kind, id, kSpacingRows[i].path, ToMm(m_aSpacings[i].value), -1, 1);
    }
    // The ripped state is cleared on the ticket just written, which is the collection's even when
    // one of its members is shown.
    if (m_cMode == PageMode::Job && GetModifiedCount() > 0)
        access.ClearJobRipped(id);
    return 0;
}

// ---- showing the members

void clPropertyCollection::MembersToControls()
{
    wxWindow* page = m_pPage;
    if (!page)
        return;
    {
        ScopedBusy busy(m_bBusy);
        // After a preset pick the choice already shows the chosen row, so its rows are left alone.
        if (!m_bSkipPresetRefill)
            FillPresetChoice();
        ShowPresetChangedNotice(false, false);
        SetRadioValue(page, Id::AutomaticLayout, m_nLayoutSettings != CollectionLayout::Manual);
        SetRadioValue(page, Id::ManualLayout, m_nLayoutSettings == CollectionLayout::Manual);
        SelectClientData(page, Id::Optimization, Data(m_nPositioningMethod));
        SetCheck(page, Id::AllowRotation, m_bAllowRotationChange);
        SetCheck(page, Id::Transform, m_bTransform);
        SetRadioValue(page, Id::ScaleProportionally, m_nContactSheetMode == 0);
        SetRadioValue(page, Id::PagesPerSheetRadio, m_nContactSheetMode == 1);
        // The refill puts the selection on the first row, so the size can be selected only after
        // it. The fields come last, because OnSizeSelected works from the entry that is selected
        // by then.
        FillSizeChoice();
        if (m_nScaleMode == 1)
            SelectMatchingSize(m_dScaleWidth, m_dScaleHeight);
        else
            SelectClientData(page, Id::SizeChoice, Data(SizeEntry::NoScaling));
        OnSizeSelected(SelectedSizeEntry());
        SetDoubleValue(page, Id::PagesPerSheet, m_nPagesPerSheet);
        SelectClientData(page, Id::Orientation, Data(m_nRotationMode));
        for (int i = 0; i < kSpacingCount; ++i)
            SetDoubleValue(page, kSpacingRows[i].spin, m_aSpacings[i].value);
        // Forced, because m_bRollMedia already holds the loaded value: without it the call would
        // return before it moves a full-sheet choice away from a roll and sets the two rows.
        SetRollMedia(m_bRollMedia, true);
        // The illustration is chosen from what the controls show, not from the members, so it
        // comes after they are set.
        UpdateLayoutIllustration();
        page->Refresh(true);
    }
}

// ---- states

bool clPropertyCollection::IsSelectedPresetCustom()
{
    if (m_nPresetId == kNoPreset || !m_pTicketAccess)
        return false;
    // The answer is kept for the id last asked, since UpdateControlStates runs after many commands
    // and would read the ticket each time. Storing, removing and reloading presets set
    // m_nCustomPresetChecked to kNoPreset - 1, so the next call asks again.
    if (m_nCustomPresetChecked != m_nPresetId) {
        m_nCustomPresetChecked = m_nPresetId;
        m_bCustomPreset
            = m_pTicketAccess->GetTicketBool(kTicketKindCollectionPreset, m_nPresetId, "IsCustomPreset", false);
    }
    return m_bCustomPreset;
}

// Returns the client data of the selected row, a SizeEntry code and not a row number. Without a
// selection it answers NoScaling.
int clPropertyCollection::SelectedSizeEntry() const
{
    return DataValue(GetSelectedClientData(m_pPage, Id::SizeChoice, Data(SizeEntry::NoScaling)));
}

void clPropertyCollection::UpdateControlStates()
{
    wxWindow* page = m_pPage;
    if (!page || !m_bControlsEnabled)
        return;
    if (m_cMode == PageMode::Job) {
        const bool collection = IsCollectionJob() || IsCollectionMember();
        // For a job that is no collection, the load switches the whole block off and the method
        // ends below. Going on would switch single controls on again.
        if (m_bLoading)
            EnableControlBlock(collection);
        if (!collection)
            return;
    }
    const int presetData = DataValue(GetSelectedClientData(page, Id::PresetChoice, Data(kNoPreset)));
    // IsSelectedPresetCustom works on m_nPresetId, while the choice may show a preset the member
    // does not name yet. The shown id is lent to the member for the call and the old one put back;
    // a return between the two would change the preset silently.
    const int previous = m_nPresetId;
    m_nPresetId = presetData;
    const bool customPreset = IsSelectedPresetCustom();
    m_nPresetId = previous;
    Enable(page, Id::RemovePreset, presetData != kNoPreset && customPreset);
    Enable(page, Id::RevealPreset, presetData != kNoPreset && customPreset);
    for (int id = Id::OptimizationLabel; id <= Id::AllowRotation; ++id)
        Enable(page, id, true);
    // Local codes read from the radio buttons: 0 is automatic, 2 is manual and -1 means that
    // neither is on. For contact, 0 is scaling to a size and 1 is a number of pages per sheet.
    const int layout
        = GetRadioValue(page, Id::AutomaticLayout, false) ? 0 : (GetRadioValue(page, Id::ManualLayout, false) ? 2 : -1);
    const bool transform = GetCheck(page, Id::Transform, false);
    const int contact = GetRadioValue(page, Id::ScaleProportionally, false)
        ? 0
        : (GetRadioValue(page, Id::PagesPerSheetRadio, false) ? 1 : -1);
    const int entry = SelectedSizeEntry();
    // SwitchToManualLayout works for a job alone, so the preferences keep that radio button off.
    // If a manual layout is shown there, it cannot be stored as a preset either.
    if (m_cMode != PageMode::Job) {
        Enable(page, Id::AddPreset, layout != 2);
        Enable(page, Id::ManualLayout, false);
    }
    const bool automatic = layout == 0;
    const bool sizes = automatic && transform && contact == 0;
    const bool marker = entry == SizeEntry::NoScaling || entry == SizeEntry::FullSheetWithoutCutting
        || entry == SizeEntry::FullSheetWithCutting;
    // These three entries have no typed size, so there is nothing the add button could keep as a
    // custom size.
    if (marker)
        m_bTypedSize = false;
    const bool fullSheet = entry == SizeEntry::FullSheetWithoutCutting || entry == SizeEntry::FullSheetWithCutting;
    // Each level needs the one before it: the automatic layout allows the transform box, the box
    // allows the two radio buttons, and "Scale proportionally" allows the size choice. With a
    // full-sheet entry chosen, the choice stays on while label, unit and both fields go off. With
    // a listed size the fields stay on, so that typing can start from it.
    Enable(page, Id::Transform, automatic);
    Enable(page, Id::ScaleProportionally, automatic && transform);
    Enable(page, Id::SizeChoice, sizes);
    Enable(page, Id::AddSize, sizes && m_bTypedSize);
    Enable(page, Id::RemoveSize, sizes && IsCustomEntry(entry));
    Enable(page, Id::SizeLabel, sizes && !fullSheet);
    Enable(page, Id::SizeUnit, sizes && !fullSheet);
    Enable(page, Id::Width, sizes && !marker);
    Enable(page, Id::Height, sizes && !marker);
    // On a roll, the pages per sheet cannot be chosen, whatever the layout says.
    Enable(page, Id::PagesPerSheetRadio, automatic && transform && !m_bRollMedia);
    Enable(page, Id::PagesPerSheet, automatic && transform && contact == 1 && !m_bRollMedia);
    Enable(page, Id::ManualHint, layout == 2);
    // A manual layout takes its distances from where the pages were put, so the spacing section
    // goes off. Gap rows made later copy the state of their label in MakeGapRows.
    for (int id = Id::SpacingTitle; id <= Id::TopBottomUnit; ++id)
        Enable(page, id, layout != 2);
}

void clPropertyCollection::UpdateLayoutIllustration()
{
    // AttachPage makes the picture in the preferences; on a job's page there is none and the
    // method ends here.
    if (!m_pIllustration || !m_pPage)
        return;
    const bool manual = GetRadioValue(m_pPage, Id::ManualLayout, false);
    m_nIllustrationIndex = CollectionIllustrationIndex(manual, GetCheck(m_pPage, Id::Transform, false),
        DataValue(GetSelectedClientData(m_pPage, Id::Optimization, Data(0))),
        DataValue(GetSelectedClientData(m_pPage, Id::Orientation, Data(0))), SelectedSizeEntry());
    m_pIllustration->SetBitmap(CollectionIllustration(m_nIllustrationIndex));
}

void clPropertyCollection::ShowPresetChangedNotice(bool changed, bool remember)
{
    auto* notice = FindControl<wxStaticBitmap>(m_pPage, Id::PresetNotice);
    if (!notice)
        return;
    // This mode stores the picture and shows nothing. A later call without it finds the icon in
    // m_iconNotice, even though the control holds a blank picture by then.
    if (remember) {
        if (notice->GetBitmap().IsOk())
            m_iconNotice = notice->GetBitmap();
        return;
    }
    // The notice tells of a difference from a preset, so with "None" chosen it stays blank even
    // after a change.
    const bool show
        = changed && DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kNoPreset))) != kNoPreset;
    wxBitmap empty(
        m_iconNotice.IsOk() ? m_iconNotice.GetWidth() : 16, m_iconNotice.IsOk() ? m_iconNotice.GetHeight() : 16);
    {
        // A blank picture of the notice's size keeps the row's height.
        wxImage blank(empty.GetWidth(), empty.GetHeight());
        // InitAlpha gives the image an alpha channel; the loops then set each pixel to 0, which is
        // fully transparent.
        blank.InitAlpha();
        for (int x = 0; x < blank.GetWidth(); ++x)
            for (int y = 0; y < blank.GetHeight(); ++y)
                blank.SetAlpha(x, y, 0);
        empty = wxBitmap(blank);
    }
    notice->SetBitmap(show && m_iconNotice.IsOk() ? m_iconNotice : empty);
    // The width handed on for the tip follows the page. A page narrower than 30 pixels, as one not
    // laid out yet may be, counts as 390.
    const int width = m_pPage->GetSize().GetWidth() >= 30 ? m_pPage->GetSize().GetWidth() : 390;
    const wxString tip = !show ? wxString()
        : m_cMode == PageMode::Job
        ? Translate("You have changed the settings of a preset. The changes will be applied to the "
                    "current job but not saved to the preset. To save the changes permanently, create a "
                    "new preset.")
        : Translate("You have changed the settings of a preset. The changes will be applied to newly "
                    "loaded jobs but not saved to the preset. To save the changes permanently, create "
                    "a new preset.");
    SetToolTip(m_pPage, Id::PresetNotice, tip, width);
}

// ---- presets

void clPropertyCollection::ReloadPresetList()
{
    // A removed preset's id may come back for a new preset: ask the server again.
    m_nCustomPresetChecked = kNoPreset - 1;
    m_aPresets.DeleteEntries();
    m_aPresets.Empty();
    // Without ticket access the list stays empty. FillPresetChoice then offers just "None" and
    // sets m_nPresetId to kNoPreset.
    if (m_pTicketAccess)
        GetPresetList(kTicketKindCollectionPreset, "Nesting/PresetID", "Nesting/PresetName", m_aPresets, -1, -1);
}

// Looks in the list read last, without asking the server; CollectionPresetExists asks for the ids
// as they are now.
bool clPropertyCollection::PresetExists(int presetId)
{
    for (size_t i = 0; i < m_aPresets.GetCount(); ++i) {
        if (m_aPresets[i].id == presetId)
            return true;
    }
    return false;
}

void clPropertyCollection::SetPresetToolTip()
{
    SetToolTip(m_pPage, Id::PresetChoice, GetStringSelection(m_pPage, Id::PresetChoice, wxString()), 0);
}

void clPropertyCollection::FillPresetChoice()
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::PresetChoice);
    if (!choice)
        return;
    // "None" is always the first row. OnRemovePreset relies on that when it selects row 0 after a
    // deletion.
    std::vector<ChoiceItem> items { { Translate("None"), kNoPreset } };
    for (size_t i = 0; i < m_aPresets.GetCount(); ++i)
        items.push_back({ m_aPresets[i].name, m_aPresets[i].id });
    PutChoiceItems(*choice, items);
    // Showing the page can thus change the member: an id missing from the list becomes kNoPreset,
    // and a row for it is not looked for.
    if (!PresetExists(m_nPresetId))
        m_nPresetId = kNoPreset;
    // A reset asked for earlier is carried out once. Preset and layout go back to "None" and
    // automatic, and a writable ticket gets them at once, so that the next load does not bring the
    // old preset back. The flag is cleared even when the ticket could not be written.
    if (m_bResetPreset) {
        m_sPresetName = Translate("None");
        m_nPresetId = kNoPreset;
        m_nLayoutSettings = CollectionLayout::Automatic;
        // The same ticket that load and save use: the collection's, also when a member is shown.
        if (m_pTicketAccess && IsTicketWritable()) {
            const int id = GetCollectionTicketId();
            m_pTicketAccess->SetTicketString(m_nTicketKind, id, "Nesting/PresetName", m_sPresetName, -1, 1);
            m_pTicketAccess->SetTicketInt(m_nTicketKind, id, "Nesting/PresetID", kNoPreset, -1, 1);
            m_pTicketAccess->SetTicketInt(m_nTicketKind, id, "Nesting/LayoutSettings", 0, -1, 1);
        }
        m_bAutomaticLayout = true;
        m_bResetPreset = false;
    }
    SelectClientData(m_pPage, Id::PresetChoice, Data(m_nPresetId));
    SetPresetToolTip();
}

// Asks for the ids anew, because another client may have removed the preset since the list was
// read. A negative id such as kNoPreset, no ticket access or a failed read counts as "does not
// exist".
bool clPropertyCollection::CollectionPresetExists(int presetId)
{
    wxArrayInt ids;
    if (!m_pTicketAccess || presetId < 0 || m_pTicketAccess->GetTicketIds(kTicketKindCollectionPreset, ids) < 0)
        return false;
    return ids.Index(presetId) != wxNOT_FOUND;
}

// Takes a preset's values into the members, marks their controls, applies its stored page layout
// and only then shows and arranges the result. It returns false before changing any value when
// there is no ticket access or the preset is gone; OnPresetChosen then goes back to the preset
// named before. m_nPresetId has to hold the chosen id on entry.
bool clPropertyCollection::ApplyPresetSettings()
{
    if (!m_pTicketAccess)
        return false;
    // The preset's values are recorded as changes of the controls: the gap rows must exist to hold theirs.
    MakeGapRows();
    ComGUIManager& access = *m_pTicketAccess;
    const int id = m_nPresetId;
    if (!CollectionPresetExists(id)) {
        // The preset went away (another client removed it): the page keeps its values.
        if (m_pLogger)
            m_pLogger->LogError(wxString::Format("Collection preset %d not found; the page keeps its values", id));
        FrameBusy busy(m_frame.dialogs);
        ShowPresetMessage(
            m_pPage, Translate("The chosen collection preset no longer exists."), Translate("Collection preset"), true);
        return false;
    }
    TicketReadBatch batch;
    const auto layout = batch.AddInt("Nesting/LayoutSettings");
    const auto active = batch.AddInt("Nesting/Transform/Active");
    const auto name = batch.AddText("Nesting/PresetName");
    const auto positioning = batch.AddInt("Nesting/PositioningMethod");
    const auto contact = batch.AddInt("Nesting/ContactSheetMode");
    const auto scaleMode = batch.AddInt("Nesting/Transform/Scale1/Mode");
    const auto width = batch.AddDouble("Nesting/Transform/Scale1/width");
    const auto height = batch.AddDouble("Nesting/Transform/Scale1/height");
    const auto pages = batch.AddInt("Nesting/PagesPerSheet");
    const auto rotation = batch.AddInt("Nesting/Transform/Rotation1/Mode");
    const auto media = batch.AddText("Nesting/MediaSize");
    TicketReadBatch::Slot gaps[kSpacingCount];
    for (int i = 0; i < kSpacingCount; ++i)
        gaps[i] = batch.AddDouble(kSpacingRows[i].path);
    access.ReadTicketValues(kTicketKindCollectionPreset, id, batch);

    const int settings = batch.Int(layout, CollectionLayout::Automatic);
    m_bTransform = settings == CollectionLayout::AutomaticTransformed;
    m_nLayoutSettings = m_bTransform ? CollectionLayout::Automatic : settings;
    // No control event tells of these changes, so the marks are set by hand; SaveToTicket would
    // otherwise leave the ticket's old layout in place.
    MarkModified(Id::AutomaticLayout);
    m_bTransformActive = batch.Bool(active, false);
    m_sPresetName = batch.Text(name, wxString());
    m_nPositioningMethod = batch.Int(positioning, 0);
    m_nContactSheetMode = batch.Int(contact, 0);
    m_nScaleMode = batch.Int(scaleMode, 0);
    // A preset without a size counts as 152 x 102 mm. DeleteCustomSize uses the same numbers when
    // it looks for presets that use a size, so the two places have to agree.
    m_dScaleWidth = SizeValueFromMm(batch.Double(width, 152.0), false, CurrentUnit());
    m_dScaleHeight = SizeValueFromMm(batch.Double(height, 102.0), false, CurrentUnit());
    m_nPagesPerSheet = batch.Int(pages, kPagesPerSheetDefault);
    m_nRotationMode = batch.Int(rotation, 0);
    for (int i = 0; i < kSpacingCount; ++i)
        m_aSpacings[i].value = FromMm(batch.Double(gaps[i], kSpacingRows[i].defaultMm));
    // These values reach the ticket by their marks. Contact sheet mode and size get none here: for
    // a transformed layout, which is the one that uses them, SaveToTicket writes them anyway.
    for (int control : { Id::Optimization, Id::AllowRotation, Id::PagesPerSheet, Id::HorizontalGap, Id::VerticalGap,
             Id::LeftGap, Id::RightGap, Id::TopGap, Id::BottomGap, Id::Orientation })
        MarkModified(control);
    // A manual preset may name the media it was made for. Two names are known here and make the
    // print page offer that size; another name sends nothing.
    if (m_nLayoutSettings == CollectionLayout::Manual) {
        const wxString mediaName = batch.Text(media, wxString());
        PageCrossTalk* crossTalk = m_frame.pages;
        if (crossTalk && mediaName == "TECCO:BOOK Set Classico")
            crossTalk->SendPageMail(PageMail::PredefinedMediaSizeAdded,
                BookSetMediaNote(m_cMode == PageMode::Job, mediaName, 20000, 335.0, 210.0));
        else if (crossTalk && mediaName == "TECCO:BOOK Set Quattro Angeli")
            crossTalk->SendPageMail(PageMail::PredefinedMediaSizeAdded,
                BookSetMediaNote(m_cMode == PageMode::Job, mediaName, 20001, 365.0, 339.0));
        // The preview is told of the manual mode before ApplyPresetLayout places pages in it.
        if (m_pLink)
            m_pLink->OnLayoutPageControlChanged(Id::ManualLayout, m_pPage, 1, kLayoutLinkNoValue, wxString(), 0);
    }
    // Runs for automatic presets too. With no stored pages the placing ends at once, but clones
    // left in the preview by an earlier layout are still removed.
    ApplyPresetLayout(id);
    MembersToControls();
    // Set before RearrangeCollection, which looks at it: after a manual preset the server must not
    // arrange the pages again.
    m_bAutomaticLayout = m_nLayoutSettings != CollectionLayout::Manual;
    RearrangeCollection();
    UpdateControlStates();
    return true;
}

// Writes each value without looking at marks, since a preset has to be complete by itself and an
// overwritten one may hold other values. It takes them from the members, so the caller runs
// ControlsToMembers first and sets m_nPresetId and m_sPresetName to the preset that is to be
// written.
void clPropertyCollection::StorePresetSettings()
{
    if (!m_pTicketAccess)
        return;
    ComGUIManager& access = *m_pTicketAccess;
    const int id = m_nPresetId;
    const bool manual = m_nLayoutSettings == CollectionLayout::Manual;
    access.SetTicketInt(kTicketKindCollectionPreset, id, "Nesting/LayoutSettings",
        manual ? CollectionLayout::Manual
               : (m_bTransform ? CollectionLayout::AutomaticTransformed : CollectionLayout::Automatic),
        -1, 1);
    access.SetTicketString(kTicketKindCollectionPreset, id, "Nesting/PresetName", m_sPresetName, -1, 1);
    access.SetTicketInt(kTicketKindCollectionPreset, id, "Nesting/PresetID", id, -1, 1);
    // The page placements come from the preview, not from the members. They are stored for an
    // automatic layout as well, if the preview can name them.
    StorePresetLayout(id);
    access.SetTicketBool(
        kTicketKindCollectionPreset, id, "Nesting/Transform/Active", manual ? false : m_bTransformActive, -1, 1);
    access.SetTicketInt(kTicketKindCollectionPreset, id, "Nesting/PositioningMethod", m_nPositioningMethod, -1, 1);
    access.SetTicketInt(kTicketKindCollectionPreset, id, "Nesting/ContactSheetMode", m_nContactSheetMode, -1, 1);
    access.SetTicketInt(kTicketKindCollectionPreset, id, "Nesting/Transform/Scale1/Mode", m_nScaleMode, -1, 1);
    // The full-sheet markers are stored as they are, never as lengths.
    access.SetTicketDouble(kTicketKindCollectionPreset, id, "Nesting/Transform/Scale1/width",
        SizeValueToMm(m_dScaleWidth, false, CurrentUnit()), -1, 1);
    access.SetTicketDouble(kTicketKindCollectionPreset, id, "Nesting/Transform/Scale1/height",
        SizeValueToMm(m_dScaleHeight, false, CurrentUnit()), -1, 1);
    access.SetTicketInt(kTicketKindCollectionPreset, id, "Nesting/PagesPerSheet", m_nPagesPerSheet, -1, 1);
    access.SetTicketInt(kTicketKindCollectionPreset, id, "Nesting/Transform/Rotation1/Mode", m_nRotationMode, -1, 1);
    access.SetTicketBool(kTicketKindCollectionPreset, id, "Nesting/AllowRotation", m_nRotationMode == 0, -1, 1);
    for (int i = 0; i < kSpacingCount; ++i)
        access.SetTicketDouble(
            kTicketKindCollectionPreset, id, kSpacingRows[i].path, ToMm(m_aSpacings[i].value), -1, 1);
}

// previousPreset and modifiedBefore describe the page before the pick; OnCommand takes them before
// it marks the control, and a refused pick is undone with them.
void clPropertyCollection::OnPresetChosen(int previousPreset, bool modifiedBefore)
{
    m_nPresetId = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kNoPreset)));
    const bool skippedRefill = m_bSkipPresetRefill;
    // Keeps MembersToControls from refilling the choice whose event is being handled. After an
    // accepted pick the flag stays on until the next load; a refused one puts the old value back,
    // because the list is refilled there on purpose.
    m_bSkipPresetRefill = true;
    if (m_nPresetId != kNoPreset) {
        if (!ApplyPresetSettings()) {
            // A refused pick changes nothing: the page names the preset it named before (unless that one went
            // too), and counts as changed only when it did before.
            m_bSkipPresetRefill = skippedRefill;
            m_nPresetId = previousPreset;
            ReloadPresetList();
            FillPresetChoice();
            if (!modifiedBefore)
                UnmarkModified(Id::PresetChoice);
        }
    } else {
        // Choosing "None" in a job also removes the manual layout data from the members and asks
        // for a new arrangement. The preferences have no job, so there just the controls go back
        // to their defaults.
        if (m_cMode == PageMode::Job)
            ResetLayout();
        else
            RestoreDefaults();
        UpdateControlStates();
    }
    ShowPresetChangedNotice(false, false);
    SetPresetToolTip();
}

void clPropertyCollection::OnStorePreset()
{
    // Read anew, so that the name check below also sees presets that other clients have added.
    ReloadPresetList();
    FillPresetChoice();
    auto* choice = FindControl<wxChoice>(m_pPage, Id::PresetChoice);
    if (!choice || !m_pTicketAccess) {
        UpdateControlStates();
        return;
    }
    // Copied from the refilled choice, "None" included, so an index into entries is also the row
    // number in the choice. The selection by found further down depends on that.
    const wxArrayString entries = choice->GetStrings();
    const int chosenData = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kNoPreset)));
    const bool none = chosenData == kNoPreset;
    const wxString chosenName = GetStringSelection(m_pPage, Id::PresetChoice, wxString());
    // The prefix is not translated: it names the preset on the server.
    const wxString proposal
        = none ? SuggestPresetName(entries, "Collection ", static_cast<int>(entries.GetCount())) : chosenName;
    wxString name;
    int found = -1;
    {
        FrameBusy busy(m_frame.dialogs);
        if (!AskPresetName(m_pPage, proposal, Translate("Collection preset name:"), !none, name)) {
            SetPresetToolTip();
            UpdateControlStates();
            return;
        }
        // An empty answer counts as accepting the proposal.
        if (name.empty())
            name = proposal;
        found = FindPresetEntry(entries, name);
        // The name is taken. "None" cannot be overwritten and leads straight to the copy's name;
        // another preset is overwritten only after a "yes", and any other answer stores under the
        // copy's name. found set to -1 means that a new preset is created.
        if (found >= 0) {
            const wxString copy = MakePresetCopyName(entries, name, kPresetCopySuffix);
            const bool foundIsNone = DataValue(choice->GetClientData(static_cast<unsigned int>(found))) == kNoPreset;
            if (foundIsNone) {
                name = copy;
                found = -1;
            } else {
                const wxString question = Translate("Do you want to overwrite existing preset?") + "\n"
                    + Translate("If not ") + "\"" + copy + "\"" + Translate(" will be created.");
                if (AskPresetYesNo(nullptr, question, Translate("Preset name")) != kPresetAnswerYes) {
                    name = copy;
                    found = -1;
                }
            }
        }
    }
    // Read after the dialogs, so a cancelled one leaves the members as they were. This also puts
    // the selected row's name and id into the preset members, so the branches below have to set
    // those afterwards.
    ControlsToMembers();
    if (found < 0) {
        const int id = m_pTicketAccess->CreateTicket(kTicketKindCollectionPreset);
        if (id < 0) {
            // Nothing is written when the server made no preset.
            FrameBusy busy(m_frame.dialogs);
            ShowPresetMessage(m_pPage, Translate("The server did not create the preset."),
                Translate("Add or overwrite preset"), true);
            SelectClientData(m_pPage, Id::PresetChoice, Data(chosenData));
            SetPresetToolTip();
            UpdateControlStates();
            return;
        }
        // UpdateControlStates lets the user remove and reveal just the presets that carry this
        // flag.
        m_pTicketAccess->SetTicketBool(kTicketKindCollectionPreset, id, "IsCustomPreset", true, -1, 1);
        choice->SetSelection(choice->Append(name, Data(id)));
        m_sPresetName = name;
        m_nPresetId = id;
    } else {
        choice->SetSelection(found);
        m_nPresetId = DataValue(choice->GetClientData(static_cast<unsigned int>(found)));
        m_sPresetName = choice->GetString(static_cast<unsigned int>(found));
    }
    m_nCustomPresetChecked = kNoPreset - 1;
    StorePresetSettings();
    MarkModified(Id::PresetChoice);
    if (m_cMode == PageMode::Job && m_pLink && m_nLayoutSettings == CollectionLayout::Manual) {
        // Clone state 1 asks whether to apply the preset, state 2 adds the warning that clones
        // will go, and any other state asks nothing and leaves the preview alone.
        const int state = m_pLink->GetSheetCloneState(0, 2);
        if (state == 1 || state == 2) {
            wxString question = Translate("Do you want to apply this preset?");
            if (state == 2)
                question += "\n" + Translate("If 'yes', some clones will be removed.");
            FrameBusy busy(m_frame.dialogs);
            if (AskPresetYesNo(nullptr, question, "QEL Palindo") == kPresetAnswerYes) {
                ApplyPresetLayout(m_nPresetId);
                SelectClientData(m_pPage, Id::PresetChoice, Data(m_nPresetId));
            }
        }
    }
    ShowPresetChangedNotice(false, false);
    SetPresetToolTip();
    UpdateControlStates();
}

void clPropertyCollection::OnRemovePreset()
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::PresetChoice);
    if (!choice || !m_pTicketAccess)
        return;
    const int id = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kNoPreset)));
    if (id == kNoPreset) {
        SetPresetToolTip();
        return;
    }
    int answer = kPresetAnswerNo;
    {
        FrameBusy busy(m_frame.dialogs);
        answer = AskPresetYesNo(m_pPage, Translate("Are you sure you want to delete the selected collection preset?"),
            Translate("Deleting preset"));
    }
    if (answer == kPresetAnswerYes) {
        // The server comes first. If it refuses, the row, the selection and the marks are still
        // untouched and the page goes on showing the preset.
        if (!m_pTicketAccess->DeleteTicket(kTicketKindCollectionPreset, id)) {
            if (m_pLogger)
                m_pLogger->LogError(wxString::Format("Collection preset %d not deleted on the server", id));
            FrameBusy busy(m_frame.dialogs);
            ShowPresetMessage(
                m_pPage, Translate("The server did not remove the preset."), Translate("Deleting preset"), true);
            SetPresetToolTip();
            return;
        }
        m_nCustomPresetChecked = kNoPreset - 1;
        choice->Delete(static_cast<unsigned int>(choice->GetSelection()));
        choice->SetSelection(0);
        m_nPresetId = kNoPreset;
        // OnCommand marked just the remove button, so the two values that change here get marks of
        // their own; SaveToTicket looks for these.
        MarkModified(Id::PresetChoice);
        SetRadioValue(m_pPage, Id::AutomaticLayout, true);
        SetRadioValue(m_pPage, Id::ManualLayout, false);
        MarkModified(Id::AutomaticLayout);
        UpdateControlStates();
        ShowPresetChangedNotice(true, false);
    }
    SetPresetToolTip();
}

void clPropertyCollection::OnRevealPreset()
{
    const int id = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kNoPreset)));
    // A negative id covers "None" (-2), which has no file to show.
    if (id < 0 || !m_pTicketAccess)
        return;
    RevealPresetPath(PresetTicketFilePath(m_pTicketAccess, "LNP_", id));
}

// ---- commands

void clPropertyCollection::AfterChange(bool rearrange)
{
    // Callers pass false where the server has nothing new to arrange: after a switch to the manual
    // layout and for a gap event that brings no new value.
    if (rearrange)
        RearrangeCollection();
    ShowPresetChangedNotice(true, false);
}

void clPropertyCollection::OnCommand(wxCommandEvent& event)
{
    // The handlers below write into controls, and the events of those writes can come back here.
    // ScopedBusy holds the flag for the whole call, so such a nested event ends at this test.
    if (m_bBusy)
        return;
    ScopedBusy busy(m_bBusy);
    const int id = event.GetId();
    // Taken before MarkModified, since OnPresetChosen has to know whether the mark was there
    // earlier if it takes the pick back.
    const bool modifiedBefore = IsModified(id);
    const int previousPreset = m_nPresetId;
    MarkModified(id);
    wxWindow* page = m_pPage;
    const bool automatic = m_nLayoutSettings == CollectionLayout::Automatic;
    // Brings the flag back in step with the layout before a case runs, because several cases call
    // RearrangeCollection without setting it themselves.
    if (automatic)
        m_bAutomaticLayout = true;
    // Several event types are bound to this range of ids, so an event with a spin's id need not
    // come from the spin. Null means that the sender is not the spin with that id, and the case
    // then ends.
    const auto spinOfEvent = [&event, id]() {
        auto* spin = dynamic_cast<wxSpinCtrlDbl*>(event.GetEventObject());
        return spin && spin->GetId() == id ? spin : nullptr;
    };
    switch (id) {
    case Id::PresetChoice:
        OnPresetChosen(previousPreset, modifiedBefore);
        return;
    case Id::AddPreset:
        OnStorePreset();
        return;
    case Id::RemovePreset:
        OnRemovePreset();
        return;
    case Id::RevealPreset:
        OnRevealPreset();
        return;
    case Id::Optimization:
    case Id::AllowRotation:
    case Id::Orientation:
        UpdateLayoutIllustration();
        AfterChange(true);
        return;
    case Id::AutomaticLayout:
        // Set before AfterChange, because RearrangeCollection does nothing in a job while the flag
        // is false.
        m_bAutomaticLayout = true;
        SetRadioValue(page, Id::ManualLayout, false);
        m_nLayoutSettings = CollectionLayout::Automatic;
        UpdateLayoutIllustration();
        UpdateControlStates();
        AfterChange(true);
        return;
    case Id::Transform:
        m_bAutomaticLayout = true;
        // Taken over at once, unlike most values, which wait for ControlsToMembers.
        m_bTransform = GetCheck(page, Id::Transform, false);
        UpdateLayoutIllustration();
        UpdateControlStates();
        AfterChange(true);
        return;
    case Id::ScaleProportionally:
    case Id::PagesPerSheetRadio:
        UpdateLayoutIllustration();
        UpdateControlStates();
        AfterChange(true);
        return;
    case Id::SizeChoice: {
        const int entry = SelectedSizeEntry();
        // A listed size ends the state of a typed one and with it the add button. "Custom" leaves
        // the state as it is.
        if (entry != SizeEntry::Custom)
            m_bTypedSize = false;
        OnSizeSelected(entry);
        UpdateLayoutIllustration();
        AfterChange(true);
        return;
    }
    case Id::AddSize:
        AddCurrentSizeAsCustom();
        UpdateLayoutIllustration();
        AfterChange(true);
        return;
    case Id::RemoveSize:
        DeleteCustomSize();
        // OnCommand has marked just the remove button. Deleting also moves the choice to "Custom",
        // and SaveToTicket writes the size under the mark of SizeChoice.
        MarkModified(Id::SizeChoice);
        UpdateLayoutIllustration();
        AfterChange(true);
        return;
    case Id::Width:
    case Id::Height:
        // Width and height have no mark of their own in SaveToTicket; they are written under the
        // one of SizeChoice.
        MarkModified(Id::SizeChoice);
        m_dScaleWidth = GetDoubleValue(page, Id::Width, m_dScaleWidth);
        m_dScaleHeight = GetDoubleValue(page, Id::Height, m_dScaleHeight);
        // Typing can change the choice: a size equal to a listed one selects that entry, any other
        // one selects "Custom" and allows the add button.
        SelectMatchingSize(m_dScaleWidth, m_dScaleHeight);
        AfterChange(true);
        return;
    case Id::ManualLayout:
        m_bAutomaticLayout = false;
        // This does nothing when the layout is already manual or the job is no collection, so a
        // second event of the radio button does not tell the preview again.
        SwitchToManualLayout();
        UpdateLayoutIllustration();
        UpdateControlStates();
        AfterChange(false);
        return;
    case Id::HorizontalGap:
    case Id::VerticalGap: {
        wxSpinCtrlDbl* spin = spinOfEvent();
        if (!spin)
            return;
        const Spacing& loaded = m_aSpacings[id == Id::HorizontalGap ? kGapHorizontal : kGapVertical];
        // The member still holds the value loaded or taken over last. An event with the same
        // number is not passed to the preview and asks for no arrangement.
        if (spin->GetValue() == loaded.value) {
            AfterChange(false);
            return;
        }
        // The preview receives the gap in millimetres, whatever unit the spin shows.
        if (m_pLink)
            m_pLink->OnLayoutPageControlChanged(id, page, 0, ToMm(spin->GetValue()), wxString(), 0);
        AfterChange(true);
        return;
    }
    case Id::PagesPerSheet:
    case Id::LeftGap:
    case Id::RightGap:
    case Id::TopGap:
    case Id::BottomGap:
        if (!spinOfEvent())
            return;
        AfterChange(true);
        return;
    default:
        return;
    }
}

// Also reached from outside through the layout panel, not just from the radio button. It applies
// to a job that is a collection or a member of one, and a call while the layout is manual changes
// nothing.
void clPropertyCollection::SwitchToManualLayout()
{
    if (m_cMode != PageMode::Job || !(IsCollectionJob() || IsCollectionMember()))
        return;
    if (m_nLayoutSettings == CollectionLayout::Manual)
        return;
    // Set before the preview is told, so that a call it may make back into this method ends at the
    // test above.
    m_nLayoutSettings = CollectionLayout::Manual;
    m_bAutomaticLayout = false;
    if (m_pLink)
        m_pLink->OnLayoutPageControlChanged(Id::ManualLayout, m_pPage, 1, kLayoutLinkNoValue, wxString(), 0);
    {
        // Both buttons are set here, since a call from the panel comes without a click on either
        // of them.
        ScopedBusy busy(m_bBusy);
        SetRadioValue(m_pPage, Id::AutomaticLayout, false);
        SetRadioValue(m_pPage, Id::ManualLayout, true);
    }
    MarkModified(Id::ManualLayout);
    UpdateControlStates();
}

void clPropertyCollection::RearrangeCollection()
{
    // The preferences have no pages to arrange; just the scale mode is brought in line with the
    // chosen size.
    if (m_cMode != PageMode::Job) {
        m_nScaleMode = SelectedSizeEntry() != SizeEntry::NoScaling ? 1 : 0;
        return;
    }
    if ((IsCollectionJob() || IsCollectionMember()) && m_bAutomaticLayout)
        RequestRearrange();
}

// Has unsaved changes confirmed and then asks the server for a new arrangement of the whole
// collection. In the preferences, or without server commands or ticket access, nothing happens.
void clPropertyCollection::RequestRearrange()
{
    if (m_cMode != PageMode::Job || !m_pServerCommands || !m_pTicketAccess)
        return;
    // A job whose ticket is gone does not give back its own id, so no arrangement is asked for it.
    if (m_pTicketAccess->GetTicketInt(kTicketKindJob, m_nTicketId, "General/ID", -1) != m_nTicketId)
        return;
    // With the flag still on, GetModifiedCount would report 0, and confirming the pending changes
    // could pass over this page's values. They are confirmed before the request, so that the
    // server arranges with them.
    m_bKeepValues = false;
    if (FrameJobListLink* jobList = m_frame.jobList) {
        wxTreeEvent none(wxEVT_NULL);
        jobList->ConfirmPendingJobChanges(none, false);
    }
    // A job without a parent gives -1 and is the collection itself; for a member, the parent is
    // arranged.
    const int parent = m_pTicketAccess->GetTicketInt(kTicketKindJob, m_nTicketId, "General/ParentID", -1);
    m_pServerCommands->SetAutoNesting(false);
    m_pServerCommands->RearrangeNesting(parent < 0 ? m_nTicketId : parent);
}

void clPropertyCollection::RestoreDefaults()
{
    // The defaults are written as changes of the controls: the gap rows must exist to hold theirs.
    MakeGapRows();
    wxWindow* page = m_pPage;
    {
        ScopedBusy busy(m_bBusy);
        m_bAutomaticLayout = true;
        // Sets and marks a control only where it differs from its default, so a page that already
        // shows the defaults gains no marks and saves nothing new.
        const auto change = [this](bool differs, int id, const std::function<void()>& set) {
            if (!differs)
                return;
            set();
            MarkModified(id);
        };
        change(DataValue(GetSelectedClientData(page, Id::PresetChoice, Data(kNoPreset))) != kNoPreset, Id::PresetChoice,
            [&] {
                SelectClientData(page, Id::PresetChoice, Data(kNoPreset));
                SetPresetToolTip();
            });
        change(!GetRadioValue(page, Id::AutomaticLayout, true) || GetRadioValue(page, Id::ManualLayout, false),
            Id::AutomaticLayout, [&] {
                SetRadioValue(page, Id::AutomaticLayout, true);
                SetRadioValue(page, Id::ManualLayout, false);
            });
        ResetToDefault(Id::Transform, false, GetCheck, SetCheck);
        ResetChoiceDataToDefault(page, Id::Optimization, 0);
        ResetToDefault(Id::AllowRotation, false, GetCheck, SetCheck);
        change(!GetRadioValue(page, Id::ScaleProportionally, true), Id::ScaleProportionally, [&] {
            SetRadioValue(page, Id::ScaleProportionally, true);
            SetRadioValue(page, Id::PagesPerSheetRadio, false);
        });
        // OnSizeSelected is called here because a selection made by code does not run the event's
        // handler: the fields would go on showing the old size.
        change(SelectedSizeEntry() != SizeEntry::NoScaling, Id::SizeChoice, [&] {
            SelectClientData(page, Id::SizeChoice, Data(SizeEntry::NoScaling));
            OnSizeSelected(SizeEntry::NoScaling);
        });
        ResetToDefault(Id::PagesPerSheet, kPagesPerSheetDefault, GetIntValue, SetIntValue);
        ResetChoiceDataToDefault(page, Id::Orientation, 0);
        // The defaults were converted to the current unit along with the values, so they can go
        // into the spins as they are.
        for (int i = 0; i < kSpacingCount; ++i)
            ResetToDefault(kSpacingRows[i].spin, m_aSpacings[i].defaultValue, GetDoubleValue, SetDoubleValue);
    }
    // After the block, when each control shows its default: both calls read the controls.
    UpdateLayoutIllustration();
    UpdateControlStates();
}

// ---- unit change

void clPropertyCollection::OnUnitChanged()
{
    wxWindow* page = m_pPage;
    ScopedBusy busy(m_bBusy);
    const LengthUnit from = clUnits::GetInstance().GetPreviousUnit();
    const LengthUnit to = CurrentUnit();
    // What the page holds is converted from the previous unit to the new one and not read from the
    // ticket again, so edits not saved yet survive the change. A gap of 25.4 mm becomes 1 inch.
    ConvertCustomPageSizes(m_aCustomSizes, from, to);
    // The refill writes the sizes in the new unit and moves the selection to the first row, so the
    // entry's code is kept and selected again.
    const int remembered = SelectedSizeEntry();
    FillSizeChoice();
    SelectClientData(page, Id::SizeChoice, Data(remembered));
    m_dMinScaleSize = ConvertLength(m_dMinScaleSize, from, to);
    m_dMaxScaleSize = ConvertLength(m_dMaxScaleSize, from, to);
    // These two may hold a full-sheet marker instead of a length, so they go through
    // ConvertSizeValue and not through ConvertLength.
    m_dScaleWidth = ConvertSizeValue(m_dScaleWidth, false, from, to);
    m_dScaleHeight = ConvertSizeValue(m_dScaleHeight, false, from, to);
    // Read before ApplySpinFormat, which changes digits and limits and could alter the number
    // still shown in the old unit.
    const double shownWidth = ConvertLength(GetDoubleValue(page, Id::Width, 0.0), from, to);
    const double shownHeight = ConvertLength(GetDoubleValue(page, Id::Height, 0.0), from, to);
    ApplySpinFormat(Id::Width, m_dMinScaleSize, m_dMaxScaleSize, shownWidth);
    ApplySpinFormat(Id::Height, m_dMinScaleSize, m_dMaxScaleSize, shownHeight);
    // The lines above put a number into both fields. This call comes after them, to blank the
    // fields again for entries without a size and to show the members for the others.
    OnSizeSelected(remembered);
    const wxString unitName = clUnits::GetInstance().GetUnitName();
    // The size unit's label is missing from this list because ShowSizeFields has just set it.
    for (int id : { Id::BetweenUnit, Id::LeftRightUnit, Id::TopBottomUnit })
        SetLabel(page, id, unitName);
    for (int i = 0; i < kSpacingCount; ++i) {
        Spacing& s = m_aSpacings[i];
        s.value = ConvertLength(s.value, from, to);
        s.minimum = ConvertLength(s.minimum, from, to);
        s.maximum = ConvertLength(s.maximum, from, to);
        s.defaultValue = ConvertLength(s.defaultValue, from, to);
        // The number shown in the spin is converted and not replaced by the member's, since it may
        // be an edit the members have not taken over yet.
        const double shown = ConvertLength(GetDoubleValue(page, kSpacingRows[i].spin, s.value), from, to);
        ApplySpinFormat(kSpacingRows[i].spin, s.minimum, s.maximum, shown);
    }
}

// ---- scale-to sizes

void clPropertyCollection::FillSizeChoice()
{
    auto* choice = FindControl<clChoice>(m_pPage, Id::SizeChoice);
    if (!choice)
        return;
    const LengthUnit unit = CurrentUnit();
    const wxString unitName = clUnits::GetInstance().GetUnitName();
    std::vector<SizeChoiceRow> rows;
    rows.push_back({ Translate("No Scaling"), SizeEntry::NoScaling });
    const std::vector<PageSize> predefined = CollectionPredefinedSizes(unit);
    for (size_t i = 0; i < predefined.size(); ++i) {
        // The client data tells which entry a row stands for: the third predefined size gets
        // PredefinedFirst + 2.
        rows.push_back({ FormatLengthSize(predefined[i].width, predefined[i].height, unit, unitName),
            SizeEntry::PredefinedFirst + static_cast<int>(i) });
    }
    // A roll has no full sheet: its two entries stay listed but cannot be chosen.
    rows.push_back(
        { Translate("Full sheet without cutting"), SizeEntry::FullSheetWithoutCutting, false, m_bRollMedia });
    rows.push_back({ Translate("Full sheet with cutting"), SizeEntry::FullSheetWithCutting, false, m_bRollMedia });
    rows.push_back({ Translate("Custom"), SizeEntry::Custom });
    bool first = true;
    // The code holds the index in m_aCustomSizes, not the place among the rows shown. If the
    // second of three sizes is of another kind, the rows get CustomFirst and CustomFirst + 2, and
    // DeleteCustomSize finds the right one by subtracting CustomFirst.
    for (size_t i = 0; i < m_aCustomSizes.size(); ++i) {
        const CustomPageSize& size = m_aCustomSizes[i];
        if (size.kind != CustomSizeKind::Length)
            continue;
        rows.push_back({ FormatLengthSize(size.width, size.height, unit, unitName),
            SizeEntry::CustomFirst + static_cast<int>(i), first });
        first = false;
    }
    PutSizeChoiceRows(*choice, rows);
    // PutSizeChoiceRows leaves nothing selected, so "No Scaling" is selected here. Callers that
    // know the size select its entry afterwards.
    choice->SetSelection(0);
}

// Leaves both values alone when nothing is selected, so callers pass variables that already hold
// something sensible; usually these are the members themselves.
void clPropertyCollection::GetSelectedSize(double& width, double& height)
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::SizeChoice);
    if (!choice || choice->GetSelection() == wxNOT_FOUND)
        return;
    const int entry = SelectedSizeEntry();
    // "Custom" has no size of its own in any list: the members hold it.
    if (entry == SizeEntry::Custom) {
        width = m_dScaleWidth;
        height = m_dScaleHeight;
        return;
    }
    CollectionEntrySize(entry, CurrentUnit(), m_aCustomSizes, width, height);
}

// Picks the entry that lists this size and sets m_bTypedSize, which decides about the add button.
// Width and height are in the current unit.
void clPropertyCollection::SelectMatchingSize(double width, double height)
{
    if (!FindControl<wxChoice>(m_pPage, Id::SizeChoice))
        return;
    const int entry = MatchCollectionSizeEntry(width, height, CurrentUnit(), m_aCustomSizes);
    // Negative values are full-sheet markers, not lengths. If they match no entry, the selection
    // stays where it is, and they are never offered as a size to add.
    if (width < 0 || height < 0) {
        if (entry != SizeEntry::Custom)
            SelectClientData(m_pPage, Id::SizeChoice, Data(entry));
        m_bTypedSize = false;
    } else if (entry != SizeEntry::Custom) {
        SelectClientData(m_pPage, Id::SizeChoice, Data(entry));
        m_bTypedSize = false;
    } else {
        // A size no entry lists is the "Custom" one, and may be kept as a custom size.
        SelectClientData(m_pPage, Id::SizeChoice, Data(SizeEntry::Custom));
        m_bTypedSize = true;
    }
    UpdateControlStates();
}

void clPropertyCollection::ShowSizeFields(int entry)
{
    // The spins tell what the page itself writes into them: that is no user's change.
    ScopedBusy busy(m_bBusy);
    SetLabel(m_pPage, Id::SizeUnit, clUnits::GetInstance().GetUnitName());
    // For these entries the fields are left blank, not set to 0, because there is no length to
    // show.
    const bool empty = entry == SizeEntry::NoScaling || entry == SizeEntry::FullSheetWithoutCutting
        || entry == SizeEntry::FullSheetWithCutting;
    for (int id : { Id::Width, Id::Height }) {
        auto* spin = FindControl<wxSpinCtrlDbl>(m_pPage, id);
        if (!spin)
            continue;
        if (empty) {
            spin->SetValue(wxString(), true);
        } else {
            // Shown from the members, so OnSizeSelected has to bring them up to date before it
            // calls this.
            spin->SetValue(id == Id::Width ? m_dScaleWidth : m_dScaleHeight);
        }
        spin->Refresh();
    }
}

// The entry has to be selected in the choice already: GetSelectedSize reads the choice, while the
// parameter merely decides whether the fields are blank. The members are filled first, since
// ShowSizeFields takes its numbers from them.
void clPropertyCollection::OnSizeSelected(int entry)
{
    GetSelectedSize(m_dScaleWidth, m_dScaleHeight);
    ShowSizeFields(entry);
    UpdateControlStates();
}

// Returns at once when nothing changes, unless forced; a load forces it because it has set
// m_bRollMedia itself.
void clPropertyCollection::SetRollMedia(bool roll, bool force)
{
    if (roll == m_bRollMedia && !force)
        return;
    ScopedBusy busy(m_bBusy);
    m_bRollMedia = roll;
    const int entry = SelectedSizeEntry();
    // A roll has no full sheet, so such a choice moves to "No Scaling" before the rows are
    // disabled; otherwise a row that cannot be chosen would stay selected.
    if (roll && (entry == SizeEntry::FullSheetWithoutCutting || entry == SizeEntry::FullSheetWithCutting)) {
        SelectClientData(m_pPage, Id::SizeChoice, Data(SizeEntry::NoScaling));
        OnSizeSelected(SizeEntry::NoScaling);
    }
    UpdateControlStates();
    if (auto* choice = FindControl<clChoice>(m_pPage, Id::SizeChoice)) {
        // Changes the two rows in place, without a refill. FillSizeChoice gives them the same
        // state when the list is built again.
        for (int marker : { SizeEntry::FullSheetWithoutCutting, SizeEntry::FullSheetWithCutting }) {
            const int index = FindClientData(m_pPage, Id::SizeChoice, Data(marker), -1);
            if (index >= 0)
                choice->SetItemDisabled(index, roll);
        }
    }
}

void clPropertyCollection::LoadCustomSizes()
{
    std::vector<CustomPageSize> sizes;
    const CustomSizesRead read = ReadCustomPageSizes(m_pTicketAccess, CurrentUnit(), sizes, m_pLogger);
    // A stored list that cannot be read leaves the sizes in memory as they are, so the choice
    // keeps offering them.
    if (read == CustomSizesRead::Malformed)
        return;
    // Sorted before it is stored in the member, because the rows' codes are indexes into the
    // sorted list.
    SortCustomPageSizes(sizes);
    m_aCustomSizes = sizes;
}

void clPropertyCollection::ReloadCustomSizes()
{
    LoadCustomSizes();
    ScopedBusy busy(m_bBusy);
    FillSizeChoice();
    // After a reload the same code may stand for another size, so the entry is found again by
    // width and height and not by its old code.
    SelectMatchingSize(m_dScaleWidth, m_dScaleHeight);
}

void clPropertyCollection::AddCustomSize(double width, double height, bool add)
{
    auto* choice = FindControl<clChoice>(m_pPage, Id::SizeChoice);
    if (!choice || choice->GetSelection() == wxNOT_FOUND)
        return;
    // Looked up before the new size joins the list: the separator goes above the new row only when
    // it is the first custom length.
    bool anyLength = false;
    for (const CustomPageSize& size : m_aCustomSizes)
        anyLength = anyLength || size.kind == CustomSizeKind::Length;
    CustomPageSize entry;
    entry.width = width;
    entry.height = height;
    entry.kind = CustomSizeKind::Length;
    if (add)
        m_aCustomSizes.push_back(entry);
    // The row stands for the last size in the list: with three sizes after the push its code is
    // CustomFirst + 2. The size goes to the end without sorting, so the codes of the rows already
    // shown stay right. With add false, the caller has to have put the size at the end already.
    const int code = SizeEntry::CustomFirst + static_cast<int>(m_aCustomSizes.size()) - 1;
    const int index = choice->AppendWithClientData(
        FormatLengthSize(width, height, CurrentUnit(), clUnits::GetInstance().GetUnitName()), Data(code), false,
        !anyLength);
    choice->SetSelection(index);
    MarkModified(Id::SizeChoice);
    m_bTypedSize = false;
    // The size is in the list now, so it cannot be added twice but can be removed.
    Enable(m_pPage, Id::AddSize, false);
    if (m_bControlsEnabled)
        Enable(m_pPage, Id::RemoveSize, true);
}

void clPropertyCollection::WriteCustomSizesNow()
{
    if (!WriteCustomPageSizes(m_pTicketAccess, CurrentUnit(), m_aCustomSizes) && m_pLogger)
        m_pLogger->LogError("clPropertyCollection : the custom sizes were not written");
}

// The frame's menus offer the same sizes as the page, so they are rebuilt after the list may have
// changed. Without menus there is nothing to do.
void clPropertyCollection::RebuildSizeMenus()
{
    FrameMenuStates* menus = m_frame.menus;
    if (!menus)
        return;
    menus->RebuildMediaSizeList(false);
    menus->FillFitToSubmenus(false);
    menus->UpdateScaleMenuChecks();
}

void clPropertyCollection::AddCurrentSizeAsCustom()
{
    m_dScaleWidth = GetDoubleValue(m_pPage, Id::Width, m_dScaleWidth);
    m_dScaleHeight = GetDoubleValue(m_pPage, Id::Height, m_dScaleHeight);
    // Both lengths have to be above 0. This also refuses blank fields that read as 0 and negative
    // full-sheet markers.
    if (!(m_dScaleWidth > 0 && m_dScaleHeight > 0))
        return;
    if (FindControl<wxChoice>(m_pPage, Id::SizeChoice))
        AddCustomSize(m_dScaleWidth, m_dScaleHeight, true);
    // A job's page stores the list at once; the preferences wait for SaveToTicket, which finds the
    // mark of the add button.
    if (m_cMode == PageMode::Job)
        WriteCustomSizesNow();
    RebuildSizeMenus();
}

// Removes the selected custom size, unless a collection preset still uses it. In that case the
// user is told which presets do and the list stays as it is.
void clPropertyCollection::DeleteCustomSize()
{
    const int entry = SelectedSizeEntry();
    if (!IsCustomEntry(entry))
        return;
    const size_t k = static_cast<size_t>(entry - SizeEntry::CustomFirst);
    // Guards against a code that no longer fits the list.
    if (k >= m_aCustomSizes.size())
        return;
    const CustomPageSize size = m_aCustomSizes[k];
    const int decimals = clUnits::GetDecimals(CurrentUnit());
    std::vector<wxString> users;
    if (m_pTicketAccess) {
        IdNamePairArray presets;
        GetPresetList(kTicketKindCollectionPreset, "Nesting/PresetID", "Nesting/PresetName", presets, -1, -1);
        // Stops once the eleventh user is found, so a long list of presets is not read to its end.
        for (size_t i = 0; i < presets.GetCount() && users.size() <= kMaxListedPresets; ++i) {
            TicketReadBatch batch;
            const auto width = batch.AddDouble("Nesting/Transform/Scale1/width");
            const auto height = batch.AddDouble("Nesting/Transform/Scale1/height");
            m_pTicketAccess->ReadTicketValues(kTicketKindCollectionPreset, presets[i].id, batch);
            const double w = SizeValueFromMm(batch.Double(width, 152.0), false, CurrentUnit());
            const double h = SizeValueFromMm(batch.Double(height, 102.0), false, CurrentUnit());
            // Both sides are compared at the number of decimals of the current unit. Converting
            // from millimetres leaves small differences in the later digits, and an exact
            // comparison would miss a preset that uses the size.
            if (ScaleToDecimals(w, decimals) == ScaleToDecimals(size.width, decimals)
                && ScaleToDecimals(h, decimals) == ScaleToDecimals(size.height, decimals))
                users.push_back(presets[i].name);
        }
        presets.DeleteEntries();
    }
    if (!users.empty()) {
        FrameBusy busy(m_frame.dialogs);
        ShowPresetMessage(m_pPage,
            Translate("This custom size is in use by the following Collection presets: ") + ListPresetNames(users),
            Translate("Deleting custom size"), true);
    } else {
        // The whole list the user sees is written: every other size stays as it is.
        m_aCustomSizes.erase(m_aCustomSizes.begin() + static_cast<long>(k));
        // A removal is written at once in the preferences too, whereas an added size waits there
        // for the save.
        WriteCustomSizesNow();
        // The sizes behind the removed one have moved up by one and their codes with them, so the
        // rows are built again.
        FillSizeChoice();
        SelectMatchingSize(m_dScaleWidth, m_dScaleHeight);
        // "Custom" is selected whatever the search found. For it GetSelectedSize returns the
        // members, so the removed size stays in the fields and can be used further.
        SelectClientData(m_pPage, Id::SizeChoice, Data(SizeEntry::Custom));
        OnSizeSelected(SelectedSizeEntry());
    }
    RebuildSizeMenus();
}

// Takes over a whole list from outside. It replaces the member before the refill, because the new
// rows' codes point into it, and then selects the entry for the size in use.
void clPropertyCollection::SetCustomSizes(const std::vector<CustomPageSize>& sizes)
{
    m_aCustomSizes = sizes;
    ScopedBusy busy(m_bBusy);
    FillSizeChoice();
    if (m_nScaleMode == 1)
        SelectMatchingSize(m_dScaleWidth, m_dScaleHeight);
    else
        SelectClientData(m_pPage, Id::SizeChoice, Data(SizeEntry::NoScaling));
    OnSizeSelected(SelectedSizeEntry());
}

// Adds to the three vectors without clearing them; values at the same place belong to one size, so
// the caller passes vectors of equal length.
void clPropertyCollection::GetCustomSizes(
    std::vector<double>& widths, std::vector<double>& heights, std::vector<int>& kinds) const
{
    for (const CustomPageSize& size : m_aCustomSizes) {
        widths.push_back(size.width);
        heights.push_back(size.height);
        kinds.push_back(size.kind);
    }
}

// ---- manual layout data

std::vector<int> clPropertyCollection::CollectionChildren()
{
    // For a member, the list is read from its parent, so it holds the member itself and its
    // siblings. It is empty without ticket access.
    std::vector<int> children;
    if (!m_pTicketAccess)
        return children;
    wxArrayInt ids;
    m_pTicketAccess->GetTicketIntArray(kTicketKindJob, GetCollectionTicketId(), "General/ChildIDs", ids);
    children.assign(ids.begin(), ids.end());
    return children;
}

int clPropertyCollection::PageCountOf(int jobId)
{
    TicketReadBatch batch;
    const auto preview = batch.AddInt("Output/Preview/PageCount");
    const auto input = batch.AddInt("Input/PageCount");
    m_pTicketAccess->ReadTicketValues(kTicketKindJob, jobId, batch);
    // The preview's count goes first and the input's is used when it is missing; -1 means that
    // neither is known. There is no null test here: callers check m_pTicketAccess.
    const int count = batch.Int(preview, -1);
    return count == -1 ? batch.Int(input, -1) : count;
}

std::vector<int> clPropertyCollection::GoneMembers(const std::vector<int>& children)
{
    std::vector<int> gone;
    wxArrayInt jobs;
    // When the job ids cannot be read, no member is reported as gone, so a failed read does not
    // make the callers leave out the whole collection.
    if (children.empty() || !m_pTicketAccess || m_pTicketAccess->GetTicketIds(kTicketKindJob, jobs) < 0)
        return gone;
    for (int child : children) {
        if (jobs.Index(child) != wxNOT_FOUND)
            continue;
        gone.push_back(child);
        if (m_pLogger)
            m_pLogger->LogError(wxString::Format(
                "Collection %d lists member %d, whose job is gone; it is left out", GetCollectionTicketId(), child));
    }
    return gone;
}

void clPropertyCollection::ClearLayoutData()
{
    if (!m_pTicketAccess)
        return;
    const std::vector<int> children = CollectionChildren();
    const std::vector<int> gone = GoneMembers(children);
    for (int child : children) {
        // A gone member is never written: a write would make its ticket anew.
        if (std::find(gone.begin(), gone.end(), child) != gone.end())
            continue;
        if (PageCountOf(child) <= 0) {
            // A member without pages yet keeps whatever it holds.
            if (m_pLogger)
                m_pLogger->LogTrace(wxString::Format("Collection member %d has no pages; its layout stays", child));
            continue;
        }
        for (const char* path : kManualLayoutPaths)
            m_pTicketAccess->RemoveTicketValue(kTicketKindJob, child, path, -1);
    }
}

// Turns a job back to the automatic arrangement. The defaults come first and set
// m_bAutomaticLayout, then the members' manual values are removed and the preview drops its mark
// of changes. The request is last, since it has pending changes confirmed before the server
// arranges.
void clPropertyCollection::ResetLayout()
{
    if (m_cMode != PageMode::Job || !m_pTicketAccess || !m_pLink)
        return;
    RestoreDefaults();
    ClearLayoutData();
    m_pLink->ClearLayoutModified();
    RequestRearrange();
}

void clPropertyCollection::StorePresetLayout(int presetId)
{
    if (!m_pLink || !m_pTicketAccess)
        return;
    const std::vector<int> children = CollectionChildren();
    const std::vector<int> gone = GoneMembers(children);
    // Numbers the stored pages across all members, not the members: with two pages in the first
    // and one in the second they become PresetChildJob0 to PresetChildJob2. A page without a
    // placement is passed over and uses no number. The numbers must have no gaps, since
    // ApplyPresetLayout stops at the first one it cannot read.
    int n = 0;
    for (int child : children) {
        if (std::find(gone.begin(), gone.end(), child) != gone.end())
            continue;
        const int pages = PageCountOf(child);
        for (int page = 1; page <= pages; ++page) {
            const wxString prefix = wxString::Format("CustomLayoutData/PresetChildJob%d/", n);
            CollectionPagePlacement placement;
            if (!m_pLink->FindPagePlacement(child, page, 0, 0, placement))
                continue;
            WritePresetPagePlacement(presetId, placement, prefix, 0);
            const int clones = m_pLink->CountPageClones(child, page, 0);
            m_pTicketAccess->SetTicketInt(
                kTicketKindCollectionPreset, presetId, Utf8(prefix + "CloneCount").c_str(), clones, -1, 1);
            // Copy 0 is the page itself and its clones count from 1; all of them share the prefix
            // and differ by their index in the stored arrays.
            for (int k = 1; k <= clones; ++k) {
                CollectionPagePlacement clone;
                if (m_pLink->FindPagePlacement(child, page, k, 0, clone))
                    WritePresetPagePlacement(presetId, clone, prefix, k);
            }
            ++n;
        }
    }
    // Without members, as in the preferences, there was nothing to store, and an overwritten
    // preset keeps the pages it has.
    if (children.empty())
        return;
    m_pTicketAccess->SetTicketInt(kTicketKindCollectionPreset, presetId, "Nesting/UniquePagesPerSheet", n, -1, 1);
    // An overwritten preset may hold more pages than stored now (a member gone, a page moved to another sheet):
    // they would be applied as if they belonged to this layout.
    RemoveStoredPagesFrom(presetId, n);
}

void clPropertyCollection::RemoveStoredPagesFrom(int presetId, int n)
{
    static const char* const kStoredPagePaths[]
        = { "SheetIndex", "PageIndex", "Input/Nesting/Scaling", "Input/Nesting/Crop/TopMM",
              "Input/Nesting/Crop/BottomMM", "Input/Nesting/Crop/LeftMM", "Input/Nesting/Crop/RightMM",
              "Input/Nesting/PositionsMM", "Input/Nesting/Rotations", "Input/Nesting/Mirrors", "CloneCount" };
    // Goes up from n until a number holds none of the paths. This relies on numbers without gaps:
    // with three pages stored now and five before, numbers 3 and 4 are removed and the search ends
    // at 5.
    for (;; ++n) {
        const std::string prefix = Utf8(wxString::Format("CustomLayoutData/PresetChildJob%d/", n));
        bool found = false;
        for (const char* path : kStoredPagePaths) {
            const std::string full = prefix + path;
            if (!m_pTicketAccess->HasTicketValue(kTicketKindCollectionPreset, presetId, full.c_str()))
                continue;
            found = true;
            m_pTicketAccess->RemoveTicketValue(kTicketKindCollectionPreset, presetId, full.c_str(), -1);
        }
        if (!found)
            return;
    }
}

// Puts a preset's stored pages into the preview, replacing its clones. Page n of the preset goes
// to page n of the preview; the loop ends at the first page that the preset lacks or the preview
// does not accept.
void clPropertyCollection::ApplyPresetLayout(int presetId)
{
    if (!m_pLink || !m_pTicketAccess)
        return;
    if (!CollectionPresetExists(presetId)) {
        // Nothing of the preview's layout is undone for a preset that cannot be read.
        if (m_pLogger)
            m_pLogger->LogError(
                wxString::Format("Collection preset %d not found; the collection's layout stays", presetId));
        return;
    }
    // The preview answers each placement by selecting the placed pages, and the frame then shows the member they
    // belong to: that load would take back what the page holds and has not saved yet (the preset, the manual
    // layout). A member shows its collection's values, which are these.
    const bool keptValues = m_bKeepValues;
    m_bKeepValues = true;
    const int unique
        = m_pTicketAccess->GetTicketInt(kTicketKindCollectionPreset, presetId, "Nesting/UniquePagesPerSheet", -1);
    m_pLink->RemoveAllClones();
    if (unique > 0)
        m_pLink->SetPagesPerSheet(unique);
    for (int n = 0;; ++n) {
        const wxString prefix = wxString::Format("CustomLayoutData/PresetChildJob%d/", n);
        CollectionPagePlacement placement;
        if (!ReadPresetPagePlacement(presetId, placement, prefix, 0))
            break;
        if (!m_pLink->ApplyPagePlacement(n, placement, 0))
            break;
        const int clones = m_pTicketAccess->GetTicketInt(
            kTicketKindCollectionPreset, presetId, Utf8(prefix + "CloneCount").c_str(), 0);
        // The clones have to exist before they can be placed, so they are added first and then
        // placed one by one, with k from 1.
        m_pLink->AddPageClones(clones, n);
        for (int k = 1; k <= clones; ++k) {
            CollectionPagePlacement clone;
            if (!ReadPresetPagePlacement(presetId, clone, prefix, k) || !m_pLink->ApplyPagePlacement(n, clone, k))
                break;
        }
    }
    m_pLink->MergeSheetsOnRoll();
    // Put back and not simply cleared, as the flag may have been on before. No return belongs
    // between setting it and this line, or later loads would be ignored.
    m_bKeepValues = keptValues;
}

namespace {

// The sheet and page indexes are written as integers; presets written with doubles stay readable.
int ReadIndex(ComGUIManager& access, int presetId, int copy, const std::string& path)
{
    // INT_MIN stands for "no integer here", as it cannot be mistaken for an index, which -1 could.
    // In that case the value is read as a double and rounded: 2.0 gives 2, and a missing one gives
    // -1.
    const int value = access.GetTicketIntAt(kTicketKindCollectionPreset, presetId, copy, path.c_str(), INT_MIN);
    if (value != INT_MIN)
        return value;
    const double real = access.GetTicketDoubleAt(kTicketKindCollectionPreset, presetId, copy, path.c_str(), -1.0);
    return static_cast<int>(std::lround(real));
}

} // namespace

bool clPropertyCollection::ReadPresetPagePlacement(
    int presetId, CollectionPagePlacement& record, const wxString& prefix, int copy)
{
    if (!m_pTicketAccess)
        return false;
    ComGUIManager& access = *m_pTicketAccess;
    const std::string p = Utf8(prefix);
    const auto real = [&](const char* path, int index) {
        return access.GetTicketDoubleAt(kTicketKindCollectionPreset, presetId, index, (p + path).c_str(), -1.0);
    };
    // Cleared first, so that nothing from an earlier use of the record is left in it.
    record = CollectionPagePlacement();
    record.sheetIndex = ReadIndex(access, presetId, copy, p + "SheetIndex");
    record.pageIndex = ReadIndex(access, presetId, copy, p + "PageIndex");
    // Horizontal and vertical values alternate in one array: copy 0 uses places 0 and 1, copy 2
    // uses 4 and 5. Values that stand alone, such as the crops, use the copy number itself.
    record.scaleX = real("Input/Nesting/Scaling", 2 * copy);
    record.scaleY = real("Input/Nesting/Scaling", 2 * copy + 1);
    record.cropTop = real("Input/Nesting/Crop/TopMM", copy);
    record.cropBottom = real("Input/Nesting/Crop/BottomMM", copy);
    record.cropLeft = real("Input/Nesting/Crop/LeftMM", copy);
    record.cropRight = real("Input/Nesting/Crop/RightMM", copy);
    record.x = real("Input/Nesting/PositionsMM", 2 * copy);
    record.y = real("Input/Nesting/PositionsMM", 2 * copy + 1);
    record.rotation = access.GetTicketIntAt(
        kTicketKindCollectionPreset, presetId, copy, (p + "Input/Nesting/Rotations").c_str(), -1);
    record.mirror
        = access.GetTicketIntAt(kTicketKindCollectionPreset, presetId, copy, (p + "Input/Nesting/Mirrors").c_str(), -1);
    // Scaling, rotation and mirror decide whether the record exists. A position or crop of -1 does
    // not count as missing, since it may be a real value.
    return record.scaleX != -1.0 && record.scaleY != -1.0 && record.rotation != -1 && record.mirror != -1;
}

// The counterpart of ReadPresetPagePlacement, with the same paths and the same places in the
// arrays. A value added here also belongs there and in the list of RemoveStoredPagesFrom, or it
// would be left behind when a preset is overwritten with fewer pages.
void clPropertyCollection::WritePresetPagePlacement(
    int presetId, const CollectionPagePlacement& record, const wxString& prefix, int copy)
{
    if (!m_pTicketAccess)
        return;
    ComGUIManager& access = *m_pTicketAccess;
    const std::string p = Utf8(prefix);
    const auto real = [&](const char* path, double value, int index) {
        access.SetTicketDouble(kTicketKindCollectionPreset, presetId, (p + path).c_str(), value, index, 1);
    };
    access.SetTicketInt(kTicketKindCollectionPreset, presetId, (p + "SheetIndex").c_str(), record.sheetIndex, copy, 1);
    access.SetTicketInt(kTicketKindCollectionPreset, presetId, (p + "PageIndex").c_str(), record.pageIndex, copy, 1);
    real("Input/Nesting/Scaling", record.scaleX, 2 * copy);
    real("Input/Nesting/Scaling", record.scaleY, 2 * copy + 1);
    real("Input/Nesting/Crop/TopMM", record.cropTop, copy);
    real("Input/Nesting/Crop/BottomMM", record.cropBottom, copy);
    real("Input/Nesting/Crop/LeftMM", record.cropLeft, copy);
    real("Input/Nesting/Crop/RightMM", record.cropRight, copy);
    real("Input/Nesting/PositionsMM", record.x, 2 * copy);
    real("Input/Nesting/PositionsMM", record.y, 2 * copy + 1);
    access.SetTicketInt(
        kTicketKindCollectionPreset, presetId, (p + "Input/Nesting/Rotations").c_str(), record.rotation, copy, 1);
    access.SetTicketInt(
        kTicketKindCollectionPreset, presetId, (p + "Input/Nesting/Mirrors").c_str(), record.mirror, copy, 1);
}
