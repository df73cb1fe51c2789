// The stand-in server's control socket and the palindo-ctl tool: commands, the private socket folder,
// and the refusal of processes of other users.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/CommandBlock.h"
#include "Platform/Palindo/ControlClient.h"
#include "Platform/Palindo/ControlSocket.h"
#include "Platform/Palindo/HotFolder.h"
#include "Platform/Palindo/JobStatus.h"
#include "Platform/Palindo/StandInServer.h"

#include "EventLoopWait.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Palindo;

namespace {

// Each test gets a fresh temporary folder and a server running inside the test process, so a test
// can send a command through the socket and then read the result straight from the server's store.
// Nothing carries over from one test to the next.
class PalindoControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root and the socket both lie in the temporary folder, which keeps parallel runs
        // apart. Step mode leaves simulated work pending until a test asks for steps, so counts
        // and states don't depend on timing.
        ServerOptions options;
        options.root = std::string(m_dir.Path().utf8_str()) + "/root";
        options.controlSocket = std::string(m_dir.Path().utf8_str()) + "/private/palindo.sock";
        options.stepMode = true;
        m_server = std::make_unique<StandInServer>(options);
    }

    // Runs the built tool and returns its output line and exit code.
    std::pair<std::string, int> RunTool(const std::string& arguments)
    {
        // The command line goes through the shell. The socket path is quoted here, but the
        // arguments are pasted as they are, so a caller must quote spaces and backslashes itself.
        // The redirection is needed because popen captures standard output only, and error text is
        // compared too.
        const std::string command = std::string(qeltest::RuntimeDir().utf8_str()) + "/palindo-ctl --socket '"
            + m_server->ControlSocketPath() + "' " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return { "", -1 };
        std::string output;
        std::array<char, 512> buffer {};
        // One call takes at most 511 characters, so a longer line arrives in pieces and is joined
        // again here.
        while (fgets(buffer.data(), buffer.size(), pipe) != nullptr)
            output += buffer.data();
        const int status = pclose(pipe);
        // Only one final newline is dropped; any further line breaks stay in the result and would
        // fail an exact comparison.
        if (!output.empty() && output.back() == '\n')
            output.pop_back();
        // pclose returns a wait status, not the exit code itself. A tool ended by a signal gives
        // -1, the same as a pipe that could not be opened.
        return { output, WIFEXITED(status) ? WEXITSTATUS(status) : -1 };
    }

    // Members are destroyed in reverse order, so the server goes first, while the folder object
    // that names its root and socket still exists. Keep this order.
    qeltest::TempDir m_dir;
    std::unique_ptr<StandInServer> m_server;
};

} // namespace

TEST_F(PalindoControl, TheToolSetsReadsAndReportsFailures)
{
    // The doubled backslash is C++ escaping; the single quotes then keep the shell from touching
    // the rest, so the tool receives the text \xC3 with its backslash. The store must end up with
    // the two real bytes, and reading the value back must give the escaped form again. The last
    // row shows that an error reply becomes exit code 1.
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
    // The store is read directly as well, since a tool that neither decoded nor encoded the
    // escapes would still pass the round trip above.
    std::string probe;
    EXPECT_TRUE(m_server->Store().GetString(kTicketKindSystem, 0, "System/Probe", -1, probe));
    EXPECT_EQ(probe, "caf\xC3\xA9");
    // The start value -1 is neither up nor down, so it cannot be mistaken for an answer from the
    // store.
    int32_t up = -1;
    EXPECT_TRUE(m_server->Store().GetInt(kTicketKindSystem, 0, "System/ServerUp", -1, up));
    EXPECT_EQ(up, 1);
}

TEST_F(PalindoControl, CommandsSteerValuesTheSimulatorAndTheServer)
{
    // The rows run in order against one server and build on each other. The optional last field is
    // an index: the value 4 is stored at index 2, so index 2 answers 4 while index 0 has no value.
    // The status rows show that step mode and pause are separate flags, and that pausing outlasts
    // the down command. The step row answers 0 because nothing is pending.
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
        // The return value covers only the exchange over the socket. A command the server refuses
        // still returns true and carries its "error ..." text in the reply.
        ASSERT_TRUE(SendControlCommand(m_server->ControlSocketPath(), c.fields, reply, error)) << error;
        EXPECT_EQ(reply, c.reply) << c.fields[0];
    }
}

TEST_F(PalindoControl, NumbersBeyondAWordAreRefusedRatherThanWrapped)
{
    // The numbers are chosen so that cutting them to 32 bits would give a valid one: 4294967296
    // becomes 0, 4294967297 becomes 1 and -4294967297 becomes -1, the index used for a value
    // without one. The two ends of the range, -2147483648 and 2147483647, must still be accepted.
    // The last row proves that the refused remove left the server name in place.
    const struct {
        std::vector<std::string> fields;
        const char* reply;
    } cases[] = {
        { { "set", "4294967296", "0", "System/Probe", "int", "1" }, "error bad number" }, // would be kind 0
        { { "set", "0", "4294967296", "System/Probe", "int", "1" }, "error bad number" },
        { { "set", "0", "0", "System/Probe", "int", "1", "4294967296" }, "error bad number" },
        { { "get", "0", "4294967296", "System/ServerName" }, "error bad number" },
        { { "remove", "0", "0", "System/ServerName", "-4294967297" }, "error bad number" },
        { { "set", "0", "0", "System/Probe", "int", "4294967297" }, "error bad int" }, // would be 1
        { { "set", "0", "0", "System/Probe", "int", "-2147483648" }, "ok" },
        { { "get", "0", "0", "System/Probe" }, "ok int -2147483648" },
        { { "set", "0", "0", "System/Probe", "int", "2147483647", "1" }, "ok" },
        { { "get", "0", "0", "System/Probe", "1" }, "ok int 2147483647" },
        { { "get", "0", "0", "System/ServerName" }, "ok string localhost" },
    };
    for (const auto& c : cases) {
        std::string reply, error;
        ASSERT_TRUE(SendControlCommand(m_server->ControlSocketPath(), c.fields, reply, error)) << error;
        // The whole command is joined for the failure message, because the first word alone would
        // not tell these rows apart.
        std::string joined;
        for (const std::string& field : c.fields)
            joined += field + " ";
        EXPECT_EQ(reply, c.reply) << joined;
    }
}

TEST_F(PalindoControl, TheSocketLivesInAFolderOnlyTheUserMayEnter)
{
    struct stat folder { };
    const std::string path = m_server->ControlSocketPath();
    // Cutting the path at its last slash gives the folder that holds the socket. The check must
    // stop here on failure, as the modes below would otherwise be read from an empty structure.
    ASSERT_EQ(::stat(path.substr(0, path.find_last_of('/')).c_str(), &folder), 0);
    // The mask drops the file type bits, leaving the permissions. The folder must match exactly,
    // while for the socket below it is enough that group and others have no bit set.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    struct stat socket { };
    ASSERT_EQ(::stat(path.c_str(), &socket), 0);
    EXPECT_TRUE(S_ISSOCK(socket.st_mode));
    EXPECT_EQ(socket.st_mode & 077, 0u);
}

TEST(PalindoControlPeer, OnlyTheSameUserIsAllowed)
{
    // The rule is plain equality of the two user ids, so root gets no exception on either side.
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
    // Another user needs search permission on both folders and write permission on the socket to
    // connect. If one of these were missing, the connection would fail earlier and the peer check
    // would not be reached.
    ASSERT_EQ(::chmod(m_dir.Path().utf8_str(), 0755), 0);
    ASSERT_EQ(::chmod(path.substr(0, path.find_last_of('/')).c_str(), 0755), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The server stays in the parent; the child acts only as a client and sends its result back
    // through the pipe.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on each path, so it neither runs on into the rest of the test
    // nor destroys its copy of the parent's server.
    if (child == 0) {
        ::close(pipeFds[0]);
        // The group must change first: once the user id is no longer root, the process may not
        // change its group. Exit code 3 makes a failure here visible in the parent.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        std::string reply, error;
        const bool sent = SendControlCommand(path, { "set", "0", "0", "System/ServerUp", "int", "0" }, reply, error);
        // The prefix keeps a failed connection apart from a refusal by the server, so the exact
        // comparison below passes only if the server itself answered.
        const std::string message = sent ? reply : "socket error: " + error;
        (void)!::write(pipeFds[1], message.data(), message.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string message;
    char buffer[256];
    ssize_t n = 0;
    // The loop ends when no write end of the pipe is open any more, which is why the parent closed
    // its own copy just before. Without that close, read would wait forever.
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        message.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(message, "error permission denied");
    // The refused command tried to set this value to 0, so finding 1 shows it was turned away
    // before it had any effect.
    int32_t up = -1;
    EXPECT_TRUE(m_server->Store().GetInt(kTicketKindSystem, 0, "System/ServerUp", -1, up));
    EXPECT_EQ(up, 1);
}

TEST(PalindoServer, WorkUnderWayAtShutdownResumesAtTheNextStart)
{
    qeltest::TempDir dir;
    ServerOptions options;
    options.root = std::string(dir.Path().utf8_str()) + "/root";
    options.stepMode = true;
    {
        // The inner scope ends the first server before the second one opens the same root, so the
        // second can know the tickets only from what was kept there.
        StandInServer server(options);
        Ticket printing;
        printing.Set("Job/Identification/Status", -1, TicketElement::Int(JobStatus::Printing50));
        Ticket done;
        done.Set("Job/Identification/Status", -1, TicketElement::Int(JobStatus::Printed));
        // The tickets go straight into the store, past the simulator, which is why nothing is
        // pending yet although job 1 stands in the middle of printing.
        ASSERT_TRUE(server.Store().CreateTicket(kTicketKindJob, 1, printing));
        ASSERT_TRUE(server.Store().CreateTicket(kTicketKindJob, 2, done));
        EXPECT_EQ(server.Simulator().Pending(), 0u);
    }
    StandInServer server(options);
    EXPECT_EQ(server.Simulator().Pending(), 6u); // the print of job 1 from its start; job 2 rests
    // All six pending steps are needed to bring job 1 to its end. Job 2 already had its final
    // status and must read the same afterwards.
    EXPECT_EQ(server.Simulator().Step(6), 6u);
    int32_t status = 0;
    EXPECT_TRUE(server.Store().GetInt(kTicketKindJob, 1, "Job/Identification/Status", -1, status));
    EXPECT_EQ(status, 49);
    EXPECT_TRUE(server.Store().GetInt(kTicketKindJob, 2, "Job/Identification/Status", -1, status));
    EXPECT_EQ(status, 49);
}

TEST(PalindoCommandBlock, EachShapeAcceptsOnlyTheBlocksThatHold)
{
    // The answers build up by shape. Bare asks only for 540 bytes sent; Plain also wants the magic
    // word and a size word between 540 and the bytes sent; WithIds further wants the size word to
    // equal 540 plus 4 for each id counted. So 548 bytes sent with a size word of 544 and one id
    // holds, as 540 + 4 = 544, while two ids with the same size word fail for WithIds alone.
    constexpr int32_t ok = kComOk, bad = kComErrorBadBlock, magic = kRemoteCommandMagic;
    // One more than allowed. The row that uses it has matching sizes throughout, so only the limit
    // can cause the refusal.
    constexpr int32_t overLimit = kMaxCommandIds + 1;
    const struct {
        const char* what;
        // Kept apart from the size argument so that a row can claim fewer bytes than exist. The
        // truncated row sends 539 but allocates 540, which keeps the writes to the block below
        // within the buffer.
        size_t bytes; // allocated
        int32_t sent; // the size argument
        int32_t magic;
        int32_t sizeWord;
        int32_t count; // word 5
        int32_t bare, plain, withIds; // the answers by shape
    } cases[] = {
        { "a plain block", 540, 540, magic, 540, 0, ok, ok, ok },
        { "two ids", 548, 548, magic, 548, 2, ok, ok, ok },
        { "bytes sent beyond the size word", 548, 548, magic, 544, 1, ok, ok, ok },
        { "no magic or size words", 540, 540, 0, 0, 0, ok, bad, bad },
        { "wrong magic", 540, 540, magic + 1, 540, 0, ok, bad, bad },
        { "truncated", 540, 539, magic, 540, 0, bad, bad, bad },
        { "negative size", 540, -1, magic, 540, 0, bad, bad, bad },
        { "size word beyond the bytes sent", 544, 540, magic, 544, 1, ok, bad, bad },
        { "size word under a block", 540, 540, magic, 536, 0, ok, bad, bad },
        { "more ids counted than the size word holds", 544, 544, magic, 544, 2, ok, ok, bad },
        { "fewer ids counted than the size word holds", 548, 548, magic, 548, 1, ok, ok, bad },
        { "negative count", 540, 540, magic, 540, -1, ok, ok, bad },
        { "count over the limit", 540 + 4 * static_cast<size_t>(overLimit), 540 + 4 * overLimit, magic,
            540 + 4 * overLimit, overLimit, ok, ok, bad },
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes(c.bytes, 0);
        auto* block = reinterpret_cast<RemoteCommandBlock*>(bytes.data());
        block->magic = c.magic;
        block->size = c.sizeWord;
        // In a command with ids this word carries their count; in a reply the same word carries
        // the result.
        block->value = c.count;
        const std::pair<BlockShape, int32_t> shapes[]
            = { { BlockShape::Bare, c.bare }, { BlockShape::Plain, c.plain }, { BlockShape::WithIds, c.withIds } };
        for (const auto& [shape, expected] : shapes) {
            // Each shape gets a new view, so its validity can come only from the check that
            // follows and not from an earlier success.
            CommandBlockView view;
            EXPECT_EQ(CommandBlockView::Check(bytes.data(), c.sent, shape, view), expected)
                << c.what << ", shape " << static_cast<int>(shape);
            EXPECT_EQ(view.IsValid(), expected == kComOk) << c.what << ", shape " << static_cast<int>(shape);
        }
    }
    // A null pointer is refused for each shape even when the size argument claims a full block.
    for (const BlockShape shape : { BlockShape::Bare, BlockShape::Plain, BlockShape::WithIds }) {
        CommandBlockView view;
        EXPECT_EQ(CommandBlockView::Check(nullptr, 540, shape, view), kComErrorBadBlock);
    }
}

TEST(PalindoCommandBlock, TheViewReadsTheIdsAndWritesTheReplyInPlace)
{
    // The 8 extra bytes hold two ids of 4 bytes each, which match the count of 2 set below;
    // WithIds would refuse the block otherwise.
    std::vector<unsigned char> bytes(kRemoteCommandBlockSize + 8, 0);
    auto* block = reinterpret_cast<RemoteCommandBlock*>(bytes.data());
    block->magic = kRemoteCommandMagic;
    block->size = static_cast<int32_t>(bytes.size());
    block->target = 17;
    block->secondValue = 3;
    block->value = 2;
    RemoteCommandIds(block)[0] = 41;
    RemoteCommandIds(block)[1] = -7;
    std::memset(block->path, 'p', sizeof block->path); // no terminator: the field's end bounds it

    CommandBlockView plain;
    ASSERT_EQ(
        CommandBlockView::Check(bytes.data(), static_cast<int32_t>(bytes.size()), BlockShape::Plain, plain), kComOk);
    EXPECT_TRUE(plain.Ids().empty()); // a plain command never reads past the block
    EXPECT_EQ(plain.Path(), std::string(kRemoteCommandPathSize, 'p'));

    CommandBlockView view;
    ASSERT_EQ(
        CommandBlockView::Check(bytes.data(), static_cast<int32_t>(bytes.size()), BlockShape::WithIds, view), kComOk);
    EXPECT_EQ(view.Target(), 17);
    EXPECT_EQ(view.SecondValue(), 3);
    EXPECT_EQ(view.Ids(), (std::vector<int32_t> { 41, -7 }));

    // Reply returns whether the answer was written, not the code passed in, so storing an error
    // still gives kComOk. A text too long for the path field is cut to leave room for the
    // terminator.
    EXPECT_EQ(view.Reply(kComErrorFile, std::string(400, 'x')), kComOk);
    EXPECT_EQ(block->value, kComErrorFile);
    EXPECT_EQ(std::string(block->path), std::string(kRemoteCommandPathSize - 1, 'x'));
    EXPECT_EQ(view.Reply(0, "$(BACKUP)/a.pbk"), kComOk);
    EXPECT_STREQ(block->path, "$(BACKUP)/a.pbk");
    EXPECT_EQ(block->path[sizeof block->path - 1], '\0'); // the rest of the old path is cleared
    // Without a path argument the call still replaces the result word.
    EXPECT_EQ(view.Reply(5), kComOk);
    EXPECT_EQ(block->value, 5);
    EXPECT_EQ(RemoteCommandIds(block)[0], 41); // replies never touch the ids
}

namespace {

// The path is returned so that a call can stand inside an expression. An existing file is
// overwritten, and a file that cannot be opened is passed over silently, so the mistake shows only
// in the caller's later checks.
std::string WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

// The outcome of the lookup is dropped on purpose: the loops below try job numbers that may not
// exist, and those must simply not match the title.
std::string TitleOf(StandInServer& server, int job)
{
    std::string title;
    server.Store().GetString(kTicketKindJob, job, "Input/Title", -1, title);
    return title;
}

} // namespace

TEST_F(PalindoControl, TheToolImportsAFileAsAJob)
{
    // The space and the percent sign test that the name passes through shell, socket and store
    // unchanged, and the title must equal the file name without its folder.
    const std::string input = WriteFile(std::string(m_dir.Path().utf8_str()) + "/Brief 100%.pdf", "%PDF-1.4\n%%EOF\n");
    const auto [output, code] = RunTool("import '" + input + "'");
    ASSERT_EQ(0, code) << output;
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix. The job number follows at offset 3: "ok 12" gives 12.
    ASSERT_EQ(0u, output.rfind("ok ", 0)) << output;
    const int job = std::atoi(output.c_str() + 3);
    EXPECT_EQ("Brief 100%.pdf", TitleOf(*m_server, job));
    int32_t status = 0;
    EXPECT_TRUE(m_server->Store().GetInt(kTicketKindJob, job, "Job/Identification/Status", -1, status));
    EXPECT_EQ(176, status);
    const auto [missing, failed] = RunTool("import /nonexistent/file.pdf");
    EXPECT_EQ("error file cannot be read", missing);
    EXPECT_EQ(1, failed);
}

TEST_F(PalindoControl, FilesInTheHotFolderBecomeJobs)
{
    ASSERT_NE(m_server->GetHotFolder(), nullptr); // the folder is made once the tickets are read
    const std::string hot = std::string(m_dir.Path().utf8_str()) + "/root/HotFolder";
    WriteFile(hot + "/scan.pdf", "%PDF-1.4\n%%EOF\n");
    // The leading dot marks a file to be left alone. With two files in the folder, the scan must
    // therefore answer 1 and this one must stay.
    WriteFile(hot + "/.still-copying.pdf", "%PDF");
    std::string reply, error;
    ASSERT_TRUE(SendControlCommand(m_server->ControlSocketPath(), { "scan" }, reply, error)) << error;
    EXPECT_EQ("ok 1", reply);
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(hot + "/scan.pdf")));
    EXPECT_TRUE(wxFileExists(wxString::FromUTF8(hot + "/.still-copying.pdf")));

    // Left alone, the server looks by itself and takes a file once it stopped changing.
    WriteFile(hot + "/later.pdf", "%PDF-1.4\n%%EOF\n");
    const bool found = qeltest::PollFor(
        [&hot] { return !wxFileExists(wxString::FromUTF8(hot + "/later.pdf")); }, qeltest::kDefaultWaitDeadline);
    EXPECT_TRUE(found);
    // Counting the matches, rather than stopping at the first, also catches a file that was
    // imported twice. The loop tries the job numbers 1 to 19.
    int titled = 0;
    for (int job = 1; job < 20; ++job)
        titled += TitleOf(*m_server, job) == "later.pdf" ? 1 : 0;
    EXPECT_EQ(1, titled);
}

TEST_F(PalindoControl, TheWorkflowNamesTheWatchedHotFolderWithDetectionOn)
{
    const std::string root = std::string(m_dir.Path().utf8_str()) + "/root";
    std::string folder;
    ASSERT_TRUE(m_server->Store().GetString(kTicketKindWorkflow, 1, "Workflow/HotFolder", -1, folder));
    EXPECT_EQ(root + "/HotFolder", folder);
    EXPECT_EQ(root + "/HotFolder", m_server->GetHotFolder()->Folder());
    int32_t detection = 0;
    ASSERT_TRUE(m_server->Store().GetInt(kTicketKindWorkflow, 1, "Workflow/InputState", -1, detection));
    EXPECT_EQ(1, detection);

    // The General page chooses another folder, then switches detection off: the watcher follows.
    const std::string other = std::string(m_dir.Path().utf8_str()) + "/Elsewhere";
    // Writing to the store is enough to move the watcher: the next lines check it at once, without
    // a scan or a wait. The test has not created this folder, so the server must have done so.
    ASSERT_TRUE(m_server->Store().SetString(2, 1, "Workflow/HotFolder", other));
    EXPECT_EQ(other, m_server->GetHotFolder()->Folder());
    EXPECT_TRUE(wxDirExists(wxString::FromUTF8(other)));
    ASSERT_TRUE(m_server->Store().SetInt(2, 1, "Workflow/InputState", 0));
    EXPECT_FALSE(m_server->GetHotFolder()->IsActive());
    // The store accepts the relative path, but the watcher keeps the last absolute folder, so the
    // two may differ after such a write.
    ASSERT_TRUE(m_server->Store().SetString(2, 1, "Workflow/HotFolder", "relative/folder"));
    EXPECT_EQ(other, m_server->GetHotFolder()->Folder()) << "only an absolute folder is followed";
}

TEST_F(PalindoControl, AnOldJobFolderSettingIsMendedAndFilesLeftWhileDownAreTakenAtTheStart)
{
    const std::string root = std::string(m_dir.Path().utf8_str()) + "/root";
    // This puts the store into the state to be mended: a folder setting that is no absolute path,
    // and no detection value at all.
    ASSERT_TRUE(m_server->Store().SetString(2, 1, "Workflow/HotFolder", "$(JOB)"));
    ASSERT_TRUE(m_server->Store().RemoveValue(kTicketKindWorkflow, 1, "Workflow/InputState", -1));
    // The old server must be gone before the new one is built. Assigning the new one directly
    // would construct it while the old one still held the same root and socket.
    m_server.reset();

    // What the virtual printer copied while the stand-in was not running.
    WriteFile(root + "/HotFolder/Printed_00001234.PS", "%PDF-1.4\n%%EOF\n");
    ServerOptions options;
    options.root = root;
    options.controlSocket = std::string(m_dir.Path().utf8_str()) + "/private/palindo.sock";
    options.stepMode = true;
    m_server = std::make_unique<StandInServer>(options);
    // Both values must be back after the start: the folder under the root again, and detection on
    // although its value had been removed.
    std::string folder;
    ASSERT_TRUE(m_server->Store().GetString(kTicketKindWorkflow, 1, "Workflow/HotFolder", -1, folder));
    EXPECT_EQ(root + "/HotFolder", folder);
    int32_t detection = 0;
    EXPECT_TRUE(m_server->Store().GetInt(kTicketKindWorkflow, 1, "Workflow/InputState", -1, detection));
    EXPECT_EQ(1, detection);
    // No scan command is sent here; the server must find the waiting file by itself. The file is
    // named .PS but holds PDF bytes, and it is taken all the same.
    const bool taken = qeltest::PollFor(
        [&root] { return !wxFileExists(wxString::FromUTF8(root + "/HotFolder/Printed_00001234.PS")); },
        qeltest::kDefaultWaitDeadline);
    EXPECT_TRUE(taken);
    int titled = 0;
    for (int job = 1; job < 20; ++job)
        titled += TitleOf(*m_server, job) == "Printed_00001234.PS" ? 1 : 0;
    EXPECT_EQ(1, titled);
}
