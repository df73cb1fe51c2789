// Documents, help and web pages opened with the desktop's programs, and the help menu's commands. The
// documentation lives beside the program folder: <program folder>/../Documentation/<language>/.
#pragma once

#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class clSettingsXml;

enum HelpCommand : int {
    kHelpWhatsNew = 6214,
    kHelpIndex = 6215,
    kHelpProductWebsite = 6216,
    kHelpSupportWebsite = 6217,
    kHelpOnlineUpdate = 6219,
};

// The documentation folder name of a language id ("German" for 1031; "English" for any id not listed).
wxString DocumentationLanguageFolder(long languageId);
// The language of the user interface: "LanguageSelected", or the system's when it is missing, -1 or 0.
long UserInterfaceLanguage(clSettingsXml* settings);

struct DocumentChoice {
    wxString primary; // in the user's language
    wxString fallback; // in English
    wxString chosen; // the first of the two that exists; empty when neither does
};
// The what's-new PDF (kHelpWhatsNew) or the help index (kHelpIndex).
DocumentChoice FindHelpDocument(const wxString& programFolder, long languageId, int command);

// The web addresses of the product and of its support (settings "ProductWebAddress" and "SupportWebAddress").
wxString ProductWebAddress(clSettingsXml* settings);
wxString SupportWebAddress(clSettingsXml* settings);

// Opens a file or address with the desktop's program for it, started from an argument list (never a
// shell). Empty when the opener started, else the message to show (it names the document). launch replaces the
// start in tests; ended (not with launch) is told, on a thread of the launcher, the opener's exit code.
using DocumentLauncher = std::function<bool(const wxString& pathOrAddress)>;
using OpenerEnded = std::function<void(int exitCode)>;
wxString OpenDocumentWith(const wxString& extension, const wxString& pathOrAddress, const DocumentLauncher& launch = {},
    const OpenerEnded& ended = {});

// Opens documents for a window and tells it, on the GUI thread, of every document that no program could open: the
// opener starts at once but finds out only later that nothing takes the document. Kept by the window; a failure
// found after it is gone is dropped.
class DocumentOpener {
public:
    using Failed = std::function<void(const wxString& pathOrAddress)>;
    explicit DocumentOpener(Failed failed);
    ~DocumentOpener();
    DocumentOpener(const DocumentOpener&) = delete;
    DocumentOpener& operator=(const DocumentOpener&) = delete;

    // As OpenDocumentWith: the message to show at once, or empty; a failure found later reaches failed.
    wxString Open(const wxString& extension, const wxString& pathOrAddress);

private:
    struct Link;
    std::shared_ptr<Link> m_link;
};

// The RGB profile tool's command line: its program in the tools folder beside the program folder
// (<program folder>/../Tools/QEL RGB Quillmate/QEL_RGB_Quillmate.exe), as an argument list.
std::vector<std::string> ProfileToolCommandLine(const wxString& programFolder);
// Starts the tool without waiting. Empty on success; else the message to show: "File was not found:" and the
// program when it is not installed, "File could not be opened or executed:" when it did not start. start
// replaces the start in tests.
using ToolStarter = std::function<bool(const std::vector<std::string>& argv)>;
wxString StartProfileTool(const std::vector<std::string>& command, const ToolStarter& start = {});
