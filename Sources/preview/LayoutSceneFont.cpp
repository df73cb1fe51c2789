// The scene's bitmap font, and the grid and the rulers drawn with lines and that font.
#include "preview/LayoutGeometry.h"
#include "preview/LayoutScene.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Turns text into textured glyph quads and draws the grid and rulers over the scene. GlyphSlotFor
// maps a character to a slot, DrawGlyph measures or draws that slot, and DrawText and
// DrawVerticalText move a pen by the returned advance. The label methods run DrawText first to
// measure and then to draw, so both runs must share the same advances. DrawRulers takes its step
// from ChooseRulerScale and its captions from RulerLabel, while DrawGrid gets its spacings from
// GridSpacing. Sizes come from pixelsPerMm, and drawing goes through m_gl, whose colour, blending
// and stipple carry over from one call to the next.
constexpr float kRulerBand = 15.0f;

// Fixed advances (pixels at scale 1) of the glyph slots 2..71; 5 for every slot not listed.
int FixedAdvance(int slot)
{
    switch (slot) {
    case 27: case 31: case 54:
        return 1;
    case 12: case 28: case 29:
        return 2;
    case 15: case 16: case 24: case 37: case 39:
        return 3;
    case 3: case 13: case 30: case 45: case 55:
        return 4;
    case 46: case 47: case 48: case 49: case 53: case 56: case 59: case 61: case 63: case 64: case 66: case 67:
    case 69: case 70: case 71:
        return 6;
    case 32: case 42: case 52: case 60: case 62: case 65:
        return 7;
    case 58:
        return 8;
    case 18: case 68:
        return 9;
    default:
        return 5;
    }
}

// One row of the ruler step tables: label step, threshold, ticks per label, medium tick every m, half mark
// every h (0 none).
struct RulerStep {
    double step;
    // Pixels: the row applies once its label step covers fewer pixels than this.
    double threshold;
    int ticks;
    int medium;
    // Tested before the medium tick, so a tick that is a multiple of both counts as a half mark.
    int half;
};

// Must stay sorted from the largest step down, because ChooseRulerScale takes the first row that
// passes its threshold. At 1 pixel per mm the 100 row fails (100 is not below 100) and the 50 row
// passes (50 < 130), giving labels 50 pixels apart and a tick every 5.
const RulerStep kMetricSteps[] = {
    { 10000000, 200, 10, 5, 0 }, { 5000000, 200, 10, 2, 0 }, { 2000000, 160, 10, 5, 0 },
    { 1000000, 160, 10, 5, 0 }, { 500000, 200, 10, 2, 0 }, { 200000, 150, 10, 5, 0 }, { 100000, 150, 10, 5, 0 },
    { 50000, 150, 10, 2, 0 }, { 20000, 130, 10, 5, 0 }, { 10000, 130, 10, 5, 0 }, { 5000, 150, 10, 2, 0 },
    { 2000, 130, 10, 5, 0 }, { 1000, 130, 10, 5, 0 }, { 500, 130, 10, 2, 0 }, { 200, 100, 4, 2, 0 },
    { 100, 100, 10, 5, 0 }, { 50, 130, 10, 2, 0 }, { 20, 100, 10, 5, 0 }, { 10, 100, 10, 5, 0 },
    { 5, 115, 10, 2, 0 },
};

// Inch and foot rows: the value tested, the thresholds (inch, foot), the label step (inch, foot), ticks and
// medium counts and half marks (inch, foot).
struct ImperialStep {
    // Usually equal to the step. The finest foot rows differ: 3/32 is tested, but the labels then
    // step by 1/6 foot.
    double tested[2];
    double threshold[2];
    double step[2];
    int ticks[2];
    int medium[2];
    int half[2];
};

// Sorted from coarse to fine for the same first-match search. The last row has a tested value of
// 0, which the search skips, and serves as the fallback when zoomed in beyond the other rows.
const ImperialStep kImperialSteps[] = {
    { { 500000, 500000 }, { 160, 160 }, { 500000, 500000 }, { 10, 10 }, { 2, 2 }, { 0, 0 } },
    { { 200000, 200000 }, { 160, 160 }, { 200000, 200000 }, { 10, 10 }, { 5, 5 }, { 0, 0 } },
    { { 100000, 100000 }, { 160, 160 }, { 100000, 100000 }, { 10, 10 }, { 5, 5 }, { 0, 0 } },
    { { 50000, 50000 }, { 170, 170 }, { 50000, 50000 }, { 10, 10 }, { 2, 2 }, { 0, 0 } },
    { { 20000, 20000 }, { 130, 130 }, { 20000, 20000 }, { 10, 10 }, { 5, 5 }, { 0, 0 } },
    { { 10000, 10000 }, { 130, 130 }, { 10000, 10000 }, { 10, 10 }, { 5, 5 }, { 0, 0 } },
    { { 5000, 5000 }, { 160, 160 }, { 5000, 5000 }, { 10, 10 }, { 2, 2 }, { 0, 0 } },
    { { 2000, 2000 }, { 130, 130 }, { 2000, 2000 }, { 10, 10 }, { 5, 5 }, { 0, 0 } },
    { { 1000, 1000 }, { 130, 130 }, { 1000, 1000 }, { 10, 10 }, { 5, 5 }, { 0, 0 } },
    { { 500, 500 }, { 150, 150 }, { 500, 500 }, { 10, 10 }, { 2, 2 }, { 0, 0 } },
    { { 256, 256 }, { 120, 120 }, { 256, 256 }, { 8, 8 }, { 2, 2 }, { 4, 4 } },
    { { 128, 128 }, { 120, 120 }, { 128, 128 }, { 8, 8 }, { 2, 2 }, { 4, 4 } },
    { { 64, 64 }, { 120, 120 }, { 64, 64 }, { 8, 8 }, { 2, 2 }, { 4, 4 } },
    { { 32, 32 }, { 120, 120 }, { 32, 32 }, { 8, 8 }, { 2, 2 }, { 4, 4 } },
    { { 16, 16 }, { 120, 120 }, { 16, 16 }, { 8, 8 }, { 2, 2 }, { 4, 4 } },
    { { 8, 8 }, { 75, 120 }, { 8, 8 }, { 8, 8 }, { 2, 2 }, { 4, 4 } },
    { { 4, 4 }, { 75, 75 }, { 4, 4 }, { 8, 8 }, { 2, 2 }, { 4, 4 } },
    { { 2, 2 }, { 75, 75 }, { 2, 2 }, { 8, 12 }, { 2, 3 }, { 4, 6 } },
    { { 1, 1 }, { 90, 90 }, { 1, 1 }, { 8, 12 }, { 2, 3 }, { 4, 6 } },
    { { 0.5, 0.5 }, { 90, 90 }, { 0.5, 0.5 }, { 8, 12 }, { 2, 2 }, { 4, 0 } },
    { { 0.25, 0.25 }, { 90, 90 }, { 0.25, 0.25 }, { 8, 12 }, { 2, 4 }, { 4, 0 } },
    { { 0.125, 3.0 / 32 }, { 120, 120 }, { 0.125, 1.0 / 6 }, { 8, 8 }, { 2, 2 }, { 4, 4 } },
    { { 0.0625, 3.0 / 64 }, { 120, 120 }, { 0.0625, 1.0 / 12 }, { 8, 8 }, { 2, 2 }, { 4, 4 } },
    { { 0, 0 }, { 0, 0 }, { 1.0 / 32, 1.0 / 24 }, { 8, 8 }, { 2, 2 }, { 4, 4 } },
};

// The long parameter widens int arguments before they reach snprintf, so "%li" matches what is
// passed. Output beyond 63 characters is cut.
std::string Format(const char* format, long a)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a);
    return buffer;
}

std::string Format(const char* format, long a, long b)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

} // namespace

// Returns -1 for characters without a glyph, including space and newline, which DrawText handles
// itself. The letter ranges are split because slot 29 holds the dot of j and has no character of
// its own: i is 27, j is 28, k is 30.
int CLayoutScene::GlyphSlotFor(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return 2 + (c - '0');
    if (c >= 'a' && c <= 'i')
        return 19 + (c - 'a');
    if (c == 'j')
        return 28;
    if (c >= 'k' && c <= 'z')
        return 30 + (c - 'k');
    if (c >= 'A' && c <= 'U')
        return 46 + (c - 'A');
    if (c >= 'V' && c <= 'Z')
        return 67 + (c - 'V');
    // Control codes 1 to 9 and 11 select the extra slots 72 to 81; 10 is left out because DrawText
    // reads it as a line break.
    if (c >= 1 && c <= 9)
        return 72 + (c - 1);
    switch (c) {
    case '.':
    case ',':
        return 12;
    case '-':
        return 13;
    case '_':
        return 14;
    case '/':
        return 15;
    case ':':
        return 16;
    case '=':
        return 17;
    case '%':
        return 18;
    case 11:
        return 81;
    default:
        return -1;
    }
}

// Returns the advance without the one-pixel gap, which DrawText adds. With draw false nothing
// reaches m_gl, yet the result is the same, which is what makes measuring possible. A slot out of
// range or without a texture gives 0.
float CLayoutScene::DrawGlyph(float x, float y, float scale, int slot, bool draw)
{
    if (slot < 0 || slot >= glyphCount || slot >= static_cast<int>(glyphImages.size()))
        return 0;
    const SceneImage& glyph = glyphImages[static_cast<size_t>(slot)];
    if (glyph.TextureName() == 0)
        return 0;
    float w = 0, h = 0, advance = 0;
    if (scale == 1.0f) {
        // 72 / 25.4 converts millimetres to pixels at 72 per inch. Adding 0.99 before floor rounds
        // up unless the excess is tiny: 5.02 becomes 6, but 5.0003 stays 5, so float noise does
        // not widen a glyph.
        w = std::floor(glyph.width * 72.0f / 25.4f + 0.49f + 0.5f);
        h = std::floor(glyph.height * 72.0f / 25.4f + 0.49f + 0.5f);
        // At scale 1 the table replaces the image width for slots 2 to 71, so the spacing can
        // differ from the width of the quad. Slots above 71 advance by their rounded width.
        advance = (slot >= 2 && slot <= 71) ? static_cast<float>(FixedAdvance(slot)) : w;
    } else {
        w = glyph.width * scale * 72.0f / 25.4f;
        h = glyph.height * scale * 72.0f / 25.4f;
        advance = w;
    }
    if (draw) {
        m_gl->SetBlending(true);
        m_gl->TexturedQuad(glyph.TextureName(), x, y, x + w, y + h, 0, 0, 1, 1);
        // Blending is left off after each glyph, so a caller that needs it for later shapes must
        // switch it on again.
        m_gl->SetBlending(false);
        // The dot of j is a separate glyph placed above the stem; its advance is ignored so that j
        // counts once.
        if (slot == 28)
            DrawGlyph(x, y - 8, scale, 29, true);
    }
    return advance;
}

// Writes the widest line to width and the total height to height, in measuring and drawing runs
// alike. Empty text gives width 0 and height 8 * scale. Characters without a slot are skipped and
// take no room.
void CLayoutScene::DrawText(float x, float y, float scale, bool draw, float maxWidth, float& width, float& height,
    const std::string& text)
{
    float penX = x, penY = y;
    float widest = 0;
    float previousAdvance = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 10) {
            widest = std::max(widest, penX - x);
            penX = x;
            penY += 10 * scale;
            previousAdvance = 0;
            continue;
        }
        // Only a drawing run stops at maxWidth; a measuring run returns the full width. The stop
        // ends the whole text, later lines included. With maxWidth 40, scale 1 and glyphs of
        // advance 5, the seventh passes (5 + 36 - 2 = 39) and the eighth does not (5 + 42 - 2 =
        // 45).
        if (draw && maxWidth > 0 && previousAdvance + (penX - x) - 2 * scale > maxWidth)
            break;
        if (c == ' ') {
            penX += 5;
            previousAdvance = 5;
            continue;
        }
        const int slot = GlyphSlotFor(c);
        if (slot < 0)
            continue;
        // j and y are set one pixel lower than the other glyphs.
        const float lower = (c == 'j' || c == 'y') ? 1.0f : 0.0f;
        const float advance = DrawGlyph(penX, penY + lower, scale, slot, draw);
        penX += advance + 1;
        previousAdvance = advance;
    }
    // The last line has no newline to record it, so it is compared here. The width includes the
    // one-pixel gap after the final glyph.
    widest = std::max(widest, penX - x);
    width = widest;
    height = (penY - y) + 8 * scale;
}

// Stacks one character per 9 * scale pixels. Spaces, line breaks and unmapped characters draw
// nothing but still take their step.
void CLayoutScene::DrawVerticalText(float x, float y, float scale, float maxWidth, const std::string& text)
{
    float penY = y;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const int slot = GlyphSlotFor(c);
        if (slot >= 0) {
            const float raise = (c == '_') ? 5.0f : 0.0f;
            // Measured first, so that a glyph wider than maxWidth is left out while its row stays
            // reserved.
            const float advance = DrawGlyph(x, penY - raise, scale, slot, false);
            if (maxWidth <= 0 || advance <= maxWidth)
                DrawGlyph(x, penY - raise, scale, slot, true);
        }
        penY += 9 * scale;
    }
}

// For hAlign and vAlign, 1 puts the label before the point, 2 centres it and other values start it
// at the point. The box is filled before the text because the text must lie on top.
void CLayoutScene::DrawLabel(float x, float y, float scale, float maxWidth, const std::string& text, int hAlign,
    int vAlign, bool highlight, bool framed)
{
    float width = 0, height = 0;
    DrawText(0, 0, scale, false, maxWidth, width, height, text);
    const float f = framed ? 1.0f : 0.0f;
    float left = x;
    if (hAlign == 1)
        left = x - width - 5 - f;
    else if (hAlign == 2)
        left = x - width / 2 - 3 - f;
    float top = y;
    if (vAlign == 1)
        top = y - height - 5 - 2 * f;
    else if (vAlign == 2)
        top = y - height / 2 - 3 - 2 * f;
    // Rounds the width plus 6 pixels of padding up to a multiple of 5: an unframed text 17 wide
    // needs 23, and 27 / 5 * 5 gives 25. The integer division does the rounding, so the cast has
    // to come first.
    const float boxWidth = static_cast<float>(static_cast<int>(f + width + 6 + 4) / 5 * 5);
    const float boxHeight = height + 6 + 2 * f;
    m_gl->SetBlending(true);
    if (highlight)
        m_gl->SetColour(1.0f, 0.6f, 0.2f, 0.85f);
    else
        m_gl->SetColour(1.0f, 1.0f, 1.0f, 0.9f);
    m_gl->FillRect(left, top, left + boxWidth, top + boxHeight);
    if (framed) {
        m_gl->SetColour(0.3f, 0.3f, 0.3f, 0.8f);
        m_gl->RectLoop(left, top, left + boxWidth, top + boxHeight);
    }
    m_gl->SetBlending(false);
    m_gl->SetColour(0, 0, 0, 1);
    DrawText(left + 3 + f, top + 3 + f, scale, true, maxWidth, width, height, text);
}

// The outline is the same text drawn four times, one pixel off in each direction, with the white
// text last so that it covers the middle.
void CLayoutScene::DrawOutlinedText(
    float x, float y, float scale, float maxWidth, const std::string& text, int hAlign, int vAlign)
{
    float width = 0, height = 0;
    DrawText(0, 0, scale, false, maxWidth, width, height, text);
    float left = x;
    if (hAlign == 1)
        left = x - width - 1;
    else if (hAlign == 2)
        left = x - width / 2;
    float top = y;
    if (vAlign == 1)
        top = y - height - 1;
    else if (vAlign == 2)
        top = y - height / 2;
    m_gl->SetColour(0.3f, 0.3f, 0.3f, 1.0f);
    const float shifts[4][2] = { { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 } };
    // These runs overwrite width and height, which is harmless only because left and top are
    // already fixed.
    for (const auto& shift : shifts)
        DrawText(left + shift[0], top + shift[1], scale, true, maxWidth, width, height, text);
    m_gl->SetColour(1, 1, 1, 1);
    DrawText(left, top, scale, true, maxWidth, width, height, text);
}

// Returns both spacings in pixels, widened when lines would crowd below 5 pixels. The minor
// spacing can end up equal to or above the major one, or still below 5; DrawGrid then leaves the
// minor lines out.
void CLayoutScene::GridSpacing(float& minor, float& major) const
{
    static const float kMajor[] = { 10, 50, 100, 12.7f, 25.4f, 152.4f, 304.8f, 500, 1000 };
    static const float kDivisions[] = { 10, 10, 10, 8, 8, 12, 12, 10, 10 };
    const int code = std::clamp(gridSpacingCode, 0, 8);
    major = kMajor[code] * pixelsPerMm;
    minor = major / kDivisions[code];
    if (minor > 0 && minor < 5) {
        minor *= 2;
        // Metric grids widen by 2, 5 and 10 so that lines stay on round values. With code 0 at 1
        // pixel per mm, minor goes from 1 to 2 to 5 pixels, a line every 5 mm. The other codes
        // only double.
        if (code <= 2) {
            if (minor < 5)
                minor *= 2.5f;
            if (minor < 5)
                minor *= 2;
        } else {
            while (minor < 5)
                minor *= 2;
        }
    }
    // The test against 0 keeps a zero spacing from doubling forever.
    while (major > 0 && major < 5)
        major *= 2;
}

void CLayoutScene::DrawGrid(float x0, float y0, float x1, float y1)
{
    float minor = 0, major = 0;
    GridSpacing(minor, major);
    // Written as a negation so that NaN is rejected along with zero and negative spacings, which
    // could not be used as a divisor below.
    if (!(major > 0))
        return;
    m_gl->SetLineWidth(1);
    const auto lines = [&](float spacing) {
        // The extra pixel keeps a line that falls on the far edge: a 100-pixel span with spacing
        // 10 gives k from 0 to 10. Positions are multiplied from k rather than summed, so rounding
        // errors do not build up.
        for (int k = 0; k < (x1 - x0 + 1) / spacing; ++k) {
            const float x = x0 + k * spacing;
            m_gl->Line(x, y0, x, y1);
        }
        for (int k = 0; k < (y1 - y0 + 1) / spacing; ++k) {
            const float y = y0 + k * spacing;
            m_gl->Line(x0, y, x1, y);
        }
    };
    // Minor lines go first so that the darker major lines cover them where both coincide.
    if (minor >= 5 && minor < major) {
        m_gl->SetColour(0.9f, 0.9f, 0.9f, 1);
        lines(minor);
    }
    m_gl->SetColour(0.8f, 0.8f, 0.8f, 1);
    lines(major);
}

// Picks the largest step whose labels are closer than its row's threshold. stepMm places the ticks
// and stepUnits feeds the captions, so both must describe the same distance.
CLayoutScene::RulerScale CLayoutScene::ChooseRulerScale() const
{
    RulerScale scale;
    const int unit = displayUnit;
    if (unit == 2 || unit == 4) {
        const int column = unit == 4 ? 1 : 0;
        // Pixels per inch, or per foot for unit 4. At 72 pixels per inch the 2-inch row fails (144
        // is not below 75) and the 1-inch row passes (72 < 90), giving eight ticks 9 pixels apart.
        const double d = pixelsPerMm * 25.4 * (unit == 4 ? 12.0 : 1.0);
        const ImperialStep* chosen = &kImperialSteps[std::size(kImperialSteps) - 1];
        for (const ImperialStep& row : kImperialSteps) {
            if (row.tested[column] > 0 && d * row.tested[column] < row.threshold[column]) {
                chosen = &row;
                break;
            }
        }
        scale.stepUnits = chosen->step[column];
        scale.stepMm = chosen->step[column] * 25.4 * (unit == 4 ? 12.0 : 1.0);
        scale.ticks = chosen->ticks[column];
        scale.medium = chosen->medium[column];
        scale.half = chosen->half[column];
        return scale;
    }
    // Used when no table row passes, from 23 pixels per mm upward: steps of 2 mm with
    // half-millimetre ticks, then steps of 1 mm with tenths from 57.5 pixels per mm.
    scale.stepMm = 2 * pixelsPerMm >= 115 ? 1 : 2;
    scale.ticks = scale.stepMm == 1 ? 10 : 4;
    scale.medium = scale.stepMm == 1 ? 5 : 2;
    for (const RulerStep& row : kMetricSteps) {
        if (row.step * pixelsPerMm < row.threshold) {
            scale.stepMm = row.step;
            scale.ticks = row.ticks;
            scale.medium = row.medium;
            scale.half = row.half;
            break;
        }
    }
    // Converts the step from millimetres to the displayed unit: 50 mm is 5 for unit 1 and 0.05 for
    // unit 3.
    const double perUnit = unit == 1 ? 10.0 : (unit == 3 ? 1000.0 : 1.0);
    scale.stepUnits = scale.stepMm / perUnit;
    return scale;
}

std::string CLayoutScene::RulerLabel(double units, bool top) const
{
    // The small addition keeps a value just under a whole number, through rounding, from dropping
    // to the number below.
    const double whole = std::floor(units + 1e-9);
    const double fraction = units - whole;
    // A fraction close to 1 counts as whole too, so 2.9999999 prints as 3.
    if (std::fabs(fraction) < 1e-6 || std::fabs(fraction - 1) < 1e-6)
        return Format("%li", static_cast<long>(std::lround(units)));
    if (displayUnit == 2 || displayUnit == 4) {
        // Tried in ascending order, so 0.375 fails at 2, 4 and 6 and matches 8 as 3/8. A third
        // first matches at 6, as 2/6, hence the reduction. The whole part is not printed: 1.5
        // inches reads 1/2.
        const int denominators[] = { 2, 4, 6, 8, 12, 16, 24, 32 };
        for (int denominator : denominators) {
            const double n = fraction * denominator;
            if (std::fabs(n - std::round(n)) < 1e-6) {
                int numerator = static_cast<int>(std::lround(n));
                int d = denominator;
                ReduceFraction(numerator, d);
                // Both rulers write the slash: the left ruler stacks the characters, and a stacked "1", "/", "2"
                // still reads as a half where a stacked "1", "2" read as twelve.
                return Format("%li/%li", numerator, d);
            }
        }
    }
    // The top ruler has room only for the decimal part; the left ruler stacks the whole number, a point and the
    // decimal part. Metres show three decimals, zero-padded (1.05 m is ".050", not ".50").
    const bool metres = displayUnit == 3;
    const long decimals = std::lround(fraction * (metres ? 1000.0 : 10.0));
    if (top)
        return Format(metres ? ".%03li" : ".%li", decimals);
    return Format(metres ? "%li.%03li" : "%li.%li", static_cast<long>(whole), decimals);
}

// Paints from back to front: bands, ticks, captions, then the corner, border lines and mouse
// marks. Ticks are counted from the ruler origin, so k is negative before it.
void CLayoutScene::DrawRulers()
{
    const float w = windowWidth, h = windowHeight;
    m_gl->SetLineWidth(1);
    m_gl->SetLineStipple(1, 0);
    m_gl->SetColour(static_cast<float>(rulerColour[0]), static_cast<float>(rulerColour[1]),
        static_cast<float>(rulerColour[2]), 1);
    m_gl->FillRect(0, 0, w, kRulerBand - 1);
    m_gl->FillRect(0, kRulerBand, kRulerBand - 1, h);

    const RulerScale scale = ChooseRulerScale();
    const double spacing = scale.stepMm * pixelsPerMm / scale.ticks;
    // Skips ticks too dense to tell apart, and also protects the divisions by spacing below from
    // zero.
    if (spacing > 0.5) {
        const float originWindowX = SheetToWindowX(rulerOriginX);
        const float originWindowY = SheetToWindowY(rulerOriginY);
        // Returns where a tick starts, measured from the outer edge; it ends at the inner edge, so
        // a smaller number means a longer tick. The order matters: with 8 ticks, half 4 and medium
        // 2, tick 4 meets both tests and must get the half length.
        const auto tickStart = [&](long k) -> float {
            if (k % scale.ticks == 0)
                return 0;
            if (scale.half > 0 && k % scale.half == 0)
                return 6;
            if (k % scale.medium == 0)
                return 9;
            return 11;
        };
        // Both rulers: axis 0 the top ruler (x), axis 1 the left ruler (y).
        for (int axis = 0; axis < 2; ++axis) {
            const float origin = axis == 0 ? originWindowX : originWindowY;
            const float extent = axis == 0 ? w : h;
            // One spare tick at each end allows for rounding; the range test in the loops drops
            // those outside the ruler.
            const long first = static_cast<long>(std::floor((kRulerBand - origin) / spacing)) - 1;
            const long last = static_cast<long>(std::ceil((extent - origin) / spacing)) + 1;
            // The second pass repeats each tick in light grey, one pixel further along and one
            // pixel shorter, beside the black one.
            for (int pass = 0; pass < 2; ++pass) {
                if (pass == 0)
                    m_gl->SetColour(0, 0, 0, 1);
                else
                    m_gl->SetColour(0.75f, 0.75f, 0.75f, 1);
                for (long k = first; k <= last; ++k) {
                    const float at = std::floor(origin + static_cast<float>(k * spacing) + 0.5f) + pass;
                    if (at < kRulerBand || at >= extent)
                        continue;
                    const float start = tickStart(k) + pass;
                    if (axis == 0)
                        m_gl->Line(at, start, at, kRulerBand - 1);
                    else
                        m_gl->Line(start, at, kRulerBand - 1, at);
                }
            }
            m_gl->SetColour(0, 0, 0, 1);
            for (long k = first; k <= last; ++k) {
                if (k % scale.ticks != 0)
                    continue;
                // Must round exactly as the tick loop does, or captions would drift from their
                // ticks.
                const float at = std::floor(origin + static_cast<float>(k * spacing) + 0.5f);
                if (at < kRulerBand || at >= extent)
                    continue;
                // Division is exact here because only multiples of scale.ticks get this far,
                // negative ones included: with 10 ticks, k = -20 gives -2 steps.
                const std::string label = RulerLabel(static_cast<double>(k / scale.ticks) * scale.stepUnits, axis == 0);
                if (axis == 0) {
                    float tw = 0, th = 0;
                    DrawText(at + 3, 1, 1, true, 40, tw, th, label);
                } else {
                    DrawVerticalText(2, at + 3, 1, 40, label);
                }
            }
        }
    }

    m_gl->SetColour(static_cast<float>(rulerColour[0]), static_cast<float>(rulerColour[1]),
        static_cast<float>(rulerColour[2]), 1);
    m_gl->FillRect(0, 0, kRulerBand - 1, kRulerBand - 1);
    m_gl->SetColour(0.5f, 0.5f, 0.5f, 1);
    m_gl->Line(0, kRulerBand - 1, kRulerBand, kRulerBand - 1);
    m_gl->Line(kRulerBand - 1, 0, kRulerBand - 1, kRulerBand - 1);
    m_gl->SetColour(0, 0, 0, 1);
    m_gl->Line(kRulerBand, kRulerBand - 1, w, kRulerBand - 1);
    m_gl->Line(kRulerBand - 1, kRulerBand, kRulerBand - 1, h);
    m_gl->SetLineStipple(1, 0x5555);
    m_gl->Line(10, 0, 10, 13);
    m_gl->Line(0, 10, 13, 10);
    // A negative mouseX or mouseY hides both marks. They are drawn while the 0x5555 stipple is
    // still set.
    if (mouseX >= 0 && mouseY >= 0) {
        m_gl->SetColour(0.3f, 0.45f, 0.7f, 1);
        m_gl->Line(mouseX, 0, mouseX, kRulerBand - 1);
        m_gl->Line(0, mouseY, kRulerBand - 1, mouseY);
    }
    // Restores the pattern set at the start, so that the stipple does not carry over into later
    // drawing.
    m_gl->SetLineStipple(1, 0);
}
