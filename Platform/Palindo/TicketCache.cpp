#include "Platform/Palindo/TicketCache.h"

#include "Platform/Palindo/TicketPaths.h"
#include "Platform/system/Descriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

namespace Palindo {

const char* const kTicketCacheName = "TicketCache.bin";

namespace {

// Header: magic, version, a field kept zero, the size of what follows and its checksum. A change of the layout
// (of the header, the entries or a ticket's compact form) takes a new version.
constexpr char kMagic[8] = { 'Q', 'T', 'K', 'T', 'C', 'A', 'C', 'H' };
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderBytes = sizeof kMagic + 2 * sizeof(uint32_t) + 2 * sizeof(uint64_t);
constexpr size_t kIdentityBytes = 4 * sizeof(uint64_t);
// File systems with nanosecond times take them from a clock that advances every few milliseconds; one that
// keeps whole seconds (its times end in zero nanoseconds) may round to two.
constexpr int64_t kFineTickNs = 50 * 1000 * 1000;
constexpr int64_t kCoarseTickNs = 2 * 1000 * 1000 * 1000LL;
constexpr const char* kTemporarySuffix = ".tmp";

template <typename T> void Append(std::string& out, T value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads values off the front of a byte range; every read fails once one ran past the end.
class Cursor {
public:
    explicit Cursor(std::string_view bytes)
        : m_rest(bytes)
    {
    }
    template <typename T> bool Read(T& value)
    {
        if (m_rest.size() < sizeof value)
            return false;
        std::memcpy(&value, m_rest.data(), sizeof value);
        m_rest.remove_prefix(sizeof value);
        return true;
    }
    bool Read(size_t size, std::string_view& bytes)
    {
        if (m_rest.size() < size)
            return false;
        bytes = m_rest.substr(0, size);
        m_rest.remove_prefix(size);
        return true;
    }
    bool Empty() const { return m_rest.empty(); }

private:
    std::string_view m_rest;
};

// A 64-bit checksum over four independent lanes, so that it keeps up with the write. It is meant to find damage
// (a torn write, a flipped bit), not to withstand a forger: a single changed word always changes it.
uint64_t Checksum(const char* data, size_t size)
{
    constexpr uint64_t kMultiplier = 0xff51afd7ed558ccdULL;
    uint64_t lanes[4]
        = { 0x9e3779b97f4a7c15ULL ^ size, 0xc2b2ae3d27d4eb4fULL, 0x165667b19e3779f9ULL, 0x27d4eb2f165667c5ULL };
    size_t at = 0;
    for (; at + 32 <= size; at += 32) {
        for (size_t lane = 0; lane < 4; ++lane) {
            uint64_t word;
            std::memcpy(&word, data + at + lane * 8, sizeof word);
            lanes[lane] = (lanes[lane] ^ word) * kMultiplier;
            lanes[lane] ^= lanes[lane] >> 29;
        }
    }
    uint64_t tail = 0;
    for (size_t shift = 0; at < size; ++at, shift += 8)
        tail ^= static_cast<uint64_t>(static_cast<unsigned char>(data[at])) << (shift % 64);
    uint64_t sum = (lanes[0] ^ tail) * kMultiplier;
    for (size_t lane = 1; lane < 4; ++lane)
        sum = ((sum ^ (sum >> 31)) + lanes[lane]) * kMultiplier;
    return sum ^ (sum >> 33);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error)
{
    Platform::Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.Get() < 0) {
        if (errno != ENOENT)
            error = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat info { };
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "is not a regular file";
        return false;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd.Get(), &bytes[done], bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error = got < 0 ? std::string("cannot be read: ") + std::strerror(errno) : "became shorter while read";
            return false;
        }
        done += static_cast<size_t>(got);
    }
    return true;
}

bool ReadIdentity(Cursor& cursor, FileIdentity& identity)
{
    return cursor.Read(identity.size) && cursor.Read(identity.inode) && cursor.Read(identity.mtimeNs)
        && cursor.Read(identity.ctimeNs);
}

} // namespace

bool IdentityOfFile(const std::string& path, FileIdentity& identity)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    identity.size = static_cast<uint64_t>(info.st_size);
    identity.inode = static_cast<uint64_t>(info.st_ino);
    identity.mtimeNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    identity.ctimeNs = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec;
    return true;
}

int64_t WallClockNs()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

bool IsSettledIdentity(const FileIdentity& identity, int64_t seenNs)
{
    const int64_t tick = identity.ctimeNs % 1000000000LL == 0 ? kCoarseTickNs : kFineTickNs;
    return identity.ctimeNs < seenNs - tick;
}

bool TicketCacheReader::Open(const std::string& path, std::string& error)
{
    m_bytes.clear();
    m_fromCache.clear();
    m_rank.clear();
    m_entries.clear();
    error.clear();
    if (!ReadWholeFile(path, m_bytes, error))
        return false;
    const auto fail = [this, &error](const char* reason) {
        error = reason;
        m_entries.clear();
        return false;
    };
    Cursor header(m_bytes);
    std::string_view magic;
    uint32_t version = 0, reserved = 0;
    uint64_t size = 0, checksum = 0;
    if (!header.Read(sizeof kMagic, magic) || !header.Read(version) || !header.Read(reserved) || !header.Read(size)
        || !header.Read(checksum))
        return fail("is too short");
    if (magic != std::string_view(kMagic, sizeof kMagic))
        return fail("is not a ticket cache");
    if (version != kVersion)
        return fail("is of another version");
    if (reserved != 0 || size != m_bytes.size() - kHeaderBytes)
        return fail("has the wrong size");
    if (Checksum(m_bytes.data() + kHeaderBytes, m_bytes.size() - kHeaderBytes) != checksum)
        return fail("fails its checksum");

    Cursor cursor(std::string_view(m_bytes).substr(kHeaderBytes));
    uint32_t pathCount = 0;
    if (!cursor.Read(pathCount))
        return fail("has no path table");
    std::vector<std::string_view> names;
    for (uint32_t i = 0; i < pathCount; ++i) {
        uint32_t length = 0;
        std::string_view name;
        if (!cursor.Read(length) || !cursor.Read(length, name) || !IsValidTicketPath(name))
            return fail("has a damaged path table");
        names.push_back(name);
    }
    // Paths are listed once each, in bytewise order, which is the order of the tickets' own path lists.
    for (size_t i = 1; i < names.size(); ++i) {
        if (!(names[i - 1] < names[i]))
            return fail("has a damaged path table");
    }
    for (const std::string_view name : names) {
        const uint32_t number = InternTicketPath(name);
        if (number == kNoTicketPath)
            return fail("holds more paths than can be kept");
        m_fromCache.push_back(number);
    }
    m_rank.resize(names.size());
    std::iota(m_rank.begin(), m_rank.end(), 0u);

    uint32_t entryCount = 0;
    if (!cursor.Read(entryCount))
        return fail("has no entries");
    m_entries.reserve(entryCount);
    for (uint32_t i = 0; i < entryCount; ++i) {
        uint32_t nameLength = 0, ticketLength = 0;
        std::string_view name;
        Entry entry;
        if (!cursor.Read(nameLength) || !cursor.Read(nameLength, name) || !ReadIdentity(cursor, entry.identity)
            || !cursor.Read(ticketLength) || !cursor.Read(ticketLength, entry.ticket))
            return fail("has a damaged entry");
        if (!m_entries.emplace(name, entry).second)
            return fail("lists a file twice");
    }
    if (!cursor.Empty())
        return fail("has bytes after its entries");
    return true;
}

bool TicketCacheReader::Take(
    const std::string& name, const FileIdentity& identity, Ticket& ticket, Ticket::PathOrder& order) const
{
    const auto found = m_entries.find(name);
    if (found == m_entries.end() || found->second.identity != identity)
        return false;
    std::string_view bytes = found->second.ticket;
    if (!ticket.ReadCompact(bytes, m_fromCache, m_rank, order) || !bytes.empty()) {
        ticket.Clear();
        return false;
    }
    return true;
}

TicketCacheWriter::TicketCacheWriter()
{
    // Every path of the process, in bytewise order: a ticket's path list then maps to ascending cache numbers.
    const uint32_t count = TicketPathCount();
    std::vector<uint32_t> numbers;
    numbers.reserve(count);
    for (uint32_t number = 0; number < count; ++number) {
        if (IsValidTicketPath(TicketPathName(number)))
            numbers.push_back(number);
    }
    std::sort(
        numbers.begin(), numbers.end(), [](uint32_t a, uint32_t b) { return TicketPathName(a) < TicketPathName(b); });
    m_toCache.assign(count, kNoTicketPath);
    Append(m_paths, static_cast<uint32_t>(numbers.size()));
    for (size_t rank = 0; rank < numbers.size(); ++rank) {
        const std::string& name = TicketPathName(numbers[rank]);
        m_toCache[numbers[rank]] = static_cast<uint32_t>(rank);
        Append(m_paths, static_cast<uint32_t>(name.size()));
        m_paths.append(name);
    }
}

bool TicketCacheWriter::Add(const std::string& name, const FileIdentity& identity, const Ticket& ticket)
{
    const size_t start = m_entries.size();
    Append(m_entries, static_cast<uint32_t>(name.size()));
    m_entries.append(name);
    Append(m_entries, identity.size);
    Append(m_entries, identity.inode);
    Append(m_entries, identity.mtimeNs);
    Append(m_entries, identity.ctimeNs);
    const size_t lengthAt = m_entries.size();
    Append(m_entries, uint32_t { 0 });
    if (!ticket.AppendCompact(m_entries, m_toCache) || m_entries.size() - lengthAt - sizeof(uint32_t) > UINT32_MAX) {
        m_entries.resize(start);
        return false;
    }
    const auto length = static_cast<uint32_t>(m_entries.size() - lengthAt - sizeof(uint32_t));
    std::memcpy(&m_entries[lengthAt], &length, sizeof length);
    ++m_count;
    return true;
}

bool TicketCacheWriter::Write(const std::string& path, std::string& error)
{
    std::string body;
    body.reserve(m_paths.size() + sizeof(uint32_t) + m_entries.size());
    body.append(m_paths);
    Append(body, static_cast<uint32_t>(m_count));
    body.append(m_entries);
    std::string header(kMagic, sizeof kMagic);
    Append(header, kVersion);
    Append(header, uint32_t { 0 });
    Append(header, static_cast<uint64_t>(body.size()));
    Append(header, Checksum(body.data(), body.size()));

    const std::string temporary = path + kTemporarySuffix;
    Platform::Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.Get() < 0) {
        error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    for (const std::string* part : { &header, &body }) {
        size_t done = 0;
        while (done < part->size()) {
            const ssize_t wrote = ::write(fd.Get(), part->data() + done, part->size() - done);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0) {
                error = "cannot write " + temporary + ": " + std::strerror(wrote < 0 ? errno : ENOSPC);
                ::unlink(temporary.c_str());
                return false;
            }
            done += static_cast<size_t>(wrote);
        }
    }
    if (!fd.Close() || ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot put " + path + " in place: " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace Palindo
