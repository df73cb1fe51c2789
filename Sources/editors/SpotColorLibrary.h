// Reads and writes spot colour library files as lists of spot colour entries. One object serves one load
// or one save.
#pragma once

#include "editors/SpotColorEntry.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>

#include <memory>
#include <string>
#include <vector>

// Puts loaded aliases back to their places in the file, one after the other in file order: the entry of
// names[i] (the first of that name in the list as it stands then) moves to positions[i]; a place before the
// first or past the last entry is taken as the nearest end.
void PlaceSpotAliases(SpotColorEntryArray& list, const wxArrayString& names, const wxArrayInt& positions);

class SpotColorLibrary {
public:
    SpotColorLibrary() = default;
    ~SpotColorLibrary() = default;
    SpotColorLibrary(const SpotColorLibrary&) = delete;
    SpotColorLibrary& operator=(const SpotColorLibrary&) = delete;

    // Fills the records from a library file of either form: 0 (also for a missing or unreadable file, which
    // gives no records), -1 when memory runs out.
    long LoadFile(const char* path);
    // Reads the file as LoadFile does and replaces list's contents with one entry per record, aliases at their
    // file places. The entries are made straight from the file: no records are kept.
    long LoadEntries(const char* path, SpotColorEntryArray& list);
    // Writes the entries as a binary library: 0, -1 for an empty path, else the writer's code.
    long SaveEntries(const char* path, const SpotColorEntryArray& list);

    // The records LoadFile read, in file order: the plain ones, then the aliases.
    const std::vector<std::unique_ptr<SpotColorInfoFrame>>& Records() const { return m_records; }

private:
    int m_writeCount = 0;
    wxArrayInt m_aliasPositions;
    wxArrayString m_aliasNames;
    std::vector<std::unique_ptr<SpotColorInfoFrame>> m_records;
};
