// Shut-down of the stand-in after many changes: 10,000 jobs (each a copy of a job ticket the stand-in made
// from a real file, so of the size the server writes) and 20,000 title changes, made at once; then the
// server is destroyed (making everything changed safe on disk is the whole of its work). The next start, which
// takes the change log the shut-down left, is measured beside it. Compared with the former way of writing the
// same changed tickets: one file after the other, each synced to disk on its own.
#include "MachineLoad.h"
#include "Platform/Palindo/StandInServer.h"
#include "Platform/Palindo/TicketFile.h"
#include "Platform/Palindo/TicketStore.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace Palindo;
using Clock = std::chrono::steady_clock;

constexpr int kJobs = 10000;
constexpr int kTitleChanges = 20000;

std::string NewRoot()
{
    char name[] = "/tmp/palindo-shutdown-XXXXXX";
    if (::mkdtemp(name) == nullptr)
        std::abort();
    return name;
}

void RemoveTree(const std::string& root)
{
    const std::string command = "rm -rf -- '" + root + "'";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", root.c_str());
}

// A server with kJobs jobs on disk and kTitleChanges title changes made just now.
std::unique_ptr<StandInServer> LoadedServer(const std::string& root)
{
    ServerOptions options;
    options.root = root + "/root";
    options.stepMode = true;
    options.hotFolderPollMs = 0;
    auto server = std::make_unique<StandInServer>(options);
    const std::string input = root + "/photo.pdf";
    std::ofstream(input) << "%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n";
    const int first = server->ImportFile(input, "photo.pdf", "bench");
    Ticket job;
    if (first < 0 || !server->Store().Snapshot(kTicketKindJob, first, job))
        std::abort();
    for (int id = first + 1; id <= kJobs; ++id)
        server->Store().CreateTicket(kTicketKindJob, id, job);
    server->Store().Flush();
    for (int change = 0; change < kTitleChanges; ++change)
        server->Store().SetString(kTicketKindJob, 1 + change % kJobs, "Input/Title", "Title " + std::to_string(change));
    return server;
}

void BM_ShutdownAfterChanges(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string root = NewRoot();
        auto server = LoadedServer(root);
        const Clock::time_point start = Clock::now();
        server.reset();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        RemoveTree(root);
    }
    state.SetLabel("load " + MachineLoadAverage());
}

// The same shut-down when it comes while the flusher writes the changed tickets' files: the running pass stops
// after its group of files rather than the shut-down waiting for it (the changes are all in the change log).
void BM_ShutdownDuringAFlush(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string root = NewRoot();
        auto server = LoadedServer(root);
        // The flusher wakes within its interval and takes the 10,000 changed tickets: writing their files takes
        // several passes of 2,048 files, seconds at load.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * StandInServer::kFlushIntervalMs));
        const Clock::time_point start = Clock::now();
        server.reset();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        RemoveTree(root);
    }
    state.SetLabel("load " + MachineLoadAverage());
}

// The start after such a shut-down: the ticket files read, the change log applied, the changed tickets' files
// written and the log removed (so that logs never pile up over quick restarts).
void BM_StartAfterShutdown(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string root = NewRoot();
        LoadedServer(root).reset();
        ServerOptions options;
        options.root = root + "/root";
        options.stepMode = true;
        options.hotFolderPollMs = 0;
        const Clock::time_point start = Clock::now();
        auto server = std::make_unique<StandInServer>(options);
        server->WaitUntilStarted(); // the tickets are read on the server's own thread
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        std::string title;
        if (!server->Store().GetString(kTicketKindJob, kJobs, "Input/Title", -1, title)
            || title != "Title " + std::to_string(kTitleChanges - 1))
            state.SkipWithError("the last change did not survive the shut-down");
        server.reset();
        RemoveTree(root);
    }
    state.SetLabel("load " + MachineLoadAverage());
}

// The former flush: every changed ticket written and synced on its own.
void BM_FormerOneSyncPerFile(benchmark::State& state)
{
    for (auto _ : state) {
        const std::string root = NewRoot();
        auto server = LoadedServer(root);
        const std::string folder = server->Store().TicketsFolder();
        const Clock::time_point start = Clock::now();
        for (int id = 1; id <= kJobs; ++id) {
            Ticket ticket;
            std::string error;
            if (server->Store().Snapshot(kTicketKindJob, id, ticket))
                SaveTicketFile(folder + "/" + TicketFileName({ kTicketKindJob, id }), ticket, error);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        server.reset();
        RemoveTree(root);
    }
    state.SetLabel("load " + MachineLoadAverage());
}

BENCHMARK(BM_ShutdownAfterChanges)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShutdownDuringAFlush)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartAfterShutdown)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormerOneSyncPerFile)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
