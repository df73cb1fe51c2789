/*
 * A move runs in three stages: CheckWorkFolderMove settles both paths or refuses, CopyFolderTree
 * copies sub-folder after sub-folder and notes what it makes, and MoveWorkFolder then either
 * repoints the ticket and clears the old place or undoes the noted list. Nothing is deleted from
 * the old folder until every copy has succeeded. The functions share no ticket object: each loads
 * the XML file it needs and saves it again, so a change has to be saved before another function
 * loads the same ticket. Paths inside the system ticket are encoded, those in the settings are
 * plain.
 */
#include "core/WorkFolder.h"

#include "core/Logger.h"
#include "core/TextEscaping.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"

#include <sys/stat.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

constexpr const char* kSystemTicket = "SYS_0000.xml";
constexpr const char* kStartupTicket = "SYS_0002.xml";
constexpr const char* kWorkflowTicket = "WRK_0001.xml";

// Paths are joined by plain concatenation, so a folder has to pass through here first: "/a"
// becomes "/a/", and "/a/" stays as it is. An empty path stays empty, as a separator alone would
// name the root.
wxString WithSeparator(const wxString& path)
{
    if (path.empty() || wxFileName::IsPathSeparator(path.Last()))
        return path;
    return path + wxFileName::GetPathSeparator();
}

wxString TicketPath(const WorkFolderContext& context, const char* name)
{
    return WithSeparator(context.ticketsFolder) + name;
}

void LogError(const WorkFolderContext& context, const wxString& message)
{
    if (context.logger)
        context.logger->LogError(message);
}

// A failed query counts as 0 bytes, which the caller's minimum then refuses.
wxLongLong FreeSpace(const WorkFolderContext& context, const wxString& folder)
{
    if (context.freeSpace)
        return context.freeSpace(folder);
    wxLongLong free = 0;
    if (!wxGetDiskSpace(folder, nullptr, &free))
        return 0;
    return free;
}

bool CopyOneFile(const WorkFolderContext& context, const wxString& from, const wxString& to)
{
    const bool copied = context.copyFile ? context.copyFile(from, to) : wxCopyFile(from, to, true);
    // A copy takes its source's mode; in the work folder every file is the user's alone.
    if (copied)
        ::chmod(to.fn_str(), 0600);
    return copied;
}

// Only informs the user: when the startup ticket cannot be loaded the text is dropped and the move
// goes on.
void SetStartupText(const WorkFolderContext& context, const wxString& text)
{
    clSettingsXml startup;
    const wxString path = TicketPath(context, kStartupTicket);
    if (!startup.Load(path))
        return;
    startup.SetString("System/Startup/Text1", text);
    startup.SaveAs(path);
}

// Whether inner is folder or lies below it (both with trailing separators, compared as the system does).
bool IsInside(const wxString& inner, const wxString& folder)
{
    if (inner.empty() || folder.empty())
        return false;
    // Both paths are made absolute and end in a separator before the prefix test, so only whole
    // folder names match: "/data/work2/" is not inside "/data/work/", while "/data/work/sub/" is.
    // A folder counts as inside itself.
    wxFileName a = wxFileName::DirName(inner);
    wxFileName b = wxFileName::DirName(folder);
    a.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    b.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    const wxString innerPath = a.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    const wxString folderPath = b.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    return innerPath.StartsWith(folderPath);
}

bool IsWritableFolder(const wxString& folder)
{
    // Creating a file is the test itself. The inner block closes the file before it is removed.
    const wxString probe = WithSeparator(folder) + ".qel-write-probe";
    wxLogNull quiet; // a folder that refuses the probe is the answer, not an error to show
    {
        wxFFile file(probe, "wb");
        if (!file.IsOpened())
            return false;
    }
    wxRemoveFile(probe);
    return true;
}

} // namespace

// Target check, copy and clean-up all walk this list. A name changed here must also change in
// WriteWorkFolderLayout, or the ticket points at a folder that was not carried over.
const std::vector<wxString>& WorkFolderSubFolders()
{
    static const std::vector<wxString> names
        = { "Export", "Output", "Remote", "Temp", "JobFolder", "Backup", "Preview" };
    return names;
}

wxString EncodeTicketPath(const wxString& path)
{
    return wxString::FromUTF8(EscapeString(std::string(path.utf8_str())).c_str());
}

wxString DecodeTicketPath(const wxString& text)
{
    return wxString::FromUTF8(UnescapeString(std::string(text.utf8_str())).c_str());
}

wxString CheckWorkFolderTarget(const wxString& newFolder, const wxString& oldFolder, const wxString& hotFolder)
{
    if (newFolder.empty() || !wxFileName::DirExists(newFolder))
        return Translate("The folder does not exist:") + " " + newFolder;
    // Tested both ways round: neither folder may contain the other, and they may not be the same.
    if (!hotFolder.empty() && (IsInside(newFolder, hotFolder) || IsInside(hotFolder, newFolder)))
        return Translate("The work folder cannot lie inside the hot folder:") + " " + hotFolder;
    // Only the sub-folders are barred, as they are copied and then emptied: a target in
    // "/w/Temp/x" would be copied into itself and deleted with the old "Temp". A target such as
    // "/w/new" passes.
    for (const wxString& name : WorkFolderSubFolders()) {
        if (!oldFolder.empty() && IsInside(newFolder, WithSeparator(oldFolder) + name))
            return Translate("The work folder cannot lie inside the current work folder:") + " " + oldFolder;
    }
    if (!IsWritableFolder(newFolder))
        return Translate("The folder is not writable:") + " " + newFolder;
    return wxString();
}

// True only when files have to be moved; both paths then end in a separator. False also covers the
// cases settled here by rewriting the ticket alone, and the paths may be filled in even then.
bool CheckWorkFolderMove(const WorkFolderContext& context, wxString& oldPath, wxString& newPath)
{
    oldPath.clear();
    newPath.clear();
    if (!context.settings)
        return false;
    clSettingsXml ticket;
    const wxString ticketPath = TicketPath(context, kSystemTicket);
    if (!ticket.Load(ticketPath))
        return false;
    wxString stored;
    ticket.GetString("System/Folders/WorkFolder", &stored, wxString());
    oldPath = stored.empty() ? wxString() : DecodeTicketPath(stored);
    context.settings->GetString("WorkFolderPath", &newPath, wxString());

    // The ticket names no work folder yet, so there is nothing to move from: a wished path is just
    // recorded.
    if (oldPath.empty()) {
        if (!newPath.empty()) {
            ticket.SetString("System/Folders/WorkFolder", EncodeTicketPath(WithSeparator(newPath)));
            ticket.SaveAs(ticketPath);
        }
        return false;
    }
    if (newPath.empty())
        return false;
    oldPath = WithSeparator(oldPath);
    newPath = WithSeparator(newPath);

    // The old folder is gone, so there is nothing to copy and only the ticket is repointed. If the
    // wished folder is missing too, "Work" below the install folder takes its place: "/opt/x"
    // gives "/opt/x/Work/". WriteWorkFolderLayout changes nothing unless the folder it is given
    // exists.
    if (!wxFileName::DirExists(oldPath) && oldPath != newPath) {
        if (!wxFileName::DirExists(newPath)) {
            wxString install;
            ticket.GetString("System/InstallFolder", &install, wxString());
            newPath = WithSeparator(WithSeparator(DecodeTicketPath(install)) + "Work");
        }
        WriteWorkFolderLayout(context, newPath);
        return false;
    }
    if (oldPath.IsSameAs(newPath, false) || !wxFileName::DirExists(oldPath) || !wxFileName::DirExists(newPath))
        return false;
    // A fixed floor of 400000 * 1024 = 409,600,000 bytes; the size of the tree to be copied is not
    // measured.
    if (FreeSpace(context, newPath) < wxLongLong(kWorkFolderMinFreeBytes))
        return false;

    // If this ticket cannot be loaded, hotFolder stays empty and the hot folder test is skipped.
    clSettingsXml workflow;
    wxString hotFolder;
    if (workflow.Load(TicketPath(context, kWorkflowTicket))) {
        workflow.GetString("Workflow/HotFolder", &hotFolder, wxString());
        hotFolder = DecodeTicketPath(hotFolder);
        // A placeholder ("$(JOB)") names a folder of the work folder itself, not a place of its own.
        if (hotFolder.StartsWith("$("))
            hotFolder.clear();
    }
    const wxString problem = CheckWorkFolderTarget(newPath, oldPath, hotFolder);
    if (!problem.empty()) {
        LogError(context, "MoveWorkFolder: " + problem);
        return false;
    }
    return true;
}

bool WriteWorkFolderLayout(const WorkFolderContext& context, const wxString& path)
{
    clSettingsXml ticket;
    const wxString ticketPath = TicketPath(context, kSystemTicket);
    if (!wxFileName::DirExists(path) || !ticket.Load(ticketPath))
        return false;
    const wxString work = EncodeTicketPath(WithSeparator(path));
    const wxString sep = wxFileName::GetPathSeparator();
    // Keys and folder names differ in places: "Job" is "JobFolder" and "Print" is "Output". The
    // nested folders, such as "Remote/In" and "Preview/Thumbnail", are absent from
    // WorkFolderSubFolders because they travel with the folder above them.
    const std::pair<const char*, wxString> layout[] = {
        { "System/Folders/Backup", work + "Backup" },
        { "System/Folders/Export", work + "Export" },
        { "System/Folders/Job", work + "JobFolder" },
        { "System/Folders/Preview", work + "Preview" },
        { "System/Folders/Print", work + "Output" },
        { "System/Folders/RemoteIn", work + "Remote" + sep + "In" },
        { "System/Folders/RemoteOut", work + "Remote" + sep + "Out" },
        { "System/Folders/Temp", work + "Temp" },
        { "System/Folders/Thumbnail", work + "Preview" + sep + "Thumbnail" },
        { "System/Folders/WorkFolder", work },
    };
    for (const auto& [key, value] : layout)
        ticket.SetString(key, value);
    return ticket.SaveAs(ticketPath);
}

// The parent of the target must exist, as Mkdir makes one level only. A folder enters created
// before its contents do, which the rollback relies on; created may be null.
bool CopyFolderTree(const WorkFolderContext& context, const wxString& sourceFolder, const wxString& targetFolder,
    std::vector<wxString>* created)
{
    const wxString source = WithSeparator(sourceFolder);
    const wxString target = WithSeparator(targetFolder);
    if (!wxFileName::DirExists(source))
        return false;
    if (!wxFileName::DirExists(target)) {
        if (!wxFileName::Mkdir(target, 0700))
            return false;
        if (created)
            created->push_back(target);
    }
    wxDir dir(source);
    if (!dir.IsOpened())
        return false;
    bool ok = true;
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name)) {
        const wxString from = source + name;
        const wxString to = target + name;
        if (wxFileName::DirExists(from)) {
            // A folder already present is merged into and not recorded, so a rollback leaves it
            // standing.
            if (!wxFileName::DirExists(to)) {
                if (wxFileName::Mkdir(to, 0700)) {
                    if (created)
                        created->push_back(WithSeparator(to));
                } else {
                    LogError(context, "error moving:" + from);
                }
            }
            // If Mkdir failed above, this call finds no target, tries once more and returns false,
            // which is how the failure reaches ok. After a failure no further file is copied.
            ok = ok && CopyFolderTree(context, from, to, created);
            continue;
        }
        if (!ok)
            continue;
        // A file of the same name in the chosen folder is the user's: it is neither replaced nor removed.
        if (wxFileName::FileExists(to)) {
            LogError(context, "error moving:" + from);
            ok = false;
            continue;
        }
        if (!CopyOneFile(context, from, to)) {
            // The failed file is not in created, so no rollback would find it; it has to go here.
            if (wxFileName::FileExists(to))
                wxRemoveFile(to); // what a failed copy left behind
            LogError(context, "error moving:" + from);
            ok = false;
            continue;
        }
        if (created)
            created->push_back(to);
    }
    return ok;
}

// Empties the folder but leaves it in place for the caller to remove. True means that the folder
// existed, not that everything in it went.
bool DeleteFolderContents(const WorkFolderContext& context, const wxString& folderPath)
{
    if (folderPath.empty())
        return false;
    const wxString folder = WithSeparator(folderPath);
    if (!wxFileName::DirExists(folder))
        return false;
    // The names are gathered and the listing closed first, since deleting entries during a listing
    // can make it skip some.
    std::vector<wxString> entries;
    {
        wxDir dir(folder);
        if (!dir.IsOpened())
            return true;
        wxString name;
        // Hidden entries are included, because a single one left behind would make Rmdir fail.
        for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
             more = dir.GetNext(&name))
            entries.push_back(name);
    }
    for (const wxString& name : entries) {
        const wxString path = folder + name;
        if (wxFileName::DirExists(path)) {
            DeleteFolderContents(context, path);
            if (!wxFileName::Rmdir(path))
                LogError(context, "error deleting:" + path);
        } else {
            wxRemoveFile(path);
        }
    }
    return true;
}

bool IsWorkFolderMoveAsked(const clSettingsXml& settings)
{
    wxString newPath;
    settings.GetString("WorkFolderPath", &newPath, wxString());
    return !newPath.empty();
}

bool MoveWorkFolder(const WorkFolderContext& context)
{
    wxString oldPath;
    wxString newPath;
    // A refusal returns before the setting is removed, so the request stands and is checked again
    // at the next call. Past this point context.settings is not null, as the check refuses without
    // it.
    if (!CheckWorkFolderMove(context, oldPath, newPath))
        return false;
    SetStartupText(context, Translate("Moving workfolder"));

    std::vector<wxString> created;
    bool ok = true;
    for (const wxString& name : WorkFolderSubFolders()) {
        if (!wxFileName::DirExists(oldPath + name))
            continue; // a sub-folder the server never made has nothing to carry over
        if (!CopyFolderTree(context, oldPath + name, newPath + name, &created)) {
            ok = false;
            break;
        }
    }
    if (ok) {
        WriteWorkFolderLayout(context, newPath);
        for (const wxString& name : WorkFolderSubFolders()) {
            DeleteFolderContents(context, oldPath + name);
            wxFileName::Rmdir(oldPath + name);
        }
    } else {
        SetStartupText(context, Translate("Error moving workfolder"));
        // Only what this move made goes again: the chosen folder may hold files of the user's own.
        for (auto it = created.rbegin(); it != created.rend(); ++it) {
            if (wxFileName::DirExists(*it))
                wxFileName::Rmdir(*it);
            else
                wxRemoveFile(*it);
        }
    }
    // The request is dropped after a failure as well, so a failed move is not repeated at the next
    // start.
    context.settings->Remove("WorkFolderPath");
    context.settings->Save();
    return ok;
}
