// Delivers ticket changes to one client's notification callback on a thread of its own, in the order the
// changes happened. The thread ends when the queue is stopped or after a final "server went down" batch.
//
// Each change is packed into the bytes of one buffer (its numbers, paths and texts one after the other),
// so that queueing a change costs no allocation once the buffer has grown to the size of the changes that
// pass, whatever their shape: a copied change record would allocate its value list and element list for
// every change of a shape the record did not carry before. The delivery thread takes everything queued at
// once by swapping the waiting buffer with the delivered one, and unpacks each change into one change
// record of its own that keeps its storage from change to change.
#pragma once

#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/TicketStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace Palindo {

// Leaves the bytes a vector grows by uninitialised: a change is copied over them at once, so filling them
// with zeros first would only cost every queued change a second pass over its bytes.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
    template <typename U> struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }
    template <typename U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <typename U, typename... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// Packed changes, one after the other.
using PackedChanges = std::vector<unsigned char, UninitialisedAllocator<unsigned char>>;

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

    // Bytes of packed changes kept for reuse once a burst is over; during a burst the buffers grow as needed.
    static constexpr size_t kKeptBytes = 256 * 1024;
    // How long the changes after a wake-up gather before the delivery thread takes them: well under what a
    // window's frame takes.
    static constexpr std::chrono::microseconds kGathering { 500 };

private:
    struct Batch {
        PackedChanges bytes;
        size_t count = 0; // changes in `bytes`
    };

    void Run();
    // Waits for changes and swaps them into `batch`; false when the thread is to end.
    bool TakeBatch(Batch& batch);
    void DeliverBatch(const Batch& batch);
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
    TicketChange m_change; // the change being delivered, unpacked
    std::vector<NotificationItem> m_items; // its item list
    std::thread m_thread;
};

// Appends `change` packed to `bytes`.
void PackChange(const TicketChange& change, PackedChanges& bytes);
// Unpacks the change at `at` into `change` (whose storage is reused) and returns the position after it.
size_t UnpackChange(const PackedChanges& bytes, size_t at, TicketChange& change);

// Builds the item list of one change into `items`: every element of an array value shares the path pointer
// of its value; a removed value is one item of type 0. The items point into the change.
void BuildNotificationItems(const TicketChange& change, std::vector<NotificationItem>& items);

} // namespace Palindo
