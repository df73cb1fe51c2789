// Whole-sheet operations the canvas asks of the engine: merging roll sheets, redistributing pages over
// sheets, selecting a job's pages, tools, clones, the selection centre, cropping to insets, the roll length
// and placing a page by a placement record.
#include "preview/LayoutScene.h"

#include "preview/LayoutGeometry.h"

#include <algorithm>
#include <cmath>
#include <new>

// Appends the pages of the later sheets to the first one, each group below the one before. A page
// that gets no slot is left out.
void CLayoutScene::MergeSheetsOnRoll()
{
    if (!isRoll || sheetCount < 2)
        return;
    int offset = 0;
    for (int i = 1; i < sheetCount; ++i) {
        SceneRect bounds;
        GetPagesBounds(i - 1, bounds);
        // Sheet i - 1 is measured in its own coordinates and the sum is cut to whole millimetres:
        // bottoms at 300.6 and 200.5 give offsets 300 and 500. Sheet 0 is measured before copies
        // reach it.
        offset = static_cast<int>(bounds.y + bounds.h + static_cast<float>(offset));
        const int pages = sheets[static_cast<size_t>(i)].pageCount;
        for (int k = 0; k < pages; ++k) {
            int slot = -1;
            if (AddPage(0, slot) != 0)
                continue;
            CopyPageRecord(i, k, 0, slot, false);
            LayoutPage& copy = Page(0, slot);
            copy.y += static_cast<float>(offset);
            copy.copyNumber = Page(i, k).copyNumber;
        }
    }
    // Deleted from the last, so the remaining indices stay valid.
    for (int i = sheetCount - 1; i >= 1; --i)
        DeleteSheet(i);
    currentSheet = 0;
}

void CLayoutScene::SetPagesPerSheet(int pagesPerSheet)
{
    // A count below 1 would put every page on no sheet at all.
    if (pagesPerSheet < 1)
        return;
    std::vector<LayoutPage> list;
    try {
        size_t total = 0;
        for (int s = 0; s < sheetCount; ++s)
            total += static_cast<size_t>(sheets[static_cast<size_t>(s)].pageCount);
        // Memory is reserved before a page is removed, so a failure here leaves the sheets as they
        // were.
        list.reserve(total);
    } catch (const std::bad_alloc&) {
        return;
    }
    // The records move with their shared pixel stores, so no picture is duplicated on the way. They keep their
    // order, first sheet first: a collection preset places the n-th page of each sheet as it stored the n-th page
    // of the first sheet, and a page of the last sheet taken first would take the first page's place.
    for (int s = 0; s < sheetCount; ++s) {
        const LayoutSheet& sheet = sheets[static_cast<size_t>(s)];
        for (int i = 0; i < sheet.pageCount; ++i)
            list.push_back(sheet.pages[static_cast<size_t>(i)]);
    }
    for (int s = sheetCount - 1; s >= 0; --s)
        RemoveAllPages(s);
    int lastFilled = -1;
    for (size_t k = 0; k < list.size(); ++k) {
        // With 3 per sheet, pages 0 to 6 go to sheets 0, 0, 0, 1, 1, 1 and 2.
        const int target = static_cast<int>(k / static_cast<size_t>(pagesPerSheet));
        int slot = -1;
        if (EnsureSheetSlots(target) != 0 || AddPage(target, slot) != 0)
            continue;
        Page(target, slot) = std::move(list[k]);
        lastFilled = std::max(lastFilled, target);
    }
    // Sheets past the last filled one go; with no pages at all lastFilled is -1 and every sheet is
    // deleted.
    for (int s = sheetCount - 1; s > lastFilled; --s)
        DeleteSheet(s);
    currentSheet = std::max(0, std::min(currentSheet, sheetCount - 1));
    changeFlags = SceneChangeSelection;
}

// A page number of 0 with a job of 0 or above selects all its selectable pages; otherwise FindPage
// picks a single one. If it finds none, the old selection stays, because DeselectAll runs after
// that search.
void CLayoutScene::SelectPagesOfJob(int jobId, int pageNumber, int copyNumber, bool clear)
{
    bool selectedAny = false;
    if (jobId < 0 || pageNumber != 0) {
        int sheet = -1, index = -1;
        FindPage(jobId, pageNumber, copyNumber, sheet, index);
        if (sheet < 0)
            return;
        if (clear)
            DeselectAll();
        Page(sheet, index).selected = 1;
        SetCurrentSheet(sheet);
        selectedAny = true;
    } else {
        if (clear)
            DeselectAll();
        int firstSheet = -1;
        ForEachPage(0, sheetCount, [&](int s, int, LayoutPage& p) {
            if (p.jobId != jobId || p.selectable != 1)
                return;
            p.selected = 1;
            if (firstSheet < 0)
                firstSheet = s;
        });
        if (firstSheet < 0)
            return;
        SetCurrentSheet(firstSheet);
        selectedAny = true;
    }
    if (selectedAny) {
        changeFlags |= SceneChangePageSettings | SceneChangeSelection;
        viewDirty = 1;
    }
}

// Only a real switch to the transform or objects tool drops a pending crop; choosing the current
// tool again keeps it.
void CLayoutScene::SetTool(int tool)
{
    if (tool != toolMode && (tool == LayoutToolTransform || tool == LayoutToolObjects))
        CancelPendingCrop();
    toolMode = tool;
    viewDirty = 1;
}

// Adds one clone on each sheet that holds the page, whatever its copy number. A sheet where
// AddPage fails is passed over.
void CLayoutScene::AddPageClone(int jobId, int pageNumber)
{
    for (int s = 0; s < sheetCount; ++s) {
        const int source
            = FirstPageWhere(s, [&](const LayoutPage& p) { return p.jobId == jobId && p.pageNumber == pageNumber; });
        if (source < 0)
            continue;
        int slot = -1;
        if (AddPage(s, slot) != 0)
            continue;
        const LayoutPage original = Page(s, source);
        PlaceCopyOf(s, slot, original);
    }
}

// The result is in window pixels; without a selection it is the sheet's centre.
ScenePoint CLayoutScene::GetSelectionCentre()
{
    ScenePoint centre { sheetWidth * 0.5f, sheetHeight * 0.5f };
    if (CountSelectedPages() > 0) {
        float x = 0, y = 0, w = 0, h = 0;
        GetSelectionOrigin(x, y, false);
        GetSelectionSize(w, h, false);
        centre = ScenePoint { x + w * 0.5f, y + h * 0.5f };
    }
    return SheetToWindow(centre);
}

// The insets count from the outer frame, which includes crop marks and footer, so a left inset of
// 12 with a mark margin of 5 gives the delta 5 - 12 = -7. Returns false if ApplyCropDeltas fails
// for at least one page, though the rest are still processed.
bool CLayoutScene::ApplyCropRect(float top, float bottom, float left, float right, int side, bool keep)
{
    if (sheetCount == 0)
        return false;
    // Translates the side by the page's quarter turns: at 90 degrees side 0 becomes 2. Other
    // angles use the row for 0, and sides outside 0 to 3 pass unchanged.
    static const int kTurned[4][4] = { { 0, 1, 2, 3 }, { 2, 3, 1, 0 }, { 1, 0, 3, 2 }, { 3, 2, 0, 1 } };
    bool allFree = true;
    ForEachWorkingPage(currentSheet, [&](int, int, LayoutPage& p) {
        int lead = side;
        const int degrees = static_cast<int>(p.rotation);
        const int quarter = degrees == 90 ? 1 : degrees == 180 ? 2 : degrees == 270 ? 3 : 0;
        if (side >= 0 && side <= 3)
            lead = kTurned[quarter][side];
        SaveCropStart(p, keep);
        const float m = CropMarkMargin(p.cropMarks);
        const float f = FooterBlockHeight(p.footer, p.strip1, p.strip2, p.width);
        if (!ApplyCropDeltas(p, m - top, m + f - bottom, m - left, m - right, lead))
            allFree = false;
    });
    viewDirty = 1;
    return allFree;
}

// Sets the roll to the lowest page edge plus the bottom margin, or 1 mm without one, but no
// shorter than 1.414214 times the width. At width 300, leaving footer and marks aside, pages
// ending at 500 give 501, and pages ending at 200 shorten a longer roll to about 424.
void CLayoutScene::FitRollLength()
{
    if (sheetCount == 0 || !isRoll)
        return;
    float a = 0;
    ForEachPage(
        currentSheet, currentSheet + 1, [&a](int, int, const LayoutPage& p) { a = std::max(a, p.y + p.height); });
    if (usesPrinterMedia)
        a += FooterBlockHeight(sheetFooter, sheetStrip1, sheetStrip2, PrintableWidth())
            + CropMarkMargin(sheetCropMarks);
    a = std::min(a, 1000000.0f);
    const float least = sheetWidth * 1.414214f;
    if (a > least) {
        // The tolerance keeps a roll that already ends 1 mm past the pages from being resized over
        // rounding.
        if (std::fabs(a - (sheetHeight - 1.0f)) > 0.02f)
            SetSheetSize(sheetWidth, a + (marginBottom > 0 ? marginBottom : 1.0f), true);
    } else if (least < sheetHeight) {
        SetSheetSize(sheetWidth, least, true);
    }
    // Comes after the resize, because the objects are held to the new length.
    ClampLineObjects(&rectObjects, &lineObjects, sheetWidth, sheetHeight);
}

// Puts the matching page on each sheet into the recorded rectangle, filling it and cropping what
// sticks out. The page's earlier crop, scale and rotation are replaced.
bool CLayoutScene::ApplyPlacementRecord(int placementIndex, const PageSelectionProperties& record, int copyNumber)
{
    bool placed = false;
    for (int s = 0; s < sheetCount; ++s) {
        int pageNumber = 0;
        const int jobId = GetJobPageIdentity(placementIndex, s, pageNumber);
        if (jobId < 0)
            continue;
        const int index = FirstPageWhere(s, [&](const LayoutPage& p) {
            return p.jobId == jobId && p.pageNumber == pageNumber && p.copyNumber == copyNumber;
        });
        if (index < 0)
            continue;
        LayoutPage& p = Page(s, index);
        const float pw = p.image.sourceWidth;
        const float ph = p.image.sourceHeight;
        const int r = record.rotation;
        const bool turnedRecord = r == 90 || r == 270;
        const float tw = static_cast<float>(turnedRecord ? record.height : record.width);
        const float th = static_cast<float>(turnedRecord ? record.width : record.height);
        // A picture or target without size has no proportions to compare.
        if (!(pw > 0 && ph > 0 && tw > 0 && th > 0))
            continue;
        p.keepProportion = 1;
        p.minimizeMedia = 0;
        p.selected = 1;
        p.savedRotation = 0;
        p.image.width = pw;
        p.image.height = ph;
        p.cropLeft = p.cropTop = p.cropRight = p.cropBottom = 0;
        p.scaleMode = ScaleModeAbsolute;
        p.rotation = static_cast<float>(r);
        // Both values are at least 1, and 1 means equal proportions. A 200 by 100 picture for a
        // 100 by 200 target gives max(0.5, 2) / min(0.5, 2) = 4 straight and 1 turned, so a record
        // rotation of 0 becomes 90.
        const float straight = std::max(tw / pw, th / ph) / std::min(tw / pw, th / ph);
        const float turned = std::max(th / pw, tw / ph) / std::min(th / pw, tw / ph);
        if (straight < turned && turnedRecord)
            p.rotation = 0;
        else if (!(straight < turned) && (r == 0 || r == 180))
            p.rotation = 90;
        const bool quarter = p.rotation == 90 || p.rotation == 270;
        const float shownW = quarter ? ph : pw;
        const float shownH = quarter ? pw : ph;
        // The larger of the two scales is used, so the picture covers the target and only the
        // other axis is cropped.
        if (tw / shownW > th / shownH)
            FitToWidth(p, tw);
        else
            FitToHeight(p, th);
        const float scaledW = quarter ? p.image.height : p.image.width;
        const float scaledH = quarter ? p.image.width : p.image.height;
        // Half the surplus goes on each side: a picture scaled to 200 by 100 for a target of 120
        // by 100 loses 40 left and right.
        const float excessAcross = std::fabs(scaledW - tw) * 0.5f;
        const float excessDown = std::fabs(scaledH - th) * 0.5f;
        // Crops and image size are kept in the unturned picture's axes, so a quarter turn
        // exchanges them.
        if (quarter) {
            p.cropTop = p.cropBottom = excessAcross;
            p.cropLeft = p.cropRight = excessDown;
            p.image.width = th;
            p.image.height = tw;
        } else {
            p.cropLeft = p.cropRight = excessAcross;
            p.cropTop = p.cropBottom = excessDown;
            p.image.width = tw;
            p.image.height = th;
        }
        p.x = p.homeX = static_cast<float>(record.x);
        p.y = p.homeY = static_cast<float>(record.y);
        p.mirrorH = (record.mirror & 1) ? 1 : 0;
        p.mirrorV = (record.mirror & 2) ? 1 : 0;
        UpdatePageFrame(p);
        placed = true;
    }
    changeFlags
        |= SceneChangePosition | SceneChangeScale | SceneChangeScaleMode | SceneChangeRotation | SceneChangeNotify;
    return placed;
}
