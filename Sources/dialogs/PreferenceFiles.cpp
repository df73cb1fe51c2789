/*
 * Packs the server's tickets and a trimmed copy of the client settings into one file, and applies
 * such a file again. Both directions go through the tickets folder: members lie there as loose
 * files between the archive and the ticket access, and are deleted at the end. Writing first
 * commits the dialog's changed pages and flushes the tickets, so the archive holds what the user
 * sees. Reading unpacks, strips machine folders, restores the tickets, copies selected settings
 * and then reloads the dialog's pages. An empty returned string means success, otherwise it is the
 * message to show.
 */
#include "dialogs/PreferenceFiles.h"

#include "Platform/backup/PreferencePack.h"
#include "core/ComGUIManager.h"
#include "core/LoginSettings.h"
#include "core/ServerCommands.h"
#include "core/clLanguageSettings.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"
#include "dialogs/PreferenceMembers.h"
#include "dialogs/PreferencesDialog.h"
#include "properties/PropertiesGeneral.h"
#include "properties/PropertiesPanel.h"
#include "xml/QELXmlDocument.h"
#include "xml/QELXmlNode.h"

#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <algorithm>
#include <utility>

const char* const kPreferenceFileExtension = "zpf";

// Each path is walked from the ticket's root element, so the root's own name is not part of it;
// the last segment names the element that goes.
const char* const kPreferencePlacePaths[4]
    = { "Workflow/HotFolder", "Process/OutputFilePath", "System/InstallFolder", "System/Folders" };

namespace {

// Handed over as a bare pointer without a count, so the closing nullptr has to stay as the end
// mark.
const char* const kSystemRestorePaths[] = { "System/UsePANTONE_PLUSSpotColorTable", "System/SpotColorTable", nullptr };

// An empty path stays empty: adding a separator would turn "no folder" into the root folder.
wxString WithSeparator(const wxString& path)
{
    if (path.empty() || wxFileName::IsPathSeparator(path.Last()))
        return path;
    return path + wxFileName::GetPathSeparator();
}

// Callers may name files that are already gone, such as the settings copy, which is deleted once
// it has been read; the test lets those pass quietly.
void RemoveIfFile(const wxString& path)
{
    if (wxFileName::FileExists(path))
        wxRemoveFile(path);
}

// Takes the places (kPreferencePlacePaths) out of an unpacked ticket, so that restoring it leaves them as they
// are: a preference file brings settings, not the folders of the machine it came from (a hot folder pointed
// anywhere would take every file there into jobs). True when the ticket named any.
bool RemovePlaces(const wxString& path)
{
    QELXmlDocument document;
    // A member that cannot be parsed is left as it is and counts as naming no places.
    if (!document.LoadFile(path) || !document.GetRoot())
        return false;
    bool removed = false;
    for (const char* place : kPreferencePlacePaths) {
        QELXmlNode* parent = document.GetRoot();
        const wxArrayString segments = wxSplit(place, '/');
        // For "System/InstallFolder" the first pass steps from the root to System, the second
        // removes every InstallFolder below it. A ticket without the outer element ends the walk
        // with a null parent, so the one list fits every kind of ticket.
        for (size_t i = 0; parent != nullptr && i < segments.size(); ++i) {
            if (i + 1 < segments.size()) {
                parent = FindChildElement(parent, segments[i], false);
                continue;
            }
            // An array is a run of siblings of the same name: every one goes.
            while (QELXmlNode* node = FindChildElement(parent, segments[i], false)) {
                // The node is detached before it is deleted, and the next search starts again from
                // the parent, so no freed node is reached.
                parent->RemoveChild(node);
                delete node;
                removed = true;
            }
        }
    }
    // The file is rewritten only when something was taken out of it.
    return removed && document.Save(path, 0600);
}

void CommitPanels(PreferencesDialog* dialog)
{
    if (!dialog)
        return;
    // The list has a null entry for each page that has not been built yet; such a page has no
    // edits to commit.
    for (PropertiesPanel* panel : dialog->GetPanels()) {
        if (panel && panel->IsModified())
            panel->Save();
    }
}

// The settings copy that travels in the file: the pending work folder is noted, passwords never travel.
bool WriteSettingsCopy(const PreferenceFileContext& context, const wxString& copyPath)
{
    clSettingsXml* settings = context.settings;
    // The copy is made from the file on disk, so the values in memory have to be written there
    // first.
    settings->Save();
    if (!wxFileName::FileExists(settings->GetFilePath()))
        return false;
    if (!wxCopyFile(settings->GetFilePath(), copyPath, true))
        return false;
    clSettingsXml copy;
    if (!copy.Load(copyPath))
        return false;
    // Only the copy receives the pending folder; the live settings keep their value until the
    // panel itself is saved.
    if (context.dialog && context.dialog->GetGeneralPanel())
        copy.SetString("WorkFolderPath", context.dialog->GetGeneralPanel()->GetWorkFolderPath());
    // Removed from the separate copy object, so the live settings keep their passwords. This has
    // to come before SaveAs, which writes the file that is packed.
    copy.Remove(kLoginPasswordKey);
    copy.Remove(kLoginDefaultPasswordKey);
    return copy.SaveAs(copyPath);
}

// Ok gives an empty string, so a caller can return the result directly as its own success value.
// The other results give a translated sentence with the file's path on a second line.
wxString MessageFor(Platform::PackResult result, const wxString& file)
{
    using Platform::PackResult;
    wxString text;
    switch (result) {
    case PackResult::Ok:
        return wxString();
    case PackResult::NotAnArchive:
        text = Translate("The file is not a preferences file:");
        break;
    case PackResult::Damaged:
    case PackResult::TooLarge:
        text = Translate("The preferences file is damaged or incomplete:");
        break;
    case PackResult::BadName:
        text = Translate("The preferences file holds names that are not allowed:");
        break;
    case PackResult::NotAMember:
        text = Translate("The preferences file holds files that do not belong in a preferences file:");
        break;
    case PackResult::WrongKind:
        text = Translate("A file in the preferences file is not what its name says:");
        break;
    case PackResult::OtherProduct:
        text = Translate("The preferences file was saved for another product type:");
        break;
    case PackResult::NothingToPack:
    case PackResult::WriteFailed:
        text = Translate("The preferences file could not be written:");
        break;
    }
    return text + "\n" + file;
}

// Takes over a fixed choice of keys instead of the whole file, so that a setting not named here
// keeps its live value. A new setting that should travel needs its own pair of lines.
void CopySettingsFromFile(const PreferenceFileContext& context, const wxString& copyPath, PreferenceFileRead& read)
{
    clSettingsXml copy;
    const bool loaded = copy.Load(copyPath);
    if (loaded) {
        clSettingsXml* live = context.settings;
        const long system = GetSystemLanguageId();
        // Both language values start from the system's language, so a missing key counts as that
        // language. With 7 in the live settings and 9 in the file, 9 is stored and languageChanged
        // becomes true.
        long before = system;
        live->GetLong("LanguageSelected", &before, system);
        long language = system;
        copy.GetLong("LanguageSelected", &language, system);
        live->SetLong("LanguageSelected", language);
        read.languageChanged = language != before;
        int unit = 0;
        copy.GetLocalUnitMeasure(&unit);
        live->SetLong("LocalUnitMeasure", unit);
        long value = 0;
        copy.GetLong("MonitorProfileType", &value, 0);
        live->SetLong("MonitorProfileType", value);
        copy.GetLong("ColorThemeType", &value, 1);
        live->SetLong("ColorThemeType", value);
        copy.GetLong("JobListColumn/PreviewSize", &value, 0);
        live->SetLong("JobListColumn/PreviewSize", value);
        bool flag = false;
        copy.GetBool("ShowProductSelectionDialog", &flag, false);
        live->SetBool("ShowProductSelectionDialog", flag);
        wxString text;
        // The custom monitor profile's path is a place of the machine the file came from: it stays as it is.
        if (copy.GetString("MonitorProfileCustomPath", &text, wxString()) && !text.empty())
            read.placesKept = true;
    }
    // Deleted whether or not it could be loaded.
    RemoveIfFile(copyPath);
}

} // namespace

void RemovePreferenceFileLeftovers(const wxString& ticketsFolder, const wxString& preferencesFolder)
{
    if (!ticketsFolder.empty())
        Platform::RemovePackLeftovers(ticketsFolder);
    // A length of one is a bare separator, the root folder, which must not be searched for
    // leftovers.
    if (preferencesFolder.length() > 1)
        Platform::RemovePackLeftovers(preferencesFolder);
}

wxString WithPreferenceExtension(const wxString& path)
{
    wxFileName name(path);
    // The comparison is case-sensitive: "a.ZPF" becomes "a.zpf", just as "a.v2" does.
    if (name.GetExt() != kPreferenceFileExtension)
        name.SetExt(kPreferenceFileExtension);
    return name.GetFullPath();
}

wxString DefaultPreferencesFileName(const wxDateTime& when)
{
    // For 5 March 2024 the name ends in "240305.zpf".
    return "QEL_Palindo_Preferences_" + when.Format("%y%m%d.zpf");
}

wxString GetPreferencesFolder(ComGUIManager* access, clSettingsXml* settings)
{
    wxString folder;
    const wxString sep = wxFileName::GetPathSeparator();
    // An install folder "/opt/q" gives "/opt/q/Preferences/". Without ticket access, the folder of
    // the settings file is used instead.
    if (access)
        folder = access->GetTicketString(kTicketKindSystem, 0, "System/InstallFolder", sep) + sep + "Preferences" + sep;
    else if (settings)
        folder = WithSeparator(settings->GetDirectory());
    return folder.length() <= 1 ? wxString() : folder;
}

wxString WritePreferencesFile(const PreferenceFileContext& context, const wxString& target, wxString* written)
{
    const wxString folder = WithSeparator(context.ticketsFolder);
    const wxString path = WithPreferenceExtension(target);
    // Set before the first check, so the caller learns the final path on failure too.
    if (written)
        *written = path;
    // Checked before the panels are committed, so an unusable target leaves the settings and
    // tickets untouched.
    if (!wxFileName(path).IsOk() || wxFileName(path).GetName().empty())
        return MessageFor(Platform::PackResult::WriteFailed, path);
    CommitPanels(context.dialog);
    if (context.serverCommands)
        context.serverCommands->FlushTickets();

    std::vector<wxString> names;
    if (context.ticketAccess) {
        for (const PreferenceTicket& ticket : kPreferenceTickets) {
            wxString name;
            // With false the call backs the ticket up and reports the name of its file; an empty
            // name means there is nothing to pack for this ticket.
            context.ticketAccess->BackupOrRestorePresetTicket(false, ticket.kind, ticket.number, name, nullptr);
            if (!name.empty())
                names.push_back(name);
        }
    }
    if (context.settings && wxFileName::DirExists(folder)) {
        const wxString copyName = clSettingsXml::kFileName;
        if (WriteSettingsCopy(context, folder + copyName))
            names.push_back(copyName);
    }
    const Platform::PackResult result
        = Platform::WritePalindoPreferences(path, names, context.ticketsFolder, context.productType);
    // The loose files were only needed for packing and go whatever the result was.
    for (const wxString& name : names)
        RemoveIfFile(folder + name);
    return MessageFor(result, path);
}

wxString ReadPreferencesFile(const PreferenceFileContext& context, const wxString& file, PreferenceFileRead* read)
{
    PreferenceFileRead local;
    // A caller that passes no read still needs the flags collected for the steps below, hence the
    // local stand-by. The reset drops what an earlier read left in the caller's object.
    PreferenceFileRead& result = read ? *read : local;
    result = PreferenceFileRead();
    const wxString folder = WithSeparator(context.ticketsFolder);
    if (!wxFileName::DirExists(folder))
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    std::vector<wxString> unpacked;
    // The member list limits the archive to 8 entries (seven tickets and the settings copy), 4 MiB
    // for each and 16 MiB together.
    const Platform::PackResult unpack
        = Platform::ReadPalindoPreferences(file, folder, context.productType, PreferenceFileMembers(), &unpacked);
    if (unpack != Platform::PackResult::Ok)
        return MessageFor(unpack, file);

    // Has to run before the restore below, which would otherwise apply the folders too. The
    // settings copy is passed over, as its places are handled where its keys are copied.
    for (const wxString& name : unpacked) {
        if (name != clSettingsXml::kFileName && RemovePlaces(folder + name))
            result.placesKept = true;
    }
    if (context.ticketAccess) {
        for (const PreferenceTicket& ticket : kPreferenceTickets) {
            wxString name;
            // Of the system ticket only the spot colour table entries are restored; the other
            // kinds pass no path list.
            const char* const* paths = ticket.kind == kTicketKindSystem ? kSystemRestorePaths : nullptr;
            context.ticketAccess->BackupOrRestorePresetTicket(true, ticket.kind, ticket.number, name, paths);
        }
    }
    const wxString copyPath = folder + clSettingsXml::kFileName;
    if (context.settings)
        CopySettingsFromFile(context, copyPath, result);
    // A ticket that could not be applied (a printer model that is not the printer's) keeps its server value; no
    // unpacked member is left beside the live tickets.
    for (const wxString& name : unpacked)
        RemoveIfFile(folder + name);
    if (result.placesKept)
        result.note
            = Translate("The folders and paths of this computer were kept; the preferences file did not change them.");

    if (PreferencesDialog* dialog = context.dialog) {
        PropertiesGeneral* general = dialog->GetGeneralPanel();
        // Read before LoadPanels, which reloads the page and with it the check box; the note needs
        // the state from before.
        const bool pantoneBefore = general && general->IsPantonePlusLibraryChecked();
        dialog->LoadPanels();
        if (general)
            general->ShowRestartNotes(result.languageChanged, false, false, pantoneBefore);
    }
    return wxString();
}
