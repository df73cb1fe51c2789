/*
 * Writes, reads and retires the logs that keep ticket changes until the ticket files hold them.
 * WriteChangeLog produces a closed log in one go, while ChangeLogAppender adds groups of records
 * to an open one; both build records with AppendRecord, and ReadChangeLog takes either form back
 * into records. EncodeValueChanges, DecodeValueChanges and ApplyValueChanges handle the payload of
 * a values record. In the appender one mutex guards the list of logs, the open descriptor and the
 * list of those awaiting a sync; Adopt sets the numbering, Append opens logs when needed, Sync
 * makes them durable and Retire deletes them by epoch.
 */
#include "Platform/Palindo/TicketChangeLog.h"
#include "Platform/system/Descriptor.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Palindo {

namespace {

using Platform::Descriptor;

// The file is a header line, then one record each: "removed <kind> <id>\n", "ticket <kind> <id> <size>\n" with
// <size> bytes of the ticket file and a newline, or "values <kind> <id> <size>\n" with <size> bytes of a values
// record (EncodeValueChanges) and a newline. A whole log (version 1) ends with "end\n"; one without its end was
// never wholly written and is not trusted beyond its whole records. An appended log (version 2, or 3 once values
// records came) has no end: groups of records are added to it as they come, and a kill can cut off its last
// record, which is then passed over as never written.
constexpr std::string_view kHeader = "QEL ticket changes 1\n";
// Still accepted by ReadChangeLog, though new logs get the version 3 header. The three headers
// must stay equally long (21 bytes each), because the reader skips kHeader.size() bytes whichever
// one it found.
constexpr std::string_view kOldAppendedHeader = "QEL ticket changes 2\n";
constexpr std::string_view kAppendedHeader = "QEL ticket changes 3\n";
constexpr std::string_view kEnd = "end\n";
constexpr std::string_view kPrefix = "changes-";
constexpr std::string_view kSuffix = ".log";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr size_t kWriteChunk = 1 << 20;

bool EndsWith(std::string_view text, std::string_view end)
{
    // The size test has to come first: for a text shorter than the ending the subtraction would
    // wrap around and substr would throw.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Repeats write() until all bytes are taken, since one call may accept fewer than it was given or
// be interrupted by a signal. On false some of the bytes may already be in the file, so a caller
// that goes on using the file has to undo them, as Append does.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Gathers small pieces into large writes.
class ChunkWriter {
public:
    // Add keeps the order of the pieces but may leave the latest ones in the buffer, and no
    // destructor writes them out: the user must end with Drain and check its result.
    explicit ChunkWriter(int fd)
        : m_fd(fd)
    {
        m_buffer.reserve(kWriteChunk);
    }
    bool Add(std::string_view bytes)
    {
        if (m_buffer.size() + bytes.size() > kWriteChunk && !Drain())
            return false;
        // A piece this large is written directly instead of being copied. The order holds because
        // the buffer is empty here: had it held even one byte, the sum above would have exceeded
        // kWriteChunk and drained it.
        if (bytes.size() >= kWriteChunk)
            return WriteAll(m_fd, bytes);
        m_buffer.append(bytes);
        return true;
    }
    bool Drain()
    {
        const bool ok = WriteAll(m_fd, m_buffer);
        // Cleared after a failure too, so the bytes are not offered again; after the first false
        // the file has to be given up.
        m_buffer.clear();
        return ok;
    }

private:
    int m_fd;
    std::string m_buffer;
};

// These words are part of the file format and must match the ones ReadChangeLog compares with.
const char* RecordWord(ChangeLogRecordKind kind)
{
    switch (kind) {
    case ChangeLogRecordKind::Removed:
        return "removed";
    case ChangeLogRecordKind::Values:
        return "values";
    case ChangeLogRecordKind::Ticket:
        break;
    }
    return "ticket";
}

// The payload is preceded by its length, so it may itself contain newlines or text that looks like
// a record. A ticket of kind 3 and id 7 with the bytes "abc" becomes "ticket 3 7 3\nabc\n"; its
// removal is just "removed 3 7\n".
void AppendRecord(std::string& out, const ChangeLogRecord& record)
{
    out += RecordWord(record.kind);
    out += ' ';
    out += std::to_string(record.key.kind);
    out += ' ';
    out += std::to_string(record.key.id);
    if (record.kind == ChangeLogRecordKind::Removed) {
        out += '\n';
        return;
    }
    out += ' ';
    out += std::to_string(record.bytes.size());
    out += '\n';
    out += record.bytes;
    out += '\n';
}

void AppendRecords(std::string& out, const ChangeLogContent& content)
{
    for (const ChangeLogRecord& record : content.records)
        AppendRecord(out, record);
}

bool WriteRecords(int fd, const ChangeLogContent& content)
{
    ChunkWriter out(fd);
    bool ok = out.Add(kHeader);
    std::string line;
    for (const ChangeLogRecord& record : content.records) {
        line.clear();
        AppendRecord(line, record);
        ok = ok && out.Add(line);
    }
    // The end line goes in last and only if all before it succeeded, as it is what tells the
    // reader that a version 1 log is complete.
    return ok && out.Add(kEnd) && out.Drain();
}

char HexDigit(unsigned value)
{
    return "0123456789abcdef"[value & 0xF];
}

// Takes back just what HexDigit produces: capital letters give -1 like any other character.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A new, renamed or deleted name is durable only once its folder is synced. The folder is what
// precedes the last slash: "a/b.log" gives "a", "b.log" gives "." and "/b.log" gives "/".
bool SyncFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return directory.Get() >= 0 && ::fsync(directory.Get()) == 0;
}

bool ReadWhole(const std::string& path, std::string& bytes, std::string& error)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO of that name, and O_NOFOLLOW refuses a
    // symbolic link. The type is then checked on the open descriptor, so the check concerns the
    // very file that is read.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat info { };
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + " is not a regular file";
        return false;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            return false;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    // If the file shrank after fstat, the read loop ended early; without this the rest would be
    // zero bytes that look like content.
    bytes.resize(done);
    return true;
}

// Reads one line (without its newline) at `at`; false when there is no complete line.
bool NextLine(std::string_view bytes, size_t& at, std::string_view& line)
{
    const size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos)
        return false;
    line = bytes.substr(at, end - at);
    at = end + 1;
    return true;
}

// Splits "word n n [n]" into its word and numbers; false unless every number is a plain non-negative decimal.
bool ParseRecordLine(std::string_view line, std::string_view& word, std::vector<long long>& numbers)
{
    // For "ticket 3 7 120" the word is "ticket" and the numbers are 3, 7 and 120. Two spaces in a
    // row give an empty field and fail, as do a sign, trailing characters or a value too large for
    // long long. The word is a view into the caller's line and lives no longer than that.
    numbers.clear();
    size_t space = line.find(' ');
    word = line.substr(0, space);
    while (space != std::string_view::npos) {
        line.remove_prefix(space + 1);
        space = line.find(' ');
        const std::string_view field = line.substr(0, space);
        long long value = 0;
        const auto [end, problem] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (field.empty() || problem != std::errc() || end != field.data() + field.size() || value < 0)
            return false;
        numbers.push_back(value);
    }
    return true;
}

// Checks the upper bound alone, as ParseRecordLine has already refused negative numbers.
bool FitsInt(long long value)
{
    return value <= 0x7fffffffLL;
}

} // namespace

// Number 42 gives "changes-00000042.log"; the zero padding makes eight-digit names sort in the
// order of their numbers.
std::string ChangeLogName(unsigned number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08u", number);
    return std::string(kPrefix) + digits + std::string(kSuffix);
}

// Requires exactly eight digits between prefix and suffix. `number` may be changed even when the
// result is false, for instance by the leading digits of "1234567x", so it counts only on true.
bool ParseChangeLogName(const std::string& name, unsigned& number)
{
    const std::string_view text(name);
    if (text.size() != kPrefix.size() + 8 + kSuffix.size() || text.substr(0, kPrefix.size()) != kPrefix
        || !EndsWith(text, kSuffix))
        return false;
    const std::string_view digits = text.substr(kPrefix.size(), 8);
    const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return problem == std::errc() && end == digits.data() + digits.size();
}

bool IsChangeLogTemporary(const std::string& name)
{
    unsigned number = 0;
    return EndsWith(name, kTemporarySuffix)
        && ParseChangeLogName(name.substr(0, name.size() - kTemporarySuffix.size()), number);
}

bool WriteChangeLog(const std::string& path, const ChangeLogContent& content, std::string& error)
{
    // The data is synced before the rename, so the final name never stands for a log whose
    // contents are not yet on disk. A temporary file left from an earlier attempt is simply
    // truncated and reused.
    const std::string temporary = path + std::string(kTemporarySuffix);
    Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.Get() < 0) {
        error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    const auto fail = [&](const char* what) {
        // The message is built before the unlink, which could overwrite the errno of the call that
        // failed.
        error = std::string("cannot ") + what + " " + temporary + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    };
    if (!WriteRecords(fd.Get(), content))
        return fail("write");
    if (::fdatasync(fd.Get()) != 0)
        return fail("sync");
    if (!fd.Close())
        return fail("close");
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail("rename");
    if (!SyncFolderOf(path)) {
        // The log is whole on disk; only its name may not be yet. Keep it: it is still the newest content.
        error = "cannot sync the folder of " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ReadChangeLog(const std::string& path, ChangeLogContent& content, std::string& error)
{
    content = {};
    std::string bytes;
    if (!ReadWhole(path, bytes, error))
        return false;
    const std::string_view text(bytes);
    const bool appended = text.substr(0, kAppendedHeader.size()) == kAppendedHeader
        || text.substr(0, kOldAppendedHeader.size()) == kOldAppendedHeader;
    // A whole log is renamed into place once written, so a log that ends within its header is one made for
    // appending and killed before its header was written: nothing was appended to it.
    if (text.size() < kAppendedHeader.size() && kAppendedHeader.substr(0, text.size()) == text)
        return true;
    if (!appended && text.substr(0, kHeader.size()) != kHeader) {
        error = path + " is no change log";
        return false;
    }
    size_t at = kHeader.size();
    std::string_view line, word;
    std::vector<long long> numbers;
    while (true) {
        if (!NextLine(text, at, line)) {
            if (appended)
                return true; // the end of what was appended, or a record line cut off
            break;
        }
        // An end line counts only in a version 1 log; in an appended one it is no valid record and
        // is reported as damage.
        if (!appended && line == kEnd.substr(0, kEnd.size() - 1)) {
            if (at == text.size())
                return true;
            error = path + " has bytes after its end";
            return false;
        }
        if (!ParseRecordLine(line, word, numbers) || numbers.size() < 2 || !FitsInt(numbers[0]) || !FitsInt(numbers[1]))
            break;
        const TicketKey key { static_cast<int>(numbers[0]), static_cast<int>(numbers[1]) };
        if (word == "removed" && numbers.size() == 2) {
            content.AddRemoved(key);
            continue;
        }
        if ((word != "ticket" && word != "values") || numbers.size() != 3)
            break;
        const auto size = static_cast<unsigned long long>(numbers[2]);
        // The payload and its newline need size + 1 bytes, so with 5 bytes left a record of size 5
        // is already cut off. Comparing this way round also avoids an overflow in at + size for a
        // huge size. In a version 1 log the same shortage is damage, as the next check decides.
        if (appended && size >= text.size() - at)
            return true; // the last record, cut off while it was appended
        if (size >= text.size() - at || text[at + size] != '\n')
            break;
        std::string record(text.substr(at, size));
        if (word == "values")
            content.AddValues(key, std::move(record));
        else
            content.AddTicket(key, std::move(record));
        at += size + 1;
    }
    error = path + " is damaged after " + std::to_string(content.records.size()) + " whole records";
    return false;
}

// The first line holds the length of the serialised values and the number of absent paths, so the
// decoder knows where the values stop. A path "ab" is written as the line "6162".
std::string EncodeValueChanges(const Ticket& present, const std::vector<std::string>& absent)
{
    const std::string values = SerializeTicket(present);
    std::string out = std::to_string(values.size()) + " " + std::to_string(absent.size()) + "\n";
    out += values;
    // Paths may hold any byte: each goes as hexadecimal on a line of its own.
    for (const std::string& path : absent) {
        for (const char c : path) {
            out += HexDigit(static_cast<unsigned char>(c) >> 4);
            out += HexDigit(static_cast<unsigned char>(c));
        }
        out += '\n';
    }
    return out;
}

// Undoes EncodeValueChanges and insists that the record is used up exactly. On false, `present`
// and `absent` may be partly filled and must not be applied.
bool DecodeValueChanges(std::string_view bytes, TicketFileReader& reader, Ticket& present,
    std::vector<std::string>& absent, std::string& error)
{
    present.Clear();
    absent.clear();
    size_t at = 0;
    std::string_view line, word;
    std::vector<long long> numbers;
    // The sizes line is read as a record line with an empty word.
    const bool sized = NextLine(bytes, at, line);
    // With the added space a line "12 1" is parsed as an empty word followed by 12 and 1. The
    // string has to outlive `word`, which points into it.
    const std::string sizes = " " + std::string(line);
    if (!sized || !ParseRecordLine(sizes, word, numbers) || !word.empty() || numbers.size() != 2 || static_cast<unsigned long long>(numbers[0]) > bytes.size() - at) {
        error = "a values record without its sizes";
        return false;
    }
    const auto size = static_cast<size_t>(numbers[0]);
    if (!reader.Parse(bytes.data() + at, size, present, error))
        return false;
    at += size;
    // The count is not used to reserve memory: one that is too large simply fails at the first
    // missing line.
    for (long long i = 0; i < numbers[1]; ++i) {
        if (!NextLine(bytes, at, line) || line.size() % 2 != 0) {
            error = "a values record cut off in its removed paths";
            return false;
        }
        std::string path;
        for (size_t c = 0; c < line.size(); c += 2) {
            const int high = HexValue(line[c]);
            const int low = HexValue(line[c + 1]);
            if (high < 0 || low < 0) {
                error = "a values record with a damaged removed path";
                return false;
            }
            path += static_cast<char>(high << 4 | low);
        }
        absent.push_back(std::move(path));
    }
    if (at != bytes.size()) {
        error = "a values record with bytes after its removed paths";
        return false;
    }
    return true;
}

void ApplyValueChanges(Ticket& ticket, const Ticket& present, const std::vector<std::string>& absent)
{
    for (const std::string& path : absent)
        ticket.Remove(path, -1);
    present.ForEachValue([&ticket](const std::string& path, const TicketValue& value) {
        // The path is emptied before its elements are set, so an element the record lacks does not
        // survive from the ticket's earlier state. With elements 0 and 2 present, element 1 ends
        // up unset.
        ticket.Remove(path, -1);
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i])
                ticket.Set(path, static_cast<int>(i), *value[i]);
        }
    });
}

ChangeLogAppender::ChangeLogAppender(std::string folder)
    : m_folder(std::move(folder))
{
}

void ChangeLogAppender::Adopt(const std::vector<unsigned>& numbers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_logs.clear();
    m_open.reset();
    m_unsynced.clear();
    m_retiredBelow = 0;
    for (const unsigned number : numbers) {
        m_logs.push_back({ number, 0 });
        // Never lowers the next number: adopting logs 3 and 5 makes the next one at least 6, so
        // new records sort after the adopted ones.
        m_nextNumber = std::max(m_nextNumber, number + 1);
    }
}

// Must be called with m_mutex held. The number is used up even on failure, so a later attempt
// tries a fresh name, and O_EXCL refuses to reuse an existing log.
bool ChangeLogAppender::OpenNewLog(uint64_t epoch, std::string& error)
{
    const unsigned number = m_nextNumber++;
    const std::string path = m_folder + "/" + ChangeLogName(number);
    // Append relies on O_APPEND after it has truncated a failed write: without it the next write
    // would start at the old offset and leave a gap of zero bytes.
    auto fd = std::make_shared<Descriptor>(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd->Get() < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!WriteAll(fd->Get(), kAppendedHeader)) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::unlink(path.c_str());
        return false;
    }
    if (m_open)
        m_unsynced.push_back(std::move(m_open));
    m_open = std::move(fd);
    // Listed only once its header is written, which keeps the rule that an open log is the last
    // entry of m_logs.
    m_logs.push_back({ number, epoch });
    m_folderUnsynced = true;
    return true;
}

bool ChangeLogAppender::Append(const ChangeLogContent& content, uint64_t epoch, std::string& error)
{
    if (content.records.empty())
        return true;
    std::string bytes;
    AppendRecords(bytes, content);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (epoch < m_retiredBelow)
        return true;
    // With an open log of epoch 4, a group of epoch 5 starts a new log, while one of epoch 3 or 4
    // joins the open one. A log's epoch is thus never below that of a record in it, which Retire
    // depends on.
    if ((!m_open || m_logs.back().epoch < epoch) && !OpenNewLog(epoch, error))
        return false;
    struct stat info { };
    const off_t before = ::fstat(m_open->Get(), &info) == 0 ? info.st_size : -1;
    if (WriteAll(m_open->Get(), bytes))
        return true;
    error = "cannot append to " + m_folder + "/" + ChangeLogName(m_logs.back().number) + ": " + std::strerror(errno);
    // A record written in part would make every later one unreadable: the log goes back to where it was, or a new
    // log is begun for the next group.
    if (before < 0 || ::ftruncate(m_open->Get(), before) != 0) {
        // The abandoned log stays in m_logs, so Retire still removes it later. Its partial record
        // remains the last one there, which ReadChangeLog passes over.
        m_unsynced.push_back(std::move(m_open));
        m_open.reset();
    }
    return false;
}

bool ChangeLogAppender::Sync(std::string& error)
{
    // The descriptors are collected under the lock and synced outside it, so appends need not wait
    // for the disk. The shared pointers keep them alive if Retire or Forget drops its own
    // meanwhile.
    std::vector<std::shared_ptr<Descriptor>> files;
    bool folder = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        files.swap(m_unsynced);
        if (m_open)
            files.push_back(m_open);
        folder = m_folderUnsynced;
        // Cleared before the sync, so that a log created while it runs sets the flag again and is
        // covered by the next call.
        m_folderUnsynced = false;
    }
    bool ok = true;
    for (const auto& file : files) {
        if (::fdatasync(file->Get()) != 0) {
            error = std::string("cannot sync a change log: ") + std::strerror(errno);
            ok = false;
        }
    }
    if (folder && !SyncFolderOf(m_folder + "/" + ChangeLogName(0))) {
        error = "cannot sync " + m_folder + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok && folder) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_folderUnsynced = true;
    }
    return ok;
}

void ChangeLogAppender::StartWriteback()
{
    std::vector<std::shared_ptr<Descriptor>> files;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied, not taken as in Sync: starting the writeback does not make the data durable, so
        // these logs still await their sync. The range 0, 0 below means the whole file.
        files = m_unsynced;
        if (m_open)
            files.push_back(m_open);
    }
    for (const auto& file : files)
        ::sync_file_range(file->Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

void ChangeLogAppender::Retire(uint64_t epoch)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Remembered so that Append drops a group copied before this epoch but arriving late; it only
    // ever grows until Adopt resets it.
    m_retiredBelow = std::max(m_retiredBelow, epoch);
    bool removed = false;
    for (auto it = m_logs.begin(); it != m_logs.end();) {
        // With logs of epochs 0, 4 and 5, Retire(5) removes the first two and keeps the third.
        if (it->epoch >= epoch) {
            ++it;
            continue;
        }
        // The open log is the last entry; letting go of it makes the next Append create a new log
        // instead of writing to a deleted file.
        if (m_open && std::next(it) == m_logs.end())
            m_open.reset();
        ::unlink((m_folder + "/" + ChangeLogName(it->number)).c_str());
        it = m_logs.erase(it);
        removed = true;
    }
    // The removals are put on disk at once: a log that came back after a power loss would undo newer files.
    if (removed)
        SyncFolderOf(m_folder + "/" + ChangeLogName(0));
}

// Deletes no files itself. The next number is kept, so a later Append starts a new log under a
// number not used before.
void ChangeLogAppender::Forget()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_logs.clear();
    m_open.reset();
    m_unsynced.clear();
}

size_t ChangeLogAppender::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logs.size();
}

} // namespace Palindo
