// Media, view fit, zoom limits, scrolling and the window size of the layout scene.
#include "SceneFixture.h"

#include "SceneTestAccess.h"
#include "preview/LayoutGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Checks how the scene turns sheet millimetres into window pixels. Tests set the media, the window
// and the rulers, which together fix the scale and the origin of the fitted view, and then change
// zoom or scroll by value or by command. Results are mostly read back through the conversions
// between sheet and window, so scale, origin and scroll are tested together. Values written
// through SceneTestAccess, such as the zoom, need UpdateView or another call before the view
// follows. With animation on, the redraw handler records the state at each frame.
struct FitCase {
    const char* name;
    float windowWidth, windowHeight; // client size given to the scene
    bool rulers;
    bool infoMargin;
    float sheetWidth, sheetHeight;
    // 1 fits the sheet by its height, 2 by its width.
    int fitMode;
    float pixelsPerMm;
    // Window position of the sheet's top left corner, rounded to whole pixels.
    float originX, originY;
};

} // namespace

TEST_F(SceneTest, ViewFitFollowsTheNumbersOfTheSheetAndTheWindow)
{
    const FitCase cases[] = {
        { "A3 in 806x606 without rulers", 808, 608, false, false, 297, 420, 1, 600.0f / 420.0f, 191, 3 },
        { "wide sheet fitted by width", 808, 608, false, false, 1000, 300, 2, 0.8f, 3, 183 },
        { "A3 with rulers", 808, 608, true, false, 297, 420, 1, 585.0f / 420.0f, 204, 18 },
        { "A3 with the info margin", 808, 608, false, true, 297, 420, 1, 600.0f / 448.0f, 204, 22 },
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeScene(c.windowWidth, c.windowHeight);
        if (!c.rulers)
            scene->SetRulers(0, 0);
        SceneTestAccess::ShowInfoMargin(*scene) = c.infoMargin ? 1 : 0;
        scene->SetMedia(c.sheetWidth, c.sheetHeight, false, true, false, true, 0, 0, 0, 0);
        EXPECT_EQ(scene->FitMode(), c.fitMode);
        EXPECT_NEAR(scene->PixelsPerMm(), c.pixelsPerMm, 1e-4);
        EXPECT_FLOAT_EQ(scene->OriginX(), c.originX);
        EXPECT_FLOAT_EQ(scene->OriginY(), c.originY);
    }
}

// The fit mode is chosen again only at zoom 1. Otherwise new media would switch a zoomed-in view
// from height to width and so change its scale.
TEST_F(SceneTest, FitModeIsKeptWhileZoomedInAndChosenAgainAtOne)
{
    scene->SetMedia(297, 420, false, true, false, true, 0, 0, 0, 0);
    ASSERT_EQ(scene->FitMode(), 1);
    SceneTestAccess::Zoom(*scene) = 2.0f;
    scene->SetMedia(2000, 300, false, true, false, true, 0, 0, 0, 0); // would be fitted by width
    EXPECT_EQ(scene->FitMode(), 1);
    SceneTestAccess::Zoom(*scene) = 1.0f;
    scene->UpdateView();
    EXPECT_EQ(scene->FitMode(), 2);
}

TEST_F(SceneTest, MediaIsLimitedAndRollsTakeTheirLengthFromTheWidth)
{
    struct Case {
        float width, height;
        bool roll;
        float left, bottom;
        float sheetWidth, sheetHeight, marginLeft, marginBottom;
    };
    // A sheet is at least 85 x 100 mm. A roll ignores the given height and takes the width times
    // the square root of 2, 600 x 1.41421 = 848.53, and its bottom margin becomes 0. A margin may
    // go down to -30; the -31 beyond that is replaced by 0, not by -30.
    const Case cases[] = {
        { 80, 90, false, 0, 0, 85, 100, 0, 0 },
        { 600, 10, true, 5, 7, 600, 848.5284f, 5, 0 },
        { 300, 400, false, -31, -29, 300, 400, 0, -29 },
        { 300, 400, false, -30, 12, 300, 400, -30, 12 },
    };
    for (const Case& c : cases) {
        scene->SetMedia(c.width, c.height, c.roll, true, false, true, c.left, 0, 0, c.bottom);
        EXPECT_FLOAT_EQ(scene->SheetWidth(), c.sheetWidth);
        EXPECT_NEAR(scene->SheetHeight(), c.sheetHeight, 1e-3);
        EXPECT_FLOAT_EQ(scene->MarginLeft(), c.marginLeft);
        EXPECT_FLOAT_EQ(scene->MarginBottom(), c.marginBottom);
        EXPECT_EQ(scene->IsRollMedia(), c.roll);
        EXPECT_EQ(SceneTestAccess::ViewDirty(*scene), 1);
    }
    scene->SetSheetSize(10, 10, false);
    EXPECT_FLOAT_EQ(scene->SheetWidth(), 85);
    EXPECT_FLOAT_EQ(scene->SheetHeight(), 100);
}

// The view is the window less the 15 pixel ruler, 1000 - 15 = 985, while the OpenGL viewport keeps
// the full 1000.
TEST_F(SceneTest, WindowSizeIsAppliedOnlyWhenItChanges)
{
    EXPECT_TRUE(scene->SetWindowSize(1000, 700));
    EXPECT_FALSE(scene->SetWindowSize(1000, 700));
    EXPECT_FLOAT_EQ(scene->ViewWidth(), 985);
    EXPECT_EQ(gl->viewport[2], 1000);
    SceneTestAccess::ScrollbarWidth(*scene) = 17;
    // The arguments are the same, but the scrollbar now takes 17 pixels, so the usable width
    // differs and the call has to report a change.
    EXPECT_TRUE(scene->SetWindowSize(1000, 700));
    EXPECT_FLOAT_EQ(scene->WindowWidth(), 983);
}

TEST_F(SceneTest, RulersSwitchOnlyOnAChange)
{
    // Both calls return 0, so the ruler sizes and not the result show what happened.
    EXPECT_EQ(scene->SetRulers(1, 1), 0);
    EXPECT_EQ(scene->RulerWidth(), 15);
    EXPECT_EQ(scene->SetRulers(0, 0), 0);
    EXPECT_EQ(scene->RulersShown(), 0);
    EXPECT_EQ(scene->RulerHeight(), 0);
    EXPECT_FLOAT_EQ(scene->ViewHeight(), scene->WindowHeight());
}

TEST_F(SceneTest, ZoomValueIsClampedAndKeepsThePointerPointInTheMiddle)
{
    AddPage(0, 10, 10, 100, 100);
    struct Case {
        float value, zoom;
    };
    // The limits are 0.05 and 256. A value just off 1, such as 0.995, snaps to 1, but 1.00999 is
    // already far enough away to be kept.
    const Case cases[]
        = { { 0.995f, 1.0f }, { 0.01f, 0.05f }, { 300.0f, 256.0f }, { 2.0f, 2.0f }, { 1.00999f, 1.00999f } };
    for (const Case& c : cases) {
        scene->SetValue(SceneValZoom, c.value, -1, -1, -1);
        EXPECT_FLOAT_EQ(scene->Zoom(), c.zoom) << c.value;
        EXPECT_EQ(scene->LastCommand(), SceneValZoom);
    }
    SceneTestAccess::Zoom(*scene) = 1.0f;
    SceneTestAccess::ScrollX(*scene) = SceneTestAccess::ScrollY(*scene) = 0;
    scene->UpdateView();
    // A point in the middle part of the sheet, so that no scroll limit applies.
    const ScenePoint pointer = scene->SheetToWindow(ScenePoint { 150, 200 });
    // Taken before the zoom changes, because the same window point belongs to another sheet point
    // afterwards.
    const ScenePoint underPointer = scene->WindowToSheet(pointer);
    scene->SetValue(SceneValZoom, 4.0f, -1, pointer.x, pointer.y);
    const ScenePoint middle { scene->RulerWidth() + scene->ViewWidth() * 0.5f,
        scene->RulerHeight() + scene->ViewHeight() * 0.5f };
    const ScenePoint nowThere = scene->WindowToSheet(middle);
    EXPECT_NEAR(nowThere.x, underPointer.x, 0.01);
    EXPECT_NEAR(nowThere.y, underPointer.y, 0.01);
}

TEST_F(SceneTest, ActualSizeShowsOnePointPerPixel)
{
    AddPage(0, 10, 10, 100, 100);
    Run(SceneCmdActualSize);
    // One point is 1 / 72 inch, so a millimetre takes 72 / 25.4 = 2.835 pixels.
    EXPECT_NEAR(scene->PixelsPerMm(), 72.0 / 25.4, 1e-4);
    EXPECT_EQ(scene->ChangeFlags(), SceneChangeNotify | SceneChangeView);
}

// Home and End work down the sheet, and across it while Shift is held. The zoom of 6 makes the
// sheet larger than the window, so that its edges can lie outside and be brought in.
TEST_F(SceneTest, HomeAndEndBringTheSheetEdgesThreePixelsInside)
{
    AddPage(0, 10, 10, 100, 100);
    scene->SetValue(SceneValZoom, 6.0f, -1, 400, 300);
    Run(SceneCmdScrollHome);
    EXPECT_NEAR(scene->SheetToWindowY(0), scene->RulerHeight() + 3.0f, 0.01);
    SceneTestAccess::ShiftDown(*scene) = 1;
    Run(SceneCmdScrollHome);
    EXPECT_NEAR(scene->SheetToWindowX(0), scene->RulerWidth() + 3.0f, 0.01);
    Run(SceneCmdScrollEnd);
    EXPECT_NEAR(scene->SheetToWindowX(scene->SheetWidth()), scene->WindowWidth() - 3.0f, 0.01);
    SceneTestAccess::ShiftDown(*scene) = 0;
    Run(SceneCmdScrollEnd);
    EXPECT_NEAR(scene->SheetToWindowY(scene->SheetHeight()), scene->WindowHeight() - 3.0f, 0.01);
    EXPECT_EQ(scene->ChangeFlags(), SceneChangeView);
}

TEST_F(SceneTest, WheelAndPageKeysScrollByAnEighthAndAHalfView)
{
    AddPage(0, 10, 10, 100, 100);
    scene->SetValue(SceneValZoom, 8.0f, -1, 400, 300);
    // The visible height in sheet millimetres, which is also the unit of the scroll values. Down
    // subtracts an eighth of it and page up adds half, both from the position before the command.
    const float extent = (scene->WindowHeight() - scene->RulerHeight()) / scene->PixelsPerMm();
    SceneTestAccess::ScrollY(*scene) = -150;
    Run(SceneCmdScrollDown);
    EXPECT_NEAR(scene->ScrollY(), -150 - extent / 8, 1e-3);
    Run(SceneCmdScrollPageUp);
    EXPECT_NEAR(scene->ScrollY(), -150 - extent / 8 + extent / 2, 1e-3);
    const float before = scene->ScrollX();
    // Ctrl turns the wheel step sideways, so the horizontal scroll has to move.
    SceneTestAccess::CtrlDown2(*scene) = 1;
    Run(SceneCmdScrollDown);
    EXPECT_NE(scene->ScrollX(), before);
}

TEST_F(SceneTest, ScrollingStaysWithinReachOfTheSheet)
{
    AddPage(0, 10, 10, 100, 100);
    SceneTestAccess::ScrollY(*scene) = -100000;
    SceneTestAccess::ScrollX(*scene) = 100000;
    scene->ClampScroll();
    const float top = scene->SheetToWindowY(0);
    const float bottom = scene->SheetToWindowY(scene->SheetHeight());
    EXPECT_GT(bottom, static_cast<float>(scene->RulerHeight())); // the sheet stays in view
    EXPECT_LT(top, scene->WindowHeight());
    EXPECT_LT(scene->SheetToWindowX(0), scene->WindowWidth());
}

// The page covers 150 to 190 across and 250 to 290 down, so its centre is 170, 270. Zooming in
// doubles 1 to 2, the single step out gives 1.5, and fitting to the window resets the scroll along
// with the zoom.
TEST_F(SceneTest, ZoomingAboutTheSelectionKeepsItsCentreInTheMiddle)
{
    AddPage(0, 150, 250, 40, 40);
    Select(0, { 0 });
    Run(SceneCmdZoomIn);
    EXPECT_FLOAT_EQ(scene->Zoom(), 2.0f);
    const ScenePoint centre = scene->WindowToSheet(ScenePoint {
        scene->RulerWidth() + scene->ViewWidth() * 0.5f, scene->RulerHeight() + scene->ViewHeight() * 0.5f });
    EXPECT_NEAR(centre.x, 170, 0.5);
    EXPECT_NEAR(centre.y, 270, 0.5);
    Run(SceneCmdZoomOutStep);
    EXPECT_FLOAT_EQ(scene->Zoom(), 1.5f);
    Run(SceneCmdFitToWindow);
    EXPECT_FLOAT_EQ(scene->Zoom(), 1.0f);
    EXPECT_FLOAT_EQ(scene->ScrollX(), 0);
}

// The two pages span 20 to 120 mm across but just 20 mm down, so the width decides the zoom.
// Without a selection the command has to leave both the zoom and the change flags alone.
TEST_F(SceneTest, ZoomToTheSelectionFitsItsBoundingBox)
{
    AddPage(0, 20, 30, 40, 20);
    AddPage(0, 80, 30, 40, 20);
    Select(0, { 0, 1 });
    Run(SceneCmdZoomToSelection);
    EXPECT_EQ(scene->ChangeFlags(), SceneChangeNotify | SceneChangeView);
    const float left = scene->SheetToWindowX(20);
    const float right = scene->SheetToWindowX(120);
    EXPECT_GT(left, static_cast<float>(scene->RulerWidth()));
    EXPECT_LT(right, scene->WindowWidth());
    EXPECT_GT(right - left, scene->ViewWidth() * 0.8f);
    scene->DeselectAll();
    scene->TakeChangeFlags();
    const float zoom = scene->Zoom();
    Run(SceneCmdZoomToSelection);
    EXPECT_EQ(scene->ChangeFlags(), 0);
    EXPECT_FLOAT_EQ(scene->Zoom(), zoom);
}

TEST_F(SceneTest, UnitsChooseTheirGridSpacing)
{
    const int codes[] = { 0, 2, 4, 8, 6 };
    for (int unit = 0; unit < 5; ++unit) {
        scene->SetUnit(unit);
        EXPECT_EQ(scene->GridSpacingCode(), codes[unit]);
    }
    // A unit out of range falls back to unit 0 and its spacing.
    scene->SetUnit(5);
    EXPECT_EQ(scene->DisplayUnit(), 0);
    EXPECT_EQ(scene->GridSpacingCode(), 0);
}

TEST_F(SceneTest, ScrollGeometryCoversTheContent)
{
    AddPage(0, 10, 10, 100, 100);
    int range = 0, thumb = 0, position = 0;
    // Axis 1 is the horizontal one. The thumb is the view in pixels, and the range has to cover at
    // least the sheet in pixels.
    scene->GetScrollGeometry(1, range, thumb, position);
    EXPECT_EQ(thumb, static_cast<int>(scene->ViewWidth()));
    EXPECT_GE(range, static_cast<int>(scene->SheetWidth() * scene->PixelsPerMm()));
    scene->SetValue(SceneValZoom, 4.0f, -1, 400, 300);
    const int before = scene->GetScrollPosition(0);
    scene->SetScrollPosition(0, before + 40);
    // One pixel of tolerance, as the position passes through the scroll value and back to whole
    // pixels.
    EXPECT_NEAR(scene->GetScrollPosition(0), before + 40, 1);
}

// Frames are drawn while the zoom is short of its target; the exact target is set afterwards
// without being one of them. From 1, 1.07^10 = 1.967 is the last frame before 2. From 2, 2 x
// 0.93^9 = 1.041 is the last before 1.
TEST_F(SceneTest, AnimatedZoomDrawsItsFramesInOneDirection)
{
    AddPage(0, 150, 250, 40, 40);
    SceneTestAccess::Animate(*scene) = 1;
    std::vector<float> frames;
    scene->SetRedrawHandler([this, &frames] {
        EXPECT_EQ(scene->IsZoomAnimating(), 1);
        frames.push_back(scene->Zoom());
    });
    const ScenePoint centre { 400, 300 };
    scene->ZoomInAt(centre, 2.0f);
    ASSERT_EQ(frames.size(), 10u); // steps of 7 % while still short of the target: 1.07^10 < 2 < 1.07^11
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
    EXPECT_LT(frames.back(), 2.0f);
    EXPECT_FLOAT_EQ(scene->Zoom(), 2.0f);
    EXPECT_EQ(scene->IsZoomAnimating(), 0);

    frames.clear();
    scene->ZoomOutAt(centre, 0.5f);
    ASSERT_EQ(frames.size(), 9u); // steps of 7 % down while still above: 0.93^9 > 0.5 > 0.93^10
    EXPECT_TRUE(std::is_sorted(frames.rbegin(), frames.rend()));
    EXPECT_GT(frames.back(), 1.0f);
    EXPECT_FLOAT_EQ(scene->Zoom(), 1.0f);

    // Nothing to animate when the zoom stays.
    frames.clear();
    scene->ZoomInAt(centre, 1.0f);
    EXPECT_TRUE(frames.empty());
}

// The page starts at 100, so 320 mm to the far edge take 22 frames of 15 mm, and the way back over
// its 50 mm takes 4. It ends at 100 + 15 x 18 = 370, where its lower edge lies at 420. The
// selected page on the other sheet must not move.
TEST_F(SceneTest, MoveToSheetAnimationSlidesOnlyTheSelectedPagesOfThatSheet)
{
    scene->SetLayoutKind(true, false, false);
    AddPage(0, 20, 100, 40, 50, 1, 1);
    AddPage(0, 120, 100, 40, 50, 1, 2);
    AddPage(1, 20, 100, 40, 50, 2, 1);
    Select(0, { 0 });
    Select(1, { 0 });
    SceneTestAccess::Animate(*scene) = 1;
    SceneTestAccess::FitMode(*scene) = 0; // the sheet fitted to its height: the slide runs down it
    int redraws = 0;
    scene->SetRedrawHandler([&] {
        ++redraws;
        EXPECT_FLOAT_EQ(P(0, 0).x, 20.0f);
        EXPECT_FLOAT_EQ(P(0, 1).y, 100.0f);
        EXPECT_FLOAT_EQ(P(1, 0).y, 100.0f);
    });
    Run(SceneCmdMoveToSheetEdgeFirst + 2, 0);
    // Out by 15 mm frames over the 320 mm to the sheet's far edge, then back by the 50 mm of the selection.
    EXPECT_EQ(redraws, 22 + 4);
    EXPECT_FLOAT_EQ(P(0, 0).y, 100.0f + 15.0f * (22 - 4));
    EXPECT_EQ(scene->ActiveDragMode(), DragMode::None);
}

TEST_F(SceneTest, SheetCropMarksMovePagesOnlyInNestingLayouts)
{
    CropMarkSettings marks;
    marks.type = 1;
    // Pages move by the difference between the new and the current margin, not by the whole new
    // margin. The check for 0 matters because without a shift the two layout kinds could not be
    // told apart.
    const float shift = CropMarkMargin(marks) - CropMarkMargin(scene->SheetCropMarks());
    ASSERT_NE(shift, 0.0f);
    for (bool nesting : { false, true }) {
        MakeScene(810, 610);
        scene->SetLayoutKind(nesting, false, false);
        AddPage(0, 20, 30, 40, 50);
        AddPage(1, 60, 70, 40, 50);
        scene->SetSheetCropMarks(marks);
        const float moved = nesting ? shift : 0.0f;
        EXPECT_FLOAT_EQ(P(0, 0).x, 20 + moved) << nesting;
        EXPECT_FLOAT_EQ(P(0, 0).y, 30 + moved) << nesting;
        EXPECT_FLOAT_EQ(P(1, 0).x, 60 + moved) << nesting;
        EXPECT_FLOAT_EQ(P(1, 0).y, 70 + moved) << nesting;
    }
}

TEST_F(SceneTest, AnimatedZoomToTheSelectionGrowsByAFifthAFrame)
{
    AddPage(0, 20, 30, 40, 20);
    Select(0, { 0 });
    SceneTestAccess::Animate(*scene) = 1;
    std::vector<float> frames;
    scene->SetRedrawHandler([this, &frames] { frames.push_back(scene->Zoom()); });
    Run(SceneCmdZoomToSelection);
    ASSERT_FALSE(frames.empty());
    EXPECT_FLOAT_EQ(frames.front(), 1.2f);
    for (size_t k = 1; k < frames.size(); ++k)
        EXPECT_FLOAT_EQ(frames[k], frames[k - 1] * 1.2f) << k;
    // The last frame is still below the target and one more step would reach or pass it, so no
    // frame is left out and none overshoots.
    EXPECT_LT(frames.back(), scene->Zoom());
    EXPECT_GE(frames.back() * 1.2f, scene->Zoom());
    EXPECT_EQ(scene->IsZoomAnimating(), 0);
}
