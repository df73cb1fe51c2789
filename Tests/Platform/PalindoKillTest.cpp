// The stand-in's ticket files under kill -9: a server process is killed at a random moment while peers change
// tickets (and while it shuts down); at the next start every change acknowledged longer than the stated
// interval before the kill is in its file, and no file is damaged. QEL_KILL_ROUNDS sets the rounds
// (scripts/killloop.sh runs 100); CTest runs a few.
#include "Platform/Palindo/ControlClient.h"
#include "Platform/Palindo/StandInServer.h"
#include "Platform/Palindo/TicketStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace Palindo;
using Clock = std::chrono::steady_clock;

// What an acknowledged change may lose to a kill: the change log writer's wake-up and one group of changes.
constexpr auto kLossBound = std::chrono::milliseconds(StandInServer::kMaxUnsavedMs);
constexpr int kJobs = 200;

std::string LoadAverage()
{
    std::string text = qeltest::ReadFileBytes("/proc/loadavg");
    return text.substr(0, text.find(' '));
}

int BurstChanges()
{
    const char* text = std::getenv("QEL_KILL_BURST");
    const int changes = text ? std::atoi(text) : 1000;
    return changes > 0 ? std::min(changes, 100000) : 1000;
}

int Rounds()
{
    const char* text = std::getenv("QEL_KILL_ROUNDS");
    const int rounds = text ? std::atoi(text) : 3;
    return rounds > 0 ? std::min(rounds, 1000) : 3;
}

class PalindoKill : public ::testing::Test {
protected:
    std::string Root() const { return std::string(m_dir.Path().utf8_str()) + "/root"; }
    std::string Tickets() const { return Root() + "/Tickets"; }
    std::string Socket() const { return std::string(m_dir.Path().utf8_str()) + "/ctl/palindo.sock"; }

    // A server in a child process, with kJobs job tickets; returns once it answers. A byte on the returned
    // pipe makes it shut down (destroy the server) and end.
    pid_t StartServer(int& closeWriter)
    {
        int ready[2], close[2];
        if (::pipe(ready) != 0 || ::pipe(close) != 0)
            return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            ::close(close[1]);
            ServerOptions options;
            options.root = Root();
            options.stepMode = true;
            options.hotFolderPollMs = 0;
            options.controlSocket = Socket();
            auto server = std::make_unique<StandInServer>(options);
            for (int job = 1; job <= kJobs; ++job) {
                if (!server->Store().HasTicket(kTicketKindJob, job)) {
                    Ticket ticket;
                    ticket.Set("Job/Identification/ID", -1, TicketElement::Int(job));
                    server->Store().CreateTicket(kTicketKindJob, job, ticket);
                }
            }
            server->Store().Flush();
            (void)!::write(ready[1], "r", 1);
            char byte = 0;
            if (::read(close[0], &byte, 1) == 1)
                server.reset();
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(close[0]);
        char byte = 0;
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        closeWriter = close[1];
        return started ? child : -1;
    }

    struct Ack {
        int job;
        int value;
        Clock::time_point when;
    };

    // Changes job values through the control socket until `until` or `count` changes; every "ok" is an
    // acknowledged change.
    std::vector<Ack> Write(int firstValue, Clock::time_point until, int count = INT32_MAX)
    {
        std::vector<Ack> acks;
        for (int value = firstValue; Clock::now() < until && value - firstValue < count; ++value) {
            const int job = 1 + value % kJobs;
            std::string reply, error;
            if (!SendControlCommand(Socket(),
                    { "set", "3", std::to_string(job), "Kill/Counter", "int", std::to_string(value) }, reply, error)
                || reply != "ok")
                break;
            acks.push_back({ job, value, Clock::now() });
        }
        return acks;
    }

    // Checks the files after a kill at `killedAt`: none damaged, every change acknowledged before
    // killedAt - kLossBound present. Returns the longest time between an acknowledgement and the kill of a
    // change that was lost; `lost` (when given) counts the changes lost within the bound and beyond it.
    Clock::duration Verify(
        const std::vector<Ack>& acks, Clock::time_point killedAt, std::pair<size_t, size_t>* lost = nullptr)
    {
        DIR* dir = ::opendir(Tickets().c_str());
        EXPECT_NE(dir, nullptr);
        if (dir) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                EXPECT_EQ(name.find(".corrupt"), std::string::npos) << name;
            }
            ::closedir(dir);
        }
        TicketStore store(Tickets());
        std::vector<std::string> log;
        store.SetLogSink([&log](const std::string& line) { log.push_back(line); });
        store.Load({}, nullptr);
        for (const std::string& line : log)
            EXPECT_EQ(line.find("damaged"), std::string::npos) << line;
        std::vector<int> onDisk(kJobs + 1, -1);
        for (int job = 1; job <= kJobs; ++job) {
            int32_t value = -1;
            if (store.GetInt(kTicketKindJob, job, "Kill/Counter", -1, value))
                onDisk[job] = value;
        }
        Clock::duration longestLost {};
        for (const Ack& ack : acks) {
            if (onDisk[ack.job] >= ack.value)
                continue;
            if (lost != nullptr)
                ++(killedAt - ack.when < kLossBound ? lost->first : lost->second);
            longestLost = std::max(longestLost, killedAt - ack.when);
            EXPECT_LT(killedAt - ack.when, kLossBound)
                << "job " << ack.job << " lost value " << ack.value << " acknowledged "
                << std::chrono::duration_cast<std::chrono::milliseconds>(killedAt - ack.when).count()
                << " ms before the kill";
        }
        return longestLost;
    }

    qeltest::TempDir m_dir;
};

TEST_F(PalindoKill, AcknowledgedChangesOutliveAKillUnderLoad)
{
    std::mt19937 random(12345);
    int value = 1;
    Clock::duration worst {};
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int closeWriter = -1;
        const pid_t child = StartServer(closeWriter);
        ASSERT_GT(child, 0);
        const auto runFor = std::chrono::milliseconds(std::uniform_int_distribution<int>(100, 1500)(random));
        const std::vector<Ack> acks = Write(value, Clock::now() + runFor);
        const Clock::time_point killedAt = Clock::now();
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(closeWriter);
        ASSERT_FALSE(acks.empty());
        value = acks.back().value + 1;
        worst = std::max(worst, Verify(acks, killedAt));
    }
    std::printf("kill under load: %d rounds, longest a lost change had been acknowledged: %lld ms (bound %lld ms)\n",
        rounds, static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(worst).count()),
        static_cast<long long>(kLossBound.count()));
}

// A burst of changes as fast as the control socket takes them, and the kill shortly after it: up to twice the
// bound, so that some kills find the newest changes not yet logged (which they may lose) and every other change
// acknowledged longer than the bound before is there. (A flush of the burst's files once held every newer change
// back from the log: most of a burst was lost to a kill 0.2 s after it.) QEL_KILL_BURST sets the changes.
TEST_F(PalindoKill, BurstsOfAcknowledgedChangesOutliveAKillShortlyAfter)
{
    std::mt19937 random(2468);
    int value = 1;
    Clock::duration worst {};
    size_t lostWithinBound = 0, lostBeyondBound = 0, roundsWithLosses = 0;
    const int rounds = Rounds();
    const int burst = BurstChanges();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int closeWriter = -1;
        const pid_t child = StartServer(closeWriter);
        ASSERT_GT(child, 0);
        const std::vector<Ack> acks = Write(value, Clock::now() + std::chrono::seconds(120), burst);
        ASSERT_FALSE(acks.empty());
        value = acks.back().value + 1;
        const auto pause = std::chrono::milliseconds(
            std::uniform_int_distribution<int>(0, 2 * static_cast<int>(kLossBound.count()))(random));
        // The kill's moment, drawn at random, is what is tested.
        std::this_thread::sleep_until(acks.back().when + pause);
        const Clock::time_point killedAt = Clock::now();
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(closeWriter);
        std::pair<size_t, size_t> lost;
        worst = std::max(worst, Verify(acks, killedAt, &lost));
        lostWithinBound += lost.first;
        lostBeyondBound += lost.second;
        roundsWithLosses += lost.first + lost.second != 0 ? 1 : 0;
    }
    std::printf("bursts of %d changes, kill up to %lld ms after: %d rounds, load %s; lost beyond the bound: %zu; "
                "lost within it: %zu in %zu rounds, the longest acknowledged %lld ms before the kill (bound %lld ms)\n",
        burst, static_cast<long long>(2 * kLossBound.count()), rounds, LoadAverage().c_str(), lostBeyondBound,
        lostWithinBound, roundsWithLosses,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(worst).count()),
        static_cast<long long>(kLossBound.count()));
}

TEST_F(PalindoKill, AcknowledgedChangesOutliveAKillWhileShuttingDown)
{
    std::mt19937 random(54321);
    int value = 1;
    Clock::duration worst {};
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int closeWriter = -1;
        const pid_t child = StartServer(closeWriter);
        ASSERT_GT(child, 0);
        const std::vector<Ack> acks = Write(value, Clock::now() + std::chrono::milliseconds(300));
        ASSERT_FALSE(acks.empty());
        value = acks.back().value + 1;
        // The shut-down begins; the kill comes at some moment of it (or after it ended).
        const Clock::time_point closing = Clock::now();
        ASSERT_EQ(::write(closeWriter, "c", 1), 1);
        // The kill's moment in the shut-down, drawn at random.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 200)(random)));
        const Clock::time_point killedAt = Clock::now();
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(closeWriter);
        (void)closing;
        worst = std::max(worst, Verify(acks, killedAt));
    }
    std::printf("kill while shutting down: %d rounds, longest a lost change had been acknowledged: %lld ms\n", rounds,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(worst).count()));
}

// A client's jobs are answered before their files are copied into the job folders. A server killed while a
// client sends them (nothing copied yet: the simulator waits for steps) has, at its next start, every job it
// answered longer than the interval before the kill, and copies and examines each from the file it was sent from.
TEST_F(PalindoKill, SentJobsOutliveAKillBeforeTheirFilesAreCopied)
{
    if (wxImage::FindHandler(wxBITMAP_TYPE_JPEG) == nullptr)
        wxImage::AddHandler(new wxJPEGHandler);
    const std::string photo = std::string(m_dir.Path().utf8_str()) + "/photo.jpg";
    wxImage image(48, 32);
    image.SetRGB(wxRect(0, 0, 48, 32), 30, 120, 200);
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(photo.c_str()), wxBITMAP_TYPE_JPEG));
    constexpr int kMaxSent = 80;
    std::mt19937 random(777);
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ServerOptions options;
        options.root = Root() + "-sent-" + std::to_string(round);
        options.stepMode = true;
        options.hotFolderPollMs = 0;
        int acks[2];
        ASSERT_EQ(::pipe(acks), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(acks[0]);
            StandInServer server(options);
            ComGUILoginRecord record {};
            record.size = sizeof record;
            std::strcpy(record.userName, "operator");
            std::strcpy(record.serverName, "localhost");
            record.port = kComPortOwnServer;
            record.initCounter = kComInitCounterStart;
            record.clientId = kComLoginMarker;
            if (server.Initialize(&record) != kComOk)
                ::_exit(1);
            record.clientId = kComLoginMarker;
            if (server.Login(&record) != kComOk)
                ::_exit(1);
            const int ready = -1;
            if (::write(acks[1], &ready, sizeof ready) != sizeof ready)
                ::_exit(1);
            SendJobInfo info {};
            info.size = sizeof info;
            info.clientId = record.clientId;
            info.importTarget = 1;
            for (int sent = 0; sent < kMaxSent; ++sent) {
                const std::string name = "sent-" + std::to_string(sent) + ".jpg";
                if (server.SendJob(record.connectionHandle, &info, photo.c_str(), name.c_str()) != kComOk)
                    ::_exit(1);
                if (::write(acks[1], &sent, sizeof sent) != sizeof sent)
                    ::_exit(1);
                // Jobs arrive spread out, as a user sends them.
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            }
            ::pause();
            ::_exit(0);
        }
        ASSERT_GT(child, 0);
        ::close(acks[1]);
        // The answers as they come, until the kill at a random moment of the sending (counted from the login).
        int ready = 0;
        ASSERT_EQ(::read(acks[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready));
        std::map<int, Clock::time_point> answered;
        const Clock::time_point killAt
            = Clock::now() + std::chrono::milliseconds(std::uniform_int_distribution<int>(1200, 2200)(random));
        ::fcntl(acks[0], F_SETFL, O_NONBLOCK);
        while (Clock::now() < killAt) {
            int sent = -1;
            if (::read(acks[0], &sent, sizeof sent) == sizeof sent)
                answered[sent] = Clock::now();
            else
                // The poll's interval while no answer is there.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const Clock::time_point killedAt = Clock::now();
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(acks[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the sending child ended by itself with " << WEXITSTATUS(status);

        // The next start, in real time: it takes up every job that was answered and not yet done.
        options.stepMode = false;
        options.delayMs = 0;
        StandInServer server(options);
        ASSERT_TRUE(server.Simulator().WaitIdle(120000));
        std::map<std::string, int> jobOfName;
        for (const int job : server.Store().TicketIds(kTicketKindJob)) {
            std::string title;
            if (server.Store().GetString(kTicketKindJob, job, "Input/Title", -1, title))
                jobOfName[title] = job;
        }
        const std::string photoBytes = qeltest::ReadFileBytes(wxString::FromUTF8(photo.c_str()));
        int required = 0;
        for (const auto& [sent, when] : answered) {
            if (killedAt - when < kLossBound)
                continue;
            ++required;
            const std::string name = "sent-" + std::to_string(sent) + ".jpg";
            SCOPED_TRACE(name);
            const auto found = jobOfName.find(name);
            ASSERT_NE(found, jobOfName.end())
                << "a job answered " << std::chrono::duration_cast<std::chrono::milliseconds>(killedAt - when).count()
                << " ms before the kill is lost";
            const int job = found->second;
            int32_t jobStatus = -1;
            server.Store().GetInt(kTicketKindJob, job, "Job/Identification/Status", -1, jobStatus);
            EXPECT_EQ(jobStatus, 33) << "the job is processed to its end";
            int32_t width = -1;
            server.Store().GetInt(kTicketKindJob, job, "Input/InputWidthPixel", -1, width);
            EXPECT_EQ(width, 48);
            char number[8];
            std::snprintf(number, sizeof number, "%04d", job);
            EXPECT_EQ(
                qeltest::ReadFileBytes(wxString::FromUTF8((options.root + "/Jobs/" + number + "/" + name).c_str())),
                photoBytes);
        }
        std::printf("sent jobs killed: round %d, %zu answered, %d of them long enough before the kill to be kept\n",
            round, answered.size(), required);
        EXPECT_GT(required, 0) << "the kill came before any job had been answered long enough";
    }
}

} // namespace
