// The library's notification queue: the changes of the store reach the client's callback whole, once and
// in the order they happened, while the queue reuses its buffers for changes of other shapes, and queueing
// allocates nothing once the buffers have grown.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/NotificationQueue.h"
#include "Platform/Palindo/TicketPaths.h"
#include "Platform/Palindo/TicketStore.h"

#include "EventLoopWait.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

// Allocations made by the calling thread, so that queueing can be shown to allocate nothing while the
// delivery thread goes on with its own.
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

using namespace Palindo;

namespace {

// One notification as text, so that what the store reported and what the callback got compare directly.
using Heard = std::vector<std::string>;

std::string ItemText(const char* path, int type, const void* value, intptr_t index)
{
    std::string text = std::string(path) + "[" + std::to_string(index) + "]:" + std::to_string(type) + "=";
    if (value == nullptr)
        return text + "-";
    switch (type) {
    case kTypeInt:
        return text + std::to_string(*static_cast<const int32_t*>(value));
    case kTypeDouble:
        return text + std::to_string(*static_cast<const double*>(value));
    case kTypeString:
        return text + static_cast<const char*>(value);
    default:
        return text + "?";
    }
}

std::string Header(int kind, int ticketKind, int ticketId)
{
    return std::to_string(kind) + " " + std::to_string(ticketKind) + "/" + std::to_string(ticketId);
}

// What the client must hear of a change the store reported (the same shape the library hands over).
Heard Expected(const TicketChange& change)
{
    Heard heard { Header(change.notificationKind, change.key.kind, change.key.id) };
    for (const ChangedValue& value : change.values) {
        if (value.elements.empty()) {
            heard.push_back(ItemText(value.path.c_str(), kTypeNone, nullptr, -1));
            continue;
        }
        const bool plain = value.elements.size() == 1 && value.elements.front().first <= 0;
        for (const auto& [index, element] : value.elements)
            heard.push_back(ItemText(value.path.c_str(), element.type, element.Payload(), plain ? -1 : index));
    }
    return heard;
}

struct Recorder {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Heard> heard;
    std::thread::id thread;
    int policy = -1; // the scheduling policy of the thread the first callback ran on
    bool oneThread = true;

    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(20), [&] { return heard.size() >= count; });
    }
};

Recorder* g_recorder = nullptr;

// Every expected notification heard, in order and no other; the first that differs is named.
void ExpectHeardInOrder(const std::vector<Heard>& expected, const std::vector<Heard>& heard)
{
    ASSERT_EQ(expected.size(), heard.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("notification " + std::to_string(i));
        ASSERT_EQ(expected[i], heard[i]);
    }
}

int32_t Record(int32_t, int32_t kind, int32_t, int32_t ticketId, int32_t ticketKind, const NotificationItem* items)
{
    Heard heard { Header(kind, ticketKind, ticketId) };
    for (const NotificationItem* item = items; item != nullptr && item->path != nullptr; ++item)
        heard.push_back(ItemText(item->path, static_cast<int>(item->type), item->value, item->index));
    std::lock_guard<std::mutex> lock(g_recorder->mutex);
    if (g_recorder->heard.empty()) {
        g_recorder->thread = std::this_thread::get_id();
        g_recorder->policy = sched_getscheduler(0);
    }
    g_recorder->oneThread = g_recorder->oneThread && g_recorder->thread == std::this_thread::get_id();
    g_recorder->heard.push_back(std::move(heard));
    g_recorder->arrived.notify_all();
    return 0;
}

// A store whose changes go into a queue, as the stand-in server's do, and are kept as expected.
class NotificationQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_recorder = &recorder;
        store.SetListener([this](const TicketChange& change) {
            if (change.notificationKind != Palindo::kNotifyValuesChanged || !change.values.empty())
                expected.push_back(Expected(change));
            queue.Push(change);
        });
    }
    void TearDown() override
    {
        store.SetListener(nullptr);
        queue.Stop();
        g_recorder = nullptr;
    }

    Recorder recorder;
    NotificationQueue queue { &Record, 7 };
    TicketStore store;
    std::vector<Heard> expected; // under the store's lock
};

} // namespace

TEST_F(NotificationQueueTest, TheCallbackRunsOnABatchThreadThatLeavesTheWritersPolicyAlone)
{
    // Woken delivery must not take the core of the thread that writes: it runs as batch work, the writer as before.
    const int writerPolicy = sched_getscheduler(0);
    ASSERT_TRUE(store.CreateTicket(kTicketKindJob, 5, Ticket()));
    ASSERT_TRUE(store.SetInt(kTicketKindJob, 5, "Process/Progress/Percent", 1));
    ASSERT_TRUE(recorder.WaitFor(1));
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(queue.ThreadId(), recorder.thread);
    EXPECT_EQ(SCHED_BATCH, recorder.policy);
    EXPECT_EQ(writerPolicy, sched_getscheduler(0));
}

TEST_F(NotificationQueueTest, ChangesOfEveryShapeArriveWholeOnceAndInOrderWhileRecordsAreReused)
{
    // Changes of every shape follow one another through the same buffers, and together they pass the room
    // the queue keeps after a burst several times over.
    constexpr int kRounds = 3 * static_cast<int>(NotificationQueue::kKeptBytes / 256);
    for (int round = 0; round < kRounds; ++round) {
        const int id = 1 + round % 3;
        ASSERT_TRUE(store.CreateTicket(kTicketKindJob, id, Ticket()));
        store.SetValue(kTicketKindJob, id, "Input/Nesting/Positions", 2, TicketElement::Double(round + 0.5));
        store.SetValue(kTicketKindJob, id, "Input/Nesting/Positions", 0, TicketElement::Double(-1.25));
        store.SetString(kTicketKindJob, id, "Input/Title",
            "A title long enough to live outside the string's own buffer, round " + std::to_string(round));
        store.SetInt(kTicketKindJob, id, "Job/Identification/Status", round);
        store.RemoveValue(kTicketKindJob, id, "Input/Title", -1);
        std::vector<ValueWrite> writes(2);
        writes[0].path = "A";
        writes[0].element = TicketElement::Int(round);
        writes[1].path = "B/C";
        writes[1].index = 3;
        writes[1].element = TicketElement::String("x");
        store.WriteValues(kTicketKindJob, id, writes, nullptr);
        store.RemoveValue(kTicketKindJob, id, "Input/Nesting/Positions", 2);
        ASSERT_TRUE(store.DeleteTicket(kTicketKindJob, id));
    }
    ASSERT_TRUE(recorder.WaitFor(expected.size()));
    std::lock_guard<std::mutex> lock(recorder.mutex);
    ExpectHeardInOrder(expected, recorder.heard);
    EXPECT_TRUE(recorder.oneThread);
    EXPECT_EQ(queue.ThreadId(), recorder.thread);
}

TEST_F(NotificationQueueTest, WritesFromSeveralThreadsArriveInTheStoresOrderAndNoneIsLost)
{
    constexpr int kThreads = 4;
    constexpr int kWrites = 5000;
    for (int t = 0; t < kThreads; ++t)
        ASSERT_TRUE(store.CreateTicket(kTicketKindJob, 10 + t, Ticket()));
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([this, t] {
            for (int32_t i = 0; i < kWrites; ++i)
                store.SetInt(kTicketKindJob, 10 + t, "Process/Progress/Percent", i);
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    ASSERT_TRUE(recorder.WaitFor(expected.size()));
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(expected.size(), static_cast<size_t>(kThreads * (kWrites + 1)));
    EXPECT_TRUE(expected == recorder.heard);
}

TEST_F(NotificationQueueTest, ChangesLargerThanABlockArriveWholeAndInOrderBetweenSmallOnes)
{
    // A text several blocks long needs a block of its own; the small changes around it go on in the usual ones,
    // and the room of the large one serves changes of any size afterwards.
    const struct {
        const char* name;
        size_t size;
    } texts[] = {
        { "three blocks", 3 * NotificationQueue::kBatchBytes },
        { "just over a block", NotificationQueue::kBatchBytes + 1 },
        { "just under a block", NotificationQueue::kBatchBytes - 64 },
        { "three blocks again", 3 * NotificationQueue::kBatchBytes },
    };
    ASSERT_TRUE(store.CreateTicket(kTicketKindJob, 1, Ticket()));
    int32_t progress = 0;
    for (const auto& text : texts) {
        for (int i = 0; i < 700; ++i)
            store.SetInt(kTicketKindJob, 1, "Process/Progress/Percent", progress++);
        store.SetString(kTicketKindJob, 1, "Input/Title", std::string(text.size, text.name[0]));
    }
    for (int i = 0; i < 700; ++i)
        store.SetInt(kTicketKindJob, 1, "Process/Progress/Percent", progress++);
    ASSERT_TRUE(recorder.WaitFor(expected.size()));
    std::lock_guard<std::mutex> lock(recorder.mutex);
    ExpectHeardInOrder(expected, recorder.heard);
}

TEST_F(NotificationQueueTest, AFinishedQueueDeliversWhatWasQueuedThenTakesNoMore)
{
    ASSERT_TRUE(store.CreateTicket(kTicketKindSystem, 0, Ticket()));
    for (int32_t i = 0; i < 500; ++i)
        store.SetInt(0, 0, "System/ServerUp", i % 2);
    queue.FinishAndEnd();
    store.SetInt(0, 0, "System/ServerUp", 7); // after the end: not queued
    ASSERT_TRUE(recorder.WaitFor(501));
    queue.Stop(); // joins the thread, which has ended by itself
    EXPECT_FALSE(queue.IsRunning());
    std::lock_guard<std::mutex> lock(recorder.mutex);
    ASSERT_EQ(501u, recorder.heard.size());
    expected.pop_back();
    EXPECT_TRUE(expected == recorder.heard);
}

namespace {

TicketChange Change(int kind, int id, std::vector<ChangedValue> values)
{
    TicketChange change;
    change.notificationKind = Palindo::kNotifyValuesChanged;
    change.key = { kind, id };
    change.values = std::move(values);
    return change;
}

ChangedValue Value(std::string path, std::vector<std::pair<int, TicketElement>> elements)
{
    return ChangedValue { std::move(path), std::move(elements) };
}

bool SameChange(const TicketChange& a, const TicketChange& b)
{
    if (a.notificationKind != b.notificationKind || !(a.key == b.key) || a.values.size() != b.values.size())
        return false;
    for (size_t v = 0; v < a.values.size(); ++v) {
        const ChangedValue& x = a.values[v];
        const ChangedValue& y = b.values[v];
        if (x.path != y.path || x.elements.size() != y.elements.size())
            return false;
        for (size_t e = 0; e < x.elements.size(); ++e) {
            // Every field, also those the element's type does not use: a field left from the shape the record
            // carried before would be a stale value handed on.
            const TicketElement& u = x.elements[e].second;
            const TicketElement& w = y.elements[e].second;
            if (x.elements[e].first != y.elements[e].first || u != w || u.i != w.i || u.d != w.d || u.text != w.text
                || u.pointer != w.pointer)
                return false;
        }
    }
    return true;
}

} // namespace

TEST(NotificationPacking, EveryShapeUnpacksAsItWasPackedIntoARecordThatCarriedAnotherShapeBefore)
{
    int pointee = 0;
    TicketChange created;
    created.notificationKind = Palindo::kNotifyTicketCreated;
    created.key = { kTicketKindJob, 12 };
    const std::string longText(300, 'x');
    // A type without a packed form of its own keeps every field.
    TicketElement unknown;
    unknown.type = 9;
    unknown.i = 3;
    unknown.d = 1.5;
    unknown.text = "kept";
    unknown.pointer = &pointee;
    const struct {
        const char* name;
        TicketChange change;
    } cases[] = {
        { "an int",
            Change(kTicketKindJob, 1, { Value("Process/Progress/Percent", { { 0, TicketElement::Int(42) } }) }) },
        { "a created ticket (no values)", created },
        { "an array with holes and every type",
            Change(kTicketKindSystem, 0,
                { Value("A/B",
                    { { 0, TicketElement::Double(-1.5) }, { 3, TicketElement::String(longText) },
                        { 4, TicketElement::Bytes(std::string("a\0b", 3)) },
                        { 7, TicketElement::Pointer(&pointee) } }) }) },
        { "numbers and a pointer where texts and a pointer were",
            Change(kTicketKindSystem, 0,
                { Value("A/B",
                    { { 0, TicketElement::Int(5) }, { 3, TicketElement::Double(2.5) },
                        { 4, TicketElement::Pointer(&pointee) }, { 7, TicketElement::Int(1) } }) }) },
        { "an element of a type of no form of its own",
            Change(kTicketKindJob, 4, { Value("U", { { 2, unknown }, { 5, TicketElement::String(longText) } }) }) },
        { "a removed value and an empty text",
            Change(kTicketKindJob, 2, { Value("Input/Title", {}), Value("C", { { 0, TicketElement::String("") } }) }) },
        { "an int again", Change(kTicketKindJob, 3, { Value("S", { { -1, TicketElement::Int(-7) } }) }) },
    };
    PackedChanges bytes;
    for (const auto& c : cases)
        PackChange(c.change, bytes);
    TicketChange record; // one record for all, as the delivery thread keeps it
    size_t at = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        at = UnpackChange(bytes, at, record);
        EXPECT_TRUE(SameChange(c.change, record));
    }
    EXPECT_EQ(bytes.size(), at);
}

TEST(NotificationPacking, APathIsCarriedByItsNumberOnlyWhenTheNumberNamesItAndReadsBackAsThePath)
{
    const std::string path = "Process/Progress/Percent";
    const uint32_t number = InternTicketPath(path);
    const uint32_t otherNumber = InternTicketPath("Process/Progress/Other");
    const uint32_t shortNumber = InternTicketPath("A/B");
    ASSERT_NE(kNoTicketPath, number);
    ASSERT_NE(kNoTicketPath, otherNumber);
    ASSERT_NE(kNoTicketPath, shortNumber);
    const struct {
        const char* name;
        std::string path;
        uint32_t number;
        bool byNumber;
    } cases[] = {
        { "the number of the path", path, number, true },
        // A number left from another path: carrying it would hand the client the wrong path.
        { "the number of another path", path, otherNumber, false },
        { "no number", path, kNoTicketPath, false },
        { "a path no longer than its number", "A/B", shortNumber, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChangedValue value = Value(c.path, { { 0, TicketElement::Int(42) } });
        PackedChanges asText;
        PackChange(Change(kTicketKindJob, 1, { value }), asText);
        value.pathNumber = c.number;
        const TicketChange change = Change(kTicketKindJob, 1, { value });
        PackedChanges bytes;
        PackChange(change, bytes);
        EXPECT_EQ(c.byNumber ? asText.size() - c.path.size() + sizeof(uint32_t) : asText.size(), bytes.size());
        // The record carried another path, by number, before.
        TicketChange record = Change(kTicketKindSystem, 0, { Value("Earlier/Path/Of/Another/Change", {}) });
        record.values.front().pathNumber = otherNumber;
        EXPECT_EQ(bytes.size(), UnpackChange(bytes, 0, record));
        EXPECT_TRUE(SameChange(change, record));
        EXPECT_EQ(c.byNumber ? c.number : kNoTicketPath, record.values.front().pathNumber);
    }
}

namespace {

// A callback that holds the delivery thread while the gate is closed, so that a test decides what piles up.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    int waiting = 0;

    void Close()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = false;
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    void Pass()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++waiting;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
        --waiting;
    }
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [this] { return waiting > 0; });
    }
};

Gate* g_gate = nullptr;
std::atomic<int> g_gatedHeard { 0 };
std::atomic<bool> g_gatedInOrder { true };
std::atomic<int> g_stopAt { -1 }; // the change whose callback stops g_stopQueue
std::atomic<NotificationQueue*> g_stopQueue { nullptr };

int32_t GatedRecord(int32_t, int32_t, int32_t, int32_t, int32_t, const NotificationItem* items)
{
    if (g_gate != nullptr)
        g_gate->Pass();
    const int n = g_gatedHeard.load();
    if (items == nullptr || items->path == nullptr || items->value == nullptr
        || *static_cast<const int32_t*>(items->value) != n)
        g_gatedInOrder = false;
    g_gatedHeard = n + 1;
    NotificationQueue* stopping = g_stopQueue.load();
    if (stopping != nullptr && n == g_stopAt.load())
        stopping->Stop();
    return 0;
}

TicketChange Progress(int32_t value)
{
    return Change(kTicketKindJob, 5, { Value("Process/Progress/Percent", { { 0, TicketElement::Int(value) } }) });
}

bool WaitForHeard(int count)
{
    return qeltest::PollFor(
        [count] { return g_gatedHeard.load() >= count; }, qeltest::kDefaultWaitDeadline, std::chrono::milliseconds(1));
}

class GatedQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_gate = &gate;
        g_gatedHeard = 0;
        g_gatedInOrder = true;
    }
    void TearDown() override
    {
        gate.Open();
        queue.Stop();
        g_gate = nullptr;
    }

    // Queues `count` changes from `first` on while the delivery thread is held in the callback of the change
    // before them, then lets everything through.
    void PileUp(int32_t first, int count)
    {
        gate.Close();
        queue.Push(Progress(first));
        ASSERT_TRUE(gate.WaitUntilHeld());
        for (int32_t i = 1; i <= count; ++i)
            queue.Push(Progress(first + i));
        gate.Open();
        ASSERT_TRUE(WaitForHeard(first + count + 1));
    }

    Gate gate;
    NotificationQueue queue { &GatedRecord, 3 };
};

} // namespace

TEST_F(GatedQueueTest, ABurstBeyondTheKeptRoomArrivesWholeAndInOrderAndTheRoomIsUsedAgain)
{
    // Each packed change takes some 60 bytes: the burst passes the kept room, the next ones fit in it again.
    const int burst = static_cast<int>(NotificationQueue::kKeptBytes / 16);
    int32_t next = 0;
    for (const int count : { burst, 10, burst / 2, 1, 1000 }) {
        SCOPED_TRACE("a pile of " + std::to_string(count));
        PileUp(next, count);
        next += count + 1;
    }
    EXPECT_EQ(next, g_gatedHeard.load());
    EXPECT_TRUE(g_gatedInOrder.load());
}

TEST_F(GatedQueueTest, QueueingAllocatesNothingOnceTheBuffersHaveGrown)
{
    constexpr int kPile = 2000;
    int32_t next = 0;
    // Both buffers meet a pile of this size once: the writers' and the one the delivery thread hands back.
    for (int round = 0; round < 3; ++round) {
        PileUp(next, kPile);
        next += kPile + 1;
    }
    std::vector<TicketChange> changes;
    for (int32_t i = 0; i <= kPile; ++i)
        changes.push_back(Progress(next + i));
    // The count sees this program's allocations (a count that saw none would prove nothing).
    const long long counted = t_allocations;
    changes.reserve(changes.capacity() + 1);
    ASSERT_LT(counted, t_allocations);
    gate.Close();
    const long long before = t_allocations;
    queue.Push(changes.front());
    ASSERT_TRUE(gate.WaitUntilHeld());
    for (int i = 1; i <= kPile; ++i)
        queue.Push(changes[static_cast<size_t>(i)]);
    const long long allocations = t_allocations - before;
    gate.Open();
    ASSERT_TRUE(WaitForHeard(next + kPile + 1));
    EXPECT_EQ(0, allocations);
    EXPECT_TRUE(g_gatedInOrder.load());
}

TEST_F(GatedQueueTest, AQueueStoppedMidStreamDeliversAPrefixInOrderAndNothingAfterwards)
{
    // The server stops while thousands of changes are queued: its delivery thread hears of it in the middle
    // of a batch (the 101st change's callback stops the queue).
    g_stopAt = 100;
    g_stopQueue = &queue;
    gate.Close();
    queue.Push(Progress(0));
    ASSERT_TRUE(gate.WaitUntilHeld());
    for (int32_t i = 1; i < 5000; ++i)
        queue.Push(Progress(i));
    gate.Open();
    ASSERT_TRUE(WaitForHeard(101));
    queue.Stop(); // joins the thread: nothing can be delivered after this returns
    g_stopQueue = nullptr;
    g_stopAt = -1;
    EXPECT_FALSE(queue.IsRunning());
    EXPECT_EQ(101, g_gatedHeard.load());
    EXPECT_TRUE(g_gatedInOrder.load());
    queue.Push(Progress(101)); // after the stop: dropped
    EXPECT_EQ(101, g_gatedHeard.load());
}

TEST_F(GatedQueueTest, AQueueStoppedFromAnotherThreadWhileDeliveringDeliversNothingAfterTheStopReturns)
{
    gate.Close();
    queue.Push(Progress(0));
    ASSERT_TRUE(gate.WaitUntilHeld());
    for (int32_t i = 1; i < 5000; ++i)
        queue.Push(Progress(i));
    std::thread stopper([this] { queue.Stop(); });
    gate.Open();
    stopper.join();
    const int heard = g_gatedHeard.load();
    EXPECT_GE(heard, 1);
    EXPECT_LE(heard, 5000);
    EXPECT_TRUE(g_gatedInOrder.load());
    EXPECT_FALSE(queue.IsRunning());
    queue.Push(Progress(heard));
    EXPECT_EQ(heard, g_gatedHeard.load());
}

TEST_F(GatedQueueTest, TheRoomOfABurstIsKeptWhileChangesComeAndGivenBackOnceTheyStop)
{
    // A burst several times the kept room, piled up while the delivery thread is held: both buffers grow.
    const int burst = static_cast<int>(NotificationQueue::kKeptBytes / 8);
    const auto start = std::chrono::steady_clock::now();
    PileUp(0, burst);
    const size_t grown = queue.HeldBytes();
    ASSERT_GT(grown, 2 * NotificationQueue::kKeptBytes);
    // A change right after the burst finds the room still there: it is not given back while changes come.
    queue.Push(Progress(burst + 1));
    ASSERT_TRUE(WaitForHeard(burst + 2));
    if (std::chrono::steady_clock::now() - start < NotificationQueue::kIdleBeforeGivingBack) {
        EXPECT_EQ(grown, queue.HeldBytes());
    }
    // Once no change came for a while, what is beyond the kept room goes back.
    EXPECT_TRUE(qeltest::PollFor([this] { return queue.HeldBytes() <= 2 * NotificationQueue::kKeptBytes; },
        qeltest::kDefaultWaitDeadline, std::chrono::milliseconds(10)));
    // The room taken again after that serves changes as before.
    PileUp(burst + 2, 1000);
    EXPECT_EQ(burst + 1003, g_gatedHeard.load());
    EXPECT_TRUE(g_gatedInOrder.load());
}

TEST_F(GatedQueueTest, AStopWhileTheRoomOfABurstIsKeptReturnsWithoutWaitingForItToBeGivenBack)
{
    PileUp(0, static_cast<int>(NotificationQueue::kKeptBytes / 8));
    ASSERT_GT(queue.HeldBytes(), 2 * NotificationQueue::kKeptBytes);
    const auto start = std::chrono::steady_clock::now();
    queue.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, NotificationQueue::kIdleBeforeGivingBack / 2);
    EXPECT_FALSE(queue.IsRunning());
}

TEST_F(GatedQueueTest, AStreamFasterThanTheGatheringIsTakenInBatchesWholeAndInOrder)
{
    // Far more than one batch's bytes arrive within one gathering: the batch is taken early, and every change
    // still arrives once and in order, also with the delivery thread held in the middle of the stream.
    constexpr int32_t kChanges = 20000;
    queue.Push(Progress(0));
    for (int32_t i = 1; i < kChanges; ++i) {
        if (i == kChanges / 2)
            gate.Close();
        queue.Push(Progress(i));
    }
    gate.Open();
    ASSERT_TRUE(WaitForHeard(kChanges));
    EXPECT_EQ(kChanges, g_gatedHeard.load());
    EXPECT_TRUE(g_gatedInOrder.load());
}

TEST_F(GatedQueueTest, ALastChangeBeforeAnIdlePeriodArrivesWithoutAnotherWrite)
{
    // The last change before the writer falls silent meets the delivery thread asleep, gathering after a stream,
    // or held in a callback: it must not wait for a write that never comes, nor for the thread's idle timer.
    enum class Before { Idle, Stream, HeldDelivery };
    const struct {
        const char* name;
        Before before;
    } cases[] = {
        { "after an idle period", Before::Idle },
        { "right after a stream", Before::Stream },
        { "while the delivery thread is held in a callback", Before::HeldDelivery },
    };
    int32_t next = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before == Before::Idle) {
            // The thread has delivered everything and gone to sleep: nothing can arrive that was not written.
            ASSERT_TRUE(WaitForHeard(next));
        } else if (c.before == Before::Stream) {
            for (int i = 0; i < 1000; ++i)
                queue.Push(Progress(next++));
        } else {
            gate.Close();
            queue.Push(Progress(next++));
            ASSERT_TRUE(gate.WaitUntilHeld());
        }
        const auto written = std::chrono::steady_clock::now();
        queue.Push(Progress(next++));
        gate.Open();
        EXPECT_TRUE(qeltest::PollFor([next] { return g_gatedHeard.load() >= next; },
            NotificationQueue::kIdleBeforeGivingBack / 2, std::chrono::milliseconds(1)))
            << "arrived after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - written).count()
            << " ms";
        ASSERT_TRUE(WaitForHeard(next));
    }
    EXPECT_EQ(next, g_gatedHeard.load());
    EXPECT_TRUE(g_gatedInOrder.load());
}

TEST_F(GatedQueueTest, EveryChangeWrittenWhileTheDeliveryThreadFallsAsleepOrWakesArrives)
{
    // One to three changes a varying moment apart, each group waited for before the next: the later ones land
    // while the thread gathers, delivers, lingers, looks whether anything came or lies down to sleep. A wake-up
    // lost in any of those moments leaves the group's last change where only a later write would fetch it. Both
    // ways of agreeing with a thread about to sleep are taken: the barrier of the delivery thread alone (where
    // the system has it) and a fence on every write.
    for (const auto handshake : { NotificationQueue::Handshake::Best, NotificationQueue::Handshake::WriterFences }) {
        NotificationQueue own(&GatedRecord, 3, handshake);
        SCOPED_TRACE(own.WriterFences() ? "every write fences" : "the delivery thread's barrier");
        g_gatedHeard = 0;
        int32_t next = 0;
        for (int round = 0; round < 300; ++round) {
            const auto apart = std::chrono::microseconds(round % 20 * 50);
            for (int change = 0; change <= round % 3; ++change) {
                const auto until = std::chrono::steady_clock::now() + (change > 0 ? apart : apart.zero());
                while (std::chrono::steady_clock::now() < until) { }
                own.Push(Progress(next++));
            }
            ASSERT_TRUE(WaitForHeard(next)) << "round " << round << ", changes " << apart.count() << " us apart";
        }
        own.Stop();
        EXPECT_EQ(next, g_gatedHeard.load());
        EXPECT_TRUE(g_gatedInOrder.load());
    }
}

TEST_F(GatedQueueTest, AnEndRightAfterABurstOverManyBlocksDeliversEveryChangeThenEnds)
{
    // The server goes down while a burst of many blocks is queued and not yet taken: all of it still arrives.
    const int burst = static_cast<int>(8 * NotificationQueue::kBatchBytes / 32);
    gate.Close();
    queue.Push(Progress(0));
    ASSERT_TRUE(gate.WaitUntilHeld());
    for (int32_t i = 1; i <= burst; ++i)
        queue.Push(Progress(i));
    queue.FinishAndEnd();
    queue.Push(Progress(burst + 1)); // after the end: not queued
    gate.Open();
    ASSERT_TRUE(WaitForHeard(burst + 1));
    EXPECT_TRUE(qeltest::PollFor(
        [this] { return !queue.IsRunning(); }, qeltest::kDefaultWaitDeadline, std::chrono::milliseconds(1)));
    queue.Stop();
    EXPECT_EQ(burst + 1, g_gatedHeard.load());
    EXPECT_TRUE(g_gatedInOrder.load());
}

namespace {

int32_t GatedRecordAll(
    int32_t source, int32_t kind, int32_t extra, int32_t ticketId, int32_t ticketKind, const NotificationItem* items)
{
    g_gate->Pass();
    return Record(source, kind, extra, ticketId, ticketKind, items);
}

} // namespace

TEST(NotificationQueueOfAStore, ChangesQueuedBeforeTicketsWereRemovedReplacedAndAddedArriveWithTheirOwnPaths)
{
    // The store reports its paths by number; the delivery thread is held while the tickets those changes came
    // from are removed, replaced and added, and thousands of new paths are numbered meanwhile.
    Recorder recorder;
    Gate gate;
    g_recorder = &recorder;
    g_gate = &gate;
    NotificationQueue queue { &GatedRecordAll, 9 };
    TicketStore store;
    std::vector<Heard> expected;
    store.SetListener([&](const TicketChange& change) {
        if (change.notificationKind != Palindo::kNotifyValuesChanged || !change.values.empty())
            expected.push_back(Expected(change));
        queue.Push(change);
    });
    gate.Close();
    ASSERT_TRUE(store.CreateTicket(kTicketKindJob, 1, Ticket()));
    ASSERT_TRUE(gate.WaitUntilHeld());
    const char* const paths[] = { "Input/Nesting/Positions", "Job/Identification/Status", "Input/Title" };
    for (int round = 0; round < 3; ++round) {
        for (const char* path : paths)
            ASSERT_TRUE(store.SetInt(kTicketKindJob, 1, path, round));
    }
    ASSERT_TRUE(store.SetString(kTicketKindJob, 1, "Input/Title", "a title"));
    ASSERT_TRUE(store.RemoveValue(kTicketKindJob, 1, "Job/Identification/Status", -1));
    ASSERT_TRUE(store.DeleteTicket(kTicketKindJob, 1));
    Ticket replacement;
    replacement.Set("Replaced/Value", -1, TicketElement::Double(2.5));
    replacement.Set("Input/Title", -1, TicketElement::String("replaced"));
    ASSERT_TRUE(store.CreateTicket(kTicketKindJob, 1, Ticket()));
    ASSERT_TRUE(store.SetInt(kTicketKindJob, 1, "Input/Nesting/Positions", 7));
    ASSERT_TRUE(store.ReplaceTicket(kTicketKindJob, 1, replacement));
    ASSERT_TRUE(store.CreateTicket(kTicketKindJob, 2, Ticket()));
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(store.SetInt(kTicketKindJob, 2, "Numbered/Meanwhile/Path" + std::to_string(i), i));
    for (const char* path : paths)
        ASSERT_TRUE(store.SetInt(kTicketKindJob, 1, path, 9));
    gate.Open();
    ASSERT_TRUE(recorder.WaitFor(expected.size()));
    store.SetListener(nullptr);
    queue.Stop();
    g_gate = nullptr;
    g_recorder = nullptr;
    ExpectHeardInOrder(expected, recorder.heard);
}
