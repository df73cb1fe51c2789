// The desktop: reveal a file in the file browser, open a file or address with its default application,
// start a program. Every command is started from an argument list, never through a shell, so that no
// path or name can change what runs.
#pragma once

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

namespace Platform {

// An argument vector: the program, then its arguments (UTF-8).
using CommandLine = std::vector<std::string>;

// "file://" address of an absolute path; everything but unreserved characters and "/" is
// percent-encoded, so that the address is safe inside D-Bus and GVariant argument texts.
std::string FileUri(const wxString& absolutePath);

// Asks the session's file manager over D-Bus to show the file selected in its folder
// (org.freedesktop.FileManager1.ShowItems), with gdbus.
CommandLine BuildShowItemsCommandGdbus(const wxString& absolutePath);
// The same with dbus-send.
CommandLine BuildShowItemsCommandDbusSend(const wxString& absolutePath);
// Opens a folder, file or address with the desktop's default application (xdg-open).
CommandLine BuildOpenCommand(const wxString& pathOrAddress);

// The ways of revealing a file, in the order they are tried.
std::vector<CommandLine> BuildRevealFileCommands(const wxString& absolutePath, bool haveGdbus, bool haveDbusSend);

// Shows the file selected in the file browser; falls back to opening its folder. Runs in the
// background; true when a way of revealing was found and started.
bool RevealFile(const wxString& absolutePath);
// Opens the folder in the file browser.
bool OpenFolder(const wxString& folder);
// Told how a program started in the background ended: its exit code, -1 when it did not end normally. Called on a
// thread of the launcher, never on the GUI thread.
using ProgramEnded = std::function<void(int exitCode)>;

// Opens a file or an address (http, https, mailto, file) with its default application. The opener ends with a
// failure (not 0) when no program could take the document; ended, when given, is told how it ended.
bool OpenWithDefaultApplication(const wxString& pathOrAddress, const ProgramEnded& ended = {});

// Starts a program with its arguments without waiting; workingFolder empty keeps ours. True when it
// was started.
bool StartProgram(
    const wxString& program, const std::vector<wxString>& arguments, const wxString& workingFolder = wxString());

// Starts argv without waiting and reaps it when it ends (telling ended, when given). False when it could not be
// started.
bool SpawnDetached(
    const CommandLine& argv, const std::string& workingFolder = std::string(), const ProgramEnded& ended = {});
// Starts argv and waits for it at most timeoutMs; its exit code, or -1 when it could not be started,
// did not end normally, ran too long or (with maxResidentBytes above 0) came to hold more memory than
// that (it is then killed).
int RunAndWait(const CommandLine& argv, int timeoutMs, long long maxResidentBytes = 0);
// How a program run by RunBounded is bounded and what it sees.
struct ChildBounds {
    int timeoutMs = 0;
    long long maxResidentBytes = 0; // watched while it runs; 0: no bound
    long long maxAddressBytes = 0; // its address space (RLIMIT_AS), set as it starts; 0: no bound
    bool replaceEnvironment = false; // true: `environment` is all it gets; false: ours
    std::vector<std::string> environment; // NAME=VALUE
    std::string outputFile; // its standard output and error go to this new file (0600); empty: ours
};
// How a bounded run ended: its exit code (-1 when it could not be started or did not end normally), and
// whether it was stopped at its time or memory bound.
struct ChildEnd {
    int exitCode = -1;
    bool tooLong = false;
    bool tooBig = false;
};
// Starts argv within `bounds` and waits for it; a program that passes a bound is killed.
ChildEnd RunBounded(const CommandLine& argv, const ChildBounds& bounds);
// Whether a program of that name is found in PATH (or the path, when it holds a "/", is executable).
bool FindProgram(const std::string& name);

} // namespace Platform
