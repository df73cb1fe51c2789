// The stand-in's ticket files under kill -9: a server process is killed at a random moment while peers change
// tickets (and while it shuts down); at the next start every change acknowledged longer than the stated
// interval before the kill is in its file, and no file is damaged. QEL_KILL_ROUNDS sets the rounds
// (scripts/killloop.sh runs 100); CTest runs a few.
#include "Platform/Palindo/ControlClient.h"
#include "Platform/Palindo/StandInServer.h"
#include "Platform/Palindo/TicketStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Palindo;
using Clock = std::chrono::steady_clock;

// What an acknowledged change may lose to a kill: the flusher's wake-up and one pass over the changed tickets.
constexpr auto kLossBound = std::chrono::milliseconds(StandInServer::kMaxUnsavedMs);
constexpr int kJobs = 200;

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

    // Changes job values through the control socket until `until`; every "ok" is an acknowledged change.
    std::vector<Ack> Write(int firstValue, Clock::time_point until)
    {
        std::vector<Ack> acks;
        for (int value = firstValue; Clock::now() < until; ++value) {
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
    // change that was lost.
    Clock::duration Verify(const std::vector<Ack>& acks, Clock::time_point killedAt)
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

} // namespace
