// The numbered layout commands: zoom and scroll, visual aids, sheets, selection, clipboard, deletion,
// locking, cloning, stacking order, nudging and the entry points of the placement operations.
#include "preview/LayoutScene.h"

#include "preview/LayoutGeometry.h"

#include <algorithm>

namespace {

// Flips the flag of one partition object; false when there is no such object.
template <typename ObjectList> bool ToggleObjectFlag(ObjectList& list, int index)
{
    // Callers pass the result of the FirstSelected functions straight in, so a negative index
    // means there is nothing to toggle. There is no upper check: any other index must lie within
    // items.
    if (index < 0)
        return false;
    list.items[static_cast<size_t>(index)].flag ^= 1;
    return true;
}

} // namespace

// A code goes to the view handler first and, if that does not know it, to the cut line move or the
// page handlers. With no sheets nothing runs, not even a view toggle. The page handlers' result is
// dropped, so an unknown code still sets lastCommand and marks the view dirty.
void CLayoutScene::ExecuteCommand(const SceneCommand& command)
{
    if (sheetCount == 0)
        return;
    SceneCommand cmd = command;
    cmd.sheet = NormalizeSheet(cmd.sheet);
    // Both coordinates at -1 mean that no position was given, and the mouse position stands in. A
    // single -1, as in (-1, 40), is taken as a real position.
    if (cmd.x == -1 && cmd.y == -1) {
        cmd.x = mouseX;
        cmd.y = mouseY;
    }
    lastCommand = cmd.code;
    // The page handlers index sheets[sheet] directly and must not run on an empty scene, so the
    // count is tested again after the view handler has had its turn.
    if (!ExecuteViewCommand(cmd.code) && sheetCount > 0) {
        // Handled here because it needs the position, while ExecutePageCommand receives only the
        // code and the sheet.
        if (cmd.code == SceneCmdMoveCutLine) {
            MoveCutLineTo(&rectObjects, &lineObjects, ScenePoint { cmd.x, cmd.y });
            layoutModified = 1;
        } else {
            ExecutePageCommand(cmd.code, cmd.sheet);
        }
    }
    viewDirty = 1;
}

// True means the code was a view command and must not reach the page handlers. Branches that
// assign changeFlags drop flags raised earlier, those with |= add to them, and the plain toggles
// leave them alone, as the caller sets viewDirty in every case.
bool CLayoutScene::ExecuteViewCommand(int code)
{
    switch (code) {
    case SceneCmdSheetSlideBack1:
    case SceneCmdSheetSlideBack2:
    case SceneCmdSheetSlideForward1:
    case SceneCmdSheetSlideForward2:
        AnimateSheetSlide(code);
        changeFlags = SceneChangeSelection;
        return true;
    case SceneCmdZoomIn:
    case SceneCmdZoomOut:
    case SceneCmdZoomInStep:
    case SceneCmdZoomOutStep:
        ZoomAboutSelection(code);
        return true;
    case SceneCmdFitToWindow:
        zoom = 1.0f;
        scrollX = scrollY = 0;
        UpdateView();
        changeFlags |= SceneChangeView | SceneChangeNotify;
        return true;
    case SceneCmdActualSize:
        // Uses pixelsPerMm and zoom as a pair that belong together, so both must be read before
        // UpdateView runs. With pixelsPerMm 5.669 at zoom 2 the result is 2.8346 / 5.669 * 2,
        // about 1.0, which is then clamped.
        zoom = 2.834645669291339f / pixelsPerMm * zoom;
        ClampZoom(zoom);
        UpdateView();
        changeFlags = SceneChangeView | SceneChangeNotify;
        return true;
    case SceneCmdToggleAnimation:
        animate = !animate;
        return true;
    case SceneCmdToggleSmoothTextures:
        ToggleSmoothing();
        return true;
    case SceneCmdSelectionNotice1:
    case SceneCmdSelectionNotice2:
    case SceneCmdSelectionNotice3:
        changeFlags = SceneChangeSelection;
        return true;
    case SceneCmdToggleRulers:
        // Both arguments are worked out before the call, so the two rulers get the same new state.
        SetRulers(!showRulers, !showRulers);
        return true;
    case SceneCmdToggleGuides:
        showGuides = !showGuides;
        return true;
    case SceneCmdToggleGrid:
        showGrid = !showGrid;
        return true;
    case SceneCmdToggleInfoMargin:
        showInfoMargin = !showInfoMargin;
        UpdateView();
        return true;
    case SceneCmdTogglePageFrame:
        showPageFrame = !showPageFrame;
        return true;
    case SceneCmdToggleOverlaps:
        showOverlaps = !showOverlaps;
        return true;
    case SceneCmdTogglePageMargins:
        showPageMargins = !showPageMargins;
        return true;
    case SceneCmdAllVisualAidsOn:
    case SceneCmdAllVisualAidsOff: {
        // These codes set a fixed state and do not flip each aid, so a mix of shown and hidden
        // aids ends up uniform. The info margin, the snap switches and the guide lock stay as they
        // are.
        const std::uint8_t on = code == SceneCmdAllVisualAidsOn ? 1 : 0;
        SetRulers(on, on);
        showGuides = showGrid = showPageFrame = showOverlaps = showPageMargins = showCollectionInfo = on;
        UpdateView();
        return true;
    }
    case SceneCmdToggleCollectionInfo:
        showCollectionInfo = !showCollectionInfo;
        return true;
    case SceneCmdClearGuides:
        guideCount = 0;
        return true;
    case SceneCmdSnapToGuides:
        snapToGuides = !snapToGuides;
        return true;
    case SceneCmdSnapToGrid:
        snapToGrid = !snapToGrid;
        return true;
    case SceneCmdSnapToObjects:
        snapToObjects = !snapToObjects;
        return true;
    case SceneCmdLockGuides:
        lockGuides = !lockGuides;
        return true;
    case SceneCmdScrollUp:
    case SceneCmdScrollDown:
    case SceneCmdScrollPageUp:
    case SceneCmdScrollPageDown:
    case SceneCmdScrollHome:
    case SceneCmdScrollEnd:
        ScrollView(code);
        return true;
    default:
        // The spacings take a run of codes, and the distance from the first is stored: the first
        // code gives 0, the third gives 2. Any other code is left for the page handlers.
        if (code >= SceneCmdGridSpacingFirst && code <= SceneCmdGridSpacingLast) {
            gridSpacingCode = code - SceneCmdGridSpacingFirst;
            return true;
        }
        return false;
    }
}

// The || chain stops at the first group that knows the code. A group returns true for its codes
// even when it changed nothing, so true means recognised, not changed. The tests below compare
// ranges, so the numeric order of the codes within each run matters.
bool CLayoutScene::ExecutePageCommand(int code, int sheet)
{
    if (ExecuteSheetCommand(code, sheet) || ExecuteSelectionCommand(code, sheet) || ExecuteTransformCommand(code, sheet)
        || ExecuteObjectCommand(code))
        return true;
    if (code >= SceneCmdAlignLeft && code <= SceneCmdAlignCentresDown) {
        AlignEdges(code, sheet);
        return true;
    }
    if (code >= SceneCmdDistributeLeft && code <= SceneCmdDistributeBottom) {
        Distribute(code, sheet);
        return true;
    }
    if (code >= SceneCmdCropMarkTypeFirst && code <= SceneCmdCropMarkTypeLast) {
        SetCropMarkTypeOnPages(code - SceneCmdCropMarkTypeFirst);
        return true;
    }
    // Codes in this range that leave remainder 4 when divided by 5 are not moves: 1203 % 5 is 3
    // and would pass, 1204 % 5 is 4 and would go on to the next test.
    if (code >= SceneCmdMoveToSheetEdgeFirst && code <= SceneCmdMoveToSheetEdgeLast && code % 5 != 4) {
        AnimateMoveToSheet(code, sheet);
        layoutModified = 1;
        changeFlags = SceneChangeSelection;
        return true;
    }
    if (code >= SceneCmdNoScaling && code <= SceneCmdReapplyAbsoluteSize) {
        ScaleCommand(code, sheet);
        return true;
    }
    return false;
}

// Sheets: zoom to the selection, new and deleted sheets, the layout marked modified, the sheet's control strip.
bool CLayoutScene::ExecuteSheetCommand(int code, int sheet)
{
    switch (code) {
    case SceneCmdZoomToSelection:
        ZoomToSelection(sheet);
        return true;
    case SceneCmdNewSheet:
        // Sheets are added and deleted by command only in a nesting layout. In other layouts the
        // code still counts as handled, so no later group sees it, and neither the layout nor the
        // change flags are touched.
        if (isNesting) {
            InsertSheetAfterCurrent();
            layoutModified = 1;
            changeFlags = SceneChangeSelection;
        }
        return true;
    case SceneCmdDeleteSheet:
        // Requiring two sheets keeps this command from removing the last one. With no sheet left,
        // ExecuteCommand would ignore each further command.
        if (isNesting && sheetCount >= 2) {
            DeleteSheet(sheet);
            layoutModified = 1;
            changeFlags = SceneChangeSelection;
        }
        return true;
    case SceneCmdDeleteAllSheets:
        if (isNesting) {
            DeleteAllSheets();
            layoutModified = 1;
            changeFlags = SceneChangeSelection;
        }
        return true;
    case SceneCmdMarkModifiedFirst:
    case SceneCmdMarkModifiedLast:
        layoutModified = 1;
        changeFlags = SceneChangeSelection | SceneChangeExtent | SceneChangePageSettings;
        return true;
    // The strip belongs to the scene, not to the sheet passed in: activeStrip 1 means sheetStrip1,
    // any other value sheetStrip2.
    case SceneCmdHideSheetStrip:
    case SceneCmdShowSheetStrip:
        (activeStrip == 1 ? sheetStrip1 : sheetStrip2).shown = code == SceneCmdShowSheetStrip ? 1 : 0;
        changeFlags = SceneChangeExtent;
        return true;
    default:
        return false;
    }
}

// The selection and what it holds: choosing pages, the clipboard, deleting, locking, clones and stacking order.
bool CLayoutScene::ExecuteSelectionCommand(int code, int sheet)
{
    switch (code) {
    case SceneCmdSelectAll:
    case SceneCmdSelectNone: {
        if (code == SceneCmdSelectAll)
            DeselectAll();
        else
            CancelPendingCrop();
        int first, last;
        SheetRange(sheet, first, last);
        // Selecting takes only pages whose selectable is 1. Deselecting ignores selectable, so no
        // page in the range can stay selected by being unselectable.
        ForEachPage(first, last, [code](int, int, LayoutPage& p) {
            if (code == SceneCmdSelectNone)
                p.selected = 0;
            else if (p.selectable == 1)
                p.selected = 1;
        });
        // Deselecting adds to the flags because CancelPendingCrop has run before it, and an
        // assignment would wipe whatever was raised by then.
        if (code == SceneCmdSelectAll)
            changeFlags = SceneChangeSelection | SceneChangePageSettings;
        else
            changeFlags |= SceneChangeSelection | SceneChangePageSettings;
        return true;
    }
    case SceneCmdInvertSelection:
        // Works on the given sheet alone, where the two commands above ask SheetRange for their
        // span. Pages that are not selectable keep their state.
        ForEachPage(sheet, sheet + 1, [](int, int, LayoutPage& p) {
            if (p.selectable == 1)
                p.selected = p.selected ? 0 : 1;
        });
        changeFlags = SceneChangeSelection;
        return true;
    case SceneCmdSelectPageBelow:
    case SceneCmdSelectPageAbove:
        SelectNeighbour(sheet, code);
        return true;
    case SceneCmdCut:
    case SceneCmdCopy:
        CutOrCopy(sheet, code == SceneCmdCut);
        return true;
    case SceneCmdPaste:
        Paste(sheet);
        return true;
    case SceneCmdDelete:
    case SceneCmdDeleteWorking:
        DeleteWorkingPages(sheet);
        layoutModified = 1;
        changeFlags = SceneChangeSelection;
        // Both codes remove the same pages and differ only in whether an extent change is
        // reported.
        if (code == SceneCmdDelete)
            changeFlags |= SceneChangeExtent;
        return true;
    case SceneCmdLockSelected:
    case SceneCmdUnlockSelected:
    case SceneCmdLockAll:
    case SceneCmdUnlockAll:
        // The first two codes act on selected pages, the other two on each page of this sheet
        // whether selected or not. Pages on other sheets keep their locks.
        ForEachPage(sheet, sheet + 1, [code](int, int, LayoutPage& p) {
            if (code == SceneCmdLockSelected && p.selected)
                p.locked = 1;
            else if (code == SceneCmdUnlockSelected && p.selected)
                p.locked = 0;
            else if (code == SceneCmdLockAll)
                p.locked = 1;
            else if (code == SceneCmdUnlockAll)
                p.locked = 0;
        });
        layoutModified = 1;
        return true;
    case SceneCmdCloneInPlace:
    case SceneCmdCloneInPlaceReset:
        CloneInPlace(sheet, code == SceneCmdCloneInPlaceReset);
        layoutModified = 1;
        changeFlags = SceneChangeSelection;
        return true;
    case SceneCmdDeleteWithCopies:
        DeleteWithCopies(sheet);
        layoutModified = 1;
        changeFlags = SceneChangeSelection;
        return true;
    case SceneCmdDeleteClones:
        DeleteClonesOfSelection(sheet);
        layoutModified = 1;
        changeFlags = SceneChangeSelection;
        return true;
    case SceneCmdBringToFront:
    case SceneCmdBringForward:
    case SceneCmdSendBackward:
    case SceneCmdSendToBack:
        Restack(sheet, code);
        layoutModified = 1;
        return true;
    case SceneCmdRemoveSelectedClones:
        RemoveSelectedClones(sheet);
        layoutModified = 1;
        changeFlags = SceneChangeSelection | SceneChangeExtent;
        return true;
    default:
        return false;
    }
}

// The working pages' placement and appearance: nudging, fitting, rotating, mirroring, resetting, aligning on the sheet,
// inverting, control strips on pages and cropping.
bool CLayoutScene::ExecuteTransformCommand(int code, int sheet)
{
    switch (code) {
    case SceneCmdNudgeLeft:
    case SceneCmdNudgeRight:
    case SceneCmdNudgeUp:
    case SceneCmdNudgeDown:
        Nudge(sheet, code);
        layoutModified = 1;
        // Relies on the codes for left and right being numbered below those for up and down. Only
        // vertical moves report an extent change.
        changeFlags = code <= SceneCmdNudgeRight
            ? SceneChangePosition | SceneChangePageSettings | SceneChangeNotify
            : SceneChangePosition | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify;
        return true;
    case SceneCmdFitToMedia:
    case SceneCmdFitToWidth:
    case SceneCmdFitToHeight:
        ScaleCommand(code, sheet);
        return true;
    case SceneCmdToggleKeepProportion:
        // Each page flips its own setting, so working pages with mixed settings stay mixed.
        ForEachWorkingPageOfCommand(
            sheet, [](int, int, LayoutPage& p) { p.keepProportion = p.keepProportion ? 0 : 1; });
        layoutModified = 1;
        changeFlags = SceneChangePageSettings;
        return true;
    case SceneCmdRotate0:
    case SceneCmdRotate90:
    case SceneCmdRotate180:
    case SceneCmdRotate270:
    case SceneCmdRotate0WithoutAnimation:
        RotateCommand(code, sheet);
        return true;
    case SceneCmdMinimalMedia:
        MinimalMediaCommand(sheet);
        return true;
    case SceneCmdMirrorHorizontally:
    case SceneCmdMirrorVertically:
        MirrorCommand(code, sheet);
        return true;
    case SceneCmdSourceSize:
    case SceneCmdRemoveCrop:
    case SceneCmdResetKeepingCrop:
    case SceneCmdResetPage:
        ResetCommand(code, sheet);
        return true;
    case SceneCmdSheetAlignTop:
    case SceneCmdSheetAlignMiddle:
    case SceneCmdSheetAlignBottom:
    case SceneCmdSheetAlignLeft:
    case SceneCmdSheetAlignCentre:
    case SceneCmdSheetAlignRight:
        AlignOnSheet(code, sheet);
        return true;
    case SceneCmdToggleInvert:
        InvertCommand();
        return true;
    case SceneCmdHideStripOnPages:
    case SceneCmdShowStripOnPages:
        ShowStripOnPages(code);
        return true;
    case SceneCmdApplyCropping:
        ApplyCroppingCommand();
        return true;
    case SceneCmdCancelCropping:
        CancelPendingCrop();
        changeFlags
            |= SceneChangePosition | SceneChangeSize | SceneChangeScaleMode | SceneChangeExtent | SceneChangeNotify;
        return true;
    default:
        return false;
    }
}

// The cutting layout's rectangles and lines.
bool CLayoutScene::ExecuteObjectCommand(int code)
{
    switch (code) {
    case SceneCmdToggleRectObjectFlag:
        // Only a real toggle marks the layout modified, but the code is reported as handled either
        // way.
        if (ToggleObjectFlag(rectObjects, FirstSelectedRectObject(&rectObjects)))
            layoutModified = 1;
        return true;
    case SceneCmdAddParallelCutLine:
        AddParallelCutLine(&rectObjects, &lineObjects, FirstSelectedLineObject(&lineObjects));
        return true;
    case SceneCmdDeleteCutLine:
        DeleteCutLine(&rectObjects, &lineObjects, FirstSelectedLineObject(&lineObjects));
        return true;
    case SceneCmdMarkObjectsModified:
        layoutModified = 1;
        return true;
    case SceneCmdToggleLineObjectFlag:
        if (ToggleObjectFlag(lineObjects, FirstSelectedLineObject(&lineObjects)))
            layoutModified = 1;
        return true;
    default:
        return false;
    }
}

// The in and out factors undo each other: 2 * 0.5 is 1, and 1.33333 * 0.75 is 1 within rounding.
// The last branch takes whatever is not one of the three codes tested, which from
// ExecuteViewCommand is the stepwise zoom out.
void CLayoutScene::ZoomAboutSelection(int code)
{
    const ScenePoint centre = GetSelectionCentre();
    if (code == SceneCmdZoomIn)
        ZoomInAt(centre, 2.0f);
    else if (code == SceneCmdZoomInStep)
        ZoomInAt(centre, 1.33333f);
    else if (code == SceneCmdZoomOut)
        ZoomOutAt(centre, 0.5f);
    else
        ZoomOutAt(centre, 0.75f);
}

void CLayoutScene::ZoomToSelection(int sheet)
{
    FrameBounds box;
    ForEachSelectedPage(sheet, false, [&box](int, int, const LayoutPage& p) { box.Add(p); });
    // With nothing selected box.found stays false. The negated test turns away a width that is not
    // a number as well as zero or less.
    if (!box.found || !(box.right - box.left > 0))
        return;
    // The box is in sheet coordinates and has to be converted with the present view before the
    // zoom changes it.
    ZoomToRect(SheetToWindow(SceneRect { box.left, box.top, box.right - box.left, box.bottom - box.top }), true);
    changeFlags = SceneChangeView | SceneChangeNotify;
}

void CLayoutScene::SelectNeighbour(int sheet, int code)
{
    LayoutSheet& current = sheets[static_cast<size_t>(sheet)];
    if (isStepRepeat || current.pageCount == 0)
        return;
    changeFlags = SceneChangeSelection;
    // Page below selects the page just below the lowest selected one, page above the page just above the
    // highest; nothing when the selection already holds that end of the stack.
    const int top = current.pageCount - 1;
    const int step = code == SceneCmdSelectPageBelow ? -1 : 1;
    const int end = code == SceneCmdSelectPageBelow ? 0 : top;
    const auto selected = [&](int i) { return current.pages[static_cast<size_t>(i)].selected != 0; };
    if (selected(end) || current.pageCount < 2)
        return;
    // Scans from one page inside the end towards the other end, so i + step is in range and known
    // to be unselected. With 5 pages and 1 and 3 selected, page below starts at 1 and selects 0,
    // page above starts at 3 and selects 4. With nothing selected the loop runs out and changes
    // nothing.
    for (int i = end - step; i >= 0 && i <= top; i -= step) {
        if (selected(i)) {
            DeselectAll();
            current.pages[static_cast<size_t>(i + step)].selected = 1;
            return;
        }
    }
}

void CLayoutScene::CutOrCopy(int sheet, bool cut)
{
    // Counted first to size the clipboard, which is then filled by index without a bounds check.
    // Returning on zero leaves the earlier clipboard contents in place.
    int count = 0;
    ForEachSelectedPage(sheet, false, [&count](int, int, const LayoutPage&) { ++count; });
    if (count == 0)
        return;
    if (AllocatePageArray(count, clipboardCount, clipboard) == 0) {
        const int before = sheetCount;
        // Runs from the top so that a removal does not shift pages still to be visited. It ends
        // once a removal changes the sheet count, as the sheet index may then mean another sheet.
        // The clipboard is filled in the same order: with pages 1 and 3 selected it receives 3,
        // then 1.
        for (int i = sheets[static_cast<size_t>(sheet)].pageCount - 1; i >= 0 && sheetCount == before; --i) {
            LayoutPage& page = Page(sheet, i);
            if (!page.selected)
                continue;
            LayoutPage& kept = clipboard[static_cast<size_t>(clipboardCount)];
            kept = page;
            // The clipboard keeps its own pixels but no texture.
            kept.image.store.reset();
            if (page.image.HasPicture())
                CopyTexture(&page.image, &kept.image, false);
            ++clipboardCount;
            // A locked page is copied to the clipboard by a cut but stays on the sheet.
            if (cut && !page.locked)
                RemovePage(sheet, i);
        }
    }
    if (cut) {
        layoutModified = 1;
        changeFlags = SceneChangeSelection | SceneChangeExtent | SceneChangeClipboard;
    } else {
        changeFlags = SceneChangeClipboard;
    }
}

void CLayoutScene::Paste(int sheet)
{
    if (clipboardCount == 0 || clipboard.empty())
        return;
    DeselectAll();
    for (int k = 0; k < clipboardCount; ++k) {
        int index = -1;
        // A page that cannot be added is skipped and the rest are still pasted. The clipboard is
        // not emptied, so its pages can be pasted again.
        if (AddPage(sheet, index) != 0)
            continue;
        PlaceCopyOf(sheet, index, clipboard[static_cast<size_t>(k)]);
        // Set after the copy, so the new page ends up selected whatever state the copied record
        // brought along.
        Page(sheet, index).selected = 1;
    }
    layoutModified = 1;
    changeFlags = SceneChangeSelection | SceneChangeExtent;
}

void CLayoutScene::DeleteWorkingPages(int sheet)
{
    // A changed sheet count means the sheet index may no longer name the same sheet, so the loop
    // stops there. Going downwards keeps the unvisited indices valid.
    const int before = sheetCount;
    for (int i = sheets[static_cast<size_t>(sheet)].pageCount - 1; i >= 0 && sheetCount == before; --i)
        if (IsWorking(Page(sheet, i)))
            RemovePage(sheet, i);
}

void CLayoutScene::CloneInPlace(int sheet, bool reset)
{
    // Taken before any page is added, so the loop covers only the pages that were there at the
    // start and does not go on to clone its own clones.
    const int n = sheets[static_cast<size_t>(sheet)].pageCount;
    bool added = false;
    for (int i = 0; i < n; ++i) {
        if (!Page(sheet, i).selected)
            continue;
        int j = -1;
        if (AddPage(sheet, j) != 0)
            continue;
        CopyPageRecord(sheet, i, sheet, j, false);
        // Fetched by index after AddPage, because adding a page may move the array and leave an
        // earlier reference dangling.
        LayoutPage& copy = Page(sheet, j);
        copy.x += 10.0f;
        copy.y += 10.0f;
        // The reset comes after the offset and so has the last word on whatever fields it sets.
        if (reset)
            ResetPage(copy);
        added = true;
    }
    // When no clone could be made, the original selection is kept.
    if (!added)
        return;
    for (int i = 0; i < n; ++i)
        Page(sheet, i).selected = 0;
}

// Each round takes the topmost working page off the sheet, then the pages that share its job id
// and page number. A round removes at least one page, so the loop ends when no working page is
// left or the sheet count changes.
void CLayoutScene::DeleteWithCopies(int sheet)
{
    const int before = sheetCount;
    while (sheetCount == before) {
        LayoutSheet& current = sheets[static_cast<size_t>(sheet)];
        int highest = -1;
        for (int i = current.pageCount - 1; i >= 0 && highest < 0; --i)
            if (IsWorking(current.pages[static_cast<size_t>(i)]))
                highest = i;
        if (highest < 0)
            return;
        // Copied before the removal, after which the entry at this index may be a different page.
        const int jobId = current.pages[static_cast<size_t>(highest)].jobId;
        const int pageNumber = current.pages[static_cast<size_t>(highest)].pageNumber;
        RemovePage(sheet, highest);
        for (int i = current.pageCount - 1; i >= 0 && sheetCount == before; --i) {
            const LayoutPage& p = current.pages[static_cast<size_t>(i)];
            // Neither lock, selection nor copy number is looked at here, so the original and its
            // copies go together even if only one of them was a working page.
            if (p.jobId == jobId && p.pageNumber == pageNumber)
                RemovePage(sheet, i);
        }
    }
}

// Removes pages with a copy number above 0 that match a selected page in job id and page number;
// originals, with copy number 0, stay. For a selected original with copies 1 and 2, the first pass
// removes both and the second finds nothing and ends the loop.
void CLayoutScene::DeleteClonesOfSelection(int sheet)
{
    const int before = sheetCount;
    bool removed = true;
    while (removed && sheetCount == before) {
        removed = false;
        LayoutSheet& current = sheets[static_cast<size_t>(sheet)];
        // A removal shifts indices and can take the selected page itself, so the scan stops after
        // the first selected page that lost clones and starts again from the top.
        for (int i = current.pageCount - 1; i >= 0 && !removed; --i) {
            if (i >= current.pageCount || !current.pages[static_cast<size_t>(i)].selected)
                continue;
            const int jobId = current.pages[static_cast<size_t>(i)].jobId;
            const int pageNumber = current.pages[static_cast<size_t>(i)].pageNumber;
            for (int j = current.pageCount - 1; j >= 0 && sheetCount == before; --j) {
                const LayoutPage& p = current.pages[static_cast<size_t>(j)];
                if (p.jobId == jobId && p.pageNumber == pageNumber && p.copyNumber > 0) {
                    RemovePage(sheet, j);
                    removed = true;
                }
            }
        }
    }
}

void CLayoutScene::RemoveSelectedClones(int sheet)
{
    const int before = sheetCount;
    // Ends up as the job id of the last clone removed, which is the lowest in the stack because
    // the loop runs downwards. With clones of job 7 at index 2 and of job 9 at index 5, it is 7.
    int remembered = 0;
    bool removed = false;
    for (int i = sheets[static_cast<size_t>(sheet)].pageCount - 1; i >= 0 && sheetCount == before; --i) {
        const LayoutPage& p = Page(sheet, i);
        if (!IsWorking(p) || p.copyNumber <= 0)
            continue;
        remembered = p.jobId;
        RemovePage(sheet, i);
        removed = true;
    }
    if (!removed)
        return;
    // The break leaves only the page loop, so on each sheet the topmost original of that job is
    // marked selected. If several sheets hold one, the last of them is the final sheet passed to
    // SetCurrentSheet.
    for (int s = 0; s < sheetCount; ++s) {
        LayoutSheet& current = sheets[static_cast<size_t>(s)];
        for (int i = current.pageCount - 1; i >= 0; --i) {
            LayoutPage& p = current.pages[static_cast<size_t>(i)];
            if (p.jobId == remembered && p.copyNumber == 0) {
                p.selected = 1;
                SetCurrentSheet(s);
                break;
            }
        }
    }
}

void CLayoutScene::Restack(int sheet, int code)
{
    LayoutSheet& current = sheets[static_cast<size_t>(sheet)];
    auto begin = current.pages.begin();
    // Position in the array is stacking order, with the last page in front. The end is pageCount
    // and not the size of the array, so entries beyond the used ones stay out of the reordering.
    auto end = current.pages.begin() + current.pageCount;
    const auto working = [this](const LayoutPage& p) { return IsWorking(p); };
    switch (code) {
    case SceneCmdBringToFront:
        // The working pages move behind the others in the array, which puts them in front. The
        // stable partition keeps the order inside both groups: A, B, C, D with A and C working
        // becomes B, D, A, C.
        std::stable_partition(begin, end, [&](const LayoutPage& p) { return !working(p); });
        break;
    case SceneCmdSendToBack:
        std::stable_partition(begin, end, working);
        break;
    case SceneCmdBringForward:
        // Going down from the top moves each page by one place at most. With A and B selected
        // below C, B swaps with C, then A swaps with C, giving C, A, B. Going upwards would carry
        // a single page all the way to the front.
        for (int i = current.pageCount - 2; i >= 0; --i)
            if (working(current.pages[static_cast<size_t>(i)]) && !current.pages[static_cast<size_t>(i + 1)].selected)
                std::swap(current.pages[static_cast<size_t>(i)], current.pages[static_cast<size_t>(i + 1)]);
        break;
    default:
        // The mirror image, upwards from the bottom: A with B and C selected above it becomes B,
        // A, C and then B, C, A. A locked page is not swapped with the one above it, so it holds
        // that page in place.
        for (int i = 0; i + 1 < current.pageCount; ++i) {
            const LayoutPage& below = current.pages[static_cast<size_t>(i)];
            if (current.pages[static_cast<size_t>(i + 1)].selected && !below.selected && !below.locked)
                std::swap(current.pages[static_cast<size_t>(i)], current.pages[static_cast<size_t>(i + 1)]);
        }
        break;
    }
}

void CLayoutScene::Nudge(int sheet, int code)
{
    // Steps are in sheet units, 10 with shift held and 0.5 without. Y grows downwards, so up
    // subtracts.
    const float step = shiftDown ? 10.0f : 0.5f;
    ForEachWorkingPageOfCommand(sheet, [code, step](int, int, LayoutPage& p) {
        switch (code) {
        case SceneCmdNudgeLeft:
            p.x -= step;
            break;
        case SceneCmdNudgeRight:
            p.x += step;
            break;
        case SceneCmdNudgeUp:
            p.y -= step;
            break;
        default:
            p.y += step;
            break;
        }
    });
}

void CLayoutScene::ScrollView(int code)
{
    // The part of the sheet visible beside the rulers, in sheet units. A window 820 high with a
    // ruler of 20 at 4 pixels per mm shows 200, so a small scroll moves 25 and a page scroll 100.
    const float extentX = (windowWidth - static_cast<float>(rulerWidth)) / pixelsPerMm;
    const float extentY = (windowHeight - static_cast<float>(rulerHeight)) / pixelsPerMm;
    switch (code) {
    case SceneCmdScrollUp:
    case SceneCmdScrollDown: {
        const float step = (code == SceneCmdScrollUp ? 1.0f : -1.0f) / 8.0f;
        // The small steps turn horizontal with ctrlDown2, while the page, home and end commands
        // use shiftDown.
        if (ctrlDown2)
            scrollX += extentX * step;
        else
            scrollY += extentY * step;
        break;
    }
    case SceneCmdScrollPageUp:
    case SceneCmdScrollPageDown: {
        const float step = (code == SceneCmdScrollPageUp ? 1.0f : -1.0f) / 2.0f;
        if (shiftDown)
            scrollX += extentX * step;
        else
            scrollY += extentY * step;
        break;
    }
    case SceneCmdScrollHome:
        // Solves origin + scroll * pixelsPerMm = ruler + 3, which leaves a gap of 3 pixels beside
        // the ruler.
        if (shiftDown)
            scrollX = -(originX - static_cast<float>(rulerWidth) - 3.0f) / pixelsPerMm;
        else
            scrollY = -(originY - static_cast<float>(rulerHeight) - 3.0f) / pixelsPerMm;
        break;
    default:
        // Solves origin + (scroll + sheet size) * pixelsPerMm = window size - 3, so the far edge
        // of the sheet lands 3 pixels inside the window.
        if (shiftDown)
            scrollX = -(originX - windowWidth + 3.0f) / pixelsPerMm - sheetWidth;
        else
            scrollY = -(originY - windowHeight + 3.0f) / pixelsPerMm - sheetHeight;
        break;
    }
    // The branches above set scroll values without regard to limits, so the clamp has to come
    // last.
    ClampScroll();
    changeFlags = SceneChangeView;
}

void CLayoutScene::ShowStripOnPages(int code)
{
    // Covers each page of each sheet, whether selected or locked. An activeStrip of 1 picks
    // strip1, any other value strip2.
    ForEachPage(0, sheetCount, [&](int, int, LayoutPage& p) {
        (activeStrip == 1 ? p.strip1 : p.strip2).shown = code == SceneCmdShowStripOnPages ? 1 : 0;
        // Cleared before UpdatePageFrame, so that the frame is updated with the new strip state
        // and no fixed footer height.
        p.footer.fixedHeight = 0;
        UpdatePageFrame(p);
    });
    changeFlags = SceneChangeSize | SceneChangeExtent;
}

void CLayoutScene::SetCropMarkTypeOnPages(int type)
{
    // Selection and locks play no part: the type is set on all pages of the scene, and each frame
    // is updated right after its own change.
    ForEachPage(0, sheetCount, [&](int, int, LayoutPage& p) {
        p.cropMarks.type = type;
        UpdatePageFrame(p);
    });
    changeFlags = SceneChangeSize | SceneChangeExtent;
}
