// Speed of the server link: a value read and write through the interface record against a direct call
// into the stand-in's ticket store, a change-set commit of a large job ticket, and the delivery of
// notifications from the library's thread to the GUI thread.
#include "Platform/Palindo/TicketStore.h"
#include "core/ComGUIManager.h"
#include "core/ServerNotificationEvent.h"
#include "core/TicketChangeSet.h"
#include "core/TicketText.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <list>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

// Allocations made by the calling thread, so that a write can be shown to allocate nothing while the library's
// own threads go on with theirs.
thread_local long long t_allocations = 0;

void* operator new(std::size_t size)
{
    ++t_allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace {

constexpr int kJobValues = 8000;
constexpr int kJobPaths = 1000; // 8 elements each
constexpr int kChangedValues = 10;
constexpr int kNotifications = 10000;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Copies each change into a record kept from earlier changes: once the records have grown to the changes'
// size, queueing allocates nothing. A consumer would take them; here a full queue simply starts again.
class ReusedChangeQueue {
public:
    void Push(const Palindo::TicketChange& change)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_count == m_records.size())
            m_records.push_back(change);
        else
            m_records[m_count] = change;
        if (++m_count == kRecords)
            m_count = 0;
    }

private:
    static constexpr size_t kRecords = 1024;
    std::mutex m_mutex;
    std::vector<Palindo::TicketChange> m_records;
    size_t m_count = 0;
};

struct Link {
    std::unique_ptr<ComGUIManager> manager;
    Palindo::TicketStore directStore;
    // The same store with a change listener that queues each change into records it reuses, as the stand-in
    // server's notification queue does: the floor of a write with a notification callback registered.
    Palindo::TicketStore listenedStore;
    ReusedChangeQueue changes;
    // The floor measured before: a listener that queues a shared copy of each change (an allocation per write).
    Palindo::TicketStore allocatingStore;
    std::vector<std::shared_ptr<const Palindo::TicketChange>> sharedChanges;
    std::unique_ptr<wxEvtHandler> target; // receives the notifications while the benchmark's rows run
    int job = -1;
    std::string root;
};

Link* g_link = nullptr;

std::string JobPath(int i)
{
    return "Input/Nesting/Page" + std::to_string(i) + "/Position";
}

uint8_t CopyValue(void* data, const char* path, int32_t type, const void* value, int32_t index)
{
    auto* ticket = static_cast<Palindo::Ticket*>(data);
    switch (type) {
    case kTicketValueTypeInt:
        ticket->Set(path, index, Palindo::TicketElement::Int(*static_cast<const int32_t*>(value)));
        break;
    case kTicketValueTypeDouble:
        ticket->Set(path, index, Palindo::TicketElement::Double(*static_cast<const double*>(value)));
        break;
    case kTicketValueTypeString:
        ticket->Set(path, index, Palindo::TicketElement::String(static_cast<const char*>(value)));
        break;
    default:
        break;
    }
    return 1;
}

void CopyServerTickets(ComGUIManager& manager, Palindo::TicketStore& store)
{
    for (int kind = 0; kind <= kTicketKindLimit; ++kind) {
        wxArrayInt ids;
        manager.GetTicketIds(kind, ids);
        for (int id : ids) {
            Palindo::Ticket ticket;
            if (TicketObject* object = manager.GetTicketObject(kind, id, 0))
                object->enumerateValues(object->user, &CopyValue, &ticket, "", kTicketEnumerationLimit);
            store.CreateTicket(kind, id, ticket);
        }
    }
}

bool OpenLink(Link& link)
{
    char pattern[] = "/tmp/combench-XXXXXX";
    const char* root = mkdtemp(pattern);
    if (!root)
        return false;
    link.root = root;
    const wxFileName executable(wxStandardPaths::Get().GetExecutablePath());
    const wxString library = executable.GetPath() + "/../bin/" + kComLibraryFileName;
    if (!std::getenv(kComLibraryEnvironmentVariable))
        setenv(kComLibraryEnvironmentVariable, library.utf8_str().data(), 1);
    setenv("PALINDO_SERVER_ROOT", root, 1);
    setenv("PALINDO_CONTROL_SOCKET", "none", 1);
    setenv("PALINDO_SIM_MODE", "step", 1);
    link.manager = std::make_unique<ComGUIManager>(nullptr);
    ComGUIManager& m = *link.manager;
    int productType = 0;
    if (!m.IsLibraryLoaded() || m.IsAlive("localhost", kComPortOwnServer, 0) != 0
        || m.Initialize(0, "Operator", "palindo", "localhost", productType, 0, 0) != 0
        || m.Login(0, "", "", "", -1, 0, productType) != 0)
        return false;
    m.SetTicketInt(kTicketKindSystem, 0, "Bench/Value", 1);

    // The direct store holds what the library's store holds, so both look values up among as many.
    CopyServerTickets(m, link.directStore);
    link.directStore.SetInt(kTicketKindSystem, 0, "Bench/Value", 1);
    CopyServerTickets(m, link.listenedStore);
    link.listenedStore.SetListener([&link](const Palindo::TicketChange& change) { link.changes.Push(change); });
    CopyServerTickets(m, link.allocatingStore);
    link.allocatingStore.SetListener([&link](const Palindo::TicketChange& change) {
        link.sharedChanges.push_back(std::make_shared<const Palindo::TicketChange>(change));
        if (link.sharedChanges.size() > 1024)
            link.sharedChanges.clear();
    });

    link.job = m.CreateTicket(kTicketKindJob);
    if (link.job < 0)
        return false;
    for (int i = 0; i < kJobPaths; ++i) {
        std::vector<double> values(kJobValues / kJobPaths);
        for (size_t k = 0; k < values.size(); ++k)
            values[k] = i + k * 0.125;
        if (!m.SetTicketDoubleVector(kTicketKindJob, link.job, JobPath(i).c_str(), values))
            return false;
    }
    return true;
}

void BM_RecordRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_link->manager->GetTicketInt(kTicketKindSystem, 0, "Bench/Value", 0));
}
BENCHMARK(BM_RecordRead);

void BM_DirectStoreRead(benchmark::State& state)
{
    int32_t value = 0;
    for (auto _ : state) {
        g_link->directStore.GetInt(kTicketKindSystem, 0, "Bench/Value", -1, value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_DirectStoreRead);

void TakeNotifications();

// A write that fails returns early: the row would time nothing of what it claims to, so it says so instead.
void SkipFailedWrite(benchmark::State& state)
{
    state.SkipWithError("a value write failed: the row measured nothing");
}

// The rows below run once the summary was measured, that is with the library's notification callback
// registered (the program's state after login): every write through the record also queues a notification.
void BM_RecordWriteCallbackRegistered(benchmark::State& state)
{
    int value = 0;
    for (auto _ : state) {
        if (!g_link->manager->SetTicketInt(kTicketKindSystem, 0, "Bench/Value", ++value)) {
            SkipFailedWrite(state);
            break;
        }
        if (value % 4096 == 0) {
            state.PauseTiming();
            TakeNotifications();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_RecordWriteCallbackRegistered);

void BM_DirectStoreWrite(benchmark::State& state)
{
    int value = 0;
    for (auto _ : state) {
        if (!g_link->directStore.SetInt(kTicketKindSystem, 0, "Bench/Value", ++value)) {
            SkipFailedWrite(state);
            break;
        }
    }
}
BENCHMARK(BM_DirectStoreWrite);

// The direct store with a listener that queues each change: what the record's write is compared with.
void BM_DirectStoreWriteQueueingTheChange(benchmark::State& state)
{
    int value = 0;
    for (auto _ : state) {
        if (!g_link->listenedStore.SetInt(kTicketKindSystem, 0, "Bench/Value", ++value)) {
            SkipFailedWrite(state);
            break;
        }
    }
}
BENCHMARK(BM_DirectStoreWriteQueueingTheChange);

// Reads the library's whole object of the job ticket, as every newly written array path and every commit
// of a change set did before the object read only the paths copied from it: the figure it gives beside
// the real one is what the change set cost before.
void ReadWholeServerTicket()
{
    ClientContainer* container = g_link->manager->GetActiveClientContainer();
    TicketObject* object = nullptr;
    if (!container->attribute(container->user, kTicketKindJob, g_link->job, kTicketAttrObject, &object) || !object)
        return;
    int32_t count = 0;
    object->getValue(object->user, JobPath(0).c_str(), kTicketValueTypeCount, &count, -1);
    benchmark::DoNotOptimize(count);
}

// One snapshot, diff and commit of the 8,000-value job ticket with `changes` changed values (distinct
// array paths); with `asBefore` the whole ticket is also read where the change set used to copy it.
int CommitChanges(int round, int changes = kChangedValues, bool asBefore = false)
{
    ClientContainer* container = g_link->manager->GetActiveClientContainer();
    TicketChangeSet set(container);
    for (int c = 0; c < changes; ++c) {
        const double value = -1.0 - round - c;
        if (asBefore)
            ReadWholeServerTicket();
        set.SetValue(
            kTicketKindJob, g_link->job, JobPath((c * 97) % kJobPaths).c_str(), kTicketValueTypeDouble, &value, 5);
    }
    if (asBefore)
        ReadWholeServerTicket();
    int sent = 0;
    set.Commit(container, &sent);
    return sent;
}

void BM_ChangeSetCommit(benchmark::State& state)
{
    const int changes = static_cast<int>(state.range(0));
    int round = 0;
    int sent = 0;
    for (auto _ : state)
        sent = CommitChanges(++round, changes);
    state.counters["values_sent"] = sent;
}
BENCHMARK(BM_ChangeSetCommit)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ChangeSetCommitWholeTicketReadsAsBefore(benchmark::State& state)
{
    const int changes = static_cast<int>(state.range(0));
    int round = 0;
    int sent = 0;
    for (auto _ : state)
        sent = CommitChanges(++round, changes, true);
    state.counters["values_sent"] = sent;
}
BENCHMARK(BM_ChangeSetCommitWholeTicketReadsAsBefore)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// The client's half as it was before notifications were handed over in batches, kept so that one run
// shows both: each notification became an event on the library's thread (its texts converted there) and
// was queued under the lock on its own; the GUI thread took them one at a time, under the lock, looking at
// the clock for each.
namespace previous {

std::mutex g_lock;
wxEvtHandler* g_target = nullptr;
std::list<ServerNotificationEvent> g_waiting;
bool g_asked = false;
constexpr auto kSlice = std::chrono::milliseconds(20);

void Deliver();

void Ask()
{
    if (g_asked || !g_target)
        return;
    g_asked = true;
    g_target->CallAfter([] { Deliver(); });
}

void Queue(const ServerNotificationEvent& event)
{
    std::list<ServerNotificationEvent> entry;
    entry.push_back(event);
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_target)
        return;
    g_waiting.splice(g_waiting.end(), entry);
    Ask();
}

void Deliver()
{
    static bool delivering = false;
    if (delivering)
        return;
    delivering = true;
    const auto end = Clock::now() + kSlice;
    for (;;) {
        wxEvtHandler* target = nullptr;
        std::list<ServerNotificationEvent> next;
        {
            std::lock_guard<std::mutex> lock(g_lock);
            if (g_waiting.empty() || !g_target) {
                g_asked = false;
                break;
            }
            if (Clock::now() >= end) {
                g_asked = false;
                Ask();
                break;
            }
            next.splice(next.end(), g_waiting, g_waiting.begin());
            target = g_target;
        }
        target->ProcessEvent(next.front());
    }
    delivering = false;
}

int32_t Callback(
    int32_t source, int32_t kind, int32_t extra, int32_t ticketId, int32_t ticketKind, const NotificationItem* items)
{
    if (kind != kNotifyValuesChanged) {
        ServerNotificationEvent event(source, kind, extra, ticketId, ticketKind);
        if (items) {
            event.m_valueType = static_cast<int32_t>(items->type);
            if (kind != kNotifyOther7 && items->type == kTicketValueTypeString)
                event.m_path = TicketTextFromBytes(static_cast<const char*>(items->value));
            else
                event.m_path = TicketTextFromBytes(items->path);
        }
        Queue(event);
        return 0;
    }
    if (!items || !items->path)
        return 0;
    for (const NotificationItem* item = items; item->path;) {
        const NotificationItem* end = item + 1;
        while (end->path && end->path == item->path)
            ++end;
        ServerNotificationEvent event(source, kind, extra, ticketId, ticketKind);
        event.m_path = TicketTextFromBytes(item->path);
        if (end - item == 1) {
            event.m_valueType = static_cast<int32_t>(item->type);
            event.m_index = static_cast<int32_t>(item->index);
            if (item->value && item->type == kTicketValueTypeInt)
                event.m_intValue = *static_cast<const int32_t*>(item->value);
            else if (item->value && item->type == kTicketValueTypeDouble)
                event.m_doubleValue = *static_cast<const double*>(item->value);
            else if (item->value && item->type == kTicketValueTypeString)
                event.m_stringValue = TicketTextFromBytes(static_cast<const char*>(item->value));
        } else {
            event.m_valueType = kTicketValueTypeCount;
        }
        Queue(event);
        item = end;
    }
    return 0;
}

void SetTarget(wxEvtHandler* target)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_target = target;
    g_waiting.clear();
    g_asked = false;
}

// Hands the library the previous callback in place of the client's (the target is set first).
bool Register(ComGUIManager& manager, wxEvtHandler* target)
{
    manager.ClearNotificationTarget();
    SetTarget(target);
    TicketFactory* factory = GetTicketFactory();
    TicketObject* parameters = factory ? factory->create(factory->user, nullptr) : nullptr;
    if (!parameters)
        return false;
    const ComNotificationCallback callback = &Callback;
    parameters->setValue(parameters->user, kParamNotificationCallback, kTicketValueTypePointer,
        reinterpret_cast<const void*>(callback), -1);
    parameters->setValue(parameters->user, kParamUser, kTicketValueTypePointer, target, -1);
    const long result = manager.SendCommand(kCmdSetCallback, 0, parameters);
    factory->release(factory->user, &parameters);
    return result == 0;
}

} // namespace previous

// Counts the benchmark's own notifications (the library also reports the benchmark's earlier writes).
class CountingHandler : public wxEvtHandler {
public:
    CountingHandler() { Bind(clServerNotifyEvent, &CountingHandler::OnNotify, this); }
    void OnNotify(ServerNotificationEvent& event)
    {
        if (event.m_ticketKind != kTicketKindJob || event.m_ticketId != kNotifyTicketId) {
            ++others;
            return;
        }
        inOrder = inOrder && event.m_intValue == received;
        ++received;
    }
    static constexpr int32_t kNotifyTicketId = 999999;
    int received = 0;
    bool inOrder = true;
    int others = 0; // notifications of other tickets, such as the benchmark's value writes
};

// Raises kNotifications value changes on a thread of their own, the way the library's thread does, and
// pumps the GUI thread's queue until every one was handled. Returns the seconds taken.
double DeliverNotifications(CountingHandler& handler, ComNotificationCallback callback)
{
    const auto start = Clock::now();
    std::thread library([callback] {
        static const char path[] = "Process/Progress/Percent";
        for (int32_t i = 0; i < kNotifications; ++i) {
            NotificationItem items[2] = {};
            items[0].path = path;
            items[0].type = kTicketValueTypeInt;
            items[0].value = &i;
            items[0].index = -1;
            callback(0, kNotifyValuesChanged, 0, CountingHandler::kNotifyTicketId, kTicketKindJob, items);
        }
    });
    wxAppConsole* app = wxAppConsole::GetInstance();
    const auto deadline = start + std::chrono::seconds(20);
    while (handler.received < kNotifications && Clock::now() < deadline)
        app->ProcessPendingEvents();
    library.join();
    app->ProcessPendingEvents();
    return Seconds(Clock::now() - start);
}

// Counts the values the benchmark writes into the job ticket, as the library reports them.
class EndToEndHandler : public wxEvtHandler {
public:
    explicit EndToEndHandler(int job)
    {
        // The path is compared with a text made once, as the program's handlers compare with their constants:
        // a text made from bytes for every event would cost the GUI thread more than the hand-over does.
        static const wxString path = wxS("Bench/Notify");
        Bind(clServerNotifyEvent, [this, job](ServerNotificationEvent& event) {
            if (event.m_ticketKind != kTicketKindJob || event.m_ticketId != job || event.m_path != path)
                return;
            inOrder = inOrder && event.m_intValue == received;
            ++received;
        });
    }
    int received = 0;
    bool inOrder = true;
};

// The whole path: a thread writes kNotifications values into the library's store; the library queues
// each change and its own thread calls the client's callback; the client queues them for the GUI thread,
// which takes them. Returns the seconds from the first write to the last value handled.
double DeliverThroughLibrary(EndToEndHandler& handler)
{
    ClientContainer* container = g_link->manager->GetActiveClientContainer();
    const int job = g_link->job;
    const auto start = Clock::now();
    std::thread writer([container, job] {
        for (int32_t i = 0; i < kNotifications; ++i)
            container->setValue(container->user, kTicketKindJob, job, "Bench/Notify", kTicketValueTypeInt, &i, -1);
    });
    wxAppConsole* app = wxAppConsole::GetInstance();
    const auto deadline = start + std::chrono::seconds(30);
    while (handler.received < kNotifications && Clock::now() < deadline)
        app->ProcessPendingEvents();
    writer.join();
    return Seconds(Clock::now() - start);
}

// Lets the library's thread hand over what it has queued and the GUI thread take it.
void TakeNotifications()
{
    wxMilliSleep(50);
    wxAppConsole::GetInstance()->ProcessPendingEvents();
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// How one way of handing notifications over fared: the fewest received, whether all came in order, and
// the median rate of the rounds.
struct Delivery {
    int received = kNotifications;
    bool inOrder = true;
    std::vector<double> rates;
    void Add(int got, bool ordered, double seconds)
    {
        received = std::min(received, got);
        inOrder = inOrder && ordered;
        rates.push_back(got / seconds);
    }
    double Rate() const { return Median(rates); }
    bool All() const { return received == kNotifications && inOrder; }
};

// One round of the client's half: a thread calls the client's callback (or the previous one).
double ClientHalfRound(Delivery& delivery, bool asBefore)
{
    CountingHandler handler;
    if (asBefore)
        previous::SetTarget(&handler);
    else
        g_link->manager->RegisterNotificationCallback(&handler);
    const double seconds = DeliverNotifications(
        handler, asBefore ? &previous::Callback : ComNotificationCallback(&ComGUIManager::NotificationCallback));
    previous::SetTarget(nullptr);
    g_link->manager->ClearNotificationTarget();
    delivery.Add(handler.received, handler.inOrder, seconds);
    return seconds;
}

// One round end to end: writes into the library's store, its queue and delivery thread, the client's
// callback (or the previous one), the GUI thread.
double EndToEndRound(Delivery& delivery, bool asBefore)
{
    // Let the library's thread finish reporting earlier writes before the clock starts.
    wxMilliSleep(200);
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    EndToEndHandler handler(g_link->job);
    if (asBefore)
        previous::Register(*g_link->manager, &handler);
    else
        g_link->manager->RegisterNotificationCallback(&handler);
    const double seconds = DeliverThroughLibrary(handler);
    wxMilliSleep(100);
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    previous::SetTarget(nullptr);
    g_link->manager->ClearNotificationTarget();
    delivery.Add(handler.received, handler.inOrder, seconds);
    return seconds;
}

// The rows below put the benchmark's target back in place when they are done.
void RestoreTarget()
{
    g_link->manager->RegisterNotificationCallback(g_link->target.get());
}

void RunDeliveryRows(benchmark::State& state, double (*round)(Delivery&, bool), bool asBefore)
{
    Delivery delivery;
    double seconds = 0;
    for (auto _ : state) {
        seconds = round(delivery, asBefore);
        state.SetIterationTime(seconds);
        if (delivery.received == 0) {
            // A round in which nothing arrived measured nothing: say so rather than print a rate.
            state.SkipWithError("no notification reached the handler in a round");
            break;
        }
    }
    RestoreTarget();
    state.counters["per_second"] = kNotifications / seconds;
    state.counters["all_in_order"] = delivery.All() ? 1 : 0;
}

void BM_NotificationDelivery(benchmark::State& state)
{
    RunDeliveryRows(state, &ClientHalfRound, false);
}
BENCHMARK(BM_NotificationDelivery)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NotificationDeliveryAsBefore(benchmark::State& state)
{
    RunDeliveryRows(state, &ClientHalfRound, true);
}
BENCHMARK(BM_NotificationDeliveryAsBefore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NotificationsEndToEnd(benchmark::State& state)
{
    RunDeliveryRows(state, &EndToEndRound, false);
}
BENCHMARK(BM_NotificationsEndToEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NotificationsEndToEndAsBefore(benchmark::State& state)
{
    RunDeliveryRows(state, &EndToEndRound, true);
}
BENCHMARK(BM_NotificationsEndToEndAsBefore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

template <typename F> double NanosPerCall(int calls, F f)
{
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i)
        f(i);
    return Seconds(Clock::now() - start) * 1e9 / calls;
}

// The calling thread's processor time: on a busy machine the clock also counts the time other programs had the core.
double ThreadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Nanoseconds per call by the clock, and the calling thread's processor time per call into `threadNanos`.
template <typename F> double NanosPerCall(int calls, F f, std::vector<double>& threadNanos)
{
    const double start = ThreadSeconds();
    const double nanos = NanosPerCall(calls, f);
    threadNanos.push_back((ThreadSeconds() - start) * 1e9 / calls);
    return nanos;
}

struct Summary {
    double recordRead = 0;
    double directRead = 0;
    double recordWrite = 0; // before a notification callback is registered
    double recordWriteNotifying = 0; // with one registered
    double directWrite = 0;
    double listenedWrite = 0; // queueing the change into reused records
    double allocatingListenedWrite = 0; // queueing a shared copy of the change, the floor used before
    double directWriteNotifying = 0; // the plain store write, measured beside the two above
    // The writing thread's processor time per write in the same rounds: what the write costs its own core,
    // cache misses included, without the time other programs of a busy machine had that core.
    double recordWriteNotifyingThread = 0;
    double listenedWriteThread = 0;
    double directWriteNotifyingThread = 0;
    double recordAllocations = 0; // per write with the callback registered, on the writing thread
    double recordAllocationsUnregistered = 0; // per write before a callback is registered
    double listenedAllocations = 0;
    double commitMs = 0;
    double commit100Ms = 0;
    double commitAsBeforeMs = 0;
    double commit100AsBeforeMs = 0;
    int sent = 0;
    long long failedWrites = 0; // in the rounds with the callback registered
    int emptyRounds = 0; // rounds that took no time
    int silentRounds = 0; // rounds of writes with the callback registered after which no notification came
    Delivery clientHalf;
    Delivery clientHalfBefore;
    Delivery endToEnd;
    Delivery endToEndBefore;
};

constexpr int kRounds = 9;

// Every timed round of the writes taken in turns starts after the same short pause. On a busy machine a thread
// that has run through several rounds in a row has used up its share of the core, and the scheduler hands the
// core to others more often in its next round than in one that begins right after a sleep: without the pause
// the round that comes after the others pays for them in its clock time.
void PauseBeforeRound()
{
    wxMilliSleep(5);
}

// The median of several rounds, so that neither a quiet moment nor a burst of load decides the figure.
// `between` runs between two rounds, outside the time.
template <typename F, typename G> double MedianNanosPerCall(int calls, F f, G between)
{
    std::vector<double> rounds;
    for (int round = 0; round < kRounds; ++round) {
        rounds.push_back(NanosPerCall(calls, f));
        between();
    }
    return Median(rounds);
}

template <typename F> double MedianNanosPerCall(int calls, F f)
{
    return MedianNanosPerCall(calls, f, [] {});
}

// Allocations per call on the calling thread, counted over one round after three warm-up rounds (the queues'
// records grow to the size of the changes that pass, on both sides of their hand-over).
template <typename F> double AllocationsPerCall(int calls, F f)
{
    for (int round = 0; round < 3; ++round)
        NanosPerCall(calls, f);
    const long long before = t_allocations;
    NanosPerCall(calls, f);
    return static_cast<double>(t_allocations - before) / calls;
}

Summary Measure()
{
    Link& link = *g_link;
    Summary s;
    int64_t sink = 0;
    s.recordRead = MedianNanosPerCall(
        100000, [&](int) { sink += link.manager->GetTicketInt(kTicketKindSystem, 0, "Bench/Value", 0); });
    s.directRead = MedianNanosPerCall(100000, [&](int) {
        int32_t v = 0;
        link.directStore.GetInt(kTicketKindSystem, 0, "Bench/Value", -1, v);
        sink += v;
    });
    s.recordWrite
        = MedianNanosPerCall(20000, [&](int i) { link.manager->SetTicketInt(kTicketKindSystem, 0, "Bench/Value", i); });
    s.directWrite
        = MedianNanosPerCall(20000, [&](int i) { link.directStore.SetInt(kTicketKindSystem, 0, "Bench/Value", i); });
    s.recordAllocationsUnregistered
        = AllocationsPerCall(2000, [&](int i) { link.manager->SetTicketInt(kTicketKindSystem, 0, "Bench/Value", i); });
    s.commitMs = MedianNanosPerCall(20, [&](int i) { s.sent = CommitChanges(1000 + i); }) / 1e6;
    s.commit100Ms = MedianNanosPerCall(5, [&](int i) { CommitChanges(2000 + i, 100); }) / 1e6;
    s.commitAsBeforeMs = MedianNanosPerCall(5, [&](int i) { CommitChanges(3000 + i, kChangedValues, true); }) / 1e6;
    s.commit100AsBeforeMs = MedianNanosPerCall(2, [&](int i) { CommitChanges(4000 + i, 100, true); }) / 1e6;

    // The rounds alternate between the present and the previous client half, so both meet the same load.
    for (int round = 0; round < 5; ++round) {
        wxMilliSleep(200);
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        ClientHalfRound(s.clientHalf, false);
        wxMilliSleep(200);
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        ClientHalfRound(s.clientHalfBefore, true);
    }
    for (int round = 0; round < 5; ++round) {
        EndToEndRound(s.endToEnd, false);
        EndToEndRound(s.endToEndBefore, true);
    }
    // With a callback registered every write also raises a notification on the library's thread, which the
    // GUI thread takes between two rounds, as the program's event loop does between two handlers.
    // The target stays registered for the benchmark's rows.
    auto target = std::make_unique<CountingHandler>();
    const CountingHandler& heard = *target;
    link.target = std::move(target);
    link.manager->RegisterNotificationCallback(link.target.get());
    // A write that fails returns early: its round would time nothing of what it claims to.
    const auto recordWrite = [&](int i) {
        s.failedWrites += !link.manager->SetTicketInt(kTicketKindSystem, 0, "Bench/Value", i);
    };
    const auto listenedWrite
        = [&](int i) { s.failedWrites += !link.listenedStore.SetInt(kTicketKindSystem, 0, "Bench/Value", i); };
    const auto allocatingWrite
        = [&](int i) { s.failedWrites += !link.allocatingStore.SetInt(kTicketKindSystem, 0, "Bench/Value", i); };
    const auto directWrite
        = [&](int i) { s.failedWrites += !link.directStore.SetInt(kTicketKindSystem, 0, "Bench/Value", i); };
    s.recordAllocations = AllocationsPerCall(2000, recordWrite);
    s.listenedAllocations = AllocationsPerCall(2000, listenedWrite);
    TakeNotifications();
    // The rounds of the four writes take turns, so that all of them meet the same load.
    std::vector<double> record, listened, allocating, direct;
    std::vector<double> recordThread, listenedThread, directThread;
    for (int round = 0; round < kRounds; ++round) {
        const int heardBefore = heard.others;
        PauseBeforeRound();
        record.push_back(NanosPerCall(20000, recordWrite, recordThread));
        TakeNotifications();
        // A round whose writes raised no notification measured a write without the callback's work. On a busy
        // machine the library's thread may need more than the pause to hand the first one over.
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (heard.others == heardBefore && Clock::now() < deadline) {
            wxMilliSleep(1);
            wxAppConsole::GetInstance()->ProcessPendingEvents();
        }
        s.silentRounds += heard.others == heardBefore;
        PauseBeforeRound();
        listened.push_back(NanosPerCall(20000, listenedWrite, listenedThread));
        PauseBeforeRound();
        allocating.push_back(NanosPerCall(20000, allocatingWrite));
        PauseBeforeRound();
        direct.push_back(NanosPerCall(20000, directWrite, directThread));
    }
    for (const auto* rounds : { &record, &listened, &allocating, &direct }) {
        for (double nanos : *rounds)
            s.emptyRounds += !(nanos > 0);
    }
    s.recordWriteNotifying = Median(record);
    s.listenedWrite = Median(listened);
    s.allocatingListenedWrite = Median(allocating);
    s.directWriteNotifying = Median(direct);
    s.recordWriteNotifyingThread = Median(recordThread);
    s.listenedWriteThread = Median(listenedThread);
    s.directWriteNotifyingThread = Median(directThread);
    benchmark::DoNotOptimize(sink);
    return s;
}

std::string MachineLoad()
{
    std::ifstream in("/proc/loadavg");
    std::string text;
    std::getline(in, text);
    return text;
}

void PrintSummary(const Summary& s)
{
    std::printf("\nServer link figures, medians of %d rounds (targets in brackets); machine load: %s\n", kRounds,
        MachineLoad().c_str());
    std::printf("  value read : record %.0f ns, direct store %.0f ns, ratio %.2fx   [< 2x] %s\n", s.recordRead,
        s.directRead, s.recordRead / s.directRead, s.recordRead / s.directRead < 2.0 ? "met" : "NOT MET");
    const double notifyingRatio = s.recordWriteNotifying / s.listenedWrite;
    std::printf("  value write, a notification callback registered (the program's state after login; rounds taken in "
                "turns):\n"
                "               record %.0f ns (%.2f allocations per write), direct store write queueing the same "
                "change into reused records %.0f ns (%.2f allocations per write), ratio %.2fx   [< 1.5x, no "
                "allocation] %s\n",
        s.recordWriteNotifying, s.recordAllocations, s.listenedWrite, s.listenedAllocations, notifyingRatio,
        notifyingRatio < 1.5 && s.recordAllocations < 0.01 && s.listenedAllocations < 0.01 ? "met" : "NOT MET");
    std::printf("               the plain store write (queues nothing) %.0f ns: record %.2fx of it; the floor used "
                "before (a shared copy of each change) %.0f ns: record %.2fx of it\n",
        s.directWriteNotifying, s.recordWriteNotifying / s.directWriteNotifying, s.allocatingListenedWrite,
        s.recordWriteNotifying / s.allocatingListenedWrite);
    std::printf("               the writing thread's processor time per write (other programs' turns on its core left "
                "out): record %.0f ns, queueing floor %.0f ns, ratio %.2fx; plain store write %.0f ns\n",
        s.recordWriteNotifyingThread, s.listenedWriteThread, s.recordWriteNotifyingThread / s.listenedWriteThread,
        s.directWriteNotifyingThread);
    std::printf("  value write, before any callback is registered (the figure measured so far): record %.0f ns, "
                "direct store %.0f ns, ratio %.2fx (%.2f allocations per write)   [< 2x] %s\n",
        s.recordWrite, s.directWrite, s.recordWrite / s.directWrite, s.recordAllocationsUnregistered,
        s.recordWrite / s.directWrite < 2.0 ? "met" : "NOT MET");
    std::printf("  change set : %d-value job ticket, %d changed: %.3f ms per snapshot+diff+commit, %d values sent"
                "   [< 0.3 ms, only the %d sent] %s\n",
        kJobValues, kChangedValues, s.commitMs, s.sent, kChangedValues,
        s.commitMs < 0.3 && s.sent == kChangedValues ? "met" : "NOT MET");
    std::printf(
        "               100 changed: %.3f ms   [< 1 ms] %s\n", s.commit100Ms, s.commit100Ms < 1.0 ? "met" : "NOT MET");
    std::printf("               as before (the whole ticket read per new path and at commit): %d changed %.3f ms, "
                "100 changed %.3f ms\n",
        kChangedValues, s.commitAsBeforeMs, s.commit100AsBeforeMs);
    const auto printDelivery = [](const char* what, const Delivery& now, const Delivery& before, double target) {
        std::printf("%s: %d of %d, %s, %.0f per second   [all, in order, >= %.0f/s] %s\n"
                    "               as before (one event and one lock per notification): %d of %d, %s, %.0f per second"
                    " (%.2fx now)\n",
            what, now.received, kNotifications, now.inOrder ? "in order" : "OUT OF ORDER", now.Rate(), target,
            now.All() && now.Rate() >= target ? "met" : "NOT MET", before.received, kNotifications,
            before.inOrder ? "in order" : "OUT OF ORDER", before.Rate(), now.Rate() / before.Rate());
    };
    printDelivery(
        "  notify     : the client's half (a thread calls its callback)", s.clientHalf, s.clientHalfBefore, 100000);
    printDelivery("               end to end (writes, the library's queue and thread, the GUI thread)", s.endToEnd,
        s.endToEndBefore, 500000);
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk())
        return EXIT_FAILURE;
    Link link;
    g_link = &link;
    if (!OpenLink(link)) {
        std::fprintf(stderr, "ComBench: the communication library could not be loaded or logged in (%s)\n",
            ComGUIManager::GetLibraryPath().utf8_str().data());
        return EXIT_FAILURE;
    }
    benchmark::Initialize(&argc, argv);
    const Summary summary = Measure();
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary(summary);
    int result = EXIT_SUCCESS;
    if (summary.failedWrites > 0 || summary.emptyRounds > 0 || summary.silentRounds > 0) {
        std::fprintf(stderr,
            "ComBench: the value write figures measured nothing: %lld writes failed, %d rounds took no time, %d "
            "rounds with the callback registered raised no notification\n",
            summary.failedWrites, summary.emptyRounds, summary.silentRounds);
        result = EXIT_FAILURE;
    }
    benchmark::Shutdown();
    link.manager->ClearNotificationTarget();
    link.target.reset();
    link.manager->Logout(0);
    link.manager.reset();
    wxFileName::Rmdir(link.root, wxPATH_RMDIR_RECURSIVE);
    return result;
}
