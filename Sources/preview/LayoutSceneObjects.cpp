// Partition objects: rectangles that divide a sheet into regions and the cut lines between them.
#include "preview/LayoutScene.h"

#include "preview/LayoutGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// Orders become 1..count again, keeping their relative order (after rectangles were removed).
void RenumberRectObjects(RectObjectList& rects)
{
    // Sorts indexes instead of the rectangles themselves, so the items keep their places in the
    // list and just their order fields change. Orders 2, 5, 9 become 1, 2, 3, and the stable sort
    // lets equal orders keep their list sequence.
    std::vector<int> indices(static_cast<size_t>(rects.count));
    std::iota(indices.begin(), indices.end(), 0);
    std::stable_sort(indices.begin(), indices.end(), [&](int a, int b) {
        return rects.items[static_cast<size_t>(a)].order < rects.items[static_cast<size_t>(b)].order;
    });
    for (size_t rank = 0; rank < indices.size(); ++rank)
        rects.items[static_cast<size_t>(indices[rank])].order = static_cast<int>(rank) + 1;
}

// Tells whether the rectangle shares a stretch with the line along the line's own direction. The
// comparisons are strict, so touching ends do not count: a horizontal line from 0 to 100 does not
// overlap a rectangle whose left is 100.
bool OverlapsExtent(const RectObject& r, const LineObject& line)
{
    return line.horizontal ? (r.left < line.end && r.right > line.start) : (r.top < line.end && r.bottom > line.start);
}

} // namespace

// Selection is exclusive across both kinds of object: the given rectangles and the scene's own
// lines are cleared before the one item is marked. A null list or an index outside 0..count-1
// leaves the old selection as it was.
void CLayoutScene::SelectRectObject(RectObjectList* rects, int index)
{
    if (!rects || index < 0 || index >= rects->count)
        return;
    DeselectRectObjects(rects);
    DeselectLineObjects(&lineObjects);
    changeFlags |= SceneChangeObjects;
    rects->items[static_cast<size_t>(index)].selected = 1;
}

// The counterpart of SelectRectObject: it clears the scene's own rectangles and the given lines,
// then marks one line. The clearing has to come first, or it would wipe the new mark.
void CLayoutScene::SelectLineObject(LineObjectList* lines, int index)
{
    if (!lines || index < 0 || index >= lines->count)
        return;
    DeselectRectObjects(&rectObjects);
    DeselectLineObjects(lines);
    lines->items[static_cast<size_t>(index)].selected = 1;
    changeFlags |= SceneChangeObjects;
}

// Records the line and cuts in two each region it passes through. The old rectangle keeps the left
// or upper part and a copy becomes the other part. Returns 1 for a missing list, -1 when a piece
// cannot be added, otherwise the result of the final sort.
int CLayoutScene::AddCutLine(RectObjectList* rects, LineObjectList* lines, const LineObject& line)
{
    if (!rects || !lines)
        return 1;
    MergeLineObject(lines, line);
    layoutModified = 1;
    objectsModified = 1;
    // The count is fixed before the loop because the new pieces go into the same list. They must
    // not be visited as regions to cut, and the renumbering below finds them from this index on.
    const int existing = rects->count;
    bool horizontalSplit = false;
    int lowest = std::numeric_limits<int>::max(), highest = std::numeric_limits<int>::min();
    for (int r = 0; r < existing; ++r) {
        RectObject piece = rects->items[static_cast<size_t>(r)];
        const float at = line.position;
        if (!line.horizontal) {
            // The cut must lie strictly inside the region and share a stretch with it, so a line
            // on an existing edge makes no piece of zero width.
            if (!(piece.left < at && at < piece.right && line.end > piece.top && line.start < piece.bottom))
                continue;
            const int order = piece.order;
            // Makes room right after the region being cut. With orders 1, 2, 3 and a cut through
            // the first, 2 and 3 become 3 and 4 and the new right piece takes 2. Pieces added
            // earlier in this loop are shifted as well.
            for (int k = 0; k < rects->count; ++k)
                if (rects->items[static_cast<size_t>(k)].order > order)
                    ++rects->items[static_cast<size_t>(k)].order;
            rects->items[static_cast<size_t>(r)].right = at;
            piece.left = at;
            piece.order = order + 1;
            piece.selected = 0;
        } else {
            if (!(piece.top < at && at < piece.bottom && line.end > piece.left && line.start < piece.right))
                continue;
            rects->items[static_cast<size_t>(r)].bottom = at;
            piece.top = at;
            piece.selected = 0;
            horizontalSplit = true;
            // A horizontal cut can cross several regions of one row, so the new orders wait until
            // the lowest and highest order touched are known. Until then a lower piece carries the
            // same order as its upper part.
            lowest = std::min(lowest, piece.order);
            highest = std::max(highest, piece.order);
        }
        if (AddRectObject(rects, piece) != 0)
            return -1;
    }
    if (horizontalSplit) {
        // The lower pieces follow every region of the rows above them.
        const int shift = highest - lowest + 1;
        // Example: a cut through regions 1 and 2 with 3 and 4 below gives a shift of 2. Regions 3
        // and 4 move to 5 and 6, and the new lower pieces become 3 and 4.
        for (int k = 0; k < existing; ++k)
            if (rects->items[static_cast<size_t>(k)].order > highest)
                rects->items[static_cast<size_t>(k)].order += shift;
        for (int k = existing; k < rects->count; ++k)
            rects->items[static_cast<size_t>(k)].order += shift;
    }
    RenumberRectObjects(*rects);
    return SortRectObjects(rects);
}

// Adds a copy of a line one step away from it, towards the following neighbour, or towards the
// preceding one when the line is the last of several. A lone line uses the far sheet edge as its
// neighbour.
int CLayoutScene::AddParallelCutLine(RectObjectList* rects, LineObjectList* lines, int index)
{
    if (!rects || !lines || index < 0)
        return 1;
    if (lines->count == 0 || index >= lines->count)
        return 2;
    int before = -1, after = -1;
    const int lookup = FindNeighbourLines(lines, index, before, after);
    LineObject copy = lines->items[static_cast<size_t>(index)];
    const float step = copy.horizontal ? rects->stepY : rects->stepX;
    const float sheetSize = copy.horizontal ? sheetHeight : sheetWidth;
    float distance;
    if (after >= 0 || before < 0) {
        const float next = after >= 0 ? lines->items[static_cast<size_t>(after)].position : sheetSize;
        distance = next - copy.position;
        copy.position += step;
    } else {
        distance = copy.position - lines->items[static_cast<size_t>(before)].position;
        copy.position -= step;
    }
    // The new line needs at least one step of room on both sides. With a step of 10, a gap of 20
    // is enough and a gap of 19 adds nothing.
    if (distance < 2 * step)
        return lookup;
    DeselectRectObjects(rects);
    DeselectLineObjects(lines);
    copy.selected = 0;
    return AddCutLine(rects, lines, copy);
}

// Removes a line and closes the gap: regions ending at it grow to the following line and regions
// starting at it go. For the last line, the regions ending there are removed instead. Returns 1 or
// 2 for unusable arguments and 3 when too few lines would remain.
int CLayoutScene::DeleteCutLine(RectObjectList* rects, LineObjectList* lines, int index)
{
    if (!rects || !lines || index < 0)
        return 1;
    if (lines->count == 0 || index >= lines->count)
        return 2;
    // A copy, because the entry itself is removed further down.
    const LineObject line = lines->items[static_cast<size_t>(index)];
    int sameOrientation = 0;
    for (int i = 0; i < lines->count; ++i)
        if ((lines->items[static_cast<size_t>(i)].horizontal != 0) == (line.horizontal != 0))
            ++sameOrientation;
    // Two lines of the same direction must remain after the deletion, so at least three are needed
    // before it.
    if (sameOrientation < 3)
        return 3;
    int before = -1, after = -1;
    FindNeighbourLines(lines, index, before, after);
    // Runs from the end so that removing entry r does not disturb the indexes still to be visited.
    for (int r = rects->count - 1; r >= 0; --r) {
        RectObject& rect = rects->items[static_cast<size_t>(r)];
        if (!OverlapsExtent(rect, line))
            continue;
        float& edgeBefore = line.horizontal ? rect.bottom : rect.right;
        const float edgeAfter = line.horizontal ? rect.top : rect.left;
        if (after >= 0) {
            if (edgeBefore == line.position)
                edgeBefore = lines->items[static_cast<size_t>(after)].position;
            else if (edgeAfter == line.position)
                RemoveRectObject(rects, r);
        } else if (edgeBefore == line.position) {
            RemoveRectObject(rects, r);
        }
    }
    RemoveLineObject(lines, index);
    changeFlags |= SceneChangeObjects;
    objectsModified = 1;
    layoutModified = 1;
    RenumberRectObjects(*rects);
    return SortRectObjects(rects);
}

// Cuts the selected line at the borders of the region under the pointer, so that this stretch
// becomes a line of its own. The remaining parts go back into the list through MergeLineObject,
// and the stretch ends up as the selected line.
int CLayoutScene::SplitCutLineAt(RectObjectList* rects, LineObjectList* lines, ScenePoint pixel)
{
    const int index = FirstSelectedLineObject(lines);
    if (!rects || index < 0)
        return 1;
    const ScenePoint p = WindowToSheet(pixel);
    // Start values beyond any expected sheet position, so the first rectangle replaces both. The
    // result is the outer border of all regions along the line, where no cut is made.
    float boxLow = 1000000.0f, boxHigh = -1000000.0f;
    for (int r = 0; r < rects->count; ++r) {
        const RectObject& rect = rects->items[static_cast<size_t>(r)];
        const bool horizontal = lines->items[static_cast<size_t>(index)].horizontal != 0;
        boxLow = std::min(boxLow, horizontal ? rect.left : rect.top);
        boxHigh = std::max(boxHigh, horizontal ? rect.right : rect.bottom);
    }
    LineObject& line = lines->items[static_cast<size_t>(index)];
    const float along = line.horizontal ? p.x : p.y;
    int result = 0;
    for (int r = 0; r < rects->count; ++r) {
        const RectObject& rect = rects->items[static_cast<size_t>(r)];
        const float first = line.horizontal ? rect.left : rect.top;
        const float second = line.horizontal ? rect.right : rect.bottom;
        const bool onLine = line.horizontal ? (rect.top == line.position || rect.bottom == line.position)
                                            : (rect.left == line.position || rect.right == line.position);
        if (!onLine || !(line.start <= first && second <= line.end) || !(first <= along && along <= second))
            continue;
        // The parts are built from this copy since the line's own ends are changed first. A line
        // from 0 to 300 hit in a region from 100 to 200 becomes 100..200, with parts 0..100 and
        // 200..300. The reference is not used after the first merge, which changes the list.
        const LineObject original = line;
        const bool cutBefore = original.start < first && first != boxLow;
        const bool cutAfter = original.end > second && second != boxHigh;
        if (!cutBefore && !cutAfter)
            break;
        if (cutBefore)
            line.start = first;
        if (cutAfter)
            line.end = second;
        if (cutBefore) {
            LineObject part = original;
            part.end = first;
            part.selected = 0;
            result = MergeLineObject(lines, part);
        }
        if (cutAfter) {
            LineObject part = original;
            part.start = second;
            part.selected = 0;
            result = MergeLineObject(lines, part);
        }
        layoutModified = 1;
        objectsModified = 1;
        break;
    }
    DeselectRectObjects(rects);
    DeselectLineObjects(lines);
    lines->items[static_cast<size_t>(index)].selected = 1;
    return result;
}

// Moves a line within the room its neighbours leave and carries the region edges and line ends
// along. Returns 0 after a plain move, 2 to 5 when Alt stopped it at a neighbour, 6 when nothing
// moved, 1 for bad arguments and -1 when an insertion fails.
int CLayoutScene::MoveLineObject(RectObjectList* rects, LineObjectList* lines, int index, float position)
{
    if (!rects || !lines || index < 0 || index >= lines->count)
        return 1;
    const auto line = [lines](int i) -> LineObject& { return lines->items[static_cast<size_t>(i)]; };
    const bool horizontal = line(index).horizontal != 0;
    const float size = horizontal ? sheetHeight : sheetWidth;
    const float minSpacing = horizontal ? rects->stepY : rects->stepX;
    const float maxSpacing = horizontal ? rects->maxSpacingY : rects->maxSpacingX;
    const float current = line(index).position;
    // Marks the line as already handled. Pulling neighbours calls this method again, and the mark
    // keeps that call from pulling this line back in turn.
    line(index).dragMark = 1;

    int before = -1, after = -1;
    FindNeighbourLines(lines, index, before, after);
    const float low = before >= 0 ? line(before).position + minSpacing : 0.0f;
    const float high = after >= 0 ? line(after).position - minSpacing : size;
    // If the neighbours are too close to leave a valid range, the line stays put; std::clamp also
    // requires low not to exceed high.
    position = low <= high ? std::clamp(position, low, high) : current;

    // A neighbour left farther than the maximum spacing: a free one is pulled along once this line has
    // moved; at a locked one or one at the sheet edge the line stops (Alt) or a line is inserted beside it.
    int result = 0;
    std::vector<std::pair<int, float>> pulls;
    for (const bool beforeSide : { true, false }) {
        const int neighbour = beforeSide ? before : after;
        if (neighbour < 0 || std::fabs(position - line(neighbour).position) <= maxSpacing)
            continue;
        const LineObject other = line(neighbour);
        const bool atEdge = other.position <= 0.0f || other.position >= size;
        // Example with a maximum of 100: a free line at 50 and this one going to 170 are 120
        // apart, so the neighbour is noted for a pull to 70.
        if (!other.flag && !atEdge && !other.dragMark) {
            pulls.emplace_back(neighbour, beforeSide ? position - maxSpacing : position + maxSpacing);
            continue;
        }
        if (altDown) {
            position = beforeSide ? other.position + maxSpacing : other.position - maxSpacing;
            // 2 stands for the preceding side and 4 for the following one; 1 is added when the
            // stop is the place where the line already was.
            result = (beforeSide ? 2 : 4) + (position == current ? 1 : 0);
            continue;
        }
        LineObject inserted = other;
        inserted.position = beforeSide ? other.position + minSpacing : other.position - minSpacing;
        inserted.selected = 0;
        inserted.flag = 0;
        inserted.dragMark = 0;
        if (AddCutLine(rects, lines, inserted) != 0)
            return -1;
        // Limits the line to the maximum distance from the inserted one. With a neighbour at 50, a
        // minimum of 10 and a maximum of 100, the new line sits at 60 and this one goes no farther
        // than 160.
        position = beforeSide ? std::min(position, inserted.position + maxSpacing)
                              : std::max(position, inserted.position - maxSpacing);
    }
    if (position == current)
        return result != 0 ? result : 6;
    // Edges and line ends are moved while the line still holds its old position. The pulls come
    // after the position is stored, because each pulled neighbour is clamped against it.
    MoveRectEdges(rects, line(index), position);
    MoveLineEnds(lines, index, position);
    line(index).position = position;
    for (const auto& [neighbour, target] : pulls)
        MoveLineObject(rects, lines, neighbour, target);
    ClampLineObjects(rects, lines, sheetWidth, sheetHeight);
    changeFlags |= SceneChangeObjects;
    layoutModified = 1;
    objectsModified = 1;
    return result;
}

// Passes the pointer on to SplitCutLineAt and returns its result; the selected line is split there
// and its position does not change.
int CLayoutScene::MoveCutLineTo(RectObjectList* rects, LineObjectList* lines, ScenePoint pixel)
{
    return SplitCutLineAt(rects, lines, pixel);
}
