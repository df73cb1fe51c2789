// Texts drawn from a layout kept give the pixels the toolkit's own text drawing gives: at the first draw, when drawn
// again (also on another picture, at another offset, in another colour, at another scale), and in another font; a
// text drawn again on a picture like the last is not laid out again; the layouts kept stay within their limit.
#include "Platform/textdraw/LaidOutText.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using qel::platform::LaidOutTexts;

constexpr int kWidth = 320;
constexpr int kHeight = 40;

// A white picture with the text drawn at (x, y) by draw, which gets the picture's graphics context.
wxImage Drawn(const wxFont& font, const wxColour& colour, const wxPoint& origin,
    const std::function<void(wxGraphicsContext&)>& draw, double scale = 1)
{
    wxBitmap bitmap(kWidth, kHeight, 24);
    {
        wxMemoryDC memory(bitmap);
        wxGCDC dc(memory);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetDeviceOrigin(origin.x, origin.y);
        dc.SetUserScale(scale, scale);
        dc.SetFont(font);
        dc.SetTextForeground(colour);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        wxGraphicsContext* context = dc.GetGraphicsContext();
        if (context)
            draw(*context);
    }
    return bitmap.ConvertToImage();
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize()
        && std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

bool AnyInk(const wxImage& image)
{
    const unsigned char* pixel = image.GetData();
    for (int n = 0; n < image.GetWidth() * image.GetHeight() * 3; ++n) {
        if (pixel[n] != 255)
            return true;
    }
    return false;
}

TEST(LaidOutTextWindowTest, DrawsWhatTheToolkitDraws)
{
    const wxFont normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    const wxFont bold = normal.Bold();
    LaidOutTexts texts;
    const struct {
        const char* name;
        wxString text;
        wxFont font;
        wxColour colour;
        wxPoint origin;
        wxPoint at;
        double scale = 1;
    } cases[] = {
        { "plain text", "Catalogue 01234.pdf", normal, *wxBLACK, wxPoint(0, 0), wxPoint(4, 6) },
        { "the same text again", "Catalogue 01234.pdf", normal, *wxBLACK, wxPoint(0, 0), wxPoint(4, 6) },
        { "again, at another offset of the picture", "Catalogue 01234.pdf", normal, *wxBLACK, wxPoint(-7, -500),
            wxPoint(11, 512) },
        { "again, in another colour", "Catalogue 01234.pdf", normal, wxColour(200, 30, 60), wxPoint(0, 0),
            wxPoint(4, 6) },
        { "again, at twice the scale", "Catalogue 01234.pdf", normal, *wxBLACK, wxPoint(0, 0), wxPoint(4, 6), 2 },
        { "again, back at the first scale", "Catalogue 01234.pdf", normal, *wxBLACK, wxPoint(0, 0), wxPoint(4, 6) },
        { "numbers and units", "1.234,5 KB", normal, *wxBLACK, wxPoint(0, 0), wxPoint(0, 0) },
        { "accents and other scripts", wxString::FromUTF8("Qualité · Größe · 印刷 · печать"), normal, *wxBLUE,
            wxPoint(0, 0), wxPoint(2, 3) },
        { "right to left", wxString::FromUTF8("עברית 123"), normal, *wxBLACK, wxPoint(0, 0), wxPoint(5, 5) },
        { "the bold font", "Catalogue 01234.pdf", bold, *wxBLACK, wxPoint(0, 0), wxPoint(4, 6) },
        { "back to the normal font", "Catalogue 01234.pdf", normal, *wxBLACK, wxPoint(0, 0), wxPoint(4, 6) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxImage expected = Drawn(
            c.font, c.colour, c.origin, [&](wxGraphicsContext& context) { context.DrawText(c.text, c.at.x, c.at.y); },
            c.scale);
        ASSERT_TRUE(AnyInk(expected));
        bool drawn = false;
        const wxImage kept = Drawn(
            c.font, c.colour, c.origin,
            [&](wxGraphicsContext& context) { drawn = texts.Draw(context, c.font, c.colour, c.text, c.at.x, c.at.y); },
            c.scale);
        ASSERT_TRUE(drawn);
        EXPECT_TRUE(SamePixels(expected, kept));
    }
}

// The rows of a list are drawn text by text on the same picture, or on one like it after a scroll: a text drawn again
// there is drawn from its layout as it is, only another scale lays the texts out again.
TEST(LaidOutTextWindowTest, LaysOutAgainOnlyForAnotherScale)
{
    const wxFont normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    LaidOutTexts texts;
    const auto draw = [&](const wxString& text, const wxPoint& origin, double scale) {
        Drawn(
            normal, *wxBLACK, origin,
            [&](wxGraphicsContext& context) { texts.Draw(context, normal, *wxBLACK, text, 4, 6); }, scale);
    };
    const struct {
        const char* name;
        wxString text;
        wxPoint origin;
        double scale;
        size_t changes;
    } cases[] = {
        { "the first text", "Catalogue 01234.pdf", wxPoint(0, 0), 1, 0 },
        { "the same text again", "Catalogue 01234.pdf", wxPoint(0, 0), 1, 0 },
        { "another text", "Proof 00042.pdf", wxPoint(0, 0), 1, 0 },
        { "at another offset of the picture", "Catalogue 01234.pdf", wxPoint(0, -330), 1, 0 },
        { "at twice the scale", "Catalogue 01234.pdf", wxPoint(0, 0), 2, 1 },
        { "at twice the scale again", "Proof 00042.pdf", wxPoint(0, 0), 2, 1 },
        { "back at the first scale", "Catalogue 01234.pdf", wxPoint(0, 0), 1, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        draw(c.text, c.origin, c.scale);
        EXPECT_EQ(c.changes, texts.ContextChanges());
    }
}

TEST(LaidOutTextWindowTest, KeepsOneLayoutPerTextWithinItsLimit)
{
    const wxFont normal = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    LaidOutTexts texts(3);
    const auto draw = [&](const wxFont& font, const wxString& text) {
        Drawn(font, *wxBLACK, wxPoint(0, 0),
            [&](wxGraphicsContext& context) { texts.Draw(context, font, *wxBLACK, text, 0, 0); });
    };
    draw(normal, "a");
    draw(normal, "a");
    EXPECT_EQ(1u, texts.Count());
    draw(normal, "b");
    draw(normal, "c");
    EXPECT_EQ(3u, texts.Count());
    // Past the limit: starts afresh, and the text that went past it is drawn as the toolkit draws it.
    bool drawn = false;
    const wxImage past = Drawn(normal, *wxBLACK, wxPoint(0, 0),
        [&](wxGraphicsContext& context) { drawn = texts.Draw(context, normal, *wxBLACK, "d", 0, 0); });
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(SamePixels(
        Drawn(normal, *wxBLACK, wxPoint(0, 0), [](wxGraphicsContext& context) { context.DrawText("d", 0, 0); }), past));
    EXPECT_EQ(1u, texts.Count());
    draw(normal, "e"); // and the texts after it
    EXPECT_EQ(2u, texts.Count());
    draw(normal.Bold(), "d"); // another font: the old font's layouts go
    EXPECT_EQ(1u, texts.Count());
    draw(normal.Bold(), wxString());
    EXPECT_EQ(1u, texts.Count());
}

} // namespace
