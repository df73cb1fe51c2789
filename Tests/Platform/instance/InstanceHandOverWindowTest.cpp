/*
 * Runs the instance server inside the test process and starts the hand-over client as a real
 * second process against it. The fixture's handlers record accepted arguments and refusals in two
 * arrays, while RunClient collects the client's exit code and printed answer. Each test adjusts
 * the shared handlers or the server, runs the client and compares both sides. The event loop has
 * to keep running in between, since server and process events are handled on it.
 */
#include "EventLoopWait.h"
#include "Platform/instance/InstanceFolder.h"
#include "Platform/instance/clInstanceServer.h"
#include "TestSupport.h"

#include <sys/stat.h>

#include <wx/app.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <chrono>
#include <thread>

namespace {

const wxString kInstanceName = "QEL Palindo-test";

// Runs the hand-over client as a second process while this process serves the socket.
struct ClientRun {
    int exitCode = -1;
    wxString output; // the number of arguments accepted
    wxString workRoot; // the data root the running instance named
};

// Starts the client with folder, name and arguments, waits for its end event and splits its
// output. If the process can't be started, the result keeps exit code -1 and empty strings.
ClientRun RunClient(const wxString& folder, const wxString& name, const wxArrayString& arguments)
{
    wxArrayString command;
    command.Add(QEL_HANDOVER_CLIENT);
    command.Add(folder);
    command.Add(name);
    for (const wxString& argument : arguments)
        command.Add(argument);
    std::vector<const wchar_t*> argv;
    // These pointers borrow the strings held in command, so command must stay unchanged until
    // wxExecute has taken them. The list ends with a null pointer, as wxExecute expects.
    for (const wxString& part : command)
        argv.push_back(part.wc_str());
    argv.push_back(nullptr);

    wxProcess process;
    process.Redirect();
    ClientRun run;
    bool ended = false;
    process.Bind(wxEVT_END_PROCESS, [&](wxProcessEvent& event) {
        run.exitCode = event.GetExitCode();
        ended = true;
    });
    // Asynchronous, because the client waits for answers that this same process has to give while
    // it waits for the client to end.
    const long pid = wxExecute(argv.data(), wxEXEC_ASYNC, &process);
    if (pid <= 0)
        return run;
    qeltest::WaitFor([&] { return ended; });
    if (process.IsInputAvailable()) {
        char buffer[4096] = {};
        // One byte less than the buffer is read, so the zeroed last byte always ends the text. An
        // output of "2\n/srv/root\n" gives output "2" and workRoot "/srv/root".
        process.GetInputStream()->Read(buffer, sizeof(buffer) - 1);
        const wxString text = wxString::FromUTF8(buffer);
        run.output = text.BeforeFirst('\n').Trim();
        run.workRoot = text.AfterFirst('\n').BeforeFirst('\n');
    }
    // Let the server see the last messages and the disconnection.
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the server's socket is read between passes
    }
    return run;
}

class InstanceHandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = m_dir.File("palindo");
        ASSERT_TRUE(Platform::EnsurePrivateFolder(m_folder));
        // Shared with the server, so a test can still change a handler or the allowed user id
        // after the server was created here.
        m_handlers = std::make_shared<clInstanceHandlers>();
        m_handlers->allowedUserId = Platform::GetEffectiveUserId();
        m_handlers->onHandOver = [this](const wxString& argument) { m_received.Add(argument); };
        m_handlers->onRefused = [this](const wxString& message) { m_refusals.Add(message); };
        m_server = std::make_unique<clInstanceServer>(kInstanceName, m_handlers);
        ASSERT_TRUE(m_server->CreateInFolder(m_folder));
    }

    qeltest::TempDir m_dir;
    wxString m_folder;
    std::shared_ptr<clInstanceHandlers> m_handlers;
    // Declared after m_dir and m_handlers, so it is destroyed before them.
    std::unique_ptr<clInstanceServer> m_server;
    wxArrayString m_received;
    wxArrayString m_refusals;
};

TEST_F(InstanceHandOverTest, HandsEachArgumentOverInOrder)
{
    wxArrayString files;
    files.Add("/tmp/a file.pdf");
    files.Add(wxString::FromUTF8("/tmp/b\xC3\xA9.tif"));
    const ClientRun run = RunClient(m_folder, kInstanceName, files);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "2");
    ASSERT_EQ(m_received.size(), 2u);
    EXPECT_EQ(m_received[0], files[0]);
    EXPECT_EQ(m_received[1], wxString::FromUTF8("/tmp/b\xC3\xA9.tif"));
    EXPECT_TRUE(m_refusals.empty());
}

TEST_F(InstanceHandOverTest, SecondStartLearnsWhichDataRootTookItsFiles)
{
    const wxString root = wxString::FromUTF8("/srv/palindo root \xC3\xA9");
    // Captures root by reference; root lives to the end of the test and so outlasts both client
    // runs.
    m_handlers->workRoot = [&] { return root; };
    wxArrayString files;
    files.Add("/tmp/a.pdf");
    const ClientRun run = RunClient(m_folder, kInstanceName, files);
    EXPECT_EQ(run.output, "1");
    EXPECT_EQ(run.workRoot, root);

    // Another user's start learns nothing of this one's folders.
    m_handlers->allowedUserId = Platform::GetEffectiveUserId() + 1;
    EXPECT_TRUE(RunClient(m_folder, kInstanceName, files).workRoot.empty());
}

TEST_F(InstanceHandOverTest, WithoutArgumentsOneEmptyHandOver)
{
    // The client reports 0 accepted arguments, yet the handler runs once with an empty string, so
    // the running instance still notices a plain second start.
    const ClientRun run = RunClient(m_folder, kInstanceName, {});
    EXPECT_EQ(run.output, "0");
    ASSERT_EQ(m_received.size(), 1u);
    EXPECT_TRUE(m_received[0].empty());
}

TEST_F(InstanceHandOverTest, OtherTopicRefused)
{
    // Called directly, without a client: a null result is the refusal, and the reason goes to
    // onRefused.
    EXPECT_EQ(m_server->OnAcceptConnection("another program"), nullptr);
    ASSERT_EQ(m_refusals.size(), 1u);
    EXPECT_TRUE(m_refusals[0].Contains("unknown topic"));
}

TEST_F(InstanceHandOverTest, RefusedWhileModalDialogOpen)
{
    m_handlers->isAcceptAllowed = [] { return false; };
    wxArrayString files;
    files.Add("/tmp/x.pdf");
    const ClientRun run = RunClient(m_folder, kInstanceName, files);
    // -1 is the client's "no connection", distinct from 0, which a start without arguments gets.
    EXPECT_EQ(run.output, "-1");
    EXPECT_TRUE(m_received.empty());
    ASSERT_EQ(m_refusals.size(), 1u);
    EXPECT_TRUE(m_refusals[0].Contains("modal"));
}

TEST_F(InstanceHandOverTest, PeerOfAnotherUserRefusedAndReported)
{
    // Allowing only the next user id makes this test's own client the foreign user, so no second
    // account is needed.
    m_handlers->allowedUserId = Platform::GetEffectiveUserId() + 1;
    wxArrayString files;
    files.Add("/tmp/x.pdf");
    RunClient(m_folder, kInstanceName, files);
    EXPECT_TRUE(m_received.empty());
    ASSERT_FALSE(m_refusals.empty());
    EXPECT_TRUE(m_refusals[0].Contains("peer user id"));
}

TEST_F(InstanceHandOverTest, NoServerNoConnection)
{
    m_server.reset();
    const ClientRun run = RunClient(m_folder, kInstanceName, {});
    EXPECT_EQ(run.output, "-1");
    // A folder that is not private is never used.
    qeltest::TempDir open;
    // Group and others may read and enter with 0755, so the client must give up on the folder's
    // mode alone.
    chmod(open.Path().fn_str(), 0755);
    EXPECT_EQ(RunClient(open.Path(), kInstanceName, {}).output, "-1");
}

} // namespace
