// Printer discovery through Avahi on this machine: a printer service registered here is browsed and
// resolved. Runs only where avahi-daemon can run (it needs the D-Bus system bus).
#include "Platform/printdiscovery/DnsServiceDiscovery.h"

#include <dns_sd.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace {

bool HasSystemBus()
{
    struct stat info { };
    return ::stat("/run/dbus/system_bus_socket", &info) == 0;
}

// Makes sure avahi-daemon runs; stops it again when this test started it.
class AvahiDaemon {
public:
    AvahiDaemon()
    {
        if (std::system("avahi-daemon --check >/dev/null 2>&1") == 0) {
            m_running = true;
            return;
        }
        if (::geteuid() != 0)
            return;
        m_started = std::system("avahi-daemon --daemonize --no-chroot >/dev/null 2>&1") == 0;
        for (int i = 0; m_started && i < 50 && !m_running; ++i) {
            m_running = std::system("avahi-daemon --check >/dev/null 2>&1") == 0;
            ::usleep(100000);
        }
    }
    ~AvahiDaemon()
    {
        if (m_started) [[maybe_unused]]
            int ignored = std::system("avahi-daemon --kill >/dev/null 2>&1");
    }
    bool Running() const { return m_running; }

private:
    bool m_running = false;
    bool m_started = false;
};

void DNSSD_API Registered(
    DNSServiceRef, DNSServiceFlags, DNSServiceErrorType, const char*, const char*, const char*, void*)
{
}

} // namespace

TEST(PrinterDiscoveryIntegration, ARegisteredPrinterIsBrowsedAndResolved)
{
    if (!HasSystemBus())
        GTEST_SKIP()
            << "no D-Bus system bus on this machine (/run/dbus/system_bus_socket): avahi-daemon cannot run here";
    AvahiDaemon daemon;
    if (!daemon.Running())
        GTEST_SKIP() << "avahi-daemon is not running and could not be started here";

    ::setenv("AVAHI_COMPAT_NOWARN", "1", 1);
    const char txt[] = "\x0cusb_MDL=Test";
    DNSServiceRef registration = nullptr;
    ASSERT_EQ(DNSServiceRegister(&registration, 0, 0, "QEL Integration Printer", "_printer._tcp", nullptr, nullptr,
                  htons(515), sizeof txt - 1, txt, &Registered, nullptr),
        kDNSServiceErr_NoError);

    auto discovery = PrinterDiscovery::CreateDnsServiceDiscovery();
    ASSERT_TRUE(discovery->Browse("_printer._tcp.", "local."));
    PrinterDiscovery::BrowseEvent found;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (found.serviceName.empty() && std::chrono::steady_clock::now() < until) {
        DNSServiceProcessResult(registration);
        std::vector<PrinterDiscovery::BrowseEvent> events;
        ASSERT_TRUE(discovery->WaitForBrowseEvents(200, events));
        for (const auto& e : events) {
            if (e.added && e.serviceName == "QEL Integration Printer")
                found = e;
        }
    }
    ASSERT_FALSE(found.serviceName.empty()) << "the registered service was not browsed within 10 s";
    PrinterDiscovery::ResolveAnswer answer;
    ASSERT_TRUE(discovery->Resolve(found, 3000, answer));
    EXPECT_EQ(answer.port, 515);
    EXPECT_NE(answer.fullName.find("QEL\\032Integration\\032Printer"), std::string::npos);
    DNSServiceRefDeallocate(registration);
}

TEST(PrinterDiscoveryIntegration, WaitsAndResolvesEndPromptlyWhenWoken)
{
    ::setenv("AVAHI_COMPAT_NOWARN", "1", 1);
    auto discovery = PrinterDiscovery::CreateDnsServiceDiscovery();
    // Without a daemon the browse is refused and the wait reports that no browse is left.
    if (!discovery->Browse("_printer._tcp.", "local.")) {
        std::vector<PrinterDiscovery::BrowseEvent> events;
        EXPECT_FALSE(discovery->WaitForBrowseEvents(10, events));
        return;
    }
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
    EXPECT_EQ(discovery->LookupIPv4("no-such-host.invalid"), "");
}
