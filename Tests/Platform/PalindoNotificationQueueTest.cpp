// The library's notification queue: the changes of the store reach the client's callback whole, once and
// in the order they happened, while the queue reuses its change records for changes of other shapes.
#include "Platform/Palindo/NotificationQueue.h"
#include "Platform/Palindo/TicketStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
    bool oneThread = true;

    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(20), [&] { return heard.size() >= count; });
    }
};

Recorder* g_recorder = nullptr;

int32_t Record(int32_t, int32_t kind, int32_t, int32_t ticketId, int32_t ticketKind, const NotificationItem* items)
{
    Heard heard { Header(kind, ticketKind, ticketId) };
    for (const NotificationItem* item = items; item != nullptr && item->path != nullptr; ++item)
        heard.push_back(ItemText(item->path, static_cast<int>(item->type), item->value, item->index));
    std::lock_guard<std::mutex> lock(g_recorder->mutex);
    if (g_recorder->heard.empty())
        g_recorder->thread = std::this_thread::get_id();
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

TEST_F(NotificationQueueTest, ChangesOfEveryShapeArriveWholeOnceAndInOrderWhileRecordsAreReused)
{
    // More rounds than the queue keeps records, so that records of one shape carry changes of the others.
    constexpr int kRounds = 3 * static_cast<int>(NotificationQueue::kKeptRecords);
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
    ASSERT_EQ(expected.size(), recorder.heard.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("notification " + std::to_string(i));
        ASSERT_EQ(expected[i], recorder.heard[i]);
    }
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

TEST_F(NotificationQueueTest, AFinishedQueueDeliversWhatWasQueuedThenTakesNoMore)
{
    ASSERT_TRUE(store.CreateTicket(0, 0, Ticket()));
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
