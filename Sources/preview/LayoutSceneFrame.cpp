// Page frame geometry: the crop-mark room, the footer block below the picture, the frame size, the scale
// factors and the placement of a frame by its alignment anchor.
#include "preview/LayoutScene.h"

#include "preview/LayoutGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Computes how large a page frame is and where it sits on the sheet. LayoutFooterBlock arranges
// footer text, logo and two control strips in the available width, FooterBlockHeight reduces that
// to a height, and UpdatePageFrame adds it to the image and crop-mark room. PositionByAlignment
// then uses the resulting width and height, so the frame must be up to date before a page is
// placed. Alignment codes 0 to 8 are split into column and row by two helpers, whose numbering the
// tables at the end must match.
enum Column { ColumnLeft, ColumnCentre, ColumnRight };
enum Row { RowTop, RowMiddle, RowBottom };

// The codes do not run left to right in each row: the top row is 0, 2, 1 and the middle row 4, 3,
// 5. Codes outside 0 to 8 count as left, and as top in RowOf.
int ColumnOf(int alignment)
{
    switch (alignment) {
    case 1:
    case 5:
    case 8:
        return ColumnRight;
    case 2:
    case 3:
    case 7:
        return ColumnCentre;
    default:
        return ColumnLeft;
    }
}

int RowOf(int alignment)
{
    if (alignment >= 6 && alignment <= 8)
        return RowBottom;
    if (alignment >= 3 && alignment <= 5)
        return RowMiddle;
    return RowTop;
}

float ClampScale(float scale)
{
    // Snaps values within 0.0001 of 1 to exactly 1, so that rounding in the sums does not show as
    // a scale. There is a lower limit but no upper one.
    if (scale > 0.9999f && scale < 1.0001f)
        return 1.0f;
    if (scale < 0.01f)
        return 0.01f;
    return scale;
}

} // namespace

// Tries one row first, then wraps strips downward as the width shrinks. With 120 x 17.1 of text,
// no logo and two strips of 105 x 30, a width of 400 fits all in one row (330 wide), 250 moves the
// second strip below (60 high), and 200 stacks everything (77.1 high), before the gap is added.
void CLayoutScene::LayoutFooterBlock(const FooterSettings& footer, const ControlStrip& strip1,
    const ControlStrip& strip2, float available, float& blockWidth, float& blockHeight, ScenePoint* strip1Pos,
    ScenePoint* strip2Pos, float* imageWidthOut, float* gapOut) const
{
    const auto validStrip = [this](int index) { return index >= 0 && index < stripImageCount; };
    float imageWidth = 0, imageHeight = 0;
    if (footer.type != 0 && !footer.logoName.empty() && validStrip(footer.logoImage)) {
        imageWidth = stripImages[static_cast<size_t>(footer.logoImage)].width + 3.0f;
        imageHeight = stripImages[static_cast<size_t>(footer.logoImage)].height;
    }
    float textWidth = 0, textHeight = 0;
    if (footer.type == 1) {
        textWidth = 120.0f;
        textHeight = 17.1f;
    } else if (footer.type == 2) {
        if (footer.showFileName == 1 || footer.showDateTime == 1 || !footer.comment.empty()) {
            textWidth = 120.0f;
            textHeight = 6.0f;
        }
    } else if (footer.type == 3) {
        textWidth = 120.0f;
        textHeight = 6.0f;
    }
    const auto stripSize = [&](const ControlStrip& strip, float& w, float& h) {
        w = h = 0;
        if (productType == 100 || strip.shown != 1)
            return;
        // A shown strip without a valid image still reserves 105 x 30.
        if (strip.imageIndex >= 0 && validStrip(strip.imageIndex)) {
            w = stripImages[static_cast<size_t>(strip.imageIndex)].width;
            h = stripImages[static_cast<size_t>(strip.imageIndex)].height;
        } else {
            w = 105.0f;
            h = 30.0f;
        }
    };
    float C, T, E, U;
    stripSize(strip1, C, T);
    stripSize(strip2, E, U);
    // B and K are the width and height of text plus logo, C and T those of the first strip, E and
    // U those of the second.
    const float B = textWidth + imageWidth;
    const float K = std::max(textHeight, imageHeight);
    const float G = footer.jobToFooterGap;
    const float D = B + C;
    ScenePoint p1, p2;
    float w, h;
    if (available >= D) {
        p1 = { B, G };
        if (available >= D + E) {
            p2 = { D, G };
            w = D + E;
            h = std::max({ K, T, U });
        } else {
            p2 = { 0, G + std::max(K, T) };
            w = std::max(D, E);
            h = U + std::max(K, T);
        }
    } else {
        p1 = { 0, G + K };
        const float P = std::max(B, C);
        if (available > P + E) {
            // The second strip goes beside the first, on the row below the text.
            p2 = { C, G + K };
            w = P + E;
            h = K + std::max(U, T);
        } else {
            p2 = { 0, G + K + T };
            w = std::max(E, P);
            h = U + T + K;
        }
    }
    // An empty block stays at height 0 and gets no gap.
    if (h > 0)
        h += G;
    // Fixed sizes replace only the reported size, gap included; the strip positions keep their
    // computed values.
    if (footer.fixedWidth > 0)
        w = footer.fixedWidth;
    if (footer.fixedHeight > 0)
        h = footer.fixedHeight;
    blockWidth = w;
    blockHeight = h;
    if (strip1Pos)
        *strip1Pos = p1;
    if (strip2Pos)
        *strip2Pos = p2;
    if (imageWidthOut)
        *imageWidthOut = imageWidth;
    if (gapOut)
        *gapOut = G;
}

float CLayoutScene::FooterBlockHeight(
    const FooterSettings& footer, const ControlStrip& strip1, const ControlStrip& strip2, float pageWidth) const
{
    if (footer.fixedHeight > 0)
        return footer.fixedHeight;
    const float available = (isNesting && pageWidth > 0) ? pageWidth : PrintableWidth();
    float w = 0, h = 0;
    LayoutFooterBlock(footer, strip1, strip2, available, w, h);
    return h;
}

void CLayoutScene::UpdatePageFrame(LayoutPage& page)
{
    float w = page.image.width;
    float h = page.image.height;
    const bool turning = (dragMode == DragMode::Rotate || dragMode == DragMode::Turn) && page.selected;
    const int quadrant = RotationQuadrant(page.rotation);
    // A quarter turn swaps the sides, except while a selected page is being turned by dragging.
    if (!turning && (quadrant == 1 || quadrant == 3))
        std::swap(w, h);
    const float m = CropMarkMargin(page.cropMarks);
    const float f = FooterBlockHeight(page.footer, page.strip1, page.strip2, w + m);
    page.width = w + 2 * m;
    // The footer adds height at the bottom only: a 100 x 50 image with margin 5 and footer 20
    // gives a frame of 110 x 80, with the image at 5, 5.
    page.height = h + 2 * m + f;
    page.image.offsetX = page.image.offsetY = m;
}

float CLayoutScene::ScaleX(const LayoutPage& page) const
{
    if (!(page.image.sourceWidth > 0.0f))
        return 1.0f;
    // The cropped parts are added back because the source width covers the uncropped image: 10 +
    // 80 + 10 over 50 gives 2.
    return ClampScale((page.cropLeft + page.image.width + page.cropRight) / page.image.sourceWidth);
}

float CLayoutScene::ScaleY(const LayoutPage& page) const
{
    if (!(page.image.sourceHeight > 0.0f))
        return 1.0f;
    return ClampScale((page.cropTop + page.image.height + page.cropBottom) / page.image.sourceHeight);
}

// a and b are distances from the sheet edge the alignment refers to; centred axes ignore them. On
// a 600-wide sheet, a right-aligned page of width 100 with a = 10 lands at x = 490. Fit modes keep
// the coordinate of the axis they fill, and codes above 8 leave x alone and set y from b.
void CLayoutScene::PositionByAlignment(LayoutPage& page, int alignment, float a, float b)
{
    page.alignment = alignment;
    if (page.scaleMode != ScaleModeFitMedia && page.scaleMode != ScaleModeFitWidth && alignment <= 8) {
        switch (ColumnOf(alignment)) {
        case ColumnRight:
            page.x = sheetWidth - a - page.width;
            break;
        case ColumnCentre:
            page.x = (sheetWidth - page.width) * 0.5f;
            break;
        default:
            page.x = std::fabs(a - marginLeft) < 0.01f ? marginLeft : a;
            break;
        }
    }
    if (page.scaleMode == ScaleModeFitMedia || page.scaleMode == ScaleModeFitHeight)
        return;
    const int row = alignment > 8 ? RowTop : RowOf(alignment);
    // On a roll, middle and bottom rows fall back to the top margin and the stored code becomes
    // top left, while x keeps the value set above.
    if (row != RowTop && isRoll) {
        page.y = marginTop;
        page.alignment = PageAlignTopLeft;
        return;
    }
    switch (row) {
    case RowBottom:
        page.y = sheetHeight - b - page.height;
        break;
    case RowMiddle:
        page.y = (sheetHeight - page.height) * 0.5f;
        break;
    default:
        page.y = std::fabs(b - marginTop) < 0.01f ? marginTop : b;
        break;
    }
}

// Changes only the stored code; the page moves when PositionByAlignment is called. Code 5 (middle
// right) with column 0 becomes 4. Out-of-range input changes nothing.
void CLayoutScene::SetAlignmentColumn(LayoutPage& page, int column)
{
    if (page.alignment < 0 || page.alignment > 8 || column < 0 || column > 2)
        return;
    static const int kByRow[3][3] = { { 0, 2, 1 }, { 4, 3, 5 }, { 6, 7, 8 } };
    page.alignment = kByRow[RowOf(page.alignment)][column];
}

void CLayoutScene::SetAlignmentRow(LayoutPage& page, int row)
{
    if (page.alignment < 0 || page.alignment > 8 || row < 0 || row > 2)
        return;
    // The transpose of kByRow, indexed by column first: code 5 with row 2 becomes 8.
    static const int kByColumn[3][3] = { { 0, 4, 6 }, { 2, 3, 7 }, { 1, 5, 8 } };
    page.alignment = kByColumn[ColumnOf(page.alignment)][row];
}
