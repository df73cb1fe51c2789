// The stand-in server's ticket store: every ticket by (kind, id), persisted as one ticket file each in the
// work root's Tickets folder, reporting every change to one listener. Safe to call from any thread.
// Benchmarks and tests link it directly (target palindo_store) to compare with the interface records.
#pragma once

#include "Platform/Palindo/Ticket.h"
#include "Platform/Palindo/TicketCache.h"
#include "Platform/Palindo/TicketPaths.h"
#include "Platform/containers/FlatIdMap.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Palindo {

struct TicketKey {
    int kind = 0;
    int id = 0;
    bool operator<(const TicketKey& other) const { return kind != other.kind ? kind < other.kind : id < other.id; }
    bool operator==(const TicketKey& other) const { return kind == other.kind && id == other.id; }
};

// Notification kinds the store raises.
enum NotificationKind : int {
    kNotifyValuesChanged = 1,
    kNotifyTicketCreated = 4,
    kNotifyTicketRemoved = 5,
};

// One changed value: its path and its elements after the change (empty when the value was removed).
struct ChangedValue {
    std::string path;
    std::vector<std::pair<int, TicketElement>> elements; // (index, element), holes left out
    // The path's process-wide number (TicketPaths.h) when the store knew it, so that a queue can carry the
    // number in place of the text; kNoTicketPath otherwise. `path` is what counts: a number that does not name
    // it is not used.
    uint32_t pathNumber = kNoTicketPath;
};

struct TicketChange {
    int notificationKind = kNotifyValuesChanged;
    TicketKey key;
    std::vector<ChangedValue> values;
};

// One element of a multi-value write. Type 0 without a value removes.
struct ValueWrite {
    std::string_view path;
    int index = -1;
    bool remove = false;
    TicketElement element;
};

// Ticket file name prefixes by kind. Kinds without a prefix of their own are written as "T<kind>_".
std::string TicketFilePrefix(int kind);
// File name of a ticket: prefix + "%04d" + ".xml".
std::string TicketFileName(const TicketKey& key);
// Parses a ticket file name back into its address; false for any other file.
bool ParseTicketFileName(const std::string& name, TicketKey& key);

struct ChangeLogRead;
class ChangeLogAppender;

class TicketStore {
public:
    using Listener = std::function<void(const TicketChange&)>;
    using LogSink = std::function<void(const std::string&)>;
    // Factory contents of a ticket, or false when the address has none.
    using FactoryFunction = std::function<bool(const TicketKey&, Ticket&)>;

    // `ticketsFolder` empty: nothing is persisted (tests of the store's logic).
    explicit TicketStore(std::string ticketsFolder = "");
    ~TicketStore();
    TicketStore(const TicketStore&) = delete;
    TicketStore& operator=(const TicketStore&) = delete;

    // The listener is called under the store's lock, in the order of the changes; it must not call back.
    void SetListener(Listener listener);
    // Runs `work` under the store's lock, between two changes: what the listener reads may be changed there
    // without a lock of its own. `work` must not call back into the store.
    void BetweenChanges(const std::function<void()>& work);
    // Optional: value changes of tickets for which `interest` says false are not described to the listener
    // (creations and removals always are), so that writes nobody listens to cost no copies.
    using Interest = std::function<bool(const TicketKey&)>;
    void SetListener(Listener listener, Interest interest);
    void SetLogSink(LogSink sink);

    // Reads every ticket file of the folder. A truncated or corrupt file, or anything not a regular file, is
    // logged, renamed aside under a free name (".corrupt", ".corrupt1", ...) and its ticket starts from its
    // factory values. Temporary files of interrupted saves are removed. Change logs left by the last run are
    // then applied in their order (their tickets are newer than their files; the next whole flush writes the
    // files and removes the logs).
    // Factory tickets that have no file are created. Returns the number of tickets held afterwards.
    size_t Load(const std::vector<TicketKey>& factoryKeys, const FactoryFunction& factory);

    // Reads. The ticket and element must exist; int and double convert into each other.
    bool GetValue(int kind, int id, std::string_view path, int type, int index, TicketElement& out) const;
    bool GetInt(int kind, int id, std::string_view path, int index, int32_t& out) const;
    bool GetDouble(int kind, int id, std::string_view path, int index, double& out) const;
    bool GetString(int kind, int id, std::string_view path, int index, std::string& out) const;
    int GetCount(int kind, int id, std::string_view path) const;
    bool HasValue(int kind, int id, std::string_view path, int index) const;

    // Writes. Each raises one change notification (also when the value did not change: the client
    // relies on hearing of its own writes). A write to a ticket that does not exist fails.
    bool SetValue(int kind, int id, std::string_view path, int index, const TicketElement& element);
    bool SetInt(int kind, int id, std::string_view path, int32_t value)
    {
        return SetValue(kind, id, path, -1, TicketElement::Int(value));
    }
    bool SetDouble(int kind, int id, std::string_view path, double value)
    {
        return SetValue(kind, id, path, -1, TicketElement::Double(value));
    }
    bool SetString(int kind, int id, std::string_view path, std::string value)
    {
        return SetValue(kind, id, path, -1, TicketElement::String(std::move(value)));
    }
    bool RemoveValue(int kind, int id, std::string_view path, int index);
    // Several writes, one notification; `stored` receives one flag per write. False when no ticket.
    bool WriteValues(int kind, int id, const std::vector<ValueWrite>& writes, std::vector<bool>* stored);
    // Copies the listed paths (all when empty) of `source` into the ticket; one notification. Paths matching
    // `keep` are left as the ticket has them, whatever the source holds.
    bool ApplyTicket(int kind, int id, const Ticket& source, const std::vector<std::string>& patterns,
        const std::vector<std::string>& keep = {});

    // Tickets.
    bool HasTicket(int kind, int id) const;
    bool CreateTicket(int kind, int id, Ticket initial); // false when it exists
    int NewTicketId(int kind) const; // the lowest free id from 1 on
    bool DeleteTicket(int kind, int id); // kind-5 notification; the file is removed
    std::vector<int> TicketIds(int kind) const; // ascending
    bool Snapshot(int kind, int id, Ticket& out) const;
    // Runs `reader` on the ticket under the store's lock (no copy); false when the ticket does not exist.
    // The reader must not call back into the store.
    bool WithTicket(int kind, int id, const std::function<void(const Ticket&)>& reader) const;
    // Replaces a ticket's content wholesale (restore of a backup); one notification per changed path.
    bool ReplaceTicket(int kind, int id, const Ticket& content);

    // Every change is appended to a change log (TicketChangeLog.h) by a writer of its own, independent of the
    // flushes of the ticket files: each kChangeLogIntervalMs it takes the tickets changed since its last group,
    // copies them (a ticket of which only some values changed: those values) and appends them in one write. A
    // change is thus in the log (written to the kernel, which is all a kill of the program needs) at most
    // kChangeLogIntervalMs plus the time of one group after it was made, whatever a flush is doing; each flush
    // pass syncs the log to disk, and the quick flush starts that write.
    static constexpr int kChangeLogIntervalMs = 25;
    // Starts the change log's writer (after Load); the destructor stops it. Without it, FlushQuickly logs.
    void StartChangeLogWriter();
    // Appends every change not yet in a change log, now, in the calling thread (the writer's own step).
    bool CommitChanges();
    // Makes a running flush (and every later one) stop after the group of files it is writing: for the shut-down,
    // which needs only the change log and must not wait for the files.
    void StopFlushing();

    // Tickets written and synced to disk together by a flush.
    static constexpr size_t kFlushGroupSize = 512;
    // Ticket files one step of the background flush writes at most, so that a step stays short.
    static constexpr size_t kFlushStepFiles = 4 * kFlushGroupSize;

    // Writes every changed ticket to its file and removes the files of deleted tickets, in groups, and then
    // removes the change logs whose changes are all in the files. Returns false when a file could not be written
    // (it stays marked and is tried again) or flushing was stopped. A tickets folder that has gone is made again
    // (with the folders above it) and every ticket written.
    bool Flush();
    // One step of the background flush: the change log synced to disk, then at most kFlushStepFiles ticket files
    // written; the rest wait for the next step.
    bool FlushStep();
    // Makes every change durable the quickest way: appended to the change log (written to the kernel, which
    // outlives any end of the program) and its write to disk started, without writing ticket files and without
    // waiting for a flush that runs: for log-out and shut-down, where somebody waits. The files follow at the next
    // flush or the next start.
    bool FlushQuickly();
    // True from a flush that failed until one succeeds.
    bool IsFlushFailing() const;
    // True while a change is in neither its file nor a change log.
    bool HasUnsavedChanges() const;
    // True while changed tickets wait for their files (their changes may be safe in a change log).
    bool HasUnwrittenFiles() const;
    // Brings the cache of parsed tickets (TicketCache.h) up to date when ticket files were parsed or written since
    // it was last written: for the flusher, between its passes, and for the end of a run. It waits (returns false
    // without writing, to be called again) while changed tickets wait for their files, so that a flush of many
    // files costs one write, and while a file changed too lately for its identity to be trusted. Tickets that are
    // changed and not yet written have no entry. Written at most once in kCacheWriteIntervalMs, unless `now`, and
    // only once kCacheStaleFiles files (or a sixteenth of the tickets) are out of date in it. True when nothing
    // waits to be written.
    bool WriteCache(bool now = false);
    static constexpr int64_t kCacheWriteIntervalMs = 10000;
    static constexpr size_t kCacheStaleFiles = 256;
    // How many tickets the last Load took from the cache rather than parsing their files.
    size_t TicketsFromCache() const { return m_ticketsFromCache.load(); }
    const std::string& TicketsFolder() const { return m_folder; }

private:
    // The tickets are looked up through a hash of their address: a search of the ordered map costs a dozen
    // dependent loads for thousands of jobs, and every read and write starts with one. The index is one flat
    // array, so a look-up of a ticket not read lately misses the cache once, not once for a bucket and again for
    // a node.
    static uint64_t IndexKey(const TicketKey& key)
    {
        return static_cast<uint64_t>(static_cast<uint32_t>(key.kind)) << 32 | static_cast<uint32_t>(key.id);
    }
    // Adds the ticket (or finds the one there) in the map and the index.
    Ticket& Insert(const TicketKey& key);
    bool Erase(const TicketKey& key);
    Ticket* Find(const TicketKey& key);
    const Ticket* Find(const TicketKey& key) const;
    // The whole ticket changed (made, replaced, copied into): its next log record is the whole ticket.
    void MarkChanged(const TicketKey& key);
    // One value of the ticket changed: unless the whole ticket waits for the log already, its next log record
    // holds only the values changed, which costs little whatever the ticket's size.
    void MarkValueChanged(const TicketKey& key, std::string_view path);
    void Notify(const TicketChange& change);
    static ChangedValue Describe(const Ticket& ticket, std::string_view path);
    static void DescribeInto(const Ticket& ticket, std::string_view path, ChangedValue& changed);
    // Reports the one changed value through m_change, whose storage is reused from write to write.
    void NotifyValueChanged(const TicketKey& key, const Ticket& ticket, std::string_view path);
    void Log(const std::string& line) const;
    void ReportFlush(bool ok, const std::string& failure);
    enum class FlushWrites { None, Some, All };
    bool FlushPass(FlushWrites writes);
    // Takes the change logs among the folder's `names` in their order (under both locks, at load).
    void ApplyChangeLogs(const std::vector<std::string>& names);
    // True when the log was whole (it stays until the files hold its changes).
    bool ApplyChangeLog(ChangeLogRead& log);
    void ChangeLogLoop();
    void StopChangeLogWriter();

    std::string m_folder;
    mutable std::mutex m_mutex;
    std::mutex m_flushMutex; // one flush at a time, so an older copy never overwrites a newer file
    std::map<TicketKey, Ticket> m_tickets; // owns the tickets (a map's elements keep their address), in order
    FlatIdMap<uint64_t, Ticket*> m_index; // the same tickets by IndexKey
    std::set<TicketKey> m_dirty;
    std::set<TicketKey> m_deleted;
    // Tickets changed or removed since the change log's writer last took them (under m_mutex).
    std::set<TicketKey> m_unlogged;
    // Tickets of which only some values changed since the writer last took them, with those values' paths (in
    // the order written, repeats included; a ticket in m_unlogged is logged whole and its paths are not used).
    std::map<TicketKey, std::vector<std::string>> m_unloggedPaths;
    // Paths gathered for one ticket beyond which it is logged whole.
    static constexpr size_t kMaxLoggedPaths = 256;
    // Raised (under m_mutex) when a flush takes the changed tickets and will write all their files: change log
    // records copied before then are all in the files once that flush is done.
    uint64_t m_logEpoch = 1;
    std::unique_ptr<ChangeLogAppender> m_changeLog;
    std::mutex m_commitMutex; // one group at a time, appended in the order of its copies
    std::thread m_logWriter;
    std::mutex m_logWakeMutex;
    std::condition_variable m_logWake;
    bool m_stopLogWriter = false; // under m_logWakeMutex
    std::atomic<bool> m_stopFlushing { false };
    std::atomic<bool> m_logFailing { false };
    // The identity each ticket's file had when the ticket was read from it or written to it, and the time it was
    // seen (under m_flushMutex). Only a ticket that is not changed since holds what its file holds.
    struct SeenFile {
        FileIdentity identity;
        int64_t seenNs = 0;
    };
    std::map<TicketKey, SeenFile> m_seenFiles;
    size_t m_cacheStale = 0; // files parsed, written or removed since the cache was written (under m_flushMutex)
    int64_t m_cacheWrittenNs = 0; // when the cache was last written (under m_flushMutex)
    std::atomic<size_t> m_ticketsFromCache { 0 };
    void RecordWrittenFile(const TicketKey& key);
    std::atomic<bool> m_flushFailing { false };
    bool Wants(const TicketKey& key) const { return m_listener && (!m_interest || m_interest(key)); }

    Listener m_listener;
    Interest m_interest;
    TicketChange m_change; // under m_mutex
    LogSink m_log;
};

} // namespace Palindo
