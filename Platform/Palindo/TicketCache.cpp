/*
 * Keeps many tickets, each with the name and identity of its file, in one checksummed file so that
 * they can be loaded without reading each ticket file. The writer gathers a path table and entries
 * in memory, flushes them to a temporary file, and Finish adds the count and header and renames it
 * into place. The reader goes Open, NextPiece until it returns false, Decode for each entry, then
 * Finish. Pieces are cut under a lock, while decoding takes none. Decoded tickets count only once
 * Finish succeeds, since the checksum is compared there. Path numbers differ between processes, so
 * the file stores positions in its own sorted path table.
 */
#include "Platform/Palindo/TicketCache.h"

#include "Platform/Palindo/TicketPaths.h"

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

// IsTicketCacheTemporary builds the temporary name from this one, so it recognises leftovers only
// of a cache written under this name.
const char* const kTicketCacheName = "TicketCache.bin";

namespace {

// Header: magic, version, a field kept zero, the size of what follows and its checksum. What follows: the path
// table, the entries, and their count. A change of the layout (of the header, the entries or a ticket's compact
// form) takes a new version.
constexpr char kMagic[8] = { 'Q', 'T', 'K', 'T', 'C', 'A', 'C', 'H' };
constexpr uint32_t kVersion = 1;
// 8 + 2 * 4 + 2 * 8 = 32 bytes. The fields are appended one by one, so no struct padding comes
// into it.
constexpr size_t kHeaderBytes = sizeof kMagic + 2 * sizeof(uint32_t) + 2 * sizeof(uint64_t);
// File systems with nanosecond times take them from a clock that advances every few milliseconds; one that
// keeps whole seconds (its times end in zero nanoseconds) may round to two.
constexpr int64_t kFineTickNs = 50 * 1000 * 1000;
constexpr int64_t kCoarseTickNs = 2 * 1000 * 1000 * 1000LL;
constexpr const char* kTemporarySuffix = ".tmp";

// Writes the raw bytes in the machine's own byte order. The argument's type decides the width in
// the file, which is why callers cast to a fixed-size type first.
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
        // A read that does not fit leaves both the value and the position as they were.
        if (m_rest.size() < sizeof value)
            return false;
        // Copied rather than cast, because names of arbitrary length leave the numbers unaligned.
        std::memcpy(&value, m_rest.data(), sizeof value);
        m_rest.remove_prefix(sizeof value);
        return true;
    }
    bool Read(size_t size, std::string_view& bytes)
    {
        if (m_rest.size() < size)
            return false;
        // The view points into the caller's buffer and is valid only as long as that buffer is
        // unchanged.
        bytes = m_rest.substr(0, size);
        m_rest.remove_prefix(size);
        return true;
    }
    bool Empty() const { return m_rest.empty(); }

private:
    std::string_view m_rest;
};

// Odd, so multiplying modulo 2^64 maps different words to different results. Writer and reader
// must use the same value; changing it makes existing caches fail their checksum.
constexpr uint64_t kChecksumMultiplier = 0xff51afd7ed558ccdULL;

// Reads `size` bytes at `offset` into `out`; false when the file ends before them or cannot be read.
bool ReadAt(int fd, char* out, size_t size, uint64_t offset)
{
    size_t done = 0;
    while (done < size) {
        // pread may deliver less than asked, so the loop goes on from what has arrived. It uses
        // its own offset and leaves the descriptor's position alone.
        const ssize_t got = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// The bytes one entry takes at the front of `bytes` (name, identity, ticket, each length before its bytes), 0 when
// they are not all there yet; `needed` is then what is known to be needed.
size_t EntryBytes(std::string_view bytes, uint64_t& needed)
{
    // Must equal what ReadIdentity reads and TicketCacheWriter::Add writes: four 8-byte fields, 32
    // bytes.
    constexpr size_t kIdentityBytes = 2 * sizeof(uint64_t) + 2 * sizeof(int64_t);
    uint32_t nameLength = 0, ticketLength = 0;
    needed = sizeof nameLength;
    if (bytes.size() < needed)
        return 0;
    std::memcpy(&nameLength, bytes.data(), sizeof nameLength);
    // Computed in 64 bits so that a damaged name length near 2^32 cannot wrap. For a 10-byte name
    // the ticket length is at 4 + 10 + 32 = 46; with a 100-byte ticket the entry takes 46 + 4 +
    // 100 = 150 bytes.
    const uint64_t ticketLengthAt = uint64_t { sizeof nameLength } + nameLength + kIdentityBytes;
    needed = ticketLengthAt + sizeof ticketLength;
    if (bytes.size() < needed)
        return 0;
    std::memcpy(&ticketLength, bytes.data() + ticketLengthAt, sizeof ticketLength);
    needed += ticketLength;
    // Even an entry with an empty name and ticket takes 40 bytes, so 0 can only mean incomplete.
    return bytes.size() < needed ? 0 : static_cast<size_t>(needed);
}

// How much a piece reads at once: small enough that the threads share even a few thousand tickets, large enough
// that handing pieces out costs nothing beside decoding them.
constexpr uint64_t kPieceBytes = 256 * 1024;

// The order of the fields is the file format and must match the order in TicketCacheWriter::Add.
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

namespace {

bool IdentityOfStat(int result, const struct stat& info, FileIdentity& identity)
{
    // Only regular files get an identity; on failure the caller's identity is left untouched.
    if (result != 0 || !S_ISREG(info.st_mode))
        return false;
    identity.size = static_cast<uint64_t>(info.st_size);
    identity.inode = static_cast<uint64_t>(info.st_ino);
    identity.mtimeNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    identity.ctimeNs = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000LL + info.st_ctim.tv_nsec;
    return true;
}

} // namespace

bool IdentityOfFile(const std::string& path, FileIdentity& identity)
{
    struct stat info { };
    const int result = ::stat(path.c_str(), &info);
    return IdentityOfStat(result, info, identity);
}

bool IdentityOfFileAt(int folder, const std::string& name, FileIdentity& identity)
{
    struct stat info { };
    // A relative name is looked up in the folder open as `folder`. Flags of 0 follow symbolic
    // links, as stat does in IdentityOfFile, so both give the same identity for one file.
    const int result = ::fstatat(folder, name.c_str(), &info, 0);
    return IdentityOfStat(result, info, identity);
}

int64_t WallClockNs()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A file changed twice within one clock tick can show the same times for both contents, so an
// identity is relied on only when its change time lies more than a tick before it was seen. A
// ctime of exactly 10 s is taken as coarse and settles after 12 s; one of 10.5 s settles after
// 10.55 s. The ctime is used because programs can set the mtime at will.
bool IsSettledIdentity(const FileIdentity& identity, int64_t seenNs)
{
    const int64_t tick = identity.ctimeNs % 1000000000LL == 0 ? kCoarseTickNs : kFineTickNs;
    return identity.ctimeNs < seenNs - tick;
}

TicketCacheReader::~TicketCacheReader()
{
    // Finish sets the descriptor to -1, so this closes it only when reading was given up earlier.
    if (m_fd >= 0)
        ::close(m_fd);
}

void TicketCacheReader::Fail(const char* reason)
{
    // The first reason is kept: callers such as NextPiece report a general one after ReadMore has
    // already given the precise one.
    if (m_error.empty())
        m_error = reason;
}

// Appends the next `size` bytes of the file to `into`, adding them to the checksum.
bool TicketCacheReader::ReadMore(std::string& into, uint64_t size)
{
    if (!m_error.empty())
        return false;
    // m_unread leaves out the closing entry count, so a length that would reach into it is refused
    // before any memory is taken for it.
    if (size > m_unread) {
        Fail("has a damaged entry");
        return false;
    }
    const size_t start = into.size();
    into.resize(start + static_cast<size_t>(size));
    if (!ReadAt(m_fd, &into[start], static_cast<size_t>(size), m_offset)) {
        into.resize(start);
        Fail("became shorter while read");
        return false;
    }
    // The checksum depends on the order of the bytes, so reads must follow the file from front to
    // back; NextPiece holds the lock for this reason.
    m_checksum.Add(into.data() + start, static_cast<size_t>(size));
    m_offset += size;
    m_unread -= size;
    return true;
}

// Reads the path table, leaving what was read after it in `rest`.
bool TicketCacheReader::ReadPathTable(std::string& rest)
{
    std::string bytes;
    size_t at = 0;
    // Makes `size` bytes from `at` on available, reading a piece at least.
    const auto need = [this, &bytes, &at](uint64_t size) {
        const uint64_t have = bytes.size() - at;
        if (have >= size)
            return true;
        // Checked first, so that capping the read at m_unread below cannot yield less than was
        // asked for.
        if (size - have > m_unread) {
            Fail("has a damaged path table");
            return false;
        }
        return ReadMore(bytes, std::min(m_unread, std::max(size - have, kPieceBytes)));
    };
    uint32_t pathCount = 0;
    if (!need(sizeof pathCount)) {
        Fail("has no path table");
        return false;
    }
    std::memcpy(&pathCount, bytes.data(), sizeof pathCount);
    at += sizeof pathCount;
    std::string_view previous;
    for (uint32_t i = 0; i < pathCount; ++i) {
        uint32_t length = 0;
        if (!need(sizeof length))
            return false;
        std::memcpy(&length, bytes.data() + at, sizeof length);
        at += sizeof length;
        if (!need(length))
            return false;
        const std::string_view name(bytes.data() + at, length);
        at += length;
        // Paths are listed once each, in bytewise order, which is the order of the tickets' own path lists.
        if (!IsValidTicketPath(name) || (i > 0 && !(previous < name))) {
            Fail("has a damaged path table");
            return false;
        }
        // The path gets a number in this process, which may differ from the one it had in the
        // process that wrote the cache.
        const uint32_t number = InternTicketPath(name);
        if (number == kNoTicketPath) {
            Fail("holds more paths than can be kept");
            return false;
        }
        // The position in this vector is the cache's number. If the table lists "A" and "B",
        // numbered 7 and 3 here, the vector is {7, 3} and cache number 1 means path 3.
        m_fromCache.push_back(number);
        // Viewed in the process's path table and not in `bytes`, which may move when need() reads
        // more.
        previous = TicketPathName(number);
    }
    // The table was just checked to be in ascending order, so each cache number is its own rank.
    m_rank.resize(m_fromCache.size());
    std::iota(m_rank.begin(), m_rank.end(), 0u);
    // The last read usually reaches into the entries. Those bytes are already in the checksum, so
    // they are handed on rather than read again.
    rest.assign(bytes, at, std::string::npos);
    return true;
}

// A missing file returns false with an empty error, which lets the caller tell "no cache yet" from
// a cache that cannot be used.
bool TicketCacheReader::Open(const std::string& path, std::string& error)
{
    error.clear();
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and the checks below use
    // the open descriptor, so they concern the very file that is read.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (m_fd < 0) {
        if (errno != ENOENT)
            error = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat info { };
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "is not a regular file";
        return false;
    }
    m_fileSize = static_cast<uint64_t>(info.st_size);
    char header[kHeaderBytes];
    if (m_fileSize < kHeaderBytes || !ReadAt(m_fd, header, sizeof header, 0)) {
        error = "is too short";
        return false;
    }
    Cursor cursor(std::string_view(header, sizeof header));
    std::string_view magic;
    uint32_t version = 0, reserved = 0;
    uint64_t size = 0;
    // These reads cannot fail, as their sizes add up to exactly kHeaderBytes.
    cursor.Read(sizeof kMagic, magic);
    cursor.Read(version);
    cursor.Read(reserved);
    cursor.Read(size);
    cursor.Read(m_expectedChecksum);
    if (magic != std::string_view(kMagic, sizeof kMagic))
        error = "is not a ticket cache";
    else if (version != kVersion)
        error = "is of another version";
    else if (reserved != 0 || size != m_fileSize - kHeaderBytes)
        error = "has the wrong size";
    else if (size < sizeof(uint32_t))
        error = "has no entries"; // the entry count closes the file
    if (!error.empty())
        return false;
    m_offset = kHeaderBytes;
    // The closing count is held back so that it is not taken for the start of an entry. A file of
    // 1000 bytes has size 968 and 964 bytes to read here.
    m_unread = size - sizeof(uint32_t);
    if (!ReadPathTable(m_carry)) {
        error = m_error;
        return false;
    }
    return true;
}

// Returns false both at the end and after a failure; Finish tells which. The entries view
// piece.bytes, so the piece must stay unchanged while they are in use.
bool TicketCacheReader::NextPiece(Piece& piece)
{
    piece.entries.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_error.empty() || (m_carry.empty() && m_unread == 0))
        return false;
    piece.bytes.assign(m_carry);
    m_carry.clear();
    // At least a piece, and at least one whole entry.
    uint64_t needed = 0;
    if (piece.bytes.size() < kPieceBytes && !ReadMore(piece.bytes, std::min(m_unread, kPieceBytes - piece.bytes.size())))
        return false;
    while (EntryBytes(piece.bytes, needed) == 0) {
        // Goes round again for an entry larger than a piece, `needed` growing as its lengths
        // become readable. With nothing left unread, ReadMore adds nothing and the second test
        // ends the loop.
        if (!ReadMore(piece.bytes, std::min(m_unread, std::max(needed - piece.bytes.size(), kPieceBytes)))
            || (m_unread == 0 && EntryBytes(piece.bytes, needed) == 0)) {
            Fail("has a damaged entry");
            return false;
        }
    }
    std::vector<size_t> starts;
    size_t at = 0;
    for (size_t size; (size = EntryBytes(std::string_view(piece.bytes).substr(at), needed)) != 0; at += size)
        starts.push_back(at);
    // The start of an entry cut off by the piece's end goes to the next piece. If the last whole
    // entry ends at 262000 of 262144 bytes, 144 are carried over.
    m_carry.assign(piece.bytes, at, std::string::npos);
    piece.bytes.resize(at);
    // Views are made only now that piece.bytes has its final content. EntryBytes has measured each
    // entry, so these reads cannot run short.
    for (const size_t start : starts) {
        Cursor cursor(std::string_view(piece.bytes).substr(start));
        uint32_t nameLength = 0, ticketLength = 0;
        Entry entry;
        cursor.Read(nameLength);
        cursor.Read(nameLength, entry.name);
        ReadIdentity(cursor, entry.identity);
        cursor.Read(ticketLength);
        cursor.Read(ticketLength, entry.ticket);
        piece.entries.push_back(entry);
    }
    m_handedOut += starts.size();
    return true;
}

// Uses only the tables Open filled, so threads can decode side by side, each with its own ticket
// and layout. Bytes left over after the ticket count as damage too.
bool TicketCacheReader::Decode(std::string_view bytes, Ticket& ticket, Ticket::SharedLayout& layout) const
{
    if (!ticket.ReadCompact(bytes, m_fromCache, m_rank, layout) || !bytes.empty()) {
        ticket.Clear();
        return false;
    }
    return true;
}

// To be called once NextPiece has returned false: entries not yet handed out are reported as
// damage.
bool TicketCacheReader::Finish(std::string& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_error.empty() && (m_unread != 0 || !m_carry.empty()))
        Fail("has a damaged entry");
    // The entry count closes the file: the entries were written before it was known.
    std::string tail;
    if (m_error.empty()) {
        // Releases the four bytes Open held back. They pass through ReadMore because the checksum
        // covers them as well.
        m_unread = sizeof(uint32_t);
        ReadMore(tail, sizeof(uint32_t));
    }
    if (m_error.empty() && m_checksum.Value() != m_expectedChecksum)
        Fail("fails its checksum");
    uint32_t entryCount = 0;
    if (m_error.empty()) {
        std::memcpy(&entryCount, tail.data(), sizeof entryCount);
        if (entryCount != m_handedOut)
            Fail("has the wrong entry count");
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    error = m_error;
    return m_error.empty();
}

void CacheChecksum::AddBlock(const char* block)
{
    for (size_t lane = 0; lane < 4; ++lane) {
        uint64_t word;
        std::memcpy(&word, block + lane * 8, sizeof word);
        m_lanes[lane] = (m_lanes[lane] ^ word) * kChecksumMultiplier;
        // Multiplication carries changes only towards higher bits; the shift brings them back down
        // before the next word.
        m_lanes[lane] ^= m_lanes[lane] >> 29;
    }
}

// The result depends on the bytes alone and not on how they are split over calls, since an
// unfinished block waits in m_pending. This is needed because writer and reader cut the same
// stream at different places.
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
    // Bytes eight apart share a position in the tail word and are combined by exclusive or.
    for (size_t at = 0; at < m_pendingSize; ++at)
        tail ^= static_cast<uint64_t>(static_cast<unsigned char>(m_pending[at])) << (8 * (at % 8));
    tail ^= static_cast<uint64_t>(m_pendingSize) << 56; // trailing zero bytes count
    uint64_t sum = (m_lanes[0] ^ tail ^ m_total) * kChecksumMultiplier;
    // The sum is shifted and multiplied between lanes, so the lanes' order matters.
    for (size_t lane = 1; lane < 4; ++lane)
        sum = ((sum ^ (sum >> 31)) + m_lanes[lane]) * kChecksumMultiplier;
    return sum ^ (sum >> 33);
}

TicketCacheWriter::TicketCacheWriter(std::string path)
    : m_path(std::move(path))
    , m_temporary(m_path + kTemporarySuffix)
{
    // The temporary lies beside the target so that the rename in Finish stays within one folder.
    // O_TRUNC empties a leftover from an interrupted run.
    m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        m_error = "cannot create " + m_temporary + ": " + std::strerror(errno);
        return;
    }
    // Room for the header, written last, when the size and the checksum are known.
    m_pending.assign(kHeaderBytes, '\0');
    // Every path of the process, in bytewise order: a ticket's path list then maps to ascending cache numbers.
    const uint32_t count = TicketPathCount();
    // Paths that get a number after this point have no place in the table, and Add refuses a
    // ticket using one. Load the tickets before making the writer.
    std::vector<uint32_t> numbers;
    numbers.reserve(count);
    for (uint32_t number = 0; number < count; ++number) {
        // Left out because the reader rejects the whole cache for one path that is not valid.
        if (IsValidTicketPath(TicketPathName(number)))
            numbers.push_back(number);
    }
    std::sort(
        numbers.begin(), numbers.end(), [](uint32_t a, uint32_t b) { return TicketPathName(a) < TicketPathName(b); });
    m_toCache.assign(count, kNoTicketPath);
    Append(m_pending, static_cast<uint32_t>(numbers.size()));
    for (size_t rank = 0; rank < numbers.size(); ++rank) {
        const std::string& name = TicketPathName(numbers[rank]);
        // If number 0 is "B" and number 1 is "A", the sorted list is {1, 0}, so path 1 becomes
        // cache number 0 and path 0 becomes 1.
        m_toCache[numbers[rank]] = static_cast<uint32_t>(rank);
        Append(m_pending, static_cast<uint32_t>(name.size()));
        m_pending.append(name);
    }
}

TicketCacheWriter::~TicketCacheWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Also reached after a Finish that failed, so no partial file is left behind.
    if (!m_finished)
        ::unlink(m_temporary.c_str());
}

// Only gathers the entry in memory; WritePending takes it to the file. False without an error set
// means just this ticket cannot be kept, and further ones may still be added.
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
    // Holds the place of the ticket's length, which is known only after the ticket has been
    // appended.
    Append(m_pending, uint32_t { 0 });
    if (!ticket.AppendCompact(m_pending, m_toCache) || m_pending.size() - lengthAt - sizeof(uint32_t) > UINT32_MAX) {
        // Takes back the half-written entry, keeping the bytes in step with m_count.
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
            // A write of zero bytes sets no errno, so it is reported as a full disk.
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
    // m_size counts what follows the header and is zero only at the first flush, because the path
    // count alone adds four bytes to it.
    m_checksum.Add(m_pending.data() + skip, m_pending.size() - skip);
    m_size += m_pending.size() - skip;
    Put(m_pending.data(), m_pending.size());
    m_pending.clear();
}

// The order matters: count, remaining data, header, close, rename. Until the header is written its
// room holds zeros, so a file cut short before then fails the magic test in Open.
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
    // Cleared before closing, so the destructor does not close the descriptor a second time.
    m_fd = -1;
    // Some file systems report a failed write only at close, so its result decides whether the
    // rename may happen.
    if (fd >= 0 && ::close(fd) != 0 && m_error.empty())
        m_error = "cannot write " + m_temporary + ": " + std::strerror(errno);
    // The rename replaces an older cache in one step; after any earlier error it is skipped and
    // the older cache stays.
    if (m_error.empty() && ::rename(m_temporary.c_str(), m_path.c_str()) != 0)
        m_error = "cannot put " + m_path + " in place: " + std::strerror(errno);
    error = m_error;
    m_finished = m_error.empty();
    return m_finished;
}

} // namespace Palindo
