// A cache of the parsed ticket files, so that a start reads one file instead of parsing every ticket: for each
// ticket file its name, its identity as the file system reports it, and the ticket in a compact form. The files
// stay what counts: an entry is only taken for a file whose identity is still the same, and a cache that is
// missing, of another version or damaged is not used at all.
#pragma once

#include "Platform/Palindo/Ticket.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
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
// The same for the file `name` in the open folder `folder`, which spares looking the folder's path up again.
bool IdentityOfFileAt(int folder, const std::string& name, FileIdentity& identity);

// The wall clock in nanoseconds, the clock file times are taken from.
int64_t WallClockNs();

// True when the identity was seen at `seenNs` long enough after the file's last change that a later change
// cannot carry the same change time: file times are taken from a clock that advances in ticks, so a change
// within the tick of the one before could leave every field as it was.
bool IsSettledIdentity(const FileIdentity& identity, int64_t seenNs);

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

// Reads a cache file a piece at a time, so that it is never held whole in memory: Open reads the header and the
// path table, NextPiece hands out the entries that follow (to several threads at once), and Finish tells whether
// what was handed out may be used. The checksum covers the whole file, so it is only known at the end: until
// Finish returned true, every ticket decoded from a piece must be treated as not read. Bytes damaged on disk, or
// changed or cut off while read, then fail Finish; every byte is read into memory of the reader's own before it
// is looked at, so nothing done to the file meanwhile can fault the process.
class TicketCacheReader {
public:
    struct Entry {
        std::string_view name;
        FileIdentity identity;
        std::string_view ticket;
    };
    // Entries read together; the views point into `bytes`.
    struct Piece {
        std::string bytes;
        std::vector<Entry> entries;
    };

    TicketCacheReader() = default;
    ~TicketCacheReader();
    TicketCacheReader(const TicketCacheReader&) = delete;
    TicketCacheReader& operator=(const TicketCacheReader&) = delete;

    // False with the reason when the cache cannot be used; a missing file gives an empty reason.
    bool Open(const std::string& path, std::string& error);
    // The next entries in file order into `piece` (its room is reused); false at the end and once the file
    // turned out damaged. May be called from several threads at once.
    bool NextPiece(Piece& piece);
    // The ticket an entry's bytes hold. `layout` is the caller's (one per thread), so that tickets with the same
    // elements share their layout. False, with the ticket empty, for bytes that are not a ticket.
    bool Decode(std::string_view bytes, Ticket& ticket, Ticket::SharedLayout& layout) const;
    // After the last piece: true when the whole file was read and is what was written; else false with the
    // reason, and nothing handed out may be used.
    bool Finish(std::string& error);
    // The entries handed out so far.
    size_t EntryCount() const { return m_handedOut; }
    // The bytes of the file, for the caller's choice of threads.
    uint64_t FileSize() const { return m_fileSize; }

private:
    bool ReadMore(std::string& into, uint64_t size);
    bool ReadPathTable(std::string& rest);
    void Fail(const char* reason);

    int m_fd = -1;
    uint64_t m_fileSize = 0;
    std::vector<uint32_t> m_fromCache; // the cache's path numbers to this process's
    std::vector<uint32_t> m_rank; // each cache path's place in bytewise order
    std::mutex m_mutex; // guards what follows while pieces are handed out
    std::string m_carry; // bytes read after the last entry handed out
    uint64_t m_offset = 0; // where the next read starts
    uint64_t m_unread = 0; // bytes of the path table and the entries not yet read
    CacheChecksum m_checksum;
    uint64_t m_expectedChecksum = 0;
    size_t m_handedOut = 0;
    std::string m_error; // the first reason the file cannot be used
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
