// Windows shortcuts (.lnk): a reader of the shell-link file format that finds the local path a
// shortcut points to. Shortcuts reach us on shared folders and in dropped file lists.
#pragma once

#include <wx/string.h>

#include <string>

namespace Platform {

enum class ShortcutStatus {
    Resolved, // target holds the shortcut's local path
    NotAShortcut, // not a shell-link file (wrong size, header or class id)
    NoLocalTarget, // a shortcut, but to a network path or to an item without a file system path
    Damaged, // a shortcut whose structures point outside the file
    Unreadable, // the file cannot be read
};

// Reads the shell link held in bytes. The target is the link's local base path followed by its common
// path suffix, exactly as stored (a Windows path: "C:\Users\...").
ShortcutStatus ParseShellLink(const std::string& bytes, wxString& target);

// Reads the file at path (at most 1 MiB of it) and parses it as a shell link.
ShortcutStatus ResolveShortcutFile(const wxString& path, wxString& target);

} // namespace Platform
