#include "Platform/Palindo/TicketPaths.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace Palindo {

namespace TicketPathTable {
std::atomic<const std::string*> g_chunks[kMaxChunks] {};
} // namespace TicketPathTable

namespace {

// Numbers are handed out under a lock; names are read through TicketPathName without one.
class PathTable {
public:
    uint32_t Intern(std::string_view path)
    {
        using namespace TicketPathTable;
        {
            std::shared_lock<std::shared_mutex> lock(m_mutex);
            const auto found = m_ids.find(path);
            if (found != m_ids.end())
                return found->second;
        }
        std::unique_lock<std::shared_mutex> lock(m_mutex);
        const auto found = m_ids.find(path);
        if (found != m_ids.end())
            return found->second;
        const uint32_t id = m_count;
        const uint32_t chunk = id >> kChunkBits;
        if (chunk >= kMaxChunks)
            return kNoTicketPath;
        if (m_chunk == nullptr || (id & (kChunkSize - 1)) == 0) {
            m_chunk = new std::string[kChunkSize];
            g_chunks[chunk].store(m_chunk, std::memory_order_release);
        }
        std::string& name = m_chunk[id & (kChunkSize - 1)];
        name.assign(path.data(), path.size());
        m_ids.emplace(std::string_view(name), id);
        ++m_count;
        return id;
    }

private:
    std::shared_mutex m_mutex;
    std::unordered_map<std::string_view, uint32_t> m_ids; // views of the names in the chunks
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

} // namespace Palindo
