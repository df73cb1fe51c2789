#include "Platform/Palindo/NotificationQueue.h"

namespace Palindo {

std::vector<NotificationItem> BuildNotificationItems(const TicketChange& change)
{
    std::vector<NotificationItem> items;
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
    return items;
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

void NotificationQueue::Push(std::shared_ptr<const TicketChange> change)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stop || m_endWhenEmpty)
            return;
        m_queue.push_back(std::move(change));
    }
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

void NotificationQueue::Run()
{
    while (true) {
        std::shared_ptr<const TicketChange> change;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || m_endWhenEmpty || !m_queue.empty(); });
            if (m_stop || m_queue.empty()) {
                m_running = false;
                return;
            }
            change = m_queue.front();
            m_queue.pop_front();
        }
        Deliver(*change);
    }
}

void NotificationQueue::Deliver(const TicketChange& change)
{
    if (m_callback == nullptr)
        return;
    if (change.notificationKind == kNotifyValuesChanged && change.values.empty())
        return;
    const std::vector<NotificationItem> items = BuildNotificationItems(change);
    const NotificationItem* list = change.values.empty() ? nullptr : items.data();
    m_callback(m_notificationId, change.notificationKind, 0, change.key.id, change.key.kind, list);
}

} // namespace Palindo
