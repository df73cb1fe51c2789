/*
 * Turns a nesting layout held in a scene into ticket values, and drops selected clones from the
 * tickets. A save reads a child's stored entries, overlays the scene's pages on the ones with the
 * same page and copy number, and writes the merged arrays back. Element i of each per-entry array
 * describes the same entry, so the arrays must be rewritten or shortened together. Changes are
 * gathered in one TicketChangeSet and handed over by a single Commit at the end, which lets the
 * code go on reading old values from the tickets while it records new ones. Clone removal works
 * from stored entries and uses the scene just for the selection.
 */
#include "preview/NestingLayoutWriter.h"

#include "core/ComGUIManager.h"
#include "core/TicketChangeSet.h"
#include "core/TicketValueList.h"
#include "preview/LayoutGeometry.h"
#include "preview/LayoutScene.h"
#include "preview/NestingPositions.h"

#include <algorithm>
#include <map>
#include <new>
#include <set>
#include <vector>

namespace {

constexpr int kJob = kTicketKindJob;
constexpr int kInt = kTicketValueTypeInt;
constexpr int kDouble = kTicketValueTypeDouble;

// One page entry of a child as the arrays hold it.
struct NestingEntry {
    // Counts from 1 once a page fills the entry; 0 marks an entry that lies on no sheet of the
    // layout.
    int sheetNumber = 0;
    int pageNumber = 1;
    int copyNumber = 0;
    int zOrder = 0;
    int rotation = 0;
    // Bit 1 is horizontal mirroring and bit 2 vertical, so 3 means both.
    int mirror = 0;
    int invert = 0;
    int locked = 0;
    int keepProportion = 1;
    int alignment = 0;
    bool placed = false; // a page of the layout filled this entry
    double x = 0, y = 0;
    double scaleX = 1, scaleY = 1;
    int scaleMode = 0;
    double cropTop = 0, cropBottom = 0, cropLeft = 0, cropRight = 0;
    int markType = 0;
    double markGap = 1.0, markLength = 3.0, markWidth = 0.2;
};

// The arrays rewritten on every save. The child's bleed ("Edit/CropMark/Bleed", "Edit/CropMark/BleedingType")
// is a value of the whole child, not of an entry, and the layout does not edit it: it is left as it is.
const char* const kRewrittenKeys[] = { "Input/Nesting/Page", "Input/Nesting/NestedPages", "Input/Nesting/CopyCounter",
    "Input/Nesting/ZOrder", "Input/Nesting/Rotations", "Edit/Mirror", "Input/Nesting/Mirrors", "Input/Nesting/Inverts",
    "Input/Nesting/PageLocked", "Input/Nesting/ScaleKeepingProportion", "Input/Nesting/PositionsMM",
    "Input/Nesting/Scaling", "Edit/ScaleMode", "Input/Nesting/Crop/TopMM", "Input/Nesting/Crop/BottomMM",
    "Input/Nesting/Crop/LeftMM", "Input/Nesting/Crop/RightMM", "Edit/CropMark/Type", "Edit/CropMark/Width",
    "Edit/CropMark/Length", "Edit/CropMark/Gap" };

// Paired by position with the values array in SaveNestingLayout, so a key added or moved here
// needs the same change there.
const char* const kColourKeys[] = { "ColorAdjustment/Correction/Cyan", "ColorAdjustment/Correction/Magenta",
    "ColorAdjustment/Correction/Yellow", "ColorAdjustment/Correction/Black", "ColorAdjustment/Correction/Red",
    "ColorAdjustment/Correction/Green", "ColorAdjustment/Correction/Blue", "ColorAdjustment/Brightness",
    "ColorAdjustment/Contrast", "ColorAdjustment/Saturation", "ColorAdjustment/SharpenBlur" };

// The ticket reads below pass -1 as their last argument, so a negative result stands for "nothing
// usable stored" and gives way to the replacement. Zero counts as a stored value and is kept.
int NonNegative(int value, int replacement)
{
    return value < 0 ? replacement : value;
}

double NonNegative(double value, double replacement)
{
    return value < 0 ? replacement : value;
}

// Builds entry i from the stored arrays, with a usable default for each value that reads as
// negative. Alignment is not read: AddEntries leaves the stored one alone unless a page fills the
// entry.
NestingEntry ReadEntry(ComGUIManager& tickets, int child, int i, float marginLeft, float marginTop)
{
    const auto readInt
        = [&](const char* key, int index) { return tickets.GetTicketIntAt(kJob, child, index, key, -1); };
    const auto readDouble
        = [&](const char* key, int index) { return tickets.GetTicketDoubleAt(kJob, child, index, key, -1.0); };
    NestingEntry e;
    // The stored sheet number is deliberately not read. FillEntry sets it again if the layout
    // still has the page; otherwise the entry is saved with 0.
    e.sheetNumber = 0;
    e.pageNumber = NonNegative(readInt("Input/Nesting/NestedPages", i), 1);
    e.copyNumber = NonNegative(readInt("Input/Nesting/CopyCounter", i), 0);
    // Falling back to the entry's own index keeps the stacking in array order.
    e.zOrder = NonNegative(readInt("Input/Nesting/ZOrder", i), i);
    e.rotation = NonNegative(readInt("Input/Nesting/Rotations", i), 0);
    e.mirror = NonNegative(readInt("Input/Nesting/Mirrors", i), 0);
    e.invert = NonNegative(readInt("Input/Nesting/Inverts", i), 0);
    e.locked = NonNegative(readInt("Input/Nesting/PageLocked", i), 0);
    e.keepProportion = NonNegative(readInt("Input/Nesting/ScaleKeepingProportion", i), 1);
    e.scaleMode = NonNegative(readInt("Edit/ScaleMode", i), 0);
    // Positions and scalings are x, y pairs in one array: entry 3 owns elements 6 and 7. A
    // negative coordinate is replaced by the layout margin on that side.
    e.x = NonNegative(readDouble("Input/Nesting/PositionsMM", 2 * i), static_cast<double>(marginLeft));
    e.y = NonNegative(readDouble("Input/Nesting/PositionsMM", 2 * i + 1), static_cast<double>(marginTop));
    e.scaleX = NonNegative(readDouble("Input/Nesting/Scaling", 2 * i), 1.0);
    e.scaleY = NonNegative(readDouble("Input/Nesting/Scaling", 2 * i + 1), 1.0);
    e.cropTop = NonNegative(readDouble("Input/Nesting/Crop/TopMM", i), 0.0);
    e.cropBottom = NonNegative(readDouble("Input/Nesting/Crop/BottomMM", i), 0.0);
    e.cropLeft = NonNegative(readDouble("Input/Nesting/Crop/LeftMM", i), 0.0);
    e.cropRight = NonNegative(readDouble("Input/Nesting/Crop/RightMM", i), 0.0);
    e.markType = NonNegative(readInt("Edit/CropMark/Type", i), 0);
    e.markGap = NonNegative(readDouble("Edit/CropMark/Gap", i), 1.0);
    // A damaged length or line width takes the values a new crop-mark record starts with.
    const CropMarkSettings fresh;
    e.markLength = NonNegative(readDouble("Edit/CropMark/Length", i), static_cast<double>(fresh.length));
    e.markWidth = NonNegative(readDouble("Edit/CropMark/Width", i), static_cast<double>(fresh.lineWidth));
    return e;
}

// Overwrites all fields of the entry, so what ReadEntry found for a matched entry matters just for
// the match itself. The walk value is the page's place in the run through all sheets and becomes
// its z-order.
void FillEntry(CLayoutScene& scene, const LayoutPage& page, int sheet, int walk, float sheetMark, NestingEntry& e)
{
    e.placed = true;
    e.sheetNumber = sheet + 1;
    e.pageNumber = page.pageNumber;
    e.copyNumber = page.copyNumber;
    e.zOrder = walk;
    // The page is const here, so a scratch page carries the rotation through the scene's
    // normalisation before it is cut to a whole number.
    LayoutPage turned;
    turned.rotation = page.rotation;
    scene.NormalizeRotation(turned);
    e.rotation = static_cast<int>(turned.rotation);
    e.mirror = (page.mirrorH ? 1 : 0) | (page.mirrorV ? 2 : 0);
    e.invert = page.invert ? 1 : 0;
    e.locked = page.locked ? 1 : 0;
    e.keepProportion = page.keepProportion ? 1 : 0;
    e.alignment = page.alignment;
    // The stored position depends on the crop-mark margins of both the page and the sheet, so both
    // go into the conversion along with the layout margin.
    const float pageMark = CropMarkMargin(page.cropMarks);
    e.x = NestingStoredPosition(page.x, scene.MarginLeft(), pageMark, sheetMark);
    e.y = NestingStoredPosition(page.y, scene.MarginTop(), pageMark, sheetMark);
    const float sx = scene.ScaleX(page);
    const float sy = scene.ScaleY(page);
    e.scaleX = sx;
    e.scaleY = sy;
    e.scaleMode = page.scaleMode;
    // The scene's crop is divided by the page scale before it is stored: a crop of 10 at scale 0.5
    // is saved as 20. Top and bottom use the vertical scale, left and right the horizontal one.
    e.cropTop = page.cropTop / sy;
    e.cropBottom = page.cropBottom / sy;
    e.cropLeft = page.cropLeft / sx;
    e.cropRight = page.cropRight / sx;
    e.markType = page.cropMarks.type;
    e.markGap = page.cropMarks.gap;
    e.markLength = page.cropMarks.length;
    e.markWidth = page.cropMarks.lineWidth;
}

// Queues one element per entry in each array. Add has to take its own copy of the value, because
// editMirror ends with each pass while the list is read later by RecordList.
void AddEntries(TicketValueList& list, const std::vector<NestingEntry>& entries)
{
    for (size_t k = 0; k < entries.size(); ++k) {
        const NestingEntry& e = entries[k];
        const int i = static_cast<int>(k);
        // Edit/Mirror receives just the modes that include vertical mirroring. A purely horizontal
        // mirror (1) is written there as 0 and stands in Input/Nesting/Mirrors alone.
        const int editMirror = (e.mirror == 2 || e.mirror == 3) ? e.mirror : 0;
        list.Add("Input/Nesting/Page", kInt, &e.sheetNumber, i);
        list.Add("Input/Nesting/NestedPages", kInt, &e.pageNumber, i);
        list.Add("Input/Nesting/CopyCounter", kInt, &e.copyNumber, i);
        list.Add("Input/Nesting/ZOrder", kInt, &e.zOrder, i);
        list.Add("Input/Nesting/Rotations", kInt, &e.rotation, i);
        list.Add("Input/Nesting/Mirrors", kInt, &e.mirror, i);
        list.Add("Edit/Mirror", kInt, &editMirror, i);
        list.Add("Input/Nesting/Inverts", kInt, &e.invert, i);
        list.Add("Input/Nesting/PageLocked", kInt, &e.locked, i);
        list.Add("Input/Nesting/ScaleKeepingProportion", kInt, &e.keepProportion, i);
        // An entry no page filled keeps the alignment stored for it.
        if (e.placed)
            list.Add("Edit/Alignment", kInt, &e.alignment, i);
        list.Add("Input/Nesting/PositionsMM", kDouble, &e.x, 2 * i);
        list.Add("Input/Nesting/PositionsMM", kDouble, &e.y, 2 * i + 1);
        list.Add("Input/Nesting/Scaling", kDouble, &e.scaleX, 2 * i);
        list.Add("Input/Nesting/Scaling", kDouble, &e.scaleY, 2 * i + 1);
        list.Add("Edit/ScaleMode", kInt, &e.scaleMode, i);
        list.Add("Input/Nesting/Crop/TopMM", kDouble, &e.cropTop, i);
        list.Add("Input/Nesting/Crop/BottomMM", kDouble, &e.cropBottom, i);
        list.Add("Input/Nesting/Crop/LeftMM", kDouble, &e.cropLeft, i);
        list.Add("Input/Nesting/Crop/RightMM", kDouble, &e.cropRight, i);
        list.Add("Edit/CropMark/Type", kInt, &e.markType, i);
        list.Add("Edit/CropMark/Gap", kDouble, &e.markGap, i);
        list.Add("Edit/CropMark/Length", kDouble, &e.markLength, i);
        list.Add("Edit/CropMark/Width", kDouble, &e.markWidth, i);
    }
}

// Records the list for one ticket in list order; false when the change set refused a value.
bool RecordList(TicketChangeSet& set, int id, TicketValueList& list)
{
    // The descriptors end with one whose path is null. Keeping list order matters: the removal of
    // an array is queued before its new elements and must be recorded before them.
    const TicketValueDescriptor* d = list.GetDescriptors(false);
    for (; d && d->path; ++d) {
        if (!set.SetValue(kJob, id, d->path, static_cast<int>(d->type), d->value, static_cast<int>(d->index)))
            return false;
    }
    // Emptied so that the next child starts with a fresh list; after a refusal the list keeps its
    // content.
    list.Clear();
    return true;
}

// The arrays that hold one element per entry, with their element type, for clone removal.
struct ArrayKey {
    // A pair array holds two elements per entry, at 2 * i and 2 * i + 1.
    const char* path;
    int type;
    bool pair;
};

// These are the arrays AddEntries writes, including Edit/Alignment, which a save does not clear
// first. An array left out here would keep its old length after a removal, and its later elements
// would then belong to the wrong entries.
const ArrayKey kCloneArrays[] = { { "Input/Nesting/Page", kInt, false }, { "Input/Nesting/NestedPages", kInt, false },
    { "Input/Nesting/CopyCounter", kInt, false }, { "Input/Nesting/ZOrder", kInt, false },
    { "Input/Nesting/Rotations", kInt, false }, { "Input/Nesting/Mirrors", kInt, false },
    { "Edit/Mirror", kInt, false }, { "Edit/Alignment", kInt, false }, { "Input/Nesting/Inverts", kInt, false },
    { "Input/Nesting/PageLocked", kInt, false }, { "Input/Nesting/ScaleKeepingProportion", kInt, false },
    { "Edit/ScaleMode", kInt, false }, { "Input/Nesting/Crop/TopMM", kDouble, false },
    { "Input/Nesting/Crop/BottomMM", kDouble, false }, { "Input/Nesting/Crop/LeftMM", kDouble, false },
    { "Input/Nesting/Crop/RightMM", kDouble, false }, { "Edit/CropMark/Type", kInt, false },
    { "Edit/CropMark/Width", kDouble, false }, { "Edit/CropMark/Length", kDouble, false },
    { "Edit/CropMark/Gap", kDouble, false }, { "Input/Nesting/PositionsMM", kDouble, true },
    { "Input/Nesting/Scaling", kDouble, true } };

// Rewrites one array of a job without the elements of the given entries (descending entry indices).
bool RecordArrayWithout(
    ComGUIManager& tickets, TicketChangeSet& set, int job, const ArrayKey& key, const std::set<int>& entries)
{
    // An empty array needs no change and counts as success.
    const int count = tickets.GetTicketArrayCount(kJob, job, key.path);
    if (count <= 0)
        return true;
    std::vector<bool> keep(static_cast<size_t>(count), true);
    bool changed = false;
    // Entries just clear flags, so their order has no influence. Removing entry 1 from a pair
    // array of six elements drops elements 2 and 3, and elements 4 and 5 move to 2 and 3.
    for (const int entry : entries) {
        const int first = key.pair ? 2 * entry : entry;
        const int last = key.pair ? 2 * entry + 1 : entry;
        // An array may be shorter than the list of entries; elements beyond its end are ignored.
        for (int k = first; k <= last; ++k)
            if (k < count) {
                keep[static_cast<size_t>(k)] = false;
                changed = true;
            }
    }
    if (!changed)
        return true;
    // The whole array is cleared first, since writing the survivors alone would leave old elements
    // behind at the tail. The reads below need the old content, so this removal must not reach the
    // tickets before Commit.
    if (!set.SetValue(kJob, job, key.path, kTicketValueTypeNone, nullptr, -1))
        return false;
    int target = 0;
    for (int k = 0; k < count; ++k) {
        if (!keep[static_cast<size_t>(k)])
            continue;
        bool ok = false;
        // Each element is read and written in the array's own type, so whole numbers do not pass
        // through a double.
        if (key.type == kInt) {
            const int value = tickets.GetTicketIntAt(kJob, job, k, key.path, 0);
            ok = set.SetValue(kJob, job, key.path, kInt, &value, target);
        } else {
            const double value = tickets.GetTicketDoubleAt(kJob, job, k, key.path, 0.0);
            ok = set.SetValue(kJob, job, key.path, kDouble, &value, target);
        }
        if (!ok)
            return false;
        ++target;
    }
    return true;
}

} // namespace

NestingLayoutWriter::NestingLayoutWriter(CLayoutScene& scene, ComGUIManager& tickets)
    : m_scene(scene)
    , m_tickets(tickets)
{
}

// Returns 0 once the changes have been handed to Commit. Otherwise: -20 for a layout of another
// kind, -21 for no children, -22 when the child list cannot be allocated, -23 for a negative child
// ID, and -24 when the entries cannot be allocated or a child's value is refused. These returns
// all come before Commit.
int NestingLayoutWriter::SaveNestingLayout(int containerId)
{
    CLayoutScene& scene = m_scene;
    if (!scene.IsNestingLayout() || scene.IsStepRepeatLayout())
        return -20;
    ClientContainer* container = m_tickets.GetActiveClientContainer();
    TicketChangeSet set(container);
    TicketValueList list(true);

    const int childCount = m_tickets.GetTicketArrayCount(kJob, containerId, "General/ChildIDs");
    if (childCount < 1)
        return -21;
    std::vector<int> children;
    try {
        children.resize(static_cast<size_t>(childCount));
    } catch (const std::bad_alloc&) {
        return -22;
    }
    // The child IDs are checked and the largest entry count is found before the first change is
    // recorded.
    int largestEntries = 0;
    for (int c = 0; c < childCount; ++c) {
        const int child = m_tickets.GetTicketIntAt(kJob, containerId, c, "General/ChildIDs", -1);
        if (child < 0)
            return -23;
        children[static_cast<size_t>(c)] = child;
        largestEntries
            = std::max(largestEntries, m_tickets.GetTicketArrayCount(kJob, child, "Input/Nesting/NestedPages"));
    }

    const int sheetCount = scene.SheetCount();
    set.SetValue(kJob, containerId, "Input/PageCount", kInt, &sheetCount, -1);

    // A child can need at most its stored entries plus one new entry per page of the layout. With
    // 4 stored entries and 10 pages, 14 places are enough, so reserving here keeps the vector from
    // growing inside the loop.
    size_t pageTotal = 0;
    for (int s = 0; s < scene.SheetCount(); ++s)
        pageTotal += static_cast<size_t>(scene.Sheet(s).pageCount);
    std::vector<NestingEntry> entries;
    try {
        entries.reserve(static_cast<size_t>(largestEntries) + pageTotal);
    } catch (const std::bad_alloc&) {
        return -24;
    }

    const float sheetMark = NestingSheetMarkMargin(scene.UsesPrinterMedia(), CropMarkMargin(scene.SheetCropMarks()));
    // Collected across all children, because it is stored on the container; footerWidth below
    // starts again for each child.
    double inputHeight = 0;

    for (const int child : children) {
        entries.clear();
        const int count = m_tickets.GetTicketArrayCount(kJob, child, "Input/Nesting/NestedPages");
        for (int i = 0; i < count; ++i)
            entries.push_back(ReadEntry(m_tickets, child, i, scene.MarginLeft(), scene.MarginTop()));
        // Queued ahead of the new elements so that nothing of a longer old array survives. The old
        // values have already been read into entries.
        for (const char* key : kRewrittenKeys)
            list.Add(key, kTicketValueTypeNone, nullptr, -1);

        // Counts pages of all children, and the loop header advances it even for skipped pages, so
        // z-order is comparable between children. With 3 pages on the first sheet, the second page
        // of the next sheet gets 4.
        int walk = 0;
        double footerWidth = 0;
        const ColorAdjustmentSettings* colour = nullptr;
        for (int s = 0; s < scene.SheetCount(); ++s) {
            const LayoutSheet& sheet = scene.Sheet(s);
            for (int p = 0; p < sheet.pageCount; ++p, ++walk) {
                const LayoutPage& page = sheet.pages[static_cast<size_t>(p)];
                if (page.jobId != child)
                    continue;
                // Page number and copy number together identify an entry within a child. The first
                // match is taken, and a page without one gets a new entry at the end.
                auto match = std::find_if(entries.begin(), entries.end(), [&](const NestingEntry& e) {
                    return e.pageNumber == page.pageNumber && e.copyNumber == page.copyNumber;
                });
                if (match == entries.end()) {
                    entries.emplace_back();
                    match = entries.end() - 1;
                }
                FillEntry(scene, page, s, walk, sheetMark, *match);
                // Colour settings belong to the whole child, so the last of its pages in walk
                // order decides.
                colour = &page.colorAdjust;
                inputHeight = std::max(inputHeight, static_cast<double>(page.y + page.height));
                footerWidth = std::max({ footerWidth, static_cast<double>(page.image.width),
                    static_cast<double>(page.image.height), 30.0 });
            }
        }
        AddEntries(list, entries);

        // The width is replaced only if the child has a page in the layout, since footerWidth is
        // otherwise 0, and if a positive width other than 120 is stored. The new width is the
        // larger image side over the child's pages, but at least 30.
        const double storedFooter = m_tickets.GetTicketDouble(kJob, child, "Footer/Ticket/Rect/WidthMM", 0);
        if (footerWidth > 0 && storedFooter > 0 && storedFooter != 120.0)
            list.Add("Footer/Ticket/Rect/WidthMM", kDouble, &footerWidth, -1);

        if (colour) {
            // When the adjustment is off, the Active value is removed instead of being stored as
            // 0; the individual settings are written either way.
            const int active = colour->enabled;
            list.Add("ColorAdjustment/Active", active ? kInt : kTicketValueTypeNone, active ? &active : nullptr, -1);
            const int values[]
                = { colour->cyan, colour->magenta, colour->yellow, colour->black, colour->red, colour->green,
                      colour->blue, colour->brightness, colour->contrast, colour->saturation, colour->sharpen };
            for (size_t k = 0; k < std::size(kColourKeys); ++k)
                list.Add(kColourKeys[k], kInt, &values[k], -1);
        }
        if (!RecordList(set, child, list))
            return -24;
    }

    set.SetValue(kJob, containerId, "Input/InputHeightMM", kDouble, &inputHeight, -1);
    // The container's Ripped value is reset to 0 only when the scene reports a changed layout; a
    // save without changes leaves it as it is.
    if (scene.TakeLayoutModified()) {
        const int zero = 0;
        set.SetValue(kJob, containerId, "Job/Identification/Ripped", kInt, &zero, -1);
    }
    int counter = 0;
    set.Commit(container, &counter);
    return 0;
}

// Returns 0 when the removal is committed or there is nothing to remove, and -1 when a value or
// the commit is refused.
int NestingLayoutWriter::RemoveSelectedClonesFromTickets()
{
    int count = 0;
    std::vector<int> keys;
    m_scene.ListSelectedPageKeys(count, keys);
    // All indices are gathered before anything is recorded, because they refer to the unshortened
    // arrays: taking out entry 2 first would turn entry 4 into entry 3. The set also absorbs a
    // clone listed twice.
    std::map<int, std::set<int>> removals; // job -> entries, in ascending order
    for (int k = 0; k < count; ++k) {
        // Each selected page takes five consecutive keys; the first three are the job, the page
        // number and the copy number.
        const int job = keys[static_cast<size_t>(5 * k)];
        const int pageNumber = keys[static_cast<size_t>(5 * k + 1)];
        const int copyNumber = keys[static_cast<size_t>(5 * k + 2)];
        // Copy number 0 is the page itself, not a clone, so its entry stays even when it is
        // selected.
        if (copyNumber <= 0)
            continue;
        const int entries = m_tickets.GetTicketArrayCount(kJob, job, "Input/Nesting/NestedPages");
        // A selected clone that has no stored entry matches nothing here and is passed over.
        for (int i = 0; i < entries; ++i) {
            if (m_tickets.GetTicketIntAt(kJob, job, i, "Input/Nesting/NestedPages", -1) == pageNumber
                && m_tickets.GetTicketIntAt(kJob, job, i, "Input/Nesting/CopyCounter", -1) == copyNumber) {
                removals[job].insert(i);
                break;
            }
        }
    }
    if (removals.empty())
        return 0;
    ClientContainer* container = m_tickets.GetActiveClientContainer();
    TicketChangeSet set(container);
    for (const auto& [job, entries] : removals)
        for (const ArrayKey& key : kCloneArrays)
            if (!RecordArrayWithout(m_tickets, set, job, key, entries))
                return -1;
    int counter = 0;
    return set.Commit(container, &counter) ? 0 : -1;
}
