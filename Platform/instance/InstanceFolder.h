// The per-user folder that holds the single-instance lock and the hand-over socket, and the
// credentials check of a peer on that socket.
#pragma once

#include <wx/string.h>

namespace Platform {

// The folder only the current user may open: $XDG_RUNTIME_DIR/palindo, else /tmp/palindo-<uid>.
// Created with mode 0700 when missing; an existing folder must be a real directory (no symbolic
// link) owned by the user, and is narrowed to 0700. Empty when no such folder can be had; the
// caller then neither offers nor uses a hand-over socket.
wxString GetInstanceFolder();
// The same folder's path; nothing is created or changed.
wxString InstanceFolderPath();

// True when path is a directory (not a symbolic link) owned by uid with no access for group or others.
bool IsPrivateFolder(const wxString& path, unsigned long uid);

// Makes path a private folder of the current user (creates it with 0700 when missing). False when an
// existing entry is not a directory, is a link, or belongs to someone else.
bool EnsurePrivateFolder(const wxString& path);

// The user id of the process at the other end of a connected Unix-domain socket; -1 when unknown.
long GetPeerUserId(int socketFd);

// The effective user id of this process.
unsigned long GetEffectiveUserId();

} // namespace Platform
