/*
 * Keeps the page layout settings (preset, scale, crop, rotation, mirroring, alignment, offsets,
 * invert) in step between the ticket, the class members and the page's controls, and reports
 * changes to a linked preview. A load goes through LoadFromTicket and then MembersToControls; a
 * save needs ControlsToMembers before SaveToTicket, which writes mostly by the modified marks
 * collected on the way. Tickets hold lengths in millimetres, members and fields hold them in the
 * current unit, and percentages are never converted as lengths. The user's changes enter through
 * OnCommand, changes from outside through SetPreviewValue and SetControlValue; m_bUpdating and
 * m_bSetting keep these two directions from setting each other off.
 */
#include "properties/layout/clPropertyPageLayout.h"
#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"
#include "properties/layout/SizeChoiceRows.h"

#include "controls/BuiltinImages.h"
#include "controls/QELButton.h"
#include "controls/clChoice.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/ComGUIManager.h"
#include "core/FrameTopics.h"
#include "core/Logger.h"
#include "core/Units.h"
#include "core/clTranslator.h"
#include "properties/GroupHelpers.h"
#include "properties/PresetFlow.h"
#include "properties/color/ColorPresets.h"
#include "properties/layout/ChoiceItems.h"
#include "properties/layout/LayoutPreviewLink.h"
#include "properties/layout/PageLayoutPageBuilder.h"
#include "properties/layout/PageLayoutPicture.h"
#include "properties/print/MediaSizeLists.h"

#include <wx/choice.h>
#include <wx/event.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

namespace Id = PageLayoutId;
using propertygroup::Data;
using propertygroup::DataValue;
// Client data of the "None" row in the preset choice. The member m_nPresetId uses -1 for the same
// state, so ControlsToMembers turns -2 into -1 and FillPresetChoice turns -1 back into -2; mixing
// the two up would leave the choice without a matching row.
constexpr int kNoPreset = -2;

// First index is the horizontal alignment, second the vertical one: right and top is [2][0], code
// 1. The codes 0 to 8 appear once each, which is what lets SplitAlignmentCode find the pair again
// from the code.
constexpr int kAlignmentCodes[3][3] = {
    // vertical top, centre, bottom for horizontal left, centre, right
    { 0, 4, 6 },
    { 2, 3, 7 },
    { 1, 5, 8 },
};

// Asked anew at each call, so a length already held in a member does not follow a change of unit
// by itself; OnUnitChanged has to convert the members and the limits.
LengthUnit CurrentUnit()
{
    return clUnits::GetInstance().GetUnit();
}

// For the way from the ticket to members and fields. Percentages must not pass through here: 50 %
// would become another number in any unit but millimetres.
double FromMm(double mm)
{
    return ConvertLength(mm, kUnitMillimetre, CurrentUnit());
}

// The way back, for ticket values and for lengths sent to the preview.
double ToMm(double value)
{
    return ConvertToMm(value, CurrentUnit());
}

// A scale code may be a plain scale mode or an entry of the size choice, so both forms have to be
// recognised as percent.
bool IsPercentCode(int code)
{
    return code == ScaleMode::Percent || IsPercentPresetEntry(code);
}

// Size entries from PredefinedFirst upwards include the custom ones. A custom size may also hold
// percentages, so this answers for the code's range and not for the kind of a custom entry.
bool IsNumericCode(int code)
{
    return code == ScaleMode::Numeric || code >= SizeEntry::PredefinedFirst;
}

// The scale mode a scale code stands for in the ticket.
int StoredScaleMode(int code)
{
    // Tested before the numeric range, so a code that counts as percent is never stored as a
    // length mode. Codes matching neither test, such as the fit modes, go to the ticket unchanged.
    if (IsPercentCode(code))
        return ScaleMode::Percent;
    if (IsNumericCode(code))
        return ScaleMode::Numeric;
    return code;
}

// Compares two values after both are brought to the given number of decimals, so that rounding
// from unit conversions does not make equal sizes look different. Callers pass 6 for millimetre
// values, 1 for percentages and the unit's own decimals for sizes as shown.
bool SameAt(double a, double b, int decimals)
{
    return ScaleToDecimals(a, decimals) == ScaleToDecimals(b, decimals);
}

wxString ProportionTip(bool on)
{
    return on ? Translate("Proportionality On") : Translate("Proportionality Off");
}

} // namespace

int AlignmentCode(int horizontal, int vertical)
{
    // An index outside 0 to 2, for example -1 from a choice without a selection, gives code 0,
    // which is left and top.
    if (horizontal < 0 || horizontal > 2 || vertical < 0 || vertical > 2)
        return 0;
    return kAlignmentCodes[horizontal][vertical];
}

// Searches the table for the code, so the table stays the single definition of both directions.
// Code 7 is found at [1][2] and gives centre and bottom. A code that is not in the table, say 9,
// falls through to left and top.
void SplitAlignmentCode(int code, int& horizontal, int& vertical)
{
    for (int h = 0; h < 3; ++h) {
        for (int v = 0; v < 3; ++v) {
            if (kAlignmentCodes[h][v] == code) {
                horizontal = h;
                vertical = v;
                return;
            }
        }
    }
    horizontal = 0;
    vertical = 0;
}

// Turns the crops of the unturned, unscaled page into the sides seen on the turned one. CropSides
// is listed as top, bottom, left, right. Here sy scales whatever is shown at top and bottom and sx
// whatever is shown at left and right: with 90 degrees, a stored left crop of 10 and sy of 2, the
// shown top crop is 20. Any angle other than 90, 180 or 270 is treated as no turn.
CropSides CropsShownForAngle(const CropSides& t, int angle, double sx, double sy)
{
    switch (angle) {
    case 90:
        return { t.left * sy, t.right * sy, t.bottom * sx, t.top * sx };
    case 180:
        return { t.bottom * sy, t.top * sy, t.right * sx, t.left * sx };
    case 270:
        return { t.right * sy, t.left * sy, t.top * sx, t.bottom * sx };
    default:
        return { t.top * sy, t.bottom * sy, t.left * sx, t.right * sx };
    }
}

// Inverse of CropsShownForAngle, with one difference in the factors: fx belongs to the page's own
// left and right, fy to its own top and bottom. After a quarter turn fx is therefore the factor
// seen vertically. A shown top crop of 20 at 90 degrees with fx of 2 gives a stored left crop of
// 10. Both factors must be non-zero; SaveToTicket replaces values of zero or less by 1 beforehand.
CropSides CropsStoredForAngle(const CropSides& s, int angle, double fx, double fy)
{
    switch (angle) {
    case 90:
        return { s.right / fy, s.left / fy, s.top / fx, s.bottom / fx };
    case 180:
        return { s.bottom / fy, s.top / fy, s.right / fx, s.left / fx };
    case 270:
        return { s.left / fy, s.right / fy, s.bottom / fx, s.top / fx };
    default:
        return { s.top / fy, s.bottom / fy, s.left / fx, s.right / fx };
    }
}

clPropertyPageLayout::clPropertyPageLayout(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
{
}

clPropertyPageLayout::~clPropertyPageLayout() = default;

// ---- small helpers

void clPropertyPageLayout::Tell(int controlId, int intValue, double realValue)
{
    // Without a linked preview the message is dropped, so callers need no check of their own. They
    // convert lengths to millimetres first and pass percentages as they are; an argument with no
    // meaning for the control is given as kNoInt or kNoValue.
    if (m_pPreviewLink)
        m_pPreviewLink->OnPageControlChanged(controlId, m_pPage, intValue, realValue, 0);
}

void clPropertyPageLayout::SetSpin(int id, double value)
{
    // Does nothing when the page lacks the control. The widened range stays in force afterwards:
    // setting 0 in a field that starts at 1 mm lowers its minimum to 0 until the next SetRange.
    // Code that wants a strict range must therefore call SetRange before this, and not rely on it
    // to limit the value.
    auto* spin = FindControl<wxSpinCtrlDbl>(m_pPage, id);
    if (!spin)
        return;
    // A value beyond the range would be refused: widen the range to it, as the user would expect to see it.
    if (value < spin->GetMin() || value > spin->GetMax())
        spin->SetRange(std::min(value, spin->GetMin()), std::max(value, spin->GetMax()));
    spin->SetValue(value);
}

// The limits and the value must be in the current unit already. The range goes in before the value
// because SetSpin compares the value with the range it finds; the other way round it would widen
// an old range that is about to be replaced.
void clPropertyPageLayout::SetupSpin(int id, double minimum, double maximum, double value, bool isSigned)
{
    if (isSigned)
        SetSignedDecimalFilter(m_pPage, id);
    else
        SetUnsignedDecimalFilter(m_pPage, id);
    const LengthUnit unit = CurrentUnit();
    SetDigits(m_pPage, id, clUnits::GetDecimals(unit), 0);
    SetIncrement(m_pPage, id, clUnits::GetIncrement(unit));
    SetRange(m_pPage, id, minimum, maximum);
    SetSpin(id, value);
}

// The check box and the toggle button show one setting and are changed together here. The button
// is pressed only when its state differs, while the tooltip is renewed in either case because it
// names the state.
void clPropertyPageLayout::ShowProportion(bool on)
{
    SetCheck(m_pPage, Id::KeepProportionCheck, on);
    if (auto* toggle = FindControl<QELButton>(m_pPage, Id::ProportionToggle)) {
        if (toggle->IsPressed() != on)
            toggle->SetPressed(on);
        toggle->SetToolTip(ProportionTip(on));
    }
}

// Reads the mode from the control, which may be ahead of m_nScaleMode while a change is being
// handled. The member answers only where the page has no such control; a choice without a
// selection gives 0, no scaling.
int clPropertyPageLayout::ChosenScaleMode() const
{
    if (!ControlExists(m_pPage, Id::ScaleModeChoice))
        return m_nScaleMode;
    return DataValue(GetSelectedClientData(m_pPage, Id::ScaleModeChoice, Data(0)));
}

// Gives -1 when nothing is selected, the usual state in the modes that have no sizes. Callers then
// fall back on the scale mode or on entry 0.
int clPropertyPageLayout::ChosenSizeEntry() const
{
    if (GetSelection(m_pPage, Id::SizeChoice, -1) < 0)
        return -1;
    return DataValue(GetSelectedClientData(m_pPage, Id::SizeChoice, Data(-1)));
}

// ---- attaching and the load cycle

void clPropertyPageLayout::AttachPage(wxWindow* page)
{
    // Stored before the null test, so a null page also detaches the group from its former page.
    m_pPage = page;
    if (!page)
        return;
    // While this flag is up OnCommand returns before doing anything, so events raised by filling
    // the controls neither mark them as modified nor reach the preview.
    propertygroup::BusyFlag updating(m_bUpdating);
    m_nFirstControlId = Id::First;
    m_nLastControlId = Id::Last;
    SetLabels(page,
        { { Id::PresetHeading, Translate("Layout preset") }, { Id::PresetLabel, Translate("Preset:") },
            { Id::ScaleHeading, Translate("Scale") },
            { Id::KeepProportionCheck, Translate("Keep same proportions when scaling") },
            { Id::CropHeading, Translate("Crop") }, { Id::RotateHeading, Translate("Rotate") },
            { Id::MirrorHorizontal, Translate("Mirror Horizontally") },
            { Id::MirrorVertical, Translate("Mirror Vertically") }, { Id::AlignHeading, Translate("Align") },
            { Id::AlignHorizontalLabel, Translate("Align horizontally:") },
            { Id::AlignVerticalLabel, Translate("Align vertically:") }, { Id::OtherHeading, Translate("Other") },
            { Id::Invert, Translate("Invert") } });
    SetToolTip(page, Id::AddPresetButton, Translate("Add or overwrite preset"), 0);
    SetToolTip(page, Id::RemovePresetButton, Translate("Remove preset"), 0);
    SetToolTip(page, Id::RevealPresetButton, Translate("Reveal in Explorer"), 0);
    SetToolTip(page, Id::AddSizeButton, Translate("Add custom page size"), 0);
    SetToolTip(page, Id::RemoveSizeButton, Translate("Remove custom page size"), 0);

    if (auto* toggle = FindControl<QELButton>(page, Id::ProportionToggle)) {
        toggle->SetButtonStyle(kQELButtonToggleOnClick);
        toggle->SetBitmapSelected(PageBitmaps(23));
        toggle->SetBitmapLabel(PageBitmaps(24));
        toggle->SetPressed(m_bKeepProportion);
        toggle->SetToolTip(ProportionTip(m_bKeepProportion));
    }

    // The limits are kept in the current unit, like the field values. OnUnitChanged converts these
    // members later, so they must be set even though the page starts with percentages in the two
    // fields.
    m_dWidthMin = FromMm(1.0);
    m_dWidthMax = FromMm(kLayoutLengthMaxMm);
    m_dWidthDefault = FromMm(100.0);
    m_dHeightMin = m_dWidthMin;
    m_dHeightMax = m_dWidthMax;
    m_dHeightDefault = m_dWidthDefault;
    SetupSpin(Id::Width, m_dWidthMin, m_dWidthMax, m_dWidthDefault, false);
    SetupSpin(Id::Height, m_dHeightMin, m_dHeightMax, m_dHeightDefault, false);
    // Until a job or the preferences are loaded the page shows "No Scaling": 100 %, not a length.
    for (int id : { Id::Width, Id::Height }) {
        // Replaces the digits and the step that SetupSpin chose for a length. SetSpin widens the
        // range where 100 does not fit the length limits just set.
        SetDigits(page, id, 1, 0);
        SetIncrement(page, id, 0.1);
        SetSpin(id, 100.0);
    }

    const wxString unitName = clUnits::GetInstance().GetUnitName();
    for (int id : { Id::CropUnit1, Id::CropUnit2, Id::OffsetHorizontalUnit, Id::OffsetVerticalUnit })
        SetLabel(page, id, unitName);
    m_dCropMin = FromMm(0.0);
    m_dCropMax = FromMm(kLayoutLengthMaxMm);
    m_dCropDefault = FromMm(0.0);
    for (int id : { Id::CropLeft, Id::CropRight, Id::CropTop, Id::CropBottom })
        SetupSpin(id, m_dCropMin, m_dCropMax, m_dCropDefault, false);
    // Offsets may be negative, unlike crops, hence the mirrored limits and the signed filter. The
    // defaults come from members that LoadFromTicket and SetMediaSize derive from the left and top
    // margins.
    m_dOffsetMin = FromMm(-kLayoutLengthMaxMm);
    m_dOffsetMax = FromMm(kLayoutLengthMaxMm);
    SetupSpin(Id::OffsetHorizontal, m_dOffsetMin, m_dOffsetMax, m_dHOffsetDefault, true);
    SetupSpin(Id::OffsetVertical, m_dOffsetMin, m_dOffsetMax, m_dVOffsetDefault, true);

    if (auto* modes = FindControl<clChoice>(page, Id::ScaleModeChoice)) {
        modes->Clear();
        // The order of the names is fixed by the ScaleMode codes 0 to 5. Each row gets its index
        // as client data, and other methods select or disable a row by passing the mode as the row
        // number, so inserting or moving a name would shift the modes.
        const char* names[] = { "No Scaling", "Fit to Media Size", "Fit to Media Width", "Fit to Media Height",
            "Scale percentually", "Scale numerically" };
        for (int i = 0; i < 6; ++i)
            modes->AppendWithClientData(Translate(names[i]), Data(i), false, false);
        modes->SetSelection(0);
    }
    // Has to follow the filling of the scale modes, because the rows depend on the mode selected
    // there. With the first mode, no scaling, the size list comes out empty.
    FillSizeChoice();
    SetSelection(page, Id::SizeChoice, 0);

    if (auto* rotation = FindControl<wxChoice>(page, Id::RotationChoice)) {
        rotation->Clear();
        // Rotation is selected by client data and not by row, except for the reset to row 0, so
        // "No Rotation" has to stay first.
        const std::pair<const char*, int> items[]
            = { { "No Rotation", RotationMode::None }, { "90 Degrees", RotationMode::Quarter },
                  { "180 Degrees", RotationMode::Half }, { "270 Degrees", RotationMode::ThreeQuarters },
                  { "Minimal media consumption", RotationMode::MinimalMedia } };
        for (const auto& item : items)
            rotation->Append(Translate(item.first), Data(item.second));
        rotation->SetSelection(0);
    }
    // Rows 0, 1 and 2 are start, centre and end for both directions. These numbers are used
    // directly as indices into the alignment code table and the icon lists.
    const std::pair<int, const char*> alignments[][3] = {
        { { Id::AlignHorizontal, "Left" }, { Id::AlignHorizontal, "Center horizontally" },
            { Id::AlignHorizontal, "Right" } },
        { { Id::AlignVertical, "Top" }, { Id::AlignVertical, "Center vertically" }, { Id::AlignVertical, "Bottom" } },
    };
    for (const auto& group : alignments) {
        auto* choice = FindControl<wxChoice>(page, group[0].first);
        if (!choice)
            continue;
        choice->Clear();
        for (int i = 0; i < 3; ++i)
            choice->Append(Translate(group[i].second), Data(i));
        choice->SetSelection(0);
    }
    if (m_cMode == PageMode::Preferences)
        AddPreviewPicture(page);
    UpdateControlStates();
}

// The preferences show where the page goes in a picture, in the builder's preview column; a job's page has the
// live preview instead. The builder's handle is that of the page built last, so it counts only when it belongs
// to this page.
void clPropertyPageLayout::AddPreviewPicture(wxWindow* page)
{
    // Three conditions stop the picture from being added: it exists already, the column is empty,
    // or the column's first window has another parent than this page. The first one keeps a second
    // attach from adding another picture.
    wxSizer* column = GetPageLayoutPageHandles().columns[1];
    if (m_pPicture || !column || column->GetItemCount() == 0)
        return;
    wxWindow* filler = column->GetItem(size_t(0))->GetWindow();
    if (!filler || filler->GetParent() != page)
        return;
    // The page is the parent and so destroys the picture with itself; this class only keeps a
    // pointer to it.
    m_pPicture = new PageLayoutPicture(page);
    column->Add(m_pPicture, 0, wxRIGHT, 5);
}

void clPropertyPageLayout::UpdatePreviewPicture()
{
    if (!m_pPicture || !m_pPage)
        return;
    // Reads the controls and not the members, since some members lag behind: a new alignment
    // picked by the user, for example, is not written to its member until ControlsToMembers runs.
    m_pPicture->ShowState(
        PageLayoutPictureFor(ChosenScaleMode(), DataValue(GetSelectedClientData(m_pPage, Id::AlignHorizontal, Data(0))),
            DataValue(GetSelectedClientData(m_pPage, Id::AlignVertical, Data(0))),
            DataValue(GetSelectedClientData(m_pPage, Id::RotationChoice, Data(0))),
            GetCheck(m_pPage, Id::MirrorHorizontal, false), GetCheck(m_pPage, Id::MirrorVertical, false)));
}

int clPropertyPageLayout::GetModifiedCount()
{
    // A collection job and the members of a collection report no changes here, whatever marks
    // their controls carry. SaveToTicket uses this count too, so for them it does not call
    // ClearJobRipped.
    if (IsCollectionJob() || IsCollectionMember())
        return 0;
    return clPropertyBase::GetModifiedCount();
}

// Fills in only the media values that are still -1, the mark for "not read yet". Values from
// SetMediaSize or an earlier read therefore survive. A missing width or height stays -1 and is
// asked for again next time, while a missing margin becomes 0 and counts as read. To force a fresh
// read, set the members to -1 first, as LoadFromTicket does.
void clPropertyPageLayout::ReadMediaFromTicket(int kind, int id)
{
    if (!m_pTicketAccess)
        return;
    struct {
        double& member;
        const char* path;
        double fallback;
    } values[] = { { m_dMediaWidth, "Output/Prn/Media/Size/Width", -1 },
        { m_dMediaHeight, "Output/Prn/Media/Size/Height", -1 }, { m_dMarginLeft, "Output/Prn/Media/Margin/Left", 0 },
        { m_dMarginRight, "Output/Prn/Media/Margin/Right", 0 }, { m_dMarginTop, "Output/Prn/Media/Margin/Top", 0 },
        { m_dMarginBottom, "Output/Prn/Media/Margin/Bottom", 0 } };
    for (auto& value : values) {
        if (value.member == -1)
            value.member = m_pTicketAccess->GetTicketDouble(kind, id, value.path, value.fallback);
    }
}

// Result in millimetres: a width of 210 with margins of 5 and 5 gives 200. A negative margin
// counts as 0, and an unknown media width gives 0. The call also fills the media members as a side
// effect, which LoadFromTicket relies on.
double clPropertyPageLayout::GetPrintableWidth()
{
    ReadMediaFromTicket(m_nTicketKind, m_nTicketId);
    if (m_dMediaWidth <= 0)
        return 0;
    return m_dMediaWidth - std::max(0.0, m_dMarginLeft) - std::max(0.0, m_dMarginRight);
}

double clPropertyPageLayout::GetPrintableHeight()
{
    // Same rule as for the width, with the top and bottom margins; 0 means that no media height is
    // known.
    if (!m_pTicketAccess)
        return 0;
    ReadMediaFromTicket(m_nTicketKind, m_nTicketId);
    if (m_dMediaHeight <= 0)
        return 0;
    return m_dMediaHeight - std::max(0.0, m_dMarginTop) - std::max(0.0, m_dMarginBottom);
}

// Finds the width for pages that are not read from a job's own media. The members are cleared
// first, so each early return leaves width 0 and no margins behind instead of values from an
// earlier load.
double clPropertyPageLayout::GetWorkflowPrintableWidth()
{
    m_dMediaWidth = 0;
    m_dMarginLeft = 0;
    m_dMarginRight = 0;
    if (!m_pTicketAccess)
        return 0;
    // A sheet replaces the printer's media when the sheet mode is 1. For a job this holds only if
    // its file type is a collection; in the other page modes the setting alone decides. The sheet
    // has no margins here, so its whole width, 297 if none is stored, is printable.
    const bool sheet = m_pTicketAccess->GetTicketInt(m_nTicketKind, m_nTicketId, "Nesting/Sheet/Mode", 0) == 1
        && (m_cMode != PageMode::Job
            || m_pTicketAccess->GetTicketInt(m_nTicketKind, m_nTicketId, "Input/FileType", 0) == kFileTypeCollection);
    if (sheet) {
        m_dMediaWidth = m_pTicketAccess->GetTicketDouble(m_nTicketKind, m_nTicketId, "Nesting/Sheet/WidthMM", 297);
        return m_dMediaWidth;
    }
    // Workflow ticket 1 names the connected printer, and -1 stands for none. The result is then 0,
    // which ApplyScaleMode raises to its minimum so that the range stays valid.
    const int printer = m_pTicketAccess->GetTicketInt(kTicketKindWorkflow, 1, "Workflow/ConnectedPrinter/ID", -1);
    if (printer == -1)
        return 0;
    const double width
        = m_pTicketAccess->GetTicketDouble(kTicketKindPrinter, printer, "Output/Prn/Media/Size/Width", -1);
    if (width == -1)
        return 0;
    m_dMediaWidth = width;
    m_dMarginLeft = m_pTicketAccess->GetTicketDouble(kTicketKindPrinter, printer, "Output/Prn/Media/Margin/Left", 0);
    m_dMarginRight = m_pTicketAccess->GetTicketDouble(kTicketKindPrinter, printer, "Output/Prn/Media/Margin/Right", 0);
    return m_dMediaWidth - m_dMarginLeft - m_dMarginRight;
}

double clPropertyPageLayout::GetWorkflowPrintableHeight()
{
    // Works like the width method and clears only the vertical members, so the two can be called
    // one after the other without undoing each other's result.
    m_dMediaHeight = 0;
    m_dMarginTop = 0;
    m_dMarginBottom = 0;
    if (!m_pTicketAccess)
        return 0;
    const bool sheet = m_pTicketAccess->GetTicketInt(m_nTicketKind, m_nTicketId, "Nesting/Sheet/Mode", 0) == 1
        && (m_cMode != PageMode::Job
            || m_pTicketAccess->GetTicketInt(m_nTicketKind, m_nTicketId, "Input/FileType", 0) == kFileTypeCollection);
    if (sheet) {
        m_dMediaHeight = m_pTicketAccess->GetTicketDouble(m_nTicketKind, m_nTicketId, "Nesting/Sheet/HeightMM", 420);
        return m_dMediaHeight;
    }
    const int printer = m_pTicketAccess->GetTicketInt(kTicketKindWorkflow, 1, "Workflow/ConnectedPrinter/ID", -1);
    if (printer == -1)
        return 0;
    // The width is read just for the test below: the height is accepted only when the printer has
    // both values.
    const double width
        = m_pTicketAccess->GetTicketDouble(kTicketKindPrinter, printer, "Output/Prn/Media/Size/Width", -1);
    const double height
        = m_pTicketAccess->GetTicketDouble(kTicketKindPrinter, printer, "Output/Prn/Media/Size/Height", -1);
    if (width == -1 || height == -1)
        return 0;
    m_dMediaHeight = height;
    m_dMarginTop = m_pTicketAccess->GetTicketDouble(kTicketKindPrinter, printer, "Output/Prn/Media/Margin/Top", 0);
    m_dMarginBottom
        = m_pTicketAccess->GetTicketDouble(kTicketKindPrinter, printer, "Output/Prn/Media/Margin/Bottom", 0);
    return m_dMediaHeight - m_dMarginTop - m_dMarginBottom;
}

// Needs m_pTicketAccess to be set and m_dMediaHeight to be read already, since the height takes
// part in the decision. LoadFromTicket therefore calls it after the media values are in place.
bool clPropertyPageLayout::ReadRollMedia()
{
    const int kind = m_nTicketKind == kTicketKindWorkflow ? kTicketKindPrinter : m_nTicketKind;
    int source = m_pTicketAccess->GetTicketInt(kind, m_nTicketId, "Output/Prn/Specific/MediaSource", -1);
    // Without a stored media source the first tray listed for the printer model stands in. If that
    // list is missing or empty too, the source stays -1 and is passed on as such.
    if (source == -1) {
        wxArrayInt trays;
        if (m_pTicketAccess->GetTicketIntArray(
                kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Tray/Value", trays)
            && !trays.empty())
            source = trays[0];
    }
    return ::IsRollMedia(source, m_dMediaHeight);
}

// Fills the members only; apart from the custom sizes and presets, which are reloaded as lists,
// nothing becomes visible until MembersToControls runs. Returns -1 without ticket access and 0
// otherwise.
int clPropertyPageLayout::LoadFromTicket()
{
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& com = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    LoadCustomSizes();
    if (m_cMode == PageMode::Job) {
        m_dInputWidth = com.GetTicketDouble(kind, id, "Input/InputWidthMM", 100.0);
        m_dInputHeight = com.GetTicketDouble(kind, id, "Input/InputHeightMM", 100.0);
    }
    // With -1 the size counts as unset, and ApplyScaleMode then takes it from the ticket for the
    // percent and numeric modes. A value left over from the job shown before would be taken for
    // this one's.
    m_dWidth = -1;
    m_dHeight = -1;
    // Marks the media values as unread, so the calls below fetch them anew.
    m_dMediaWidth = m_dMediaHeight = -1;
    m_dMarginLeft = m_dMarginTop = m_dMarginRight = m_dMarginBottom = -1;
    if (m_cMode == PageMode::Job) {
        // Called for what they store in the media and margin members; the returned sizes are not
        // needed here.
        GetPrintableWidth();
        GetPrintableHeight();
    } else {
        GetWorkflowPrintableWidth();
        GetWorkflowPrintableHeight();
    }
    m_dHOffsetDefault = FromMm(std::max(0.0, m_dMarginLeft));
    m_dVOffsetDefault = FromMm(std::max(0.0, m_dMarginTop));
    // Must come before MembersToControls, whose FillPresetChoice builds its rows from this list
    // and drops a preset id that is not in it.
    ReloadPresetList();
    m_presetName = com.GetTicketString(kind, id, "Edit/PresetName", wxString());
    m_nPresetId = com.GetTicketInt(kind, id, "Edit/PresetID", 0);
    m_nScaleMode = com.GetTicketInt(kind, id, "Edit/ScaleMode", 0);
    // A mode outside the known codes would select a row that does not exist, so it is read as no
    // scaling.
    if (m_nScaleMode < ScaleMode::NoScaling || m_nScaleMode > ScaleMode::Numeric)
        m_nScaleMode = ScaleMode::NoScaling;
    m_bKeepProportion = com.GetTicketBool(kind, id, "Edit/ScaleKeepingProportion", true);
    const CropSides stored = { com.GetTicketDouble(kind, id, "Edit/Crop/TopMM", 0),
        com.GetTicketDouble(kind, id, "Edit/Crop/BottomMM", 0), com.GetTicketDouble(kind, id, "Edit/Crop/LeftMM", 0),
        com.GetTicketDouble(kind, id, "Edit/Crop/RightMM", 0) };
    m_nRotation = com.GetTicketInt(kind, id, "Edit/RotationMode", 0);
    // Mirroring is stored as 1 for horizontal, 2 for vertical and 3 for both, the sum that
    // SaveToTicket builds.
    const int mirror = com.GetTicketInt(kind, id, "Edit/Mirror", 0);
    float sx = 1, sy = 1;
    // The low two bits count quarter turns, so mode 3 gives 270 degrees. For a job the angle
    // reported by the preview takes precedence, because a rotation picked to save media does not
    // tell the angle by its mode.
    int angle = (m_nRotation & 3) * 90;
    if (m_pPreviewLink && m_cMode == PageMode::Job) {
        m_pPreviewLink->GetSelectionScaleFactors(sx, sy);
        int degrees = 0;
        if (m_pPreviewLink->GetSelectionRotation(degrees))
            angle = degrees;
    }
    // A factor of zero or less would wipe out the crops or turn their sign; 1 shows them as
    // stored.
    if (sx <= 0)
        sx = 1;
    if (sy <= 0)
        sy = 1;
    CropSides shown = stored;
    // In a job the crops are shown for the page as it appears: scaled and turned first, then with
    // opposite sides exchanged by the mirror. SaveToTicket undoes the steps in the reverse order.
    // The other page modes have no such page and show the stored values directly.
    if (m_cMode == PageMode::Job) {
        shown = CropsShownForAngle(stored, angle, sx, sy);
        if (mirror == 1 || mirror == 3)
            std::swap(shown.left, shown.right);
        if (mirror == 2 || mirror == 3)
            std::swap(shown.top, shown.bottom);
    }
    m_crop = { FromMm(shown.top), FromMm(shown.bottom), FromMm(shown.left), FromMm(shown.right) };
    const int alignment = com.GetTicketInt(kind, id, "Edit/Alignment", 0);
    SplitAlignmentCode(alignment, m_nHAlign, m_nVAlign);
    m_dHOffset = FromMm(com.GetTicketDouble(kind, id, "Edit/HorizontalMargin", std::max(0.0, m_dMarginLeft)));
    m_dVOffset = FromMm(com.GetTicketDouble(kind, id, "Edit/VerticalMargin", std::max(0.0, m_dMarginTop)));
    m_nAdditionalMargins = com.GetTicketInt(kind, id, "Edit/AdditionalMargins", 0);
    m_bInvert = com.GetTicketBool(kind, id, "Edit/Invert", false);
    // Placed after the media reads because the media height is part of the test.
    m_bRollMedia = ReadRollMedia();
    // Bits 0x10 and 0x20 say that the horizontal or vertical offset is the user's own. Without the
    // bit the stored offset just read is discarded and the margin on the aligned side is used:
    // with right alignment and a right margin of 4 the offset becomes 4 mm. This lets offsets
    // follow a change of media.
    if (!(m_nAdditionalMargins & 0x10))
        m_dHOffset = FromMm(std::max(0.0, m_nHAlign == Alignment::End ? m_dMarginRight : m_dMarginLeft));
    if (!(m_nAdditionalMargins & 0x20))
        m_dVOffset = FromMm(std::max(0.0, m_nVAlign == Alignment::End ? m_dMarginBottom : m_dMarginTop));
    m_bMirrorHorizontal = mirror == 1 || mirror == 3;
    m_bMirrorVertical = mirror == 2 || mirror == 3;
    return 0;
}

void clPropertyPageLayout::DisableFitEntriesOnRoll()
{
    // Both entries need a media height to fit into, which a roll does not offer. The mode is used
    // as the row number here, in line with the order set in AttachPage.
    if (auto* modes = FindControl<clChoice>(m_pPage, Id::ScaleModeChoice)) {
        modes->SetItemDisabled(ScaleMode::FitToMediaSize, m_bRollMedia);
        modes->SetItemDisabled(ScaleMode::FitToMediaHeight, m_bRollMedia);
    }
}

// Shows the members in the controls. The order matters: the mode is selected before the size list
// is filled, ranges are set before values, and roll media is applied last because it may override
// the vertical alignment.
void clPropertyPageLayout::MembersToControls()
{
    propertygroup::BusyFlag updating(m_bUpdating);
    // On a roll a stored fit to size or height is replaced by fit to width. The old mode and size
    // are remembered so that SetRollMedia can bring the mode back once sheets are loaded, and the
    // choice is marked as modified because the job now differs from its ticket. In all other cases
    // an older remembered mode is forgotten.
    if (m_bRollMedia && (m_nScaleMode == ScaleMode::FitToMediaSize || m_nScaleMode == ScaleMode::FitToMediaHeight)) {
        m_nRememberedScaleMode = m_nScaleMode;
        MarkModified(Id::ScaleModeChoice);
        m_nScaleMode = ScaleMode::FitToMediaWidth;
        if (m_pTicketAccess) {
            m_dRememberedWidth
                = FromMm(m_pTicketAccess->GetTicketDouble(m_nTicketKind, m_nTicketId, "Edit/ScaleWidth", 100.0));
            m_dRememberedHeight
                = FromMm(m_pTicketAccess->GetTicketDouble(m_nTicketKind, m_nTicketId, "Edit/ScaleHeight", 100.0));
        }
    } else {
        m_nRememberedScaleMode = -1;
    }
    SetSelection(m_pPage, Id::ScaleModeChoice, m_nScaleMode);
    DisableFitEntriesOnRoll();
    FillSizeChoice();
    // After a pick the choice already shows the user's row; filling it again would select by id
    // while the pick is still being handled.
    if (!m_bPresetPicked)
        FillPresetChoice();
    // Sets range, digits and unit label for the mode and completes a size that is still -1.
    // SelectMatchingSize compares the field values afterwards, so it has to come second.
    ApplyScaleMode(m_nScaleMode);
    SelectMatchingSize();
    // Lays the page across the media where that takes less length. With 300 mm free width, 200 x
    // 280 becomes 280 x 200, since the longer side still fits. A page of 400 x 250 becomes 250 x
    // 400, since only the shorter side fits. SaveToTicket turns the pair back to the orientation
    // of the input.
    if (m_cMode == PageMode::Job && m_nRotation == RotationMode::MinimalMedia) {
        const double freeWidth = m_dMediaWidth - m_dMarginLeft - m_dMarginRight;
        const double w = ToMm(m_dWidth), h = ToMm(m_dHeight);
        if ((w < h && h < freeWidth) || (w > freeWidth && h < freeWidth))
            std::swap(m_dWidth, m_dHeight);
    }
    const bool unscaled = m_nScaleMode == ScaleMode::NoScaling;
    // In the two fit modes one side follows from the other, and ApplyScaleMode has emptied its
    // field; writing the member there would show a number again.
    if (m_nScaleMode != ScaleMode::FitToMediaHeight)
        SetSpin(Id::Width, unscaled ? 100.0 : m_dWidth);
    if (m_nScaleMode != ScaleMode::FitToMediaWidth)
        SetSpin(Id::Height, unscaled ? 100.0 : m_dHeight);
    ShowProportion(m_bKeepProportion);
    SetSpin(Id::CropLeft, m_crop.left);
    SetSpin(Id::CropRight, m_crop.right);
    SetSpin(Id::CropTop, m_crop.top);
    SetSpin(Id::CropBottom, m_crop.bottom);
    SelectClientData(m_pPage, Id::RotationChoice, Data(m_nRotation));
    SetCheck(m_pPage, Id::MirrorHorizontal, m_bMirrorHorizontal);
    SetCheck(m_pPage, Id::MirrorVertical, m_bMirrorVertical);
    SetSelection(m_pPage, Id::AlignHorizontal, m_nHAlign);
    SetSpin(Id::OffsetHorizontal, m_dHOffset);
    SetSelection(m_pPage, Id::AlignVertical, m_nVAlign);
    SetSpin(Id::OffsetVertical, m_dVOffset);
    // SetRollMedia copies this member back into m_nVAlign when the media is not a roll. Without
    // this line the alignment remembered from another job would replace the one just loaded.
    m_nRememberedVAlign = m_nVAlign;
    // Forced because m_bRollMedia already holds this state and the call would otherwise return at
    // once. Force also keeps the alignment from being marked as modified, as this is a load.
    SetRollMedia(m_bRollMedia, true);
    SetCheck(m_pPage, Id::Invert, m_bInvert);
    if (ChosenScaleMode() == ScaleMode::NoScaling)
        Enable(m_pPage, Id::SizeChoice, false);
}

void clPropertyPageLayout::ControlsToMembers()
{
    // The preset is taken over with its name and id before the page test; the id -2 of the "None"
    // row becomes the member's -1.
    if (ControlExists(m_pPage, Id::PresetChoice)) {
        m_presetName = GetStringSelection(m_pPage, Id::PresetChoice, wxString());
        m_nPresetId = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(0)));
        if (m_nPresetId == kNoPreset)
            m_nPresetId = -1;
    }
    if (!m_pPage)
        return;
    // The toggle button is the source for this setting, not the check box; ShowProportion keeps
    // both alike.
    m_bKeepProportion = GetToggleState(m_pPage, Id::ProportionToggle);
    m_nScaleMode = DataValue(GetSelectedClientData(m_pPage, Id::ScaleModeChoice, Data(0)));
    // Without scaling the size members are fixed at 100, standing for 100 %, whatever the fields
    // contain.
    if (m_nScaleMode == ScaleMode::NoScaling) {
        m_dWidth = 100;
        m_dHeight = 100;
    } else {
        m_dWidth = GetDoubleValue(m_pPage, Id::Width, 0);
        m_dHeight = GetDoubleValue(m_pPage, Id::Height, 0);
    }
    m_crop.left = GetDoubleValue(m_pPage, Id::CropLeft, 0);
    m_crop.right = GetDoubleValue(m_pPage, Id::CropRight, 0);
    m_crop.top = GetDoubleValue(m_pPage, Id::CropTop, 0);
    m_crop.bottom = GetDoubleValue(m_pPage, Id::CropBottom, 0);
    m_nRotation = DataValue(GetSelectedClientData(m_pPage, Id::RotationChoice, Data(0)));
    m_bMirrorHorizontal = GetCheck(m_pPage, Id::MirrorHorizontal, false);
    m_bMirrorVertical = GetCheck(m_pPage, Id::MirrorVertical, false);
    // A choice without a selection reports a negative row. It is raised to 0, start, so that the
    // members remain valid indices for AlignmentCode.
    m_nHAlign = std::max(0, GetSelection(m_pPage, Id::AlignHorizontal, 0));
    m_dHOffset = GetDoubleValue(m_pPage, Id::OffsetHorizontal, 0);
    m_nVAlign = std::max(0, GetSelection(m_pPage, Id::AlignVertical, 0));
    m_dVOffset = GetDoubleValue(m_pPage, Id::OffsetVertical, 0);
    m_bInvert = GetCheck(m_pPage, Id::Invert, false);
}

// Writes the members, so ControlsToMembers must have run before. In general a value is written
// only when its control is marked as modified; some steps mark further controls so that the blocks
// below them write dependent values too. The order of the blocks is therefore part of the logic.
int clPropertyPageLayout::SaveToTicket()
{
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& com = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    const auto modified = [this](std::initializer_list<int> ids) {
        for (int control : ids)
            if (IsModified(control))
                return true;
        return false;
    };
    if (IsModified(Id::PresetChoice)) {
        com.SetTicketString(kind, id, "Edit/PresetName", m_presetName, -1, 1);
        com.SetTicketInt(kind, id, "Edit/PresetID", m_nPresetId, -1, 1);
    }
    const int mode = m_nScaleMode;
    // A new mode changes what the stored size means. The affected sides are marked here so that
    // the size blocks further down write them along with the mode, even when the user never
    // touched the fields.
    if (modified({ Id::ScaleModeChoice, Id::SizeChoice })) {
        com.SetTicketInt(kind, id, "Edit/ScaleMode", StoredScaleMode(mode));
        const bool fitOrPercent = mode == 1 || IsPercentCode(mode);
        if (fitOrPercent || mode == 2)
            MarkModified(Id::Width);
        if (fitOrPercent || mode == 3)
            MarkModified(Id::Height);
        // Fit to size and fit to height put the page at the top. Member, field and marks are all
        // updated, so the alignment and offset blocks below store the new position in this same
        // save.
        if ((mode == 1 || mode == 3) && m_nVAlign != Alignment::Start) {
            m_nVAlign = Alignment::Start;
            SetSelection(m_pPage, Id::AlignVertical, Alignment::Start);
            MarkModified(Id::AlignVertical);
            m_dVOffset = FromMm(std::max(0.0, m_dMarginTop));
            SetSpin(Id::OffsetVertical, m_dVOffset);
            MarkModified(Id::OffsetVertical);
        }
    }
    if (m_cMode == PageMode::Job && mode == 2)
        Tell(Id::Width, 1, ToMm(GetDoubleValue(m_pPage, Id::Width, m_dWidth)));
    if (m_cMode == PageMode::Job && mode == 3)
        Tell(Id::Height, 1, ToMm(GetDoubleValue(m_pPage, Id::Height, m_dHeight)));
    // Percentages go to the ticket as they are, everything else in millimetres.
    const bool percent = IsPercentCode(mode);
    double w = percent ? m_dWidth : ToMm(m_dWidth);
    double h = percent ? m_dHeight : ToMm(m_dHeight);
    // Gives the stored size the orientation of the input page again, undoing the turn made for
    // display. With an input of 300 x 200 a shown 200 x 300 is written as 300 x 200. Equal sides
    // need no exchange and fail both tests.
    if (m_cMode == PageMode::Job && m_nRotation == RotationMode::MinimalMedia && mode != 1) {
        if ((m_dInputWidth > m_dInputHeight && w < h) || (m_dInputHeight > m_dInputWidth && h < w))
            std::swap(w, h);
    }
    // The list is shared by every job and the preferences. A job's page stored each edit of it at once: its copy
    // written again here would put back what the preferences changed since. The preferences write theirs with the
    // page (they read it at every opening).
    const bool sizesEdited = modified({ Id::AddSizeButton, Id::RemoveSizeButton });
    // A list that could not be read is written only if the user added or removed a size. A mere
    // change of the scale mode must not replace the stored list with the one kept on screen.
    if (m_cMode != PageMode::Job
        && (sizesEdited || (!m_bCustomSizesUnread && modified({ Id::ScaleModeChoice, Id::SizeChoice }))))
        WriteCustomSizes(CurrentUnit());
    // In the fit modes the media decides the size, so factor 100 and size 0 are stored instead of
    // the momentary numbers. Otherwise both entries get the same value: 50 % is stored as 50 in
    // the factor and in the width. A changed crop rewrites the size on its axis as well.
    const bool fit = mode >= 1 && mode <= 3;
    if (modified({ Id::Width, Id::CropLeft, Id::CropRight })) {
        com.SetTicketDouble(kind, id, "Edit/ScaleFactorX", fit ? 100.0 : w);
        com.SetTicketDouble(kind, id, "Edit/ScaleWidth", fit ? 0.0 : w);
    }
    if (modified({ Id::Height, Id::CropTop, Id::CropBottom })) {
        com.SetTicketDouble(kind, id, "Edit/ScaleFactorY", fit ? 100.0 : h);
        com.SetTicketDouble(kind, id, "Edit/ScaleHeight", fit ? 0.0 : h);
    }
    if (modified({ Id::KeepProportionCheck, Id::ProportionToggle }))
        com.SetTicketBool(kind, id, "Edit/ScaleKeepingProportion", m_bKeepProportion);

    // Crops are stored for the unscaled, unrotated page.
    const CropSides cropMm = { ToMm(m_crop.top), ToMm(m_crop.bottom), ToMm(m_crop.left), ToMm(m_crop.right) };
    // Factors along the page's own width and height, needed to bring the shown crops back to the
    // original size. With percentages they come straight from the size. With lengths, the cropped
    // size plus its crops is the full scaled side: 180 wide with crops of 10 and 10 on an input
    // 100 wide gives fx = 200 / 100 = 2.
    double fx = 1, fy = 1;
    if (percent) {
        fx = w / 100.0;
        fy = h / 100.0;
    } else if (mode >= 1) {
        // After a quarter turn the page's own width is seen vertically, so the shown height and
        // the top and bottom crops are measured against the input width, and the other way round.
        const bool quarter = m_nRotation == 1 || m_nRotation == 3;
        if (m_dInputWidth != 0)
            fx = quarter ? (h + cropMm.top + cropMm.bottom) / m_dInputWidth
                         : (cropMm.left + w + cropMm.right) / m_dInputWidth;
        if (m_dInputHeight != 0)
            fy = quarter ? (w + cropMm.left + cropMm.right) / m_dInputHeight
                         : (cropMm.top + h + cropMm.bottom) / m_dInputHeight;
    }
    // The factors are divisors in CropsStoredForAngle. They can come out as zero when a size field
    // is empty, and 1 then stores the crops unscaled.
    if (fx <= 0)
        fx = 1;
    if (fy <= 0)
        fy = 1;
    // The angle has to be found as in LoadFromTicket, including the precedence of the preview; a
    // different angle would store the crops on other sides than those they were loaded from.
    int angle = (m_nRotation & 3) * 90;
    if (m_pPreviewLink) {
        int degrees = 0;
        if (m_pPreviewLink->GetSelectionRotation(degrees))
            angle = degrees;
    }
    CropSides toWrite = cropMm;
    if (m_cMode == PageMode::Job) {
        // The exact reverse of the load: the mirror exchanges shown sides there, so it does here before the
        // turn is undone; otherwise a crop of a turned and mirrored page moves to another side on every save.
        CropSides unmirrored = cropMm;
        if (m_bMirrorHorizontal)
            std::swap(unmirrored.left, unmirrored.right);
        if (m_bMirrorVertical)
            std::swap(unmirrored.top, unmirrored.bottom);
        toWrite = CropsStoredForAngle(unmirrored, angle, fx, fy);
    }
    // On a turned or mirrored page a shown side is another side of the page: a change of any crop writes all four,
    // so that the side the user changed is the one stored.
    if (modified({ Id::CropLeft, Id::CropRight, Id::CropTop, Id::CropBottom }) || m_cMode != PageMode::Job) {
        com.SetTicketDouble(kind, id, "Edit/Crop/LeftMM", toWrite.left);
        com.SetTicketDouble(kind, id, "Edit/Crop/RightMM", toWrite.right);
        com.SetTicketDouble(kind, id, "Edit/Crop/TopMM", toWrite.top);
        com.SetTicketDouble(kind, id, "Edit/Crop/BottomMM", toWrite.bottom);
    }
    if (IsModified(Id::RotationChoice))
        com.SetTicketInt(kind, id, "Edit/RotationMode", m_nRotation);
    // One entry holds both directions, so a change of either writes the sum: horizontal 1,
    // vertical 2, both 3.
    if (modified({ Id::MirrorHorizontal, Id::MirrorVertical }))
        com.SetTicketInt(kind, id, "Edit/Mirror", (m_bMirrorHorizontal ? 1 : 0) + (m_bMirrorVertical ? 2 : 0));
    if (modified({ Id::AlignHorizontal, Id::AlignVertical }))
        com.SetTicketInt(kind, id, "Edit/Alignment", AlignmentCode(m_nHAlign, m_nVAlign));
    // The margin bits share one number, so it is read, changed and written back to keep the
    // remaining bits. With the bit set, LoadFromTicket uses the stored offset; without it, the
    // offset follows the media margin. A centred page has no offset of its own and clears the bit.
    if (IsModified(Id::OffsetHorizontal)) {
        int bits = com.GetTicketInt(kind, id, "Edit/AdditionalMargins", 0);
        const bool own = !SameAt(ToMm(m_dHOffset), m_dMarginLeft, 6) && m_nHAlign != Alignment::Center;
        bits = own ? (bits | 0x10) : (bits & ~0x10);
        com.SetTicketInt(kind, id, "Edit/AdditionalMargins", bits);
        com.SetTicketDouble(kind, id, "Edit/HorizontalMargin", ToMm(m_dHOffset));
    }
    if (IsModified(Id::OffsetVertical)) {
        // Read again from the ticket and not reused from above, because the horizontal block may
        // just have changed the same number.
        int bits = com.GetTicketInt(kind, id, "Edit/AdditionalMargins", 0);
        const bool own = !SameAt(ToMm(m_dVOffset), m_dMarginTop, 6) && m_nVAlign != Alignment::Center;
        bits = own ? (bits | 0x20) : (bits & ~0x20);
        com.SetTicketInt(kind, id, "Edit/AdditionalMargins", bits);
        com.SetTicketDouble(kind, id, "Edit/VerticalMargin", ToMm(m_dVOffset));
    }
    if (IsModified(Id::Invert))
        com.SetTicketBool(kind, id, "Edit/Invert", m_bInvert);
    if (m_cMode == PageMode::Job && GetModifiedCount() > 0)
        com.ClearJobRipped(id);
    return 0;
}

void clPropertyPageLayout::UpdateControlStates()
{
    // While the controls are disabled as a whole, switching single ones back on here would break
    // that state.
    if (!m_bControlsEnabled)
        return;
    if (m_cMode == PageMode::Job) {
        // Only during a load is the whole block switched, off for a collection job, which has no
        // layout of its own to edit and ends here.
        if (m_bLoading)
            EnableControlBlock(!IsCollectionJob());
        if (IsCollectionJob())
            return;
    }
    const int preset = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kNoPreset)));
    Enable(m_pPage, Id::RemovePresetButton, preset != kNoPreset);
    Enable(m_pPage, Id::RevealPresetButton, preset != kNoPreset);

    const int modeChoice = ChosenScaleMode();
    // One code for the rest of the method: the chosen size entry or, without one, the scale mode.
    // The tests below can then cover both, as modes are 0 to 5 and the size entries have ranges of
    // their own.
    int a = ChosenSizeEntry();
    if (a == -1)
        a = modeChoice;
    // The "Custom" row of the numeric list comes right after the predefined sizes. Its code
    // depends on how many of them the current unit has, so it must be computed and not kept.
    const int customEntry = SizeEntry::PredefinedFirst + static_cast<int>(PredefinedSizesInUnit(CurrentUnit()).size());
    const bool customChosen = a == SizeEntry::PercentCustom || (modeChoice == ScaleMode::Numeric && a == customEntry);
    const bool w = a == 4 || a == 5 || a >= SizeEntry::PredefinedFirst
        || (a >= SizeEntry::PercentFirst && a <= SizeEntry::PercentCustom);
    const bool h = modeChoice == 4 || modeChoice == 5 || a == 5 || a >= SizeEntry::PredefinedFirst;
    const bool r = a >= SizeEntry::CustomFirst;
    // Codes 0 to 3 are no scaling and the fit modes, which offer no sizes.
    if (a >= 0 && a <= 3)
        EnableAndClear(m_pPage, Id::SizeChoice, false);
    Enable(m_pPage, Id::WidthIcon, w);
    // In fit to height the width results from the page, so its field stays off even if a size
    // entry would allow it; the height field is treated the same way in fit to width.
    Enable(m_pPage, Id::Width, w && modeChoice != ScaleMode::FitToMediaHeight);
    Enable(m_pPage, Id::HeightIcon, h);
    Enable(m_pPage, Id::Height, h && modeChoice != ScaleMode::FitToMediaWidth);
    Enable(m_pPage, Id::ScaleUnit, w || h);
    Enable(m_pPage, Id::RemoveSizeButton, r);
    Enable(m_pPage, Id::AddSizeButton, customChosen);

    const bool sized = a == 0 || a == 4 || a == 5 || a >= SizeEntry::PredefinedFirst
        || (a >= SizeEntry::PercentFirst && a <= SizeEntry::PercentCustom);
    // Alignment needs free space in its direction. Fit to height (3) can leave some at the sides
    // and fit to width (2) can leave some below, while fit to size (1) switches both off. No
    // scaling and chosen sizes allow both.
    const bool ha = sized || a == 3;
    const bool va = sized || a == 2;
    const int o = GetSelection(m_pPage, Id::AlignHorizontal, 0);
    Enable(m_pPage, Id::AlignHorizontal, ha);
    Enable(m_pPage, Id::AlignHorizontalIcon, ha && o != Alignment::Center);
    Enable(m_pPage, Id::OffsetHorizontal, ha && o != Alignment::Center);
    // A centred page has no distance to an edge, so the offset is emptied as well as disabled.
    if (o == Alignment::Center) {
        EnableAndClear(m_pPage, Id::OffsetHorizontal, false);
        Enable(m_pPage, Id::OffsetHorizontalUnit, false);
    } else {
        Enable(m_pPage, Id::OffsetHorizontalUnit, ha);
    }
    const int v = GetSelection(m_pPage, Id::AlignVertical, 0);
    // On a roll the vertical alignment is fixed at the top, but the distance from there may still
    // be changed, so the offset does not depend on the media.
    Enable(m_pPage, Id::AlignVertical, va && !m_bRollMedia);
    Enable(m_pPage, Id::AlignVerticalIcon, va && v != Alignment::Center && !m_bRollMedia);
    Enable(m_pPage, Id::OffsetVertical, va && v != Alignment::Center);
    if (v == Alignment::Center) {
        EnableAndClear(m_pPage, Id::OffsetVertical, false);
        Enable(m_pPage, Id::OffsetVerticalUnit, false);
    } else {
        Enable(m_pPage, Id::OffsetVerticalUnit, va);
    }
    if (m_pPage) {
        // Image numbers in the order of the choice rows: left, centre, right and top, centre,
        // bottom. A row outside 0 to 2 leaves the icon as it is.
        const int horizontalImages[] = { 12, 16, 13 };
        const int verticalImages[] = { 14, 17, 15 };
        if (o >= 0 && o < 3)
            SetBitmap(m_pPage, Id::AlignHorizontalIcon, PageBitmaps(horizontalImages[o]));
        if (v >= 0 && v < 3)
            SetBitmap(m_pPage, Id::AlignVerticalIcon, PageBitmaps(verticalImages[v]));
    }
    UpdatePreviewPicture();
}

// ---- sizes

void clPropertyPageLayout::LoadCustomSizes()
{
    // Reads into a copy, so a malformed list leaves the sizes on screen alone. The flag set from
    // the result also stops SaveToTicket from overwriting the stored list without an edit by the
    // user.
    std::vector<CustomPageSize> sizes = m_customSizes;
    const CustomSizesRead result = ReadCustomPageSizes(m_pTicketAccess, CurrentUnit(), sizes, m_pLogger);
    m_bCustomSizesUnread = result == CustomSizesRead::Malformed;
    if (m_bCustomSizesUnread)
        return; // keep the list shown; the reader logged why
    // Size entries are positions in this list. After sorting, a code selected earlier may mean
    // another size, so the choice must be filled and matched again.
    SortCustomPageSizes(sizes);
    m_customSizes = std::move(sizes);
}

void clPropertyPageLayout::WriteCustomSizes(LengthUnit unit)
{
    if (!WriteCustomPageSizes(m_pTicketAccess, unit, m_customSizes)) {
        if (m_pLogger)
            m_pLogger->LogError("Custom page sizes could not be written to the workflow defaults");
        return;
    }
    // Once a write has succeeded, the stored list is the one held here, so the mark of an unread
    // list no longer applies. A failed write leaves the mark untouched.
    m_bCustomSizesUnread = false;
}

void clPropertyPageLayout::ReloadCustomSizes()
{
    LoadCustomSizes();
    FillSizeChoice();
    // The old selection is dropped before matching, because its code may belong to a different
    // size in the new list. SelectMatchingSize then decides by the numbers in the fields.
    SetSelection(m_pPage, Id::SizeChoice, -1);
    SelectMatchingSize();
}

void clPropertyPageLayout::SetCustomSizes(const std::vector<CustomPageSize>& sizes)
{
    // The sizes must be in the current unit and are taken in the order given, without sorting.
    m_customSizes = sizes;
    FillSizeChoice();
    SetSelection(m_pPage, Id::SizeChoice, -1);
    SelectMatchingSize();
}

void clPropertyPageLayout::GetPredefinedSizes(std::vector<double>& widths, std::vector<double>& heights) const
{
    const LengthUnit unit = CurrentUnit();
    // The predefined sizes are not offered in points. Otherwise the values are appended to the
    // caller's arrays, which are not cleared first.
    if (unit == kUnitPoint)
        return;
    for (const PageSize& size : PredefinedSizesInUnit(unit)) {
        widths.push_back(size.width);
        heights.push_back(size.height);
    }
}

// Appends to three parallel arrays: one index gives width, height and kind of the same size. The
// kind tells whether the two numbers are percentages or lengths.
void clPropertyPageLayout::GetCustomSizes(
    std::vector<double>& widths, std::vector<double>& heights, std::vector<int>& kinds) const
{
    for (const CustomPageSize& size : m_customSizes) {
        widths.push_back(size.width);
        heights.push_back(size.height);
        kinds.push_back(size.kind);
    }
}

int clPropertyPageLayout::GetSelectedSizeId(int& id) const
{
    // Falls back from the size entry to the scale mode and then to 0, so the result is never the
    // -1 of an empty selection. The same number is returned and stored in the argument.
    id = ChosenSizeEntry();
    if (id == -1)
        id = ControlExists(m_pPage, Id::ScaleModeChoice) && GetSelection(m_pPage, Id::ScaleModeChoice, -1) >= 0
            ? ChosenScaleMode()
            : 0;
    return id;
}

void clPropertyPageLayout::AppendSizeItem(const wxString& text, int entry, bool separator)
{
    if (auto* choice = FindControl<clChoice>(m_pPage, Id::SizeChoice))
        choice->AppendWithClientData(text, Data(entry), false, separator);
}

// Rebuilds the rows for the mode selected in the scale choice, so that choice must be up to date
// before the call. Codes and not row numbers identify the sizes, which lets a caller restore the
// selection with SelectClientData.
void clPropertyPageLayout::FillSizeChoice()
{
    auto* choice = FindControl<clChoice>(m_pPage, Id::SizeChoice);
    if (!choice)
        return;
    const int mode = ChosenScaleMode();
    const LengthUnit unit = CurrentUnit();
    const wxString unitName = clUnits::GetInstance().GetUnitName();
    std::vector<SizeChoiceRow> rows;
    // The code is made from the position in the whole list, not among the rows of this kind. In a
    // list of percent, length, percent the length row gets CustomFirst + 1, and
    // GetSelectedSizeValues can use it directly as an index. The first row of the kind carries the
    // separator.
    const auto appendCustom = [&](int kind) {
        bool first = true;
        for (size_t i = 0; i < m_customSizes.size(); ++i) {
            const CustomPageSize& size = m_customSizes[i];
            if (size.kind != kind)
                continue;
            const wxString text = kind == CustomSizeKind::Percent
                ? FormatPercentSize(size.width, size.height)
                : FormatLengthSize(size.width, size.height, unit, unitName);
            rows.push_back({ text, SizeEntry::CustomFirst + static_cast<int>(i), first });
            first = false;
        }
    };
    bool known = true;
    if (mode == ScaleMode::Percent) {
        const std::vector<double>& presets = PercentPresets();
        for (size_t i = 0; i < presets.size(); ++i)
            rows.push_back(
                { FormatPercentSize(presets[i], presets[i]), SizeEntry::PercentFirst + static_cast<int>(i), false });
        // The percent "Custom" row has a fixed code, unlike the numeric one below, whose code
        // follows the number of predefined sizes.
        rows.push_back({ Translate("Custom"), SizeEntry::PercentCustom, false });
        appendCustom(CustomSizeKind::Percent);
    } else if (mode == ScaleMode::Numeric) {
        const std::vector<PageSize> sizes = PredefinedSizesInUnit(unit);
        for (size_t i = 0; i < sizes.size(); ++i)
            rows.push_back({ FormatLengthSize(sizes[i].width, sizes[i].height, unit, unitName),
                SizeEntry::PredefinedFirst + static_cast<int>(i), false });
        rows.push_back({ Translate("Custom"), SizeEntry::PredefinedFirst + static_cast<int>(sizes.size()), false });
        appendCustom(CustomSizeKind::Length);
    } else {
        known = false; // no sizes for this scaling: the list stays empty and off
    }
    PutSizeChoiceRows(*choice, rows);
    choice->Enable(known && m_bControlsEnabled != 0);
}

bool clPropertyPageLayout::GetSelectedSizeValues(int controlId, double& width, double& height) const
{
    // Returns false when there is nothing to take over: no selection, or a "Custom" row, whose
    // values are those already in the fields. The arguments are left alone in that case.
    if (GetSelection(m_pPage, controlId, -1) < 0)
        return false;
    const int entry = DataValue(GetSelectedClientData(m_pPage, controlId, Data(-1)));
    const LengthUnit unit = CurrentUnit();
    const int numericCustom = SizeEntry::PredefinedFirst + static_cast<int>(PredefinedSizesInUnit(unit).size());
    if (entry == SizeEntry::PercentCustom || entry == numericCustom)
        return false;
    // Start values for entries that are not looked up here. A percent preset comes back as 100 x
    // 100 with true, which is why ApplyScaleSelection takes its number from PercentEntryValue.
    width = 100.0;
    height = 100.0;
    if (IsPredefinedEntry(entry)) {
        PredefinedEntrySize(entry, unit, width, height);
    } else if (IsCustomEntry(entry)) {
        const size_t index = static_cast<size_t>(entry - SizeEntry::CustomFirst);
        // The kind must agree with the scale mode, so that a percentage is never handed out as a
        // length, or a length as a percentage.
        if (index < m_customSizes.size() && m_customSizes[index].kind == ChosenScaleMode()) {
            width = m_customSizes[index].width;
            height = m_customSizes[index].height;
        }
    }
    return true;
}

void clPropertyPageLayout::AddCustomSize()
{
    const int mode = ChosenScaleMode();
    CustomPageSize size;
    size.width = GetDoubleValue(m_pPage, Id::Width, m_dWidth);
    size.height = GetDoubleValue(m_pPage, Id::Height, m_dHeight);
    size.percent = mode == ScaleMode::Percent;
    size.kind = size.percent ? CustomSizeKind::Percent : CustomSizeKind::Length;
    // Tests the code the new size would get. Once it falls outside the custom range the list is
    // full, and adding would create an entry that no other method recognises.
    if (IsCustomEntry(SizeEntry::CustomFirst + static_cast<int>(m_customSizes.size())) == false) {
        if (m_pLogger)
            m_pLogger->LogError("Custom page sizes: the list is full, the size was not added");
        return;
    }
    // Added at the end and not sorted in, so the codes of the rows already shown stay valid.
    m_customSizes.push_back(size);
    // The count includes the size just added; 1 means that it is the first of its kind and needs
    // the separator.
    const bool separator = std::count_if(m_customSizes.begin(), m_customSizes.end(), [&](const CustomPageSize& s) {
        return s.kind == size.kind;
    }) == 1;
    const LengthUnit unit = CurrentUnit();
    AppendSizeItem(size.percent ? FormatPercentSize(size.width, size.height)
                                : FormatLengthSize(size.width, size.height, unit, clUnits::GetInstance().GetUnitName()),
        SizeEntry::CustomFirst + static_cast<int>(m_customSizes.size()) - 1, separator);
    // The new row was appended last, so the last row is the one to select.
    if (auto* choice = FindControl<clChoice>(m_pPage, Id::SizeChoice))
        choice->SetSelection(static_cast<int>(choice->GetCount()) - 1);
    MarkModified(Id::SizeChoice);
    if (m_bControlsEnabled)
        Enable(m_pPage, Id::RemoveSizeButton, true);
    // A job's page stores the list at once; elsewhere the mark on the size choice makes
    // SaveToTicket write it.
    if (m_cMode == PageMode::Job)
        WriteCustomSizes(unit);
    // The frame's menus list the same sizes and have to be rebuilt after any change to the list.
    if (FrameMenuStates* menus = m_frame.menus) {
        menus->RebuildMediaSizeList(true);
        menus->FillFitToSubmenus(true);
        menus->UpdateScaleMenuChecks();
    }
}

void clPropertyPageLayout::RemoveCustomSize()
{
    const int mode = ChosenScaleMode();
    const int entry = ChosenSizeEntry();
    if (!IsCustomEntry(entry))
        return;
    // The code minus CustomFirst is the position in the list. It is checked against the length,
    // because a row could outlast the size it stood for.
    const size_t index = static_cast<size_t>(entry - SizeEntry::CustomFirst);
    if (index >= m_customSizes.size())
        return;
    // A copy, so the comparison below does not depend on the list entry.
    const CustomPageSize size = m_customSizes[index];
    const LengthUnit unit = CurrentUnit();
    const int decimals = clUnits::GetDecimals(unit);
    wxString users;
    int count = 0;
    // Collection presets hold a size by its numbers and not by a reference, so use is found by
    // comparing both sides at the unit's decimals. A preset without stored values counts as 152 x
    // 102 mm. Percent sizes are not looked for.
    if (mode == ScaleMode::Numeric && m_pTicketAccess) {
        IdNamePairArray presets;
        GetPresetList(kTicketKindCollectionPreset, "Nesting/PresetID", "Nesting/PresetName", presets, -1, -1);
        for (size_t i = 0; i < presets.GetCount(); ++i) {
            const int id = presets[i].id;
            const double w = FromMm(m_pTicketAccess->GetTicketDouble(
                kTicketKindCollectionPreset, id, "Nesting/Transform/Scale1/width", 152));
            const double h = FromMm(m_pTicketAccess->GetTicketDouble(
                kTicketKindCollectionPreset, id, "Nesting/Transform/Scale1/height", 102));
            if (!SameAt(w, size.width, decimals) || !SameAt(h, size.height, decimals))
                continue;
            // Ten names are listed at most; an eleventh match adds the dots and ends the search.
            if (count == 10) {
                users << "...";
                break;
            }
            if (count > 0)
                users << ", ";
            users << presets[i].name << ' ';
            ++count;
        }
    }
    if (count > 0) {
        propertygroup::FrameBusy busy(m_frame.dialogs);
        ShowPresetMessage(m_pPage,
            Translate("This custom size is in use by the following Collection presets: ") + users,
            Translate("Deleting custom size"), true);
    } else {
        // Removal moves all later sizes down by one, and their codes with them. The rows are
        // therefore filled again below, and OnCommand matches the selection anew afterwards.
        m_customSizes.erase(m_customSizes.begin() + static_cast<std::ptrdiff_t>(index));
        // The whole list is written back: every other size keeps its place and values.
        if (m_cMode == PageMode::Job)
            WriteCustomSizes(unit);
        MarkModified(Id::RemoveSizeButton);
        FillSizeChoice();
    }
    if (FrameMenuStates* menus = m_frame.menus) {
        menus->RebuildMediaSizeList(true);
        menus->FillFitToSubmenus(true);
        menus->UpdateScaleMenuChecks();
    }
}

// Prepares the two size fields for a mode: values, range, digits, step and unit label. It does not
// select the mode in the choice and does not tell the preview; callers do that. Without ticket
// access nothing changes.
void clPropertyPageLayout::ApplyScaleMode(int scaleMode)
{
    if (!m_pTicketAccess)
        return;
    ComGUIManager& com = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    const double oneMm = FromMm(1.0);
    // Printable size in the current unit. A job may still have to read its media here; the other
    // pages use the members filled by the load, with negative results raised to 0.
    const double printableWidth = FromMm(m_cMode == PageMode::Job
            ? GetPrintableWidth()
            : std::max(0.0, m_dMediaWidth - std::max(0.0, m_dMarginLeft) - std::max(0.0, m_dMarginRight)));
    const double printableHeight = FromMm(m_cMode == PageMode::Job
            ? GetPrintableHeight()
            : std::max(0.0, m_dMediaHeight - std::max(0.0, m_dMarginTop) - std::max(0.0, m_dMarginBottom)));
    // The broad maximum stands for "no limit" in the modes that do not depend on the media.
    double minimum = oneMm, maxW = 1000000.0, maxH = 1000000.0, w = 100.0, h = 100.0;
    bool unitLabel = true;
    switch (scaleMode) {
    case ScaleMode::NoScaling:
        // The page keeps its own size: the fields show 100 %, never a length in the unit's numbers.
        minimum = 1;
        unitLabel = false;
        break;
    case ScaleMode::FitToMediaSize:
        maxW = printableWidth;
        maxH = printableHeight;
        w = printableWidth;
        h = printableHeight;
        break;
    case ScaleMode::FitToMediaWidth:
        maxW = printableWidth;
        maxH = printableHeight;
        w = printableWidth;
        // Only the width is given by the media. The height keeps its member value, except with
        // minimal media rotation, where the ticket's value is used and the printable height stands
        // in if none is stored.
        h = m_dHeight;
        if (m_nRotation == RotationMode::MinimalMedia)
            h = FromMm(com.GetTicketDouble(kind, id, "Edit/ScaleHeight", ToMm(printableHeight)));
        break;
    case ScaleMode::FitToMediaHeight:
        maxW = printableWidth;
        maxH = printableHeight;
        w = m_dWidth;
        h = printableHeight;
        if (m_nRotation == RotationMode::MinimalMedia)
            w = FromMm(com.GetTicketDouble(kind, id, "Edit/ScaleWidth", ToMm(printableWidth)));
        break;
    case ScaleMode::Percent:
        minimum = 1;
        unitLabel = false;
        // The member wins over the ticket unless it is -1, unset. A result of zero or less is no
        // usable percentage and becomes 100.
        w = m_dWidth == -1 ? com.GetTicketDouble(kind, id, "Edit/ScaleFactorX", 100.0) : m_dWidth;
        h = m_dHeight == -1 ? com.GetTicketDouble(kind, id, "Edit/ScaleFactorY", 100.0) : m_dHeight;
        if (w <= 0)
            w = 100.0;
        if (h <= 0)
            h = 100.0;
        break;
    case ScaleMode::Numeric: {
        int model = m_nPrinterModel;
        // A workflow ticket has no printer model of its own here, so the model of the connected
        // printer is used, with the member as the fallback.
        if (m_nTicketKind == kTicketKindWorkflow) {
            const int printer = com.GetTicketInt(kTicketKindWorkflow, 1, "Workflow/ConnectedPrinter/ID", -1);
            model = com.GetTicketInt(kTicketKindPrinter, printer, "Output/Prn/Printer/Model", model);
        }
        const int printerType
            = com.GetTicketInt(kTicketKindPrinterModelInfo, model, "Output/Prn/Info/Manufacturer/PrnType", -1);
        w = m_dWidth;
        h = m_dHeight;
        // For these printer types a missing size becomes 0 and nothing is limited. For the others
        // a missing size starts from the printable area, and the result is kept between 1 mm and
        // the broad maximum.
        if (printerType == 5 || printerType == 7 || printerType == 8) {
            if (w == -1)
                w = FromMm(com.GetTicketDouble(kind, id, "Edit/ScaleWidth", 0));
            if (h == -1)
                h = FromMm(com.GetTicketDouble(kind, id, "Edit/ScaleHeight", 0));
        } else {
            if (w == -1)
                w = FromMm(com.GetTicketDouble(kind, id, "Edit/ScaleWidth", ToMm(printableWidth)));
            if (h == -1)
                h = FromMm(com.GetTicketDouble(kind, id, "Edit/ScaleHeight", ToMm(printableHeight)));
            w = std::clamp(w, minimum, maxW);
            h = std::clamp(h, minimum, maxH);
        }
        break;
    }
    default:
        unitLabel = false;
        break;
    }
    // No media known yet: the fit modes get an empty range otherwise.
    maxW = std::max(maxW, minimum);
    // Keeps the maximum from falling below the minimum when the printable size is 0.
    maxH = std::max(maxH, minimum);
    if (scaleMode != ScaleMode::Percent && scaleMode != ScaleMode::Numeric) {
        Enable(m_pPage, Id::SizeChoice, false);
        Enable(m_pPage, Id::AddSizeButton, false);
        Enable(m_pPage, Id::RemoveSizeButton, false);
    }
    SetLabel(m_pPage, Id::ScaleUnit, unitLabel ? clUnits::GetInstance().GetUnitName() : wxString("%"));
    // No scaling counts as percent for the display, since its fields show 100 %.
    const bool percent = IsPercentCode(scaleMode) || scaleMode == ScaleMode::NoScaling;
    for (int spin : { Id::Width, Id::Height }) {
        SetDigits(m_pPage, spin, percent ? 1 : clUnits::GetDecimals(CurrentUnit()), 0);
        SetIncrement(m_pPage, spin, percent ? 0.1 : clUnits::GetIncrement(CurrentUnit()));
    }
    // The range has to be set before the values: SetSpin widens whatever range it finds, and the
    // old range may belong to another mode or unit.
    SetRange(m_pPage, Id::Width, minimum, maxW);
    SetRange(m_pPage, Id::Height, minimum, maxH);
    // In fit to height the width field is emptied, but m_dWidth keeps its value and no mark is
    // set; the same holds for the height in fit to width. Every other case stores the value in the
    // member and marks the field for the next save.
    if (scaleMode == ScaleMode::FitToMediaHeight) {
        SetSpin(Id::Width, 0);
        EnableAndClear(m_pPage, Id::Width, false);
    } else {
        m_dWidth = w;
        SetSpin(Id::Width, w);
        MarkModified(Id::Width);
    }
    if (scaleMode == ScaleMode::FitToMediaWidth) {
        SetSpin(Id::Height, 0);
        EnableAndClear(m_pPage, Id::Height, false);
    } else {
        m_dHeight = h;
        SetSpin(Id::Height, h);
        MarkModified(Id::Height);
    }
}

// Finds the row that belongs to the numbers in the fields, so the choice agrees with them however
// they got there. Works from m_nScaleMode, which must be set before the call. It also refreshes
// the menu checks and the control states, so callers need no separate update.
void clPropertyPageLayout::SelectMatchingSize()
{
    if (!m_pPage)
        return;
    if (ControlExists(m_pPage, Id::SizeChoice)) {
        const int chosen = ChosenSizeEntry();
        const double width = GetDoubleValue(m_pPage, Id::Width, 0);
        const double height = GetDoubleValue(m_pPage, Id::Height, 0);
        const auto select = [this](int entry) { SelectClientData(m_pPage, Id::SizeChoice, Data(entry)); };
        // Compares both sides and the kind, and returns the size's code or -1. The first match in
        // list order wins when the list holds a size twice.
        const auto findCustom = [&](int kind, int decimals) {
            for (size_t i = 0; i < m_customSizes.size(); ++i) {
                const CustomPageSize& size = m_customSizes[i];
                if (size.kind == kind && SameAt(size.width, width, decimals) && SameAt(size.height, height, decimals))
                    return SizeEntry::CustomFirst + static_cast<int>(i);
            }
            return -1;
        };
        if (m_nScaleMode == ScaleMode::Numeric) {
            const LengthUnit unit = CurrentUnit();
            const int decimals = clUnits::GetDecimals(unit);
            // Custom sizes are tried before the predefined ones, so a size stored by the user is
            // selected even when a predefined one has the same numbers.
            int found = findCustom(CustomSizeKind::Length, decimals);
            const std::vector<PageSize> sizes = PredefinedSizesInUnit(unit);
            for (size_t i = 0; found < 0 && i < sizes.size(); ++i) {
                if (SameAt(sizes[i].width, width, decimals) && SameAt(sizes[i].height, height, decimals))
                    found = SizeEntry::PredefinedFirst + static_cast<int>(i);
            }
            if (found >= 0) {
                select(found);
            } else if (m_bControlsEnabled) {
                // The row to select exists only in the numeric list, so the mode choice and the
                // rows are brought into line first.
                if (ChosenScaleMode() != ScaleMode::Numeric) {
                    SetSelection(m_pPage, Id::ScaleModeChoice, ScaleMode::Numeric);
                    FillSizeChoice();
                }
                // No size fits, so the "Custom" row right after the predefined sizes is selected
                // and the size may be added to the list.
                select(SizeEntry::PredefinedFirst + static_cast<int>(sizes.size()));
                Enable(m_pPage, Id::AddSizeButton, true);
            }
        } else if (m_nScaleMode == ScaleMode::Percent
            || (chosen >= SizeEntry::PercentFirst && chosen <= SizeEntry::PercentCustom)) {
            int found = -1;
            const std::vector<double>& presets = PercentPresets();
            for (size_t i = 0; found < 0 && i < presets.size(); ++i) {
                // Percent presets have one number for both sides, so 50 x 50 matches the preset 50
                // while 50 x 60 can match only a custom size.
                if (SameAt(presets[i], width, 1) && SameAt(presets[i], height, 1))
                    found = SizeEntry::PercentFirst + static_cast<int>(i);
            }
            if (found < 0)
                found = findCustom(CustomSizeKind::Percent, 1);
            if (found >= 0) {
                select(found);
            } else {
                select(SizeEntry::PercentCustom);
                Enable(m_pPage, Id::AddSizeButton, true);
            }
        } else if (m_nScaleMode < 0) {
            SetSelection(m_pPage, Id::ScaleModeChoice, ScaleMode::NoScaling);
            Enable(m_pPage, Id::SizeChoice, false);
        }
    }
    if (FrameMenuStates* menus = m_frame.menus)
        menus->UpdateScaleMenuChecks();
    UpdateControlStates();
}

void clPropertyPageLayout::ApplyScaleSelection(int scaleMode, int sizeEntry)
{
    // An entry of -1 means that only the mode was chosen. Choosing the mode already in force then
    // has no effect, which also stops a change that is merely reported back.
    if (scaleMode == m_nScaleMode && sizeEntry == -1)
        return;
    m_nScaleMode = scaleMode;
    // Comes first because it sets the range that the fit modes read back as their size further
    // down.
    ApplyScaleMode(scaleMode);
    double w = 0, h = 0;
    if (sizeEntry == -1)
        sizeEntry = std::max(0, ChosenSizeEntry());
    // The position is checked as well as the code, since the list may have become shorter.
    const bool custom
        = IsCustomEntry(sizeEntry) && static_cast<size_t>(sizeEntry - SizeEntry::CustomFirst) < m_customSizes.size();
    // The fit modes take the printable size as their maximum (ApplyScaleMode just set it).
    const auto maximumOf = [this](int id, double fallback) {
        auto* spin = FindControl<wxSpinCtrlDbl>(m_pPage, id);
        return spin ? spin->GetMax() : fallback;
    };
    if (scaleMode == ScaleMode::FitToMediaWidth) {
        SetSpin(Id::Width, maximumOf(Id::Width, m_dWidthMax));
    } else if (scaleMode == ScaleMode::FitToMediaHeight) {
        SetSpin(Id::Height, maximumOf(Id::Height, m_dHeightMax));
    } else if (scaleMode == ScaleMode::Percent) {
        double percent = 0;
        if (PercentEntryValue(sizeEntry, percent)) {
            // A preset is one percentage for both sides, while "Custom" keeps the two values
            // ApplyScaleMode has left in the members.
            w = h = percent;
        } else if (sizeEntry == SizeEntry::PercentCustom) {
            w = m_dWidth;
            h = m_dHeight;
        }
        if (custom && GetSelectedSizeValues(Id::SizeChoice, m_dWidth, m_dHeight)) {
            w = m_dWidth;
            h = m_dHeight;
        }
    }
    if (sizeEntry >= SizeEntry::PercentFirst && sizeEntry < SizeEntry::PredefinedFirst) {
        SetSpin(Id::Width, w);
        SetSpin(Id::Height, h);
    } else if (sizeEntry >= SizeEntry::PredefinedFirst) {
        GetSelectedSizeValues(Id::SizeChoice, m_dWidth, m_dHeight);
        SetSpin(Id::Height, m_dHeight);
        SetSpin(Id::Width, m_dWidth);
        MarkModified(Id::Width);
        MarkModified(Id::Height);
    }
    UpdateControlStates();
    // A mode chosen explicitly replaces the one remembered for the return from roll media;
    // otherwise the next change to sheets would undo the choice.
    m_nRememberedScaleMode = -1;
    if (!m_pPreviewLink) {
        // Without a preview, changing to percent with no size chosen selects the fifth percent
        // preset and puts 100 in both fields, so the page does not stay without a size.
        if (m_cMode != PageMode::Job && scaleMode == ScaleMode::Percent && sizeEntry == 0) {
            SelectClientData(m_pPage, Id::SizeChoice, Data(SizeEntry::PercentFirst + 4));
            SetSpin(Id::Width, 100.0);
            SetSpin(Id::Height, 100.0);
        }
        return;
    }
    constexpr int noInt = LayoutPreviewLink::kNoInt;
    constexpr double noValue = LayoutPreviewLink::kNoValue;
    // The preview is told the mode before the sizes, because the mode decides whether the numbers
    // that follow are millimetres or percentages.
    if (scaleMode != ScaleMode::Percent && sizeEntry < SizeEntry::PredefinedFirst) {
        Tell(Id::ScaleModeChoice, scaleMode, noValue);
    } else if (scaleMode != ScaleMode::Percent) {
        Tell(Id::SizeChoice, ScaleMode::Numeric, noValue);
        Tell(Id::Width, 0, ToMm(m_dWidth));
        // The field is set again after the message, so it ends up with the chosen value whatever
        // the message has led to.
        SetSpin(Id::Width, m_dWidth);
        // With the proportion kept only the width is sent, since a second value would compete with
        // the height that follows from it.
        if (!m_bKeepProportion) {
            Tell(Id::Height, 0, ToMm(m_dHeight));
            SetSpin(Id::Height, m_dHeight);
        }
    } else if ((sizeEntry >= SizeEntry::PercentFirst && sizeEntry < SizeEntry::PredefinedFirst) || custom) {
        Tell(Id::SizeChoice, ScaleMode::Percent, noValue);
        Tell(Id::Width, 0, w);
        SetSpin(Id::Width, w);
        m_dWidth = w;
        Tell(Id::Height, 0, h);
        SetSpin(Id::Height, h);
        m_dHeight = h;
    } else {
        GetSelectedSizeValues(Id::SizeChoice, m_dWidth, m_dHeight);
        Tell(Id::SizeChoice, ScaleMode::Percent, noValue);
        Tell(Id::Width, 0, m_dWidth);
        Tell(Id::Height, 0, m_dHeight);
        SetSpin(Id::Height, m_dHeight);
    }
    (void)noInt;
}

// ---- values from outside

int clPropertyPageLayout::SetPreviewValue(int code, int index, double value)
{
    // While this flag is up OnCommand stops after marking the control, so a value that comes from
    // the preview is saved later but not sent back to it.
    propertygroup::BusyFlag setting(m_bSetting);
    switch (code) {
    case PageLayoutValue::ApplyScaleMode:
        ApplyScaleSelection(index, -1);
        break;
    case PageLayoutValue::PreviewWidth:
        m_dWidth = value;
        // In fit to height the width field stays empty; only the member follows the preview. The
        // inner flag keeps the change of the field from being marked at all.
        if (m_nScaleMode != ScaleMode::FitToMediaHeight) {
            propertygroup::BusyFlag updating(m_bUpdating);
            SetSpin(Id::Width, value);
        }
        break;
    case PageLayoutValue::PreviewHeight:
        m_dHeight = value;
        if (m_nScaleMode != ScaleMode::FitToMediaWidth) {
            propertygroup::BusyFlag updating(m_bUpdating);
            SetSpin(Id::Height, value);
        }
        break;
    case PageLayoutValue::PreviewScaleMode:
        // The member takes the value even when it is outside the known modes; only the steps that
        // would need a valid row are skipped.
        m_nScaleMode = index;
        if (index < 0 || index > ScaleMode::Numeric)
            break;
        SelectMatchingSize();
        ApplyScaleMode(index);
        MarkModified(Id::ScaleModeChoice);
        MarkModified(Id::SizeChoice);
        break;
    default:
        break;
    }
    UpdateControlStates();
    return 0;
}

// Sets a control from outside as if the user had changed it, including the mark. The unit of the
// value depends on the control: crops arrive in millimetres, while width, height and offsets are
// expected as the field shows them. Choices and check boxes use the index instead.
int clPropertyPageLayout::SetControlValue(int controlId, int index, double value)
{
    propertygroup::BusyFlag setting(m_bSetting);
    constexpr double noValue = LayoutPreviewLink::kNoValue;
    switch (controlId) {
    case Id::ScaleModeChoice:
    case Id::SizeChoice:
        // For these two controls the index may be a scale mode or a size entry; the three branches
        // sort out which. Any other number, such as a percent preset's code, changes nothing.
        if (index >= 0 && index <= ScaleMode::Numeric && index != ScaleMode::Percent) {
            m_nScaleMode = index;
            // The mode is selected before the rows are filled, because FillSizeChoice reads it
            // from this control.
            SelectClientData(m_pPage, Id::ScaleModeChoice, Data(index));
            FillSizeChoice();
            ApplyScaleMode(index);
            MarkModified(Id::ScaleModeChoice);
            MarkModified(Id::SizeChoice);
        } else if (index == ScaleMode::Percent) {
            m_nScaleMode = ScaleMode::Percent;
            SelectMatchingSize();
            ApplyScaleMode(ScaleMode::Percent);
            SelectClientData(m_pPage, Id::ScaleModeChoice, Data(ScaleMode::Percent));
            FillSizeChoice();
            Tell(Id::SizeChoice, ScaleMode::Percent, noValue);
            MarkModified(Id::ScaleModeChoice);
            MarkModified(Id::SizeChoice);
        } else if (index >= SizeEntry::PredefinedFirst && index <= SizeEntry::CustomLast) {
            double w = 0, h = 0;
            if (IsPredefinedEntry(index)) {
                // An entry beyond the list (or the point unit's empty list) gives no size: nothing to apply.
                if (!PredefinedEntrySize(index, CurrentUnit(), w, h))
                    break;
            } else {
                const size_t i = static_cast<size_t>(index - SizeEntry::CustomFirst);
                if (i >= m_customSizes.size())
                    break;
                w = m_customSizes[i].width;
                h = m_customSizes[i].height;
            }
            // Both sides must be positive, as they are divisors in the proportion test below.
            if (w <= 0 || h <= 0)
                break;
            m_nScaleMode = ScaleMode::Numeric;
            SelectClientData(m_pPage, Id::ScaleModeChoice, Data(ScaleMode::Numeric));
            FillSizeChoice();
            SelectClientData(m_pPage, Id::SizeChoice, Data(index));
            ApplyScaleMode(ScaleMode::Numeric);
            Tell(Id::SizeChoice, ScaleMode::Numeric, noValue);
            MarkModified(Id::ScaleModeChoice);
            MarkModified(Id::SizeChoice);
            if (m_bKeepProportion) {
                // With the proportion kept only one side is sent, the one that makes the page fit
                // inside the wanted size. From 100 x 200 to 200 x 300 the ratios are 0.5 and 0.67,
                // so the height 300 is sent and the width becomes 150. Sending the width 200 would
                // give a height of 400.
                if (m_dWidth / w < m_dHeight / h)
                    Tell(Id::Height, 0, ToMm(h));
                else
                    Tell(Id::Width, 0, ToMm(w));
            } else {
                Tell(Id::Width, 0, ToMm(w));
                SetSpin(Id::Width, w);
                m_dWidth = w;
                Tell(Id::Height, 0, ToMm(h));
                SetSpin(Id::Height, h);
                m_dHeight = h;
            }
        }
        break;
    case Id::KeepProportionCheck:
    case Id::MirrorHorizontal:
    case Id::MirrorVertical:
    case Id::Invert:
        SetCheck(m_pPage, controlId, index == 1);
        if (controlId == Id::MirrorHorizontal)
            m_bMirrorHorizontal = index == 1;
        else if (controlId == Id::MirrorVertical)
            m_bMirrorVertical = index == 1;
        else if (controlId == Id::Invert)
            m_bInvert = index == 1;
        MarkModified(controlId);
        break;
    case Id::Width:
        // The member is updated in any mode, but in fit to height the field stays empty and no
        // size is matched.
        m_dWidth = value;
        if (m_nScaleMode != ScaleMode::FitToMediaHeight) {
            SetSpin(Id::Width, value);
            SelectMatchingSize();
        }
        MarkModified(Id::Width);
        break;
    case Id::ProportionToggle:
        m_bKeepProportion = index == 1;
        ShowProportion(m_bKeepProportion);
        MarkModified(Id::ProportionToggle);
        break;
    case Id::Height:
        m_dHeight = value;
        if (m_nScaleMode != ScaleMode::FitToMediaWidth) {
            SetSpin(Id::Height, value);
            SelectMatchingSize();
        }
        MarkModified(Id::Height);
        break;
    case Id::RotationChoice:
        if (index >= 0 && index <= RotationMode::MinimalMedia) {
            m_nRotation = index;
            SelectClientData(m_pPage, Id::RotationChoice, Data(index));
            MarkModified(controlId);
        }
        break;
    case Id::CropLeft:
    case Id::CropRight:
    case Id::CropTop:
    case Id::CropBottom:
        // Converted here, unlike the offsets below, for which the caller must pass the current
        // unit.
        SetSpin(controlId, FromMm(value));
        MarkModified(controlId);
        break;
    case Id::AlignHorizontal:
    case Id::AlignVertical:
        if (index >= 0 && index <= 2) {
            SetSelection(m_pPage, controlId, index);
            (controlId == Id::AlignHorizontal ? m_nHAlign : m_nVAlign) = index;
            MarkModified(controlId);
        }
        break;
    case Id::OffsetHorizontal:
    case Id::OffsetVertical:
        SetSpin(controlId, value);
        (controlId == Id::OffsetHorizontal ? m_dHOffset : m_dVOffset) = value;
        MarkModified(controlId);
        break;
    default:
        break;
    }
    UpdateControlStates();
    return 0;
}

// ---- the page's own controls

void clPropertyPageLayout::OnCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (m_bUpdating)
        return;
    // Taken before the mark is set: OnPresetPicked needs the earlier state to undo the mark when a
    // preset cannot be loaded.
    const bool modifiedBefore = IsModified(id);
    // Set ahead of the m_bSetting test, so a change from outside still counts for the save
    // although its handling ends there.
    MarkModified(id);
    // The handlers below change other controls. Events from these changes find the flag up and are
    // dropped at the top of this method.
    propertygroup::BusyFlag updating(m_bUpdating);
    if (m_bSetting)
        return;
    constexpr double noValue = LayoutPreviewLink::kNoValue;
    constexpr int noInt = LayoutPreviewLink::kNoInt;
    switch (id) {
    case Id::PresetChoice:
        OnPresetPicked(modifiedBefore);
        break;
    case Id::AddPresetButton:
        OnAddOrOverwritePreset();
        break;
    case Id::RemovePresetButton:
        OnRemovePreset();
        break;
    case Id::RevealPresetButton:
        OnRevealPreset();
        break;
    case Id::ScaleModeChoice:
        // The new mode needs its own rows before ApplyScaleSelection asks for the chosen entry;
        // otherwise an entry of the previous mode could be applied.
        FillSizeChoice();
        ApplyScaleSelection(ChosenScaleMode(), -1);
        SelectMatchingSize();
        break;
    case Id::SizeChoice:
        ApplyScaleSelection(ChosenScaleMode(), ChosenSizeEntry());
        SelectMatchingSize();
        break;
    case Id::AddSizeButton:
        AddCustomSize();
        // The size is in the list now, so adding it a second time is not offered.
        Enable(m_pPage, Id::AddSizeButton, false);
        break;
    case Id::RemoveSizeButton:
        RemoveCustomSize();
        SelectMatchingSize();
        break;
    case Id::Width:
    case Id::Height:
        OnWidthOrHeightTyped(id);
        break;
    case Id::ProportionToggle:
        m_bKeepProportion = GetToggleState(m_pPage, Id::ProportionToggle);
        if (m_cMode == PageMode::Job) {
            // The preview applies the proportion at once, so the job keeps it at once too.
            if (m_pTicketAccess && IsTicketWritable())
                m_pTicketAccess->SetTicketBool(
                    m_nTicketKind, m_nTicketId, "Edit/ScaleKeepingProportion", m_bKeepProportion);
            if (m_pPreviewLink)
                m_pPreviewLink->SetKeepProportion(m_bKeepProportion ? 1 : 0, true);
        }
        ShowProportion(m_bKeepProportion);
        break;
    case Id::RotationChoice:
        m_nRotation = DataValue(GetSelectedClientData(m_pPage, Id::RotationChoice, Data(0)));
        Tell(id, m_nRotation, noValue);
        SelectMatchingSize();
        UpdatePreviewPicture();
        break;
    case Id::MirrorHorizontal:
    case Id::MirrorVertical:
        Tell(id, GetCheck(m_pPage, id, false) ? 1 : 0, noValue);
        UpdatePreviewPicture();
        break;
    case Id::CropLeft:
    case Id::CropRight:
    case Id::CropTop:
    case Id::CropBottom:
    case Id::OffsetHorizontal:
    case Id::OffsetVertical:
        // Crops and offsets are lengths in every scale mode and so are converted without looking
        // at the mode.
        Tell(id, 0, ToMm(GetDoubleValue(m_pPage, id, 0)));
        break;
    case Id::AlignHorizontal:
    case Id::AlignVertical:
        OnAlignmentChanged(id);
        break;
    default:
        // Controls without a case of their own, such as the invert box, only announce that they
        // changed.
        Tell(id, noInt, noValue);
        break;
    }
}

void clPropertyPageLayout::OnWidthOrHeightTyped(int id)
{
    const int a = ChosenScaleMode();
    const int b = ChosenSizeEntry();
    const double typed = GetDoubleValue(m_pPage, id, 0);
    // Decides whether the typed number is a percentage or a length; an entry from the percent
    // range counts even if the mode says otherwise.
    const bool percent = a == ScaleMode::Percent || (b >= SizeEntry::PercentFirst && b <= SizeEntry::PercentCustom);
    Tell(id, 0, percent ? typed : ToMm(typed));
    if (id == Id::Width)
        m_dWidth = typed;
    else
        m_dHeight = typed;
    // A typed size contradicts fitting to the media, so the mode changes to numeric. The member
    // was stored just before, which makes ApplyScaleMode take over the typed number and not the
    // ticket's.
    if (a == ScaleMode::FitToMediaWidth || a == ScaleMode::FitToMediaHeight) {
        SetSelection(m_pPage, Id::ScaleModeChoice, ScaleMode::Numeric);
        ApplyScaleSelection(ScaleMode::Numeric, -1);
        MarkModified(Id::ScaleModeChoice);
    }
    // Outside a job this code keeps the proportion itself, and for percentages that simply means
    // the same number on both sides. Typed lengths leave the other side alone here.
    if (m_cMode != PageMode::Job && m_bKeepProportion && percent) {
        const int other = id == Id::Width ? Id::Height : Id::Width;
        SetSpin(other, typed);
        (other == Id::Width ? m_dWidth : m_dHeight) = typed;
    }
    SelectMatchingSize();
}

// Runs after clUnits has switched, since it needs both the previous and the new unit. Members,
// limits, defaults and shown values must each be converted exactly once.
void clPropertyPageLayout::OnUnitChanged()
{
    propertygroup::BusyFlag updating(m_bUpdating);
    const clUnits& units = clUnits::GetInstance();
    const LengthUnit from = units.GetPreviousUnit();
    const LengthUnit to = units.GetUnit();
    const auto convert = [from, to](double value) { return ConvertLength(value, from, to); };
    ConvertCustomPageSizes(m_customSizes, from, to);
    const int mode = ChosenScaleMode();
    const bool lengths = mode == ScaleMode::FitToMediaSize || mode == ScaleMode::FitToMediaWidth
        || mode == ScaleMode::FitToMediaHeight || mode == ScaleMode::Numeric;
    const auto convertSpin
        = [&](int id, double& minimum, double& maximum, double* defaultValue, double& member, bool isSigned) {
              minimum = convert(minimum);
              maximum = convert(maximum);
              if (defaultValue)
                  *defaultValue = convert(*defaultValue);
              member = convert(member);
              // Read before digits and range change, because the new settings belong to the new
              // unit and could round or limit the old number. The shown value is converted apart
              // from the member, as the two may differ while an edit is not yet taken over.
              const double shown = convert(GetDoubleValue(m_pPage, id, 0));
              SetDigits(m_pPage, id, clUnits::GetDecimals(to), 0);
              SetIncrement(m_pPage, id, clUnits::GetIncrement(to));
              SetRange(m_pPage, id, minimum, maximum);
              SetSpin(id, shown);
              (void)isSigned;
          };
    if (lengths) {
        if (ControlExists(m_pPage, Id::ScaleModeChoice)) {
            // The rows are formatted again in the new unit. The entry is remembered by its code,
            // because filling the list may lose the selection; SelectMatchingSize below has the
            // last word.
            const int entry = ChosenSizeEntry();
            FillSizeChoice();
            DisableFitEntriesOnRoll();
            if (entry >= 0)
                SelectClientData(m_pPage, Id::SizeChoice, Data(entry));
        }
        convertSpin(Id::Width, m_dWidthMin, m_dWidthMax, &m_dWidthDefault, m_dWidth, false);
        convertSpin(Id::Height, m_dHeightMin, m_dHeightMax, &m_dHeightDefault, m_dHeight, false);
        SelectMatchingSize();
    } else {
        // Percentages stay; only the limits kept for the length modes follow the unit.
        m_dWidthMin = convert(m_dWidthMin);
        m_dWidthMax = convert(m_dWidthMax);
        m_dWidthDefault = convert(m_dWidthDefault);
        m_dHeightMin = convert(m_dHeightMin);
        m_dHeightMax = convert(m_dHeightMax);
        m_dHeightDefault = convert(m_dHeightDefault);
        FillSizeChoice();
        SelectMatchingSize();
    }
    if (mode != ScaleMode::NoScaling && mode != ScaleMode::Percent)
        SetLabel(m_pPage, Id::ScaleUnit, units.GetUnitName());
    for (int id : { Id::CropUnit1, Id::CropUnit2, Id::OffsetHorizontalUnit, Id::OffsetVerticalUnit })
        SetLabel(m_pPage, id, units.GetUnitName());
    double cropMin = m_dCropMin, cropMax = m_dCropMax, cropDefault = m_dCropDefault;
    double* const crops[] = { &m_crop.left, &m_crop.right, &m_crop.top, &m_crop.bottom };
    const int cropIds[] = { Id::CropLeft, Id::CropRight, Id::CropTop, Id::CropBottom };
    for (int i = 0; i < 4; ++i) {
        // The four crop fields share one pair of limits. Each pass starts again from the old
        // values, as converting the result of the pass before would apply the factor twice: 25.4
        // mm is 1 inch, and a second pass would divide that by 25.4 again. The members take the
        // result after the loop.
        cropMin = m_dCropMin;
        cropMax = m_dCropMax;
        cropDefault = m_dCropDefault;
        convertSpin(cropIds[i], cropMin, cropMax, &cropDefault, *crops[i], false);
    }
    m_dCropMin = cropMin;
    m_dCropMax = cropMax;
    m_dCropDefault = cropDefault;
    double offsetMin = m_dOffsetMin, offsetMax = m_dOffsetMax;
    convertSpin(Id::OffsetHorizontal, offsetMin, offsetMax, &m_dHOffsetDefault, m_dHOffset, true);
    // Reset for the same reason: both offsets share their limits.
    offsetMin = m_dOffsetMin;
    offsetMax = m_dOffsetMax;
    convertSpin(Id::OffsetVertical, offsetMin, offsetMax, &m_dVOffsetDefault, m_dVOffset, true);
    m_dOffsetMin = offsetMin;
    m_dOffsetMax = offsetMax;
    // The conversion above wrote a number into the field that this mode keeps empty, so it is
    // cleared once more.
    if (mode == ScaleMode::FitToMediaHeight) {
        SetSpin(Id::Width, 0);
        EnableAndClear(m_pPage, Id::Width, false);
    } else if (mode == ScaleMode::FitToMediaWidth) {
        SetSpin(Id::Height, 0);
        EnableAndClear(m_pPage, Id::Height, false);
    }
}

// Switches the page between roll and sheet media. A roll allows neither the fit modes that need a
// height nor a vertical alignment other than top; what it replaces is remembered and restored when
// sheets return.
void clPropertyPageLayout::SetRollMedia(bool roll, bool force)
{
    if (roll == m_bRollMedia && !force)
        return;
    m_bRollMedia = roll;
    const int mode = ChosenScaleMode();
    if (roll) {
        if (mode == ScaleMode::FitToMediaSize || mode == ScaleMode::FitToMediaHeight) {
            m_nRememberedScaleMode = mode;
            m_dRememberedWidth = GetDoubleValue(m_pPage, Id::Width, m_dWidth);
            m_dRememberedHeight = GetDoubleValue(m_pPage, Id::Height, m_dHeight);
            m_nScaleMode = ScaleMode::FitToMediaWidth;
            SetSelection(m_pPage, Id::ScaleModeChoice, ScaleMode::FitToMediaWidth);
            ApplyScaleMode(ScaleMode::FitToMediaWidth);
            MarkModified(Id::ScaleModeChoice);
            MarkModified(Id::SizeChoice);
        }
        // Taken from the control, which may be ahead of the member, and before the row is changed
        // to the top.
        m_nRememberedVAlign = std::max(0, GetSelection(m_pPage, Id::AlignVertical, m_nVAlign));
        m_nVAlign = Alignment::Start;
        SetSelection(m_pPage, Id::AlignVertical, Alignment::Start);
        // A forced call comes from showing loaded values and must not make the page look edited.
        if (!force)
            MarkModified(Id::AlignVertical);
    } else {
        m_nVAlign = m_nRememberedVAlign;
        SetSelection(m_pPage, Id::AlignVertical, m_nRememberedVAlign);
        // A remembered mode of zero or more means that the roll replaced it. It is used once and
        // then cleared, so a later change to sheets does not bring it back over a newer choice.
        if (m_nRememberedScaleMode >= 0) {
            m_nScaleMode = m_nRememberedScaleMode;
            m_nRememberedScaleMode = -1;
            SetSelection(m_pPage, Id::ScaleModeChoice, m_nScaleMode);
            ApplyScaleMode(m_nScaleMode);
            MarkModified(Id::ScaleModeChoice);
            MarkModified(Id::SizeChoice);
            // Set after ApplyScaleMode, which writes its own height into the field.
            SetSpin(Id::Height, m_dRememberedHeight);
        }
    }
    UpdateControlStates();
    DisableFitEntriesOnRoll();
}

void clPropertyPageLayout::OnAlignmentChanged(int controlId)
{
    UpdateControlStates();
    // For the workflow and for a collection itself the vertical offset is moved to the margin of
    // the new side, and the preview gets no message from here. Centre sets no offset.
    // SetControlValue expects offsets in the current unit, hence the conversion.
    if (m_nTicketKind == kTicketKindWorkflow || (IsCollectionJob() && !IsCollectionMember())) {
        const int vertical = GetSelection(m_pPage, Id::AlignVertical, 0);
        if (vertical == Alignment::End)
            SetControlValue(Id::OffsetVertical, 0, FromMm(std::max(0.0, m_dMarginBottom)));
        else if (vertical == Alignment::Start)
            SetControlValue(Id::OffsetVertical, 0, FromMm(std::max(0.0, m_dMarginTop)));
        return;
    }
    Tell(controlId, GetSelection(m_pPage, controlId, 0), LayoutPreviewLink::kNoValue);
}

void clPropertyPageLayout::SetMediaSize(
    double width, double height, double left, double top, double right, double bottom, bool force)
{
    // All arguments are in millimetres. Unless forced, a call with the known width and height is
    // ignored, even if only the margins differ.
    if (!force && SameAt(width, m_dMediaWidth, 6) && SameAt(height, m_dMediaHeight, 6))
        return;
    const int ha = GetSelection(m_pPage, Id::AlignHorizontal, m_nHAlign);
    const int va = GetSelection(m_pPage, Id::AlignVertical, m_nVAlign);
    const double hOffsetMm = ToMm(GetDoubleValue(m_pPage, Id::OffsetHorizontal, m_dHOffset));
    const double vOffsetMm = ToMm(GetDoubleValue(m_pPage, Id::OffsetVertical, m_dVOffset));
    // Has to be found out while the members still hold the old margins. An offset equal to the old
    // margin follows the new one, a different one is the user's own and stays: with an old left
    // margin of 5, an offset of 5 moves to the new margin and an offset of 12 is kept.
    const bool ownH = (ha == Alignment::Start && !SameAt(hOffsetMm, m_dMarginLeft, 6))
        || (ha == Alignment::End && !SameAt(hOffsetMm, m_dMarginRight, 6));
    const bool ownV = (va == Alignment::End && !SameAt(vOffsetMm, m_dMarginBottom, 6))
        || (va == Alignment::Start && !SameAt(vOffsetMm, m_dMarginTop, 6));
    m_dMarginLeft = left;
    m_dMarginTop = top;
    m_dMarginRight = right;
    m_dMarginBottom = bottom;
    m_dMediaWidth = width;
    m_dMediaHeight = height;
    m_dHOffsetDefault = FromMm(left);
    m_dVOffsetDefault = FromMm(top);
    // The printable size changes with the media, so both sides are marked for the next save.
    MarkModified(Id::Width);
    MarkModified(Id::Height);
    if (!ownH || force) {
        if (ha == Alignment::End)
            SetSpin(Id::OffsetHorizontal, FromMm(right));
        else if (ha == Alignment::Start)
            SetSpin(Id::OffsetHorizontal, FromMm(left));
        MarkModified(Id::OffsetHorizontal);
    }
    if (!ownV || force) {
        SetSpin(Id::OffsetVertical, FromMm(va == Alignment::End ? bottom : top));
        MarkModified(Id::OffsetVertical);
    }
    // A centred page has no offset to send, so its alignment is handled again instead.
    if (ha == Alignment::Center)
        OnAlignmentChanged(Id::AlignHorizontal);
    else
        Tell(Id::OffsetHorizontal, 0, ToMm(GetDoubleValue(m_pPage, Id::OffsetHorizontal, 0)));
    if (va == Alignment::Center)
        OnAlignmentChanged(Id::AlignVertical);
    else
        Tell(Id::OffsetVertical, 0, ToMm(GetDoubleValue(m_pPage, Id::OffsetVertical, 0)));
}

void clPropertyPageLayout::RestoreDefaults()
{
    propertygroup::BusyFlag updating(m_bUpdating);
    const auto choose = [this](int id, int index) { ResetToDefault(id, index, GetSelection, SetSelection); };
    // Sends the defaults through SetSpin, so that 100 is accepted even when the current range, for
    // instance a printable width, does not contain it.
    const auto widening = [this](wxWindow*, int id, double value) { SetSpin(id, value); };
    const auto spin = [&](int id, double value) { ResetToDefault(id, value, GetDoubleValue, widening); };
    const auto check = [this](int id, bool value) { ResetToDefault(id, value, GetCheck, SetCheck); };
    if (ControlExists(m_pPage, Id::PresetChoice)
        && DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(0))) != kNoPreset) {
        SelectClientData(m_pPage, Id::PresetChoice, Data(kNoPreset));
        MarkModified(Id::PresetChoice);
    }
    choose(Id::ScaleModeChoice, ScaleMode::NoScaling);
    m_nScaleMode = ScaleMode::NoScaling;
    Enable(m_pPage, Id::SizeChoice, false);
    spin(Id::Width, 100.0);
    spin(Id::Height, 100.0);
    check(Id::KeepProportionCheck, true);
    // The toggle's own mark is set here because ShowProportion changes its look without marking
    // anything. It must happen before that call, while the old state can still be read.
    if (!GetToggleState(m_pPage, Id::ProportionToggle) && ControlExists(m_pPage, Id::ProportionToggle))
        MarkModified(Id::ProportionToggle);
    m_bKeepProportion = true;
    ShowProportion(true);
    for (int id : { Id::CropLeft, Id::CropRight, Id::CropTop, Id::CropBottom })
        spin(id, m_dCropDefault);
    choose(Id::RotationChoice, 0);
    m_nRotation = RotationMode::None;
    check(Id::MirrorHorizontal, false);
    check(Id::MirrorVertical, false);
    choose(Id::AlignHorizontal, Alignment::Start);
    spin(Id::OffsetHorizontal, m_dHOffsetDefault);
    choose(Id::AlignVertical, Alignment::Start);
    // The remembered alignment is reset too; otherwise a later change from roll to sheet media
    // would bring the old one back.
    m_nRememberedVAlign = Alignment::Start;
    spin(Id::OffsetVertical, m_dVOffsetDefault);
    check(Id::Invert, false);
    // Gives the fields the range, digits and % label of no scaling, after the mode member has been
    // set.
    ApplyScaleMode(ScaleMode::NoScaling);
    UpdateControlStates();
}

// ---- presets

void clPropertyPageLayout::ReloadPresetList()
{
    // Cleared in any case, so without ticket access the list is empty and not out of date.
    m_aPresets.DeleteEntries();
    if (m_pTicketAccess)
        GetPresetList(kTicketKindPageLayoutPreset, "Edit/PresetID", "Edit/PresetName", m_aPresets, -1, -1);
}

// "None" is put first, so row 0 stands for no preset; OnRemovePreset relies on this. An id that is
// no longer listed is dropped to -1, which selects that row.
void clPropertyPageLayout::FillPresetChoice()
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::PresetChoice);
    if (!choice)
        return;
    std::vector<ChoiceItem> items { { Translate("None"), kNoPreset } };
    bool listed = false;
    for (size_t i = 0; i < m_aPresets.GetCount(); ++i) {
        items.push_back({ m_aPresets[i].name, m_aPresets[i].id });
        listed = listed || m_aPresets[i].id == m_nPresetId;
    }
    PutChoiceItems(*choice, items);
    if (!listed)
        m_nPresetId = -1;
    SelectClientData(m_pPage, Id::PresetChoice, Data(m_nPresetId == -1 ? kNoPreset : m_nPresetId));
}

// The user's pick in the preset choice. A preset that cannot be read leaves the page as it was: its values, the
// preset it names and whether it counts as changed.
void clPropertyPageLayout::OnPresetPicked(bool modifiedBefore)
{
    const bool pickedBefore = m_bPresetPicked;
    m_bPresetPicked = true;
    const int preset = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kNoPreset)));
    if (preset == kNoPreset) {
        m_nPresetId = -1;
        // RestoreDefaults raises the same flag for itself. It is lowered before the call and set
        // to 1 again afterwards, because OnCommand is still running and the changes that follow
        // must not be taken for the user's.
        m_bUpdating = 0;
        RestoreDefaults();
        m_bUpdating = 1;
    } else if (LoadPreset(preset)) {
        // The preset shown, also when a later pick is refused (the ticket takes the choice's entry when saved).
        m_nPresetId = preset;
        // LoadPreset has filled only the members. m_bPresetPicked is already set, so the preset
        // choice is not rebuilt under the user's pick.
        MembersToControls();
        m_bUpdating = 1;
    } else {
        // Undoes the steps taken so far. m_nPresetId has not been changed yet, so filling the
        // refreshed list selects the earlier preset again.
        m_bPresetPicked = pickedBefore;
        if (!modifiedBefore)
            UnmarkModified(Id::PresetChoice);
        ReloadPresetList();
        FillPresetChoice();
        propertygroup::FrameBusy frameBusy(m_frame.dialogs);
        ShowPresetMessage(m_pPage, Translate("The chosen page layout preset no longer exists."),
            Translate("Page layout preset"), true);
    }
    UpdateControlStates();
}

// Reads a preset into the members and marks the controls, without touching what they show. All
// checks come before the first member is changed, so a false result leaves the values intact.
bool clPropertyPageLayout::LoadPreset(int presetId)
{
    if (!m_pTicketAccess)
        return false;
    ComGUIManager& com = *m_pTicketAccess;
    wxArrayInt presets;
    com.GetTicketIds(kTicketKindPageLayoutPreset, presets);
    // Gone meanwhile (removed by another client), or an id of another kind of ticket: nothing is read.
    if (presetId < 0 || presets.Index(presetId) == wxNOT_FOUND) {
        if (m_pLogger)
            m_pLogger->LogError(
                wxString::Format("Page layout preset %d not found; the page keeps its values", presetId));
        return false;
    }
    m_nScaleMode = com.GetTicketInt(kTicketKindPageLayoutPreset, presetId, "Edit/ScaleMode", 0);
    if (m_nScaleMode < 0 || m_nScaleMode > ScaleMode::Numeric)
        m_nScaleMode = ScaleMode::NoScaling;
    const bool percent = m_nScaleMode == ScaleMode::Percent;
    // The stored size is a percentage or millimetres depending on the preset's mode, so the mode
    // must be read first.
    m_dWidth = SizeValueFromMm(
        com.GetTicketDouble(kTicketKindPageLayoutPreset, presetId, "Edit/ScaleWidth", 100), percent, CurrentUnit());
    m_dHeight = SizeValueFromMm(
        com.GetTicketDouble(kTicketKindPageLayoutPreset, presetId, "Edit/ScaleHeight", 0), percent, CurrentUnit());
    m_bKeepProportion = com.GetTicketBool(kTicketKindPageLayoutPreset, presetId, "Edit/ScaleKeepingProportion", true);
    // A preset's crops are taken as stored and only converted to the unit; no turn, mirror or
    // scale is applied as it is for a job.
    m_crop.top = FromMm(com.GetTicketDouble(kTicketKindPageLayoutPreset, presetId, "Edit/Crop/TopMM", 0));
    m_crop.bottom = FromMm(com.GetTicketDouble(kTicketKindPageLayoutPreset, presetId, "Edit/Crop/BottomMM", 0));
    m_crop.left = FromMm(com.GetTicketDouble(kTicketKindPageLayoutPreset, presetId, "Edit/Crop/LeftMM", 0));
    m_crop.right = FromMm(com.GetTicketDouble(kTicketKindPageLayoutPreset, presetId, "Edit/Crop/RightMM", 0));
    m_nRotation = com.GetTicketInt(kTicketKindPageLayoutPreset, presetId, "Edit/RotationMode", 0);
    const int mirror = com.GetTicketInt(kTicketKindPageLayoutPreset, presetId, "Edit/Mirror", 0);
    m_bMirrorHorizontal = mirror == 1 || mirror == 3;
    m_bMirrorVertical = mirror == 2 || mirror == 3;
    m_dHOffset = FromMm(com.GetTicketDouble(
        kTicketKindPageLayoutPreset, presetId, "Edit/HorizontalMargin", std::max(0.0, m_dMarginLeft)));
    m_dVOffset = FromMm(
        com.GetTicketDouble(kTicketKindPageLayoutPreset, presetId, "Edit/VerticalMargin", std::max(0.0, m_dMarginTop)));
    m_bInvert = com.GetTicketBool(kTicketKindPageLayoutPreset, presetId, "Edit/Invert", false);
    // Marked so that the next save writes the loaded values to the page's own ticket; SaveToTicket
    // would otherwise skip them as unchanged.
    for (int id : { Id::ScaleModeChoice, Id::SizeChoice, Id::Width, Id::Height, Id::KeepProportionCheck, Id::CropTop,
             Id::CropBottom, Id::CropLeft, Id::CropRight, Id::RotationChoice, Id::MirrorHorizontal, Id::MirrorVertical,
             Id::AlignHorizontal, Id::OffsetHorizontal, Id::AlignVertical, Id::OffsetVertical, Id::Invert })
        MarkModified(id);
    return true;
}

void clPropertyPageLayout::SavePreset(int presetId)
{
    // Saves the members and not the fields, so the caller runs ControlsToMembers first. The name
    // is not written here; OnAddOrOverwritePreset stores it when it creates the ticket.
    if (!m_pTicketAccess || presetId < 0)
        return;
    ComGUIManager& com = *m_pTicketAccess;
    const bool percent = IsPercentCode(m_nScaleMode);
    const double w = SizeValueToMm(m_dWidth, percent, CurrentUnit());
    const double h = SizeValueToMm(m_dHeight, percent, CurrentUnit());
    com.SetTicketInt(kTicketKindPageLayoutPreset, presetId, "Edit/ScaleMode", StoredScaleMode(m_nScaleMode));
    // Factor and size get the same number, a percentage or millimetres depending on the mode, so
    // 50 % is stored as 50 in both.
    com.SetTicketDouble(kTicketKindPageLayoutPreset, presetId, "Edit/ScaleFactorX", w);
    com.SetTicketDouble(kTicketKindPageLayoutPreset, presetId, "Edit/ScaleWidth", w);
    com.SetTicketDouble(kTicketKindPageLayoutPreset, presetId, "Edit/ScaleFactorY", h);
    com.SetTicketDouble(kTicketKindPageLayoutPreset, presetId, "Edit/ScaleHeight", h);
    com.SetTicketBool(kTicketKindPageLayoutPreset, presetId, "Edit/ScaleKeepingProportion", m_bKeepProportion);
    com.SetTicketDouble(kTicketKindPageLayoutPreset, presetId, "Edit/Crop/LeftMM", ToMm(m_crop.left));
    com.SetTicketDouble(kTicketKindPageLayoutPreset, presetId, "Edit/Crop/RightMM", ToMm(m_crop.right));
    com.SetTicketDouble(kTicketKindPageLayoutPreset, presetId, "Edit/Crop/TopMM", ToMm(m_crop.top));
    com.SetTicketDouble(kTicketKindPageLayoutPreset, presetId, "Edit/Crop/BottomMM", ToMm(m_crop.bottom));
    com.SetTicketInt(kTicketKindPageLayoutPreset, presetId, "Edit/RotationMode", m_nRotation);
    com.SetTicketInt(kTicketKindPageLayoutPreset, presetId, "Edit/Mirror",
        (m_bMirrorHorizontal ? 1 : 0) + (m_bMirrorVertical ? 2 : 0));
    com.SetTicketBool(kTicketKindPageLayoutPreset, presetId, "Edit/Invert", m_bInvert);
}

void clPropertyPageLayout::OnAddOrOverwritePreset()
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::PresetChoice);
    if (!choice || !m_pTicketAccess)
        return;
    const wxArrayString entries = choice->GetStrings();
    const int selected = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kNoPreset)));
    const bool none = selected == kNoPreset;
    // With "None" chosen a new name is suggested; otherwise the name of the chosen preset, which
    // leads to the question about overwriting.
    const wxString suggestion = none
        ? SuggestPresetName(entries, Translate("Page Layout "), static_cast<int>(entries.GetCount()))
        : GetStringSelection(m_pPage, Id::PresetChoice, wxString());
    wxString name;
    {
        propertygroup::FrameBusy frameBusy(m_frame.dialogs);
        if (!AskPresetName(m_pPage, suggestion, Translate("Page Layout preset name:"), !none, name))
            return;
        // An empty entry is read as agreement with the suggestion.
        if (name.empty())
            name = suggestion;
        if (FindPresetEntry(entries, name) >= 0) {
            const wxString copy = MakePresetCopyName(entries, name, kPresetCopySuffix);
            const wxString question = Translate("Do you want to overwrite existing preset?") + "\n"
                + Translate("If not ") + "\"" + copy + "\"" + Translate(" will be created.");
            // Three outcomes: yes keeps the name and overwrites, no saves under the copy name,
            // anything else ends without a change.
            const int answer = AskPresetYesNo(nullptr, question, Translate("Preset name"));
            if (answer == kPresetAnswerNo)
                name = copy;
            else if (answer != kPresetAnswerYes)
                return;
        }
    }
    // Looked up again because the name may have become the copy name. A negative index now means
    // that a new preset has to be created.
    const int index = FindPresetEntry(entries, name);
    // The preset should hold what the page shows, including edits not yet taken over into the
    // members.
    ControlsToMembers();
    int presetId = -1;
    if (index < 0) {
        presetId = m_pTicketAccess->CreateTicket(kTicketKindPageLayoutPreset);
        // Leaves before a row is added, so the choice never offers a preset the server does not
        // have.
        if (presetId < 0) {
            propertygroup::FrameBusy frameBusy(m_frame.dialogs);
            ShowPresetMessage(m_pPage, Translate("The server did not create the preset."),
                Translate("Add or overwrite preset"), true);
            return;
        }
        choice->SetSelection(choice->Append(name, Data(presetId)));
        m_pTicketAccess->SetTicketString(kTicketKindPageLayoutPreset, presetId, "Edit/PresetName", name, -1, 1);
        m_aPresets.Add(presetId, name);
    } else {
        presetId = DataValue(choice->GetClientData(static_cast<unsigned int>(index)));
        if (presetId == kNoPreset) {
            // "None" stands for no preset: there is nothing to overwrite under its name.
            propertygroup::FrameBusy frameBusy(m_frame.dialogs);
            ShowPresetMessage(nullptr,
                name
                    + Translate(
                        " preset cannot be overwritten because you have selected the name of a default preset."),
                Translate("Add or overwrite preset"), false);
            return;
        }
        // The overwritten preset becomes the chosen one, even if another was selected when its
        // name was typed.
        choice->SetSelection(index);
    }
    m_nPresetId = presetId;
    m_presetName = name;
    MarkModified(Id::PresetChoice);
    SavePreset(presetId);
    UpdateControlStates();
}

void clPropertyPageLayout::OnRemovePreset()
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::PresetChoice);
    const int index = GetSelection(m_pPage, Id::PresetChoice, -1);
    const int presetId = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kNoPreset)));
    // "None" cannot be removed; the selected row is needed later to delete it from the choice.
    if (!choice || !m_pTicketAccess || index < 0 || presetId == kNoPreset)
        return;
    {
        propertygroup::FrameBusy frameBusy(m_frame.dialogs);
        if (AskPresetYesNo(m_pPage, Translate("Are you sure you want to delete the selected page layout preset?"),
                Translate("Deleting preset"))
            != kPresetAnswerYes)
            return;
    }
    // The ticket goes first and the row only after success, so a refused deletion leaves the
    // choice in agreement with the server.
    if (!m_pTicketAccess->DeleteTicket(kTicketKindPageLayoutPreset, presetId)) {
        propertygroup::FrameBusy frameBusy(m_frame.dialogs);
        ShowPresetMessage(
            m_pPage, Translate("The preset could not be deleted on the server."), Translate("Deleting preset"), true);
        return;
    }
    choice->Delete(static_cast<unsigned int>(index));
    // Row 0 is "None". The layout values stay as they are; the page merely stops naming a preset,
    // and the mark gets this saved.
    choice->SetSelection(0);
    m_nPresetId = -1;
    m_presetName.clear();
    ReloadPresetList();
    MarkModified(Id::PresetChoice);
    UpdateControlStates();
}

void clPropertyPageLayout::OnRevealPreset()
{
    const int presetId = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kNoPreset)));
    // Covers both forms of "no preset", the row's -2 and the member's -1.
    if (presetId < 0)
        return;
    RevealPresetPath(PresetTicketFilePath(m_pTicketAccess, "LPP_", presetId));
}
