// The real program started the way a user starts it: a first start that opens the window, a second
// start that hands its files over and ends, and a start with the server link down.
#include "EventLoopWait.h"
#include "Platform/Palindo/JobStatus.h"
#include "TestSupport.h"

#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/TicketFile.h"
#include "Platform/Palindo/TicketStore.h"

#include <wx/filename.h>
#include <wx/process.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The program runs apart: its log and its end are polled without the test's event loop, which would reap it.
constexpr std::chrono::milliseconds kLogCheck { 20 };

class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_runtime = m_root.File("run");
        ASSERT_EQ(mkdir(m_runtime.fn_str(), 0700), 0);
        m_log = m_root.File("QEL/QEL Palindo/Log/QEL Palindo.log");
    }

    void TearDown() override
    {
        for (const long pid : m_started) {
            if (wxProcess::Exists(static_cast<int>(pid)))
                wxProcess::Kill(static_cast<int>(pid), wxSIGKILL);
        }
    }

    wxExecuteEnv Environment() const
    {
        wxExecuteEnv env;
        wxGetEnvMap(&env.env);
        env.env["PALINDO_DATA_ROOT"] = m_root.Path();
        env.env["XDG_RUNTIME_DIR"] = m_runtime;
        env.env["PALINDO_LOG_LEVEL"] = "3";
        env.env["PALINDO_CONTROL_SOCKET"] = "none";
        env.cwd = m_root.Path();
        return env;
    }

    long StartFirst(wxExecuteEnv env)
    {
        const wxString program = qeltest::ProgramFile();
        const wchar_t* argv[] = { program.wc_str(), nullptr };
        const long pid = wxExecute(const_cast<wchar_t**>(argv), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER, nullptr, &env);
        if (pid > 0)
            m_started.push_back(pid);
        return pid;
    }

    wxString Log() const { return wxString::FromUTF8(qeltest::ReadFileBytes(m_log)); }

    // Waits until the log holds the text count times; false after the time-out.
    bool WaitForLog(const wxString& text, size_t count = 1, int seconds = 60) const
    {
        return qeltest::PollFor(
            [&] {
                if (!wxFileExists(m_log))
                    return false;
                size_t found = 0;
                const wxString log = Log();
                for (size_t at = log.find(text); at != wxString::npos; at = log.find(text, at + 1))
                    ++found;
                return found >= count;
            },
            std::chrono::seconds(seconds), kLogCheck);
    }

    qeltest::TempDir m_root;
    wxString m_runtime;
    wxString m_log;
    std::vector<long> m_started;
};

TEST_F(ProgramStartTest, SecondStartHandsBothFilesOverAndEnds)
{
    ASSERT_GT(StartFirst(Environment()), 0);
    ASSERT_TRUE(WaitForLog("Main window shown")) << Log();
    const wxString log = Log();
    EXPECT_TRUE(log.Contains(",Login successful\r\n")) << log;
    EXPECT_TRUE(log.Contains(",LoadAllJobs successful\r\n")) << "spelt right, without a leading blank:\n" << log;
    EXPECT_TRUE(log.Contains("Main window shown, logged in"));

    const wxString program = qeltest::ProgramFile();
    const wxString first = m_root.File("one.pdf");
    const wxString second = m_root.File("two files.tif");
    qeltest::WriteFileBytes(first, "%PDF-1.4\n%%EOF\n");
    qeltest::WriteFileBytes(second, "II*\0");
    const wchar_t* argv[] = { program.wc_str(), first.wc_str(), second.wc_str(), nullptr };
    wxExecuteEnv env = Environment();
    const auto started = Clock::now();
    const long code = wxExecute(const_cast<wchar_t**>(argv), wxEXEC_SYNC | wxEXEC_NOEVENTS, nullptr, &env);
    EXPECT_EQ(code, 0);
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(30));

    ASSERT_TRUE(WaitForLog("Instance hand-over", 2, 20)) << Log();
    const wxString after = Log();
    EXPECT_TRUE(after.Contains("Instance hand-over: \"" + first + "\""));
    EXPECT_TRUE(after.Contains("Instance hand-over: \"" + second + "\""));
    // Both handed-over files were sent to the server as jobs.
    ASSERT_TRUE(WaitForLog("Start sending file", 2, 20)) << Log();
    EXPECT_TRUE(Log().Contains("Start sending file" + first));
    EXPECT_TRUE(Log().Contains("Start sending file" + second));
    // The second start never opened a window of its own, so it never logged one.
    size_t shown = 0;
    for (size_t at = after.find("Main window shown"); at != wxString::npos;
         at = after.find("Main window shown", at + 1))
        ++shown;
    EXPECT_EQ(shown, 1u);
}

// At the default log level the log still tells the start, the login result and the shut-down; a session's end
// (SIGTERM) closes the window as the user would.
TEST_F(ProgramStartTest, DefaultLogLevelTellsStartLoginAndShutDown)
{
    wxExecuteEnv env = Environment();
    env.env.erase("PALINDO_LOG_LEVEL");
    const long pid = StartFirst(env);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForLog("Main window shown")) << Log();
    EXPECT_TRUE(Log().Contains("Start of QEL Palindo")) << Log();
    EXPECT_TRUE(Log().Contains("data root " + m_root.Path())) << Log();
    EXPECT_TRUE(Log().Contains("Main window shown, logged in")) << Log();
    EXPECT_FALSE(Log().Contains("Login successful")) << "a detail line at the default level";
    ASSERT_EQ(wxProcess::Kill(static_cast<int>(pid), wxSIGTERM), wxKILL_OK);
    ASSERT_TRUE(WaitForLog("Shut down of QEL Palindo", 1, 30)) << Log();
}

// A second start given a relative file name hands the absolute path over: the running client has another folder.
TEST_F(ProgramStartTest, RelativeFileNamesAreHandedOverAbsolute)
{
    ASSERT_GT(StartFirst(Environment()), 0);
    ASSERT_TRUE(WaitForLog("Main window shown")) << Log();
    qeltest::WriteFileBytes(m_root.File("rel.pdf"), "%PDF-1.4\n%%EOF\n");
    const wxString program = qeltest::ProgramFile();
    const wxString relative = "rel.pdf";
    const wchar_t* argv[] = { program.wc_str(), relative.wc_str(), nullptr };
    wxExecuteEnv env = Environment();
    env.cwd = m_root.Path();
    EXPECT_EQ(wxExecute(const_cast<wchar_t**>(argv), wxEXEC_SYNC | wxEXEC_NOEVENTS, nullptr, &env), 0);
    ASSERT_TRUE(WaitForLog("Instance hand-over", 1, 20)) << Log();
    EXPECT_TRUE(Log().Contains("Instance hand-over: \"" + m_root.File("rel.pdf") + "\"")) << Log();
}

// Finished jobs of the first workflow as the stand-in keeps them, with about as many values as an imported job.
void WriteListedJobs(const wxString& root, int count)
{
    using Palindo::TicketElement;
    const std::string tickets = (root + "/QEL/QEL Palindo/Server/Tickets").ToStdString();
    ASSERT_TRUE(Palindo::MakePrivateFolders(tickets));
    for (int id = 1; id <= count; ++id) {
        Palindo::Ticket ticket;
        ticket.Set("General/ID", -1, TicketElement::Int(id));
        ticket.Set("General/ParentID", -1, TicketElement::Int(-1));
        ticket.Set("Input/Title", -1, TicketElement::String("Job " + std::to_string(id)));
        ticket.Set("Input/Filename", -1, TicketElement::String("$(JOB)/" + std::to_string(id) + "/proof.jpg"));
        ticket.Set("Job/Identification/WorkflowID", -1, TicketElement::Int(1));
        ticket.Set("Job/Identification/Status", -1, TicketElement::Int(JobStatus::Loaded193));
        ticket.Set("Job/Display/Status", -1, TicketElement::Int(JobStatus::Loaded193));
        for (int value = 0; value < 80; ++value)
            ticket.Set("Process/Setting" + std::to_string(value), -1, TicketElement::Int(value));
        std::ofstream out(tickets + "/" + Palindo::TicketFileName({ kTicketKindJob, id }), std::ios::binary);
        out << Palindo::SerializeTicket(ticket);
        ASSERT_TRUE(out.good());
    }
}

// True once the started program has ended; its exit status goes to `status`.
bool HasEnded(long pid, int& status)
{
    const pid_t reaped = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    return reaped == static_cast<pid_t>(pid) || (reaped < 0 && errno == ECHILD);
}

// A session that ends while the window is still taking the notifications of its start (many jobs) ends the
// program: the window closes, the log tells the shut-down and the process goes, also when asked twice.
TEST_F(ProgramStartTest, SignalRightAfterStartWithManyJobsEndsTheProgram)
{
    WriteListedJobs(m_root.Path(), 1000);
    wxExecuteEnv env = Environment();
    env.env["PALINDO_LOG_LEVEL"] = "2";
    const long pid = StartFirst(env);
    ASSERT_GT(pid, 0);
    // Checked often: the signal is to come right after the window is shown.
    qeltest::PollFor([this] { return wxFileExists(m_log) && Log().Contains("Main window shown"); },
        std::chrono::seconds(120), std::chrono::milliseconds(2));
    ASSERT_TRUE(Log().Contains("Main window shown, logged in, 1000 jobs")) << Log();
    ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGTERM), 0);
    // Not a wait for anything: the second signal is to come while the first one's shut-down is under way.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(static_cast<pid_t>(pid), SIGTERM);

    int status = -1;
    const bool ended = qeltest::PollFor([&] { return HasEnded(pid, status); }, std::chrono::seconds(60), kLogCheck);
    ASSERT_TRUE(ended) << "the program was still running 60 s after SIGTERM\n" << Log();
    m_started.clear();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(Log().Contains("Shut down of QEL Palindo")) << Log();
}

TEST_F(ProgramStartTest, LibraryMissingStillOpensTheWindow)
{
    wxExecuteEnv env = Environment();
    env.env["PALINDO_COM_LIBRARY"] = m_root.File("missing/libPalindo.so");
    ASSERT_GT(StartFirst(env), 0);
    ASSERT_TRUE(WaitForLog("Main window shown")) << Log();
    const wxString log = Log();
    EXPECT_TRUE(log.Contains("Failed to Login to server"));
    EXPECT_TRUE(log.Contains("Main window shown, not logged in, 0 jobs"));
}

// The server starts before the toolkit only on a plain start; a start with an option for the toolkit, or with a
// locale whose numbers the program cannot vouch for, starts it as the window is built. Every way ends logged in
// with every job listed, the server started once.
TEST_F(ProgramStartTest, EveryWayOfStartingLogsInWithTheJobs)
{
    struct Case {
        const char* name;
        const char* option; // null: none
        const char* numbers; // LC_NUMERIC; null: as the test runs
    };
    const Case cases[] = {
        { "plain start", nullptr, nullptr },
        { "an option for the toolkit", "--class=QELPalindoTest", nullptr },
        { "a locale that is not installed", nullptr, "xx_XX.UTF-8" },
    };
    WriteListedJobs(m_root.Path(), 40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxRemoveFile(m_log);
        wxExecuteEnv env = Environment();
        env.env.erase("LC_ALL");
        if (c.numbers)
            env.env["LC_NUMERIC"] = c.numbers;
        const wxString program = qeltest::ProgramFile();
        const wxString option = c.option ? wxString(c.option) : wxString();
        const wchar_t* argv[] = { program.wc_str(), c.option ? option.wc_str() : nullptr, nullptr };
        const long pid = wxExecute(const_cast<wchar_t**>(argv), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER, nullptr, &env);
        ASSERT_GT(pid, 0);
        m_started.push_back(pid);
        ASSERT_TRUE(WaitForLog("Main window shown")) << Log();
        EXPECT_TRUE(Log().Contains("Main window shown, logged in, 40 jobs")) << Log();
        ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGTERM), 0);
        int status = -1;
        ASSERT_TRUE(qeltest::PollFor([&] { return HasEnded(pid, status); }, std::chrono::seconds(60), kLogCheck))
            << Log();
        m_started.pop_back();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
}

} // namespace

namespace {

// Starts the program with its standard error stream written to a file; the process id, or -1.
pid_t StartWithErrorFile(const wxString& program, const wxExecuteEnv& env, const wxString& errorFile)
{
    std::vector<std::string> variables;
    for (const auto& [name, value] : env.env)
        variables.push_back(std::string(name.utf8_str()) + "=" + std::string(value.utf8_str()));
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const std::string path(program.utf8_str());
    const std::string errors(errorFile.utf8_str());
    const std::string folder(env.cwd.utf8_str());
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // Only async-signal-safe calls between fork and exec.
    setpgid(0, 0);
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0)
        dup2(fd, 2);
    if (chdir(folder.c_str()) != 0)
        _exit(126);
    char* const argv[] = { const_cast<char*>(path.c_str()), nullptr };
    execve(path.c_str(), argv, envp.data());
    _exit(127);
}

} // namespace

// A start gives every control the room it needs: the toolkit has nothing to complain about on the error stream.
TEST_F(ProgramStartTest, StartLeavesNoToolkitWarnings)
{
    const wxString errors = m_root.File("stderr.txt");
    wxExecuteEnv env = Environment();
    env.env["NO_AT_BRIDGE"] = "1"; // the accessibility bus is not part of this machine's desktop
    const pid_t pid = StartWithErrorFile(qeltest::ProgramFile(), env, errors);
    ASSERT_GT(pid, 0);
    m_started.push_back(pid);
    ASSERT_TRUE(WaitForLog("Main window shown")) << Log();
    // The first layouts run right after the window is shown; a warning of theirs shows up within a few seconds.
    // Proves that no warning comes: a bounded wait.
    qeltest::PollFor([&errors] { return qeltest::ReadFileBytes(errors).find("Gtk-") != std::string::npos; },
        std::chrono::seconds(4), kLogCheck);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_TRUE(WaitForLog("Shut down of QEL Palindo", 1, 30)) << Log();
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string text = qeltest::ReadFileBytes(errors);
    EXPECT_EQ(text.find("Gtk-WARNING"), std::string::npos) << text;
    EXPECT_EQ(text.find("Gtk-CRITICAL"), std::string::npos) << text;
}
