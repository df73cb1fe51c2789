/*
 * Resolves a shortcut through the platform layer; linkPath and target must be different strings,
 * because target is cleared before linkPath is read.
 */
#include "core/ShortcutFiles.h"

#include "Platform/shortcuts/ShellLink.h"

bool ResolveShortcut(const wxString& linkPath, wxString& target, size_t targetSize)
{
    target.clear();
    wxString resolved;
    if (Platform::ResolveShortcutFile(linkPath, resolved) != Platform::ShortcutStatus::Resolved)
        return false;
    // With targetSize 260, 259 characters pass and 260 are refused.
    if (targetSize != 0 && resolved.length() >= targetSize)
        return false;
    target = resolved;
    return true;
}
