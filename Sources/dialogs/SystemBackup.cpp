/*
 * Handles backup and restore in two layers. SaveBackup and RestoreBackup choose the file and show
 * the messages, while WriteSystemBackup and RestoreSystemBackup do the work through the server
 * without dialogs. The caller's BackupFolders carries the last used folders from one call to the
 * next. Cancelling reaches neither the server nor the worker functions, and NoServer is returned
 * without a message.
 */
#include "dialogs/SystemBackup.h"

#include "core/FolderHelpers.h"
#include "core/ServerCommands.h"
#include "core/clTranslator.h"
#include "dialogs/DialogHelpers.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace {

wxString Desktop()
{
    return wxGetHomeDir() + wxFileName::GetPathSeparator() + "Desktop";
}

// The part before the bar is shown to the user; the part after it is the pattern that selects
// files.
wxString BackupFilter()
{
    return Translate("Backup files:") + "(*ZBK)|*.ZBK";
}

// An empty result means Cancel in both branches. A chooser does not receive the style flags.
wxString Choose(wxWindow* parent, const BackupFileChooser& chooser, const wxString& title, const wxString& folder,
    const wxString& name, long style)
{
    if (chooser)
        return chooser(title, folder, name);
    wxFileDialog dialog(parent, title, folder, name, BackupFilter(), style);
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

} // namespace

// 5 March 2024 gives "QEL_Palindo_Backup_240305.ZBK". A second backup on the same day gets the
// same suggestion, which the overwrite prompt in SaveBackup catches if the file is there.
wxString DefaultBackupFileName(const wxDateTime& when)
{
    return "QEL_Palindo_Backup_" + when.Format("%y%m%d.ZBK");
}

wxString WithBackupExtension(const wxString& path)
{
    wxFileName name(path);
    if (!name.HasExt())
        name.SetExt("ZBK");
    return name.GetFullPath();
}

BackupOutcome WriteSystemBackup(
    ServerCommands* commands, const wxString& chosenPath, const wxString& ticketsFolder, BackupFolders& folders)
{
    // The file name is appended directly, so ticketsFolder must end with a separator. The removal
    // comes before the server check and therefore happens even when NoServer is returned.
    const wxString stale = ticketsFolder + "SYS_0002.xml";
    if (wxFileName::FileExists(stale))
        wxRemoveFile(stale);
    const wxString path = WithBackupExtension(chosenPath);
    if (!commands)
        return BackupOutcome::NoServer;
    wxBusyCursor busy;
    // Stored before the server answers, so the folder is remembered after a failed backup too. The
    // flag keeps the drive: "C:\b\x.ZBK" gives "C:\b" on Windows.
    folders.lastBackupFolder = wxFileName(path).GetPath(wxPATH_GET_VOLUME);
    return commands->BackupSystem(path) ? BackupOutcome::Done : BackupOutcome::Failed;
}

// The path is passed on as chosen; unlike the backup, no extension is added.
BackupOutcome RestoreSystemBackup(ServerCommands* commands, const wxString& chosenPath, BackupFolders& folders)
{
    if (!commands)
        return BackupOutcome::NoServer;
    wxBusyCursor busy;
    folders.lastRestoreFolder = wxFileName(chosenPath).GetPath(wxPATH_GET_VOLUME);
    return commands->RestoreSystem(chosenPath) ? BackupOutcome::Done : BackupOutcome::Failed;
}

BackupOutcome SaveBackup(
    wxWindow* parent, ServerCommands* commands, BackupFolders& folders, const BackupFileChooser& chooser)
{
    if (folders.lastBackupFolder.empty())
        folders.lastBackupFolder = Desktop();
    // Lives until the function returns, so it spans the server call and the message boxes as well
    // as the file dialog.
    ModalDialogScope modal;
    const wxString chosen = Choose(parent, chooser, Translate("Save backup file"), folders.lastBackupFolder,
        DefaultBackupFileName(wxDateTime::Now()), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (chosen.empty())
        return BackupOutcome::Cancelled;
    const BackupOutcome outcome = WriteSystemBackup(commands, chosen, GetTicketsFolder(), folders);
    if (outcome == BackupOutcome::Done)
        wxMessageBox(Translate("The backup file was saved successfully."), Translate("QEL Palindo"),
            wxOK | wxICON_INFORMATION, nullptr);
    else if (outcome == BackupOutcome::Failed)
        wxMessageBox(
            Translate("The backup file could not be saved."), Translate("QEL Palindo"), wxOK | wxICON_ERROR, nullptr);
    return outcome;
}

BackupOutcome RestoreBackup(
    wxWindow* parent, ServerCommands* commands, BackupFolders& folders, const BackupFileChooser& chooser)
{
    if (folders.lastRestoreFolder.empty())
        folders.lastRestoreFolder = Desktop();
    ModalDialogScope modal;
    const wxString chosen = Choose(parent, chooser, Translate("Choose a backup file"), folders.lastRestoreFolder,
        wxEmptyString, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (chosen.empty())
        return BackupOutcome::Cancelled;
    const BackupOutcome outcome = RestoreSystemBackup(commands, chosen, folders);
    if (outcome == BackupOutcome::Done)
        wxMessageBox(Translate("To view your restored system workflow, quit and restart the application."),
            Translate("Restore finished"), wxOK | wxICON_INFORMATION, nullptr);
    else if (outcome == BackupOutcome::Failed)
        wxMessageBox(Translate("The backup could not be successfully restored."), Translate("Restore failed"),
            wxOK | wxICON_ERROR, nullptr);
    return outcome;
}
