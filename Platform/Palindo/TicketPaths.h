// The value paths of every ticket of the process, each kept once: tickets hold a small number per path.
// Jobs, presets and printers share most of their paths, so a path costs its bytes once for all tickets.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace Palindo {

constexpr uint32_t kNoTicketPath = UINT32_MAX;

// The number of `path`, given to it the first time it is seen; kNoTicketPath when the table is full.
// Safe to call from any thread.
uint32_t InternTicketPath(std::string_view path);
// The number of `path` when it was ever interned, else kNoTicketPath. Takes no lock.
uint32_t FindTicketPath(std::string_view path);
// How many paths were interned so far: numbers 0 to this one less are valid.
uint32_t TicketPathCount();

namespace TicketPathTable {
constexpr uint32_t kChunkBits = 10;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kMaxChunks = 1u << 14; // 16 million paths
// The names by number in chunks that never move, so that a name is read without a lock: a number only reaches
// another thread through a ticket, which is handed over under a lock of its own.
extern std::atomic<const std::string*> g_chunks[kMaxChunks];
} // namespace TicketPathTable

// The path of a number InternTicketPath returned. The reference stays valid for the life of the process.
inline const std::string& TicketPathName(uint32_t id)
{
    using namespace TicketPathTable;
    return g_chunks[id >> kChunkBits].load(std::memory_order_acquire)[id & (kChunkSize - 1)];
}

} // namespace Palindo
