/*
 * Carries changes both ways between the preview canvas and the property pages. Canvas notices and
 * layout commands enter through OnPreviewCommand, which reads the selection back from m_canvas and
 * writes it into the page fields through m_layout. Edits in the pages enter through
 * OnPageControlChanged, which offers each control to one handler family after another and ends in
 * a canvas call or a frame command sent through m_previewLink. The collaborators are shared raw
 * pointers that Clear sets to null, so the entry points test them, while the inner Show and
 * Refresh helpers rely on their callers having done so. Lengths read from the canvas are mostly
 * turned into the user's unit on their way to a field.
 */
#include "shell/clPreviewMediator.h"

#include "controls/wxSpinCtrlDbl.h"
#include "core/RollMedia.h"
#include "core/Units.h"
#include "preview/LayoutRecords.h"
#include "preview/PreviewMediatorLink.h"
#include "preview/PreviewMenuIds.h"
#include "preview/QELPreviewWindow.h"
#include "preview/SceneCommandCodes.h"
#include "properties/PropertiesColor.h"
#include "properties/clPropertyApplication.h"
#include "properties/color/clPropertyColorAdjustment.h"
#include "properties/layout/CollectionPage.h"
#include "properties/layout/FooterPage.h"
#include "properties/layout/clPropertyMarksExt.h"
#include "properties/layout/clPropertyPageLayout.h"
#include "properties/print/clPropertyMedia.h"
#include "properties/verify/VerifyIds.h"
#include "shell/MenuIds.h"

#include <wx/window.h>

#include <cmath>

namespace {

// The product type choice of the preferences' application page.
constexpr int kProductTypeControl = ApplicationId::ProductTypeChoice;

// Tests two separate code ranges, so it depends on the numeric order of the scene codes: a code
// inserted between either pair of bounds is treated as a zoom code and never reaches the notice
// families of OnPreviewCommand.
bool IsZoomCode(int code)
{
    return (code >= SceneCmdZoomIn && code <= SceneCmdActualSize)
        || (code >= SceneValZoom && code <= SceneCmdZoomOutStep);
}

// A number control of a page as millimetres; `fallback` when the page has no such control.
double ControlMillimetres(wxWindow* page, int id, double fallback)
{
    // A null page, a missing control and a control of another class all end in the fallback,
    // because dynamic_cast of a null pointer gives null again.
    wxWindow* control = page ? page->FindWindow(id) : nullptr;
    // The field holds a number in the user's current unit, so with inches chosen a value of 10
    // comes back as 254.
    if (auto* spin = dynamic_cast<wxSpinCtrlDbl*>(control))
        return ConvertToMm(spin->GetValue(), clUnits::GetInstance().GetUnit());
    return fallback;
}

// The placement record of the canvas and the one the collection page stores in a preset: the same twelve values.
CollectionPagePlacement ToPlacement(const PageSelectionProperties& record)
{
    // The sizes change their names here: width and height of the canvas record travel as scaleX
    // and scaleY. The copy is made field by field, so a value added to the records must be added
    // here and in FromPlacement, or it is lost when a preset is stored and applied again.
    CollectionPagePlacement placement;
    placement.sheetIndex = record.sheet;
    placement.pageIndex = record.pageIndex;
    placement.scaleX = record.width;
    placement.scaleY = record.height;
    placement.cropTop = record.cropTop;
    placement.cropBottom = record.cropBottom;
    placement.cropLeft = record.cropLeft;
    placement.cropRight = record.cropRight;
    placement.x = record.x;
    placement.y = record.y;
    placement.rotation = record.rotation;
    placement.mirror = record.mirror;
    return placement;
}

// The exact inverse of ToPlacement, so that a placement found by FindPagePlacement and given back
// to ApplyPagePlacement keeps all its values.
PageSelectionProperties FromPlacement(const CollectionPagePlacement& placement)
{
    PageSelectionProperties record;
    record.sheet = placement.sheetIndex;
    record.pageIndex = placement.pageIndex;
    record.width = placement.scaleX;
    record.height = placement.scaleY;
    record.cropTop = placement.cropTop;
    record.cropBottom = placement.cropBottom;
    record.cropLeft = placement.cropLeft;
    record.cropRight = placement.cropRight;
    record.x = placement.x;
    record.y = placement.y;
    record.rotation = placement.rotation;
    record.mirror = placement.mirror;
    return record;
}

} // namespace

// Only stores the pointers and calls nothing on them. The product type target, m_prefsColor, is
// not among the arguments.
clPreviewMediator::clPreviewMediator(const FrameTopicSet& frame, wxMenu* editMenu, wxWindow* previewToolBar,
    QELPreviewWindow* canvas, clPreviewLayoutTarget* layout, clPreviewColorSource* color, PropertiesPrint* print,
    PropertiesVerify* verify, CLogger* logger)
    : m_menus(frame.menus)
    , m_previewLink(frame.preview)
    , m_toolBar(previewToolBar)
    , m_editMenu(editMenu)
    , m_canvas(canvas)
    , m_layout(layout)
    , m_color(color)
    , m_print(print)
    , m_verify(verify)
    , m_logger(logger)
{
}

// Forgets the collaborators without deleting them. After this the public calls do nothing or
// answer with false or 0, so a late event from a page or the canvas finds no stale pointer here.
void clPreviewMediator::Clear()
{
    m_menus = nullptr;
    m_previewLink = nullptr;
    m_toolBar = nullptr;
    m_editMenu = nullptr;
    m_canvas = nullptr;
    m_layout = nullptr;
    m_color = nullptr;
    m_print = nullptr;
    m_prefsColor = nullptr;
    m_verify = nullptr;
    m_logger = nullptr;
}

// Converts for display only. Values sent to the canvas must not pass through here, since the
// canvas sizes and positions are taken as millimetres.
double clPreviewMediator::ToUnit(double mm)
{
    return clUnits::GetInstance().ConvertToCurrent(mm, kUnitMillimetre);
}

// Tells whether the page lies on its side, in which case the callers exchange the across and down
// values before showing them. The rotation starts at -1, so a canvas that leaves it unset counts
// as not turned. Needs m_canvas to be set.
bool clPreviewMediator::SelectionTurnedQuarter() const
{
    int rotation = -1, minimal = 0;
    m_canvas->GetSelectionRotation(rotation, minimal);
    return rotation == 90 || rotation == 270;
}

// Sends a layout item to the preview link. Without a link the command is dropped silently, and the
// callers go on to refresh their fields from the unchanged canvas.
void clPreviewMediator::ApplyFrameCommand(int command)
{
    if (m_previewLink)
        m_previewLink->ExecuteLayoutCommand(command);
}

// Reads the four crops back from the canvas instead of keeping a copy here, so the fields follow
// whatever the last command made of them. It tests neither m_canvas nor m_layout; each caller must
// have done so.
void clPreviewMediator::CropRefresh()
{
    float left = 0, right = 0, top = 0, bottom = 0;
    m_canvas->GetSelectionCrop(left, right, top, bottom, false);
    m_layout->SetPageLayoutControl(PageLayoutId::CropLeft, 0, left);
    m_layout->SetPageLayoutControl(PageLayoutId::CropRight, 0, right);
    m_layout->SetPageLayoutControl(PageLayoutId::CropTop, 0, top);
    m_layout->SetPageLayoutControl(PageLayoutId::CropBottom, 0, bottom);
}

// Brings the width and height fields in line with the selection, as percentages or as lengths
// depending on its scale mode. Like CropRefresh it needs both m_canvas and m_layout.
void clPreviewMediator::ScaleRefresh()
{
    int mode = 0;
    m_canvas->GetSelectionScaleMode(mode);
    if (mode == ScaleModeNone)
        return;
    // The modes that fit the page to the media have no typed size to show here, so only the mode
    // itself is passed on, with kNoValue in place of a number.
    if (mode != ScaleModeFactors && mode != ScaleModeAbsolute) {
        m_layout->SetPageLayoutPreviewValue(PageLayoutValue::ApplyScaleMode, mode, kNoValue);
        return;
    }
    double a = 0, b = 0;
    // Factors become percentages: 0.5 across and 0.25 down are shown as 50 and 25. In absolute
    // mode the page size in millimetres is converted to the user's unit instead.
    if (mode == ScaleModeFactors) {
        float fx = 0, fy = 0;
        m_canvas->GetSelectionScaleFactors(fx, fy, false);
        a = fx * 100.0;
        b = fy * 100.0;
    } else {
        float w = 0, h = 0;
        m_canvas->GetSelectedPageSize(w, h);
        a = ToUnit(w);
        b = ToUnit(h);
    }
    // Written as a negated test so that a NaN is refused along with zero and negative sizes; the
    // fields then keep what they show.
    if (!(a > 0 && b > 0))
        return;
    // The fields describe the page as it is seen. With a rotation of 90 or 270 the 50 and 25 of an
    // upright page are therefore shown as 25 and 50.
    if (SelectionTurnedQuarter())
        std::swap(a, b);
    m_layout->SetPageLayoutControl(PageLayoutId::Width, 0, a);
    m_layout->SetPageLayoutControl(PageLayoutId::Height, 0, b);
}

// The single entry for what happened on the canvas, also called by this class after its own
// commands to refresh the fields. The tests stand in order of need: zoom codes use only the canvas
// and the tool bar, the nesting notice only m_layout, and the families both m_layout and m_canvas.
void clPreviewMediator::OnPreviewCommand(int code)
{
    if (IsZoomCode(code)) {
        ShowZoomPercent();
        return;
    }
    if (!m_layout)
        return;
    // Handled before the canvas is tested, because the switch to manual layout concerns only the
    // collection page.
    if (code == PreviewNotice::NestingChanged) {
        m_layout->SwitchCollectionToManualLayout();
        return;
    }
    if (!m_canvas)
        return;
    // The families know disjoint codes; a code none knows changes nothing.
    for (const NoticeFamily family : { &clPreviewMediator::ShowSceneNotice, &clPreviewMediator::ShowScaleItem,
             &clPreviewMediator::ShowTurnItem, &clPreviewMediator::ShowAlignItem, &clPreviewMediator::ShowPageItem }) {
        // The first family that returns true ends the search. A family must therefore return true
        // for each code it handles, even when it found nothing to show.
        if ((this->*family)(code))
            return;
    }
}

void clPreviewMediator::ShowZoomPercent()
{
    if (!m_canvas || !m_toolBar)
        return;
    // The field is looked up by its id on every call, and a tool bar without it, or with another
    // kind of control there, is passed over.
    auto* field = dynamic_cast<wxSpinCtrlDbl*>(m_toolBar->FindWindow(PreviewToolBarId::ZoomField));
    const double percent = m_canvas->GetZoomPercent();
    // Written only when the number differs, so a field that already shows the canvas zoom is not
    // set again.
    if (field && field->GetValue() != percent)
        field->SetValue(percent);
}

int clPreviewMediator::SelectionScaleMode() const
{
    int mode = 0;
    m_canvas->GetSelectionScaleMode(mode);
    return mode;
}

// The size of the selected page in the user's unit, across and down as the page shows.
void clPreviewMediator::ShowSelectedSize(int codeAcross, int codeDown)
{
    // Sizes that are not positive leave the shown values alone, which covers a canvas that reports
    // no size for the selection.
    float w = 0, h = 0;
    m_canvas->GetSelectedPageSize(w, h);
    if (!(w > 0 && h > 0))
        return;
    double a = ToUnit(w), b = ToUnit(h);
    // The exchange happens after the conversion to the user's unit. A page of 210 by 297 mm turned
    // by 90 degrees is shown as 297 across and 210 down.
    if (SelectionTurnedQuarter())
        std::swap(a, b);
    m_layout->SetPageLayoutPreviewValue(codeAcross, 0, a);
    m_layout->SetPageLayoutPreviewValue(codeDown, 0, b);
}

// What the canvas changed on its own: the first page, its scale, crop, size and place.
bool clPreviewMediator::ShowSceneNotice(int code)
{
    switch (code) {
    case PreviewNotice::FirstPageLoaded:
        ShowFirstPageSize();
        return true;
    case PreviewNotice::ScaleOrCropChanged:
        RefitAfterScaleOrCrop();
        return true;
    case PreviewNotice::SizeChanged:
        ShowPreviewSize();
        return true;
    case PreviewNotice::PlacementChanged:
        ShowPlacement();
        return true;
    default:
        return false;
    }
}

// Shows the size only for an absolute scale without the minimal media setting; in the other cases
// the fields stay as they are.
void clPreviewMediator::ShowFirstPageSize()
{
    int rotation = 0, minimal = 0;
    m_canvas->GetSelectionRotation(rotation, minimal);
    if (SelectionScaleMode() == ScaleModeAbsolute && minimal == 0)
        ShowSelectedSize(PageLayoutValue::PreviewWidth, PageLayoutValue::PreviewHeight);
}

// A page fitted to the media is fitted again after its scale or crop changed, unless a crop is pending.
void clPreviewMediator::RefitAfterScaleOrCrop()
{
    // The refit runs through the preview link, so the canvas has its new scale before CropRefresh
    // reads the crops below. During a pending crop only the crop fields are brought up to date.
    if (!m_canvas->IsCropping()) {
        const int mode = SelectionScaleMode();
        if (mode == ScaleModeFitWidth)
            ApplyFrameCommand(LayoutItem::FitToMediaWidth);
        else if (mode == ScaleModeFitHeight)
            ApplyFrameCommand(LayoutItem::FitToMediaHeight);
        else if (mode == ScaleModeFitMedia)
            ApplyFrameCommand(LayoutItem::FitToMediaSize);
    }
    CropRefresh();
}

// The size measured in the preview: percentages for scale factors, else the size in the user's unit.
void clPreviewMediator::ShowPreviewSize()
{
    const int mode = SelectionScaleMode();
    // The mode is sent ahead of the numbers and for every mode, so that the page knows whether the
    // width and height that follow are lengths or percentages. Modes that get no numbers stop
    // after this line.
    m_layout->SetPageLayoutPreviewValue(PageLayoutValue::PreviewScaleMode, mode, kNoValue);
    if (mode == ScaleModeFitMedia || mode == ScaleModeAbsolute) {
        ShowSelectedSize(PageLayoutValue::PreviewWidth, PageLayoutValue::PreviewHeight);
        return;
    }
    if (mode != ScaleModeFactors)
        return;
    float fx = 0, fy = 0;
    m_canvas->GetSelectionScaleFactors(fx, fy, false);
    // Both factors must be positive before any percentage is shown; otherwise the mode alone has
    // been updated.
    if (!(fx > 0 && fy > 0))
        return;
    double a = fx * 100.0, b = fy * 100.0;
    if (SelectionTurnedQuarter())
        std::swap(a, b);
    m_layout->SetPageLayoutPreviewValue(PageLayoutValue::PreviewWidth, 0, a);
    m_layout->SetPageLayoutPreviewValue(PageLayoutValue::PreviewHeight, 0, b);
}

// The selection's alignment split into its two choices, and its offsets.
void clPreviewMediator::ShowPlacement()
{
    // The canvas gives one number for both directions and the page has two choices, each 0, 1 or
    // 2. A value of 5 gives horizontal 2 and vertical 1; a value of 7 gives horizontal 1 and
    // vertical 2. Anything not listed, including the initial -1, falls to 0 in both.
    int a = -1;
    m_canvas->GetSelectionAlignment(a);
    const int horizontal = (a == 1 || a == 5 || a == 8) ? 2 : ((a == 2 || a == 3 || a == 7) ? 1 : 0);
    const int vertical = (a == 3 || a == 4 || a == 5) ? 1 : ((a == 6 || a == 7 || a == 8) ? 2 : 0);
    m_layout->SetPageLayoutControl(PageLayoutId::AlignHorizontal, horizontal, kNoValue);
    m_layout->SetPageLayoutControl(PageLayoutId::AlignVertical, vertical, kNoValue);
    float x = 0, y = 0;
    m_canvas->GetSelectionPosition(x, y);
    m_layout->SetPageLayoutControl(PageLayoutId::OffsetHorizontal, 0, ToUnit(x));
    m_layout->SetPageLayoutControl(PageLayoutId::OffsetVertical, 0, ToUnit(y));
}

// Shows a scale item chosen elsewhere, such as in a menu, on the page. It only reflects the state;
// the command itself has already been sent to the canvas by another path.
bool clPreviewMediator::ShowScaleItem(int code)
{
    switch (code) {
    case LayoutItem::NoScaling:
    case LayoutItem::FitToMediaSize:
    case LayoutItem::FitToMediaWidth:
    case LayoutItem::FitToMediaHeight:
        // The choice index is the distance from NoScaling, so the order of the entries in the
        // page's list must match the numbering of these items. ApplyScaleChoice adds the same
        // distance back.
        m_layout->SetPageLayoutControl(PageLayoutId::ScaleModeChoice, code - LayoutItem::NoScaling, kNoValue);
        CropRefresh();
        return true;
    case LayoutItem::Proportional: {
        int state = 0;
        // The toggle shows the state read from the selection, not the opposite of what it showed
        // before, so the page cannot drift away from the canvas.
        m_canvas->GetSelectionKeepProportion(state, false);
        m_layout->SetPageLayoutControl(PageLayoutId::ProportionToggle, state, kNoValue);
        CropRefresh();
        return true;
    }
    default:
        return false;
    }
}

// The rotation and mirror items: the choice shows what the selection has now.
bool clPreviewMediator::ShowTurnItem(int code)
{
    switch (code) {
    case LayoutItem::NoRotation:
    case LayoutItem::Rotate90:
    case LayoutItem::Rotate180:
    case LayoutItem::Rotate270:
    case LayoutItem::MinimalMediaConsumption:
        ShowRotation();
        return true;
    case LayoutItem::MirrorHorizontally:
    case LayoutItem::MirrorVertically: {
        int horizontal = 0, vertical = 0;
        m_canvas->GetSelectionMirror(horizontal, vertical);
        // Both mirror states are read in one call, but only the choice that belongs to this item
        // is written.
        const bool across = code == LayoutItem::MirrorHorizontally;
        m_layout->SetPageLayoutControl(across ? PageLayoutId::MirrorHorizontal : PageLayoutId::MirrorVertical,
            across ? horizontal : vertical, kNoValue);
        CropRefresh();
        return true;
    }
    default:
        return false;
    }
}

// Chooses the entry from the angle and the minimal media flag, then refreshes size and crop,
// because a quarter turn exchanges the width and height that the fields show. The canvas must
// already have the new rotation when this runs.
void clPreviewMediator::ShowRotation()
{
    int rotation = 0, minimal = 0;
    m_canvas->GetSelectionRotation(rotation, minimal);
    int choice = 0;
    // With minimal media on, a page that was turned to 90 or 270 is shown under that angle, and
    // any other angle as the minimal media entry. With rotation 270 and minimal 1 the choice is
    // ThreeQuarters, with rotation 0 it is MinimalMedia.
    if (minimal == 1)
        choice = rotation == 90 ? RotationMode::Quarter
                                : (rotation == 270 ? RotationMode::ThreeQuarters : RotationMode::MinimalMedia);
    else
        choice = (rotation == 90) ? RotationMode::Quarter
            : (rotation == 180)   ? RotationMode::Half
            : (rotation == 270)   ? RotationMode::ThreeQuarters
                                  : RotationMode::None;
    m_layout->SetPageLayoutControl(PageLayoutId::RotationChoice, choice, kNoValue);
    ScaleRefresh();
    CropRefresh();
}

// An alignment item: the choice, and the margin the page now measures from.
bool clPreviewMediator::ShowAlignItem(int code)
{
    float left = 0, top = 0, right = 0, bottom = 0;
    switch (code) {
    case LayoutItem::AlignLeft:
    case LayoutItem::AlignCenterHorizontally:
    case LayoutItem::AlignRight:
        // Margins are fetched inside the matching cases only, so a code of another family passes
        // through without touching the canvas.
        m_canvas->GetMediaMargins(left, top, right, bottom);
        m_layout->SetPageLayoutControl(PageLayoutId::AlignHorizontal, code - LayoutItem::AlignLeft, kNoValue);
        // The offset shown is the right margin for AlignRight and the left one for the two other
        // items, converted to the user's unit.
        m_layout->SetPageLayoutControl(
            PageLayoutId::OffsetHorizontal, 0, ToUnit(code == LayoutItem::AlignRight ? right : left));
        return true;
    case LayoutItem::AlignTop:
    case LayoutItem::AlignCenterVertically:
    case LayoutItem::AlignBottom:
        m_canvas->GetMediaMargins(left, top, right, bottom);
        m_layout->SetPageLayoutControl(PageLayoutId::AlignVertical, code - LayoutItem::AlignTop, kNoValue);
        m_layout->SetPageLayoutControl(
            PageLayoutId::OffsetVertical, 0, ToUnit(code == LayoutItem::AlignBottom ? bottom : top));
        return true;
    default:
        return false;
    }
}

// The last family in the search of OnPreviewCommand: inversion is read back from the selection,
// while a reset goes on to ShowResetPage.
bool clPreviewMediator::ShowPageItem(int code)
{
    if (code == LayoutItem::Invert) {
        int state = 0;
        m_canvas->GetSelectionInvert(state);
        m_layout->SetPageLayoutControl(PageLayoutId::Invert, state, kNoValue);
        return true;
    }
    if (code != LayoutItem::ResetPage)
        return false;
    ShowResetPage();
    return true;
}

// A reset page: full size in proportion, no crop, turn, mirror or inversion, at the top left margins.
void clPreviewMediator::ShowResetPage()
{
    // Only the margins are read from the canvas; the other values are the fixed defaults of a
    // reset page. If the reset on the canvas gets other defaults, they must be changed here too,
    // or the fields show something the page does not have.
    float left = 0, top = 0, right = 0, bottom = 0;
    m_canvas->GetMediaMargins(left, top, right, bottom);
    m_layout->SetPageLayoutControl(PageLayoutId::ScaleModeChoice, 0, kNoValue);
    m_layout->SetPageLayoutControl(PageLayoutId::Width, 0, 100.0);
    m_layout->SetPageLayoutControl(PageLayoutId::Height, 0, 100.0);
    m_layout->SetPageLayoutControl(PageLayoutId::KeepProportionCheck, 1, kNoValue);
    // The crops carry a number, while the choices in the next loop carry only an index and pass
    // kNoValue as their number.
    for (const int id :
        { PageLayoutId::CropLeft, PageLayoutId::CropRight, PageLayoutId::CropTop, PageLayoutId::CropBottom })
        m_layout->SetPageLayoutControl(id, 0, 0.0);
    for (const int id : { PageLayoutId::RotationChoice, PageLayoutId::MirrorHorizontal, PageLayoutId::MirrorVertical })
        m_layout->SetPageLayoutControl(id, 0, kNoValue);
    m_layout->SetPageLayoutControl(PageLayoutId::AlignHorizontal, 0, kNoValue);
    m_layout->SetPageLayoutControl(PageLayoutId::OffsetHorizontal, 0, ToUnit(left));
    m_layout->SetPageLayoutControl(PageLayoutId::AlignVertical, 0, kNoValue);
    m_layout->SetPageLayoutControl(PageLayoutId::OffsetVertical, 0, ToUnit(top));
    m_layout->SetPageLayoutControl(PageLayoutId::Invert, 0, kNoValue);
}

// Passes colour settings from the colour page to the selection and marks the layout as modified.
// Nothing is sent or marked when the page cannot deliver its values.
void clPreviewMediator::ColorAdjustmentChanged(int controlId)
{
    if (!m_canvas || !m_color)
        return;
    ColorAdjustmentSettings values;
    if (!m_color->GetAdjustmentValues(values))
        return;
    // A preset or a reset replaces the settings as a whole, so the complete set is applied and no
    // value is left as it was.
    if (controlId == ColorAdjustmentId::PresetChoice || controlId == ColorAdjustmentId::ResetButton) {
        m_canvas->ApplyColorAdjustment(values);
        m_canvas->SetLayoutModified(true);
        return;
    }
    // For a single field the change carries just that value, so selected pages that differ in the
    // other values keep their differences. Enabled and mode go along in every case.
    ColorAdjustmentSettings change;
    change.enabled = values.enabled;
    change.mode = values.mode;
    // Every number of the settings must be listed here. One left out would keep its initial value
    // instead of kUnchanged and would be written to all selected pages.
    int* const fields[] = { &change.cyan, &change.magenta, &change.yellow, &change.black, &change.red, &change.green,
        &change.blue, &change.brightness, &change.contrast, &change.saturation, &change.sharpen };
    for (int* field : fields)
        *field = kUnchanged;
    struct Row {
        int id;
        int ColorAdjustmentSettings::*value;
    };
    // Ties each field's id to the member it edits. After an edit of CyanField only change.cyan
    // holds a real value, and the other ten numbers stay kUnchanged.
    static const Row kRows[] = { { ColorAdjustmentId::CyanField, &ColorAdjustmentSettings::cyan },
        { ColorAdjustmentId::MagentaField, &ColorAdjustmentSettings::magenta },
        { ColorAdjustmentId::YellowField, &ColorAdjustmentSettings::yellow },
        { ColorAdjustmentId::BlackField, &ColorAdjustmentSettings::black },
        { ColorAdjustmentId::RedField, &ColorAdjustmentSettings::red },
        { ColorAdjustmentId::GreenField, &ColorAdjustmentSettings::green },
        { ColorAdjustmentId::BlueField, &ColorAdjustmentSettings::blue },
        { ColorAdjustmentId::BrightnessField, &ColorAdjustmentSettings::brightness },
        { ColorAdjustmentId::ContrastField, &ColorAdjustmentSettings::contrast },
        { ColorAdjustmentId::SaturationField, &ColorAdjustmentSettings::saturation },
        { ColorAdjustmentId::SharpnessField, &ColorAdjustmentSettings::sharpen } };
    for (const Row& row : kRows)
        if (row.id == controlId)
            change.*row.value = values.*row.value;
    m_canvas->ApplyColorAdjustmentChange(change, kUnchanged);
    m_canvas->SetLayoutModified(true);
}

// Applies a typed width or height and, when the proportion is kept, works out the other side from
// the present ratio. The number is a percentage in factor mode and millimetres in the width,
// height and absolute modes. The menu checks are updated at the end even without a canvas or page
// window.
void clPreviewMediator::SizeChanged(int controlId, wxWindow* pageWindow, int intValue, double value)
{
    const bool first = controlId == PageLayoutId::Width;
    const int pairedId = first ? PageLayoutId::Height : PageLayoutId::Width;
    if (m_canvas && pageWindow) {
        int mode = 0;
        m_canvas->GetSelectionScaleMode(mode);
        int keep = 0;
        m_canvas->GetSelectionKeepProportion(keep, false);
        const bool quarter = SelectionTurnedQuarter();
        if (mode == ScaleModeFactors) {
            float fx = 0, fy = 0;
            m_canvas->GetSelectionScaleFactors(fx, fy, false);
            if (keep != 0 && fx > 0 && fy > 0) {
                // The ratio comes from the factors before the edit. With 0.5 across and 0.25 down,
                // a width of 80 gives 80 * 0.5 = 40 for the height, sent to the canvas as 0.4. On
                // a quarter turned page the fields show 25 and 50, so the ratio is inverted: a
                // width of 40 gives a height of 80.
                const double ratio = first ? (quarter ? fx / fy : fy / fx) : (quarter ? fy / fx : fx / fy);
                const double other = value * ratio;
                if (m_layout)
                    m_layout->SetPageLayoutControl(pairedId, 0, other);
                m_canvas->SetPageValue(
                    first ? SceneValScaleDown : SceneValScaleAcross, static_cast<float>(other / 100), false);
            }
            // The paired value goes first with false as the last argument, and the typed one
            // follows with true. Keep this order: the ratio was taken from the old values, and
            // both must be in place before the refresh below.
            m_canvas->SetPageValue(
                first ? SceneValScaleAcross : SceneValScaleDown, static_cast<float>(value / 100), true);
        } else if (mode == ScaleModeFitWidth || mode == ScaleModeFitHeight || mode == ScaleModeAbsolute) {
            float w = 0, h = 0;
            m_canvas->GetSelectedPageSize(w, h);
            if (keep != 0 && w > 0 && h > 0) {
                // The same rule with lengths: a page of 200 by 100 mm typed to a width of 300 gets
                // a height of 300 * 0.5 = 150 mm. The result stays in millimetres for the canvas
                // and is converted only for the field.
                const double ratio = first ? (quarter ? w / h : h / w) : (quarter ? h / w : w / h);
                const double other = value * ratio;
                if (m_layout)
                    m_layout->SetPageLayoutControl(pairedId, 0, ToUnit(other));
                // With an intValue of 1 only the paired field is updated. The canvas, the refit
                // and the menu checks are left alone.
                if (intValue == 1)
                    return;
                m_canvas->SetPageValue(first ? SceneValHeight : SceneValWidth, static_cast<float>(other), false);
            }
            m_canvas->SetPageValue(first ? SceneValWidth : SceneValHeight, static_cast<float>(value), true);
        }
        // Goes through the ordinary notice, so a page fitted to the media is fitted again and the
        // crop fields are read back from the canvas.
        OnPreviewCommand(PreviewNotice::ScaleOrCropChanged);
    }
    if (m_menus)
        m_menus->UpdateScaleMenuChecks();
}

// The entry for every edited control. Product type and colour controls are sorted out first, then
// the families are asked in turn, and what remains is tried as a mark, footer or strip control.
void clPreviewMediator::OnPageControlChanged(
    int controlId, wxWindow* pageWindow, int intValue, double realValue, const wxString& text, int sheetLevel)
{
    if (controlId == kProductTypeControl) {
        // The product type belongs to the preferences and not to the selected pages, so it ends
        // here and never reaches the canvas.
        if (m_prefsColor)
            m_prefsColor->SelectProductTypePreset(intValue);
        return;
    }
    if (ColorControlChanged(controlId))
        return;
    // Bundles the arguments so that all families share one signature and can stand in one table.
    // Any sheetLevel other than 0 means the control acts on the sheet instead of the page.
    const PageControlChange change { controlId, pageWindow, intValue, realValue, text, sheetLevel != 0 };
    // The families know disjoint controls; the first that knows the control handles it.
    for (const ControlFamily family : { &clPreviewMediator::ScaleControlChanged, &clPreviewMediator::TurnControlChanged,
             &clPreviewMediator::PlaceControlChanged, &clPreviewMediator::CollectionControlChanged }) {
        if ((this->*family)(change))
            return;
    }
    // This test guards the whole branch: SetFooterOrStrip uses m_canvas without testing it again.
    if (m_canvas)
        MarksControlChanged(change);
}

// A colour adjustment field changes that value on the selected pages; a slider or the preset all of them.
bool clPreviewMediator::ColorControlChanged(int controlId)
{
    switch (controlId) {
    case ColorAdjustmentId::PresetChoice:
    case ColorAdjustmentId::ResetButton:
    case ColorAdjustmentId::CyanField:
    case ColorAdjustmentId::MagentaField:
    case ColorAdjustmentId::YellowField:
    case ColorAdjustmentId::BlackField:
    case ColorAdjustmentId::RedField:
    case ColorAdjustmentId::GreenField:
    case ColorAdjustmentId::BlueField:
    case ColorAdjustmentId::BrightnessField:
    case ColorAdjustmentId::ContrastField:
    case ColorAdjustmentId::SaturationField:
    case ColorAdjustmentId::SharpnessField:
        ColorAdjustmentChanged(controlId);
        return true;
    case ColorAdjustmentId::SharpnessSlider:
    case ColorAdjustmentId::BrightnessSlider:
    case ColorAdjustmentId::ContrastSlider:
    case ColorAdjustmentId::SaturationSlider:
    case ColorAdjustmentId::CyanSlider:
    case ColorAdjustmentId::MagentaSlider:
    case ColorAdjustmentId::YellowSlider:
    case ColorAdjustmentId::BlackSlider:
    case ColorAdjustmentId::RedSlider:
    case ColorAdjustmentId::GreenSlider:
    case ColorAdjustmentId::BlueSlider:
        ColorAdjustmentChanged(0);
        return true;
    default:
        return false;
    }
}

// The scale mode, proportion, size and crop controls of the page.
bool clPreviewMediator::ScaleControlChanged(const PageControlChange& change)
{
    switch (change.id) {
    case PageLayoutId::ScaleModeChoice:
    case PageLayoutId::SizeChoice:
        ApplyScaleChoice(change.intValue);
        return true;
    case PageLayoutId::KeepProportionCheck:
    case PageLayoutId::ProportionToggle:
        // Both controls send the same toggle command without the state they show; the notice that
        // follows a change reads the real state back.
        ApplyFrameCommand(LayoutItem::Proportional);
        return true;
    case PageLayoutId::Width:
    case PageLayoutId::Height:
        SizeChanged(change.id, change.window, change.intValue, change.realValue);
        return true;
    case PageLayoutId::CropLeft:
    case PageLayoutId::CropRight:
    case PageLayoutId::CropTop:
    case PageLayoutId::CropBottom:
        CropControlChanged(change.id, static_cast<float>(change.realValue));
        return true;
    default:
        return false;
    }
}

// Turns the index of the size list into a layout command. Indexes 0 to 3 are added to NoScaling, 4
// and 5 have commands of their own, and any other index sends nothing but still refreshes the crop
// fields.
void clPreviewMediator::ApplyScaleChoice(int choice)
{
    if (choice >= 0 && choice <= 3)
        ApplyFrameCommand(LayoutItem::NoScaling + choice);
    else if (choice == 4 || choice == 5)
        ApplyFrameCommand(choice == 4 ? LayoutItem::ScaleFromMediator1 : LayoutItem::ScaleFromMediator2);
    OnPreviewCommand(PreviewNotice::ScaleOrCropChanged);
}

// A typed crop reaches the same side on the canvas; the field shows the crop the canvas could apply.
void clPreviewMediator::CropControlChanged(int controlId, float crop)
{
    if (!m_canvas)
        return;
    const int code = controlId == PageLayoutId::CropLeft ? SceneValCropLeft
        : controlId == PageLayoutId::CropRight           ? SceneValCropRight
        : controlId == PageLayoutId::CropTop             ? SceneValCropTop
                                                         : SceneValCropBottom;
    // The canvas may limit the crop and returns what it used. If 50 was typed and 30 comes back,
    // the field is set to 30; an accepted value is not written again, which leaves the user's
    // typing undisturbed.
    const float applied = m_canvas->SetPageValue(code, crop, true);
    if (applied != crop && m_layout)
        m_layout->SetPageLayoutControl(controlId, 0, applied);
}

// A shortcut for the handlers that need no result from the canvas and may run without one.
void clPreviewMediator::SetCanvasPageValue(int code, float value)
{
    if (m_canvas)
        m_canvas->SetPageValue(code, value, true);
}

// The rotation choice and the mirror checks.
bool clPreviewMediator::TurnControlChanged(const PageControlChange& change)
{
    switch (change.id) {
    case PageLayoutId::RotationChoice:
        ApplyRotationChoice(change.intValue);
        return true;
    case PageLayoutId::MirrorHorizontal:
    case PageLayoutId::MirrorVertical:
        SetCanvasPageValue(
            change.id == PageLayoutId::MirrorHorizontal ? SceneValMirrorHorizontally : SceneValMirrorVertically,
            static_cast<float>(change.intValue));
        // SetCanvasPageValue tests the canvas itself, but CropRefresh does not, hence the test of
        // both pointers here.
        if (m_canvas && m_layout)
            CropRefresh();
        return true;
    default:
        return false;
    }
}

// Looks the choice up in a table, because the values of RotationMode need not follow the order of
// the layout items. An unknown choice sends no command. The command must come before the two
// refreshes, which read the new rotation from the canvas.
void clPreviewMediator::ApplyRotationChoice(int choice)
{
    static const int kChoices[][2]
        = { { RotationMode::None, LayoutItem::NoRotation }, { RotationMode::Quarter, LayoutItem::Rotate90 },
              { RotationMode::Half, LayoutItem::Rotate180 }, { RotationMode::ThreeQuarters, LayoutItem::Rotate270 },
              { RotationMode::MinimalMedia, LayoutItem::MinimalMediaConsumption } };
    for (const auto& row : kChoices)
        if (row[0] == choice)
            ApplyFrameCommand(row[1]);
    if (m_canvas && m_layout) {
        ScaleRefresh();
        CropRefresh();
    }
}

// The alignment choices, the offsets and the inversion.
bool clPreviewMediator::PlaceControlChanged(const PageControlChange& change)
{
    switch (change.id) {
    case PageLayoutId::AlignHorizontal:
    case PageLayoutId::AlignVertical:
        // A choice outside the range, such as the -1 of a list without a selection, is accepted as
        // handled but sends nothing; added to the base it would name some unrelated command.
        if (change.intValue >= Alignment::Start && change.intValue <= Alignment::End) {
            const int command
                = (change.id == PageLayoutId::AlignHorizontal ? LayoutItem::AlignLeft : LayoutItem::AlignTop)
                + change.intValue;
            // The command moves the page first, then the same code goes through OnPreviewCommand,
            // where ShowAlignItem writes the choice and the matching margin into the offset field.
            ApplyFrameCommand(command);
            OnPreviewCommand(command);
        }
        return true;
    case PageLayoutId::OffsetHorizontal:
    case PageLayoutId::OffsetVertical:
        SetCanvasPageValue(change.id == PageLayoutId::OffsetHorizontal ? SceneValPositionX : SceneValPositionY,
            static_cast<float>(change.realValue));
        // A typed offset can change which menu items hold for the page, so their checks are
        // brought up to date after the canvas has the new position.
        if (m_menus)
            m_menus->UpdateScaleMenuChecks();
        return true;
    case PageLayoutId::Invert:
        ApplyFrameCommand(LayoutItem::Invert);
        return true;
    default:
        return false;
    }
}

// The collection's manual layout and its gaps between pages.
bool clPreviewMediator::CollectionControlChanged(const PageControlChange& change)
{
    switch (change.id) {
    case CollectionId::ManualLayout:
        if (m_canvas)
            m_canvas->SetManualLayout(change.intValue != 0);
        // The menu states are updated even when there is no canvas, since the two targets are
        // independent.
        if (m_menus)
            m_menus->UpdateLayoutMenuStates();
        return true;
    case CollectionId::HorizontalGap:
    case CollectionId::VerticalGap: {
        if (!m_canvas)
            return true;
        const float real = static_cast<float>(change.realValue);
        float horizontal = 0, vertical = 0;
        // The canvas takes both gaps at once, so the one that was not edited is read first and
        // handed back unchanged. With gaps of 5 and 3, a horizontal edit to 8 sets 8 and 3.
        m_canvas->GetNestingGaps(horizontal, vertical);
        m_canvas->SetNestingGaps(change.id == CollectionId::HorizontalGap ? real : horizontal,
            change.id == CollectionId::VerticalGap ? real : vertical);
        return true;
    }
    default:
        return false;
    }
}

// The crop marks, footer and control strip controls, of the page or of the sheet; the collection is laid out
// again after each.
void clPreviewMediator::MarksControlChanged(const PageControlChange& change)
{
    // Both results are stored before they are combined. Putting the calls directly into the
    // condition would skip the second one whenever the first returned true.
    const bool mark = SetMarkValue(change);
    const bool item = SetFooterOrStrip(change);
    if ((mark || item) && m_layout)
        m_layout->RearrangeCollection();
}

// Finds the control in a table that gives one scene code for the page and one for the sheet. The
// integer flag tells which number of the change counts: choices and checks come in intValue,
// lengths in realValue. A new mark control needs only a new row.
bool clPreviewMediator::SetMarkValue(const PageControlChange& change)
{
    struct MarkRow {
        int id;
        int page, sheet;
        bool integer;
    };
    static const MarkRow kMarks[] = {
        { CropMarksId::TypeChoice, SceneValCropMarkType, SceneValSheetCropMarkType, true },
        { CropMarksId::Width, SceneValCropMarkLineWidth, SceneValSheetCropMarkLineWidth, false },
        { CropMarksId::Length, SceneValCropMarkLength, SceneValSheetCropMarkLength, false },
        { CropMarksId::Gap, SceneValCropMarkGap, SceneValSheetCropMarkGap, false },
        { CropMarksId::Bleed, SceneValCropMarkBleed, SceneValSheetCropMarkBleed, false },
        { FooterId::TypeChoice, SceneValFooterType, SceneValSheetFooterType, true },
        { FooterId::FileName, SceneValFooterShowFileName, SceneValSheetFooterShowFileName, true },
        { FooterId::DateTime, SceneValFooterShowDateTime, SceneValSheetFooterShowDateTime, true },
        { FooterId::FontSize, SceneValFooterFontSize, SceneValSheetFooterFontSize, true },
        { FooterId::Distance, SceneValFooterGap, SceneValSheetFooterGap, false },
    };
    bool handled = false;
    for (const MarkRow& row : kMarks) {
        if (row.id != change.id)
            continue;
        // For CropMarksId::Width at sheet level this sends realValue under
        // SceneValSheetCropMarkLineWidth; at page level the same control uses
        // SceneValCropMarkLineWidth.
        SetCanvasPageValue(change.sheet ? row.sheet : row.page,
            row.integer ? static_cast<float>(change.intValue) : static_cast<float>(change.realValue));
        handled = true;
    }
    return handled;
}

// The footer's text and logo, and the control strip charts.
bool clPreviewMediator::SetFooterOrStrip(const PageControlChange& change)
{
    const int id = change.id;
    const bool sheet = change.sheet;
    // Only 1 counts as switched on. In any other state the text and logo branches send an empty
    // string in place of the text.
    const bool on = change.intValue == 1;
    if (id == FooterId::CustomTextCheck || id == FooterId::CustomText) {
        m_canvas->SetFooterItem(
            sheet ? SceneItemSheetComment : SceneItemPageComment, on ? change.text : wxString(), true);
        return true;
    }
    if (id == FooterId::ImageCheck || id == FooterId::ImageChoice || id == FooterId::ChooseImage) {
        m_canvas->SetFooterItem(sheet ? SceneItemSheetLogo : SceneItemPageLogo, on ? change.text : wxString(), true);
        return true;
    }
    if (id != ControlStripId::ChartChoice && id != ControlStrip2Id::ChartChoice)
        return false;
    // The strip is selected before the show or hide command and its chart, since neither of those
    // calls names the strip it is meant for. The first strip has number 1 here and the other 0.
    m_canvas->SetActiveControlStrip(id == ControlStripId::ChartChoice ? 1 : 0);
    // A negative index means that no chart is chosen: the strip is hidden and no chart name is
    // sent. Otherwise the strip is shown first and then given the chart in change.text.
    if (change.intValue >= 0)
        m_canvas->RunCommand(sheet ? SceneCmdShowSheetStrip : SceneCmdShowStripOnPages);
    else
        m_canvas->RunCommand(sheet ? SceneCmdHideSheetStrip : SceneCmdHideStripOnPages);
    if (change.intValue >= 0)
        m_canvas->SetFooterItem(sheet ? SceneItemSheetStrip : SceneItemPageStrip, change.text, true);
    return true;
}

void clPreviewMediator::OnMediaSizeChanged(
    int controlId, wxWindow* pageWindow, int roll, double left, double top, double right, double bottom)
{
    // Other controls of the media page do not change the geometry and are ignored, so the canvas
    // is not set up again for them.
    if (controlId != MediaSizePageId::SourceChoice && controlId != MediaSizePageId::FormatChoice
        && controlId != MediaSizePageId::Width && controlId != MediaSizePageId::Height
        && controlId != MediaSizePageId::Borderless)
        return;
    if (!m_canvas || !pageWindow)
        return;
    // Read from the controls and not from the arguments, so that a change of the source or format
    // takes the size the page now shows. A page without these controls counts as 297 by 420 mm.
    const double width = ControlMillimetres(pageWindow, MediaSizePageId::Width, 297);
    const double height = ControlMillimetres(pageWindow, MediaSizePageId::Height, 420);
    // Media count as a roll when the caller says so or when the height reaches kRollMediaHeightMm,
    // even if roll is 0.
    const bool isRoll = roll != 0 || height >= kRollMediaHeightMm;
    if (!(width > 0 && height > 0))
        return;
    m_canvas->SetMediaGeometry(static_cast<float>(width), static_cast<float>(height), isRoll, static_cast<float>(left),
        static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom));
    // The layout side gets the same size and margins after the canvas, and is told whether the
    // borderless control caused the change.
    if (m_layout)
        m_layout->SetMediaSize(width, height, left, top, right, bottom, controlId == MediaSizePageId::Borderless);
}

// Collects the state of the selection in the form the page layout uses, with lengths in the user's
// unit. Without a canvas only scaleMode and keepProportion are reset, so the caller must have set
// the other values beforehand.
void clPreviewMediator::GetSelectionProperties(PlacedPagesLayout& values)
{
    values.scaleMode = 0;
    values.keepProportion = false;
    if (!m_canvas)
        return;
    m_canvas->GetSelectionScaleMode(values.scaleMode);
    float fx = 0, fy = 0;
    m_canvas->GetSelectionScaleFactors(fx, fy, false);
    // The plain factors are a first filling. They are replaced below by percentages or lengths,
    // but only if both numbers are positive and m_layout is set.
    values.width = fx;
    values.height = fy;
    const bool quarter = SelectionTurnedQuarter();
    if (values.scaleMode == ScaleModeFactors) {
        if (fx > 0 && fy > 0 && m_layout) {
            values.width = fx * 100.0;
            values.height = fy * 100.0;
            // Factors of 0.5 and 0.25 give 50 and 25, and on a quarter turned page 25 and 50, as
            // in ScaleRefresh.
            if (quarter)
                std::swap(values.width, values.height);
        }
    } else {
        float w = 0, h = 0;
        m_canvas->GetSelectedPageSize(w, h);
        if (w > 0 && h > 0 && m_layout) {
            values.width = ToUnit(w);
            values.height = ToUnit(h);
            if (quarter)
                std::swap(values.width, values.height);
        }
    }
    int degrees = 0, minimal = 0;
    m_canvas->GetSelectionRotation(degrees, minimal);
    // Angles become indexes, 90 as 1, 180 as 2 and 270 as 3. With minimal media on, the value is
    // 16 whatever the angle is, unlike ShowRotation, which still tells 90 and 270 apart.
    if (minimal == 0)
        values.rotation = degrees == 90 ? 1 : degrees == 180 ? 2 : degrees == 270 ? 3 : 0;
    else
        values.rotation = minimal == 1 ? 16 : 0;
    int horizontal = 0, vertical = 0;
    m_canvas->GetSelectionMirror(horizontal, vertical);
    // Two flags in one number: horizontal adds 1 and vertical adds 2, so a page mirrored both ways
    // gives 3.
    values.mirror = horizontal + 2 * vertical;
    m_canvas->GetSelectionCrop(values.cropLeft, values.cropRight, values.cropTop, values.cropBottom, false);
    // The crops are converted in place after the canvas has filled them in millimetres, so this
    // loop must run exactly once for each reading.
    for (float* crop : { &values.cropTop, &values.cropBottom, &values.cropLeft, &values.cropRight })
        *crop = static_cast<float>(ToUnit(*crop));
    m_canvas->GetSelectionAlignment(values.alignment);
    m_canvas->GetSelectionPosition(values.x, values.y);
    values.x = static_cast<float>(ToUnit(values.x));
    values.y = static_cast<float>(ToUnit(values.y));
    int state = 0;
    m_canvas->GetSelectionInvert(state);
    // Only a state of exactly 1 counts as inverted, and below only a positive keep state counts as
    // kept in proportion, so other answers of the canvas read as false.
    values.invert = state == 1;
    values.roll = m_canvas->IsRollMedia();
    int keep = 0;
    m_canvas->GetSelectionKeepProportion(keep, false);
    values.keepProportion = keep > 0;
}

// Edits on the layout pages take the same path as those of the other pages, so both kinds are
// handled by one set of families.
void clPreviewMediator::OnLayoutPageControlChanged(
    int controlId, wxWindow* page, int intValue, double realValue, const wxString& text, int sheetLevel)
{
    OnPageControlChanged(controlId, page, intValue, realValue, text, sheetLevel);
}

// Looks the page up on the canvas and converts the record. On false the caller's placement is left
// untouched, so it must not be read as a result.
bool clPreviewMediator::FindPagePlacement(int jobId, int page, int copy, int sheet, CollectionPagePlacement& placement)
{
    PageSelectionProperties record;
    if (!m_canvas || !m_canvas->FindPagePlacement(jobId, record, page, copy, sheet))
        return false;
    placement = ToPlacement(record);
    return true;
}

// Returns false both without a canvas and when the canvas refuses the placement; the caller cannot
// tell the two apart.
bool clPreviewMediator::ApplyPagePlacement(int storedPage, const CollectionPagePlacement& placement, int copy)
{
    return m_canvas && m_canvas->ApplyPagePlacement(storedPage, FromPlacement(placement), copy);
}

// Without a canvas the answer is 0, the same as for a page that has no clones.
int clPreviewMediator::CountPageClones(int jobId, int page, int sheet)
{
    return m_canvas ? m_canvas->CountPageClones(jobId, page, sheet) : 0;
}

void clPreviewMediator::AddPageClones(int count, int page)
{
    if (m_canvas)
        m_canvas->AddPageClones(count, page);
}

void clPreviewMediator::RemoveAllClones()
{
    if (m_canvas)
        m_canvas->RemoveAllClones();
}

void clPreviewMediator::MergeSheetsOnRoll()
{
    if (m_canvas)
        m_canvas->MergeSheetsOnRoll();
}

void clPreviewMediator::SetPagesPerSheet(int count)
{
    if (m_canvas)
        m_canvas->SetPagesPerSheet(count);
}

// The 0 returned without a canvas stands beside the canvas's own answers, so callers cannot use it
// to learn whether a canvas exists.
int clPreviewMediator::GetSheetCloneState(int sheet, int mode)
{
    return m_canvas ? m_canvas->GetSheetCloneState(sheet, mode) : 0;
}

// The record is filled by the canvas alone. Without one it keeps the caller's values, so it should
// be initialised before the call.
void clPreviewMediator::GetCommonSelectionProperties(PageSelectionProperties& record, int flag)
{
    if (m_canvas)
        m_canvas->GetCommonSelectionProperties(record, flag);
}

// Gives the plain factors, where 1.0 stands for 100 percent, without the exchange for quarter
// turned pages that the fields get. The outputs stay unset without a canvas, and the same holds
// for GetSelectionRotation.
void clPreviewMediator::GetSelectionScaleFactors(float& x, float& y, bool strict)
{
    if (m_canvas)
        m_canvas->GetSelectionScaleFactors(x, y, strict);
}

void clPreviewMediator::GetSelectionRotation(int& rotation, int& minimalMedia)
{
    if (m_canvas)
        m_canvas->GetSelectionRotation(rotation, minimalMedia);
}

void clPreviewMediator::ClearLayoutModified()
{
    if (m_canvas)
        m_canvas->ClearLayoutModified();
}

void clPreviewMediator::SetKeepProportion(int value, bool unlockedOnly)
{
    if (m_canvas)
        m_canvas->SetKeepProportion(value, unlockedOnly);
}
