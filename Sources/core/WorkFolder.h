// Moving the server's work folder: the user's choice is noted in the settings as "WorkFolderPath" and carried
// out at the next start, before the client connects: the sub-folders are copied to the new place, the system
// ticket is pointed at it and the old sub-folders are removed. A failed move rolls back only what it created.
#pragma once

#include <wx/longlong.h>
#include <wx/string.h>

#include <functional>
#include <vector>

class CLogger;
class clSettingsXml;

struct WorkFolderContext {
    wxString ticketsFolder; // holds SYS_0000.xml, SYS_0002.xml and WRK_0001.xml
    clSettingsXml* settings = nullptr;
    CLogger* logger = nullptr;
    // Free bytes on the drive of a folder; the system's when not set.
    std::function<wxLongLong(const wxString& folder)> freeSpace;
    // Copies one file (overwriting); wxCopyFile when not set.
    std::function<bool(const wxString& from, const wxString& to)> copyFile;
};

// The sub-folders a move carries over, in order.
const std::vector<wxString>& WorkFolderSubFolders();
// The least free space (in bytes) the new drive must have.
constexpr long long kWorkFolderMinFreeBytes = 400000LL * 1024;

// Why a requested folder cannot take the work folder; empty when it can. Checks that it exists and is
// writable, and that it lies neither inside the hot folder nor inside a sub-folder of the old work folder.
wxString CheckWorkFolderTarget(const wxString& newFolder, const wxString& oldFolder, const wxString& hotFolder);

bool CheckWorkFolderMove(const WorkFolderContext& context, wxString& oldPath, wxString& newPath);
// True when the settings ask for the work folder at a place of their own: MoveWorkFolder may then change the
// server's files at this start, so the server must not be started before it.
bool IsWorkFolderMoveAsked(const clSettingsXml& settings);
bool MoveWorkFolder(const WorkFolderContext& context);
bool WriteWorkFolderLayout(const WorkFolderContext& context, const wxString& path);
// Copies the tree; created receives every file and folder the copy made (in the order made), so that a
// failed move can remove exactly those.
bool CopyFolderTree(
    const WorkFolderContext& context, const wxString& source, const wxString& target, std::vector<wxString>* created);
bool DeleteFolderContents(const WorkFolderContext& context, const wxString& folder);

// Path texts as the system ticket stores them.
wxString EncodeTicketPath(const wxString& path);
wxString DecodeTicketPath(const wxString& text);
