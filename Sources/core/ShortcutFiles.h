// Windows shortcuts (.lnk) met on shared folders and in dropped file lists, resolved to the paths they name.
#pragma once

#include <wx/string.h>

#include <cstddef>

// Resolves a Windows shortcut (.lnk) to the path it points to. False and an empty target when the file
// is not a readable shortcut or has no local target. A target longer than targetSize - 1 characters is
// refused too (targetSize 0: no limit).
bool ResolveShortcut(const wxString& linkPath, wxString& target, size_t targetSize = 0);
