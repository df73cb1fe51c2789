// A picture made for the screen, on the GUI thread or on another, draws the pixels the toolkit's bitmap draws, at
// the point asked and under the dc's origin; a picture it cannot hold (transparency, none) draws nothing.
#include "Platform/textdraw/ScreenPicture.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstring>
#include <functional>
#include <future>

namespace {

using qel::platform::ScreenPicture;

// The canvas is larger than the 50 by 40 picture the first test draws, so white margin is compared
// too, and a picture that lands a pixel off shows up as a difference.
constexpr int kWidth = 120;
constexpr int kHeight = 90;

// A picture with a different colour in every pixel, so that a pixel taken from the wrong place shows.
wxImage Pattern(int width, int height)
{
    wxImage image(width, height);
    // The casts keep the value modulo 256: row 39 gives 273, stored as 17. As 5 and 7 are odd, red
    // still tells the columns apart and green the rows up to 256 pixels each way.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(x * 5), static_cast<unsigned char>(y * 7),
                static_cast<unsigned char>((x + y) * 3));
    return image;
}

// Runs draw on a white 24-bit bitmap and returns what came out. The canvas is cleared before the
// origin moves, and the inner block ends the memory dc, which releases the bitmap before it is
// converted.
wxImage Drawn(const wxPoint& origin, const std::function<void(wxDC&)>& draw)
{
    wxBitmap bitmap(kWidth, kHeight, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetDeviceOrigin(origin.x, origin.y);
        draw(dc);
    }
    return bitmap.ConvertToImage();
}

// Compares three bytes of red, green and blue per pixel. The checks before memcmp guard it: an
// invalid image has no data to read, and unequal sizes would read past the shorter buffer.
bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize()
        && std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

TEST(ScreenPictureWindowTest, DrawsTheToolkitsPixelsWhereverItWasMade)
{
    const wxImage image = Pattern(50, 40);
    const wxBitmap bitmap(image);
    const ScreenPicture here(image);
    // std::launch::async forces a thread of its own, where the default policy may run the lambda
    // here. get() waits for it, so the image captured by reference outlives the work.
    const ScreenPicture elsewhere = std::async(std::launch::async, [&] { return ScreenPicture(image); }).get();
    ASSERT_TRUE(here.IsOk());
    ASSERT_TRUE(elsewhere.IsOk());
    const struct {
        const char* name;
        wxPoint origin;
        // The point counts from the moved origin: (40, 5) under (-30, 12) lands at (10, 17). In
        // the last case, (95, -10) leaves 25 columns and 30 rows of the picture on the canvas.
        wxPoint at;
    } cases[] = {
        { "at the corner", wxPoint(0, 0), wxPoint(0, 0) },
        { "inside", wxPoint(0, 0), wxPoint(17, 23) },
        { "under a moved origin", wxPoint(-30, 12), wxPoint(40, 5) },
        { "partly outside", wxPoint(0, 0), wxPoint(95, -10) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxImage expected = Drawn(c.origin, [&](wxDC& dc) { dc.DrawBitmap(bitmap, c.at, false); });
        for (const ScreenPicture* picture : { &here, &elsewhere }) {
            bool drawn = false;
            const wxImage shown = Drawn(c.origin, [&](wxDC& dc) { drawn = picture->DrawOn(dc, c.at); });
            EXPECT_TRUE(drawn);
            EXPECT_TRUE(SamePixels(expected, shown));
        }
    }
}

TEST(ScreenPictureWindowTest, PicturesItCannotHoldDrawNothing)
{
    wxImage transparent = Pattern(20, 20);
    // A picture without a mask gets a fully opaque alpha channel here, so having the channel is
    // already enough to be refused.
    transparent.InitAlpha();
    wxImage masked = Pattern(20, 20);
    // Black is the pattern's pixel at (0, 0), so the mask really hides something.
    masked.SetMaskColour(0, 0, 0);
    const wxImage blank = Drawn(wxPoint(0, 0), [](wxDC&) {});
    for (const ScreenPicture& picture : { ScreenPicture(transparent), ScreenPicture(masked), ScreenPicture(wxImage()),
             ScreenPicture() }) {
        EXPECT_FALSE(picture.IsOk());
        // Starts as true, so that the false expected below can come only from DrawOn. Drawn runs
        // the lambda at once, before that check.
        bool drawn = true;
        EXPECT_TRUE(SamePixels(blank, Drawn(wxPoint(0, 0), [&](wxDC& dc) { drawn = picture.DrawOn(dc, wxPoint(5, 5)); })));
        EXPECT_FALSE(drawn);
    }
}

} // namespace
