// Whole-sheet operations for the window: merging roll sheets, pages per sheet, selecting a job's pages,
// tools, the roll length, placement records, and the partition object edits.
#include "SceneFixture.h"

#include "SceneTestAccess.h"
#include "preview/LayoutGeometry.h"

// Checks operations that rearrange whole sheets, and the cutting of a sheet into regions. Page
// tests fill several sheets, run one operation and look at where pages, selection, current sheet
// and textures ended up. Change flags add up until TakeChangeFlags empties them, so a test that
// needs an exact value takes them first. The partition tests share one starting region in
// ObjectTest; lines and regions are two lists that the scene edits together, and both are checked
// after an edit.
TEST_F(SceneTest, MergingRollSheetsStacksThemByTheirLowestPages)
{
    scene->SetMedia(600, 0, true, true, false, true, 0, 0, 0, 0);
    AddPage(0, 10, 200, 50, 100.7f, 1, 1, 0, 16); // ends at 300.7
    AddPage(1, 10, 150, 50, 50.2f, 2, 1, 2, 16); // ends at 200.2; a clone
    AddPage(2, 10, 20, 50, 50, 3, 1, 0, 16);
    scene->SetCurrentSheet(2);
    scene->MergeSheetsOnRoll();
    ASSERT_EQ(scene->SheetCount(), 1);
    ASSERT_EQ(Count(0), 3);
    // The offset is the end of the layout above without its fraction: 300.7 moves the second
    // sheet's page by 300, and the 200.2 of that sheet brings the third one's offset to 500.
    EXPECT_FLOAT_EQ(P(0, 1).y, 150 + 300);
    EXPECT_FLOAT_EQ(P(0, 2).y, 20 + 500);
    EXPECT_EQ(P(0, 1).copyNumber, 2);
    EXPECT_EQ(scene->CurrentSheet(), 0);
    EXPECT_TRUE(P(0, 2).image.HasPixels());
    EXPECT_TRUE(gl->IsLive(P(0, 2).image.TextureName()));
    // One texture for each of the three pages, so merging neither copies page pictures nor leaves
    // any behind.
    EXPECT_EQ(gl->textures.size(), 3u); // the sheets' own pictures went with them

    MakeScene(810, 610);
    AddPage(0, 0, 0, 50, 50);
    AddPage(1, 0, 0, 50, 50);
    scene->MergeSheetsOnRoll(); // not a roll: nothing
    EXPECT_EQ(scene->SheetCount(), 2);
}

// The pages keep their order, first sheet first: the n-th page of the first sheet stays the n-th page there.
TEST_F(SceneTest, PagesPerSheetRedistributesInSheetOrder)
{
    const char names[] = "ABCDE";
    const int sheetOf[] = { 0, 0, 1, 1, 2 };
    for (int i = 0; i < 5; ++i)
        AddPage(sheetOf[i], 0, 0, 50, 50, names[i], 1, 0, 16);
    const unsigned textureOfE = P(2, 0).image.TextureName();
    // The pages already lie two to a sheet, so this call has to give back the same arrangement.
    scene->SetPagesPerSheet(2);
    ASSERT_EQ(scene->SheetCount(), 3);
    EXPECT_EQ(Count(0), 2);
    EXPECT_EQ(Count(1), 2);
    EXPECT_EQ(Count(2), 1);
    EXPECT_EQ(P(0, 0).jobId, 'A');
    EXPECT_EQ(P(0, 1).jobId, 'B');
    EXPECT_EQ(P(1, 0).jobId, 'C');
    EXPECT_EQ(P(1, 1).jobId, 'D');
    EXPECT_EQ(P(2, 0).jobId, 'E');
    EXPECT_EQ(P(2, 0).image.TextureName(), textureOfE);
    EXPECT_TRUE(gl->IsLive(textureOfE));
    EXPECT_EQ(gl->deleted, 0);
    EXPECT_EQ(scene->ChangeFlags(), SceneChangeSelection);

    scene->SetPagesPerSheet(5);
    EXPECT_EQ(scene->SheetCount(), 1);
    EXPECT_EQ(Count(0), 5);

    scene->TakeChangeFlags();
    scene->SetPagesPerSheet(0); // refused: every page stays where it is
    scene->SetPagesPerSheet(-3);
    EXPECT_EQ(scene->SheetCount(), 1);
    EXPECT_EQ(Count(0), 5);
    EXPECT_EQ(scene->ChangeFlags(), 0);
}

TEST_F(SceneTest, SelectingTheJobsPages)
{
    AddPage(0, 0, 0, 50, 50, 5, 1);
    AddPage(1, 0, 0, 50, 50, 6, 1);
    AddPage(2, 0, 0, 50, 50, 5, 2);
    AddPage(2, 0, 0, 50, 50, 5, 3);
    P(2, 1).selectable = 0;
    P(1, 0).selected = 1;
    // With 0 as second argument the pages of job 5 on all sheets are taken, except the one that
    // cannot be selected, and the selected page of job 6 is released.
    scene->SelectPagesOfJob(5, 0, 0, true);
    EXPECT_EQ(P(0, 0).selected, 1);
    EXPECT_EQ(P(2, 0).selected, 1);
    EXPECT_EQ(P(2, 1).selected, 0);
    EXPECT_EQ(P(1, 0).selected, 0);
    EXPECT_EQ(scene->CurrentSheet(), 0);
    EXPECT_EQ(scene->ChangeFlags() & (SceneChangePageSettings | SceneChangeSelection),
        (SceneChangePageSettings | SceneChangeSelection));

    // With 2 the selection narrows to one page, and the current sheet follows it there.
    scene->SelectPagesOfJob(5, 2, 0, true);
    EXPECT_EQ(P(0, 0).selected, 0);
    EXPECT_EQ(P(2, 0).selected, 1);
    EXPECT_EQ(scene->CurrentSheet(), 2);

    scene->TakeChangeFlags();
    // The old selection is cleared only once a page is found, so a job that does not exist leaves
    // the selection and the flags alone.
    scene->SelectPagesOfJob(9, 1, 0, true); // no such page: nothing at all
    EXPECT_EQ(P(2, 0).selected, 1);
    EXPECT_EQ(scene->ChangeFlags(), 0);
}

// A pending crop outlives a change to the crop or zoom tool, so one can zoom while cropping; the
// transform tool ends it.
TEST_F(SceneTest, ToolChangeEndsAPendingCrop)
{
    AddPage(0, 0, 0, 50, 50);
    Select(0, { 0 });
    SceneTestAccess::CropMode(*scene) = 1;
    scene->SetTool(LayoutToolCrop);
    EXPECT_EQ(scene->IsCropMode(), 1);
    scene->SetTool(LayoutToolZoom);
    EXPECT_EQ(scene->IsCropMode(), 1);
    scene->SetTool(LayoutToolTransform);
    EXPECT_EQ(scene->IsCropMode(), 0);
    EXPECT_EQ(scene->ToolMode(), LayoutToolTransform);
}

// The length is the lower end of the layout plus 1 mm: 1100 + 100 + 1 = 1201. A short layout falls
// back to the width times the square root of 2, 848.53 for a width of 600.
TEST_F(SceneTest, RollLengthFollowsTheLayout)
{
    scene->SetMedia(600, 0, true, true, false, true, 0, 0, 0, 0);
    AddPage(0, 10, 1100, 50, 100);
    scene->FitRollLength();
    EXPECT_NEAR(scene->SheetHeight(), 1201, 1e-3);
    P(0, 0).y = 400;
    scene->FitRollLength();
    EXPECT_NEAR(scene->SheetHeight(), 848.5284f, 1e-3);

    P(0, 0).y = 1100;
    SceneTestAccess::SheetCropMarks(*scene) = CropMarkSettings { 7, 0, 0.2f, 3, 0 };
    scene->FitRollLength();
    EXPECT_NEAR(scene->SheetHeight(), 1201 + 10, 1e-3); // the sheet's crop-mark room on the printer's media
    // Run twice because the crop-mark room has to be worked out from the pages each time; added to
    // the present length it would grow the roll by 10 mm a call.
    scene->FitRollLength();
    EXPECT_NEAR(scene->SheetHeight(), 1211, 1e-3); // unchanged once it fits

    P(0, 0).y = 999999;
    scene->FitRollLength();
    // The page ends at 1000099, so the expected length shows a cap of 1000000 before the 1 mm is
    // added.
    EXPECT_NEAR(scene->SheetHeight(), 1000001, 1);
}

// A portrait page is turned to 90 degrees for a landscape target although the record asks for 0.
// Turned, it is 297 x 210, and covering takes the larger of 150 / 297 = 0.505 and 100 / 210 =
// 0.476. The height then comes to 106.1 for a target of 100, and the excess is cut off.
TEST_F(SceneTest, PlacementRecordTurnsAndCoversTheTarget)
{
    AddPage(0, 0, 0, 210, 297, 7, 1); // portrait
    AddPage(0, 0, 0, 210, 297, 7, 1, 1);
    PageSelectionProperties record;
    record.width = 150; // a landscape target
    record.height = 100;
    record.x = 20;
    record.y = 30;
    record.rotation = 0;
    record.mirror = 2;
    scene->TakeChangeFlags();
    EXPECT_TRUE(scene->ApplyPlacementRecord(0, record, 0));
    const LayoutPage& p = P(0, 0);
    EXPECT_FLOAT_EQ(p.rotation, 90);
    EXPECT_EQ(p.scaleMode, ScaleModeAbsolute);
    EXPECT_NEAR(p.width, 150, 1e-3); // the shown size is the target
    EXPECT_NEAR(p.height, 100, 1e-3);
    // The image keeps its own axes, so its height runs along the shown width after the turn.
    EXPECT_NEAR(p.image.height, 150, 1e-3);
    EXPECT_FLOAT_EQ(p.x, 20);
    EXPECT_FLOAT_EQ(p.homeY, 30);
    EXPECT_EQ(p.mirrorV, 1);
    EXPECT_EQ(p.selected, 1);
    EXPECT_EQ(P(0, 1).selected, 0); // another copy number
    EXPECT_EQ(scene->ChangeFlags(),
        SceneChangeNotify | SceneChangeRotation | SceneChangeScaleMode | SceneChangeScale | SceneChangePosition);
    // Covering: the picture is scaled to fill the target and the excess cut off evenly.
    EXPECT_NEAR(p.cropTop, p.cropBottom, 1e-4);
    EXPECT_GT(scene->ScaleX(p), 0.5f);

    record.width = 0;
    scene->TakeChangeFlags();
    // The result is false, yet the change flags are raised as for a placed page, so the flags do
    // not tell whether the placement worked.
    EXPECT_FALSE(scene->ApplyPlacementRecord(0, record, 0)); // a target without size is not placed
    EXPECT_EQ(scene->ChangeFlags(),
        SceneChangeNotify | SceneChangeRotation | SceneChangeScaleMode | SceneChangeScale | SceneChangePosition);
    EXPECT_FALSE(scene->ApplyPlacementRecord(3, record, 0));
}

TEST_F(SceneTest, SelectionCentreIsTheSheetCentreWithoutASelection)
{
    AddPage(0, 100, 100, 40, 20);
    const ScenePoint sheetCentre = scene->GetSelectionCentre();
    // The centre is given in window pixels, and half of the 297 mm sheet is 148.5.
    EXPECT_NEAR(sheetCentre.x, scene->SheetToWindowX(148.5f), 1e-3);
    Select(0, { 0 });
    const ScenePoint centre = scene->GetSelectionCentre();
    EXPECT_NEAR(centre.y, scene->SheetToWindowY(110), 1e-3);
}

// ---- partition objects ----

class ObjectTest : public SceneTest {
protected:
    // One region of 200 x 300 with order 1 stands for the uncut sheet. A vertical line therefore
    // runs from 0 to 300 and a horizontal one from 0 to 200.
    ObjectTest()
    {
        AddPage(0, 0, 0, 50, 50);
        RectObject whole { 0, 0, 200, 300, 1, 0, 0 };
        AddRectObject(&SceneTestAccess::RectObjects(*scene), whole);
    }
    // position is the coordinate the line keeps, x for a vertical and y for a horizontal line;
    // start and end run along it.
    LineObject Line(bool horizontal, float position, float start, float end)
    {
        LineObject line;
        line.horizontal = horizontal ? 1 : 0;
        line.position = position;
        line.start = start;
        line.end = end;
        return line;
    }
    RectObjectList& rects() { return SceneTestAccess::RectObjects(*scene); }
    LineObjectList& lines() { return SceneTestAccess::LineObjects(*scene); }
};

// Each cut splits the regions it crosses, so the second line, which crosses both halves, gives
// four. The order is numbered from 1 and follows the rows, so it has to be given out again after a
// cut.
TEST_F(ObjectTest, CutLinesSplitRegionsAndNumberThemRowByRow)
{
    ASSERT_EQ(scene->AddCutLine(&rects(), &lines(), Line(false, 100, 0, 300)), 0);
    ASSERT_EQ(rects().count, 2);
    EXPECT_FLOAT_EQ(rects().items[0].right, 100);
    EXPECT_FLOAT_EQ(rects().items[1].left, 100);
    EXPECT_EQ(rects().items[1].order, 2);
    EXPECT_EQ(scene->IsLayoutModified(), 1);

    ASSERT_EQ(scene->AddCutLine(&rects(), &lines(), Line(true, 150, 0, 200)), 0);
    ASSERT_EQ(rects().count, 4);
    // Top row first, left to right, then the bottom row.
    EXPECT_FLOAT_EQ(rects().items[0].bottom, 150);
    EXPECT_FLOAT_EQ(rects().items[1].left, 100);
    EXPECT_FLOAT_EQ(rects().items[1].bottom, 150);
    EXPECT_FLOAT_EQ(rects().items[2].top, 150);
    EXPECT_FLOAT_EQ(rects().items[2].left, 0);
    EXPECT_FLOAT_EQ(rects().items[3].left, 100);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rects().items[i].order, i + 1);
}

TEST_F(ObjectTest, ParallelLinesKeepTheirStepFromNeighbours)
{
    rects().stepX = 20;
    scene->AddCutLine(&rects(), &lines(), Line(false, 100, 0, 300));
    scene->SelectLineObject(&lines(), 0);
    EXPECT_EQ(scene->ChangeFlags() & SceneChangeObjects, SceneChangeObjects);
    // The new line lies one step from its neighbour: 100 + 20 = 120.
    ASSERT_EQ(scene->AddParallelCutLine(&rects(), &lines(), 0), 0);
    ASSERT_EQ(lines().count, 2);
    EXPECT_FLOAT_EQ(lines().items[1].position, 120);
    EXPECT_EQ(rects().count, 3);
    EXPECT_EQ(scene->AddParallelCutLine(&rects(), &lines(), -1), 1);
    EXPECT_EQ(scene->AddParallelCutLine(&rects(), &lines(), 5), 2);
    // The line at 130 leaves 10 mm after the one at 120. A line between them needs a step to
    // either side, 2 x 20 = 40, so none is added.
    scene->AddCutLine(&rects(), &lines(), Line(false, 130, 0, 300));
    const int before = lines().count;
    scene->AddParallelCutLine(&rects(), &lines(), 1); // 10 mm to the next line: closer than two steps
    EXPECT_EQ(lines().count, before);
}

// Uses stepX as the minimum and maxSpacingX as the maximum distance between lines, 10 and 60. Each
// move starts from the positions the one before has left, so the steps cannot be reordered.
TEST_F(ObjectTest, DraggedLinesKeepTheirSpacingAndCarryTheirRegions)
{
    rects().stepX = 10;
    rects().maxSpacingX = 60;
    scene->AddCutLine(&rects(), &lines(), Line(false, 50, 0, 300));
    scene->AddCutLine(&rects(), &lines(), Line(false, 100, 0, 300));
    ASSERT_EQ(rects().count, 3);
    const auto move = [this](int index, float position) {
        // Clears the marks first, so that each call counts as a drag of its own.
        scene->ClearLineDragMarks();
        return scene->MoveLineObject(&rects(), &lines(), index, position);
    };
    const auto at = [this](int index) { return lines().items[static_cast<size_t>(index)].position; };

    // The regions on both sides follow the line.
    scene->TakeLayoutModified();
    EXPECT_EQ(0, move(1, 80));
    EXPECT_FLOAT_EQ(80, at(1));
    EXPECT_FLOAT_EQ(80, rects().items[1].right);
    EXPECT_FLOAT_EQ(80, rects().items[2].left);
    EXPECT_EQ(1, scene->IsLayoutModified());
    // Never closer to a neighbour than the minimum spacing; no move at all gives 6; a bad index 1.
    EXPECT_EQ(0, move(1, 52));
    EXPECT_FLOAT_EQ(60, at(1));
    EXPECT_EQ(6, move(1, 60));
    EXPECT_EQ(1, move(7, 60));

    // Farther than the maximum spacing: a free neighbour is pulled along, and its regions with it.
    EXPECT_EQ(0, move(1, 150));
    EXPECT_FLOAT_EQ(150, at(1));
    EXPECT_FLOAT_EQ(90, at(0));
    EXPECT_FLOAT_EQ(90, rects().items[0].right);
    EXPECT_FLOAT_EQ(90, rects().items[1].left);

    // A locked neighbour: with Alt the line stays where the maximum spacing ends...
    lines().items[0].flag = 1;
    SceneTestAccess::AltDown(*scene) = 1;
    // The locked line at 90 allows 90 + 60 = 150, where the line already is, so the result is 3
    // and nothing moves.
    EXPECT_EQ(3, move(1, 170));
    EXPECT_FLOAT_EQ(150, at(1));
    EXPECT_FLOAT_EQ(90, at(0));
    // ...without Alt a line is inserted beside the neighbour, and the region between is split.
    SceneTestAccess::AltDown(*scene) = 0;
    const int linesBefore = lines().count;
    const int regionsBefore = rects().count;
    EXPECT_EQ(0, move(1, 170));
    ASSERT_EQ(linesBefore + 1, lines().count);
    // The inserted line stands one minimum spacing from the locked one, 90 + 10 = 100. The dragged
    // line may then reach 100 + 60 = 160, still short of the 170 asked for.
    EXPECT_FLOAT_EQ(100, at(linesBefore));
    EXPECT_FLOAT_EQ(160, at(1));
    EXPECT_EQ(regionsBefore + 1, rects().count);
    EXPECT_FLOAT_EQ(90, at(0));
}

// Without lines the result is 2. With two lines, deleting the first is refused with 3 and changes
// nothing, as the four regions after the third line show. Deleting the line at 100 joins 50 to 100
// and 100 to 150 into one region and closes the gap in the numbering.
TEST_F(ObjectTest, DeletingACutLineJoinsItsRegions)
{
    EXPECT_EQ(scene->DeleteCutLine(&rects(), &lines(), 0), 2);
    scene->AddCutLine(&rects(), &lines(), Line(false, 50, 0, 300));
    scene->AddCutLine(&rects(), &lines(), Line(false, 100, 0, 300));
    EXPECT_EQ(scene->DeleteCutLine(&rects(), &lines(), 0), 3);
    scene->AddCutLine(&rects(), &lines(), Line(false, 150, 0, 300));
    ASSERT_EQ(rects().count, 4);
    ASSERT_EQ(scene->DeleteCutLine(&rects(), &lines(), 1), 0); // the line at 100
    EXPECT_EQ(lines().count, 2);
    ASSERT_EQ(rects().count, 3);
    EXPECT_FLOAT_EQ(rects().items[1].left, 50);
    EXPECT_FLOAT_EQ(rects().items[1].right, 150);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rects().items[i].order, i + 1);
}

TEST_F(ObjectTest, SplittingALineAtARegion)
{
    scene->AddCutLine(&rects(), &lines(), Line(false, 100, 0, 300));
    scene->AddCutLine(&rects(), &lines(), Line(true, 150, 0, 200));
    EXPECT_EQ(scene->SplitCutLineAt(&rects(), &lines(), ScenePoint { 0, 0 }), 1); // no line selected
    scene->SelectLineObject(&lines(), 1); // the horizontal line, 0 .. 200
    // The split takes window coordinates. The point lies over the regions from 100 to 200, so the
    // line is split at 100.
    const ScenePoint over = scene->SheetToWindow(ScenePoint { 150, 150 });
    scene->SplitCutLineAt(&rects(), &lines(), over);
    ASSERT_EQ(lines().count, 3);
    // The part under the pointer keeps its place in the list and its selection; the rest is
    // appended without being selected.
    EXPECT_FLOAT_EQ(lines().items[1].start, 100);
    EXPECT_FLOAT_EQ(lines().items[1].end, 200);
    EXPECT_EQ(lines().items[1].selected, 1);
    EXPECT_FLOAT_EQ(lines().items[2].start, 0);
    EXPECT_FLOAT_EQ(lines().items[2].end, 100);
    EXPECT_EQ(lines().items[2].selected, 0);
}

TEST_F(ObjectTest, ObjectFlagCommandsAndRollClamping)
{
    scene->SelectRectObject(&rects(), 0);
    Run(SceneCmdToggleRectObjectFlag);
    EXPECT_EQ(rects().items[0].flag, 1);
    scene->AddCutLine(&rects(), &lines(), Line(true, 150, 0, 200));
    // Selecting a line releases the selected region, so the flag command that follows has a single
    // target.
    scene->SelectLineObject(&lines(), 0);
    EXPECT_EQ(rects().items[0].selected, 0);
    Run(SceneCmdToggleLineObjectFlag);
    EXPECT_EQ(lines().items[0].flag, 1);
    scene->SetMedia(600, 0, true, true, false, true, 0, 0, 0, 0);
    scene->FitRollLength();
    EXPECT_FLOAT_EQ(lines().items[0].start, 0);
    // On a roll the horizontal line is stretched from 200 to the full media width of 600.
    EXPECT_FLOAT_EQ(lines().items[0].end, 600);
}
