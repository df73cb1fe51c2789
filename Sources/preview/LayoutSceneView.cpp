// Media, view and window size of the layout engine, with the zoom and view navigation the commands use.
#include "preview/LayoutScene.h"

#include "preview/LayoutGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRulerSize = 15.0f;

} // namespace

// Three sheets are allocated but sheetCount stays 0, so loops over the sheets do nothing yet.
void CLayoutScene::InitSheets()
{
    sheets.assign(3, LayoutSheet {});
    sheetCapacity = 3;
    sheetCount = 0;
    currentSheet = 0;
    isNesting = isStepRepeat = isManualLayout = 0;
    showInfoMargin = 0;
    showPageMargins = 1;
    showPageFrame = 0;
    showOverlaps = 1;
    showCollectionInfo = 1;
    rectObjects = RectObjectList {};
    lineObjects = LineObjectList {};
    sheetCropMarks = CropMarkSettings {};
    sheetFooter = FooterSettings {};
    ClearControlStrip(sheetStrip1);
    ClearControlStrip(sheetStrip2);
    SetMedia(297.0f, 420.0f, false, true, false, true, 0, 0, 0, 0);
}

void CLayoutScene::InitViewOptions()
{
    rulerWidth = rulerHeight = rulersEnabled ? static_cast<int>(kRulerSize) : 0;
    SetRulers(rulersEnabled, rulersEnabled);
    showGrid = 0;
    showGuides = 1;
    lockGuides = 0;
    snapToGuides = 1;
    snapToGrid = 0;
    snapToObjects = 0;
    nestingGapX = nestingGapY = 3.0f;
    displayUnit = 0;
    gridSpacingCode = 0;
    rulerOriginX = rulerOriginY = 0;
    guideCount = 0;
    guideCapacity = 50;
    guides.assign(50, Guide {});
    rulerColour[0] = rulerColour[1] = rulerColour[2] = 255.0 / 255.0;
}

// One flag serves both rulers, so it flips only when both arguments differ from it. With rulers
// shown, (0, 1) changes nothing and returns 1, while (0, 0) hides them and gives their 15 pixels
// to the view.
int CLayoutScene::SetRulers(int horizontal, int vertical)
{
    const int shown = showRulers;
    if ((horizontal != 0) == (shown != 0))
        return 0;
    if ((vertical != 0) == (shown != 0))
        return vertical;
    showRulers = horizontal;
    rulerWidth = showRulers ? static_cast<int>(kRulerSize) : 0;
    viewWidth = windowWidth - static_cast<float>(rulerWidth);
    rulerHeight = showRulers ? static_cast<int>(kRulerSize) : 0;
    viewHeight = windowHeight - static_cast<float>(rulerHeight);
    if (viewReady)
        UpdateView();
    tooltipText.clear();
    viewDirty = 1;
    return 0;
}

// Sizes below 85 by 100 mm are raised to that. A roll takes its length from its width, so 297
// gives about 420, and has no bottom margin. Margins below -30 become 0, smaller negative ones are
// kept.
void CLayoutScene::SetMedia(float width, float height, bool roll, bool printerMedia, bool printerClass,
    bool /*connectedPrinter*/, float left, float top, float right, float bottom)
{
    usesPrinterMedia = printerMedia;
    sheetPrinterClass = printerClass ? 1 : 0;
    width = std::max(width, 85.0f);
    height = std::max(height, 100.0f);
    if (roll)
        height = width * 1.414214f;
    const auto margin = [](float value) { return value < -30.0f ? 0.0f : value; };
    marginLeft = margin(left);
    marginTop = margin(top);
    marginRight = margin(right);
    marginBottom = roll ? 0.0f : margin(bottom);
    sheetWidth = width;
    sheetHeight = height;
    isRoll = roll;
    UpdateView();
    viewDirty = 1;
}

// Unlike SetMedia, this keeps the length given for a roll, as FitRollLength needs, and leaves the
// margins alone.
void CLayoutScene::SetSheetSize(float width, float height, bool roll)
{
    sheetWidth = std::max(width, 85.0f);
    sheetHeight = std::max(height, 100.0f);
    isRoll = roll;
    UpdateView();
    viewDirty = 1;
}

// Has to run after a change of window, sheet or zoom, as the coordinate methods use the scale and
// origin it derives. Once a fit is chosen it stays frozen while zoom is above 1, so resizing the
// window then does not alter the scale.
void CLayoutScene::UpdateView()
{
    const float info = showInfoMargin ? 28.0f : 0.0f;
    if (fitMode <= 0 || zoom <= 1.0f) {
        // SetWindowSize took the scrollbars off, so they are added back; 6 pixels leave 3 on each
        // side. For 900 by 846 pixels and a 297 by 420 sheet, byWidth is 894 / 297 = 3.01 and
        // byHeight 840 / 420 = 2, so the height decides.
        const float byWidth = (viewWidth + scrollbarWidth - 6.0f) / (sheetWidth + info);
        const float byHeight = (viewHeight + scrollbarHeight - 6.0f) / (sheetHeight + info);
        if (byHeight <= byWidth) {
            fitMode = 1;
            fitFactor = byHeight;
        } else {
            fitMode = 2;
            fitFactor = byWidth;
        }
    }
    pixelsPerMm = fitFactor * zoom;
    const float band = showInfoMargin ? 14.0f : 0.0f;
    // The deciding axis starts 3 pixels past the ruler, plus the band if shown, and the other is
    // centred. Both are rounded to whole pixels.
    if (fitMode == 1) {
        originX = std::floor(
            static_cast<float>(rulerWidth) + (viewWidth + scrollbarWidth - sheetWidth * pixelsPerMm) * 0.5f + 0.5f);
        originY = std::floor(static_cast<float>(rulerHeight) + 3.0f + band * pixelsPerMm + 0.5f);
    } else {
        originX = std::floor(static_cast<float>(rulerWidth) + 3.0f + band * pixelsPerMm + 0.5f);
        originY = std::floor(
            static_cast<float>(rulerHeight) + (viewHeight + scrollbarHeight - sheetHeight * pixelsPerMm) * 0.5f + 0.5f);
    }
    ClampScroll();
}

SceneRect CLayoutScene::ContentExtent() const
{
    // The sheet itself, grown by the pages of the current sheet that reach beyond it.
    FrameBounds box { true, 0, 0, sheetWidth, sheetHeight };
    ForEachPage(currentSheet, currentSheet + 1, [&box](int, int, const LayoutPage& p) { box.Add(p); });
    return SceneRect { box.left, box.top, box.right - box.left, box.bottom - box.top };
}

// Keeps the content within reach after a change of scale or scroll. Frames of a zoom animation are
// left alone, and a positive scale is needed because the scroll is divided by it.
void CLayoutScene::ClampScroll()
{
    if (sheetCount == 0 || zoomAnimating || pixelsPerMm <= 0.0f)
        return;
    const SceneRect extent = ContentExtent();
    const auto clampAxis = [](float& scroll, float origin, float ppm, float extentOffset, float extentSize,
                               float sheetSize, float ruler, float window, float view, bool vertical) {
        // Here edge is the sheet's own left or top edge in window pixels, and c is how far pages
        // stick out before it; less than 7 pixels does not count.
        float edge = std::floor(scroll * ppm + origin + 0.5f);
        const float offsetPx = extentOffset * ppm;
        const float c = offsetPx <= -7.0f ? offsetPx : 0.0f;
        const float size = std::max(extentSize * ppm, sheetSize * ppm + 3.0f);
        const float before = edge;
        if (size <= view) {
            const float low = ruler - c + 3.0f;
            if (edge < (vertical ? ruler - c + 7.0f : low))
                edge = low;
            if (edge > window - c - size - 3.0f)
                edge = window - c - size;
        } else {
            // Larger content may move until a quarter of the view is free at either end. With
            // ruler 15, view 800, window 815 and size 1600, edge runs from 815 - 1600 - 3 - 200 =
            // -988 to 15 + 3 + 200 = 218.
            const float high = ruler - c + 3.0f + view / 4.0f;
            const float low = window - c - size - 3.0f - view / 4.0f;
            if (edge > high)
                edge = high;
            if (edge < low)
                edge = low;
        }
        // The scroll is rewritten only when a limit was hit; edge is rounded, so storing it each
        // time would make the scroll drift.
        if (edge != before)
            scroll = (edge - origin) / ppm;
    };
    clampAxis(scrollX, originX, pixelsPerMm, extent.x, extent.w, sheetWidth, static_cast<float>(rulerWidth),
        windowWidth, viewWidth, false);
    clampAxis(scrollY, originY, pixelsPerMm, extent.y, extent.h, sheetHeight, static_cast<float>(rulerHeight),
        windowHeight, viewHeight, true);
}

void CLayoutScene::Release()
{
    deletingSheet = 1;
    for (int s = sheetCount - 1; s >= 0; --s) {
        RemoveAllPages(s);
        sheets[static_cast<size_t>(s)] = LayoutSheet {};
    }
    deletingSheet = 0;
    sheetCount = 0;
    currentSheet = 0;
    sheets.clear();
    sheetCapacity = 0;
    FreePageArray(clipboardCount, clipboard);
    ClearRectObjects(&rectObjects);
    ClearLineObjects(&lineObjects);
}

// The stored size leaves out the scrollbars, while the viewport covers the full window. Returns
// false, with GL untouched, when the size is as before.
bool CLayoutScene::SetWindowSize(float width, float height)
{
    const float usableWidth = width - scrollbarWidth;
    const float usableHeight = height - scrollbarHeight;
    if (usableWidth == windowWidth && usableHeight == windowHeight)
        return false;
    windowWidth = usableWidth;
    windowHeight = usableHeight;
    m_gl->SetViewport(0, 0, static_cast<int>(width), static_cast<int>(height));
    viewWidth = windowWidth - static_cast<float>(rulerWidth);
    viewHeight = windowHeight - static_cast<float>(rulerHeight);
    UpdateView();
    return true;
}

// ---- coordinates ----

ScenePoint CLayoutScene::WindowToSheet(ScenePoint point) const
{
    // Inverse of SheetToWindow, so pixelsPerMm must not be 0. With origin 18, scale 2 and scroll
    // -10, pixel 218 is (218 - 18) / 2 + 10 = 110 mm.
    return ScenePoint { (point.x - originX) / pixelsPerMm - scrollX, (point.y - originY) / pixelsPerMm - scrollY };
}

ScenePoint CLayoutScene::SheetToWindow(ScenePoint point) const
{
    return ScenePoint { SheetToWindowX(point.x), SheetToWindowY(point.y) };
}

SceneRect CLayoutScene::WindowToSheet(const SceneRect& rect) const
{
    const ScenePoint p = WindowToSheet(ScenePoint { rect.x, rect.y });
    return SceneRect { p.x, p.y, rect.w / pixelsPerMm, rect.h / pixelsPerMm };
}

SceneRect CLayoutScene::SheetToWindow(const SceneRect& rect) const
{
    const ScenePoint p = SheetToWindow(ScenePoint { rect.x, rect.y });
    return SceneRect { p.x, p.y, rect.w * pixelsPerMm, rect.h * pixelsPerMm };
}

float CLayoutScene::SheetToWindowX(float mm) const
{
    return (mm + scrollX) * pixelsPerMm + originX;
}

float CLayoutScene::SheetToWindowY(float mm) const
{
    return (mm + scrollY) * pixelsPerMm + originY;
}

// ---- view navigation ----

void CLayoutScene::CenterViewOn(ScenePoint mm)
{
    // SheetToWindow solved for the scroll that puts mm at ruler + view / 2; ClampScroll may still
    // move it off centre.
    scrollX = -mm.x - ((originX - static_cast<float>(rulerWidth)) - viewWidth * 0.5f) / pixelsPerMm;
    scrollY = -mm.y - ((originY - static_cast<float>(rulerHeight)) - viewHeight * 0.5f) / pixelsPerMm;
    ClampScroll();
}

// Scrolls only, so the zoom must be set first. The axis on which r fills more of the view starts
// at the ruler, the other is centred.
void CLayoutScene::FitViewToRect(const SceneRect& r)
{
    const float rw = static_cast<float>(rulerWidth);
    const float rh = static_cast<float>(rulerHeight);
    if (r.w / viewWidth <= r.h / viewHeight) {
        scrollX = -r.x - r.w / 2.0f - ((originX - rw) - viewWidth / 2.0f) / pixelsPerMm;
        scrollY = -r.y - (originY - rh) / pixelsPerMm;
    } else {
        scrollX = -r.x - (originX - rw) / pixelsPerMm;
        scrollY = -r.y - r.h / 2.0f - ((originY - rh) - viewHeight / 2.0f) / pixelsPerMm;
    }
    ClampScroll();
}

// Position 0 is the content edge at the upper limit of ClampScroll. With view 800 and ruler 15, a
// left edge at 18 gives -(18 - 200 - 15 - 3) = 200. Axis 1 is horizontal, other values vertical.
int CLayoutScene::GetScrollPosition(int axis) const
{
    const SceneRect extent = ContentExtent();
    if (axis == 1)
        return static_cast<int>(-(
            (scrollX + extent.x) * pixelsPerMm + originX - viewWidth * 0.25f - static_cast<float>(rulerWidth) - 3.0f));
    return static_cast<int>(
        -((scrollY + extent.y) * pixelsPerMm + originY - viewHeight * 0.25f - static_cast<float>(rulerHeight) - 3.0f));
}

// Inverse of GetScrollPosition, so the two formulas have to change together.
void CLayoutScene::SetScrollPosition(int axis, int position)
{
    const SceneRect extent = ContentExtent();
    const float p = static_cast<float>(position);
    if (axis == 1)
        scrollX = (viewWidth * 0.25f - (originX + p) + static_cast<float>(rulerWidth) + 3.0f) / pixelsPerMm - extent.x;
    else
        scrollY
            = (viewHeight * 0.25f - (originY + p) + static_cast<float>(rulerHeight) + 3.0f) / pixelsPerMm - extent.y;
    ClampScroll();
}

void CLayoutScene::GetScrollGeometry(int axis, int& range, int& thumb, int& position) const
{
    const SceneRect extent = ContentExtent();
    const float size = axis == 1 ? extent.w : extent.h;
    const float view = axis == 1 ? viewWidth : viewHeight;
    range = static_cast<int>(size * pixelsPerMm + 6.0f);
    thumb = static_cast<int>(view);
    // Adds half the view, the two free quarters ClampScroll allows. Content of 1600 pixels in a
    // view of 800 gives 1606 + 400 = 2006, and the last position, 2006 - 800 = 1206, is the one
    // for edge -988.
    if (view < static_cast<float>(range))
        range -= static_cast<int>(view * -0.5f);
    position = GetScrollPosition(axis);
}

void CLayoutScene::ZoomToRect(SceneRect pixels, bool margin)
{
    // Negated this way, the test also turns away NaN.
    if (!(pixels.w > 0.0f) || !(pixels.h > 0.0f))
        return;
    const auto factorFor = [this](const SceneRect& r) {
        return std::min((viewHeight - 17.0f + scrollbarHeight) / r.h, (viewWidth - 17.0f + scrollbarWidth) / r.w);
    };
    float factor = factorFor(pixels);
    if (margin && factor > 0.0f) {
        // This border will be 4 pixels wide after the zoom. At factor 4 a 200 by 100 rectangle
        // grows to 202 by 102, and the factor is computed again to make room for it.
        const float grow = 4.0f / factor;
        pixels = SceneRect { pixels.x - grow, pixels.y - grow, pixels.w + 2 * grow, pixels.h + 2 * grow };
        factor = factorFor(pixels);
    }
    // Converted before the zoom changes, because the same pixels mean another place on the sheet
    // afterwards.
    const SceneRect mm = WindowToSheet(pixels);
    float target = zoom * factor;
    ClampZoom(target);
    if (animate)
        AnimateZoomTo(target, 1.2f, [&] { FitViewToRect(mm); });
    zoom = target;
    UpdateView();
    FitViewToRect(mm);
    changeFlags |= SceneChangeNotify;
    viewDirty = 1;
}

void CLayoutScene::ZoomInAt(ScenePoint pixel, float factor)
{
    ZoomAt(pixel, factor, 1.07f);
}

void CLayoutScene::ZoomOutAt(ScenePoint pixel, float factor)
{
    ZoomAt(pixel, factor, 0.93f);
}

// Multiplies the zoom per frame and stops short of the target: from 1 to 2 by 1.2 it draws 1.2,
// 1.44 and 1.728, and the caller sets the final zoom. frameStep also gives the direction, so it
// must be below 1 for zooming out.
void CLayoutScene::AnimateZoomTo(float target, float frameStep, const std::function<void()>& keepInView)
{
    zoomAnimating = 1;
    const bool zoomingIn = frameStep > 1.0f;
    float step = zoom;
    while (zoomingIn ? step * frameStep < target : step * frameStep > target) {
        step *= frameStep;
        zoom = step;
        UpdateView();
        keepInView();
        Redraw();
    }
    zoomAnimating = 0;
}

// Brings the sheet point under pixel to the middle of the view. At a zoom limit target equals zoom
// and the view stays, yet the change is still notified.
void CLayoutScene::ZoomAt(ScenePoint pixel, float factor, float frameStep)
{
    const ScenePoint mm = WindowToSheet(pixel);
    float target = zoom * factor;
    ClampZoom(target);
    if (target != zoom) {
        if (animate)
            AnimateZoomTo(target, frameStep, [&] { CenterViewOn(mm); });
        zoom = target;
        UpdateView();
        CenterViewOn(mm);
    }
    changeFlags |= SceneChangeNotify;
}

// ---- animations of the selection and the sheets ----

void CLayoutScene::AnimateSheetSlide(int code)
{
    if (!animate)
        return;
    const int direction = (code == SceneCmdSheetSlideBack1 || code == SceneCmdSheetSlideBack2) ? -1 : 1;
    dragMode = DragMode::SheetSlide;
    // Draws 20 frames, from 19 or -19 to 0 inclusive.
    for (int offset = 19 * direction;; offset -= direction) {
        dragIndex = offset;
        Redraw();
        if (offset == 0)
            break;
    }
    dragMode = DragMode::None;
}

// Moves the stored positions of the selected pages past the sheet's edge and then back by the size
// of their box.
void CLayoutScene::AnimateMoveToSheet(int code, int sheet)
{
    if (!animate || sheet < 0 || sheet >= sheetCount)
        return;
    static const int kBackwards[] = { 680, 681, 685, 686, 690, 691, 695, 696 };
    const int direction
        = std::find(std::begin(kBackwards), std::end(kBackwards), code) != std::end(kBackwards) ? -1 : 1;
    const LayoutSheet& target = sheets[static_cast<size_t>(sheet)];
    // The box starts inside out, beyond the sheet on every side; with no page selected it stays so.
    FrameBounds box { true, 3 * sheetWidth, 3 * sheetHeight, -2 * sheetWidth, -2 * sheetHeight };
    ForEachSelectedPage(sheet, false, [&box](int, int, const LayoutPage& p) { box.Add(p); });
    const float left = box.left, top = box.top, right = box.right, bottom = box.bottom;
    const bool alongX = fitMode == 1;
    const float boxSize = alongX ? right - left : bottom - top;
    const float sheetSize = alongX ? sheetWidth : sheetHeight;
    // How far the box goes to leave the sheet. On a 297 wide sheet a box from 47 to 147 going
    // forward has 297 - 47 = 250 to cover, 17 frames of 15, and 100 back, 7 frames.
    const float distance = direction < 0 ? (alongX ? right : bottom) : sheetSize - (alongX ? left : top);
    float step = static_cast<float>(direction) * 15.0f;
    if (target.pageCount >= 16)
        step *= 2.0f;
    if (boxSize > sheetSize * 0.5f)
        step *= 2.0f;
    const auto moveSelected = [&](float delta) {
        ForEachSelectedPage(sheet, false, [&](int, int, LayoutPage& p) { (alongX ? p.x : p.y) += delta; });
        Redraw();
    };
    int frames = static_cast<int>(std::ceil(std::fabs(distance / step)));
    if (distance != 0.0f)
        frames = std::max(frames, 1);
    for (int f = 0; f < frames; ++f)
        moveSelected(step);
    dragMode = DragMode::MoveAnimation;
    const int back = static_cast<int>(std::ceil(std::fabs(boxSize / step)));
    for (int f = 0; f < back; ++f)
        moveSelected(-step);
    dragMode = DragMode::None;
}

void CLayoutScene::SetSheetCropMarks(const CropMarkSettings& marks)
{
    // Measured before the overwrite, so pages move by the difference only.
    const float before = CropMarkMargin(sheetCropMarks);
    sheetCropMarks = marks;
    // The sheet's crop marks take room only on the printer's media of a nesting layout.
    if (!(isNesting && usesPrinterMedia))
        return;
    const float delta = CropMarkMargin(sheetCropMarks) - before;
    if (delta == 0.0f)
        return;
    ForEachPage(0, sheetCount, [delta](int, int, LayoutPage& p) {
        p.x += delta;
        p.y += delta;
    });
}

// Pages keep their distance from the left and top margins: raising left from 5 to 8 moves a page
// at 20 to 23, which also becomes its home. Right and bottom are only stored.
void CLayoutScene::SetMargins(float left, float top, float right, float bottom)
{
    if (left == marginLeft && top == marginTop && right == marginRight && bottom == marginBottom)
        return;
    const float dx = left - marginLeft;
    const float dy = top - marginTop;
    marginLeft = left;
    marginTop = top;
    marginRight = right;
    marginBottom = bottom;
    ForEachPage(0, sheetCount, [dx, dy](int, int, LayoutPage& p) {
        p.x += dx;
        p.y += dy;
        p.homeX = p.x;
        p.homeY = p.y;
    });
}

void CLayoutScene::SetUnit(int unit)
{
    // Other units fall back to 0, which keeps the index into the five codes in range.
    displayUnit = static_cast<std::uint8_t>((unit >= 0 && unit <= 4) ? unit : 0);
    static const int kGridCodes[] = { 0, 2, 4, 8, 6 };
    gridSpacingCode = kGridCodes[displayUnit];
    viewDirty = 1;
}
