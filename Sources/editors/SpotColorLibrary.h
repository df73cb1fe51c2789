// Reads and writes spot colour library files as lists of spot colour entries. One object serves one load
// or one save.
#pragma once

#include "editors/SpotColorEntry.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>

#include <memory>
#include <string>
#include <vector>

class SpotColorLibrary {
public:
    SpotColorLibrary() = default;
    ~SpotColorLibrary() = default;
    SpotColorLibrary(const SpotColorLibrary&) = delete;
    SpotColorLibrary& operator=(const SpotColorLibrary&) = delete;

    // Fills the records from a library file of either form: 0 (also for a missing or unreadable file, which
    // gives no records), -1 when memory runs out.
    long LoadFile(const char* path);
    // Loads the file and replaces list's contents with one entry per record, aliases at their file places.
    long LoadEntries(const char* path, SpotColorEntryArray& list);
    // Writes the entries as a binary library: 0, -1 for an empty path, else the writer's code.
    long SaveEntries(const char* path, const SpotColorEntryArray& list);

    // The records in file order: the plain ones, then the aliases.
    const std::vector<std::unique_ptr<SpotColorInfoFrame>>& Records() const { return m_records; }

private:
    int m_writeCount = 0;
    wxArrayInt m_aliasPositions;
    wxArrayString m_aliasNames;
    std::vector<std::unique_ptr<SpotColorInfoFrame>> m_records;
};
