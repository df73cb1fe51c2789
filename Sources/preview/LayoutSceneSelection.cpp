// Selection queries, page lookups, sheet management and page record helpers of the layout engine.
#include "preview/LayoutScene.h"

#include "core/SizeEntryIds.h"
#include "preview/LayoutGeometry.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <set>

namespace {

// Truncates before comparing, so 90.7 counts as 90. The angle must already lie in 0 to 359, since
// -90 or 450 is not recognised as a quarter turn.
bool IsQuarterTurn(float rotation)
{
    const int degrees = static_cast<int>(rotation);
    return degrees == 90 || degrees == 270;
}

// Keeps in `held` the value every page visited so far agrees on, or `mixed` once two differ.
void MergeAgreeing(int value, int mixed, bool& first, int& held)
{
    // The caller owns `first` and `held` and passes the same pair for every page. If no page is
    // visited, `held` keeps what the caller put there.
    if (first) {
        held = value;
        first = false;
    } else if (held != value) {
        // This sticks without a further flag: a later value either equals `mixed` or differs from
        // it and stores `mixed` again. With mixed 0, the values 3, 5, 3 give 3, 0, 0.
        held = mixed;
    }
}

// 0 none has it, 1 all have it, 2 mixed.
void MergeThreeState(bool has, bool& first, int& state)
{
    MergeAgreeing(has ? 1 : 0, 2, first, state);
}

// Cuts toward zero to a whole number of tenths. 12.34 and 12.39 both give 123 and compare equal,
// while 12.39 and 12.41 give 123 and 124 and do not.
long long Tenths(double value)
{
    return static_cast<long long>(value * 10.0);
}

} // namespace

// ---- selection queries ----

void CLayoutScene::CountSelectedPages(int& count) const
{
    count = CountSelectedPages();
}

int CLayoutScene::CountSelectedPages() const
{
    // With no sheets, currentSheet is still 0 but names nothing, so it must not be used for a
    // walk.
    if (sheetCount == 0)
        return 0;
    int count = 0;
    ForEachSelectedPage(currentSheet, false, [&count](int, int, const LayoutPage&) { ++count; });
    return count;
}

// Top left corner of the box around the selected frames of the current sheet. Selected pages on
// other sheets do not count.
void CLayoutScene::GetSelectionOrigin(float& x, float& y, bool unlockedOnly) const
{
    x = y = 0;
    if (sheetCount == 0)
        return;
    FrameBounds box;
    ForEachSelectedPage(currentSheet, unlockedOnly, [&box](int, int, const LayoutPage& p) { box.Add(p); });
    x = box.left;
    y = box.top;
}

void CLayoutScene::GetSelectionSize(float& w, float& h, bool contentOnly) const
{
    w = h = 0;
    if (sheetCount == 0)
        return;
    const LayoutSheet& sheet = sheets[static_cast<size_t>(currentSheet)];
    // During a crop the box is built from the pending rectangles, so the reported size follows the
    // crop before it is written to the frames.
    const bool pending = cropMode || dragMode == DragMode::CropByHandle;
    FrameBounds box;
    ForEachSelectedPage(currentSheet, false, [&](int, int, const LayoutPage& p) {
        if (pending)
            box.Add(p.pendingX, p.pendingY, p.pendingWidth, p.pendingHeight);
        else
            box.Add(p);
    });
    if (!box.found)
        return;
    w = box.right - box.left;
    h = box.bottom - box.top;
    // Margin and footer come from page 0 of the sheet, selected or not, and are taken off the
    // whole box once. The margin counts on both sides: a box 200 wide with a margin of 5 leaves
    // 190. The footer reduces the height alone.
    if (contentOnly && sheet.pageCount > 0) {
        const LayoutPage& first = sheet.pages[0];
        const float m = CropMarkMargin(first.cropMarks);
        w -= 2 * m;
        h -= 2 * m + FooterBlockHeight(first.footer, first.strip1, first.strip2, first.width);
    }
    // Taking off margins and footer can push a small box below zero, so the result is held at
    // zero.
    w = std::max(w, 0.0f);
    h = std::max(h, 0.0f);
}

void CLayoutScene::GetSelectionSizeUnlocked(float& w, float& h) const
{
    w = h = 0;
    if (sheetCount == 0)
        return;
    FrameBounds box;
    ForEachSelectedPage(currentSheet, true, [&box](int, int, const LayoutPage& p) { box.Add(p); });
    w = box.found ? std::max(box.right - box.left, 0.0f) : 0.0f;
    h = box.found ? std::max(box.bottom - box.top, 0.0f) : 0.0f;
}

void CLayoutScene::GetSelectionImageSize(float& w, float& h) const
{
    // 100 by 100 is the answer when there is no sheet or no selected page. Otherwise it is the
    // image size of the first selected page, not a box around all of them.
    w = h = 100.0f;
    if (sheetCount == 0)
        return;
    if (const LayoutPage* p = FirstSelectedPage(currentSheet)) {
        w = p->image.width;
        h = p->image.height;
    }
}

// Splits the selection into originals and copies by copyNumber, and tells through `same` whether
// all of it belongs to one job, or to one page of that job when samePage is set. An empty or
// single-page selection leaves `same` at 1.
void CLayoutScene::CountSelectionCopies(
    int& jobPages, int& clones, std::uint8_t& same, bool samePage, bool unlockedOnly) const
{
    jobPages = clones = 0;
    same = 1;
    if (sheetCount == 0)
        return;
    const LayoutPage* first = nullptr;
    ForEachSelectedPage(currentSheet, unlockedOnly, [&](int, int, const LayoutPage& p) {
        (p.copyNumber > 0 ? clones : jobPages) += 1;
        if (!first) {
            first = &p;
            return;
        }
        // Comparing with the first page is enough, because pages that all equal it also equal one
        // another. Once cleared, `same` is not set again.
        if (p.jobId != first->jobId || (samePage && p.pageNumber != first->pageNumber))
            same = 0;
    });
}

// Shared walk behind the four flag getters below, which differ just in the member pointer they
// pass. An empty selection returns 0, the same answer as when no page has the flag.
int CLayoutScene::SelectionFlagState(bool unlockedOnly, std::uint8_t LayoutPageState::*flag) const
{
    int state = 0;
    bool first = true;
    ForEachSelectedPage(currentSheet, unlockedOnly,
        [&](int, int, const LayoutPage& p) { MergeThreeState(p.*flag != 0, first, state); });
    return state;
}

void CLayoutScene::GetSelectionInvert(int& state, bool unlockedOnly) const
{
    state = SelectionFlagState(unlockedOnly, &LayoutPageState::invert);
}

void CLayoutScene::GetSelectionKeepProportion(int& state, bool unlockedOnly) const
{
    state = SelectionFlagState(unlockedOnly, &LayoutPageState::keepProportion);
}

void CLayoutScene::GetSelectionMirrorH(int& state, bool unlockedOnly) const
{
    state = SelectionFlagState(unlockedOnly, &LayoutPageState::mirrorH);
}

void CLayoutScene::GetSelectionMirrorV(int& state, bool unlockedOnly) const
{
    state = SelectionFlagState(unlockedOnly, &LayoutPageState::mirrorV);
}

void CLayoutScene::SetSelectionKeepProportion(int value, bool unlockedOnly)
{
    // The getter tests for non-zero, so any value whose low byte is not zero switches the flag on.
    // Passing back the mixed state 2 would therefore turn it on for the whole selection.
    ForEachSelectedPage(currentSheet, unlockedOnly,
        [value](int, int, LayoutPage& p) { p.keepProportion = static_cast<std::uint8_t>(value); });
}

// Gives 0 when there are no sheets and -1 when nothing is selected. Pages are merged on their raw
// modes before the ranges below are folded, so two pages with different predefined entries already
// count as mixed.
void CLayoutScene::GetSelectionScaleMode(int& mode) const
{
    if (sheetCount == 0) {
        mode = 0;
        return;
    }
    mode = -1;
    bool first = true;
    ForEachSelectedPage(currentSheet, false,
        [&](int, int, const LayoutPage& p) { MergeAgreeing(p.scaleMode, ScaleModeFactors, first, mode); });
    // Both tests are open-ended, so the range with the higher ids has to be tested first or the
    // other branch would catch its entries.
    if (mode >= SizeEntryId::PredefinedFirst)
        mode = ScaleModeAbsolute;
    else if (mode >= SizeEntryId::PercentFirst)
        mode = ScaleModeFactors;
}

// Stores the mode and hands back the old one, so a caller can put it back later. The frame is not
// rescaled here. A result of 0 means either that there was no page or that the old mode was 0.
int CLayoutScene::ExchangeScaleMode(int mode)
{
    LayoutPage* p = FirstWorkingPage(currentSheet);
    if (!p)
        return 0;
    const int previous = p->scaleMode;
    p->scaleMode = mode;
    return previous;
}

void CLayoutScene::GetSelectionScalePercent(float& percent) const
{
    // -2 means no page was seen and -1 means there is no single percentage; other results are
    // whole percents.
    percent = -2;
    if (sheetCount == 0)
        return;
    bool first = true;
    ForEachSelectedPage(currentSheet, false, [&](int, int, const LayoutPage& p) {
        // Adding 0.5 before the cast rounds to the nearest percent: a scale of 0.496 becomes 50.1
        // and then 50.
        const int px = static_cast<int>(ScaleX(p) * 100.0f + 0.5f);
        const int py = static_cast<int>(ScaleY(p) * 100.0f + 0.5f);
        if (first) {
            percent = px == py ? static_cast<float>(px) : -1.0f;
            first = false;
        } else if (percent != -1.0f && percent != static_cast<float>(px) && percent != static_cast<float>(py)) {
            percent = -1.0f;
        }
    });
}

// With `strict`, an axis on which the pages differ reports -1. Without it, that axis reports the
// scale of the last page visited: pages at 1.0 and 0.5 give -1 or 0.5.
void CLayoutScene::GetSelectionScale(float& sx, float& sy, bool strict) const
{
    sx = sy = -1.0f;
    if (sheetCount == 0)
        return;
    // Differences are kept in flags and not written into sx and sy at once, because those must go
    // on holding the first page's scale for the later comparisons.
    bool first = true, differX = false, differY = false;
    float lastX = 1.0f, lastY = 1.0f;
    ForEachSelectedPage(currentSheet, false, [&](int, int, const LayoutPage& p) {
        lastX = ScaleX(p);
        lastY = ScaleY(p);
        if (first) {
            sx = lastX;
            sy = lastY;
            first = false;
            return;
        }
        // Scales are compared in thousandths with the rest cut off, so small float noise within
        // one thousandth does not count as a difference.
        differX = differX || static_cast<long long>(sx * 1000.0f) != static_cast<long long>(lastX * 1000.0f);
        differY = differY || static_cast<long long>(sy * 1000.0f) != static_cast<long long>(lastY * 1000.0f);
    });
    if (differX)
        sx = -1.0f;
    if (differY)
        sy = -1.0f;
    if (strict)
        return;
    // An untouched -1 also lands here, so an empty selection on an existing sheet reports 1.0, the
    // initial value of lastX. With no sheets the early return above leaves -1.
    if (sx == -1.0f)
        sx = lastX;
    if (sy == -1.0f)
        sy = lastY;
}

int CLayoutScene::GetSelectionAlignment(int& alignment) const
{
    // -1 stays when nothing is selected, and 0 stands for differing alignments.
    alignment = -1;
    if (sheetCount == 0)
        return alignment;
    bool first = true;
    ForEachSelectedPage(
        currentSheet, false, [&](int, int, const LayoutPage& p) { MergeAgreeing(p.alignment, 0, first, alignment); });
    return alignment;
}

// Measures the first selected page from the sheet edge that its alignment refers to. Without a
// selected page x and y are left as they were, so the caller has to initialise them.
void CLayoutScene::GetSelectionPosition(float& x, float& y) const
{
    const LayoutPage* p = FirstSelectedPage(currentSheet);
    if (!p)
        return;
    const int a = p->alignment;
    // Alignments 1, 5 and 8 measure from the right edge: on a sheet 600 wide, a page at x 100 with
    // width 200 reports 300. Alignments 6 to 8 measure from the bottom in the same way, so 8 uses
    // both far edges.
    x = (a == 1 || a == 5 || a == 8) ? sheetWidth - p->x - p->width : p->x;
    y = (a >= 6 && a <= 8) ? sheetHeight - p->y - p->height : p->y;
}

void CLayoutScene::GetSelectionRotation(int& rotation, int& minimizeState) const
{
    // -1 covers both an empty selection and pages with different rotations.
    rotation = -1;
    minimizeState = 0;
    if (sheetCount == 0)
        return;
    // Each merge needs its own flag, because the first merge clears the one it is given. With a
    // shared flag the first page's minimizeMedia would be compared with the initial 0 and could
    // report mixed for a single page.
    bool first = true, firstMinimize = true;
    ForEachSelectedPage(currentSheet, false, [&](int, int, const LayoutPage& p) {
        MergeAgreeing(static_cast<int>(p.rotation), -1, first, rotation);
        MergeThreeState(p.minimizeMedia != 0, firstMinimize, minimizeState);
    });
}

// Any of the pointers may be null when the caller does not need that margin.
void CLayoutScene::GetMargins(float* left, float* top, float* right, float* bottom) const
{
    if (left)
        *left = marginLeft;
    if (top)
        *top = marginTop;
    if (right)
        *right = marginRight;
    if (bottom)
        *bottom = marginBottom;
}

void CLayoutScene::GetPagesBounds(int sheet, SceneRect& rect) const
{
    // A sheet without pages reports a 1 by 1 box at the origin. Otherwise all pages of the sheet
    // count, selected or not.
    rect = SceneRect { 0, 0, 1, 1 };
    FrameBounds box;
    ForEachPage(sheet, sheet + 1, [&box](int, int, const LayoutPage& p) { box.Add(p); });
    if (box.found)
        rect = SceneRect { box.left, box.top, box.right - box.left, box.bottom - box.top };
}

// ---- page lookups ----

void CLayoutScene::FindPage(int jobId, int pageNumber, int copyNumber, int& sheet, int& index) const
{
    sheet = index = -1;
    // The last match wins.
    ForEachPage(0, sheetCount, [&](int s, int i, const LayoutPage& p) {
        if (p.jobId == jobId && p.pageNumber == pageNumber && p.copyNumber == copyNumber) {
            sheet = s;
            index = i;
        }
    });
}

bool CLayoutScene::FindPageGeometry(
    int jobId, PageSelectionProperties& record, int pageNumber, int copyNumber, int sheet) const
{
    // When no sheet has a match the record is left untouched, so the caller must check the result
    // before reading it.
    bool found = false;
    int first = 0, last = 0;
    SheetOrEvery(sheet, first, last);
    // The first match of each sheet; a later sheet's match overwrites the record.
    for (int s = first; s < last; ++s) {
        const int i = FirstPageWhere(s, [&](const LayoutPage& p) {
            return p.jobId == jobId && p.pageNumber == pageNumber && p.copyNumber == copyNumber;
        });
        if (i < 0)
            continue;
        const LayoutPage& p = Page(s, i);
        record.sheet = s;
        record.pageIndex = i;
        // These are the image's own sides, not swapped for a quarter turn as
        // GetSelectionProperties does.
        record.width = p.image.width;
        record.height = p.image.height;
        record.cropTop = p.cropTop;
        record.cropBottom = p.cropBottom;
        record.cropLeft = p.cropLeft;
        record.cropRight = p.cropRight;
        record.x = p.x;
        record.y = p.y;
        record.rotation = static_cast<int>(p.rotation);
        // Bit 1 is the horizontal mirror and bit 2 the vertical one, so 3 means both.
        record.mirror = (p.mirrorH ? 1 : 0) | (p.mirrorV ? 2 : 0);
        found = true;
    }
    return found;
}

// Finds the n-th distinct original page of a sheet, counting from zero, and returns its index in
// the page array. Copies and repeats are passed over: for job and page pairs 7/1, 7/1, 7/2, n = 1
// returns index 2.
int CLayoutScene::FindJobPageIndex(int n, int sheet) const
{
    if (sheet < 0 || sheet >= sheetCount || n < 0)
        return -1;
    const LayoutSheet& current = sheets[static_cast<size_t>(sheet)];
    std::set<long long> seen;
    int counted = 0;
    for (int i = 0; i < current.pageCount; ++i) {
        const LayoutPage& p = current.pages[static_cast<size_t>(i)];
        if (p.copyNumber != 0)
            continue;
        // Job 7 page 2 becomes 70002. The key is unique as long as page numbers stay within 0 to
        // 9999. The job id is widened before multiplying so that a large one does not overflow
        // int.
        const long long key = static_cast<long long>(p.jobId) * 10000 + p.pageNumber;
        if (!seen.insert(key).second)
            continue;
        if (counted == n)
            return i;
        ++counted;
    }
    return -1;
}

int CLayoutScene::GetJobPageIdentity(int n, int sheet, int& pageNumber) const
{
    // On failure pageNumber is not written and the job id returned is -1.
    const int index = FindJobPageIndex(n, sheet);
    if (index < 0)
        return -1;
    const LayoutPage& p = Page(sheet, index);
    pageNumber = p.pageNumber;
    return p.jobId;
}

void CLayoutScene::ListSelectedPageKeys(int& count, std::vector<int>& list) const
{
    count = 0;
    list.clear();
    size_t total = 0;
    for (int s = 0; s < sheetCount; ++s)
        total += static_cast<size_t>(sheets[static_cast<size_t>(s)].pageCount);
    // Five integers go in per selected page, so the list ends up with count * 5 entries. Room is
    // reserved as if every page were selected, which spares the inserts from reallocating.
    list.reserve(total * 5);
    ForEachPage(0, sheetCount, [&](int, int, const LayoutPage& p) {
        if (!p.selected)
            return;
        list.insert(list.end(), { p.jobId, p.pageNumber, p.copyNumber, p.identityTag, p.jobPageCount });
        ++count;
    });
}

// Mode -1 just checks the index, giving 0 or -1. Mode 1 also answers 1 when there is more than one
// sheet. Other modes go on to look for copies whose job has no original on this sheet and answer 2
// if one is found.
int CLayoutScene::GetSheetCloneState(int sheet, int mode) const
{
    const bool valid = sheet >= 0 && sheet < sheetCount;
    int result = valid ? 0 : -1;
    if (mode == -1)
        return result;
    if (sheetCount > 1)
        result = 1;
    if (mode == 1 || !valid)
        return result;
    const LayoutSheet& current = sheets[static_cast<size_t>(sheet)];
    for (int i = 0; i < current.pageCount; ++i) {
        const LayoutPage& clone = current.pages[static_cast<size_t>(i)];
        if (clone.copyNumber == 0)
            continue;
        // The original may stand before or after its copy, so the whole sheet is searched. It has
        // to match the job but not the page number.
        bool carried = false;
        for (int j = 0; j < current.pageCount && !carried; ++j) {
            const LayoutPage& p = current.pages[static_cast<size_t>(j)];
            carried = p.copyNumber == 0 && p.jobId == clone.jobId;
        }
        if (!carried)
            return 2;
    }
    return result;
}

// Takes the values of the first selected original page on any sheet and clears an `equal` flag for
// each field in which a later one differs. Part 0 handles geometry, any other part the colour
// settings. With nothing selected the flags all stay true and those fields keep their old
// contents.
void CLayoutScene::GetSelectionProperties(PageSelectionProperties& record, int part) const
{
    using P = PageSelectionProperties;
    for (auto& flag : record.equal)
        flag = true;
    bool first = true;
    const auto compareReal = [&](double stored, double value, int which) {
        if (Tenths(stored) != Tenths(value))
            record.equal[which] = false;
    };
    const auto compareInt = [&](int stored, int value, int which) {
        if (stored != value)
            record.equal[which] = false;
    };
    ForEachPage(0, sheetCount, [&](int, int, const LayoutPage& p) {
        if (!p.selected || p.copyNumber != 0)
            return;
        if (part == 0) {
            // Width and height are given as seen on the sheet: an image of 200 by 300 turned by 90
            // reports 300 by 200.
            const bool quarter = IsQuarterTurn(p.rotation);
            const double w = quarter ? p.image.height : p.image.width;
            const double h = quarter ? p.image.width : p.image.height;
            // The held mirroring can change during the walk: for pages with 3, 1, 2 it goes from 3
            // to 1, and then 2 clears the flag.
            const int mirror = (p.mirrorH ? 1 : 0) | (p.mirrorV ? 2 : 0);
            if (first) {
                record.width = w;
                record.height = h;
                record.cropTop = p.cropTop;
                record.cropBottom = p.cropBottom;
                record.cropLeft = p.cropLeft;
                record.cropRight = p.cropRight;
                record.rotation = static_cast<int>(p.rotation);
                record.mirror = mirror;
                record.alignment = p.alignment;
                record.scaleMode = p.scaleMode;
            } else {
                compareReal(record.width, w, P::Width);
                compareReal(record.height, h, P::Height);
                compareReal(record.cropTop, p.cropTop, P::CropTop);
                compareReal(record.cropBottom, p.cropBottom, P::CropBottom);
                compareReal(record.cropLeft, p.cropLeft, P::CropLeft);
                compareReal(record.cropRight, p.cropRight, P::CropRight);
                compareInt(record.rotation, static_cast<int>(p.rotation), P::Rotation);
                // A page mirrored both ways agrees with any mirroring.
                if (record.mirror == 3)
                    record.mirror = mirror;
                else if (mirror != 3)
                    compareInt(record.mirror, mirror, P::Mirror);
                compareInt(record.alignment, p.alignment, P::Alignment);
                compareInt(record.scaleMode, p.scaleMode, P::ScaleMode);
            }
        } else {
            const ColorAdjustmentSettings& c = p.colorAdjust;
            // Both arrays and the field indexes from P::Enabled onward must keep the same order,
            // since k selects the value, its target and its flag. A new setting has to be added at
            // the same place in all three.
            const int values[13] = { c.enabled ? 1 : 0, c.mode, c.cyan, c.magenta, c.yellow, c.black, c.red, c.green,
                c.blue, c.brightness, c.contrast, c.saturation, c.sharpen };
            int* const fields[13] = { &record.enabled, &record.mode, &record.cyan, &record.magenta, &record.yellow,
                &record.black, &record.red, &record.green, &record.blue, &record.brightness, &record.contrast,
                &record.saturation, &record.sharpen };
            for (int k = 0; k < 13; ++k) {
                if (first)
                    *fields[k] = values[k];
                else
                    compareInt(*fields[k], values[k], P::Enabled + k);
            }
        }
        // Cleared after the whole page is handled, so that every field of the first page is stored
        // and not compared. Pages filtered out above never reach this line.
        first = false;
    });
    float x = 0, y = 0;
    // The position covers the current sheet alone and includes selected copies, unlike the fields
    // above, which come from originals on all sheets.
    GetSelectionOrigin(x, y, false);
    record.x = x;
    record.y = y;
}

// ---- sheets ----

int CLayoutScene::SetCurrentSheet(int index)
{
    // The lower bound is applied last on purpose: without sheets the inner minimum is -1 or less,
    // and the outer maximum turns it into 0.
    index = std::max(0, std::min(index, sheetCount - 1));
    if (index != currentSheet) {
        currentSheet = index;
        viewDirty = 1;
    }
    return index;
}

void CLayoutScene::DeselectAll()
{
    ForEachPage(0, sheetCount, [](int, int, LayoutPage& p) { p.selected = 0; });
}

// Appends sheets until index n exists: with two sheets and n = 3, two are added. Sheets added
// before a failure stay in place.
int CLayoutScene::EnsureSheetSlots(int n)
{
    int result = 0;
    while (sheetCount <= n) {
        result = AppendSheet(sheetCount);
        if (result != 0)
            break;
    }
    return result;
}

int CLayoutScene::InsertSheetAfterCurrent()
{
    const int result = AppendSheet(sheetCount);
    if (result != 0)
        return result;
    // The new sheet was appended at the end and is now rotated into place. With A, B, C and
    // current sheet 0, appending gives A, B, C, D and the rotation gives A, D, B, C. The limit on
    // the target covers the case where the new sheet is the first one. Sheet numbers after the
    // target grow by one.
    const int target = std::min(currentSheet + 1, sheetCount - 1);
    std::rotate(sheets.begin() + target, sheets.begin() + sheetCount - 1, sheets.begin() + sheetCount);
    currentSheet = target;
    viewDirty = 1;
    return 0;
}

int CLayoutScene::DeleteSheet(int index)
{
    if (index < 0 || index >= sheetCount)
        return -1;
    const std::uint8_t wasDeleting = deletingSheet;
    // Marks the page removal as part of deleting a sheet. The previous value is put back
    // afterwards instead of 0, so an outer operation that had set the flag keeps it.
    deletingSheet = 1;
    const int result = RemoveAllPages(index);
    deletingSheet = wasDeleting;
    // Pages are removed before this shift, while `index` still names the sheet being deleted. The
    // last used slot is left moved-from and is reset next, so a later sheet does not start from
    // stale contents.
    std::move(sheets.begin() + index + 1, sheets.begin() + sheetCount, sheets.begin() + index);
    sheets[static_cast<size_t>(sheetCount - 1)] = LayoutSheet {};
    --sheetCount;
    // The current sheet must keep naming a sheet.
    if (currentSheet >= sheetCount)
        currentSheet = std::max(0, sheetCount - 1);
    // The sheet is gone even when removing its pages reported an error; the code is just passed
    // on.
    return result;
}

void CLayoutScene::DeleteAllSheets()
{
    // Going from the last sheet down means that no remaining sheet has to be shifted.
    for (int s = sheetCount - 1; s >= 0; --s)
        DeleteSheet(s);
    sheetCount = 0;
    currentSheet = 0;
}

int CLayoutScene::AllocatePageArray(int count, int& length, std::vector<LayoutPage>& array)
{
    // The old pages are released first, so they are lost even if the allocation then fails.
    FreePageArray(length, array);
    try {
        array.resize(static_cast<size_t>(std::max(count, 0)));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // `length` counts the pages in use, not the slots, so a fresh array starts at zero however
    // many slots it has.
    length = 0;
    return 0;
}

// Entry k of both lists names a page by its old place. For a sheet with A, B, C, the page entries
// 2, 0, 1 give C, A, B. The lists should name every page of an affected sheet exactly once,
// because positions not filled keep their old page. One negative entry cancels the whole call.
void CLayoutScene::ReorderPages(const std::vector<int>& sheetList, const std::vector<int>& pageList, int n)
{
    n = std::min({ n, static_cast<int>(sheetList.size()), static_cast<int>(pageList.size()) });
    for (int k = 0; k < n; ++k)
        if (sheetList[static_cast<size_t>(k)] < 0 || pageList[static_cast<size_t>(k)] < 0)
            return;
    // Collects each sheet once. Handling a sheet twice would apply the old indexes to pages that
    // have already moved.
    std::vector<int> order;
    for (int k = 0; k < n; ++k)
        if (std::find(order.begin(), order.end(), sheetList[static_cast<size_t>(k)]) == order.end())
            order.push_back(sheetList[static_cast<size_t>(k)]);
    for (int j : order) {
        if (j >= sheetCount)
            continue;
        LayoutSheet& sheet = sheets[static_cast<size_t>(j)];
        std::vector<LayoutPage> snapshot;
        try {
            // Reading from a copy is necessary, as the loop overwrites pages that later entries
            // may still refer to. If the copy cannot be allocated, this sheet keeps its order and
            // the others go on.
            snapshot.assign(sheet.pages.begin(), sheet.pages.begin() + sheet.pageCount);
        } catch (const std::bad_alloc&) {
            continue;
        }
        int position = 0;
        for (int k = 0; k < n && position < sheet.pageCount; ++k) {
            const int page = pageList[static_cast<size_t>(k)];
            // An index past the end is skipped without using up a position, so the following pages
            // close the gap.
            if (sheetList[static_cast<size_t>(k)] == j && page < sheet.pageCount)
                sheet.pages[static_cast<size_t>(position++)] = snapshot[static_cast<size_t>(page)];
        }
    }
}

void CLayoutScene::SetPageSize(int sheet, int page, float w, float h)
{
    if (!IsValidPage(sheet, page))
        return;
    LayoutPage& p = Page(sheet, page);
    // Neither side may be smaller than 5.
    w = std::max(w, 5.0f);
    h = std::max(h, 5.0f);
    p.image.width = p.image.sourceWidth = p.width = w;
    p.image.height = p.image.sourceHeight = p.height = h;
    // The start frame is brought in line with the new size, so it does not still describe the old
    // one.
    p.startX = p.x;
    p.startY = p.y;
    p.startWidth = p.width;
    p.startHeight = p.height;
}

void CLayoutScene::CopyPageSettings(const LayoutPage& source, LayoutPage& target) const
{
    target.selected = source.selected;
    target.locked = source.locked;
    target.x = source.x;
    target.y = source.y;
    target.width = source.width;
    target.height = source.height;
    target.startX = source.startX;
    target.startY = source.startY;
    target.startWidth = source.startWidth;
    target.startHeight = source.startHeight;
    // The image is copied field by field, so any other member of the target's image is left alone.
    target.image.offsetX = source.image.offsetX;
    target.image.offsetY = source.image.offsetY;
    target.image.width = source.image.width;
    target.image.height = source.image.height;
    target.image.sourceWidth = source.image.sourceWidth;
    target.image.sourceHeight = source.image.sourceHeight;
    target.image.dragWidth = source.image.dragWidth;
    target.image.dragHeight = source.image.dragHeight;
    target.cropMarks = source.cropMarks;
    target.footer = source.footer;
    target.strip1 = source.strip1;
    target.strip2 = source.strip2;
    // Everything State() covers travels as one block. A field added outside it needs its own line
    // above to be copied.
    target.State() = source.State();
}

void CLayoutScene::ClearControlStrips(LayoutPage& page)
{
    ClearControlStrip(page.strip1);
    ClearControlStrip(page.strip2);
}

void CLayoutScene::NormalizeRotation(LayoutPage& page)
{
    // Snaps to the nearest quarter turn: 100 becomes 145 / 90, cut to 1, so 90, while 135 goes up
    // to 180. An angle of 350 yields 360, which is left to NormalizeAngle. The cast cuts toward
    // zero, so the angle should not be negative.
    page.rotation = NormalizeAngle(static_cast<float>(static_cast<int>((page.rotation + 45.0f) / 90.0f) * 90));
}

void CLayoutScene::SetRotationAngle(LayoutPage& page, float angle)
{
    // Keeps free angles, unlike NormalizeRotation, which snaps to quarter turns.
    page.rotation = NormalizeAngle(angle);
}

void CLayoutScene::SetRotationMode(LayoutPage& page, int code)
{
    // Code 16 leaves the choice of angle to the helper, and the early return keeps minimizeMedia
    // from being cleared below.
    if (code == 16) {
        ChooseMinimalMediaRotation(page);
        return;
    }
    // Codes 1 to 3 are the number of quarter turns; any other code gives 0. A fixed angle also
    // ends the media-minimising choice.
    page.rotation = code == 1 ? 90.0f : code == 2 ? 180.0f : code == 3 ? 270.0f : 0.0f;
    page.minimizeMedia = 0;
}
