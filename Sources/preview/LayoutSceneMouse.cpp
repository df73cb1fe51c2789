// The pointer: hit tests, the wanted cursor, and the press, drag, hover and release of the mouse tools.
#include "preview/LayoutGeometry.h"
#include "preview/LayoutScene.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

// The half sizes hx and hy reach out from the centre both ways and the edges count as inside: a
// box centred at 10 with hx 2 takes x from 8 to 12.
bool InBox(ScenePoint p, float cx, float cy, float hx, float hy)
{
    return p.x >= cx - hx && p.x <= cx + hx && p.y >= cy - hy && p.y <= cy + hy;
}

// Declared apart from its definition so that the format attribute lets the compiler check the
// arguments. A result longer than 511 characters is cut, because the buffer keeps one byte for the
// terminator.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Printf(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

} // namespace

// Takes window pixels and answers 0 for the corner where the rulers meet, 1 for the top ruler, 2
// for the left one, and -1 elsewhere or while the rulers are off. PressOnViewAids adds this code
// to a drag mode, so the numbers must keep their order.
int CLayoutScene::HitTestRuler(ScenePoint p) const
{
    if (!showRulers || !rulersEnabled)
        return -1;
    const float rw = static_cast<float>(rulerWidth), rh = static_cast<float>(rulerHeight);
    if (p.x < rw && p.y < rh)
        return 0;
    if (p.x >= rw && p.y < rh)
        return 1;
    if (p.x < rw && p.y >= rh)
        return 2;
    return -1;
}

// Answers 1 on the sheet with its edges, 0 in the band along the left and top, 2 in the band along
// the right and bottom, and -1 elsewhere. Callers read 0 as the previous sheet and 2 as the next,
// so a plain test for a hit is not enough: 1 is no band.
int CLayoutScene::HitTestSheetBand(ScenePoint p) const
{
    if (!showInfoMargin || !(toolMode == LayoutToolTransform || toolMode == LayoutToolCrop) || sheetCount == 0)
        return -1;
    const SceneRect r = SheetPixelRect();
    const float L = r.x, T = r.y, R = r.x + r.w, B = r.y + r.h;
    // The band is 14 mm wide in sheet measure, so its width in pixels follows pixelsPerMm.
    const float b = 14.0f * pixelsPerMm;
    const float x = p.x, y = p.y;
    if (L <= x && x <= R && T <= y && y <= B)
        return 1;
    // Both bands are L-shaped and leave out the top right and bottom left corners, so they do not
    // overlap. For a sheet from 100,100 to 300,400 at one pixel per mm, band 0 takes x 86 to 100
    // with y 86 to 386, and x 100 to 286 with y 86 to 100. Band 2 takes x 300 to 314 with y 114 to
    // 414, and x 114 to 300 with y 400 to 414.
    if ((L - b <= x && x <= L && T - b <= y && y <= B - b) || (L <= x && x <= R - b && T - b <= y && y <= T))
        return 0;
    if ((R <= x && x <= R + b && T + b <= y && y <= B + b) || (L + b <= x && x <= R && B <= y && y <= B + b))
        return 2;
    return -1;
}

// Answers 0 for a horizontal guide, 1 for a vertical one and -1 for none, with the guide's place
// in the list in `index`. A hit also fills the tooltip, so the test changes what is shown. Locked
// guides are not hit, which also keeps them from being dragged.
int CLayoutScene::HitTestGuide(ScenePoint p, int& index)
{
    index = -1;
    if (!rulersEnabled || !showGuides || !(toolMode == LayoutToolTransform || toolMode == LayoutToolCrop)
        || lockGuides)
        return -1;
    for (int i = 0; i < guideCount && i < static_cast<int>(guides.size()); ++i) {
        const Guide& guide = guides[static_cast<size_t>(i)];
        // The distance is compared in window pixels, so a guide is caught within one pixel at each
        // zoom.
        const bool hit = guide.horizontal ? std::fabs(p.y - SheetToWindowY(guide.position)) <= 1
                                          : std::fabs(p.x - SheetToWindowX(guide.position)) <= 1;
        if (!hit)
            continue;
        index = i;
        PlaceGuideTooltip(p, guide.position, guide.horizontal);
        return guide.horizontal ? 0 : 1;
    }
    return -1;
}

// The regions are kept as edges in sheet measure and turned into pixels for the test. Where
// regions overlap, the first in the list wins.
int CLayoutScene::HitTestRectObject(ScenePoint p)
{
    if (toolMode != LayoutToolObjects)
        return -1;
    for (int i = 0; i < rectObjects.count; ++i) {
        const RectObject& o = rectObjects.items[static_cast<size_t>(i)];
        const SceneRect r = SheetToWindow(MakeRect(o.left, o.top, o.right - o.left, o.bottom - o.top));
        if (PointInRect(p.x, p.y, r.x, r.y, r.w, r.h))
            return i;
    }
    return -1;
}

// DragLineObject calls this before each move and ReleaseViewAid at the end, so marks from one step
// do not stay on into the next.
void CLayoutScene::ClearLineDragMarks()
{
    for (int i = 0; i < lineObjects.count; ++i)
        lineObjects.items[static_cast<size_t>(i)].dragMark = 0;
}

int CLayoutScene::HitTestLineObject(ScenePoint p)
{
    if (toolMode != LayoutToolObjects)
        return -1;
    for (int i = 0; i < lineObjects.count; ++i) {
        const LineObject& l = lineObjects.items[static_cast<size_t>(i)];
        // A line has no thickness, so it becomes a rectangle with one side of zero. It is widened
        // by 2 pixels on each side after the change to pixels, which leaves a strip 4 pixels
        // across whatever the zoom.
        const SceneRect mm = l.horizontal ? MakeRect(l.start, l.position, l.end - l.start, 0)
                                          : MakeRect(l.position, l.start, 0, l.end - l.start);
        const SceneRect r = SheetToWindow(mm);
        if (PointInRect(p.x, p.y, r.x - 2, r.y - 2, r.w + 4, r.h + 4))
            return i;
    }
    return -1;
}

// Works in sheet measure and returns a handle code: 0, 1, 2 along the top from the left, 3 and 4
// at the middle of the left and right sides, 5, 6, 7 along the bottom, 8 for a rotation zone and
// -1 for none. The codes index the table in DragHandle. It sets hitInside and hitSelected on a hit
// but does not clear them, so the caller must reset them first.
int CLayoutScene::HitTestHandle(ScenePoint P, float x, float y, float w, float h, bool selected)
{
    // Half a handle is 4.5 pixels expressed in sheet measure, so handles look equally large at
    // each zoom: at 3 pixels per mm, t is 1.5 mm.
    const float t = 4.5f / pixelsPerMm;
    int handle = -1;
    const bool handleTool = toolMode == LayoutToolTransform || toolMode == LayoutToolCrop;
    // The handles at the middle of the sides exist for cropping; the transform tool gets them
    // while a crop is pending.
    const bool edges = toolMode == LayoutToolCrop || cropMode;
    // A frame that shows 10 pixels or less in either direction gets no handles, as they would
    // cover it and leave nothing to grab for a move.
    if (handleTool && PointInRect(P.x, P.y, x - t, y - t, w + 2 * t, h + 2 * t) && w * pixelsPerMm > 10
        && h * pixelsPerMm > 10) {
        const float corners[4][3] = { { x, y, 0 }, { x + w, y, 2 }, { x, y + h, 5 }, { x + w, y + h, 7 } };
        for (const auto& c : corners)
            if (handle < 0 && InBox(P, c[0], c[1], t, t))
                handle = static_cast<int>(c[2]);
        if (handle < 0 && edges) {
            const float middles[4][3]
                = { { x + w / 2, y, 1 }, { x, y + h / 2, 3 }, { x + w, y + h / 2, 4 }, { x + w / 2, y + h, 6 } };
            for (const auto& c : middles)
                if (handle < 0 && InBox(P, c[0], c[1], t, t))
                    handle = static_cast<int>(c[2]);
        }
        if (handle < 0) {
            // Rotation zones: along the top and bottom edges wide boxes, along the sides tall ones.
            const float a = 2 * t;
            // The zones are centred 2t from the corners and reach 2t each way, so along the top
            // left they span x to x + 4t. They overlap the corner handles, which is why they are
            // tried after those have failed.
            const float along[4][2] = { { x + a, y }, { x + w - a, y }, { x + a, y + h }, { x + w - a, y + h } };
            const float down[4][2] = { { x, y + a }, { x + w, y + a }, { x, y + h - a }, { x + w, y + h - a } };
            for (const auto& c : along)
                if (InBox(P, c[0], c[1], a, t))
                    handle = 8;
            for (const auto& c : down)
                if (InBox(P, c[0], c[1], t, a))
                    handle = 8;
            if (edges) {
                // With handles in the middle of the sides, a zone is added on both sides of each
                // of them too.
                for (const float s : { -a, a }) {
                    if (InBox(P, x + w / 2 + s, y, a, t) || InBox(P, x + w / 2 + s, y + h, a, t)
                        || InBox(P, x, y + h / 2 + s, t, a) || InBox(P, x + w, y + h / 2 + s, t, a))
                        handle = 8;
                }
            }
        }
    }
    // Over a ruler the function leaves before setting hitInside, so the part of a page that lies
    // beneath a ruler does not count as hit. A handle found there is still returned.
    if (HitTestRuler(SheetToWindow(P)) >= 0)
        return handle;
    if (handle >= 0) {
        hitInside = 1;
        // The two equality tests let points on the right and bottom edges through to the inclusive
        // test inside, so the frame's edges belong to it whatever PointInRect does with them.
        hitSelected = selected;
    } else if (PointInRect(P.x, P.y, x, y, w, h) || (P.x == x + w || P.y == y + h)) {
        if (P.x >= x && P.x <= x + w && P.y >= y && P.y <= y + h) {
            hitInside = 1;
            hitSelected = selected;
        }
    }
    return handle;
}

// Finds the page under a point in sheet measure and leaves the details in hitHandle, hitInside and
// hitSelected, which UpdateCursor and the press code read afterwards. Selected pages are tried
// first, so their handles can be reached even where another page lies over them. Within each pass
// the highest index is tried first.
int CLayoutScene::HitTestPage(ScenePoint P)
{
    hitHandle = -1;
    hitInside = hitSelected = 0;
    if (sheetCount == 0 || currentSheet < 0 || currentSheet >= sheetCount)
        return -1;
    const LayoutSheet& sheet = sheets[static_cast<size_t>(currentSheet)];
    const auto test = [&](int i, bool selectedOnly) -> bool {
        const LayoutPage& p = sheet.pages[static_cast<size_t>(i)];
        if (selectedOnly && !p.selected)
            return false;
        // Each try starts from a clean state, so that a page which misses leaves nothing for the
        // next one.
        hitHandle = -1;
        hitInside = hitSelected = 0;
        // Handles belong to selected, selectable and unlocked pages; the others are tested as
        // plain rectangles below. A locked page can therefore be hit but offers no handle.
        const bool handles = p.selectable && !p.locked && (!selectedOnly || p.selected) && p.selected;
        if (handles) {
            // While a crop is pending the handles lie on the pending frame, not on the page's
            // present one.
            if (cropMode)
                hitHandle = HitTestHandle(P, p.pendingX, p.pendingY, p.pendingWidth, p.pendingHeight, p.selected);
            else
                hitHandle = HitTestHandle(P, p.x, p.y, p.width, p.height, p.selected);
        } else if (P.x >= p.x && P.x <= p.x + p.width && P.y >= p.y && P.y <= p.y + p.height) {
            hitInside = 1;
            hitSelected = p.selected;
        }
        return hitHandle >= 0 || hitInside;
    };
    for (int i = sheet.pageCount - 1; i >= 0; --i)
        if (test(i, true))
            return i;
    // A pending crop keeps the pointer to the selected pages: with the second pass left out, a
    // press elsewhere hits nothing and cannot start work on another page.
    if (cropMode)
        return -1;
    for (int i = sheet.pageCount - 1; i >= 0; --i)
        if (test(i, false))
            return i;
    hitHandle = -1;
    hitInside = hitSelected = 0;
    return -1;
}

// The plain version of HitTestPage: it finds the highest index under the point and leaves the hit
// fields alone, so it can be asked without disturbing the state of the mouse.
int CLayoutScene::HitTestPageQuiet(ScenePoint P) const
{
    if (sheetCount == 0 || currentSheet < 0 || currentSheet >= sheetCount)
        return -1;
    const LayoutSheet& sheet = sheets[static_cast<size_t>(currentSheet)];
    for (int i = sheet.pageCount - 1; i >= 0; --i) {
        const LayoutPage& p = sheet.pages[static_cast<size_t>(i)];
        if (P.x >= p.x && P.x <= p.x + p.width && P.y >= p.y && P.y <= p.y + p.height)
            return i;
    }
    return -1;
}

// Picks the cursor from the keys, the tool and the results of the hit tests, so those must be up
// to date before the call. The first rule that matches wins, and the order carries meaning: space
// with Alt or Ctrl goes before the hand of plain space, and the rulers, bands, lines and guides go
// before the pages.
void CLayoutScene::UpdateCursor()
{
    // Cursor 3 stands in for the zoom cursor at the limit: zooming out shows 2 while zoom is above
    // 0.051, zooming in shows 1 while it is below 256.
    const auto zoomCursor = [this](bool out) {
        if (out)
            return zoom > 0.051f ? 2 : 3;
        return zoom < 256.0f ? 1 : 3;
    };
    const bool handleTool = toolMode == LayoutToolTransform || toolMode == LayoutToolCrop;
    if (sheetCount == 0) {
        cursorWanted = 0;
        return;
    }
    if (spaceHeld && altDown) {
        cursorWanted = zoomCursor(true);
        return;
    }
    if (spaceHeld && ctrlDown) {
        cursorWanted = zoomCursor(false);
        return;
    }
    if (rulerHit >= 0 && handleTool) {
        cursorWanted = rulerHit == 0 ? 17 : (rulerHit == 1 ? 18 : 19);
        return;
    }
    if (spaceHeld || toolMode == LayoutToolMove) {
        cursorWanted = buttonDown ? 5 : 4;
        return;
    }
    if (sheetBandHit == 0 || sheetBandHit == 2) {
        cursorWanted = sheetBandHit == 0 ? 20 : 21;
        return;
    }
    if (lineObjectHit >= 0) {
        cursorWanted = lineObjects.items[static_cast<size_t>(lineObjectHit)].horizontal ? 18 : 19;
        return;
    }
    if (guideHit >= 0) {
        cursorWanted = guideHit == 0 ? 18 : 19;
        return;
    }
    // With Shift held a press beside the handles toggles a page in ToggleSelected, so the cursor
    // depends on whether the page under the pointer is selected already.
    if (shiftDown && hitHandle < 0) {
        cursorWanted = hitSelected ? 22 : 6;
        return;
    }
    if (hitHandle < 0 && toolMode == LayoutToolCrop) {
        cursorWanted = altDown ? 0 : 23;
        return;
    }
    if (hitHandle >= 0 && handleTool) {
        if (hitHandle == 8) {
            cursorWanted = cropMode ? 0 : 16;
            return;
        }
        // Follows HandleResizes: the crop tool crops unless Alt is held, and the transform tool
        // crops while Alt is held.
        const bool cropSet = (toolMode == LayoutToolCrop && !altDown) || (toolMode == LayoutToolTransform && altDown);
        int cursor = 8;
        // Opposite handles share a cursor because they move along the same line. The cropping set
        // lies 4 higher, so the top right handle shows 11 for a resize and 15 for a crop.
        switch (hitHandle) {
        case 0:
        case 7:
            cursor = 10;
            break;
        case 1:
        case 6:
            cursor = 9;
            break;
        case 2:
        case 5:
            cursor = 11;
            break;
        default:
            cursor = 8;
            break;
        }
        if (cropSet || (cropMode && hitHandle == 7))
            cursor += 4;
        cursorWanted = cursor;
        return;
    }
    if (toolMode == LayoutToolZoom) {
        cursorWanted = zoomCursor(altDown);
        return;
    }
    cursorWanted = 0;
}

// Writes the guide's position measured from the rulers' origin, then its distance to the nearest
// neighbour on each side. Neighbours are the two margins of that direction and the guides with the
// same orientation. With margins at 10 and 200 and another guide at 80, a guide at 50 gets 40 to
// the one before and 30 to the next.
std::string CLayoutScene::FormatGuideTooltip(float position, bool horizontal) const
{
    const std::string unit = UnitLabel(displayUnit);
    const char* number = displayUnit == 2 ? "%.3f" : "%.2f";
    const float marginLow = horizontal ? marginTop : marginLeft;
    const float marginHigh = (horizontal ? sheetHeight - marginBottom : sheetWidth - marginRight);
    bool hasPrevious = false, hasNext = false;
    float previous = 0, next = 0;
    // Keeps the closest value on each side. A value equal to the position is neither before nor
    // after, so it is passed over.
    const auto consider = [&](float at) {
        if (at < position && (!hasPrevious || at > previous)) {
            previous = at;
            hasPrevious = true;
        }
        if (at > position && (!hasNext || at < next)) {
            next = at;
            hasNext = true;
        }
    };
    consider(marginLow);
    consider(marginHigh);
    for (int i = 0; i < guideCount && i < static_cast<int>(guides.size()); ++i) {
        const Guide& g = guides[static_cast<size_t>(i)];
        if ((g.horizontal != 0) == horizontal && g.position != position)
            consider(g.position);
    }
    // A next neighbour a million or more away is treated as none, and its line is left out.
    if (hasNext && next - position >= 1000000.0f)
        hasNext = false;
    const auto line = [&](const char* label, float mm) {
        char value[64];
        std::snprintf(value, sizeof value, number, ToDisplayUnit(displayUnit, mm));
        return std::string(label) + ":" + value + " " + unit;
    };
    const float origin = horizontal ? rulerOriginY : rulerOriginX;
    std::string text = line(horizontal ? "y" : "x", position - origin);
    if (hasPrevious)
        text += "\n" + line(horizontal ? "\x03" : "\x01", position - previous);
    if (hasNext)
        text += "\n" + line(horizontal ? "\x04" : "\x02", next - position);
    return text;
}

// Puts the text beside the pointer and keeps it within the window. In a window 800 wide a pointer
// at x 700 gets it at 705, one at 750 gets it on the left at 665. Near the top it goes below: y 50
// gives 88, while y 100 gives 95.
void CLayoutScene::PlaceGuideTooltip(ScenePoint p, float position, bool horizontal)
{
    tooltipText = FormatGuideTooltip(position, horizontal);
    tooltipX = p.x < windowWidth - 80 ? p.x + 5 : p.x - 85;
    tooltipY = p.y <= 52 ? p.y + 38 : p.y - 5;
}

// Records where a drag begins, taken from the page's present frame. DragHandle measures from the
// press and from these values on each step, so they must stay fixed until the drag ends. The
// pending values are set equal, so that a new crop starts from what is there.
void CLayoutScene::SaveDragStart(LayoutPage& p)
{
    p.startX = p.x;
    p.startY = p.y;
    p.startWidth = p.width;
    p.startHeight = p.height;
    p.startCropLeft = p.cropLeft;
    p.startCropTop = p.cropTop;
    p.startCropRight = p.cropRight;
    p.startCropBottom = p.cropBottom;
    p.image.dragWidth = p.image.width;
    p.image.dragHeight = p.image.height;
    p.pendingX = p.x;
    p.pendingY = p.y;
    p.pendingWidth = p.width;
    p.pendingHeight = p.height;
    p.pendingCropLeft = p.cropLeft;
    p.pendingCropTop = p.cropTop;
    p.pendingCropRight = p.cropRight;
    p.pendingCropBottom = p.cropBottom;
}

// The counterpart of SaveDragStart for a crop that is still pending: the next drag goes on from
// the pending frame instead of the page's own, which would lose the crop made so far.
void CLayoutScene::SavePendingCropStart(LayoutPage& p)
{
    p.startX = p.pendingX;
    p.startY = p.pendingY;
    p.startWidth = p.pendingWidth;
    p.startHeight = p.pendingHeight;
    p.startCropLeft = p.pendingCropLeft;
    p.startCropTop = p.pendingCropTop;
    p.startCropRight = p.pendingCropRight;
    p.startCropBottom = p.pendingCropBottom;
    // The picture's size is kept unturned, so a quarter turn swaps the sides: a pending frame of
    // 80 by 50 at 90 degrees gives a dragWidth of 50 and a dragHeight of 80.
    const bool quarter = p.rotation == 90 || p.rotation == 270;
    p.image.dragWidth = quarter ? p.pendingHeight : p.pendingWidth;
    p.image.dragHeight = quarter ? p.pendingWidth : p.pendingHeight;
}

// Decides which drag a press starts, and leaves the press point in pressX and pressY for the later
// steps to measure from. Panning goes first, then the tools that wait, then the objects tool, and
// at last the view aids and the pages, which the other tools share.
void CLayoutScene::OnMouseDown(float x, float y, int clicks)
{
    // -1 means that no band has been drawn. OnMouseDrag and OnMouseUp both tell a band from other
    // drags by this.
    dragEndX = dragEndY = -1;
    buttonDown = 1;
    mouseX = pressX = x;
    mouseY = pressY = y;
    tooltipText.clear();
    const ScenePoint pixel = MakePoint(x, y);
    if (clicks == 2) {
        OnDoubleClick(pixel);
        return;
    }
    if ((spaceHeld && !altDown && !ctrlDown) || toolMode == LayoutToolMove) {
        dragMode = DragMode::Pan;
        UpdateCursor();
        return;
    }
    // These cases choose nothing at the press. Whether it was a click or a band is known later:
    // OnMouseDrag starts a band and ReleaseZoomClick handles the click.
    if (spaceHeld || ctrlDown || toolMode == LayoutToolZoom || toolMode == LayoutToolNone)
        return;
    if (toolMode == LayoutToolObjects) {
        PressOnObjects(pixel);
        return;
    }
    if (sheetCount == 0 || PressOnViewAids(pixel))
        return;
    PressOnPages(pixel);
}

// A double click applies a pending crop, or puts the rulers' origin back from their corner.
void CLayoutScene::OnDoubleClick(ScenePoint pixel)
{
    if (toolMode == LayoutToolCrop && cropMode) {
        ExecuteCommand(SceneCommand { SceneCmdApplyCropping, -1, -1, -1 });
        return;
    }
    if (HitTestRuler(pixel) == 0) {
        rulerOriginX = rulerOriginY = 0;
        viewDirty = 1;
    }
}

// The objects tool picks a cut line (to drag it unless it is fixed) or a region; elsewhere it drops both.
void CLayoutScene::PressOnObjects(ScenePoint pixel)
{
    lineObjectHit = HitTestLineObject(pixel);
    rectObjectHit = lineObjectHit < 0 ? HitTestRectObject(pixel) : -1;
    if (lineObjectHit >= 0) {
        SelectLineObject(&lineObjects, lineObjectHit);
        if (!lineObjects.items[static_cast<size_t>(lineObjectHit)].flag) {
            dragMode = DragMode::MoveLineObject;
            dragIndex = lineObjectHit;
        }
    } else if (rectObjectHit >= 0) {
        SelectRectObject(&rectObjects, rectObjectHit);
    } else {
        DeselectRectObjects(&rectObjects);
        DeselectLineObjects(&lineObjects);
    }
    viewDirty = 1;
}

// The rulers (their corner moves the origin, their sides make guides), the bands beside the sheet (a slide
// to the neighbouring sheet) and the guides take a press before the pages; true when one took it.
bool CLayoutScene::PressOnViewAids(ScenePoint pixel)
{
    rulerHit = HitTestRuler(pixel);
    if (rulerHit >= 0) {
        // The sum works as long as the modes for a new horizontal and a new vertical guide
        // directly follow RulerOrigin, in the order of HitTestRuler's codes.
        dragMode = DragMode::RulerOrigin + rulerHit;
        UpdateCursor();
        return true;
    }
    sheetBandHit = HitTestSheetBand(pixel);
    // The slide starts at the press itself and no drag mode is set. Code 1 means the sheet, so it
    // goes on to the guides and the pages.
    if (sheetBandHit == 0 || sheetBandHit == 2) {
        AnimateSheetSlide(sheetBandHit == 0 ? SceneCmdSheetSlideBack2 : SceneCmdSheetSlideForward1);
        return true;
    }
    int guide = -1;
    guideHit = HitTestGuide(pixel, guide);
    if (guideHit < 0)
        return false;
    dragMode = DragMode::MoveGuide;
    dragIndex = guide;
    UpdateCursor();
    return true;
}

// A press on the pages of the current sheet: a handle of the selection, the picture inside a pending crop,
// or a page to select.
void CLayoutScene::PressOnPages(ScenePoint pixel)
{
    int index = HitTestPage(WindowToSheet(pixel));
    // A press inside the pending crop moves the picture under it, starting from the pending
    // values.
    if (index >= 0 && hitHandle < 0 && cropMode) {
        dragMode = DragMode::MoveImageInCrop;
        SavePendingCropStart(Page(currentSheet, index));
    }
    if (index >= 0 && hitHandle >= 0)
        GrabHandle(Page(currentSheet, index), pixel);
    // Cleared after the handle step, which is not affected: HitTestPage gives no handles to a page
    // that cannot be selected. PressToSelect then sees a press on no page.
    if (index >= 0 && !Page(currentSheet, index).selectable)
        index = -1;
    // A pending crop keeps the selection as it is, so a press beside the frame does not drop it.
    if (hitHandle < 0 && !cropMode)
        PressToSelect(index);
    UpdateCursor();
    viewDirty = 1;
}

// Whether a handle drag resizes the pages (else it crops them).
bool CLayoutScene::HandleResizes() const
{
    // Alt swaps what the handles of the two tools do. The exception is a pending crop under the
    // crop tool, where Alt does not turn the drag into a resize.
    return (toolMode == LayoutToolTransform && !altDown) || (toolMode == LayoutToolCrop && altDown && !cropMode);
}

// A handle of the page under the pointer: the page joins the selection, and the drag to come rotates, crops
// or resizes the working pages from where they are now.
void CLayoutScene::GrabHandle(LayoutPage& page, ScenePoint pixel)
{
    if (!shiftDown && !page.selected)
        DeselectAll();
    if (!page.selected) {
        page.selected = 1;
        changeFlags = SceneChangeSelection | SceneChangePageSettings;
    }
    hitSelected = 1;
    if (hitHandle == 8) {
        BeginRotation(page, pixel);
        return;
    }
    if (cropMode) {
        dragMode = DragMode::CropByHandle;
        // Each working page takes its start from its pending frame, so a second handle drag adds
        // to the crop instead of beginning it again.
        ForEachWorkingPage(currentSheet, [this](int, int, LayoutPage& p) { SavePendingCropStart(p); });
        return;
    }
    dragMode = HandleResizes() ? DragMode::ResizeByHandle : DragMode::CropByHandle;
    ForEachWorkingPage(currentSheet, [this](int, int, LayoutPage& p) { SaveDragStart(p); });
}

// The selection turns about the centre of the grabbed page; the angles it starts from are kept.
void CLayoutScene::BeginRotation(const LayoutPage& page, ScenePoint pixel)
{
    // The centre is kept in window pixels, as the pointer is. Adding 0.99 before floor takes
    // nearly any fraction up: 100.2 becomes 101, while a whole 100 stays 100.
    rotateCentreX = std::floor((scrollX + page.x + page.width / 2) * pixelsPerMm + originX + 0.49f + 0.5f);
    rotateCentreY = std::floor((scrollY + page.y + page.height / 2) * pixelsPerMm + originY + 0.49f + 0.5f);
    // The line from the centre to the press is the zero of the turn. RotateSelectionTo compares
    // the pointer's line with it, so grabbing the zone does not make the pages jump.
    rotateGrabX = pixel.x - rotateCentreX;
    rotateGrabY = pixel.y - rotateCentreY;
    ForEachSelectedPage(currentSheet, false, [](int, int, LayoutPage& p) { p.savedRotation = p.rotation; });
    dragMode = DragMode::Rotate;
}

// A press beside the handles: Shift toggles the page, the crop tool starts its rectangle on the page, and any
// other press on an unselected page (or on no page) makes it the whole selection.
void CLayoutScene::PressToSelect(int index)
{
    if (shiftDown) {
        ToggleSelected(index);
        return;
    }
    if (toolMode == LayoutToolCrop && !altDown && index >= 0 && !isStepRepeat) {
        BeginCropRectangle(index);
        return;
    }
    // A press on a page that is already selected leaves the selection alone; otherwise several
    // selected pages could not be dragged together.
    if (!(index >= 0 && Page(currentSheet, index).selected))
        SelectOnly(index);
}

// A Shift press on no page changes nothing, so a near miss does not lose a selection of several
// pages.
void CLayoutScene::ToggleSelected(int index)
{
    if (index < 0)
        return;
    LayoutPage& page = Page(currentSheet, index);
    page.selected = page.selected ? 0 : 1;
    hitSelected = page.selected;
    changeFlags = SceneChangeSelection | SceneChangePageSettings;
}

// The crop tool works on one page: the others lose the selection, and the rectangle starts on this page when
// it can be cropped.
void CLayoutScene::BeginCropRectangle(int index)
{
    const bool otherIndex = DeselectOtherIndices(index);
    LayoutPage& page = Page(currentSheet, index);
    if ((!page.selected && !page.locked) || otherIndex) {
        page.selected = 1;
        hitSelected = 1;
        changeFlags = SceneChangeSelection | SceneChangePageSettings;
    }
    if (!page.selected || page.locked)
        return;
    SaveDragStart(page);
    dragMode = DragMode::CropRectangle;
    // OnMouseDrag stretches the rectangle while cropMode is 0. CropToBand sets it to 1 at the
    // release, when the crop becomes pending.
    cropMode = 0;
}

// Deselects the pages at every index but `index`, on every sheet; whether one of them was selected.
bool CLayoutScene::DeselectOtherIndices(int index)
{
    bool otherIndex = false;
    ForEachPage(0, sheetCount, [&](int, int i, LayoutPage& p) {
        if (i == index)
            return;
        otherIndex = otherIndex || p.selected;
        p.selected = 0;
    });
    return otherIndex;
}

// Gives up a pending crop and makes this page the whole selection; -1 leaves nothing selected. The
// change is flagged even when the selection ends up as it was.
void CLayoutScene::SelectOnly(int index)
{
    CancelPendingCrop();
    DeselectAll();
    if (index >= 0) {
        Page(currentSheet, index).selected = 1;
        hitSelected = 1;
    }
    changeFlags = SceneChangeSelection | SceneChangePageSettings;
}

// Sends each step to the drag that the press began, or begins a band when the press left the
// choice open. The order matters: view aids first, then the crop rectangle, the zoom band, the
// selected pages, and last the selection band.
void CLayoutScene::OnMouseDrag(float x, float y)
{
    buttonDown = 1;
    tooltipText.clear();
    const ScenePoint pixel = MakePoint(x, y);
    if (DragViewAid(pixel))
        return;
    if (toolMode == LayoutToolCrop && dragMode == DragMode::CropRectangle && !cropMode) {
        dragEndX = x;
        dragEndY = y;
        return;
    }
    if (((ctrlDown && !altDown) || (toolMode == LayoutToolZoom && !altDown)) && sheetCount > 0) {
        dragEndX = x;
        dragEndY = y;
        dragMode = DragMode::ZoomBand;
        return;
    }
    if (spaceHeld || !(toolMode == LayoutToolTransform || toolMode == LayoutToolCrop) || sheetCount == 0)
        return;
    // The test of dragEndX keeps a selection band going. The band selects pages as it grows, and
    // without the test the next step would find them selected and start to move them.
    if (CountSelectedPages() > 0 && dragEndX < 0) {
        DragSelection(pixel);
        return;
    }
    if (ctrlDown)
        return;
    DragSelectBand(pixel);
}

// The drags that move a view aid or the view itself; false for a drag of the pages.
bool CLayoutScene::DragViewAid(ScenePoint pixel)
{
    switch (dragMode) {
    case DragMode::RulerOrigin:
        DragRulerOrigin(pixel);
        return true;
    case DragMode::NewHorizontalGuide:
    case DragMode::NewVerticalGuide:
        DragNewGuide(pixel);
        return true;
    case DragMode::MoveGuide:
        DragGuide(pixel);
        return true;
    case DragMode::MoveLineObject:
        DragLineObject(pixel);
        return true;
    case DragMode::Pan:
        DragPan(pixel);
        return true;
    default:
        return false;
    }
}

// The new origin follows the pointer with its coordinates beside it.
void CLayoutScene::DragRulerOrigin(ScenePoint pixel)
{
    const float x = pixel.x, y = pixel.y;
    // The rulers' origin itself stays as it is until ReleaseRulerDrag; this keeps the point where
    // it would land.
    mouseX = dragEndX = x;
    mouseY = dragEndY = y;
    const ScenePoint P = WindowToSheet(pixel);
    const std::string unit = UnitLabel(displayUnit);
    tooltipText = Printf("x:%.2f %s\ny:%.2f %s", ToDisplayUnit(displayUnit, P.x), unit.c_str(),
        ToDisplayUnit(displayUnit, P.y), unit.c_str());
    tooltipX = x >= windowWidth - 80 ? x - 85 : x + 5;
    tooltipY = y <= 42 ? y + 28 : y - 5;
}

// Shows where the guide would land. It joins the list at the release, in ReleaseRulerDrag, so a
// drag that ends on a ruler leaves no entry behind.
void CLayoutScene::DragNewGuide(ScenePoint pixel)
{
    mouseX = dragEndX = pixel.x;
    mouseY = dragEndY = pixel.y;
    const ScenePoint P = WindowToSheet(pixel);
    const bool horizontal = dragMode == DragMode::NewHorizontalGuide;
    PlaceGuideTooltip(pixel, horizontal ? P.y : P.x, horizontal);
    layoutModified = 1;
}

void CLayoutScene::DragGuide(ScenePoint pixel)
{
    if (dragIndex >= 0 && dragIndex < guideCount) {
        const ScenePoint P = WindowToSheet(pixel);
        Guide& guide = guides[static_cast<size_t>(dragIndex)];
        // Stored before the tooltip is made. FormatGuideTooltip skips guides at the given
        // position, so the moved guide is not taken for its own neighbour, as it would be with its
        // old position.
        guide.position = guide.horizontal ? P.y : P.x;
        PlaceGuideTooltip(pixel, guide.position, guide.horizontal);
        layoutModified = 1;
    }
    mouseX = pixel.x;
    mouseY = pixel.y;
}

// Moves the line across its own direction: a horizontal one takes the pointer's y, a vertical one
// its x. The hit is tested again afterwards, as the line and the pointer may no longer be
// together.
void CLayoutScene::DragLineObject(ScenePoint pixel)
{
    if (dragIndex >= 0 && dragIndex < lineObjects.count) {
        ClearLineDragMarks();
        const ScenePoint P = WindowToSheet(pixel);
        const bool horizontal = lineObjects.items[static_cast<size_t>(dragIndex)].horizontal != 0;
        MoveLineObject(&rectObjects, &lineObjects, dragIndex, horizontal ? P.y : P.x);
        lineObjectHit = HitTestLineObject(pixel);
    }
    mouseX = pixel.x;
    mouseY = pixel.y;
}

void CLayoutScene::DragPan(ScenePoint pixel)
{
    if (pixel.x == mouseX && pixel.y == mouseY)
        return;
    // Unlike the page drags, panning adds up small steps from the last pointer position, so mouseX
    // and mouseY must be updated after each one. At 2 pixels per mm, a move from 100 to 110 raises
    // scrollX by 5.
    scrollX -= (mouseX - pixel.x) / pixelsPerMm;
    scrollY -= (mouseY - pixel.y) / pixelsPerMm;
    mouseX = pixel.x;
    mouseY = pixel.y;
    changeFlags = SceneChangeView;
    ClampScroll();
}

// A drag of the selection: the pages (or, while cropping, the pictures under their crops) follow the pointer,
// a handle resizes or crops them, the rotation handle turns them.
void CLayoutScene::DragSelection(ScenePoint pixel)
{
    const float x = pixel.x, y = pixel.y;
    if (dragMode == DragMode::None && hitHandle < 0)
        BeginSelectionDrag();
    if (hitHandle < 0)
        MoveSelectionOrPictures(pixel);
    else if (hitHandle <= 7)
        ForEachWorkingPage(currentSheet, [&](int, int i, LayoutPage& p) { DragHandle(p, i, x, y); });
    else if (dragMode == DragMode::Rotate)
        RotateSelectionTo(x, y);
    mouseX = x;
    mouseY = y;
}

void CLayoutScene::MoveSelectionOrPictures(ScenePoint pixel)
{
    // The distance runs from the press to the pointer in sheet measure, so each step carries the
    // whole move and not the part since the last one.
    const float dx = (pixel.x - pressX) / pixelsPerMm, dy = (pixel.y - pressY) / pixelsPerMm;
    if (cropMode && dragMode == DragMode::MoveImageInCrop) {
        // The four values are for top, bottom, left and right. A move by 5 across and 3 down gives
        // -3, 3, -5 and 5: each pair sums to zero, so what one side loses the opposite one gains.
        ForEachWorkingPage(currentSheet, [&](int, int, LayoutPage& p) { ApplyCropDeltas(p, -dy, dy, -dx, dx, -1); });
        changeFlags |= SceneChangeScaleMode | SceneChangeExtent | SceneChangeNotify;
    } else {
        DragSelectionBy(dx, dy);
    }
    // Tested during the drag so that the cursor already shows the neighbouring sheet;
    // ReleaseSelection asks again at the drop.
    sheetBandHit = HitTestSheetBand(pixel);
    UpdateCursor();
    changeFlags |= SceneChangePosition | SceneChangeExtent | SceneChangeNotify;
}

// The selection band: the selectable pages it touches are the selection.
void CLayoutScene::DragSelectBand(ScenePoint pixel)
{
    const SceneRect mm = WindowToSheet(RectFromCorners(pressX, pressY, pixel.x, pixel.y));
    // The selection is worked out afresh on each step, so a page that the band no longer touches
    // is dropped again. The press stays the fixed corner.
    ForEachPage(currentSheet, currentSheet + 1, [&](int, int, LayoutPage& p) {
        const bool inside = p.selectable && RectsTouch(mm, MakeRect(p.x, p.y, p.width, p.height));
        p.selected = inside ? 1 : 0;
    });
    mouseX = pressX;
    mouseY = pressY;
    dragEndX = pixel.x;
    dragEndY = pixel.y;
    dragMode = DragMode::SelectBand;
}

// Adds the turn since the grab to each page's saved angle. Starting from savedRotation avoids
// adding up errors, and pages with different angles keep their difference.
void CLayoutScene::RotateSelectionTo(float x, float y)
{
    const double vx = x - rotateCentreX, vy = y - rotateCentreY;
    const double turn = AngleBetween(rotateGrabY, rotateGrabX, vy, vx);
    ForEachWorkingPage(currentSheet, [&](int, int, LayoutPage& p) {
        float angle = NormalizeAngle(static_cast<float>(turn + p.savedRotation));
        // Shift holds the angle to quarter turns during the drag: 130 gives 175 / 90 = 1 and so
        // 90, while 140 gives 185 / 90 = 2 and so 180.
        if (shiftDown)
            angle = static_cast<float>(static_cast<int>((angle + 45) / 90) * 90);
        p.rotation = angle;
    });
}

// Works out afresh what lies under the pointer while no button is held. All hits are cleared
// first, since the early returns below would otherwise leave old ones for UpdateCursor.
void CLayoutScene::OnMouseHover(float x, float y)
{
    hitHandle = -1;
    hitInside = hitSelected = 0;
    rulerHit = sheetBandHit = guideHit = -1;
    rectObjectHit = lineObjectHit = -1;
    buttonDown = 0;
    tooltipText.clear();
    const ScenePoint pixel = MakePoint(x, y);
    // A position of -1 means that the pointer is nowhere on the sheet view. The redraw is asked
    // for once, when there was a position to forget.
    const auto forgetPointer = [this]() {
        if (mouseX >= 0 || mouseY >= 0) {
            mouseX = mouseY = -1;
            Redraw();
        }
    };
    if (x < 0 || y < 0 || x >= windowWidth || y >= windowHeight) {
        cursorWanted = cursorShown = -1;
        forgetPointer();
        return;
    }
    rulerHit = HitTestRuler(pixel);
    if (rulerHit >= 0) {
        UpdateCursor();
        forgetPointer();
        return;
    }
    mouseX = x;
    mouseY = y;
    sheetBandHit = HitTestSheetBand(pixel);
    if (sheetBandHit == 0 || sheetBandHit == 2) {
        UpdateCursor();
    } else {
        rectObjectHit = HitTestRectObject(pixel);
        lineObjectHit = HitTestLineObject(pixel);
        int guide = -1;
        // A cut line goes before a guide at the same place. Skipping the test also keeps the
        // guide's tooltip from appearing over the line.
        if (lineObjectHit < 0)
            guideHit = HitTestGuide(pixel, guide);
        if (lineObjectHit >= 0 || guideHit >= 0) {
            UpdateCursor();
            Redraw();
            return;
        }
        // With space or Ctrl held a press does not reach the pages, so none is reported; the
        // cleared values from the start remain.
        if (!spaceHeld && !ctrlDown)
            HitTestPage(WindowToSheet(pixel));
        UpdateCursor();
    }
    if (showRulers || guideHitWithoutRulers)
        Redraw();
}

// Ends whatever the press and the drag began. A drawn band is handled before the zoom click
// because the zoom tool serves both, and dragEndX and dragEndY tell them apart.
void CLayoutScene::OnMouseUp(float x, float y)
{
    buttonDown = 0;
    const ScenePoint pixel = MakePoint(x, y);
    if (ReleaseViewAid(pixel))
        return;
    if (dragEndX >= 0 && dragEndY >= 0 && sheetCount > 0) {
        ReleaseBand(pixel);
        return;
    }
    if (ReleaseZoomClick(pixel))
        return;
    if (hitHandle >= 0 && sheetCount > 0) {
        ReleaseHandle(pixel);
        return;
    }
    if (dragMode == DragMode::MoveSelection) {
        ReleaseSelection(pixel);
        return;
    }
    dragMode = DragMode::None;
}

// The end of a drag of a view aid or of the view; false for the other drags.
bool CLayoutScene::ReleaseViewAid(ScenePoint pixel)
{
    switch (dragMode) {
    case DragMode::RulerOrigin:
    case DragMode::NewHorizontalGuide:
    case DragMode::NewVerticalGuide:
        ReleaseRulerDrag(pixel);
        return true;
    case DragMode::MoveGuide:
        ReleaseGuide(pixel);
        return true;
    case DragMode::MoveLineObject:
        ClearLineDragMarks();
        break;
    case DragMode::MoveImageInCrop:
        UpdateCursor();
        break;
    case DragMode::Pan:
        changeFlags = SceneChangeView;
        UpdateCursor();
        break;
    default:
        return false;
    }
    dragMode = DragMode::None;
    return true;
}

// A drag out of the rulers ends: the origin or a new guide lands where the pointer is, unless it went back
// onto a ruler.
void CLayoutScene::ReleaseRulerDrag(ScenePoint pixel)
{
    const ScenePoint P = WindowToSheet(pixel);
    // Going back onto a ruler calls the drag off: the old origin stays, or no guide is made.
    if (HitTestRuler(pixel) >= 0) {
        tooltipText.clear();
    } else if (dragMode == DragMode::RulerOrigin) {
        rulerOriginX = P.x;
        rulerOriginY = P.y;
        // A drop within 2 mm of the sheet's zero in both directions snaps to it: 1.5 and -1 give 0
        // and 0, while 1.5 and 3 stay as they are.
        if (std::fabs(P.x) < 2 && std::fabs(P.y) < 2)
            rulerOriginX = rulerOriginY = 0;
        tooltipText.clear();
    } else if (guideCount < guideCapacity) {
        AddGuide(dragMode == DragMode::NewHorizontalGuide, P);
    }
    dragEndX = dragEndY = -1;
    dragMode = DragMode::None;
    rulerHit = HitTestRuler(pixel);
}

void CLayoutScene::AddGuide(bool horizontal, ScenePoint mm)
{
    // guideCount says how many entries are in use and the vector may be longer. A spare entry is
    // used again; the vector grows by one when there is none.
    if (static_cast<int>(guides.size()) <= guideCount)
        guides.resize(static_cast<size_t>(guideCount) + 1);
    Guide& guide = guides[static_cast<size_t>(guideCount++)];
    guide.horizontal = horizontal ? 1 : 0;
    guide.position = horizontal ? mm.y : mm.x;
}

// A moved guide stays where it was dropped; dropped on a ruler, it goes.
void CLayoutScene::ReleaseGuide(ScenePoint pixel)
{
    if (dragIndex >= 0 && dragIndex < guideCount) {
        if (HitTestRuler(pixel) >= 0) {
            // The entry and the count must go together, because the loops over the guides run up
            // to guideCount.
            guides.erase(guides.begin() + dragIndex);
            --guideCount;
        } else {
            const ScenePoint P = WindowToSheet(pixel);
            Guide& guide = guides[static_cast<size_t>(dragIndex)];
            guide.position = guide.horizontal ? P.y : P.x;
        }
    }
    tooltipText.clear();
    dragMode = DragMode::None;
}

// A band ends: Ctrl+Alt or the crop tool's rectangle starts a crop to it, Ctrl or the zoom tool zooms to it,
// and a selection band is done.
void CLayoutScene::ReleaseBand(ScenePoint pixel)
{
    // Ctrl with Alt is tested before Ctrl alone, or a crop band would end as a zoom.
    if ((ctrlDown && altDown) || (toolMode == LayoutToolCrop && dragMode == DragMode::CropRectangle)) {
        CropToBand(pixel);
    } else if (ctrlDown || toolMode == LayoutToolZoom) {
        ZoomToBand(pixel);
    } else {
        // DragSelectBand has already set the selection, so what is left is to announce it.
        viewDirty = 1;
        changeFlags = SceneChangeSelection | SceneChangePageSettings;
    }
    // Cleared after the branches, since ZoomToBand reads the band's far corner from these two.
    dragEndX = dragEndY = -1;
    mouseX = pixel.x;
    mouseY = pixel.y;
    dragMode = DragMode::None;
}

void CLayoutScene::CropToBand(ScenePoint pixel)
{
    dragMode = DragMode::CropByHandle;
    // With no handle hit, DragHandle takes its second branch and reads the band from the press to
    // this point as the part to keep.
    ForEachWorkingPage(currentSheet, [&](int, int i, LayoutPage& p) { DragHandle(p, i, pixel.x, pixel.y); });
    dragEndX = dragEndY = -1;
    // From here the crop is pending: its frame has handles, and a double click applies it.
    cropMode = 1;
    changeFlags = SceneChangePosition | SceneChangeSize | SceneChangeScale | SceneChangeScaleMode | SceneChangeExtent
        | SceneChangePageSettings | SceneChangeNotify | SceneChangeCrop;
    mouseX = pixel.x;
    mouseY = pixel.y;
    Redraw();
}

// A band too small to mean a rectangle zooms in at the point.
void CLayoutScene::ZoomToBand(ScenePoint pixel)
{
    const SceneRect r = RectFromCorners(pressX, pressY, dragEndX, dragEndY);
    // One short side is enough: a band of 200 by 4 pixels counts as a click and zooms by 2.
    if (r.w < 5 || r.h < 5)
        ZoomInAt(pixel, 2.0f);
    else
        ZoomToRect(r, false);
    lastCommand = SceneCmdZoomIn;
}

// A click of the zoom tool or with space held: Alt zooms out, else (with Ctrl for space) in.
bool CLayoutScene::ReleaseZoomClick(ScenePoint pixel)
{
    if (sheetCount == 0)
        return false;
    // Alt is tested first, so space with both Alt and Ctrl zooms out, in line with the cursor that
    // UpdateCursor shows.
    if ((spaceHeld && altDown) || (toolMode == LayoutToolZoom && altDown)) {
        ZoomOutAt(pixel, 0.5f);
        lastCommand = SceneCmdZoomOut;
    } else if ((spaceHeld && ctrlDown) || toolMode == LayoutToolZoom) {
        ZoomInAt(pixel, 2.0f);
        lastCommand = SceneCmdZoomIn;
    } else {
        return false;
    }
    dragMode = DragMode::None;
    return true;
}

// A handle is let go: a turn settles on the nearest quarter, a resize or a crop is applied to the pages.
void CLayoutScene::ReleaseHandle(ScenePoint pixel)
{
    LayoutSheet& sheet = sheets[static_cast<size_t>(currentSheet)];
    // The last crop step must run before the loop, which clears the start crops of each page. It
    // also changes dragMode, so the loop does not take the crop for a resize.
    if (hitHandle != 8 && dragMode == DragMode::CropByHandle && sheet.pageCount > 0)
        ReleaseCropHandle(pixel);
    for (int i = sheet.pageCount - 1; i >= 0; --i) {
        LayoutPage& p = sheet.pages[static_cast<size_t>(i)];
        if (hitHandle == 8)
            SettleRotation(p, i);
        else if (dragMode == DragMode::ResizeByHandle)
            SettleResize(p);
        p.startCropLeft = p.startCropTop = p.startCropRight = p.startCropBottom = 0;
    }
    UpdateCursor();
    dragMode = DragMode::None;
}

// A turned page settles on the nearest quarter turn, animated.
void CLayoutScene::SettleRotation(LayoutPage& p, int index)
{
    if (!p.selected || p.locked)
        return;
    BeginPageAnimation(currentSheet, index, 6, 5);
    // Adding 45 and cutting to whole quarters rounds to the nearest: 40 gives 0 and 50 gives 90.
    float angle = static_cast<float>(static_cast<int>((p.rotation + 45) / 90) * 90);
    // The rounding can reach 360, as 330 does with 375 / 90 = 4, so the result is normalised
    // before it is compared and stored.
    angle = NormalizeAngle(angle);
    // A page that settles back on its angle from before the grab flags no change.
    if (angle != p.savedRotation)
        changeFlags = SceneChangeSize | SceneChangeScale | SceneChangeRotation | SceneChangeExtent
            | SceneChangePageSettings | SceneChangeNotify;
    p.rotation = angle;
    p.minimizeMedia = 0;
    UpdatePageFrame(p);
    viewDirty = 1;
}

// A resized page keeps its new size as scale factors (or absolute size) from its top left corner.
void CLayoutScene::SettleResize(LayoutPage& p)
{
    if (p.selected && !p.locked) {
        if (p.scaleMode != ScaleModeAbsolute)
            p.scaleMode = ScaleModeFactors;
        p.alignment = PageAlignTopLeft;
        UpdatePageFrame(p);
    }
    changeFlags = SceneChangePosition | SceneChangeSize | SceneChangeScale | SceneChangeExtent | SceneChangePageSettings
        | SceneChangeNotify;
}

// The last step of a crop handle reaches every working page, which then measures from its top left corner.
void CLayoutScene::ReleaseCropHandle(ScenePoint pixel)
{
    dragMode = DragMode::CropHandleReleased;
    ForEachWorkingPage(currentSheet, [&](int, int k, LayoutPage& q) {
        // Run once more at the release point, as the pointer may have moved since the last drag
        // step.
        DragHandle(q, k, pixel.x, pixel.y);
        q.alignment = PageAlignTopLeft;
    });
    mouseX = pixel.x;
    mouseY = pixel.y;
    // Assigned and not added, so this replaces the flags that DragHandle has just set.
    changeFlags = SceneChangePosition | SceneChangeSize | SceneChangeScale | SceneChangeScaleMode | SceneChangeExtent
        | SceneChangePageSettings | SceneChangeNotify;
    Redraw();
}

// A moved selection dropped beside the sheet goes to the neighbouring sheet.
void CLayoutScene::ReleaseSelection(ScenePoint pixel)
{
    dragMode = DragMode::None;
    // A press and release that moved no working page ends here, with no change flagged and no move
    // to another sheet.
    if (!WorkingPagesMoved())
        return;
    const int band = HitTestSheetBand(pixel);
    if (band == 0 || band == 2) {
        AnimateMoveToSheet(band == 0 ? 691 : 692, currentSheet);
        changeFlags = SceneChangeSelection;
    } else {
        changeFlags = SceneChangePosition | SceneChangeExtent | SceneChangePageSettings;
    }
}

// Applies one step of a handle drag, or a crop rectangle when no handle is hit. DragSelection
// calls it for each pointer move, ReleaseCropHandle for the last one and CropToBand for a finished
// band. Distances run from the press and from the page's start values, so SaveDragStart or
// SavePendingCropStart must have run before.
void CLayoutScene::DragHandle(LayoutPage& page, int index, float x, float y)
{
    float dx = (x - pressX) / pixelsPerMm, dy = (y - pressY) / pixelsPerMm;
    // Without movement the page is left wholly alone, so a click on a handle does not touch its
    // footer height, its scale mode or the change flags.
    if (dx == 0 && dy == 0)
        return;
    const ScenePoint pointer = WindowToSheet(MakePoint(x, y));
    ScenePoint press = WindowToSheet(MakePoint(pressX, pressY));
    page.footer.fixedHeight = 0;
    const bool resize = HandleResizes();
    if (resize)
        ExchangeScaleMode(ScaleModeAbsolute);
    if (hitHandle >= 0 && hitHandle <= 7) {
        // One row for each handle code: the edges that follow the pointer, the factors for
        // ResizeByDelta, and whether the proportions may be kept, which holds for the four
        // corners. fx is -1 exactly where the left edge moves and fy is -1 exactly where the top
        // edge does, so fx * dw is the shift of the left edge.
        struct Row {
            bool top, bottom, left, right;
            float fx, fy;
            bool proportional;
        };
        static const Row kRows[8] = {
            { true, false, true, false, -1, -1, true },
            { true, false, false, false, 0, -1, false },
            { true, false, false, true, 0, -1, true },
            { false, false, true, false, -1, 0, false },
            { false, false, false, true, 0, 0, false },
            { false, true, true, false, -1, 0, true },
            { false, true, false, false, 0, 0, false },
            { false, true, false, true, 0, 0, true },
        };
        const Row& row = kRows[hitHandle];
        SnapRectangle(page.startX, page.startY, page.startWidth, page.startHeight, row.top, row.bottom, row.left,
            row.right, currentSheet, index, dx, dy, pointer.x - press.x, pointer.y - press.y, nullptr);
        // Growth counts as positive on each side. Pulling the top left handle by -10 and -4 gives
        // dw 10 and dh 4, the same as pulling the bottom right one by 10 and 4.
        const float dw = row.left ? -dx : (row.right ? dx : 0);
        const float dh = row.top ? -dy : (row.bottom ? dy : 0);
        if (resize) {
            const bool proportional = row.proportional && (shiftDown || page.keepProportion);
            ResizeByDelta(page, row.fx, dw, row.fy, dh, proportional);
        } else {
            // The order is top, bottom, left, right, and outward is positive. The top right handle
            // moved by 6 and -3 gives 3, 0, 0 and 6.
            ApplyCropDeltas(page, row.top ? -dy : 0, row.bottom ? dy : 0, row.left ? -dx : 0, row.right ? dx : 0, -1);
        }
    } else {
        page.startCropLeft = page.startCropTop = page.startCropRight = page.startCropBottom = 0;
        ScenePoint a = press, b = pointer;
        SnapToGuides(a, b);
        // From here the corners are measured from the page's top left; min and max then allow the
        // rectangle to be drawn in any direction.
        a.x -= page.startX;
        a.y -= page.startY;
        b.x -= page.startX;
        b.y -= page.startY;
        const float t = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
        const float l = std::min(a.x, b.x), r = std::max(a.x, b.x);
        const float m = page.cropMarks.type != 0 ? CropMarkMargin(page.cropMarks) : 0;
        const float f = FooterBlockHeight(page.footer, page.strip1, page.strip2, page.width);
        const bool quarter = page.rotation == 90 || page.rotation == 270;
        // At a quarter turn the picture's height runs across the page, so the sides change places.
        const float shownH = quarter ? page.image.width : page.image.height;
        const float shownW = quarter ? page.image.height : page.image.width;
        // A rectangle that starts outside the picture is held at the crop mark margin.
        const float insetTop = std::max(m, t);
        const float insetLeft = std::max(m, l);
        // With no crop marks, a footer of 8, a start height of 108 and a picture 100 high, a
        // rectangle ending at 70 takes 108 - 70 = 38 off the bottom. One ending at 104 has passed
        // the picture, so 0 + 8 goes and the footer is cut away.
        const float insetBottom = bottom <= m + shownH ? page.startHeight - bottom : m + f;
        const float insetRight = r <= m + shownW ? page.startWidth - r : m;
        // Insets point inward, so they are negated to fit the outward counting of the handle
        // branch.
        ApplyCropDeltas(page, -insetTop, -insetBottom, -insetLeft, -insetRight, -1);
    }
    changeFlags |= SceneChangeNotify | SceneChangeExtent | SceneChangeScaleMode | SceneChangeScale | SceneChangeSize
        | SceneChangePosition;
}
