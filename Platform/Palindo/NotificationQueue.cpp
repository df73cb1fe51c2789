#include "Platform/Palindo/NotificationQueue.h"

#include <cstring>

namespace Palindo {

namespace {

// The packed form: a change head, then per value a value head and the path's bytes, then per element an
// element head and its payload in the form its type needs (a number, a pointer, or a text's size and bytes), so
// that the common change of one number takes a third fewer bytes than with every field of an element. Every field
// is copied in and out with memcpy, so nothing needs aligning.
struct PackedChange {
    int32_t notificationKind;
    int32_t kind;
    int32_t id;
    uint32_t values;
};

struct PackedValue {
    uint32_t pathSize; // kPathByNumber: the path's process-wide number follows in place of its bytes
    uint32_t elements;
};

// A path the store gave a number is carried as that number: four bytes in place of its text, which the writer
// then neither copies nor spreads over more of the buffer's cache lines. The names behind the numbers are
// kept for the life of the process, so the delivery thread reads the same text back whatever happened to the
// tickets meanwhile.
constexpr uint32_t kPathByNumber = UINT32_MAX;

bool ByNumber(const ChangedValue& value)
{
    // A path of a few bytes takes no more room than its number. The number is used only when it names
    // exactly this path.
    return value.pathNumber != kNoTicketPath && value.path.size() > sizeof(uint32_t)
        && TicketPathName(value.pathNumber) == value.path;
}

struct PackedElement {
    int32_t index;
    int32_t type;
};

// An element of a type without a form of its own keeps every field.
struct PackedWholeElement {
    int32_t integer;
    uint32_t textSize;
    double number;
    void* pointer;
};

size_t PayloadSize(const TicketElement& element)
{
    switch (element.type) {
    case kTypeInt:
        return sizeof(int32_t);
    case kTypeDouble:
        return sizeof(double);
    case kTypePointer:
        return sizeof(void*);
    case kTypeString:
    case kTypeBytes:
        return sizeof(uint32_t) + element.text.size();
    default:
        return sizeof(PackedWholeElement) + element.text.size();
    }
}

size_t PackedSize(const TicketChange& change)
{
    size_t size = sizeof(PackedChange);
    for (const ChangedValue& value : change.values) {
        size += sizeof(PackedValue) + (ByNumber(value) ? sizeof(uint32_t) : value.path.size());
        for (const auto& entry : value.elements)
            size += sizeof(PackedElement) + PayloadSize(entry.second);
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

void PackPayload(const TicketElement& element, Packer& packer)
{
    switch (element.type) {
    case kTypeInt:
        packer.Put(element.i);
        return;
    case kTypeDouble:
        packer.Put(element.d);
        return;
    case kTypePointer:
        packer.Put(element.pointer);
        return;
    case kTypeString:
    case kTypeBytes:
        packer.Put(static_cast<uint32_t>(element.text.size()));
        packer.Put(element.text);
        return;
    default:
        packer.Put(PackedWholeElement { element.i, static_cast<uint32_t>(element.text.size()), element.d,
            element.pointer });
        packer.Put(element.text);
        return;
    }
}

// Fills every field of `element` (whose text keeps its room): those its type does not carry are cleared.
void UnpackPayload(int type, Unpacker& unpacker, TicketElement& element)
{
    element.type = type;
    element.i = 0;
    element.d = 0.0;
    element.pointer = nullptr;
    switch (type) {
    case kTypeInt:
        element.i = unpacker.Take<int32_t>();
        element.text.clear();
        return;
    case kTypeDouble:
        element.d = unpacker.Take<double>();
        element.text.clear();
        return;
    case kTypePointer:
        element.pointer = unpacker.Take<void*>();
        element.text.clear();
        return;
    case kTypeString:
    case kTypeBytes: {
        const auto size = unpacker.Take<uint32_t>();
        unpacker.Take(size, element.text);
        return;
    }
    default: {
        const auto whole = unpacker.Take<PackedWholeElement>();
        element.i = whole.integer;
        element.d = whole.number;
        element.pointer = whole.pointer;
        unpacker.Take(whole.textSize, element.text);
        return;
    }
    }
}

} // namespace

void PackedChanges::Regrow(size_t capacity)
{
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[capacity]);
    if (m_size > 0)
        std::memcpy(bytes.get(), m_bytes.get(), m_size);
    m_bytes = std::move(bytes);
    m_capacity = capacity;
}

void PackChange(const TicketChange& change, PackedChanges& bytes)
{
    // Grows by doubling, as an append would: a steady stream of changes reaches a size that it keeps.
    unsigned char* at = bytes.extend(PackedSize(change));
    Packer packer(at);
    packer.Put(PackedChange {
        change.notificationKind, change.key.kind, change.key.id, static_cast<uint32_t>(change.values.size()) });
    for (const ChangedValue& value : change.values) {
        const auto elements = static_cast<uint32_t>(value.elements.size());
        if (ByNumber(value)) {
            packer.Put(PackedValue { kPathByNumber, elements });
            packer.Put(value.pathNumber);
        } else {
            packer.Put(PackedValue { static_cast<uint32_t>(value.path.size()), elements });
            packer.Put(value.path);
        }
        for (const auto& [index, element] : value.elements) {
            packer.Put(PackedElement { index, element.type });
            PackPayload(element, packer);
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
        if (valueHead.pathSize == kPathByNumber) {
            value.pathNumber = unpacker.Take<uint32_t>();
            value.path = TicketPathName(value.pathNumber);
        } else {
            value.pathNumber = kNoTicketPath;
            unpacker.Take(valueHead.pathSize, value.path);
        }
        value.elements.resize(valueHead.elements);
        for (auto& [index, element] : value.elements) {
            const auto elementHead = unpacker.Take<PackedElement>();
            index = elementHead.index;
            UnpackPayload(elementHead.type, unpacker, element);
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
        // One wake-up is enough for every change until the thread looks; the flag is written only then, so
        // that the changes between two wake-ups leave it alone.
        if (m_sleeping) {
            wake = true;
            m_sleeping = false;
        } else if (m_gathering && m_queued.bytes.size() >= kBatchBytes) {
            wake = true;
            m_gathering = false;
        }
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

size_t NotificationQueue::HeldBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queued.bytes.capacity() + m_deliveredBytes;
}

namespace {

void GiveBackRoom(PackedChanges& bytes, size_t kept)
{
    if (bytes.capacity() <= kept)
        return;
    PackedChanges smaller;
    smaller.reserve(kept);
    bytes.swap(smaller);
}

} // namespace

bool NotificationQueue::WaitForWork(std::unique_lock<std::mutex>& lock, Batch& batch)
{
    bool slept = false;
    while (!m_stop && !m_endWhenEmpty && m_queued.count == 0) {
        m_sleeping = true;
        slept = true;
        const bool extraRoom = m_queued.bytes.capacity() > kKeptBytes || batch.bytes.capacity() > kKeptBytes;
        if (!extraRoom) {
            m_wake.wait(lock);
            continue;
        }
        if (m_wake.wait_for(lock, kIdleBeforeGivingBack) == std::cv_status::timeout && m_queued.count == 0) {
            // Both buffers are empty: the writers' one is given back under the lock, which they need to use it.
            GiveBackRoom(m_queued.bytes, kKeptBytes);
            GiveBackRoom(batch.bytes, kKeptBytes);
            m_deliveredBytes = batch.bytes.capacity();
        }
    }
    m_sleeping = false;
    return slept;
}

bool NotificationQueue::TakeBatch(Batch& batch)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The delivered buffer goes back to the writers for reuse.
    batch.bytes.clear();
    batch.count = 0;
    if (WaitForWork(lock, batch)) {
        // A change woke the thread: the ones that follow it gather for a moment before they are taken, so that
        // a stream of writes is delivered in batches and its writer does not wake this thread again every few
        // changes (a wake-up costs the writer many times what queueing a change does). Writers wake the thread
        // meanwhile only once the batch has grown to kBatchBytes; a stop or an end does at once.
        m_gathering = true;
        m_wake.wait_for(lock, kGathering, [this] { return m_stop.load() || m_endWhenEmpty || !m_gathering; });
        m_gathering = false;
    }
    if (m_stop || m_queued.count == 0) {
        m_running = false;
        return false;
    }
    std::swap(batch, m_queued);
    m_deliveredBytes = batch.bytes.capacity();
    return true;
}

void NotificationQueue::Run()
{
    Batch batch;
    while (TakeBatch(batch))
        DeliverBatch(batch);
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
