// Drawing one frame of the canvas: the current sheet with its pages, marks, guides, grid, rulers and the
// feedback of the mouse gestures.
#include "preview/LayoutGeometry.h"
#include "preview/LayoutScene.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

// Paints back to front: Render lays down the white sheet, advances page animations, then draws
// pages, sheet marks, guides, gesture lines, rulers and the crosshair label. DrawPage works on a
// PageDraw: geometry, texture range, cuts and mirroring come first, the picture is painted under a
// turned matrix, and marks and frame follow once that matrix is popped. Sheet lengths are
// millimetres and become window pixels through pixelsPerMm, scroll and origin, while mouse
// positions are already pixels. The steps share the state held by m_gl, so helpers reset blending
// and stipple after use.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats into a fixed buffer; vsnprintf cuts longer text at 511 characters and still terminates
// it, so the conversion to std::string on return has a proper end to find.
std::string Printf(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. A sheet scrolled across the window
// origin therefore moves in even steps, which rounding away from zero would not give.
float Round(float value)
{
    return std::floor(value + 0.5f);
}

// Width of a page frame for the outside and overlap tests: a footer of type 1 needs 110 mm.
float FooterWidth(const LayoutPage& page, float width)
{
    // The negated comparison sends a NaN width to 110 as well. A page 90 mm wide counts as 110,
    // one of 150 mm keeps its 150.
    return (page.footer.type == 1 && !(width > 110.0f)) ? 110.0f : width;
}

// Kinds treated as a turn. DrawPage sets rotating for them and does not clip their picture to the
// printable area, unlike other animations.
bool IsRotationAnimation(int kind)
{
    return kind == 6 || kind == 17;
}

// A texture range of at least a sliver, within [0, 1].
void KeepTexRange(float& low, float& high)
{
    // The order matters: an empty or reversed range is widened first, and the limits are applied
    // afterwards. 0.5 to 0.5 becomes 0.5 to 0.54, while 0.98 to 0.98 becomes 0.98 to 1.02 and then
    // ends at 1.
    if (low >= high)
        high = low + 0.04f;
    // A value out of range falls back to the full edge of the texture, so 1.2 as the low end
    // becomes 0, not 1.
    if (low < 0 || low > 1)
        low = 0;
    if (high < 0 || high > 1)
        high = 1;
}

// Red, green and blue of the patches DrawControlStrips paints for a strip without a texture. The
// loop there runs to 15 by a literal, so a change of the row count has to be made in both places.
constexpr float kPlaceholderPatches[15][3] = { { 1, 0, 0 }, { 0.75f, 1, 1 }, { 0, 1, 0 }, { 1, 0.75f, 1 },
    { 0, 0, 1 }, { 1, 1, 0.75f }, { 0, 0, 0 }, { 0, 1, 1 }, { 0.5f, 0.5f, 0.5f }, { 1, 0, 1 },
    { 0.75f, 0.75f, 0.75f }, { 1, 1, 0 }, { 0.25f, 0.25f, 0.25f }, { 1, 1, 1 }, { 0.37f, 0.37f, 0.37f } };

} // namespace

// Scroll is in millimetres and origin in pixels, hence the scaling of the first alone. Position
// and size are rounded separately, so the sheet keeps the same pixel size while it is scrolled;
// rounding the right edge instead would make the width flicker by a pixel.
SceneRect CLayoutScene::SheetPixelRect() const
{
    return MakeRect(Round(scrollX * pixelsPerMm + originX), Round(scrollY * pixelsPerMm + originY),
        Round(sheetWidth * pixelsPerMm), Round(sheetHeight * pixelsPerMm));
}

// Compares the frame with the margins in millimetres, allowing 0.002 mm for float error: a page at
// 4.999 with a left margin of 5 is still inside. With footerRule a narrow page that has a type 1
// footer is tested at 110 mm wide.
bool CLayoutScene::IsOutsidePrintable(const LayoutPage& page, bool footerRule) const
{
    const float w = footerRule ? FooterWidth(page, page.width) : page.width;
    return page.x < marginLeft - 0.002f || page.y < marginTop - 0.002f
        || page.x + w > sheetWidth - marginRight + 0.002f || page.y + page.height > sheetHeight - marginBottom + 0.002f;
}

// Tests this page's frame, drawn in by k for some crop mark types, against the full frames of the
// other pages. The test is therefore not symmetric: with different mark types, page A can clear
// page B while B, asked in turn, reports an overlap.
bool CLayoutScene::OverlapsOtherPage(const LayoutSheet& sheet, int index) const
{
    const LayoutPage& page = sheet.pages[static_cast<size_t>(index)];
    // How far the frame is drawn in on its four sides; it stays 0 for mark types other than 5 to
    // 8. For types 6 to 8 it is the margin without the gap.
    float k = 0;
    const float margin = CropMarkMargin(page.cropMarks);
    if (page.cropMarks.type == 5)
        k = margin * 0.601f;
    else if (page.cropMarks.type >= 6 && page.cropMarks.type <= 8)
        k = margin - page.cropMarks.gap;
    // The 110 mm footer minimum is applied after the inset, so a narrow page with a type 1 footer
    // is still tested at the full 110.
    const SceneRect inner
        = MakeRect(page.x + k, page.y + k, FooterWidth(page, page.width - 2 * k), page.height - 2 * k);
    for (int i = 0; i < sheet.pageCount; ++i) {
        if (i == index)
            continue;
        const LayoutPage& other = sheet.pages[static_cast<size_t>(i)];
        const SceneRect r = MakeRect(other.x, other.y, FooterWidth(other, other.width), other.height);
        // Rectangles that merely touch do not count. If one page ends at 100 and the next starts
        // at 100, the test 100 <= 99.998 fails and the pages are free of each other.
        if (inner.x <= r.x + r.w - 0.002f && r.x <= inner.x + inner.w - 0.002f && inner.y <= r.y + r.h - 0.002f
            && r.y <= inner.y + inner.h - 0.002f)
            return true;
    }
    return false;
}

// Keeps the order of layers and the matrix balance: the push here is matched before the rulers,
// which are drawn in plain window coordinates.
void CLayoutScene::Render()
{
    // Without a positive scale nothing can be placed, and later steps divide by pixelsPerMm to
    // turn pixels back into millimetres.
    if (pixelsPerMm <= 0 || windowWidth < 5 || windowHeight < 5) {
        m_gl->Clear();
        m_gl->EndFrame();
        return;
    }
    m_gl->BeginFrame(windowWidth, windowHeight);
    m_gl->Clear();
    if (sheetCount <= 0) {
        DrawEmptyHint();
        m_gl->EndFrame();
        return;
    }
    m_gl->PushMatrix();
    // The return for an empty scene above makes sheetCount - 1 at least 0, as std::clamp needs its
    // lower bound not to exceed the upper. A stale currentSheet then shows the nearest sheet.
    const int sheetIndex = std::clamp(currentSheet, 0, sheetCount - 1);
    MakeSheetTextures(sheetIndex);
    DrawSheet(sheetIndex);

    LayoutSheet& sheet = sheets[static_cast<size_t>(sheetIndex)];
    // One tick is taken for the whole frame, so pages animated together are stepped to the same
    // moment.
    const std::uint64_t tick = CurrentTick();
    bool anyAnimation = false;
    // A separate pass before the drawing loop, so that the pages are painted from their new
    // animation values.
    for (int i = 0; i < sheet.pageCount; ++i) {
        if (sheet.pages[static_cast<size_t>(i)].animKind != -1) {
            StepPageAnimation(sheetIndex, i, tick);
            anyAnimation = true;
        }
    }
    // Set from the state before the step, so a page whose animation ends in this frame still
    // counts as animating until the next one.
    animating = anyAnimation ? 1 : 0;

    for (int i = 0; i < sheet.pageCount; ++i) {
        const LayoutPage& page = sheet.pages[static_cast<size_t>(i)];
        // The footer rule applies here but not in DrawSheet's own test, so a page too narrow for
        // its type 1 footer can be outlined red while the sheet's border stays black.
        const bool outside = IsOutsidePrintable(page, true);
        const bool overlap = OverlapsOtherPage(sheet, i);
        m_gl->PushMatrix();
        // During MoveAnimation the selected pages are left to DrawSheet, which draws them below
        // the white sheet when the info margin is shown. The warning depends on showOverlaps, but
        // outside is passed on regardless, so the clipping of the picture works with warnings
        // turned off.
        if (!(dragMode == DragMode::MoveAnimation && page.selected))
            DrawPage(page, (outside || overlap) && showOverlaps, outside, showCollectionInfo);
        m_gl->PopMatrix();
    }

    DrawSheetMarks(sheetIndex);
    DrawGuides();
    DrawGestureFeedback();
    if (!tooltipText.empty() && mouseX >= 0 && mouseY >= 0)
        DrawLabel(tooltipX, tooltipY, 1, 200, tooltipText, 0, 1, true, true);
    DrawSheetSlide();

    m_gl->PopMatrix();
    if (rulersEnabled && showRulers)
        DrawRulers();
    // Comes after the rulers so that the label lies above them; the crosshair lines start 16
    // pixels in to keep the rulers readable.
    DrawDragFeedback();
    m_gl->EndFrame();
}

void CLayoutScene::DrawEmptyHint()
{
    // The hint is glyph 82, so at least 83 glyphs have to be loaded before the array may be
    // indexed.
    if (glyphCount <= 82)
        return;
    const SceneImage& hint = glyphImages[82];
    if (hint.TextureName() == 0)
        return;
    // Centres the image at its own pixel size: a 200 pixel texture in a 1000 pixel window starts
    // at 400. The result is negative when the window is narrower, which crops both sides evenly.
    const float left = (windowWidth - static_cast<float>(hint.texWidth)) * 0.5f;
    const float top = (windowHeight - static_cast<float>(hint.texHeight)) * 0.5f;
    m_gl->SetColour(1, 1, 1, 1);
    m_gl->SetBlending(true);
    m_gl->TexturedQuad(hint.TextureName(), left, top, left + static_cast<float>(hint.texWidth),
        top + static_cast<float>(hint.texHeight), 0, 0, 1, 1);
    m_gl->SetBlending(false);
}

// Marks that belong to the sheet as a whole, drawn for nesting when the sheet has pages and a
// footer, a strip or crop marks are set. A rectangle in millimetres is built first and then handed
// to the same helpers that serve single pages.
void CLayoutScene::DrawSheetMarks(int sheetIndex)
{
    const LayoutSheet& sheet = sheets[static_cast<size_t>(sheetIndex)];
    const bool stripShown = sheetStrip1.shown || sheetStrip2.shown;
    if (!isNesting || sheet.pageCount <= 0 || (sheetFooter.type == 0 && !stripShown && sheetCropMarks.type == 0))
        return;
    const float e = CropMarkMargin(sheetCropMarks);
    SceneRect marks;
    if (usesPrinterMedia) {
        // For printer media the rectangle is gathered from the pages of all sheets, not just the
        // current one, so the marks keep their place when the user changes sheets.
        bool found = false;
        float top = 0, height = 0;
        for (int s = 0; s < sheetCount; ++s) {
            SceneRect box;
            GetPagesBounds(s, box);
            // An all-zero box is left out, because its top of 0 would win the minimum and pull the
            // marks' height off.
            if (box.x == 0 && box.y == 0 && box.w == 0 && box.h == 0)
                continue;
            top = found ? std::min(top, box.y) : box.y;
            height = found ? std::max(height, box.h) : box.h;
            found = true;
        }
        marks = MakeRect(marginLeft, marginTop, sheetWidth - marginLeft - marginRight, top + height - marginTop);
    } else {
        // Grows the sheet by the crop mark margin at the left, top and right, while the bottom
        // stays on the sheet's edge, since the helpers add that margin below by themselves. A 600
        // by 400 sheet with a margin of 5 gives -5, -5, 610, 405.
        marks = MakeRect(-e, -e, sheetWidth + 2 * e, sheetHeight + e);
    }
    const float px = SheetToWindowX(marks.x), py = SheetToWindowY(marks.y);
    const float pw = marks.w * pixelsPerMm, ph = marks.h * pixelsPerMm;
    if (sheetFooter.type != 0)
        DrawFooter(sheetFooter, sheetCropMarks, px, py, pw, ph);
    // DrawControlStrips takes height before width, the reverse of DrawFooter, so ph and pw change
    // places here.
    if (stripShown)
        DrawControlStrips(sheetFooter, sheetStrip1, sheetStrip2, sheetCropMarks, px, py, ph, pw, false);
    if (sheetCropMarks.type != 0) {
        // Takes the margin back off, at the left, top and right again: -5, -5, 610, 405 returns to
        // 0, 0, 600, 400.
        const SceneRect inner = MakeRect(marks.x + e, marks.y + e, marks.w - 2 * e, marks.h - e);
        SceneRect box;
        GetPagesBounds(sheetIndex, box);
        // The width runs to the right edge of this sheet's pages instead of the rectangle's, so
        // the right hand marks sit next to the last page.
        DrawCropMarks(sheetCropMarks, SheetToWindowX(inner.x), SheetToWindowY(inner.y),
            (box.x + box.w - inner.x) * pixelsPerMm, inner.h * pixelsPerMm);
    }
}

// Guide positions are sheet millimetres, so the lines follow scroll and zoom, while their ends are
// tied to the window and start where the rulers stop.
void CLayoutScene::DrawGuides()
{
    if (!showGuides || guideCount <= 0)
        return;
    m_gl->SetColour(0.94f, 0.1f, 0.45f, 1);
    m_gl->SetLineStipple(1, 0x3333);
    // Bounded by both guideCount and the size of the vector, so a count ahead of the storage does
    // not read past its end.
    for (int i = 0; i < guideCount && i < static_cast<int>(guides.size()); ++i) {
        const Guide& guide = guides[static_cast<size_t>(i)];
        if (guide.horizontal) {
            const float y = SheetToWindowY(guide.position);
            m_gl->Line(static_cast<float>(rulerWidth), y, windowWidth, y);
        } else {
            const float x = SheetToWindowX(guide.position);
            m_gl->Line(x, static_cast<float>(rulerHeight), x, windowHeight);
        }
    }
    // The stipple is shared state; left set, it would dash the outlines drawn next.
    m_gl->SetLineStipple(1, 0);
}

void CLayoutScene::DrawGestureFeedback()
{
    // Relies on the DragMode values from RulerOrigin to NewVerticalGuide standing next to each
    // other. A mode inserted between them would end up in this branch.
    if (dragMode >= DragMode::RulerOrigin && dragMode <= DragMode::NewVerticalGuide) {
        m_gl->SetColour(0, 0, 0, 1);
        m_gl->SetLineStipple(1, 0x5555);
        // RulerOrigin passes both this test and the next and so gets a cross; a new guide gets
        // just its own line.
        if (dragMode == DragMode::RulerOrigin || dragMode == DragMode::NewHorizontalGuide)
            m_gl->Line(static_cast<float>(rulerWidth), dragEndY, windowWidth, dragEndY);
        if (dragMode == DragMode::RulerOrigin || dragMode == DragMode::NewVerticalGuide)
            m_gl->Line(dragEndX, static_cast<float>(rulerHeight), dragEndX, windowHeight);
        m_gl->SetLineStipple(1, 0);
        return;
    }
    // Negative coordinates mean there is no rectangle. Beyond this point the mode is not checked
    // for being a band, so the rectangle appears whenever both corners are set, and gestures that
    // want none have to leave a coordinate negative.
    if (mouseX < 0 || mouseY < 0 || dragEndX < 0 || dragEndY < 0)
        return;
    // The crop rectangle gets a solid white line first and black dashes over it, so that it shows
    // on dark and light pictures alike.
    if (dragMode == DragMode::CropRectangle) {
        m_gl->SetColour(1, 1, 1, 1);
        m_gl->SetLineSmooth(true);
        m_gl->RectLoop(mouseX, mouseY, dragEndX, dragEndY);
        m_gl->SetLineSmooth(false);
        m_gl->SetColour(0, 0, 0, 1);
        m_gl->SetLineStipple(4, 0x5555);
    } else {
        m_gl->SetColour(0, 0, 0, 1);
        m_gl->SetLineStipple(1, 0x5555);
    }
    m_gl->RectLoop(mouseX, mouseY, dragEndX, dragEndY);
    m_gl->SetLineStipple(1, 0);
}

// Draws a ghost of the sheet, displaced along the diagonal and fading with distance. dragIndex
// serves as the step and its sign gives the direction.
void CLayoutScene::DrawSheetSlide()
{
    if (dragMode != DragMode::SheetSlide)
        return;
    const float f = static_cast<float>(dragIndex);
    // At step 10 the ghost lies 7 mm down and right at alpha 0.5; at step 20 it has gone the full
    // 14 mm and alpha is 0. Those 14 mm equal the info margin band in DrawSheet.
    const float offset = f * 14.0f / 20.0f;
    const float alpha = (20.0f - std::fabs(f)) / 20.0f;
    const float left = Round((scrollX + offset) * pixelsPerMm + originX);
    const float top = Round((scrollY + offset) * pixelsPerMm + originY);
    const float w = Round(sheetWidth * pixelsPerMm), h = Round(sheetHeight * pixelsPerMm);
    m_gl->SetBlending(true);
    m_gl->SetColour(1, 1, 1, alpha);
    m_gl->FillRect(left, top, left + w, top + h);
    m_gl->SetColour(0, 0, 0, alpha);
    // The far edges are one pixel short so that the outline falls on the last filled pixels and
    // not beside them.
    m_gl->RectLoop(left, top, left + w - 1, top + h - 1);
    if (showPageMargins) {
        m_gl->SetLineStipple(1, 0x5555);
        m_gl->RectLoop(left + std::floor(marginLeft * pixelsPerMm + 0.5f),
            top + std::floor(marginTop * pixelsPerMm + 0.5f),
            left + w - std::floor(marginRight * pixelsPerMm + 0.5f) - 1,
            top + h - std::floor(marginBottom * pixelsPerMm + 0.5f) - 1);
        m_gl->SetLineStipple(1, 0);
    }
    m_gl->SetBlending(false);
}

// Paints the background layers in order: info margin bands, the moving pages, white paper, grid,
// border and margin lines. Render calls it before the pages because the white fill would cover
// them.
void CLayoutScene::DrawSheet(int sheetIndex)
{
    const LayoutSheet& sheet = sheets[static_cast<size_t>(sheetIndex)];
    // One page outside the printable area turns the whole sheet's border red. Pages are measured
    // at their plain width here, without the footer rule.
    bool warning = false;
    for (int i = 0; i < sheet.pageCount; ++i)
        warning = warning || IsOutsidePrintable(sheet.pages[static_cast<size_t>(i)], false);
    const SceneRect r = SheetPixelRect();
    const float L = r.x, T = r.y, W = r.w, H = r.h;
    m_gl->SetLineWidth(1);
    if (showInfoMargin) {
        // The bands look like two more sheets behind this one, shifted by 14 mm to the top left
        // and to the bottom right. The four fills cover just the parts that stick out.
        const float g = 14.0f * pixelsPerMm;
        m_gl->SetColour(0.95f, 0.95f, 0.95f, 1);
        m_gl->FillRect(L - g, T - g, L, T + H - g);
        m_gl->FillRect(L, T - g, L + W - g, T);
        m_gl->FillRect(L + W, T + g, L + W + g, T + H + g);
        m_gl->FillRect(L + g, T + H, L + W, T + H + g);
        // Traces the visible edges of the two shifted sheets as two open paths that end at the
        // real sheet. The arguments move the lines inwards in pixels: zeros give the outer edges,
        // the scaled margins give the margin lines.
        const auto outline = [&](float ml, float mt, float mr, float mb) {
            m_gl->Line(L + W - g - mr, T, L + W - g - mr, T - g + mt);
            m_gl->Line(L + W - g - mr, T - g + mt, L - g + ml, T - g + mt);
            m_gl->Line(L - g + ml, T - g + mt, L - g + ml, T + H - g - mb);
            m_gl->Line(L - g + ml, T + H - g - mb, L, T + H - g - mb);
            m_gl->Line(L + W, T + g + mt, L + W + g - mr, T + g + mt);
            m_gl->Line(L + W + g - mr, T + g + mt, L + W + g - mr, T + H + g - mb);
            m_gl->Line(L + W + g - mr, T + H + g - mb, L + g + ml, T + H + g - mb);
            m_gl->Line(L + g + ml, T + H + g - mb, L + g + ml, T + H);
        };
        m_gl->SetColour(0.4f, 0.4f, 0.4f, 1);
        outline(0, 0, 0, 0);
        if (showPageMargins) {
            m_gl->SetLineStipple(1, 0x5555);
            outline(marginLeft * pixelsPerMm, marginTop * pixelsPerMm, marginRight * pixelsPerMm,
                marginBottom * pixelsPerMm);
            m_gl->SetLineStipple(1, 0);
        }
        // These pages have to be drawn before the white fill below, so that the sheet hides the
        // part of them that lies under it.
        if (dragMode == DragMode::MoveAnimation)
            for (int i = 0; i < sheet.pageCount; ++i)
                if (sheet.pages[static_cast<size_t>(i)].selected)
                    DrawPage(sheet.pages[static_cast<size_t>(i)], false, false, false);
    }
    m_gl->SetColour(1, 1, 1, 1);
    m_gl->FillRect(L, T, L + W, T + H);
    if (showGrid)
        DrawGrid(L, T, L + W, T + H);
    if (warning)
        m_gl->SetColour(1, 0, 0, 1);
    else
        m_gl->SetColour(0, 0, 0, 1);
    m_gl->RectLoop(L, T, L + W - 1, T + H - 1);
    if (marginLeft >= 0 && marginTop >= 0 && showPageMargins) {
        // Both margins are rounded as a sum as well as singly, to keep the printable width free of
        // a double rounding. With 5 mm at each side and 0.5 pixels per mm, each margin alone
        // rounds to 3 but the sum to 5, so the frame loses 5 pixels and not 6.
        const float ml = std::floor(marginLeft * pixelsPerMm + 0.5f);
        const float mt = std::floor(marginTop * pixelsPerMm + 0.5f);
        const float mlr = std::floor((marginLeft + marginRight) * pixelsPerMm + 0.5f);
        const float mtb = std::floor((marginTop + marginBottom) * pixelsPerMm + 0.5f);
        m_gl->SetColour(0, 0, 0, 1);
        m_gl->SetLineStipple(1, 0x5555);
        m_gl->RectLoop(L + ml, T + mt, L + W - mlr + ml - 1, T + H - mtb + mt - 1);
        m_gl->SetLineStipple(1, 0);
    }
    // The bottom border is already drawn solid, perhaps in red, so it is wiped with white first;
    // dashes put straight on top would leave the old line showing in their gaps.
    if (isRoll) {
        m_gl->SetColour(1, 1, 1, 1);
        m_gl->Line(L, T + H - 1, L + W - 1, T + H - 1);
        m_gl->SetColour(0.3f, 0.3f, 0.3f, 1);
        m_gl->SetLineStipple(1, 0xC3C3);
        m_gl->Line(L, T + H - 1, L + W - 1, T + H - 1);
        m_gl->SetLineStipple(1, 0);
    }
}

// A page as this frame draws it: its frame and picture in millimetres (the animated ones while an animation
// runs), the same in window pixels, the visible part of its texture, and the overhangs clipped off the picture.
struct CLayoutScene::PageDraw {
    bool animated = false;
    // Frame position on the sheet and frame size, in millimetres.
    float px = 0, py = 0, pw = 0, ph = 0;
    // Picture offset from the frame's corner and picture size before any turn, in millimetres.
    float offsetX = 0, offsetY = 0, imageW = 0, imageH = 0;
    // Borrowed from the page, either its animation state or its current one, so a PageDraw must
    // not outlive the page it was made from.
    const LayoutPageState* state = nullptr;
    // The frame in window pixels, its size being at least 1 by 1.
    float X = 0, Y = 0, FW = 0, FH = 0;
    // The picture in window pixels. The size has no minimum, since zero is how DrawPage recognises
    // an empty picture; DrawPage swaps IW and IH after painting a quarter turn.
    float IX = 0, IY = 0, IW = 0, IH = 0;
    // Texture range; the first value is greater than the second when the picture is mirrored.
    float s0 = 0, t0 = 0, s1 = 1, t1 = 1;
    // The state's angle cut down to a whole number, so it can be compared exactly with 90, 180 and
    // 270.
    int rotation = 0;
    bool rotating = false;
    bool clip = false;
    // Pixels to take off the sides of the unturned picture, meaningful when clip is set.
    float cutLeft = 0, cutTop = 0, cutRight = 0, cutBottom = 0;
};

// Prepares a PageDraw, paints the picture in turned axes and the rest in plain window axes. warn
// colours the outline, while outside leads to the clipped picture.
void CLayoutScene::DrawPage(const LayoutPage& page, bool warn, bool outside, bool showInfo)
{
    PageDraw d = PageDrawGeometry(page);
    SetVisibleTexCoords(page, d);
    d.rotation = static_cast<int>(d.state->rotation);
    // In Rotate mode this holds for unselected pages too; TurnPageIntoPlace adds the check for the
    // selection.
    d.rotating = dragMode == DragMode::Rotate || IsRotationAnimation(page.animKind);
    // Cuts are taken along the sides of an upright picture, so they make no sense at a free angle
    // and are dropped while turning. Other animations are clipped even if the page itself is not
    // outside, because their path may cross the margins.
    d.clip = (outside || (d.animated && !IsRotationAnimation(page.animKind))) && !d.rotating;
    if (d.clip)
        SetPrintableCuts(d);
    // Mirroring has to come after SetVisibleTexCoords: KeepTexRange takes a reversed range for an
    // empty one and would replace it.
    if (d.state->mirrorH)
        std::swap(d.s0, d.s1);
    if (d.state->mirrorV)
        std::swap(d.t0, d.t1);

    m_gl->PushMatrix();
    TurnPageIntoPlace(page, d);
    const bool hasArea = d.IW > 0 && d.IH > 0;
    if (hasArea)
        DrawPagePicture(page, d);
    else
        DrawEmptyPage(d);
    m_gl->PopMatrix();
    // From here on IW and IH are the extents on the screen. A 300 by 200 picture at 90 degrees
    // takes 200 by 300, and the marks must be laid around that shape.
    if (d.rotation == 90 || d.rotation == 270)
        std::swap(d.IW, d.IH);

    DrawPageMarks(page, d, hasArea);
    // A page in motion gets neither outline nor handles nor collection text.
    if (d.animated)
        return;
    DrawPageFrame(page, d, warn, showInfo);
}

// Chooses between the animated and the resting values once, so the later steps need not know where
// they came from, and converts them to pixels without rounding.
CLayoutScene::PageDraw CLayoutScene::PageDrawGeometry(const LayoutPage& page) const
{
    PageDraw d;
    d.animated = page.animKind != -1;
    const bool a = d.animated;
    const float ppm = pixelsPerMm;
    d.px = a ? page.animRect[0] : page.x;
    d.py = a ? page.animRect[1] : page.y;
    d.pw = a ? page.animRect[2] : page.width;
    d.ph = a ? page.animRect[3] : page.height;
    d.offsetX = a ? page.animImage[0] : page.image.offsetX;
    d.offsetY = a ? page.animImage[1] : page.image.offsetY;
    d.imageW = a ? page.animImage[2] : page.image.width;
    d.imageH = a ? page.animImage[3] : page.image.height;
    d.state = a ? &page.animState : &page.State();
    d.X = (scrollX + d.px) * ppm + originX;
    d.Y = (scrollY + d.py) * ppm + originY;
    // Keeps a tiny or far zoomed out page visible as at least one pixel.
    d.FW = std::max(d.pw * ppm, 1.0f);
    d.FH = std::max(d.ph * ppm, 1.0f);
    d.IX = d.X + d.offsetX * ppm;
    d.IY = d.Y + d.offsetY * ppm;
    d.IW = d.imageW * ppm;
    d.IH = d.imageH * ppm;
    return d;
}

// Texture coordinates of the part of the picture its crop leaves visible.
void CLayoutScene::SetVisibleTexCoords(const LayoutPage& page, PageDraw& d) const
{
    const LayoutPageState& state = *d.state;
    if (state.cropLeft != 0 || state.cropTop != 0 || state.cropRight != 0 || state.cropBottom != 0) {
        // Crops are millimetres on the placed picture, so they are divided by its uncropped size.
        // A picture 200 mm wide with 50 cropped at the left and 20 at the right gives 0.25 to 0.9.
        // A zero size skips the division and keeps the full range.
        const float across = ScaleX(page) * page.image.sourceWidth, down = ScaleY(page) * page.image.sourceHeight;
        d.s0 = across != 0 ? state.cropLeft / across : 0;
        d.t0 = down != 0 ? state.cropTop / down : 0;
        d.s1 = across != 0 ? 1 - state.cropRight / across : 1;
        d.t1 = down != 0 ? 1 - state.cropBottom / down : 1;
    }
    KeepTexRange(d.s0, d.s1);
    KeepTexRange(d.t0, d.t1);
}

// Overhangs beyond the printable area (pixels) given to the sides of the unrotated picture.
void CLayoutScene::SetPrintableCuts(PageDraw& d) const
{
    const float ppm = pixelsPerMm;
    const bool quarter = d.rotation == 90 || d.rotation == 270;
    const float left = d.px + d.offsetX, top = d.py + d.offsetY;
    // Image width and height belong to the unturned picture, so a quarter turn swaps them to find
    // where the picture ends on the sheet.
    const float right = left + (quarter ? d.imageH : d.imageW), bottom = top + (quarter ? d.imageW : d.imageH);
    const float oLeft = std::max(0.0f, (marginLeft - left) * ppm);
    const float oTop = std::max(0.0f, (marginTop - top) * ppm);
    const float oRight = std::max(0.0f, (right - (sheetWidth - marginRight)) * ppm);
    const float oBottom = std::max(0.0f, (bottom - (sheetHeight - marginBottom)) * ppm);
    // Names the picture side that lies at each sheet side after the turn. At 90 degrees the
    // picture's top faces right, so an overhang of 30 pixels at the right becomes cutTop. Needs
    // d.rotation, which DrawPage therefore sets beforehand.
    switch (d.rotation) {
    case 90:
        d.cutLeft = oTop, d.cutTop = oRight, d.cutRight = oBottom, d.cutBottom = oLeft;
        break;
    case 180:
        d.cutLeft = oRight, d.cutTop = oBottom, d.cutRight = oLeft, d.cutBottom = oTop;
        break;
    case 270:
        d.cutLeft = oBottom, d.cutTop = oLeft, d.cutRight = oTop, d.cutBottom = oRight;
        break;
    default:
        d.cutLeft = oLeft, d.cutTop = oTop, d.cutRight = oRight, d.cutBottom = oBottom;
        break;
    }
}

// A selected page being turned turns about its frame's centre from the angle it had; any other page shows at
// its own quarter turn.
void CLayoutScene::TurnPageIntoPlace(const LayoutPage& page, const PageDraw& d)
{
    // Matrix calls act on the picture in reverse order: it is first put into the frame at the
    // saved quarter turn, then turned by the difference about the centre. Dragged from 90 to 120,
    // it gets 90 from TurnPictureIntoFrame and 30 here.
    if (page.selected && d.rotating) {
        const float cw = (page.animKind == 6 ? page.animRect[2] : d.pw) * pixelsPerMm;
        const float ch = (page.animKind == 6 ? page.animRect[3] : d.ph) * pixelsPerMm;
        const float cx = d.X + cw / 2, cy = d.Y + ch / 2;
        m_gl->Translate(cx, cy);
        m_gl->Rotate(d.state->rotation - d.state->savedRotation);
        m_gl->Translate(-cx, -cy);
        TurnPictureIntoFrame(d, static_cast<int>(d.state->savedRotation));
    } else if (d.rotation == 90 || d.rotation == 180 || d.rotation == 270) {
        TurnPictureIntoFrame(d, d.rotation);
    }
}

// Turns about the frame's top left corner and then shifts the picture back over the frame. The
// shift acts in the turned axes: with no offsets, a 100 by 60 picture at 90 degrees lands left of
// the corner, and moving it by -60 along its own y takes it 60 to the right. Angle 0 leaves the
// matrix unchanged.
void CLayoutScene::TurnPictureIntoFrame(const PageDraw& d, int angle)
{
    const float ppm = pixelsPerMm;
    m_gl->Translate(d.X, d.Y);
    m_gl->Rotate(static_cast<float>(angle));
    m_gl->Translate(-d.X, -d.Y);
    if (angle == 90)
        m_gl->Translate(0, -(d.IH + 2 * d.offsetX * ppm));
    else if (angle == 180)
        m_gl->Translate(-(d.IW + 2 * d.offsetX * ppm), -(d.IH + 2 * d.offsetY * ppm));
    else if (angle == 270)
        m_gl->Translate(-(d.IW + 2 * d.offsetY * ppm), 0);
}

// The picture, or a grey placeholder while it has no texture. A clipped picture shows faint, with the part
// inside the printable area drawn over it in full.
void CLayoutScene::DrawPagePicture(const LayoutPage& page, const PageDraw& d)
{
    const unsigned texture = page.image.TextureName();
    if (texture == 0) {
        m_gl->SetColour(0.85f, 0.85f, 0.85f, 1);
        m_gl->FillRect(d.IX, d.IY, d.IX + d.IW, d.IY + d.IH);
        return;
    }
    // Blending is needed for pictures with an alpha channel and whenever the colour below carries
    // an alpha under 1. The objects tool is asked first, so its 0.4 wins over the 0.5 of a clipped
    // picture.
    m_gl->SetBlending(page.image.channels == 4 || toolMode == LayoutToolObjects || d.clip);
    if (toolMode == LayoutToolObjects)
        m_gl->SetColour(1, 1, 1, 0.4f);
    else if (d.clip)
        m_gl->SetColour(1, 1, 1, 0.5f);
    else
        m_gl->SetColour(1, 1, 1, 1);
    m_gl->TexturedQuad(texture, d.IX, d.IY, d.IX + d.IW, d.IY + d.IH, d.s0, d.t0, d.s1, d.t1);
    m_gl->SetBlending(false);
    // When the cuts use up the whole width or height, nothing printable is left and the inner quad
    // would turn inside out, so just the faint picture remains.
    if (d.clip && d.cutLeft + d.cutRight < d.IW && d.cutTop + d.cutBottom < d.IH)
        DrawPrintablePart(texture, d);
}

// Narrows the quad by the cuts and the texture range by the matching fraction, so the bright part
// lies exactly on the faint picture beneath.
void CLayoutScene::DrawPrintablePart(unsigned texture, const PageDraw& d)
{
    const float ppm = pixelsPerMm;
    const LayoutPageState& state = *d.state;
    // The texture spans the uncropped picture, so pixels are converted to texture units by that
    // full size. With 300 pixels visible and 100 cropped at the left, s0 is 0.25, and a left cut
    // of 40 adds 40 / 400 to give 0.35.
    const float FX = d.IW + (state.cropLeft + state.cropRight) * ppm;
    const float FY = d.IH + (state.cropTop + state.cropBottom) * ppm;
    // A mirrored range runs backwards, so the cut is subtracted there: 1 to 0 with a cut of a
    // tenth starts at 0.9.
    const float ds = d.s1 > d.s0 ? 1.0f : -1.0f, dt = d.t1 > d.t0 ? 1.0f : -1.0f;
    const float cs0 = d.s0 + ds * d.cutLeft / FX, cs1 = d.s1 - ds * d.cutRight / FX;
    const float ct0 = d.t0 + dt * d.cutTop / FY, ct1 = d.t1 - dt * d.cutBottom / FY;
    m_gl->SetColour(1, 1, 1, 1);
    m_gl->TexturedQuad(texture, d.IX + d.cutLeft, d.IY + d.cutTop, d.IX + d.IW - d.cutRight, d.IY + d.IH - d.cutBottom,
        cs0, ct0, cs1, ct1);
}

// A page whose picture has no area shows as a dark frame.
void CLayoutScene::DrawEmptyPage(const PageDraw& d)
{
    // Uses the frame instead of the picture; the frame is at least one pixel in both directions,
    // so the page can still be seen.
    m_gl->SetColour(0.15f, 0.15f, 0.15f, 1);
    m_gl->FillRect(d.X, d.Y, d.X + d.FW, d.Y + d.FH);
}

// What is printed with the picture: the lock sign, the footer, the control strips and the crop marks.
void CLayoutScene::DrawPageMarks(const LayoutPage& page, const PageDraw& d, bool hasArea)
{
    // The sign is a 20 mm square in the picture's top right corner, growing with the zoom, and is
    // left out when the picture is under 5 pixels either way.
    if (page.locked && glyphCount > 0 && glyphImages[0].TextureName() != 0 && d.IW >= 5 && d.IH >= 5) {
        const float side = 20.0f * pixelsPerMm;
        m_gl->SetBlending(true);
        m_gl->TexturedQuad(
            glyphImages[0].TextureName(), d.IX + d.IW - side, d.IY, d.IX + d.IW, d.IY + side, 0, 0, 1, 1);
        m_gl->SetBlending(false);
    }
    // The items below are placed from the picture's edges and have nothing to hold on to without
    // an area.
    if (!hasArea)
        return;
    if (page.footer.type != 0)
        DrawPageFooter(page, d);
    if (productType != 100 && (page.strip1.shown || page.strip2.shown))
        DrawPageStrips(page, d);
    if (page.cropMarks.type != 0)
        DrawCropMarks(page.cropMarks, d.IX, d.IY, d.IW, d.IH);
}

// In a collection the footer spans the picture; on a single job's sheet the printable width.
void CLayoutScene::DrawPageFooter(const LayoutPage& page, const PageDraw& d)
{
    // Both cases take the vertical place from the picture; the difference lies in the left edge
    // and the width.
    if (isNesting)
        DrawFooter(page.footer, page.cropMarks, d.IX, d.IY, d.IW, d.IH);
    else
        DrawFooter(page.footer, page.cropMarks, SheetToWindowX(marginLeft), d.IY, PrintableWidth() * pixelsPerMm, d.IH);
}

void CLayoutScene::DrawPageStrips(const LayoutPage& page, const PageDraw& d)
{
    if (!isNesting) {
        // Passing true for pageStrips lets the strips through however narrow the printable width
        // is on the screen; the call for a collection passes false and so keeps the width check.
        DrawControlStrips(page.footer, page.strip1, page.strip2, page.cropMarks, SheetToWindowX(marginLeft), d.IY, d.IH,
            PrintableWidth() * pixelsPerMm, true);
        return;
    }
    if (d.IW > 6)
        DrawControlStrips(page.footer, page.strip1, page.strip2, page.cropMarks, d.IX, d.IY, d.IH, d.IW, false);
}

// The page's outline (red when it lies outside the printable area), its handles and its collection details.
void CLayoutScene::DrawPageFrame(const LayoutPage& page, const PageDraw& d, bool warn, bool showInfo)
{
    // A locked page does not turn red and gets no handles, even if it lies outside or overlaps.
    const bool warning = warn && !page.locked;
    const float frameAlpha = toolMode == LayoutToolObjects ? 0.3f : 0.9f;
    if (warning || page.selected || showPageFrame)
        DrawPageOutline(page, d, warning, frameAlpha);
    if (page.selected && !page.locked)
        DrawSelectionHandles(page, d.X, d.Y, d.FW, d.FH, warning, frameAlpha);
    if (isNesting && !isStepRepeat && showInfo)
        DrawCollectionInfo(page, d.X, d.Y, d.FW, d.FH);
}

void CLayoutScene::DrawPageOutline(const LayoutPage& page, const PageDraw& d, bool warning, float frameAlpha)
{
    // Warning outranks selection, so a selected page that overlaps is outlined in red, not blue.
    if (warning)
        m_gl->SetColour(1, 0, 0, frameAlpha);
    else if (page.selected)
        m_gl->SetColour(0, 0.22f, 0.58f, frameAlpha);
    else
        m_gl->SetColour(0, 0, 0, toolMode == LayoutToolObjects ? 0.3f : 1.0f);
    m_gl->SetBlending(true);
    m_gl->SetLineWidth(1);
    // A footer of type 1 needs 110 mm: a page too narrow for it shows the width it takes.
    const float loopWidth = (warning && page.footer.type == 1) ? std::max(d.FW, 110.0f * pixelsPerMm) : d.FW;
    m_gl->RectLoop(d.X, d.Y, d.X + loopWidth, d.Y + d.FH);
    m_gl->SetBlending(false);
}

// Marks the grips of a selected page. While cropping, they sit on the pending rectangle instead of
// the frame, and the part of the frame to be cut away is shaded.
void CLayoutScene::DrawSelectionHandles(
    const LayoutPage& page, float X, float Y, float FW, float FH, bool warning, float frameAlpha)
{
    float hx = X, hy = Y, hw = FW, hh = FH;
    if (dragMode == DragMode::CropByHandle || cropMode) {
        hx = SheetToWindowX(page.pendingX);
        hy = SheetToWindowY(page.pendingY);
        hw = std::max(page.pendingWidth * pixelsPerMm, 1.0f);
        hh = std::max(page.pendingHeight * pixelsPerMm, 1.0f);
        m_gl->SetBlending(true);
        m_gl->SetColour(0.3f, 0.3f, 0.3f, 0.45f);
        // Top and bottom strips span the full width, and the side strips fill just the height
        // between them. Overlapping strips would show darker corners, as the grey is translucent.
        m_gl->FillRect(X, Y, X + FW, hy);
        m_gl->FillRect(X, hy + hh, X + FW, Y + FH);
        m_gl->FillRect(X, hy, hx, hy + hh);
        m_gl->FillRect(hx + hw, hy, X + FW, hy + hh);
        m_gl->SetColour(1, 1, 1, 1);
        m_gl->SetLineSmooth(true);
        m_gl->RectLoop(hx, hy, hx + hw, hy + hh);
        m_gl->SetLineSmooth(false);
        m_gl->SetColour(0, 0, 0, 1);
        m_gl->SetLineStipple(4, 0x5555);
        m_gl->RectLoop(hx, hy, hx + hw, hy + hh);
        m_gl->SetLineStipple(1, 0);
        m_gl->SetBlending(false);
    }
    // Grips are 6 pixels wide and centred on the corners, so at 9 pixels or less they would nearly
    // meet and hide the page.
    if (!(hw > 9 && hh > 9))
        return;
    std::vector<ScenePoint> centres
        = { MakePoint(hx, hy), MakePoint(hx + hw, hy), MakePoint(hx, hy + hh), MakePoint(hx + hw, hy + hh) };
    // Cropping can move single sides, so the middles of the four sides get grips as well.
    if (toolMode == LayoutToolCrop || cropMode) {
        centres.push_back(MakePoint(hx + hw / 2, hy));
        centres.push_back(MakePoint(hx, hy + hh / 2));
        centres.push_back(MakePoint(hx + hw, hy + hh / 2));
        centres.push_back(MakePoint(hx + hw / 2, hy + hh));
    }
    // White squares are filled first and outlined afterwards, which keeps the grips legible over a
    // dark picture.
    m_gl->SetColour(1, 1, 1, 1);
    for (const ScenePoint& c : centres)
        m_gl->FillRect(c.x - 3, c.y - 3, c.x + 3, c.y + 3);
    m_gl->SetBlending(true);
    if (warning)
        m_gl->SetColour(1, 0, 0, frameAlpha);
    else
        m_gl->SetColour(0, 0.22f, 0.58f, frameAlpha);
    for (const ScenePoint& c : centres)
        m_gl->RectLoop(c.x - 3, c.y - 3, c.x + 3, c.y + 3);
    m_gl->SetBlending(false);
}

void CLayoutScene::DrawCollectionInfo(const LayoutPage& page, float X, float Y, float FW, float FH)
{
    const std::string unit = UnitLabel(displayUnit);
    const auto u = [this](float mm) { return ToDisplayUnit(displayUnit, mm); };
    // Corner texts appear above 80 by 70 pixels, the job label in the centre above 20 by 20, so a
    // shrinking page loses the long texts first.
    if (FW > 80 && FH > 70) {
        // The control bytes mark what the value is: 2 goes before x, 4 before y, 5 before width
        // and 6 before height, as in DrawDragFeedback. The colon right after also ends the hex
        // escape; a letter from a to f there would be read as part of the number.
        DrawOutlinedText(X + 4, Y + 4, 1, 200,
            Printf("\x02:%.3f %s\n\x04:%.3f %s", u(page.x), unit.c_str(), u(page.y), unit.c_str()), 0, 0);
        DrawOutlinedText(X + FW - 3, Y + FH - 3, 1, 200,
            Printf("\x02:%.3f %s\n\x04:%.3f %s\n\x05:%.3f %s\n\x06:%.3f %s", u(page.x + page.width), unit.c_str(),
                u(page.y + page.height), unit.c_str(), u(page.width), unit.c_str(), u(page.height), unit.c_str()),
            1, 1);
    }
    if (FW > 20 && FH > 20) {
        // Page 3 of job 12 reads 12-3 when the job has several pages, and plain 12 otherwise; a
        // copy adds the word clone.
        std::string text = page.jobPageCount < 2 ? Printf("%ld", static_cast<long>(page.jobId))
                                                 : Printf("%ld-%ld", static_cast<long>(page.jobId),
                                                       static_cast<long>(page.pageNumber));
        if (page.copyNumber != 0)
            text += " clone";
        DrawLabel(X + FW / 2, Y + FH / 2, 1, 200, text, 2, 2, false, true);
    }
}

// Picks an anchor point and a text for the current gesture, then draws the label and a dashed
// cross through the anchor. A gesture without text still gets its cross.
void CLayoutScene::DrawDragFeedback()
{
    if (!showCrosshair || mouseX < 0 || mouseY < 0)
        return;
    // Modes missing from this list, such as guide drags and turning, leave without a crosshair; a
    // new mode has to be added here to get one.
    static const int kModes[] = { DragMode::None, DragMode::ZoomBand, DragMode::SelectBand, DragMode::MoveSelection,
        DragMode::ResizeByHandle, DragMode::CropByHandle, DragMode::CropRectangle, DragMode::MoveImageInCrop };
    if (std::find(std::begin(kModes), std::end(kModes), dragMode) == std::end(kModes))
        return;
    const float ppm = pixelsPerMm;
    const std::string unit = UnitLabel(displayUnit);
    const char* const unitText = unit.c_str();
    const auto u = [this](float mm) { return ToDisplayUnit(displayUnit, mm); };
    float ax = mouseX, ay = mouseY;
    std::string text;
    // Estimated height of the label in pixels, raised by the cases with more lines, so that the
    // label flips upwards before it would run out of the window.
    float flipHeight = 40;
    switch (dragMode) {
    case DragMode::ZoomBand:
    case DragMode::SelectBand:
    case DragMode::CropRectangle:
        // A crop rectangle gets its size label once its end lies beyond 10 pixels in both
        // directions; until then the cross stays at the mouse position. The size is the pixel
        // distance divided by the scale: 200 pixels at 2 per mm are 100 mm.
        if (dragMode != DragMode::CropRectangle || (dragEndX > 10 && dragEndY > 10)) {
            ax = dragEndX;
            ay = dragEndY;
            text = Printf("\x05:%.3f %s\n\x06:%.3f %s", u(std::fabs(dragEndX - mouseX) / ppm), unitText,
                u(std::fabs(dragEndY - mouseY) / ppm), unitText);
        }
        break;
    case DragMode::MoveSelection: {
        float x = 0, y = 0;
        GetSelectionOrigin(x, y, false);
        ax = SheetToWindowX(x);
        ay = SheetToWindowY(y);
        text = Printf("\x02:%.3f %s\n\x04:%.3f %s", u(x), unitText, u(y), unitText);
        break;
    }
    case DragMode::ResizeByHandle: {
        float w = 0, h = 0;
        GetSelectionSize(w, h, true);
        text = Printf("\x05:%.3f %s\n\x06:%.3f %s", u(w), unitText, u(h), unitText);
        break;
    }
    case DragMode::CropByHandle:
    case DragMode::MoveImageInCrop: {
        float w = 0, h = 0, top = 0, bottom = 0, left = 0, right = 0;
        GetSelectionSize(w, h, true);
        GetSelectionCrop(top, bottom, left, right, false);
        // The crop values go on with 7 for top, 8 for bottom, tab, which is 9, for left and 11 for
        // right. Byte 10 is the newline that separates the lines and so cannot serve as a mark.
        text = Printf("\x05:%.3f %s\n\x06:%.3f %s\n\n\x07:%.3f %s\n\x08:%.3f %s\n\t:%.3f %s\n\x0b:%.3f %s", u(w),
            unitText, u(h), unitText, u(top), unitText, u(bottom), unitText, u(left), unitText, u(right), unitText);
        flipHeight = 85;
        break;
    }
    default: {
        const ScenePoint p = WindowToSheet(MakePoint(mouseX, mouseY));
        // With the transform tool over a page the text gives that page's place and size, or
        // nothing if the hit test finds none. Otherwise it gives the pointer's position, counted
        // from the movable ruler origin.
        if (hitInside && toolMode == LayoutToolTransform) {
            const int index = HitTestPageQuiet(p);
            if (index >= 0) {
                const LayoutPage& page = Page(currentSheet, index);
                text = Printf("\x02:%.3f %s\n\x04:%.3f %s\n\x05:%.3f %s\n\x06:%.3f %s", u(page.x), unitText,
                    u(page.y), unitText, u(page.width), unitText, u(page.height), unitText);
                flipHeight = 60;
            }
        } else {
            text = Printf("\x02:%.3f %s\n\x04:%.3f %s", u(p.x - rulerOriginX), unitText, u(p.y - rulerOriginY),
                unitText);
        }
        break;
    }
    }
    if (!text.empty()) {
        // Near the right or bottom edge the label changes sides: in a 1000 pixel window it goes
        // left of the anchor from 905 on, its offset turning from 5 to -5 and its alignment from 0
        // to 1.
        const bool flipLeft = ax >= windowWidth - 95;
        const bool flipUp = ay >= windowHeight - flipHeight;
        DrawLabel(ax + 5 - 10 * (flipLeft ? 1 : 0), ay + 5 - 10 * (flipUp ? 1 : 0), 1, 200, text, flipLeft ? 1 : 0,
            flipUp ? 1 : 0, false, false);
    }
    const bool rulers = rulersEnabled && showRulers;
    m_gl->SetColour(0.3f, 0.45f, 0.7f, 1);
    m_gl->SetLineStipple(1, 0x5555);
    m_gl->Line(ax, rulers ? 16.0f : 0.0f, ax, windowHeight);
    m_gl->Line(rulers ? 16.0f : 0.0f, ay, windowWidth, ay);
    m_gl->SetLineStipple(1, 0);
}

// Lays out a line of logo and short texts below the rectangle, with an optional second line for
// the comment. Position and sizes are window pixels, the settings themselves millimetres and
// points.
void CLayoutScene::DrawFooter(
    const FooterSettings& footer, const CropMarkSettings& marks, float x, float y, float width, float height)
{
    const float ppm = pixelsPerMm;
    const float y0 = y + height + CropMarkMargin(marks) * ppm + footer.jobToFooterGap * ppm;
    // Points to millimetres to pixels, then divided by 8 to make the text scale: 12 points are
    // 4.23 mm, at 2 pixels per mm 8.47 pixels, so the scale is about 1.06.
    const float k = static_cast<float>(footer.fontSize) / 72.0f * 25.4f * ppm / 8.0f;
    float textX = x;
    if (footer.logoImage >= 0 && footer.logoImage < stripImageCount) {
        const StripImage& logo = stripImages[static_cast<size_t>(footer.logoImage)];
        if (logo.TextureName() != 0) {
            const float fullWidth = logo.width * ppm;
            // A logo wider than the footer is cut off at the right, not squeezed: 100 pixels in a
            // width of 60 show the first 0.6 of the texture.
            const float shown = std::min(fullWidth, width);
            if (shown <= 3)
                return;
            m_gl->SetBlending(true);
            m_gl->SetColour(1, 1, 1, toolMode == LayoutToolObjects ? 0.4f : 1.0f);
            m_gl->TexturedQuad(
                logo.TextureName(), x, y0, x + shown, y0 + logo.height * ppm, 0, 0, fullWidth > 0 ? shown / fullWidth : 1, 1);
            m_gl->SetBlending(false);
            textX = x + shown + 5 * ppm;
        }
    }
    m_gl->SetColour(0, 0, 0, 1);
    const float right = x + width;
    float penX = textX, lineHeight = 0, w = 0, h = 0;
    // DrawText hands back the width and height it used through w and h; the pen moves on by that
    // width and the height sets the second line. Once the pen reaches the right edge, further
    // items are dropped.
    const auto item = [&](const std::string& text, float after) {
        if (penX >= right)
            return;
        DrawText(penX, y0, k, true, right - penX, w, h, text);
        lineHeight = std::max(lineHeight, h);
        penX += w + after;
    };
    // A footer of type 1 shows its fixed wording in place of the file name and date, whatever
    // their switches say.
    if (footer.type == 1) {
        item("-ISO  compliant-", 8);
    } else {
        if (footer.showFileName)
            item("-File-", 8);
        if (footer.showDateTime)
            item("-Date-", 8);
    }
    if (!footer.comment.empty() && textX < right) {
        // The second line starts 3 mm below the tallest item, or takes the first line's place when
        // no item was drawn.
        const float lineY = lineHeight > 0 ? y0 + lineHeight + 3 * ppm : y0;
        DrawText(textX, lineY, k, true, right - textX, w, h, "-Custom  text-");
    }
}

// Draws the shown strips below the rectangle, with their image or with colour patches. Note the
// argument order: height comes before the available width.
void CLayoutScene::DrawControlStrips(const FooterSettings& footer, const ControlStrip& strip1,
    const ControlStrip& strip2, const CropMarkSettings& marks, float left, float top, float height, float available,
    bool pageStrips)
{
    if (!pageStrips && available <= 3)
        return;
    const float ppm = pixelsPerMm;
    float blockWidth = 0, blockHeight = 0;
    ScenePoint at1, at2;
    // The block is laid out in millimetres, hence the division; the two offsets it returns are
    // scaled back to pixels below.
    LayoutFooterBlock(footer, strip1, strip2, available / ppm, blockWidth, blockHeight, &at1, &at2);
    const float base = top + height + CropMarkMargin(marks) * ppm;
    const float alpha = toolMode == LayoutToolObjects ? 0.4f : 1.0f;
    const ControlStrip* strips[2] = { &strip1, &strip2 };
    const ScenePoint offsets[2] = { at1, at2 };
    for (int i = 0; i < 2; ++i) {
        const ControlStrip& strip = *strips[i];
        if (!strip.shown)
            continue;
        const float sx = left + offsets[i].x * ppm, sy = base + offsets[i].y * ppm;
        // The index is checked against the count before the array is touched, and the order of the
        // conditions guarantees it.
        const bool hasImage = strip.imageIndex >= 0 && strip.imageIndex < stripImageCount
            && stripImages[static_cast<size_t>(strip.imageIndex)].TextureName() != 0;
        if (hasImage) {
            const StripImage& image = stripImages[static_cast<size_t>(strip.imageIndex)];
            const float w = image.width * ppm;
            if (w <= 3)
                return;
            m_gl->SetBlending(true);
            m_gl->SetColour(1, 1, 1, alpha);
            m_gl->TexturedQuad(image.TextureName(), sx, sy, sx + w, sy + image.height * ppm, 0, 0, 1, 1);
            m_gl->SetBlending(false);
            continue;
        }
        m_gl->SetBlending(alpha < 1);
        for (int p = 0; p < 15; ++p) {
            m_gl->SetColour(kPlaceholderPatches[p][0], kPlaceholderPatches[p][1], kPlaceholderPatches[p][2], alpha);
            // A patch is 7 mm wide and 11 mm high, so the row of 15 takes 105 mm.
            m_gl->FillRect(sx + p * 7 * ppm, sy, sx + (p + 1) * 7 * ppm, sy + 11 * ppm);
        }
        m_gl->SetBlending(false);
    }
}

// Draws the marks around a rectangle in window pixels. Types 1 to 4 follow the trim box, which
// bleed moves outwards; types 5 to 8 follow the rectangle itself.
void CLayoutScene::DrawCropMarks(const CropMarkSettings& marks, float x, float y, float w, float h)
{
    const float ppm = pixelsPerMm;
    const float X = x, Y = y, R = x + w, B = y + h;
    float g = (marks.type == 2 || marks.type == 3) ? 0 : marks.gap * ppm;
    float t = std::max(marks.lineWidth * ppm, 1.0f);
    // The line width is shared out as line, space, line. A width of 12 pixels gives t = 4 and g =
    // 8, so the lines lie 8 to 12 and 16 to 20 pixels outside the picture.
    if (marks.type == 5) {
        t = std::max(marks.lineWidth * ppm / 3, 1.0f);
        g = 2 * marks.lineWidth * ppm / 3;
    }
    const float L = std::max(marks.length * ppm, 1.0f);
    const float e = marks.bleed * ppm;
    // A negative bleed puts the trim box inside the picture; the bars must still start outside, so
    // it does not shorten their distance.
    const float ep = e > 0 ? e : 0;
    const bool objects = toolMode == LayoutToolObjects;
    m_gl->SetBlending(objects);
    m_gl->SetColour(0, 0, 0, objects ? 0.3f : 1.0f);
    // Sorts the corners, so callers may pass them in whichever order suits the formula.
    const auto rect = [this](float x0, float y0, float x1, float y1) {
        m_gl->FillRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
    };
    // The trim box.
    const float tl = X - e, tt = Y - e, tr = R + e, tb = B + e;
    // near is the distance from the picture to the start of the bars. With the edge at 100, a gap
    // of 2 and a bleed of 3, the left bars end at 95 while the upright ones stand at 97, on the
    // trim line.
    const auto cornerBars = [&](float near) {
        // Horizontal bars on the top and bottom trim lines, vertical ones on the left and right.
        rect(X - near - L, tt, X - near, tt + t);
        rect(R + near, tt, R + near + L, tt + t);
        rect(X - near - L, tb - t, X - near, tb);
        rect(R + near, tb - t, R + near + L, tb);
        rect(tl, Y - near - L, tl + t, Y - near);
        rect(tr - t, Y - near - L, tr, Y - near);
        rect(tl, B + near, tl + t, B + near + L);
        rect(tr - t, B + near, tr, B + near + L);
    };
    // More slices for larger disks, with a limit of 40. The division is in whole numbers: at 10
    // pixels per mm, 30 / 4 + 8 gives 15.
    const float slices = static_cast<float>(std::min(static_cast<int>(3 * ppm) / 4 + 8, 40));
    const float r = std::max(3 * ppm, 1.0f);
    switch (marks.type) {
    case 1:
        cornerBars(g + ep);
        break;
    case 2:
        // Two bars per corner form an angle that lies outside the trim box.
        rect(tl, tt - t, tl + L, tt);
        rect(tl - t, tt, tl, tt + L);
        rect(tr - L, tt - t, tr, tt);
        rect(tr, tt, tr + t, tt + L);
        rect(tl, tb, tl + L, tb + t);
        rect(tl - t, tb - L, tl, tb);
        rect(tr - L, tb, tr, tb + t);
        rect(tr, tb - L, tr + t, tb);
        break;
    case 3:
        // A closed frame outside the trim box; the strips reach t past the corners so that no
        // notch is left there.
        rect(tl - t, tt - t, tr + t, tt);
        rect(tl - t, tb, tr + t, tb + t);
        rect(tl - t, tt - t, tl, tb + t);
        rect(tr, tt - t, tr + t, tb + t);
        break;
    case 4: {
        // Adds the bleed to the gap when the trim box lies outside the picture, so the bars start
        // clear of both. The eight bars below form a second set, set off from the trim box by the
        // gap alone.
        const float near = g + (tl < X ? X - tl : 0);
        cornerBars(near);
        rect(tl - g - L, tt - g - t, tl + t, tt - g);
        rect(tr - t, tt - g - t, tr + g + L, tt - g);
        rect(tl - g - L, tb + g, tl + t, tb + g + t);
        rect(tr - t, tb + g, tr + g + L, tb + g + t);
        rect(tl - g - t, tt - g - L, tl - g, tt + t);
        rect(tr + g, tt - g - L, tr + g + t, tt + t);
        rect(tl - g - t, tb - t, tl - g, tb + g + L);
        rect(tr + g, tb - t, tr + g + t, tb + g + L);
        break;
    }
    case 5:
        // One pass for the inner line and one for the outer. The upright bars run to g + 3t, the
        // far side of the outer line, in both passes.
        for (const float d : { g, g + 2 * t }) {
            rect(X, Y - d - t, R, Y - d);
            rect(X, B + d, R, B + d + t);
            rect(X - d - t, Y - g - 3 * t, X - d, B + g + 3 * t);
            rect(R + d, Y - g - 3 * t, R + d + t, B + g + 3 * t);
        }
        break;
    case 6:
    case 8:
        if (3 * ppm > 0.4f) {
            // Type 8 has a hole of 1 mm radius and becomes a ring, type 6 a full disk. Centres lie
            // gap plus radius outside the corners, so the disks stay clear of the picture by the
            // gap.
            const float inner = marks.type == 8 ? ppm : 0;
            m_gl->Disk(X - g - r, Y - g - r, inner, r, static_cast<int>(slices));
            m_gl->Disk(R + g + r, Y - g - r, inner, r, static_cast<int>(slices));
            m_gl->Disk(X - g - r, B + g + r, inner, r, static_cast<int>(slices));
            m_gl->Disk(R + g + r, B + g + r, inner, r, static_cast<int>(slices));
        }
        break;
    case 7: {
        // Black squares of 10 mm outside the corners, with a white disk of 3 mm radius in the
        // middle. The squares have to come first, or they would cover the disks.
        const float s = 10 * ppm;
        const ScenePoint corners[4] = { MakePoint(X - g - s, Y - g - s), MakePoint(R + g, Y - g - s),
            MakePoint(X - g - s, B + g), MakePoint(R + g, B + g) };
        for (const ScenePoint& c : corners)
            rect(c.x, c.y, c.x + s, c.y + s);
        if (3 * ppm > 0.4f) {
            m_gl->SetColour(1, 1, 1, objects ? 0.3f : 1.0f);
            for (const ScenePoint& c : corners)
                m_gl->Disk(c.x + s / 2, c.y + s / 2, 0, r, static_cast<int>(slices));
            m_gl->SetColour(0, 0, 0, objects ? 0.3f : 1.0f);
        }
        break;
    }
    default:
        break;
    }
    m_gl->SetBlending(false);
}
