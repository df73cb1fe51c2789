// Delivers ticket changes to one client's notification callback on a thread of its own, in the order the
// changes happened. The thread ends when the queue is stopped or after a final "server went down" batch.
#pragma once

#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/TicketStore.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace Palindo {

class NotificationQueue {
public:
    NotificationQueue(ComNotificationCallback callback, int notificationId);
    ~NotificationQueue(); // stops and joins
    NotificationQueue(const NotificationQueue&) = delete;
    NotificationQueue& operator=(const NotificationQueue&) = delete;

    void Push(std::shared_ptr<const TicketChange> change);
    // Delivers what is queued, then lets the thread end (the server went down).
    void FinishAndEnd();
    // Ends the thread without delivering the rest and waits for it; no callback runs afterwards.
    void Stop();
    bool IsRunning() const;
    int NotificationId() const { return m_notificationId; }
    // Id of the delivery thread, so tests can tell that callbacks ran on it.
    std::thread::id ThreadId() const { return m_thread.get_id(); }

private:
    void Run();
    void Deliver(const TicketChange& change);

    ComNotificationCallback m_callback;
    int m_notificationId;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<const TicketChange>> m_queue;
    bool m_stop = false;
    bool m_endWhenEmpty = false;
    bool m_running = true;
    std::thread m_thread;
};

// Builds the item list of one change: every element of an array value shares the path pointer of its
// value; a removed value is one item of type 0. `storage` keeps what the items point to.
std::vector<NotificationItem> BuildNotificationItems(const TicketChange& change);

} // namespace Palindo
