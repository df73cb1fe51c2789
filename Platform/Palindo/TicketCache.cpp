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

// Header: magic, version, a field kept zero, the size of what follows and its checksum. What follows: the path
// table, the entries, and their count. A change of the layout (of the header, the entries or a ticket's compact
// form) takes a new version.
constexpr char kMagic[8] = { 'Q', 'T', 'K', 'T', 'C', 'A', 'C', 'H' };
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderBytes = sizeof kMagic + 2 * sizeof(uint32_t) + 2 * sizeof(uint64_t);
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

constexpr uint64_t kChecksumMultiplier = 0xff51afd7ed558ccdULL;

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

bool IsTicketCacheTemporary(const std::string& name)
{
    return name == std::string(kTicketCacheName) + kTemporarySuffix;
}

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
    CacheChecksum sum;
    sum.Add(m_bytes.data() + kHeaderBytes, m_bytes.size() - kHeaderBytes);
    if (sum.Value() != checksum)
        return fail("fails its checksum");

    // The entry count closes the file: the entries were written before it was known.
    uint32_t entryCount = 0;
    if (m_bytes.size() < kHeaderBytes + sizeof entryCount)
        return fail("has no entries");
    std::memcpy(&entryCount, m_bytes.data() + m_bytes.size() - sizeof entryCount, sizeof entryCount);
    Cursor cursor(std::string_view(m_bytes).substr(kHeaderBytes, m_bytes.size() - kHeaderBytes - sizeof entryCount));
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

void CacheChecksum::AddBlock(const char* block)
{
    for (size_t lane = 0; lane < 4; ++lane) {
        uint64_t word;
        std::memcpy(&word, block + lane * 8, sizeof word);
        m_lanes[lane] = (m_lanes[lane] ^ word) * kChecksumMultiplier;
        m_lanes[lane] ^= m_lanes[lane] >> 29;
    }
}

void CacheChecksum::Add(const char* data, size_t size)
{
    m_total += size;
    if (m_pendingSize > 0) {
        const size_t take = std::min(size, sizeof m_pending - m_pendingSize);
        std::memcpy(m_pending + m_pendingSize, data, take);
        m_pendingSize += take;
        data += take;
        size -= take;
        if (m_pendingSize < sizeof m_pending)
            return;
        AddBlock(m_pending);
        m_pendingSize = 0;
    }
    for (; size >= sizeof m_pending; data += sizeof m_pending, size -= sizeof m_pending)
        AddBlock(data);
    std::memcpy(m_pending, data, size);
    m_pendingSize = size;
}

uint64_t CacheChecksum::Value() const
{
    uint64_t tail = 0;
    for (size_t at = 0; at < m_pendingSize; ++at)
        tail ^= static_cast<uint64_t>(static_cast<unsigned char>(m_pending[at])) << (8 * (at % 8));
    tail ^= static_cast<uint64_t>(m_pendingSize) << 56; // trailing zero bytes count
    uint64_t sum = (m_lanes[0] ^ tail ^ m_total) * kChecksumMultiplier;
    for (size_t lane = 1; lane < 4; ++lane)
        sum = ((sum ^ (sum >> 31)) + m_lanes[lane]) * kChecksumMultiplier;
    return sum ^ (sum >> 33);
}

TicketCacheWriter::TicketCacheWriter(std::string path)
    : m_path(std::move(path))
    , m_temporary(m_path + kTemporarySuffix)
{
    m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        m_error = "cannot create " + m_temporary + ": " + std::strerror(errno);
        return;
    }
    // Room for the header, written last, when the size and the checksum are known.
    m_pending.assign(kHeaderBytes, '\0');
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
    Append(m_pending, static_cast<uint32_t>(numbers.size()));
    for (size_t rank = 0; rank < numbers.size(); ++rank) {
        const std::string& name = TicketPathName(numbers[rank]);
        m_toCache[numbers[rank]] = static_cast<uint32_t>(rank);
        Append(m_pending, static_cast<uint32_t>(name.size()));
        m_pending.append(name);
    }
}

TicketCacheWriter::~TicketCacheWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_finished)
        ::unlink(m_temporary.c_str());
}

bool TicketCacheWriter::Add(const std::string& name, const FileIdentity& identity, const Ticket& ticket)
{
    if (!m_error.empty())
        return false;
    const size_t start = m_pending.size();
    Append(m_pending, static_cast<uint32_t>(name.size()));
    m_pending.append(name);
    Append(m_pending, identity.size);
    Append(m_pending, identity.inode);
    Append(m_pending, identity.mtimeNs);
    Append(m_pending, identity.ctimeNs);
    const size_t lengthAt = m_pending.size();
    Append(m_pending, uint32_t { 0 });
    if (!ticket.AppendCompact(m_pending, m_toCache) || m_pending.size() - lengthAt - sizeof(uint32_t) > UINT32_MAX) {
        m_pending.resize(start);
        return false;
    }
    const auto length = static_cast<uint32_t>(m_pending.size() - lengthAt - sizeof(uint32_t));
    std::memcpy(&m_pending[lengthAt], &length, sizeof length);
    ++m_count;
    return true;
}

void TicketCacheWriter::Put(const char* data, size_t size)
{
    while (size > 0 && m_error.empty()) {
        const ssize_t wrote = ::write(m_fd, data, size);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            m_error = "cannot write " + m_temporary + ": " + std::strerror(wrote < 0 ? errno : ENOSPC);
            return;
        }
        data += wrote;
        size -= static_cast<size_t>(wrote);
    }
}

void TicketCacheWriter::WritePending()
{
    if (!m_error.empty() || m_pending.empty())
        return;
    // The header's room is not part of what its checksum covers.
    const size_t skip = m_size == 0 ? kHeaderBytes : 0;
    m_checksum.Add(m_pending.data() + skip, m_pending.size() - skip);
    m_size += m_pending.size() - skip;
    Put(m_pending.data(), m_pending.size());
    m_pending.clear();
}

bool TicketCacheWriter::Finish(std::string& error)
{
    Append(m_pending, static_cast<uint32_t>(m_count));
    WritePending();
    std::string header(kMagic, sizeof kMagic);
    Append(header, kVersion);
    Append(header, uint32_t { 0 });
    Append(header, m_size);
    Append(header, m_checksum.Value());
    if (m_error.empty() && ::pwrite(m_fd, header.data(), header.size(), 0) != static_cast<ssize_t>(header.size()))
        m_error = "cannot write " + m_temporary + ": " + std::strerror(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (fd >= 0 && ::close(fd) != 0 && m_error.empty())
        m_error = "cannot write " + m_temporary + ": " + std::strerror(errno);
    if (m_error.empty() && ::rename(m_temporary.c_str(), m_path.c_str()) != 0)
        m_error = "cannot put " + m_path + " in place: " + std::strerror(errno);
    error = m_error;
    m_finished = m_error.empty();
    return m_finished;
}

} // namespace Palindo
