// A cache of the parsed ticket files, so that a start reads one file instead of parsing every ticket: for each
// ticket file its name, its identity as the file system reports it, and the ticket in a compact form. The files
// stay what counts: an entry is only taken for a file whose identity is still the same, and a cache that is
// missing, of another version or damaged is not used at all.
#pragma once

#include "Platform/Palindo/Ticket.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Palindo {

// The cache's file name in the tickets folder; neither a ticket file's nor a change log's name.
extern const char* const kTicketCacheName;
// The name of the temporary file a cache write leaves behind when it is cut off.
bool IsTicketCacheTemporary(const std::string& name);

// What tells one state of a file from another: a change of contents changes the change time (ctime), which no
// program can set back, and a file put in place by a rename has another inode.
struct FileIdentity {
    uint64_t size = 0;
    uint64_t inode = 0;
    int64_t mtimeNs = 0;
    int64_t ctimeNs = 0;
    bool operator==(const FileIdentity& other) const
    {
        return size == other.size && inode == other.inode && mtimeNs == other.mtimeNs && ctimeNs == other.ctimeNs;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// The identity of a regular file; false for anything else or a file that is not there.
bool IdentityOfFile(const std::string& path, FileIdentity& identity);

// The wall clock in nanoseconds, the clock file times are taken from.
int64_t WallClockNs();

// True when the identity was seen at `seenNs` long enough after the file's last change that a later change
// cannot carry the same change time: file times are taken from a clock that advances in ticks, so a change
// within the tick of the one before could leave every field as it was.
bool IsSettledIdentity(const FileIdentity& identity, int64_t seenNs);

// Reads a cache file and hands out its entries; Take may be called from several threads at once.
class TicketCacheReader {
public:
    // False with the reason when the cache cannot be used; a missing file gives an empty reason.
    bool Open(const std::string& path, std::string& error);
    // The cached ticket of the file `name` when the entry's identity is `identity`. `order` is the caller's
    // (one per thread), so that tickets with the same paths share their path order.
    bool Take(const std::string& name, const FileIdentity& identity, Ticket& ticket, Ticket::PathOrder& order) const;
    size_t EntryCount() const { return m_entries.size(); }

private:
    struct Entry {
        FileIdentity identity;
        std::string_view ticket;
    };
    std::string m_bytes;
    std::vector<uint32_t> m_fromCache; // the cache's path numbers to this process's
    std::vector<uint32_t> m_rank; // each cache path's place in bytewise order
    std::unordered_map<std::string_view, Entry> m_entries;
};

// A checksum of 64 bits over bytes given in pieces. It is meant to find damage (a torn write, a flipped bit),
// not to withstand a forger: any one changed word changes it.
class CacheChecksum {
public:
    void Add(const char* data, size_t size);
    uint64_t Value() const;

private:
    void AddBlock(const char* block);
    uint64_t m_lanes[4]
        = { 0x9e3779b97f4a7c15ULL, 0xc2b2ae3d27d4eb4fULL, 0x165667b19e3779f9ULL, 0x27d4eb2f165667c5ULL };
    char m_pending[32] = {};
    size_t m_pendingSize = 0;
    uint64_t m_total = 0;
};

// Writes a cache file as it goes, a group of tickets at a time, to a temporary file that Finish renames into
// place: the cache is never held whole in memory, and a cache that is not finished never replaces the last one.
class TicketCacheWriter {
public:
    explicit TicketCacheWriter(std::string path);
    ~TicketCacheWriter(); // removes the temporary file when not finished
    TicketCacheWriter(const TicketCacheWriter&) = delete;
    TicketCacheWriter& operator=(const TicketCacheWriter&) = delete;

    // False (nothing added) for a ticket that cannot be kept in the cache.
    bool Add(const std::string& name, const FileIdentity& identity, const Ticket& ticket);
    // Writes what was added so far; call it outside locks, between groups.
    void WritePending();
    // False with the reason when anything could not be written; the old cache then stays.
    bool Finish(std::string& error);
    size_t EntryCount() const { return m_count; }

private:
    void Put(const char* data, size_t size);

    std::string m_path;
    std::string m_temporary;
    int m_fd = -1;
    std::string m_error;
    bool m_finished = false;
    std::vector<uint32_t> m_toCache;
    std::string m_pending;
    CacheChecksum m_checksum;
    uint64_t m_size = 0;
    size_t m_count = 0;
};

} // namespace Palindo
