// The numbered layout commands: zoom and scroll, visual aids, sheets, selection, clipboard, deletion,
// locking, cloning, stacking order, nudging and the entry points of the placement operations.
#include "preview/LayoutScene.h"

#include "preview/LayoutGeometry.h"

#include <algorithm>

namespace {

// Flips the flag of one partition object; false when there is no such object.
template <typename ObjectList> bool ToggleObjectFlag(ObjectList& list, int index)
{
    if (index < 0)
        return false;
    list.items[static_cast<size_t>(index)].flag ^= 1;
    return true;
}

} // namespace

void CLayoutScene::ExecuteCommand(const SceneCommand& command)
{
    if (sheetCount == 0)
        return;
    SceneCommand cmd = command;
    cmd.sheet = NormalizeSheet(cmd.sheet);
    if (cmd.x == -1 && cmd.y == -1) {
        cmd.x = mouseX;
        cmd.y = mouseY;
    }
    lastCommand = cmd.code;
    if (!ExecuteViewCommand(cmd.code) && sheetCount > 0) {
        if (cmd.code == 775) {
            MoveCutLineTo(&rectObjects, &lineObjects, ScenePoint { cmd.x, cmd.y });
            layoutModified = 1;
        } else {
            ExecutePageCommand(cmd.code, cmd.sheet);
        }
    }
    viewDirty = 1;
}

bool CLayoutScene::ExecuteViewCommand(int code)
{
    switch (code) {
    case 100:
    case 101:
    case 102:
    case 103:
        AnimateSheetSlide(code);
        changeFlags = SceneChangeSelection;
        return true;
    case 110:
    case 111:
    case 118:
    case 119:
        ZoomAboutSelection(code);
        return true;
    case 112:
        zoom = 1.0f;
        scrollX = scrollY = 0;
        UpdateView();
        changeFlags |= 0x2800;
        return true;
    case 114:
        zoom = 2.834645669291339f / pixelsPerMm * zoom;
        ClampZoom(zoom);
        UpdateView();
        changeFlags = 0x2800;
        return true;
    case 115:
        animate = animate ? 0 : 1;
        return true;
    case 116:
        ToggleSmoothing();
        return true;
    case 130:
    case 131:
    case 132:
        changeFlags = SceneChangeSelection;
        return true;
    case 170:
        SetRulers(!showRulers, !showRulers);
        return true;
    case 171:
        showGuides = !showGuides;
        return true;
    case 172:
        showGrid = !showGrid;
        return true;
    case 173:
        showInfoMargin = !showInfoMargin;
        UpdateView();
        return true;
    case 174:
        showPageFrame = !showPageFrame;
        return true;
    case 175:
        showOverlaps = !showOverlaps;
        return true;
    case 176:
        showPageMargins = !showPageMargins;
        return true;
    case 177:
    case 178: {
        const std::uint8_t on = code == 177 ? 1 : 0;
        SetRulers(on, on);
        showGuides = showGrid = showPageFrame = showOverlaps = showPageMargins = showCollectionInfo = on;
        UpdateView();
        return true;
    }
    case 179:
        showCollectionInfo = !showCollectionInfo;
        return true;
    case 180:
        guideCount = 0;
        return true;
    case 190:
        snapToGuides = !snapToGuides;
        return true;
    case 191:
        snapToGrid = !snapToGrid;
        return true;
    case 192:
        snapToObjects = !snapToObjects;
        return true;
    case 200:
        lockGuides = !lockGuides;
        return true;
    case 564:
    case 565:
    case 566:
    case 567:
    case 568:
    case 569:
        ScrollView(code);
        return true;
    default:
        if (code >= 210 && code <= 218) {
            gridSpacingCode = code - 210;
            return true;
        }
        return false;
    }
}

bool CLayoutScene::ExecutePageCommand(int code, int sheet)
{
    switch (code) {
    case 113:
        ZoomToSelection(sheet);
        return true;
    case 152:
        if (isNesting) {
            InsertSheetAfterCurrent();
            layoutModified = 1;
            changeFlags = SceneChangeSelection;
        }
        return true;
    case 160:
        if (isNesting && sheetCount >= 2) {
            DeleteSheet(sheet);
            layoutModified = 1;
            changeFlags = SceneChangeSelection;
        }
        return true;
    case 161:
        if (isNesting) {
            DeleteAllSheets();
            layoutModified = 1;
            changeFlags = SceneChangeSelection;
        }
        return true;
    case 500:
    case 501:
        layoutModified = 1;
        changeFlags = 0x0181;
        return true;
    case 510:
    case 511: {
        if (code == 510)
            DeselectAll();
        else
            CancelPendingCrop();
        int first, last;
        SheetRange(sheet, first, last);
        ForEachPage(first, last, [code](int, int, LayoutPage& p) {
            if (code == 511)
                p.selected = 0;
            else if (p.selectable == 1)
                p.selected = 1;
        });
        if (code == 510)
            changeFlags = 0x0101;
        else
            changeFlags |= 0x0101;
        return true;
    }
    case 512:
        ForEachPage(sheet, sheet + 1, [](int, int, LayoutPage& p) {
            if (p.selectable == 1)
                p.selected = p.selected ? 0 : 1;
        });
        changeFlags = SceneChangeSelection;
        return true;
    case 513:
    case 514:
        SelectNeighbour(sheet, code);
        return true;
    case 515:
    case 516:
        CutOrCopy(sheet, code == 515);
        return true;
    case 517:
        Paste(sheet);
        return true;
    case 520:
    case 540:
        DeleteWorkingPages(sheet);
        layoutModified = 1;
        changeFlags = code == 520 ? 0x0081 : SceneChangeSelection;
        return true;
    case 522:
    case 523:
    case 524:
    case 525:
        ForEachPage(sheet, sheet + 1, [code](int, int, LayoutPage& p) {
            if (code == 522 && p.selected)
                p.locked = 1;
            else if (code == 523 && p.selected)
                p.locked = 0;
            else if (code == 524)
                p.locked = 1;
            else if (code == 525)
                p.locked = 0;
        });
        layoutModified = 1;
        return true;
    case 530:
    case 531:
        CloneInPlace(sheet, code == 531);
        layoutModified = 1;
        changeFlags = SceneChangeSelection;
        return true;
    case 541:
        DeleteWithCopies(sheet);
        layoutModified = 1;
        changeFlags = SceneChangeSelection;
        return true;
    case 542:
        DeleteClonesOfSelection(sheet);
        layoutModified = 1;
        changeFlags = SceneChangeSelection;
        return true;
    case 550:
    case 551:
    case 552:
    case 553:
        Restack(sheet, code);
        layoutModified = 1;
        return true;
    case 560:
    case 561:
    case 562:
    case 563:
        Nudge(sheet, code);
        layoutModified = 1;
        changeFlags = code <= 561 ? 0x2102 : 0x2182;
        return true;
    case 600:
    case 601:
    case 602:
        ScaleCommand(code, sheet);
        return true;
    case 604:
        ForEachWorkingPageOfCommand(
            sheet, [](int, int, LayoutPage& p) { p.keepProportion = p.keepProportion ? 0 : 1; });
        layoutModified = 1;
        changeFlags = SceneChangePageSettings;
        return true;
    case 610:
    case 611:
    case 612:
    case 613:
    case 632:
        RotateCommand(code, sheet);
        return true;
    case 614:
        MinimalMediaCommand(sheet);
        return true;
    case 620:
    case 622:
        MirrorCommand(code, sheet);
        return true;
    case 630:
    case 631:
    case 633:
    case 634:
        ResetCommand(code, sheet);
        return true;
    case 635:
    case 636:
    case 637:
    case 645:
    case 646:
    case 647:
        AlignOnSheet(code, sheet);
        return true;
    case 640:
        InvertCommand();
        return true;
    case 660:
    case 661:
        ShowStripOnPages(code);
        return true;
    case 665:
    case 666:
        (activeStrip == 1 ? sheetStrip1 : sheetStrip2).shown = code == 666 ? 1 : 0;
        changeFlags = SceneChangeExtent;
        return true;
    case 749:
        RemoveSelectedClones(sheet);
        layoutModified = 1;
        changeFlags = 0x0081;
        return true;
    case 771:
        if (ToggleObjectFlag(rectObjects, FirstSelectedRectObject(&rectObjects)))
            layoutModified = 1;
        return true;
    case 773:
        AddParallelCutLine(&rectObjects, &lineObjects, FirstSelectedLineObject(&lineObjects));
        return true;
    case 774:
        DeleteCutLine(&rectObjects, &lineObjects, FirstSelectedLineObject(&lineObjects));
        return true;
    case 776:
        layoutModified = 1;
        return true;
    case 777:
        if (ToggleObjectFlag(lineObjects, FirstSelectedLineObject(&lineObjects)))
            layoutModified = 1;
        return true;
    case 790:
        ApplyCroppingCommand();
        return true;
    case 791:
        CancelPendingCrop();
        changeFlags |= 0x2096;
        return true;
    default:
        break;
    }
    if (code >= 570 && code <= 575) {
        AlignEdges(code, sheet);
        return true;
    }
    if (code >= 580 && code <= 585) {
        Distribute(code, sheet);
        return true;
    }
    if (code >= 670 && code <= 678) {
        SetCropMarkTypeOnPages(code - 670);
        return true;
    }
    if (code >= 680 && code <= 698 && code % 5 != 4) {
        AnimateMoveToSheet(code, sheet);
        layoutModified = 1;
        changeFlags = SceneChangeSelection;
        return true;
    }
    if (code >= 700 && code <= 711) {
        ScaleCommand(code, sheet);
        return true;
    }
    return false;
}

void CLayoutScene::ZoomAboutSelection(int code)
{
    const ScenePoint centre = GetSelectionCentre();
    if (code == 110)
        ZoomInAt(centre, 2.0f);
    else if (code == 118)
        ZoomInAt(centre, 1.33333f);
    else if (code == 111)
        ZoomOutAt(centre, 0.5f);
    else
        ZoomOutAt(centre, 0.75f);
}

void CLayoutScene::ZoomToSelection(int sheet)
{
    FrameBounds box;
    ForEachSelectedPage(sheet, false, [&box](int, int, const LayoutPage& p) { box.Add(p); });
    if (!box.found || !(box.right - box.left > 0))
        return;
    ZoomToRect(SheetToWindow(SceneRect { box.left, box.top, box.right - box.left, box.bottom - box.top }), true);
    changeFlags = 0x2800;
}

void CLayoutScene::SelectNeighbour(int sheet, int code)
{
    LayoutSheet& current = sheets[static_cast<size_t>(sheet)];
    if (isStepRepeat || current.pageCount == 0)
        return;
    changeFlags = SceneChangeSelection;
    // 513 selects the page just below the lowest selected one, 514 the page just above the highest; nothing
    // when the selection already holds that end of the stack.
    const int top = current.pageCount - 1;
    const int step = code == 513 ? -1 : 1;
    const int end = code == 513 ? 0 : top;
    const auto selected = [&](int i) { return current.pages[static_cast<size_t>(i)].selected != 0; };
    if (selected(end) || current.pageCount < 2)
        return;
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
    int count = 0;
    ForEachSelectedPage(sheet, false, [&count](int, int, const LayoutPage&) { ++count; });
    if (count == 0)
        return;
    if (AllocatePageArray(count, clipboardCount, clipboard) == 0) {
        const int before = sheetCount;
        for (int i = sheets[static_cast<size_t>(sheet)].pageCount - 1; i >= 0 && sheetCount == before; --i) {
            LayoutPage& page = Page(sheet, i);
            if (!page.selected)
                continue;
            LayoutPage& kept = clipboard[static_cast<size_t>(clipboardCount)];
            kept = page;
            // The clipboard keeps its own pixels but no texture.
            kept.image.store.reset();
            if (page.image.HasPixels())
                CopyTexture(&page.image, &kept.image, false);
            ++clipboardCount;
            if (cut && !page.locked)
                RemovePage(sheet, i);
        }
    }
    if (cut) {
        layoutModified = 1;
        changeFlags = 0x1081;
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
        if (AddPage(sheet, index) != 0)
            continue;
        PlaceCopyOf(sheet, index, clipboard[static_cast<size_t>(k)]);
        Page(sheet, index).selected = 1;
    }
    layoutModified = 1;
    changeFlags = 0x0081;
}

void CLayoutScene::DeleteWorkingPages(int sheet)
{
    const int before = sheetCount;
    for (int i = sheets[static_cast<size_t>(sheet)].pageCount - 1; i >= 0 && sheetCount == before; --i)
        if (IsWorking(Page(sheet, i)))
            RemovePage(sheet, i);
}

void CLayoutScene::CloneInPlace(int sheet, bool reset)
{
    const int n = sheets[static_cast<size_t>(sheet)].pageCount;
    bool added = false;
    for (int i = 0; i < n; ++i) {
        if (!Page(sheet, i).selected)
            continue;
        int j = -1;
        if (AddPage(sheet, j) != 0)
            continue;
        CopyPageRecord(sheet, i, sheet, j, false);
        LayoutPage& copy = Page(sheet, j);
        copy.x += 10.0f;
        copy.y += 10.0f;
        if (reset)
            ResetPage(copy);
        added = true;
    }
    if (!added)
        return;
    for (int i = 0; i < n; ++i)
        Page(sheet, i).selected = 0;
}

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
        const int jobId = current.pages[static_cast<size_t>(highest)].jobId;
        const int pageNumber = current.pages[static_cast<size_t>(highest)].pageNumber;
        RemovePage(sheet, highest);
        for (int i = current.pageCount - 1; i >= 0 && sheetCount == before; --i) {
            const LayoutPage& p = current.pages[static_cast<size_t>(i)];
            if (p.jobId == jobId && p.pageNumber == pageNumber)
                RemovePage(sheet, i);
        }
    }
}

void CLayoutScene::DeleteClonesOfSelection(int sheet)
{
    const int before = sheetCount;
    bool removed = true;
    while (removed && sheetCount == before) {
        removed = false;
        LayoutSheet& current = sheets[static_cast<size_t>(sheet)];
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
    auto end = current.pages.begin() + current.pageCount;
    const auto working = [this](const LayoutPage& p) { return IsWorking(p); };
    switch (code) {
    case 550:
        std::stable_partition(begin, end, [&](const LayoutPage& p) { return !working(p); });
        break;
    case 553:
        std::stable_partition(begin, end, working);
        break;
    case 551:
        for (int i = current.pageCount - 2; i >= 0; --i)
            if (working(current.pages[static_cast<size_t>(i)]) && !current.pages[static_cast<size_t>(i + 1)].selected)
                std::swap(current.pages[static_cast<size_t>(i)], current.pages[static_cast<size_t>(i + 1)]);
        break;
    default:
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
    const float step = shiftDown ? 10.0f : 0.5f;
    ForEachWorkingPageOfCommand(sheet, [code, step](int, int, LayoutPage& p) {
        switch (code) {
        case 560:
            p.x -= step;
            break;
        case 561:
            p.x += step;
            break;
        case 562:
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
    const float extentX = (windowWidth - static_cast<float>(rulerWidth)) / pixelsPerMm;
    const float extentY = (windowHeight - static_cast<float>(rulerHeight)) / pixelsPerMm;
    switch (code) {
    case 564:
    case 565: {
        const float step = (code == 564 ? 1.0f : -1.0f) / 8.0f;
        if (ctrlDown2)
            scrollX += extentX * step;
        else
            scrollY += extentY * step;
        break;
    }
    case 566:
    case 567: {
        const float step = (code == 566 ? 1.0f : -1.0f) / 2.0f;
        if (shiftDown)
            scrollX += extentX * step;
        else
            scrollY += extentY * step;
        break;
    }
    case 568:
        if (shiftDown)
            scrollX = -(originX - static_cast<float>(rulerWidth) - 3.0f) / pixelsPerMm;
        else
            scrollY = -(originY - static_cast<float>(rulerHeight) - 3.0f) / pixelsPerMm;
        break;
    default:
        if (shiftDown)
            scrollX = -(originX - windowWidth + 3.0f) / pixelsPerMm - sheetWidth;
        else
            scrollY = -(originY - windowHeight + 3.0f) / pixelsPerMm - sheetHeight;
        break;
    }
    ClampScroll();
    changeFlags = SceneChangeView;
}

void CLayoutScene::ShowStripOnPages(int code)
{
    ForEachPage(0, sheetCount, [&](int, int, LayoutPage& p) {
        (activeStrip == 1 ? p.strip1 : p.strip2).shown = code == 661 ? 1 : 0;
        p.footer.fixedHeight = 0;
        UpdatePageFrame(p);
    });
    changeFlags = 0x0084;
}

void CLayoutScene::SetCropMarkTypeOnPages(int type)
{
    ForEachPage(0, sheetCount, [&](int, int, LayoutPage& p) {
        p.cropMarks.type = type;
        UpdatePageFrame(p);
    });
    changeFlags = 0x0084;
}
