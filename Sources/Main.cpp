#include "Main.h"

#include "Platform/instance/InstanceFolder.h"
#include "Platform/instance/clInstanceServer.h"
#include "Platform/system/SystemInfo.h"
#include "core/ComGUIManager.h"
#include "core/FolderHelpers.h"
#include "core/Logger.h"
#include "core/ServerCommands.h"
#include "core/WaitRecorder.h"
#include "core/WorkFolder.h"
#include "core/clLanguageSettings.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"
#include "preview/OpenGLDriverLoad.h"
#include "shell/MainFrame.h"
#include "shell/ProgramVersion.h"
#include "shell/UserWaitSteps.h"
#include "shell/clAboutDialog.h"

#include <wx/cmdline.h>
#include <wx/dialog.h>
#include <wx/dynlib.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(ClientApp);

namespace {

constexpr const char* kProductName = "QEL Palindo";

// The program's milestones (start, login result, shut-down) are logged at the level of the default threshold.
constexpr long kLevelMilestone = 1000;

constexpr int kExitUsage = 2;
constexpr int kExitNoDisplay = 3;

// The options are the same for the commands that only print and for a start that opens the window.
const wxCmdLineEntryDesc kCommandLine[] = {
    { wxCMD_LINE_SWITCH, "h", "help", "show this help and exit", wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP },
    { wxCMD_LINE_SWITCH, nullptr, "version", "print the version and exit", wxCMD_LINE_VAL_NONE, 0 },
    { wxCMD_LINE_SWITCH, nullptr, "print-paths",
        "print the folders and files this user's client uses (settings, log, data root) and exit", wxCMD_LINE_VAL_NONE,
        0 },
    { wxCMD_LINE_PARAM, nullptr, nullptr, "job file to import (handed to the running client when there is one)",
        wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL | wxCMD_LINE_PARAM_MULTIPLE },
    { wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0 },
};

constexpr const char* kNoDisplayMessage
    = "QEL Palindo is a desktop program and needs a graphical desktop, but no X display could be opened "
      "(DISPLAY is \"%s\").\nStart it from a desktop session, or try it out without one under a virtual display:\n"
      "  xvfb-run -a ./scripts/run.sh\n";

wxString ExecutableFolder()
{
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
}

// Loaded by name from the program's folder only, so that no other folder can slip a library in.
void LoadStartupLibrary()
{
    const wxString path = ExecutableFolder() + "/" + kStartupLibraryName;
    if (!wxFileExists(path))
        return;
    wxLogNull quiet;
    wxDynamicLibrary library(path, wxDL_NOW);
    if (!library.IsLoaded())
        return;
    if (library.HasSymbol(kStartupLibraryEntry)) {
        using InitFunction = void (*)();
        reinterpret_cast<InitFunction>(library.GetSymbol(kStartupLibraryEntry))();
    }
    // The library stays loaded for the life of the process.
    library.Detach();
}

bool IsModalDialogShown()
{
    for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext()) {
        const wxDialog* dialog = dynamic_cast<wxDialog*>(node->GetData());
        if (dialog && dialog->IsModal())
            return true;
    }
    return false;
}

unsigned long LogThreshold()
{
    const char* value = std::getenv(kLogLevelVariable);
    const long level = value ? std::strtol(value, nullptr, 10) : 1;
    return level >= 1 && level <= 3 ? static_cast<unsigned long>(level) : 1;
}

void PrintUsage(wxCmdLineParser& parser, FILE* stream)
{
    std::fprintf(stream, "Usage: QELPalindo [options] [job file ...]\n%s",
        static_cast<const char*>(parser.GetUsageString().AfterFirst('\n').utf8_str()));
}

// Files named on the command line, made absolute: a running client that receives them has another folder.
wxArrayString AbsolutePaths(const wxCmdLineParser& parser)
{
    wxArrayString paths;
    for (size_t i = 0; i < parser.GetParamCount(); ++i) {
        wxFileName path(parser.GetParam(i));
        path.MakeAbsolute();
        paths.Add(path.GetFullPath());
    }
    return paths;
}

// The commands that print and end need neither a display nor a window.
bool IsPrintOnlyCommand(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        for (const char* option : { "-h", "--help", "--version", "--print-paths" })
            if (std::strcmp(argv[i], option) == 0)
                return true;
    }
    return false;
}

// The hot folder the server's workflow ticket names; until the server's first start (or while it names no
// folder of its own) the one the server makes then, below its work root.
wxString HotFolderPath()
{
    const wxString ticketsFolder = GetTicketsFolder();
    clSettingsXml workflow(ticketsFolder); // the default one would make the user's preferences folder
    wxString folder;
    if (wxFileName::FileExists(ticketsFolder + "WRK_0001.xml") && workflow.Load(ticketsFolder + "WRK_0001.xml"))
        workflow.GetString("Workflow/HotFolder", &folder, wxString());
    if (folder.StartsWith("/"))
        return folder;
    return wxFileName(ticketsFolder).GetPath(wxPATH_GET_VOLUME).BeforeLast('/') + "/HotFolder";
}

// `QELPalindo --print-paths`: the folders and files this user's client uses, without starting it. It only
// prints: no folder, log or settings file is made.
int PrintPaths()
{
    const clSettingsXml settings(UserPreferencesFolderPath());
    std::printf("user:             %s\n", static_cast<const char*>(Platform::GetUserName().utf8_str()));
    std::printf("computer:         %s\n", static_cast<const char*>(Platform::GetComputerName().utf8_str()));
    std::printf("common data root: %s\n", static_cast<const char*>(Platform::GetCommonAppDataFolder().utf8_str()));
    std::printf("settings file:    %s\n", static_cast<const char*>(settings.GetFilePath().utf8_str()));
    std::printf("log file:         %s\n", static_cast<const char*>(LogFilePath(kProductName).utf8_str()));
    std::printf("instance folder:  %s\n", static_cast<const char*>(Platform::InstanceFolderPath().utf8_str()));
    std::printf("hot folder:       %s\n", static_cast<const char*>(HotFolderPath().utf8_str()));
    return 0;
}

bool HasDisplayName()
{
    for (const char* variable : { "DISPLAY", "WAYLAND_DISPLAY" }) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

// The server's threads read and write numbers with the C library while the program switches to the user's locale
// (the decimal point stays the C locale's, but not for the whole switch): only where the user's locale writes
// numbers with a point, too, may they run through that switch.
bool UserLocaleKeepsThePoint()
{
    const locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0))
        return false;
    const char* point = nl_langinfo_l(RADIXCHAR, user);
    const bool kept = point != nullptr && std::strcmp(point, ".") == 0;
    freelocale(user);
    return kept;
}

// Any option, ours or the toolkit's, before the toolkit has taken its own out.
bool HasOptions(int argc, wxChar** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i] != nullptr && argv[i][0] == '-')
            return true;
    }
    return false;
}

int RunPrintOnlyCommand(int argc, wxChar** argv)
{
    wxCmdLineParser parser(kCommandLine, argc, argv);
    const int parsed = parser.Parse(false);
    if (parsed == -1) {
        PrintUsage(parser, stdout);
        return 0;
    }
    if (parsed != 0)
        return kExitUsage;
    if (parser.Found("version")) {
        std::printf("%s %s\n", kProductName, QEL_PROGRAM_VERSION);
        return 0;
    }
    return PrintPaths();
}

} // namespace

ClientApp::ClientApp() = default;

ClientApp::~ClientApp()
{
    m_pWaitSteps.reset();
    m_pComGUIManager.reset();
    m_pServerCommands.reset();
    clTranslator::DeleteInstance();
    // Nothing else is cleaned up: every window is gone and the link logged out.
    std::fflush(nullptr);
    _exit(m_exitStatus);
}

wxString ClientApp::GetInstanceName()
{
    return Translate(kProductName) + "-" + wxGetUserId();
}

// GTK loads the OpenGL driver as it opens the display, to choose visuals for OpenGL drawing of its own, which
// this program never does: the preview canvas chooses its own visual. With that probe left out, the driver loads on
// a thread of its own beside the window's build, and is in place when the canvas is made. That thread starts after
// the toolkit's start: loading libraries excludes every other load, and the toolkit loads its modules as it starts.
bool ClientApp::Initialize(int& argCount, wxChar** args)
{
    // First: it adds to the environment, which no other thread may read meanwhile.
    const bool probeLeftOut = LeaveOutToolkitOpenGLProbe();
    StartServerBesideToolkit(argCount, args);
    if (m_bServerStarted)
        StartCreatingLogger();
    // The splash's picture is drawn beside the toolkit's start, too.
    clAboutDialog::StartDrawingBuiltInPicture();
    const bool started = wxApp::Initialize(argCount, args);
    if (probeLeftOut) {
        RestoreToolkitOpenGLSwitch();
        if (started)
            StartOpenGLDriverLoad();
    }
    if (started)
        return true;
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, kNoDisplayMessage, display ? display : "");
    m_exitStatus = kExitNoDisplay;
    return false;
}

bool ClientApp::OnInit()
{
    // A build for use prints none of the toolkit's debug lines on the terminal; its failed checks are still
    // logged below.
    wxDISABLE_DEBUG_LOGGING_IN_RELEASE_BUILD();
    // The toolkit took its own options out; what is left are ours.
    wxCmdLineParser parser(kCommandLine, argc, argv);
    if (parser.Parse(false) != 0) {
        m_exitStatus = kExitUsage;
        return false;
    }
    m_files = AbsolutePaths(parser);
    clAboutDialog::FinishDrawingBuiltInPicture();
    StartWaitRecorder();
    UseUserLocale();
    // A failed toolkit check is a program fault to be logged, never a dialog that stops an unattended client.
    wxSetAssertHandler(
        [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& message) {
            const wxString text
                = wxString::Format("toolkit check failed: %s:%d %s: %s %s", file, line, func, cond, message);
            std::fprintf(stderr, "%s\n", static_cast<const char*>(text.utf8_str()));
            if (wxGetApp().m_pLogger)
                wxGetApp().m_pLogger->LogError(text);
        });
    LoadStartupLibrary();
    if (IsAnotherInstanceRunning()) {
        HandOverToRunningInstance();
        return false;
    }
    StartInstanceServer();

    CreateLogger();
    m_pLogger->Write(kLevelMilestone,
        wxString::Format("Start of %s %s; data root %s; log level %lu", kProductName, QEL_PROGRAM_VERSION,
            Platform::GetCommonAppDataFolder(), LogThreshold()));
    // A session that ends (or `kill`) closes the window as the user would: settings saved, logged out.
    SetSignalHandler(SIGTERM, [](int) { wxGetApp().CloseOnSignal(); });
    m_pSettings = std::make_unique<clSettingsXml>();
    m_pSettings->SetLogger(m_pLogger.get());
    m_pSettings->LoadDefault();
    long x = -1;
    long y = -1;
    m_pSettings->GetLong("MainFormPositionX", &x, -1);
    m_pSettings->GetLong("MainFormPositionY", &y, -1);
    // The server reads its tickets while the window is built. A work folder still to be moved moves first: the
    // window loads the library itself after the move.
    if (!m_bServerStarted && !IsWorkFolderMoveAsked(*m_pSettings))
        ComGUIManager::LoadLibraryEarly();

    m_pMainFrame = new MainFrame(Translate(kProductName), m_pSettings.get(), static_cast<int>(x), static_cast<int>(y));
    m_pMainFrame->SetServicesReceiver(
        [this](std::unique_ptr<ComGUIManager> manager, std::unique_ptr<ServerCommands> sender) {
            // Called as the window goes: a later signal must not reach it.
            m_pMainFrame = nullptr;
            m_pWaitSteps.reset();
            SetComGUIManager(std::move(manager));
            SetServerCommands(std::move(sender));
        });
    SetTopWindow(m_pMainFrame);
    const wxSize minimum(MainFrame::kMinWidth, MainFrame::kMinHeight);
    m_pMainFrame->SetMinSize(minimum);
    m_pMainFrame->SetMaxSize(
        wxSize(wxSystemSettings::GetMetric(wxSYS_SCREEN_X), wxSystemSettings::GetMetric(wxSYS_SCREEN_Y)));
    m_pMainFrame->RestoreFrameGeometry();
    m_pMainFrame->Show(true);
    m_pMainFrame->SetMinSize(minimum);
    // A signal that came while the window was being built closes it now.
    if (m_bEndRequested)
        CallAfter([this] { CloseOnSignal(); });
    // The milestone is written once the job list is complete: until then the user still waits for the start.
    CallAfter([this] {
        if (!m_pMainFrame)
            return;
        m_pMainFrame->CallWhenJobsListed([this] {
            if (m_pLogger && m_pMainFrame)
                m_pLogger->Write(kLevelMilestone,
                    wxString::Format("Main window shown, %s, %zu jobs",
                        m_pMainFrame->IsServerLinkReady() ? "logged in" : "not logged in",
                        m_pMainFrame->GetJobList() ? m_pMainFrame->GetJobList()->GetJobCount() : size_t(0)));
            StartWaitSteps();
        });
    });

    // The wizard runs once the event loop does, so that start-up (and a second start's hand-over) is not held;
    // it is needed only while no printer is configured.
    if (!m_pMainFrame->IsPrinterConfigured())
        CallAfter([this] {
            if (m_pMainFrame)
                m_pMainFrame->ShowSetupWizard(m_pMainFrame, false, 0);
        });
    m_pMainFrame->StartUpdateCheckTimer(true);
    for (const wxString& file : m_files)
        m_pMainFrame->OpenFiles(wxArrayString(1, &file), file, 1, 0, 0);
    return true;
}

bool ClientApp::IsAnotherInstanceRunning()
{
    if (m_pSingleInstanceChecker)
        return m_bAnotherRunning;
    m_instanceFolder = Platform::GetInstanceFolder();
    m_pSingleInstanceChecker = std::make_unique<wxSingleInstanceChecker>();
    const bool checked = m_instanceFolder.empty()
        ? m_pSingleInstanceChecker->Create(GetInstanceName())
        : m_pSingleInstanceChecker->Create(GetInstanceName(), m_instanceFolder);
    m_bAnotherRunning = checked && m_pSingleInstanceChecker->IsAnotherRunning();
    return m_bAnotherRunning;
}

// The server reads its tickets on its own thread; started before the toolkit, that read runs beside the toolkit's
// start (the display, the OpenGL probe) instead of after it. Only the plain start of the one running instance
// does so: with a display named, no option for the toolkit, a user's locale whose numbers read as the server's,
// and settings that read cleanly and ask for no work folder move. Every other start loads the library later, as
// the window is built.
void ClientApp::StartServerBesideToolkit(int argCount, wxChar** args)
{
    if (!HasDisplayName() || HasOptions(argCount, args) || !UserLocaleKeepsThePoint() || IsAnotherInstanceRunning())
        return;
    clSettingsXml settings(UserPreferencesFolderPath());
    const wxString path = settings.GetFilePath();
    if (wxFileName::FileExists(path) && (!settings.Load(path) || IsWorkFolderMoveAsked(settings)))
        return;
    ComGUIManager::LoadLibraryEarly();
    m_bServerStarted = true;
}

bool ClientApp::HandOverToRunningInstance()
{
    const bool wasLogging = wxLog::IsEnabled();
    wxLog::EnableLogging(false);
    clInstanceClient client;
    wxString workRoot;
    const int handedOver = client.HandOver(m_instanceFolder, GetInstanceName(), m_files, &workRoot);
    if (handedOver <= 0) {
        wxMessageBox(Translate("Another program instance is already running, aborting."), Translate(kProductName),
            wxOK | wxICON_INFORMATION, nullptr);
    } else {
        // One client runs per user, whatever data root this start was given: say which one took the files.
        std::printf("%s\n",
            static_cast<const char*>(
                wxString::Format(Translate("The running client took the files; its data root: %s"), workRoot)
                    .utf8_str()));
    }
    wxLog::EnableLogging(wasLogging);
    return handedOver > 0;
}

void ClientApp::StartInstanceServer()
{
    auto handlers = std::make_shared<clInstanceHandlers>();
    handlers->allowedUserId = Platform::GetEffectiveUserId();
    handlers->isAcceptAllowed = [] { return !IsModalDialogShown(); };
    handlers->onHandOver = [this](const wxString& argument) { OnHandOver(argument); };
    handlers->workRoot = [] { return Platform::GetCommonAppDataFolder(); };
    handlers->onRefused = [this](const wxString& message) {
        if (m_pLogger)
            m_pLogger->LogError(message);
    };
    m_pInstanceServer = std::make_unique<clInstanceServer>(GetInstanceName(), handlers);
    // Without the socket later starts cannot hand files over; this start goes on regardless.
    if (!m_pInstanceServer->CreateInFolder(m_instanceFolder))
        m_pInstanceServer.reset();
}

void ClientApp::OnHandOver(const wxString& argument)
{
    if (m_pLogger)
        m_pLogger->LogInfo(wxString::Format("Instance hand-over: \"%s\"", argument));
    auto* frame = dynamic_cast<wxFrame*>(GetTopWindow());
    if (!frame || frame != m_pMainFrame)
        return;
    if (!argument.empty())
        m_pMainFrame->OpenFiles(wxArrayString(1, &argument), argument, 1, 0, 0);
    m_pMainFrame->Maximize(false);
    m_pMainFrame->Raise();
}

namespace {

std::unique_ptr<CLogger> OpenLog()
{
    // Before the log's first line: a log left open to others by an older version is made private first.
    NarrowProgramFolderModes();
    auto logger = std::make_unique<CLogger>();
    logger->Create(LogThreshold(), kProductName, kProductName, ".");
    return logger;
}

} // namespace

// The plain start of the one running instance opens its log beside the toolkit's start: the log's creation
// pauses a moment, which the window's build need not wait for.
void ClientApp::StartCreatingLogger()
{
    try {
        m_loggerCreation = std::async(std::launch::async, OpenLog);
    } catch (const std::system_error&) {
        // Without a thread the log opens where the start reaches it.
    }
}

void ClientApp::CreateLogger()
{
    m_pLogger = m_loggerCreation.valid() ? m_loggerCreation.get() : OpenLog();
    m_pLogger->LogTrace("   MainFrame Initializaton:");
}

void ClientApp::StartWaitRecorder()
{
    const char* path = std::getenv(kWaitsLogVariable);
    if (path == nullptr || *path == '\0')
        return;
    const std::int64_t now = WaitClockMicros();
    m_programStart = ProgramStartMicros(std::getenv(kWaitsStartedVariable), now, WallClockMicros());
    m_pWaitLog = std::make_unique<WaitLogFile>();
    if (!m_pWaitLog->Open(path)) {
        std::fprintf(stderr, "cannot write the waits to %s\n", path);
        m_pWaitLog.reset();
        return;
    }
    m_pWaitRecorder = std::make_unique<WaitRecorder>();
    m_pWaitRecorder->Busy(now);
}

// Measures the start-up, then runs the steps QEL_WAITS_STEPS names and closes the window as the system does;
// without steps the window stays for the user.
void ClientApp::StartWaitSteps()
{
    if (!m_pWaitRecorder || !m_pMainFrame)
        return;
    const std::vector<std::string> steps = SplitWaitSteps(std::getenv(kWaitsStepsVariable));
    std::function<void()> finished;
    if (!steps.empty())
        finished = [this] { CloseOnSignal(); };
    m_pWaitSteps
        = std::make_unique<UserWaitSteps>(*m_pMainFrame, *m_pWaitRecorder, *m_pWaitLog, steps, std::move(finished));
    m_pWaitSteps->Start(m_programStart);
}

int ClientApp::FilterEvent(wxEvent& event)
{
    if (m_pWaitRecorder)
        m_pWaitRecorder->Busy(WaitClockMicros());
    return wxApp::FilterEvent(event);
}

bool ClientApp::ProcessIdle()
{
    const bool more = wxApp::ProcessIdle();
    if (!m_pWaitRecorder || more)
        return more;
    m_pWaitRecorder->Idle(WaitClockMicros());
    if (m_pWaitSteps)
        m_pWaitSteps->OnIdle();
    return more;
}

int ClientApp::OnRun()
{
    return m_pMainFrame ? wxApp::OnRun() : 0;
}

void ClientApp::CloseOnSignal()
{
    if (m_pLogger)
        m_pLogger->Write(kLevelMilestone, "Asked to end by the system; closing the main window");
    // A dialog that runs its own loop (the set-up wizard at a first start) ends first, then the window closes.
    for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext()) {
        wxDialog* dialog = dynamic_cast<wxDialog*>(node->GetData());
        if (dialog && dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    }
    if (m_pMainFrame && !m_pMainFrame->IsBeingDeleted()) {
        m_pMainFrame->CallAfter([this] {
            if (m_pMainFrame)
                m_pMainFrame->CloseForSystem();
        });
        return;
    }
    // Before the window exists there is no loop to end yet: the start closes the window once it is built.
    m_bEndRequested = true;
    ExitMainLoop();
}

int ClientApp::OnExit()
{
    m_pSingleInstanceChecker.reset();
    m_pInstanceServer.reset();
    if (m_pComGUIManager)
        m_pComGUIManager->Logout(0);
    if (m_pLogger)
        m_pLogger->Write(kLevelMilestone, wxString::Format("Shut down of %s", kProductName));
    return 0;
}

void ClientApp::SetComGUIManager(std::unique_ptr<ComGUIManager> manager)
{
    m_pComGUIManager = std::move(manager);
}

void ClientApp::SetServerCommands(std::unique_ptr<ServerCommands> sender)
{
    m_pServerCommands = std::move(sender);
}

int main(int argc, char** argv)
{
    if (IsPrintOnlyCommand(argc, argv)) {
        // A console application object: no display is needed to print.
        wxApp::SetInstance(new wxAppConsole);
        wxInitializer initializer(argc, argv);
        return initializer.IsOk()
            ? RunPrintOnlyCommand(wxAppConsole::GetInstance()->argc, wxAppConsole::GetInstance()->argv)
            : 1;
    }
    return wxEntry(argc, argv);
}
