// The scene's records: construction, sheets and pages with shared pictures, strip images, OpenGL
// capabilities, page animations and the small geometry helpers.
#include "SceneFixture.h"

#include "FakeMainFrame.h"
#include "SceneTestAccess.h"
#include "preview/LayoutGeometry.h"

#include <cmath>

// Drives the scene and the free geometry helpers through a few calls, then checks record fields,
// return codes and what the recording GL object holds. The fixture tests share its scene, gl and
// tick; AddPage puts a page on a sheet and P gives access to the live record, so a test can change
// it directly. The animation tests depend on order: begin the animation, which captures the start
// values, then write the target into the record, then step to a tick and read the drawn copy.
// Tables that need a fresh page 0 rebuild the scene with MakeScene for each case.
TEST_F(SceneTest, ConstructionGivesAnA3SheetWithRulersAndNoSheets)
{
    EXPECT_EQ(scene->SheetCount(), 0);
    // Room is reserved ahead of use: the count is 0 while three sheets already fit.
    EXPECT_EQ(SceneTestAccess::SheetCapacity(*scene), 3);
    EXPECT_FLOAT_EQ(scene->SheetWidth(), 297.0f);
    EXPECT_FLOAT_EQ(scene->SheetHeight(), 420.0f);
    EXPECT_EQ(scene->RulersShown(), 1);
    EXPECT_EQ(scene->RulerWidth(), 15);
    EXPECT_FLOAT_EQ(scene->WindowWidth(), 808.0f);
    // The ruler takes its width out of the view: 808 - 15 = 793.
    EXPECT_FLOAT_EQ(scene->ViewWidth(), 793.0f);
    EXPECT_EQ(SceneTestAccess::ViewReady(*scene), 1);
    EXPECT_EQ(SceneTestAccess::GlyphCapacity(*scene), 89);
    EXPECT_EQ(SceneTestAccess::GuideCapacity(*scene), 50);
    EXPECT_EQ(scene->LastCommand(), -1);
    EXPECT_EQ(scene->SheetStrip1().imageIndex, -1);
    EXPECT_EQ(scene->ProductType(), 0); // no frame given
}

TEST(SceneProductType, ReadOnceFromTheMainFrame)
{
    qeltest::FakeMainFrame frame;
    frame.productType = 100;
    CLayoutScene scene(400, 300, std::make_shared<RecordingSceneGL>(), &frame);
    EXPECT_EQ(scene.ProductType(), 100);
    // Construction and the query above together make one call to the frame, so the value has to be
    // kept and not asked for again.
    EXPECT_EQ(frame.CallCount("GetProductType"), 1);
}

TEST(SceneCapabilities, VersionTextAndTextureSizeAreParsedAndClamped)
{
    struct Case {
        const char* version;
        int maxTexture;
        int major, minor, atLeast11, clampedTexture;
    };
    // The texture size is held between 256 and 4096: 8192 comes down to 4096, 128 and 0 go up to
    // 256, and 1024 passes unchanged. Text after the version number is ignored, and an empty
    // string reads as version 0.0.
    const Case cases[] = {
        { "1.1.0", 8192, 1, 1, 1, 4096 },
        { "2.1 Mesa 22.3.6", 128, 2, 1, 1, 256 },
        { "1.0", 1024, 1, 0, 0, 1024 },
        { "4.5 (Compatibility Profile) Mesa 22.3.6 with a very long driver name", 2048, 4, 5, 1, 2048 },
        { "", 0, 0, 0, 0, 256 },
    };
    for (const Case& c : cases) {
        // The answers are in place before the scene is constructed, so they are there however
        // early it asks for them.
        auto gl = std::make_shared<RecordingSceneGL>();
        gl->version = c.version;
        gl->maxTextureSize = c.maxTexture;
        CLayoutScene scene(400, 300, gl);
        SCOPED_TRACE(c.version);
        EXPECT_EQ(scene.GLCaps().major, c.major);
        EXPECT_EQ(scene.GLCaps().minor, c.minor);
        EXPECT_EQ(scene.GLCaps().atLeast11, c.atLeast11);
        EXPECT_EQ(scene.GLCaps().maxTextureSize, c.clampedTexture);
        // The fourth version text is far longer than 32 characters, so the stored text has to be
        // cut while 4.5 is still parsed from it.
        EXPECT_LE(scene.GLCaps().versionText.size(), 32u);
    }
}

// The viewport covers the whole 808 x 608 window, not the 793 wide view that is left beside the
// ruler.
TEST_F(SceneTest, ViewportTakesTheWindowSizeAndTheBackground)
{
    scene->ApplyViewport();
    EXPECT_EQ(SceneTestAccess::ViewportSet(*scene), 1);
    EXPECT_EQ(gl->viewport[2], 808);
    EXPECT_EQ(gl->viewport[3], 608);
}

TEST_F(SceneTest, FullSheetGrowsByTenPagesAndKeepsTheRecords)
{
    for (int i = 0; i < 10; ++i)
        AddPage(0, static_cast<float>(i), 0, 50, 50, 1, i + 1);
    // The tenth page still fits exactly; the array grows when a page arrives and no slot is left.
    EXPECT_EQ(scene->Sheet(0).pageCapacity, 10);
    AddPage(0, 99, 0, 50, 50, 1, 11);
    EXPECT_EQ(scene->Sheet(0).pageCapacity, 20);
    EXPECT_EQ(Count(0), 11);
    // Growing must carry the existing records over in their order, so page numbers 1 to 10 still
    // sit in slots 0 to 9.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(P(0, i).pageNumber, i + 1);
    EXPECT_FLOAT_EQ(P(0, 10).x, 99.0f);
}

TEST_F(SceneTest, SheetsGrowInStepsOfThree)
{
    // The new sheet's index is passed as the current count, which appends it. Three fit the
    // initial capacity and the fourth raises it from 3 to 6.
    for (int s = 0; s < 4; ++s)
        ASSERT_EQ(scene->AppendSheet(scene->SheetCount()), 0);
    EXPECT_EQ(scene->SheetCount(), 4);
    EXPECT_EQ(SceneTestAccess::SheetCapacity(*scene), 6);
}

TEST_F(SceneTest, RemovingOnePageOfASharedPictureKeepsItForTheOther)
{
    // The last argument gives the page a 16 pixel picture, so there is a texture whose lifetime
    // can be followed.
    AddPage(0, 0, 0, 50, 50, 1, 1, 0, 16);
    int copy = -1;
    ASSERT_EQ(scene->AddPage(0, copy), 0);
    P(0, copy) = P(0, 0); // a record moved slot to slot shares its picture
    // The name is kept in a local because no page record is left to ask once both pages are gone.
    const unsigned texture = P(0, 0).image.TextureName();
    ASSERT_NE(texture, 0u);
    ASSERT_TRUE(gl->IsLive(texture));

    // Removing slot 0 moves the copy down into it, so P(0, 0) below is the other holder of the
    // picture.
    ASSERT_EQ(scene->RemovePage(0, 0), 0);
    EXPECT_TRUE(gl->IsLive(texture));
    EXPECT_TRUE(P(0, 0).image.HasPixels());

    // This was the last holder, so the texture must be deleted now: earlier would break the
    // remaining page, and later would leak it.
    ASSERT_EQ(scene->RemovePage(0, 0), 0);
    EXPECT_FALSE(gl->IsLive(texture));
}

// A sheet does not outlive its last page. When sheet 0 goes, the next one moves down to index 0,
// which is why job 2 is found there; sheet indices held across RemovePage can therefore go stale.
TEST_F(SceneTest, RemovingTheOnlyPageDeletesTheSheet)
{
    AddPage(0, 0, 0, 50, 50);
    AddPage(1, 0, 0, 50, 50, 2);
    ASSERT_EQ(scene->SheetCount(), 2);
    ASSERT_EQ(scene->RemovePage(0, 0), 0);
    EXPECT_EQ(scene->SheetCount(), 1);
    EXPECT_EQ(P(0, 0).jobId, 2);
    ASSERT_EQ(scene->RemovePage(0, 0), 0);
    EXPECT_EQ(scene->SheetCount(), 0);
}

TEST_F(SceneTest, RemovePageRefusesBadIndices)
{
    AddPage(0, 0, 0, 50, 50);
    AddPage(0, 10, 0, 50, 50);
    // Valid page indices end at the count minus one, so 2 is refused with two pages present. The
    // codes tell the causes apart: -3 for the page index, -2 for the sheet index, -1 for a sheet
    // that has no pages yet.
    EXPECT_EQ(scene->RemovePage(0, 2), -3);
    EXPECT_EQ(scene->RemovePage(0, -1), -3);
    EXPECT_EQ(scene->RemovePage(5, 0), -2);
    EXPECT_EQ(Count(0), 2);
    scene->AppendSheet(1);
    EXPECT_EQ(scene->RemovePage(1, 0), -1); // a sheet without a page array
}

TEST_F(SceneTest, RemoveAllClonesKeepsTheJobPages)
{
    AddPage(0, 0, 0, 50, 50, 1, 1, 0);
    AddPage(0, 0, 0, 50, 50, 1, 1, 1);
    AddPage(0, 0, 0, 50, 50, 1, 1, 2);
    AddPage(1, 0, 0, 50, 50, 2, 1, 1); // a sheet of clones only disappears
    AddPage(2, 0, 0, 50, 50, 3, 1, 0);
    // Clones are counted without the job page, hence 2 of the 3 pages on sheet 0. A sheet argument
    // of -1 searches all sheets, while 0 below limits the search to a sheet that holds nothing of
    // job 2.
    EXPECT_EQ(scene->CountPageCopies(1, 1, -1), 2);
    EXPECT_EQ(scene->CountPageCopies(2, 1, 0), 0);
    scene->RemoveAllClones();
    // Sheet 1 held one clone and vanished with it, so job 3 moved from sheet 2 to sheet 1.
    ASSERT_EQ(scene->SheetCount(), 2);
    EXPECT_EQ(Count(0), 1);
    EXPECT_EQ(P(1, 0).jobId, 3);
}

TEST_F(SceneTest, StripImagesAreSizedAt72PixelsPerInch)
{
    std::vector<std::uint8_t> pixels(144 * 36 * 3, 200);
    // Starts at a value that is neither a result nor the failure mark, so the -1 below must have
    // been written by the refused call.
    int index = 5;
    EXPECT_EQ(scene->AddStripImage(pixels.data(), 0, 36, 3, false, L"strip", index), -10);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(scene->AddStripImage(nullptr, 144, 36, 3, false, L"strip", index), -10);
    ASSERT_EQ(scene->AddStripImage(pixels.data(), 144, 36, 3, true, L"strip", index), 0);
    // The two refused calls took no slot, so the first accepted image gets index 0.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(SceneTestAccess::StripImageCapacity(*scene), 20);
    EXPECT_NEAR(scene->StripImageAt(0).width, 50.8f, 1e-4);
    EXPECT_NEAR(scene->StripImageAt(0).height, 12.7f, 1e-4);
    EXPECT_TRUE(gl->textures.at(scene->StripImageAt(0).TextureName()).grey);
    EXPECT_FALSE(gl->textures.at(scene->StripImageAt(0).TextureName()).smooth);
}

TEST_F(SceneTest, ResetEmptiesTheLayoutButKeepsStripImages)
{
    std::vector<std::uint8_t> pixels(16 * 16 * 3, 1);
    int index = -1;
    scene->AddStripImage(pixels.data(), 16, 16, 3, false, L"logo", index);
    AddPage(0, 0, 0, 50, 50, 1, 1, 0, 16);
    scene->SetLayoutKind(true, false, false);
    scene->MarkLayoutModified();
    // Zoom is moved away from 1 so that the check below shows Reset restoring it.
    SceneTestAccess::Zoom(*scene) = 4;
    scene->Reset();
    EXPECT_EQ(scene->SheetCount(), 0);
    EXPECT_EQ(scene->IsNestingLayout(), 0);
    EXPECT_EQ(scene->IsLayoutModified(), 0);
    EXPECT_FLOAT_EQ(scene->Zoom(), 1.0f);
    // An exact comparison: the selection flag is set after a reset and no other change flag is
    // left over.
    EXPECT_EQ(scene->ChangeFlags(), SceneChangeSelection);
    EXPECT_EQ(scene->StripImageCount(), 1);
    EXPECT_EQ(gl->textures.size(), 1u); // only the strip image's texture is left
}

// ---- page animations ----

TEST_F(SceneTest, AnAnimationUnderWayIsNeitherRestartedNorExtended)
{
    AddPage(0, 10, 10, 50, 50);
    // Starts kind 4 for 15 ticks while x is 10; that position is captured here as the start.
    scene->BeginPageAnimation(0, 0, 4, 15);
    tick += 5;
    // The record moves to 30 before the second call, so a start captured again would read 30 and
    // not 10.
    P(0, 0).x = 30;
    scene->BeginPageAnimation(0, 0, 3, 10);
    EXPECT_EQ(P(0, 0).animKind, 4);
    // The end is stored as an absolute tick: 1000 at the start plus 15.
    EXPECT_EQ(P(0, 0).animEnd, 1015u);
    EXPECT_FLOAT_EQ(P(0, 0).animStartRect[0], 10.0f);
}

TEST_F(SceneTest, RotationAnimationsTakeTheShortWay)
{
    struct Case {
        float from, to;
        float drawnAtHalf;
        float endRotation;
    };
    // The start or the target is taken as its negative equivalent when that makes the turn
    // shorter. From 0 to 270 the drawn angle runs down to -90 and passes -45 halfway, yet the
    // record finishes at 270.
    const Case cases[] = {
        { 270, 0, -45, 0 }, // a quarter turn clockwise, from -90 up to 0
        { 0, 270, -45, 270 }, // from 0 down to -90, ending at 270
        { 0, 90, 45, 90 },
    };
    for (const Case& c : cases) {
        MakeScene(810, 610);
        AddPage(0, 10, 10, 50, 80);
        LayoutPage& p = P(0, 0);
        p.rotation = c.from;
        // Begin has to come before the new rotation is written, since it captures the angle to
        // start from; the step then works towards whatever the record holds.
        scene->BeginPageAnimation(0, 0, 6, 10);
        p.rotation = c.to;
        scene->StepPageAnimation(0, 0, tick + 5);
        EXPECT_NEAR(p.animState.rotation, c.drawnAtHalf, 1e-3) << c.from << " -> " << c.to;
        scene->StepPageAnimation(0, 0, tick + 10);
        // Reaching the end tick finishes the animation, and -1 marks a page with none running.
        EXPECT_EQ(p.animKind, -1);
        EXPECT_FLOAT_EQ(p.rotation, c.endRotation);
    }
}

TEST_F(SceneTest, MirrorFlipOfANarrowPageSwitchesAtOnce)
{
    // At 4 mm the page is already narrower than the 5 mm to which a flip shrinks the frame, so its
    // width stays at 4.
    AddPage(0, 10, 10, 4, 50);
    LayoutPage& narrow = P(0, 0);
    scene->BeginPageAnimation(0, 0, 14, 10);
    narrow.mirrorH = 1;
    scene->StepPageAnimation(0, 0, tick + 2);
    EXPECT_EQ(narrow.animState.mirrorH, 0); // the drawn copy keeps the start state: no flip animation
    EXPECT_FLOAT_EQ(narrow.animRect[2], 4.0f);

    AddPage(0, 10, 10, 60, 50);
    LayoutPage& wide = P(0, 1);
    scene->BeginPageAnimation(0, 1, 14, 10);
    wide.mirrorH = 1;
    // The first half shrinks, with progress 2 * 0.2 = 0.4, which gives 60 - 0.4 * 55 = 38. The
    // mirrored state is not drawn before the second half.
    scene->StepPageAnimation(0, 1, tick + 2); // t = 0.2: shrinking towards 5 mm
    EXPECT_EQ(wide.animState.mirrorH, 0);
    EXPECT_NEAR(wide.animRect[2], 60.0f + 0.4f * (5.0f - 60.0f), 1e-3);
    // The second half grows, with progress 2 * 0.8 - 1 = 0.6, which gives 5 + 0.6 * 55 = 38, the
    // same width as at t = 0.2 but now mirrored.
    scene->StepPageAnimation(0, 1, tick + 8); // t = 0.8: growing back, mirrored
    EXPECT_EQ(wide.animState.mirrorH, 1);
    EXPECT_NEAR(wide.animRect[2], 5.0f + 0.6f * 55.0f, 1e-3);
}

TEST_F(SceneTest, FrameAndCropAnimateFromTheStartValues)
{
    AddPage(0, 10, 10, 100, 50);
    LayoutPage& p = P(0, 0);
    scene->BeginPageAnimation(0, 0, 4, 10);
    p.x = 30;
    p.width = 200;
    // The picture has its own width beside the frame's and is animated separately, so it needs its
    // own target.
    p.image.width = 200;
    // At half time the values lie midway: x between 10 and 30 is 20, width between 100 and 200 is
    // 150.
    scene->StepPageAnimation(0, 0, tick + 5);
    EXPECT_NEAR(p.animRect[0], 20.0f, 1e-4);
    EXPECT_NEAR(p.animRect[2], 150.0f, 1e-4);
    EXPECT_NEAR(p.animImage[2], 150.0f, 1e-4);
    // Ends the animation at half time, without waiting for the tenth tick.
    scene->EndPageAnimation(0, 0);
    EXPECT_EQ(p.animKind, -1);
}

// ---- helpers ----

TEST(SceneHelpers, UnitsAndLabels)
{
    EXPECT_DOUBLE_EQ(ToDisplayUnit(2, 25.4), 1.0);
    EXPECT_DOUBLE_EQ(ToDisplayUnit(1, 25.0), 2.5);
    EXPECT_DOUBLE_EQ(ToDisplayUnit(4, 304.8), 1.0);
    // Unit 9 is unknown: the value passes through in millimetres, which matches the "mm" label
    // that UnitLabel gives for an unknown unit.
    EXPECT_DOUBLE_EQ(ToDisplayUnit(9, 12.0), 12.0);
    EXPECT_EQ(UnitLabel(7), "mm");
    EXPECT_EQ(UnitLabel(2), "inch");
    EXPECT_EQ(UnitLabel(4), "foot");
}

TEST(SceneHelpers, RectanglesThatShareOnlyAnEdgeTouchButDoNotOverlap)
{
    // b begins exactly where a ends, at x = 10; c begins 0.1 earlier and so shares some area with
    // a.
    const SceneRect a { 0, 0, 10, 10 }, b { 10, 0, 10, 10 }, c { 9.9f, 0, 10, 10 };
    EXPECT_TRUE(RectsTouch(a, b));
    EXPECT_FALSE(RectsOverlap(a, b));
    EXPECT_TRUE(RectsOverlap(a, c));
    // The corners may come in either order: x runs from 1 to 5 and y from 2 to 8, so the size is 4
    // x 6.
    const SceneRect r = RectFromCorners(5, 8, 1, 2);
    EXPECT_FLOAT_EQ(r.x, 1);
    EXPECT_FLOAT_EQ(r.w, 4);
    EXPECT_FLOAT_EQ(r.h, 6);
    // The margin of 1 across moves the right edge from 10 to 11, and a point on that edge counts
    // as inside.
    EXPECT_TRUE(PointInRectMargin(11, 5, 0, 0, 10, 10, 1, 0));
    EXPECT_FALSE(PointNearPoint(3, 0, 0, 0, 2, 2));
}

TEST(SceneHelpers, FractionsAnglesAndMixedValues)
{
    int n = 6, d = 16;
    EXPECT_EQ(ReduceFraction(n, d), 1);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(d, 8);
    // 5/16 has no common factor and must come back unchanged.
    n = 5;
    d = 16;
    ReduceFraction(n, d);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(d, 16);
    // Order matters: swapping the two vectors turns 90 into 270, not -90.
    EXPECT_NEAR(AngleBetween(0, 1, 1, 0), 90.0, 1e-9);
    EXPECT_NEAR(AngleBetween(1, 0, 0, 1), 270.0, 1e-9);
    std::uint8_t same = 1;
    // Values are compared by their truncated tenths, not by distance: 10.04 and 10.09 both give
    // 10.0 and agree, while 10.09 and 10.11 are closer together but give 10.0 and 10.1.
    MergeMixedReal(10.04, 10.09, same);
    EXPECT_EQ(same, 1);
    MergeMixedReal(10.09, 10.11, same);
    EXPECT_EQ(same, 0);
    // The flag is 0 after the previous check, so it is raised again to let the integer comparison
    // be seen clearing it.
    same = 1;
    MergeMixedInt(3, 4, same);
    EXPECT_EQ(same, 0);
}

TEST(SceneHelpers, LinesMergeOnlyWithTheirOwnKind)
{
    LineObjectList lines;
    LineObject first;
    first.horizontal = 1;
    first.position = 50;
    first.start = 10;
    first.end = 20;
    ASSERT_EQ(MergeLineObject(&lines, first), 0);
    // Copies position, direction and kind, so the new line continues the first one, touching it at
    // 20. The two become one line from 10 to 30.
    LineObject next = first;
    next.start = 20;
    next.end = 30;
    ASSERT_EQ(MergeLineObject(&lines, next), 0);
    ASSERT_EQ(lines.count, 1);
    EXPECT_FLOAT_EQ(lines.items[0].end, 30);
    LineObject other = next;
    other.start = 30;
    other.end = 40;
    // The line touches the merged one at 30 and lies at the same position, so the kind alone keeps
    // it separate.
    other.kind = 1;
    MergeLineObject(&lines, other);
    EXPECT_EQ(lines.count, 2);
    EXPECT_EQ(lines.capacity, 100);
    EXPECT_EQ(MergeLineObject(nullptr, other), 1);
}

TEST(SceneHelpers, MovingLineEndsRefusesAnIndexEqualToTheCount)
{
    LineObjectList lines;
    LineObject h;
    h.horizontal = 1;
    h.position = 50;
    h.start = 0;
    h.end = 100;
    // The vertical line at 40 starts at 50, which is on the horizontal line at position 50 running
    // from 0 to 100.
    LineObject v;
    v.horizontal = 0;
    v.position = 40;
    v.start = 50;
    v.end = 120;
    AddLineObject(&lines, h);
    AddLineObject(&lines, v);
    // With two lines the last valid index is 1. A refused call returns 1 and must leave the lines
    // as they were.
    EXPECT_EQ(MoveLineEnds(&lines, 2, 60), 1);
    EXPECT_EQ(MoveLineEnds(&lines, -1, 60), 1);
    EXPECT_FLOAT_EQ(lines.items[1].start, 50);
    EXPECT_EQ(MoveLineEnds(&lines, 0, 60), 0);
    EXPECT_FLOAT_EQ(lines.items[1].start, 60); // the vertical line that ended on it follows
}

TEST(SceneHelpers, ObjectListsFindNeighboursClampAndSort)
{
    LineObjectList lines;
    for (float position : { 10.0f, 50.0f, 30.0f, 70.0f }) {
        LineObject line;
        line.horizontal = 1;
        line.position = position;
        line.start = 0;
        line.end = 100;
        AddLineObject(&lines, line);
    }
    int before = 0, after = 0;
    FindNeighbourLines(&lines, 2, before, after);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 1);

    RectObjectList rects;
    for (int order : { 2, 3, 1 }) {
        RectObject r;
        r.left = 5;
        r.right = 90;
        r.top = static_cast<float>(order * 10);
        r.bottom = r.top + 10;
        r.order = order;
        AddRectObject(&rects, r);
    }
    ASSERT_EQ(SortRectObjects(&rects), 0);
    EXPECT_EQ(rects.items[0].order, 1);
    EXPECT_EQ(rects.items[2].order, 3);
    // The orders are now 7, 2, 3, while sorting needs 1 to 3 once each.
    rects.items[0].order = 7; // not a permutation: left alone
    EXPECT_NE(SortRectObjects(&rects), 0);

    // The rectangles span 5 to 90 across. Ends at 2 and 95 lie outside that span and are moved out
    // to the edges of the 120 wide area, 0 and 120.
    lines.items[0].start = 2;
    lines.items[0].end = 95;
    ASSERT_EQ(ClampLineObjects(&rects, &lines, 120, 200), 0);
    EXPECT_FLOAT_EQ(lines.items[0].start, 0);
    EXPECT_FLOAT_EQ(lines.items[0].end, 120);
    RectObjectList empty;
    EXPECT_EQ(ClampLineObjects(&empty, &lines, 120, 200), 2);
}

TEST_F(SceneTest, MirrorFlipsShrinkAndSlideAlongTheirOwnAxis)
{
    // A 60 x 50 page at (10, 10), flipped over 10 ticks; t is the share of the animation done.
    struct Case {
        const char* name;
        bool vertical;
        float rotation;
        int ticks;
        int drawnMirror;
        size_t side; // the frame side that shrinks and grows back
        float sideValue;
        size_t slid; // the coordinate that slides with it
        float slidValue;
    };
    // Both flips reach 0.4 of the way at tick 2 and are back at 0.4 at tick 8, so the two ticks
    // share their numbers. Sides shrink towards 5: 60 - 0.4 * 55 = 38 and 50 - 0.4 * 45 = 32. The
    // slide is 0.4 of half the page along the axis it moves on: 10 + 0.4 * 30 = 22 across and 10 +
    // 0.4 * 25 = 20 down. A quarter turn swaps the sliding axis but not the shrinking side.
    const Case cases[] = {
        { "across, shrinking", false, 0, 2, 0, 2, 38, 0, 22 },
        { "across, growing back", false, 0, 8, 1, 2, 38, 0, 22 },
        { "across, quarter turn", false, 90, 2, 0, 2, 38, 1, 20 },
        { "down, shrinking", true, 0, 2, 0, 3, 32, 1, 20 },
        { "down, quarter turn, growing back", true, 90, 8, 1, 3, 32, 0, 22 },
    };
    for (const Case& c : cases) {
        MakeScene(810, 610);
        AddPage(0, 10, 10, 60, 50);
        LayoutPage& p = P(0, 0);
        // Set before the animation begins, so the turn is part of the start state and is not
        // animated itself.
        p.rotation = c.rotation;
        scene->BeginPageAnimation(0, 0, c.vertical ? 15 : 14, 10);
        (c.vertical ? p.mirrorV : p.mirrorH) = 1;
        scene->StepPageAnimation(0, 0, tick + static_cast<std::uint64_t>(c.ticks));
        EXPECT_EQ(c.vertical ? p.animState.mirrorV : p.animState.mirrorH, c.drawnMirror) << c.name;
        // A flip on one axis must leave the other mirror flag alone.
        EXPECT_EQ(c.vertical ? p.animState.mirrorH : p.animState.mirrorV, 0) << c.name;
        EXPECT_NEAR(p.animRect[c.side], c.sideValue, 1e-3) << c.name;
        EXPECT_NEAR(p.animImage[c.side], c.sideValue, 1e-3) << c.name;
        EXPECT_NEAR(p.animRect[c.slid], c.slidValue, 1e-3) << c.name;
        // The other side and the other coordinate stay as they started.
        EXPECT_FLOAT_EQ(p.animRect[c.side == 2 ? 3 : 2], c.side == 2 ? 50.0f : 60.0f) << c.name;
        EXPECT_FLOAT_EQ(p.animRect[c.slid == 0 ? 1 : 0], 10.0f) << c.name;
    }
}
