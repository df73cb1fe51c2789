// A cache of the parsed ticket files, so that a start reads one file instead of parsing every ticket: for each
// ticket file its name, its identity as the file system reports it, and the ticket in a compact form. The files
// stay what counts: an entry is only taken for a file whose identity is still the same, and a cache that is
// missing, of another version or damaged is not used at all.
#pragma once

#include "Platform/Palindo/Ticket.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Palindo {

// The cache's file name in the tickets folder; neither a ticket file's nor a change log's name.
extern const char* const kTicketCacheName;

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

// Builds the contents of a cache file, then writes it through a temporary file and a rename.
class TicketCacheWriter {
public:
    TicketCacheWriter();
    // False (nothing added) for a ticket that cannot be kept in the cache.
    bool Add(const std::string& name, const FileIdentity& identity, const Ticket& ticket);
    bool Write(const std::string& path, std::string& error);
    size_t EntryCount() const { return m_count; }

private:
    std::vector<uint32_t> m_toCache;
    std::string m_paths;
    std::string m_entries;
    size_t m_count = 0;
};

} // namespace Palindo
