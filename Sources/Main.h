// The application object: starts the program, keeps one running instance per user (a second start hands
// its files over and ends), creates the logger, the settings and the main frame, and ends the process.
#pragma once

#include <wx/app.h>
#include <wx/snglinst.h>

#include <cstdint>
#include <future>
#include <memory>

class CLogger;
class ComGUIManager;
class MainFrame;
class ServerCommands;
class clInstanceServer;
class clSettingsXml;
class UserWaitSteps;
class WaitLogFile;
class WaitRecorder;

// The start-up library looked for beside the executable and its entry, called once when both exist.
constexpr const char* kStartupLibraryName = "PVDLLPROJECT.DLL";
constexpr const char* kStartupLibraryEntry = "InitWinFunc";
// Environment variable with the log threshold (1 errors, 2 also notes, 3 also traces); 1 when unset.
constexpr const char* kLogLevelVariable = "PALINDO_LOG_LEVEL";

class ClientApp : public wxApp {
public:
    ClientApp();
    ~ClientApp() override;

    bool Initialize(int& argCount, wxChar** args) override;
    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;
    // While the waits are measured (QEL_WAITS_LOG): every event begins a busy stretch, idle ends it.
    int FilterEvent(wxEvent& event) override;
    bool ProcessIdle() override;

    void SetComGUIManager(std::unique_ptr<ComGUIManager> manager);
    void SetServerCommands(std::unique_ptr<ServerCommands> sender);

    // The name of the single-instance lock, the hand-over socket and its topic.
    static wxString GetInstanceName();
    // Closes the main window as the user would (settings saved, logged out); the toolkit calls it on SIGTERM.
    void CloseOnSignal();

private:
    // Takes this user's instance lock once; true when another instance holds it.
    bool IsAnotherInstanceRunning();
    void StartServerBesideToolkit(int argCount, wxChar** args);
    bool HandOverToRunningInstance();
    void StartInstanceServer();
    void OnHandOver(const wxString& argument);
    void StartCreatingLogger();
    void CreateLogger();
    void StartWaitRecorder();
    void StartWaitSteps();

    MainFrame* m_pMainFrame = nullptr;
    std::unique_ptr<wxSingleInstanceChecker> m_pSingleInstanceChecker;
    std::unique_ptr<clInstanceServer> m_pInstanceServer;
    std::unique_ptr<CLogger> m_pLogger;
    // The log being opened beside the toolkit's start; taken by CreateLogger.
    std::future<std::unique_ptr<CLogger>> m_loggerCreation;
    std::unique_ptr<clSettingsXml> m_pSettings;
    std::unique_ptr<ComGUIManager> m_pComGUIManager;
    std::unique_ptr<ServerCommands> m_pServerCommands;
    // Only while the waits are measured; null otherwise.
    std::unique_ptr<WaitRecorder> m_pWaitRecorder;
    std::unique_ptr<WaitLogFile> m_pWaitLog;
    std::unique_ptr<UserWaitSteps> m_pWaitSteps;
    std::int64_t m_programStart = 0;
    wxString m_instanceFolder;
    // Job files of the command line, absolute.
    wxArrayString m_files;
    int m_exitStatus = 0;
    // A signal asked the program to end before its window was built.
    bool m_bEndRequested = false;
    bool m_bAnotherRunning = false;
    // The server's library was loaded before the toolkit started.
    bool m_bServerStarted = false;
};

wxDECLARE_APP(ClientApp);
