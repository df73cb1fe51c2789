// A change log of the ticket store: the full contents of changed tickets and the addresses of removed ones.
// Changes are appended to the newest log in groups, a few times a second, independently of the ticket files,
// which are brought up to date afterwards; a log is removed once every file holds what it holds. Logs are named
// changes-<8 digits>.log in the tickets folder and are applied in the order of their numbers, and records within
// a log in their order, so a newer record wins.
#pragma once

#include "Platform/Palindo/TicketFile.h"
#include "Platform/Palindo/TicketStore.h"
#include "Platform/system/Descriptor.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Palindo {

enum class ChangeLogRecordKind {
    Removed, // the ticket was deleted
    Ticket, // the whole ticket: its serialised file bytes
    Values, // some of its values, each whole after the change or gone (EncodeValueChanges)
};

struct ChangeLogRecord {
    ChangeLogRecordKind kind = ChangeLogRecordKind::Ticket;
    TicketKey key;
    std::string bytes; // empty for a removal
    bool operator==(const ChangeLogRecord& other) const
    {
        return kind == other.kind && key == other.key && bytes == other.bytes;
    }
};

// Records in the order they were made: a later record of a ticket is applied after, and wins over, an earlier one.
struct ChangeLogContent {
    std::vector<ChangeLogRecord> records;

    void AddRemoved(const TicketKey& key) { records.push_back({ ChangeLogRecordKind::Removed, key, {} }); }
    void AddTicket(const TicketKey& key, std::string bytes)
    {
        records.push_back({ ChangeLogRecordKind::Ticket, key, std::move(bytes) });
    }
    void AddValues(const TicketKey& key, std::string bytes)
    {
        records.push_back({ ChangeLogRecordKind::Values, key, std::move(bytes) });
    }
};

// A values record: the listed paths of a ticket as they are after a change. `present` holds each path that has a
// value, whole (every element); `absent` the paths that have none. Applying it sets each path to what it holds,
// whatever the ticket held there before, so applying it again, or on a ticket that already took it or later
// changes of other paths, gives the same ticket: a start may apply it on a file written after it was logged.
std::string EncodeValueChanges(const Ticket& present, const std::vector<std::string>& absent);
bool DecodeValueChanges(std::string_view bytes, TicketFileReader& reader, Ticket& present,
    std::vector<std::string>& absent, std::string& error);
void ApplyValueChanges(Ticket& ticket, const Ticket& present, const std::vector<std::string>& absent);

std::string ChangeLogName(unsigned number);
// True for a log's name; `number` receives its number.
bool ParseChangeLogName(const std::string& name, unsigned& number);
// True for the temporary file of a log whose writing was cut off.
bool IsChangeLogTemporary(const std::string& name);

// Writes a whole log to `path` through `path` + ".tmp": written, synced, renamed, the folder synced. Returns false
// with a reason on failure; nothing is left behind then.
bool WriteChangeLog(const std::string& path, const ChangeLogContent& content, std::string& error);

// Reads a log. Returns false with a reason when it is missing or damaged; `content` then holds the whole records
// before the damage (each record is a complete ticket, newer than its file). An appended log whose last record
// was cut off (the program was killed while appending) is not damaged: it gives its whole records.
bool ReadChangeLog(const std::string& path, ChangeLogContent& content, std::string& error);

// The change logs of one tickets folder, appended to in groups. Each group is one write() to the newest log:
// once Append returns, the group is in the kernel's hands and outlives the program being killed at any moment;
// Sync puts it on disk, against a power loss. Each log carries the epoch of its newest records (a number the
// store raises whenever a flush begins that will write every changed ticket's file); when that flush is done,
// Retire removes the logs whose records are all older. Safe to call from any thread.
class ChangeLogAppender {
public:
    explicit ChangeLogAppender(std::string folder);

    // Starts over with the logs found on disk (their numbers, in order), all of epoch 0.
    void Adopt(const std::vector<unsigned>& numbers);
    // Appends a group copied at `epoch`. A group of an epoch already retired is passed over: the ticket files
    // hold what it holds, or newer. A group newer than the open log starts a new log. False with a reason when
    // nothing could be written.
    bool Append(const ChangeLogContent& content, uint64_t epoch, std::string& error);
    // Puts everything appended so far on disk (the logs and their names).
    bool Sync(std::string& error);
    // Starts writing everything appended so far to disk, without waiting for it.
    void StartWriteback();
    // Removes every log whose records are all older than `epoch`.
    void Retire(uint64_t epoch);
    // The folder went, and its logs with it.
    void Forget();
    size_t Count() const;

private:
    bool OpenNewLog(uint64_t epoch, std::string& error);

    struct LogFile {
        unsigned number = 0;
        uint64_t epoch = 0;
    };
    const std::string m_folder;
    mutable std::mutex m_mutex;
    std::vector<LogFile> m_logs; // in order; the open log is the last one
    std::shared_ptr<Platform::Descriptor> m_open;
    std::vector<std::shared_ptr<Platform::Descriptor>> m_unsynced; // logs left since the last sync
    bool m_folderUnsynced = false;
    unsigned m_nextNumber = 1;
    uint64_t m_retiredBelow = 0;
};

} // namespace Palindo
