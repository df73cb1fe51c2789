// Page frame geometry: crop-mark room, the footer block below the picture, frame size, scale factors and
// positioning by the alignment anchor.
#include "SceneFixture.h"

#include "preview/LayoutGeometry.h"
#include "preview/NestingPositions.h"

// Checks the layout arithmetic with hand-worked numbers, mostly as tables of inputs and expected
// results run through one loop. The crop-mark and nesting tests call free functions, while the
// others go through a scene that gtest sets up anew for each test. Within a scene test, state
// carries over: one page is changed step by step, and media, product type or layout kind stay set
// until replaced. The order of the steps therefore matters.
TEST(PageFrame, CropMarkMarginByType)
{
    struct Case {
        int type;
        float gap, lineWidth, length, bleed;
        float margin;
    };
    // For type 1 the margin is gap plus the longer of line width and length plus any positive
    // bleed: 1 + 3 + 2 = 6. Type 4 adds the signed bleed and stops at zero, so 1 + 3 - 1 = 3 but 1
    // + 3 - 5 gives 0.
    const Case cases[] = {
        { 0, 1, 0.2f, 3, 0, 0 },
        { 1, 1, 0.2f, 3, 0, 4 },
        { 1, 1, 0.2f, 3, 2, 6 },
        { 1, 1, 0.2f, 3, -2, 4 }, // a negative bleed takes no room
        { 1, 1, 5, 3, 0, 6 }, // the longer of line width and length
        { 2, 1, 0.2f, 3, 0, 0.2f },
        { 3, 1, 0.3f, 3, 1, 1.3f },
        { 4, 1, 0.2f, 3, -5, 0 }, // a negative sum takes no room
        { 4, 1, 0.2f, 3, -1, 3 },
        { 5, 9, 0.3f, 3, 4, 0.5f }, // gap and bleed ignored
        { 6, 1, 0.2f, 3, 0, 7 },
        { 7, 5, 0.2f, 3, 0, 15 },
        { 7, 5, 0.2f, 3, 1, 16 },
        { 8, 2, 0.2f, 3, 0, 8 },
        { 9, 1, 0.2f, 3, 0, 0 },
    };
    for (const Case& c : cases) {
        const CropMarkSettings marks { c.type, c.gap, c.lineWidth, c.length, c.bleed };
        EXPECT_NEAR(CropMarkMargin(marks), c.margin, 1e-5) << "type " << c.type;
    }
}

TEST_F(SceneTest, FrameHoldsTheCropMarkRoomOnEverySide)
{
    AddPage(0, 0, 0, 100, 60);
    LayoutPage& p = P(0, 0);
    p.cropMarks = CropMarkSettings { 7, 5, 0.2f, 3, 0 };
    scene->UpdatePageFrame(p);
    // The margin of 15 counts on both sides: 100 + 2 * 15 = 130 and 60 + 2 * 15 = 90. The picture
    // itself starts one margin in.
    EXPECT_FLOAT_EQ(p.width, 130);
    EXPECT_FLOAT_EQ(p.height, 90);
    EXPECT_FLOAT_EQ(p.image.offsetX, 15);
    // A quarter turn swaps the frame's sides, margins included, once the frame is updated again.
    p.rotation = 90;
    scene->UpdatePageFrame(p);
    EXPECT_FLOAT_EQ(p.width, 90);
    EXPECT_FLOAT_EQ(p.height, 130);
}

namespace {

struct FooterCase {
    const char* name;
    int footerType;
    bool showText;
    bool strip1, strip2;
    // With -1 the strip keeps its built-in size, which the table's numbers put at 105 x 30.
    int strip2Image; // -1 or an index into the strip images (a 72 x 36 px picture: 25.4 x 12.7 mm)
    float available;
    float width, height;
    // Expected even for strips that are not shown: the place where the strip would go.
    ScenePoint strip1Pos, strip2Pos;
};

} // namespace

TEST_F(SceneTest, FooterBlockPacksFooterAndStripsIntoRows)
{
    std::vector<std::uint8_t> pixels(72 * 36 * 3, 128);
    int index = -1;
    ASSERT_EQ(scene->AddStripImage(pixels.data(), 72, 36, 3, false, L"small", index), 0);
    // Pixels at 72 per inch, turned into millimetres.
    const float small = 72.0f / 72.0f * 25.4f;
    // A text footer takes 120 x 22.1, and a strip takes 105 x 30 below a 5 gap when it starts in
    // the first row. At 300 available, footer and strip 1 reach 225; strip 2 would reach 330, so
    // it wraps to y = 5 + 30 = 35 and the block ends at 65. At 200 even strip 1 wraps, giving 22.1
    // + 30 + 30 = 82.1. In the last row each strip is wider than the 104 available and still gets
    // a row of its own, so the block may exceed that width.
    const FooterCase cases[] = {
        { "nothing", 0, true, false, false, -1, 300, 0, 0, { 0, 5 }, { 0, 5 } },
        { "footer text only", 1, true, false, false, -1, 300, 120, 22.1f, { 120, 5 }, { 120, 5 } },
        { "footer and strip 1 in one row", 1, true, true, false, -1, 300, 225, 35, { 120, 5 }, { 225, 5 } },
        { "strip 2 on a second row", 1, true, true, true, -1, 300, 225, 65, { 120, 5 }, { 0, 35 } },
        { "all three in one row", 1, true, true, true, -1, 400, 330, 35, { 120, 5 }, { 225, 5 } },
        { "three rows", 1, true, true, true, -1, 200, 120, 82.1f, { 0, 22.1f }, { 0, 52.1f } },
        { "strips side by side below the footer", 3, true, true, true, 0, 224, 120 + small, 41, { 0, 11 },
            { 105, 11 } },
        { "type 2 without text", 2, false, true, true, -1, 104, 105, 65, { 0, 5 }, { 0, 35 } },
    };
    for (const FooterCase& c : cases) {
        SCOPED_TRACE(c.name);
        FooterSettings footer;
        footer.type = c.footerType;
        if (!c.showText)
            footer.showFileName = footer.showDateTime = 0;
        ControlStrip s1, s2;
        s1.shown = c.strip1 ? 1 : 0;
        s2.shown = c.strip2 ? 1 : 0;
        s2.imageIndex = c.strip2Image;
        // No case expects -1, so a size that the layout fails to write shows up, even where zero
        // is expected.
        float w = -1, h = -1;
        ScenePoint p1, p2;
        scene->LayoutFooterBlock(footer, s1, s2, c.available, w, h, &p1, &p2);
        EXPECT_NEAR(w, c.width, 1e-3);
        EXPECT_NEAR(h, c.height, 1e-3);
        EXPECT_NEAR(p1.x, c.strip1Pos.x, 1e-3);
        EXPECT_NEAR(p1.y, c.strip1Pos.y, 1e-3);
        EXPECT_NEAR(p2.x, c.strip2Pos.x, 1e-3);
        EXPECT_NEAR(p2.y, c.strip2Pos.y, 1e-3);
    }
}

TEST_F(SceneTest, FooterBlockRulesForProductFixedSizesAndLogo)
{
    FooterSettings footer;
    ControlStrip s1, s2;
    s1.shown = 1;
    EXPECT_FLOAT_EQ(scene->FooterBlockHeight(footer, s1, s2, 0), 35);
    scene->SetProductType(100); // the product without control strips
    // Strip 1 is still switched on, but this product drops it and no height remains. The product
    // stays set below, so the strip adds nothing to the later sizes either.
    EXPECT_FLOAT_EQ(scene->FooterBlockHeight(footer, s1, s2, 0), 0);
    footer.fixedHeight = 12;
    EXPECT_FLOAT_EQ(scene->FooterBlockHeight(footer, s1, s2, 0), 12);
    footer.fixedHeight = 0;
    footer.fixedWidth = 50;
    footer.type = 1;
    float w = 0, h = 0;
    scene->LayoutFooterBlock(footer, s1, s2, 300, w, h);
    // The fixed width replaces the 120 that the text would take.
    EXPECT_FLOAT_EQ(w, 50);

    std::vector<std::uint8_t> pixels(72 * 72 * 3, 128);
    int index = -1;
    scene->AddStripImage(pixels.data(), 72, 72, 3, false, L"logo", index);
    // Clears the fixed width, which would otherwise hide the room taken by the logo.
    footer = FooterSettings {};
    footer.type = 1;
    footer.logoName = L"logo";
    footer.logoImage = index;
    float imageWidth = 0;
    scene->LayoutFooterBlock(footer, s1, s2, 300, w, h, nullptr, nullptr, &imageWidth);
    // The logo is 72 px, or 25.4 mm, plus 3 of spacing. That widens the footer to 148.4, and its
    // height plus 5 sets the block height.
    EXPECT_NEAR(imageWidth, 25.4f + 3, 1e-4);
    EXPECT_NEAR(w, 120 + 28.4f, 1e-4);
    EXPECT_NEAR(h, 25.4f + 5, 1e-4);
    footer.logoImage = 7; // no such picture: no room
    scene->LayoutFooterBlock(footer, s1, s2, 300, w, h, nullptr, nullptr, &imageWidth);
    EXPECT_FLOAT_EQ(imageWidth, 0);
}

TEST_F(SceneTest, FooterWidthFollowsThePageInNestingLayouts)
{
    FooterSettings footer;
    footer.type = 1;
    ControlStrip s1, s2;
    s1.shown = 1;
    s2.shown = 1;
    // Single-job layouts pack within the printable width (297): strip 2 goes to a second row.
    EXPECT_FLOAT_EQ(scene->FooterBlockHeight(footer, s1, s2, 500), 65);
    scene->SetLayoutKind(true, false, false);
    // A nesting layout uses the width passed in, so all 330 fit into one row of 500.
    EXPECT_FLOAT_EQ(scene->FooterBlockHeight(footer, s1, s2, 500), 35);
    // Zero is not taken literally, as that would force three rows (82.1); the result matches
    // packing within 297.
    EXPECT_FLOAT_EQ(scene->FooterBlockHeight(footer, s1, s2, 0), 65);
}

TEST_F(SceneTest, ScaleFactorsSnapToOneAndNeverGoBelowOnePercent)
{
    AddPage(0, 0, 0, 100, 100);
    LayoutPage& p = P(0, 0);
    struct Case {
        float imageWidth, cropLeft;
        float scale;
    };
    // The cropped part counts towards the scale: (140 + 10) / 100 = 1.5. A ratio of 0.99995 snaps
    // to 1, and 0.005 is raised to 0.01.
    const Case cases[] = { { 99.995f, 0, 1.0f }, { 0.5f, 0, 0.01f }, { 150, 0, 1.5f }, { 140, 10, 1.5f } };
    for (const Case& c : cases) {
        p.image.width = c.imageWidth;
        p.cropLeft = c.cropLeft;
        EXPECT_FLOAT_EQ(scene->ScaleX(p), c.scale);
    }
    p.image.sourceWidth = 0; // a picture without size reads as 100 %
    EXPECT_FLOAT_EQ(scene->ScaleX(p), 1.0f);
}

TEST_F(SceneTest, PositionByAlignmentMeasuresFromTheAnchorsEdges)
{
    AddPage(0, 0, 0, 100, 50);
    LayoutPage& p = P(0, 0);
    // Anchors 0, 2, 1 run left to right along the top, 4, 3, 5 along the middle and 6, 7, 8 along
    // the bottom. On the 297 x 420 sheet the right anchor gives 297 - 10 - 100 = 187. A centred
    // axis ignores its offset: (297 - 100) / 2 = 98.5.
    const float expectedX[9] = { 10, 187, 98.5f, 98.5f, 10, 187, 10, 98.5f, 187 };
    const float expectedY[9] = { 20, 20, 20, 185, 185, 185, 350, 350, 350 };
    for (int alignment = 0; alignment <= 8; ++alignment) {
        scene->PositionByAlignment(p, alignment, 10, 20);
        EXPECT_FLOAT_EQ(p.x, expectedX[alignment]) << alignment;
        EXPECT_FLOAT_EQ(p.y, expectedY[alignment]) << alignment;
        EXPECT_EQ(p.alignment, alignment);
    }
    p.x = p.y = -1;
    scene->PositionByAlignment(p, 12, 10, 20); // beyond the table: x stays, y as the top row
    EXPECT_FLOAT_EQ(p.x, -1);
    EXPECT_FLOAT_EQ(p.y, 20);
}

TEST_F(SceneTest, PositionByAlignmentSnapsToMarginsAndRespectsScaleModesAndRolls)
{
    scene->SetMedia(297, 420, false, true, false, true, 10, 8, 0, 0);
    AddPage(0, 0, 0, 100, 50);
    LayoutPage& p = P(0, 0);
    // Offsets within about 0.01 of the margins 10 and 8 land exactly on them; 0.02 away is kept as
    // given.
    scene->PositionByAlignment(p, 0, 10.005f, 8.009f);
    EXPECT_FLOAT_EQ(p.x, 10);
    EXPECT_FLOAT_EQ(p.y, 8);
    scene->PositionByAlignment(p, 0, 10.02f, 8);
    EXPECT_FLOAT_EQ(p.x, 10.02f);

    // A fitted axis keeps its position: both for fit to media, x for fit to width. The other axis
    // still follows the anchor.
    p.x = p.y = 1;
    p.scaleMode = ScaleModeFitMedia;
    scene->PositionByAlignment(p, 8, 5, 5);
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.y, 1);
    p.scaleMode = ScaleModeFitWidth;
    scene->PositionByAlignment(p, 8, 5, 5);
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.y, 420 - 5 - 50);
    p.scaleMode = ScaleModeFitHeight;
    scene->PositionByAlignment(p, 8, 5, 5);
    EXPECT_FLOAT_EQ(p.x, 297 - 5 - 100);

    p.scaleMode = ScaleModeNone;
    // On the roll, with length 0, there is no bottom edge to measure from. Anchor 8 still sets x
    // from the right edge, but y goes to the top margin 8 instead of 30, and the stored alignment
    // becomes 0.
    scene->SetMedia(600, 0, true, true, false, true, 10, 8, 10, 0);
    scene->PositionByAlignment(p, 8, 10, 30);
    EXPECT_FLOAT_EQ(p.x, 600 - 10 - 100);
    EXPECT_FLOAT_EQ(p.y, 8);
    EXPECT_EQ(p.alignment, 0);
}

TEST_F(SceneTest, AlignmentColumnAndRowKeepTheOtherAxis)
{
    AddPage(0, 0, 0, 10, 10);
    LayoutPage& p = P(0, 0);
    // Indexed by target row and column, holding the anchor numbers. The start value is set again
    // for each step, so no result depends on the previous one.
    const int byRow[3][3] = { { 0, 2, 1 }, { 4, 3, 5 }, { 6, 7, 8 } };
    const int rowStarts[3] = { 1, 5, 7 };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            p.alignment = rowStarts[row];
            scene->SetAlignmentColumn(p, column);
            EXPECT_EQ(p.alignment, byRow[row][column]);
        }
    const int byColumn[3][3] = { { 0, 4, 6 }, { 2, 3, 7 }, { 1, 5, 8 } };
    const int columnStarts[3] = { 6, 7, 1 };
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) {
            p.alignment = columnStarts[column];
            scene->SetAlignmentRow(p, row);
            EXPECT_EQ(p.alignment, byColumn[column][row]);
        }
    // A value outside 0 to 8 has no row or column and is left alone.
    p.alignment = 9;
    scene->SetAlignmentRow(p, 1);
    EXPECT_EQ(p.alignment, 9);
}

TEST(NestingPositions, StoredPositionsReloadAtTheSamePlace)
{
    struct Case {
        float frame, margin, pageMarks;
        bool printerMedia;
        float sheetMarks;
    };
    // Includes a frame exactly on the margin and one inside it (4 against 10), whose stored
    // position is negative: 4 - 10 - 6 + 4 = -8. Other frames must stay more than 0.05 from the
    // margin, or reloading would snap them.
    const Case cases[] = {
        { 25.0f, 10.0f, 4.0f, true, 6.0f },
        { 25.0f, 10.0f, 4.0f, false, 6.0f },
        { 10.0f, 10.0f, 0.0f, true, 0.0f },
        { 133.3f, 7.5f, 15.0f, true, 4.2f },
        { 4.0f, 10.0f, 4.0f, true, 6.0f },
    };
    for (const Case& c : cases) {
        const float s = NestingSheetMarkMargin(c.printerMedia, c.sheetMarks);
        const double stored = NestingStoredPosition(c.frame, c.margin, c.pageMarks, s);
        EXPECT_NEAR(NestingFramePosition(stored, c.margin, c.pageMarks, s), c.frame, 1e-4) << c.frame;
    }
    // Reloading adds margin and sheet marks and takes off the page marks: -1.97 + 10 + 6 - 4 =
    // 10.03, which snaps to 10.
    EXPECT_FLOAT_EQ(NestingFramePosition(0.03 - 6.0 + 4.0, 10.0f, 4.0f, 6.0f), 10.0f); // within 0.05 of the margin
}
