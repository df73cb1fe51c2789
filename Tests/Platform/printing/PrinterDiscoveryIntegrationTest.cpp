// Printer discovery through Avahi on this machine: printer services published here are browsed and
// resolved (names, host, port, TXT record). Uses the avahi-daemon that runs on the system bus; where none
// runs, starts one of its own on a private D-Bus bus in a temporary folder. Every step is bounded in time;
// skipped with the reason where no daemon can run (not root, programs missing, the daemon refused).
#include "Platform/printdiscovery/DnsServiceDiscovery.h"

#include "EventLoopWait.h"
#include "TestSupport.h"

#include <dns_sd.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

namespace {

// Full paths, because ChildProcess uses execv, which doesn't search PATH.
constexpr const char* kDbusDaemon = "/usr/bin/dbus-daemon";
constexpr const char* kAvahiDaemon = "/usr/sbin/avahi-daemon";
constexpr const char* kAvahiPublish = "/usr/bin/avahi-publish";

// Daemons outside the process: polled without the event loop.
template <typename Condition> bool WaitFor(Condition condition, std::chrono::milliseconds limit)
{
    // Tests the condition every 50 ms until it holds or the limit has passed; the result tells
    // which.
    return qeltest::PollFor(condition, limit, std::chrono::milliseconds(50));
}

bool Exists(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0;
}

// A file that can't be opened gives an empty string, so callers may poll a log before its program
// has created it.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A child program that ends with the test: it is sent SIGTERM when this object goes (SIGKILL when it does
// not end within five seconds) and also when the test program dies, so no daemon outlives a crashed run.
class ChildProcess {
public:
    // Starts argv[0] with both output streams sent to outputFile. A failed exec shows only as a
    // child that ended with code 127, so callers have to ask Running(). If fork fails, m_pid is -1
    // and Running() answers false.
    ChildProcess(const std::vector<std::string>& argv, const std::string& outputFile)
    {
        // Built before the fork, because allocating memory in the child isn't async-signal-safe.
        // The pointers refer to the strings in argv, which outlive the exec, and the null entry
        // ends the list for execv.
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        // O_CLOEXEC closes this descriptor at exec. The copies dup2 makes on the two output
        // streams don't inherit the flag, so the program keeps just those.
        const int output = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // Taken before the fork to close a gap: if the parent dies before prctl takes effect, no
        // death signal will come. The child then sees another parent id and exits.
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only async-signal-safe calls between fork and exec.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(127);
            if (output >= 0) {
                ::dup2(output, STDOUT_FILENO);
                ::dup2(output, STDERR_FILENO);
            }
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        if (output >= 0)
            ::close(output);
    }
    ~ChildProcess()
    {
        // Running() also collects a child that has already ended, so no signal goes to a process
        // id that may be in use again.
        if (m_pid <= 0 || !Running())
            return;
        ::kill(m_pid, SIGTERM);
        if (!WaitFor([&] { return !Running(); }, std::chrono::seconds(5))) {
            ::kill(m_pid, SIGKILL);
            // SIGKILL can't be ignored, so this blocking wait ends soon and leaves no zombie
            // behind.
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    // A copy would signal and wait for the same process id a second time.
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // waitpid with WNOHANG returns 0 while the child runs and its id once it has ended. That call
    // also reaps the child, so m_ended remembers the outcome and the id isn't asked about again.
    bool Running()
    {
        if (m_pid <= 0 || m_ended)
            return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_ended = true;
        return !m_ended;
    }

private:
    pid_t m_pid = -1;
    bool m_ended = false;
};

// The avahi-daemon the tests talk to: the system's when one answers on the system bus, else a private one.
class AvahiForTests : public ::testing::Environment {
public:
    // Tries the system's daemon first, then rules out the cases where a private one can't run, and
    // only then starts it. Each way out sets either m_ready or a skip reason, which the tests that
    // need a daemon read.
    void SetUp() override
    {
        ::setenv("AVAHI_COMPAT_NOWARN", "1", 1);
        if (Exists("/run/dbus/system_bus_socket") && std::system("avahi-daemon --check >/dev/null 2>&1") == 0) {
            m_ready = true;
            return;
        }
        if (::geteuid() != 0) {
            m_skipReason = "no avahi-daemon runs here and a private one needs root (its pid file and socket "
                           "live under /run/avahi-daemon)";
            return;
        }
        if (::access(kDbusDaemon, X_OK) != 0 || ::access(kAvahiDaemon, X_OK) != 0) {
            m_skipReason = "dbus-daemon or avahi-daemon is not installed (run scripts/deps.sh)";
            return;
        }
        // Reached with a running daemon only when the bus socket was missing above. A private
        // daemon would clash with it over the pid file and socket under /run/avahi-daemon.
        if (std::system("avahi-daemon --check >/dev/null 2>&1") == 0) {
            m_skipReason = "an avahi-daemon runs without a system bus this test can reach";
            return;
        }
        StartPrivate();
    }

    void TearDown() override
    {
        // Reverse order of starting: the daemon is a client of the bus, and the folder holds the
        // bus socket, the configurations and the logs of both.
        m_avahi.reset();
        m_bus.reset();
        m_dir.reset();
    }

    bool Ready() const { return m_ready; }
    const std::string& SkipReason() const { return m_skipReason; }
    // The daemon's host name ("name.local") when the test started it; empty for the system's daemon.
    const std::string& PrivateHostName() const { return m_hostName; }
    // The system's daemon needs no folder, so m_dir is null then and the publishers' logs go to
    // /tmp.
    std::string Folder() const { return m_dir ? std::string(m_dir->Path().utf8_str()) : std::string("/tmp"); }

private:
    // Writes both configurations, starts the bus, waits for its socket, then starts the daemon and
    // waits for its host name in the log. m_ready is set only at the end, so an early return
    // leaves the reason to skip.
    void StartPrivate()
    {
        m_dir = std::make_unique<qeltest::TempDir>();
        const std::string dir = Folder();
        const std::string socket = dir + "/system_bus_socket";
        // A bus of our own that lets everything through: only this test and the daemon are on it.
        std::ofstream(dir + "/bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            << " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            << "<busconfig>\n  <type>system</type>\n  <listen>unix:path=" << socket << "</listen>\n"
            << "  <auth>EXTERNAL</auth>\n  <policy context=\"default\">\n    <allow user=\"*\"/>\n"
            << "    <allow own=\"*\"/>\n    <allow send_destination=\"*\"/>\n    <allow receive_sender=\"*\"/>\n"
            << "  </policy>\n</busconfig>\n";
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the daemon reads it.
        std::ofstream(dir + "/avahi-daemon.conf") << "[server]\nuse-ipv4=yes\nuse-ipv6=no\nenable-dbus=yes\n"
                                                  << "[wide-area]\nenable-wide-area=no\n"
                                                  << "[publish]\npublish-hinfo=no\npublish-workstation=no\n";
        // With --nofork the bus stays the direct child, so the process id held by ChildProcess
        // remains the right one to watch and stop.
        m_bus = std::make_unique<ChildProcess>(
            std::vector<std::string> { kDbusDaemon, "--nofork", "--config-file=" + dir + "/bus.conf" },
            dir + "/dbus.log");
        // The wait also ends when the bus dies, which saves the full ten seconds; the second test
        // tells that case from a socket that appeared.
        if (!WaitFor([&] { return Exists(socket) || !m_bus->Running(); }, std::chrono::seconds(10))
            || !m_bus->Running()) {
            m_skipReason = "the private D-Bus bus did not start: " + ReadText(dir + "/dbus.log");
            return;
        }
        // The daemon, its clients (the dns_sd library in this program, avahi-publish) all take this bus.
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
        const std::string log = dir + "/avahi-daemon.log";
        m_avahi = std::make_unique<ChildProcess>(std::vector<std::string> { kAvahiDaemon, "--no-drop-root",
                                                     "--no-chroot", "--no-rlimits", "-f", dir + "/avahi-daemon.conf" },
            log);
        const std::string started = "Host name is ";
        // The result is not used: the log is read again below, and both the missing line and an
        // ended daemon are checked there.
        WaitFor([&] { return ReadText(log).find(started) != std::string::npos || !m_avahi->Running(); },
            std::chrono::seconds(20));
        const std::string text = ReadText(log);
        const size_t at = text.find(started);
        if (at == std::string::npos || !m_avahi->Running()) {
            m_skipReason = "the private avahi-daemon did not start: " + text;
            return;
        }
        // The name ends at a dot followed by a space, so the dot inside it doesn't count. For
        // "Host name is box.local. Local" found at 0, end is 22 and the prefix takes 13, which
        // leaves 9 characters: "box.local". Without such an end the rest of the log is taken.
        const size_t end = text.find(". ", at);
        m_hostName = text.substr(
            at + started.size(), end == std::string::npos ? std::string::npos : end - at - started.size());
        m_ready = true;
    }

    bool m_ready = false;
    std::string m_skipReason;
    std::string m_hostName;
    std::unique_ptr<qeltest::TempDir> m_dir;
    std::unique_ptr<ChildProcess> m_bus;
    std::unique_ptr<ChildProcess> m_avahi;
};

// Registered during static initialisation, before the tests run. GoogleTest owns and deletes the
// object, so this pointer is only borrowed.
AvahiForTests* g_avahi = static_cast<AvahiForTests*>(::testing::AddGlobalTestEnvironment(new AvahiForTests));

// Does nothing on purpose: the test learns of the registration by browsing for the service.
void DNSSD_API Registered(
    DNSServiceRef, DNSServiceFlags, DNSServiceErrorType, const char*, const char*, const char*, void*)
{
}

// One service to announce through avahi-publish. The model travels in the TXT record as usb_MDL
// and is looked for again after the resolve.
struct PublishedPrinter {
    std::string name;
    std::string type;
    int port;
    std::string model;
};

} // namespace

TEST(PrinterDiscoveryIntegration, ARegisteredPrinterIsBrowsedAndResolved)
{
    if (!g_avahi->Ready())
        GTEST_SKIP() << g_avahi->SkipReason();
    // A TXT record is a run of strings, each led by its length: 0x0c is 12, the length of
    // "usb_MDL=Test". The literal's closing null is no part of it, hence sizeof txt - 1, which is
    // 13.
    const char txt[] = "\x0cusb_MDL=Test";
    DNSServiceRef registration = nullptr;
    // The port is passed in network byte order, while the resolve answer below gives it as plain
    // 515.
    ASSERT_EQ(DNSServiceRegister(&registration, 0, 0, "QEL Integration Printer", "_printer._tcp", nullptr, nullptr,
                  htons(515), sizeof txt - 1, txt, &Registered, nullptr),
        kDNSServiceErr_NoError);

    auto discovery = PrinterDiscovery::CreateDnsServiceDiscovery();
    ASSERT_TRUE(discovery->Browse("_printer._tcp.", "local."));
    // An empty service name means not found yet; the loop and the check after it both rely on
    // that.
    PrinterDiscovery::BrowseEvent found;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (found.serviceName.empty() && std::chrono::steady_clock::now() < until) {
        // Only when the registration has an answer waiting: processing blocks until one comes.
        pollfd registrationFd { DNSServiceRefSockFD(registration), POLLIN, 0 };
        if (::poll(&registrationFd, 1, 0) > 0)
            DNSServiceProcessResult(registration);
        std::vector<PrinterDiscovery::BrowseEvent> events;
        // A short wait of 200 ms, so the loop soon gets back to the registration, whose answers it
        // has to process as well.
        ASSERT_TRUE(discovery->WaitForBrowseEvents(200, events));
        for (const auto& e : events) {
            // Real printers on the network may turn up in the same browse, so the name has to
            // match too.
            if (e.added && e.serviceName == "QEL Integration Printer")
                found = e;
        }
    }
    ASSERT_FALSE(found.serviceName.empty()) << "the registered service was not browsed within 10 s";
    PrinterDiscovery::ResolveAnswer answer;
    ASSERT_TRUE(discovery->Resolve(found, 3000, answer));
    EXPECT_EQ(answer.port, 515);
    // Spaces come back escaped as \032, the decimal code of a space, so the plain name would not
    // be found.
    EXPECT_NE(answer.fullName.find("QEL\\032Integration\\032Printer"), std::string::npos);
    // Released last, because the service is withdrawn with its registration and has to exist until
    // it is resolved.
    DNSServiceRefDeallocate(registration);
}

// Two printers announced by another program, as a network printer would: one LPD and one raw-port service.
TEST(PrinterDiscoveryIntegration, TwoPublishedPrintersAreFoundAndResolvedWithHostAndPort)
{
    if (!g_avahi->Ready())
        GTEST_SKIP() << g_avahi->SkipReason();
    if (::access(kAvahiPublish, X_OK) != 0)
        GTEST_SKIP() << "avahi-publish is not installed (avahi-utils; run scripts/deps.sh)";
    const std::vector<PublishedPrinter> printers = {
        { "QEL Proof Alpha", "_printer._tcp", 515, "Alpha 24" },
        { "QEL Proof Beta", "_pdl-datastream._tcp", 9100, "Beta 44" },
    };
    // Each publisher has to stay alive through the resolves, since the announcement ends with its
    // process. The logs are named by service type, so two printers of one type would write to the
    // same file.
    std::vector<std::unique_ptr<ChildProcess>> publishers;
    for (const PublishedPrinter& printer : printers)
        publishers.push_back(std::make_unique<ChildProcess>(
            std::vector<std::string> { kAvahiPublish, "-s", printer.name, printer.type, std::to_string(printer.port),
                "usb_MFG=QEL", "usb_MDL=" + printer.model },
            g_avahi->Folder() + "/publish-" + printer.type + ".log"));

    auto discovery = PrinterDiscovery::CreateDnsServiceDiscovery();
    ASSERT_TRUE(discovery->Browse("_printer._tcp.", "local."));
    // Both browses belong to one discovery object, and their events arrive through the same wait.
    ASSERT_TRUE(discovery->Browse("_pdl-datastream._tcp.", "local."));
    // Keyed by name, and emplace keeps the first event, so a service reported more than once (on
    // several interfaces, say) counts once towards the two expected.
    std::map<std::string, PrinterDiscovery::BrowseEvent> found;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (found.size() < printers.size() && std::chrono::steady_clock::now() < until) {
        std::vector<PrinterDiscovery::BrowseEvent> events;
        ASSERT_TRUE(discovery->WaitForBrowseEvents(200, events));
        for (const auto& event : events) {
            for (const PublishedPrinter& printer : printers) {
                if (event.added && event.serviceName == printer.name)
                    found.emplace(printer.name, event);
            }
        }
    }
    const std::string published = ReadText(g_avahi->Folder() + "/publish-_printer._tcp.log")
        + ReadText(g_avahi->Folder() + "/publish-_pdl-datastream._tcp.log");
    // Skips only if no publisher reported "Established". Once one did, a missing service is a
    // failure of the discovery and the assertion below reports it.
    if (found.size() < printers.size() && published.find("Established") == std::string::npos)
        GTEST_SKIP() << "the daemon announced nothing on this machine (no multicast interface?); avahi-publish said: "
                     << published;
    ASSERT_EQ(found.size(), printers.size()) << "not both services were browsed within 20 s; avahi-publish said: "
                                             << ReadText(g_avahi->Folder() + "/publish-_printer._tcp.log")
                                             << ReadText(g_avahi->Folder() + "/publish-_pdl-datastream._tcp.log");

    for (const PublishedPrinter& printer : printers) {
        SCOPED_TRACE(printer.name);
        const PrinterDiscovery::BrowseEvent& event = found.at(printer.name);
        // The browse reports the type with a closing dot: "_printer._tcp" comes back as
        // "_printer._tcp.".
        EXPECT_EQ(event.registrationType, printer.type + ".");
        PrinterDiscovery::ResolveAnswer answer;
        ASSERT_TRUE(discovery->Resolve(event, 5000, answer)) << "the resolve got no answer within 5 s";
        EXPECT_EQ(answer.port, printer.port);
        std::string escaped = printer.name;
        // "QEL Proof Alpha" becomes "QEL\032Proof\032Alpha", and the full name expected is that
        // plus "._printer._tcp.local.". The replacement contains no space, so searching on from
        // the same position always moves forward.
        for (size_t at = escaped.find(' '); at != std::string::npos; at = escaped.find(' ', at))
            escaped.replace(at, 1, "\\032");
        EXPECT_EQ(answer.fullName, escaped + "." + printer.type + ".local.");
        // The exact host is known only for the private daemon; for the system's one the checks
        // below settle for the ".local." ending.
        if (!g_avahi->PrivateHostName().empty()) {
            EXPECT_EQ(answer.hostTarget, g_avahi->PrivateHostName() + ".");
        }
        // Must come before the substr: with fewer than 7 characters the unsigned subtraction would
        // wrap around and substr would throw.
        ASSERT_GE(answer.hostTarget.size(), 7u);
        EXPECT_EQ(answer.hostTarget.substr(answer.hostTarget.size() - 7), ".local.");
        const std::string txt(answer.txt.begin(), answer.txt.end());
        // The TXT data still holds its length bytes, so the entry is searched for as a substring
        // instead of comparing the whole record.
        EXPECT_NE(txt.find("usb_MDL=" + printer.model), std::string::npos);
        // The host's address, as the connection page shows it (through nss-mdns and the same daemon).
        EXPECT_FALSE(discovery->LookupIPv4(answer.hostTarget).empty()) << answer.hostTarget;
    }
}

TEST(PrinterDiscoveryIntegration, WaitsAndResolvesEndPromptlyWhenWoken)
{
    ::setenv("AVAHI_COMPAT_NOWARN", "1", 1);
    // Needs no daemon and so never skips: a refused browse is a valid outcome with its own
    // expectation.
    auto discovery = PrinterDiscovery::CreateDnsServiceDiscovery();
    // Without a daemon the browse is refused and the wait reports that no browse is left.
    if (!discovery->Browse("_printer._tcp.", "local.")) {
        std::vector<PrinterDiscovery::BrowseEvent> events;
        EXPECT_FALSE(discovery->WaitForBrowseEvents(10, events));
        return;
    }
    // Woken before the wait begins, so the wake has to be remembered. The wait asks for 5 s but
    // must return within 2 s, and still report true because a browse is open.
    discovery->Wake();
    const auto start = std::chrono::steady_clock::now();
    std::vector<PrinterDiscovery::BrowseEvent> events;
    EXPECT_TRUE(discovery->WaitForBrowseEvents(5000, events));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(PrinterDiscoveryIntegration, IPv4LookupOfDottedAddresses)
{
    auto discovery = PrinterDiscovery::CreateDnsServiceDiscovery();
    EXPECT_EQ(discovery->LookupIPv4("192.168.1.7"), "192.168.1.7");
    EXPECT_EQ(discovery->LookupIPv4("localhost"), "127.0.0.1");
    EXPECT_EQ(discovery->LookupIPv4(""), "");
    // The .invalid domain is reserved and never resolves, so this checks that a failed lookup
    // gives an empty string, as an empty name does.
    EXPECT_EQ(discovery->LookupIPv4("no-such-host.invalid"), "");
}
