// The modes of the program's own folders and files: readable by the user only. Folders the program makes are
// 0700 and its files 0600 from the start; a tree made by an older version (or copied in) with open modes is
// narrowed to the same at start.
#pragma once

#include <cstddef>
#include <string>

namespace Platform {

struct NarrowedModes {
    size_t narrowed = 0; // entries whose group and other bits were taken away
    size_t failed = 0; // entries that could not be changed (not the user's, or gone meanwhile)
};

// Takes the group and other bits from every folder and file below `folder` (folders 0700, files 0600 or 0700),
// `folder` itself included when `includeFolder`, except the entries named in `skip` directly inside `folder`.
// Symbolic links are never followed nor changed (their targets may lie anywhere); other file systems are not
// entered; at most kMaxEntries entries are looked at.
NarrowedModes NarrowTreeModes(const std::string& folder, bool includeFolder, const std::string& skip = std::string());
constexpr size_t kMaxNarrowedEntries = 1000000;

// The same for one folder or file, nothing below it.
bool NarrowOneMode(const std::string& path);

} // namespace Platform
