// Time from the start of the real program to its main window shown and logged in, with 1,000 jobs on the
// stand-in server; and the program's peak memory. Runs the program as a user does, so it needs a display:
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/<dir>/bench/StartupBench
#include "core/ComGUIManager.h"

#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr int kJobCount = 1000;
constexpr double kTargetSeconds = 1.5;
constexpr const char* kReadyLine = "Main window shown, logged in";

struct Workspace {
    wxString root;
    wxString runtime;
    wxString program;
    wxString library;
    wxString log;
};

Workspace& TheWorkspace()
{
    static Workspace workspace;
    return workspace;
}

std::string ReadText(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Fills the stand-in server's ticket folder with the jobs, through the communication library itself.
bool PrepareJobs(const Workspace& workspace)
{
    setenv("PALINDO_COM_LIBRARY", workspace.library.utf8_str(), 1);
    setenv("PALINDO_SERVER_ROOT", (workspace.root + "/QEL/QEL Palindo/Server").utf8_str(), 1);
    setenv("PALINDO_CONTROL_SOCKET", "none", 1);
    ComGUIManager link(nullptr);
    int product = 0;
    if (!link.IsLibraryLoaded() || link.IsAlive("localhost", 50205, 0) != 0
        || link.Initialize(0, "Operator", "palindo", "localhost", product, 50205, 0) != 0
        || link.Login(0, wxString(), wxString(), wxString(), -1, 0, product) != 0)
        return false;
    wxArrayInt existing;
    link.GetTicketIds(kTicketKindJob, existing);
    for (int i = static_cast<int>(existing.size()); i < kJobCount; ++i) {
        const int id = link.CreateTicket(kTicketKindJob);
        if (id < 0)
            return false;
        link.SetTicketString(kTicketKindJob, id, "Input/Title", wxString::Format("Benchmark job %04d", i));
        link.SetTicketInt(kTicketKindJob, id, "General/ParentID", -1);
        // A finished job of the first workflow, as the job list shows it.
        link.SetTicketInt(kTicketKindJob, id, "Job/Identification/WorkflowID", 1);
        link.SetTicketInt(kTicketKindJob, id, "Job/Identification/Status", 193);
        link.SetTicketInt(kTicketKindJob, id, "Job/Display/Status", 193);
    }
    link.Logout(0);
    unsetenv("PALINDO_SERVER_ROOT");
    return true;
}

long PeakMemoryKiB(long pid)
{
    std::ifstream status(wxString::Format("/proc/%ld/status", pid).ToStdString());
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

void BM_StartupToLoggedInWindow(benchmark::State& state)
{
    const Workspace& workspace = TheWorkspace();
    for (auto _ : state) {
        if (wxFileExists(workspace.log))
            wxRemoveFile(workspace.log);
        wxExecuteEnv env;
        wxGetEnvMap(&env.env);
        env.env["PALINDO_DATA_ROOT"] = workspace.root;
        env.env["XDG_RUNTIME_DIR"] = workspace.runtime;
        env.env["PALINDO_LOG_LEVEL"] = "2";
        env.env["PALINDO_CONTROL_SOCKET"] = "none";
        env.env.erase("PALINDO_COM_LIBRARY");
        const wchar_t* argv[] = { workspace.program.wc_str(), nullptr };
        const auto start = std::chrono::steady_clock::now();
        const long pid = wxExecute(const_cast<wchar_t**>(argv), wxEXEC_ASYNC, nullptr, &env);
        if (pid <= 0) {
            state.SkipWithError("the program did not start");
            return;
        }
        bool ready = false;
        const auto deadline = start + std::chrono::seconds(60);
        while (!ready && std::chrono::steady_clock::now() < deadline) {
            ready = ReadText(workspace.log).find(kReadyLine) != std::string::npos;
            if (!ready)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["peak_MiB"] = static_cast<double>(PeakMemoryKiB(pid)) / 1024.0;
        kill(static_cast<pid_t>(pid), SIGTERM);
        waitpid(static_cast<pid_t>(pid), nullptr, 0);
        if (!ready) {
            state.SkipWithError("no logged-in main window within 60 s");
            return;
        }
        if (ReadText(workspace.log).find(wxString::Format(", %d jobs", kJobCount).ToStdString()) == std::string::npos) {
            state.SkipWithError("the main window did not list every job");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartupToLoggedInWindow)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "StartupBench starts the real program: run it under xvfb-run\n");
        return 1;
    }
    Workspace& workspace = TheWorkspace();
    char pattern[] = "/tmp/qel-startup-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    workspace.root = pattern;
    workspace.runtime = workspace.root + "/run";
    wxMkdir(workspace.runtime, 0700);
    const wxString bin = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + "/../bin";
    workspace.program = bin + "/QELPalindo";
    workspace.library = bin + "/libPalindo.so";
    workspace.log = workspace.root + "/QEL/QEL Palindo/Log/QEL Palindo.log";
    if (!PrepareJobs(workspace)) {
        std::fprintf(stderr, "could not put %d jobs on the stand-in server\n", kJobCount);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("target: median start-up to the logged-in main window with %d jobs below %.1f s "
                "(read the _median row above)\n",
        kJobCount, kTargetSeconds);
    wxFileName::Rmdir(workspace.root, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
