// A document printed with plain `lp` reaches the stand-in as a job: a private CUPS scheduler on a socket of
// its own, the queue made with the README's lpadmin line, the virtual printer's watcher copying the held job
// into the workflow's hot folder, and the stand-in taking and examining it. Only on this machine, bounded in
// time; skipped with the reason where no scheduler can be started.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/JobStatus.h"
#include "Platform/Palindo/StandInServer.h"
#include "Platform/launcher/DesktopLauncher.h"
#include "Platform/spooler/PrintSpooler.h"
#include "shell/clSpoolerWatch.h"

#include "EventLoopWait.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

// POSIX leaves it to the program to declare this. It hands the test's own environment on to the
// scheduler.
extern char** environ;

namespace {

// The lpadmin and lp calls, the watcher and the final job listing all use this name, so they speak
// of the same queue.
constexpr const char* kQueue = "QEL_Palindo";
constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kTestPage = "/usr/share/cups/data/default-testpage.pdf";

// The buffer from utf8_str may be a temporary, so its bytes are copied into a string of their own.
std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// The scheduler runs apart: its socket and its jobs are polled without the event loop, at a calm pace.
constexpr std::chrono::milliseconds kSchedulerCheck { 50 };

// A scheduler of the test's own: its configuration, spool and socket in a temporary folder.
class PrivateCupsd {
public:
    // Writes the folders and both configuration files, then starts the scheduler. Each ofstream is
    // a temporary that closes at the end of its statement, so the files are complete before cupsd
    // reads them. The constructor reports no failure; Started does.
    explicit PrivateCupsd(const std::string& dir)
        : m_dir(dir)
        , m_socket(dir + "/cups.sock")
    {
        ::mkdir(dir.c_str(), 0755);
        // The umask can take bits from mkdir's mode but not from chmod's, so the top folder gets
        // its 0755 in full afterwards.
        for (const char* sub : { "spool", "cache", "state", "log", "tmp" })
            ::mkdir((dir + "/" + sub).c_str(), 0755);
        ::chmod(dir.c_str(), 0755);
        // Listen names the socket file alone, so no network port is opened and a scheduler already
        // running on the machine is not in the way.
        std::ofstream(dir + "/cupsd.conf") << "Listen " << m_socket << "\nLogLevel warn\nWebInterface No\n"
                                           << "Browsing No\n<Location />\n  Order allow,deny\n  Allow all\n"
                                           << "</Location>\n<Location /admin>\n  Order allow,deny\n  Allow all\n"
                                           << "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                           << "  </Limit>\n</Policy>\n";
        // What the scheduler writes goes below dir; its helper programs and data come from the
        // installed CUPS.
        std::ofstream(dir + "/cups-files.conf")
            << "ServerRoot " << dir << "\nRequestRoot " << dir << "/spool\nCacheDir " << dir << "/cache\nStateDir "
            << dir << "/state\nTempDir " << dir << "/tmp\nErrorLog " << dir << "/log/error_log\nAccessLog " << dir
            << "/log/access_log\nPageLog " << dir << "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
            << "User lp\nGroup lp\n";
        const std::string conf = dir + "/cupsd.conf";
        const std::string files = dir + "/cups-files.conf";
        // With -f cupsd stays in the foreground, so m_pid is the scheduler itself. Without it
        // cupsd would fork, and the destructor would signal a process that had already ended.
        const char* argv[] = { kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr };
        if (::posix_spawn(&m_pid, kCupsd, nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            m_pid = -1;
    }
    // Waits for the scheduler to end after SIGTERM, so that it leaves no zombie and no longer
    // writes to its folder. The check for m_pid matters: kill with -1 would signal every process
    // the test may reach, and it runs as root.
    ~PrivateCupsd()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    // The scheduler counts as started once its socket file exists, looked for every 50 ms for up
    // to 10 seconds. A failed spawn returns false without the wait.
    bool Started()
    {
        if (m_pid <= 0)
            return false;
        struct stat info { };
        return qeltest::PollFor(
            [&] { return ::stat(m_socket.c_str(), &info) == 0; }, std::chrono::seconds(10), kSchedulerCheck);
    }
    const std::string& Socket() const { return m_socket; }
    std::string ErrorLog() const { return qeltest::ReadFileBytes(wxString::FromUTF8(m_dir + "/log/error_log")); }

private:
    std::string m_dir;
    std::string m_socket;
    pid_t m_pid = -1;
};

// Returns the first job whose title begins with prefix, or -1. rfind from position 0 matches at
// the start only: "Test" finds "Test page" but not "My Test".
int JobTitled(Palindo::StandInServer& server, const std::string& prefix)
{
    for (const int job : server.Store().TicketIds(3)) {
        std::string title;
        if (server.Store().GetString(kTicketKindJob, job, "Input/Title", -1, title) && title.rfind(prefix, 0) == 0)
            return job;
    }
    return -1;
}

TEST(VirtualPrinterThroughCups, APlainLpOfAPdfBecomesAnExaminedJob)
{
    // The skips come before anything is created, so a machine without root or CUPS is left as it
    // was.
    if (::geteuid() != 0)
        GTEST_SKIP() << "a private CUPS scheduler needs root (it runs its helpers as the lp user)";
    if (::access(kCupsd, X_OK) != 0 || ::access(kTestPage, R_OK) != 0 || !Platform::FindProgram("lpadmin")
        || !Platform::FindProgram("lp"))
        GTEST_SKIP() << "CUPS is not installed (run scripts/deps.sh)";
    qeltest::TempDir dir;
    // Declared after dir and therefore destroyed before it: the scheduler has ended by the time
    // its folder goes.
    PrivateCupsd cupsd(Utf8(dir.File("cups")));
    ASSERT_TRUE(cupsd.Started()) << cupsd.ErrorLog();
    ::setenv("CUPS_SERVER", cupsd.Socket().c_str(), 1);

    // The README's set-up line, as an administrator would type it.
    ASSERT_EQ(Platform::RunAndWait(
                  { "lpadmin", "-p", kQueue, "-E", "-v", "file:///dev/null", "-m", "drv:///sample.drv/generic.ppd",
                      "-o", "job-hold-until-default=indefinite", "-o", "printer-is-shared=false" },
                  30000),
        0)
        << cupsd.ErrorLog();
    // The title begins with "Test", which JobTitled looks for below. The queue holds its jobs
    // indefinitely, so this one is still waiting when the watcher starts.
    ASSERT_EQ(Platform::RunAndWait({ "lp", "-d", kQueue, "-t", "Test page", kTestPage }, 30000), 0)
        << "a PDF is accepted without -o raw";

    Palindo::ServerOptions options;
    options.root = Utf8(dir.File("root"));
    options.delayMs = 0;
    options.hotFolderPollMs = 100;
    Palindo::StandInServer server(options);
    std::string hotFolder;
    // The hot folder is asked of the server and passed to the watcher, so both work on the same
    // folder.
    ASSERT_TRUE(server.Store().GetString(kTicketKindWorkflow, 1, "Workflow/HotFolder", -1, hotFolder));

    clSpoolerWatch watch(PrintSpooler::CreateCupsSpooler(), nullptr,
        clSpoolerWatch::Timing { std::chrono::milliseconds(100), std::chrono::milliseconds(100) });
    watch.Start(kQueue, wxString::FromUTF8(hotFolder));
    // Set inside the poll's condition and used by all later checks.
    int job = -1;
    ASSERT_TRUE(qeltest::PollFor(
        [&] { return (job = JobTitled(server, "Test")) >= 0; }, std::chrono::seconds(60), kSchedulerCheck))
        << "no job from the printed document";
    // Kept outside the condition, so that a timeout can print the last status read.
    int32_t status = 0;
    ASSERT_TRUE(qeltest::PollFor(
        [&] {
            return server.Store().GetInt(kTicketKindJob, job, "Job/Identification/Status", -1, status)
                && status == JobStatus::Processed33;
        },
        std::chrono::seconds(60), kSchedulerCheck))
        << "status " << status;
    // The reads are not checked themselves: a value that cannot be read stays 0 and fails the
    // comparison with 2 or 1.
    int32_t type = 0, pages = 0;
    server.Store().GetInt(kTicketKindJob, job, "Input/FileType", -1, type);
    server.Store().GetInt(kTicketKindJob, job, "Input/PageCount", -1, pages);
    EXPECT_EQ(type, 2) << "the copy is named .PS but is told a PDF by its bytes";
    EXPECT_EQ(pages, 1);
    // Has a wait of its own, because the job may leave the queue later than the server finishes
    // with the copy.
    EXPECT_TRUE(qeltest::PollFor([&] { return PrintSpooler::CreateCupsSpooler()->ListJobs(kQueue).jobs.empty(); },
        std::chrono::seconds(20), kSchedulerCheck))
        << "the job is cancelled in CUPS once copied";
    // The watch ends while CUPS_SERVER still names the private scheduler; the variable goes after
    // it.
    watch.Stop();
    ::unsetenv("CUPS_SERVER");
}

} // namespace
