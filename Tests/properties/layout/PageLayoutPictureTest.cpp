// The preferences' page layout picture: which sheet image and which mark each combination of scale mode,
// alignment, rotation and mirroring shows, and where the mark sits.
#include "properties/layout/PageLayoutPicture.h"
#include "properties/layout/LayoutTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(PageLayoutPicture, SheetImageAndMarkPlaceFollowScaleModeAndAlignment)
{
    // With a free position the sheet image is horizontal * 3 + vertical, so right and centre give
    // 2 * 3 + 1 = 7. Fit to width uses 9 + vertical, fit to height 12 + horizontal, and fit to
    // size has the one image 15. On an axis that the page fills, the mark sits in the middle (x 30
    // or y 42). The last row clamps 7 to 2 and -1 to 0, which gives image 6.
    const struct {
        const char* name;
        int scaleMode, horizontal, vertical;
        int sheetImage, markX, markY;
    } cases[] = {
        { "no scaling, left top", ScaleMode::NoScaling, 0, 0, 0, 22, 32 },
        { "no scaling, right centre", ScaleMode::NoScaling, 2, 1, 7, 37, 42 },
        { "percent, left bottom", ScaleMode::Percent, 0, 2, 2, 22, 53 },
        { "numeric, centre top", ScaleMode::Numeric, 1, 0, 3, 30, 32 },
        { "fit to media size ignores alignment", ScaleMode::FitToMediaSize, 2, 2, 15, 30, 42 },
        { "fit to width, top", ScaleMode::FitToMediaWidth, 2, 0, 9, 30, 32 },
        { "fit to width, bottom", ScaleMode::FitToMediaWidth, 0, 2, 11, 30, 53 },
        { "fit to height, left", ScaleMode::FitToMediaHeight, 0, 2, 12, 22, 42 },
        { "fit to height, right", ScaleMode::FitToMediaHeight, 2, 0, 14, 37, 42 },
        { "alignments out of range stay in the picture", ScaleMode::NoScaling, 7, -1, 6, 37, 32 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageLayoutPictureState state
            = PageLayoutPictureFor(c.scaleMode, c.horizontal, c.vertical, 0, false, false);
        EXPECT_EQ(c.sheetImage, state.sheetImage);
        EXPECT_EQ(c.markX, state.markX);
        EXPECT_EQ(c.markY, state.markY);
        // No turn and no mirror were passed, so the scale mode and the alignment must leave the
        // mark at its first image.
        EXPECT_EQ(0, state.markImage);
    }
}

TEST(PageLayoutPicture, MarkShowsRotationAndMirroring)
{
    // Images 0 to 3 are the quarter turns, and 4 to 7 the same turns mirrored. A vertical mirror
    // counts as two more quarter turns plus a horizontal mirror: one quarter turn becomes 1 + 2 =
    // 3, mirrored 3 + 4 = 7. With both mirrors set the two flips cancel and the half turn remains,
    // image 2. A rotation of 16 is no number of turns and shows as 0.
    const struct {
        const char* name;
        int rotation;
        bool mirrorHorizontal, mirrorVertical;
        int markImage;
    } cases[] = {
        { "unturned", 0, false, false, 0 },
        { "quarter turn", 1, false, false, 1 },
        { "three quarters", 3, false, false, 3 },
        { "minimal media consumption shows unturned", 16, false, false, 0 },
        { "mirrored horizontally", 0, true, false, 4 },
        { "half turn, mirrored horizontally", 2, true, false, 6 },
        { "mirrored vertically is a half turn mirrored", 0, false, true, 6 },
        { "mirrored both ways is a half turn", 0, true, true, 2 },
        { "quarter turn mirrored vertically", 1, false, true, 7 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.markImage,
            PageLayoutPictureFor(ScaleMode::NoScaling, 0, 0, c.rotation, c.mirrorHorizontal, c.mirrorVertical)
                .markImage);
    }
}

} // namespace
