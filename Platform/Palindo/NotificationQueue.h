// Delivers ticket changes to one client's notification callback on a thread of its own, in the order the
// changes happened. The thread ends when the queue is stopped or after a final "server went down" batch.
//
// Changes are copied into change records the queue keeps and reuses, so that queueing a change costs no
// allocation once the records have grown to the size of the changes that pass; the delivery thread takes
// everything queued at once by swapping the waiting records with the delivered ones.
#pragma once

#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/TicketStore.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Palindo {

class NotificationQueue {
public:
    NotificationQueue(ComNotificationCallback callback, int notificationId);
    ~NotificationQueue(); // stops and joins
    NotificationQueue(const NotificationQueue&) = delete;
    NotificationQueue& operator=(const NotificationQueue&) = delete;

    void Push(const TicketChange& change);
    // Delivers what is queued, then lets the thread end (the server went down).
    void FinishAndEnd();
    // Ends the thread without delivering the rest and waits for it; no callback runs afterwards.
    void Stop();
    bool IsRunning() const;
    int NotificationId() const { return m_notificationId; }
    // Id of the delivery thread, so tests can tell that callbacks ran on it.
    std::thread::id ThreadId() const { return m_thread.get_id(); }

    // Change records kept for reuse once a burst is over; during a burst the queue keeps as many as it took.
    static constexpr size_t kKeptRecords = 1024;

private:
    // Records in use are the first `count`; the ones after them wait for reuse.
    struct Batch {
        std::vector<TicketChange> records;
        size_t count = 0;
    };

    void Run();
    // Waits for changes and swaps them into `batch`; false when the thread is to end.
    bool TakeBatch(Batch& batch);
    bool AnyQueuedSoon();
    void Deliver(const TicketChange& change);

    ComNotificationCallback m_callback;
    int m_notificationId;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    Batch m_queued;
    bool m_sleeping = false; // the delivery thread waits for a wake-up
    std::atomic<bool> m_stop { false }; // written under the mutex, read between two deliveries too
    bool m_endWhenEmpty = false;
    bool m_running = true;
    std::vector<NotificationItem> m_items; // the item list of the change being delivered
    std::thread m_thread;
};

// Builds the item list of one change into `items`: every element of an array value shares the path pointer
// of its value; a removed value is one item of type 0. The items point into the change.
void BuildNotificationItems(const TicketChange& change, std::vector<NotificationItem>& items);

} // namespace Palindo
