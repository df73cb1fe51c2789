/*
 * Runs the callback-based dns_sd library from poll loops. Browse starts long-lived references,
 * WaitForBrowseEvents polls their sockets and lets DNSServiceProcessResult call BrowseReply, and
 * Resolve does the same with a short-lived reference of its own. Replies reach the caller through
 * pointers that are set only around this processing. An eventfd polled next to the sockets lets
 * Wake interrupt either wait from another thread; the list of browses and the pending pointer have
 * no lock, so the other calls belong on one thread.
 */
#include "Platform/printdiscovery/DnsServiceDiscovery.h"

#include <dns_sd.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace PrinterDiscovery {

namespace {

// Releases a service reference when it goes out of scope.
struct ServiceRef {
    DNSServiceRef ref = nullptr;
    ServiceRef() = default;
    // A copy would deallocate the same reference twice.
    ServiceRef(const ServiceRef&) = delete;
    ServiceRef& operator=(const ServiceRef&) = delete;
    ~ServiceRef() { Release(); }
    void Release()
    {
        if (ref != nullptr)
            DNSServiceRefDeallocate(ref);
        // Null also marks the reference as released, which DropReleasedBrowses looks for.
        ref = nullptr;
    }
};

// Lives on the stack of Resolve and is passed to ResolveReply as its context; answered ends the
// polling loop.
struct ResolveContext {
    bool answered = false;
    ResolveAnswer* answer = nullptr;
};

class DnsSdDiscovery final : public DnsServiceDiscovery {
public:
    DnsSdDiscovery()
    {
        // The compatibility layer warns on stderr at every first call unless told not to.
        ::setenv("AVAHI_COMPAT_NOWARN", "1", 0);
        // Must be non-blocking, as DrainWake reads until nothing is left. If creation fails the
        // descriptor stays -1, which poll ignores, and Wake does nothing.
        m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }
    ~DnsSdDiscovery() override
    {
        m_browses.clear();
        if (m_wakeFd >= 0)
            ::close(m_wakeFd);
    }

    bool Browse(const std::string& registrationType, const std::string& domain) override
    {
        // Held by pointer because a ServiceRef can be neither copied nor moved, which a growing
        // vector would require.
        auto browse = std::make_unique<ServiceRef>();
        const DNSServiceErrorType error = DNSServiceBrowse(
            &browse->ref, 0, 0, registrationType.c_str(), domain.c_str(), &DnsSdDiscovery::BrowseReply, this);
        if (error != kDNSServiceErr_NoError || browse->ref == nullptr) {
            // Keeps the destructor from deallocating a reference that was not successfully
            // created.
            browse->ref = nullptr;
            return false;
        }
        m_browses.push_back(std::move(browse));
        return true;
    }

    bool WaitForBrowseEvents(int timeoutMs, std::vector<BrowseEvent>& events) override
    {
        DropReleasedBrowses();
        if (m_browses.empty())
            return false;
        // Entry i belongs to browse i and the wake descriptor comes last; the loop below relies on
        // this order.
        std::vector<pollfd> fds;
        for (const auto& browse : m_browses)
            fds.push_back({ DNSServiceRefSockFD(browse->ref), POLLIN, 0 });
        fds.push_back({ m_wakeFd, POLLIN, 0 });
        const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
        // An interrupted poll counts as a wait without events, so the caller can simply wait
        // again; other errors end the browsing.
        if (ready < 0)
            return errno == EINTR;
        DrainWake();
        // BrowseReply runs inside DNSServiceProcessResult and appends through this pointer.
        // Outside this stretch it is null and replies are ignored.
        m_pending = &events;
        for (size_t i = 0; i < m_browses.size(); ++i) {
            const short revents = fds[i].revents;
            if ((revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
                // Only released here, not erased, so that the indices of the browses and the poll
                // entries keep matching until the loop is done.
                m_browses[i]->Release();
                continue;
            }
            if ((revents & POLLIN) != 0 && DNSServiceProcessResult(m_browses[i]->ref) != kDNSServiceErr_NoError)
                m_browses[i]->Release();
        }
        m_pending = nullptr;
        DropReleasedBrowses();
        return !m_browses.empty();
    }

    bool Resolve(const BrowseEvent& service, int timeoutMs, ResolveAnswer& answer) override
    {
        ServiceRef resolve;
        ResolveContext context;
        context.answer = &answer;
        const DNSServiceErrorType error
            = DNSServiceResolve(&resolve.ref, 0, service.interfaceIndex, service.serviceName.c_str(),
                service.registrationType.c_str(), service.replyDomain.c_str(), &DnsSdDiscovery::ResolveReply, &context);
        if (error != kDNSServiceErr_NoError || resolve.ref == nullptr) {
            resolve.ref = nullptr;
            return false;
        }
        // Avahi answers a resolve over several rounds (the first ones carry its own bookkeeping), so the
        // socket is processed until the answer came, the time is up, or a wake-up asks to stop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!context.answered) {
            // Recomputed in each round, so all rounds share one limit: with 5000 ms allowed and
            // 1200 ms used, the next poll gets 3800.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now())
                                  .count();
            // Also keeps a negative time-out from reaching poll, where it would mean waiting
            // without limit.
            if (left <= 0)
                return false;
            pollfd fds[2] = { { DNSServiceRefSockFD(resolve.ref), POLLIN, 0 }, { m_wakeFd, POLLIN, 0 } };
            const int ready = ::poll(fds, 2, static_cast<int>(left));
            if (ready < 0 && errno == EINTR)
                continue;
            // A wake-up wins over an answer arriving in the same round. It is not drained here, so
            // the next WaitForBrowseEvents returns at once too and clears it.
            if (ready <= 0 || (fds[1].revents & POLLIN) != 0)
                return false;
            if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
                return false;
            if ((fds[0].revents & POLLIN) != 0 && DNSServiceProcessResult(resolve.ref) != kDNSServiceErr_NoError)
                return false;
        }
        return true;
    }

    std::string LookupIPv4(const std::string& host) override
    {
        if (host.empty())
            return {};
        in_addr address {};
        // Dotted text is returned in normalised form without asking the resolver.
        if (::inet_pton(AF_INET, host.c_str(), &address) == 1)
            return FormatAddress(address);
        addrinfo hints {};
        hints.ai_family = AF_INET;
        addrinfo* result = nullptr;
        if (::getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || result == nullptr)
            return {};
        std::string text;
        // Only the first address is used, even if the host has several.
        if (result->ai_addr != nullptr && result->ai_addrlen >= sizeof(sockaddr_in))
            text = FormatAddress(reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr);
        ::freeaddrinfo(result);
        return text;
    }

    void Wake() override
    {
        if (m_wakeFd < 0)
            return;
        // An eventfd takes exactly eight bytes and adds them to its counter, so several wake-ups
        // before a wait merge into one.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }

private:
    static std::string FormatAddress(const in_addr& address)
    {
        // The address is in network byte order, so its bytes in memory already stand in dotted
        // order: C0 A8 01 14 gives 192.168.1.20. The longest text needs 16 characters with its
        // NUL.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&address.s_addr);
        char text[20];
        std::snprintf(text, sizeof text, "%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
        return text;
    }

    void DrainWake()
    {
        uint64_t count = 0;
        // The first read returns the counter and resets it to zero; the next one fails because
        // nothing is left, which ends the loop.
        while (m_wakeFd >= 0 && ::read(m_wakeFd, &count, sizeof count) > 0) { }
    }

    void DropReleasedBrowses()
    {
        for (auto it = m_browses.begin(); it != m_browses.end();)
            it = (*it)->ref == nullptr ? m_browses.erase(it) : it + 1;
    }

    static void DNSSD_API BrowseReply(DNSServiceRef, DNSServiceFlags flags, uint32_t interfaceIndex,
        DNSServiceErrorType errorCode, const char* serviceName, const char* registrationType, const char* replyDomain,
        void* context)
    {
        auto* self = static_cast<DnsSdDiscovery*>(context);
        if (self->m_pending == nullptr || errorCode != kDNSServiceErr_NoError || serviceName == nullptr)
            return;
        BrowseEvent event;
        event.added = (flags & kDNSServiceFlagsAdd) != 0;
        event.interfaceIndex = interfaceIndex;
        event.serviceName = serviceName;
        event.registrationType = registrationType != nullptr ? registrationType : "";
        event.replyDomain = replyDomain != nullptr ? replyDomain : "";
        self->m_pending->push_back(std::move(event));
    }

    static void DNSSD_API ResolveReply(DNSServiceRef, DNSServiceFlags, uint32_t, DNSServiceErrorType errorCode,
        const char* fullName, const char* hostTarget, uint16_t port, uint16_t txtLength, const unsigned char* txtRecord,
        void* context)
    {
        auto* resolve = static_cast<ResolveContext*>(context);
        // An error reply leaves answered false, so Resolve goes on polling until a usable reply or
        // its deadline.
        if (errorCode != kDNSServiceErr_NoError || fullName == nullptr || hostTarget == nullptr)
            return;
        resolve->answer->fullName = fullName;
        resolve->answer->hostTarget = hostTarget;
        // The port arrives in network order: 9100 would read as 35875 on a little-endian machine
        // without the conversion.
        resolve->answer->port = ntohs(port);
        // A null record gives an empty range whatever length was reported.
        resolve->answer->txt.assign(txtRecord, txtRecord + (txtRecord != nullptr ? txtLength : 0));
        resolve->answered = true;
    }

    std::vector<std::unique_ptr<ServiceRef>> m_browses;
    // Borrowed from the caller of WaitForBrowseEvents, never owned.
    std::vector<BrowseEvent>* m_pending = nullptr;
    int m_wakeFd = -1;
};

} // namespace

std::unique_ptr<DnsServiceDiscovery> CreateDnsServiceDiscovery()
{
    return std::make_unique<DnsSdDiscovery>();
}

} // namespace PrinterDiscovery
