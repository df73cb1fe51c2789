#include "Platform/Palindo/TicketPaths.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Palindo {

namespace TicketPathTable {
std::atomic<const std::string*> g_chunks[kMaxChunks] {};
} // namespace TicketPathTable

namespace {

// An open-addressed table from a path's hash to its number, read without a lock. Each entry holds the upper
// half of the hash (never zero) and the number; zero marks a free entry. New names are added under the
// table's mutex; a full table is copied into one twice its size, which then replaces it for new readers.
// Replaced tables are kept: a reader may still be probing one.
struct HashTable {
    explicit HashTable(size_t size)
        : mask(size - 1)
        , entries(new std::atomic<uint64_t>[size])
    {
        for (size_t i = 0; i < size; ++i)
            entries[i].store(0, std::memory_order_relaxed);
    }

    const size_t mask;
    std::unique_ptr<std::atomic<uint64_t>[]> entries;
};

uint64_t Entry(size_t hash, uint32_t id)
{
    const uint64_t tag = (static_cast<uint64_t>(hash) >> 32) | 1u;
    return tag << 32 | id;
}

class PathTable {
public:
    PathTable() { m_current.store(NewTable(1024), std::memory_order_release); }

    uint32_t Find(std::string_view path) const
    {
        const size_t hash = std::hash<std::string_view>()(path);
        const HashTable* table = m_current.load(std::memory_order_acquire);
        const uint64_t tag = Entry(hash, 0) >> 32;
        for (size_t i = hash & table->mask;; i = (i + 1) & table->mask) {
            const uint64_t entry = table->entries[i].load(std::memory_order_acquire);
            if (entry == 0)
                return kNoTicketPath;
            const auto id = static_cast<uint32_t>(entry);
            if ((entry >> 32) == tag && TicketPathName(id) == path)
                return id;
        }
    }

    uint32_t Count()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_count;
    }

    uint32_t Intern(std::string_view path)
    {
        using namespace TicketPathTable;
        const uint32_t known = Find(path);
        if (known != kNoTicketPath)
            return known;
        std::lock_guard<std::mutex> lock(m_mutex);
        const uint32_t raced = Find(path);
        if (raced != kNoTicketPath)
            return raced;
        const uint32_t id = m_count;
        const uint32_t chunk = id >> kChunkBits;
        if (chunk >= kMaxChunks)
            return kNoTicketPath;
        if ((id & (kChunkSize - 1)) == 0) {
            m_chunk = new std::string[kChunkSize];
            g_chunks[chunk].store(m_chunk, std::memory_order_release);
        }
        m_chunk[id & (kChunkSize - 1)].assign(path.data(), path.size());
        ++m_count;
        HashTable* table = m_tables.back().get();
        if (static_cast<size_t>(m_count) * 2 > table->mask + 1)
            table = Grow(*table);
        Insert(*table, std::hash<std::string_view>()(path), id);
        return id;
    }

private:
    static void Insert(HashTable& table, size_t hash, uint32_t id)
    {
        size_t i = hash & table.mask;
        while (table.entries[i].load(std::memory_order_relaxed) != 0)
            i = (i + 1) & table.mask;
        table.entries[i].store(Entry(hash, id), std::memory_order_release);
    }

    HashTable* NewTable(size_t size)
    {
        m_tables.push_back(std::make_unique<HashTable>(size));
        return m_tables.back().get();
    }

    HashTable* Grow(const HashTable& old)
    {
        HashTable* table = NewTable((old.mask + 1) * 2);
        for (uint32_t id = 0; id + 1 < m_count; ++id)
            Insert(*table, std::hash<std::string_view>()(TicketPathName(id)), id);
        m_current.store(table, std::memory_order_release);
        return table;
    }

    std::mutex m_mutex;
    std::vector<std::unique_ptr<HashTable>> m_tables; // the last one is current
    std::atomic<const HashTable*> m_current { nullptr };
    uint32_t m_count = 0;
    std::string* m_chunk = nullptr; // the chunk new names go to
};

// Never destroyed: tickets of static objects may still be read while the process ends.
PathTable& Table()
{
    static PathTable* table = new PathTable;
    return *table;
}

} // namespace

uint32_t InternTicketPath(std::string_view path)
{
    return Table().Intern(path);
}

uint32_t FindTicketPath(std::string_view path)
{
    return Table().Find(path);
}

uint32_t TicketPathCount()
{
    return Table().Count();
}

} // namespace Palindo
