// One ticket of the stand-in server: a tree of typed values addressed by a "/"-separated path and an index.
// Values are kept in ascending bytewise order of their paths, elements of an array in ascending index.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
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

class Ticket {
public:
    // Reads one element. Index -1 reads element 0 (a plain value). Returns nullptr when missing.
    const TicketElement* Get(std::string_view path, int index) const;
    // Number of elements of an array value (holes counted up to the last element), 0 when missing.
    int Count(std::string_view path) const;
    bool Has(std::string_view path) const { return m_values.find(path) != m_values.end(); }

    // Writes one element; index -1 replaces the whole value. Returns false for an index below -1 and for a
    // path that is not valid (IsValidTicketPath).
    bool Set(const std::string& path, int index, const TicketElement& element);
    // Removes the whole value (index -1) or one element; a removed last element shortens the array.
    bool Remove(std::string_view path, int index);
    void Clear() { m_values.clear(); }
    bool Empty() const { return m_values.empty(); }
    size_t Size() const { return m_values.size(); }

    // Enumerates in bytewise path order, elements by ascending index; holes are skipped.
    void Enumerate(const TicketVisitor& visitor) const;
    // Copies the values matching `patterns` (all when empty) from `source`; with `replace` this ticket is
    // emptied first. A pattern ending in "*" matches every path that begins with the text before it.
    void CopyFrom(const Ticket& source, const std::vector<std::string>& patterns, bool replace);

    const TicketValue* Value(std::string_view path) const;
    using ValueMap = std::map<std::string, TicketValue, std::less<>>;
    const ValueMap& Values() const { return m_values; }
    bool operator==(const Ticket& other) const { return m_values == other.m_values; }

private:
    ValueMap m_values; // std::string orders bytewise (char_traits<char> compares as unsigned char)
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
