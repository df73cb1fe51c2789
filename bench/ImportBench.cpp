// Importing real files through the stand-in's hot folder, from the drop to the last thumbnail, with one worker
// and with one per core, against the floor: the same files thumbnailed by vipsthumbnail (photos) and pdftoppm
// (PDF documents) run in parallel on every core. The target: all cores within 1.5 times the floor.
//
// The files: IMPORT_BENCH_FILES names a folder of JPEG and PDF files to use; otherwise 70 photos of
// 3000 x 2000 px (ImageMagick) and 30 PDF documents of 8 pages of text and drawings (Ghostscript) are made.
#include "MachineLoad.h"
#include "Platform/Palindo/HotFolder.h"
#include "Platform/Palindo/JobSimulator.h"
#include "Platform/Palindo/StandInServer.h"
#include "Platform/launcher/DesktopLauncher.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kToolTimeoutMs = 600000;
constexpr int kPhotos = 70;
constexpr int kDocuments = 30;

struct Files {
    std::string work; // made by the benchmark, removed at the end
    std::string folder; // the files to import
    std::vector<std::string> names;
};
Files g_files;

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (EndsWith(name, ".jpg") || EndsWith(name, ".pdf"))
                names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool MakeFiles(const std::string& folder)
{
    // Six camera-like pictures with detail everywhere, each saved in many variants of colour and position.
    for (int base = 0; base < 6; ++base) {
        if (Platform::RunAndWait(
                { "convert", "-seed", std::to_string(base * 7 + 1), "-size", "3000x2000", "plasma:fractal", "-blur",
                    "0x1", folder + "/base" + std::to_string(base) + ".png" },
                kToolTimeoutMs)
            != 0)
            return false;
    }
    for (int i = 0; i < kPhotos; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/photo-%03d.jpg", i);
        const std::string modulate
            = std::to_string(80 + i % 40) + "," + std::to_string(70 + i * 3 % 60) + "," + std::to_string(i * 7 % 200);
        if (Platform::RunAndWait(
                { "convert", folder + "/base" + std::to_string(i % 6) + ".png", "-modulate", modulate, "-roll",
                    "+" + std::to_string(i * 37) + "+" + std::to_string(i * 11), "-quality", "90", folder + name },
                kToolTimeoutMs)
            != 0)
            return false;
    }
    for (int base = 0; base < 6; ++base)
        std::remove((folder + "/base" + std::to_string(base) + ".png").c_str());
    for (int i = 0; i < kDocuments; ++i) {
        std::string ps = "%!PS\n<< /PageSize [595 842] >> setpagedevice /Helvetica findfont 10 scalefont setfont\n";
        for (int page = 1; page <= 8; ++page) {
            ps += "gsave " + std::to_string(0.1 * (page % 8))
                + " 0.5 0.8 setrgbcolor 40 420 515 360 rectfill grestore\n";
            for (int line = 0; line < 28; ++line)
                ps += "50 " + std::to_string(400 - line * 12) + " moveto (Document " + std::to_string(i) + ", page "
                    + std::to_string(page) + ": a line of running text with numbers 0123456789.) show\n";
            ps += "showpage\n";
        }
        char name[32];
        std::snprintf(name, sizeof name, "/doc-%03d", i);
        std::ofstream(folder + name + ".ps") << ps;
        if (Platform::RunAndWait({ "gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=pdfwrite",
                                     std::string("-sOutputFile=") + folder + name + ".pdf", folder + name + ".ps" },
                kToolTimeoutMs)
            != 0)
            return false;
        std::remove((folder + name + ".ps").c_str());
    }
    return true;
}

bool Prepare(Files& files)
{
    char pattern[] = "/tmp/import-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return false;
    files.work = pattern;
    if (const char* given = std::getenv("IMPORT_BENCH_FILES"); given != nullptr && *given != '\0') {
        files.folder = given;
    } else {
        files.folder = files.work + "/files";
        ::mkdir(files.folder.c_str(), 0700);
        if (!MakeFiles(files.folder))
            return false;
    }
    files.names = FilesIn(files.folder);
    return !files.names.empty();
}

bool AllThumbnailsWritten(const std::string& thumbnails, size_t count)
{
    size_t written = 0;
    if (DIR* dir = ::opendir(thumbnails.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            written += EndsWith(entry->d_name, "_thumb.jpg") ? 1 : 0;
        ::closedir(dir);
    }
    return written >= count;
}

// One import of every file: a fresh work root, the files put into its hot folder (linked, as a copy that is
// already whole), one look at the folder, then wait until every job's thumbnail is there and the work ended.
void BM_ImportToLastThumbnail(benchmark::State& state)
{
    const int workers
        = state.range(0) > 0 ? static_cast<int>(state.range(0)) : Palindo::JobSimulator::DefaultWorkerCount();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Palindo::ServerOptions options;
        options.root = g_files.work + "/root" + std::to_string(workers) + "-" + std::to_string(round++);
        options.controlSocket = "";
        options.delayMs = 0;
        options.workers = workers;
        options.hotFolderPollMs = 0;
        auto server = std::make_unique<Palindo::StandInServer>(options);
        const std::string hot = server->GetHotFolder()->Folder();
        for (const std::string& name : g_files.names) {
            const std::string from = g_files.folder + "/" + name, to = hot + "/" + name;
            if (::link(from.c_str(), to.c_str()) != 0)
                Platform::RunAndWait({ "cp", from, to }, kToolTimeoutMs);
        }
        state.ResumeTiming();
        const int taken = server->GetHotFolder()->ScanNow();
        // A file that failed has no thumbnail: the work ending first is the end too. A look at the folder may miss
        // a thumbnail renamed into place while it reads, so the folder is looked at once more after the work ended.
        while (!AllThumbnailsWritten(server->Folders().thumbnails, g_files.names.size())
            && !server->Simulator().WaitIdle(5)) { }
        const bool complete = AllThumbnailsWritten(server->Folders().thumbnails, g_files.names.size());
        state.PauseTiming();
        server->Simulator().WaitIdle(kToolTimeoutMs);
        server.reset();
        if (taken != static_cast<int>(g_files.names.size()) || !complete) {
            // What went wrong is in the stand-in's log, kept for a look.
            std::fprintf(stderr, "ImportBench: %d files taken, thumbnails %s; see %s/Log/Palindo.log\n", taken,
                complete ? "all written" : "missing", options.root.c_str());
            state.SkipWithError("not every file became a job with a thumbnail");
            break;
        }
        Platform::RunAndWait({ "rm", "-rf", options.root }, kToolTimeoutMs);
        state.ResumeTiming();
    }
    state.counters["files"] = static_cast<double>(g_files.names.size());
    state.counters["workers"] = workers;
    state.SetLabel("load " + MachineLoadAverage());
}
BENCHMARK(BM_ImportToLastThumbnail)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("workers")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The floor: each file thumbnailed by the tool that does only that, as many at once as there are cores.
void BM_FloorToolsOnEveryCore(benchmark::State& state)
{
    const std::string out = g_files.work + "/floor";
    ::mkdir(out.c_str(), 0700);
    const std::string cores = std::to_string(std::max(1U, std::thread::hardware_concurrency()));
    const std::string script = "cd '" + g_files.folder + "' && ls | grep -E '\\.(jpg|pdf)$' | xargs -P " + cores
        + " -I{} sh -c 'case {} in *.pdf) pdftoppm -f 1 -l 1 -scale-to 128 -jpeg {} \"" + out
        + "/{}\" ;; *) vipsthumbnail {} --size 128x128 -o \"" + out + "/%s_thumb.jpg[Q=85]\" ;; esac'";
    for (auto _ : state) {
        if (Platform::RunAndWait({ "sh", "-c", script }, kToolTimeoutMs) != 0)
            state.SkipWithError("a tool failed");
    }
    state.counters["files"] = static_cast<double>(g_files.names.size());
    state.SetLabel("load " + MachineLoadAverage());
}
BENCHMARK(BM_FloorToolsOnEveryCore)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (!Prepare(g_files)) {
        std::fprintf(stderr, "ImportBench: the files could not be made (ImageMagick, Ghostscript)\n");
        return EXIT_FAILURE;
    }
    std::printf("%zu files from %s; %d workers on all cores\n", g_files.names.size(), g_files.folder.c_str(),
        Palindo::JobSimulator::DefaultWorkerCount());
    std::printf("machine load at start: %s\n", MachineLoadAverage().c_str());
    std::printf("target: the import on all cores within 1.5x the floor (vipsthumbnail, pdftoppm on every core)\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (std::getenv("IMPORT_BENCH_KEEP") == nullptr)
        Platform::RunAndWait({ "rm", "-rf", g_files.work }, kToolTimeoutMs);
    return EXIT_SUCCESS;
}
