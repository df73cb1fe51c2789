/*
 * Checks that CreateBitmapWithAlphaMask joins a picture and a mask of equal size into one bitmap
 * whose opacity comes from the mask, and that unequal sizes or a null picture give an invalid
 * bitmap.
 */
#include "core/AlphaBitmap.h"

#include "TestSupport.h"

#include <wx/image.h>

namespace {

TEST(AlphaBitmap, AlphaComesFromTheMaskRedChannel)
{
    wxImage picture(4, 2);
    picture.SetRGB(wxRect(0, 0, 4, 2), 10, 20, 30);
    wxImage mask(4, 2);
    // Red differs at every pixel, from 0 at (0, 0) to 3 * 80 + 1 = 241 at (3, 1), so swapped axes
    // would show.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            mask.SetRGB(x, y, static_cast<unsigned char>(x * 80 + y), 255, 7);

    const wxBitmap combined = CreateBitmapWithAlphaMask(wxBitmap(picture), wxBitmap(mask));
    ASSERT_TRUE(combined.IsOk());
    const wxImage result = combined.ConvertToImage();
    ASSERT_TRUE(result.HasAlpha());
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(result.GetAlpha(x, y), x * 80 + y);
            EXPECT_EQ(result.GetGreen(x, y), 20);
        }

    EXPECT_FALSE(CreateBitmapWithAlphaMask(wxBitmap(picture), wxBitmap(wxImage(3, 2))).IsOk());
    EXPECT_FALSE(CreateBitmapWithAlphaMask(wxNullBitmap, wxBitmap(mask)).IsOk());
}

} // namespace
