// Printer discovery against a scripted DNS-SD stand-in: browse and resolve answers, TXT records, the
// rules of the printer list, and that shutting the search down never waits for an answer.
#include "EventLoopWait.h"
#include "properties/print/CBonjour.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

using namespace PrinterDiscovery;

namespace {

// Packs entries in the DNS TXT layout, one length byte and then the characters with no terminator:
// Txt({ "x", "ab" }) gives { 1, 'x', 2, 'a', 'b' }.
std::vector<uint8_t> Txt(std::initializer_list<std::string> entries)
{
    std::vector<uint8_t> bytes;
    for (const std::string& e : entries) {
        // The cast keeps only the low eight bits, so an entry must stay within 255 bytes or its
        // length no longer matches the bytes that follow.
        bytes.push_back(static_cast<uint8_t>(e.size()));
        bytes.insert(bytes.end(), e.begin(), e.end());
    }
    return bytes;
}

// A scripted network: browse events are handed out one batch per wait; resolves answer from a table or
// stall until woken.
class ScriptedDiscovery final : public DnsServiceDiscovery {
public:
    bool browseWorks = true;
    std::deque<std::vector<BrowseEvent>> batches;
    std::map<std::string, ResolveAnswer> answers; // by service name
    std::map<std::string, std::string> hosts; // host target -> IPv4
    bool stallResolves = false;
    // Atomic because the search thread sets it while the test thread polls it.
    std::atomic<bool> resolving { false }; // a stalled resolve is under way
    std::vector<std::string> browsed;

    bool Browse(const std::string& type, const std::string&) override
    {
        browsed.push_back(type);
        return browseWorks;
    }
    // Hands out at most one batch per call and leaves events untouched when there is none. It
    // reports success even after a timeout, so a quiet network is not an error.
    bool WaitForBrowseEvents(int timeoutMs, std::vector<BrowseEvent>& events) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // A waiting batch skips the wait and leaves m_woken set. After Feed on a busy worker, the
        // next call pops the batch, the one after returns at once with nothing and clears the
        // flag, and the third really waits.
        if (batches.empty()) {
            m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_woken; });
            m_woken = false;
        }
        // Checked again because the wait also ends on a timeout or a plain Wake, when front() on
        // the empty queue would be undefined.
        if (batches.empty())
            return true;
        events = batches.front();
        batches.pop_front();
        return true;
    }
    bool Resolve(const BrowseEvent& service, int timeoutMs, ResolveAnswer& answer) override
    {
        if (stallResolves) {
            resolving = true;
            std::unique_lock<std::mutex> lock(m_mutex);
            // A Wake that lands between setting resolving and this wait is not lost: m_woken is
            // already true, so the predicate ends the wait immediately. The flag is left set here,
            // so the next wait for browse events ends at once too.
            m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_woken; });
            return false;
        }
        const auto it = answers.find(service.serviceName);
        if (it == answers.end())
            return false;
        answer = it->second;
        return true;
    }
    std::string LookupIPv4(const std::string& host) override
    {
        const auto it = hosts.find(host);
        return it == hosts.end() ? std::string() : it->second;
    }
    void Feed(std::vector<BrowseEvent> batch)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        batches.push_back(std::move(batch));
        m_woken = true;
        m_cv.notify_all();
    }
    void Wake() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_woken = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // Guarded by m_mutex. It stays set until WaitForBrowseEvents consumes it, so a wake sent while
    // nobody is waiting still counts.
    bool m_woken = false;
};

// The name has to match a key in ScriptedDiscovery::answers, or Resolve fails for this service.
BrowseEvent Added(const std::string& name, const std::string& type = "_printer._tcp.")
{
    return { true, 0, name, type, "local." };
}

// The default host leads to an address only if the test has put "host.local." into hosts.
ResolveAnswer Answer(
    const std::string& fullName, int port, std::vector<uint8_t> txt, const std::string& host = "host.local.")
{
    return { fullName, host, port, std::move(txt) };
}

// The search runs on a worker of its own: its results are polled, the event loop plays no part.
using qeltest::PollFor;
using qeltest::kDefaultWaitDeadline;

// A discovery object whose worker has nothing to do: answers are fed straight in.
struct IdleBonjour {
    // Non-owning; taken before ownership moves into the CBonjour object.
    ScriptedDiscovery* network = nullptr;
    std::unique_ptr<CBonjour> bonjour;
    IdleBonjour()
    {
        auto scripted = std::make_unique<ScriptedDiscovery>();
        network = scripted.get();
        // The tables are filled before CBonjour is constructed, because its search starts on its
        // own and could otherwise read them while they change.
        network->hosts["host.local."] = "192.168.1.20";
        // LookupIPv4 is a plain table search, so even a dotted address needs an entry mapping it
        // to itself.
        network->hosts["10.0.0.7"] = "10.0.0.7";
        bonjour = std::make_unique<CBonjour>(std::move(scripted));
    }
};

} // namespace

TEST(BonjourNames, FullNamesLoseTheirTypeAndEscapedBlanks)
{
    struct Case {
        const char* name;
        // The doubled backslash puts a literal \032 into the name, the DNS escape for character 32
        // in decimal, a blank; it is not a C++ octal escape.
        std::string fullName;
        const char* expected;
    } cases[] = {
        { "printer type", "Office\\032Laser._printer._tcp.local.", "Office Laser" },
        { "pdl type", "Big\\032Roll._pdl-datastream._tcp.local.", "Big Roll" },
        { "other escapes stay", "A\\.B._printer._tcp.local.", "A\\.B" },
        { "non-ASCII kept", "B\xC3\xBCro._printer._tcp.local.", "B\xC3\xBCro" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // FromUTF8 makes the expected text independent of the locale, which a plain narrow string
        // converted to wxString would depend on.
        EXPECT_EQ(BonjourServiceName(c.fullName), wxString::FromUTF8(c.expected));
    }
}

TEST(BonjourTxt, KeysProductFallbackAndMalformedRecords)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> txt;
        const char* manufacturer;
        const char* model;
        // In the overrunning record, length 3 covers "abc", then length 40 has only two bytes
        // left, so parsing reports false. An empty record has nothing to overrun and counts as
        // well formed.
        bool wellFormed;
    } cases[] = {
        { "usb keys cut at the dot", Txt({ "usb_MFG=Acme.Inc", "usb_MDL=Jet 5.1" }), "Acme", "Jet 5", true },
        { "later entry wins", Txt({ "usb_MDL=One", "usb_MDL=Two" }), "", "Two", true },
        { "product split at first blank", Txt({ "product=(Acme Jet Pro)" }), "Acme", "Jet Pro", true },
        { "product without blank", Txt({ "product=(Acme)" }), "", "", true },
        { "length-1 entries are stepped over", Txt({ "x", "usb_MFG=Acme" }), "Acme", "", true },
        { "entry running past the end", { 3, 'a', 'b', 'c', 40, 'u', 's' }, "", "", false },
        { "empty record", {}, "", "", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh strings for each case, so a value left by one record cannot satisfy the next.
        wxString manufacturer, model;
        EXPECT_EQ(ParseBonjourTxtRecord(c.txt, manufacturer, model), c.wellFormed);
        EXPECT_EQ(manufacturer, c.manufacturer);
        EXPECT_EQ(model, c.model);
    }
}

TEST(BonjourList, RawRecordIsNeverReplacedByAnotherAnnouncement)
{
    IdleBonjour b;
    // Both announcements share the name "Jet", so they compete for one entry: port 9100 came first
    // and the later 515 must not displace it.
    b.bonjour->ResolveReply(Answer("Jet._pdl-datastream._tcp.local.", 9100, Txt({ "usb_MDL=Jet" })));
    b.bonjour->ResolveReply(Answer("Jet._printer._tcp.local.", 515, Txt({ "usb_MDL=Jet" })));
    BonjourPrinterList list = b.bonjour->GetPrinters();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].port, 9100);
    EXPECT_EQ(list[0].ipv4, "192.168.1.20");

    // The opposite order: the 515 entry is already listed and the 9100 announcement takes its
    // place, so the list grows by one and not two.
    b.bonjour->ResolveReply(Answer("Lpd._printer._tcp.local.", 515, {}));
    b.bonjour->ResolveReply(Answer("Lpd._pdl-datastream._tcp.local.", 9100, {}));
    list = b.bonjour->GetPrinters();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name, "Lpd");
    EXPECT_EQ(list[1].port, 9100);
}

TEST(BonjourList, UnresolvableHostsAndBareNamesAreNotListed)
{
    IdleBonjour b;
    b.bonjour->ResolveReply(Answer("Gone._printer._tcp.local.", 515, Txt({ "usb_MDL=X" }), "nowhere.local."));
    // Nothing is left of this name once the type is cut off, so there is nothing to list.
    b.bonjour->ResolveReply(Answer("._printer._tcp.local.", 515, Txt({ "usb_MDL=X" })));
    // An empty TXT record does not keep a printer out; a name and a resolvable host are enough.
    b.bonjour->ResolveReply(Answer("Dotted._printer._tcp.local.", 9100, {}, "10.0.0.7"));
    const BonjourPrinterList list = b.bonjour->GetPrinters();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "Dotted");
    EXPECT_EQ(list[0].ipv4, "10.0.0.7");
}

TEST(BonjourList, DepartureRemovesOnlyTheFirstRecordOfThatName)
{
    IdleBonjour b;
    b.bonjour->ResolveReply(Answer("A._printer._tcp.local.", 515, {}));
    b.bonjour->ResolveReply(Answer("B._printer._tcp.local.", 515, {}));
    b.bonjour->RemovePrinter("A");
    // Removing an unknown name must leave the list as it is.
    b.bonjour->RemovePrinter("Z");
    const BonjourPrinterList list = b.bonjour->GetPrinters();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "B");
}

TEST(BonjourSearch, BrowsesBothTypesResolvesAndNotifiesByQueuedEvent)
{
    auto scripted = std::make_unique<ScriptedDiscovery>();
    ScriptedDiscovery* network = scripted.get();
    network->hosts["host.local."] = "192.168.1.20";
    network->answers["Jet"] = Answer("Jet._printer._tcp.local.", 515, Txt({ "usb_MFG=Acme", "usb_MDL=Jet" }));
    struct Target : wxEvtHandler {
        std::atomic<int> queued { 0 };
        // Overridden so that notices are counted on the calling thread, without an event loop to
        // deliver them; hence the atomic counter.
        void QueueEvent(wxEvent* event) override
        {
            if (event->GetEventType() == EVT_BONJOUR_PRINTERS_CHANGED)
                ++queued;
            // QueueEvent takes ownership of the event, so an override that does not pass it on has
            // to delete it.
            delete event;
        }
    } target;

    CBonjour bonjour(std::move(scripted));
    // Set before Feed, so that the target is in place when the first printer is found.
    bonjour.SetNotifyTarget(&target);
    // "Vanished" has no scripted answer, so its resolve fails; the batch still yields the one
    // printer and, as checked below, a single notice.
    network->Feed({ Added("Jet"), Added("Vanished") });
    // The list can show the printer a moment before the search thread queues its notice: wait for both.
    ASSERT_TRUE(PollFor(
        [&] { return bonjour.GetPrinters().size() == 1 && target.queued.load() >= 1; }, kDefaultWaitDeadline));
    EXPECT_EQ(network->browsed, (std::vector<std::string> { "_printer._tcp.", "_pdl-datastream._tcp." }));
    const BonjourPrinterRecord record = bonjour.GetPrinters()[0];
    EXPECT_EQ(record.manufacturer, "Acme");
    EXPECT_EQ(record.model, "Jet");
    EXPECT_EQ(record.port, 515);
    EXPECT_EQ(target.queued.load(), 1);
    bonjour.SetNotifyTarget(nullptr);
}

TEST(BonjourSearch, FailedFirstBrowseEndsTheSearchAtOnce)
{
    auto scripted = std::make_unique<ScriptedDiscovery>();
    scripted->browseWorks = false;
    ScriptedDiscovery* network = scripted.get();
    CBonjour bonjour(std::move(scripted));
    ASSERT_TRUE(PollFor([&] { return bonjour.IsDone(); }, kDefaultWaitDeadline));
    // One entry means the second service type was not tried after the first browse failed.
    EXPECT_EQ(network->browsed.size(), 1u);
    EXPECT_TRUE(bonjour.GetPrinters().empty());
}

TEST(BonjourSearch, ShutdownDuringAStalledResolveReturnsPromptly)
{
    auto scripted = std::make_unique<ScriptedDiscovery>();
    scripted->stallResolves = true;
    // Queued before construction, so the worker's first wait returns this batch and goes straight
    // into the stalled resolve.
    scripted->batches.push_back({ Added("Slow") });
    const ScriptedDiscovery* network = scripted.get();
    auto bonjour = std::make_unique<CBonjour>(std::move(scripted));
    // Waiting for the flag ensures that the shutdown hits a resolve in progress and not an idle
    // worker.
    ASSERT_TRUE(PollFor([network] { return network->resolving.load(); }, kDefaultWaitDeadline));
    const auto start = std::chrono::steady_clock::now();
    // Runs the destructor, which has to wake the stalled resolve to finish early; otherwise that
    // call holds until its own timeout. The network pointer must not be used after this.
    bonjour.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}
