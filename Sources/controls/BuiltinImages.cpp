#include "controls/BuiltinImages.h"

#include "controls/BuiltinImageIds.h"

#include <wx/palette.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace {

// The glyphs sit on an 8-row cell with the base line on the last row; capitals are 7 rows high.
// Widths follow the advances that the preview's text drawing gives each character.
struct GlyphDef {
    char character;
    const char* rows[8];
};

const GlyphDef kGlyphs[] = {
    { '0', { ".....", ".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###." } },
    { '1', { "....", "..#.", ".##.", "#.#.", "..#.", "..#.", "..#.", "####" } },
    { '2', { ".....", ".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####" } },
    { '3', { ".....", "####.", "....#", "....#", ".###.", "....#", "....#", "####." } },
    { '4', { ".....", "...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#." } },
    { '5', { ".....", "#####", "#....", "####.", "....#", "....#", "#...#", ".###." } },
    { '6', { ".....", "..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###." } },
    { '7', { ".....", "#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..." } },
    { '8', { ".....", ".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###." } },
    { '9', { ".....", ".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.." } },
    { '.', { "..", "..", "..", "..", "..", "..", "##", "##" } },
    { '-', { "....", "....", "....", "....", "####", "....", "....", "...." } },
    { '_', { ".....", ".....", ".....", ".....", ".....", ".....", ".....", "#####" } },
    { '/', { "...", "..#", "..#", ".#.", ".#.", ".#.", "#..", "#.." } },
    { ':', { "...", "...", "...", ".#.", "...", "...", ".#.", "..." } },
    { '=', { ".....", ".....", ".....", "#####", ".....", "#####", ".....", "....." } },
    { '?', { ".....", ".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.." } },
    { '!', { ".", "#", "#", "#", "#", "#", ".", "#" } },
    { '%', { ".........", ".##....#.", "#..#..#..", ".##..#...", "....#....", "...#..##.", "..#..#..#", ".#....##." } },
    { 'a', { ".....", ".....", ".....", ".###.", "....#", ".####", "#...#", ".####" } },
    { 'b', { ".....", "#....", "#....", "####.", "#...#", "#...#", "#...#", "####." } },
    { 'c', { ".....", ".....", ".....", ".####", "#....", "#....", "#....", ".####" } },
    { 'd', { ".....", "....#", "....#", ".####", "#...#", "#...#", "#...#", ".####" } },
    { 'e', { ".....", ".....", ".....", ".###.", "#...#", "#####", "#....", ".###." } },
    { 'f', { "...", ".##", "#..", "###", "#..", "#..", "#..", "#.." } },
    { 'g', { ".....", ".....", ".####", "#...#", "#...#", ".####", "....#", ".###." } },
    { 'h', { ".....", "#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#" } },
    { 'i', { ".", "#", ".", "#", "#", "#", "#", "#" } },
    { 'j', { "..", "..", "..", ".#", ".#", ".#", ".#", "#." } },
    { 'k', { "....", "#...", "#...", "#..#", "#.#.", "##..", "#.#.", "#..#" } },
    { 'l', { ".", "#", "#", "#", "#", "#", "#", "#" } },
    { 'm', { ".......", ".......", ".......", "######.", "#..#..#", "#..#..#", "#..#..#", "#..#..#" } },
    { 'n', { ".....", ".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#" } },
    { 'o', { ".....", ".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###." } },
    { 'p', { ".....", ".....", "####.", "#...#", "#...#", "####.", "#....", "#...." } },
    { 'q', { ".....", ".....", ".####", "#...#", "#...#", ".####", "....#", "....#" } },
    { 'r', { "...", "...", "...", "#.#", "##.", "#..", "#..", "#.." } },
    { 's', { ".....", ".....", ".....", ".####", "#....", ".###.", "....#", "####." } },
    { 't', { "...", ".#.", ".#.", "###", ".#.", ".#.", ".#.", "..#" } },
    { 'u', { ".....", ".....", ".....", "#...#", "#...#", "#...#", "#...#", ".####" } },
    { 'v', { ".....", ".....", ".....", "#...#", "#...#", ".#.#.", ".#.#.", "..#.." } },
    { 'w', { ".......", ".......", ".......", "#.....#", "#..#..#", "#..#..#", "#..#..#", ".##.##." } },
    { 'x', { ".....", ".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#" } },
    { 'y', { ".....", ".....", "#...#", "#...#", "#...#", ".####", "....#", ".###." } },
    { 'z', { "....", "....", "....", "####", "..#.", ".#..", "#...", "####" } },
    { 'A', { "......", "..##..", ".#..#.", "#....#", "#....#", "######", "#....#", "#....#" } },
    { 'B', { "......", "#####.", "#....#", "#....#", "#####.", "#....#", "#....#", "#####." } },
    { 'C', { "......", ".####.", "#....#", "#.....", "#.....", "#.....", "#....#", ".####." } },
    { 'D', { "......", "####..", "#...#.", "#....#", "#....#", "#....#", "#...#.", "####.." } },
    { 'E', { ".....", "#####", "#....", "#....", "####.", "#....", "#....", "#####" } },
    { 'F', { ".....", "#####", "#....", "#....", "####.", "#....", "#....", "#...." } },
    { 'G', { ".......", ".#####.", "#......", "#......", "#...###", "#.....#", "#.....#", ".#####." } },
    { 'H', { "......", "#....#", "#....#", "#....#", "######", "#....#", "#....#", "#....#" } },
    { 'I', { ".", "#", "#", "#", "#", "#", "#", "#" } },
    { 'J', { "....", "...#", "...#", "...#", "...#", "...#", "#..#", ".##." } },
    { 'K', { "......", "#...#.", "#..#..", "#.#...", "##....", "#.#...", "#..#..", "#...#." } },
    { 'L', { ".....", "#....", "#....", "#....", "#....", "#....", "#....", "#####" } },
    { 'M', { "........", "#......#", "##....##", "#.#..#.#", "#..##..#", "#......#", "#......#", "#......#" } },
    { 'N', { "......", "#....#", "##...#", "#.#..#", "#..#.#", "#...##", "#....#", "#....#" } },
    { 'O', { ".......", ".#####.", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", ".#####." } },
    { 'P', { "......", "#####.", "#....#", "#....#", "#####.", "#.....", "#.....", "#....." } },
    { 'Q', { ".......", ".#####.", "#.....#", "#.....#", "#.....#", "#...#.#", "#....#.", ".####.#" } },
    { 'R', { "......", "#####.", "#....#", "#....#", "#####.", "#..#..", "#...#.", "#....#" } },
    { 'S', { "......", ".####.", "#....#", "#.....", ".####.", ".....#", "#....#", ".####." } },
    { 'T', { ".......", "#######", "...#...", "...#...", "...#...", "...#...", "...#...", "...#..." } },
    { 'U', { "......", "#....#", "#....#", "#....#", "#....#", "#....#", "#....#", ".####." } },
    { 'V', { "......", "#....#", "#....#", "#....#", ".#..#.", ".#..#.", "..##..", "..##.." } },
    { 'W', { ".........", "#.......#", "#.......#", "#...#...#", "#...#...#", ".#.#.#.#.", ".#.#.#.#.", "..#...#.." } },
    { 'X', { "......", "#....#", ".#..#.", "..##..", "..##..", "..##..", ".#..#.", "#....#" } },
    { 'Y', { "......", "#....#", ".#..#.", "..##..", "..##..", "..##..", "..##..", "..##.." } },
    { 'Z', { "......", "######", "....#.", "...#..", "..#...", ".#....", "#.....", "######" } },
    // The point of the "j", drawn one cell above its stem.
    { '\x7f', { "..", "..", "..", "..", "..", "..", "..", ".#" } },
    // Symbols of the control characters 1 to 9 and 11.
    { '\x01', { "........", ".######.", ".######.", ".######.", ".######.", ".######.", ".######.", "........" } },
    { '\x02', { "........", ".######.", ".#....#.", ".#....#.", ".#....#.", ".#....#.", ".######.", "........" } },
    { '\x03', { "........", "..####..", ".######.", ".######.", ".######.", ".######.", "..####..", "........" } },
    { '\x04', { "........", "...##...", "...##...", "..####..", "..####..", ".######.", ".######.", "........" } },
    { '\x05', { "........", ".#......", ".###....", ".#####..", ".######.", ".#####..", ".###....", ".#......" } },
    { '\x06', { "........", "......#.", "....###.", "..#####.", ".######.", "..#####.", "....###.", "......#." } },
    { '\x07', { "........", "...##...", "..####..", ".######.", "...##...", "...##...", "...##...", "........" } },
    { '\x08', { "........", "...##...", "...##...", "...##...", ".######.", "..####..", "...##...", "........" } },
    { '\x09', { "........", "......##", ".....##.", "#...##..", "##.##...", ".###....", "..#.....", "........" } },
    { '\x0b', { "........", ".##..##.", "..####..", "...##...", "..####..", ".##..##.", "........", "........" } },
};

// ---- a small raster of palette indices with the drawing the artwork needs

class Canvas {
public:
    Canvas(int width, int height, int colours)
        : m_width(width)
        , m_height(height)
        , m_colours(std::max(1, colours))
        , m_pixels(static_cast<size_t>(width * height), 0)
    {
    }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Index i, limited to the palette the entry declares.
    int Ink(int i) const { return std::min(i, m_colours - 1); }
    uint8_t At(int x, int y) const { return m_pixels[static_cast<size_t>(y * m_width + x)]; }
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }

    void Set(int x, int y, int c)
    {
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
            m_pixels[static_cast<size_t>(y * m_width + x)] = static_cast<uint8_t>(Ink(c));
    }
    void Fill(int c) { std::fill(m_pixels.begin(), m_pixels.end(), static_cast<uint8_t>(Ink(c))); }
    void Rect(int x, int y, int w, int h, int c)
    {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                Set(i, j, c);
    }
    void Frame(int x, int y, int w, int h, int c)
    {
        Rect(x, y, w, 1, c);
        Rect(x, y + h - 1, w, 1, c);
        Rect(x, y, 1, h, c);
        Rect(x + w - 1, y, 1, h, c);
    }
    // A line of the given thickness between two points in pixel coordinates.
    void Line(double x0, double y0, double x1, double y1, double thickness, int c)
    {
        const double r = thickness / 2.0;
        const int left = static_cast<int>(std::floor(std::min(x0, x1) - r)),
                  right = static_cast<int>(std::ceil(std::max(x0, x1) + r));
        const int top = static_cast<int>(std::floor(std::min(y0, y1) - r)),
                  bottom = static_cast<int>(std::ceil(std::max(y0, y1) + r));
        const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                double t = length2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / length2 : 0;
                t = std::clamp(t, 0.0, 1.0);
                const double px = x0 + t * dx - x, py = y0 + t * dy - y;
                if (px * px + py * py <= r * r + 0.01)
                    Set(x, y, c);
            }
        }
    }
    void Disc(double cx, double cy, double radius, int c)
    {
        for (int y = static_cast<int>(cy - radius) - 1; y <= static_cast<int>(cy + radius) + 1; ++y)
            for (int x = static_cast<int>(cx - radius) - 1; x <= static_cast<int>(cx + radius) + 1; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                    Set(x, y, c);
    }
    void Ring(double cx, double cy, double radius, double thickness, int c)
    {
        const double inner = std::max(0.0, radius - thickness);
        for (int y = static_cast<int>(cy - radius) - 1; y <= static_cast<int>(cy + radius) + 1; ++y) {
            for (int x = static_cast<int>(cx - radius) - 1; x <= static_cast<int>(cx + radius) + 1; ++x) {
                const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                if (d2 <= radius * radius && d2 >= inner * inner)
                    Set(x, y, c);
            }
        }
    }
    // A filled polygon (pixel centres inside).
    void Polygon(const std::vector<std::pair<double, double>>& points, int c)
    {
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                bool inside = false;
                for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                    const auto [xi, yi] = points[i];
                    const auto [xj, yj] = points[j];
                    if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi))
                        inside = !inside;
                }
                if (inside)
                    Set(x, y, c);
            }
        }
    }
    // A character of the bitmap font, each font pixel a square of `scale` pixels.
    int Text(int x, int y, const std::string& text, int scale, int c)
    {
        int cursor = x;
        for (char ch : text) {
            if (ch == ' ') {
                cursor += 4 * scale;
                continue;
            }
            const std::vector<std::string>& rows = BitmapFontGlyph(ch);
            if (rows.empty())
                continue;
            for (size_t row = 0; row < rows.size(); ++row)
                for (size_t col = 0; col < rows[row].size(); ++col)
                    if (rows[row][col] == '#')
                        Rect(
                            cursor + static_cast<int>(col) * scale, y + static_cast<int>(row) * scale, scale, scale, c);
            cursor += (static_cast<int>(rows[0].size()) + 1) * scale;
        }
        return cursor - x;
    }
    static int TextWidth(const std::string& text, int scale)
    {
        int width = 0;
        for (char ch : text) {
            const std::vector<std::string>& rows = BitmapFontGlyph(ch);
            width += ch == ' ' ? 4 * scale : rows.empty() ? 0 : (static_cast<int>(rows[0].size()) + 1) * scale;
        }
        return width;
    }

private:
    int m_width;
    int m_height;
    int m_colours;
    std::vector<uint8_t> m_pixels;
};

using Points = std::vector<std::pair<double, double>>;

// ---- colours

// Colour of "transparent" in an XPM palette.
const wxColour kNone(1, 2, 3, 0);
const wxColour kMask221(221, 221, 221);
const wxColour kMaskPage(212, 208, 200);
const wxColour kMaskListBook(236, 233, 216);
// The dialog face behind icons stored without a mask.
const wxColour kFace(236, 236, 236);
const wxColour kDarkInk(64, 64, 64);

// Palettes: 0 background, 1 outline, then accents.
std::vector<wxColour> IconPalette(const wxColour& background, int count)
{
    static const wxColour inks[] = { wxColour(64, 64, 64), wxColour(49, 106, 197), wxColour(255, 255, 255),
        wxColour(224, 112, 32), wxColour(64, 160, 64), wxColour(192, 48, 48), wxColour(160, 160, 160),
        wxColour(111, 151, 214), wxColour(34, 74, 138), wxColour(240, 200, 60), wxColour(120, 80, 160) };
    std::vector<wxColour> palette { background };
    for (int i = 1; i < count; ++i) {
        if (i - 1 < static_cast<int>(std::size(inks)))
            palette.push_back(inks[i - 1]);
        else
            palette.push_back(wxColour(20 + 9 * i, 30 + 7 * i, 40 + 5 * i));
    }
    return palette;
}

// The disabled face of a toolbar button: the same inks in greys.
std::vector<wxColour> GreyedPalette(const wxColour& background)
{
    std::vector<wxColour> palette { background };
    for (int i = 1; i < 8; ++i)
        palette.emplace_back(150 + 10 * (i % 3), 150 + 10 * (i % 3), 150 + 10 * (i % 3));
    return palette;
}

std::vector<wxColour> MaskPalette()
{
    return { *wxBLACK, *wxWHITE };
}

std::vector<wxColour> GreyRamp(int count)
{
    std::vector<wxColour> palette;
    for (int i = 0; i < count; ++i) {
        const int v = count > 1 ? 60 + 180 * i / (count - 1) : 255;
        palette.emplace_back(v, v, std::min(255, v + 20));
    }
    return palette;
}

std::vector<wxColour> SheetPalette()
{
    return { wxColour(200, 200, 200), wxColour(64, 64, 64), *wxWHITE, wxColour(111, 151, 214), wxColour(224, 112, 32) };
}

// A dark-to-light blue ramp under the program's name in white.
std::vector<wxColour> TitlePalette()
{
    std::vector<wxColour> palette;
    for (int i = 0; i < 16; ++i)
        palette.emplace_back(30 + 6 * i, 50 + 8 * i, 90 + 9 * i);
    palette.emplace_back(255, 255, 255);
    return palette;
}

// ---- pictograms, drawn in a unit square scaled to the canvas

enum class Pic {
    Document,
    Import,
    Trash,
    Disk,
    Printer,
    Preview,
    Export,
    Cancel,
    NewCollection,
    Refresh,
    Gear,
    Wand,
    Magnifier,
    Transform,
    Crop,
    Move,
    Crosshair,
    First,
    Previous,
    Next,
    Last,
    Maximize,
    FullScreen,
    Swatch,
    Lock,
    Colours,
    Layout,
    Check,
    Info,
    Warning,
    Question,
    Folder,
    Chain,
    ArrowRight,
    ArrowDown,
    Page,
    PageLandscape,
    Rotate,
    Strip,
    Bars,
};

enum Ink { kBack = 0, kLine = 1, kBlue = 2, kWhite = 3, kOrange = 4, kGreen = 5, kRed = 6, kGrey = 7 };

class Pen {
public:
    explicit Pen(Canvas& canvas)
        : c(canvas)
        , sx(canvas.Width() - 1)
        , sy(canvas.Height() - 1)
        , s(std::min(canvas.Width(), canvas.Height()) / 16.0)
    {
    }
    double X(double f) const { return f * sx; }
    double Y(double f) const { return f * sy; }
    double T(double t) const { return std::max(1.0, t * s); } // thickness in 16-pixel units
    void Rect(double x0, double y0, double x1, double y1, int ink)
    {
        c.Rect(Round(X(x0)), Round(Y(y0)), std::max(1, Round(X(x1)) - Round(X(x0)) + 1),
            std::max(1, Round(Y(y1)) - Round(Y(y0)) + 1), ink);
    }
    void Box(double x0, double y0, double x1, double y1, int fill, int line = kLine)
    {
        Rect(x0, y0, x1, y1, fill);
        c.Frame(Round(X(x0)), Round(Y(y0)), Round(X(x1)) - Round(X(x0)) + 1, Round(Y(y1)) - Round(Y(y0)) + 1, line);
    }
    void Line(double x0, double y0, double x1, double y1, double t, int ink)
    {
        c.Line(X(x0), Y(y0), X(x1), Y(y1), T(t), ink);
    }
    void Disc(double x, double y, double r, int ink) { c.Disc(X(x), Y(y), r * std::min(sx, sy), ink); }
    void Ring(double x, double y, double r, double t, int ink) { c.Ring(X(x), Y(y), r * std::min(sx, sy), T(t), ink); }
    void Poly(const Points& points, int ink)
    {
        Points scaled;
        for (const auto& [x, y] : points)
            scaled.emplace_back(X(x), Y(y));
        c.Polygon(scaled, ink);
    }
    void Glyph(char ch, double cx, double cy, int ink)
    {
        const std::vector<std::string>& rows = BitmapFontGlyph(ch);
        if (rows.empty())
            return;
        const int scale = std::max(1, Round(s * 0.9));
        const int w = static_cast<int>(rows[0].size()) * scale, h = 8 * scale;
        c.Text(Round(X(cx)) - w / 2, Round(Y(cy)) - h / 2 - scale / 2, std::string(1, ch), scale, ink);
    }
    static int Round(double v) { return static_cast<int>(std::lround(v)); }
    Canvas& c;

private:
    double sx, sy, s;
};

void DrawArrowHead(Pen& p, double x, double y, double dx, double dy, double size, int ink)
{
    const double nx = -dy, ny = dx;
    p.Poly({ { x + dx * size, y + dy * size }, { x + nx * size * 0.8, y + ny * size * 0.8 },
               { x - nx * size * 0.8, y - ny * size * 0.8 } },
        ink);
}

void DrawPictogram(Canvas& canvas, Pic pic)
{
    Pen p(canvas);
    switch (pic) {
    case Pic::Document:
    case Pic::Import:
    case Pic::Export:
        p.Box(0.2, 0.08, 0.78, 0.92, kWhite);
        p.Poly({ { 0.6, 0.08 }, { 0.78, 0.08 }, { 0.78, 0.26 } }, kGrey);
        for (double y = 0.35; y < 0.85; y += 0.12)
            p.Line(0.3, y, 0.68, y, 1, kGrey);
        if (pic == Pic::Import) {
            p.Line(0.05, 0.5, 0.45, 0.5, 2.5, kGreen);
            DrawArrowHead(p, 0.45, 0.5, 1, 0, 0.16, kGreen);
        } else if (pic == Pic::Export) {
            p.Line(0.55, 0.6, 0.85, 0.6, 2.5, kOrange);
            DrawArrowHead(p, 0.85, 0.6, 1, 0, 0.14, kOrange);
        }
        break;
    case Pic::Trash:
        p.Poly({ { 0.22, 0.25 }, { 0.78, 0.25 }, { 0.7, 0.93 }, { 0.3, 0.93 } }, kLine);
        p.Poly({ { 0.28, 0.3 }, { 0.72, 0.3 }, { 0.66, 0.88 }, { 0.34, 0.88 } }, kGrey);
        p.Rect(0.15, 0.15, 0.85, 0.22, kLine);
        p.Rect(0.4, 0.07, 0.6, 0.15, kLine);
        for (double x : { 0.4, 0.5, 0.6 })
            p.Line(x, 0.38, x, 0.8, 1, kLine);
        break;
    case Pic::Disk:
        p.Box(0.1, 0.1, 0.9, 0.9, kBlue);
        p.Box(0.25, 0.1, 0.75, 0.4, kWhite);
        p.Rect(0.55, 0.15, 0.68, 0.35, kLine);
        p.Box(0.22, 0.55, 0.78, 0.9, kGrey);
        break;
    case Pic::Printer:
        p.Box(0.28, 0.08, 0.72, 0.4, kWhite);
        p.Box(0.08, 0.35, 0.92, 0.72, kGrey);
        p.Disc(0.8, 0.45, 0.04, kGreen);
        p.Box(0.25, 0.62, 0.75, 0.92, kWhite);
        p.Line(0.33, 0.75, 0.67, 0.75, 1, kBlue);
        break;
    case Pic::Preview:
        p.Poly({ { 0.05, 0.5 }, { 0.3, 0.25 }, { 0.7, 0.25 }, { 0.95, 0.5 }, { 0.7, 0.75 }, { 0.3, 0.75 } }, kLine);
        p.Poly({ { 0.12, 0.5 }, { 0.33, 0.3 }, { 0.67, 0.3 }, { 0.88, 0.5 }, { 0.67, 0.7 }, { 0.33, 0.7 } }, kWhite);
        p.Disc(0.5, 0.5, 0.17, kBlue);
        p.Disc(0.5, 0.5, 0.07, kLine);
        break;
    case Pic::Cancel:
        p.Disc(0.5, 0.5, 0.44, kRed);
        p.Line(0.32, 0.32, 0.68, 0.68, 2.5, kWhite);
        p.Line(0.68, 0.32, 0.32, 0.68, 2.5, kWhite);
        break;
    case Pic::NewCollection:
        p.Box(0.3, 0.05, 0.85, 0.7, kWhite);
        p.Box(0.15, 0.2, 0.7, 0.85, kWhite);
        p.Rect(0.6, 0.55, 0.95, 0.65, kGreen);
        p.Rect(0.72, 0.43, 0.83, 0.77, kGreen);
        break;
    case Pic::Refresh:
    case Pic::Rotate:
        p.Ring(0.5, 0.5, 0.38, 2.5, pic == Pic::Refresh ? kGreen : kBlue);
        p.Rect(0.5, 0.05, 0.95, 0.48, kBack);
        DrawArrowHead(p, 0.55, 0.14, 1, 0, 0.2, pic == Pic::Refresh ? kGreen : kBlue);
        break;
    case Pic::Gear:
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.Line(0.5, 0.5, 0.5 + 0.42 * std::cos(a), 0.5 + 0.42 * std::sin(a), 3, kGrey);
        }
        p.Disc(0.5, 0.5, 0.32, kGrey);
        p.Ring(0.5, 0.5, 0.32, 1, kLine);
        p.Disc(0.5, 0.5, 0.12, kWhite);
        break;
    case Pic::Wand:
        p.Line(0.15, 0.85, 0.6, 0.4, 2.5, kLine);
        p.Poly({ { 0.72, 0.08 }, { 0.78, 0.24 }, { 0.94, 0.28 }, { 0.8, 0.38 }, { 0.84, 0.54 }, { 0.7, 0.44 },
                   { 0.56, 0.52 }, { 0.6, 0.36 }, { 0.48, 0.26 }, { 0.64, 0.24 } },
            kOrange);
        break;
    case Pic::Magnifier:
        p.Line(0.6, 0.6, 0.92, 0.92, 3, kLine);
        p.Disc(0.4, 0.4, 0.3, kWhite);
        p.Ring(0.4, 0.4, 0.32, 2, kLine);
        break;
    case Pic::Transform:
        p.c.Frame(Pen::Round(p.X(0.2)), Pen::Round(p.Y(0.2)), Pen::Round(p.X(0.6)), Pen::Round(p.Y(0.6)), kLine);
        for (double x : { 0.2, 0.8 })
            for (double y : { 0.2, 0.8 })
                p.Box(x - 0.08, y - 0.08, x + 0.08, y + 0.08, kBlue);
        break;
    case Pic::Crop:
        p.Line(0.25, 0.05, 0.25, 0.75, 2, kLine);
        p.Line(0.25, 0.75, 0.95, 0.75, 2, kLine);
        p.Line(0.05, 0.25, 0.75, 0.25, 2, kLine);
        p.Line(0.75, 0.25, 0.75, 0.95, 2, kLine);
        break;
    case Pic::Move:
        p.Line(0.5, 0.12, 0.5, 0.88, 2, kLine);
        p.Line(0.12, 0.5, 0.88, 0.5, 2, kLine);
        DrawArrowHead(p, 0.5, 0.1, 0, -1, 0.12, kLine);
        DrawArrowHead(p, 0.5, 0.9, 0, 1, 0.12, kLine);
        DrawArrowHead(p, 0.1, 0.5, -1, 0, 0.12, kLine);
        DrawArrowHead(p, 0.9, 0.5, 1, 0, 0.12, kLine);
        break;
    case Pic::Crosshair:
        p.Line(0.5, 0.0, 0.5, 1.0, 1, kLine);
        p.Line(0.0, 0.5, 1.0, 0.5, 1, kLine);
        p.Ring(0.5, 0.5, 0.25, 1, kRed);
        break;
    case Pic::First:
    case Pic::Previous:
    case Pic::Next:
    case Pic::Last: {
        const bool left = pic == Pic::First || pic == Pic::Previous;
        const double tip = left ? 0.2 : 0.8, base = left ? 0.75 : 0.25;
        p.Poly({ { tip, 0.5 }, { base, 0.18 }, { base, 0.82 } }, kBlue);
        if (pic == Pic::First)
            p.Rect(0.12, 0.18, 0.2, 0.82, kBlue);
        if (pic == Pic::Last)
            p.Rect(0.8, 0.18, 0.88, 0.82, kBlue);
        break;
    }
    case Pic::Maximize:
        p.Box(0.1, 0.15, 0.9, 0.85, kWhite);
        p.Rect(0.1, 0.15, 0.9, 0.3, kBlue);
        break;
    case Pic::FullScreen:
        p.Box(0.25, 0.25, 0.75, 0.75, kWhite);
        for (double x : { 0.08, 0.92 })
            for (double y : { 0.08, 0.92 }) {
                p.Line(x, y, x + (x < 0.5 ? 0.22 : -0.22), y, 2, kLine);
                p.Line(x, y, x, y + (y < 0.5 ? 0.22 : -0.22), 2, kLine);
            }
        break;
    case Pic::Swatch:
        p.Box(0.08, 0.08, 0.5, 0.5, kRed);
        p.Box(0.5, 0.08, 0.92, 0.5, kGreen);
        p.Box(0.08, 0.5, 0.5, 0.92, kBlue);
        p.Box(0.5, 0.5, 0.92, 0.92, kOrange);
        break;
    case Pic::Lock:
        p.Ring(0.5, 0.38, 0.25, 2, kLine);
        p.Box(0.18, 0.42, 0.82, 0.92, kOrange);
        p.Rect(0.46, 0.55, 0.54, 0.78, kLine);
        break;
    case Pic::Colours:
        p.Disc(0.38, 0.36, 0.26, kRed);
        p.Disc(0.62, 0.36, 0.26, kGreen);
        p.Disc(0.5, 0.62, 0.26, kBlue);
        break;
    case Pic::Layout:
        p.Box(0.12, 0.05, 0.88, 0.95, kWhite);
        for (double x : { 0.2, 0.52 })
            for (double y : { 0.12, 0.4, 0.68 })
                p.Box(x, y, x + 0.28, y + 0.22, kBlue);
        break;
    case Pic::Check:
        p.Line(0.12, 0.55, 0.4, 0.82, 3, kGreen);
        p.Line(0.4, 0.82, 0.9, 0.2, 3, kGreen);
        break;
    case Pic::Info:
    case Pic::Question:
        p.Disc(0.5, 0.5, 0.46, kBlue);
        p.Glyph(pic == Pic::Info ? 'i' : '?', 0.5, 0.5, kWhite);
        break;
    case Pic::Warning:
        p.Poly({ { 0.5, 0.05 }, { 0.96, 0.92 }, { 0.04, 0.92 } }, kOrange);
        p.Rect(0.46, 0.35, 0.54, 0.68, kLine);
        p.Rect(0.46, 0.76, 0.54, 0.84, kLine);
        break;
    case Pic::Folder:
        p.Box(0.08, 0.2, 0.45, 0.35, kOrange);
        p.Box(0.08, 0.3, 0.92, 0.85, kOrange);
        break;
    case Pic::Chain:
        p.Ring(0.35, 0.5, 0.25, 2, kGrey);
        p.Ring(0.65, 0.5, 0.25, 2, kLine);
        break;
    case Pic::ArrowRight:
        p.Line(0.08, 0.5, 0.7, 0.5, 2, kLine);
        DrawArrowHead(p, 0.7, 0.5, 1, 0, 0.25, kLine);
        break;
    case Pic::ArrowDown:
        p.Line(0.5, 0.08, 0.5, 0.7, 2, kLine);
        DrawArrowHead(p, 0.5, 0.7, 0, 1, 0.25, kLine);
        break;
    case Pic::Page:
        p.Box(0.15, 0.05, 0.85, 0.95, kWhite);
        p.Box(0.3, 0.2, 0.7, 0.6, kBlue);
        break;
    case Pic::PageLandscape:
        p.Box(0.05, 0.15, 0.95, 0.85, kWhite);
        p.Box(0.25, 0.3, 0.65, 0.6, kBlue);
        break;
    case Pic::Strip:
        for (int i = 0; i < 6; ++i)
            p.Box(0.02 + i * 0.16, 0.2, 0.16 + i * 0.16, 0.8, 2 + i % 5);
        break;
    case Pic::Bars:
        for (int i = 0; i < 4; ++i)
            p.Rect(0.1 + i * 0.22, 0.9 - 0.2 * (i + 1), 0.25 + i * 0.22, 0.9, kBlue + i % 3);
        break;
    }
}

// ---- what an entry shows

// The artwork of an entry. Pictograms serve many tables; the other kinds belong to one or two tables each.
enum class Art {
    Pictogram, // value: the Pic
    Cursor, // value: the cursor's pair (picture 2k, mask 2k + 1)
    ScrollArrow, // value: 0 up, 1 down
    Glyph, // value: the character of the bitmap font
    Fill, // value: the ink that covers the whole entry
    Plate, // the whole face of a toolbar button
    Strip, // value: the inks spread across the width
    Caption, // value: the caption's text, see kCaptions
    FileCard, // value: the file's number, shown as a letter
    Segments, // value: the segments that are lit
    TrayPrinter, // the printer with its state dot in the accent colour
    TrayBar,
    ToneBar, // a bar in the accent colour
    ChannelDisc, // a disc in the accent colour
    ContrastDisc, // value: 0 a disc halved in two near greys, 1 halved in black and white
    ToneDisc, // a disc in the accent colour, filling the entry
    MiniLayout, // value: the page's anchor
    PageLayoutSheet, // sheets: value is the option the picture shows
    NestingSheet,
    MarksSheet,
    CollectionSheet,
    CropMarksSheet,
    FooterSheet,
    WorldMap,
    Title, // value: the font scale of the program's name
};

// What an entry draws: a kind of artwork and its number.
struct Motif {
    // Not explicit: the tables list their pictograms as they are.
    Motif(Pic pic)
        : art(Art::Pictogram)
        , value(static_cast<int>(pic))
    {
    }
    Motif(Art kind, int number = 0)
        : art(kind)
        , value(number)
    {
    }
    Art art;
    int value;
};

// How a motif is turned into an entry's inks.
enum class Face {
    Picture, // the motif as drawn
    Pressed, // the motif on a grey plate: a pressed toolbar button
    Silhouette, // ink 1 wherever the motif has ink, 0 elsewhere: a mask
    Rim, // the silhouette grown by a pixel, so that a cursor keeps the white rim around its ink
};

// ---- cursors: black ink with a white rim, and masks that keep ink and rim

void CursorArrow(Canvas& c, int x, int y)
{
    c.Polygon({ { x - 0.5, y - 0.5 }, { x - 0.5, y + 11.5 }, { x + 2.5, y + 8.5 }, { x + 5, y + 13 }, { x + 7, y + 12 },
                  { x + 4.7, y + 7.5 }, { x + 8.5, y + 7.5 } },
        1);
}

void CursorDoubleArrow(Canvas& c, double x0, double y0, double x1, double y1)
{
    c.Line(x0, y0, x1, y1, 1.6, 1);
    const double dx = x1 - x0, dy = y1 - y0, length = std::sqrt(dx * dx + dy * dy);
    const double ux = dx / length, uy = dy / length;
    for (int end = 0; end < 2; ++end) {
        const double x = end ? x1 : x0, y = end ? y1 : y0, sx = end ? ux : -ux, sy = end ? uy : -uy;
        c.Polygon({ { x + sx * 1.5, y + sy * 1.5 }, { x - sx * 3 - sy * 3.5, y - sy * 3 + sx * 3.5 },
                      { x - sx * 3 + sy * 3.5, y - sy * 3 - sx * 3.5 } },
            1);
    }
}

void CursorMagnifier(Canvas& c, int sign)
{
    c.Ring(6, 6, 5, 1.6, 1);
    c.Line(9.5, 9.5, 14, 14, 2.2, 1);
    if (sign != 0)
        c.Line(4, 6, 8, 6, 1, 1);
    if (sign > 0)
        c.Line(6, 4, 6, 8, 1, 1);
}

void CursorCropSign(Canvas& c, int x, int y)
{
    c.Line(x + 1, y, x + 1, y + 4, 1, 1);
    c.Line(x + 1, y + 4, x + 5, y + 4, 1, 1);
    c.Line(x, y + 1, x + 4, y + 1, 1, 1);
    c.Line(x + 4, y + 1, x + 4, y + 5, 1, 1);
}

void CursorHand(Canvas& c, bool open)
{
    c.Rect(4, 8, 10, 6, 1);
    if (open) {
        for (int i = 0; i < 4; ++i)
            c.Rect(4 + i * 2 + (i > 1 ? 1 : 0), 2 + (i == 0 || i == 3 ? 2 : 0), 2, 7, 1);
        c.Line(3, 9, 1, 6, 1.6, 1);
    } else {
        for (int i = 0; i < 4; ++i)
            c.Rect(4 + i * 2 + (i > 1 ? 1 : 0), 6, 2, 3, 1);
    }
}

// The ink of cursor pair k (picture 2k, mask 2k + 1).
void CursorInk(Canvas& c, int pair)
{
    switch (pair) {
    case 0:
        CursorArrow(c, 1, 1);
        break;
    case 1:
    case 2:
    case 3:
        CursorMagnifier(c, pair == 1 ? 1 : pair == 2 ? -1 : 0);
        break;
    case 4:
    case 5:
        CursorHand(c, pair == 4);
        break;
    case 6:
    case 7:
    case 22:
        CursorArrow(c, 1, 1);
        c.Line(10, 12.5, 15, 12.5, 1.2, 1);
        if (pair == 6)
            c.Line(12.5, 10, 12.5, 15, 1.2, 1);
        if (pair == 7)
            c.Frame(10, 10, 6, 6, 1);
        break;
    case 8:
    case 12:
        CursorDoubleArrow(c, 2, 6, 14, 6);
        break;
    case 9:
    case 13:
        CursorDoubleArrow(c, 7, 1, 7, 13);
        break;
    case 10:
    case 14:
        CursorDoubleArrow(c, 3, 2, 13, 12);
        break;
    case 11:
    case 15:
        CursorDoubleArrow(c, 13, 2, 3, 12);
        break;
    case 16:
        c.Ring(8, 7, 6, 1.6, 1);
        c.Rect(9, 0, 7, 7, 0);
        c.Polygon({ { 8, -1 }, { 13, 1.5 }, { 8, 4.5 } }, 1);
        break;
    case 17:
        c.Line(7, 0, 7, 15, 1, 1);
        c.Line(0, 7, 15, 7, 1, 1);
        break;
    case 18:
        c.Line(0, 7, 15, 7, 1, 1);
        CursorDoubleArrow(c, 7, 1, 7, 13);
        break;
    case 19:
        c.Line(7, 0, 7, 15, 1, 1);
        CursorDoubleArrow(c, 1, 7, 13, 7);
        break;
    case 20:
    case 23:
        c.Rect(1, 2, 2, 11, 1);
        c.Line(4, 7, 12, 7, 1.6, 1);
        c.Polygon(
            { { pair == 20 ? 15.0 : 3.0, 7 }, { pair == 20 ? 10.0 : 8.0, 2.5 }, { pair == 20 ? 10.0 : 8.0, 11.5 } }, 1);
        break;
    case 21:
    case 24:
        c.Rect(13, 2, 2, 11, 1);
        c.Line(3, 7, 11, 7, 1.6, 1);
        c.Polygon(
            { { pair == 21 ? 0.0 : 12.0, 7 }, { pair == 21 ? 5.0 : 7.0, 2.5 }, { pair == 21 ? 5.0 : 7.0, 11.5 } }, 1);
        break;
    case 25:
        c.Rect(2, 1, 11, 2, 1);
        c.Line(7, 4, 7, 12, 1.6, 1);
        c.Polygon({ { 7, 3 }, { 2.5, 8 }, { 11.5, 8 } }, 1);
        break;
    case 26:
        c.Rect(2, 13, 11, 2, 1);
        c.Line(7, 3, 7, 11, 1.6, 1);
        c.Polygon({ { 7, 12 }, { 2.5, 7 }, { 11.5, 7 } }, 1);
        break;
    case 32:
        CursorCropSign(c, 4, 4);
        c.Line(5, 2, 5, 9, 1.4, 1);
        c.Line(5, 9, 13, 9, 1.4, 1);
        c.Line(2, 5, 10, 5, 1.4, 1);
        c.Line(10, 5, 10, 13, 1.4, 1);
        break;
    default:
        c.Disc(7.5, 7.5, 3, 1);
        break;
    }
    if (pair >= 12 && pair <= 15)
        CursorCropSign(c, 10, 10);
}

// The ink grown by one pixel in every direction: ink and its rim.
Canvas Dilated(const Canvas& ink)
{
    Canvas grown(ink.Width(), ink.Height(), 2);
    for (int y = 0; y < ink.Height(); ++y)
        for (int x = 0; x < ink.Width(); ++x)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx >= 0 && sy >= 0 && sx < ink.Width() && sy < ink.Height() && ink.At(sx, sy))
                        grown.Set(x, y, 1);
                }
    return grown;
}

// ---- page illustrations (68 x 96): a sheet with pages placed as the option shows

enum SheetInk { kSheetBack = 0, kSheetLine = 1, kSheetPaper = 2, kSheetPage = 3, kSheetMark = 4 };

void CropMarksAround(Canvas& c, int x, int y, int w, int h, int style)
{
    const int len = 4 + style % 3;
    const int gap = 1 + style % 2;
    for (int corner = 0; corner < 4; ++corner) {
        const int cx = corner % 2 ? x + w - 1 : x, cy = corner / 2 ? y + h - 1 : y;
        const int sx = corner % 2 ? 1 : -1, sy = corner / 2 ? 1 : -1;
        for (int i = gap; i < gap + len; ++i) {
            c.Set(cx + sx * i, cy, kSheetMark);
            c.Set(cx, cy + sy * i, kSheetMark);
        }
    }
}

void DrawSheet(Canvas& c, Art sheet, int index)
{
    c.Fill(kSheetBack);
    const int sx = 6, sy = 4, sw = c.Width() - 12, sh = c.Height() - 8;
    c.Rect(sx, sy, sw, sh, kSheetPaper);
    c.Frame(sx, sy, sw, sh, kSheetLine);
    switch (sheet) {
    case Art::PageLayoutSheet: {
        const bool landscape = index >= 9;
        const int pw = landscape ? 34 : 24, ph = landscape ? 24 : 34;
        const int anchor = index % 9;
        const int px = sx + 4 + (anchor % 3) * (sw - 8 - pw) / 2;
        const int py = sy + 4 + (anchor / 3) * (sh - 8 - ph) / 2;
        c.Rect(px, py, pw, ph, kSheetPage);
        c.Frame(px, py, pw, ph, kSheetLine);
        break;
    }
    case Art::NestingSheet: {
        const int count = index + 2;
        int x = sx + 4, y = sy + 4, rowHeight = 0;
        for (int i = 0; i < count; ++i) {
            const int pw = 12 + (i * 7 + index * 3) % 14, ph = 10 + (i * 5 + index) % 16;
            if (x + pw > sx + sw - 4) {
                x = sx + 4;
                y += rowHeight + 3;
                rowHeight = 0;
            }
            if (y + ph > sy + sh - 4)
                break;
            c.Rect(x, y, pw, ph, kSheetPage);
            c.Frame(x, y, pw, ph, kSheetLine);
            x += pw + 3;
            rowHeight = std::max(rowHeight, ph);
        }
        break;
    }
    case Art::MarksSheet:
    case Art::CropMarksSheet: {
        const int pw = 30, ph = 44, px = sx + (sw - pw) / 2, py = sy + (sh - ph) / 2;
        c.Rect(px, py, pw, ph, kSheetPage);
        if (index > 0 || sheet == Art::CropMarksSheet)
            CropMarksAround(c, px, py, pw, ph, index);
        if (sheet == Art::MarksSheet && index >= 2)
            c.Rect(px, py + ph + 6, pw, 4, kSheetMark);
        break;
    }
    case Art::CollectionSheet: {
        if (index == 0)
            break;
        const int cols = 1 + index % 3, rows = 1 + (index + 1) / 3 % 4;
        const int pw = (sw - 8 - (cols - 1) * 3) / cols, ph = std::min(24, (sh - 8 - (rows - 1) * 3) / rows);
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k) {
                const int x = sx + 4 + k * (pw + 3), y = sy + 4 + r * (ph + 3);
                c.Rect(x, y, pw, ph, kSheetPage);
                c.Frame(x, y, pw, ph, kSheetLine);
            }
        break;
    }
    case Art::FooterSheet: {
        const int pw = 36, ph = 50, px = sx + (sw - pw) / 2, py = sy + 8;
        c.Rect(px, py, pw, ph, kSheetPage);
        const int fy = py + ph + 4;
        c.Rect(px, fy, pw, 6, index % 2 ? kSheetMark : kSheetLine);
        for (int i = 0; i < index % 8; ++i)
            c.Rect(px + i * 4, fy + 9, 3, 3, kSheetPage + i % 2);
        break;
    }
    default:
        break;
    }
}

void DrawWorldMap(Canvas& c)
{
    c.Fill(0);
    // Rough continents as filled outlines on a 360 x 147 equirectangular grid.
    const std::vector<Points> lands = {
        { { 20, 20 }, { 110, 15 }, { 125, 40 }, { 100, 60 }, { 85, 75 }, { 70, 62 }, { 40, 45 } }, // North America
        { { 85, 78 }, { 110, 82 }, { 125, 95 }, { 110, 130 }, { 100, 140 }, { 92, 110 } }, // South America
        { { 165, 22 }, { 215, 15 }, { 205, 40 }, { 180, 45 }, { 165, 40 } }, // Europe
        { { 165, 50 }, { 205, 48 }, { 220, 70 }, { 205, 110 }, { 190, 115 }, { 178, 85 }, { 160, 72 } }, // Africa
        { { 210, 15 }, { 330, 18 }, { 345, 40 }, { 310, 70 }, { 280, 80 }, { 250, 65 }, { 225, 55 },
            { 210, 40 } }, // Asia
        { { 295, 95 }, { 330, 92 }, { 340, 115 }, { 310, 120 } }, // Australia
    };
    for (const Points& land : lands)
        c.Polygon(land, 1);
    for (int y = 0; y < c.Height(); y += 15)
        for (int x = 0; x < c.Width(); x += 2)
            if (c.At(x, y) == 0)
                c.Set(x, y, 2);
}

// ---- the artwork of single tables

void DrawScrollArrow(Canvas& c, bool up)
{
    if (up)
        c.Polygon({ { 7.5, 4 }, { 12.5, 10.5 }, { 2.5, 10.5 } }, 1);
    else
        c.Polygon({ { 2.5, 5 }, { 12.5, 5 }, { 7.5, 11.5 } }, 1);
}

void DrawGlyph(Canvas& c, char character)
{
    const std::vector<std::string>& rows = BitmapFontGlyph(character);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#')
                c.Set(static_cast<int>(x), static_cast<int>(y), 1);
}

void DrawStrip(Canvas& c, int inks)
{
    for (int x = 0; x < c.Width(); ++x)
        c.Rect(x, 0, 1, c.Height(), x * inks / std::max(1, c.Width()));
}

// The preview's hints, one per language: first "no job selected", then "loading preview".
const char* const kCaptions[18] = { "No job selected", "Kein Auftrag gewaehlt", "Ningun trabajo seleccionado",
    "Aucun travail selectionne", "Nessun lavoro selezionato", "No job selected", "No job selected", "No job selected",
    "No job selected", "Loading preview", "Vorschau wird geladen", "Cargando vista previa", "Chargement de l'apercu",
    "Caricamento anteprima", "Loading preview", "Loading preview", "Loading preview", "Loading preview" };

void DrawCaption(Canvas& c, const std::string& text)
{
    c.Fill(0);
    const int width = Canvas::TextWidth(text, 1);
    c.Text(std::max(0, (c.Width() - width) / 2), 4, text, 1, 1);
}

// A document with a band in the accent colour (ink 8) carrying the file's letter.
void DrawFileCard(Canvas& c, int number)
{
    DrawPictogram(c, Pic::Document);
    c.Rect(7, 20, 18, 8, 8);
    c.Text(13, 20, std::string(1, static_cast<char>('A' + number)), 1, kWhite);
}

void DrawSegments(Canvas& c, int lit)
{
    c.Fill(0);
    c.Frame(0, 0, 32, 9, 1);
    for (int i = 0; i < 5; ++i)
        c.Rect(2 + i * 6, 2, 5, 5, i < lit ? 2 + i % 4 : 0);
}

void DrawMiniLayout(Canvas& c, int anchor)
{
    c.Frame(0, 0, 10, 10, 1);
    c.Rect(2 + (anchor % 3) * 2, 2 + (anchor / 3) * 2, 3, 3, 1);
}

void DrawTitle(Canvas& c, int scale)
{
    for (int y = 0; y < c.Height(); ++y)
        c.Rect(0, y, c.Width(), 1, 15 - y * 15 / std::max(1, c.Height() - 1));
    const std::string title = "QEL Palindo";
    const int width = Canvas::TextWidth(title, scale);
    // The about box writes its notices over the middle of its picture and its version below them: there the
    // title stands in the top band, clear of both.
    const bool aboutBox = c.Height() >= 400;
    const int top = aboutBox ? c.Height() / 6 : (c.Height() - 8 * scale) / 2;
    c.Text((c.Width() - width) / 2, top, title, scale, 16);
}

// Inks 2 to 5: black, dark grey, light grey, white. The left half of the disc takes the darker ink.
void DrawContrastDisc(Canvas& c, bool high)
{
    const int dark = high ? 2 : 3;
    const int light = high ? 5 : 4;
    Pen p(c);
    p.Disc(0.5, 0.5, 0.48, 1);
    p.Disc(0.5, 0.5, 0.38, dark);
    const int middle = c.Width() / 2;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = middle; x < c.Width(); ++x)
            if (c.At(x, y) == dark)
                c.Set(x, y, light);
}

void PaintMotif(Canvas& c, const Motif& motif)
{
    switch (motif.art) {
    case Art::Pictogram:
        DrawPictogram(c, static_cast<Pic>(motif.value));
        break;
    case Art::Cursor:
        CursorInk(c, motif.value);
        break;
    case Art::ScrollArrow:
        DrawScrollArrow(c, motif.value == 0);
        break;
    case Art::Glyph:
        DrawGlyph(c, static_cast<char>(motif.value));
        break;
    case Art::Fill:
        c.Fill(motif.value);
        break;
    case Art::Plate:
        Pen(c).Rect(0.02, 0.02, 0.98, 0.98, 1);
        break;
    case Art::Strip:
        DrawStrip(c, motif.value);
        break;
    case Art::Caption:
        DrawCaption(c, kCaptions[motif.value]);
        break;
    case Art::FileCard:
        DrawFileCard(c, motif.value);
        break;
    case Art::Segments:
        DrawSegments(c, motif.value);
        break;
    case Art::TrayPrinter:
        DrawPictogram(c, Pic::Printer);
        c.Disc(12, 12, 3.4, 8);
        break;
    case Art::TrayBar:
        c.Fill(0);
        c.Rect(1, 1, 12, 2, 1);
        break;
    case Art::ToneBar:
        c.Rect(1, 1, 5, 10, 1);
        break;
    case Art::ChannelDisc:
        c.Disc(6.5, 6.5, 6.2, 1);
        c.Disc(6.5, 6.5, 5.2, 2);
        break;
    case Art::ContrastDisc:
        DrawContrastDisc(c, motif.value != 0);
        break;
    case Art::ToneDisc: {
        Pen p(c);
        p.Disc(0.5, 0.5, 0.48, 1);
        p.Disc(0.5, 0.5, 0.40, 2);
        break;
    }
    case Art::MiniLayout:
        DrawMiniLayout(c, motif.value);
        break;
    case Art::PageLayoutSheet:
    case Art::NestingSheet:
    case Art::MarksSheet:
    case Art::CollectionSheet:
    case Art::CropMarksSheet:
    case Art::FooterSheet:
        DrawSheet(c, motif.art, motif.value);
        break;
    case Art::WorldMap:
        DrawWorldMap(c);
        break;
    case Art::Title:
        DrawTitle(c, motif.value);
        break;
    }
}

// The motif drawn on a canvas of the same size with every ink it has.
Canvas DrawnAlone(const Canvas& like, const Motif& motif)
{
    Canvas full(like.Width(), like.Height(), 32);
    PaintMotif(full, motif);
    return full;
}

// Ink 1 where the motif paints, 0 elsewhere.
void DrawSilhouette(Canvas& canvas, const Motif& motif)
{
    const Canvas full = DrawnAlone(canvas, motif);
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            canvas.Set(x, y, full.At(x, y) != kBack ? 1 : 0);
}

// A rounded square behind the motif.
void DrawPressed(Canvas& c, const Motif& motif)
{
    Pen(c).Box(0.02, 0.02, 0.98, 0.98, kGrey);
    const Canvas inner = DrawnAlone(c, motif);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (inner.At(x, y) != kBack)
                c.Set(x, y, inner.At(x, y));
}

void DrawRim(Canvas& c, const Motif& motif)
{
    Canvas ink(c.Width(), c.Height(), 2);
    DrawSilhouette(ink, motif);
    const Canvas shape = Dilated(ink);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            c.Set(x, y, shape.At(x, y));
}

void PaintFace(Canvas& c, const Motif& motif, Face face)
{
    switch (face) {
    case Face::Picture:
        PaintMotif(c, motif);
        break;
    case Face::Pressed:
        DrawPressed(c, motif);
        break;
    case Face::Silhouette:
        DrawSilhouette(c, motif);
        break;
    case Face::Rim:
        DrawRim(c, motif);
        break;
    }
}

// ---- the tables as data

// How the entries of one role are drawn and stored.
struct Role {
    Role(Face kind, std::vector<wxColour> inks, int xpmColours = 0, std::optional<wxColour> maskColour = std::nullopt)
        : face(kind)
        , palette(std::move(inks))
        , colours(xpmColours)
        , mask(std::move(maskColour))
    {
    }
    Face face;
    std::vector<wxColour> palette; // ink -> colour; kNone is transparent (XPM only)
    int colours; // stored as XPM with this many colours; 0 stores raw RGB bytes
    std::optional<wxColour> mask; // raw RGB only
};

// A stretch of a table whose entries follow one pattern: with n roles, entry k of the run shows motif k / n in
// role k % n. An entry that leaves its table's pattern is a run of its own.
struct Run {
    int first; // the table index of the run's first entry
    wxSize size;
    std::vector<Motif> motifs;
    std::vector<Role> roles;
    std::vector<int> colours = {}; // per entry where the format changes entry by entry: overrides the role's
    std::vector<wxColour> accents = {}; // one more palette colour for entry k: accents[k % accents.size()]

    int Count() const { return static_cast<int>(motifs.size() * roles.size()); }
};

// Resource ids under which windows ask for entries too: ids firstId .. lastId are entries firstIndex onwards.
struct Alias {
    int firstId;
    int lastId;
    int firstIndex;
};

struct TableSpec {
    std::vector<Run> runs; // in index order, without gaps
    std::vector<Alias> aliases = {};
};

std::vector<Motif> Series(Art art, int first, int count)
{
    std::vector<Motif> motifs;
    for (int i = 0; i < count; ++i)
        motifs.emplace_back(art, first + i);
    return motifs;
}

std::vector<Motif> Repeat(const Motif& motif, int count)
{
    return std::vector<Motif>(static_cast<size_t>(count), motif);
}

std::vector<Motif> Glyphs(const std::string& characters)
{
    std::vector<Motif> motifs;
    for (char character : characters)
        motifs.emplace_back(Art::Glyph, static_cast<unsigned char>(character));
    return motifs;
}

Role Picture(std::vector<wxColour> palette, int colours = 0)
{
    return { Face::Picture, std::move(palette), colours };
}

Role Masked(const wxColour& mask, Face face = Face::Picture)
{
    return { face, IconPalette(mask, 8), 0, mask };
}

// A mask of the motif: XPM with `colours` colours, or raw RGB with 0.
Role Silhouette(int colours)
{
    return { Face::Silhouette, MaskPalette(), colours };
}

// Icons on a transparent ground: XPM with `colours` colours.
Role Clear(int colours)
{
    return Picture(IconPalette(kNone, colours), colours);
}

TableSpec CursorTable()
{
    const wxSize size(16, 16);
    const std::vector<Role> inkAndMask { Picture({ *wxWHITE, *wxBLACK }, 2), { Face::Rim, MaskPalette(), 2 } };
    return { {
                 { 0, size, Series(Art::Cursor, 0, 17), inkAndMask },
                 // The thin cross is all black; its mask alone gives the shape, so the mask keeps no rim.
                 { 34, size, { { Art::Fill, 0 } }, { Picture({ *wxBLACK }, 1) } },
                 { 35, size, { { Art::Cursor, 17 } }, { Silhouette(2) } },
                 { 36, size, Series(Art::Cursor, 18, 9), inkAndMask },
                 { 54, size, Series(Art::ScrollArrow, 0, 2), { Picture({ kNone, wxColour(96, 96, 96) }, 2) } },
                 { 56, size, Series(Art::Cursor, 28, 5), inkAndMask },
             },
        { { BuiltinImageId::FirstCursorImage, BuiltinImageId::LastCursorImage, 0 } } };
}

// Glyph masks of the canvas font, its textures and its hints.
TableSpec PreviewTable()
{
    const Role glyph = Picture(MaskPalette(), 2);
    const Role white = Picture({ *wxWHITE }, 1);
    const Role ramp = Picture(GreyRamp(16));
    const Motif blank(Art::Fill, 0);
    const std::vector<wxColour> lockPalette { *wxWHITE, kDarkInk, wxColour(49, 106, 197), wxColour(224, 112, 32) };
    return { {
                 { 0, { 33, 33 }, { Pic::Page }, { Masked(kMask221), Picture(IconPalette(*wxWHITE, 8)) } },
                 { 2, { 16, 16 }, { Pic::Lock }, { Picture(lockPalette, 4), Silhouette(2) } },
                 { 4, { 512, 32 }, { { Art::Strip, 19 } }, { Picture(GreyRamp(19), 19), Picture(GreyRamp(19)) } },
                 { 6, { 128, 32 }, { { Art::Strip, 19 } }, { Picture(GreyRamp(19), 19) } },
                 { 7, { 128, 32 }, { { Art::Fill, 1 } }, { Picture(MaskPalette()) } },
                 { 8, { 8, 8 }, { blank }, { white } },
                 { 9, { 16, 8 }, { blank }, { white } },
                 { 10, { 8, 8 }, Glyphs("0123456789.-_/:="), { glyph } },
                 { 26, { 16, 8 }, Glyphs("%"), { glyph } },
                 // The point of the "j" sits between the "j" and the "k".
                 { 27, { 8, 8 },
                     Glyphs("abcdefghij\x7f"
                            "klmnopqrstuvwxyz"),
                     { glyph } },
                 // The symbols of the control characters 1 to 6 stand twice each.
                 { 54, { 8, 8 }, Glyphs("\x01\x01\x02\x02\x03\x03\x04\x04\x05\x05\x06\x06"), { glyph } },
                 { 66, { 8, 8 }, Glyphs("ABCDEFGHIJKLMNOPQRSTUV"), { glyph } },
                 { 88, { 16, 8 }, Glyphs("W"), { glyph } },
                 { 89, { 8, 8 }, Glyphs("XYZ"), { glyph } },
                 { 92, { 128, 16 }, Repeat({ Art::Strip, 16 }, 2), { ramp } },
                 { 94, { 256, 16 }, Repeat({ Art::Strip, 16 }, 5), { ramp } },
                 { 99, { 128, 16 }, Repeat({ Art::Strip, 16 }, 2), { ramp } },
                 { 101, { 8, 8 }, { blank }, { white } },
                 { 102, { 16, 8 }, { blank }, { white } },
                 // Each hint, then its mask.
                 { 103, { 256, 16 }, Series(Art::Caption, 0, 18),
                     { Picture({ wxColour(60, 60, 60), wxColour(235, 235, 235) }), Picture(MaskPalette()) } },
                 { 139, { 8, 8 }, Glyphs("\x07\x08\x09\x0b"), { glyph } },
             },
        { { BuiltinImageId::FirstPreviewImage, BuiltinImageId::LastPreviewImage, 0 } } };
}

TableSpec MessageIconTable()
{
    return { { { 0, { 48, 48 }, { Pic::Question }, { Masked(kMask221) } } } };
}

TableSpec AboutBoxTable()
{
    const Role rgb = Picture(TitlePalette());
    return { {
        { 0, { 625, 490 }, { { Art::Title, 6 } }, { rgb } },
        { 1, { 641, 564 }, { { Art::Title, 6 } }, { rgb } },
        { 2, { 212, 28 }, { { Art::Title, 2 } }, { rgb } },
        { 3, { 243, 28 }, { { Art::Title, 2 } }, { rgb } },
        { 4, { 273, 28 }, { { Art::Title, 2 } }, { rgb } },
        { 5, { 109, 23 }, { { Art::Title, 2 } }, { Picture(TitlePalette(), 17) } },
    } };
}

TableSpec WorldMapTable()
{
    const wxSize size(360, 147);
    return { {
        { 0, size, { Art::WorldMap },
            { Picture({ wxColour(70, 110, 170), wxColour(110, 160, 90), wxColour(90, 130, 190) }) } },
        { 1, size, { { Art::Fill, 1 } }, { Picture(MaskPalette()) } },
    } };
}

// Small icons of the property pages.
TableSpec PageTable()
{
    const Role framed = Masked(kMaskPage);
    // The colour adjustment channels: one disc each in the channel's colour.
    const std::vector<wxColour> channels { wxColour(0, 174, 239), wxColour(236, 0, 140), wxColour(255, 236, 0),
        wxColour(35, 31, 32), wxColour(220, 30, 30), wxColour(30, 170, 60), wxColour(30, 80, 220),
        wxColour(128, 128, 128), wxColour(250, 250, 250) };
    return {
        {
            { 0, { 13, 15 },
                { Pic::Page, Pic::PageLandscape, Pic::ArrowRight, Pic::ArrowDown, Pic::Move, Pic::Transform },
                { Clear(5) } },
            { 6, { 15, 15 }, { Pic::Rotate, Pic::Refresh }, { Clear(7) } },
            { 8, { 23, 11 }, { Pic::ArrowRight }, { Clear(6) } },
            { 9, { 11, 23 }, { Pic::ArrowDown }, { Clear(6) } },
            { 10, { 16, 16 }, { Pic::Warning, Pic::Info }, { framed } },
            { 12, { 13, 15 },
                { Pic::Page, Pic::PageLandscape, Pic::Page, Pic::PageLandscape, Pic::Page, Pic::PageLandscape,
                    Pic::Page, Pic::PageLandscape },
                { Clear(5) } },
            { 20, { 15, 15 }, { Pic::Chain }, { framed } },
            { 21, { 17, 16 }, { Pic::Info }, { framed } },
            { 22, { 7, 18 }, { Pic::Bars }, { framed } },
            { 23, { 7, 18 }, Repeat(Pic::Bars, 3), { Clear(22) }, { 20, 22, 15 } },
            { 26, { 21, 15 }, { Pic::Strip }, { framed } },
            { 27, { 14, 14 }, Repeat(Art::ChannelDisc, 9), { Picture({ kNone, kDarkInk }, 3) }, {}, channels },
            // Contrast: low, then high.
            { 36, { 14, 14 }, { { Art::ContrastDisc, 0 }, { Art::ContrastDisc, 1 } },
                { Picture(
                    { kNone, kDarkInk, *wxBLACK, wxColour(112, 112, 112), wxColour(176, 176, 176), *wxWHITE }, 6) } },
            { 38, { 14, 14 }, { Pic::Swatch, Pic::Colours, Pic::Colours, Pic::Crosshair }, { Clear(11) },
                { 8, 8, 11, 4 } },
            { 42, { 9, 10 }, { Pic::Info }, { Clear(22) } },
            { 43, { 10, 11 }, { Pic::ArrowRight }, { framed } },
            { 44, { 12, 13 }, { Pic::ArrowDown }, { framed } },
            // The ends of the grayscale tint slider, each followed by its alpha mask: warm gray, cool gray.
            { 45, { 16, 16 }, Repeat({ Art::ToneDisc }, 2), { Picture({ kFace, kDarkInk }), Silhouette(0) }, {},
                { wxColour(168, 150, 124), wxColour(168, 150, 124), wxColour(122, 140, 168),
                    wxColour(122, 140, 168) } },
        },
    };
}

TableSpec InfoPageTable()
{
    const Role line = Picture({ wxColour(220, 30, 30) }, 1);
    return { {
        { 0, { 24, 24 }, { Pic::Info, Pic::Warning, Pic::Preview }, { Clear(24) }, { 7, 7, 24 } },
        { 3, { 12, 12 }, { Pic::Check }, { Clear(2) } },
        { 4, { 16, 16 }, { Pic::Document, Pic::Folder, Pic::Printer, Pic::Colours }, { Clear(22) },
            { 22, 20, 20, 22 } },
        { 8, { 12, 12 }, { Pic::Check, Pic::Cancel }, { Masked(kMask221) } },
        { 10, { 16, 16 }, { Pic::Crosshair }, { Clear(2) } },
        { 11, { 9, 9 }, { Pic::Check }, { Clear(2) } },
        { 12, { 12, 12 }, { Pic::ArrowRight, Pic::ArrowDown }, { Clear(2) } },
        { 14, { 12, 2 }, { { Art::Fill, 0 } }, { line } },
        { 15, { 2, 12 }, { { Art::Fill, 0 } }, { line } },
    } };
}

TableSpec FileInfoTable()
{
    const std::vector<wxColour> bands { wxColour(220, 40, 40), wxColour(40, 120, 220), wxColour(40, 160, 80),
        wxColour(230, 140, 20), wxColour(140, 60, 180), wxColour(90, 90, 90), wxColour(0, 160, 170) };
    return { { { 0, { 32, 32 }, Series(Art::FileCard, 0, 21), { Masked(kMask221) }, {}, bands } } };
}

TableSpec FileInfoExtraTable()
{
    return { {
        { 0, { 32, 9 }, Series(Art::Segments, 0, 6), { Picture(IconPalette(kFace, 8)) }, { 4, 0, 6, 8, 0, 7 } },
        { 6, { 27, 24 }, { Pic::Info }, { Masked(kMask221) } },
    } };
}

// The printer in its four states, then the connection bar; twice.
TableSpec TrayIconTable()
{
    const std::vector<wxColour> states { wxColour(150, 150, 150), wxColour(210, 40, 40), wxColour(40, 180, 60),
        wxColour(230, 140, 20) };
    const Role bar = Picture({ wxColour(40, 40, 40), wxColour(60, 200, 60) });
    const Motif printer(Art::TrayPrinter);
    return { {
        { 0, { 16, 16 }, Repeat(printer, 4), { Masked(kMask221) }, {}, states },
        { 4, { 14, 4 }, { Art::TrayBar }, { bar } },
        { 5, { 16, 16 }, Repeat(printer, 4), { Masked(kMask221) }, {}, states },
        { 9, { 14, 4 }, { Art::TrayBar }, { bar } },
    } };
}

TableSpec ControlStripTable()
{
    const wxColour tones[] = { wxColour(0, 174, 239), wxColour(236, 0, 140), wxColour(255, 236, 0),
        wxColour(35, 31, 32), wxColour(120, 120, 120), wxColour(220, 30, 30), wxColour(30, 170, 60) };
    const wxSize size(7, 12);
    auto solid = [&](int index) { return Run { index, size, { { Art::Fill, 0 } }, { Picture({ tones[index] }, 1) } }; };
    auto framed = [&](int index) {
        return Run { index, size, { Art::ToneBar }, { Picture({ kDarkInk, tones[index] }, 2) } };
    };
    return { {
        solid(0),
        framed(1),
        framed(2),
        framed(3),
        solid(4),
        framed(5),
        solid(6),
        { 7, { 39, 21 }, { Pic::Strip }, { Masked(kMask221) } },
    } };
}

// ---- the page illustration tables

const wxSize kSheetSize(68, 96);

TableSpec SheetTable(Art sheet, int count)
{
    return { { { 0, kSheetSize, Series(sheet, 0, count), { Picture(SheetPalette(), 5) } } } };
}

TableSpec PageLayoutSmallTable()
{
    return { { { 0, { 10, 10 }, Series(Art::MiniLayout, 0, 8), { Picture({ *wxWHITE, kDarkInk }, 2) } } } };
}

TableSpec MarksTable()
{
    return { { { 0, kSheetSize, Series(Art::MarksSheet, 0, 5), { Picture(SheetPalette()) }, { 5, 0, 0, 0, 0 } } } };
}

TableSpec CollectionTable()
{
    return { {
        { 0, kSheetSize, { Art::CollectionSheet }, { Picture({ *wxWHITE, kDarkInk }, 2) } },
        { 1, kSheetSize, Series(Art::CollectionSheet, 1, 14), { Picture(SheetPalette(), 5) } },
    } };
}

TableSpec FooterTable()
{
    return { { { 0, kSheetSize, Series(Art::FooterSheet, 0, 16), { Picture(SheetPalette()) },
        { 5, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0 } } } };
}

// ---- toolbars and page books: each tool's picture in several roles

// Each tool: its face, its disabled face, its pressed face and its mask.
TableSpec MainToolBarTable()
{
    return { { { 0, { 32, 32 },
        { Pic::Import, Pic::Trash, Pic::Disk, Pic::Printer, Pic::Preview, Pic::Export, Pic::Cancel, Pic::NewCollection,
            Pic::Refresh, Pic::Gear, Pic::Wand },
        { Masked(kMask221), { Face::Picture, GreyedPalette(kMask221), 0, kMask221 }, Masked(kMask221, Face::Pressed),
            Silhouette(2) } } } };
}

// Each tool: two faces, its pressed face and its mask; the formats vary tool by tool.
TableSpec PreviewToolBarTable()
{
    const wxSize size(24, 24);
    const Role face = Picture(IconPalette(kFace, 16));
    const Role pressed { Face::Pressed, IconPalette(wxColour(200, 200, 200), 16) };
    return { {
        { 0, size, { Pic::Magnifier, Pic::Transform, Pic::Crop, Pic::Move, Pic::Crosshair },
            { face, face, pressed, Silhouette(0) }, { 0, 0, 0, 0, 9, 6, 11, 8, 0, 0, 0, 2, 0, 0, 0, 0, 13, 7, 15, 2 } },
        // The mask of the whole button.
        { 20, size, { Art::Plate }, { Picture(MaskPalette(), 2) } },
    } };
}

// The page buttons: a dark face, a light face and the mask.
TableSpec PreviewToolBar2Table()
{
    return { { { 0, { 24, 24 }, { Pic::First, Pic::Previous, Pic::Next, Pic::Last },
        { Picture({ kFace, kDarkInk, wxColour(34, 74, 138) }, 3),
            Picture({ kFace, kDarkInk, wxColour(49, 106, 197) }, 3), Silhouette(2) } } } };
}

TableSpec PreviewToolBar3Table()
{
    const wxSize size(24, 24);
    const Role face = Picture(IconPalette(kFace, 8));
    return { {
        { 0, size, { Pic::Maximize, Pic::FullScreen }, { face, face, Silhouette(2) } },
        { 6, size, Repeat(Pic::Swatch, 5), { face }, { 5, 6, 6, 6, 6 } },
        { 11, size, { Pic::Swatch }, { Silhouette(2) } },
    } };
}

// The page books show icon k on page k: General or Info, Layout, Color, Print, Verify; each with its mask.
TableSpec ListBookTable()
{
    const wxSize size(32, 32);
    return { {
        { 0, size, { Pic::Gear, Pic::Layout, Pic::Colours, Pic::Printer },
            { Picture(IconPalette(kFace, 8)), Silhouette(0) } },
        { 8, size, { Pic::Check }, { Masked(kMaskListBook), Silhouette(2) } },
    } };
}

const TableSpec& Spec(BuiltinTable table)
{
    static const std::map<BuiltinTable, TableSpec> specs = {
        { BuiltinTable::Cursor, CursorTable() },
        { BuiltinTable::Preview, PreviewTable() },
        { BuiltinTable::MessageIcon, MessageIconTable() },
        { BuiltinTable::AboutBox, AboutBoxTable() },
        { BuiltinTable::WorldMap, WorldMapTable() },
        { BuiltinTable::Page, PageTable() },
        { BuiltinTable::InfoPage, InfoPageTable() },
        { BuiltinTable::FileInfo, FileInfoTable() },
        { BuiltinTable::FileInfoExtra, FileInfoExtraTable() },
        { BuiltinTable::PageLayout, SheetTable(Art::PageLayoutSheet, 16) },
        { BuiltinTable::PageLayoutSmall, PageLayoutSmallTable() },
        { BuiltinTable::TrayIcon, TrayIconTable() },
        { BuiltinTable::Nesting, SheetTable(Art::NestingSheet, 8) },
        { BuiltinTable::Marks, MarksTable() },
        { BuiltinTable::PreviewToolBar, PreviewToolBarTable() },
        { BuiltinTable::PreviewToolBar2, PreviewToolBar2Table() },
        { BuiltinTable::PreviewToolBar3, PreviewToolBar3Table() },
        { BuiltinTable::Collection, CollectionTable() },
        { BuiltinTable::CropMarks, SheetTable(Art::CropMarksSheet, 10) },
        { BuiltinTable::Footer, FooterTable() },
        { BuiltinTable::MainToolBar, MainToolBarTable() },
        { BuiltinTable::ControlStrip, ControlStripTable() },
        { BuiltinTable::ListBook, ListBookTable() },
    };
    static const TableSpec none {};
    auto found = specs.find(table);
    return found == specs.end() ? none : found->second;
}

int ResolveIndex(const TableSpec& spec, int indexOrId)
{
    for (const Alias& alias : spec.aliases)
        if (indexOrId >= alias.firstId && indexOrId <= alias.lastId)
            return alias.firstIndex + indexOrId - alias.firstId;
    return indexOrId;
}

const Run* FindRun(const TableSpec& spec, int index)
{
    for (const Run& run : spec.runs)
        if (index >= run.first && index < run.first + run.Count())
            return &run;
    return nullptr;
}

// ---- one entry, as its table describes it

struct Entry {
    BuiltinImageInfo info;
    std::vector<wxColour> palette; // ink -> colour; kNone is transparent (XPM only)
    Motif motif { Art::Fill };
    Face face = Face::Picture;
};

// Every table goes through here: the entry an index or id names, as its table's description gives it.
Entry TableEntry(BuiltinTable table, int indexOrId)
{
    const TableSpec& spec = Spec(table);
    const int index = ResolveIndex(spec, indexOrId);
    const Run* run = FindRun(spec, index);
    if (run == nullptr)
        return {};
    const size_t k = static_cast<size_t>(index - run->first);
    const Role& role = run->roles[k % run->roles.size()];
    Entry entry;
    entry.motif = run->motifs[k / run->roles.size()];
    entry.face = role.face;
    entry.palette = role.palette;
    if (!run->accents.empty())
        entry.palette.push_back(run->accents[k % run->accents.size()]);
    const int colours = k < run->colours.size() ? run->colours[k] : role.colours;
    BuiltinImageInfo& info = entry.info;
    info.valid = true;
    info.index = index;
    info.width = run->size.GetWidth();
    info.height = run->size.GetHeight();
    info.xpm = colours > 0;
    if (info.xpm) {
        // An XPM declares exactly its colours: a longer palette is cut, a shorter one padded with grey.
        info.colours = colours;
        entry.palette.resize(static_cast<size_t>(colours), wxColour(128, 128, 128));
    } else if (role.mask) {
        info.hasMask = true;
        info.maskColour = *role.mask;
    }
    return entry;
}

// ---- the stored data: built once per entry and kept

// An entry is kept as its inks, one byte a pixel, and each ink's colour: a third of its RGB bytes, the text of an
// XPM entry not at all. An image or a bitmap made of it has the colours filled in; the XPM text is written again
// when asked for.
struct Stored {
    BuiltinImageInfo info;
    std::vector<uint8_t> pixels; // the ink of each pixel, row by row
    std::vector<unsigned char> inks; // three bytes per ink; none: every pixel black
    // XPM entries: the palette of the text, and what the decoder gave for its colour table: each colour's pixel
    // value (the inks), the mask colour it chose for the transparent ink and the palette. Not decoded: the images
    // come from the text.
    std::vector<wxColour> xpmPalette;
    bool xpmDecoded = false;
    bool xpmMask = false;
    unsigned char xpmMaskRgb[3] = { 0, 0, 0 };
    std::vector<unsigned char> xpmPaletteRed, xpmPaletteGreen, xpmPaletteBlue;
};

const char kXpmCodes[] = " .+@#$%&*=-;>,')!~{]^/(_:<[}|1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::string XpmColour(const wxColour& colour)
{
    if (colour == kNone)
        return "None";
    return wxString::Format("#%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue()).ToStdString();
}

// The XPM text of the entry: the header, its colours, then its rows.
std::vector<std::string> XpmLines(const Stored& stored)
{
    const int w = stored.info.width, h = stored.info.height;
    std::vector<std::string> lines;
    lines.push_back(wxString::Format("%d %d %d 1", w, h, stored.info.colours).ToStdString());
    for (size_t i = 0; i < stored.xpmPalette.size(); ++i)
        lines.push_back(std::string(1, kXpmCodes[i]) + " c " + XpmColour(stored.xpmPalette[i]));
    for (int y = 0; y < h; ++y) {
        std::string row(static_cast<size_t>(w), ' ');
        for (int x = 0; x < w; ++x)
            row[static_cast<size_t>(x)] = kXpmCodes[stored.pixels[static_cast<size_t>(y * w + x)]];
        lines.push_back(row);
    }
    return lines;
}

wxImage ImageOfXpmText(const std::vector<std::string>& lines)
{
    std::vector<const char*> pointers;
    for (const std::string& line : lines)
        pointers.push_back(line.c_str());
    return wxImage(pointers.data());
}

// Decoding the XPM text pixel by pixel is the costly part of making a bitmap of it. Only the colour table is
// decoded, as a picture of one row holding each colour once: the decoder then gives each colour's pixel value,
// the mask colour it chooses for the transparent ink and the palette as it would for the whole picture. Without
// that, the text is decoded on each use.
void DecodeXpm(Stored& stored)
{
    const int colours = stored.info.colours;
    if (colours < 1 || static_cast<size_t>(colours) != stored.xpmPalette.size())
        return;
    std::vector<std::string> lines;
    lines.push_back(wxString::Format("%d 1 %d 1", colours, colours).ToStdString());
    for (int i = 0; i < colours; ++i)
        lines.push_back(std::string(1, kXpmCodes[i]) + " c " + XpmColour(stored.xpmPalette[static_cast<size_t>(i)]));
    lines.push_back(std::string(kXpmCodes, static_cast<size_t>(colours)));
    const wxImage table = ImageOfXpmText(lines);
    if (!table.IsOk() || table.HasAlpha() || table.GetWidth() != colours)
        return;
    stored.inks.assign(table.GetData(), table.GetData() + colours * 3);
    stored.xpmDecoded = true;
    stored.xpmMask = table.HasMask();
    if (stored.xpmMask) {
        stored.xpmMaskRgb[0] = table.GetMaskRed();
        stored.xpmMaskRgb[1] = table.GetMaskGreen();
        stored.xpmMaskRgb[2] = table.GetMaskBlue();
    }
    const wxPalette& palette = table.GetPalette();
    for (int i = 0; palette.IsOk() && i < palette.GetColoursCount(); ++i) {
        unsigned char red = 0, green = 0, blue = 0;
        palette.GetRGB(i, &red, &green, &blue);
        stored.xpmPaletteRed.push_back(red);
        stored.xpmPaletteGreen.push_back(green);
        stored.xpmPaletteBlue.push_back(blue);
    }
}

std::shared_ptr<const Stored> BuildStored(BuiltinTable table, int indexOrId)
{
    const Entry entry = TableEntry(table, indexOrId);
    if (!entry.info.valid)
        return nullptr;
    auto stored = std::make_shared<Stored>();
    stored->info = entry.info;
    // XPM inks are limited to the declared colours; RGB inks to the palette.
    const int inks = entry.info.xpm ? entry.info.colours : static_cast<int>(entry.palette.size());
    Canvas canvas(entry.info.width, entry.info.height, inks);
    PaintFace(canvas, entry.motif, entry.face);
    stored->pixels = canvas.Pixels();
    if (entry.info.xpm) {
        stored->xpmPalette = entry.palette;
        DecodeXpm(*stored);
        return stored;
    }
    // The palette's bytes once, rather than three calls into the colour class for each pixel.
    for (const wxColour& colour : entry.palette) {
        stored->inks.push_back(colour.Red());
        stored->inks.push_back(colour.Green());
        stored->inks.push_back(colour.Blue());
    }
    return stored;
}

// Pictures of this many pixels and more (the about box's, the world map) are drawn once in a long while and
// hold hundreds of kilobytes each: they are built again when asked for rather than kept for the program's life.
constexpr size_t kKeptPixelsLimit = 32 * 1024;

bool KeptInStore(const Stored& stored)
{
    return stored.pixels.size() < kKeptPixelsLimit;
}

struct Store {
    std::mutex mutex;
    std::map<std::pair<int, int>, std::shared_ptr<const Stored>> pictures;
};

Store& TheStore()
{
    static Store store;
    return store;
}

std::pair<int, int> StoreKey(BuiltinTable table, int indexOrId)
{
    return { static_cast<int>(table), ResolveIndex(Spec(table), indexOrId) };
}

std::shared_ptr<const Stored> GetStored(BuiltinTable table, int indexOrId)
{
    Store& store = TheStore();
    const std::pair<int, int> key = StoreKey(table, indexOrId);
    std::lock_guard<std::mutex> lock(store.mutex);
    auto found = store.pictures.find(key);
    if (found != store.pictures.end())
        return found->second;
    std::shared_ptr<const Stored> stored = BuildStored(table, indexOrId);
    if (stored && KeptInStore(*stored))
        store.pictures.emplace(key, stored);
    return stored;
}

// The entry's pixels in their colours.
wxImage ImageOfInks(const Stored& stored)
{
    wxImage image(stored.info.width, stored.info.height, stored.inks.empty());
    if (stored.inks.empty() || !image.IsOk())
        return image;
    const size_t lastInk = stored.inks.size() / 3 - 1;
    unsigned char* out = image.GetData();
    for (const uint8_t pixel : stored.pixels) {
        const unsigned char* ink = &stored.inks[std::min<size_t>(pixel, lastInk) * 3];
        out = std::copy(ink, ink + 3, out);
    }
    return image;
}

wxImage XpmImageOf(const Stored& stored)
{
    if (!stored.xpmDecoded)
        return ImageOfXpmText(XpmLines(stored));
    wxImage image = ImageOfInks(stored);
    if (stored.xpmMask)
        image.SetMaskColour(stored.xpmMaskRgb[0], stored.xpmMaskRgb[1], stored.xpmMaskRgb[2]);
    if (!stored.xpmPaletteRed.empty())
        image.SetPalette(wxPalette(static_cast<int>(stored.xpmPaletteRed.size()), stored.xpmPaletteRed.data(),
            stored.xpmPaletteGreen.data(), stored.xpmPaletteBlue.data()));
    return image;
}

// A new image of the entry: changing it leaves the stored entry alone.
wxImage ImageOf(const Stored& stored)
{
    if (stored.info.xpm)
        return XpmImageOf(stored);
    wxImage image = ImageOfInks(stored);
    if (stored.info.hasMask)
        image.SetMaskColour(
            stored.info.maskColour.Red(), stored.info.maskColour.Green(), stored.info.maskColour.Blue());
    return image;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

BuiltinImageInfo GetBuiltinImageInfo(BuiltinTable table, int indexOrId)
{
    std::shared_ptr<const Stored> stored = GetStored(table, indexOrId);
    return stored ? stored->info : BuiltinImageInfo();
}

bool IsBuiltinImageKept(BuiltinTable table, int indexOrId)
{
    Store& store = TheStore();
    const std::pair<int, int> key = StoreKey(table, indexOrId);
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.pictures.count(key) != 0;
}

wxImage BuiltinImage(BuiltinTable table, int indexOrId)
{
    std::shared_ptr<const Stored> stored = GetStored(table, indexOrId);
    if (!stored)
        return wxImage();
    return ImageOf(*stored);
}

std::vector<std::string> BuiltinXpmText(BuiltinTable table, int indexOrId)
{
    std::shared_ptr<const Stored> stored = GetStored(table, indexOrId);
    return stored && stored->info.xpm ? XpmLines(*stored) : std::vector<std::string>();
}

wxBitmap BuiltinBitmap(BuiltinTable table, int indexOrId)
{
    std::shared_ptr<const Stored> stored = GetStored(table, indexOrId);
    if (!stored)
        return wxBitmap();
    return wxBitmap(ImageOf(*stored));
}

wxBitmap CursorBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::Cursor, index);
}
wxBitmap PreviewBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::Preview, index);
}
wxBitmap MessageIconBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::MessageIcon, index);
}
wxBitmap WorldMapBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::WorldMap, index);
}
wxBitmap PageBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::Page, index);
}
wxBitmap InfoPageBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::InfoPage, index);
}
wxBitmap FileInfoBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::FileInfo, index);
}
wxBitmap FileInfoExtraBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::FileInfoExtra, index);
}
wxBitmap PageLayoutBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::PageLayout, index);
}
wxBitmap PageLayoutSmallBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::PageLayoutSmall, index);
}
wxBitmap TrayIconBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::TrayIcon, index);
}
wxBitmap PreviewToolBarBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::PreviewToolBar, index);
}
wxBitmap PreviewToolBarBitmaps2(int index)
{
    return BuiltinBitmap(BuiltinTable::PreviewToolBar2, index);
}
wxBitmap PreviewToolBarBitmaps3(int index)
{
    return BuiltinBitmap(BuiltinTable::PreviewToolBar3, index);
}
wxBitmap CollectionBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::Collection, index);
}
wxBitmap CropMarksBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::CropMarks, index);
}
wxBitmap FooterBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::Footer, index);
}
wxBitmap MainToolBarBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::MainToolBar, index);
}
wxBitmap ControlStripBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::ControlStrip, index);
}
wxBitmap ListBookBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::ListBook, index);
}

const std::vector<std::string>& BitmapFontGlyph(char character)
{
    static const std::map<char, std::vector<std::string>> glyphs = [] {
        std::map<char, std::vector<std::string>> table;
        for (const GlyphDef& glyph : kGlyphs)
            table[glyph.character] = std::vector<std::string>(std::begin(glyph.rows), std::end(glyph.rows));
        return table;
    }();
    static const std::vector<std::string> none;
    auto found = glyphs.find(character);
    return found == glyphs.end() ? none : found->second;
}
