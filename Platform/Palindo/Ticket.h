// One ticket of the stand-in server: a tree of typed values addressed by a "/"-separated path and an index.
// Values are kept in ascending bytewise order of their paths, elements of an array in ascending index.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Palindo {

// Value types as they travel over the interface records.
enum ValueType : int {
    kTypeNone = 0,
    kTypePointer = 1,
    kTypeInt = 2,
    kTypeDouble = 3,
    kTypeString = 4,
    kTypeBytes = 5,
    kTypeCount = 6,
};

// One stored element. Strings and byte blocks live in `text`.
struct TicketElement {
    int type = kTypeNone;
    int32_t i = 0;
    double d = 0.0;
    std::string text;
    void* pointer = nullptr;

    static TicketElement Int(int32_t value);
    static TicketElement Double(double value);
    static TicketElement String(std::string value);
    static TicketElement Bytes(std::string value);
    static TicketElement Pointer(void* value);

    // Pointer to the payload in the form the records hand out (int, double, NUL-terminated text, bytes).
    const void* Payload() const;
    bool operator==(const TicketElement& other) const;
    bool operator!=(const TicketElement& other) const { return !(*this == other); }
};

// An array value; a plain value is an array of one element. Holes (elements never written) stay empty.
using TicketValue = std::vector<std::optional<TicketElement>>;

// Called for every stored element: path, element, index. Return false to stop.
using TicketVisitor = std::function<bool(const std::string&, const TicketElement&, int)>;
// Called for every value: path, elements (holes empty).
using TicketValueVisitor = std::function<void(const std::string&, const TicketValue&)>;
// The elements of one value as the change notifications carry them: (index, element), holes left out.
using TicketElementList = std::vector<std::pair<int, TicketElement>>;

// The values are kept compactly: the keys of the elements (path number, index, type) in one run ordered by path
// number and index, with the path numbers once more in bytewise path order for enumeration, and beside them one
// 8-byte payload per element; the paths kept once for the whole process (TicketPaths.h), texts and byte blocks in
// one buffer per ticket. The keys and the path order form the ticket's layout, which tickets holding the same
// elements (jobs mostly do) share: a ticket keeps only its payloads and texts, and copies the layout before it
// changes it. A read looks the path's number up without a lock and finds the element by a binary search on
// numbers, without allocating; elements are handed out as copies.
class Ticket {
public:
    // Reads one element. Index -1 reads element 0 (a plain value). Empty when missing.
    std::optional<TicketElement> Get(std::string_view path, int index) const;
    // The same into `out`, whose text keeps its room from read to read; false (and `out` untouched) when missing.
    bool Read(std::string_view path, int index, TicketElement& out) const;
    // Number of elements of an array value (holes counted up to the last element), 0 when missing.
    int Count(std::string_view path) const;
    bool Has(std::string_view path) const;
    // The element's type and, for a number, its value, without copying a text; false when missing.
    bool ReadNumber(std::string_view path, int index, int& type, int32_t& integer, double& number) const;
    // True when the element exists (index -1: element 0).
    bool HasElement(std::string_view path, int index) const;

    // Writes one element; index -1 replaces the whole value. Returns false for an index below -1, for a
    // path that is not valid (IsValidTicketPath) and for an element that cannot be kept.
    bool Set(std::string_view path, int index, const TicketElement& element);
    // Removes the whole value (index -1) or one element; a removed last element shortens the array.
    bool Remove(std::string_view path, int index);
    void Clear();
    bool Empty() const { return m_values.empty(); }
    // Number of values (paths).
    size_t Size() const;

    // Enumerates in bytewise path order, elements by ascending index; holes are skipped.
    void Enumerate(const TicketVisitor& visitor) const { EnumerateFrom(std::string_view(), visitor); }
    // The same from the first path not before `start`.
    void EnumerateFrom(std::string_view start, const TicketVisitor& visitor) const;
    // Every value in path order, as a whole.
    void ForEachValue(const TicketValueVisitor& visitor) const;
    // Copies the values matching `patterns` (all when empty) from `source`; with `replace` this ticket is
    // emptied first. A pattern ending in "*" matches every path that begins with the text before it.
    void CopyFrom(const Ticket& source, const std::vector<std::string>& patterns, bool replace);

    // One value as a whole, empty when missing.
    std::optional<TicketValue> Value(std::string_view path) const;
    // The elements of one value into `out` (emptied when missing); the elements already in `out` keep
    // their room, so that a caller reusing the list does not allocate. Returns the path's process-wide number
    // (TicketPaths.h) as the look-up found it, kNoTicketPath when it found none.
    uint32_t ReadValue(std::string_view path, TicketElementList& out) const;
    // True when both tickets hold the same elements under `path` (or neither holds it).
    bool SameValue(std::string_view path, const Ticket& other) const;
    // Gives back the room kept for growth (after loading).
    void ShrinkToFit();
    // The layout (the elements' paths, indexes and types, and the path order), shared between tickets that hold
    // the same elements (tickets read from one folder mostly do): UseLayout takes `layout` over when it is
    // exactly this ticket's.
    struct Layout;
    using SharedLayout = std::shared_ptr<Layout>;
    const SharedLayout& LayoutOf() const { return m_layout; }
    void UseLayout(const SharedLayout& layout);
    // True when both tickets use one layout (for tests and measurements).
    bool SharesLayoutWith(const Ticket& other) const { return m_layout && m_layout == other.m_layout; }

    // The compact form the store's cache keeps: the slots, the path order and the texts as they are held, each
    // path number replaced by `toCache[number]`, since numbers are only valid in one process. False (nothing
    // appended) for a ticket that has a pointer value, which no file holds, or a path `toCache` does not map.
    bool AppendCompact(std::string& out, const std::vector<uint32_t>& toCache) const;
    // Reads one ticket AppendCompact wrote from the front of `bytes` (which then starts after it), the cache's
    // path numbers mapped through `fromCache`; `rank` gives each cache number's place in bytewise path order.
    // `layout` carries the previous ticket's layout in and this one's out, so that equal layouts are shared.
    // False, with the ticket empty, for bytes that are not a valid ticket.
    bool ReadCompact(std::string_view& bytes, const std::vector<uint32_t>& fromCache, const std::vector<uint32_t>& rank,
        SharedLayout& layout);

    bool operator==(const Ticket& other) const;
    bool operator!=(const Ticket& other) const { return !(*this == other); }

    // One element's key: path number, index and type packed.
    struct Key {
        uint32_t path = 0;
        uint32_t indexAndType = 0; // index << 8 | type

        int Index() const { return static_cast<int>(indexAndType >> 8); }
        int Type() const { return static_cast<int>(indexAndType & 0xFF); }
        bool operator==(const Key& other) const { return path == other.path && indexAndType == other.indexAndType; }
    };
    // One element's payload (texts by offset and size in m_text).
    union Payload {
        int32_t i;
        double d;
        void* pointer;
        struct {
            uint32_t offset;
            uint32_t size;
        } text;
    };

public:
    struct Layout {
        std::vector<Key> keys; // by path number, then index; one per payload
        std::vector<uint32_t> order; // the path numbers of the values in bytewise path order
    };

private:
    struct Run {
        size_t first = 0;
        size_t end = 0;
        bool Empty() const { return first == end; }
        size_t Size() const { return end - first; }
    };
    const std::vector<Key>& Keys() const;
    Run RunOf(uint32_t path) const; // the elements of one path (empty at the place it would go)
    Run RunOf(std::string_view path) const;
    size_t Find(std::string_view path, int index) const; // the element's position, or the element count
    size_t OrderLowerBound(std::string_view path) const; // in the order: first path not before `path`
    const std::vector<uint32_t>& Order() const;
    // The layout to change: made when there is none, copied first when another ticket shares it.
    Layout& LayoutToChange();
    void AddToOrder(uint32_t path);
    void RemoveFromOrder(uint32_t path);
    void InsertElement(size_t at, Key key);
    void StoreElement(size_t slot, const TicketElement& element);
    void LoadElement(size_t slot, TicketElement& out) const;
    void ReleaseText(size_t slot);
    void EraseSlots(size_t first, size_t last);
    void CopyRun(const Ticket& source, uint32_t path);
    void CompactText();
    void CompactTextIfWasteful();
    std::string_view TextOf(size_t slot) const;

    // Changed only while this ticket is its one owner, else copied first; null or empty when there are no values.
    SharedLayout m_layout;
    std::vector<Payload> m_values; // one per key of the layout
    std::string m_text; // texts and byte blocks, each followed by a NUL
    size_t m_unusedText = 0; // bytes of m_text no slot points at any more
};

// True for a path of one or more "/"-separated segments, none of them empty: the ticket files store a path
// as one element per segment, so "/A", "A/" or "A//B" would not read back as they were written.
bool IsValidTicketPath(std::string_view path);

// True when the path matches one of the patterns (exact, or prefix for a pattern ending in "*").
bool MatchesPathPatterns(const std::string& path, const std::vector<std::string>& patterns);

// Converts a stored element to the asked type where that is lossless enough for the client: int and
// double convert both ways; strings and byte blocks only to themselves. Returns false when not possible.
bool ConvertElement(const TicketElement& element, int askedType, TicketElement& out);

} // namespace Palindo
