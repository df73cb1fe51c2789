// Preference files (.zpf): everything the preferences dialog edits in one packed file - the server's
// system, workflow, printer and printer-model tickets and a copy of the client's settings - written by
// "Save...", read by "Load..." and kept as presets in the server's Preferences folder.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <vector>

class ComGUIManager;
class PreferencesDialog;
class ServerCommands;
class clSettingsXml;

struct PreferenceFileContext {
    ComGUIManager* ticketAccess = nullptr;
    ServerCommands* serverCommands = nullptr;
    clSettingsXml* settings = nullptr;
    PreferencesDialog* dialog = nullptr; // its panels are committed before and reloaded after
    wxString ticketsFolder; // where the server's ticket files are and the packed files are unpacked
    int productType = 0; // recorded in the file; a file of another product type is refused
};

extern const char* const kPreferenceFileExtension; // "zpf"

// The path with the extension "zpf" (another extension is replaced, a missing one added).
wxString WithPreferenceExtension(const wxString& path);
// "QEL_Palindo_Preferences_" + yymmdd + ".zpf".
wxString DefaultPreferencesFileName(const wxDateTime& when);
// The server's Preferences folder (with trailing separator), empty when there is none.
wxString GetPreferencesFolder(ComGUIManager* access, clSettingsXml* settings);

// Removes what an interrupted save or load left in the Tickets and Preferences folders. Run at start.
void RemovePreferenceFileLeftovers(const wxString& ticketsFolder, const wxString& preferencesFolder);

// Writes the current preferences into target (its extension becomes "zpf"). Empty on success, else the
// message to show; written receives the file written.
wxString WritePreferencesFile(const PreferenceFileContext& context, const wxString& target, wxString* written);

// What reading a file changed beyond the tickets.
struct PreferenceFileRead {
    bool languageChanged = false;
    // The file named places of the machine it was saved on (the hot folder, output folders, work folders): they
    // kept their values here, and `note` says so, translated.
    bool placesKept = false;
    wxString note;
};
// The paths of the server's tickets that name places of a machine: a restore keeps their present values.
extern const char* const kPreferencePlacePaths[4];
// Reads a preference file. A file that is no sound preference file, or one of another product type, is
// refused with a message before anything changes. Empty on success, else the message to show.
wxString ReadPreferencesFile(const PreferenceFileContext& context, const wxString& file, PreferenceFileRead* read);
