// System backup and restore through the server: the client asks for a file, has the server write or read
// the backup and reports the outcome. The menu commands of the main window call SaveBackup and RestoreBackup.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <functional>

class ServerCommands;
class wxWindow;

// The folders the backup and restore dialogs start in; the Desktop until a file was chosen.
struct BackupFolders {
    wxString lastBackupFolder;
    wxString lastRestoreFolder;
};

enum class BackupOutcome { Cancelled, NoServer, Done, Failed };

// "QEL_Palindo_Backup_" + yymmdd + ".ZBK".
wxString DefaultBackupFileName(const wxDateTime& when);
// A path without an extension gets "ZBK"; a typed extension stays.
wxString WithBackupExtension(const wxString& path);

// The work after the file was chosen (no dialogs): the stale startup ticket goes, the server writes the
// backup, the folder is remembered.
BackupOutcome WriteSystemBackup(
    ServerCommands* commands, const wxString& chosenPath, const wxString& ticketsFolder, BackupFolders& folders);
BackupOutcome RestoreSystemBackup(ServerCommands* commands, const wxString& chosenPath, BackupFolders& folders);

// The whole commands, with their file dialogs and messages. chooser replaces the file dialog in tests
// (returns the chosen path, empty for Cancel).
using BackupFileChooser = std::function<wxString(const wxString& title, const wxString& folder, const wxString& name)>;
BackupOutcome SaveBackup(
    wxWindow* parent, ServerCommands* commands, BackupFolders& folders, const BackupFileChooser& chooser = {});
BackupOutcome RestoreBackup(
    wxWindow* parent, ServerCommands* commands, BackupFolders& folders, const BackupFileChooser& chooser = {});
