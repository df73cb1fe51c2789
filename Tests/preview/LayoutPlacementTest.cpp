// Page placement: aligning and distributing the selection, restacking, nudging, snapping, pasting and
// cloning, minimal media use, scale modes, fitting, resizing and cropping.
#include "SceneFixture.h"

#include "SceneTestAccess.h"
#include "preview/LayoutGeometry.h"

#include <string>

namespace {

// A command over three selected pages: the three positions it leaves and the change flags it reports.
struct EdgeCase {
    // The positions are x for commands that work across the sheet and y for those that work down
    // it, in page index order. The flags are compared for equality, so a surplus flag fails as
    // well as a missing one.
    int code;
    float expected[3];
    int flags;
};

// Writes the stack as letters from the lowest page to the topmost, with page number 1 as A. It
// depends on small page numbers that are unique on the sheet.
std::string Order(CLayoutScene& scene, int sheet)
{
    std::string order;
    for (int i = 0; i < scene.Sheet(sheet).pageCount; ++i)
        order += static_cast<char>('A' + scene.Page(sheet, i).pageNumber - 1);
    return order;
}

} // namespace

TEST_F(SceneTest, AlignEdgesOfTheSelection)
{
    // The three unlocked pages span 10 to 80 across and 5 to 70 down. Right alignment therefore
    // gives 80 - 20 = 60, 80 - 40 = 40 and 80 - 10 = 70, and the common centre across is 45, which
    // puts the first page at 45 - 10 = 35. The commands that work down the sheet also report
    // SceneChangeExtent.
    const EdgeCase cases[] = {
        { SceneCmdAlignLeft, { 10, 10, 10 }, SceneChangeNotify | SceneChangeSize | SceneChangePosition },
        { SceneCmdAlignRight, { 60, 40, 70 }, SceneChangeNotify | SceneChangeSize | SceneChangePosition },
        { SceneCmdAlignCentresAcross, { 35, 25, 40 }, SceneChangeNotify | SceneChangeSize | SceneChangePosition },
        { SceneCmdAlignTop, { 5, 5, 5 },
            SceneChangeNotify | SceneChangeExtent | SceneChangeSize | SceneChangePosition },
        { SceneCmdAlignBottom, { 50, 30, 60 },
            SceneChangeNotify | SceneChangeExtent | SceneChangeSize | SceneChangePosition },
        { SceneCmdAlignCentresDown, { 27.5f, 17.5f, 32.5f },
            SceneChangeNotify | SceneChangeExtent | SceneChangeSize | SceneChangePosition },
    };
    for (const EdgeCase& c : cases) {
        MakeScene(810, 610);
        AddPage(0, 10, 5, 20, 20, 1, 1);
        AddPage(0, 40, 30, 40, 40, 1, 2);
        AddPage(0, 70, 60, 10, 10, 1, 3);
        AddPage(0, 200, 200, 10, 10, 1, 4); // locked: neither counted nor moved
        Select(0, { 0, 1, 2, 3 });
        P(0, 3).locked = 1;
        Run(c.code);
        const bool horizontal
            = c.code == SceneCmdAlignLeft || c.code == SceneCmdAlignRight || c.code == SceneCmdAlignCentresAcross;
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(horizontal ? P(0, i).x : P(0, i).y, c.expected[i]) << c.code << " page " << i;
        // Had the locked page been counted, the right edge of the selection would be 210 instead
        // of 80 and the positions above would differ too.
        EXPECT_FLOAT_EQ(P(0, 3).x, 200);
        EXPECT_EQ(scene->ChangeFlags(), c.flags);
        EXPECT_EQ(scene->IsLayoutModified(), 1);
    }
    // With a single page, the edge of the selection is the page's own edge, so nothing moves.
    MakeScene(810, 610);
    AddPage(0, 33, 5, 20, 20);
    Select(0, { 0 });
    Run(SceneCmdAlignLeft);
    EXPECT_FLOAT_EQ(P(0, 0).x, 33);
}

// The first page is the one in the middle. By left edges it goes to (10 + 50) / 2 = 30. By
// centres, the ends lie at 30 and 55, half way is 42.5, and less half its width that is 32.5. By
// right edges, the ends lie at 50 and 60, so it ends at 55 and starts at 35.
TEST_F(SceneTest, DistributeTheSelection)
{
    // Left edges at 10, 10 and 50, widths 20, 40 and 10: the wider page sorts first, the page reaching
    // farthest right is the end page, and the middle one lands half way.
    const EdgeCase cases[] = {
        { SceneCmdDistributeLeft, { 30, 10, 50 }, SceneChangeNotify | SceneChangeSize | SceneChangePosition },
        { SceneCmdDistributeCentresAcross, { 32.5f, 10, 50 },
            SceneChangeNotify | SceneChangeSize | SceneChangePosition },
        { SceneCmdDistributeRight, { 35, 10, 50 }, SceneChangeNotify | SceneChangeSize | SceneChangePosition },
        { SceneCmdDistributeTop, { 30, 10, 50 },
            SceneChangeNotify | SceneChangeExtent | SceneChangeSize | SceneChangePosition },
        { SceneCmdDistributeCentresDown, { 32.5f, 10, 50 },
            SceneChangeNotify | SceneChangeExtent | SceneChangeSize | SceneChangePosition },
        { SceneCmdDistributeBottom, { 35, 10, 50 }, SceneChangeExtent | SceneChangeSize | SceneChangePosition },
    };
    for (const EdgeCase& c : cases) {
        MakeScene(810, 610);
        // This relies on the numbering of the commands: the three that work across the sheet come
        // no later than SceneCmdDistributeRight, and the three that work down it come after. A
        // renumbering would lay the pages out along the wrong axis.
        const bool horizontal = c.code <= SceneCmdDistributeRight;
        const float positions[3] = { 10, 10, 50 };
        const float sizes[3] = { 20, 40, 10 };
        for (int i = 0; i < 3; ++i) {
            if (horizontal)
                AddPage(0, positions[i], 100, sizes[i], 20, 1, i + 1);
            else
                AddPage(0, 100, positions[i], 20, sizes[i], 1, i + 1);
        }
        Select(0, { 0, 1, 2 });
        Run(c.code);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(horizontal ? P(0, i).x : P(0, i).y, c.expected[i]) << c.code << " page " << i;
        // SceneCmdDistributeBottom is expected without SceneChangeNotify, unlike the other five,
        // and the exact comparison holds it to that.
        EXPECT_EQ(scene->ChangeFlags(), c.flags);
    }
}

TEST_F(SceneTest, DistributeLeavesEqualPagesAndSinglePagesAlone)
{
    // The pages share their left edge and differ only in y (10, 40 and 70), so distributing left
    // edges finds both ends at 10 and a step of zero. The flags are still reported.
    for (int i = 0; i < 3; ++i)
        AddPage(0, 10, 10 + 30.0f * i, 20, 20, 1, i + 1);
    Select(0, { 0, 1, 2 });
    Run(SceneCmdDistributeLeft);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(P(0, i).x, 10);
    EXPECT_EQ(scene->ChangeFlags(), SceneChangeNotify | SceneChangeSize | SceneChangePosition);
    scene->DeselectAll();
    Select(0, { 1 });
    // Clears what the earlier steps left behind, so that the flags read below come from the next
    // command.
    scene->TakeChangeFlags();
    Run(SceneCmdDistributeTop);
    EXPECT_FLOAT_EQ(P(0, 1).y, 40);
    EXPECT_EQ(scene->ChangeFlags(),
        SceneChangeNotify | SceneChangeExtent | SceneChangeSize
            | SceneChangePosition); // stored also when nothing moved
}

// The order strings run from the bottom of the stack to the top. Selected pages keep their order
// among themselves: bringing A and C to the front of ABCD gives BDAC, with A still below C. Moving
// B and C forward as a block lets D drop beneath both, giving ADBC.
TEST_F(SceneTest, RestackingMovesWholeRecords)
{
    struct Case {
        int code;
        std::initializer_list<int> selected;
        int locked; // index of a locked, unselected page, -1 none
        const char* order;
    };
    const Case cases[] = {
        { SceneCmdBringToFront, { 0, 2 }, -1, "BDAC" },
        { SceneCmdSendToBack, { 1, 3 }, -1, "BDAC" },
        { SceneCmdBringForward, { 1 }, 2, "ACBD" }, // bring forward over a locked page
        { SceneCmdBringForward, { 1, 2 }, -1, "ADBC" }, // a block moves up together
        { SceneCmdSendBackward, { 2 }, 1, "ABCD" }, // the page that would move up is locked
        { SceneCmdSendBackward, { 1 }, -1, "BACD" },
        { SceneCmdBringToFront, {}, -1, "ABCD" },
    };
    for (const Case& c : cases) {
        MakeScene(810, 610);
        for (int i = 0; i < 4; ++i)
            AddPage(0, 10.0f * i, 0, 20, 20, 1, i + 1, 0, 16);
        for (int i : c.selected)
            P(0, i).selected = 1;
        if (c.locked >= 0)
            P(0, c.locked).locked = 1;
        // Read before the command, because index 1 may hold another page afterwards. The loop
        // below finds B again by its page number.
        const unsigned textureOfB = P(0, 1).image.TextureName();
        Run(c.code);
        EXPECT_EQ(Order(*scene, 0), c.order) << c.code;
        // The layout counts as modified even where the order stays ABCD, as in the row with an
        // empty selection.
        EXPECT_EQ(scene->IsLayoutModified(), 1);
        // The pictures travel with their records.
        for (int i = 0; i < 4; ++i) {
            if (P(0, i).pageNumber == 2) {
                EXPECT_EQ(P(0, i).image.TextureName(), textureOfB);
            }
        }
        // Restacking must not release any texture; a deletion here would mean that records were
        // copied and destroyed instead of moved with their pictures.
        EXPECT_EQ(gl->deleted, 0);
    }
}

TEST_F(SceneTest, NudgingMovesWorkingPagesOnEverySheetOfANestingLayout)
{
    scene->SetLayoutKind(true, false, false);
    AddPage(0, 10, 10, 20, 20, 1, 1);
    AddPage(1, 10, 10, 20, 20, 2, 1);
    AddPage(1, 50, 10, 20, 20, 2, 2);
    Select(0, { 0 });
    Select(1, { 0, 1 });
    P(1, 1).locked = 1;
    // With Shift held, a nudge is 10 mm, taking x from 10 to 20; without it the step is 0.5 mm,
    // taking y from 10 to 9.5. The upward nudge adds SceneChangeExtent to the flags, the sideways
    // one does not.
    SceneTestAccess::ShiftDown(*scene) = 1;
    Run(SceneCmdNudgeRight);
    EXPECT_FLOAT_EQ(P(0, 0).x, 20);
    EXPECT_FLOAT_EQ(P(1, 0).x, 20);
    EXPECT_FLOAT_EQ(P(1, 1).x, 50);
    EXPECT_EQ(scene->ChangeFlags(), SceneChangeNotify | SceneChangePageSettings | SceneChangePosition);
    SceneTestAccess::ShiftDown(*scene) = 0;
    Run(SceneCmdNudgeUp);
    EXPECT_FLOAT_EQ(P(0, 0).y, 9.5f);
    EXPECT_EQ(
        scene->ChangeFlags(), SceneChangeNotify | SceneChangePageSettings | SceneChangeExtent | SceneChangePosition);
}

// The snapping distance is the larger of 2 mm and 4 screen pixels. At 4 pixels per mm, 4 pixels
// are only 1 mm, so 2 mm counts: 1.5 mm away snaps and 2.5 mm does not. At 1 pixel per mm, 4
// pixels are 4 mm, and a guide 3.5 mm away still catches the page.
TEST_F(SceneTest, SnappingCorrectsTheDragOffset)
{
    struct Case {
        const char* name;
        float pixelsPerMm;
        float x;
        float guide; // vertical guide position, < 0 none
        float marginLeft;
        bool guides, grid, objects, nesting, shift;
        int unit;
        float dx;
    };
    // A guide takes precedence over a nearer margin: with x at 48.5, the margin at 49 is 0.5 mm
    // away, yet the page goes 1.5 mm to the guide at 50. In the object row the other page ends at
    // 150 and the dragged one moves from 154 to 153, which leaves a 3 mm gap.
    const Case cases[] = {
        { "guide within 2 mm", 4, 48.5f, 50, 0, true, false, false, false, false, 0, 1.5f },
        { "guide outside 2 mm", 4, 47.5f, 50, 0, true, false, false, false, false, 0, 0 },
        { "4 px at 1 px per mm", 1, 46.5f, 50, 0, true, false, false, false, false, 0, 3.5f },
        { "guide wins over the margin", 4, 48.5f, 50, 49, true, false, false, false, false, 0, 1.5f },
        { "margin", 4, 48.5f, -1, 49, true, false, false, false, false, 0, 0.5f },
        { "sheet edge", 4, -1.5f, -1, 0, true, false, false, false, false, 0, 1.5f },
        { "no snapping with Shift", 4, 48.5f, 50, 0, true, false, false, false, true, 0, 0 },
        { "inch grid", 4, 10, -1, 0, false, true, false, false, false, 2, 9.525f - 10 },
        { "millimetre grid", 4, 10.4f, -1, 0, false, true, false, false, false, 0, -0.4f },
        { "object gap in a nesting layout", 4, 154, -1, 0, false, false, true, true, false, 0, -1 },
        { "no object snapping outside nesting layouts", 4, 154, -1, 0, false, false, true, false, false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeScene(810, 610);
        scene->SetLayoutKind(c.nesting, false, false);
        scene->SetMedia(297, 420, false, true, false, true, c.marginLeft, 0, 0, 0);
        AddPage(0, 100, 200, 50, 50, 1, 1); // the other page: right edge at 150
        AddPage(0, c.x, 100, 20, 20, 1, 2);
        // The zoom, guides, Shift state and unit are set again for each row, after MakeScene has
        // made the scene they belong to.
        SceneTestAccess::PixelsPerMm(*scene) = c.pixelsPerMm;
        if (c.guide >= 0)
            SceneTestAccess::PlaceGuides(*scene, { Guide { 0, c.guide } });
        scene->SetSnapToGuides(c.guides);
        scene->SetSnapToGrid(c.grid);
        scene->SetSnapToObjects(c.objects);
        SceneTestAccess::ShiftDown(*scene) = c.shift;
        SceneTestAccess::DisplayUnit(*scene) = static_cast<std::uint8_t>(c.unit);
        float dx = 0, dy = 0;
        ScenePoint correction;
        scene->SnapRectangle(c.x, 100, 20, 20, false, false, true, true, 0, 1, dx, dy, 0, 0, &correction);
        // A tolerance is used because results such as 9.525 - 10 are rounded in single precision.
        // The separate correction must report the same shift as the offset.
        EXPECT_NEAR(dx, c.dx, 1e-4);
        EXPECT_FLOAT_EQ(dy, 0);
        EXPECT_NEAR(correction.x, c.dx, 1e-4);
    }
}

TEST_F(SceneTest, SnappingTheLeftEdgeLeavesTheRightEdgeAlone)
{
    AddPage(0, 48.5f, 100, 20, 20);
    SceneTestAccess::PixelsPerMm(*scene) = 4;
    // The left edge at 48.5 is 1.5 mm from the first guide, and the right edge at 68.5 is only 1
    // mm from the second. The left edge still decides when both may snap; once the third flag is
    // cleared, the right edge gives 1.0.
    SceneTestAccess::PlaceGuides(*scene, { Guide { 0, 50 }, Guide { 0, 69.5f } });
    float dx = 0, dy = 0;
    scene->SnapRectangle(48.5f, 100, 20, 20, false, false, true, true, 0, 0, dx, dy, 0, 0, nullptr);
    EXPECT_FLOAT_EQ(dx, 1.5f);
    // The offset is passed by reference, so it is put back to zero lest the second call start from
    // the 1.5 mm of the first.
    dx = 0;
    scene->SnapRectangle(48.5f, 100, 20, 20, false, false, false, true, 0, 0, dx, dy, 0, 0, nullptr);
    EXPECT_FLOAT_EQ(dx, 1.0f);

    // Two free points snap separately: the first is 1.5 mm from the guide at 50, while the second
    // is more than 10 mm from either guide and stays.
    ScenePoint a { 48.5f, 10 }, b { 80, 10 };
    scene->SnapToGuides(a, b);
    EXPECT_FLOAT_EQ(a.x, 50);
    EXPECT_FLOAT_EQ(b.x, 80);
}

TEST_F(SceneTest, DraggingTheSelectionMovesFromTheStartPositions)
{
    AddPage(0, 10, 10, 20, 20, 1, 1);
    AddPage(0, 100, 10, 20, 20, 1, 2);
    AddPage(0, 200, 10, 20, 20, 1, 3);
    Select(0, { 0, 1, 2 });
    P(0, 2).locked = 1;
    P(0, 0).alignment = PageAlignBottomRight;
    // Guides are switched off so that the expected positions are the start plus the offset and
    // nothing else: 10 + 6 = 16 across and 10 + 8 = 18 down.
    scene->SetSnapToGuides(false);
    scene->BeginSelectionDrag();
    scene->DragSelectionBy(5, 7);
    scene->DragSelectionBy(6, 8); // from the start, not cumulative
    EXPECT_FLOAT_EQ(P(0, 0).x, 16);
    EXPECT_FLOAT_EQ(P(0, 1).y, 18);
    EXPECT_FLOAT_EQ(P(0, 2).x, 200);
    // Dragging releases the page from its corner alignment, and its home position follows to the
    // place where it now lies. Otherwise the page would still be tied to a corner it has left.
    EXPECT_EQ(P(0, 0).alignment, 0);
    EXPECT_FLOAT_EQ(P(0, 0).homeX, 16);
    // Masked on purpose: just these three flags are required, and others may be set as well.
    EXPECT_EQ(scene->ChangeFlags() & (SceneChangeNotify | SceneChangeExtent | SceneChangePosition),
        (SceneChangeNotify | SceneChangeExtent | SceneChangePosition));
}

TEST_F(SceneTest, PastedPagesStepOffEachOther)
{
    // The existing pages occupy (50, 60), (60, 80) and (70, 100). The pasted page starts on the
    // first of them and moves by 10 across and 20 down for each place taken, so the first free one
    // is (80, 120).
    for (int i = 0; i < 3; ++i)
        AddPage(0, 50.0f + 10 * i, 60.0f + 20 * i, 20, 20, 1, 1, i);
    AddPage(0, 50, 60, 20, 20, 1, 1, 3);
    scene->PlacePastedPage(0, 3);
    EXPECT_FLOAT_EQ(P(0, 3).x, 80);
    EXPECT_FLOAT_EQ(P(0, 3).y, 120);

    // A page far off the sheet is brought back until 5 mm of it remain on the sheet. On the right,
    // its left edge stops at 297 - 5 = 292; at the top, its bottom edge stops at 5, so y is 5 - 20
    // = -15.
    AddPage(0, 500, -100, 20, 20, 2, 1);
    scene->KeepPageOnSheet(0, 4);
    EXPECT_FLOAT_EQ(P(0, 4).x, 297 - 5);
    EXPECT_FLOAT_EQ(P(0, 4).y, 5 - 20);
}

TEST_F(SceneTest, CopyAndPasteKeepStackingAndNumberCopies)
{
    AddPage(0, 10, 10, 20, 20, 1, 1, 0, 16); // A, below
    AddPage(0, 200, 300, 20, 20, 1, 2, 0, 16); // B, above
    Select(0, { 0, 1 });
    Run(SceneCmdCopy);
    // Copying changes the clipboard but not the layout, so the modified mark must stay clear.
    EXPECT_EQ(scene->ChangeFlags(), SceneChangeClipboard);
    EXPECT_EQ(scene->IsLayoutModified(), 0);
    ASSERT_EQ(scene->ClipboardCount(), 2);
    EXPECT_EQ(scene->ClipboardPage(0).pageNumber, 2); // from the top of the stack down
    EXPECT_EQ(scene->ClipboardPage(0).image.TextureName(), 0u); // pixels but no texture
    EXPECT_TRUE(scene->ClipboardPage(0).image.HasPixels());

    Run(SceneCmdPaste);
    // The copies are appended in clipboard order, B at index 2 and A at index 3. Both originals
    // have copy number 0, so the first copies get 1. Each pasted page needs a texture of its own,
    // as the clipboard keeps none and sharing would tie the copy to the original.
    ASSERT_EQ(Count(0), 4);
    EXPECT_EQ(P(0, 2).pageNumber, 2);
    EXPECT_EQ(P(0, 3).pageNumber, 1);
    EXPECT_EQ(P(0, 2).copyNumber, 1);
    EXPECT_EQ(P(0, 3).copyNumber, 1);
    EXPECT_EQ(P(0, 0).selected, 0);
    EXPECT_EQ(P(0, 3).selected, 1);
    EXPECT_FLOAT_EQ(P(0, 3).x, 20); // moved off A
    EXPECT_FLOAT_EQ(P(0, 3).y, 30);
    EXPECT_NE(P(0, 3).image.TextureName(), 0u);
    EXPECT_NE(P(0, 3).image.TextureName(), P(0, 0).image.TextureName());
    EXPECT_EQ(scene->ChangeFlags(), SceneChangeExtent | SceneChangeSelection);
    EXPECT_EQ(scene->IsLayoutModified(), 1);

    Run(SceneCmdPaste); // the clipboard stays: further copies
    EXPECT_EQ(Count(0), 6);
    EXPECT_EQ(P(0, 5).copyNumber, 2);
}

// A locked page is copied to the clipboard but not taken off its sheet. Once it is unlocked, the
// cut empties sheet 0; that sheet disappears and the page of job 2 moves up to index 0.
TEST_F(SceneTest, CutKeepsLockedPagesAndRemovesAnEmptiedSheet)
{
    AddPage(0, 10, 10, 20, 20, 1, 1);
    AddPage(1, 10, 10, 20, 20, 2, 1);
    Select(0, { 0 });
    P(0, 0).locked = 1;
    Run(SceneCmdCut, 0);
    EXPECT_EQ(scene->ClipboardCount(), 1);
    EXPECT_EQ(Count(0), 1);
    EXPECT_EQ(scene->IsLayoutModified(), 1);
    EXPECT_EQ(scene->ChangeFlags(), SceneChangeClipboard | SceneChangeExtent | SceneChangeSelection);
    P(0, 0).locked = 0;
    Run(SceneCmdCut, 0);
    EXPECT_EQ(scene->SheetCount(), 1);
    EXPECT_EQ(P(0, 0).jobId, 2);
    // Both marks are cleared first, so that a copy without a selection can be seen to report
    // nothing. The clipboard must also keep the page from the last cut.
    scene->TakeChangeFlags();
    scene->TakeLayoutModified();
    Run(SceneCmdCopy); // nothing selected: nothing happens
    EXPECT_EQ(scene->ChangeFlags(), 0);
    EXPECT_EQ(scene->ClipboardCount(), 1);
}

TEST_F(SceneTest, CloneInPlaceSelectsOnlyTheCopies)
{
    for (int i = 0; i < 3; ++i)
        AddPage(0, 10.0f + 50 * i, 10, 20, 20, 1, i + 1, 0, 16);
    // Pages 0 and 2 have an unselected page between them, which must not be cloned. The clones go
    // to the end in the same order, each 10 mm right of and below its source; pasting steps 20 mm
    // down instead.
    Select(0, { 0, 2 });
    Run(SceneCmdCloneInPlace);
    ASSERT_EQ(Count(0), 5);
    EXPECT_EQ(P(0, 3).pageNumber, 1);
    EXPECT_EQ(P(0, 4).pageNumber, 3);
    EXPECT_FLOAT_EQ(P(0, 3).x, 20);
    EXPECT_FLOAT_EQ(P(0, 3).y, 20);
    EXPECT_EQ(P(0, 3).copyNumber, 1);
    EXPECT_EQ(P(0, 0).selected, 0);
    EXPECT_EQ(P(0, 2).selected, 0);
    EXPECT_EQ(P(0, 3).selected, 1);
    EXPECT_NE(P(0, 3).image.TextureName(), P(0, 0).image.TextureName());
    EXPECT_EQ(scene->ChangeFlags(), SceneChangeSelection);

    // The clone itself is turned, so the reset has a rotation to undo. It is copied as number 2,
    // because 0 and 1 are taken, and starts at x = 0 with no rotation.
    P(0, 3).rotation = 90;
    scene->DeselectAll();
    Select(0, { 3 });
    Run(SceneCmdCloneInPlaceReset); // clone and reset
    EXPECT_EQ(P(0, 5).copyNumber, 2);
    EXPECT_FLOAT_EQ(P(0, 5).rotation, 0);
    EXPECT_FLOAT_EQ(P(0, 5).x, 0);
}

// With copies 0, 1 and 3 present, the next number after the highest is 4, while the lowest free
// one is 2. AddPageClone fills that gap. A job that has no pages starts at 0.
TEST_F(SceneTest, ClonesTakeTheLowestFreeCopyNumber)
{
    AddPage(0, 10, 10, 20, 20, 4, 1, 0);
    AddPage(0, 10, 10, 20, 20, 4, 1, 1);
    AddPage(0, 10, 10, 20, 20, 4, 1, 3);
    EXPECT_EQ(scene->NextCopyNumber(4, 1, 0), 4);
    EXPECT_EQ(scene->LowestFreeCopyNumber(4, 1, 0), 2);
    EXPECT_EQ(scene->LowestFreeCopyNumber(5, 1, 0), 0);
    scene->AddPageClone(4, 1);
    ASSERT_EQ(Count(0), 4);
    EXPECT_EQ(P(0, 3).copyNumber, 2);
    EXPECT_EQ(P(0, 3).locked, 0);
}

TEST_F(SceneTest, DeletingClonesAndCopies)
{
    // Sheet 0 holds the original of job 1, two clones of it at indexes 1 and 3, and a page of job
    // 2 between them. Sheet 1 holds another original of job 1. The layout is rebuilt for each
    // command because each one removes or reselects pages.
    const auto build = [this] {
        MakeScene(810, 610);
        AddPage(0, 0, 0, 20, 20, 1, 1, 0);
        AddPage(0, 0, 0, 20, 20, 1, 1, 1);
        AddPage(0, 0, 0, 20, 20, 2, 1, 0);
        AddPage(0, 0, 0, 20, 20, 1, 1, 2);
        AddPage(1, 0, 0, 20, 20, 1, 1, 0);
    };
    build();
    Select(0, { 0 });
    Run(SceneCmdDeleteWithCopies, 0); // the page and every copy of its job page on the sheet
    ASSERT_EQ(Count(0), 1);
    EXPECT_EQ(P(0, 0).jobId, 2);

    build();
    Select(0, { 0 });
    Run(SceneCmdDeleteClones, 0); // only the clones
    ASSERT_EQ(Count(0), 2);
    EXPECT_EQ(P(0, 1).jobId, 2);

    build();
    Select(0, { 1, 3 });
    // Starting from sheet 0 makes the move visible: after the clones are gone, the job page is
    // selected on both sheets and sheet 1 ends up current.
    scene->SetCurrentSheet(0);
    Run(SceneCmdRemoveSelectedClones, 0); // remove the selected clones, then select the job page on every sheet
    ASSERT_EQ(Count(0), 2);
    EXPECT_EQ(P(0, 0).selected, 1);
    EXPECT_EQ(P(1, 0).selected, 1);
    EXPECT_EQ(scene->CurrentSheet(), 1);
    EXPECT_EQ(scene->ChangeFlags(), SceneChangeExtent | SceneChangeSelection);

    build();
    Select(0, { 0 });
    scene->TakeLayoutModified();
    Run(SceneCmdRemoveSelectedClones, 0); // no clone selected: only flags and the modified mark
    EXPECT_EQ(Count(0), 4);
    EXPECT_EQ(scene->IsLayoutModified(), 1);
}

// The 210 x 297 page turned by 90 degrees is 297 wide, which fits the 320 mm sheet and uses 210 mm
// of its length instead of 297. The 300 x 200 page already lies across, so it keeps its rotation
// and the call returns false.
TEST_F(SceneTest, MinimalMediaTurnsPortraitPagesThatFitAcross)
{
    scene->SetMedia(320, 450, false, true, false, true, 0, 0, 0, 0);
    AddPage(0, 0, 0, 210, 297, 1, 1);
    AddPage(0, 0, 0, 300, 200, 1, 2);
    AddPage(0, 0, 0, 321, 451, 1, 3); // fills the printable area, within a point of the sheet
    EXPECT_TRUE(scene->ChooseMinimalMediaRotation(P(0, 0)));
    EXPECT_FLOAT_EQ(P(0, 0).rotation, 90);
    EXPECT_EQ(P(0, 0).minimizeMedia, 0);
    EXPECT_FALSE(scene->ChooseMinimalMediaRotation(P(0, 1)));
    EXPECT_FLOAT_EQ(P(0, 1).rotation, 0);
    EXPECT_EQ(P(0, 1).minimizeMedia, 1);
    // One point is about 0.353 mm, so an excess of 0.2 and 0.3 mm is still accepted, while 0.4 mm
    // on a single side is not.
    EXPECT_TRUE(scene->FillsPrintableArea(320.2f, 450.3f));
    EXPECT_FALSE(scene->FillsPrintableArea(320.4f, 450.3f));
    scene->SetMedia(320, 450, false, true, true, true, 0, 0, 0, 0);
    EXPECT_FALSE(scene->FillsPrintableArea(320.2f, 450.3f)); // never for the printer class flag

    Select(0, { 0, 1 });
    Run(SceneCmdMinimalMedia);
    EXPECT_EQ(scene->ChangeFlags(),
        SceneChangeNotify | SceneChangePageSettings | SceneChangeExtent | SceneChangeRotation | SceneChangeScaleMode
            | SceneChangeScale | SceneChangeSize);
    EXPECT_EQ(P(0, 1).animKind, -1); // an unchanged rotation ends its animation at once
}

TEST_F(SceneTest, ReapplyMinimalMediaOnlyForASinglePage)
{
    scene->SetMedia(320, 450, false, true, false, true, 0, 0, 0, 0);
    AddPage(0, 0, 0, 300, 200);
    P(0, 0).minimizeMedia = 1;
    // The picture is made portrait, 200 x 300, so that turning it pays: 300 mm still fits across
    // the 320 mm sheet.
    P(0, 0).image.width = 200;
    P(0, 0).image.height = 300;
    scene->TakeChangeFlags();
    EXPECT_TRUE(scene->ReapplyMinimalMedia());
    EXPECT_EQ(scene->ChangeFlags(), SceneChangeRotation | SceneChangeScaleMode | SceneChangeScale | SceneChangeSize);
    AddPage(0, 0, 0, 300, 200);
    // The mark is set again so that the second page is the only reason left for the refusal.
    P(0, 0).minimizeMedia = 1;
    EXPECT_FALSE(scene->ReapplyMinimalMedia());
}

// The steps build on one another on the same page. The factors are measured against the uncropped
// source, so the scale across is (180 + 20) / 100 = 2 once the crop is included.
TEST_F(SceneTest, ScaleModes)
{
    AddPage(0, 0, 0, 100, 50);
    LayoutPage& p = P(0, 0);
    p.cropMarks = CropMarkSettings { 7, 0, 0.2f, 3, 0 }; // 10 mm on every side
    scene->UpdatePageFrame(p);

    // The width available to the picture is 297 - 20 = 277, a factor of 2.77, and the height
    // follows as 50 * 2.77 = 138.5.
    scene->ApplyScaleMode(p, ScaleModeFitWidth, 0, 0);
    EXPECT_FLOAT_EQ(p.width, 297); // the frame with its crop-mark room fills the printable width
    EXPECT_FLOAT_EQ(p.image.width, 277);
    EXPECT_NEAR(p.image.height, 138.5f, 1e-3);

    scene->ApplyScaleMode(p, ScaleModeNone, 0, 0);
    EXPECT_FLOAT_EQ(p.image.width, 100);
    EXPECT_FLOAT_EQ(p.image.height, 50);

    p.cropLeft = 10; // at 100 %
    p.image.width = 90;
    scene->ApplyScaleMode(p, ScaleModeFactors, 2, 3);
    EXPECT_FLOAT_EQ(p.image.width, 180);
    EXPECT_FLOAT_EQ(p.cropLeft, 20);
    EXPECT_FLOAT_EQ(p.image.height, 150);
    EXPECT_FLOAT_EQ(scene->ScaleX(p), 2);
    EXPECT_FLOAT_EQ(scene->ScaleY(p), 3);

    // After a quarter turn the picture's height runs across the sheet. The first factor, 1,
    // therefore goes to ScaleY and the second, 2, to ScaleX, and the frame is 50 mm of picture
    // plus 20 mm of crop marks wide.
    p.rotation = 90; // the factor across the sheet belongs to the page's own height
    scene->ApplyScaleMode(p, ScaleModeFactors, 1, 2);
    EXPECT_FLOAT_EQ(scene->ScaleX(p), 2);
    EXPECT_FLOAT_EQ(scene->ScaleY(p), 1);
    EXPECT_FLOAT_EQ(p.width, 50 + 20);

    p.rotation = 0;
    scene->ApplyScaleMode(p, ScaleModeAbsolute, 60, 40);
    EXPECT_FLOAT_EQ(p.image.width, 60);
    EXPECT_FLOAT_EQ(p.image.height, 40);
    EXPECT_EQ(p.selected, 1);

    // Only without the proportion can both frame sides reach the media size; with it, one side
    // would fall short.
    p.keepProportion = 0;
    scene->ApplyScaleMode(p, ScaleModeFitMedia, 0, 0);
    EXPECT_FLOAT_EQ(p.width, 297);
    EXPECT_FLOAT_EQ(p.height, 420);
}

TEST_F(SceneTest, ScaleCommandsSetFactorsAndFlags)
{
    AddPage(0, 0, 0, 100, 50);
    Select(0, { 0 });
    struct Case {
        int code;
        float scale;
        int flags;
    };
    const Case cases[] = { { SceneCmdScale10, 0.1f,
                               SceneChangeNotify | SceneChangePageSettings | SceneChangeExtent | SceneChangeScale
                                   | SceneChangeSize },
        { SceneCmdScale100, 1,
            SceneChangeNotify | SceneChangePageSettings | SceneChangeExtent | SceneChangeScale | SceneChangeSize },
        { SceneCmdScale500, 5,
            SceneChangeNotify | SceneChangePageSettings | SceneChangeExtent | SceneChangeScale | SceneChangeSize },
        { SceneCmdNoScaling, 1,
            SceneChangeNotify | SceneChangePageSettings | SceneChangeExtent | SceneChangeScale | SceneChangeSize
                | SceneChangePosition } };
    // The rows run one after another on the same page, so they also show that a scale replaces the
    // previous one: 100 % after 10 % gives 1, not 0.1.
    for (const Case& c : cases) {
        Run(c.code);
        EXPECT_NEAR(scene->ScaleX(P(0, 0)), c.scale, 1e-5) << c.code;
        EXPECT_EQ(scene->ChangeFlags(), c.flags);
        EXPECT_EQ(P(0, 0).scaleMode, c.code == SceneCmdNoScaling ? 0 : 4);
    }
    Run(SceneCmdReapplyAbsoluteSize);
    EXPECT_EQ(P(0, 0).scaleMode, 5);
}

TEST_F(SceneTest, ResizingTheSelectionAndDraggingAHandle)
{
    AddPage(0, 10, 10, 100, 50, 1, 1);
    AddPage(0, 110, 10, 100, 50, 1, 2);
    Select(0, { 0, 1 });
    // The selection spans 200 x 50, so 100 x 25 halves both directions around its left edge at 10.
    // The second page goes from 110 to 10 + 100 / 2 = 60.
    scene->ResizeSelection(100, 25, false, true, false);
    EXPECT_FLOAT_EQ(P(0, 1).x, 60);
    EXPECT_FLOAT_EQ(P(0, 1).width, 50);
    EXPECT_FLOAT_EQ(P(0, 0).image.height, 25);
    EXPECT_EQ(P(0, 0).scaleMode, ScaleModeFactors);
    scene->ResizeSelection(0, 0, false, true, false); // non-positive sizes keep the size
    EXPECT_FLOAT_EQ(P(0, 1).width, 50);

    LayoutPage& p = P(0, 0);
    // A handle drag works from the sizes and position stored at its start, so these must be filled
    // in before ResizeByDelta. Widening 50 by 10 at the left handle gives 60, the height follows
    // as 25 * 60 / 50 = 30, and x moves 10 to the left to keep the right edge in place.
    p.image.dragWidth = p.image.width = 50;
    p.image.dragHeight = p.image.height = 25;
    p.startX = p.x;
    p.startY = p.y;
    p.startWidth = p.width;
    p.startHeight = p.height;
    scene->ResizeByDelta(p, -1, 10, 0, 0, true); // proportional: the height follows
    EXPECT_FLOAT_EQ(p.image.width, 60);
    EXPECT_FLOAT_EQ(p.image.height, 30);
    EXPECT_FLOAT_EQ(p.x, p.startX - 10);
    scene->ResizeByDelta(p, 0, -100, 0, -100, false); // never below 5 mm
    EXPECT_FLOAT_EQ(p.image.width, 5);
    EXPECT_FLOAT_EQ(p.image.height, 5);
    p.image.dragWidth = 0; // no proportion to keep: no division by zero
    scene->ResizeByDelta(p, 0, 3, 0, 0, true);
    EXPECT_GT(p.image.width, 0);
}

// Sides are counted as seen on the sheet: 0 top, 1 bottom, 2 left, 3 right. At 90 degrees the
// picture's left edge is at the top, so side 0 changes cropLeft, or cropRight when mirrored
// horizontally. At 270 degrees the right side shows the picture's bottom, and vertical mirroring
// makes that its top.
TEST_F(SceneTest, CropSidesFollowRotationAndMirroring)
{
    struct Case {
        float rotation;
        bool mirrorH, mirrorV;
        int side;
        float LayoutPageState::*changed;
    };
    const Case cases[] = {
        { 0, false, false, 0, &LayoutPageState::cropTop },
        { 0, false, true, 0, &LayoutPageState::cropBottom },
        { 90, false, false, 0, &LayoutPageState::cropLeft },
        { 90, true, false, 0, &LayoutPageState::cropRight },
        { 180, false, false, 2, &LayoutPageState::cropRight },
        { 270, false, false, 3, &LayoutPageState::cropBottom },
        { 270, false, true, 3, &LayoutPageState::cropTop },
    };
    for (const Case& c : cases) {
        MakeScene(810, 610);
        AddPage(0, 50, 50, 100, 80);
        LayoutPage& p = P(0, 0);
        p.rotation = c.rotation;
        p.mirrorH = c.mirrorH;
        p.mirrorV = c.mirrorV;
        // The frame depends on the rotation, so it is brought up to date before y is noted for the
        // comparison below.
        scene->UpdatePageFrame(p);
        Select(0, { 0 });
        const float y = p.y;
        EXPECT_FLOAT_EQ(scene->SetCropSide(12, c.side, false), 12);
        EXPECT_FLOAT_EQ(p.*c.changed, 12) << c.rotation << " side " << c.side;
        if (c.side == 0) {
            EXPECT_FLOAT_EQ(p.y, y + 12); // the picture stays put: the frame's top moves down
        }
    }
}

// The full picture is 80 + 20 = 100 mm wide. With 20 mm cut on the right and 5 mm kept visible, at
// most 75 mm can go on the left. The return value is the crop that was accepted, not the one
// requested.
TEST_F(SceneTest, CropLeavesFiveMillimetresOfThePicture)
{
    AddPage(0, 50, 50, 100, 80);
    Select(0, { 0 });
    P(0, 0).cropRight = 20;
    P(0, 0).image.width = 80;
    EXPECT_FLOAT_EQ(scene->SetCropSide(500, 2, false), 75);
    EXPECT_FLOAT_EQ(P(0, 0).image.width, 5);
    EXPECT_FLOAT_EQ(scene->SetCropSide(-3, 2, false), 0); // negative counts as 0
    EXPECT_FLOAT_EQ(P(0, 0).image.width, 80);
}

// The scale counts the hidden parts: (80 + 10 + 10) / 50 = 2. Removing the crop must widen the
// picture to 100 and leave that scale at 2; adding the crop twice would give 120. The frame moves
// left by the 10 mm that reappear there, from 30 to 20.
TEST_F(SceneTest, RemovingTheCropAddsItBackOnceAtTheCurrentScale)
{
    AddPage(0, 30, 40, 50, 50); // source 50 x 50 mm
    LayoutPage& p = P(0, 0);
    p.image.width = 80; // shown at 200 %, 10 mm cut off each side at that scale
    p.image.height = 100;
    p.cropLeft = 10;
    p.cropRight = 10;
    scene->UpdatePageFrame(p);
    ASSERT_FLOAT_EQ(scene->ScaleX(p), 2);
    Select(0, { 0 });
    Run(SceneCmdRemoveCrop);
    EXPECT_FLOAT_EQ(p.image.width, 100);
    EXPECT_FLOAT_EQ(scene->ScaleX(p), 2);
    EXPECT_FLOAT_EQ(p.x, 20);
    EXPECT_FLOAT_EQ(p.cropLeft, 0);
    EXPECT_EQ(scene->ChangeFlags(),
        SceneChangeNotify | SceneChangeCrop | SceneChangePageSettings | SceneChangeExtent | SceneChangeRotation
            | SceneChangeScaleMode | SceneChangeSize | SceneChangePosition | SceneChangeSelection);
}

// Going from 200 % to 100 % halves both the crop and the visible width, 10 to 5 and 80 to 40, so
// the same part of the picture stays in view: (40 + 5 + 5) / 50 = 1.
TEST_F(SceneTest, ResetKeepingTheCropShowsTheSamePartAtOneHundredPercent)
{
    AddPage(0, 30, 40, 50, 50);
    LayoutPage& p = P(0, 0);
    p.image.width = 80;
    p.cropLeft = 10;
    p.cropRight = 10;
    p.rotation = 90;
    p.mirrorH = 1;
    Select(0, { 0 });
    Run(SceneCmdResetKeepingCrop);
    EXPECT_FLOAT_EQ(p.cropLeft, 5);
    EXPECT_FLOAT_EQ(p.image.width, 40);
    EXPECT_FLOAT_EQ(scene->ScaleX(p), 1);
    EXPECT_FLOAT_EQ(p.rotation, 0);
    EXPECT_EQ(p.mirrorH, 0);
    EXPECT_EQ(scene->ChangeFlags(),
        SceneChangeNotify | SceneChangePageSettings | SceneChangeExtent | SceneChangeRotation | SceneChangeScaleMode
            | SceneChangeScale | SceneChangeSize | SceneChangePosition | SceneChangeSelection);

    // The plain reset also drops the crop, which brings back the full 50 mm width.
    Run(SceneCmdResetPage);
    EXPECT_FLOAT_EQ(p.cropLeft, 0);
    EXPECT_FLOAT_EQ(p.image.width, 50);
    EXPECT_EQ(scene->ChangeFlags(),
        SceneChangeNotify | SceneChangePageSettings | SceneChangeExtent | SceneChangeScaleMode | SceneChangeScale
            | SceneChangeSize | SceneChangePosition);
}

TEST_F(SceneTest, CropDeltasAreLimitedAndPendingWhileCropping)
{
    AddPage(0, 30, 40, 100, 80);
    LayoutPage& p = P(0, 0);
    Select(0, { 0 });
    // The arguments are changes for top, bottom, left and right, followed by the side. The frame
    // moves in by what is cut at the top and left, to 30 + 20 = 50 and 40 + 10 = 50.
    EXPECT_TRUE(scene->ApplyCropRect(10, 0, 20, 0, 0, true));
    EXPECT_FLOAT_EQ(p.cropTop, 10);
    EXPECT_FLOAT_EQ(p.cropLeft, 20);
    EXPECT_FLOAT_EQ(p.image.width, 80);
    EXPECT_FLOAT_EQ(p.x, 50);
    EXPECT_FLOAT_EQ(p.y, 50);
    // Growing beyond the picture is limited: crops never become negative.
    EXPECT_FALSE(scene->ApplyCropRect(-30, 0, 0, 0, 0, true));
    EXPECT_FLOAT_EQ(p.cropTop, 0);

    // In crop mode the same call writes to the pending crop and leaves the real one untouched
    // until SceneCmdApplyCropping. Cancelling discards the pending values; both commands leave
    // crop mode.
    SceneTestAccess::CropMode(*scene) = 1;
    EXPECT_TRUE(scene->ApplyCropRect(0, 15, 0, 0, 1, true));
    EXPECT_FLOAT_EQ(p.pendingCropBottom, 15);
    EXPECT_FLOAT_EQ(p.cropBottom, 0);
    Run(SceneCmdApplyCropping); // apply cropping
    EXPECT_EQ(scene->IsCropMode(), 0);
    EXPECT_FLOAT_EQ(p.cropBottom, 15);
    EXPECT_EQ(scene->ChangeFlags()
            & (SceneChangeNotify | SceneChangeCrop | SceneChangePageSettings | SceneChangeExtent | SceneChangeScaleMode
                | SceneChangeSize | SceneChangePosition),
        (SceneChangeNotify | SceneChangeCrop | SceneChangePageSettings | SceneChangeExtent | SceneChangeScaleMode
            | SceneChangeSize | SceneChangePosition));

    SceneTestAccess::CropMode(*scene) = 1;
    scene->ApplyCropRect(0, 0, 0, 25, 3, true);
    Run(SceneCmdCancelCropping); // cancel cropping
    EXPECT_EQ(scene->IsCropMode(), 0);
    EXPECT_FLOAT_EQ(p.pendingCropRight, 0);
    EXPECT_FLOAT_EQ(p.cropRight, 0);
}

// The last argument chooses the point of view: false reports sides as seen on the sheet, true the
// page's own sides. With both pages at 90 degrees, their smallest left crop, 4, therefore appears
// as top in the first case and as left in the second.
TEST_F(SceneTest, SelectionCropIsReportedPerSheetSide)
{
    AddPage(0, 30, 40, 100, 80);
    AddPage(0, 30, 40, 100, 80);
    Select(0, { 0, 1 });
    P(0, 0).cropLeft = 4;
    P(0, 1).cropLeft = 6;
    P(0, 0).cropTop = 1;
    P(0, 1).cropTop = 2;
    float top = 0, bottom = 0, left = 0, right = 0;
    scene->GetSelectionCrop(top, bottom, left, right, false);
    EXPECT_FLOAT_EQ(left, 4); // the smallest per side
    EXPECT_FLOAT_EQ(top, 1);
    P(0, 0).rotation = P(0, 1).rotation = 90;
    scene->GetSelectionCrop(top, bottom, left, right, false);
    EXPECT_FLOAT_EQ(top, 4); // the page's left edge is shown at the top
    scene->GetSelectionCrop(top, bottom, left, right, true);
    EXPECT_FLOAT_EQ(left, 4);
}

TEST_F(SceneTest, MarginsMoveEveryPage)
{
    AddPage(0, 10, 10, 20, 20, 1, 1);
    AddPage(1, 30, 40, 20, 20, 2, 1);
    // Pages move by the change in the margins, from 0 to 5 and 7 here, and their home positions
    // move along. Setting the same margins again is a change of zero, so x stays at 15.
    scene->SetMargins(5, 7, 0, 0);
    EXPECT_FLOAT_EQ(P(0, 0).x, 15);
    EXPECT_FLOAT_EQ(P(1, 0).y, 47);
    EXPECT_FLOAT_EQ(P(1, 0).homeY, 47);
    scene->SetMargins(5, 7, 0, 0);
    EXPECT_FLOAT_EQ(P(0, 0).x, 15);
}

// The middle is that of the whole sheet, 420 / 2 = 210, not of the area between the margins, which
// would be 209. For the bottom and right the frame ends at the margin: 297 - 7 = 290, so a frame
// 40 wide starts at 250.
TEST_F(SceneTest, AligningOnTheSheetMovesToAMarginOrTheMiddleAndAnchorsThere)
{
    struct Case {
        int code;
        bool across; // x and the column, else y and the row
        int alignment;
        float position; // with the frame's own size subtracted where the frame ends there
        bool endAnchored;
        float home; // the margin the page keeps to, or -1 for none
    };
    // Margins 5 left, 6 top, 7 right, 8 bottom on a 297 x 420 sheet.
    const Case cases[] = {
        { SceneCmdSheetAlignTop, false, 0, 6, false, 6 },
        { SceneCmdSheetAlignMiddle, false, 4, 210, false, -1 }, // the middle: half the sheet less half the frame
        { SceneCmdSheetAlignBottom, false, 6, 412, true, 8 },
        { SceneCmdSheetAlignLeft, true, 0, 5, false, 5 },
        { SceneCmdSheetAlignCentre, true, 2, 148.5f, false, -1 },
        { SceneCmdSheetAlignRight, true, 1, 290, true, 7 },
    };
    for (const Case& c : cases) {
        MakeScene(810, 610);
        // The margins are set before the page is added, because changing them later would move it.
        scene->SetMargins(5, 6, 7, 8);
        AddPage(0, 37, 51, 40, 30);
        Select(0, { 0 });
        LayoutPage& p = P(0, 0);
        // These are copies, since p refers to the page that the command is about to change. They
        // show that the other axis keeps its position and that centring leaves the home position
        // alone.
        const float startX = p.x, startY = p.y, startHomeX = p.homeX, startHomeY = p.homeY;
        Run(c.code);
        const float size = c.across ? p.width : p.height;
        const float expected = c.code == SceneCmdSheetAlignMiddle || c.code == SceneCmdSheetAlignCentre
            ? c.position - size * 0.5f
            : c.endAnchored ? c.position - size
                            : c.position;
        EXPECT_FLOAT_EQ(c.across ? p.x : p.y, expected) << c.code;
        EXPECT_FLOAT_EQ(c.across ? p.y : p.x, c.across ? startY : startX) << c.code;
        EXPECT_EQ(p.alignment, c.alignment) << c.code;
        const float home = c.home >= 0 ? c.home : (c.across ? startHomeX : startHomeY);
        EXPECT_FLOAT_EQ(c.across ? p.homeX : p.homeY, home) << c.code;
        EXPECT_EQ(p.animKind, 3) << c.code;
    }
}
