#include "controls/BuiltinImages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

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

// ---- the entries

// Colour of "transparent" in an XPM palette.
const wxColour kNone(1, 2, 3, 0);
const wxColour kMask221(221, 221, 221);
const wxColour kMaskPage(212, 208, 200);
const wxColour kMaskListBook(236, 233, 216);

struct Entry {
    BuiltinImageInfo info;
    std::vector<wxColour> palette; // index -> colour; kNone is transparent (XPM only)
    std::function<void(Canvas&)> paint;
};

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

std::vector<wxColour> MaskPalette()
{
    return { *wxBLACK, *wxWHITE };
}

Entry Xpm(int w, int h, int colours, std::vector<wxColour> palette, std::function<void(Canvas&)> paint)
{
    Entry e;
    e.info.valid = true;
    e.info.xpm = true;
    e.info.width = w;
    e.info.height = h;
    e.info.colours = colours;
    palette.resize(static_cast<size_t>(colours), wxColour(128, 128, 128));
    e.palette = std::move(palette);
    e.paint = std::move(paint);
    return e;
}

Entry Rgb(
    int w, int h, std::vector<wxColour> palette, std::function<void(Canvas&)> paint, const wxColour* mask = nullptr)
{
    Entry e;
    e.info.valid = true;
    e.info.xpm = false;
    e.info.width = w;
    e.info.height = h;
    e.info.hasMask = mask != nullptr;
    if (mask != nullptr)
        e.info.maskColour = *mask;
    e.palette = std::move(palette);
    e.paint = std::move(paint);
    return e;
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

// Ink where the pictogram paints, for alpha masks: white on black.
void DrawSilhouette(Canvas& canvas, const std::function<void(Canvas&)>& picture)
{
    Canvas full(canvas.Width(), canvas.Height(), 32);
    picture(full);
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            canvas.Set(x, y, full.At(x, y) != kBack ? 1 : 0);
}

std::function<void(Canvas&)> PicPainter(Pic pic)
{
    return [pic](Canvas& c) { DrawPictogram(c, pic); };
}

std::function<void(Canvas&)> MaskPainter(Pic pic)
{
    return [pic](Canvas& c) { DrawSilhouette(c, PicPainter(pic)); };
}

// A rounded square behind a pictogram: the "pressed" face of the preview toolbar.
std::function<void(Canvas&)> PressedPainter(Pic pic)
{
    return [pic](Canvas& c) {
        Pen p(c);
        p.Box(0.02, 0.02, 0.98, 0.98, kGrey);
        Canvas inner(c.Width(), c.Height(), 32);
        DrawPictogram(inner, pic);
        for (int y = 0; y < c.Height(); ++y)
            for (int x = 0; x < c.Width(); ++x)
                if (inner.At(x, y) != kBack)
                    c.Set(x, y, inner.At(x, y));
    };
}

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

Entry CursorEntry(int index)
{
    if (index >= 9000)
        index -= 9000;
    if (index < 0 || index > 65)
        return {};
    if (index == 34)
        return Xpm(16, 16, 1, { *wxBLACK }, [](Canvas& c) { c.Fill(0); });
    if (index == 54 || index == 55) {
        const bool up = index == 54;
        return Xpm(16, 16, 2, { kNone, wxColour(96, 96, 96) }, [up](Canvas& c) {
            if (up)
                c.Polygon({ { 7.5, 4 }, { 12.5, 10.5 }, { 2.5, 10.5 } }, 1);
            else
                c.Polygon({ { 2.5, 5 }, { 12.5, 5 }, { 7.5, 11.5 } }, 1);
        });
    }
    const int pair = index / 2;
    if (index % 2 == 0) {
        return Xpm(16, 16, 2, { *wxWHITE, *wxBLACK }, [pair](Canvas& c) { CursorInk(c, pair); });
    }
    return Xpm(16, 16, 2, MaskPalette(), [pair](Canvas& c) {
        Canvas ink(16, 16, 2);
        CursorInk(ink, pair);
        const Canvas shape = pair == 17 ? ink : Dilated(ink);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                c.Set(x, y, shape.At(x, y));
    });
}

// ---- the preview table: glyph masks of the canvas font and its textures

char GlyphCharacterOfPreviewIndex(int index)
{
    if (index >= 10 && index <= 19)
        return static_cast<char>('0' + index - 10);
    switch (index) {
    case 20:
        return '.';
    case 21:
        return '-';
    case 22:
        return '_';
    case 23:
        return '/';
    case 24:
        return ':';
    case 25:
        return '=';
    case 26:
        return '%';
    case 37:
        return '\x7f';
    default:
        break;
    }
    if (index >= 27 && index <= 36)
        return static_cast<char>('a' + index - 27);
    if (index >= 38 && index <= 53)
        return static_cast<char>('k' + index - 38);
    if (index >= 54 && index <= 65)
        return static_cast<char>(1 + (index - 54) / 2); // control symbols 1 to 6 (odd ids; even ids alike)
    if (index >= 66 && index <= 91)
        return static_cast<char>('A' + index - 66);
    if (index >= 139 && index <= 141)
        return static_cast<char>(7 + index - 139);
    if (index == 142)
        return '\x0b';
    return 0;
}

const char* const kHintTexts[9]
    = { "No job selected", "Kein Auftrag gewaehlt", "Ningun trabajo seleccionado", "Aucun travail selectionne",
          "Nessun lavoro selezionato", "No job selected", "No job selected", "No job selected", "No job selected" };
const char* const kLoadingTexts[9]
    = { "Loading preview", "Vorschau wird geladen", "Cargando vista previa", "Chargement de l'apercu",
          "Caricamento anteprima", "Loading preview", "Loading preview", "Loading preview", "Loading preview" };

std::function<void(Canvas&)> CaptionPainter(const std::string& text, bool mask)
{
    return [text, mask](Canvas& c) {
        c.Fill(0);
        const int width = Canvas::TextWidth(text, 1);
        c.Text(std::max(0, (c.Width() - width) / 2), 4, text, 1, 1);
        wxUnusedVar(mask);
    };
}

std::function<void(Canvas&)> StripPainter(int colours)
{
    return [colours](Canvas& c) {
        for (int x = 0; x < c.Width(); ++x)
            c.Rect(x, 0, 1, c.Height(), x * colours / std::max(1, c.Width()));
    };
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

Entry PreviewEntry(int index)
{
    if (index >= 9066)
        index -= 9066;
    if (index < 0 || index > 142)
        return {};
    const std::vector<wxColour> lockPalette { *wxWHITE, wxColour(64, 64, 64), wxColour(49, 106, 197),
        wxColour(224, 112, 32) };
    if (const char ch = GlyphCharacterOfPreviewIndex(index); ch != 0) {
        const int width = (index == 26 || index == 88) ? 16 : 8;
        return Xpm(width, 8, 2, MaskPalette(), [ch](Canvas& c) {
            const std::vector<std::string>& rows = BitmapFontGlyph(ch);
            for (size_t y = 0; y < rows.size(); ++y)
                for (size_t x = 0; x < rows[y].size(); ++x)
                    if (rows[y][x] == '#')
                        c.Set(static_cast<int>(x), static_cast<int>(y), 1);
        });
    }
    switch (index) {
    case 0:
        return Rgb(33, 33, IconPalette(kMask221, 8), PicPainter(Pic::Page), &kMask221);
    case 1:
        return Rgb(33, 33, IconPalette(*wxWHITE, 8), PicPainter(Pic::Page));
    case 2:
        return Xpm(16, 16, 4, lockPalette, [](Canvas& c) { DrawPictogram(c, Pic::Lock); });
    case 3:
        return Xpm(16, 16, 2, MaskPalette(), MaskPainter(Pic::Lock));
    case 4:
        return Xpm(512, 32, 19, GreyRamp(19), StripPainter(19));
    case 5:
        return Rgb(512, 32, GreyRamp(19), StripPainter(19));
    case 6:
        return Xpm(128, 32, 19, GreyRamp(19), StripPainter(19));
    case 7:
        return Rgb(128, 32, MaskPalette(), [](Canvas& c) { c.Fill(1); });
    case 8:
    case 101:
        return Xpm(8, 8, 1, { *wxWHITE }, [](Canvas& c) { c.Fill(0); });
    case 9:
    case 102:
        return Xpm(16, 8, 1, { *wxWHITE }, [](Canvas& c) { c.Fill(0); });
    default:
        break;
    }
    if (index == 92 || index == 93 || index == 99 || index == 100)
        return Rgb(128, 16, GreyRamp(16), StripPainter(16));
    if (index >= 94 && index <= 98)
        return Rgb(256, 16, GreyRamp(16), StripPainter(16));
    if (index >= 103 && index <= 138) {
        const int offset = index - 103;
        const bool second = offset >= 18;
        const int language = (offset % 18) / 2;
        const bool mask = offset % 2 == 1;
        const std::string text = second ? kLoadingTexts[language] : kHintTexts[language];
        if (mask)
            return Rgb(256, 16, MaskPalette(), CaptionPainter(text, true));
        return Rgb(256, 16, { wxColour(60, 60, 60), wxColour(235, 235, 235) }, CaptionPainter(text, false));
    }
    return {};
}

// ---- page illustrations (68 x 96): a sheet with pages placed as the option shows

enum class Sheet { PageLayout, Nesting, Marks, Collection, CropMarks, Footer };

enum SheetInk { kSheetBack = 0, kSheetLine = 1, kSheetPaper = 2, kSheetPage = 3, kSheetMark = 4 };

std::vector<wxColour> SheetPalette()
{
    return { wxColour(200, 200, 200), wxColour(64, 64, 64), *wxWHITE, wxColour(111, 151, 214), wxColour(224, 112, 32) };
}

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

void DrawSheet(Canvas& c, Sheet sheet, int index)
{
    c.Fill(kSheetBack);
    const int sx = 6, sy = 4, sw = c.Width() - 12, sh = c.Height() - 8;
    c.Rect(sx, sy, sw, sh, kSheetPaper);
    c.Frame(sx, sy, sw, sh, kSheetLine);
    switch (sheet) {
    case Sheet::PageLayout: {
        const bool landscape = index >= 9;
        const int pw = landscape ? 34 : 24, ph = landscape ? 24 : 34;
        const int anchor = index % 9;
        const int px = sx + 4 + (anchor % 3) * (sw - 8 - pw) / 2;
        const int py = sy + 4 + (anchor / 3) * (sh - 8 - ph) / 2;
        c.Rect(px, py, pw, ph, kSheetPage);
        c.Frame(px, py, pw, ph, kSheetLine);
        break;
    }
    case Sheet::Nesting: {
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
    case Sheet::Marks:
    case Sheet::CropMarks: {
        const int pw = 30, ph = 44, px = sx + (sw - pw) / 2, py = sy + (sh - ph) / 2;
        c.Rect(px, py, pw, ph, kSheetPage);
        if (index > 0 || sheet == Sheet::CropMarks)
            CropMarksAround(c, px, py, pw, ph, index);
        if (sheet == Sheet::Marks && index >= 2)
            c.Rect(px, py + ph + 6, pw, 4, kSheetMark);
        break;
    }
    case Sheet::Collection: {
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
    case Sheet::Footer: {
        const int pw = 36, ph = 50, px = sx + (sw - pw) / 2, py = sy + 8;
        c.Rect(px, py, pw, ph, kSheetPage);
        const int fy = py + ph + 4;
        c.Rect(px, fy, pw, 6, index % 2 ? kSheetMark : kSheetLine);
        for (int i = 0; i < index % 8; ++i)
            c.Rect(px + i * 4, fy + 9, 3, 3, kSheetPage + i % 2);
        break;
    }
    }
}

std::function<void(Canvas&)> SheetPainter(Sheet sheet, int index)
{
    return [sheet, index](Canvas& c) { DrawSheet(c, sheet, index); };
}

Entry SheetXpm(Sheet sheet, int index, int colours)
{
    std::vector<wxColour> palette = SheetPalette();
    if (colours < 5)
        palette = { *wxWHITE, wxColour(64, 64, 64) };
    return Xpm(68, 96, colours, palette, SheetPainter(sheet, index));
}

Entry SheetRgb(Sheet sheet, int index)
{
    return Rgb(68, 96, SheetPalette(), SheetPainter(sheet, index));
}

// ---- small icons of the property pages

std::vector<wxColour> PagePalette(int count, bool transparent)
{
    return IconPalette(transparent ? kNone : wxColour(236, 236, 236), count);
}

Entry PageEntry(int index)
{
    if (index == 10954)
        index = 25;
    if (index < 0 || index > 48)
        return {};
    auto xpm = [](int w, int h, int colours, Pic pic) {
        return Xpm(w, h, colours, PagePalette(colours, true), PicPainter(pic));
    };
    auto rgb = [](int w, int h, Pic pic, bool mask) {
        return Rgb(w, h, IconPalette(mask ? kMaskPage : wxColour(236, 236, 236), 8), PicPainter(pic),
            mask ? &kMaskPage : nullptr);
    };
    static const Pic smallPages[]
        = { Pic::Page, Pic::PageLandscape, Pic::ArrowRight, Pic::ArrowDown, Pic::Move, Pic::Transform };
    if (index <= 5)
        return xpm(13, 15, 5, smallPages[index]);
    if (index <= 7)
        return xpm(15, 15, 7, index == 6 ? Pic::Rotate : Pic::Refresh);
    if (index == 8)
        return xpm(23, 11, 6, Pic::ArrowRight);
    if (index == 9)
        return xpm(11, 23, 6, Pic::ArrowDown);
    if (index <= 11)
        return rgb(16, 16, index == 10 ? Pic::Warning : Pic::Info, true);
    if (index <= 19)
        return xpm(13, 15, 5, (index % 2) ? Pic::PageLandscape : Pic::Page);
    if (index == 20)
        return rgb(15, 15, Pic::Chain, true);
    if (index == 21)
        return rgb(17, 16, Pic::Info, true);
    if (index == 22)
        return rgb(7, 18, Pic::Bars, true);
    if (index <= 25)
        return xpm(7, 18, index == 23 ? 20 : index == 24 ? 22 : 15, Pic::Bars);
    if (index == 26)
        return rgb(21, 15, Pic::Strip, true);
    if (index <= 35) {
        // Colour adjustment channels: one disc in the channel's colour.
        static const wxColour channels[] = { wxColour(0, 174, 239), wxColour(236, 0, 140), wxColour(255, 236, 0),
            wxColour(35, 31, 32), wxColour(220, 30, 30), wxColour(30, 170, 60), wxColour(30, 80, 220),
            wxColour(128, 128, 128), wxColour(250, 250, 250) };
        const wxColour channel = channels[index - 27];
        return Xpm(14, 14, 3, { kNone, wxColour(64, 64, 64), channel }, [](Canvas& c) {
            c.Disc(6.5, 6.5, 6.2, 1);
            c.Disc(6.5, 6.5, 5.2, 2);
        });
    }
    if (index == 36)
        return xpm(14, 14, 5, Pic::Colours);
    if (index == 37 || index == 41)
        return xpm(14, 14, 4, index == 37 ? Pic::Check : Pic::Crosshair);
    if (index <= 39)
        return xpm(14, 14, 8, index == 38 ? Pic::Swatch : Pic::Colours);
    if (index == 40)
        return xpm(14, 14, 11, Pic::Colours);
    if (index == 42)
        return xpm(9, 10, 22, Pic::Info);
    if (index == 43)
        return rgb(10, 11, Pic::ArrowRight, true);
    if (index == 44)
        return rgb(12, 13, Pic::ArrowDown, true);
    if (index == 47)
        return rgb(16, 16, Pic::Colours, false);
    // 46 and 48 are the same picture.
    return rgb(16, 16, index == 45 ? Pic::Swatch : Pic::Layout, false);
}

Entry InfoPageEntry(int index)
{
    switch (index) {
    case 10974:
        index = 0;
        break;
    case 10975:
        index = 1;
        break;
    case 10971:
        index = 2;
        break;
    case 10955:
    case 10956:
    case 10957:
    case 10958:
        index = 4 + index - 10955;
        break;
    default:
        break;
    }
    if (index < 0 || index > 15)
        return {};
    auto xpm = [](int w, int h, int colours, Pic pic) {
        return Xpm(w, h, colours, IconPalette(kNone, colours), PicPainter(pic));
    };
    switch (index) {
    case 0:
        return xpm(24, 24, 7, Pic::Info);
    case 1:
        return xpm(24, 24, 7, Pic::Warning);
    case 2:
        return xpm(24, 24, 24, Pic::Preview);
    case 3:
        return xpm(12, 12, 2, Pic::Check);
    case 4:
        return xpm(16, 16, 22, Pic::Document);
    case 5:
    case 6:
        return xpm(16, 16, 20, index == 5 ? Pic::Folder : Pic::Printer);
    case 7:
        return xpm(16, 16, 22, Pic::Colours);
    case 8:
    case 9:
        return Rgb(12, 12, IconPalette(kMask221, 8), PicPainter(index == 8 ? Pic::Check : Pic::Cancel), &kMask221);
    case 10:
        return xpm(16, 16, 2, Pic::Crosshair);
    case 11:
        return xpm(9, 9, 2, Pic::Check);
    case 12:
    case 13:
        return xpm(12, 12, 2, index == 12 ? Pic::ArrowRight : Pic::ArrowDown);
    case 14:
        return Xpm(12, 2, 1, { wxColour(220, 30, 30) }, [](Canvas& c) { c.Fill(0); });
    default:
        return Xpm(2, 12, 1, { wxColour(220, 30, 30) }, [](Canvas& c) { c.Fill(0); });
    }
}

Entry FileInfoEntry(int index)
{
    if (index < 0 || index > 20)
        return {};
    static const wxColour bands[] = { wxColour(220, 40, 40), wxColour(40, 120, 220), wxColour(40, 160, 80),
        wxColour(230, 140, 20), wxColour(140, 60, 180), wxColour(90, 90, 90), wxColour(0, 160, 170) };
    std::vector<wxColour> palette = IconPalette(kMask221, 8);
    palette.push_back(bands[index % 7]);
    return Rgb(
        32, 32, palette,
        [index](Canvas& c) {
            DrawPictogram(c, Pic::Document);
            c.Rect(7, 20, 18, 8, 8);
            const std::string label(1, static_cast<char>('A' + index));
            c.Text(13, 20, label, 1, kWhite);
        },
        &kMask221);
}

Entry FileInfoExtraEntry(int index)
{
    if (index < 0 || index > 6)
        return {};
    if (index == 6)
        return Rgb(27, 24, IconPalette(kMask221, 8), PicPainter(Pic::Info), &kMask221);
    static const int colours[] = { 4, 0, 6, 8, 0, 7 };
    auto segments = [index](Canvas& c) {
        c.Fill(0);
        c.Frame(0, 0, 32, 9, 1);
        for (int i = 0; i < 5; ++i)
            c.Rect(2 + i * 6, 2, 5, 5, i < index ? 2 + i % 4 : 0);
    };
    std::vector<wxColour> palette = IconPalette(wxColour(236, 236, 236), 8);
    if (colours[index] == 0)
        return Rgb(32, 9, palette, segments);
    return Xpm(32, 9, colours[index], palette, segments);
}

Entry TrayIconEntry(int index)
{
    if (index < 0 || index > 9)
        return {};
    if (index == 4 || index == 9) {
        return Rgb(14, 4, { wxColour(40, 40, 40), wxColour(60, 200, 60) }, [](Canvas& c) {
            c.Fill(0);
            c.Rect(1, 1, 12, 2, 1);
        });
    }
    const int state = index % 5;
    static const wxColour states[]
        = { wxColour(150, 150, 150), wxColour(210, 40, 40), wxColour(40, 180, 60), wxColour(230, 140, 20) };
    std::vector<wxColour> palette = IconPalette(kMask221, 8);
    palette.push_back(states[state]);
    return Rgb(
        16, 16, palette,
        [](Canvas& c) {
            DrawPictogram(c, Pic::Printer);
            c.Disc(12, 12, 3.4, 8);
        },
        &kMask221);
}

Entry ControlStripEntry(int index)
{
    if (index >= 20001 && index <= 20007)
        index -= 20001;
    else if (index == 10977)
        index = 7;
    if (index < 0 || index > 7)
        return {};
    if (index == 7)
        return Rgb(39, 21, IconPalette(kMask221, 8), PicPainter(Pic::Strip), &kMask221);
    const bool single = index == 0 || index == 4 || index == 6;
    static const wxColour tones[] = { wxColour(0, 174, 239), wxColour(236, 0, 140), wxColour(255, 236, 0),
        wxColour(35, 31, 32), wxColour(120, 120, 120), wxColour(220, 30, 30), wxColour(30, 170, 60) };
    if (single)
        return Xpm(7, 12, 1, { tones[index] }, [](Canvas& c) { c.Fill(0); });
    return Xpm(7, 12, 2, { wxColour(64, 64, 64), tones[index] }, [](Canvas& c) { c.Rect(1, 1, 5, 10, 1); });
}

Entry MainToolBarEntry(int index)
{
    if (index < 0 || index > 43)
        return {};
    static const Pic tools[] = { Pic::Import, Pic::Trash, Pic::Disk, Pic::Printer, Pic::Preview, Pic::Export,
        Pic::Cancel, Pic::NewCollection, Pic::Refresh, Pic::Gear, Pic::Wand };
    const Pic pic = tools[index / 4];
    switch (index % 4) {
    case 0:
        return Rgb(32, 32, IconPalette(kMask221, 8), PicPainter(pic), &kMask221);
    case 1: {
        // The disabled face: the same picture in greys.
        std::vector<wxColour> palette { kMask221 };
        for (int i = 1; i < 8; ++i)
            palette.emplace_back(150 + 10 * (i % 3), 150 + 10 * (i % 3), 150 + 10 * (i % 3));
        return Rgb(32, 32, palette, PicPainter(pic), &kMask221);
    }
    case 2:
        return Rgb(32, 32, IconPalette(kMask221, 8), PressedPainter(pic), &kMask221);
    default:
        return Xpm(32, 32, 2, MaskPalette(), MaskPainter(pic));
    }
}

Entry PreviewToolBarEntry(int index)
{
    if (index < 0 || index > 20)
        return {};
    static const Pic tools[] = { Pic::Magnifier, Pic::Transform, Pic::Crop, Pic::Move, Pic::Crosshair };
    static const int xpmColours[21] = { 0, 0, 0, 0, 9, 6, 11, 8, 0, 0, 0, 2, 0, 0, 0, 0, 13, 7, 15, 2, 2 };
    std::function<void(Canvas&)> paint;
    std::vector<wxColour> palette;
    if (index == 20) {
        palette = MaskPalette();
        paint = [](Canvas& c) {
            Pen p(c);
            p.Rect(0.02, 0.02, 0.98, 0.98, 1);
        };
    } else {
        const Pic pic = tools[index / 4];
        switch (index % 4) {
        case 3:
            palette = MaskPalette();
            paint = MaskPainter(pic);
            break;
        case 2:
            palette = IconPalette(wxColour(200, 200, 200), 16);
            paint = PressedPainter(pic);
            break;
        default:
            palette = IconPalette(wxColour(236, 236, 236), 16);
            paint = PicPainter(pic);
            break;
        }
    }
    if (xpmColours[index] == 0)
        return Rgb(24, 24, palette, paint);
    return Xpm(24, 24, xpmColours[index], palette, paint);
}

Entry PreviewToolBar2Entry(int index)
{
    if (index < 0 || index > 11)
        return {};
    static const Pic tools[] = { Pic::First, Pic::Previous, Pic::Next, Pic::Last };
    const Pic pic = tools[index / 3];
    if (index % 3 == 2)
        return Xpm(24, 24, 2, MaskPalette(), MaskPainter(pic));
    std::vector<wxColour> palette { wxColour(236, 236, 236), wxColour(64, 64, 64),
        index % 3 == 0 ? wxColour(34, 74, 138) : wxColour(49, 106, 197) };
    return Xpm(24, 24, 3, palette, PicPainter(pic));
}

Entry PreviewToolBar3Entry(int index)
{
    if (index < 0 || index > 11)
        return {};
    const Pic pic = index < 3 ? Pic::Maximize : index < 6 ? Pic::FullScreen : Pic::Swatch;
    if (index == 2 || index == 5 || index == 11)
        return Xpm(24, 24, 2, MaskPalette(), MaskPainter(pic));
    const std::vector<wxColour> palette = IconPalette(wxColour(236, 236, 236), 8);
    if (index == 0 || index == 1 || index == 3 || index == 4)
        return Rgb(24, 24, palette, PicPainter(pic));
    return Xpm(24, 24, index == 6 ? 5 : 6, palette, PicPainter(pic));
}

Entry ListBookEntry(int index)
{
    if (index < 0 || index > 9)
        return {};
    // The page books show icon k on page k: General or Info, Layout, Color, Print, Verify.
    static const Pic pages[] = { Pic::Gear, Pic::Layout, Pic::Colours, Pic::Printer, Pic::Check };
    const Pic pic = pages[index / 2];
    if (index % 2 == 1) {
        if (index == 9)
            return Xpm(32, 32, 2, MaskPalette(), MaskPainter(pic));
        return Rgb(32, 32, MaskPalette(), MaskPainter(pic));
    }
    if (index == 8)
        return Rgb(32, 32, IconPalette(kMaskListBook, 8), PicPainter(pic), &kMaskListBook);
    return Rgb(32, 32, IconPalette(wxColour(236, 236, 236), 8), PicPainter(pic));
}

Entry MessageIconEntry(int index)
{
    if (index != 0)
        return {};
    return Rgb(48, 48, IconPalette(kMask221, 8), PicPainter(Pic::Question), &kMask221);
}

void DrawWorldMap(Canvas& c, bool mask)
{
    c.Fill(mask ? 1 : 0);
    if (mask)
        return;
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

Entry WorldMapEntry(int index)
{
    if (index < 0 || index > 1)
        return {};
    if (index == 1)
        return Rgb(360, 147, MaskPalette(), [](Canvas& c) { DrawWorldMap(c, true); });
    return Rgb(360, 147, { wxColour(70, 110, 170), wxColour(110, 160, 90), wxColour(90, 130, 190) },
        [](Canvas& c) { DrawWorldMap(c, false); });
}

Entry AboutBoxEntry(int index)
{
    static const int sizes[6][2] = { { 625, 490 }, { 641, 564 }, { 212, 28 }, { 243, 28 }, { 273, 28 }, { 109, 23 } };
    if (index < 0 || index > 5)
        return {};
    const int w = sizes[index][0], h = sizes[index][1];
    std::vector<wxColour> palette;
    for (int i = 0; i < 16; ++i)
        palette.emplace_back(30 + 6 * i, 50 + 8 * i, 90 + 9 * i);
    palette.emplace_back(255, 255, 255);
    auto paint = [index](Canvas& c) {
        for (int y = 0; y < c.Height(); ++y)
            c.Rect(0, y, c.Width(), 1, 15 - y * 15 / std::max(1, c.Height() - 1));
        const std::string title = index >= 2 ? "QEL Palindo" : "QEL Palindo";
        const int scale = index < 2 ? 6 : 2;
        const int width = Canvas::TextWidth(title, scale);
        c.Text((c.Width() - width) / 2, (c.Height() - 8 * scale) / 2, title, scale, 16);
    };
    if (index == 5)
        return Xpm(w, h, 17, palette, paint);
    return Rgb(w, h, palette, paint);
}

Entry IllustrationEntry(BuiltinTable table, int index)
{
    switch (table) {
    case BuiltinTable::PageLayout:
        return (index >= 0 && index <= 15) ? SheetXpm(Sheet::PageLayout, index, 5) : Entry {};
    case BuiltinTable::PageLayoutSmall:
        if (index < 0 || index > 7)
            return {};
        return Xpm(10, 10, 2, { *wxWHITE, wxColour(64, 64, 64) }, [index](Canvas& c) {
            c.Frame(0, 0, 10, 10, 1);
            const int x = 2 + (index % 3) * 2, y = 2 + (index / 3) * 2;
            c.Rect(x, y, 3, 3, 1);
        });
    case BuiltinTable::Nesting:
        return (index >= 0 && index <= 7) ? SheetXpm(Sheet::Nesting, index, 5) : Entry {};
    case BuiltinTable::Marks:
        if (index < 0 || index > 4)
            return {};
        return index == 0 ? SheetXpm(Sheet::Marks, 0, 5) : SheetRgb(Sheet::Marks, index);
    case BuiltinTable::Collection:
        if (index < 0 || index > 14)
            return {};
        return SheetXpm(Sheet::Collection, index, index == 0 ? 2 : 5);
    case BuiltinTable::CropMarks:
        return (index >= 0 && index <= 9) ? SheetXpm(Sheet::CropMarks, index, 5) : Entry {};
    case BuiltinTable::Footer:
        if (index < 0 || index > 15)
            return {};
        return (index == 0 || index == 8) ? SheetXpm(Sheet::Footer, index, 5) : SheetRgb(Sheet::Footer, index);
    default:
        return {};
    }
}

Entry FindEntry(BuiltinTable table, int index)
{
    switch (table) {
    case BuiltinTable::Cursor:
        return CursorEntry(index);
    case BuiltinTable::Preview:
        return PreviewEntry(index);
    case BuiltinTable::MessageIcon:
        return MessageIconEntry(index);
    case BuiltinTable::AboutBox:
        return AboutBoxEntry(index);
    case BuiltinTable::WorldMap:
        return WorldMapEntry(index);
    case BuiltinTable::Page:
        return PageEntry(index);
    case BuiltinTable::InfoPage:
        return InfoPageEntry(index);
    case BuiltinTable::FileInfo:
        return FileInfoEntry(index);
    case BuiltinTable::FileInfoExtra:
        return FileInfoExtraEntry(index);
    case BuiltinTable::TrayIcon:
        return TrayIconEntry(index);
    case BuiltinTable::PreviewToolBar:
        return PreviewToolBarEntry(index);
    case BuiltinTable::PreviewToolBar2:
        return PreviewToolBar2Entry(index);
    case BuiltinTable::PreviewToolBar3:
        return PreviewToolBar3Entry(index);
    case BuiltinTable::MainToolBar:
        return MainToolBarEntry(index);
    case BuiltinTable::ControlStrip:
        return ControlStripEntry(index);
    case BuiltinTable::ListBook:
        return ListBookEntry(index);
    default:
        return IllustrationEntry(table, index);
    }
}

// The resolved index of an id alias, for the entries' info.
int ResolveIndex(BuiltinTable table, int index)
{
    switch (table) {
    case BuiltinTable::Cursor:
        return index >= 9000 ? index - 9000 : index;
    case BuiltinTable::Preview:
        return index >= 9066 ? index - 9066 : index;
    case BuiltinTable::Page:
        return index == 10954 ? 25 : index;
    case BuiltinTable::InfoPage:
        switch (index) {
        case 10974:
            return 0;
        case 10975:
            return 1;
        case 10971:
            return 2;
        default:
            return (index >= 10955 && index <= 10958) ? index - 10955 + 4 : index;
        }
    case BuiltinTable::ControlStrip:
        if (index >= 20001 && index <= 20007)
            return index - 20001;
        return index == 10977 ? 7 : index;
    default:
        return index;
    }
}

// ---- the stored data: built once per entry and kept, never copied again

struct Stored {
    BuiltinImageInfo info;
    std::vector<std::string> xpmLines;
    std::vector<const char*> xpmPointers;
    std::vector<unsigned char> rgb;
};

const char kXpmCodes[] = " .+@#$%&*=-;>,')!~{]^/(_:<[}|1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::shared_ptr<const Stored> BuildStored(BuiltinTable table, int index)
{
    Entry entry = FindEntry(table, index);
    if (!entry.info.valid)
        return nullptr;
    auto stored = std::make_shared<Stored>();
    stored->info = entry.info;
    stored->info.index = ResolveIndex(table, index);
    const int w = entry.info.width, h = entry.info.height;
    const int colours = entry.info.xpm ? entry.info.colours : static_cast<int>(entry.palette.size());
    Canvas canvas(w, h, colours);
    entry.paint(canvas);
    if (entry.info.xpm) {
        stored->xpmLines.push_back(wxString::Format("%d %d %d 1", w, h, entry.info.colours).ToStdString());
        for (int i = 0; i < entry.info.colours; ++i) {
            const wxColour& colour = entry.palette[static_cast<size_t>(i)];
            const std::string value = colour == kNone
                ? std::string("None")
                : wxString::Format("#%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue()).ToStdString();
            stored->xpmLines.push_back(std::string(1, kXpmCodes[i]) + " c " + value);
        }
        for (int y = 0; y < h; ++y) {
            std::string row(static_cast<size_t>(w), ' ');
            for (int x = 0; x < w; ++x)
                row[static_cast<size_t>(x)] = kXpmCodes[canvas.At(x, y)];
            stored->xpmLines.push_back(row);
        }
        for (const std::string& line : stored->xpmLines)
            stored->xpmPointers.push_back(line.c_str());
    } else {
        stored->rgb.resize(static_cast<size_t>(w * h * 3));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const wxColour& colour = entry.palette[std::min<size_t>(canvas.At(x, y), entry.palette.size() - 1)];
                unsigned char* p = &stored->rgb[static_cast<size_t>((y * w + x) * 3)];
                p[0] = colour.Red();
                p[1] = colour.Green();
                p[2] = colour.Blue();
            }
    }
    return stored;
}

std::shared_ptr<const Stored> GetStored(BuiltinTable table, int index)
{
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::shared_ptr<const Stored>> store;
    const int resolved = ResolveIndex(table, index);
    const std::pair<int, int> key(static_cast<int>(table), resolved);
    std::lock_guard<std::mutex> lock(mutex);
    auto found = store.find(key);
    if (found != store.end())
        return found->second;
    std::shared_ptr<const Stored> stored = BuildStored(table, index);
    if (stored)
        store.emplace(key, stored);
    return stored;
}

// The image over the stored bytes (RGB: without copying them); callers must not change it.
wxImage ImageOverStored(const Stored& stored)
{
    if (stored.info.xpm)
        return wxImage(stored.xpmPointers.data());
    wxImage image(stored.info.width, stored.info.height, const_cast<unsigned char*>(stored.rgb.data()), true);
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

wxImage BuiltinImage(BuiltinTable table, int indexOrId)
{
    std::shared_ptr<const Stored> stored = GetStored(table, indexOrId);
    if (!stored)
        return wxImage();
    return ImageOverStored(*stored).Copy();
}

std::vector<std::string> BuiltinXpmText(BuiltinTable table, int indexOrId)
{
    std::shared_ptr<const Stored> stored = GetStored(table, indexOrId);
    return stored ? stored->xpmLines : std::vector<std::string>();
}

wxBitmap BuiltinBitmap(BuiltinTable table, int indexOrId)
{
    std::shared_ptr<const Stored> stored = GetStored(table, indexOrId);
    if (!stored)
        return wxBitmap();
    return wxBitmap(ImageOverStored(*stored));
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
wxBitmap AboutBoxBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::AboutBox, index);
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
wxBitmap NestingBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::Nesting, index);
}
wxBitmap MarksBitmaps(int index)
{
    return BuiltinBitmap(BuiltinTable::Marks, index);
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
