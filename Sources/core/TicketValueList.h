// Ordered lists of ticket values (the snapshots of change sets and the payload of multi-value writes),
// path pattern sets that select paths, and the small numeric helpers of the layout code.
#pragma once

#include "Platform/Palindo/ComInterface.h"

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

bool IsNanOrInfinite(double value);
double RoundHalfAwayFromZero(double value);
int32_t RoundToIntClamped(double value);

class TicketValueList {
public:
    explicit TicketValueList(bool copyMode);
    TicketValueList(const TicketValueList&) = delete;
    TicketValueList& operator=(const TicketValueList&) = delete;

    void Clear();
    // Interns the path and the value (type 2 int, 3 double, 4 text, 5 byte block; type 1 keeps the
    // pointer). A non-finite double is stored as the quiet NaN.
    bool Add(const char* path, int type, const void* value, int index);
    // As delivered by a ticket enumeration: index 0 becomes -1. Outside copy mode only the path and ints
    // are interned; the other entries point at the caller's values.
    void AddFromEnumeration(const char* path, int type, const void* value, int index);
    // The entries followed by an all-zero descriptor, none when empty. With sort the entries are first
    // put into ascending bytewise order of their paths (stable). Valid until the next addition.
    TicketValueDescriptor* GetDescriptors(bool sort);
    size_t Size() const { return m_entries.size(); }

private:
    const char* InternPath(const char* path);

    std::unordered_set<std::string> m_paths;
    std::deque<int32_t> m_ints;
    std::deque<double> m_doubles;
    std::deque<std::string> m_texts;
    std::deque<std::vector<unsigned char>> m_blocks;
    std::vector<TicketValueDescriptor> m_entries;
    bool m_copyMode;
    bool m_sorted = false;
    std::vector<TicketValueDescriptor> m_cache;
};

// A set of exact paths and prefixes ("Path/*" stands for every path beginning with "Path/").
class PathPatternSet {
public:
    PathPatternSet() = default;
    // A null list gives an empty set; a list whose first text is empty removes the following patterns.
    explicit PathPatternSet(const char* const* paths);

    void AddAll(const std::set<std::string>& patterns);
    // An empty set of patterns clears the whole set.
    void RemoveAll(const std::set<std::string>& patterns);
    bool Matches(const char* path) const;
    bool IsEmpty() const { return m_exact.empty() && m_prefixes.empty(); }

    // The exact paths, then each prefix with "*", as a null-terminated list that lives as long as the
    // returned object.
    struct PathList {
        std::vector<std::string> texts;
        std::vector<const char*> pointers;
        const char* const* Get() const { return pointers.data(); }
    };
    PathList ToPathList() const;

private:
    std::set<std::string> m_exact;
    std::set<std::string> m_prefixes;
};

// Adds every value of the ticket object (types 1 to 5) to the list; with a path list whose first text is
// not null, only the paths it matches.
void TakeTicketSnapshot(TicketValueList& list, TicketObject* object, const char* const* paths);

// The descriptors that turn the old snapshot into the new one. Both arrays are in enumeration order
// (paths ascending bytewise, elements ascending) and end with a null path. The result points into both.
void DiffTicketSnapshots(const TicketValueDescriptor* oldValues, const TicketValueDescriptor* newValues,
    std::vector<TicketValueDescriptor>& changes);
