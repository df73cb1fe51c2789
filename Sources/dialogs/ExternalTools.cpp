/*
 * Finds and opens things outside the program: help documents, web addresses and the separate
 * profile tool. The functions that start something return an empty text when there is nothing to
 * report and otherwise a translated message for the user. An opener can also fail after it has
 * started; DocumentOpener passes such a late failure from the opener's thread to the GUI thread
 * through a shared Link that may outlive it.
 */
#include "dialogs/ExternalTools.h"

#include "Platform/launcher/DesktopLauncher.h"
#include "core/clLanguageSettings.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"

#include <wx/app.h>
#include <wx/filename.h>

#include <mutex>
#include <string>

namespace {

struct LanguageFolder {
    long id;
    const char* folder;
};
const LanguageFolder kLanguageFolders[] = { { 1025, "Arabic" }, { 1026, "Bulgarian" }, { 1028, "Chinese Traditional" },
    { 1029, "Czech" }, { 1030, "Danish" }, { 1031, "German" }, { 1032, "Greek" }, { 1035, "Finnish" },
    { 1036, "French" }, { 1037, "Hebrew" }, { 1038, "Hungarian" }, { 1039, "Icelandic" }, { 1040, "Italian" },
    { 1041, "Japanese" }, { 1042, "Korean" }, { 1043, "Dutch" }, { 1044, "Norwegian" }, { 1045, "Polish" },
    { 1048, "Romanian" }, { 1049, "Russian" }, { 1050, "Croatian" }, { 1053, "Swedish" }, { 1055, "Turkish" },
    { 1060, "Slovenian" }, { 2052, "Chinese Simplified" }, { 2070, "Portuguese" }, { 3082, "Spanish" } };

constexpr const char* kDefaultProductAddress = "https://www.vandelheim.example/palindo";
constexpr const char* kDefaultSupportAddress = "https://support.vandelheim.example/palindo";

// For "German" this gives "<program folder>/../Documentation/German/index.html"; the "what's new"
// PDF carries the language in its file name too.
wxString DocumentPath(const wxString& programFolder, const wxString& language, int command)
{
    const wxString sep = wxFileName::GetPathSeparator();
    const wxString folder = programFolder + sep + ".." + sep + "Documentation" + sep + language + sep;
    if (command == kHelpWhatsNew)
        return folder + "QEL Palindo 4.5_" + language + ".pdf";
    return folder + "index.html";
}

wxString ReadAddress(clSettingsXml* settings, const char* key, const char* fallback)
{
    wxString address = fallback;
    if (settings)
        settings->GetString(key, &address, fallback);
    return address;
}

} // namespace

wxString DocumentationLanguageFolder(long languageId)
{
    // The whole id has to match: 1031 finds "German", while an unlisted id such as 3079 gets
    // "English".
    for (const LanguageFolder& entry : kLanguageFolders) {
        if (entry.id == languageId)
            return entry.folder;
    }
    return "English";
}

long UserInterfaceLanguage(clSettingsXml* settings)
{
    long language = 0;
    if (settings)
        settings->GetLong("LanguageSelected", &language, 0);
    // Both 0 (also the result without settings) and -1 mean that no language was chosen, so the
    // system's is used.
    return (language == -1 || language == 0) ? GetSystemLanguageId() : language;
}

// chosen stays empty when neither file exists, while primary and fallback still tell which paths
// were tried. For an English interface the two are the same.
DocumentChoice FindHelpDocument(const wxString& programFolder, long languageId, int command)
{
    DocumentChoice choice;
    choice.primary = DocumentPath(programFolder, DocumentationLanguageFolder(languageId), command);
    choice.fallback = DocumentPath(programFolder, "English", command);
    if (wxFileName::FileExists(choice.primary))
        choice.chosen = choice.primary;
    else if (wxFileName::FileExists(choice.fallback))
        choice.chosen = choice.fallback;
    return choice;
}

wxString ProductWebAddress(clSettingsXml* settings)
{
    return ReadAddress(settings, "ProductWebAddress", kDefaultProductAddress);
}

wxString SupportWebAddress(clSettingsXml* settings)
{
    return ReadAddress(settings, "SupportWebAddress", kDefaultSupportAddress);
}

wxString OpenDocumentWith(const wxString& extension, const wxString& pathOrAddress, const DocumentLauncher& launch,
    const OpenerEnded& ended)
{
    // A launcher passed in needs no xdg-open, so the check is made only for the platform's own way
    // of opening.
    if (!launch && !Platform::FindProgram("xdg-open"))
        return Translate("Impossible to determine the file type for extension. Please edit your MIME types.") + "\n"
            + pathOrAddress;
    wxString target = pathOrAddress;
    // Web pages are handed over as addresses; a local page keeps its path.
    if (extension == "html" && target.StartsWith("file://"))
        target.Replace("file://", wxEmptyString);
    // ended goes to the platform opener only; a launcher passed in never calls it.
    const bool started = launch ? launch(target) : Platform::OpenWithDefaultApplication(target, ended);
    if (!started)
        return Translate("File could not be opened or executed:") + " ..." + pathOrAddress;
    return wxString();
}

// What the opener's thread shares with the window's opener: whether the window still takes reports.
struct DocumentOpener::Link {
    std::mutex lock;
    bool open = true; // written on the GUI thread only
    Failed failed;
};

DocumentOpener::DocumentOpener(Failed failed)
    : m_link(std::make_shared<Link>())
{
    m_link->failed = std::move(failed);
}

DocumentOpener::~DocumentOpener()
{
    // Waits for a report that is just being queued. Once open is false no further one is queued,
    // and those already waiting drop out at their own check.
    std::lock_guard<std::mutex> hold(m_link->lock);
    m_link->open = false;
}

wxString DocumentOpener::Open(const wxString& extension, const wxString& pathOrAddress)
{
    // The report crosses threads as plain bytes.
    const std::string target = pathOrAddress.utf8_string();
    // The callback holds the Link and not this object, because the opener may end after the
    // DocumentOpener is gone.
    const std::shared_ptr<Link> link = m_link;
    const auto ended = [link, target](int exitCode) {
        if (exitCode == 0)
            return;
        std::lock_guard<std::mutex> hold(link->lock);
        if (!link->open || !wxTheApp)
            return;
        wxTheApp->CallAfter([link, target] {
            // Checked again because the window may have closed between queuing and running. No
            // lock is needed: this runs on the GUI thread, the one that writes open.
            if (link->open && link->failed)
                link->failed(wxString::FromUTF8(target));
        });
    };
    // A failure to start comes back here as text; a nonzero exit code later reaches the failed
    // callback instead.
    return OpenDocumentWith(extension, pathOrAddress, {}, ended);
}

std::vector<std::string> ProfileToolCommandLine(const wxString& programFolder)
{
    wxFileName program(programFolder + "/../Tools/QEL RGB Quillmate/QEL_RGB_Quillmate.exe");
    // Resolves the "..", so "/opt/app/bin" leads to a path below "/opt/app/Tools".
    program.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return { std::string(program.GetFullPath().utf8_str()) };
}

wxString StartProfileTool(const std::vector<std::string>& command, const ToolStarter& start)
{
    // Without a command nothing is started and no message is given, which the caller cannot tell
    // from success.
    if (command.empty() || command.front().empty())
        return wxString();
    const wxString program = wxString::FromUTF8(command.front());
    if (!wxFileName::FileExists(program))
        return Translate("File was not found:") + "\n" + program;
    const bool started = start ? start(command) : Platform::SpawnDetached(command);
    if (!started)
        return Translate("File could not be opened or executed:") + "\n" + program;
    return wxString();
}
