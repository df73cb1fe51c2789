// Time from the start of the real program to the first input its main window answers after its job list is
// complete (a ping through the display, as a window manager sends it), the longest stretch the shown window did
// not answer meanwhile, and the program's resident and peak memory then, with 1,000, 10,000 and 50,000 jobs on the
// stand-in server. The jobs are copies of one the stand-in's import made (about 85 values each); the tiny jobs of three
// values the benchmark used before run beside them, so that the change shows. Runs the program as a user does, so it
// needs a display:
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/<dir>/bench/StartupBench
// With QEL_STARTUP_COLD=1 every start is without the stand-in's ticket cache. With QEL_STARTUP_KEEP=1 the prepared
// work roots are kept (their folder is printed at the end), so that the
// program can be started on them by hand, for a profile:
//   PALINDO_DATA_ROOT=<folder>/imported-1000 XDG_RUNTIME_DIR=<folder>/imported-1000/run build/<dir>/bin/QELPalindo
#include "MachineLoad.h"
#include "StartupJobs.h"
#include "WindowProbe.h"

#include "Platform/Palindo/TicketCache.h"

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
constexpr double kTargetSeconds50k = 4.0;
constexpr double kTargetPeakMiB50k = 500.0;
// Written once the job list is complete; the main window's title, to find it on the display.
constexpr const char* kReadyLine = "Main window shown, logged in";
constexpr const char* kWindowTitle = "QEL Palindo";
// A start that takes longer is a failure (generous: the sanitizer build is many times slower).
constexpr std::chrono::seconds kStartLimit { 180 };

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
    startupjobs::ImportedPictures pictures; // its previews and thumbnail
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
// Set from QEL_STARTUP_COLD=1: every start without the stand-in's ticket cache.
bool g_coldStarts = false;

std::string ReadText(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Writes the jobs of one configuration into the workspace's stand-in.
bool PrepareJobs(const Workspace& workspace, int count, TicketShape shape)
{
    const bool imported = shape == kImportedTickets;
    return startupjobs::PrepareJobs(ThePrograms().library, workspace.root, count,
        imported ? ThePrograms().imported : Palindo::Ticket(), imported ? &ThePrograms().pictures : nullptr);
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
    std::vector<double> residentMiB;
    std::vector<bool> fromCache; // the stand-in found its cache of parsed tickets at that start
    std::vector<double> shownSeconds;
    std::vector<double> longestMs;
};

std::vector<Figure>& Figures()
{
    static std::vector<Figure> figures;
    return figures;
}

// A memory figure of /proc/<pid>/status ("VmHWM:" the peak, "VmRSS:" what is resident now), in KiB.
long MemoryKiB(long pid, const std::string& field)
{
    std::ifstream status(wxString::Format("/proc/%ld/status", pid).ToStdString());
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + field.size(), nullptr, 10);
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

WindowProbe& TheProbe()
{
    static WindowProbe probe;
    return probe;
}

// What a start kept the user waiting, from the program's start: its main window shown, the log saying the job
// list is complete, and the first input sent after that answered (the end of the wait); the longest stretch
// without an answer while the window was shown.
struct StartWaits {
    bool answeredAfterList = false;
    double shownSeconds = 0;
    double listedSeconds = 0;
    double seconds = 0;
    double longestMs = 0;
};

StartWaits WatchStart(pid_t pid, const wxString& log, std::chrono::steady_clock::time_point start)
{
    using Clock = std::chrono::steady_clock;
    WindowProbe& probe = TheProbe();
    probe.Reset();
    StartWaits waits;
    const auto since = [start](Clock::time_point at) { return std::chrono::duration<double>(at - start).count(); };
    bool shown = false;
    bool listed = false;
    Clock::time_point listedAt;
    Clock::time_point lastAnswer;
    Clock::time_point lastLook;
    Clock::time_point lastLogRead;
    const auto deadline = start + kStartLimit;
    while (Clock::now() < deadline) {
        const auto now = Clock::now();
        if (!shown && now - lastLook >= std::chrono::milliseconds(5)) {
            lastLook = now;
            if (probe.FindWindow(pid, kWindowTitle)) {
                shown = true;
                lastAnswer = now;
                waits.shownSeconds = since(now);
            }
        }
        if (!listed && now - lastLogRead >= std::chrono::milliseconds(5)) {
            lastLogRead = now;
            if (ReadText(log).find(kReadyLine) != std::string::npos) {
                listed = true;
                listedAt = Clock::now();
                waits.listedSeconds = since(listedAt);
            }
        }
        if (shown) {
            probe.Ping();
            Clock::time_point sentAt;
            if (probe.Answered(sentAt)) {
                const auto at = Clock::now();
                waits.longestMs
                    = std::max(waits.longestMs, std::chrono::duration<double, std::milli>(at - lastAnswer).count());
                lastAnswer = at;
                if (listed && sentAt >= listedAt) {
                    waits.answeredAfterList = true;
                    waits.seconds = since(at);
                    return waits;
                }
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (shown)
        waits.longestMs
            = std::max(waits.longestMs, std::chrono::duration<double, std::milli>(Clock::now() - lastAnswer).count());
    return waits;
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
        // The first start after the jobs were prepared parses every ticket file and leaves the stand-in's cache;
        // the starts after it read the cache: each figure says which it was. With QEL_STARTUP_COLD=1 the cache is
        // removed before every start, as after an install or with the cache lost.
        const wxString cache = workspace->root + "/QEL/QEL Palindo/Server/Tickets/" + Palindo::kTicketCacheName;
        if (g_coldStarts && wxFileExists(cache))
            wxRemoveFile(cache);
        const bool fromCache = wxFileExists(cache);
        state.counters["from_cache"] = fromCache ? 1 : 0;
        const wchar_t* argv[] = { ThePrograms().program.wc_str(), nullptr };
        const auto start = std::chrono::steady_clock::now();
        const long pid = wxExecute(const_cast<wchar_t**>(argv), wxEXEC_ASYNC, nullptr, &env);
        if (pid <= 0) {
            state.SkipWithError("the program did not start");
            return;
        }
        g_runningProgram = static_cast<sig_atomic_t>(pid);
        const StartWaits waits = WatchStart(static_cast<pid_t>(pid), workspace->log, start);
        const bool ready = waits.answeredAfterList;
        const double seconds = waits.seconds;
        const double peakMiB = static_cast<double>(MemoryKiB(pid, "VmHWM:")) / 1024.0;
        const double residentMiB = static_cast<double>(MemoryKiB(pid, "VmRSS:")) / 1024.0;
        state.counters["peak_MiB"] = peakMiB;
        state.counters["resident_MiB"] = residentMiB;
        StopProgram(static_cast<pid_t>(pid));
        g_runningProgram = 0;
        if (!ready) {
            state.SkipWithError("no main window answering after its job list was complete in time");
            return;
        }
        if (ReadText(workspace->log).find(wxString::Format(", %d jobs", count).ToStdString()) == std::string::npos) {
            state.SkipWithError("the main window did not list every job");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["shown_s"] = waits.shownSeconds;
        state.counters["listed_s"] = waits.listedSeconds;
        state.counters["longest_no_answer_ms"] = waits.longestMs;
        auto figure = std::find_if(
            Figures().begin(), Figures().end(), [&](const Figure& f) { return f.jobs == count && f.shape == shape; });
        if (figure == Figures().end())
            figure = Figures().insert(Figures().end(), Figure { count, shape, {}, {}, {}, {}, {}, {} });
        figure->seconds.push_back(seconds);
        figure->peakMiB.push_back(peakMiB);
        figure->residentMiB.push_back(residentMiB);
        figure->fromCache.push_back(fromCache);
        figure->shownSeconds.push_back(waits.shownSeconds);
        figure->longestMs.push_back(waits.longestMs);
    }
}
BENCHMARK(BM_StartupToLoggedInWindow)
    ->ArgNames({ "jobs", "imported" })
    ->Args({ 1000, kTinyTickets })
    ->Args({ 1000, kImportedTickets })
    ->Args({ 10000, kImportedTickets })
    ->Args({ 50000, kImportedTickets })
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
        const double target
            = figure.jobs <= 1000 ? kTargetSeconds1k : (figure.jobs <= 10000 ? kTargetSeconds10k : kTargetSeconds50k);
        std::printf("  %6d imported jobs : %7.0f ms [< %.0f ms] %s, resident %6.1f MiB, peak %6.1f MiB", figure.jobs,
            seconds * 1000, target * 1000, seconds < target ? "met" : "NOT MET", Median(figure.residentMiB), peak);
        if (figure.jobs >= 10000) {
            const double memoryTarget = figure.jobs <= 10000 ? kTargetPeakMiB10k : kTargetPeakMiB50k;
            std::printf(" [< %.0f MiB] %s", memoryTarget, peak < memoryTarget ? "met" : "NOT MET");
        }
        std::printf("\n");
        std::printf(
            "           window shown after %7.0f ms; longest stretch without an answer %6.0f ms [< 100 ms] %s\n",
            Median(figure.shownSeconds) * 1000, Median(figure.longestMs),
            Median(figure.longestMs) < 100 ? "met" : "NOT MET");
        // Starts that parsed every ticket file (the first after the jobs were prepared) and starts that read the
        // stand-in's cache, apart.
        for (const bool cached : { false, true }) {
            std::vector<double> some;
            for (size_t run = 0; run < figure.seconds.size(); ++run) {
                if (figure.fromCache[run] == cached)
                    some.push_back(figure.seconds[run]);
            }
            if (!some.empty())
                std::printf("           %s: %7.0f ms (median of %zu)\n",
                    cached ? "starts reading the ticket cache " : "starts parsing every ticket file",
                    Median(some) * 1000, some.size());
        }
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
    if (!TheProbe().Open()) {
        std::fprintf(stderr, "StartupBench cannot open the display to ask the window whether it answers\n");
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
    const char* cold = std::getenv("QEL_STARTUP_COLD");
    g_coldStarts = cold != nullptr && std::string(cold) == "1";
    std::atexit(CleanUpAtExit);
    for (const int signalNumber : { SIGINT, SIGTERM, SIGHUP })
        signal(signalNumber, OnTerminatingSignal);

    const wxString bin = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + "/../bin";
    programs.program = bin + "/QELPalindo";
    programs.library = bin + "/libPalindo.so";
    if (!startupjobs::CaptureImportedJob(programs.library, programs.scratch, programs.imported, programs.pictures)) {
        std::fprintf(stderr, "could not import a job into the stand-in server\n");
        return 1;
    }
    std::printf("imported job ticket: %zu values, %zu bytes as a file, %zu preview pages and a thumbnail of %ld bytes "
                "(a 3000 x 2000 px photo); machine load %s\n",
        programs.imported.Size(), Palindo::SerializeTicket(programs.imported).size(), programs.pictures.pages.size(),
        static_cast<long>(wxFileName::GetSize(programs.pictures.thumbnail).GetValue()), MachineLoadAverage().c_str());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSummary();
    if (g_keepWorkRoots)
        std::printf("work roots kept in %s\n", g_scratchPath);
    return 0;
}
