/*
 * Supplies layout arithmetic (units, rectangle tests, angles, margins, zoom) and edits two lists,
 * one of rectangles and one of the lines running along their edges. No state is kept between
 * calls; everything lives in the arguments. In both lists the entries below count are live, while
 * capacity is the number of slots made available in items, so loops run to count and not to
 * items.size(). To shift a line, MoveRectEdges and MoveLineEnds find what is attached to it by its
 * old position, so the line's own position has to change after both.
 */
#include "preview/LayoutGeometry.h"

#include <algorithm>
#include <cmath>
#include <new>

// The unit codes must stay in step with UnitLabel, or a converted number gets the wrong label: 254
// mm with code 2 gives 10, shown as "inch".
double ToDisplayUnit(int displayUnit, double millimetres)
{
    switch (displayUnit) {
    case 1:
        return millimetres / 10.0;
    case 2:
        return millimetres / 25.4;
    case 3:
        return millimetres / 1000.0;
    case 4:
        return millimetres / 304.8;
    default:
        return millimetres;
    }
}

std::string UnitLabel(int displayUnit)
{
    switch (displayUnit) {
    case 1:
        return "cm";
    case 2:
        return "inch";
    case 3:
        return "m";
    case 4:
        return "foot";
    default:
        return "mm";
    }
}

void ClearControlStrip(ControlStrip& strip)
{
    strip.shown = 0;
    strip.name.clear();
    strip.imageIndex = -1;
    strip.grey = 0;
}

// Meant to be called once per value of a selection: the flag can only fall from 1 to 0, so one
// differing value settles the result whatever follows.
void MergeMixedInt(int current, int value, std::uint8_t& same)
{
    if (same == 1 && value != current)
        same = 0;
}

void MergeMixedReal(double current, double value, std::uint8_t& same)
{
    // The casts truncate rather than round, so 1.21 and 1.29 both become 12 and count as equal,
    // while 1.29 and 1.31 become 12 and 13 and differ.
    if (same == 1 && static_cast<long long>(value * 10.0) != static_cast<long long>(current * 10.0))
        same = 0;
}

ScenePoint MakePoint(float x, float y)
{
    return ScenePoint { x, y };
}

SceneRect MakeRect(float x, float y, float w, float h)
{
    return SceneRect { x, y, w, h };
}

// Accepts any two opposite corners: (10, 20) and (4, 5) give x 4, y 5, width 6, height 15, so the
// size is never negative.
SceneRect RectFromCorners(float x1, float y1, float x2, float y2)
{
    return SceneRect { std::min(x1, x2), std::min(y1, y2), std::fabs(x1 - x2), std::fabs(y1 - y2) };
}

bool PointInRect(float px, float py, float x, float y, float w, float h)
{
    return x <= px && px <= x + w && y <= py && py <= y + h;
}

bool PointInRectMargin(float px, float py, float x, float y, float w, float h, float mx, float my)
{
    return x - mx <= px && px <= x + w + mx && y - my <= py && py <= y + h + my;
}

// The tolerance is a box with half-sizes mx and my around the centre, not a circle.
bool PointNearPoint(float px, float py, float cx, float cy, float mx, float my)
{
    return cx - mx <= px && px <= cx + mx && cy - my <= py && py <= cy + my;
}

bool RectsTouch(const SceneRect& a, const SceneRect& b)
{
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

bool RectsOverlap(const SceneRect& a, const SceneRect& b)
{
    // Each rectangle shrinks by 0.001 on every side before the closed test. Neighbours sharing an
    // edge at 10 then end at 9.999 and start at 10.001, so they no longer meet.
    const SceneRect sa { a.x + 0.001f, a.y + 0.001f, a.w - 0.002f, a.h - 0.002f };
    const SceneRect sb { b.x + 0.001f, b.y + 0.001f, b.w - 0.002f, b.h - 0.002f };
    return RectsTouch(sa, sb);
}

// Each vector is passed with y before x, as for atan2. From (1, 0) to (0, -1) the difference is
// -90, which the first loop turns into 270.
double AngleBetween(double y1, double x1, double y2, double x2)
{
    double angle = (std::atan2(y2, x2) - std::atan2(y1, x1)) * 180.0 / M_PI;
    while (angle < 0.0)
        angle += 360.0;
    while (angle > 360.0)
        angle -= 360.0;
    return angle;
}

int ReduceFraction(int& numerator, int& denominator)
{
    // Only factors of two are removed: 12/8 becomes 3/2 and returns 1, while 12/6 stops at 6/3 and
    // returns 0. The zero check is needed because zero stays even however often it is halved; 0/8
    // is left unchanged.
    while (numerator != 0 && numerator % 2 == 0 && denominator % 2 == 0) {
        numerator /= 2;
        denominator /= 2;
    }
    return numerator % 2;
}

float CropMarkMargin(const CropMarkSettings& marks)
{
    // A negative bleed counts as none, except in type 4, which uses the raw value.
    const float bleed = marks.bleed > 0.0f ? marks.bleed : 0.0f;
    switch (marks.type) {
    case 1:
        return marks.gap + std::max(marks.lineWidth, marks.length) + bleed;
    case 2:
    case 3:
        return marks.lineWidth + bleed;
    case 4: {
        // Here a negative bleed eats into the room for the marks. With gap 2, length 5, a thinner
        // line and bleed -3 the margin is 4; with bleed -10 the sum is -3 and becomes 0.
        const float sum = marks.gap + std::max(marks.lineWidth, marks.length) + marks.bleed;
        return sum < 0.0f ? 0.0f : sum;
    }
    case 5:
        return marks.lineWidth + marks.lineWidth * 2.0f / 3.0f;
    case 6:
    case 8:
        return marks.gap + 6.0f + bleed;
    case 7:
        return marks.gap + 10.0f + bleed;
    default:
        return 0.0f;
    }
}

void ClampZoom(float& zoom)
{
    if (zoom < 0.05f)
        zoom = 0.05f;
    else if (zoom > 256.0f)
        zoom = 256.0f;
    else if (zoom > 0.99f && zoom < 1.00999f)
        zoom = 1.0f;
}

int RotationQuadrant(float angle)
{
    // The cast drops the fraction, so adding 45 first rounds to the nearest quarter: 134 gives 90
    // and 135 gives 180. From 315 up to 360 the result is 360, which the default case counts as no
    // turn. Expects an angle as NormalizeAngle leaves it.
    const int q = static_cast<int>((angle + 45.0f) / 90.0f) * 90;
    switch (q) {
    case 90:
        return 1;
    case 180:
        return 2;
    case 270:
        return 3;
    default:
        return 0;
    }
}

float NormalizeAngle(float angle)
{
    while (angle < 0.0f)
        angle += 360.0f;
    // Has to follow the first loop: a tiny negative angle plus 360 can round to exactly 360 in
    // float, and this brings it back to 0.
    while (angle >= 360.0f)
        angle -= 360.0f;
    return angle;
}

// Returns -1 for no list as well as for no selection. Only the value 1 counts as selected.
int FirstSelectedRectObject(const RectObjectList* list)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->count; ++i)
        if (list->items[i].selected == 1)
            return i;
    return -1;
}

int FirstSelectedLineObject(const LineObjectList* list)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->count; ++i)
        if (list->items[i].selected == 1)
            return i;
    return -1;
}

void DeselectRectObjects(RectObjectList* list)
{
    if (!list)
        return;
    for (int i = 0; i < list->count; ++i)
        list->items[i].selected = 0;
}

void DeselectLineObjects(LineObjectList* list)
{
    if (!list)
        return;
    for (int i = 0; i < list->count; ++i)
        list->items[i].selected = 0;
}

int ClearRectObjects(RectObjectList* list)
{
    if (!list)
        return 1;
    list->count = 0;
    list->capacity = 0;
    // Swapping with an empty vector gives the memory back, which clear() need not do. Capacity
    // must be zeroed along with it, or the next append would see free slots and write into an
    // empty vector.
    std::vector<RectObject>().swap(list->items);
    return 0;
}

int ClearLineObjects(LineObjectList* list)
{
    if (!list)
        return 1;
    list->count = 0;
    list->capacity = 0;
    std::vector<LineObject>().swap(list->items);
    return 0;
}

namespace {

// Grows a list's slots by `step` when it is full; -1 when memory runs out (the list stays as it was).
template <typename List> int GrowObjectList(List& list, int step)
{
    if (list.count < list.capacity)
        return 0;
    try {
        // Resizing creates real elements, so AppendObject can assign to items[count]. Capacity is
        // raised only afterwards, so it never promises slots that a failed resize did not deliver.
        list.items.resize(static_cast<size_t>(list.capacity + step));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    list.capacity += step;
    return 0;
}

// Appends to an object list that grows by step entries: 0, 1 without a list, -1 when it cannot grow.
template <class List, class Item> int AppendObject(List* list, const Item& item, int step)
{
    if (!list)
        return 1;
    if (GrowObjectList(*list, step) != 0)
        return -1;
    list->items[list->count++] = item;
    return 0;
}

} // namespace

int AddRectObject(RectObjectList* list, const RectObject& object)
{
    return AppendObject(list, object, 50);
}

int AddLineObject(LineObjectList* list, const LineObject& line)
{
    return AppendObject(list, line, 100);
}

int MergeLineObject(LineObjectList* list, const LineObject& line)
{
    if (!list)
        return 1;
    for (int i = 0; i < list->count; ++i) {
        LineObject& existing = list->items[i];
        if (existing.horizontal != line.horizontal || existing.position != line.position
            || existing.selected != line.selected || existing.flag != line.flag || existing.kind != line.kind)
            continue;
        if (line.start == existing.end) {
            existing.end = line.end;
            return 0;
        }
        if (line.end == existing.start) {
            existing.start = line.start;
            return 0;
        }
    }
    return AddLineObject(list, line);
}

// Puts each entry at slot order - 1, so orders 3, 1, 2 move the entries to slots 2, 0, 1. The
// orders must also be distinct, since entries with equal orders land in the same slot and the last
// one stays.
int SortRectObjects(RectObjectList* list)
{
    if (!list)
        return 1;
    // Orders outside 1..count would write past the list; such a list is left as it is.
    for (int i = 0; i < list->count; ++i)
        if (list->items[i].order < 1 || list->items[i].order > list->count)
            return -2;
    // Working in a second vector keeps the list intact if memory runs out. It takes the full slot
    // count, but only the live entries are copied back, so capacity still holds.
    std::vector<RectObject> sorted;
    try {
        sorted.resize(list->items.size());
    } catch (const std::bad_alloc&) {
        return -1;
    }
    for (int i = 0; i < list->count; ++i)
        sorted[static_cast<size_t>(list->items[i].order - 1)] = list->items[i];
    std::copy(sorted.begin(), sorted.begin() + list->count, list->items.begin());
    return 0;
}

int ClampLineObjects(const RectObjectList* rects, LineObjectList* lines, float sheetWidth, float sheetHeight)
{
    if (!rects || !lines)
        return 1;
    // Without rectangles the starting extremes below would survive and every ordinary line would
    // count as reaching past both sides.
    if (rects->count == 0 || lines->count == 0)
        return 2;
    float minLeft = 1000000.0f, minTop = 1000000.0f;
    float maxRight = -1000000.0f, maxBottom = -1000000.0f;
    for (int i = 0; i < rects->count; ++i) {
        const RectObject& r = rects->items[i];
        minLeft = std::min(minLeft, r.left);
        minTop = std::min(minTop, r.top);
        maxRight = std::max(maxRight, r.right);
        maxBottom = std::max(maxBottom, r.bottom);
    }
    for (int i = 0; i < lines->count; ++i) {
        LineObject& line = lines->items[i];
        const float low = line.horizontal ? minLeft : minTop;
        const float high = line.horizontal ? maxRight : maxBottom;
        const float size = line.horizontal ? sheetWidth : sheetHeight;
        if (line.start <= low)
            line.start = 0.0f;
        if (line.end >= high)
            line.end = std::max(high, size);
    }
    return 0;
}

// Finds the nearest parallel line on either side, for instance to limit how far a line may move.
// Both results are reset first, so -1 means no neighbour even when the call fails.
int FindNeighbourLines(const LineObjectList* lines, int index, int& before, int& after)
{
    before = -1;
    after = -1;
    if (!lines || index < 0 || index >= lines->count)
        return 1;
    const LineObject& line = lines->items[index];
    for (int i = 0; i < lines->count; ++i) {
        if (i == index)
            continue;
        const LineObject& other = lines->items[i];
        if ((other.horizontal != 0) != (line.horizontal != 0))
            continue;
        // Strict comparison: lines that merely meet end to end do not face each other and are no
        // neighbours. Lines at the same position are skipped further down.
        if (!(line.start < other.end && line.end > other.start))
            continue;
        if (other.position < line.position) {
            if (before < 0 || other.position > lines->items[before].position)
                before = i;
        } else if (other.position > line.position) {
            if (after < 0 || other.position < lines->items[after].position)
                after = i;
        }
    }
    return 0;
}

// Drags along the rectangle edges lying on the line. Moving a horizontal line from 50 to 60
// changes a bottom of 50 and a top of 50 alike, so rectangles on both sides stay joined. A
// rectangle reaching past either end of the line is left alone.
int MoveRectEdges(RectObjectList* rects, const LineObject& line, float position)
{
    if (!rects)
        return 1;
    for (int i = 0; i < rects->count; ++i) {
        RectObject& r = rects->items[i];
        if (line.horizontal) {
            const bool within = line.start <= r.left && r.right <= line.end;
            if (within && r.top == line.position)
                r.top = position;
            if (within && r.bottom == line.position)
                r.bottom = position;
        } else {
            const bool within = line.start <= r.top && r.bottom <= line.end;
            if (within && r.left == line.position)
                r.left = position;
            if (within && r.right == line.position)
                r.right = position;
        }
    }
    return 0;
}

int MoveLineEnds(LineObjectList* lines, int index, float position)
{
    // An index equal to the count names no line.
    if (!lines || index < 0 || index >= lines->count)
        return 1;
    const LineObject moved = lines->items[index];
    for (int i = 0; i < lines->count; ++i) {
        if (i == index)
            continue;
        LineObject& other = lines->items[i];
        if ((other.horizontal != 0) == (moved.horizontal != 0))
            continue;
        if (!(moved.start <= other.position && other.position <= moved.end))
            continue;
        if (other.start == moved.position)
            other.start = position;
        else if (other.end == moved.position)
            other.end = position;
    }
    return 0;
}

void RemoveRectObject(RectObjectList* list, int index)
{
    if (!list || index < 0 || index >= list->count)
        return;
    // Closes the gap and keeps the order, so later indexes drop by one; a loop that removes
    // entries must look at the same index again or run backwards. The freed slot stays allocated
    // for the next append.
    std::copy(list->items.begin() + index + 1, list->items.begin() + list->count, list->items.begin() + index);
    --list->count;
}

void RemoveLineObject(LineObjectList* list, int index)
{
    if (!list || index < 0 || index >= list->count)
        return;
    std::copy(list->items.begin() + index + 1, list->items.begin() + list->count, list->items.begin() + index);
    --list->count;
}
