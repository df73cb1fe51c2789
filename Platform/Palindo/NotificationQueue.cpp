#include "Platform/Palindo/NotificationQueue.h"

#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <linux/membarrier.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace Palindo {

namespace {

// A barrier that every running thread of the process passes before it returns: the side that calls it orders
// its store before its load against a plain store and load of any other thread. Registered once per process;
// false where the system has none.
bool ProcessBarrierAvailable()
{
#if defined(__linux__) && defined(__NR_membarrier)
    static const bool available = [] {
        const long commands = syscall(__NR_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
        if (commands < 0 || (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0)
            return false;
        return syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    }();
    return available;
#else
    return false;
#endif
}

// Delivery is background work that already lets changes gather: when it wakes it waits for a core to come free
// rather than taking one from the thread that writes (the GUI thread, mostly), which would otherwise lose its core
// several times a round. It keeps its full share of the processor.
void YieldToRunningThreadsOnWaking()
{
#if defined(__linux__)
    sched_param parameters {};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &parameters);
#endif
}

void ProcessBarrier()
{
#if defined(__linux__) && defined(__NR_membarrier)
    syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
#endif
}

// Takes the line at `at` for writing ahead of the stores to it.
inline void PrepareForWriting(const unsigned char* at)
{
#if defined(__GNUC__) && defined(__x86_64__)
    asm volatile("prefetchw %0" : : "m"(*at));
#else
    (void)at;
#endif
}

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
    unsigned char* At() const { return m_at; }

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

size_t PackedSizeBound(const TicketChange& change)
{
    // A path goes by number only when its text is longer than the number (ByNumber): counting its text is enough.
    size_t size = sizeof(PackedChange);
    for (const ChangedValue& value : change.values) {
        size += sizeof(PackedValue) + std::max(value.path.size(), sizeof(uint32_t));
        for (const auto& entry : value.elements)
            size += sizeof(PackedElement) + PayloadSize(entry.second);
    }
    return size;
}

size_t PackChangeAt(const TicketChange& change, unsigned char* at)
{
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
    return static_cast<size_t>(packer.At() - at);
}

void PackChange(const TicketChange& change, PackedChanges& bytes)
{
    // Grows by doubling, as an append would: a steady stream of changes reaches a size that it keeps.
    const size_t bound = PackedSizeBound(change);
    unsigned char* at = bytes.extend(bound);
    bytes.shrink(bound - PackChangeAt(change, at));
}

const unsigned char* UnpackChangeAt(const unsigned char* at, TicketChange& change)
{
    Unpacker unpacker(at);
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
    return unpacker.At();
}

size_t UnpackChange(const PackedChanges& bytes, size_t at, TicketChange& change)
{
    return static_cast<size_t>(UnpackChangeAt(bytes.data() + at, change) - bytes.data());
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

// One block of packed changes. The writer fills it from the start; when the next change does not fit, it links
// the next block and then says where this one ends, so the delivery thread that reaches the end knows the next.
struct NotificationQueue::Block {
    static constexpr size_t kOpen = SIZE_MAX; // the writer still packs into it

    explicit Block(size_t size)
        : bytes(new unsigned char[size])
        , capacity(size)
    {
    }

    const std::unique_ptr<unsigned char[]> bytes;
    const size_t capacity;
    std::atomic<size_t> end { kOpen };
    std::atomic<Block*> next { nullptr };
};

NotificationQueue::NotificationQueue(ComNotificationCallback callback, int notificationId, Handshake handshake)
    : m_callback(callback)
    , m_notificationId(notificationId)
    , m_writerFences(handshake == Handshake::WriterFences || !ProcessBarrierAvailable())
{
    auto first = std::make_unique<Block>(kBatchBytes);
    m_heldBytes = first->capacity;
    m_writeAt = first->bytes.get();
    m_writeRoom = first->capacity;
    m_readBlock = m_writeBlock = first.release();
    m_thread = std::thread([this] { Run(); });
}

NotificationQueue::~NotificationQueue()
{
    Stop();
    // Every block is either kept or on the way from the delivery thread's block to the writer's.
    for (Block* block = m_readBlock; block != nullptr;) {
        Block* next = block->next.load(std::memory_order_relaxed);
        delete block;
        block = next;
    }
}

void NotificationQueue::Push(const TicketChange& change)
{
    if (m_stop.load(std::memory_order_relaxed) || m_endWhenEmpty.load(std::memory_order_relaxed))
        return;
    const size_t bound = PackedSizeBound(change);
    if (m_writeRoom < bound)
        StartBlock(bound);
    const size_t size = PackChangeAt(change, m_writeAt);
    m_writeAt += size;
    m_writeRoom -= size;
    // A block used before was last read on the delivery thread's core: the line a few changes ahead is taken
    // from it now, so that no store of a later change waits for it (the store's unlock after this write waits for
    // every store before it).
    if (m_writeRoom > kWriteAhead)
        PrepareForWriting(m_writeAt + kWriteAhead);
    // Published before the writer looks whether the delivery thread sleeps, and that thread says it sleeps before
    // it looks at the count, each side with a barrier between its store and its load: either it sees this change
    // or this write sees it asleep. The process-wide barrier the delivery thread calls on its side stands for the
    // writer's, which then only keeps the compiler from moving the load before the store.
    if (m_writerFences) {
        m_published.store(++m_written, std::memory_order_seq_cst);
    } else {
        m_published.store(++m_written, std::memory_order_release);
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }
    if (m_sleeping.load(std::memory_order_seq_cst))
        WakeDeliveryThread();
}

void NotificationQueue::WakeDeliveryThread()
{
    {
        // Under the mutex, so that the wake-up cannot fall between the thread's look at the flag and its wait.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_sleeping.load(std::memory_order_relaxed))
            return;
        m_sleeping.store(false, std::memory_order_relaxed);
    }
    m_wake.notify_one();
}

NotificationQueue::Block* NotificationQueue::TakeKeptBlock(size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto at = m_keptBlocks.rbegin(); at != m_keptBlocks.rend(); ++at) {
        if ((*at)->capacity < bytes)
            continue;
        Block* block = at->release();
        *at = std::move(m_keptBlocks.back());
        m_keptBlocks.pop_back();
        return block;
    }
    return nullptr;
}

void NotificationQueue::StartBlock(size_t bytes)
{
    Block* block = TakeKeptBlock(bytes);
    if (block == nullptr) {
        auto grown = std::make_unique<Block>(std::max(bytes, kBatchBytes));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_heldBytes += grown->capacity;
        block = grown.release();
    }
    // The block was delivered before (or is new): the delivery thread reaches it only through the link below.
    block->end.store(Block::kOpen, std::memory_order_relaxed);
    block->next.store(nullptr, std::memory_order_relaxed);
    m_writeBlock->next.store(block, std::memory_order_relaxed);
    m_writeBlock->end.store(static_cast<size_t>(m_writeAt - m_writeBlock->bytes.get()), std::memory_order_release);
    m_writeBlock = block;
    m_writeAt = block->bytes.get();
    m_writeRoom = block->capacity;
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
    return m_heldBytes;
}

void NotificationQueue::GiveBackRoom()
{
    while (m_heldBytes > kKeptBytes && !m_keptBlocks.empty()) {
        m_heldBytes -= m_keptBlocks.back()->capacity;
        m_keptBlocks.pop_back();
    }
}

bool NotificationQueue::WaitForWork(std::unique_lock<std::mutex>& lock, bool& gathered)
{
    const auto awake = [this] { return !m_sleeping.load(std::memory_order_relaxed) || m_stop || m_endWhenEmpty; };
    const auto ending = [this] { return m_stop || m_endWhenEmpty; };
    gathered = false;
    bool lingered = false;
    for (;;) {
        if (m_stop)
            return false;
        if (m_published.load(std::memory_order_seq_cst) != m_delivered)
            return true;
        if (m_endWhenEmpty)
            return false;
        if (!lingered) {
            // Writes that pause for less than a gathering go on without waking this thread: a wake-up costs the
            // writer a system call, and lying down costs this thread a barrier on every core of the process.
            lingered = true;
            m_wake.wait_for(lock, kGathering, ending);
            gathered = true;
            continue;
        }
        gathered = false;
        m_sleeping.store(true, std::memory_order_seq_cst);
        if (!m_writerFences)
            ProcessBarrier();
        if (m_published.load(std::memory_order_seq_cst) != m_delivered) {
            m_sleeping.store(false, std::memory_order_relaxed);
            return true;
        }
        const bool extraRoom = m_heldBytes > kKeptBytes && !m_keptBlocks.empty();
        if (!extraRoom)
            m_wake.wait(lock, awake);
        else if (!m_wake.wait_for(lock, kIdleBeforeGivingBack, awake))
            GiveBackRoom(); // no change came meanwhile: the writer would have woken the thread
        m_sleeping.store(false, std::memory_order_relaxed);
    }
}

bool NotificationQueue::WaitForRound()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    bool gathered = false;
    if (WaitForWork(lock, gathered)) {
        // The changes that follow gather for a moment before they are taken, so that a stream of writes is
        // delivered in rounds and its writer neither wakes this thread nor meets it on its cache lines every
        // few changes. A reader a whole block behind goes on at once: the writer is elsewhere. So do changes
        // that came while the thread lingered: they gathered meanwhile.
        const bool behind = m_readBlock->end.load(std::memory_order_relaxed) != Block::kOpen;
        if (!behind && !gathered)
            m_wake.wait_for(lock, kGathering, [this] { return m_stop || m_endWhenEmpty; });
        if (!m_stop)
            return true;
    }
    m_running = false;
    return false;
}

void NotificationQueue::Run()
{
    YieldToRunningThreadsOnWaking();
    while (WaitForRound())
        DeliverPublished();
}

void NotificationQueue::MoveToNextBlock()
{
    Block* done = m_readBlock;
    m_readBlock = done->next.load(std::memory_order_relaxed);
    m_readAt = 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keptBlocks.emplace_back(done);
}

void NotificationQueue::DeliverPublished()
{
    const uint64_t published = m_published.load(std::memory_order_acquire);
    while (m_delivered != published) {
        if (m_stop.load(std::memory_order_relaxed))
            return;
        // The writer said where the block ends (after linking the next) before it published a change beyond it.
        if (m_readAt == m_readBlock->end.load(std::memory_order_acquire)) {
            MoveToNextBlock();
            continue;
        }
        const unsigned char* begin = m_readBlock->bytes.get();
        m_readAt = static_cast<size_t>(UnpackChangeAt(begin + m_readAt, m_change) - begin);
        ++m_delivered;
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
