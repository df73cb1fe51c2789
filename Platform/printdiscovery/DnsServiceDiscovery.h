// DNS service discovery of printers on the local link: browse answers, resolves with a time-out and the
// host's IPv4 address. One narrow interface; the Linux implementation uses Avahi's dns_sd library, the
// tests a scripted stand-in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PrinterDiscovery {

// One browse answer: a service instance that appeared (added) or went away.
struct BrowseEvent {
    bool added = false;
    uint32_t interfaceIndex = 0;
    std::string serviceName;
    std::string registrationType;
    std::string replyDomain;
};

// What a resolve answered.
struct ResolveAnswer {
    std::string fullName;
    std::string hostTarget;
    int port = 0; // host byte order
    std::vector<uint8_t> txt;
};

class DnsServiceDiscovery {
public:
    virtual ~DnsServiceDiscovery() = default;

    // Starts browsing one registration type ("_printer._tcp.") in a domain ("local."); false when the
    // library refused.
    virtual bool Browse(const std::string& registrationType, const std::string& domain) = 0;
    // Waits at most timeoutMs for answers of the running browses and appends them. Returns false when no
    // browse is left (all failed or were dropped after an error), true otherwise (also on a time-out or
    // a wake-up).
    virtual bool WaitForBrowseEvents(int timeoutMs, std::vector<BrowseEvent>& events) = 0;
    // Resolves one added service; false on an error, a time-out or a wake-up.
    virtual bool Resolve(const BrowseEvent& service, int timeoutMs, ResolveAnswer& answer) = 0;
    // The dotted IPv4 address of a host name or of a dotted address text; empty when there is none.
    virtual std::string LookupIPv4(const std::string& host) = 0;
    // Makes a running or the next wait return at once (any thread).
    virtual void Wake() = 0;
};

// The dns_sd implementation (Avahi's compatibility library on this system).
std::unique_ptr<DnsServiceDiscovery> CreateDnsServiceDiscovery();

} // namespace PrinterDiscovery
