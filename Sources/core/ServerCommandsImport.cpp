// Importing local files and folders as jobs.
#include "core/ServerCommands.h"

#include "core/ComGUIManager.h"
#include "core/Logger.h"
#include "core/ShortcutFiles.h"
#include "core/clTranslator.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <set>

namespace {

constexpr size_t kShortcutTargetSize = 260;
constexpr size_t kMaxListedFailures = 20;
// How long files are sent before the window has its turn: well under the 50 ms a user notices.
constexpr std::chrono::milliseconds kImportSlice(10);

// The files below a folder, recursively, hidden ones left out; in name order, a folder's own files
// before those of its sub-folders.
void CollectFiles(const wxString& folder, std::vector<wxString>& files)
{
    wxDir dir(folder);
    if (!dir.IsOpened())
        return;
    std::vector<wxString> names;
    std::vector<wxString> folders;
    wxString name;
    for (bool found = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); found; found = dir.GetNext(&name))
        names.push_back(name);
    for (bool found = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); found; found = dir.GetNext(&name))
        folders.push_back(name);
    std::sort(names.begin(), names.end());
    std::sort(folders.begin(), folders.end());
    for (const wxString& file : names)
        files.push_back(wxFileName(folder, file).GetFullPath());
    for (const wxString& sub : folders)
        CollectFiles(wxFileName::DirName(folder + wxFileName::GetPathSeparator() + sub).GetPath(), files);
}

// The folder's real path (links resolved), so one folder reached two ways is expanded once.
wxString FolderKey(const wxString& folder)
{
    const wxScopedCharBuffer bytes = folder.utf8_str();
    char* resolved = ::realpath(bytes.data(), nullptr);
    if (!resolved)
        return wxFileName::DirName(folder).GetPath();
    const wxString key = wxString::FromUTF8(resolved);
    std::free(resolved);
    return key;
}

wxString FileNameOf(const wxString& path)
{
    const int slash = std::max(path.Find('/', true), path.Find('\\', true));
    return slash == wxNOT_FOUND ? path : path.Mid(static_cast<size_t>(slash) + 1);
}

} // namespace

void ServerCommands::YieldToPendingEvents() const
{
    wxAppConsole* console = wxAppConsole::GetInstance();
    if (!console)
        return;
    auto* app = dynamic_cast<wxApp*>(console);
    if (!app) {
        console->Yield(true);
        return;
    }
    app->SafeYield(dynamic_cast<wxWindow*>(m_eventHandler), true);
}

namespace {

// Ends a nested event loop as soon as that loop has nothing left to do.
class ExitWhenIdle : public wxEvtHandler {
public:
    explicit ExitWhenIdle(wxEventLoopBase& loop)
        : m_loop(loop)
    {
    }
    void OnIdle(wxIdleEvent& event)
    {
        event.Skip();
        // Idle time of a loop opened above this one (a message box) is not this loop's: it ends once
        // control is back in it, at the next idle time.
        if (wxEventLoopBase::GetActive() == &m_loop && m_loop.IsRunning())
            m_loop.Exit();
    }

private:
    wxEventLoopBase& m_loop;
};

} // namespace

void ServerCommands::GiveTheWindowItsTurn() const
{
    auto* app = dynamic_cast<wxApp*>(wxAppConsole::GetInstance());
    if (!app || !wxEventLoopBase::GetActive()) {
        YieldToPendingEvents();
        return;
    }
    // The event loop runs until it is idle, not a yield: inside a yield the server's notices could not be
    // handed over in slices of their own, and a burst of them would hold the window in one piece.
    const wxWindowDisabler otherWindows(dynamic_cast<wxWindow*>(m_eventHandler));
    wxGUIEventLoop loop;
    ExitWhenIdle exit(loop);
    app->Bind(wxEVT_IDLE, &ExitWhenIdle::OnIdle, &exit);
    loop.Run();
    app->Unbind(wxEVT_IDLE, &ExitWhenIdle::OnIdle, &exit);
}

long ServerCommands::AddMultipleJobs(
    std::vector<wxString> files, const wxString& folder, int32_t mode, bool optionA, bool optionB)
{
    if (!m_pComGUIManager || !m_pComGUIManager->IsConnected())
        return 0;
    int32_t handle = 0;
    const long handleCode = RequestSendJobHandle(folder, handle);
    if (handleCode != 0) {
        LogError(wxString::Format(
            "ServerCommands::AddMultipleJobs(): m_pComGUIManager->SendCommand() returned error %ld", handleCode));
        return handleCode;
    }
    SendJobInfo info {};
    info.size = sizeof(SendJobInfo);
    info.clientId = static_cast<int32_t>(m_pComGUIManager->GetClientId());
    info.importTarget = mode;
    if (optionA)
        info.handleValue = ~handle;
    else if (optionB)
        info.handleValue = static_cast<int32_t>(static_cast<uint32_t>(handle) ^ kSendJobHandleMask);

    const auto report = [this](const wxString& message) {
        if (m_importErrorReporter) {
            m_importErrorReporter(message);
            return;
        }
        wxMessageBox(message, Translate("Error"), wxOK | wxICON_ERROR, nullptr);
    };
    // The files go in slices: the window has its turn between two slices, not between two files, which
    // would make it wait for the event loop a hundred times for a hundred files.
    auto sliceStart = std::chrono::steady_clock::now();
    const auto send = [&](const wxString& path) {
        const long code = m_pComGUIManager ? m_pComGUIManager->SendJob(info, path, FileNameOf(path))
                                           : static_cast<long>(kComErrorNotAlive);
        if (code != 0)
            LogError(
                wxString::Format(
                    "ServerCommands::AddMultipleJobs(): m_pComGUIManager->SendJob() returned error %ld for file ", code)
                + path);
        if (std::chrono::steady_clock::now() - sliceStart >= kImportSlice) {
            GiveTheWindowItsTurn();
            sliceStart = std::chrono::steady_clock::now();
        }
        return code;
    };

    std::set<wxString> expandedFolders;
    long lastSend = 0;
    long lastFailure = 0;
    for (size_t index = 0; index < files.size(); ++index) {
        const wxString entry = files[index];
        // A name the system's character set cannot hold names no file here: reported, never guessed at.
        const wxCharBuffer native = entry.fn_str();
        if (!entry.empty() && (!native.data() || !*native.data())) {
            report(entry + "\n" + Translate("File could not be opened or executed:"));
            lastFailure = lastSend = kComErrorFile;
            continue;
        }
        if (wxDirExists(entry)) {
            const wxString key = FolderKey(entry);
            if (!expandedFolders.insert(key).second)
                continue;
            std::vector<wxString> collected;
            CollectFiles(entry, collected);
            std::vector<wxString> failed;
            long folderFailure = 0;
            for (wxString path : collected) {
                if (path.EndsWith(".lnk")) {
                    wxString target;
                    if (ResolveShortcut(path, target, kShortcutTargetSize)) {
                        path = target;
                        if (!wxFileExists(path)) {
                            // A shortcut to a folder adds that folder once; one back to a folder of this
                            // import is skipped.
                            if (wxDirExists(path) && !expandedFolders.count(FolderKey(path)))
                                files.push_back(path);
                            continue;
                        }
                    }
                }
                const long code = send(path);
                lastSend = code;
                if (code != 0) {
                    folderFailure = code;
                    failed.push_back(path);
                }
            }
            // Every failed file of the folder is reported, also when a later one went.
            if (!failed.empty()) {
                wxString message;
                for (size_t i = 0; i < failed.size() && i < kMaxListedFailures; ++i)
                    message += failed[i] + "\n";
                if (failed.size() > kMaxListedFailures)
                    message += wxString::Format("(+%zu)\n", failed.size() - kMaxListedFailures);
                report(message + Translate("File could not be opened or executed:"));
                lastFailure = folderFailure;
            } else if (!collected.empty() && m_logger) {
                m_logger->LogError("Start sending file" + entry);
            }
            continue;
        }
        const long code = send(entry);
        lastSend = code;
        if (code != 0) {
            report(entry + "\n" + Translate("File could not be opened or executed:"));
            lastFailure = code;
        } else if (m_logger) {
            m_logger->LogError("Start sending file" + entry);
        }
    }
    if (lastSend != 0)
        return lastSend;
    return lastFailure;
}
