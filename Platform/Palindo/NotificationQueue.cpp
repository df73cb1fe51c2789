#include "Platform/Palindo/NotificationQueue.h"

namespace Palindo {

void BuildNotificationItems(const TicketChange& change, std::vector<NotificationItem>& items)
{
    items.clear();
    for (const ChangedValue& value : change.values) {
        // The path pointer comes from the change itself, which outlives the callback: one address
        // per value, shared by all of its elements.
        const char* path = value.path.c_str();
        if (value.elements.empty()) {
            items.push_back({ path, kTicketValueTypeNone, nullptr, -1, 0 });
            continue;
        }
        const bool plain = value.elements.size() == 1 && value.elements.front().first <= 0;
        for (const auto& [index, element] : value.elements) {
            const bool deliverable
                = element.type == kTypeInt || element.type == kTypeDouble || element.type == kTypeString;
            items.push_back({ path, element.type, deliverable ? element.Payload() : nullptr, plain ? -1 : index, 0 });
        }
    }
    items.push_back({ nullptr, 0, nullptr, 0, 0 });
}

NotificationQueue::NotificationQueue(ComNotificationCallback callback, int notificationId)
    : m_callback(callback)
    , m_notificationId(notificationId)
    , m_thread([this] { Run(); })
{
}

NotificationQueue::~NotificationQueue()
{
    Stop();
}

void NotificationQueue::Push(const TicketChange& change)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop || m_endWhenEmpty)
            return;
        std::vector<TicketChange>& records = m_queued.records;
        if (m_queued.count == records.size())
            records.push_back(change);
        else
            records[m_queued.count] = change; // reuses the record's storage
        ++m_queued.count;
        wake = m_sleeping;
        m_sleeping = false; // one wake-up is enough for every change until the thread looks
    }
    if (wake)
        m_wake.notify_one();
}

void NotificationQueue::FinishAndEnd()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_endWhenEmpty = true;
    }
    m_wake.notify_one();
}

void NotificationQueue::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool NotificationQueue::IsRunning() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running;
}

bool NotificationQueue::TakeBatch(Batch& batch)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop && !m_endWhenEmpty && m_queued.count == 0) {
        m_sleeping = true;
        m_wake.wait(lock);
    }
    m_sleeping = false;
    if (m_stop || m_queued.count == 0) {
        m_running = false;
        return false;
    }
    // The delivered records go back to the writers for reuse.
    batch.count = 0;
    std::swap(batch, m_queued);
    return true;
}

void NotificationQueue::Run()
{
    Batch batch;
    while (TakeBatch(batch)) {
        for (size_t i = 0; i < batch.count; ++i) {
            if (m_stop.load(std::memory_order_relaxed))
                break;
            Deliver(batch.records[i]);
        }
        // After a burst, the records beyond a working stock are given back.
        if (batch.records.size() > kKeptRecords && batch.count <= kKeptRecords / 2)
            batch.records.resize(kKeptRecords);
    }
}

void NotificationQueue::Deliver(const TicketChange& change)
{
    if (m_callback == nullptr)
        return;
    if (change.notificationKind == kNotifyValuesChanged && change.values.empty())
        return;
    BuildNotificationItems(change, m_items);
    const NotificationItem* list = change.values.empty() ? nullptr : m_items.data();
    m_callback(m_notificationId, change.notificationKind, 0, change.key.id, change.key.kind, list);
}

} // namespace Palindo
