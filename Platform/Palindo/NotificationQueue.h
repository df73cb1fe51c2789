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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Palindo {

// Packed changes, one after the other, in one block that grows by doubling. The room it grows by is left
// uninitialised: a change is copied over it at once, so filling it first would only cost every queued change a
// second pass over its bytes. Appending is a bounds check and an add, inline in the writer's path.
class PackedChanges {
public:
    PackedChanges() = default;
    PackedChanges(PackedChanges&& other) noexcept { swap(other); }
    PackedChanges& operator=(PackedChanges&& other) noexcept
    {
        PackedChanges(std::move(other)).swap(*this);
        return *this;
    }

    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    const unsigned char* data() const { return m_bytes.get(); }
    void clear() { m_size = 0; }
    void reserve(size_t bytes)
    {
        if (bytes > m_capacity)
            Regrow(bytes);
    }
    // Adds `bytes` uninitialised bytes at the end and returns where they begin.
    unsigned char* extend(size_t bytes)
    {
        if (m_capacity - m_size < bytes)
            Regrow(std::max(m_size + bytes, 2 * m_capacity));
        unsigned char* at = m_bytes.get() + m_size;
        m_size += bytes;
        return at;
    }
    void swap(PackedChanges& other) noexcept
    {
        std::swap(m_bytes, other.m_bytes);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

private:
    void Regrow(size_t capacity);

    std::unique_ptr<unsigned char[]> m_bytes;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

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
    // Bytes the queue holds for packed changes, queued or not (both buffers), so tests can see room given back.
    size_t HeldBytes() const;
    int NotificationId() const { return m_notificationId; }
    // Id of the delivery thread, so tests can tell that callbacks ran on it.
    std::thread::id ThreadId() const { return m_thread.get_id(); }

    // Bytes of packed changes kept for reuse once a burst is over; during a burst the buffers grow as needed.
    static constexpr size_t kKeptBytes = 256 * 1024;
    // How long no change must come before the room beyond kKeptBytes is given back. Bursts that follow one another
    // within it find their room ready: room given back and taken again costs the writers a page fault for every
    // page and a copy of the buffer for every doubling, several times what packing the changes costs.
    static constexpr std::chrono::milliseconds kIdleBeforeGivingBack { 1000 };
    // How long the changes after a wake-up gather before the delivery thread takes them: well under what a
    // window's frame takes.
    static constexpr std::chrono::microseconds kGathering { 500 };
    // Bytes of changes at which a gathering batch is taken at once: the buffers stay small enough to stay in the
    // writer's cache, rather than a fast writer streaming through a buffer that grows while the thread waits.
    static constexpr size_t kBatchBytes = 64 * 1024;

private:
    struct Batch {
        PackedChanges bytes;
        size_t count = 0; // changes in `bytes`
    };

    void Run();
    // Waits for changes and swaps them into `batch`; false when the thread is to end.
    bool TakeBatch(Batch& batch);
    // Waits for a change, a stop or an end (under the lock); gives back the room beyond kKeptBytes of both buffers
    // once no change came for kIdleBeforeGivingBack. True when the thread slept.
    bool WaitForWork(std::unique_lock<std::mutex>& lock, Batch& batch);
    void DeliverBatch(const Batch& batch);
    void Deliver(const TicketChange& change);

    // The fields are kept in three groups on cache lines of their own: what the delivery thread reads for every
    // change but nobody writes after the start, what the writers change for every change (under the mutex), and
    // what only the delivery thread writes. Sharing a line, a reader or writer on one side would take it away from
    // the other side for every change.
    static constexpr size_t kCacheLine = 64;

    const ComNotificationCallback m_callback;
    const int m_notificationId;
    std::atomic<bool> m_stop { false }; // written under the mutex (once), read between two deliveries too

    alignas(kCacheLine) mutable std::mutex m_mutex;
    Batch m_queued;
    bool m_sleeping = false; // the delivery thread waits for a wake-up
    bool m_gathering = false; // the delivery thread lets changes gather before it takes them
    bool m_endWhenEmpty = false;
    bool m_running = true;

    alignas(kCacheLine) std::condition_variable m_wake;

    size_t m_deliveredBytes = 0; // the capacity of the delivery thread's buffer, under the mutex

    alignas(kCacheLine) TicketChange m_change; // the change being delivered, unpacked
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
