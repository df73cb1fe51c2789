// Shortcut resolution and the file-browser reveal, the two helpers that hand paths to the desktop.
#pragma once

#include <wx/string.h>

#include <cstddef>

// Resolves a Windows shortcut (.lnk) to the path it points to. False and an empty target when the file
// is not a readable shortcut or has no local target. A target longer than targetSize - 1 characters is
// refused too (targetSize 0: no limit).
bool ResolveShortcut(const wxString& linkPath, wxString& target, size_t targetSize = 0);

// Opens the file browser: a path ending in a separator that names a folder opens that folder, a path
// that names a file opens its folder with the file selected. Backslashes are taken as separators.
// True when a file browser was started.
bool RevealInExplorer(const wxString& path);

// The path with "\" turned into "/" and repeated separators collapsed.
wxString NormalizeRevealPath(const wxString& path);

// What RevealInExplorer does with a path: nothing, open a folder, or show an item selected in its folder.
struct RevealRequest {
    enum class Kind { None, OpenFolder, SelectItem };
    Kind kind = Kind::None;
    wxString path;
};

// Decides without starting anything: a normalised path ending in "/" that names a folder opens it; one
// that names a file (or a folder without the trailing "/") is shown selected; a path that names nothing
// is tried again with "/" in front.
RevealRequest BuildRevealRequest(const wxString& path);
