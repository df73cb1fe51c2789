/*
 * Edits crop mark and bleed settings for two sets of values, one for page marks and one for
 * collection marks, each with its own tab and its own ticket path. Loading goes from the ticket
 * into m_sets and then into the controls; saving runs the other way and writes the entries whose
 * control was changed. The ticket holds millimetres, while m_sets holds length, gap and bleed in
 * the program's unit and the line width in a unit chosen per set. The collection tab may be built
 * long after the page, so until then its values live in m_sets alone and its window pointer is
 * null. Code that fills controls holds m_bUpdating, which makes OnCommand ignore the events this
 * may cause.
 */
#include "properties/layout/clPropertyMarksExt.h"

#include "controls/BuiltinImages.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/ComGUIManager.h"
#include "core/Units.h"
#include "core/clTranslator.h"
#include "properties/GroupHelpers.h"
#include "properties/PropertyNotebooks.h"
#include "properties/layout/CropMarksPageBuilder.h"
#include "properties/layout/LayoutPreviewLink.h"
#include "properties/layout/PlannedEnables.h"

#include <wx/bookctrl.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include <string>

namespace {

namespace Id = CropMarksId;
using propertygroup::Data;
using propertygroup::DataValue;

// Indexed by set number, in the order of the notebook tabs: page marks first, collection marks
// second.
const char* const kPrefixes[clPropertyMarksExt::kSetCount] = { "Edit/CropMark/", "Nesting/CropMark/" };

// Path(1, "Gap") gives "Nesting/CropMark/Gap". The string is returned by value, so a c_str() taken
// from it is valid only within the same full expression, as in the ticket calls below.
std::string Path(int set, const char* key)
{
    return std::string(kPrefixes[set]) + key;
}

LengthUnit CurrentUnit()
{
    return clUnits::GetInstance().GetUnit();
}

// The width limits (0.1 mm to 10 mm, default 0.1 mm) in the set's width unit.
void SetWidthLimits(CropMarkSet& set)
{
    // Computed afresh from millimetres, so it can run again after each change of widthUnit without
    // adding up rounding. With centimetres the limits become 0.01 and 1.0.
    set.widthMin = ConvertLength(0.1, kUnitMillimetre, set.widthUnit);
    set.widthMax = ConvertLength(10.0, kUnitMillimetre, set.widthUnit);
    set.widthDefault = set.widthMin;
}

} // namespace

// Decides whether the line width and bleed controls are enabled.
bool CropMarkUsesOptions(int type)
{
    return type != CropMarkType::None;
}

// A frame is left out along with None: it takes a width and a bleed but no line length.
bool CropMarkUsesLength(int type)
{
    return type != CropMarkType::None && type != CropMarkType::Frame;
}

// Names the types that have a gap, whereas the two tests above name those that lack something: a
// newly added type would get width, length and bleed by default, but no gap until it is listed
// here.
bool CropMarkUsesGap(int type)
{
    return type == CropMarkType::Standard || type == CropMarkType::Tombo;
}

clPropertyMarksExt::clPropertyMarksExt(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
{
}

clPropertyMarksExt::~clPropertyMarksExt() = default;

// Takes over the page and finds the tab windows, converts the limits to the program's unit and
// then prepares the tabs that exist. A null page just clears m_pPage, and AttachCollectionTab does
// nothing as long as that holds.
void clPropertyMarksExt::AttachPage(wxWindow* page)
{
    m_pPage = page;
    if (!page)
        return;
    propertygroup::BusyFlag updating(m_bUpdating);
    m_nFirstControlId = Id::First;
    m_nLastControlId = Id::Last;
    // Without a marks notebook both sets share the page itself as their window; SetOfWindow relies
    // on this and then answers with the page set.
    m_tabs[kPageSet] = page;
    m_tabs[kCollectionSet] = page;
    if (auto* notebook = FindControl<wxNotebook>(page, kMarksNotebookId)) {
        const wxString titles[] = { Translate("Page Marks"), Translate("Collection Marks") };
        for (size_t i = 0; i < notebook->GetPageCount() && i < 2; ++i) {
            notebook->SetPageText(i, titles[i]);
            m_tabs[i] = notebook->GetPage(i);
        }
        // The collection marks tab is attached when it is built.
        if (notebook->GetPageCount() > 1)
            m_tabs[kCollectionSet] = nullptr;
    }
    const LengthUnit unit = CurrentUnit();
    // The length, gap and bleed limits must still be in millimetres here, because they are
    // converted in place. From then on OnUnitChanged keeps them in step with the program's unit.
    for (CropMarkSet& set : m_sets) {
        SetWidthLimits(set);
        for (double* value : { &set.lengthMin, &set.lengthMax, &set.lengthDefault, &set.gapMin, &set.gapMax,
                 &set.gapDefault, &set.bleedMin, &set.bleedMax, &set.bleedDefault })
            *value = ConvertLength(*value, kUnitMillimetre, unit);
    }
    // Has to follow the conversion above, since PrepareTab copies the limits and defaults into the
    // controls.
    for (int i = 0; i < kSetCount; ++i) {
        if (m_tabs[i])
            PrepareTab(i);
    }
    // Only the preferences show a picture of the chosen type, in the marks notebook's second extra row.
    const MarksNotebookRows& rows = GetMarksNotebookRows();
    if (m_cMode != PageMode::Job && rows.rows[1]) {
        auto* holder = new wxPanel(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
        m_pPicture = new wxStaticBitmap(holder, wxID_ANY, CropMarksBitmaps(0));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_pPicture);
        holder->SetSizer(sizer);
        rows.rows[1]->Add(holder, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP, 13);
        m_nPictureIndex = 0;
    }
}

// Gives a tab its texts, choice lists, filters, ranges and default values. It does not show the
// values held for the set; ShowSet does that afterwards. Both callers hold m_bUpdating meanwhile.
void clPropertyMarksExt::PrepareTab(int i)
{
    wxWindow* tab = m_tabs[i];
    const CropMarkSet& set = m_sets[i];
    const LengthUnit unit = CurrentUnit();
    const wxString unitName = clUnits::GetInstance().GetUnitName();
    SetLabels(tab,
        { { Id::Heading, Translate("Crop marks") }, { Id::TypeLabel, Translate("Crop mark type:") },
            { Id::OptionsHeading, Translate("Crop mark options") }, { Id::WidthLabel, Translate("Line thickness:") },
            { Id::LengthLabel, Translate("Line length:") }, { Id::GapLabel, Translate("Distance to job:") },
            { Id::BleedLabel, Translate("Bleed:") },
            { Id::BleedHint, Translate("Use a minus bleed value to cut into the page") }, { Id::LengthUnit, unitName },
            { Id::GapUnit, unitName }, { Id::BleedUnit, unitName } });
    if (auto* types = FindControl<wxChoice>(tab, Id::TypeChoice)) {
        types->Clear();
        const char* names[] = { "None", "Standard", "Corner", "Frame", "Tombo" };
        // Each entry carries its position as client data, and that number is the type written to
        // the ticket. The order of the names is therefore part of the stored format: moving a name
        // would change the meaning of saved types.
        for (int t = 0; t < 5; ++t)
            types->Append(Translate(names[t]), Data(t));
        types->SetSelection(0);
    }
    if (auto* units = FindControl<wxChoice>(tab, Id::WidthUnitChoice)) {
        units->Clear();
        const std::pair<const char*, int> items[] = { { "mm", kUnitMillimetre }, { "cm", kUnitCentimetre },
            { "Inch", kUnitInch }, { "Points", kUnitPoint } };
        // The unit constant travels as client data, so code reads the unit from the entry and not
        // from its position in the list.
        for (const auto& item : items)
            units->Append(Translate(item.first), Data(item.second));
    }
    SelectClientData(tab, Id::WidthUnitChoice, Data(set.widthUnit));
    SetForegroundColour(tab, Id::BleedHint, wxColour(96, 96, 96));
    // Wrapped once with its text: the hint never changes, and wrapping it at each load measured it anew.
    Wrap(tab, Id::BleedHint, 350);
    SetUnsignedDecimalFilter(tab, Id::Width);
    // The width uses the digits, step and limits of its own unit, not those of the program's unit
    // used for the fields below. The value goes in last, once the range that belongs to its unit
    // is in place.
    SetDigits(tab, Id::Width, clUnits::GetDecimals(set.widthUnit), 0);
    SetIncrement(tab, Id::Width, clUnits::GetIncrement(set.widthUnit));
    SetRange(tab, Id::Width, set.widthMin, set.widthMax);
    SetDoubleValue(tab, Id::Width, set.widthDefault);
    const struct {
        int id;
        double min, max, value;
        bool isSigned;
    } spins[] = { { Id::Length, set.lengthMin, set.lengthMax, set.lengthDefault, false },
        { Id::Gap, set.gapMin, set.gapMax, set.gapDefault, false },
        { Id::Bleed, set.bleedMin, set.bleedMax, set.bleedDefault, true } };
    // Bleed alone accepts a sign, because a negative bleed cuts into the page.
    for (const auto& spin : spins) {
        if (spin.isSigned)
            SetSignedDecimalFilter(tab, spin.id);
        else
            SetUnsignedDecimalFilter(tab, spin.id);
        SetDigits(tab, spin.id, clUnits::GetDecimals(unit), 0);
        SetIncrement(tab, spin.id, clUnits::GetIncrement(unit));
        SetRange(tab, spin.id, spin.min, spin.max);
        SetDoubleValue(tab, spin.id, spin.value);
    }
}

// Takes over the collection tab when it is built late and brings it to the state the page tab
// already has. Nothing happens before AttachPage has run or when the set already has a window, so
// a repeated call is harmless.
void clPropertyMarksExt::AttachCollectionTab(wxWindow* tab)
{
    if (!tab || !m_pPage || m_tabs[kCollectionSet])
        return;
    propertygroup::BusyFlag updating(m_bUpdating);
    m_tabs[kCollectionSet] = tab;
    PrepareTab(kCollectionSet);
    // If no values have been shown yet, the tab keeps the defaults from PrepareTab until
    // MembersToControls runs.
    if (m_valuesShown)
        ShowSet(kCollectionSet);
    if (!m_bControlsEnabled) {
        UpdateControlStates();
        return;
    }
    // The states a load gave the other tab: a tab of a job that is no collection is shut as a whole.
    UpdateTabStates(kCollectionSet, m_valuesShown || m_bLoading);
}

// With m_bKeepValuesOnLoad set, the group moves to another ticket without reading its values: only
// the id, the parent information and the control states are renewed. m_bLoading is raised around
// the update so that UpdateTabStates sets the whole control range anew for a job.
int clPropertyMarksExt::Load(int ticketId)
{
    if (!m_bKeepValuesOnLoad)
        return clPropertyBase::Load(ticketId);
    m_nTicketId = ticketId;
    m_bLoading = 1;
    LoadParentInfo();
    UpdateControlStates();
    m_bLoading = 0;
    return 0;
}

// Fills both sets from the ticket, whether or not their tabs exist, and leaves the controls alone.
// Without ticket access it returns -1 and the sets stay as they were.
int clPropertyMarksExt::LoadFromTicket()
{
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& com = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    // When there is a parent, its ticket is the one read; SaveToTicket chooses the same way, so
    // values return to where they came from.
    const int id = m_nParentId >= 0 ? m_nParentId : m_nTicketId;
    const LengthUnit unit = CurrentUnit();
    for (int i = 0; i < kSetCount; ++i) {
        CropMarkSet& set = m_sets[i];
        set.type = com.GetTicketInt(kind, id, Path(i, "Type").c_str(), CropMarkType::None);
        // The unit must be known first, because both the limits and the width below are converted
        // into it. A stored width of 0.1 mm shows as about 0.28 in points.
        set.widthUnit = com.GetTicketInt(kind, id, Path(i, "WidthUnit").c_str(), kUnitPoint);
        SetWidthLimits(set);
        set.width = ConvertLength(
            com.GetTicketDouble(kind, id, Path(i, "Width").c_str(), 0.1), kUnitMillimetre, set.widthUnit);
        // The fallback is turned into millimetres first because the result is converted back: a
        // missing entry thus yields lengthDefault in the program's unit. Gap and bleed work the
        // same way.
        set.length = ConvertLength(
            com.GetTicketDouble(kind, id, Path(i, "Length").c_str(), ConvertToMm(set.lengthDefault, unit)),
            kUnitMillimetre, unit);
        set.gap
            = ConvertLength(com.GetTicketDouble(kind, id, Path(i, "Gap").c_str(), ConvertToMm(set.gapDefault, unit)),
                kUnitMillimetre, unit);
        // The ticket keeps the bleed as a size and a direction. Type 1 means into the page, so a
        // stored 3 mm with type 1 becomes -3 mm here. A missing type counts as 1.
        const int bleedingType = com.GetTicketInt(kind, id, Path(i, "BleedingType").c_str(), 1);
        set.bleed = ConvertLength(
            com.GetTicketDouble(kind, id, Path(i, "Bleed").c_str(), ConvertToMm(set.bleedDefault, unit)),
            kUnitMillimetre, unit);
        // Zero is left out of the sign change, which would otherwise produce a negative zero.
        if (bleedingType == 1 && set.bleed != 0)
            set.bleed = -set.bleed;
    }
    return 0;
}

void clPropertyMarksExt::MembersToControls()
{
    propertygroup::BusyFlag updating(m_bUpdating);
    // Tells AttachCollectionTab that a tab built from now on must show the held values and not
    // just defaults.
    m_valuesShown = true;
    for (int i = 0; i < kSetCount; ++i) {
        if (m_tabs[i])
            ShowSet(i);
    }
    UpdateTypePicture();
}

// Puts the held values of one set into its tab, which must exist.
void clPropertyMarksExt::ShowSet(int i)
{
    wxWindow* tab = m_tabs[i];
    const CropMarkSet& set = m_sets[i];
    SelectClientData(tab, Id::TypeChoice, Data(set.type));
    // A load may have changed the width unit, so digits, step and range are set again before the
    // width. Length, gap and bleed keep the ranges that PrepareTab or OnUnitChanged gave them.
    SetDigits(tab, Id::Width, clUnits::GetDecimals(set.widthUnit), 0);
    SetIncrement(tab, Id::Width, clUnits::GetIncrement(set.widthUnit));
    SetRange(tab, Id::Width, set.widthMin, set.widthMax);
    SetDoubleValue(tab, Id::Width, set.width);
    SelectClientData(tab, Id::WidthUnitChoice, Data(set.widthUnit));
    SetDoubleValue(tab, Id::Length, set.length);
    SetDoubleValue(tab, Id::Gap, set.gap);
    SetDoubleValue(tab, Id::Bleed, set.bleed);
}

void clPropertyMarksExt::ControlsToMembers()
{
    for (int i = 0; i < kSetCount; ++i) {
        wxWindow* tab = m_tabs[i];
        // A tab not built holds the values it was given.
        if (!tab)
            continue;
        CropMarkSet& set = m_sets[i];
        // The second Data argument is the fallback for a choice without a selection, here type 0.
        set.type = DataValue(GetSelectedClientData(tab, Id::TypeChoice, Data(0)));
        set.width = GetDoubleValue(tab, Id::Width, set.widthDefault);
        // Only the unit number is taken over. The width limits were already converted by OnCommand
        // when the user chose the unit.
        set.widthUnit = DataValue(GetSelectedClientData(tab, Id::WidthUnitChoice, Data(kUnitPoint)));
        set.length = GetDoubleValue(tab, Id::Length, set.lengthDefault);
        set.gap = GetDoubleValue(tab, Id::Gap, set.gapDefault);
        set.bleed = GetDoubleValue(tab, Id::Bleed, set.bleedDefault);
    }
}

// Writes the members to the ticket, so ControlsToMembers has to run first for edits to be
// included. Changes are recorded by control id, and both tabs use the same ids: editing the gap in
// one tab writes the gap of each set saved here.
int clPropertyMarksExt::SaveToTicket()
{
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& com = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nParentId >= 0 ? m_nParentId : m_nTicketId;
    const LengthUnit unit = CurrentUnit();
    // The collection set is saved for the preferences, for a collection and for a member of one;
    // for other jobs the loop stops after the page set.
    const bool collectionSet = m_cMode != PageMode::Job || IsCollectionJob() || IsCollectionMember();
    for (int i = 0; i < (collectionSet ? kSetCount : 1); ++i) {
        const CropMarkSet& set = m_sets[i];
        const auto path = [i](const char* key) { return Path(i, key); };
        if (IsModified(Id::TypeChoice))
            com.SetTicketInt(kind, id, path("Type").c_str(), set.type, -1, 1);
        // The width is stored in millimetres and its unit separately, so the unit can change
        // without altering the stored thickness.
        if (IsModified(Id::Width))
            com.SetTicketDouble(kind, id, path("Width").c_str(), ConvertToMm(set.width, set.widthUnit), -1, 1);
        if (IsModified(Id::WidthUnitChoice))
            com.SetTicketInt(kind, id, path("WidthUnit").c_str(), set.widthUnit, -1, 1);
        if (IsModified(Id::Length))
            com.SetTicketDouble(kind, id, path("Length").c_str(), ConvertToMm(set.length, unit), -1, 1);
        // The single gap is also written as the offset of each of the four sides, so these entries
        // stay equal to it.
        if (IsModified(Id::Gap)) {
            const double gap = ConvertToMm(set.gap, unit);
            com.SetTicketDouble(kind, id, path("Gap").c_str(), gap, -1, 1);
            for (const char* side : { "OffsetLeftMM", "OffsetRightMM", "OffsetTopMM", "OffsetBottomMM" })
                com.SetTicketDouble(kind, id, path(side).c_str(), gap, -1, 1);
        }
        // Splits the signed bleed the way LoadFromTicket joins it, while the four side entries
        // keep the sign. For -3 mm this writes BleedingType 1, Bleed 3 and -3 for each side; for 3
        // mm the type is 0 and the rest are 3. Zero gets type 1, which loads back as zero.
        if (IsModified(Id::Bleed)) {
            const double bleed = ConvertToMm(set.bleed, unit);
            com.SetTicketInt(kind, id, path("BleedingType").c_str(), bleed <= 0 ? 1 : 0, -1, 1);
            com.SetTicketDouble(kind, id, path("Bleed").c_str(), bleed < 0 ? -bleed : bleed, -1, 1);
            for (const char* side : { "BleedLeftMM", "BleedRightMM", "BleedTopMM", "BleedBottomMM" })
                com.SetTicketDouble(kind, id, path(side).c_str(), bleed, -1, 1);
        }
    }
    // Runs only for a job with at least one recorded change, so saving an untouched page leaves
    // the job's ripped state alone. The id is the parent's when there is one.
    if (m_cMode == PageMode::Job && !m_aModifiedIds.empty())
        com.ClearJobRipped(id);
    return 0;
}

// In the preferences both tabs can be edited. For jobs, a member of a collection gets neither tab,
// a collection gets both, and an ordinary job gets the page tab only.
bool clPropertyMarksExt::IsTabActive(int set) const
{
    if (m_cMode != PageMode::Job)
        return true;
    return (set == kPageSet || IsCollectionJob()) && !IsCollectionMember();
}

void clPropertyMarksExt::UpdateControlStates()
{
    // With the controls disabled as a whole, only the collection window is handled here. The loop
    // counts through the ids from First to Last, so new controls of the group must have ids within
    // that range.
    if (!m_bControlsEnabled) {
        if (m_tabs[kCollectionSet]) {
            for (int id = Id::First; id <= Id::Last; ++id)
                Enable(m_tabs[kCollectionSet], id, false);
        }
        return;
    }
    for (int i = 0; i < kSetCount; ++i) {
        if (m_tabs[i])
            UpdateTabStates(i, m_bLoading);
    }
}

// Gathers the enabled states of one tab and applies them together at the end. The loading argument
// forces the whole id range to be set, not just the controls that depend on the mark type.
void clPropertyMarksExt::UpdateTabStates(int i, bool loading)
{
    wxWindow* tab = m_tabs[i];
    const bool active = IsTabActive(i);
    PlannedEnables states(tab);
    // The full range comes first so that the rules for the type can then switch single controls
    // off again. During later edits of an active tab this step is skipped, and controls that do
    // not depend on the type keep their state.
    if (m_cMode == PageMode::Job && (loading || !active))
        states.SetRange(Id::First, Id::Last, active);
    if (!active) {
        states.Apply();
        return;
    }
    // The type is read from the control, not from m_sets, because the user's choice reaches the
    // member only in ControlsToMembers. Frame leaves width and bleed enabled but not length and
    // gap; Corner adds the length; None disables all four.
    const int type = DataValue(GetSelectedClientData(tab, Id::TypeChoice, Data(0)));
    for (int id : { Id::OptionsHeading, Id::WidthLabel, Id::Width, Id::WidthUnitChoice })
        states.Set(id, CropMarkUsesOptions(type));
    for (int id : { Id::LengthLabel, Id::Length, Id::LengthUnit })
        states.Set(id, CropMarkUsesLength(type));
    for (int id : { Id::GapLabel, Id::Gap, Id::GapUnit })
        states.Set(id, CropMarkUsesGap(type));
    for (int id : { Id::BleedLabel, Id::Bleed, Id::BleedUnit })
        states.Set(id, CropMarkUsesOptions(type));
    states.Apply();
}

// Both tabs use the same control ids, so the set is found through the window. Only the direct
// parent is compared: a control placed in a nested panel would count as belonging to the page set,
// as does a null control.
int clPropertyMarksExt::SetOfWindow(wxWindow* control) const
{
    wxWindow* parent = control ? control->GetParent() : nullptr;
    if (parent && parent == m_tabs[kCollectionSet] && m_tabs[kCollectionSet] != m_tabs[kPageSet])
        return kCollectionSet;
    return kPageSet;
}

// Handles an edit by the user: records the id as modified, tells the preview and updates what
// depends on the value. The flag stays raised throughout, so values set in here do not come back
// as further edits.
void clPropertyMarksExt::OnCommand(wxCommandEvent& event)
{
    if (m_bUpdating)
        return;
    propertygroup::BusyFlag updating(m_bUpdating);
    const int id = event.GetId();
    MarkModified(id);
    const int set = SetOfWindow(dynamic_cast<wxWindow*>(event.GetEventObject()));
    wxWindow* tab = m_tabs[set];
    // The preview gets a type through the integer argument and lengths in millimetres, whatever
    // unit is shown.
    const auto tell = [&](int intValue, double mm) {
        if (m_pPreviewLink)
            m_pPreviewLink->OnPageControlChanged(id, tab, intValue, mm, set);
    };
    switch (id) {
    case Id::TypeChoice:
        tell(DataValue(GetSelectedClientData(tab, Id::TypeChoice, Data(0))), 0.0);
        UpdateTypePicture();
        // The type decides which option fields are enabled, so the states are worked out anew.
        UpdateControlStates();
        break;
    case Id::Width: {
        const int widthUnit = DataValue(GetSelectedClientData(tab, Id::WidthUnitChoice, Data(kUnitPoint)));
        tell(0, ConvertToMm(GetDoubleValue(tab, Id::Width, 0), widthUnit));
        UpdateTypePicture();
        break;
    }
    // Keeps the thickness and changes only the numbers: going from millimetres to centimetres, a
    // width of 5 becomes 0.5 and the range 0.1 to 10 becomes 0.01 to 1. The preview is not told,
    // as the line itself stays the same.
    case Id::WidthUnitChoice:
        for (int i = 0; i < kSetCount; ++i) {
            if (!m_tabs[i])
                continue;
            CropMarkSet& s = m_sets[i];
            const int chosen = DataValue(GetSelectedClientData(m_tabs[i], Id::WidthUnitChoice, Data(kUnitPoint)));
            // Both tabs are checked, but only one whose choice differs from its held unit is
            // converted; the comparison keeps the other from being scaled.
            if (chosen == s.widthUnit)
                continue;
            // The control may hold a newer width than the member, so it is read before anything is
            // converted.
            s.width = GetDoubleValue(m_tabs[i], Id::Width, s.width);
            for (double* value : { &s.width, &s.widthMin, &s.widthMax, &s.widthDefault })
                *value = ConvertLength(*value, s.widthUnit, chosen);
            // Must come after the conversion, which still needs the old unit as its source.
            s.widthUnit = chosen;
            SetUnsignedDecimalFilter(m_tabs[i], Id::Width);
            SetDigits(m_tabs[i], Id::Width, clUnits::GetDecimals(chosen), 0);
            SetIncrement(m_tabs[i], Id::Width, clUnits::GetIncrement(chosen));
            SetRange(m_tabs[i], Id::Width, s.widthMin, s.widthMax);
            SetDoubleValue(m_tabs[i], Id::Width, s.width);
        }
        break;
    case Id::Length:
    case Id::Gap:
    case Id::Bleed:
        tell(0, ConvertToMm(GetDoubleValue(tab, id, 0), CurrentUnit()));
        UpdateTypePicture();
        break;
    default:
        break;
    }
}

// Expects the program's unit to be switched already, with the old one available as the previous
// unit. The line width is left out, since it has a unit of its own.
void clPropertyMarksExt::OnUnitChanged()
{
    propertygroup::BusyFlag updating(m_bUpdating);
    const clUnits& units = clUnits::GetInstance();
    const LengthUnit from = units.GetPreviousUnit();
    const LengthUnit to = units.GetUnit();
    for (int i = 0; i < kSetCount; ++i) {
        wxWindow* tab = m_tabs[i];
        CropMarkSet& set = m_sets[i];
        if (tab) {
            for (int id : { Id::LengthUnit, Id::GapUnit, Id::BleedUnit })
                SetLabel(tab, id, units.GetUnitName());
        }
        const struct {
            int id;
            double *value, *min, *max, *def;
        } spins[] = { { Id::Length, &set.length, &set.lengthMin, &set.lengthMax, &set.lengthDefault },
            { Id::Gap, &set.gap, &set.gapMin, &set.gapMax, &set.gapDefault },
            { Id::Bleed, &set.bleed, &set.bleedMin, &set.bleedMax, &set.bleedDefault } };
        for (const auto& spin : spins) {
            for (double* value : { spin.value, spin.min, spin.max, spin.def })
                *value = ConvertLength(*value, from, to);
            // A tab not built takes the unit when it is built.
            if (!tab)
                continue;
            // The shown number is converted separately from the held one because it may contain an
            // edit not yet taken into the members. It is read before digits and range change; 10
            // mm is then set as 1 cm.
            const double shown = ConvertLength(GetDoubleValue(tab, spin.id, 0), from, to);
            SetDigits(tab, spin.id, clUnits::GetDecimals(to), 0);
            SetIncrement(tab, spin.id, clUnits::GetIncrement(to));
            SetRange(tab, spin.id, *spin.min, *spin.max);
            SetDoubleValue(tab, spin.id, shown);
        }
    }
}

// Works through the controls, which is why a waiting collection tab is built first. The members
// follow at the next ControlsToMembers.
void clPropertyMarksExt::RestoreDefaults()
{
    // Both sets go back to their defaults, the one whose tab waits too.
    if (!m_tabs[kCollectionSet] && m_buildCollectionTab)
        m_buildCollectionTab();
    {
        propertygroup::BusyFlag updating(m_bUpdating);
        for (int i = 0; i < kSetCount; ++i) {
            wxWindow* tab = m_tabs[i];
            if (!tab)
                continue;
            const CropMarkSet& set = m_sets[i];
            ResetChoiceDataToDefault(tab, Id::TypeChoice, CropMarkType::None);
            // The width unit is not reset: widthDefault is already expressed in the unit the set
            // holds. The other defaults are in the program's unit.
            const std::pair<int, double> defaults[] = { { Id::Width, set.widthDefault },
                { Id::Length, set.lengthDefault }, { Id::Gap, set.gapDefault }, { Id::Bleed, set.bleedDefault } };
            for (const auto& d : defaults)
                ResetToDefault(tab, d.first, d.second, GetDoubleValue, SetDoubleValue);
        }
    }
    UpdateTypePicture();
    UpdateControlStates();
}

void clPropertyMarksExt::OnNotebookPageChanged(wxBookCtrlEvent& event)
{
    // Lets other handlers of the page change receive the event as well.
    event.Skip();
    if (event.GetId() == kMarksNotebookId && !m_bUpdating)
        UpdateTypePicture();
}

// Shows the picture for the type chosen in the selected tab; without a picture, as in job mode, it
// does nothing.
void clPropertyMarksExt::UpdateTypePicture()
{
    if (!m_pPicture)
        return;
    int index = 0;
    if (auto* notebook = FindControl<wxNotebook>(m_pPage, kMarksNotebookId)) {
        const int tab = notebook->GetSelection();
        if ((tab == 0 || (tab == 1 && notebook->GetPageCount() > 1)) && m_tabs[tab]) {
            const int type = DataValue(GetSelectedClientData(m_tabs[tab], Id::TypeChoice, Data(0)));
            // The pictures come in two runs of five, 0 to 4 for page marks and 5 to 9 for
            // collection marks. Frame, type 3, is picture 3 in the first tab and 8 in the second.
            // A type outside 0 to 4 uses the first picture of its run, and a tab not built yet
            // leaves the index at 0.
            index = (type >= 0 && type <= 4 ? type : 0) + (tab == 1 ? 5 : 0);
        }
    }
    m_nPictureIndex = index;
    m_pPicture->SetBitmap(CropMarksBitmaps(index));
}
