// The job list with 10,000 jobs on the stand-in server: loading every job, sorting by each column and a
// burst of 20,000 status and progress notifications; beside it the toolkit's own tree-list control filled
// with the same rows and sorted the same way (the floor our control is held to). Then a list of 1,000 of those
// jobs with their preview pictures shown (JPEG pages of 1024 pixels, as the stand-in writes them) scrolled by
// the mouse wheel, and the tray's progress notice at 1,000 and 10,000 rows. Needs a display:
//   xvfb-run -a -s "-screen 0 1600x1200x24" build/<dir>/bench/JobListBench
#include "MachineLoad.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/FileType.h"
#include "core/ComGUIManager.h"
#include "core/ServerCommands.h"
#include "core/ServerNotificationEvent.h"
#include "joblist/JobList.h"
#include "joblist/TreeListCtrl.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/mstream.h>
#include <wx/stdpaths.h>
#include <wx/timer.h>
#include <wx/treelist.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kJobCount = 10000;
constexpr int kScrollJobs = 1000;
constexpr int kPreviewPictures = 1000; // jobs share the files by number; each row decodes its own
constexpr int kPreviewEdge = 1024;
constexpr int kWheelBurst = 50;
constexpr double kWheelStepTargetMs = 4;
constexpr double kWheelBurstTargetMs = 200;
constexpr int kBurst = 20000;
constexpr double kMaxBlockMs = 100.0;

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// Bytes the heap hands out right now (small blocks and mapped ones): unlike the resident size, it grows
// with what a fill allocates even when the fill reuses memory freed before.
long long HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

long long BytesPerRow(long long before, size_t rows)
{
    return (HeapInUse() - before) / std::max<long long>(1, static_cast<long long>(rows));
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string text;
    std::getline(in, text);
    return text;
}

struct World {
    wxString root;
    std::unique_ptr<ComGUIManager> link;
    wxFrame* frame = nullptr;
    JobList* list = nullptr;
    std::vector<int> jobs;
    std::vector<std::vector<wxString>> rows; // the cell texts our list shows, by column id
    wxFrame* scrollFrame = nullptr;
    JobList* scrollList = nullptr; // 1,000 jobs with their preview pictures shown
};

World& TheWorld()
{
    static World world;
    return world;
}

// A preview page as the server writes one: a photograph-like picture (smooth shapes and fine grain), longest
// side 1024, JPEG at the toolkit's default quality, written under the stand-in's preview folder.
bool WritePreviewPictures(World& world)
{
    const wxString folder = world.link->GetTicketString(kTicketKindSystem, 0, "System/Folders/Preview", wxString());
    if (folder.empty())
        return false;
    if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
        wxImage::AddHandler(new wxJPEGHandler);
    std::mt19937 random(5);
    std::vector<wxMemoryBuffer> encoded;
    for (int kind = 0; kind < 8; ++kind) {
        const int width = kind % 2 ? kPreviewEdge : kPreviewEdge * 3 / 4;
        const int height = kind % 2 ? kPreviewEdge * 2 / 3 : kPreviewEdge;
        wxImage picture(width, height, false);
        unsigned char* pixel = picture.GetData();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int grain = static_cast<int>(random() % 24);
                const double wave = std::sin((x + kind * 37) / 41.0) * std::cos((y - kind * 11) / 67.0);
                *pixel++ = static_cast<unsigned char>(std::clamp(60 + x * 150 / width + grain, 0, 255));
                *pixel++ = static_cast<unsigned char>(std::clamp(static_cast<int>(120 + 90 * wave) + grain, 0, 255));
                *pixel++ = static_cast<unsigned char>(std::clamp(200 - y * 140 / height + grain, 0, 255));
            }
        }
        wxMemoryOutputStream out;
        if (!picture.SaveFile(out, wxBITMAP_TYPE_JPEG))
            return false;
        wxMemoryBuffer bytes;
        bytes.SetBufSize(out.GetSize());
        out.CopyTo(bytes.GetWriteBuf(out.GetSize()), out.GetSize());
        bytes.UngetWriteBuf(out.GetSize());
        encoded.push_back(bytes);
    }
    for (int n = 0; n < kPreviewPictures; ++n) {
        const wxString path = folder + wxString::Format("/BenchPreview%04d_1.jpg", n);
        std::ofstream file(path.utf8_str().data(), std::ios::binary);
        const wxMemoryBuffer& bytes = encoded[static_cast<size_t>(n) % encoded.size()];
        file.write(static_cast<const char*>(bytes.GetData()), static_cast<std::streamsize>(bytes.GetDataLen()));
        if (!file)
            return false;
    }
    return true;
}

// Job tickets with the values the server writes for imported pictures and documents.
bool PrepareJobs(World& world)
{
    std::mt19937 random(7);
    const char* words[] = { "Holiday", "Proof", "Poster", "Catalogue", "Label", "Portrait", "Map", "Flyer" };
    wxArrayInt existing;
    world.link->GetTicketIds(kTicketKindJob, existing);
    for (int i = static_cast<int>(existing.size()); i < kJobCount; ++i) {
        const int id = world.link->CreateTicket(kTicketKindJob);
        if (id < 0)
            return false;
        ComGUIManager& l = *world.link;
        const int status = (i % 3 == 0) ? 33 : 193;
        l.SetTicketInt(kTicketKindJob, id, "General/ParentID", -1);
        l.SetTicketInt(kTicketKindJob, id, "Job/Identification/Status", status);
        l.SetTicketInt(kTicketKindJob, id, "Job/Display/Status", status);
        l.SetTicketInt(kTicketKindJob, id, "Job/Identification/WorkflowID", 1);
        l.SetTicketInt(kTicketKindJob, id, "Job/Identification/UserID", 1001);
        l.SetTicketInt(kTicketKindJob, id, "Input/FileType", kFileTypePostScript + static_cast<int>(random() % 6));
        l.SetTicketInt(kTicketKindJob, id, "Input/Photometric", (i % 2) ? 2 : 5);
        l.SetTicketInt(kTicketKindJob, id, "Input/FileSize", static_cast<int>(random() % 200000000));
        l.SetTicketInt(kTicketKindJob, id, "Input/PageCount", 1 + static_cast<int>(random() % 40));
        l.SetTicketInt(kTicketKindJob, id, "Output/CopyCount", 1 + static_cast<int>(random() % 5));
        l.SetTicketDouble(kTicketKindJob, id, "Input/InputWidthMM", 50 + random() % 900);
        l.SetTicketDouble(kTicketKindJob, id, "Input/InputHeightMM", 50 + random() % 900);
        l.SetTicketDouble(kTicketKindJob, id, "Input/InputResolutionX", 300);
        l.SetTicketDouble(kTicketKindJob, id, "Input/InputResolutionY", 300);
        l.SetTicketInt(kTicketKindJob, id, "Input/InputWidthPixel", 1000 + static_cast<int>(random() % 4000));
        l.SetTicketInt(kTicketKindJob, id, "Input/InputHeightPixel", 1000 + static_cast<int>(random() % 4000));
        l.SetTicketString(kTicketKindJob, id, "Input/Title",
            wxString::Format("%s %05d.pdf", words[random() % 8], static_cast<int>(random() % 100000)));
        l.SetTicketString(kTicketKindJob, id, "Input/Filename", wxString::Format("$(JOB)/%04d/job.pdf", id));
        l.SetTicketString(kTicketKindJob, id, "Output/Preview/Filename",
            wxString::Format("BenchPreview%04d_%%d.jpg", i % kPreviewPictures));
        l.SetTicketString(kTicketKindJob, id, "Input/FileDateAndTime",
            wxString::Format("2024%02d%02d%02d%02d%02d", 1 + static_cast<int>(random() % 12),
                1 + static_cast<int>(random() % 28), static_cast<int>(random() % 24), static_cast<int>(random() % 60),
                static_cast<int>(random() % 60)));
    }
    return true;
}

void CaptureRows(World& world)
{
    world.rows.clear();
    world.jobs.clear();
    qel::wxTreeListCtrl* tree = world.list->GetTreeCtrl();
    wxTreeItemIdValue cookie = nullptr;
    for (wxTreeItemId it = tree->GetFirstChild(tree->GetRootItem(), cookie); it.IsOk();
         it = tree->GetNextChild(tree->GetRootItem(), cookie)) {
        std::vector<wxString> row;
        for (int c = 0; c < kJobListColumnCount; ++c)
            row.push_back(tree->GetItemText(it, c));
        world.rows.push_back(row);
        world.jobs.push_back(world.list->GetItemJobId(it));
    }
}

// The world with every job listed and its rows captured, also when the load benchmark was filtered out.
World& LoadedWorld()
{
    World& world = TheWorld();
    if (world.jobs.empty()) {
        world.list->LoadAllJobs();
        CaptureRows(world);
    }
    return world;
}

// ----- ours --------------------------------------------------------------------------------------

void BM_OursLoadAllJobsFromServer(benchmark::State& state)
{
    World& world = TheWorld();
    const long before = ResidentKiB();
    for (auto _ : state) {
        const auto start = Clock::now();
        world.list->LoadAllJobs();
        state.SetIterationTime(Ms(start) / 1000.0);
    }
    state.counters["rows"] = static_cast<double>(world.list->GetJobCount());
    state.counters["rss_delta_KiB"] = static_cast<double>(ResidentKiB() - before);
    CaptureRows(world);
}
BENCHMARK(BM_OursLoadAllJobsFromServer)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_OursFillRows(benchmark::State& state)
{
    World& world = LoadedWorld();
    long long perRowBytes = 0;
    for (auto _ : state) {
        auto* tree = new qel::wxTreeListCtrl(world.frame, wxID_ANY, nullptr);
        for (int c = 0; c < kJobListColumnCount; ++c)
            tree->AddColumn(GetJobListColumn(c).title, GetJobListColumn(c).width);
        const wxTreeItemId root = tree->AddRoot("Root");
        const long long before = HeapInUse();
        const auto start = Clock::now();
        for (const auto& row : world.rows) {
            const wxTreeItemId item = tree->AppendItem(root, row[kColumnName]);
            for (int c = 0; c < kJobListColumnCount; ++c)
                tree->SetItemText(item, c, row[static_cast<size_t>(c)]);
        }
        tree->GetMainWindow()->AdjustMyScrollbars();
        tree->Update();
        state.SetIterationTime(Ms(start) / 1000.0);
        perRowBytes = BytesPerRow(before, world.rows.size());
        tree->Destroy();
        wxTheApp->Yield(true);
    }
    state.counters["bytes_per_row"] = static_cast<double>(perRowBytes);
}
BENCHMARK(BM_OursFillRows)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_OursSortEveryColumn(benchmark::State& state)
{
    World& world = LoadedWorld();
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int position = 0; position < kJobListColumnCount; ++position) {
            world.list->SortByColumn(position);
            world.list->GetTreeCtrl()->Update();
        }
        state.SetIterationTime(Ms(start) / 1000.0);
    }
}
BENCHMARK(BM_OursSortEveryColumn)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Status and progress changes of random jobs, as the server reports them, one dispatch at a time.
void BM_OursNotificationBurst(benchmark::State& state)
{
    World& world = LoadedWorld();
    ServerCommands commands(world.frame, world.link.get(), world.list, nullptr, nullptr);
    std::mt19937 random(11);
    double longest = 0;
    double total = 0;
    for (auto _ : state) {
        for (int n = 0; n < kBurst; ++n) {
            const int job = world.jobs[random() % world.jobs.size()];
            const bool progress = n % 2 == 0;
            const char* path = progress ? "Process/Progress/Percent" : "Job/Identification/Status";
            const int value = progress ? static_cast<int>(random() % 100) : ((n / 2) % 2 ? 32 : 33);
            world.link->SetTicketInt(kTicketKindJob, job, path, value);
            ServerNotificationEvent event(0, kNotifyValuesChanged, 0, job, kTicketKindJob);
            event.m_path = path;
            event.m_intValue = value;
            const auto start = Clock::now();
            commands.OnServerNotification(event);
            if (n % 500 == 0)
                world.list->GetTreeCtrl()->Update();
            const double ms = Ms(start);
            longest = std::max(longest, ms);
            total += ms;
        }
        state.SetIterationTime(total / 1000.0);
    }
    state.counters["longest_dispatch_ms"] = longest;
    state.counters["mean_dispatch_us"] = total * 1000.0 / kBurst;
}
BENCHMARK(BM_OursNotificationBurst)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The same kind of burst as the program meets it: a library thread hands kPathBurst notifications to the
// client's callback while the GUI thread runs its event loop and the program's dispatch takes them from the
// hand-over. A timer ticks every 5 ms on the GUI thread; the longest gap between its ticks is the longest time
// the window could not react. "As before" yields to pending events before every dispatch, as the program did
// until the hand-over's time slices took over keeping the window responsive.
constexpr int kPathBurst = 100000;
constexpr int kPathRepetitions = 5;
constexpr double kPathTargetPerSecond = 500000;
constexpr double kPathTargetGapMs = 16;

// One value of the burst: the job, which of the two values and the value.
struct BurstValue {
    int job;
    bool progress;
    int32_t value;
};

const char* BurstPath(bool progress)
{
    return progress ? "Process/Progress/Percent" : "Job/Identification/Status";
}

class BurstReceiver : public wxEvtHandler {
public:
    // With `written`, the notifications are the server's own of those writes and must come in their order;
    // without, they are numbered by the sender (in extra).
    BurstReceiver(ServerCommands& commands, wxWindow* frame, bool yieldFirst, const std::vector<BurstValue>* written)
    {
        Bind(clServerNotifyEvent, [this, &commands, frame, yieldFirst, written](ServerNotificationEvent& event) {
            if (written) {
                const BurstValue* wanted
                    = next < static_cast<int>(written->size()) ? &(*written)[static_cast<size_t>(next)] : nullptr;
                if (!wanted || event.m_ticketId != wanted->job || event.m_intValue != wanted->value
                    || event.m_path != (wanted->progress ? progressPath : statusPath))
                    ++outOfOrder;
                ++next;
            } else {
                if (event.m_extra != next)
                    ++outOfOrder;
                next = event.m_extra + 1;
            }
            ++received;
            if (yieldFirst)
                wxTheApp->SafeYield(frame, true);
            commands.OnServerNotification(event);
        });
    }
    int next = 0;
    int received = 0;
    int outOfOrder = 0;

private:
    const wxString progressPath = BurstPath(true);
    const wxString statusPath = BurstPath(false);
};

// CPU time the calling thread has used: a gap between two ticks that took far more wall time than the GUI
// thread's own CPU time was the machine's load (the thread waited for a core), not the program's work.
double ThreadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct BurstRun {
    double perSecond = 0;
    double longestGapMs = 0;
    double longestGapCpuMs = 0; // the GUI thread's own CPU time in its longest gap counted that way
    double guiCpuUsPerNotification = 0; // the GUI thread's CPU time for the whole burst, per notification
    int lost = 0;
    int outOfOrder = 0;
};

// The values a server's burst writes: the progress and the status of random jobs in turn, each one different from
// the job's value before it (a write of the same value is no change and gives no notification).
std::vector<BurstValue> ServerBurstValues(World& world)
{
    std::mt19937 random(13);
    std::unordered_map<int, std::pair<int32_t, int32_t>> last; // job -> progress, status
    std::vector<BurstValue> values;
    values.reserve(kPathBurst);
    for (int n = 0; n < kPathBurst; ++n) {
        const int job = world.jobs[random() % world.jobs.size()];
        auto known = last.find(job);
        if (known == last.end()) {
            const int32_t progress = world.link->GetTicketInt(kTicketKindJob, job, BurstPath(true), -1);
            const int32_t status = world.link->GetTicketInt(kTicketKindJob, job, BurstPath(false), -1);
            known = last.emplace(job, std::make_pair(progress, status)).first;
        }
        const bool progress = n % 2 == 0;
        int32_t& previous = progress ? known->second.first : known->second.second;
        int32_t value = progress ? static_cast<int32_t>(random() % 100) : (previous == 32 ? 33 : 32);
        if (value == previous)
            value = (value + 1) % 100;
        previous = value;
        values.push_back({ job, progress, value });
    }
    return values;
}

// With serverWrites, a thread writes the values into the tickets through the library, as the server's own work
// does, and the library's notifications of them are what the program handles: the rows' cells change and are
// drawn anew. Without, a thread hands numbered notifications straight to the library's callback.
BurstRun RunBurstOnEventLoop(World& world, ServerCommands& commands, bool asBefore, bool serverWrites)
{
    BurstRun run;
    const std::vector<BurstValue> written = serverWrites ? ServerBurstValues(world) : std::vector<BurstValue>();
    BurstReceiver receiver(commands, world.frame, asBefore, serverWrites ? &written : nullptr);
    if (world.link->RegisterNotificationCallback(&receiver) != 0) {
        run.lost = kPathBurst;
        return run;
    }
    std::vector<int> jobs(kPathBurst);
    std::mt19937 random(11);
    for (int& job : jobs)
        job = world.jobs[random() % world.jobs.size()];
    wxGUIEventLoop loop;
    wxTimer ticker;
    auto lastTick = Clock::now();
    double lastTickCpu = ThreadCpuMs();
    const auto start = Clock::now();
    ticker.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        run.longestGapMs = std::max(run.longestGapMs, Ms(lastTick));
        run.longestGapCpuMs = std::max(run.longestGapCpuMs, ThreadCpuMs() - lastTickCpu);
        lastTick = Clock::now();
        lastTickCpu = ThreadCpuMs();
        if (receiver.received >= kPathBurst || Ms(start) > 120000)
            loop.Exit();
    });
    std::thread sender([&jobs, &written, &world, serverWrites] {
        if (serverWrites) {
            for (const BurstValue& value : written)
                world.link->SetTicketInt(kTicketKindJob, value.job, BurstPath(value.progress), value.value);
            return;
        }
        for (int n = 0; n < kPathBurst; ++n) {
            const bool progress = n % 2 == 0;
            const int32_t value = progress ? n % 100 : ((n / 2) % 2 ? 32 : 33);
            const NotificationItem items[] = {
                { progress ? "Process/Progress/Percent" : "Job/Identification/Status", kTicketValueTypeInt, &value, -1,
                    0 },
                { nullptr, 0, nullptr, 0, 0 },
            };
            ComGUIManager::NotificationCallback(
                0, kNotifyValuesChanged, n, jobs[static_cast<size_t>(n)], kTicketKindJob, items);
        }
    });
    lastTick = Clock::now();
    lastTickCpu = ThreadCpuMs();
    const double startCpu = lastTickCpu;
    ticker.Start(5);
    loop.Run();
    ticker.Stop();
    sender.join();
    // The rate counts up to the last notification handled, not the timer tick that noticed it.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // On a loaded machine the rate also counts the time the threads waited for a core; the GUI thread's own
    // CPU time per notification does not.
    run.guiCpuUsPerNotification = (ThreadCpuMs() - startCpu) * 1000.0 / std::max(1, receiver.received);
    world.link->ClearNotificationTarget();
    run.perSecond = receiver.received / seconds;
    run.lost = kPathBurst - receiver.received;
    run.outOfOrder = receiver.outOfOrder;
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void ReportNotificationBursts(benchmark::State& state, bool asBefore, bool serverWrites)
{
    World& world = LoadedWorld();
    ServerCommands commands(world.frame, world.link.get(), world.list, nullptr, nullptr);
    std::vector<double> rates;
    std::vector<double> gaps;
    std::vector<double> cpuGaps;
    std::vector<double> cpuPerNotification;
    int lost = 0;
    int outOfOrder = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const BurstRun run = RunBurstOnEventLoop(world, commands, asBefore, serverWrites);
        state.SetIterationTime(Ms(start) / 1000.0);
        if (run.lost == kPathBurst) {
            state.SkipWithError("no notification reached the program's dispatch");
            return;
        }
        rates.push_back(run.perSecond);
        gaps.push_back(run.longestGapMs);
        cpuGaps.push_back(run.longestGapCpuMs);
        cpuPerNotification.push_back(run.guiCpuUsPerNotification);
        lost += run.lost;
        outOfOrder += run.outOfOrder;
    }
    const double rate = Median(rates);
    const double gap = Median(gaps);
    state.counters["per_second_median"] = rate;
    state.counters["longest_gui_gap_ms_median"] = gap;
    state.counters["longest_gui_gap_ms_max"] = *std::max_element(gaps.begin(), gaps.end());
    state.counters["longest_gui_cpu_between_ticks_ms_median"] = Median(cpuGaps);
    state.counters["gui_cpu_us_per_notification_median"] = Median(cpuPerNotification);
    state.counters["lost"] = lost;
    state.counters["out_of_order"] = outOfOrder;
    std::printf(
        "notification path %s: %d notifications x %zu runs on the event loop, median %.0f per second, "
        "longest GUI gap median %.1f ms (max %.1f ms; the GUI thread's own CPU time between two ticks at most %.1f ms, "
        "median of runs), GUI thread CPU %.2f us per notification (%.0f per second of its CPU), lost %d, out of order "
        "%d   [>= %.0f/s, gap < %.0f ms, "
        "none lost, in order] %s; machine load %s\n",
        serverWrites   ? "from the server's writes (cells change)"
            : asBefore ? "as before (a yield before every dispatch)"
                       : "now",
        kPathBurst, rates.size(), rate, gap, *std::max_element(gaps.begin(), gaps.end()), Median(cpuGaps),
        Median(cpuPerNotification), 1e6 / std::max(1e-9, Median(cpuPerNotification)), lost, outOfOrder,
        kPathTargetPerSecond, kPathTargetGapMs,
        rate >= kPathTargetPerSecond && gap < kPathTargetGapMs && lost == 0 && outOfOrder == 0 ? "met" : "NOT MET",
        LoadAverage().c_str());
    // A rate of notifications that did not all arrive, or not in their order, measures a broken path.
    if (lost != 0 || outOfOrder != 0)
        state.SkipWithError("notifications were lost or came out of order: the rate measures a broken path");
}

void BM_OursNotificationBurstThroughQueue(benchmark::State& state)
{
    ReportNotificationBursts(state, state.range(0) != 0, false);
}

// The tickets change as the notifications say, so every notice writes a new cell and rows are drawn again, and the
// notifications come from the library's own delivery of the writes. Registered after the bursts above: its writes
// leave the tickets with progress values, which those bursts never had.
void BM_OursNotificationBurstFromServerWrites(benchmark::State& state)
{
    ReportNotificationBursts(state, false, true);
}
BENCHMARK(BM_OursNotificationBurstThroughQueue)
    ->ArgName("as_before")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(kPathRepetitions)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursNotificationBurstFromServerWrites)
    ->UseManualTime()
    ->Iterations(kPathRepetitions)
    ->Unit(benchmark::kMillisecond);

// ----- the mouse wheel over the list with preview pictures ----------------------------------------

double Median(std::vector<double> values);

// The wheel step as the window gets it from the toolkit: the event through the window's own handlers; when
// none takes it, as GTK does with a wheel event no handler took, the vertical scroll bar
// moved by three steps and the scrolled window told so (the same handler a drag of the bar reaches).
void SendWheelStep(wxWindow* window)
{
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetEventObject(window);
    wheel.SetPosition(wxPoint(200, 200));
    wheel.m_wheelRotation = -120;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    if (window->GetEventHandler()->ProcessEvent(wheel))
        return;
    // No handler took it: GTK's own answer.
    const int position = std::min(window->GetScrollPos(wxVERTICAL) + 3,
        std::max(0, window->GetScrollRange(wxVERTICAL) - window->GetScrollThumb(wxVERTICAL)));
    window->SetScrollPos(wxVERTICAL, position, false);
    wxScrollWinEvent scroll(wxEVT_SCROLLWIN_THUMBTRACK, position, wxVERTICAL);
    scroll.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(scroll);
}

// What the event loop does once the events that came at once are handled: the calls they queued, then the
// paint the window owes.
void EndOfEvents(wxWindow* window)
{
    wxTheApp->ProcessPendingEvents();
    window->Update();
}

int FirstShownRow(JobList* list)
{
    int x = 0, y = 0;
    list->GetTreeCtrl()->GetMainWindow()->GetViewStart(&x, &y);
    return y;
}

// Puts the list's first shown row at row (in wheel units: one row each).
void ScrollListTo(JobList* list, int row)
{
    list->GetTreeCtrl()->GetMainWindow()->Scroll(0, row);
    list->GetTreeCtrl()->GetMainWindow()->Update();
    wxTheApp->Yield(true);
}

// Lets every row forget its picture, as before the rows were first drawn (a new thumbnail size makes a row read
// its file again).
void ForgetPictures(JobList* list)
{
    qel::wxTreeListCtrl* tree = list->GetTreeCtrl();
    wxTreeItemIdValue cookie = nullptr;
    for (wxTreeItemId it = tree->GetFirstChild(tree->GetRootItem(), cookie); it.IsOk();
         it = tree->GetNextChild(tree->GetRootItem(), cookie)) {
        const JobItemInfo* record = list->GetItemRecord(it);
        if (!record)
            continue;
        tree->SetItemThumbnailSize(it, 0, 0);
        tree->SetItemThumbnailSize(it, record->thumbnailWidth, record->thumbnailHeight);
    }
}

// Rows not shown before come in at each step, as on a first flick through the list (their pictures are read
// and scaled then); with "drawn", the same rows were drawn once before: the scroll and the paint alone
// (no file read, no scaling). The floor below paints a window of the same size with no row work at all.
void BM_WheelStep(benchmark::State& state)
{
    World& world = TheWorld();
    const bool drawn = state.range(0) != 0;
    JobList* list = world.scrollList;
    wxWindow* window = list->GetTreeCtrl()->GetMainWindow();
    std::vector<double> steps;
    int moved = 0;
    int nextFreshRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (nextFreshRow + 60 >= static_cast<int>(list->GetJobCount()))
            nextFreshRow = 0;
        if (nextFreshRow == 0)
            ForgetPictures(list);
        const int from = drawn ? 0 : nextFreshRow;
        ScrollListTo(list, from);
        if (drawn) {
            // Every row of the next step drawn once.
            SendWheelStep(window);
            EndOfEvents(window);
            ScrollListTo(list, from);
        }
        const int before = FirstShownRow(list);
        state.ResumeTiming();
        const auto start = Clock::now();
        SendWheelStep(window);
        EndOfEvents(window);
        const double ms = Ms(start);
        state.SetIterationTime(ms / 1000.0);
        const int after = FirstShownRow(list);
        if (after == before) {
            state.SkipWithError("a wheel step moved nothing: the list did not scroll");
            return;
        }
        moved += after - before;
        if (!drawn)
            nextFreshRow = after + 40;
        steps.push_back(ms);
    }
    state.counters["step_ms_median"] = Median(steps);
    state.counters["rows_per_step"] = static_cast<double>(moved) / std::max<size_t>(1, steps.size());
    std::printf("wheel step over %s rows (%d jobs with preview pictures): median %.2f ms of %zu steps   [< %.0f ms] "
                "%s; machine load %s\n",
        drawn ? "already drawn" : "new", kScrollJobs, Median(steps), steps.size(), kWheelStepTargetMs,
        Median(steps) < kWheelStepTargetMs ? "met" : "NOT MET", MachineLoadAverage().c_str());
}
BENCHMARK(BM_WheelStep)
    ->ArgName("drawn")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(41)
    ->Unit(benchmark::kMillisecond);

// The floor of a wheel step: a window of the list's size in a frame of its own that paints the whole of itself
// from a picture held (no row drawn, no text, no file), invalidated and painted as a scroll makes the toolkit
// do. A wheel step cannot take less than this on this display.
void BM_WheelStepFloor(benchmark::State& state)
{
    World& world = TheWorld();
    wxWindow* list = world.scrollList->GetTreeCtrl()->GetMainWindow();
    const wxSize size = list->GetClientSize();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "JobListBench floor", wxPoint(0, 0), world.scrollFrame->GetSize());
    auto* window = new wxWindow(frame, wxID_ANY, wxPoint(0, 0), size);
    window->SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxBitmap picture(size);
    {
        wxMemoryDC dc(picture);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
    window->Bind(wxEVT_PAINT, [window, &picture](wxPaintEvent&) {
        wxPaintDC dc(window);
        dc.DrawBitmap(picture, 0, 0, false);
    });
    frame->Show();
    frame->Raise();
    wxTheApp->Yield(true);
    std::vector<double> steps;
    for (auto _ : state) {
        const auto start = Clock::now();
        window->Refresh();
        EndOfEvents(window);
        const double ms = Ms(start);
        state.SetIterationTime(ms / 1000.0);
        steps.push_back(ms);
    }
    frame->Destroy();
    world.scrollFrame->Raise();
    wxTheApp->Yield(true);
    state.counters["step_ms_median"] = Median(steps);
    std::printf("wheel step floor (a %dx%d window painted whole from a picture held): median %.2f ms of %zu steps; "
                "machine load %s\n",
        size.x, size.y, Median(steps), steps.size(), MachineLoadAverage().c_str());
}
BENCHMARK(BM_WheelStepFloor)->UseManualTime()->Iterations(41)->Unit(benchmark::kMillisecond);

// A flick: 50 wheel steps as fast as the toolkit hands them over, then the paint the window owes; with
// "paint_each", the window paints after every step (what a synchronous update per step would cost).
void BM_WheelBurst(benchmark::State& state)
{
    World& world = TheWorld();
    const bool paintEach = state.range(0) != 0;
    JobList* list = world.scrollList;
    wxWindow* window = list->GetTreeCtrl()->GetMainWindow();
    std::vector<double> bursts;
    int nextFreshRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int rows = static_cast<int>(list->GetJobCount());
        if (nextFreshRow + kWheelBurst * 3 + 40 >= rows)
            nextFreshRow = 0;
        ForgetPictures(list);
        ScrollListTo(list, nextFreshRow);
        const int before = FirstShownRow(list);
        state.ResumeTiming();
        const auto start = Clock::now();
        for (int step = 0; step < kWheelBurst; ++step) {
            SendWheelStep(window);
            if (paintEach)
                EndOfEvents(window);
        }
        EndOfEvents(window);
        const double ms = Ms(start);
        state.SetIterationTime(ms / 1000.0);
        const int after = FirstShownRow(list);
        if (after <= before) {
            state.SkipWithError("a burst of wheel steps moved nothing: the list did not scroll");
            return;
        }
        nextFreshRow = after + 40;
        bursts.push_back(ms);
        state.PauseTiming();
        ScrollListTo(list, 0);
        state.ResumeTiming();
    }
    state.counters["burst_ms_median"] = Median(bursts);
    std::printf("wheel burst of %d steps over new rows (%s): median %.1f ms of %zu bursts   [< %.0f ms] %s; "
                "machine load %s\n",
        kWheelBurst, paintEach ? "a paint after every step" : "one paint after the burst", Median(bursts),
        bursts.size(), kWheelBurstTargetMs, Median(bursts) < kWheelBurstTargetMs ? "met" : "NOT MET",
        MachineLoadAverage().c_str());
}
BENCHMARK(BM_WheelBurst)
    ->ArgName("paint_each")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// ----- the tray's progress notice ----------------------------------------------------------------

// One progress notice of a job as the tray gets it, at 1,000 rows (the scrolled list) and 10,000 rows.
void BM_TrayProgressNotice(benchmark::State& state)
{
    World& world = LoadedWorld();
    const bool large = state.range(0) != 0;
    JobList* list = large ? world.list : world.scrollList;
    std::vector<int> jobs;
    for (const int job : world.jobs) {
        wxTreeItemId item;
        if (list->FindJobItem(item, job, -1, 0))
            jobs.push_back(job);
    }
    if (jobs.empty()) {
        state.SkipWithError("no listed job to notify");
        return;
    }
    std::mt19937 random(3);
    constexpr int kBatch = 200;
    std::vector<double> perNotice;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int n = 0; n < kBatch; ++n)
            list->UpdateTrayProgress(jobs[random() % jobs.size()], static_cast<int>(random() % 100), 2);
        const double ms = Ms(start);
        state.SetIterationTime(ms / 1000.0);
        perNotice.push_back(ms * 1000.0 / kBatch);
    }
    state.counters["rows"] = static_cast<double>(list->GetJobCount());
    state.counters["us_per_notice_median"] = Median(perNotice);
    std::printf("tray progress notice at %zu rows: median %.2f us per notice (%zu batches of %d); machine load %s\n",
        list->GetJobCount(), Median(perNotice), perNotice.size(), kBatch, MachineLoadAverage().c_str());
}
BENCHMARK(BM_TrayProgressNotice)
    ->ArgName("ten_thousand")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMicrosecond);

// ----- the toolkit's control (the floor) ---------------------------------------------------------

class TextComparator : public wxTreeListItemComparator {
public:
    int Compare(wxTreeListCtrl* tree, unsigned column, wxTreeListItem first, wxTreeListItem second) override
    {
        return tree->GetItemText(first, column).CmpNoCase(tree->GetItemText(second, column));
    }
};

void BM_ToolkitFillRows(benchmark::State& state)
{
    World& world = LoadedWorld();
    long long perRowBytes = 0;
    for (auto _ : state) {
        auto* tree = new wxTreeListCtrl(world.frame, wxID_ANY, wxPoint(0, 0), wxSize(900, 600), wxTL_MULTIPLE);
        for (int c = 0; c < kJobListColumnCount; ++c)
            tree->AppendColumn(GetJobListColumn(c).title, GetJobListColumn(c).width, wxALIGN_LEFT, wxCOL_SORTABLE);
        const long long before = HeapInUse();
        const auto start = Clock::now();
        const wxTreeListItem root = tree->GetRootItem();
        for (const auto& row : world.rows) {
            const wxTreeListItem item = tree->AppendItem(root, row[0]);
            for (int c = 1; c < kJobListColumnCount; ++c)
                tree->SetItemText(item, static_cast<unsigned>(c), row[static_cast<size_t>(c)]);
        }
        tree->Update();
        state.SetIterationTime(Ms(start) / 1000.0);
        perRowBytes = BytesPerRow(before, world.rows.size());
        tree->Destroy();
        wxTheApp->Yield(true);
    }
    state.counters["bytes_per_row"] = static_cast<double>(perRowBytes);
}
BENCHMARK(BM_ToolkitFillRows)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ToolkitSortEveryColumn(benchmark::State& state)
{
    World& world = LoadedWorld();
    auto* tree = new wxTreeListCtrl(world.frame, wxID_ANY, wxPoint(0, 0), wxSize(900, 600), wxTL_MULTIPLE);
    TextComparator comparator;
    tree->SetItemComparator(&comparator);
    for (int c = 0; c < kJobListColumnCount; ++c)
        tree->AppendColumn(GetJobListColumn(c).title, GetJobListColumn(c).width, wxALIGN_LEFT, wxCOL_SORTABLE);
    const wxTreeListItem root = tree->GetRootItem();
    for (const auto& row : world.rows) {
        const wxTreeListItem item = tree->AppendItem(root, row[0]);
        for (int c = 1; c < kJobListColumnCount; ++c)
            tree->SetItemText(item, static_cast<unsigned>(c), row[static_cast<size_t>(c)]);
    }
    tree->Update();
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int c = 0; c < kJobListColumnCount; ++c) {
            // Setting the sort column only marks it; the model sorts its rows when asked to.
            tree->SetSortColumn(static_cast<unsigned>(c), c % 2 == 0);
            tree->GetDataView()->GetModel()->Resort();
            tree->Update();
        }
        state.SetIterationTime(Ms(start) / 1000.0);
    }
    tree->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_ToolkitSortEveryColumn)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "JobListBench opens windows: run it under xvfb-run\n");
        return 1;
    }
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    World& world = TheWorld();
    char pattern[] = "/tmp/qel-joblist-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    world.root = pattern;
    const wxString bin = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + "/../bin";
    setenv("PALINDO_COM_LIBRARY", (bin + "/libPalindo.so").utf8_str(), 1);
    setenv("PALINDO_SERVER_ROOT", (world.root + "/Server").utf8_str(), 1);
    setenv("PALINDO_CONTROL_SOCKET", "none", 1);
    setenv("PALINDO_SIM_MODE", "step", 1);
    world.link = std::make_unique<ComGUIManager>(nullptr);
    int product = 0;
    if (!world.link->IsLibraryLoaded() || world.link->IsAlive("localhost", 50205, 0) != 0
        || world.link->Initialize(0, "Operator", "", "localhost", product, 50205, 0) != 0
        || world.link->Login(0, wxString(), wxString(), wxString(), -1, 0, product) != 0) {
        std::fprintf(stderr, "no log-in to the stand-in server\n");
        return 1;
    }
    const auto prepare = Clock::now();
    if (!PrepareJobs(world)) {
        std::fprintf(stderr, "could not put %d jobs on the stand-in server\n", kJobCount);
        return 1;
    }
    if (!WritePreviewPictures(world)) {
        std::fprintf(stderr, "could not write the preview pictures\n");
        return 1;
    }
    std::printf("prepared %d jobs and %d preview pictures in %.0f ms\n", kJobCount, kPreviewPictures, Ms(prepare));
    world.frame = new wxFrame(nullptr, wxID_ANY, "JobListBench", wxPoint(0, 0), wxSize(1000, 700));
    JobListColumnSettings columns;
    columns.shown.assign(kJobListColumnCount, 1);
    columns.shown[kColumnPreview] = 0;
    world.list = new JobList(world.frame, wxID_ANY, wxDefaultPosition, wxSize(980, 680), columns);
    world.list->SetComGUIManager(world.link.get());
    world.list->SuspendCountUpdates(false);
    world.frame->Show();
    wxTheApp->Yield(true);

    // The list the wheel scrolls: 1,000 jobs, every column shown, the pictures at the default size.
    world.scrollFrame = new wxFrame(nullptr, wxID_ANY, "JobListBench scroll", wxPoint(0, 0), wxSize(1000, 700));
    JobListColumnSettings scrollColumns;
    scrollColumns.shown.assign(kJobListColumnCount, 1);
    world.scrollList = new JobList(world.scrollFrame, wxID_ANY, wxDefaultPosition, wxSize(980, 680), scrollColumns);
    world.scrollList->SetComGUIManager(world.link.get());
    {
        wxArrayInt ids;
        world.link->GetTicketIds(kTicketKindJob, ids);
        for (size_t n = 0; n < ids.size() && n < static_cast<size_t>(kScrollJobs); ++n)
            world.scrollList->AddJob(ids[n]);
    }
    world.scrollList->SuspendCountUpdates(false);
    world.scrollFrame->Show();
    world.scrollFrame->Raise();
    world.scrollList->GetTreeCtrl()->GetMainWindow()->AdjustMyScrollbars();
    wxTheApp->Yield(true);
    std::printf("scroll list: %zu rows, preview size %d, row height %d\n", world.scrollList->GetJobCount(),
        world.scrollList->GetTreeCtrl()->GetPreviewSize(),
        world.scrollList->GetTreeCtrl()->GetMainWindow()->GetLineHeight(nullptr));

    std::printf("machine load (1, 5, 15 min, tasks): %s\n", LoadAverage().c_str());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("targets: Ours*FillRows and Ours*SortEveryColumn no slower than Toolkit*; "
                "longest_dispatch_ms and longest_gui_gap_ms of the bursts below %.0f ms, none lost or out of order; "
                "bytes_per_row reported\n",
        kMaxBlockMs);
    std::printf("machine load after: %s\n", LoadAverage().c_str());
    world.scrollFrame->Destroy();
    world.frame->Destroy();
    wxTheApp->Yield(true);
    world.link->Logout(0);
    world.link.reset();
    wxEntryCleanup();
    wxFileName::Rmdir(world.root, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
