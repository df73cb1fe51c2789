// The program's folders under the common data folder, folder creation with a writability test, and the
// test that tells a finished file from one still being written.
#pragma once

#include <wx/string.h>

#include <cstdint>

// <common data>/QEL/QEL Palindo (no trailing separator).
wxString GetWorkRootFolder();

// <work root>/Log/ (with trailing separator).
wxString GetLogFolder();

// The server's ticket files: <work root>/Server/Tickets/, or <PALINDO_SERVER_ROOT>/Tickets/ when that is set
// (with trailing separator).
wxString GetTicketsFolder();

// <work root>/Preferences/<user name>; created when missing (a failure is left to the first write). The
// work root and the settings folders are made readable by the user only (0700).
wxString GetUserPreferencesFolder();
// The same path, nothing created.
wxString UserPreferencesFolderPath();

// Makes the folder and every missing folder above it, each new one readable by the user only (0700); folders
// that are there keep their mode (the start narrows the program's own, see below). True when the folder exists
// afterwards.
bool MakePrivateFolderChain(const wxString& folder);

// At start: the program's own folders and files under the data root (the company folder itself and the whole
// product folder) are made the user's alone, folders 0700 and files 0600, however an older version or a copy
// left them; the data root itself stays as its owner made it. The stand-in's work root ("Server") is narrowed
// by the stand-in. Returns the number of entries narrowed.
size_t NarrowProgramFolderModes();

// Creates folder (and its parent when createParent is set, one level each) and, when subFolder is
// given, the sub-folder inside it. True when the last of them exists and is writable.
bool EnsureFolderWritable(const wxString& folder, bool createParent = false, const wxString& subFolder = wxString());

// Files shorter than this are taken as still being written by the server.
constexpr std::uint32_t kUsableFileMinimumSize = 11;

// True for a file of at least 11 bytes. Opening for append creates a missing file (empty), as the
// server's preview writer expects the name to be reserved.
bool IsFileUsable(const wxString& path);

// Size of a usable file (low 32 bits), 0 for a missing or too short one.
std::uint32_t GetUsableFileSize(const wxString& path);

// True when a character other than a-z, A-Z, 0-9, blank, ":", "\" and "/" occurs.
bool HasInvalidPathCharacter(const wxString& text);
