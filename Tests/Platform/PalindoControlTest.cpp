// The stand-in server's control socket and the palindo-ctl tool: commands, the private socket folder,
// and the refusal of processes of other users.
#include "Platform/Palindo/ControlClient.h"
#include "Platform/Palindo/ControlSocket.h"
#include "Platform/Palindo/StandInServer.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Palindo;

namespace {

class PalindoControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServerOptions options;
        options.root = std::string(m_dir.Path().utf8_str()) + "/root";
        options.controlSocket = std::string(m_dir.Path().utf8_str()) + "/private/palindo.sock";
        options.stepMode = true;
        m_server = std::make_unique<StandInServer>(options);
    }

    // Runs the built tool and returns its output line and exit code.
    std::pair<std::string, int> RunTool(const std::string& arguments)
    {
        const std::string command = std::string(qeltest::RuntimeDir().utf8_str()) + "/palindo-ctl --socket '"
            + m_server->ControlSocketPath() + "' " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return { "", -1 };
        std::string output;
        std::array<char, 512> buffer {};
        while (fgets(buffer.data(), buffer.size(), pipe) != nullptr)
            output += buffer.data();
        const int status = pclose(pipe);
        if (!output.empty() && output.back() == '\n')
            output.pop_back();
        return { output, WIFEXITED(status) ? WEXITSTATUS(status) : -1 };
    }

    qeltest::TempDir m_dir;
    std::unique_ptr<StandInServer> m_server;
};

} // namespace

TEST_F(PalindoControl, TheToolSetsReadsAndReportsFailures)
{
    const struct {
        const char* arguments;
        const char* output;
        int code;
    } cases[] = {
        { "set 0 0 System/Probe string 'caf\\xC3\\xA9'", "ok", 0 },
        { "get 0 0 System/Probe", "ok string caf\\xC3\\xA9", 0 },
        { "set 3 999 A int 1", "error no such ticket", 1 },
    };
    for (const auto& c : cases) {
        const auto [output, code] = RunTool(c.arguments);
        EXPECT_EQ(output, c.output) << c.arguments;
        EXPECT_EQ(code, c.code) << c.arguments;
    }
    std::string probe;
    EXPECT_TRUE(m_server->Store().GetString(0, 0, "System/Probe", -1, probe));
    EXPECT_EQ(probe, "caf\xC3\xA9");
    int32_t up = -1;
    EXPECT_TRUE(m_server->Store().GetInt(0, 0, "System/ServerUp", -1, up));
    EXPECT_EQ(up, 1);
}

TEST_F(PalindoControl, CommandsSteerValuesTheSimulatorAndTheServer)
{
    const struct {
        std::vector<std::string> fields;
        const char* reply;
    } cases[] = {
        { { "set", "7", "1", "Output/Prn/Media/Size/Width", "double", "610.5" }, "ok" },
        { { "get", "7", "1", "Output/Prn/Media/Size/Width" }, "ok double 610.5" },
        { { "set", "0", "0", "System/List", "int", "4", "2" }, "ok" },
        { { "get", "0", "0", "System/List", "2" }, "ok int 4" },
        { { "get", "0", "0", "System/List", "0" }, "error no such value" },
        { { "remove", "0", "0", "System/List" }, "ok" },
        { { "set", "0", "0", "A", "int", "twelve" }, "error bad int" },
        { { "set", "0", "0", "A", "float", "1" }, "error bad type" },
        { { "status" }, "ok up=1 step=1 paused=0 pending=0" },
        { { "step", "3" }, "ok 0" },
        { { "mode", "realtime" }, "ok" },
        { { "pause" }, "ok" },
        { { "status" }, "ok up=1 step=0 paused=1 pending=0" },
        { { "down" }, "ok" },
        { { "status" }, "ok up=0 step=0 paused=1 pending=0" },
        { { "up" }, "ok" },
        { { "flush" }, "ok" },
        { { "frobnicate" }, "error unknown command" },
    };
    for (const auto& c : cases) {
        std::string reply, error;
        ASSERT_TRUE(SendControlCommand(m_server->ControlSocketPath(), c.fields, reply, error)) << error;
        EXPECT_EQ(reply, c.reply) << c.fields[0];
    }
}

TEST_F(PalindoControl, TheSocketLivesInAFolderOnlyTheUserMayEnter)
{
    struct stat folder { };
    const std::string path = m_server->ControlSocketPath();
    ASSERT_EQ(::stat(path.substr(0, path.find_last_of('/')).c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    struct stat socket { };
    ASSERT_EQ(::stat(path.c_str(), &socket), 0);
    EXPECT_TRUE(S_ISSOCK(socket.st_mode));
    EXPECT_EQ(socket.st_mode & 077, 0u);
}

TEST(PalindoControlPeer, OnlyTheSameUserIsAllowed)
{
    EXPECT_TRUE(ControlSocket::IsPeerAllowed(1000, 1000));
    EXPECT_FALSE(ControlSocket::IsPeerAllowed(1001, 1000));
    EXPECT_FALSE(ControlSocket::IsPeerAllowed(0, 1000)); // not even the administrator
    EXPECT_FALSE(ControlSocket::IsPeerAllowed(1000, 0));
}

TEST_F(PalindoControl, AProcessOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a process as another user";
    // Open the file-system doors on purpose, so that only the peer check stands in the way.
    const std::string path = m_server->ControlSocketPath();
    ASSERT_EQ(::chmod(m_dir.Path().utf8_str(), 0755), 0);
    ASSERT_EQ(::chmod(path.substr(0, path.find_last_of('/')).c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        std::string reply, error;
        const bool sent = SendControlCommand(path, { "set", "0", "0", "System/ServerUp", "int", "0" }, reply, error);
        const std::string message = sent ? reply : "socket error: " + error;
        (void)!::write(pipeFds[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string message;
    char buffer[256];
    ssize_t n = 0;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        message.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(message, "error permission denied");
    int32_t up = -1;
    EXPECT_TRUE(m_server->Store().GetInt(0, 0, "System/ServerUp", -1, up));
    EXPECT_EQ(up, 1);
}

TEST(PalindoServer, WorkUnderWayAtShutdownResumesAtTheNextStart)
{
    qeltest::TempDir dir;
    ServerOptions options;
    options.root = std::string(dir.Path().utf8_str()) + "/root";
    options.stepMode = true;
    {
        StandInServer server(options);
        Ticket printing;
        printing.Set("Job/Identification/Status", -1, TicketElement::Int(50));
        Ticket done;
        done.Set("Job/Identification/Status", -1, TicketElement::Int(49));
        ASSERT_TRUE(server.Store().CreateTicket(3, 1, printing));
        ASSERT_TRUE(server.Store().CreateTicket(3, 2, done));
        EXPECT_EQ(server.Simulator().Pending(), 0u);
    }
    StandInServer server(options);
    EXPECT_EQ(server.Simulator().Pending(), 6u); // the print of job 1 from its start; job 2 rests
    EXPECT_EQ(server.Simulator().Step(6), 6u);
    int32_t status = 0;
    EXPECT_TRUE(server.Store().GetInt(3, 1, "Job/Identification/Status", -1, status));
    EXPECT_EQ(status, 49);
    EXPECT_TRUE(server.Store().GetInt(3, 2, "Job/Identification/Status", -1, status));
    EXPECT_EQ(status, 49);
}
