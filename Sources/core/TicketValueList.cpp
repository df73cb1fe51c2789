/*
 * Stores ticket values in lists, selects them by path pattern and works out the changes between
 * two snapshots. TakeTicketSnapshot has the ticket object enumerate its values into a
 * TicketValueList, filtered by a PathPatternSet; GetDescriptors turns the list into an array
 * ending with a null path, and DiffTicketSnapshots merges two such arrays. Descriptors hold plain
 * pointers, so the lists, and outside copy mode the ticket's own values, must outlive every array
 * and difference made from them.
 */
#include "core/TicketValueList.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr uint64_t kQuietNanBits = 0x7FF8000000000000ull;

double QuietNan()
{
    double value;
    std::memcpy(&value, &kQuietNanBits, sizeof(value));
    return value;
}

int PathCompare(const char* a, const char* b)
{
    return std::strcmp(a, b);
}

// Returns the index just past the run of entries that share the path at start. That entry must
// have a path, and the array must end with a null path, which stops the loop.
size_t GroupEnd(const TicketValueDescriptor* values, size_t start)
{
    size_t end = start + 1;
    while (values[end].path && PathCompare(values[end].path, values[start].path) == 0)
        ++end;
    return end;
}

// Looks only at a's type, so the types must already be known to match; Differs checks them first.
// Null equals only null.
bool SameValue(const TicketValueDescriptor& a, const TicketValueDescriptor& b)
{
    if (a.value == b.value)
        return true;
    if (!a.value || !b.value)
        return false;
    switch (a.type) {
    case kTicketValueTypeInt:
        return *static_cast<const int32_t*>(a.value) == *static_cast<const int32_t*>(b.value);
    case kTicketValueTypeDouble: {
        const double x = *static_cast<const double*>(a.value);
        const double y = *static_cast<const double*>(b.value);
        // Both sides keep non-finite values as the one quiet NaN; they are equal, not changed.
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    case kTicketValueTypeString:
        return std::strcmp(static_cast<const char*>(a.value), static_cast<const char*>(b.value)) == 0;
    case kTicketValueTypeBytes: {
        const auto* x = static_cast<const TicketByteBlock*>(a.value);
        const auto* y = static_cast<const TicketByteBlock*>(b.value);
        return x->size == y->size && std::memcmp(x->bytes, y->bytes, x->size) == 0;
    }
    case kTicketValueTypeNone:
        return true;
    default:
        return false; // pointers: equal only as the same address, handled above
    }
}

bool Differs(const TicketValueDescriptor& a, const TicketValueDescriptor& b)
{
    return a.type != b.type || a.index != b.index || !SameValue(a, b);
}

TicketValueDescriptor Removal(const char* path, intptr_t index)
{
    TicketValueDescriptor d {};
    d.path = path;
    d.type = kTicketValueTypeNone;
    d.index = index;
    return d;
}

// Compares the elements of one path by position and appends either the changed elements or the
// whole new array, whichever takes fewer entries. Both groups must hold at least one entry, since
// their last elements are read.
void DiffSamePath(const TicketValueDescriptor* oldValues, size_t oldBegin, size_t oldEnd,
    const TicketValueDescriptor* newValues, size_t newBegin, size_t newEnd, std::vector<TicketValueDescriptor>& out)
{
    const size_t oldCount = oldEnd - oldBegin;
    const size_t newCount = newEnd - newBegin;
    size_t first = 0;
    while (first < oldCount && first < newCount && !Differs(oldValues[oldBegin + first], newValues[newBegin + first]))
        ++first;
    if (first == oldCount && first == newCount)
        return;
    // Elements ascend, so the last index tells how long the array is. Below 1 there is only a
    // first element, and the new group is then sent whole.
    const intptr_t lastOld = oldValues[oldEnd - 1].index;
    const intptr_t lastNew = newValues[newEnd - 1].index;
    auto takeWholeNew = [&]() { out.insert(out.end(), newValues + newBegin, newValues + newEnd); };
    if (lastOld < 1 || lastNew < 1) {
        takeWholeNew();
        return;
    }
    std::vector<TicketValueDescriptor> collected;
    // Elements before first are known to be equal, so the search starts there; new elements beyond
    // the old end count as changed.
    for (size_t k = first; k < newCount; ++k) {
        if (k >= oldCount || Differs(oldValues[oldBegin + k], newValues[newBegin + k]))
            collected.push_back(newValues[newBegin + k]);
    }
    const char* path = newValues[newBegin].path;
    // Surplus old elements are removed from the highest index down. With a last old index of 4 and
    // a last new index of 2, the removals are for 4 and then 3.
    for (intptr_t k = lastOld; k > lastNew; --k)
        collected.push_back(Removal(path, k));
    // With indexes -1, 1, 2 the last new index plus one is the element count, 3. One changed
    // element is sent alone, but one change plus two removals also makes 3 entries, so the whole
    // new array is sent instead.
    if (collected.size() >= static_cast<size_t>(lastNew) + 1) {
        takeWholeNew();
        return;
    }
    // A first element with index -1 would replace the whole array and drop its tail.
    if (!collected.empty() && collected.front().index == -1)
        collected.front().index = 0;
    out.insert(out.end(), collected.begin(), collected.end());
}

struct SnapshotContext {
    TicketValueList* list;
    const PathPatternSet* filter;
};

// Runs once per enumerated value. Skipped and accepted values return the same 1, so the filter has
// no influence on the enumeration.
uint8_t SnapshotCallback(void* data, const char* path, int32_t type, const void* value, int32_t index)
{
    auto* context = static_cast<SnapshotContext*>(data);
    if (!path || type < kTicketValueTypePointer || type > kTicketValueTypeBytes)
        return 1;
    if (context->filter && !context->filter->Matches(path))
        return 1;
    context->list->AddFromEnumeration(path, type, value, index);
    return 1;
}

} // namespace

// Tests the exponent bits: all of them are set only in infinities and NaNs.
bool IsNanOrInfinite(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull;
}

// Negative values are mirrored before the floor: 2.5 gives floor(3.0) = 3, and -2.5 gives
// -floor(3.0) = -3. A NaN falls through to the last line and stays a NaN.
double RoundHalfAwayFromZero(double value)
{
    if (value == 0.0)
        return 0.0;
    return value > 0.0 ? std::floor(value + 0.5) : -std::floor(0.5 - value);
}

// NaN becomes 0 and values out of range stop at the nearest limit. Both are settled before the
// cast, which is undefined for a double that does not fit.
int32_t RoundToIntClamped(double value)
{
    const double rounded = RoundHalfAwayFromZero(value);
    if (std::isnan(rounded))
        return 0;
    if (rounded >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (rounded <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(rounded);
}

// ----- TicketValueList -------------------------------------------------------------------------------

TicketValueList::TicketValueList(bool copyMode)
    : m_copyMode(copyMode)
{
}

// Frees the interned paths and values too, so descriptors handed out earlier are invalid
// afterwards.
void TicketValueList::Clear()
{
    m_entries.clear();
    m_cache.clear();
    m_paths.clear();
    m_ints.clear();
    m_doubles.clear();
    m_texts.clear();
    m_blocks.clear();
    m_sorted = false;
}

// Equal paths share one stored string. The set's nodes do not move when it grows, so the returned
// pointer holds until Clear.
const char* TicketValueList::InternPath(const char* path)
{
    return m_paths.emplace(path ? path : "").first->c_str();
}

// Values go into deques because push_back there leaves existing elements where they are; a vector
// would move them and break the pointers in earlier entries. A null value is kept as an entry
// without a value, which is also how a removal is recorded.
bool TicketValueList::Add(const char* path, int type, const void* value, int index)
{
    TicketValueDescriptor entry {};
    entry.path = InternPath(path);
    entry.type = type;
    entry.index = index;
    if (value) {
        switch (type) {
        case kTicketValueTypeInt:
            m_ints.push_back(*static_cast<const int32_t*>(value));
            entry.value = &m_ints.back();
            break;
        case kTicketValueTypeDouble: {
            const double number = *static_cast<const double*>(value);
            m_doubles.push_back(IsNanOrInfinite(number) ? QuietNan() : number);
            entry.value = &m_doubles.back();
            break;
        }
        case kTicketValueTypeString:
            m_texts.emplace_back(static_cast<const char*>(value));
            entry.value = m_texts.back().data();
            break;
        case kTicketValueTypeBytes: {
            const auto* block = static_cast<const TicketByteBlock*>(value);
            const size_t total = offsetof(TicketByteBlock, bytes) + block->size;
            // The block size counts only the payload, so the header is added. Small blocks are
            // padded to the full struct size, but only the bytes in use are copied.
            m_blocks.emplace_back(total < sizeof(TicketByteBlock) ? sizeof(TicketByteBlock) : total);
            std::memcpy(m_blocks.back().data(), block, total);
            entry.value = m_blocks.back().data();
            break;
        }
        case kTicketValueTypePointer:
            entry.value = const_cast<void*>(value);
            break;
        default:
            break;
        }
    }
    m_entries.push_back(entry);
    m_sorted = false;
    m_cache.clear();
    return true;
}

void TicketValueList::AddFromEnumeration(const char* path, int type, const void* value, int index)
{
    // Gives the first element a single spelling, so that a 0 on one side and a -1 on the other do
    // not count as a difference.
    if (index == 0)
        index = -1;
    if (m_copyMode) {
        Add(path, type, value, index);
        return;
    }
    TicketValueDescriptor entry {};
    entry.path = InternPath(path);
    entry.type = type;
    entry.index = index;
    // An int is copied even here, so the caller's variable may be reused after the call. Texts,
    // doubles and blocks must stay alive as long as the list is used.
    if (type == kTicketValueTypeInt && value) {
        m_ints.push_back(*static_cast<const int32_t*>(value));
        entry.value = &m_ints.back();
    } else {
        entry.value = const_cast<void*>(value);
    }
    m_entries.push_back(entry);
    m_sorted = false;
    m_cache.clear();
}

TicketValueDescriptor* TicketValueList::GetDescriptors(bool sort)
{
    if (m_entries.empty())
        return nullptr;
    if (sort && !m_sorted) {
        // Stable, so the elements of one path keep the order in which they were added. The entries
        // themselves are reordered, and a later call without sort sees the sorted order too.
        std::stable_sort(
            m_entries.begin(), m_entries.end(), [](const TicketValueDescriptor& a, const TicketValueDescriptor& b) {
                return PathCompare(a.path, b.path) < 0;
            });
        m_sorted = true;
        m_cache.clear();
    }
    // The cache is a separate copy: whatever a callee writes into the descriptors does not reach
    // the entries, but does show up in later calls until the cache is rebuilt.
    if (m_cache.empty()) {
        m_cache.reserve(m_entries.size() + 1);
        m_cache.assign(m_entries.begin(), m_entries.end());
        m_cache.push_back(TicketValueDescriptor {});
    }
    return m_cache.data();
}

// ----- PathPatternSet --------------------------------------------------------------------------------

PathPatternSet::PathPatternSet(const char* const* paths)
{
    // A list that starts with an empty text removes its patterns: from a fresh set that leaves nothing.
    if (!paths || !paths[0] || paths[0][0] == '\0')
        return;
    std::set<std::string> patterns;
    for (const char* const* p = paths; *p; ++p)
        patterns.insert(*p);
    AddAll(patterns);
}

void PathPatternSet::AddAll(const std::set<std::string>& patterns)
{
    for (const std::string& pattern : patterns) {
        if (!pattern.empty() && pattern.back() == '*')
            m_prefixes.insert(pattern.substr(0, pattern.size() - 1));
        else
            m_exact.insert(pattern);
    }
}

void PathPatternSet::RemoveAll(const std::set<std::string>& patterns)
{
    if (patterns.empty()) {
        m_exact.clear();
        m_prefixes.clear();
        return;
    }
    for (const std::string& pattern : patterns) {
        if (!pattern.empty() && pattern.back() == '*')
            m_prefixes.erase(pattern.substr(0, pattern.size() - 1));
        else
            m_exact.erase(pattern);
    }
}

bool PathPatternSet::Matches(const char* path) const
{
    if (!path)
        return false;
    if (m_exact.count(path))
        return true;
    for (const std::string& prefix : m_prefixes) {
        if (std::strncmp(path, prefix.c_str(), prefix.size()) == 0)
            return true;
    }
    return false;
}

PathPatternSet::PathList PathPatternSet::ToPathList() const
{
    PathList list;
    list.texts.reserve(m_exact.size() + m_prefixes.size());
    for (const std::string& path : m_exact)
        list.texts.push_back(path);
    for (const std::string& prefix : m_prefixes)
        list.texts.push_back(prefix + "*");
    // The pointers are collected only once the texts are complete. They aim into this object's
    // strings, so a copied list would still point into the one it was copied from.
    for (const std::string& text : list.texts)
        list.pointers.push_back(text.c_str());
    list.pointers.push_back(nullptr);
    return list;
}

// ----- Snapshots and differences ---------------------------------------------------------------------

void TakeTicketSnapshot(TicketValueList& list, TicketObject* object, const char* const* paths)
{
    if (!object || !object->enumerateValues)
        return;
    PathPatternSet filter(paths);
    // The filter applies as soon as the first pointer is not null. A list starting with an empty
    // text therefore gives an empty filter, which matches nothing, and the snapshot gets no
    // values. Filter and context live on the stack and are valid only during the enumeration.
    SnapshotContext context { &list, paths && paths[0] ? &filter : nullptr };
    object->enumerateValues(object->user, &SnapshotCallback, &context, "", kTicketEnumerationLimit);
}

// Walks both arrays side by side, one path group at a time. With old paths A, C and new paths B, C
// it emits a removal for A, then B's values, then compares the elements of C. Both sides must be
// sorted by the same bytewise comparison, or a path present in both would be taken for a removal
// and an addition.
void DiffTicketSnapshots(const TicketValueDescriptor* oldValues, const TicketValueDescriptor* newValues,
    std::vector<TicketValueDescriptor>& changes)
{
    // Stands in for a null array, which is what GetDescriptors returns for an empty list. It is
    // static because the loop reads it like any other end entry.
    static const TicketValueDescriptor kEnd {};
    if (!oldValues)
        oldValues = &kEnd;
    if (!newValues)
        newValues = &kEnd;
    size_t o = 0;
    size_t n = 0;
    while (oldValues[o].path || newValues[n].path) {
        if (!newValues[n].path) {
            // One removal with index -1 covers the whole path, however many elements the old group
            // has.
            changes.push_back(Removal(oldValues[o].path, -1));
            o = GroupEnd(oldValues, o);
            continue;
        }
        if (!oldValues[o].path) {
            const size_t end = GroupEnd(newValues, n);
            changes.insert(changes.end(), newValues + n, newValues + end);
            n = end;
            continue;
        }
        // A negative order means the new path is missing from the old side, a positive one that
        // the old path is gone from the new side.
        const int order = PathCompare(newValues[n].path, oldValues[o].path);
        if (order < 0) {
            const size_t end = GroupEnd(newValues, n);
            changes.insert(changes.end(), newValues + n, newValues + end);
            n = end;
        } else if (order > 0) {
            changes.push_back(Removal(oldValues[o].path, -1));
            o = GroupEnd(oldValues, o);
        } else {
            const size_t oldEnd = GroupEnd(oldValues, o);
            const size_t newEnd = GroupEnd(newValues, n);
            DiffSamePath(oldValues, o, oldEnd, newValues, n, newEnd, changes);
            o = oldEnd;
            n = newEnd;
        }
    }
}
