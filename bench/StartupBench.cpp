// Time from the start of the real program to its main window shown, logged in and the job list filled, and
// the program's peak memory, with 1,000 and 10,000 jobs on the stand-in server. The jobs are copies of one
// the stand-in's import made (about 85 values each); the tiny jobs of three values the benchmark used before
// run beside them, so that the change shows. Runs the program as a user does, so it needs a display:
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/<dir>/bench/StartupBench
// With QEL_STARTUP_KEEP=1 the prepared work roots are kept (their folder is printed at the end), so that the
// program can be started on them by hand, for a profile:
//   PALINDO_DATA_ROOT=<folder>/imported-1000 XDG_RUNTIME_DIR=<folder>/imported-1000/run build/<dir>/bin/QELPalindo
#include "MachineLoad.h"
#include "Platform/Palindo/TicketFile.h"
#include "Platform/Palindo/TicketStore.h"
#include "core/ComGUIManager.h"
#include "core/ServerCommands.h"

#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Targets for the realistic jobs: start-up by job count, and peak memory at the largest count.
constexpr double kTargetSeconds1k = 0.5;
constexpr double kTargetSeconds10k = 1.5;
constexpr double kTargetPeakMiB10k = 200.0;
constexpr const char* kReadyLine = "Main window shown, logged in";

enum TicketShape : int { kTinyTickets = 0, kImportedTickets = 1 };

struct Workspace {
    wxString root;
    wxString runtime;
    wxString log;
};

struct Programs {
    wxString program;
    wxString library;
    wxString scratch; // holds every workspace
    Palindo::Ticket imported; // a job as the stand-in's import makes it
};

Programs& ThePrograms()
{
    static Programs programs;
    return programs;
}

// What an early end (a signal, or exit() from the benchmark library's argument parsing) needs to clean up, kept
// in plain storage that a signal handler may read: the program being measured and the scratch folder.
volatile sig_atomic_t g_runningProgram = 0;
char g_scratchPath[256] = { 0 };
// Set from QEL_STARTUP_KEEP=1 at the start; any other value (0, empty) removes the work roots as usual.
volatile sig_atomic_t g_keepWorkRoots = 0;

std::string ReadText(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

wxString ServerRoot(const wxString& root)
{
    return root + "/QEL/QEL Palindo/Server";
}

// Starts the stand-in of `root` through the communication library and logs in; `work` runs while logged in.
template <typename Work> bool WithServer(const wxString& root, Work work)
{
    setenv("PALINDO_COM_LIBRARY", ThePrograms().library.utf8_str(), 1);
    setenv("PALINDO_SERVER_ROOT", ServerRoot(root).utf8_str(), 1);
    setenv("PALINDO_CONTROL_SOCKET", "none", 1);
    bool ok = false;
    {
        ComGUIManager link(nullptr);
        int product = 0;
        if (link.IsLibraryLoaded() && link.IsAlive("localhost", 50205, 0) == 0
            && link.Initialize(0, "Operator", "palindo", "localhost", product, 50205, 0) == 0
            && link.Login(0, wxString(), wxString(), wxString(), -1, 0, product) == 0) {
            ok = work(link);
            link.Logout(0);
        }
    }
    unsetenv("PALINDO_SERVER_ROOT");
    return ok;
}

// Imports a small picture as a user does and keeps the job ticket the stand-in made of it.
bool CaptureImportedJob(const wxString& scratch)
{
    const wxString root = scratch + "/import";
    wxMkdir(root, 0700);
    const wxString picture = root + "/proof.jpg";
    wxImage image(40, 30);
    image.SetRGB(wxRect(0, 0, 40, 30), 30, 90, 200);
    if (!image.SaveFile(picture, wxBITMAP_TYPE_JPEG))
        return false;
    const bool sent = WithServer(root, [&](ComGUIManager& link) {
        SendJobInfo info {};
        info.size = sizeof info;
        info.importTarget = 1;
        // The stand-in writes ticket files in the background: the job's file is read below, so it is written now.
        return link.SendJob(info, picture, "proof.jpg") == 0
            && ServerCommands(nullptr, &link, nullptr, nullptr, nullptr).FlushTickets() == 0;
    });
    std::string error;
    return sent
        && Palindo::LoadTicketFile(
            (ServerRoot(root) + "/Tickets/JOB_0001.xml").ToStdString(), ThePrograms().imported, error);
}

// A finished job of the first workflow, as the job list shows it.
void MakeListedJob(Palindo::Ticket& ticket, int id)
{
    using Palindo::TicketElement;
    ticket.Set("General/ID", -1, TicketElement::Int(id));
    ticket.Set("General/ParentID", -1, TicketElement::Int(-1));
    ticket.Set("Input/Title", -1, TicketElement::String(wxString::Format("Benchmark job %04d", id).ToStdString()));
    ticket.Set("Job/Identification/WorkflowID", -1, TicketElement::Int(1));
    ticket.Set("Job/Identification/Status", -1, TicketElement::Int(193));
    ticket.Set("Job/Display/Status", -1, TicketElement::Int(193));
}

// Writes the jobs' ticket files into the stand-in's tickets folder; the stand-in then starts once on them, so
// that every measured start finds the work root as a running installation leaves it.
bool PrepareJobs(const Workspace& workspace, int count, TicketShape shape)
{
    const std::string tickets = (ServerRoot(workspace.root) + "/Tickets").ToStdString();
    if (!Palindo::MakePrivateFolders(tickets))
        return false;
    for (int id = 1; id <= count; ++id) {
        Palindo::Ticket ticket;
        if (shape == kImportedTickets)
            ticket = ThePrograms().imported;
        MakeListedJob(ticket, id);
        std::ofstream out(tickets + "/" + Palindo::TicketFileName({ kTicketKindJob, id }), std::ios::binary);
        out << Palindo::SerializeTicket(ticket);
        if (!out)
            return false;
    }
    return WithServer(workspace.root, [count](ComGUIManager& link) {
        wxArrayInt ids;
        link.GetTicketIds(kTicketKindJob, ids);
        return static_cast<int>(ids.size()) == count;
    });
}

Workspace MakeWorkspace(int count, TicketShape shape)
{
    Workspace workspace;
    workspace.root
        = wxString::Format("%s/%s-%d", ThePrograms().scratch, shape == kImportedTickets ? "imported" : "tiny", count);
    workspace.runtime = workspace.root + "/run";
    wxMkdir(workspace.root, 0700);
    wxMkdir(workspace.runtime, 0700);
    workspace.log = workspace.root + "/QEL/QEL Palindo/Log/QEL Palindo.log";
    return workspace;
}

// One workspace per configuration, prepared when it is first measured.
const Workspace* WorkspaceFor(int count, TicketShape shape)
{
    static std::map<std::pair<int, int>, Workspace> prepared;
    const auto key = std::make_pair(count, static_cast<int>(shape));
    const auto found = prepared.find(key);
    if (found != prepared.end())
        return &found->second;
    Workspace workspace = MakeWorkspace(count, shape);
    if (!PrepareJobs(workspace, count, shape))
        return nullptr;
    return &prepared.emplace(key, workspace).first->second;
}

struct Figure {
    int jobs = 0;
    TicketShape shape = kTinyTickets;
    std::vector<double> seconds;
    std::vector<double> peakMiB;
};

std::vector<Figure>& Figures()
{
    static std::vector<Figure> figures;
    return figures;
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

// Asks the program to end as the system does; one that has not ended after a few seconds is killed, so that
// nothing it may still ask at its end holds the next run.
void StopProgram(pid_t pid)
{
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

void BM_StartupToLoggedInWindow(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const auto shape = static_cast<TicketShape>(state.range(1));
    state.SetLabel(shape == kImportedTickets ? "imported jobs (~85 values)" : "tiny jobs (3 values, old figure)");
    const Workspace* workspace = WorkspaceFor(count, shape);
    if (workspace == nullptr) {
        state.SkipWithError("could not put the jobs on the stand-in server");
        return;
    }
    for (auto _ : state) {
        if (wxFileExists(workspace->log))
            wxRemoveFile(workspace->log);
        wxExecuteEnv env;
        wxGetEnvMap(&env.env);
        env.env["PALINDO_DATA_ROOT"] = workspace->root;
        env.env["XDG_RUNTIME_DIR"] = workspace->runtime;
        env.env["PALINDO_LOG_LEVEL"] = "2";
        env.env["PALINDO_CONTROL_SOCKET"] = "none";
        env.env.erase("PALINDO_COM_LIBRARY");
        env.env.erase("PALINDO_SERVER_ROOT");
        const wchar_t* argv[] = { ThePrograms().program.wc_str(), nullptr };
        const auto start = std::chrono::steady_clock::now();
        const long pid = wxExecute(const_cast<wchar_t**>(argv), wxEXEC_ASYNC, nullptr, &env);
        if (pid <= 0) {
            state.SkipWithError("the program did not start");
            return;
        }
        g_runningProgram = static_cast<sig_atomic_t>(pid);
        bool ready = false;
        const auto deadline = start + std::chrono::seconds(60);
        while (!ready && std::chrono::steady_clock::now() < deadline) {
            ready = ReadText(workspace->log).find(kReadyLine) != std::string::npos;
            if (!ready)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double peakMiB = static_cast<double>(PeakMemoryKiB(pid)) / 1024.0;
        state.counters["peak_MiB"] = peakMiB;
        StopProgram(static_cast<pid_t>(pid));
        g_runningProgram = 0;
        if (!ready) {
            state.SkipWithError("no logged-in main window within 60 s");
            return;
        }
        if (ReadText(workspace->log).find(wxString::Format(", %d jobs", count).ToStdString()) == std::string::npos) {
            state.SkipWithError("the main window did not list every job");
            return;
        }
        state.SetIterationTime(seconds);
        auto figure = std::find_if(
            Figures().begin(), Figures().end(), [&](const Figure& f) { return f.jobs == count && f.shape == shape; });
        if (figure == Figures().end())
            figure = Figures().insert(Figures().end(), Figure { count, shape, {}, {} });
        figure->seconds.push_back(seconds);
        figure->peakMiB.push_back(peakMiB);
    }
}
BENCHMARK(BM_StartupToLoggedInWindow)
    ->ArgNames({ "jobs", "imported" })
    ->Args({ 1000, kTinyTickets })
    ->Args({ 1000, kImportedTickets })
    ->Args({ 10000, kImportedTickets })
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->Unit(benchmark::kMillisecond);

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void PrintSummary()
{
    std::printf("\nStart-up to the logged-in main window with the job list filled (median of the runs; "
                "machine load %s)\n",
        MachineLoadAverage().c_str());
    for (const Figure& figure : Figures()) {
        const double seconds = Median(figure.seconds);
        const double peak = *std::max_element(figure.peakMiB.begin(), figure.peakMiB.end());
        if (figure.shape == kTinyTickets) {
            std::printf("  %6d tiny jobs     : %7.0f ms, peak %6.1f MiB   (the old figure, no target)\n", figure.jobs,
                seconds * 1000, peak);
            continue;
        }
        const double target = figure.jobs <= 1000 ? kTargetSeconds1k : kTargetSeconds10k;
        const bool memoryTarget = figure.jobs >= 10000;
        std::printf("  %6d imported jobs : %7.0f ms [< %.0f ms] %s, peak %6.1f MiB", figure.jobs, seconds * 1000,
            target * 1000, seconds < target ? "met" : "NOT MET", peak);
        if (memoryTarget)
            std::printf(" [< %.0f MiB] %s", kTargetPeakMiB10k, peak < kTargetPeakMiB10k ? "met" : "NOT MET");
        std::printf("\n");
    }
}

// Removes the scratch folder with everything in it: the program leaves hidden files and sockets there. A file
// that appears while the tree is being removed (a process still ending) makes one pass fail, so it is tried a
// few times; what still cannot be removed is named on stderr rather than left behind silently.
void RemoveScratch(const wxString& scratch)
{
    const std::filesystem::path folder(scratch.ToStdString());
    std::error_code error;
    for (int attempt = 0; attempt < 5; ++attempt) {
        error.clear();
        std::filesystem::remove_all(folder, error);
        if (!std::filesystem::exists(folder))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::fprintf(stderr, "could not remove the scratch folder %s: %s\n", folder.c_str(), error.message().c_str());
}

// Runs at every normal end of the process, also an exit() from inside the benchmark library (a bad or a help
// argument), so that no run leaves its work roots in /tmp unless they were asked for.
void CleanUpAtExit()
{
    if (g_runningProgram > 0)
        StopProgram(static_cast<pid_t>(g_runningProgram));
    g_runningProgram = 0;
    if (g_scratchPath[0] == 0 || g_keepWorkRoots)
        return;
    RemoveScratch(wxString::FromUTF8(g_scratchPath));
    g_scratchPath[0] = 0;
}

// An interrupted run (Ctrl+C, a time limit's SIGTERM) stops the program it started and removes the scratch
// folder before it ends as the signal asks. Only calls that may be made from a signal handler are used: the
// folder is removed by a child process.
void OnTerminatingSignal(int signalNumber)
{
    const pid_t program = static_cast<pid_t>(g_runningProgram);
    if (program > 0) {
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
    }
    if (g_scratchPath[0] != 0 && !g_keepWorkRoots) {
        const pid_t remover = fork();
        if (remover == 0) {
            char rm[] = "/bin/rm";
            char flags[] = "-rf";
            char* const argv[] = { rm, flags, g_scratchPath, nullptr };
            execv(rm, argv);
            _exit(127);
        }
        if (remover > 0)
            waitpid(remover, nullptr, 0);
    }
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "StartupBench starts the real program: run it under xvfb-run\n");
        return 1;
    }
    wxInitAllImageHandlers();
    Programs& programs = ThePrograms();
    char pattern[] = "/tmp/qel-startup-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    programs.scratch = pattern;
    std::snprintf(g_scratchPath, sizeof g_scratchPath, "%s", pattern);
    const char* keep = std::getenv("QEL_STARTUP_KEEP");
    g_keepWorkRoots = keep != nullptr && std::string(keep) == "1";
    std::atexit(CleanUpAtExit);
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP })
        signal(signalNumber, OnTerminatingSignal);

    const wxString bin = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + "/../bin";
    programs.program = bin + "/QELPalindo";
    programs.library = bin + "/libPalindo.so";
    if (!CaptureImportedJob(programs.scratch)) {
        std::fprintf(stderr, "could not import a job into the stand-in server\n");
        return 1;
    }
    std::printf("imported job ticket: %zu values, %zu bytes as a file; machine load %s\n", programs.imported.Size(),
        Palindo::SerializeTicket(programs.imported).size(), MachineLoadAverage().c_str());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    if (g_keepWorkRoots)
        std::printf("work roots kept in %s\n", g_scratchPath);
    return 0;
}
