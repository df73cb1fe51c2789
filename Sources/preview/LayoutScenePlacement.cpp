// Page placement: scale modes, fitting, resizing, rotation and minimal media use, cropping, alignment,
// distribution, clones and pasting, margins and snapping. All arithmetic in single precision.
#include "preview/LayoutScene.h"

#include "preview/LayoutGeometry.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The values serve as indexes into the crop tables and also number the sheet sides. Opposite edges
// differ just in the lowest bit, which OppositeEdge relies on, so the numbering must not be
// rearranged.
enum PageEdge { EdgeTop = 0, EdgeBottom = 1, EdgeLeft = 2, EdgeRight = 3 };

// True when the page is turned by 90 or 270 degrees. The picture's own width then runs down the
// sheet and its height across it, so callers swap the two.
bool IsQuarter(const LayoutPage& page)
{
    const int q = RotationQuadrant(page.rotation);
    return q == 1 || q == 3;
}

// The crop fields of each page edge, in the order of PageEdge; an edge outside it reads the right edge's.
using CropField = float LayoutPageState::*;
// Member pointers let one edge number pick the matching field. This table and the two below must
// keep the same sequence as PageEdge, or the accessors would read another edge's crop.
constexpr CropField kCrop[4] = { &LayoutPageState::cropTop, &LayoutPageState::cropBottom, &LayoutPageState::cropLeft,
    &LayoutPageState::cropRight };
constexpr CropField kStartCrop[4] = { &LayoutPageState::startCropTop, &LayoutPageState::startCropBottom,
    &LayoutPageState::startCropLeft, &LayoutPageState::startCropRight };
constexpr CropField kPendingCrop[4] = { &LayoutPageState::pendingCropTop, &LayoutPageState::pendingCropBottom,
    &LayoutPageState::pendingCropLeft, &LayoutPageState::pendingCropRight };

size_t EdgeSlot(int edge)
{
    return static_cast<size_t>(edge >= EdgeTop && edge <= EdgeLeft ? edge : EdgeRight);
}

// Returns a reference, so that a caller such as SetCropSide can write the applied crop through it.
// The accessors below read the applied, start and pending values by the same edge number.
float& CropOf(LayoutPageState& state, int edge)
{
    return state.*kCrop[EdgeSlot(edge)];
}

float AppliedCropOf(const LayoutPageState& state, int edge)
{
    return state.*kCrop[EdgeSlot(edge)];
}

float StartCropOf(const LayoutPageState& state, int edge)
{
    return state.*kStartCrop[EdgeSlot(edge)];
}

float PendingCropOf(const LayoutPageState& state, int edge)
{
    return state.*kPendingCrop[EdgeSlot(edge)];
}

// Flips the lowest bit: 0 and 1 (top, bottom) change places, and so do 2 and 3 (left, right).
int OppositeEdge(int edge)
{
    return edge ^ 1;
}

// Scales `value` by new / old, leaving it when the ratio cannot be formed or is negative.
void ScaleByRatio(float& value, float newValue, float oldValue)
{
    // Avoids a division by zero; the value then stays as it is. A side going from 40 to 20 gives
    // the ratio 0.5, so a crop of 6 becomes 3.
    if (oldValue == 0.0f)
        return;
    const float ratio = newValue / oldValue;
    if (ratio >= 0.0f)
        value *= ratio;
}

// Crop amounts are lengths on the picture: they follow its width (left, right) and height (top, bottom).
void ScaleCrops(LayoutPage& page, float newWidth, float oldWidth, float newHeight, float oldHeight)
{
    ScaleByRatio(page.cropLeft, newWidth, oldWidth);
    ScaleByRatio(page.cropRight, newWidth, oldWidth);
    ScaleByRatio(page.cropTop, newHeight, oldHeight);
    ScaleByRatio(page.cropBottom, newHeight, oldHeight);
}

} // namespace

// Translates a side of the sheet into the edge of the page's own picture that lies there, given
// rotation and mirroring. Crops are stored by page edge while commands and drags speak of sheet
// sides, so the cropping code goes through this lookup. A side outside 0..3 comes back unchanged.
int CLayoutScene::PageEdgeAtSheetSide(const LayoutPage& page, int side)
{
    // The row is the rotation quadrant and the column the sheet side, in the sequence top, bottom,
    // left, right. In quadrant 1 the top side of the sheet shows the page's left edge.
    static const int kByQuadrant[4][4] = {
        { EdgeTop, EdgeBottom, EdgeLeft, EdgeRight },
        { EdgeLeft, EdgeRight, EdgeBottom, EdgeTop },
        { EdgeBottom, EdgeTop, EdgeRight, EdgeLeft },
        { EdgeRight, EdgeLeft, EdgeTop, EdgeBottom },
    };
    if (side < 0 || side > 3)
        return side;
    // Mirroring is applied after the lookup because it belongs to the page's own axes. In quadrant
    // 1 with mirrorH set, the top side first yields the left edge and then becomes the right one.
    int edge = kByQuadrant[RotationQuadrant(page.rotation)][side];
    if ((edge == EdgeTop || edge == EdgeBottom) && page.mirrorV)
        edge = OppositeEdge(edge);
    else if ((edge == EdgeLeft || edge == EdgeRight) && page.mirrorH)
        edge = OppositeEdge(edge);
    return edge;
}

// ---- scale modes and fitting ----

void CLayoutScene::ApplyScaleMode(LayoutPage& page, int mode, float a, float b)
{
    // Stored before anything is fitted, because FitAlong reads the mode to decide whether the
    // frame's extras are taken off the picture.
    page.scaleMode = mode;
    const float PW = PrintableWidth();
    const float PH = PrintableHeight();
    const bool quarter = IsQuarter(page);
    switch (mode) {
    case ScaleModeFitMedia:
        if (page.keepProportion) {
            // Compares the proportions: a 400 by 200 page (0.5) on a printable area of 200 by 280
            // (1.4) is limited by its width. On a roll the width decides in every case.
            if ((page.width > 0 && PW > 0 && page.height / page.width < PH / PW) || isRoll)
                FitToWidth(page, 0);
            else
                FitToHeight(page, 0);
        } else {
            // The picture first takes the whole printable area. The frame built from it may come
            // out larger, and that excess is then subtracted: a frame of 210 on a printable width
            // of 200 leaves 190 for the picture.
            page.image.width = quarter ? PH : PW;
            page.image.height = quarter ? PW : PH;
            UpdatePageFrame(page);
            float& across = quarter ? page.image.height : page.image.width;
            float& down = quarter ? page.image.width : page.image.height;
            across -= page.width - PW;
            down -= page.height - PH;
        }
        page.x = marginLeft;
        page.y = marginTop;
        break;
    case ScaleModeFitWidth:
        // A length of 0 makes FitToWidth use the whole printable width. Without fixed proportions
        // the caller's length counts and the other side returns to its source size.
        if (page.keepProportion)
            a = 0;
        else
            page.image.height = page.image.sourceHeight;
        FitToWidth(page, a);
        break;
    case ScaleModeFitHeight:
        if (page.keepProportion)
            b = 0;
        else
            page.image.width = page.image.sourceWidth;
        FitToHeight(page, b);
        break;
    case ScaleModeFactors: {
        // Crop amounts live in the page's own frame: the factor across the sheet belongs to the page's own
        // height when it is turned by a quarter, so each crop pair follows the image side it cuts.
        const float sx = ScaleX(page);
        const float sy = ScaleY(page);
        // The arguments a and b are meant across and down the sheet; for a quarter turn they are
        // exchanged to match the picture's own width and height.
        const float fx = quarter ? b : a;
        const float fy = quarter ? a : b;
        // Dividing a crop by the current scale gives its length at 100 %. With a source of 100, a
        // left crop of 10 at scale 2 and a new factor of 3, the width becomes 3 * (100 - 5) = 285
        // and the crop 15.
        page.image.width = fx * (page.image.sourceWidth - page.cropLeft / sx - page.cropRight / sx);
        page.image.height = fy * (page.image.sourceHeight - page.cropTop / sy - page.cropBottom / sy);
        // A negative factor leaves the crops alone, so they cannot turn negative.
        if (fx >= 0) {
            page.cropLeft = fx * page.cropLeft / sx;
            page.cropRight = fx * page.cropRight / sx;
        }
        if (fy >= 0) {
            page.cropTop = fy * page.cropTop / sy;
            page.cropBottom = fy * page.cropBottom / sy;
        }
        break;
    }
    // Here a and b are lengths, not factors. They go to the picture itself, and the frame is built
    // around it.
    case ScaleModeAbsolute:
        page.image.width = quarter ? b : a;
        page.image.height = quarter ? a : b;
        UpdatePageFrame(page);
        page.x = marginLeft;
        page.y = marginTop;
        page.selected = 1;
        break;
    default:
        // Modes not listed above bring the picture back to 100 % with its crop kept.
        ShowAtFullScale(page);
        break;
    }
    // The frame is rebuilt from the final picture size before the alignment places the page, since
    // the page's width and height depend on it.
    UpdatePageFrame(page);
    PositionByAlignment(page, page.alignment, page.homeX, page.homeY);
}

// Fits the shown width to a length and moves the page to the left margin; zero or a negative
// length stands for the printable width. The vertical position is not touched here.
void CLayoutScene::FitToWidth(LayoutPage& page, float length)
{
    if (length <= 0)
        length = PrintableWidth();
    FitAlong(page, length, true);
    page.x = marginLeft;
}

// The same for the height: the page goes to the top margin and its horizontal position is left to
// the caller.
void CLayoutScene::FitToHeight(LayoutPage& page, float length)
{
    if (length <= 0)
        length = PrintableHeight();
    FitAlong(page, length, false);
    page.y = marginTop;
}

// Shared core of FitToWidth and FitToHeight. It sets one side of the picture so that the whole
// frame has the wanted length, then lets the other side and the crops follow.
void CLayoutScene::FitAlong(LayoutPage& page, float length, bool across)
{
    // The picture side shown along the sheet's axis takes the length; turned by a quarter, that is the other
    // side of the picture.
    const bool ownWidth = across != IsQuarter(page);
    // Both names refer to the picture's live fields, so the old sizes needed for the ratios are
    // saved before the first assignment.
    float& fitted = ownWidth ? page.image.width : page.image.height;
    float& other = ownWidth ? page.image.height : page.image.width;
    const float oldWidth = page.image.width;
    const float oldHeight = page.image.height;
    const float oldFitted = fitted;
    fitted = length;
    UpdatePageFrame(page);
    // The frame can be longer than the picture by its extras. If a length of 200 gives a frame of
    // 206, the picture shrinks to 194. In absolute mode the length belongs to the picture alone,
    // so nothing is taken off.
    if (page.scaleMode != ScaleModeAbsolute)
        fitted -= (across ? page.width : page.height) - length;
    // Uses the corrected length, so the proportion holds for the picture and not for the frame.
    if (page.keepProportion)
        ScaleByRatio(other, fitted, oldFitted);
    ScaleCrops(page, page.image.width, oldWidth, page.image.height, oldHeight);
}

// Scales the working pages of the current sheet as a group about the top left corner of their
// common box, which stays in place. Zero or a negative w or h leaves that axis at its size.
// Without working pages nothing happens.
void CLayoutScene::ResizeSelection(float w, float h, bool keep, bool widthLeads, bool includeMargins)
{
    if (sheetCount == 0)
        return;
    const LayoutSheet& sheet = sheets[static_cast<size_t>(currentSheet)];
    FrameBounds box;
    ForEachWorkingPage(currentSheet, [&box](int, int, const LayoutPage& p) { box.Add(p); });
    if (!box.found)
        return;
    const float ox = box.left;
    const float oy = box.top;
    const float bw = box.right - ox;
    const float bh = box.bottom - oy;
    // The wanted size is then meant without crop marks and footer, so their space is added. The
    // sheet's first page supplies the measures for the whole group.
    if (includeMargins && sheet.pageCount > 0) {
        const LayoutPage& first = sheet.pages[0];
        const float m = CropMarkMargin(first.cropMarks);
        w += 2 * m;
        h += 2 * m + FooterBlockHeight(first.footer, first.strip1, first.strip2, first.width);
    }
    float sx = w <= 0 ? 1.0f : w / bw;
    float sy = h <= 0 ? 1.0f : h / bh;
    // A box without extent has no usable ratio, so both axes fall back to 1.
    if (bw == 0 || bh == 0)
        sx = sy = 1.0f;
    ForEachWorkingPage(currentSheet, [&](int, int, LayoutPage& p) {
        const float oldWidth = p.width, oldHeight = p.height;
        const float oldImageWidth = p.image.width, oldImageHeight = p.image.height;
        // Distances are measured from the corner of the box. With the box at 10 and a factor of 2,
        // a page at 60 with width 20 moves to 10 + 2 * 50 = 110 and becomes 40 wide.
        const float newX = ox + sx * (p.x - ox);
        const float newWidth = sx * (p.x - ox + p.width) - sx * (p.x - ox);
        const float newY = oy + sy * (p.y - oy);
        const float newHeight = sy * (p.y - oy + p.height) - sy * (p.y - oy);
        p.x = newX;
        p.width = newWidth;
        p.y = newY;
        p.height = newHeight;
        // A free resize ends a fitting mode, as the page no longer has the fitted size; absolute
        // mode is kept.
        if (p.scaleMode != ScaleModeAbsolute)
            p.scaleMode = ScaleModeFactors;
        // The picture receives the change of the frame in millimetres, not the factor, because the
        // frame's extras do not scale with it. For a quarter turn the change across the sheet goes
        // to the picture's height.
        const float dW = newWidth - oldWidth;
        const float dH = newHeight - oldHeight;
        const bool quarter = IsQuarter(p);
        (quarter ? p.image.height : p.image.width) += dW;
        (quarter ? p.image.width : p.image.height) += dH;
        if (keep) {
            // The proportion comes from the size before this change. If a side was zero, the size
            // remembered at the start of a drag is used, and without that either the picture keeps
            // both new sides.
            float q = 0;
            if (oldImageWidth != 0 && oldImageHeight != 0)
                q = oldImageWidth / oldImageHeight;
            else if (p.image.dragHeight != 0)
                q = p.image.dragWidth / p.image.dragHeight;
            if (q > 0) {
                // True when the picture's own width leads. If the sheet width leads on a page
                // turned by a quarter, that is the picture's height, so the picture's width
                // follows instead.
                const bool followAcross = widthLeads != quarter;
                if (followAcross)
                    p.image.height = p.image.width / q;
                else
                    p.image.width = q * p.image.height;
            }
        }
        // Needed after the proportion was enforced, because the frame set above no longer matches
        // the picture.
        UpdatePageFrame(p);
    });
    viewDirty = 1;
}

// Sets the page from the sizes saved at the start of a drag plus a total change, so repeated calls
// while the pointer moves do not add up. fx and fy give the share of the change that shifts the
// page's origin.
void CLayoutScene::ResizeByDelta(LayoutPage& page, float fx, float dw, float fy, float dh, bool proportional)
{
    const bool quarter = IsQuarter(page);
    // The references point at the parameters dw and dh, so the clamping below also changes the
    // values used for the frame.
    float& ownWidthChange = quarter ? dh : dw;
    float& ownHeightChange = quarter ? dw : dh;
    // Keeps the picture between 5 and 1000000. A start width of 50 with a change of -60 is limited
    // to -45, which leaves 5.
    ownWidthChange = std::clamp(ownWidthChange, 5.0f - page.image.dragWidth, 1000000.0f - page.image.dragWidth);
    ownHeightChange = std::clamp(ownHeightChange, 5.0f - page.image.dragHeight, 1000000.0f - page.image.dragHeight);
    // The change across the sheet leads here and the change down the sheet is recomputed from it.
    // Shift enforces the proportion even when the page does not ask for it.
    if ((page.keepProportion || shiftDown) && proportional) {
        // A zero drag size has no proportion to keep.
        if (!quarter && page.image.dragWidth != 0)
            dh = dw * page.image.dragHeight / page.image.dragWidth;
        else if (quarter && page.image.dragHeight != 0)
            dh = dw * page.image.dragWidth / page.image.dragHeight;
    }
    float newWidth = page.image.dragWidth + (quarter ? dh : dw);
    float newHeight = page.image.dragHeight + (quarter ? dw : dh);
    // The recomputed side was not clamped again, so a zero or negative size is caught here.
    if (newWidth <= 0)
        newWidth = 1;
    if (newHeight <= 0)
        newHeight = 1;
    // The crop pairs follow the image side they cut, in every rotation.
    ScaleCrops(page, newWidth, page.image.width, newHeight, page.image.height);
    // With fx = 0 the left edge stays, with -1 the right edge stays, and with -0.5 the page grows
    // evenly to both sides. The vertical axis works the same way with fy.
    page.x = page.startX + dw * fx;
    page.width = page.startWidth + dw;
    page.y = page.startY + dh * fy;
    page.height = page.startHeight + dh;
    page.image.width = newWidth;
    page.image.height = newHeight;
}

// ---- minimal media consumption ----

bool CLayoutScene::FillsPrintableArea(float w, float h) const
{
    // True for a size larger than the printable area but no larger than the sheet in both
    // directions. The upper limit allows one point (25.4 / 72 mm) for rounding. With
    // sheetPrinterClass set, the answer is false for every size.
    if (sheetPrinterClass)
        return false;
    const float point = 0.35277777777777775f;
    return w > PrintableWidth() && w <= sheetWidth + point && h > PrintableHeight() && h <= sheetHeight + point;
}

// Chooses between 0 and 90 degrees so that the page uses less length of media, and applies the
// choice. Returns whether the rotation differs from before, which callers use for the change flags
// or to end an animation.
bool CLayoutScene::ChooseMinimalMediaRotation(LayoutPage& page)
{
    page.minimizeMedia = 1;
    const float oldRotation = page.rotation;
    const float w = page.image.width;
    const float h = page.image.height;
    const float m = CropMarkMargin(page.cropMarks);
    // The crop marks take room on both sides, so twice their margin is unavailable to the picture.
    const float A = PrintableWidth() - 2 * m;
    float target = 0;
    // A picture as large as the sheet keeps the orientation in which it fills it; the comparison
    // of lengths below applies to the other sizes.
    if (FillsPrintableArea(w, h))
        target = 0;
    else if (FillsPrintableArea(h, w))
        target = 90;
    else {
        // Turned by a quarter, the height lies across the media, so it must fit the width, with
        // 0.01 allowed for rounding.
        const bool fitsAcross = h < A || std::fabs(h - A) < 0.01f;
        const bool upright = h > w + 0.001f;
        // With 600 available, a 400 by 500 picture is turned and needs 400 of length instead of
        // 500. One of 700 by 300 is turned because it is too wide otherwise. One of 400 by 700
        // stays, as its height does not fit across.
        target = (fitsAcross && (upright || w > A)) ? 90.0f : 0.0f;
    }
    // A page turned to 90 drops the mark, so ReapplyMinimalMedia leaves it alone from then on.
    if (target == 90)
        page.minimizeMedia = 0;
    page.rotation = target;
    UpdatePageFrame(page);
    PositionByAlignment(page, page.alignment, page.homeX, page.homeY);
    return page.rotation != oldRotation;
}

// Repeats the choice for a sheet holding a single page that still carries the mark. With nesting
// on, or with several pages, the rotation is not touched. The flags are raised when the page
// really turned.
bool CLayoutScene::ReapplyMinimalMedia()
{
    if (isNesting || sheetCount == 0)
        return false;
    LayoutSheet& sheet = sheets[static_cast<size_t>(currentSheet)];
    if (sheet.pageCount != 1 || sheet.pages[0].minimizeMedia != 1)
        return false;
    const bool changed = ChooseMinimalMediaRotation(sheet.pages[0]);
    if (changed)
        changeFlags |= SceneChangeSize | SceneChangeScale | SceneChangeScaleMode | SceneChangeRotation;
    return changed;
}

// ---- reset ----

void CLayoutScene::ResetPage(LayoutPage& page)
{
    // Returns the page to its source state at the top left margin, crop and rotation included.
    // ResetPageKeepCrop below is the variant that keeps the visible part of the picture.
    page.x = marginLeft;
    page.y = marginTop;
    page.keepProportion = 1;
    page.image.width = page.image.sourceWidth;
    page.image.height = page.image.sourceHeight;
    // The full source size was just restored, so the crops have to go with it; otherwise the page
    // would count as cut while showing everything.
    page.cropLeft = page.cropTop = page.cropRight = page.cropBottom = 0;
    page.rotation = 0;
    page.minimizeMedia = page.mirrorH = page.mirrorV = page.invert = 0;
    page.scaleMode = ScaleModeNone;
    page.alignment = PageAlignTopLeft;
    UpdatePageFrame(page);
    // The inversion is part of the prepared texture, so clearing the flag alone would still show
    // the inverted picture.
    BuildAdjustedTexture(page.image, page, false);
}

void CLayoutScene::ShowAtFullScale(LayoutPage& page) const
{
    // Back at 100 %, the crop amounts are those of scale 1, so that the page keeps showing the same part of
    // its picture and reports its real scale.
    const float sx = ScaleX(page);
    // Both scales are taken before any field changes. With a source of 100, scale 2 and a left
    // crop of 10, the crop becomes 5 and the picture 95 wide.
    const float sy = ScaleY(page);
    page.cropLeft /= sx;
    page.cropRight /= sx;
    page.cropTop /= sy;
    page.cropBottom /= sy;
    page.image.width = page.image.sourceWidth - page.cropLeft - page.cropRight;
    page.image.height = page.image.sourceHeight - page.cropTop - page.cropBottom;
}

void CLayoutScene::ResetPageKeepCrop(LayoutPage& page)
{
    page.locked = 0;
    // While nesting is on, the page keeps its place on the sheet.
    if (!isNesting) {
        page.x = marginLeft;
        page.y = marginTop;
    }
    page.keepProportion = 1;
    page.mirrorH = page.mirrorV = page.invert = 0;
    page.scaleMode = ScaleModeNone;
    page.alignment = PageAlignTopLeft;
    page.minimizeMedia = 0;
    // Converts the crops from the present scale to 100 % instead of clearing them, which is the
    // difference from ResetPage.
    ShowAtFullScale(page);
    page.rotation = 0;
    UpdatePageFrame(page);
    BuildAdjustedTexture(page.image, page, false);
}

void CLayoutScene::RemoveCrop(LayoutPage& page)
{
    // Crop amounts are already millimetres at the page's current scale: they are added back as they are.
    const float atLeft = CropOf(page, PageEdgeAtSheetSide(page, EdgeLeft));
    // The crops at the sheet's left and top sides are looked up before the fields are cleared,
    // because the page has to move back by these amounts.
    const float atTop = CropOf(page, PageEdgeAtSheetSide(page, EdgeTop));
    page.image.width += page.cropLeft + page.cropRight;
    page.image.height += page.cropTop + page.cropBottom;
    // The uncovered part appears to the left, so the page moves left to keep the picture in place,
    // but not past the sheet edge: x = 20 with a crop of 30 ends at 0.
    page.x = std::max(page.x - atLeft, 0.0f);
    page.y = std::max(page.y - atTop, 0.0f);
    page.cropLeft = page.cropTop = page.cropRight = page.cropBottom = 0;
    UpdatePageFrame(page);
}

// ---- cropping ----

float CLayoutScene::SetCropSide(float value, int side, bool animateChange)
{
    if (sheetCount == 0 || side < 0 || side > 3)
        return 0;
    value = std::max(value, 0.0f);
    float stored = 0;
    ForEachWorkingPageOfCommand(currentSheet, [&](int s, int i, LayoutPage& page) {
        // Each page is asked separately, since the same sheet side can be a different picture edge
        // on each of them.
        const int edge = PageEdgeAtSheetSide(page, side);
        const bool vertical = edge == EdgeTop || edge == EdgeBottom;
        const float scale = vertical ? ScaleY(page) : ScaleX(page);
        const float source = vertical ? page.image.sourceHeight : page.image.sourceWidth;
        const float opposite = CropOf(page, OppositeEdge(edge));
        const float old = CropOf(page, edge);
        // The limit is worked out at 100 %, where 5 mm must stay visible. With a source of 100,
        // scale 2 and an opposite crop of 20, at most 100 - 10 - 5 = 85 can go, which is 170 at
        // the page's scale.
        const float crop = scale * std::min(value / scale, source - opposite / scale - 5.0f);
        // Smaller changes are applied without an animation.
        if (animateChange && std::fabs(crop - old) >= 5.0f)
            BeginPageAnimation(s, i, 5, 15);
        CropOf(page, edge) = crop;
        (vertical ? page.image.height : page.image.width) = scale * (source - crop / scale - opposite / scale);
        // The picture stays where it is on the sheet: a frame anchored at that side moves its home along.
        if (side == EdgeTop) {
            page.y += crop - old;
            // In these alignments homeY follows the top edge. Without this step
            // PositionByAlignment below would pull the page back and shift the picture. The left
            // side treats homeX alike.
            if (page.alignment >= 0 && page.alignment <= 2)
                page.homeY += crop - old;
        } else if (side == EdgeLeft) {
            page.x += crop - old;
            if (page.alignment == 0 || page.alignment == 4 || page.alignment == 6)
                page.homeX += crop - old;
        }
        UpdatePageFrame(page);
        PositionByAlignment(page, page.alignment, page.homeX, page.homeY);
        stored = crop;
    });
    return stored;
}

// Turns edge movements into new crops, all measured from the values saved by SaveCropStart. The
// growth is given by sheet side and positive when it uncovers picture, so the new crop is the
// start crop less the growth. Returns false when a limit changed the request.
bool CLayoutScene::ApplyCropDeltas(LayoutPage& page, float gTop, float gBottom, float gLeft, float gRight, int lead)
{
    const float sideGrowth[4] = { gTop, gBottom, gLeft, gRight };
    float growth[4] = { 0, 0, 0, 0 }; // by page edge
    // Remembers the way back from page edge to sheet side. Limits are applied by page edge, where
    // the crops live, while the frame is laid out by sheet side.
    int sideOfEdge[4] = { 0, 1, 2, 3 };
    for (int side = 0; side < 4; ++side) {
        const int edge = PageEdgeAtSheetSide(page, side);
        growth[edge] = sideGrowth[side];
        sideOfEdge[edge] = side;
    }
    bool limited = false;
    const bool movingImage = cropMode && dragMode == DragMode::MoveImageInCrop;
    for (int edge = 0; edge < 4; ++edge) {
        const float start = StartCropOf(page, edge);
        // No more can be uncovered than was cut off: a start crop of 8 with a growth of 12 is
        // limited to 8.
        if (start - growth[edge] < 0) {
            growth[edge] = start;
            limited = true;
            // When the picture is moved behind the crop window, the opposite edge takes the
            // reverse amount, so the window keeps its size.
            if (movingImage)
                growth[OppositeEdge(edge)] = -growth[edge];
        }
    }
    // At least 5 mm of the picture at 100 % stays visible on each axis; the leading edge keeps its growth.
    const int leadEdge = (lead >= 0 && lead <= 3) ? lead : -1; // a page edge
    // Checks one axis and, if too much would be cut, lets one edge give way. For a source of 105
    // at scale 1, 100 may be cut: wanted crops of 70 and 50 become 70 and 30 when the first edge
    // leads.
    const auto keepVisible = [&](int low, int high, float scale, float source) {
        const float allowed = std::max((source - 5.0f) * scale, 0.0f);
        const float total = (StartCropOf(page, low) - growth[low]) + (StartCropOf(page, high) - growth[high]);
        if (total <= allowed)
            return;
        limited = true;
        // If neither edge of this axis leads, the right or bottom edge yields.
        const int yielding = leadEdge == low ? high : leadEdge == high ? low : high;
        const int keeping = OppositeEdge(yielding);
        // The leading crop alone may exceed the allowance; it then takes all of it and the other
        // edge gets a crop of 0.
        const float keptCrop = std::min(StartCropOf(page, keeping) - growth[keeping], allowed);
        growth[keeping] = StartCropOf(page, keeping) - keptCrop;
        growth[yielding] = StartCropOf(page, yielding) - (allowed - keptCrop);
    };
    keepVisible(EdgeLeft, EdgeRight, ScaleX(page), page.image.sourceWidth);
    keepVisible(EdgeTop, EdgeBottom, ScaleY(page), page.image.sourceHeight);

    float g[4];
    for (int edge = 0; edge < 4; ++edge)
        g[sideOfEdge[edge]] = growth[edge];
    // Growth at the left or top moves the frame's origin the other way, while growth at the right
    // or bottom just lengthens the frame.
    const float frameX = page.startX - g[EdgeLeft];
    const float frameWidth = g[EdgeLeft] + page.startWidth + g[EdgeRight];
    const float frameY = page.startY - g[EdgeTop];
    const float frameHeight = g[EdgeTop] + page.startHeight + g[EdgeBottom];
    // During interactive cropping just the pending fields change. The page itself stays as it is
    // until ApplyCroppingCommand, so CancelPendingCrop can drop the result.
    if (cropMode || dragMode == DragMode::CropByHandle) {
        page.pendingX = frameX;
        page.pendingWidth = frameWidth;
        page.pendingY = frameY;
        page.pendingHeight = frameHeight;
        page.pendingCropTop = page.startCropTop - growth[EdgeTop];
        page.pendingCropBottom = page.startCropBottom - growth[EdgeBottom];
        page.pendingCropLeft = page.startCropLeft - growth[EdgeLeft];
        page.pendingCropRight = page.startCropRight - growth[EdgeRight];
        return !limited;
    }
    page.x = frameX;
    page.width = frameWidth;
    page.y = frameY;
    page.height = frameHeight;
    // The picture's sides use the growth by page edge, unlike the frame above, which uses sheet
    // sides; on a rotated page the two differ.
    page.image.width = page.image.dragWidth + growth[EdgeLeft] + growth[EdgeRight];
    page.image.height = page.image.dragHeight + growth[EdgeTop] + growth[EdgeBottom];
    // The home position follows, so a later alignment to the top left finds the page where the
    // crop put it.
    page.homeX = page.x;
    page.homeY = page.y;
    page.cropTop = page.startCropTop - growth[EdgeTop];
    page.cropBottom = page.startCropBottom - growth[EdgeBottom];
    page.cropLeft = page.startCropLeft - growth[EdgeLeft];
    page.cropRight = page.startCropRight - growth[EdgeRight];
    page.pendingX = page.pendingY = page.pendingWidth = page.pendingHeight = 0;
    page.pendingCropTop = page.pendingCropBottom = page.pendingCropLeft = page.pendingCropRight = 0;
    return !limited;
}

// Saves the picture size, frame and crops that ApplyCropDeltas measures from; it must run before a
// series of deltas. Without keepCrop the series starts from crops of zero.
void CLayoutScene::SaveCropStart(LayoutPage& page, bool keepCrop)
{
    page.startCropLeft = keepCrop ? page.cropLeft : 0;
    page.startCropTop = keepCrop ? page.cropTop : 0;
    page.startCropRight = keepCrop ? page.cropRight : 0;
    page.startCropBottom = keepCrop ? page.cropBottom : 0;
    page.image.dragWidth = page.image.width;
    page.image.dragHeight = page.image.height;
    page.startX = page.x;
    page.startY = page.y;
    page.startWidth = page.width;
    page.startHeight = page.height;
}

// Drops the pending crop of the working pages and leaves crop mode. If the current sheet has no
// working page, the mode stays on.
void CLayoutScene::CancelPendingCrop()
{
    if (!cropMode || sheetCount == 0)
        return;
    bool any = false;
    ForEachWorkingPage(currentSheet, [&](int, int, LayoutPage& p) {
        p.pendingX = p.pendingY = p.pendingWidth = p.pendingHeight = 0;
        p.pendingCropTop = p.pendingCropBottom = p.pendingCropLeft = p.pendingCropRight = 0;
        changeFlags |= SceneChangeNotify | SceneChangeCrop;
        any = true;
    });
    if (any)
        cropMode = 0;
}

// Reports the crop per sheet side for the selected pages, taking the smallest amount of each side
// when there are several. While cropping is in progress the pending amounts are read instead of
// the applied ones. Without pages all four are 0.
void CLayoutScene::GetSelectionCrop(float& top, float& bottom, float& left, float& right, bool ignoreOrientation) const
{
    top = bottom = left = right = 0;
    if (sheetCount == 0)
        return;
    const bool pending = cropMode || dragMode == DragMode::CropByHandle;
    bool first = true, swapLeftRight = false, swapTopBottom = false;
    ForEachSelectedPage(currentSheet, false, [&](int, int, const LayoutPage& p) {
        // A stand-alone page that carries the rotation but not the page's mirroring; the lookup
        // therefore sees the turn alone. With ignoreOrientation the rotation is left out as well.
        LayoutPage plain;
        plain.rotation = ignoreOrientation ? 0.0f : p.rotation;
        float side[4];
        for (int s = 0; s < 4; ++s) {
            const int edge = PageEdgeAtSheetSide(plain, s);
            side[s] = pending ? PendingCropOf(p, edge) : AppliedCropOf(p, edge);
        }
        if (first) {
            top = side[0];
            bottom = side[1];
            left = side[2];
            right = side[3];
            first = false;
        } else {
            top = std::min(top, side[0]);
            bottom = std::min(bottom, side[1]);
            left = std::min(left, side[2]);
            right = std::min(right, side[3]);
        }
        if (ignoreOrientation)
            return;
        const bool quarter = IsQuarter(p);
        if (p.mirrorH)
            (quarter ? swapTopBottom : swapLeftRight) = true;
        if (p.mirrorV)
            (quarter ? swapLeftRight : swapTopBottom) = true;
        if (swapLeftRight)
            std::swap(left, right);
        if (swapTopBottom)
            std::swap(top, bottom);
    });
}

// Makes the pending crop final. Nothing happens outside crop mode or without a working page.
void CLayoutScene::ApplyCroppingCommand()
{
    if (!cropMode || sheetCount == 0)
        return;
    if (!FirstWorkingPage(currentSheet))
        return;
    float side[4];
    // Must be read before cropMode is cleared, because GetSelectionCrop chooses between pending
    // and applied amounts by it. Clearing it then lets ApplyCropDeltas write the page instead of
    // the pending fields.
    GetSelectionCrop(side[0], side[1], side[2], side[3], false);
    cropMode = 0;
    // The selection's crop per sheet side becomes each working page's crop; the growth of an edge is the
    // present crop less the new one.
    ForEachWorkingPage(currentSheet, [&](int, int, LayoutPage& p) {
        // The page's present state becomes the starting point, so the growth below refers to the
        // crop it has now.
        SaveCropStart(p, true);
        float g[4];
        // Example: a present crop of 5 and a new one of 12 give a growth of -7, and
        // ApplyCropDeltas turns that into 5 - (-7) = 12.
        for (int s = 0; s < 4; ++s)
            g[s] = CropOf(p, PageEdgeAtSheetSide(p, s)) - side[s];
        ApplyCropDeltas(p, g[0], g[1], g[2], g[3], -1);
        UpdatePageFrame(p);
        // The home position now equals the page's corner, which is what the top left alignment
        // expects.
        p.alignment = PageAlignTopLeft;
    });
    changeFlags |= SceneChangePosition | SceneChangeSize | SceneChangeScaleMode | SceneChangeExtent
        | SceneChangePageSettings | SceneChangeNotify | SceneChangeCrop;
    layoutModified = 1;
}

// ---- moving the selection ----

void CLayoutScene::MoveSelectionTo(float x, float y, int code, float value)
{
    if (sheetCount == 0)
        return;
    float ox = 0, oy = 0;
    // Read once before the loop; the offset must not change while the pages are being moved.
    GetSelectionOrigin(ox, oy, true);
    ForEachWorkingPage(currentSheet, [&](int, int, LayoutPage& p) {
        p.x += x - ox;
        p.y += y - oy;
        if (code == SceneValPositionX)
            p.homeX = value;
        else if (code == SceneValPositionY)
            p.homeY = value;
    });
    viewDirty = 1;
}

// Saves where each working page starts. DragSelectionBy adds the pointer's total offset to these
// values, so this has to run first.
void CLayoutScene::BeginSelectionDrag()
{
    if (sheetCount == 0)
        return;
    ForEachWorkingPage(currentSheet, [](int, int, LayoutPage& p) {
        p.startX = p.x;
        p.startY = p.y;
        p.startWidth = p.width;
        p.startHeight = p.height;
    });
    dragMode = DragMode::MoveSelection;
}

bool CLayoutScene::WorkingPagesMoved()
{
    bool moved = false;
    // The exact comparison is intended for positions that were copied from the start values and
    // not yet changed.
    ForEachWorkingPage(
        currentSheet, [&](int, int, LayoutPage& p) { moved = moved || p.x != p.startX || p.y != p.startY; });
    return moved;
}

void CLayoutScene::DragSelectionBy(float dx, float dy)
{
    // No offset moves nothing, unless the pages left their start: then the pointer came back to the press point,
    // and so do they.
    if (sheetCount == 0 || (dx == 0 && dy == 0 && !WorkingPagesMoved()))
        return;
    ForEachWorkingPage(currentSheet, [&](int s, int i, LayoutPage& p) {
        // SnapRectangle changes the offset it is given, so each page works on its own copy and the
        // next page starts from the pointer's offset again.
        float sdx = dx, sdy = dy;
        SnapRectangle(
            p.startX, p.startY, p.startWidth, p.startHeight, true, true, true, true, s, i, sdx, sdy, 0, 0, nullptr);
        // After a free move the corner is the home position, so later realigning leaves the page
        // where it was dropped.
        p.alignment = PageAlignTopLeft;
        p.x = p.startX + sdx;
        p.y = p.startY + sdy;
        p.homeX = p.x;
        p.homeY = p.y;
    });
    changeFlags |= SceneChangePosition | SceneChangeExtent | SceneChangeNotify;
}

// ---- clones and pasting ----

int CLayoutScene::NextCopyNumber(int jobId, int pageNumber, int identityTag) const
{
    // Starting at -1 makes the first copy number 0. All sheets are searched, so copies on
    // different sheets do not share a number.
    int largest = -1;
    ForEachPage(0, sheetCount, [&](int, int, const LayoutPage& p) {
        if (p.jobId == jobId && p.pageNumber == pageNumber && p.identityTag == identityTag)
            largest = std::max(largest, p.copyNumber);
    });
    return largest + 1;
}

// Finds the first gap in the numbers in use, unlike NextCopyNumber: for 0, 1 and 3 it returns 2,
// where the other returns 4. Negative numbers are ignored.
int CLayoutScene::LowestFreeCopyNumber(int jobId, int pageNumber, int identityTag) const
{
    std::vector<bool> used;
    ForEachPage(0, sheetCount, [&](int, int, const LayoutPage& p) {
        if (p.jobId != jobId || p.pageNumber != pageNumber || p.identityTag != identityTag || p.copyNumber < 0)
            return;
        const size_t n = static_cast<size_t>(p.copyNumber);
        // The list of flags grows to the highest number found; this bound keeps one huge number
        // from claiming a huge amount of memory.
        if (n < 1000000) {
            if (used.size() <= n)
                used.resize(n + 1, false);
            used[n] = true;
        }
    });
    int number = 0;
    while (static_cast<size_t>(number) < used.size() && used[static_cast<size_t>(number)])
        ++number;
    return number;
}

void CLayoutScene::CopyPageRecord(int srcSheet, int srcPage, int dstSheet, int dstPage, bool shareImage)
{
    if (!IsValidPage(srcSheet, srcPage) || !IsValidPage(dstSheet, dstPage))
        return;
    // A copy of the source, because the number is searched for and the target overwritten
    // afterwards. The search runs before the assignment, so the new record is not counted itself.
    const LayoutPage source = Page(srcSheet, srcPage);
    const int copy = NextCopyNumber(source.jobId, source.pageNumber, source.identityTag);
    LayoutPage& target = Page(dstSheet, dstPage);
    target = source;
    target.copyNumber = copy;
    if (shareImage)
        return;
    // The assignment made both pages refer to the same store. The target gives up its share before
    // CopyTexture fills it, so the source's picture stays untouched.
    target.image.store.reset();
    if (source.image.HasPicture())
        CopyTexture(&source.image, &target.image, true);
}

// Looks for a free spot in steps of 10 across and 20 down from the page's position, so that pasted
// pages form a staircase. If none is found within the sheet, the page keeps its position and is
// just held on the sheet.
void CLayoutScene::PlacePastedPage(int sheet, int page)
{
    if (!IsValidPage(sheet, page))
        return;
    LayoutSheet& s = sheets[static_cast<size_t>(sheet)];
    LayoutPage& p = s.pages[static_cast<size_t>(page)];
    float cx = p.x, cy = p.y;
    while (cy <= sheetHeight - marginBottom - 5.0f && cx <= sheetWidth - marginRight - 5.0f) {
        bool occupied = false;
        for (int i = 0; i < s.pageCount && !occupied; ++i) {
            if (i == page)
                continue;
            const LayoutPage& other = s.pages[static_cast<size_t>(i)];
            // A spot is taken when another page's corner lies within half a step in both
            // directions. A copy of a page at 10, 10 is therefore tried next at 20, 30.
            occupied = std::fabs(other.x - cx) < 5.0f && std::fabs(other.y - cy) < 10.0f;
        }
        if (!occupied) {
            p.x = cx;
            p.y = cy;
            break;
        }
        cx += 10.0f;
        cy += 20.0f;
    }
    KeepPageOnSheet(sheet, page);
}

void CLayoutScene::PlaceCopyOf(int sheet, int index, const LayoutPage& record)
{
    if (!IsValidPage(sheet, index))
        return;
    // Counted once the new slot exists, as the copy numbers of every page on every sheet are.
    const int copy = LowestFreeCopyNumber(record.jobId, record.pageNumber, record.identityTag);
    // The number was chosen before this slot is overwritten, as the record may bring the number of
    // the page it was taken from.
    LayoutPage& page = Page(sheet, index);
    page = record;
    page.copyNumber = copy;
    // A copy of a locked page starts unlocked.
    page.locked = 0;
    // The copy gets pixels and a texture of its own.
    page.image.store.reset();
    PlacePastedPage(sheet, index);
    if (record.image.HasPicture()) {
        CopyTexture(&record.image, &page.image, true);
        // Prepares the texture with the inversion the record carries; a record without a picture
        // skips this.
        BuildAdjustedTexture(page.image, page, page.invert != 0);
    }
}

// Keeps at least 5 mm of the page inside the printable area on each axis. With a sheet of 210 and
// a right margin of 5, x is at most 200. With a left margin of 5 and a width of 100 it is at least
// -90, which puts the right edge at 10.
void CLayoutScene::KeepPageOnSheet(int sheet, int page)
{
    if (!IsValidPage(sheet, page))
        return;
    LayoutPage& p = Page(sheet, page);
    if (p.x > sheetWidth - marginRight - 5.0f)
        p.x = sheetWidth - marginRight - 5.0f;
    else if (p.x < marginLeft + 5.0f - p.width)
        p.x = marginLeft + 5.0f - p.width;
    if (p.y > sheetHeight - marginBottom - 5.0f)
        p.y = sheetHeight - marginBottom - 5.0f;
    else if (p.y < marginTop + 5.0f - p.height)
        p.y = marginTop + 5.0f - p.height;
}

// ---- snapping ----

float CLayoutScene::SnapTolerance() const
{
    return pixelsPerMm * 2.0f > 4.0f ? 2.0f : 4.0f / pixelsPerMm;
}

// Moves two points onto nearby guides, each point and axis independently. Horizontal guides act on
// y and vertical ones on x.
void CLayoutScene::SnapToGuides(ScenePoint& p0, ScenePoint& p1) const
{
    if (!snapToGuides)
        return;
    const float T = SnapTolerance();
    // The corrections are gathered first and added at the end, so each guide is compared with the
    // original point. If several are in reach, the last one in the list counts.
    float c0x = 0, c0y = 0, c1x = 0, c1y = 0;
    for (int g = 0; g < guideCount; ++g) {
        const Guide& guide = guides[static_cast<size_t>(g)];
        const float at = guide.position;
        if (guide.horizontal) {
            if (at - T <= p0.y && p0.y <= at + T)
                c0y = at - p0.y;
            if (at - T <= p1.y && p1.y <= at + T)
                c1y = at - p1.y;
        } else {
            if (at - T <= p0.x && p0.x <= at + T)
                c0x = at - p0.x;
            if (at - T <= p1.x && p1.x <= at + T)
                c1x = at - p1.x;
        }
    }
    p0.x += c0x;
    p0.y += c0y;
    p1.x += c1x;
    p1.y += c1y;
}

// Adjusts the offset dx, dy so that a moved edge meets a nearby target. On each axis, sheet edges,
// margins and guides come first, then other pages while nesting, then the grid. ox and oy shift
// just the tested edges, and correction receives the amounts found.
void CLayoutScene::SnapRectangle(float x, float y, float w, float h, bool snapTop, bool snapBottom, bool snapLeft,
    bool snapRight, int sheet, int draggedPage, float& dx, float& dy, float ox, float oy, ScenePoint* correction) const
{
    // Cleared before the early return, so a caller has a defined value when Shift turns snapping
    // off.
    if (correction)
        *correction = ScenePoint { 0, 0 };
    if (shiftDown)
        return;
    const float T = SnapTolerance();
    const bool validSheet = sheet >= 0 && sheet < sheetCount;

    // Describes one direction of the rectangle, so the same search serves both. horizontalGuides
    // names the kind of guide that crosses the axis: vertical guides for x, horizontal ones for y.
    struct Axis {
        float low, high; // candidate edges
        bool snapLow, snapHigh;
        float sheetSize, marginLow, marginHigh, gap;
        bool horizontalGuides;
        bool testFarEdge;
    };
    const auto snapAxis = [&](const Axis& axis, bool alongX) -> float {
        float t = 0;
        // Later matches replace earlier ones, so a margin wins over the sheet edge and a guide
        // over both. In crop mode the sheet edges are no targets.
        const auto testEdge = [&](float edge) {
            if (!cropMode) {
                if (std::fabs(edge) <= T)
                    t = -edge;
                else if (axis.testFarEdge && std::fabs(edge - axis.sheetSize) <= T)
                    t = axis.sheetSize - edge;
            }
            if (std::fabs(edge - axis.marginLow) <= T)
                t = axis.marginLow - edge;
            else if (axis.testFarEdge && std::fabs(edge - (axis.sheetSize - axis.marginHigh)) <= T)
                t = axis.sheetSize - axis.marginHigh - edge;
            for (int g = 0; g < guideCount; ++g) {
                const Guide& guide = guides[static_cast<size_t>(g)];
                if ((guide.horizontal != 0) != axis.horizontalGuides)
                    continue;
                if (std::fabs(edge - guide.position) <= T) {
                    t = guide.position - edge;
                    // The first guide in reach decides.
                    break;
                }
            }
        };
        // This switch covers sheet edges and margins as well as guides. The second edge is tested
        // when the first one gave no correction, since the rectangle can follow just one of them.
        if (snapToGuides) {
            if (axis.snapLow)
                testEdge(axis.low);
            if (axis.snapHigh && t == 0)
                testEdge(axis.high);
        }
        if (t == 0 && snapToObjects && isNesting && validSheet) {
            const LayoutSheet& s = sheets[static_cast<size_t>(sheet)];
            const auto position = [alongX](const LayoutPage& p) { return alongX ? p.x : p.y; };
            const auto extent = [alongX](const LayoutPage& p) { return alongX ? p.width : p.height; };
            if (axis.snapLow) {
                // Goes from the last page to the first and stops at the first hit, leaving out the
                // dragged page, which would otherwise snap to itself.
                for (int i = s.pageCount - 1; i >= 0 && t == 0; --i) {
                    if (i == draggedPage)
                        continue;
                    const LayoutPage& P = s.pages[static_cast<size_t>(i)];
                    // The low edge can rest behind another page, with the nesting gap between
                    // them, or line up with that page's own low edge. The high edge below is
                    // treated as the mirror image.
                    const float after = position(P) + extent(P) + axis.gap;
                    if (std::fabs(axis.low - after) <= T)
                        t = after - axis.low;
                    else if (std::fabs(axis.low - position(P)) <= T)
                        t = position(P) - axis.low;
                }
            }
            if (axis.snapHigh && t == 0) {
                for (int i = s.pageCount - 1; i >= 0 && t == 0; --i) {
                    if (i == draggedPage)
                        continue;
                    const LayoutPage& P = s.pages[static_cast<size_t>(i)];
                    const float before = position(P) - axis.gap;
                    if (std::fabs(axis.high - before) <= T)
                        t = before - axis.high;
                    else if (std::fabs(axis.high - (position(P) + extent(P))) <= T)
                        t = position(P) + extent(P) - axis.high;
                }
            }
        }
        if (t == 0 && snapToGrid && (axis.snapLow || axis.snapHigh)) {
            // The grid moves one edge, the low one if it may snap. The other edge follows with the
            // unchanged size.
            const float edge = axis.snapLow ? axis.low : axis.high;
            // In these units the grid is a sixteenth of an inch, otherwise a whole millimetre. An
            // edge at 10.3 goes to 6 / 16 inch = 9.525 in the first case and to 10 in the second.
            if (displayUnit == 2 || displayUnit == 4)
                t = std::floor(edge * 16.0f / 25.4f + 0.5f) * 25.4f / 16.0f - edge;
            else
                t = std::floor(edge + 0.5f) - edge;
        }
        return t;
    };

    // The tested edges include the offset of the drag, so the correction found can be added to it
    // directly.
    const Axis horizontal { dx + x - ox, dx + x + w - ox, snapLeft, snapRight, sheetWidth, marginLeft, marginRight,
        nestingGapX, false, true };
    const float tx = snapAxis(horizontal, true);
    // Adding the correction in single precision can miss the target by a tiny amount. A result
    // within 0.001 of the sheet edge or margin is set so that later exact comparisons hold.
    if (tx != 0) {
        dx += tx;
        if (std::fabs(x + dx) <= 0.001f)
            dx = -x;
        else if (std::fabs(x + dx - marginLeft) <= 0.001f)
            dx = marginLeft - x;
    }
    // On roll media the sheet's bottom edge follows the layout, so it is no snapping target.
    const Axis vertical { dy + y - oy, dy + y + h - oy, snapTop, snapBottom, sheetHeight, marginTop, marginBottom,
        nestingGapY, true, !isRoll };
    // The axes are independent: a hit across the sheet does not prevent one down the sheet.
    const float ty = snapAxis(vertical, false);
    if (ty != 0) {
        dy += ty;
        if (std::fabs(y + dy) <= 0.001f)
            dy = -y;
        else if (std::fabs(y + dy - marginTop) <= 0.001f)
            dy = marginTop - y;
    }
    if (correction)
        *correction = ScenePoint { tx, ty };
}

// ---- placement commands ----

void CLayoutScene::AlignOnSheet(int code, int sheet)
{
    // A pending crop is dropped first, because the alignment uses the applied frame.
    CancelPendingCrop();
    // 635..637 place the pages down the sheet (top, middle, bottom), 645..647 across it (left, centre, right).
    const bool across = code >= SceneCmdSheetAlignLeft;
    // Relies on the three codes of each group being consecutive; the difference is 0, 1 or 2.
    const int place = code - (across ? SceneCmdSheetAlignLeft : SceneCmdSheetAlignTop);
    const float sheetSize = across ? sheetWidth : sheetHeight;
    const float startMargin = across ? marginLeft : marginTop;
    const float endMargin = across ? marginRight : marginBottom;
    ForEachWorkingPageOfCommand(sheet, [&](int s, int i, LayoutPage& p) {
        BeginPageAnimation(s, i, 3, 10);
        // Just the part of the alignment that belongs to this axis is changed, so a page aligned
        // to the bottom stays so when it is centred across.
        if (across)
            SetAlignmentColumn(p, place);
        else
            SetAlignmentRow(p, place);
        float& position = across ? p.x : p.y;
        float& home = across ? p.homeX : p.homeY;
        const float size = across ? p.width : p.height;
        switch (place) {
        case 0:
            position = startMargin;
            home = startMargin;
            break;
        case 1:
            // The centre follows from the sheet and page sizes, so no home value is stored.
            position = (sheetSize - size) * 0.5f;
            break;
        default:
            position = sheetSize - endMargin - size;
            // For the far side the home value is the distance from that edge, not a position: a
            // sheet of 210, a margin of 5 and a page of 100 give position 105 and home 5.
            home = endMargin;
            break;
        }
    });
    changeFlags |= SceneChangePageSettings | SceneChangeNotify;
    layoutModified = 1;
}

// Lines up the working pages with each other, not with the sheet: the reference is the box around
// them.
void CLayoutScene::AlignEdges(int code, int sheet)
{
    const int target = NormalizeSheet(sheet);
    FrameBounds box;
    // The box is complete before any page moves; otherwise pages already moved would change the
    // reference for the rest.
    ForEachWorkingPage(target, [&box](int, int, const LayoutPage& p) { box.Add(p); });
    const float L = box.left, R = box.right, T = box.top, B = box.bottom;
    ForEachWorkingPage(target, [&](int, int, LayoutPage& p) {
        switch (code) {
        case SceneCmdAlignLeft:
            p.x = L;
            break;
        case SceneCmdAlignRight:
            p.x = R - p.width;
            break;
        case SceneCmdAlignCentresAcross:
            p.x = (L + R) * 0.5f - p.width * 0.5f;
            break;
        case SceneCmdAlignTop:
            p.y = T;
            break;
        case SceneCmdAlignBottom:
            p.y = B - p.height;
            break;
        default:
            p.y = (T + B) * 0.5f - p.height * 0.5f;
            break;
        }
    });
    // Moves down the sheet also report a changed extent, which moves across it do not.
    changeFlags = (code == SceneCmdAlignLeft || code == SceneCmdAlignRight || code == SceneCmdAlignCentresAcross)
        ? SceneChangePosition | SceneChangeSize | SceneChangeNotify
        : SceneChangePosition | SceneChangeSize | SceneChangeExtent | SceneChangeNotify;
    layoutModified = 1;
}

// Spaces the working pages evenly by their leading edges, centres or trailing edges. The two outer
// pages keep their places and those between are moved. The steps are: sort, pick the far page,
// then place the rest.
void CLayoutScene::Distribute(int code, int sheet)
{
    const bool horizontal = code <= SceneCmdDistributeRight;
    // The codes come in groups of three for each direction, so the remainder gives the kind.
    const int kind = (code - SceneCmdDistributeLeft) % 3; // 0 leading edges, 1 centres, 2 trailing edges
    changeFlags = code <= SceneCmdDistributeRight ? SceneChangePosition | SceneChangeSize | SceneChangeNotify
        : code == SceneCmdDistributeBottom
        ? SceneChangePosition | SceneChangeSize | SceneChangeExtent
        : SceneChangePosition | SceneChangeSize | SceneChangeExtent | SceneChangeNotify;
    layoutModified = 1;
    const int target = NormalizeSheet(sheet);
    LayoutSheet& current = sheets[static_cast<size_t>(target)];
    const auto pos = [horizontal](const LayoutPage& p) { return horizontal ? p.x : p.y; };
    const auto size = [horizontal](const LayoutPage& p) { return horizontal ? p.width : p.height; };
    // n also serves as the first-page test: while it is 0 the bounds are taken over instead of
    // compared.
    int n = 0;
    float minLow = 0, maxHigh = 0;
    ForEachWorkingPage(target, [&](int, int, const LayoutPage& p) {
        minLow = n ? std::min(minLow, pos(p)) : pos(p);
        maxHigh = n ? std::max(maxHigh, pos(p) + size(p)) : pos(p) + size(p);
        ++n;
    });
    // Fewer than two pages, or no extent at all, leave nothing to spread; this also rules out a
    // divisor of 0 below.
    if (!(maxHigh > minLow) || n < 2)
        return;
    std::vector<int> list;
    try {
        // Reserving the space up front means a lack of memory is met here, before any page has
        // moved, and the push_back calls need no further allocation.
        list.reserve(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
        return;
    }
    // Holds the pages' indexes on the sheet. Sorting rearranges this list while the pages stay in
    // their slots.
    ForEachWorkingPage(target, [&list](int, int i, const LayoutPage&) { list.push_back(i); });
    const auto page
        = [&](int k) -> LayoutPage& { return current.pages[static_cast<size_t>(list[static_cast<size_t>(k)])]; };
    const auto key = [&](const LayoutPage& p) {
        return kind == 0 ? pos(p) : kind == 1 ? pos(p) + size(p) * 0.5f : pos(p) + size(p);
    };
    // Leading edges are sorted upwards, centres and trailing edges downwards. In the latter cases
    // the first entry is the page farthest right or down.
    const bool ascending = kind == 0;
    // n - 1 passes of neighbour exchanges on a strict comparison, so that equal keys keep their order
    // unless the second page is the larger one.
    for (int pass = 0; pass < n - 1; ++pass) {
        for (int k = 0; k + 1 < n; ++k) {
            const LayoutPage& a = page(k);
            const LayoutPage& b = page(k + 1);
            const float ka = key(a), kb = key(b);
            const bool outOfOrder = ascending ? ka > kb : ka < kb;
            if (outOfOrder || (ka == kb && size(a) < size(b)))
                std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(k + 1)]);
        }
    }
    // Picks the page that closes the row. For leading edges it is one reaching maxHigh, and the
    // one that starts earliest if several do. For the other kinds it is one starting at minLow,
    // and the one that reaches farthest.
    int end = n - 1;
    for (int k = n - 1; k >= 0; --k) {
        const LayoutPage& p = page(k);
        const bool holds = kind == 0 ? pos(p) + size(p) == maxHigh : pos(p) == minLow;
        // Stops at the first page that does not touch the outer bound, so the search covers the
        // unbroken run at the end of the list. If the last page already fails, it keeps its role.
        if (!holds)
            break;
        const LayoutPage& best = page(end);
        const bool better = kind == 0 ? pos(p) < pos(best) : pos(p) + size(p) > pos(best) + size(best);
        if (k == n - 1 || better)
            end = k;
    }
    // The chosen page goes to the end of the list, which the loops below leave out together with
    // entry 0.
    std::swap(list[static_cast<size_t>(end)], list[static_cast<size_t>(n - 1)]);
    const LayoutPage& firstPage = page(0);
    const LayoutPage& endPage = page(n - 1);
    const float divisor = static_cast<float>(n - 1);
    if (kind == 0) {
        // Example with four pages, the first starting at 0 and the last at 90: the step is 30, and
        // the two between go to 30 and 60.
        const float step = (pos(endPage) - minLow) / divisor;
        for (int k = 1; k <= n - 2; ++k)
            (horizontal ? page(k).x : page(k).y) = minLow + step * static_cast<float>(k);
    } else if (kind == 1) {
        const float firstCentre = pos(firstPage) + size(firstPage) * 0.5f;
        // The list runs downwards, so the step is the first centre less the last one and is
        // subtracted for each place. Half the page's size turns the centre into its corner.
        const float step = (firstCentre - (pos(endPage) + size(endPage) * 0.5f)) / divisor;
        for (int k = 1; k <= n - 2; ++k) {
            LayoutPage& p = page(k);
            (horizontal ? p.x : p.y) = firstCentre - step * static_cast<float>(k) - size(p) * 0.5f;
        }
    } else {
        // Works from the farthest trailing edge back towards the last page; the page's size is
        // subtracted to get its corner.
        const float step = (maxHigh - (pos(endPage) + size(endPage))) / divisor;
        for (int k = 1; k <= n - 2; ++k) {
            LayoutPage& p = page(k);
            (horizontal ? p.x : p.y) = maxHigh - step * static_cast<float>(k) - size(p);
        }
    }
}

void CLayoutScene::ScaleCommand(int code, int sheet)
{
    // One factor for each code from SceneCmdScale10 to SceneCmdScale500, in the sequence of the
    // codes. A new step needs an entry here at the same place.
    static const float kFactors[] = { 0.1f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 5.0f };
    // The percentage commands leave a pending crop in place; the other scale commands drop it
    // first.
    const bool keepsPendingCrop = code >= SceneCmdScale10 && code <= SceneCmdScale500;
    if (!keepsPendingCrop)
        CancelPendingCrop();
    ForEachWorkingPageOfCommand(sheet, [&](int s, int i, LayoutPage& p) {
        BeginPageAnimation(s, i, 4, 15);
        if (code >= SceneCmdFitToMedia && code <= SceneCmdFitToHeight) {
            // Relies on the fitting commands and the fitting modes running in the same sequence.
            ApplyScaleMode(p, code - SceneCmdFitToMedia + ScaleModeFitMedia, 0, 0);
        } else if (code == SceneCmdNoScaling) {
            ApplyScaleMode(p, ScaleModeNone, 0, 0);
        } else if (keepsPendingCrop) {
            const float f = kFactors[code - SceneCmdScale10];
            ApplyScaleMode(p, ScaleModeFactors, f, f);
        } else {
            // These codes set the mode and align the page again without changing the picture's
            // size.
            p.scaleMode = code == SceneCmdReapplyScaleFactors ? ScaleModeFactors : ScaleModeAbsolute;
            PositionByAlignment(p, p.alignment, p.homeX, p.homeY);
        }
    });
    changeFlags = keepsPendingCrop
        ? SceneChangeSize | SceneChangeScale | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify
        : SceneChangePosition | SceneChangeSize | SceneChangeScale | SceneChangeExtent | SceneChangePageSettings
            | SceneChangeNotify;
    layoutModified = 1;
}

void CLayoutScene::RotateCommand(int code, int sheet)
{
    CancelPendingCrop();
    ForEachWorkingPageOfCommand(sheet, [&](int s, int i, LayoutPage& p) {
        if (code == SceneCmdRotate0WithoutAnimation) {
            // This code turns the page back directly, without an animation and without aligning it
            // again.
            p.rotation = 0;
            UpdatePageFrame(p);
            return;
        }
        // The codes are consecutive in steps of a quarter turn: the second after SceneCmdRotate0
        // gives 180.
        const float target = static_cast<float>((code - SceneCmdRotate0) * 90);
        if (p.rotation != target) {
            // The old angle is kept and the animation begun before the rotation is overwritten. A
            // page already at the target gets neither.
            p.savedRotation = p.rotation;
            BeginPageAnimation(s, i, 6, 15);
        }
        p.rotation = target;
        // An angle chosen by hand ends the automatic choice, so ReapplyMinimalMedia does not turn
        // the page back.
        p.minimizeMedia = 0;
        UpdatePageFrame(p);
        PositionByAlignment(p, p.alignment, p.homeX, p.homeY);
    });
    const int turned = code == SceneCmdRotate0WithoutAnimation ? SceneChangeRotation : SceneChangeScaleMode;
    changeFlags
        = SceneChangeSize | SceneChangeScale | turned | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify;
    layoutModified = 1;
}

void CLayoutScene::MinimalMediaCommand(int sheet)
{
    CancelPendingCrop();
    ForEachWorkingPageOfCommand(sheet, [&](int s, int i, LayoutPage& p) {
        p.savedRotation = p.rotation;
        // Begun before the outcome is known, because the old state is lost once the page turns. If
        // the rotation stays the same, the animation is ended at once.
        BeginPageAnimation(s, i, 6, 15);
        if (!ChooseMinimalMediaRotation(p))
            EndPageAnimation(s, i);
    });
    changeFlags = SceneChangeSize | SceneChangeScale | SceneChangeScaleMode | SceneChangeRotation | SceneChangeExtent
        | SceneChangePageSettings | SceneChangeNotify;
    layoutModified = 1;
}

void CLayoutScene::MirrorCommand(int code, int sheet)
{
    ForEachWorkingPageOfCommand(sheet, [&](int s, int i, LayoutPage& p) {
        BeginPageAnimation(s, i, code == SceneCmdMirrorHorizontally ? 14 : 15, 15);
        // The reference selects the flag to toggle. The crops stay with their picture edges, and
        // PageEdgeAtSheetSide takes the mirroring into account when it maps sheet sides to them.
        std::uint8_t& mirror = code == SceneCmdMirrorHorizontally ? p.mirrorH : p.mirrorV;
        mirror = mirror ? 0 : 1;
    });
    changeFlags = SceneChangePageSettings;
    layoutModified = 1;
}

void CLayoutScene::InvertCommand()
{
    // Works on all sheets, unlike the commands that take a sheet. The texture is built again for
    // each page, because the inversion is part of its prepared pixels.
    ForEachWorkingPageOfSheets(0, sheetCount, [this](int, int, LayoutPage& p) {
        p.invert = p.invert ? 0 : 1;
        BuildAdjustedTexture(p.image, p, p.invert != 0);
    });
    changeFlags = SceneChangePageSettings;
    layoutModified = 1;
}

void CLayoutScene::ResetCommand(int code, int sheet)
{
    // These resets drop a pending crop; SceneCmdResetKeepingCrop is not in the list and leaves it
    // pending.
    if (code == SceneCmdSourceSize || code == SceneCmdResetPage)
        CancelPendingCrop();
    else if (code == SceneCmdRemoveCrop && cropMode)
        CancelPendingCrop();
    ForEachWorkingPageOfCommand(sheet, [&](int s, int i, LayoutPage& p) {
        switch (code) {
        case SceneCmdSourceSize:
            p.image.width = p.image.sourceWidth;
            p.image.height = p.image.sourceHeight;
            UpdatePageFrame(p);
            break;
        case SceneCmdRemoveCrop:
            RemoveCrop(p);
            break;
        case SceneCmdResetKeepingCrop:
            ResetPageKeepCrop(p);
            break;
        default:
            // The angle is saved and the animation begun first, since ResetPage sets the rotation
            // to 0.
            p.savedRotation = p.rotation;
            BeginPageAnimation(s, i, 17, 15);
            ResetPage(p);
            break;
        }
    });
    // Indexed by the distance of the code from SceneCmdSourceSize, so the entries must follow the
    // sequence of the codes, and a code outside these five would read past the table.
    static const int kFlags[]
        = { SceneChangeSize | SceneChangeScale | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify,
              SceneChangeSelection | SceneChangePosition | SceneChangeSize | SceneChangeScaleMode | SceneChangeRotation
                  | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify | SceneChangeCrop,
              0,
              SceneChangeSelection | SceneChangePosition | SceneChangeSize | SceneChangeScale | SceneChangeScaleMode
                  | SceneChangeRotation | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify,
              SceneChangePosition | SceneChangeSize | SceneChangeScale | SceneChangeScaleMode | SceneChangeExtent
                  | SceneChangePageSettings | SceneChangeNotify };
    changeFlags = kFlags[code - SceneCmdSourceSize];
    layoutModified = 1;
}
