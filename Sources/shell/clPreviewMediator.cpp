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

bool IsZoomCode(int code)
{
    return (code >= SceneCmdZoomIn && code <= SceneCmdActualSize)
        || (code >= SceneValZoom && code <= SceneCmdZoomOutStep);
}

// A number control of a page as millimetres; `fallback` when the page has no such control.
double ControlMillimetres(wxWindow* page, int id, double fallback)
{
    wxWindow* control = page ? page->FindWindow(id) : nullptr;
    if (auto* spin = dynamic_cast<wxSpinCtrlDbl*>(control))
        return ConvertToMm(spin->GetValue(), clUnits::GetInstance().GetUnit());
    return fallback;
}

// The placement record of the canvas and the one the collection page stores in a preset: the same twelve values.
CollectionPagePlacement ToPlacement(const PageSelectionProperties& record)
{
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

double clPreviewMediator::ToUnit(double mm)
{
    return clUnits::GetInstance().ConvertToCurrent(mm, kUnitMillimetre);
}

bool clPreviewMediator::SelectionTurnedQuarter() const
{
    int rotation = -1, minimal = 0;
    m_canvas->GetSelectionRotation(rotation, minimal);
    return rotation == 90 || rotation == 270;
}

void clPreviewMediator::ApplyFrameCommand(int command)
{
    if (m_previewLink)
        m_previewLink->ExecuteLayoutCommand(command);
}

void clPreviewMediator::CropRefresh()
{
    float left = 0, right = 0, top = 0, bottom = 0;
    m_canvas->GetSelectionCrop(left, right, top, bottom, false);
    m_layout->SetPageLayoutValue(PageLayoutId::CropLeft, 0, left);
    m_layout->SetPageLayoutValue(PageLayoutId::CropRight, 0, right);
    m_layout->SetPageLayoutValue(PageLayoutId::CropTop, 0, top);
    m_layout->SetPageLayoutValue(PageLayoutId::CropBottom, 0, bottom);
}

void clPreviewMediator::ScaleRefresh()
{
    int mode = 0;
    m_canvas->GetSelectionScaleMode(mode);
    if (mode == ScaleModeNone)
        return;
    if (mode != ScaleModeFactors && mode != ScaleModeAbsolute) {
        m_layout->SetPageLayoutValue(PageLayoutValue::ApplyScaleMode, mode, kNoValue);
        return;
    }
    double a = 0, b = 0;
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
    if (!(a > 0 && b > 0))
        return;
    if (SelectionTurnedQuarter())
        std::swap(a, b);
    m_layout->SetPageLayoutValue(PageLayoutId::Width, 0, a);
    m_layout->SetPageLayoutValue(PageLayoutId::Height, 0, b);
}

void clPreviewMediator::OnPreviewCommand(int code)
{
    if (IsZoomCode(code)) {
        if (!m_canvas || !m_toolBar)
            return;
        auto* field = dynamic_cast<wxSpinCtrlDbl*>(m_toolBar->FindWindow(PreviewToolBarId::ZoomField));
        const double percent = m_canvas->GetZoomPercent();
        if (field && field->GetValue() != percent)
            field->SetValue(percent);
        return;
    }
    if (!m_layout)
        return;
    if (code == PreviewNotice::NestingChanged) {
        m_layout->SwitchCollectionToManualLayout();
        return;
    }
    if (!m_canvas)
        return;
    int mode = 0;
    m_canvas->GetSelectionScaleMode(mode);
    const auto sizeInUnit = [this](int kindA, int kindB) {
        float w = 0, h = 0;
        m_canvas->GetSelectedPageSize(w, h);
        if (!(w > 0 && h > 0))
            return;
        double a = ToUnit(w), b = ToUnit(h);
        if (SelectionTurnedQuarter())
            std::swap(a, b);
        m_layout->SetPageLayoutValue(kindA, 0, a);
        m_layout->SetPageLayoutValue(kindB, 0, b);
    };
    float left = 0, top = 0, right = 0, bottom = 0;
    switch (code) {
    case PreviewNotice::FirstPageLoaded: {
        int rotation = 0, minimal = 0;
        m_canvas->GetSelectionRotation(rotation, minimal);
        if (mode == ScaleModeAbsolute && minimal == 0)
            sizeInUnit(PageLayoutValue::PreviewWidth, PageLayoutValue::PreviewHeight);
        break;
    }
    case PreviewNotice::ScaleOrCropChanged:
        if (!m_canvas->IsCropping()) {
            if (mode == ScaleModeFitWidth)
                ApplyFrameCommand(LayoutItem::FitToMediaWidth);
            else if (mode == ScaleModeFitHeight)
                ApplyFrameCommand(LayoutItem::FitToMediaHeight);
            else if (mode == ScaleModeFitMedia)
                ApplyFrameCommand(LayoutItem::FitToMediaSize);
        }
        CropRefresh();
        break;
    case PreviewNotice::SizeChanged:
        m_layout->SetPageLayoutValue(PageLayoutValue::PreviewScaleMode, mode, kNoValue);
        if (mode == ScaleModeFactors) {
            float fx = 0, fy = 0;
            m_canvas->GetSelectionScaleFactors(fx, fy, false);
            if (fx > 0 && fy > 0) {
                double a = fx * 100.0, b = fy * 100.0;
                if (SelectionTurnedQuarter())
                    std::swap(a, b);
                m_layout->SetPageLayoutValue(PageLayoutValue::PreviewWidth, 0, a);
                m_layout->SetPageLayoutValue(PageLayoutValue::PreviewHeight, 0, b);
            }
        } else if (mode == ScaleModeFitMedia || mode == ScaleModeAbsolute) {
            sizeInUnit(PageLayoutValue::PreviewWidth, PageLayoutValue::PreviewHeight);
        }
        break;
    case PreviewNotice::PlacementChanged: {
        int a = -1;
        m_canvas->GetSelectionAlignment(a);
        const int horizontal = (a == 1 || a == 5 || a == 8) ? 2 : ((a == 2 || a == 3 || a == 7) ? 1 : 0);
        const int vertical = (a == 3 || a == 4 || a == 5) ? 1 : ((a == 6 || a == 7 || a == 8) ? 2 : 0);
        m_layout->SetPageLayoutValue(PageLayoutId::AlignHorizontal, horizontal, kNoValue);
        m_layout->SetPageLayoutValue(PageLayoutId::AlignVertical, vertical, kNoValue);
        float x = 0, y = 0;
        m_canvas->GetSelectionPosition(x, y);
        m_layout->SetPageLayoutValue(PageLayoutId::OffsetHorizontal, 0, ToUnit(x));
        m_layout->SetPageLayoutValue(PageLayoutId::OffsetVertical, 0, ToUnit(y));
        break;
    }
    case LayoutItem::NoScaling:
        m_layout->SetPageLayoutValue(PageLayoutId::ScaleModeChoice, 0, kNoValue);
        CropRefresh();
        break;
    case LayoutItem::FitToMediaSize:
    case LayoutItem::FitToMediaWidth:
    case LayoutItem::FitToMediaHeight:
        m_layout->SetPageLayoutValue(PageLayoutId::ScaleModeChoice, code - LayoutItem::NoScaling, kNoValue);
        CropRefresh();
        break;
    case LayoutItem::Proportional: {
        int state = 0;
        m_canvas->GetSelectionKeepProportion(state, false);
        m_layout->SetPageLayoutValue(PageLayoutId::ProportionToggle, state, kNoValue);
        CropRefresh();
        break;
    }
    case LayoutItem::NoRotation:
    case LayoutItem::Rotate90:
    case LayoutItem::Rotate180:
    case LayoutItem::Rotate270:
    case LayoutItem::MinimalMediaConsumption: {
        int rotation = 0, minimal = 0;
        m_canvas->GetSelectionRotation(rotation, minimal);
        int choice = 0;
        if (minimal == 1)
            choice = rotation == 90 ? RotationMode::Quarter
                                    : (rotation == 270 ? RotationMode::ThreeQuarters : RotationMode::MinimalMedia);
        else
            choice = (rotation == 90) ? RotationMode::Quarter
                : (rotation == 180)   ? RotationMode::Half
                : (rotation == 270)   ? RotationMode::ThreeQuarters
                                      : RotationMode::None;
        m_layout->SetPageLayoutValue(PageLayoutId::RotationChoice, choice, kNoValue);
        ScaleRefresh();
        CropRefresh();
        break;
    }
    case LayoutItem::MirrorHorizontally:
    case LayoutItem::MirrorVertically: {
        int horizontal = 0, vertical = 0;
        m_canvas->GetSelectionMirror(horizontal, vertical);
        const bool across = code == LayoutItem::MirrorHorizontally;
        m_layout->SetPageLayoutValue(across ? PageLayoutId::MirrorHorizontal : PageLayoutId::MirrorVertical,
            across ? horizontal : vertical, kNoValue);
        CropRefresh();
        break;
    }
    case LayoutItem::AlignLeft:
    case LayoutItem::AlignCenterHorizontally:
    case LayoutItem::AlignRight:
        m_canvas->GetMediaMargins(left, top, right, bottom);
        m_layout->SetPageLayoutValue(PageLayoutId::AlignHorizontal, code - LayoutItem::AlignLeft, kNoValue);
        m_layout->SetPageLayoutValue(
            PageLayoutId::OffsetHorizontal, 0, ToUnit(code == LayoutItem::AlignRight ? right : left));
        break;
    case LayoutItem::AlignTop:
    case LayoutItem::AlignCenterVertically:
    case LayoutItem::AlignBottom:
        m_canvas->GetMediaMargins(left, top, right, bottom);
        m_layout->SetPageLayoutValue(PageLayoutId::AlignVertical, code - LayoutItem::AlignTop, kNoValue);
        m_layout->SetPageLayoutValue(
            PageLayoutId::OffsetVertical, 0, ToUnit(code == LayoutItem::AlignBottom ? bottom : top));
        break;
    case LayoutItem::Invert: {
        int state = 0;
        m_canvas->GetSelectionInvert(state);
        m_layout->SetPageLayoutValue(PageLayoutId::Invert, state, kNoValue);
        break;
    }
    case LayoutItem::ResetPage:
        m_canvas->GetMediaMargins(left, top, right, bottom);
        m_layout->SetPageLayoutValue(PageLayoutId::ScaleModeChoice, 0, kNoValue);
        m_layout->SetPageLayoutValue(PageLayoutId::Width, 0, 100.0);
        m_layout->SetPageLayoutValue(PageLayoutId::Height, 0, 100.0);
        m_layout->SetPageLayoutValue(PageLayoutId::KeepProportionCheck, 1, kNoValue);
        for (const int id :
            { PageLayoutId::CropLeft, PageLayoutId::CropRight, PageLayoutId::CropTop, PageLayoutId::CropBottom })
            m_layout->SetPageLayoutValue(id, 0, 0.0);
        for (const int id :
            { PageLayoutId::RotationChoice, PageLayoutId::MirrorHorizontal, PageLayoutId::MirrorVertical })
            m_layout->SetPageLayoutValue(id, 0, kNoValue);
        m_layout->SetPageLayoutValue(PageLayoutId::AlignHorizontal, 0, kNoValue);
        m_layout->SetPageLayoutValue(PageLayoutId::OffsetHorizontal, 0, ToUnit(left));
        m_layout->SetPageLayoutValue(PageLayoutId::AlignVertical, 0, kNoValue);
        m_layout->SetPageLayoutValue(PageLayoutId::OffsetVertical, 0, ToUnit(top));
        m_layout->SetPageLayoutValue(PageLayoutId::Invert, 0, kNoValue);
        break;
    default:
        break;
    }
}

void clPreviewMediator::ColorAdjustmentChanged(int controlId)
{
    if (!m_canvas || !m_color)
        return;
    ColorAdjustmentSettings values;
    if (!m_color->GetAdjustmentValues(values))
        return;
    if (controlId == ColorAdjustmentId::PresetChoice || controlId == ColorAdjustmentId::ResetButton) {
        m_canvas->ApplyColorAdjustment(values);
        m_canvas->SetLayoutModified(true);
        return;
    }
    ColorAdjustmentSettings change;
    change.enabled = values.enabled;
    change.mode = values.mode;
    int* const fields[] = { &change.cyan, &change.magenta, &change.yellow, &change.black, &change.red, &change.green,
        &change.blue, &change.brightness, &change.contrast, &change.saturation, &change.sharpen };
    for (int* field : fields)
        *field = kUnchanged;
    struct Row {
        int id;
        int ColorAdjustmentSettings::*value;
    };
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
                const double ratio = first ? (quarter ? fx / fy : fy / fx) : (quarter ? fy / fx : fx / fy);
                const double other = value * ratio;
                if (m_layout)
                    m_layout->SetPageLayoutValue(pairedId, 0, other);
                m_canvas->SetPageValue(
                    first ? SceneValScaleDown : SceneValScaleAcross, static_cast<float>(other / 100), false);
            }
            m_canvas->SetPageValue(
                first ? SceneValScaleAcross : SceneValScaleDown, static_cast<float>(value / 100), true);
        } else if (mode == ScaleModeFitWidth || mode == ScaleModeFitHeight || mode == ScaleModeAbsolute) {
            float w = 0, h = 0;
            m_canvas->GetSelectedPageSize(w, h);
            if (keep != 0 && w > 0 && h > 0) {
                const double ratio = first ? (quarter ? w / h : h / w) : (quarter ? h / w : w / h);
                const double other = value * ratio;
                if (m_layout)
                    m_layout->SetPageLayoutValue(pairedId, 0, ToUnit(other));
                if (intValue == 1)
                    return;
                m_canvas->SetPageValue(first ? SceneValHeight : SceneValWidth, static_cast<float>(other), false);
            }
            m_canvas->SetPageValue(first ? SceneValWidth : SceneValHeight, static_cast<float>(value), true);
        }
        OnPreviewCommand(PreviewNotice::ScaleOrCropChanged);
    }
    if (m_menus)
        m_menus->UpdateScaleMenuChecks();
}

void clPreviewMediator::OnPageControlChanged(
    int controlId, wxWindow* pageWindow, int intValue, double realValue, const wxString& text, int sheetLevel)
{
    const bool sheet = sheetLevel != 0;
    const float real = static_cast<float>(realValue);
    const auto pageValue = [this](int code, float value) {
        if (m_canvas)
            m_canvas->SetPageValue(code, value, true);
    };
    switch (controlId) {
    case kProductTypeControl:
        if (m_prefsColor)
            m_prefsColor->SelectProductTypePreset(intValue);
        return;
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
        return;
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
        return;
    case PageLayoutId::ScaleModeChoice:
    case PageLayoutId::SizeChoice:
        if (intValue >= 0 && intValue <= 3)
            ApplyFrameCommand(LayoutItem::NoScaling + intValue);
        else if (intValue == 4 || intValue == 5)
            ApplyFrameCommand(intValue == 4 ? LayoutItem::ScaleFromMediator1 : LayoutItem::ScaleFromMediator2);
        OnPreviewCommand(PreviewNotice::ScaleOrCropChanged);
        return;
    case PageLayoutId::KeepProportionCheck:
    case PageLayoutId::ProportionToggle:
        ApplyFrameCommand(LayoutItem::Proportional);
        return;
    case PageLayoutId::Width:
    case PageLayoutId::Height:
        SizeChanged(controlId, pageWindow, intValue, realValue);
        return;
    case PageLayoutId::CropLeft:
    case PageLayoutId::CropRight:
    case PageLayoutId::CropTop:
    case PageLayoutId::CropBottom: {
        if (!m_canvas)
            return;
        const int code = controlId == PageLayoutId::CropLeft ? SceneValCropLeft
            : controlId == PageLayoutId::CropRight           ? SceneValCropRight
            : controlId == PageLayoutId::CropTop             ? SceneValCropTop
                                                             : SceneValCropBottom;
        const float applied = m_canvas->SetPageValue(code, real, true);
        if (applied != real && m_layout)
            m_layout->SetPageLayoutValue(controlId, 0, applied);
        return;
    }
    case PageLayoutId::RotationChoice: {
        static const int kChoices[][2]
            = { { RotationMode::None, LayoutItem::NoRotation }, { RotationMode::Quarter, LayoutItem::Rotate90 },
                  { RotationMode::Half, LayoutItem::Rotate180 }, { RotationMode::ThreeQuarters, LayoutItem::Rotate270 },
                  { RotationMode::MinimalMedia, LayoutItem::MinimalMediaConsumption } };
        for (const auto& choice : kChoices)
            if (choice[0] == intValue)
                ApplyFrameCommand(choice[1]);
        if (m_canvas && m_layout) {
            ScaleRefresh();
            CropRefresh();
        }
        return;
    }
    case PageLayoutId::MirrorHorizontal:
    case PageLayoutId::MirrorVertical:
        pageValue(controlId == PageLayoutId::MirrorHorizontal ? SceneValMirrorHorizontally : SceneValMirrorVertically,
            static_cast<float>(intValue));
        if (m_canvas && m_layout)
            CropRefresh();
        return;
    case PageLayoutId::AlignHorizontal:
    case PageLayoutId::AlignVertical:
        if (intValue >= Alignment::Start && intValue <= Alignment::End) {
            const int command
                = (controlId == PageLayoutId::AlignHorizontal ? LayoutItem::AlignLeft : LayoutItem::AlignTop)
                + intValue;
            ApplyFrameCommand(command);
            OnPreviewCommand(command);
        }
        return;
    case PageLayoutId::OffsetHorizontal:
    case PageLayoutId::OffsetVertical:
        pageValue(controlId == PageLayoutId::OffsetHorizontal ? SceneValPositionX : SceneValPositionY, real);
        if (m_menus)
            m_menus->UpdateScaleMenuChecks();
        return;
    case PageLayoutId::Invert:
        ApplyFrameCommand(LayoutItem::Invert);
        return;
    case CollectionId::ManualLayout:
        if (m_canvas)
            m_canvas->SetManualLayout(intValue != 0);
        if (m_menus)
            m_menus->UpdateLayoutMenuStates();
        return;
    case CollectionId::HorizontalGap:
    case CollectionId::VerticalGap: {
        if (!m_canvas)
            return;
        float horizontal = 0, vertical = 0;
        m_canvas->GetNestingGaps(horizontal, vertical);
        m_canvas->SetNestingGaps(controlId == CollectionId::HorizontalGap ? real : horizontal,
            controlId == CollectionId::VerticalGap ? real : vertical);
        return;
    }
    default:
        break;
    }
    if (!m_canvas)
        return;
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
        if (row.id != controlId)
            continue;
        pageValue(sheet ? row.sheet : row.page, row.integer ? static_cast<float>(intValue) : real);
        handled = true;
    }
    if (controlId == FooterId::CustomTextCheck || controlId == FooterId::CustomText) {
        m_canvas->SetFooterItem(
            sheet ? SceneItemSheetComment : SceneItemPageComment, intValue == 1 ? text : wxString(), true);
        handled = true;
    } else if (controlId == FooterId::ImageCheck || controlId == FooterId::ImageChoice
        || controlId == FooterId::ChooseImage) {
        m_canvas->SetFooterItem(
            sheet ? SceneItemSheetLogo : SceneItemPageLogo, intValue == 1 ? text : wxString(), true);
        handled = true;
    } else if (controlId == ControlStripId::ChartChoice || controlId == ControlStrip2Id::ChartChoice) {
        m_canvas->SetActiveControlStrip(controlId == ControlStripId::ChartChoice ? 1 : 0);
        if (intValue >= 0)
            m_canvas->RunCommand(sheet ? SceneCmdShowSheetStrip : SceneCmdShowStripOnPages);
        else
            m_canvas->RunCommand(sheet ? SceneCmdHideSheetStrip : SceneCmdHideStripOnPages);
        if (intValue >= 0)
            m_canvas->SetFooterItem(sheet ? SceneItemSheetStrip : SceneItemPageStrip, text, true);
        handled = true;
    }
    if (handled && m_layout)
        m_layout->RearrangeCollection();
}

void clPreviewMediator::OnMediaSizeChanged(
    int controlId, wxWindow* pageWindow, int roll, double left, double top, double right, double bottom)
{
    if (controlId != MediaSizePageId::SourceChoice && controlId != MediaSizePageId::FormatChoice
        && controlId != MediaSizePageId::Width && controlId != MediaSizePageId::Height
        && controlId != MediaSizePageId::Borderless)
        return;
    if (!m_canvas || !pageWindow)
        return;
    const double width = ControlMillimetres(pageWindow, MediaSizePageId::Width, 297);
    const double height = ControlMillimetres(pageWindow, MediaSizePageId::Height, 420);
    const bool isRoll = roll != 0 || height >= kRollMediaHeightMm;
    if (!(width > 0 && height > 0))
        return;
    m_canvas->SetMediaGeometry(static_cast<float>(width), static_cast<float>(height), isRoll, static_cast<float>(left),
        static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom));
    if (m_layout)
        m_layout->SetMediaSize(width, height, left, top, right, bottom, controlId == MediaSizePageId::Borderless);
}

void clPreviewMediator::GetSelectionProperties(PlacedPagesLayout& values)
{
    values.scaleMode = 0;
    values.keepProportion = false;
    if (!m_canvas)
        return;
    m_canvas->GetSelectionScaleMode(values.scaleMode);
    float fx = 0, fy = 0;
    m_canvas->GetSelectionScaleFactors(fx, fy, false);
    values.width = fx;
    values.height = fy;
    const bool quarter = SelectionTurnedQuarter();
    if (values.scaleMode == ScaleModeFactors) {
        if (fx > 0 && fy > 0 && m_layout) {
            values.width = fx * 100.0;
            values.height = fy * 100.0;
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
    if (minimal == 0)
        values.rotation = degrees == 90 ? 1 : degrees == 180 ? 2 : degrees == 270 ? 3 : 0;
    else
        values.rotation = minimal == 1 ? 16 : 0;
    int horizontal = 0, vertical = 0;
    m_canvas->GetSelectionMirror(horizontal, vertical);
    values.mirror = horizontal + 2 * vertical;
    m_canvas->GetSelectionCrop(values.cropLeft, values.cropRight, values.cropTop, values.cropBottom, false);
    for (float* crop : { &values.cropTop, &values.cropBottom, &values.cropLeft, &values.cropRight })
        *crop = static_cast<float>(ToUnit(*crop));
    m_canvas->GetSelectionAlignment(values.alignment);
    m_canvas->GetSelectionPosition(values.x, values.y);
    values.x = static_cast<float>(ToUnit(values.x));
    values.y = static_cast<float>(ToUnit(values.y));
    int state = 0;
    m_canvas->GetSelectionInvert(state);
    values.invert = state == 1;
    values.roll = m_canvas->IsRollMedia();
    int keep = 0;
    m_canvas->GetSelectionKeepProportion(keep, false);
    values.keepProportion = keep > 0;
}

void clPreviewMediator::OnLayoutPageControlChanged(
    int controlId, wxWindow* page, int intValue, double realValue, const wxString& text, int sheetLevel)
{
    OnPageControlChanged(controlId, page, intValue, realValue, text, sheetLevel);
}

bool clPreviewMediator::FindPagePlacement(int jobId, int page, int copy, int sheet, CollectionPagePlacement& placement)
{
    PageSelectionProperties record;
    if (!m_canvas || !m_canvas->FindPagePlacement(jobId, record, page, copy, sheet))
        return false;
    placement = ToPlacement(record);
    return true;
}

bool clPreviewMediator::ApplyPagePlacement(int storedPage, const CollectionPagePlacement& placement, int copy)
{
    return m_canvas && m_canvas->ApplyPagePlacement(storedPage, FromPlacement(placement), copy);
}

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

int clPreviewMediator::GetSheetCloneState(int sheet, int mode)
{
    return m_canvas ? m_canvas->GetSheetCloneState(sheet, mode) : 0;
}

void clPreviewMediator::GetCommonSelectionProperties(PageSelectionProperties& record, int flag)
{
    if (m_canvas)
        m_canvas->GetCommonSelectionProperties(record, flag);
}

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
