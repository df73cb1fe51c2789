#include "Platform/Palindo/NotificationQueue.h"

#include <cstring>

namespace Palindo {

namespace {

// The packed form: a change head, then per value a value head and the path's bytes, then per element an
// element head and the text's bytes. Every field is copied in and out with memcpy, so nothing needs aligning.
struct PackedChange {
    int32_t notificationKind;
    int32_t kind;
    int32_t id;
    uint32_t values;
};

struct PackedValue {
    uint32_t pathSize;
    uint32_t elements;
};

struct PackedElement {
    int32_t index;
    int32_t type;
    int32_t integer;
    uint32_t textSize;
    double number;
    void* pointer;
};

size_t PackedSize(const TicketChange& change)
{
    size_t size = sizeof(PackedChange);
    for (const ChangedValue& value : change.values) {
        size += sizeof(PackedValue) + value.path.size();
        for (const auto& entry : value.elements)
            size += sizeof(PackedElement) + entry.second.text.size();
    }
    return size;
}

class Packer {
public:
    explicit Packer(unsigned char* at)
        : m_at(at)
    {
    }
    template <typename T> void Put(const T& head)
    {
        std::memcpy(m_at, &head, sizeof(T));
        m_at += sizeof(T);
    }
    void Put(const std::string& text)
    {
        if (!text.empty())
            std::memcpy(m_at, text.data(), text.size());
        m_at += text.size();
    }

private:
    unsigned char* m_at;
};

class Unpacker {
public:
    explicit Unpacker(const unsigned char* at)
        : m_at(at)
    {
    }
    template <typename T> T Take()
    {
        T head;
        std::memcpy(&head, m_at, sizeof(T));
        m_at += sizeof(T);
        return head;
    }
    void Take(size_t size, std::string& text)
    {
        text.assign(reinterpret_cast<const char*>(m_at), size);
        m_at += size;
    }
    const unsigned char* At() const { return m_at; }

private:
    const unsigned char* m_at;
};

} // namespace

void PackChange(const TicketChange& change, PackedChanges& bytes)
{
    const size_t start = bytes.size();
    // Grows by doubling, as an append would: a steady stream of changes reaches a size that it keeps.
    bytes.resize(start + PackedSize(change));
    Packer packer(bytes.data() + start);
    packer.Put(PackedChange {
        change.notificationKind, change.key.kind, change.key.id, static_cast<uint32_t>(change.values.size()) });
    for (const ChangedValue& value : change.values) {
        packer.Put(
            PackedValue { static_cast<uint32_t>(value.path.size()), static_cast<uint32_t>(value.elements.size()) });
        packer.Put(value.path);
        for (const auto& [index, element] : value.elements) {
            packer.Put(PackedElement { index, element.type, element.i, static_cast<uint32_t>(element.text.size()),
                element.d, element.pointer });
            packer.Put(element.text);
        }
    }
}

size_t UnpackChange(const PackedChanges& bytes, size_t at, TicketChange& change)
{
    Unpacker unpacker(bytes.data() + at);
    const auto head = unpacker.Take<PackedChange>();
    change.notificationKind = head.notificationKind;
    change.key = { head.kind, head.id };
    change.values.resize(head.values);
    for (ChangedValue& value : change.values) {
        const auto valueHead = unpacker.Take<PackedValue>();
        unpacker.Take(valueHead.pathSize, value.path);
        value.elements.resize(valueHead.elements);
        for (auto& [index, element] : value.elements) {
            const auto elementHead = unpacker.Take<PackedElement>();
            index = elementHead.index;
            element.type = elementHead.type;
            element.i = elementHead.integer;
            element.d = elementHead.number;
            element.pointer = elementHead.pointer;
            unpacker.Take(elementHead.textSize, element.text);
        }
    }
    return static_cast<size_t>(unpacker.At() - bytes.data());
}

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
        PackChange(change, m_queued.bytes);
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
    bool slept = false;
    while (!m_stop && !m_endWhenEmpty && m_queued.count == 0) {
        m_sleeping = true;
        m_wake.wait(lock);
        slept = true;
    }
    m_sleeping = false;
    if (slept) {
        // A change woke the thread: the ones that follow it gather for a moment before they are taken, so that
        // a stream of writes is delivered in batches and its writer does not wake this thread again every few
        // changes (a wake-up costs the writer many times what queueing a change does). Writers do not wake the
        // thread meanwhile; a stop or an end does.
        m_wake.wait_for(lock, kGathering, [this] { return m_stop.load() || m_endWhenEmpty; });
    }
    if (m_stop || m_queued.count == 0) {
        m_running = false;
        return false;
    }
    // The delivered buffer goes back to the writers for reuse.
    batch.bytes.clear();
    batch.count = 0;
    std::swap(batch, m_queued);
    return true;
}

void NotificationQueue::Run()
{
    Batch batch;
    while (TakeBatch(batch)) {
        DeliverBatch(batch);
        // After a burst, the room beyond a working stock is given back.
        if (batch.bytes.capacity() > kKeptBytes && batch.bytes.size() <= kKeptBytes / 2) {
            PackedChanges().swap(batch.bytes);
            batch.bytes.reserve(kKeptBytes);
        }
    }
}

void NotificationQueue::DeliverBatch(const Batch& batch)
{
    size_t at = 0;
    for (size_t i = 0; i < batch.count; ++i) {
        if (m_stop.load(std::memory_order_relaxed))
            return;
        at = UnpackChange(batch.bytes, at, m_change);
        Deliver(m_change);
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
