// The stand-in's work on several workers: a slow file holds no other job, a job's steps and notices keep their
// order, ids and the job list follow the hot folder's order, step mode runs as with one worker; and control peers
// whose commands take long hold no other peer up.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/ControlClient.h"
#include "Platform/Palindo/Examine.h"
#include "Platform/Palindo/HotFolder.h"
#include "Platform/Palindo/JobSimulator.h"
#include "Platform/Palindo/JobStatus.h"
#include "Platform/Palindo/StandInServer.h"

#include "EventLoopWait.h"
#include "StandInOperator.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Palindo;
using Clock = std::chrono::steady_clock;

namespace {

// The steady clock never jumps with the system time, and the cast drops fractions: 999.9 ms counts
// as 999.
long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A gate a step waits at until the test opens it.
class Gate {
public:
    void Open()
    {
        {
            // The flag changes under the mutex, so that a thread in Pass cannot find it false and
            // then miss the notice before it sleeps.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        // Told after the lock is released, so that a woken thread does not run straight into a
        // held mutex.
        m_changed.notify_all();
    }
    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate covers spurious wake-ups and a gate opened before anyone came to it; once
        // open, it stays open for later callers.
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// Steps as they ran: (job, step number), in the order they started.
class StepLog {
public:
    // Workers call this at the same time, so the order of entries is the order in which they got
    // the lock.
    void Add(int job, int step)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.emplace_back(job, step);
    }
    // Hands out a copy made under the lock, so the caller can go through it without holding
    // workers up.
    std::vector<std::pair<int, int>> Entries() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, int>> m_entries;
};

} // namespace

// ---- the simulator on its own ------------------------------------------------------------------------------

TEST(PalindoWorkers, AStepThatDoesNotEndHoldsNoOtherJob)
{
    // Two workers are the least this test can do with: job 1 blocks one of them at the gate and
    // leaves the other for job 2.
    JobSimulator simulator(false, 0, 2);
    Gate gate;
    std::atomic<bool> slowEnded { false };
    simulator.Enqueue(1, { [&] {
        gate.Pass();
        slowEnded = true;
    } });
    std::atomic<int> otherSteps { 0 };
    std::deque<JobSimulator::Action> other;
    for (int i = 0; i < 5; ++i)
        other.push_back([&] { ++otherSteps; });
    simulator.Enqueue(2, std::move(other));

    EXPECT_TRUE(qeltest::PollFor([&] { return otherSteps == 5; }, qeltest::kDefaultWaitDeadline))
        << "the other job's steps ran while the first one's was held";
    // The flag is set only after Pass, and the gate is still closed, so a true here would mean the
    // step got by without it.
    EXPECT_FALSE(slowEnded);
    EXPECT_FALSE(simulator.WaitIdle(0)) << "a running step is work under way";
    // The gate opens before the idle wait; with it closed, job 1's step could not end and the wait
    // would only run out.
    gate.Open();
    EXPECT_TRUE(simulator.WaitIdle(10000));
    EXPECT_TRUE(slowEnded);
}

TEST(PalindoWorkers, AJobsStepsNeverOverlapAndRunInTheOrderAdded)
{
    // Ten times as many jobs as workers, so that workers keep changing between jobs.
    constexpr int kJobs = 40, kSteps = 12;
    JobSimulator simulator(false, 0, 4);
    StepLog log;
    // One counter per job, since steps of different jobs may well run together. The vector gets
    // its full size here because atomics cannot be moved.
    std::vector<std::atomic<int>> inside(kJobs);
    std::atomic<int> overlaps { 0 };
    for (int job = 0; job < kJobs; ++job) {
        // Two sequences per job: the second follows the first whole.
        for (int half = 0; half < 2; ++half) {
            std::deque<JobSimulator::Action> steps;
            // With 12 steps, half 0 adds steps 0 to 5 and half 1 adds steps 6 to 11.
            for (int step = half * kSteps / 2; step < (half + 1) * kSteps / 2; ++step)
                steps.push_back([&, job, step] {
                    // The increment returns the value before it: anything but 0 means another step
                    // of the same job is still between this line and the decrement.
                    if (inside[job]++ != 0)
                        ++overlaps;
                    log.Add(job, step);
                    // Each step takes a while, so that overlaps would show.
                    std::this_thread::sleep_for(std::chrono::microseconds((job * 7 + step * 13) % 300));
                    // Comes after the pause, so that the counter covers the whole length of the
                    // step.
                    --inside[job];
                });
            // Both halves go in under the same job number while the first may already be running,
            // so this also covers adding to a busy job.
            simulator.Enqueue(job, std::move(steps));
        }
    }
    ASSERT_TRUE(simulator.WaitIdle(60000));
    EXPECT_EQ(overlaps, 0);
    // Only the order within a job is fixed; the log mixes the jobs, and splitting it keeps each
    // job's own order.
    std::map<int, std::vector<int>> perJob;
    for (const auto& [job, step] : log.Entries())
        perJob[job].push_back(step);
    ASSERT_EQ(perJob.size(), static_cast<size_t>(kJobs));
    for (const auto& [job, steps] : perJob) {
        SCOPED_TRACE("job " + std::to_string(job));
        std::vector<int> expected(kSteps);
        for (int i = 0; i < kSteps; ++i)
            expected[i] = i;
        // Comparing the whole sequence 0 to 11 finds lost and doubled steps as well as swapped
        // ones.
        EXPECT_EQ(steps, expected);
    }
}

// Step mode is what tests rely on for the same sequence of states on every run: with several workers it runs the
// steps one at a time in the order one worker runs them, work added by a step included.
TEST(PalindoWorkers, StepModeRunsTheStepsInTheOrderOfOneWorker)
{
    // Runs the same work on a fresh simulator and log with the given number of workers and returns
    // the steps in the order they started, so that two runs can be compared.
    auto run = [](int workers) {
        JobSimulator simulator(true, 0, workers);
        StepLog log;
        std::atomic<int> inside { 0 };
        std::atomic<int> overlaps { 0 };
        for (int job = 1; job <= 5; ++job) {
            std::deque<JobSimulator::Action> steps;
            for (int step = 0; step < 4; ++step)
                steps.push_back([&, job, step] {
                    if (inside++ != 0)
                        ++overlaps;
                    log.Add(job, step);
                    // A step that adds work for another job, as a reset adds a preview.
                    if (job == 2 && step == 1)
                        simulator.Enqueue(9, { [&] { log.Add(9, 0); }, [&] { log.Add(9, 1); } });
                    --inside;
                });
            simulator.Enqueue(job, std::move(steps));
        }
        size_t ran = 0;
        // Step returns how many steps it ran; 0 ends the loop. The total goes over several calls,
        // so the order must also hold from one call to the next.
        while (const size_t now = simulator.Step(3))
            ran += now;
        // Five jobs of four steps make 20, and job 2 adds two more for job 9 while it runs.
        EXPECT_EQ(ran, 22u);
        EXPECT_EQ(overlaps, 0);
        return log.Entries();
    };
    const std::vector<std::pair<int, int>> one = run(1);
    const std::vector<std::pair<int, int>> four = run(4);
    EXPECT_EQ(one, four);
    // Stops the test before the entries below are read from a list that is too short.
    ASSERT_GE(one.size(), 3u);
    // Jobs take turns: after step 0 of job 1 comes step 0 of job 2, not step 1 of job 1.
    EXPECT_EQ(one[0], std::make_pair(1, 0));
    EXPECT_EQ(one[1], std::make_pair(2, 0));
}

// Cancelling has two halves here: the step already running is waited for, and the one behind it is
// dropped. The step is held at the gate first, so that it is surely running when the cancel comes.
TEST(PalindoWorkers, CancelAndWaitReturnsOnceTheJobsRunningStepEnded)
{
    JobSimulator simulator(false, 0, 2);
    Gate gate;
    std::atomic<bool> started { false }, ended { false }, laterRan { false };
    simulator.Enqueue(1,
        { [&] {
             started = true;
             gate.Pass();
             // A step that takes a while: the gate must wait for its end.
             std::this_thread::sleep_for(std::chrono::milliseconds(50));
             ended = true;
         },
            [&] { laterRan = true; } });
    // Without this wait the cancel could come before a worker took the step; the step would then
    // be dropped with the rest and `ended` would stay false.
    ASSERT_TRUE(qeltest::PollFor([&] { return started.load(); }, qeltest::kDefaultWaitDeadline));
    // CancelAndWait blocks this thread, so another one has to open the gate.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the gate opens while the step still runs
        gate.Open();
    });
    // The gate opens after about 100 ms and the step sleeps 50 ms more, so the call is expected to
    // take some 150 ms.
    simulator.CancelAndWait(1);
    EXPECT_TRUE(ended) << "the running step ended before the cancel returned";
    // A thread object that is still joinable when destroyed ends the program, so the join is
    // needed even though the gate is long open.
    opener.join();
    EXPECT_TRUE(simulator.WaitIdle(5000));
    EXPECT_FALSE(laterRan) << "the job's waiting steps were dropped";
}

// ---- the server, through the hot folder ---------------------------------------------------------------------

namespace {

// One integer value as notified, copied out so that it does not depend on the sender's memory
// after the callback returns.
struct SeenValue {
    int job = 0;
    std::string path;
    int value = 0;
};

// The callback is a plain function without a context argument, so what it sees goes into globals.
// The mutex guards both lists, as notices arrive on the connection's thread while the test reads.
std::mutex g_seenMutex;
std::vector<SeenValue> g_seenValues;
std::vector<int> g_createdJobs;

// Keeps what is told about job tickets and lets all other kinds go by. The ids of new jobs and the
// integer values are stored in the order they arrive, which the order checks rely on.
int32_t RecordNotification(
    int32_t, int32_t kind, int32_t, int32_t ticketId, int32_t ticketKind, const NotificationItem* items)
{
    if (ticketKind != kTicketKindJob)
        return 0;
    std::lock_guard<std::mutex> lock(g_seenMutex);
    if (kind == ::kNotifyTicketCreated)
        g_createdJobs.push_back(ticketId);
    // The array carries no count: an item with a null path ends it, and a null array means no
    // items.
    for (const NotificationItem* item = items; item != nullptr && item->path != nullptr; ++item) {
        // The type is checked before the cast, since the value pointer may only be read as an
        // int32 when the item says it is one.
        if (item->value != nullptr && item->type == kTicketValueTypeInt)
            g_seenValues.push_back({ ticketId, item->path, *static_cast<const int32_t*>(item->value) });
    }
    return 0;
}

// The values notified for one job and path, in the order they came.
std::vector<int> SeenValuesOf(int job, const std::string& path)
{
    // Held for the whole scan; a caller must not already hold this mutex, because it is not
    // recursive.
    std::lock_guard<std::mutex> lock(g_seenMutex);
    std::vector<int> values;
    for (const SeenValue& seen : g_seenValues) {
        if (seen.job == job && seen.path == path)
            values.push_back(seen.value);
    }
    return values;
}

// A test calls Start with its number of workers, puts files in with WriteHotFile, has them taken
// by a ScanNow of its own and then reads the results from the store or the job list. Nothing is
// taken between the scans it asks for.
class PalindoWorkersServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lists outlive a test, so notices from the one before would otherwise be counted in
        // this one.
        std::lock_guard<std::mutex> lock(g_seenMutex);
        g_seenValues.clear();
        g_createdJobs.clear();
    }

    // A real-time server with `workers` workers, no delay between steps and a hot folder looked at on request.
    void Start(int workers)
    {
        ServerOptions options;
        options.root = Root();
        options.controlSocket = "";
        options.stepMode = false;
        options.delayMs = 0;
        options.workers = workers;
        options.hotFolderPollMs = 0;
        m_server = std::make_unique<StandInServer>(options);
        // Zeroed first, so that fields not set below have a known value.
        ComGUILoginRecord record {};
        record.size = sizeof record;
        std::snprintf(record.userName, sizeof record.userName, "operator");
        std::snprintf(record.serverName, sizeof record.serverName, "localhost");
        record.clientId = kComLoginMarker;
        ASSERT_EQ(m_server->Login(&record), kComOk);
        // Login writes the handle into the record; the later commands and queries name the
        // connection by it.
        m_handle = record.connectionHandle;
        TicketFactory* factory = m_server->Factory();
        TicketObject* parameters = factory->create(factory->user, nullptr);
        // The cast hides the function's type from the compiler: RecordNotification must keep the
        // signature the server calls, or the call breaks only at run time.
        parameters->setValue(parameters->user, kParamNotificationCallback, kTicketValueTypePointer,
            reinterpret_cast<const void*>(&RecordNotification), -1);
        EXPECT_EQ(m_server->SendCommand(m_handle, kCmdSetCallback, 0, parameters), kComOk);
        // The parameters came from the factory and go back to it, after the command that reads
        // them.
        factory->release(factory->user, &parameters);
    }

    // Ends the server while the temporary directory it works in still exists.
    void TearDown() override { m_server.reset(); }

    std::string Root() const { return std::string(m_dir.Path().utf8_str()) + "/root"; }
    std::string HotFolder() const { return Root() + "/HotFolder"; }

    // The bytes go to a hidden part file first, and the rename gives them their final name in one
    // step, so no scan can find that name with half its content.
    void WriteHotFile(const std::string& name, const std::string& bytes) const
    {
        // In the same folder as the final name, since a rename cannot cross file systems.
        const std::string part = HotFolder() + "/." + name + ".part";
        {
            // The inner block closes the stream, and so writes out its buffer, before the rename.
            std::ofstream out(part, std::ios::binary);
            out << bytes;
        }
        std::rename(part.c_str(), (HotFolder() + "/" + name).c_str());
    }

    // Makes a one-coloured JPEG and returns its bytes. The scratch file lies beside the server's
    // root, not in the hot folder, and each call overwrites it.
    std::string JpegBytes(int width, int height, unsigned char red) const
    {
        const std::string path = std::string(m_dir.Path().utf8_str()) + "/picture.jpg";
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), red, 90, 160);
        EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_JPEG));
        return qeltest::ReadFileBytes(wxString::FromUTF8(path.c_str()));
    }

    int StatusOf(int job) const
    {
        int32_t status = -1;
        m_server->Store().GetInt(kTicketKindJob, job, "Job/Identification/Status", -1, status);
        return status;
    }

    std::string TitleOf(int job) const
    {
        std::string title;
        m_server->Store().GetString(kTicketKindJob, job, "Input/Title", -1, title);
        return title;
    }

    // The job list as the client asks for it.
    std::vector<int32_t> JobList() const
    {
        std::vector<int32_t> ids(1000);
        // The size counts bytes both ways: 4000 go in as room for 1000 ids, and 200 coming back
        // would mean 50 ids.
        int32_t size = static_cast<int32_t>(ids.size() * 4);
        EXPECT_EQ(m_server->QueryTicketIds(m_handle, kTicketKindJob, 1, &size, ids.data()), kComOk);
        ids.resize(static_cast<size_t>(size) / 4);
        return ids;
    }

    // The job made of the file `name`; -1 when none.
    int JobTitled(const std::string& name) const
    {
        // Returns the first match, so a test has to give its files different names.
        for (const int32_t job : JobList()) {
            if (TitleOf(job) == name)
                return job;
        }
        return -1;
    }

    qeltest::TempDir m_dir;
    std::unique_ptr<StandInServer> m_server;
    int32_t m_handle = 0;
};

// A PostScript file that keeps its reader busy for `seconds`, then draws one page.
std::string SlowPostScript(int seconds)
{
    // The `realtime` operator counts milliseconds, so 6 seconds become 6000; the loop spins until
    // that much has passed since `start`.
    return "%!PS\n/start realtime def\n{ realtime start sub " + std::to_string(seconds * 1000)
        + " gt { exit } if } loop\nnewpath 72 72 moveto 300 400 lineto stroke\nshowpage\n";
}

} // namespace

TEST_F(PalindoWorkersServer, ASlowFileDoesNotDelayTheNextOne)
{
    Start(2);
    // Both files are there before the single scan, and the name sorts before the other, so the
    // slow file is expected to be taken first.
    WriteHotFile("a-slow.ps", SlowPostScript(6));
    WriteHotFile("b-next.jpg", JpegBytes(640, 480, 200));
    ASSERT_EQ(m_server->GetHotFolder()->ScanNow(), 2);
    const int slow = JobTitled("a-slow.ps");
    const int next = JobTitled("b-next.jpg");
    ASSERT_GT(slow, 0);
    ASSERT_EQ(next, slow + 1) << "the slow file was taken first";

    // 33 is the status of a processed job. Reading the slow file takes at least six seconds, which
    // leaves the small picture ample time to finish first.
    ASSERT_TRUE(qeltest::PollFor([&] { return StatusOf(next) == 33; }, std::chrono::milliseconds(20000)));
    EXPECT_EQ(StatusOf(slow), 176) << "the next file was done while the slow one was still being read";

    // The slow one ends as well, read as it should be.
    ASSERT_TRUE(m_server->Simulator().WaitIdle(60000));
    EXPECT_EQ(StatusOf(slow), 33);
}

// Broken pictures read at once by several workers: each job's reason is its own picture's, never another job's
// (the image library keeps one error text per process; every picture is read in a reader process of its own).
TEST_F(PalindoWorkersServer, BrokenPicturesReadAtOnceEachKeepTheirOwnReason)
{
    Start(4);
    const std::string jpeg = JpegBytes(800, 600, 40);
    wxImage noise(400, 300);
    unsigned char* pixels = noise.GetData();
    for (int i = 0; i < 400 * 300 * 3; ++i)
        pixels[i] = static_cast<unsigned char>((i * 7919) ^ (i >> 3));
    const std::string pngPath = std::string(m_dir.Path().utf8_str()) + "/noise.png";
    ASSERT_TRUE(noise.SaveFile(wxString::FromUTF8(pngPath.c_str()), wxBITMAP_TYPE_PNG));
    const std::string png = qeltest::ReadFileBytes(wxString::FromUTF8(pngPath.c_str()));
    // `own` is the word the job's error text must contain, `other` the one that would show a text
    // from the other format.
    struct Broken {
        std::string name;
        const char* own;
        const char* other;
    };
    std::vector<Broken> files;
    // The two formats alternate, so that the four workers are likely to read both at the same
    // time.
    for (int i = 0; i < 4; ++i) {
        files.push_back({ "cut-" + std::to_string(i) + ".jpg", "jpeg", "png" });
        // Keeps the first 60 percent: the start still tells the format, but the picture data
        // breaks off.
        WriteHotFile(files.back().name, jpeg.substr(0, jpeg.size() * 6 / 10));
        files.push_back({ "cut-" + std::to_string(i) + ".png", "png", "jpeg" });
        WriteHotFile(files.back().name, png.substr(0, png.size() * 6 / 10));
    }
    ASSERT_EQ(m_server->GetHotFolder()->ScanNow(), static_cast<int>(files.size()));
    ASSERT_TRUE(m_server->Simulator().WaitIdle(120000));
    for (const Broken& file : files) {
        SCOPED_TRACE(file.name);
        const int job = JobTitled(file.name);
        ASSERT_GT(job, 0);
        EXPECT_EQ(StatusOf(job), JobStatus::Error);
        std::string reason;
        m_server->Store().GetString(kTicketKindJob, job, "Process/ErrorMessage", 0, reason);
        std::string lower = reason;
        // Taken as unsigned char, because tolower is undefined for the negative values a plain
        // char can have.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_NE(lower.find(file.own), std::string::npos) << reason;
        EXPECT_EQ(lower.find(file.other), std::string::npos) << reason;
    }
}

TEST_F(PalindoWorkersServer, FilesComeOutInTheHotFoldersOrderWithEveryJobsNoticesInOrder)
{
    constexpr int kFiles = 50;
    Start(4);
    // Pictures of different sizes, so that their work ends in another order than it began.
    const std::string large = JpegBytes(1800, 1200, 30);
    const std::string small = JpegBytes(60, 40, 220);
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i) {
        // Two digits keep the order of the names equal to the order of the numbers (photo-09
        // before photo-10); this holds for up to 100 files.
        char name[32];
        std::snprintf(name, sizeof name, "photo-%02d.jpg", i);
        names.push_back(name);
        // Every third file is large: 17 of the 50, with small ones between them that overtake on
        // other workers.
        WriteHotFile(name, i % 3 == 0 ? large : small);
    }
    ASSERT_EQ(m_server->GetHotFolder()->ScanNow(), kFiles);
    ASSERT_TRUE(m_server->Simulator().WaitIdle(120000));

    const std::vector<int32_t> list = JobList();
    std::vector<int32_t> jobs;
    for (const int32_t job : list) {
        // Searching backwards from position 0 can only match at the start, so this tests the
        // prefix.
        if (TitleOf(job).rfind("photo-", 0) == 0)
            jobs.push_back(job);
    }
    // Must stop the test on failure, since the loops below index `jobs` by file number.
    ASSERT_EQ(jobs.size(), static_cast<size_t>(kFiles));
    EXPECT_TRUE(std::is_sorted(jobs.begin(), jobs.end()));
    for (int i = 0; i < kFiles; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(TitleOf(jobs[i]), names[i]) << "ids follow the order the files were taken in";
        if (i > 0) {
            // Ids without gaps show that no other job was created in between.
            EXPECT_EQ(jobs[i], jobs[i - 1] + 1);
        }
        EXPECT_EQ(StatusOf(jobs[i]), 33);
    }

    // The notices come on the connection's own thread, a moment after the work.
    ASSERT_TRUE(qeltest::PollFor(
        [&] {
            return std::all_of(jobs.begin(), jobs.end(), [](int job) {
                // Waits for the last status only; the full sequences are compared afterwards, once
                // nothing more is expected to come.
                const std::vector<int> statuses = SeenValuesOf(job, "Job/Identification/Status");
                return !statuses.empty() && statuses.back() == 33;
            });
        },
        qeltest::kDefaultWaitDeadline));
    for (int i = 0; i < kFiles; ++i) {
        SCOPED_TRACE(names[i]);
        // Equality with the whole list also rules out a status told twice or left out.
        EXPECT_EQ(SeenValuesOf(jobs[i], "Job/Identification/Status"),
            (std::vector<int> {
                JobStatus::Analysing176, JobStatus::Loaded193, JobStatus::Processing32, JobStatus::Processed33 }));
        EXPECT_EQ(SeenValuesOf(jobs[i], "Process/Progress/Percent"), (std::vector<int> { 0, 25, 50, 75, 100 }));
    }
    // Taken only now: SeenValuesOf locks the same mutex, so holding it during the loop above would
    // block for good.
    std::lock_guard<std::mutex> lock(g_seenMutex);
    EXPECT_EQ(g_createdJobs, std::vector<int>(jobs.begin(), jobs.end())) << "the new jobs were told in their order";
}

// ---- control peers -----------------------------------------------------------------------------------------

namespace {

// A server in step mode with one imported job, spoken to through its control socket. The job's
// steps stay pending until a test asks for them, which is what keeps a "wait" command waiting.
class PalindoWorkersControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServerOptions options;
        options.root = std::string(m_dir.Path().utf8_str()) + "/root";
        options.controlSocket = std::string(m_dir.Path().utf8_str()) + "/private/palindo.sock";
        options.stepMode = true;
        options.hotFolderPollMs = 0;
        m_server = std::make_unique<StandInServer>(options);
        // A job whose steps wait for "step": the simulator does not become idle by itself.
        const std::string input = std::string(m_dir.Path().utf8_str()) + "/waiting.pdf";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the import reads it.
        std::ofstream(input) << "%PDF-1.4\n%%EOF\n";
        m_job = m_server->ImportFile(input, "waiting.pdf", "operator");
        ASSERT_GT(m_job, 0);
    }

    // Sends one command and returns its reply. A failed exchange comes back as text too, so that
    // comparing replies shows the error; peers call this from several threads at once, and it
    // changes no member.
    std::string Send(const std::vector<std::string>& fields) const
    {
        std::string reply, error;
        if (!SendControlCommand(m_server->ControlSocketPath(), fields, reply, error))
            return "failed: " + error;
        return reply;
    }

    qeltest::TempDir m_dir;
    std::unique_ptr<StandInServer> m_server;
    int m_job = -1;
};

} // namespace

TEST_F(PalindoWorkersControl, APeerWaitingLongDelaysNoOtherPeer)
{
    constexpr int kWaitMs = 4000;
    // Taken before the peer starts, so that the time measured at the end includes its whole wait.
    const Clock::time_point waitStart = Clock::now();
    // The async policy forces a thread of its own; a deferred call would not begin until its
    // result was asked for.
    std::future<std::string> waiting = std::async(std::launch::async, [this] {
        return Send({ "wait", std::to_string(kWaitMs) });
    });
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::this_thread::sleep_for(std::chrono::milliseconds(150)); // the wait is under way meanwhile
        const Clock::time_point start = Clock::now();
        const std::string status = Send({ "status" });
        EXPECT_LT(MillisecondsSince(start), 1000) << "another peer's command answered at once";
        EXPECT_EQ(status.rfind("ok up=1 step=1", 0), 0u) << status;
    }
    // A wait of 0 ms only looks. The five rounds pause for 750 ms in all, well within the 4000 of
    // the wait.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout)
        << "the wait was still under way while the others answered";
    // Blocks until the reply is there. Nobody steps the job, so the wait can only run out.
    EXPECT_EQ(waiting.get(), "error still busy");
    // Allows 100 ms less than asked for, so 3900 is enough.
    EXPECT_GE(MillisecondsSince(waitStart), kWaitMs - 100);
}

TEST_F(PalindoWorkersControl, PeersSteppingAtOnceEachGetTheirOwnSteps)
{
    // A new job has seven steps; seven peers each ask for one at the same time.
    std::vector<std::future<std::string>> peers;
    for (int i = 0; i < 7; ++i)
        peers.push_back(std::async(std::launch::async, [this] { return Send({ "step", "1" }); }));
    // The replies may be ready in any order; each peer must have got exactly one step, which makes
    // seven in all.
    for (auto& peer : peers)
        EXPECT_EQ(peer.get(), "ok 1");
    EXPECT_EQ(m_server->Simulator().Pending(), 0u);
    // With nothing pending, a step command still succeeds and reports 0.
    EXPECT_EQ(Send({ "step", "1" }), "ok 0");
}

TEST_F(PalindoWorkersControl, ClosingEndsAPeersLongWait)
{
    std::future<std::string> waiting = std::async(std::launch::async, [this] { return Send({ "wait", "30000" }); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the wait is under way meanwhile
    // Started after the pause, so that only the closing is measured; 5000 ms is far below the
    // 30000 the peer asked for.
    const Clock::time_point start = Clock::now();
    m_server.reset();
    EXPECT_LT(MillisecondsSince(start), 5000) << "the stand-in closed without waiting for the peer's wait";
    // The peer still gets a proper reply; a connection cut off without one would give a text
    // beginning with "failed: ".
    EXPECT_EQ(waiting.get(), "error still busy");
}
