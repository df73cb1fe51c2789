// Lists of things the server keeps under a numeric id and the pages show by name: presets, media, media
// sources, printers.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <vector>

struct IdNamePair {
    IdNamePair() = default;
    IdNamePair(int pairId, const wxString& pairName)
        : id(pairId)
        , name(pairName)
    {
    }

    bool operator==(const IdNamePair& other) const { return id == other.id && name == other.name; }

    int id = 0;
    wxString name;
};

// An ordered list that owns its records: every record is a copy of what was added, so a list assigned from
// another shares nothing with it.
class IdNamePairArray {
public:
    using iterator = std::vector<IdNamePair>::iterator;
    using const_iterator = std::vector<IdNamePair>::const_iterator;

    // Appends count separate copies of the pair; a count of 0 or less adds nothing.
    void Add(const IdNamePair& pair, int count = 1);
    void Add(int id, const wxString& name) { Add(IdNamePair(id, name)); }
    // Drops every record. The list is empty afterwards, so a caller that empties it next finds nothing left.
    void DeleteEntries() { m_records.clear(); }
    void Empty() { m_records.clear(); }
    void Clear() { m_records.clear(); }

    size_t GetCount() const { return m_records.size(); }
    size_t size() const { return m_records.size(); }
    bool IsEmpty() const { return m_records.empty(); }
    bool empty() const { return m_records.empty(); }

    IdNamePair& operator[](size_t index) { return m_records[index]; }
    const IdNamePair& operator[](size_t index) const { return m_records[index]; }
    IdNamePair& Item(size_t index) { return m_records[index]; }
    const IdNamePair& Item(size_t index) const { return m_records[index]; }

    // Index of the first record with that id or that name (names compared exactly); -1 when none.
    int IndexOfId(int id) const;
    int IndexOfName(const wxString& name) const;

    iterator begin() { return m_records.begin(); }
    iterator end() { return m_records.end(); }
    const_iterator begin() const { return m_records.begin(); }
    const_iterator end() const { return m_records.end(); }

private:
    std::vector<IdNamePair> m_records;
};
