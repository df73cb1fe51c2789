// The file-browser reveal: shows a file or folder that a path names in the desktop's file browser.
#pragma once

#include <wx/string.h>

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
