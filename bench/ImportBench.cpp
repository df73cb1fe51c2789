// Importing 100 and 1,000 real files through the stand-in's hot folder, from the drop to the last thumbnail, with
// one worker and with one per core, against the floor: the same files turned into what the import makes of them
// (every page's preview, longest side 1024, and the first page's thumbnail, longest side 128) by pdftoppm (PDF
// documents) and vipsthumbnail (photos, and every thumbnail from its preview) run in parallel on every core. The
// target: all cores within 1.5 times the floor. The 1,000 files are the 100 ten times over under other names.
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
#include <map>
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
    std::string floorScript; // what the floor runs for one file
};
Files g_files;

// The files of one run: the files to import, each linked `copies` times under names of their own.
struct FileSet {
    std::string folder;
    std::vector<std::string> names;
};

const FileSet& SetOf(int copies)
{
    static std::map<int, FileSet> sets;
    const auto found = sets.find(copies);
    if (found != sets.end())
        return found->second;
    FileSet set;
    set.folder = g_files.work + "/set-" + std::to_string(copies);
    ::mkdir(set.folder.c_str(), 0700);
    for (int copy = 0; copy < copies; ++copy) {
        for (const std::string& name : g_files.names) {
            const std::string linked = (copies > 1 ? "c" + std::to_string(copy) + "-" : std::string()) + name;
            const std::string from = g_files.folder + "/" + name, to = set.folder + "/" + linked;
            if (::link(from.c_str(), to.c_str()) != 0)
                Platform::RunAndWait({ "cp", from, to }, kToolTimeoutMs);
            set.names.push_back(linked);
        }
    }
    return sets.emplace(copies, std::move(set)).first->second;
}

// Seconds of every run, by benchmark and file count, for the comparison printed at the end.
std::map<std::string, std::vector<double>>& Runs()
{
    static std::map<std::string, std::vector<double>> runs;
    return runs;
}

// What the floor does with one file: exactly the pictures the import writes, no more.
constexpr const char* kFloorScript = R"(#!/bin/sh
# $1: the file, $2: the output folder
name=$(basename "$1")
case "$1" in
*.pdf)
    pdftoppm -scale-to 1024 -jpeg "$1" "$2/$name" || exit 1
    first=$(ls "$2/$name"-*.jpg | sort | head -n 1)
    vipsthumbnail "$first" --size 128x128 -o "$2/${name}_thumb.jpg" ;;
*)
    vipsthumbnail "$1" --size 1024x1024 -o "$2/${name}_preview.jpg" || exit 1
    vipsthumbnail "$2/${name}_preview.jpg" --size 128x128 -o "$2/${name}_thumb.jpg" ;;
esac
)";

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
    files.floorScript = files.work + "/floor.sh";
    std::ofstream(files.floorScript) << kFloorScript;
    return !files.names.empty() && ::chmod(files.floorScript.c_str(), 0700) == 0;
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
    const FileSet& files = SetOf(static_cast<int>(state.range(1)));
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
        for (const std::string& name : files.names) {
            const std::string from = files.folder + "/" + name, to = hot + "/" + name;
            if (::link(from.c_str(), to.c_str()) != 0)
                Platform::RunAndWait({ "cp", from, to }, kToolTimeoutMs);
        }
        state.ResumeTiming();
        const auto began = std::chrono::steady_clock::now();
        const int taken = server->GetHotFolder()->ScanNow();
        // A file that failed has no thumbnail: the work ending first is the end too. A look at the folder may miss
        // a thumbnail renamed into place while it reads, so the folder is looked at once more after the work ended.
        while (!AllThumbnailsWritten(server->Folders().thumbnails, files.names.size())
            && !server->Simulator().WaitIdle(5)) { }
        const bool complete = AllThumbnailsWritten(server->Folders().thumbnails, files.names.size());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        state.PauseTiming();
        server->Simulator().WaitIdle(kToolTimeoutMs);
        server.reset();
        if (taken != static_cast<int>(files.names.size()) || !complete) {
            // What went wrong is in the stand-in's log, kept for a look.
            std::fprintf(stderr, "ImportBench: %d files taken, thumbnails %s; see %s/Log/Palindo.log\n", taken,
                complete ? "all written" : "missing", options.root.c_str());
            state.SkipWithError("not every file became a job with a thumbnail");
            break;
        }
        Platform::RunAndWait({ "rm", "-rf", options.root }, kToolTimeoutMs);
        Runs()[(workers == 1 ? "import, 1 worker, " : "import, all cores, ") + std::to_string(files.names.size())]
            .push_back(seconds);
        state.ResumeTiming();
    }
    state.counters["files"] = static_cast<double>(files.names.size());
    state.counters["workers"] = workers;
    state.SetLabel("load " + MachineLoadAverage());
}
BENCHMARK(BM_ImportToLastThumbnail)
    ->ArgNames({ "workers", "copies" })
    ->Args({ 1, 1 })
    ->Args({ 0, 1 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The floor: each file turned into the pictures the import writes by the tools that do only that, as many at once
// as there are cores.
void BM_FloorToolsOnEveryCore(benchmark::State& state)
{
    const FileSet& files = SetOf(static_cast<int>(state.range(0)));
    const std::string out = g_files.work + "/floor-" + std::to_string(files.names.size());
    const std::string cores = std::to_string(std::max(1U, std::thread::hardware_concurrency()));
    const std::string script = "cd '" + files.folder + "' && ls | grep -E '\\.(jpg|pdf)$' | xargs -P " + cores
        + " -I{} '" + g_files.floorScript + "' {} '" + out + "'";
    for (auto _ : state) {
        state.PauseTiming();
        Platform::RunAndWait({ "rm", "-rf", out }, kToolTimeoutMs);
        ::mkdir(out.c_str(), 0700);
        state.ResumeTiming();
        const auto began = std::chrono::steady_clock::now();
        if (Platform::RunAndWait({ "sh", "-c", script }, kToolTimeoutMs) != 0)
            state.SkipWithError("a tool failed");
        Runs()["floor, " + std::to_string(files.names.size())].push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
    }
    state.counters["files"] = static_cast<double>(files.names.size());
    state.SetLabel("load " + MachineLoadAverage());
}
BENCHMARK(BM_FloorToolsOnEveryCore)
    ->ArgName("copies")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The 1,000 files: once each, the import on every core beside its floor (a run takes minutes).
BENCHMARK(BM_ImportToLastThumbnail)
    ->Name("BM_ImportToLastThumbnail/1000files")
    ->ArgNames({ "workers", "copies" })
    ->Args({ 0, 10 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_FloorToolsOnEveryCore)
    ->Name("BM_FloorToolsOnEveryCore/1000files")
    ->ArgName("copies")
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void PrintComparison()
{
    std::printf("\nMedians (machine load now %s):\n", MachineLoadAverage().c_str());
    for (const auto& [name, seconds] : Runs())
        std::printf("  %-28s %8.1f s (%zu runs)\n", name.c_str(), Median(seconds), seconds.size());
    for (const char* files : { "100", "1000" }) {
        const auto import = Runs().find(std::string("import, all cores, ") + files);
        const auto floor = Runs().find(std::string("floor, ") + files);
        if (import == Runs().end() || floor == Runs().end() || Median(floor->second) <= 0)
            continue;
        const double ratio = Median(import->second) / Median(floor->second);
        std::printf("  %s files: the import takes %.2fx the floor [< 1.5x] %s\n", files, ratio,
            ratio < 1.5 ? "met" : "NOT MET");
    }
}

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
    PrintComparison();
    if (std::getenv("IMPORT_BENCH_KEEP") == nullptr)
        Platform::RunAndWait({ "rm", "-rf", g_files.work }, kToolTimeoutMs);
    return EXIT_SUCCESS;
}
