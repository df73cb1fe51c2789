// One table over every numbered command and value code: the change-flag word it leaves and whether it marks
// the layout modified. Every row starts from the same nesting layout with a selection, a filled clipboard and
// partition objects, and with a marker bit in the flag word, so that "set" and "add" can be told apart.
#include "SceneFixture.h"

#include "SceneTestAccess.h"
#include "preview/LayoutGeometry.h"

#include <string>
#include <utility>

namespace {

// BuildLayout stores this as the whole flag word just before the code runs. If it is still there
// afterwards, the operation added bits or left the word alone; if it is gone, the word was
// overwritten.
constexpr int kMarker = 0x10000; // a bit no operation uses
constexpr int kUnchanged = -1; // the word keeps the marker and nothing else

// The helpers below fill this by position, so a new field belongs at the end with a default, or
// the helpers must change with it.
struct Row {
    int code;
    bool value; // a value command (SetValue) rather than a command
    int flags; // the whole word afterwards: kUnchanged, or the expected word (the marker included for "add")
    bool modified;
    bool cropMode = false; // interactive cropping under way before the code runs
    float number = 1.0f; // the value of a value command
};

// The flag word by its names, for a readable failure.
std::string FlagNames(int word)
{
    // The order here is the order in the message: a word with the marker and the selection bit
    // prints as "Selection|marker".
    const std::pair<int, const char*> names[]
        = { { SceneChangeSelection, "Selection" }, { SceneChangePosition, "Position" }, { SceneChangeSize, "Size" },
              { SceneChangeScale, "Scale" }, { SceneChangeScaleMode, "ScaleMode" }, { SceneChangeRotation, "Rotation" },
              { SceneChangeExtent, "Extent" }, { SceneChangePageSettings, "PageSettings" },
              { SceneChangeObjects, "Objects" }, { SceneChangeView, "View" }, { SceneChangeClipboard, "Clipboard" },
              { SceneChangeNotify, "Notify" }, { SceneChangeCrop, "Crop" }, { kMarker, "marker" } };
    std::string text;
    for (const auto& [bit, name] : names) {
        if ((word & bit) == 0)
            continue;
        text += (text.empty() ? "" : "|") + std::string(name);
        // Named bits are removed as they are printed, so what remains after the loop has no name
        // and is appended as a decimal number instead of being lost.
        word &= ~bit;
    }
    if (word != 0)
        text += (text.empty() ? "" : "|") + std::to_string(word);
    return text.empty() ? "none" : text;
}

// Expects the operation to assign the word: the marker must be gone and exactly these flags
// present.
Row Set(int code, int flags, bool modified)
{
    return Row { code, false, flags, modified };
}
// Expects the operation to OR its flags into the word, so the marker survives beside them.
Row Add(int code, int flags, bool modified)
{
    return Row { code, false, kMarker | flags, modified };
}
// Expects the word untouched. The layout may still count as modified, as for locking or changing
// the stacking order.
Row Keep(int code, bool modified)
{
    return Row { code, false, kUnchanged, modified };
}
// The three V helpers mirror Set, Add and Keep for SetValue. The false before number fills
// cropMode, which comes first in Row.
Row SetV(int code, int flags, bool modified, float number = 1.0f)
{
    return Row { code, true, flags, modified, false, number };
}
Row AddV(int code, int flags, bool modified, float number = 1.0f)
{
    return Row { code, true, kMarker | flags, modified, false, number };
}
Row KeepV(int code, bool modified, float number = 1.0f)
{
    return Row { code, true, kUnchanged, modified, false, number };
}

// The expected results for Run. The loops over code ranges need consecutive codes: a code inserted
// inside a range is tested with that range's expectation. The random test draws its commands from
// this list as well.
std::vector<Row> CommandRows()
{
    std::vector<Row> rows;
    for (int code = SceneCmdSheetSlideBack1; code <= SceneCmdSheetSlideForward2; ++code)
        rows.push_back(Set(code, SceneChangeSelection, false));
    for (int code : { SceneCmdZoomIn, SceneCmdZoomOut, SceneCmdZoomInStep, SceneCmdZoomOutStep })
        rows.push_back(Add(code, SceneChangeNotify, false)); // the zoom about the selection tells the page controls
    // Fitting to the window adds its two flags, while the next two rows assign the same two, so
    // they need different helpers.
    rows.push_back(Add(SceneCmdFitToWindow, SceneChangeView | SceneChangeNotify, false));
    rows.push_back(Set(SceneCmdZoomToSelection, SceneChangeView | SceneChangeNotify, false));
    rows.push_back(Set(SceneCmdActualSize, SceneChangeView | SceneChangeNotify, false));
    rows.push_back(Keep(SceneCmdToggleAnimation, false));
    rows.push_back(Keep(SceneCmdToggleSmoothTextures, false));
    for (int code = SceneCmdSelectionNotice1; code <= SceneCmdSelectionNotice3; ++code)
        rows.push_back(Set(code, SceneChangeSelection, false));
    for (int code : { SceneCmdNewSheet, SceneCmdDeleteSheet, SceneCmdDeleteAllSheets })
        rows.push_back(Set(code, SceneChangeSelection, true));
    // Rulers, guides, snapping and grid spacing touch neither the flag word nor the modified
    // state; Check still expects a redraw.
    for (int code = SceneCmdToggleRulers; code <= SceneCmdClearGuides; ++code)
        rows.push_back(Keep(code, false));
    for (int code : { SceneCmdSnapToGuides, SceneCmdSnapToGrid, SceneCmdSnapToObjects, SceneCmdLockGuides })
        rows.push_back(Keep(code, false));
    for (int code = SceneCmdGridSpacingFirst; code <= SceneCmdGridSpacingLast; ++code)
        rows.push_back(Keep(code, false));
    rows.push_back(
        Set(SceneCmdMarkModifiedFirst, SceneChangeSelection | SceneChangeExtent | SceneChangePageSettings, true));
    rows.push_back(
        Set(SceneCmdMarkModifiedLast, SceneChangeSelection | SceneChangeExtent | SceneChangePageSettings, true));
    rows.push_back(Set(SceneCmdSelectAll, SceneChangeSelection | SceneChangePageSettings, false));
    rows.push_back(Add(SceneCmdSelectNone, SceneChangeSelection | SceneChangePageSettings, false));
    for (int code = SceneCmdInvertSelection; code <= SceneCmdSelectPageAbove; ++code)
        rows.push_back(Set(code, SceneChangeSelection, false));
    // Cut expects the flags of delete and copy together. Paste has something to insert because
    // BuildLayout has already run a copy.
    rows.push_back(Set(SceneCmdCut, SceneChangeSelection | SceneChangeExtent | SceneChangeClipboard, true));
    rows.push_back(Set(SceneCmdCopy, SceneChangeClipboard, false));
    rows.push_back(Set(SceneCmdPaste, SceneChangeSelection | SceneChangeExtent, true));
    rows.push_back(Set(SceneCmdDelete, SceneChangeSelection | SceneChangeExtent, true));
    for (int code = SceneCmdLockSelected; code <= SceneCmdUnlockAll; ++code)
        rows.push_back(Keep(code, true));
    for (int code : { SceneCmdCloneInPlace, SceneCmdCloneInPlaceReset, SceneCmdDeleteWorking, SceneCmdDeleteWithCopies,
             SceneCmdDeleteClones })
        rows.push_back(Set(code, SceneChangeSelection, true));
    for (int code = SceneCmdBringToFront; code <= SceneCmdSendToBack; ++code)
        rows.push_back(Keep(code, true));
    rows.push_back(Set(SceneCmdNudgeLeft, SceneChangePosition | SceneChangePageSettings | SceneChangeNotify, true));
    rows.push_back(Set(SceneCmdNudgeRight, SceneChangePosition | SceneChangePageSettings | SceneChangeNotify, true));
    // Moving up or down also changes the extent, which moving sideways does not. The align and
    // distribute rows below split the same way.
    rows.push_back(Set(
        SceneCmdNudgeUp, SceneChangePosition | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify, true));
    rows.push_back(Set(SceneCmdNudgeDown,
        SceneChangePosition | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify, true));
    for (int code = SceneCmdScrollUp; code <= SceneCmdScrollEnd; ++code)
        rows.push_back(Set(code, SceneChangeView, false));
    for (int code : { SceneCmdAlignLeft, SceneCmdAlignRight, SceneCmdAlignCentresAcross })
        rows.push_back(Set(code, SceneChangePosition | SceneChangeSize | SceneChangeNotify, true));
    for (int code : { SceneCmdAlignTop, SceneCmdAlignBottom, SceneCmdAlignCentresDown })
        rows.push_back(Set(code, SceneChangePosition | SceneChangeSize | SceneChangeExtent | SceneChangeNotify, true));
    for (int code : { SceneCmdDistributeLeft, SceneCmdDistributeCentresAcross, SceneCmdDistributeRight })
        rows.push_back(Set(code, SceneChangePosition | SceneChangeSize | SceneChangeNotify, true));
    rows.push_back(Set(
        SceneCmdDistributeTop, SceneChangePosition | SceneChangeSize | SceneChangeExtent | SceneChangeNotify, true));
    rows.push_back(Set(SceneCmdDistributeCentresDown,
        SceneChangePosition | SceneChangeSize | SceneChangeExtent | SceneChangeNotify, true));
    // This row expects no Notify, unlike the other distribute rows, so it cannot be merged with
    // them.
    rows.push_back(Set(SceneCmdDistributeBottom, SceneChangePosition | SceneChangeSize | SceneChangeExtent, true));
    for (int code : { SceneCmdFitToMedia, SceneCmdFitToWidth, SceneCmdFitToHeight })
        rows.push_back(Set(code,
            SceneChangePosition | SceneChangeSize | SceneChangeScale | SceneChangeExtent | SceneChangePageSettings
                | SceneChangeNotify,
            true));
    rows.push_back(Set(SceneCmdToggleKeepProportion, SceneChangePageSettings, true));
    // The turning codes expect ScaleMode but not Rotation. SceneCmdRotate0WithoutAnimation further
    // down is the reverse, with Rotation and without ScaleMode.
    for (int code = SceneCmdRotate0; code <= SceneCmdRotate270; ++code)
        rows.push_back(Set(code,
            SceneChangeSize | SceneChangeScale | SceneChangeScaleMode | SceneChangeExtent | SceneChangePageSettings
                | SceneChangeNotify,
            true));
    rows.push_back(Set(SceneCmdMinimalMedia,
        SceneChangeSize | SceneChangeScale | SceneChangeScaleMode | SceneChangeRotation | SceneChangeExtent
            | SceneChangePageSettings | SceneChangeNotify,
        true));
    rows.push_back(Set(SceneCmdMirrorHorizontally, SceneChangePageSettings, true));
    rows.push_back(Set(SceneCmdMirrorVertically, SceneChangePageSettings, true));
    rows.push_back(Set(SceneCmdSourceSize,
        SceneChangeSize | SceneChangeScale | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify, true));
    rows.push_back(Set(SceneCmdRemoveCrop,
        SceneChangeSelection | SceneChangePosition | SceneChangeSize | SceneChangeScaleMode | SceneChangeRotation
            | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify | SceneChangeCrop,
        true));
    rows.push_back(Set(SceneCmdRotate0WithoutAnimation,
        SceneChangeSize | SceneChangeScale | SceneChangeRotation | SceneChangeExtent | SceneChangePageSettings
            | SceneChangeNotify,
        true));
    // Keeping the crop shows in the flags: no Crop bit, but Scale is set, where SceneCmdRemoveCrop
    // has Crop and no Scale. Resetting the page has neither Selection nor Rotation.
    rows.push_back(Set(SceneCmdResetKeepingCrop,
        SceneChangeSelection | SceneChangePosition | SceneChangeSize | SceneChangeScale | SceneChangeScaleMode
            | SceneChangeRotation | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify,
        true));
    rows.push_back(Set(SceneCmdResetPage,
        SceneChangePosition | SceneChangeSize | SceneChangeScale | SceneChangeScaleMode | SceneChangeExtent
            | SceneChangePageSettings | SceneChangeNotify,
        true));
    for (int code : { SceneCmdSheetAlignTop, SceneCmdSheetAlignMiddle, SceneCmdSheetAlignBottom, SceneCmdSheetAlignLeft,
             SceneCmdSheetAlignCentre, SceneCmdSheetAlignRight })
        rows.push_back(Add(code, SceneChangePageSettings | SceneChangeNotify, true));
    rows.push_back(Set(SceneCmdToggleInvert, SceneChangePageSettings, true));
    // Strips on pages change page heights, hence Size. The sheet's own strip changes the extent
    // alone. Neither counts as a modified layout, and neither does the crop mark type below.
    for (int code : { SceneCmdHideStripOnPages, SceneCmdShowStripOnPages })
        rows.push_back(Set(code, SceneChangeSize | SceneChangeExtent, false));
    for (int code : { SceneCmdHideSheetStrip, SceneCmdShowSheetStrip })
        rows.push_back(Set(code, SceneChangeExtent, false));
    for (int code = SceneCmdCropMarkTypeFirst; code <= SceneCmdCropMarkTypeLast; ++code)
        rows.push_back(Set(code, SceneChangeSize | SceneChangeExtent, false));
    for (int code = SceneCmdMoveToSheetEdgeFirst; code <= SceneCmdMoveToSheetEdgeLast; ++code)
        if (code % 5 != 4)
            rows.push_back(Set(code, SceneChangeSelection, true));
    rows.push_back(Set(SceneCmdNoScaling,
        SceneChangePosition | SceneChangeSize | SceneChangeScale | SceneChangeExtent | SceneChangePageSettings
            | SceneChangeNotify,
        true));
    for (int code = SceneCmdScale10; code <= SceneCmdScale500; ++code)
        rows.push_back(Set(code,
            SceneChangeSize | SceneChangeScale | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify,
            true));
    rows.push_back(Set(SceneCmdReapplyScaleFactors,
        SceneChangePosition | SceneChangeSize | SceneChangeScale | SceneChangeExtent | SceneChangePageSettings
            | SceneChangeNotify,
        true));
    rows.push_back(Set(SceneCmdReapplyAbsoluteSize,
        SceneChangePosition | SceneChangeSize | SceneChangeScale | SceneChangeExtent | SceneChangePageSettings
            | SceneChangeNotify,
        true));
    // Unlike SceneCmdDeleteClones above, this one also expects Extent.
    rows.push_back(Set(SceneCmdRemoveSelectedClones, SceneChangeSelection | SceneChangeExtent, true));
    rows.push_back(Keep(SceneCmdToggleRectObjectFlag, true));
    rows.push_back(Keep(SceneCmdAddParallelCutLine, true)); // the parallel cut line is added: an object edit
    rows.push_back(Keep(SceneCmdDeleteCutLine, false)); // too few lines to delete one
    rows.push_back(Keep(SceneCmdMoveCutLine, true));
    rows.push_back(Keep(SceneCmdMarkObjectsModified, true));
    rows.push_back(Keep(SceneCmdToggleLineObjectFlag, true));
    // Add cannot set cropMode, so the row is finished by hand. BuildLayout then starts a crop for
    // this code to complete.
    Row apply = Add(SceneCmdApplyCropping,
        SceneChangePosition | SceneChangeSize | SceneChangeScaleMode | SceneChangeExtent | SceneChangePageSettings
            | SceneChangeNotify | SceneChangeCrop,
        true);
    apply.cropMode = true;
    rows.push_back(apply);
    // Cancelling expects the flags of applying except PageSettings, and it leaves the layout
    // unmodified.
    Row cancel = Add(SceneCmdCancelCropping,
        SceneChangePosition | SceneChangeSize | SceneChangeScaleMode | SceneChangeExtent | SceneChangeNotify
            | SceneChangeCrop,
        false);
    cancel.cropMode = true;
    rows.push_back(cancel);
    // Codes expected to do nothing to the flags. Check still wants them recorded as the last
    // command and the view marked dirty.
    for (int code : { 0, 99, 518, 521, 999, 6100 })
        rows.push_back(Keep(code, false));
    return rows;
}

// The expected results for SetValue, in the same form. Where no number is given, the value is 1.
std::vector<Row> ValueRows()
{
    std::vector<Row> rows;
    // Zooming by value leaves the word alone, whereas the zoom commands add Notify.
    rows.push_back(KeepV(SceneValZoom, false, 2.0f));
    rows.push_back(SetV(SceneValKeepProportion, SceneChangePageSettings, true));
    // Mirroring and inverting by value expect Notify as well, which the toggle commands do not.
    // The variants for all pages leave the word alone but still modify the layout.
    rows.push_back(SetV(SceneValMirrorHorizontally, SceneChangePageSettings | SceneChangeNotify, true));
    rows.push_back(SetV(SceneValMirrorVertically, SceneChangePageSettings | SceneChangeNotify, true));
    rows.push_back(KeepV(SceneValMirrorHorizontallyAll, true));
    rows.push_back(KeepV(SceneValMirrorVerticallyAll, true));
    rows.push_back(SetV(SceneValInvert, SceneChangePageSettings | SceneChangeNotify, true));
    rows.push_back(KeepV(SceneValInvertAll, true));
    rows.push_back(SetV(SceneValFooterType, SceneChangeSize | SceneChangeExtent, false));
    for (int code : { SceneValFooterExtraValue, SceneValFooterShowFileName, SceneValFooterShowDateTime,
             SceneValFooterFontSize, SceneValFooterGap })
        rows.push_back(SetV(code, SceneChangeSize | SceneChangeExtent | SceneChangePageSettings, false));
    rows.push_back(SetV(SceneValCropMarkType, SceneChangeSize | SceneChangeExtent, false, 7));
    // Width is the one size or scale value here that expects no Scale, so it cannot share a row
    // with SceneValHeight.
    rows.push_back(SetV(
        SceneValWidth, SceneChangeSize | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify, true, 80));
    rows.push_back(SetV(SceneValHeight,
        SceneChangeSize | SceneChangeScale | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify, true,
        80));
    rows.push_back(SetV(SceneValScaleAcross,
        SceneChangeSize | SceneChangeScale | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify, true,
        1.5f));
    rows.push_back(SetV(SceneValScaleDown,
        SceneChangeSize | SceneChangeScale | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify, true,
        1.5f));
    rows.push_back(SetV(
        SceneValFitWidth, SceneChangeSize | SceneChangeScale | SceneChangeExtent | SceneChangePageSettings, true, 120));
    rows.push_back(SetV(SceneValFitHeight,
        SceneChangeSize | SceneChangeScale | SceneChangeExtent | SceneChangePageSettings, true, 120));
    // Setting a position expects no Position flag, unlike nudging. As with nudging, only the
    // vertical value changes the extent.
    rows.push_back(SetV(SceneValPositionX, SceneChangePageSettings | SceneChangeNotify, true, 12));
    rows.push_back(SetV(SceneValPositionY, SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify, true, 12));
    // Page crop mark measures change page sizes; those of the sheet, in the next loop, change only
    // the extent. Both modify the layout, which changing the page's crop mark type by value does
    // not.
    for (int code = SceneValCropMarkGap; code <= SceneValCropMarkBleed; ++code)
        rows.push_back(SetV(code, SceneChangeSize | SceneChangeExtent | SceneChangePageSettings, true, 2));
    for (int code = SceneValSheetCropMarkType; code <= SceneValSheetCropMarkBleed; ++code)
        rows.push_back(SetV(code, SceneChangeExtent | SceneChangePageSettings, true, 2));
    // The crop edges are the only values that add to the word instead of assigning it.
    for (int code = SceneValCropLeft; code <= SceneValCropBottom; ++code)
        rows.push_back(AddV(code, SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify, true, 4));
    rows.push_back(SetV(SceneValSheetFooterType, SceneChangeExtent, false));
    for (int code : { SceneValSheetFooterExtraValue, SceneValSheetFooterShowFileName, SceneValSheetFooterShowDateTime,
             SceneValSheetFooterFontSize, SceneValSheetFooterGap })
        rows.push_back(SetV(code, SceneChangeSize | SceneChangeExtent, false));
    for (int code : { 654, 658, 735, 999 })
        rows.push_back(KeepV(code, false));
    return rows;
}

} // namespace

// Check builds a new layout for each row, runs one code on it and compares the flag word, the
// modified state, the last command and the redraw request. Rows therefore do not depend on their
// order in the tables.
class CommandTableTest : public SceneTest {
protected:
    // A nesting layout of two sheets: on sheet 0 a selected job page, a selected clone of it, an unselected
    // page and a selected locked page; on sheet 1 a selected page. The clipboard holds a copy, and there are
    // a selected rectangle and a selected cut line.
    void BuildLayout(bool cropMode)
    {
        MakeScene(810, 610);
        // The first flag makes this a nesting layout. Without it the sheet commands do nothing,
        // and selecting all would stay on one sheet.
        scene->SetLayoutKind(true, false, false);
        // The eighth argument is 1 only for the second page, the clone, and the final 16 gives the
        // pages a picture.
        AddPage(0, 10, 10, 60, 40, 1, 1, 0, 16);
        AddPage(0, 90, 10, 60, 40, 1, 1, 1, 16);
        AddPage(0, 10, 120, 60, 40, 2, 1, 0, 16);
        AddPage(0, 90, 120, 60, 40, 3, 1, 0, 16);
        AddPage(1, 10, 10, 60, 40, 4, 1, 0, 16);
        Select(0, { 0, 1, 3 });
        Select(1, { 0 });
        P(0, 3).locked = 1;
        // The copy needs the selection made above and raises SceneChangeClipboard itself, so it
        // stands between the selecting and the reset of the flag word.
        Run(SceneCmdCopy, 0);
        RectObject rect { 0, 0, 297, 420, 1, 0, 1 };
        AddRectObject(&SceneTestAccess::RectObjects(*scene), rect);
        LineObject line;
        line.horizontal = 1;
        line.position = 100;
        line.start = 0;
        line.end = 297;
        line.selected = 1;
        AddLineObject(&SceneTestAccess::LineObjects(*scene), line);
        // Check passes (-1, -1) for the point of a value command, which means the pointer, so the
        // pointer needs a fixed place.
        scene->SetPointer(300, 200);
        // The crop is begun before the resets below, so that what it raises is not counted for the
        // apply or cancel that follows.
        if (cropMode) {
            SceneTestAccess::CropMode(*scene) = 1;
            scene->ApplyCropRect(0, 0, 5, 0, 2, true);
        }
        scene->SetCurrentSheet(0);
        // From here on the setup's own traces are wiped: the word becomes the bare marker, and the
        // modified and dirty states are taken so that Check sees only what the tested code sets.
        // New setup steps belong above this line.
        SceneTestAccess::ChangeFlags(*scene) = kMarker;
        scene->TakeLayoutModified();
        scene->TakeViewDirty();
        // No row has the code -1, so a matching last command in Check proves that this run
        // recorded it.
        scene->SetLastCommand(-1);
    }

    void Check(const Row& row)
    {
        BuildLayout(row.cropMode);
        if (row.value)
            scene->SetValue(row.code, row.number, 0, -1, -1);
        else
            Run(row.code, 0);
        // A Keep row compares with the bare marker. An Add row already carries the marker in its
        // flags, and a Set row must not show it.
        const int expected = row.flags == kUnchanged ? kMarker : row.flags;
        EXPECT_EQ(scene->ChangeFlags(), expected)
            << (row.value ? "value " : "command ") << row.code << " flags " << FlagNames(scene->ChangeFlags())
            << " expected " << FlagNames(expected);
        EXPECT_EQ(scene->IsLayoutModified(), row.modified ? 1 : 0) << row.code;
        EXPECT_EQ(scene->LastCommand(), row.code);
        EXPECT_EQ(SceneTestAccess::ViewDirty(*scene), 1) << row.code;
    }
};

// Check uses non-fatal expectations, so one wrong row is reported with its code and flag names and
// the remaining rows still run.
TEST_F(CommandTableTest, EveryCommandCode)
{
    for (const Row& row : CommandRows())
        Check(row);
}

TEST_F(CommandTableTest, EveryValueCode)
{
    for (const Row& row : ValueRows())
        Check(row);
}

// With no sheet the command stops before it is recorded. This differs from an unknown code on an
// existing sheet, which is recorded and requests a redraw.
TEST_F(SceneTest, WithoutASheetACommandChangesNothing)
{
    scene->TakeViewDirty();
    Run(SceneCmdSelectAll);
    EXPECT_EQ(scene->LastCommand(), -1);
    EXPECT_EQ(SceneTestAccess::ViewDirty(*scene), 0);
    EXPECT_EQ(scene->ChangeFlags(), 0);
}

TEST_F(SceneTest, CommandSheetAndPointAreNormalised)
{
    AddPage(0, 10, 10, 20, 20, 1, 1);
    AddPage(1, 10, 10, 20, 20, 2, 1);
    // The current sheet is 1 so that falling back to it can be told from falling back to sheet 0.
    scene->SetCurrentSheet(1);
    Run(SceneCmdInvertSelection, 7); // sheet 7 of 2: the current sheet
    EXPECT_EQ(P(1, 0).selected, 1);
    EXPECT_EQ(P(0, 0).selected, 0);

    // (-1, 5) is a point of its own; only (-1, -1) means the pointer.
    scene->SetPointer(400, 300);
    SceneTestAccess::LineObjects(*scene) = LineObjectList {};
    SceneCommand cmd;
    cmd.code = 999;
    cmd.x = -1;
    cmd.y = 5;
    scene->ExecuteCommand(cmd);
    EXPECT_EQ(scene->LastCommand(), 999);
}

TEST_F(SceneTest, SelectAllCoversEverySheetOnlyInNestingLayouts)
{
    AddPage(0, 10, 10, 20, 20, 1, 1);
    AddPage(1, 10, 10, 20, 20, 2, 1);
    AddPage(1, 40, 10, 20, 20, 2, 2);
    // A page that is not selectable must be passed over even on the sheet being selected.
    P(1, 1).selectable = 0;
    P(0, 0).selected = 1;
    scene->SetCurrentSheet(1);
    Run(SceneCmdSelectAll);
    EXPECT_EQ(P(0, 0).selected, 0); // cleared everywhere first
    EXPECT_EQ(P(1, 0).selected, 1);
    EXPECT_EQ(P(1, 1).selected, 0);
    scene->SetLayoutKind(true, false, false);
    Run(SceneCmdSelectAll);
    EXPECT_EQ(P(0, 0).selected, 1);
}

TEST_F(SceneTest, PageBelowAndAbove)
{
    for (int i = 0; i < 5; ++i)
        AddPage(0, 10, 10, 20, 20, 1, i + 1);
    // The lowest selected page counts: from 2 and 4 the selection moves to page 1 alone, and going
    // up from there gives page 2.
    Select(0, { 2, 4 });
    Run(SceneCmdSelectPageBelow);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(P(0, i).selected, i == 1 ? 1 : 0);
    Run(SceneCmdSelectPageAbove);
    EXPECT_EQ(P(0, 2).selected, 1);
    scene->DeselectAll();
    Select(0, { 0, 3 });
    // The flags are taken first so that the comparison below sees this command's flags alone.
    scene->TakeChangeFlags();
    Run(SceneCmdSelectPageBelow); // the bottom page is selected: only the flags
    EXPECT_EQ(P(0, 3).selected, 1);
    EXPECT_EQ(scene->ChangeFlags(), SceneChangeSelection);
    scene->SetLayoutKind(false, true, false);
    scene->TakeChangeFlags();
    Run(SceneCmdSelectPageAbove); // nothing at all in step-and-repeat layouts
    EXPECT_EQ(scene->ChangeFlags(), 0);
}

TEST_F(SceneTest, SheetCommandsOnlyInNestingLayouts)
{
    AddPage(0, 10, 10, 20, 20, 1, 1);
    AddPage(1, 10, 10, 20, 20, 2, 1);
    // Outside nesting layouts the command is ignored, so there are still two sheets.
    Run(SceneCmdNewSheet);
    EXPECT_EQ(scene->SheetCount(), 2);
    scene->SetLayoutKind(true, false, false);
    Run(SceneCmdNewSheet);
    EXPECT_EQ(scene->SheetCount(), 3);
    // The current sheet becomes 1, not the last index, 2.
    EXPECT_EQ(scene->CurrentSheet(), 1);
    Run(SceneCmdDeleteSheet);
    EXPECT_EQ(scene->SheetCount(), 2);
    Run(SceneCmdDeleteSheet);
    Run(SceneCmdDeleteSheet); // the last sheet stays
    EXPECT_EQ(scene->SheetCount(), 1);
    // Deleting one by one stops at a single sheet; this command is the one that goes down to none.
    Run(SceneCmdDeleteAllSheets);
    EXPECT_EQ(scene->SheetCount(), 0);
}

TEST_F(SceneTest, StripAndCropMarkCommandsReachEveryPage)
{
    AddPage(0, 10, 10, 20, 20, 1, 1);
    AddPage(1, 10, 10, 20, 20, 2, 1);
    P(1, 0).footer.fixedHeight = 9;
    // The active strip decides which of the two strips the show commands switch on, for pages and
    // for the sheet alike.
    scene->SetActiveStrip(1);
    Run(SceneCmdShowStripOnPages);
    EXPECT_EQ(P(1, 0).strip1.shown, 1);
    EXPECT_EQ(P(1, 0).strip2.shown, 0);
    EXPECT_FLOAT_EQ(P(1, 0).footer.fixedHeight, 0);
    // The strip adds 35 to the page's height of 20, and the footer height fixed at 9 is dropped.
    EXPECT_FLOAT_EQ(P(1, 0).height, 20 + 35);
    scene->SetActiveStrip(2);
    Run(SceneCmdShowSheetStrip);
    EXPECT_EQ(scene->SheetStrip2().shown, 1);
    // The offset from the first code is the crop mark type. Type 7 takes 11 on each side, so a
    // width of 20 becomes 42.
    Run(SceneCmdCropMarkTypeFirst + 7);
    EXPECT_EQ(P(0, 0).cropMarks.type, 7);
    EXPECT_FLOAT_EQ(P(0, 0).width, 20 + 2 * 11);
}

TEST_F(SceneTest, VisualAidCommandsToggle)
{
    AddPage(0, 10, 10, 20, 20);
    // Switching everything off first gives the toggles below a known starting state.
    Run(SceneCmdAllVisualAidsOff);
    EXPECT_EQ(scene->RulersShown(), 0);
    EXPECT_EQ(scene->GuidesShown(), 0);
    EXPECT_EQ(scene->CollectionInfoShown(), 0);
    Run(SceneCmdToggleRulers);
    EXPECT_EQ(scene->RulersShown(), 1);
    Run(SceneCmdAllVisualAidsOn);
    EXPECT_EQ(scene->PageFrameShown(), 1);
    Run(SceneCmdGridSpacingFirst + 5);
    EXPECT_EQ(scene->GridSpacingCode(), 5);
    SceneTestAccess::GuideCount(*scene) = 3;
    Run(SceneCmdClearGuides);
    EXPECT_EQ(scene->GuideCount(), 0);
    Run(SceneCmdSnapToGrid);
    EXPECT_EQ(scene->SnapsToGrid(), 1);
    Run(SceneCmdToggleAnimation);
    EXPECT_EQ(scene->Animates(), 1);
}

TEST_F(SceneTest, SmoothingSwitchChangesFiltersWithoutUploads)
{
    AddPage(0, 10, 10, 20, 20, 1, 1, 0, 16);
    const unsigned texture = P(0, 0).image.TextureName();
    ASSERT_TRUE(gl->textures.at(texture).smooth);
    Run(SceneCmdToggleSmoothTextures);
    EXPECT_FALSE(gl->textures.at(texture).smooth);
    Run(SceneCmdToggleSmoothTextures);
    EXPECT_TRUE(gl->textures.at(texture).smooth);
    // Both switches change the filter of the existing texture: two filter changes, and still the
    // single upload made when the picture was first sent.
    EXPECT_EQ(gl->textures.at(texture).uploads, 1);
    EXPECT_EQ(gl->filterChanges, 2);
}

TEST_F(SceneTest, LockAndUnlock)
{
    AddPage(0, 10, 10, 20, 20, 1, 1);
    AddPage(0, 10, 10, 20, 20, 1, 2);
    Select(0, { 0 });
    Run(SceneCmdLockSelected);
    EXPECT_EQ(P(0, 0).locked, 1);
    EXPECT_EQ(P(0, 1).locked, 0);
    Run(SceneCmdLockAll);
    EXPECT_EQ(P(0, 1).locked, 1);
    // Unlocking has to reach pages that are locked, and it relies on page 0 still being selected
    // after it was locked.
    Run(SceneCmdUnlockSelected);
    EXPECT_EQ(P(0, 0).locked, 0);
    Run(SceneCmdUnlockAll);
    EXPECT_EQ(P(0, 1).locked, 0);
}

TEST_F(SceneTest, ValueCommandsOnRangesAndLockedPages)
{
    AddPage(0, 10, 10, 40, 20, 1, 1);
    AddPage(0, 60, 10, 40, 20, 1, 2);
    AddPage(1, 10, 10, 40, 20, 2, 1);
    P(0, 1).locked = 1;
    scene->SetValue(SceneValMirrorHorizontallyAll, 1, 0, -1, -1); // unlocked pages of every sheet, selected or not
    EXPECT_EQ(P(0, 0).mirrorH, 1);
    EXPECT_EQ(P(0, 1).mirrorH, 0);
    EXPECT_EQ(P(1, 0).mirrorH, 1);

    P(0, 0).footer.fixedHeight = 7;
    P(1, 0).footer.fixedHeight = 7;
    // The call names sheet 0, yet the page on sheet 1 changes too. A new font size keeps a fixed
    // footer height, while a new footer type sets it back to 0.
    scene->SetValue(SceneValFooterFontSize, 20, 0, -1, -1);
    EXPECT_FLOAT_EQ(P(0, 0).footer.fixedHeight, 7);
    EXPECT_EQ(P(1, 0).footer.fontSize, 20);
    scene->SetValue(SceneValFooterType, 1, 0, -1, -1);
    EXPECT_FLOAT_EQ(P(0, 0).footer.fixedHeight, 0);
    EXPECT_FLOAT_EQ(P(1, 0).footer.fixedHeight, 0);

    Select(0, { 0 });
    // A width of 0 is raised to 0.01, so the picture never gets an empty size, and the page
    // switches to absolute scaling.
    scene->SetValue(SceneValWidth, 0, 0, -1, -1);
    EXPECT_FLOAT_EQ(P(0, 0).image.width, 0.01f);
    EXPECT_EQ(P(0, 0).scaleMode, ScaleModeAbsolute);
}

TEST_F(SceneTest, PositionValuesMeasureFromTheSelectionsAnchor)
{
    scene->SetMedia(297, 420, false, true, false, true, 8, 6, 4, 9);
    AddPage(0, 30, 40, 50, 20);
    Select(0, { 0 });
    // Exactly -1000000 asks for the margin, here 8 on the left. The next value, -999999, is one
    // off and is taken as an ordinary position.
    scene->SetValue(SceneValPositionX, -1000000, 0, -1, -1);
    EXPECT_FLOAT_EQ(P(0, 0).x, 8); // the left margin
    scene->SetValue(SceneValPositionX, -999999, 0, -1, -1);
    EXPECT_FLOAT_EQ(P(0, 0).x, -999999);
    P(0, 0).alignment = PageAlignBottomLeft;
    scene->SetValue(SceneValPositionY, 10, 0, -1, -1);
    // With a bottom-left anchor, Y counts up from the sheet's lower edge. 10 puts the page's lower
    // edge at 420 - 10.001 = 409.999, while homeY keeps the plain 10.
    EXPECT_NEAR(P(0, 0).y + P(0, 0).height, 420 - 10.001f, 1e-3);
    EXPECT_FLOAT_EQ(P(0, 0).homeY, 10);
    scene->SetValue(SceneValPositionY, -1000000, 0, -1, -1);
    EXPECT_NEAR(P(0, 0).y + P(0, 0).height, 420 - 9.001f, 1e-3);
    EXPECT_FLOAT_EQ(P(0, 0).homeY, 9); // the margin the move used
}

TEST_F(SceneTest, CropMarkTypeRefitsFittedPages)
{
    AddPage(0, 0, 0, 100, 50);
    Select(0, { 0 });
    Run(SceneCmdFitToWidth); // fit to the width
    ASSERT_FLOAT_EQ(P(0, 0).width, 297);
    scene->SetValue(SceneValCropMarkType, 7, 0, -1, -1); // 11 mm of crop-mark room on each side
    EXPECT_FLOAT_EQ(P(0, 0).width, 297);
    // The fitted page keeps its outer width, and the picture gives up the room: 297 - 2 * 11 =
    // 275. A page that was not fitted grows instead, as from 20 to 42 in the strip test.
    EXPECT_FLOAT_EQ(P(0, 0).image.width, 297 - 22);
}

TEST_F(SceneTest, ScaleFactorValuesSetTheRealScale)
{
    AddPage(0, 0, 0, 100, 50);
    Select(0, { 0 });
    P(0, 0).rotation = 90;
    scene->SetValue(SceneValScaleAcross, 2, 0, -1, -1); // across the sheet: the page's own height when turned
    EXPECT_FLOAT_EQ(scene->ScaleY(P(0, 0)), 2);
    EXPECT_FLOAT_EQ(scene->ScaleX(P(0, 0)), 1);
    // Turned by 90 degrees, the picture's own width runs down the sheet, so image.width becomes
    // 150. The page's height, which is measured on the sheet, becomes 150 too.
    scene->SetValue(SceneValHeight, 150, 0, -1, -1); // down the sheet: the page's own width when turned
    EXPECT_FLOAT_EQ(P(0, 0).image.width, 150);
    EXPECT_FLOAT_EQ(P(0, 0).height, 150);
}

// Long random sequences of commands and values on random layouts: every record and index stays consistent and
// nothing reads or frees what it must not (the sanitizer build watches the memory).
TEST_F(SceneTest, RandomCommandSequencesKeepTheSceneConsistent)
{
    std::vector<int> codes;
    for (const Row& row : CommandRows())
        if (row.code != SceneCmdSheetSlideBack1 && row.code != SceneCmdSheetSlideBack2
            && row.code != SceneCmdSheetSlideForward1 && row.code != SceneCmdSheetSlideForward2)
            codes.push_back(row.code);
    const std::vector<Row> values = ValueRows();
    // A fixed seed makes a failing sequence come back on the next run of the same build.
    unsigned seed = 12345;
    // A linear congruential generator that relies on unsigned wrap-around. The low bits of such a
    // generator repeat quickly, so the upper ones are used. The result lies in 0 to range - 1, and
    // range must not be 0.
    const auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (int round = 0; round < 12; ++round) {
        MakeScene(810, 610);
        // Rounds 0, 3, 6 and 9 are nesting layouts, and 1, 6 and 11 are step-and-repeat, so round
        // 6 has both flags set. Rounds 3, 7 and 11 use media 600 wide with height 0.
        scene->SetLayoutKind(round % 3 == 0, round % 5 == 1, false);
        if (round % 4 == 3)
            scene->SetMedia(600, 0, true, true, false, true, 5, 5, 5, 0);
        const int sheets = 1 + static_cast<int>(next(4));
        for (int s = 0; s < sheets; ++s)
            for (int i = 0, n = 1 + static_cast<int>(next(6)); i < n; ++i)
                AddPage(s, static_cast<float>(next(250)), static_cast<float>(next(350)), 10.0f + next(120),
                    10.0f + next(120), 1 + static_cast<int>(next(3)), 1 + static_cast<int>(next(2)),
                    static_cast<int>(next(2)), next(2) ? 16 : 0);
        // A command may delete all sheets, which ends the round early. The condition also keeps
        // next from being called with a range of 0 in the line below.
        for (int step = 0; step < 300 && scene->SheetCount() > 0; ++step) {
            const int sheet = static_cast<int>(next(static_cast<unsigned>(scene->SheetCount())));
            // Fetched again in each step and not used after the command has run, since commands
            // add and delete sheets.
            LayoutSheet& current = SceneTestAccess::Sheet(*scene, sheet);
            if (current.pageCount > 0) {
                LayoutPage& p = current.pages[next(static_cast<unsigned>(current.pageCount))];
                p.selected = next(3) != 0;
                p.locked = next(6) == 0;
                p.rotation = static_cast<float>(90 * next(4));
            }
            SceneTestAccess::ShiftDown(*scene) = next(4) == 0;
            // Set directly and without starting a crop, unlike in BuildLayout, so the crop
            // commands also meet a mode with no rectangle applied for it.
            SceneTestAccess::CropMode(*scene) = next(8) == 0;
            if (next(3) == 0) {
                const Row& row = values[next(static_cast<unsigned>(values.size()))];
                // The row's own number is ignored. Whole values from -20 to 179 are used, so codes
                // also meet zero, negative and unsuitable input.
                scene->SetValue(row.code, static_cast<float>(next(200)) - 20.0f, sheet, -1, -1);
            } else {
                Run(codes[next(static_cast<unsigned>(codes.size()))], sheet);
            }
            if (next(20) == 0)
                scene->SetPagesPerSheet(static_cast<int>(next(4)));
            if (next(25) == 0)
                scene->MergeSheetsOnRoll();
            // These checks are fatal because the loops below index with the values they test. They
            // run after every step, so a failure points to the step that caused it.
            ASSERT_GE(scene->SheetCount(), 0);
            ASSERT_LE(scene->SheetCount(), SceneTestAccess::SheetCapacity(*scene));
            ASSERT_TRUE(scene->SheetCount() == 0 || scene->CurrentSheet() < scene->SheetCount());
            for (int s = 0; s < scene->SheetCount(); ++s) {
                const LayoutSheet& check = scene->Sheet(s);
                ASSERT_LE(check.pageCount, check.pageCapacity);
                // The vector is as long as the capacity, and pageCount says how many entries are
                // in use. Loops over pages must therefore end at pageCount and not at
                // pages.size().
                ASSERT_EQ(static_cast<int>(check.pages.size()), check.pageCapacity);
                for (int i = 0; i < check.pageCount; ++i) {
                    const unsigned texture = check.pages[static_cast<size_t>(i)].image.TextureName();
                    // 0 means no texture. Any other name must still be live, which catches a
                    // texture deleted while another page, such as a clone, still refers to it.
                    ASSERT_TRUE(texture == 0 || gl->IsLive(texture)); // nothing drawn from a deleted texture
                }
            }
        }
    }
}
