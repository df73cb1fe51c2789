// Delivers ticket changes to one client's notification callback on a thread of its own, in the order the
// changes happened. The thread ends when the queue is stopped or after a final "server went down" batch.
//
// Each change is packed into bytes (its numbers, paths and texts one after the other), so that queueing a
// change costs no allocation once there are blocks enough for the changes that pass, whatever their shape: a
// copied change record would allocate its value list and element list for every change of a shape the record
// did not carry before. The writer packs into a block of its own and publishes a count of changes; the delivery
// thread looks at the count only now and then (it lets changes gather first), follows the writer block by
// block, unpacks each change into one change record of its own that keeps its storage from change to change,
// and hands each block it is done with back for the writer to use again. So a write shares no lock and no cache
// line with the delivery thread for every change: its cost does not depend on what the other core does.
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
    // Takes back the last `bytes` bytes.
    void shrink(size_t bytes) { m_size -= std::min(bytes, m_size); }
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
    // How the writer and a delivery thread about to sleep agree that no change is left behind. With a
    // process-wide barrier the delivery thread pays for it when it lies down (rarely); the writer then needs
    // no fence of its own for every change. Without one (or when asked), every write fences.
    enum class Handshake { Best, WriterFences };

    NotificationQueue(ComNotificationCallback callback, int notificationId, Handshake handshake = Handshake::Best);
    ~NotificationQueue(); // stops and joins
    NotificationQueue(const NotificationQueue&) = delete;
    NotificationQueue& operator=(const NotificationQueue&) = delete;

    // Called by one writer at a time: the store calls its listener under its lock. Takes no lock and allocates
    // nothing unless the writer's block is full; wakes the delivery thread only when it sleeps.
    void Push(const TicketChange& change);
    // Delivers what is queued, then lets the thread end (the server went down).
    void FinishAndEnd();
    // Ends the thread without delivering the rest and waits for it; no callback runs afterwards.
    void Stop();
    bool IsRunning() const;
    // Bytes the queue holds for packed changes, queued or not (every block), so tests can see room given back.
    size_t HeldBytes() const;
    // True when every write fences (no process-wide barrier, or asked for).
    bool WriterFences() const { return m_writerFences; }
    // Id of the delivery thread, so tests can tell that callbacks ran on it.
    std::thread::id ThreadId() const { return m_thread.get_id(); }

    // Bytes of packed changes kept for reuse once a burst is over; during a burst the blocks grow in number as needed.
    static constexpr size_t kKeptBytes = 256 * 1024;
    // How long no change must come before the room beyond kKeptBytes is given back. Bursts that follow one another
    // within it find their room ready: room given back and taken again costs the writers a page fault for every
    // page, several times what packing the changes costs.
    static constexpr std::chrono::milliseconds kIdleBeforeGivingBack { 1000 };
    // How long the changes gather before the delivery thread takes them, after a wake-up and between two rounds:
    // well under what a window's frame takes. Meanwhile the delivery thread reads nothing the writer writes, so the
    // writer keeps its cache lines for itself.
    static constexpr std::chrono::microseconds kGathering { 500 };
    // Bytes of one block the writer packs changes into: small enough to stay in the writer's cache. A change larger
    // than that gets a block of its own size.
    static constexpr size_t kBatchBytes = 64 * 1024;
    // How far ahead of where it packs the writer takes lines for writing: a few changes of the common size.
    static constexpr size_t kWriteAhead = 256;

private:
    struct Block;

    void Run();
    // Waits for published changes, lets the following ones gather; false when the thread is to end.
    bool WaitForRound();
    // Waits for a change, a stop or an end (under the lock); gives back the room beyond kKeptBytes once no change
    // came for kIdleBeforeGivingBack. False on a stop, or on an end with everything delivered. `gathered` tells
    // that the changes found came while the thread lingered for a gathering.
    bool WaitForWork(std::unique_lock<std::mutex>& lock, bool& gathered);
    void GiveBackRoom(); // under the lock
    void DeliverPublished();
    void MoveToNextBlock();
    void Deliver(const TicketChange& change);
    // The writer's side: a block with room for `bytes` after the full one, from the kept blocks when one fits.
    void StartBlock(size_t bytes);
    Block* TakeKeptBlock(size_t bytes);
    void WakeDeliveryThread();

    // The fields are kept in groups on cache lines of their own, so that the writer's path per change touches
    // only lines the delivery thread reads once a round or less: what the writer reads for every change but
    // nobody writes often, what the writer writes for every change, what only the delivery thread writes, and
    // what the lock guards. Sharing a line, one side would take it away from the other for every change.
    static constexpr size_t kCacheLine = 64;

    const ComNotificationCallback m_callback;
    const int m_notificationId;
    const bool m_writerFences;
    std::atomic<bool> m_stop { false }; // written under the mutex (once), read by the writer and between deliveries
    std::atomic<bool> m_endWhenEmpty { false }; // the same
    // The delivery thread waits for a wake-up. Set by that thread under the mutex, cleared by it or by the writer
    // that wakes it (under the mutex).
    std::atomic<bool> m_sleeping { false };

    // The writer's own: the block it packs into, where the next change goes, and how many it has published.
    alignas(kCacheLine) Block* m_writeBlock = nullptr;
    unsigned char* m_writeAt = nullptr;
    size_t m_writeRoom = 0;
    uint64_t m_written = 0;
    // m_written, for the delivery thread. On a line of its own: the delivery thread's look at it takes that line
    // from the writer, which should then miss on this word alone, not on where it packs the next change.
    alignas(kCacheLine) std::atomic<uint64_t> m_published { 0 };

    // The delivery thread's own.
    alignas(kCacheLine) Block* m_readBlock = nullptr;
    size_t m_readAt = 0;
    uint64_t m_delivered = 0;
    TicketChange m_change; // the change being delivered, unpacked
    std::vector<NotificationItem> m_items; // its item list

    alignas(kCacheLine) mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::unique_ptr<Block>> m_keptBlocks; // delivered, for the writer to use again
    size_t m_heldBytes = 0; // of every block
    bool m_running = true;
    std::thread m_thread;
};

// The most bytes `change` packs into (a path carried by its number takes less than its text).
size_t PackedSizeBound(const TicketChange& change);
// Packs `change` at `at`, which has room for PackedSizeBound(change), and returns the bytes it took.
size_t PackChangeAt(const TicketChange& change, unsigned char* at);
// Appends `change` packed to `bytes`.
void PackChange(const TicketChange& change, PackedChanges& bytes);
// Unpacks the change at `at` into `change` (whose storage is reused) and returns where the next one begins.
const unsigned char* UnpackChangeAt(const unsigned char* at, TicketChange& change);
// Unpacks the change at `at` into `change` (whose storage is reused) and returns the position after it.
size_t UnpackChange(const PackedChanges& bytes, size_t at, TicketChange& change);

// Builds the item list of one change into `items`: every element of an array value shares the path pointer
// of its value; a removed value is one item of type 0. The items point into the change.
void BuildNotificationItems(const TicketChange& change, std::vector<NotificationItem>& items);

} // namespace Palindo
