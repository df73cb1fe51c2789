#include "shell/clPreviewMediator.h"

#include "controls/wxSpinCtrlDbl.h"
#include "core/Units.h"
#include "core/clMainFrameInterface.h"
#include "preview/LayoutRecords.h"
#include "preview/QELPreviewWindow.h"
#include "properties/PropertiesColor.h"

#include <wx/window.h>

#include <cmath>

namespace {

constexpr int kZoomFieldId = 6058;
// The product type choice of the preferences' application page.
constexpr int kProductTypeControl = 10017;

bool IsZoomCode(int code)
{
    return (code >= 110 && code <= 114) || (code >= 117 && code <= 119);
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

clPreviewMediator::clPreviewMediator(MainFrame* frame, wxMenu* editMenu, wxWindow* previewToolBar,
    QELPreviewWindow* canvas, clPreviewLayoutTarget* layout, clPreviewColorSource* color, PropertiesPrint* print,
    PropertiesVerify* verify, CLogger* logger)
    : m_frame(frame)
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
    m_frame = nullptr;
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
    if (g_pMainFrameInterface)
        g_pMainFrameInterface->ExecuteLayoutCommand(command);
}

void clPreviewMediator::CropRefresh()
{
    float left = 0, right = 0, top = 0, bottom = 0;
    m_canvas->GetSelectionCrop(left, right, top, bottom, false);
    m_layout->SetPageLayoutValue(10314, 0, top);
    m_layout->SetPageLayoutValue(10316, 0, bottom);
    m_layout->SetPageLayoutValue(10319, 0, left);
    m_layout->SetPageLayoutValue(10321, 0, right);
}

void clPreviewMediator::ScaleRefresh()
{
    int mode = 0;
    m_canvas->GetSelectionScaleMode(mode);
    if (mode == ScaleModeNone)
        return;
    if (mode != ScaleModeFactors && mode != ScaleModeAbsolute) {
        m_layout->SetPageLayoutValue(1, mode, kNoValue);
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
    m_layout->SetPageLayoutValue(10301, 0, a);
    m_layout->SetPageLayoutValue(10304, 0, b);
}

void clPreviewMediator::OnPreviewCommand(int code)
{
    if (IsZoomCode(code)) {
        if (!m_canvas || !m_toolBar)
            return;
        auto* field = dynamic_cast<wxSpinCtrlDbl*>(m_toolBar->FindWindow(kZoomFieldId));
        const double percent = m_canvas->GetZoomPercent();
        if (field && field->GetValue() != percent)
            field->SetValue(percent);
        return;
    }
    if (!m_layout)
        return;
    if (code == 8) {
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
    case 2: {
        int rotation = 0, minimal = 0;
        m_canvas->GetSelectionRotation(rotation, minimal);
        if (mode == ScaleModeAbsolute && minimal == 0)
            sizeInUnit(3, 4);
        break;
    }
    case 5:
        if (!m_canvas->IsCropping()) {
            if (mode == ScaleModeFitWidth)
                ApplyFrameCommand(6102);
            else if (mode == ScaleModeFitHeight)
                ApplyFrameCommand(6103);
            else if (mode == ScaleModeFitMedia)
                ApplyFrameCommand(6101);
        }
        CropRefresh();
        break;
    case 6:
        m_layout->SetPageLayoutValue(6, mode, kNoValue);
        if (mode == ScaleModeFactors) {
            float fx = 0, fy = 0;
            m_canvas->GetSelectionScaleFactors(fx, fy, false);
            if (fx > 0 && fy > 0) {
                double a = fx * 100.0, b = fy * 100.0;
                if (SelectionTurnedQuarter())
                    std::swap(a, b);
                m_layout->SetPageLayoutValue(3, 0, a);
                m_layout->SetPageLayoutValue(4, 0, b);
            }
        } else if (mode == ScaleModeFitMedia || mode == ScaleModeAbsolute) {
            sizeInUnit(3, 4);
        }
        break;
    case 7: {
        int a = -1;
        m_canvas->GetSelectionAlignment(a);
        const int horizontal = (a == 1 || a == 5 || a == 8) ? 2 : ((a == 2 || a == 3 || a == 7) ? 1 : 0);
        const int vertical = (a == 3 || a == 4 || a == 5) ? 1 : ((a == 6 || a == 7 || a == 8) ? 2 : 0);
        m_layout->SetPageLayoutValue(10326, horizontal, kNoValue);
        m_layout->SetPageLayoutValue(10331, vertical, kNoValue);
        float x = 0, y = 0;
        m_canvas->GetSelectionPosition(x, y);
        m_layout->SetPageLayoutValue(10327, 0, ToUnit(x));
        m_layout->SetPageLayoutValue(10332, 0, ToUnit(y));
        break;
    }
    case 6100:
        m_layout->SetPageLayoutValue(10295, 0, kNoValue);
        CropRefresh();
        break;
    case 6101:
    case 6102:
    case 6103:
        m_layout->SetPageLayoutValue(10295, code - 6100, kNoValue);
        CropRefresh();
        break;
    case 6108: {
        int state = 0;
        m_canvas->GetSelectionKeepProportion(state, false);
        m_layout->SetPageLayoutValue(10302, state, kNoValue);
        CropRefresh();
        break;
    }
    case 6120:
    case 6121:
    case 6122:
    case 6123:
    case 6124: {
        int rotation = 0, minimal = 0;
        m_canvas->GetSelectionRotation(rotation, minimal);
        int choice = 0;
        if (minimal == 1)
            choice = rotation == 90 ? 1 : (rotation == 270 ? 3 : 16);
        else
            choice = (rotation == 90) ? 1 : (rotation == 180) ? 2 : (rotation == 270) ? 3 : 0;
        m_layout->SetPageLayoutValue(10307, choice, kNoValue);
        ScaleRefresh();
        CropRefresh();
        break;
    }
    case 6125:
    case 6126: {
        int horizontal = 0, vertical = 0;
        m_canvas->GetSelectionMirror(horizontal, vertical);
        m_layout->SetPageLayoutValue(code == 6125 ? 10309 : 10311, code == 6125 ? horizontal : vertical, kNoValue);
        CropRefresh();
        break;
    }
    case 6127:
    case 6128:
    case 6129:
        m_canvas->GetMediaMargins(left, top, right, bottom);
        m_layout->SetPageLayoutValue(10326, code - 6127, kNoValue);
        m_layout->SetPageLayoutValue(10327, 0, ToUnit(code == 6129 ? right : left));
        break;
    case 6130:
    case 6131:
    case 6132:
        m_canvas->GetMediaMargins(left, top, right, bottom);
        m_layout->SetPageLayoutValue(10331, code - 6130, kNoValue);
        m_layout->SetPageLayoutValue(10332, 0, ToUnit(code == 6132 ? bottom : top));
        break;
    case 6148: {
        int state = 0;
        m_canvas->GetSelectionInvert(state);
        m_layout->SetPageLayoutValue(10336, state, kNoValue);
        break;
    }
    case 6149:
        m_canvas->GetMediaMargins(left, top, right, bottom);
        m_layout->SetPageLayoutValue(10295, 0, kNoValue);
        m_layout->SetPageLayoutValue(10301, 0, 100.0);
        m_layout->SetPageLayoutValue(10304, 0, 100.0);
        m_layout->SetPageLayoutValue(10299, 1, kNoValue);
        for (const int id : { 10314, 10316, 10319, 10321 })
            m_layout->SetPageLayoutValue(id, 0, 0.0);
        for (const int id : { 10307, 10309, 10311 })
            m_layout->SetPageLayoutValue(id, 0, kNoValue);
        m_layout->SetPageLayoutValue(10326, 0, kNoValue);
        m_layout->SetPageLayoutValue(10327, 0, ToUnit(left));
        m_layout->SetPageLayoutValue(10331, 0, kNoValue);
        m_layout->SetPageLayoutValue(10332, 0, ToUnit(top));
        m_layout->SetPageLayoutValue(10336, 0, kNoValue);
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
    if (controlId == 10202 || controlId == 10254) {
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
    static const Row kRows[] = { { 10228, &ColorAdjustmentSettings::cyan }, { 10232, &ColorAdjustmentSettings::magenta },
        { 10236, &ColorAdjustmentSettings::yellow }, { 10240, &ColorAdjustmentSettings::black },
        { 10244, &ColorAdjustmentSettings::red }, { 10248, &ColorAdjustmentSettings::green },
        { 10252, &ColorAdjustmentSettings::blue }, { 10215, &ColorAdjustmentSettings::brightness },
        { 10219, &ColorAdjustmentSettings::contrast }, { 10223, &ColorAdjustmentSettings::saturation },
        { 10210, &ColorAdjustmentSettings::sharpen } };
    for (const Row& row : kRows)
        if (row.id == controlId)
            change.*row.value = values.*row.value;
    m_canvas->ApplyColorAdjustmentChange(change, kUnchanged);
    m_canvas->SetLayoutModified(true);
}

void clPreviewMediator::SizeChanged(int controlId, wxWindow* pageWindow, int intValue, double value)
{
    const bool first = controlId == 10301;
    const int pairedId = first ? 10304 : 10301;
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
                m_canvas->SetPageValue(first ? 721 : 720, static_cast<float>(other / 100), false);
            }
            m_canvas->SetPageValue(first ? 720 : 721, static_cast<float>(value / 100), true);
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
                m_canvas->SetPageValue(first ? 719 : 718, static_cast<float>(other), false);
            }
            m_canvas->SetPageValue(first ? 718 : 719, static_cast<float>(value), true);
        }
        OnPreviewCommand(5);
    }
    if (g_pMainFrameInterface)
        g_pMainFrameInterface->UpdateScaleMenuChecks();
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
    case 10202:
    case 10254:
    case 10228:
    case 10232:
    case 10236:
    case 10240:
    case 10244:
    case 10248:
    case 10252:
    case 10215:
    case 10219:
    case 10223:
    case 10210:
        ColorAdjustmentChanged(controlId);
        return;
    case 10209:
    case 10214:
    case 10218:
    case 10222:
    case 10227:
    case 10231:
    case 10235:
    case 10239:
    case 10243:
    case 10247:
    case 10251:
        ColorAdjustmentChanged(0);
        return;
    case 10295:
    case 10296:
        if (intValue >= 0 && intValue <= 3)
            ApplyFrameCommand(6100 + intValue);
        else if (intValue == 4 || intValue == 5)
            ApplyFrameCommand(intValue == 4 ? 6106 : 6107);
        OnPreviewCommand(5);
        return;
    case 10299:
    case 10302:
        ApplyFrameCommand(6108);
        return;
    case 10301:
    case 10304:
        SizeChanged(controlId, pageWindow, intValue, realValue);
        return;
    case 10314:
    case 10316:
    case 10319:
    case 10321: {
        if (!m_canvas)
            return;
        const int code = controlId == 10314 ? 782 : controlId == 10316 ? 783 : controlId == 10319 ? 780 : 781;
        const float applied = m_canvas->SetPageValue(code, real, true);
        if (applied != real && m_layout)
            m_layout->SetPageLayoutValue(controlId, 0, applied);
        return;
    }
    case 10307: {
        static const int kChoices[][2] = { { 0, 6120 }, { 1, 6121 }, { 2, 6122 }, { 3, 6123 }, { 16, 6124 } };
        for (const auto& choice : kChoices)
            if (choice[0] == intValue)
                ApplyFrameCommand(choice[1]);
        if (m_canvas && m_layout) {
            ScaleRefresh();
            CropRefresh();
        }
        return;
    }
    case 10309:
    case 10311:
        pageValue(controlId == 10309 ? 620 : 622, static_cast<float>(intValue));
        if (m_canvas && m_layout)
            CropRefresh();
        return;
    case 10326:
    case 10331:
        if (intValue >= 0 && intValue <= 2) {
            const int command = (controlId == 10326 ? 6127 : 6130) + intValue;
            ApplyFrameCommand(command);
            OnPreviewCommand(command);
        }
        return;
    case 10327:
    case 10332:
        pageValue(controlId == 10327 ? 724 : 725, real);
        if (g_pMainFrameInterface)
            g_pMainFrameInterface->UpdateScaleMenuChecks();
        return;
    case 10336:
        ApplyFrameCommand(6148);
        return;
    case 10830:
        if (m_canvas)
            m_canvas->SetManualLayout(intValue != 0);
        if (g_pMainFrameInterface)
            g_pMainFrameInterface->UpdateLayoutMenuStates();
        return;
    case 10835:
    case 10837: {
        if (!m_canvas)
            return;
        float horizontal = 0, vertical = 0;
        m_canvas->GetNestingGaps(horizontal, vertical);
        m_canvas->SetNestingGaps(controlId == 10835 ? real : horizontal, controlId == 10837 ? real : vertical);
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
    static const MarkRow kMarks[] = { { 10765, 679, 730, true }, { 10768, 727, 732, false },
        { 10771, 728, 733, false }, { 10774, 726, 731, false }, { 10777, 729, 734, false }, { 10786, 650, 800, true },
        { 10787, 652, 802, true }, { 10788, 653, 803, true }, { 10800, 656, 806, true }, { 10803, 657, 807, false } };
    bool handled = false;
    for (const MarkRow& row : kMarks) {
        if (row.id != controlId)
            continue;
        pageValue(sheet ? row.sheet : row.page, row.integer ? static_cast<float>(intValue) : real);
        handled = true;
    }
    if (controlId == 10791 || controlId == 10792) {
        m_canvas->SetFooterItem(sheet ? 804 : 654, intValue == 1 ? text : wxString(), true);
        handled = true;
    } else if (controlId == 10793 || controlId == 10794 || controlId == 10796) {
        m_canvas->SetFooterItem(sheet ? 805 : 655, intValue == 1 ? text : wxString(), true);
        handled = true;
    } else if (controlId == 10872 || controlId == 10906) {
        m_canvas->SetActiveControlStrip(controlId == 10872 ? 1 : 0);
        m_canvas->RunCommand(intValue >= 0 ? (sheet ? 666 : 661) : (sheet ? 665 : 660));
        if (intValue >= 0)
            m_canvas->SetFooterItem(sheet ? 667 : 662, text, true);
        handled = true;
    }
    if (handled && m_layout)
        m_layout->RearrangeCollection();
}

void clPreviewMediator::OnMediaSizeChanged(
    int controlId, wxWindow* pageWindow, int roll, double left, double top, double right, double bottom)
{
    if (controlId != 10618 && controlId != 10620 && controlId != 10624 && controlId != 10626 && controlId != 10629)
        return;
    if (!m_canvas || !pageWindow)
        return;
    const double width = ControlMillimetres(pageWindow, 10624, 297);
    const double height = ControlMillimetres(pageWindow, 10626, 420);
    const bool isRoll = roll != 0 || height >= 9999;
    if (!(width > 0 && height > 0))
        return;
    m_canvas->SetMediaGeometry(static_cast<float>(width), static_cast<float>(height), isRoll,
        static_cast<float>(left), static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom));
    if (m_layout)
        m_layout->SetMediaSize(width, height, left, top, right, bottom, controlId == 10629);
}

void clPreviewMediator::GetSelectionProperties(int& scaleMode, double& width, double& height, int& rotation,
    int& mirror, float& cropTop, float& cropBottom, float& cropLeft, float& cropRight, int& alignment, float& x,
    float& y, bool& invert, bool& roll, bool& keepProportion)
{
    scaleMode = 0;
    keepProportion = false;
    if (!m_canvas)
        return;
    m_canvas->GetSelectionScaleMode(scaleMode);
    float fx = 0, fy = 0;
    m_canvas->GetSelectionScaleFactors(fx, fy, false);
    width = fx;
    height = fy;
    const bool quarter = SelectionTurnedQuarter();
    if (scaleMode == ScaleModeFactors) {
        if (fx > 0 && fy > 0 && m_layout) {
            width = fx * 100.0;
            height = fy * 100.0;
            if (quarter)
                std::swap(width, height);
        }
    } else {
        float w = 0, h = 0;
        m_canvas->GetSelectedPageSize(w, h);
        if (w > 0 && h > 0 && m_layout) {
            width = ToUnit(w);
            height = ToUnit(h);
            if (quarter)
                std::swap(width, height);
        }
    }
    int degrees = 0, minimal = 0;
    m_canvas->GetSelectionRotation(degrees, minimal);
    if (minimal == 0)
        rotation = degrees == 90 ? 1 : degrees == 180 ? 2 : degrees == 270 ? 3 : 0;
    else
        rotation = minimal == 1 ? 16 : 0;
    int horizontal = 0, vertical = 0;
    m_canvas->GetSelectionMirror(horizontal, vertical);
    mirror = horizontal + 2 * vertical;
    m_canvas->GetSelectionCrop(cropLeft, cropRight, cropTop, cropBottom, false);
    for (float* crop : { &cropTop, &cropBottom, &cropLeft, &cropRight })
        *crop = static_cast<float>(ToUnit(*crop));
    m_canvas->GetSelectionAlignment(alignment);
    m_canvas->GetSelectionPosition(x, y);
    x = static_cast<float>(ToUnit(x));
    y = static_cast<float>(ToUnit(y));
    int state = 0;
    m_canvas->GetSelectionInvert(state);
    invert = state == 1;
    roll = m_canvas->IsRollMedia();
    int keep = 0;
    m_canvas->GetSelectionKeepProportion(keep, false);
    keepProportion = keep > 0;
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
