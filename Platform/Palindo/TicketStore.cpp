#include "Platform/Palindo/TicketStore.h"

#include "Platform/Palindo/TicketCache.h"
#include "Platform/Palindo/TicketChangeLog.h"
#include "Platform/Palindo/TicketGroupWriter.h"
#include "Platform/system/Descriptor.h"

#include "Platform/Palindo/TicketFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace Palindo {

namespace {

struct PrefixEntry {
    int kind;
    const char* prefix;
};

// The first eight are the server's own names (colour adjustment presets are its "CAP_" files); job,
// printer model information, port, media and verification tickets use names of our own.
constexpr PrefixEntry kPrefixes[] = {
    { 0, "SYS_" },
    { 2, "WRK_" },
    { 7, "PRN_" },
    { 11, "QOS_" },
    { 16, "CAP_" },
    { 18, "CMP_" },
    { 22, "LPP_" },
    { 23, "LNP_" },
    { 3, "JOB_" },
    { 6, "PRT_" },
    { 10, "MED_" },
    { 5, "PMI_" },
    { 27, "VER_" },
};

bool FolderExists(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

constexpr const char* kAsideSuffix = ".corrupt";
constexpr const char* kTemporarySuffix = ".tmp";

// Moves a damaged file aside under the first free name <name>.corrupt, <name>.corrupt1, ...; an existing
// copy is never replaced. Returns the new name, or empty when the file could not be moved.
std::string SetAside(const std::string& path)
{
    for (unsigned n = 0; n < 1000000; ++n) {
        const std::string aside = path + kAsideSuffix + (n == 0 ? std::string() : std::to_string(n));
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EINVAL && ::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str()); // a file system without that rename: a link never replaces either
            return aside;
        }
        if (errno != EEXIST)
            return std::string();
    }
    return std::string();
}

// A temporary file of an interrupted save: a ticket file's name with ".tmp" appended.
bool IsStaleTemporary(const std::string& name)
{
    const size_t length = std::strlen(kTemporarySuffix);
    TicketKey key;
    return name.size() > length && name.compare(name.size() - length, length, kTemporarySuffix) == 0
        && ParseTicketFileName(name.substr(0, name.size() - length), key);
}

} // namespace

std::string TicketFilePrefix(int kind)
{
    for (const PrefixEntry& entry : kPrefixes) {
        if (entry.kind == kind)
            return entry.prefix;
    }
    return "T" + std::to_string(kind) + "_";
}

std::string TicketFileName(const TicketKey& key)
{
    char number[16];
    std::snprintf(number, sizeof number, "%04d", key.id);
    return TicketFilePrefix(key.kind) + number + ".xml";
}

bool ParseTicketFileName(const std::string& name, TicketKey& key)
{
    const size_t underscore = name.find('_');
    if (underscore == std::string::npos || name.size() < underscore + 6
        || name.compare(name.size() - 4, 4, ".xml") != 0)
        return false;
    const std::string prefix = name.substr(0, underscore + 1);
    int kind = -1;
    for (const PrefixEntry& entry : kPrefixes) {
        if (prefix == entry.prefix)
            kind = entry.kind;
    }
    if (kind < 0 && prefix.size() > 2 && prefix[0] == 'T') {
        const std::string digits = prefix.substr(1, prefix.size() - 2);
        if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 2)
            kind = std::stoi(digits);
    }
    if (kind < 0)
        return false;
    const std::string digits = name.substr(underscore + 1, name.size() - underscore - 5);
    if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    key.kind = kind;
    key.id = std::stoi(digits);
    return TicketFileName(key) == name;
}

namespace {

// Readers (a client's notification handler) and writers (the server's work) take the store's lock hundreds of
// thousands of times a second, each for well under a microsecond. A waiter that goes to sleep at once pays a
// system call, and the holder another one to wake it, for a wait that would have ended in a few hundred
// cycles: the lock spins a little before it sleeps.
void SpinBeforeSleeping(std::mutex& mutex)
{
#if defined(__GLIBC__)
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0)
        return;
    if (pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP) == 0)
        pthread_mutex_init(mutex.native_handle(), &attributes);
    pthread_mutexattr_destroy(&attributes);
#else
    (void)mutex;
#endif
}

} // namespace

TicketStore::TicketStore(std::string ticketsFolder)
    : m_folder(std::move(ticketsFolder))
    , m_changeLog(std::make_unique<ChangeLogAppender>(m_folder))
{
    SpinBeforeSleeping(m_mutex);
}

TicketStore::~TicketStore()
{
    StopChangeLogWriter();
}

void TicketStore::StartChangeLogWriter()
{
    if (m_folder.empty() || m_logWriter.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_logWakeMutex);
        m_stopLogWriter = false;
    }
    m_logWriter = std::thread([this] { ChangeLogLoop(); });
}

void TicketStore::StopChangeLogWriter()
{
    {
        std::lock_guard<std::mutex> lock(m_logWakeMutex);
        m_stopLogWriter = true;
    }
    m_logWake.notify_all();
    if (m_logWriter.joinable())
        m_logWriter.join();
}

void TicketStore::ChangeLogLoop()
{
    std::unique_lock<std::mutex> lock(m_logWakeMutex);
    while (!m_stopLogWriter) {
        m_logWake.wait_for(lock, std::chrono::milliseconds(kChangeLogIntervalMs));
        if (m_stopLogWriter)
            break;
        lock.unlock();
        CommitChanges();
        lock.lock();
    }
}

void TicketStore::StopFlushing()
{
    m_stopFlushing = true;
}

void TicketStore::SetListener(Listener listener)
{
    SetListener(std::move(listener), nullptr);
}

void TicketStore::SetListener(Listener listener, Interest interest)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listener = std::move(listener);
    m_interest = std::move(interest);
}

void TicketStore::SetLogSink(LogSink sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log = std::move(sink);
}

void TicketStore::Log(const std::string& line) const
{
    if (m_log)
        m_log(line);
}

namespace {

// One ticket file of the folder as read at start.
struct FileRead {
    TicketKey key;
    std::string name;
    std::string path;
    Ticket ticket;
    std::string error;
    bool loaded = false;
    bool cached = false; // taken from the cache rather than parsed
    bool identityKnown = false; // `identity` is the file's, the same before and after it was read
    FileIdentity identity;
    int64_t seenNs = 0;
};

// What each reading thread keeps from item to item.
struct ReadingState {
    TicketFileReader reader;
};

// The cores this process may run on; one of them is left to the program's own start, which runs beside the read.
size_t ReadingThreads()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const size_t cores = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
        ? static_cast<size_t>(CPU_COUNT(&allowed))
        : static_cast<size_t>(std::thread::hardware_concurrency());
    return std::max<size_t>(1, cores > 1 ? cores - 1 : cores);
}

// Runs `work` on `threads` threads, this one among them (fewer when no more can be started).
void RunOnThreads(size_t threads, const std::function<void()>& work)
{
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // no more threads: the ones there (and this one) do the rest
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
}

// Runs `read` for items 0..count-1 on a few threads, each with a reader of its own. Reading has no effect on disk;
// what comes of each item (kept, set aside, logged) is decided afterwards, in order, as a reading one after the
// other would.
void ReadOnThreads(size_t count, const std::function<void(ReadingState&, size_t)>& read)
{
    constexpr size_t kItemsPerThread = 256;
    const size_t threads = std::min<size_t>({ ReadingThreads(), 8, (count + kItemsPerThread - 1) / kItemsPerThread });
    std::atomic<size_t> next { 0 };
    RunOnThreads(threads, [count, &read, &next] {
        ReadingState state;
        for (size_t i = next++; i < count; i = next++)
            read(state, i);
    });
}

bool IdentityOf(int folder, const FileRead& file, FileIdentity& identity)
{
    return folder >= 0 ? IdentityOfFileAt(folder, file.name, identity) : IdentityOfFile(file.path, identity);
}

// Each file whose identity is the one the cache holds for it takes the cached ticket. Nothing is taken from a
// cache that turns out damaged once read to its end (`error` then says why). `entries` is the number of entries
// the cache holds.
size_t TakeFromCache(TicketCacheReader& cache, std::vector<FileRead>& files, std::string& error, size_t& entries)
{
    std::unordered_map<std::string_view, size_t> byName;
    byName.reserve(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        byName.emplace(files[i].name, i);
    // A file named by two entries would be decoded by two threads at once: the first one takes it.
    const std::unique_ptr<std::atomic<bool>[]> taken(new std::atomic<bool>[files.size()]());
    std::atomic<bool> listedTwice { false };
    std::atomic<size_t> cached { 0 };
    constexpr uint64_t kBytesPerThread = 512 * 1024;
    const size_t threads = static_cast<size_t>(
        std::min<uint64_t>({ ReadingThreads(), 8, cache.FileSize() / kBytesPerThread + 1 }));
    RunOnThreads(threads, [&] {
        TicketCacheReader::Piece piece;
        Ticket::SharedLayout layout;
        while (cache.NextPiece(piece)) {
            for (const TicketCacheReader::Entry& entry : piece.entries) {
                const auto found = byName.find(entry.name);
                if (found == byName.end())
                    continue;
                FileRead& file = files[found->second];
                if (taken[found->second].exchange(true)) {
                    listedTwice = true;
                    continue;
                }
                if (file.identityKnown && file.identity == entry.identity
                    && cache.Decode(entry.ticket, file.ticket, layout)) {
                    file.cached = true;
                    ++cached;
                }
            }
        }
    });
    entries = cache.EntryCount();
    if (cache.Finish(error) && !listedTwice)
        return cached;
    if (error.empty())
        error = "lists a file twice";
    for (FileRead& file : files) {
        if (file.cached)
            file.ticket.Clear();
        file.cached = false;
    }
    return 0;
}

// Parses the files the cache did not give; `folder` is the folder opened, or -1.
void ParseTicketFiles(std::vector<FileRead>& files, int folder)
{
    std::vector<size_t> toParse;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!files[i].cached)
            toParse.push_back(i);
    }
    ReadOnThreads(toParse.size(), [&files, &toParse, folder](ReadingState& state, size_t i) {
        FileRead& file = files[toParse[i]];
        const bool known = file.identityKnown;
        file.loaded = state.reader.Load(file.path, file.ticket, file.error);
        FileIdentity after;
        file.identityKnown = file.loaded && known && IdentityOf(folder, file, after) && after == file.identity;
    });
}

// The identity of every file, taken before the file is read or looked up in the cache; `folder` is the folder
// opened, or -1.
void TakeIdentities(std::vector<FileRead>& files, int folder)
{
    ReadOnThreads(files.size(), [&files, folder](ReadingState&, size_t i) {
        FileRead& file = files[i];
        // Taken before the file is looked at: a change after this time carries a later change time.
        file.seenNs = WallClockNs();
        file.identityKnown = IdentityOf(folder, file, file.identity);
    });
}

} // namespace

bool TicketStore::CommitChanges()
{
    std::lock_guard<std::mutex> commitLock(m_commitMutex);
    std::vector<TicketKey> keys;
    std::vector<std::vector<std::string>> paths; // per key: the values changed, or empty for the whole ticket
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_folder.empty()) {
            m_unlogged.clear();
            m_unloggedPaths.clear();
        }
        keys.assign(m_unlogged.begin(), m_unlogged.end());
        paths.resize(keys.size());
        for (auto& [key, changedPaths] : m_unloggedPaths) {
            if (m_unlogged.count(key) != 0)
                continue;
            keys.push_back(key);
            paths.push_back(std::move(changedPaths));
        }
        m_unlogged.clear();
        m_unloggedPaths.clear();
    }
    if (keys.empty())
        return true;
    // Each ticket (or its changed values) is copied under the lock, one at a time (writers wait for one copy at
    // most), and serialised outside it, on several threads when many changed: the shut-down waits for this, and a
    // burst of changes must not leave the log behind by more than its bound.
    struct Record {
        uint64_t epoch = 0;
        ChangeLogRecordKind kind = ChangeLogRecordKind::Ticket;
        std::string bytes;
    };
    std::vector<Record> records(keys.size());
    std::atomic<size_t> next { 0 };
    constexpr size_t kTicketsPerThread = 128;
    const size_t threads = std::min<size_t>({ ReadingThreads(), 8, keys.size() / kTicketsPerThread + 1 });
    RunOnThreads(threads, [this, &keys, &paths, &records, &next] {
        Ticket copy;
        std::vector<std::string> absent;
        for (size_t i = next++; i < keys.size(); i = next++) {
            Record& record = records[i];
            std::vector<std::string>& changedPaths = paths[i];
            std::sort(changedPaths.begin(), changedPaths.end());
            changedPaths.erase(std::unique(changedPaths.begin(), changedPaths.end()), changedPaths.end());
            copy.Clear();
            absent.clear();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                record.epoch = m_logEpoch;
                const Ticket* ticket = Find(keys[i]);
                if (ticket == nullptr)
                    record.kind = ChangeLogRecordKind::Removed;
                else if (changedPaths.empty())
                    copy = *ticket;
                else {
                    record.kind = ChangeLogRecordKind::Values;
                    for (const std::string& path : changedPaths) {
                        const std::optional<TicketValue> value = ticket->Value(path);
                        if (!value) {
                            absent.push_back(path);
                            continue;
                        }
                        for (size_t e = 0; e < value->size(); ++e) {
                            if ((*value)[e])
                                copy.Set(path, static_cast<int>(e), *(*value)[e]);
                        }
                    }
                }
            }
            if (record.kind == ChangeLogRecordKind::Ticket)
                record.bytes = SerializeTicket(copy);
            else if (record.kind == ChangeLogRecordKind::Values)
                record.bytes = EncodeValueChanges(copy, absent);
        }
    });
    // Records of one epoch are appended together, the older first: those copied before a flush took the changed
    // tickets are in the files once it is done and go with the logs it retires; the later ones stay.
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(
        order.begin(), order.end(), [&records](size_t a, size_t b) { return records[a].epoch < records[b].epoch; });
    std::string error;
    bool ok = true;
    for (size_t first = 0; first < order.size() && ok;) {
        const uint64_t epoch = records[order[first]].epoch;
        ChangeLogContent content;
        size_t last = first;
        for (; last < order.size() && records[order[last]].epoch == epoch; ++last) {
            Record& record = records[order[last]];
            content.records.push_back({ record.kind, keys[order[last]], std::move(record.bytes) });
        }
        ok = m_changeLog->Append(content, epoch, error);
        first = last;
    }
    if (ok) {
        if (m_logFailing.exchange(false))
            Log("Ticket changes are logged again");
        return true;
    }
    {
        // Kept for the next group, whole: nothing acknowledged is forgotten because one append failed.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_unlogged.insert(keys.begin(), keys.end());
    }
    if (!m_logFailing.exchange(true))
        Log("Ticket changes could not be logged (" + error + "); they are tried again");
    return false;
}

size_t TicketStore::Load(const std::vector<TicketKey>& factoryKeys, const FactoryFunction& factory)
{
    std::lock_guard<std::mutex> flushLock(m_flushMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tickets.clear();
    m_index.Clear();
    m_unlogged.clear();
    m_unloggedPaths.clear();
    m_changeLog->Adopt({});
    std::set<TicketKey> broken;
    m_seenFiles.clear();
    m_cacheStale = 0;
    m_ticketsFromCache = 0;
    if (!m_folder.empty()) {
        if (DIR* dir = ::opendir(m_folder.c_str())) {
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(dir))
                names.emplace_back(entry->d_name);
            ::closedir(dir);
            std::vector<FileRead> files;
            files.reserve(names.size());
            for (const std::string& name : names) {
                if (IsStaleTemporary(name) || IsChangeLogTemporary(name)
                    || IsTicketCacheTemporary(name)) {
                    // Left by a save that was cut off; the file it was meant to replace is still there.
                    ::unlink((m_folder + "/" + name).c_str());
                    continue;
                }
                TicketKey key;
                if (!ParseTicketFileName(name, key))
                    continue;
                FileRead& file = files.emplace_back();
                file.key = key;
                file.name = name;
                file.path = m_folder + "/" + name;
            }
            // Files are looked at by their name in the open folder, not by their whole path, one by one.
            const Platform::Descriptor folder(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            TakeIdentities(files, folder.Get());
            std::string cacheError;
            size_t cacheEntries = 0;
            size_t cached = 0;
            const std::string cachePath = m_folder + "/" + kTicketCacheName;
            {
                TicketCacheReader cache;
                if (cache.Open(cachePath, cacheError))
                    cached = TakeFromCache(cache, files, cacheError, cacheEntries);
            }
            if (!cacheError.empty())
                Log("The ticket cache " + cachePath + " " + cacheError
                    + "; it is not used and every ticket file is read");
            ParseTicketFiles(files, folder.Get());
            for (FileRead& file : files) {
                if (file.cached || file.loaded) {
                    Insert(file.key) = std::move(file.ticket);
                    if (file.identityKnown)
                        m_seenFiles[file.key] = SeenFile { file.identity, file.seenNs };
                    continue;
                }
                if (file.error.empty())
                    continue; // gone since the folder was read
                const std::string aside = SetAside(file.path);
                Log("Ticket file " + file.path + " is damaged (" + file.error + "); "
                    + (!aside.empty() ? "kept aside as " + aside : std::string("could not be moved aside"))
                    + ", the ticket starts from its factory values");
                broken.insert(file.key);
            }
            // Parsed files, and entries of files that are gone, are reason to write the cache again.
            m_cacheStale = (files.size() - cached) + (cacheEntries - cached) + (cacheError.empty() ? 0 : 1);
            m_ticketsFromCache = cached;
            ApplyChangeLogs(names);
        }
    }
    for (const TicketKey& key : factoryKeys) {
        if (m_tickets.count(key) != 0)
            continue;
        Ticket ticket;
        if (factory && factory(key, ticket)) {
            Insert(key) = std::move(ticket);
            m_dirty.insert(key);
        }
    }
    for (const TicketKey& key : broken) {
        if (m_tickets.count(key) == 0)
            m_deleted.insert(key); // no factory values: the ticket is gone, its bad file stays aside
    }
    return m_tickets.size();
}

// One change log as read at start, its tickets parsed.
struct ChangeLogRead {
    std::string path;
    ChangeLogContent content;
    bool whole = false;
    std::string error;
    std::vector<Ticket> tickets; // per record: the ticket, or a values record's present values
    std::vector<std::vector<std::string>> absent; // per values record: the paths without a value
    std::vector<std::string> errors; // why a record did not parse (empty when it did)
};

void TicketStore::ApplyChangeLogs(const std::vector<std::string>& names)
{
    std::vector<unsigned> numbers;
    for (const std::string& name : names) {
        unsigned number = 0;
        if (ParseChangeLogName(name, number))
            numbers.push_back(number);
    }
    std::sort(numbers.begin(), numbers.end());
    // Logs are only appended to from now on, never before the ones on disk.
    if (!numbers.empty())
        m_changeLog->Adopt({ numbers.back() });
    std::vector<ChangeLogRead> logs(numbers.size());
    std::vector<std::pair<size_t, size_t>> records; // (log, ticket) of every changed ticket, to parse at once
    for (size_t l = 0; l < numbers.size(); ++l) {
        ChangeLogRead& log = logs[l];
        log.path = m_folder + "/" + ChangeLogName(numbers[l]);
        log.whole = ReadChangeLog(log.path, log.content, log.error);
        const size_t count = log.content.records.size();
        log.tickets.resize(count);
        log.absent.resize(count);
        log.errors.resize(count);
        for (size_t t = 0; t < count; ++t) {
            if (log.content.records[t].kind != ChangeLogRecordKind::Removed)
                records.emplace_back(l, t);
        }
    }
    ReadOnThreads(records.size(), [&logs, &records](ReadingState& state, size_t i) {
        ChangeLogRead& log = logs[records[i].first];
        const size_t t = records[i].second;
        const ChangeLogRecord& record = log.content.records[t];
        if (record.kind == ChangeLogRecordKind::Values)
            DecodeValueChanges(record.bytes, state.reader, log.tickets[t], log.absent[t], log.errors[t]);
        else
            state.reader.Parse(record.bytes.data(), record.bytes.size(), log.tickets[t], log.errors[t]);
    });
    std::vector<unsigned> kept;
    for (size_t l = 0; l < logs.size(); ++l) {
        if (ApplyChangeLog(logs[l]))
            kept.push_back(numbers[l]);
    }
    m_changeLog->Adopt(kept);
}

bool TicketStore::ApplyChangeLog(ChangeLogRead& log)
{
    // In the order the records were made: a ticket changed and then removed stays removed, one removed and made
    // again is there.
    for (size_t t = 0; t < log.content.records.size(); ++t) {
        const ChangeLogRecord& record = log.content.records[t];
        const TicketKey key = record.key;
        if (record.kind == ChangeLogRecordKind::Removed) {
            Erase(key);
            m_dirty.erase(key);
            m_deleted.insert(key);
            if (!log.whole)
                m_unlogged.insert(key);
            continue;
        }
        if (!log.errors[t].empty()) {
            Log("A ticket in the change log " + log.path + " is damaged (" + log.errors[t] + "); it is passed over");
            continue;
        }
        if (record.kind == ChangeLogRecordKind::Values) {
            Ticket* ticket = Find(key);
            if (ticket == nullptr) {
                Log("The change log " + log.path + " changes values of ticket " + TicketFileName(key)
                    + ", which is not there; they are passed over");
                continue;
            }
            ApplyValueChanges(*ticket, log.tickets[t], log.absent[t]);
        } else {
            Insert(key) = std::move(log.tickets[t]);
        }
        m_deleted.erase(key);
        m_dirty.insert(key);
        // A ticket of a log set aside is in no log: it is logged again.
        if (!log.whole)
            m_unlogged.insert(key);
    }
    if (log.whole)
        return true;
    // What it held whole is taken (it is newer than the files) and written again; the rest is kept aside.
    const std::string aside = SetAside(log.path);
    Log("The change log " + log.path + " is damaged (" + log.error + "); "
        + (!aside.empty() ? "kept aside as " + aside : std::string("could not be moved aside")));
    return false;
}

Ticket& TicketStore::Insert(const TicketKey& key)
{
    Ticket& ticket = m_tickets[key];
    m_index.Set(IndexKey(key), &ticket);
    return ticket;
}

bool TicketStore::Erase(const TicketKey& key)
{
    m_index.Erase(IndexKey(key));
    return m_tickets.erase(key) != 0;
}

Ticket* TicketStore::Find(const TicketKey& key)
{
    Ticket* const* ticket = m_index.Find(IndexKey(key));
    return ticket ? *ticket : nullptr;
}

const Ticket* TicketStore::Find(const TicketKey& key) const
{
    Ticket* const* ticket = m_index.Find(IndexKey(key));
    return ticket ? *ticket : nullptr;
}

bool TicketStore::GetValue(int kind, int id, std::string_view path, int type, int index, TicketElement& out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Ticket* ticket = Find({ kind, id });
    if (ticket == nullptr)
        return false;
    TicketElement element;
    if (!ticket->Read(path, index, element))
        return false;
    if (type == element.type || type == kTypeNone) {
        out = std::move(element);
        return true;
    }
    return ConvertElement(element, type, out);
}

bool TicketStore::GetInt(int kind, int id, std::string_view path, int index, int32_t& out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Ticket* ticket = Find({ kind, id });
    int type = kTypeNone;
    int32_t integer = 0;
    double number = 0.0;
    if (ticket == nullptr || !ticket->ReadNumber(path, index, type, integer, number))
        return false;
    if (type == kTypeInt) {
        out = integer;
        return true;
    }
    TicketElement converted;
    if (type != kTypeDouble || !ConvertElement(TicketElement::Double(number), kTypeInt, converted))
        return false;
    out = converted.i;
    return true;
}

bool TicketStore::GetDouble(int kind, int id, std::string_view path, int index, double& out) const
{
    TicketElement element;
    if (!GetValue(kind, id, path, kTypeDouble, index, element))
        return false;
    out = element.d;
    return true;
}

bool TicketStore::GetString(int kind, int id, std::string_view path, int index, std::string& out) const
{
    TicketElement element;
    if (!GetValue(kind, id, path, kTypeString, index, element))
        return false;
    out = element.text;
    return true;
}

int TicketStore::GetCount(int kind, int id, std::string_view path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Ticket* ticket = Find({ kind, id });
    return ticket == nullptr ? 0 : ticket->Count(path);
}

bool TicketStore::HasValue(int kind, int id, std::string_view path, int index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Ticket* ticket = Find({ kind, id });
    if (ticket == nullptr)
        return false;
    return index < 0 ? ticket->Has(path) : ticket->HasElement(path, index);
}

ChangedValue TicketStore::Describe(const Ticket& ticket, std::string_view path)
{
    ChangedValue changed;
    DescribeInto(ticket, path, changed);
    return changed;
}

void TicketStore::DescribeInto(const Ticket& ticket, std::string_view path, ChangedValue& changed)
{
    changed.path.assign(path.data(), path.size());
    changed.pathNumber = ticket.ReadValue(path, changed.elements);
}

void TicketStore::NotifyValueChanged(const TicketKey& key, const Ticket& ticket, std::string_view path)
{
    m_change.notificationKind = kNotifyValuesChanged;
    m_change.key = key;
    m_change.values.resize(1);
    DescribeInto(ticket, path, m_change.values.front());
    Notify(m_change);
}

void TicketStore::MarkChanged(const TicketKey& key)
{
    m_dirty.insert(key);
    m_deleted.erase(key);
    m_unlogged.insert(key);
}

void TicketStore::MarkValueChanged(const TicketKey& key, std::string_view path)
{
    m_dirty.insert(key);
    m_deleted.erase(key);
    if (m_folder.empty() || m_unlogged.count(key) != 0)
        return;
    std::vector<std::string>& paths = m_unloggedPaths[key];
    if (paths.size() < kMaxLoggedPaths) {
        paths.emplace_back(path);
        return;
    }
    m_unloggedPaths.erase(key);
    m_unlogged.insert(key);
}

void TicketStore::Notify(const TicketChange& change)
{
    if (m_listener)
        m_listener(change);
}

bool TicketStore::SetValue(int kind, int id, std::string_view path, int index, const TicketElement& element)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const TicketKey key { kind, id };
    Ticket* ticket = Find(key);
    if (ticket == nullptr || path.empty() || element.type == kTypePointer)
        return false;
    if (!ticket->Set(path, index, element))
        return false;
    MarkValueChanged(key, path);
    if (Wants(key))
        NotifyValueChanged(key, *ticket, path);
    return true;
}

bool TicketStore::RemoveValue(int kind, int id, std::string_view path, int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const TicketKey key { kind, id };
    Ticket* ticket = Find(key);
    if (ticket == nullptr || !ticket->Remove(path, index))
        return false;
    MarkValueChanged(key, path);
    if (Wants(key))
        NotifyValueChanged(key, *ticket, path);
    return true;
}

bool TicketStore::WriteValues(int kind, int id, const std::vector<ValueWrite>& writes, std::vector<bool>* stored)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const TicketKey key { kind, id };
    Ticket* ticket = Find(key);
    if (stored != nullptr)
        stored->assign(writes.size(), false);
    if (ticket == nullptr)
        return false;
    std::vector<std::string_view> touched;
    for (size_t i = 0; i < writes.size(); ++i) {
        const ValueWrite& write = writes[i];
        bool ok = false;
        if (write.remove)
            ok = ticket->Remove(write.path, write.index) || !ticket->Has(write.path);
        else if (write.element.type != kTypePointer && write.element.type != kTypeNone)
            ok = ticket->Set(write.path, write.index, write.element);
        if (stored != nullptr)
            (*stored)[i] = ok;
        if (ok && (touched.empty() || touched.back() != write.path))
            touched.push_back(write.path);
    }
    if (touched.empty())
        return true;
    for (const std::string_view path : touched)
        MarkValueChanged(key, path);
    if (Wants(key)) {
        TicketChange change { kNotifyValuesChanged, key, {} };
        std::set<std::string_view> seen;
        for (const std::string_view path : touched) {
            if (seen.insert(path).second)
                change.values.push_back(Describe(*ticket, path));
        }
        Notify(change);
    }
    return true;
}

bool TicketStore::ApplyTicket(int kind, int id, const Ticket& source, const std::vector<std::string>& patterns,
    const std::vector<std::string>& keep)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const TicketKey key { kind, id };
    Ticket* ticket = Find(key);
    if (ticket == nullptr)
        return false;
    TicketChange change { kNotifyValuesChanged, key, {} };
    source.ForEachValue([&](const std::string& path, const TicketValue& value) {
        if (!patterns.empty() && !MatchesPathPatterns(path, patterns))
            return;
        if (!keep.empty() && MatchesPathPatterns(path, keep))
            return;
        bool any = false;
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] && value[i]->type != kTypePointer) {
                if (!any)
                    ticket->Remove(path, -1);
                any = true;
                ticket->Set(path, static_cast<int>(i), *value[i]);
            }
        }
        if (any)
            change.values.push_back(Describe(*ticket, path));
    });
    if (change.values.empty())
        return true;
    MarkChanged(key);
    Notify(change);
    return true;
}

bool TicketStore::HasTicket(int kind, int id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Find({ kind, id }) != nullptr;
}

bool TicketStore::CreateTicket(int kind, int id, Ticket initial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const TicketKey key { kind, id };
    if (Find(key) != nullptr || id < 0)
        return false;
    Insert(key) = std::move(initial);
    MarkChanged(key);
    Notify({ kNotifyTicketCreated, key, {} });
    return true;
}

int TicketStore::NewTicketId(int kind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int id = 1;
    for (auto it = m_tickets.lower_bound({ kind, 1 }); it != m_tickets.end() && it->first.kind == kind; ++it) {
        if (it->first.id != id)
            break;
        ++id;
    }
    return id;
}

bool TicketStore::DeleteTicket(int kind, int id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const TicketKey key { kind, id };
    if (!Erase(key))
        return false;
    m_dirty.erase(key);
    m_deleted.insert(key);
    m_unlogged.insert(key);
    TicketChange change { kNotifyTicketRemoved, key, {} };
    ChangedValue item;
    item.path = "General/ID";
    item.elements.emplace_back(-1, TicketElement::Int(id));
    change.values.push_back(item);
    Notify(change);
    return true;
}

std::vector<int> TicketStore::TicketIds(int kind) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<int> ids;
    for (auto it = m_tickets.lower_bound({ kind, INT32_MIN }); it != m_tickets.end() && it->first.kind == kind; ++it)
        ids.push_back(it->first.id);
    return ids;
}

bool TicketStore::Snapshot(int kind, int id, Ticket& out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Ticket* ticket = Find({ kind, id });
    if (ticket == nullptr)
        return false;
    out = *ticket;
    return true;
}

void TicketStore::BetweenChanges(const std::function<void()>& work)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    work();
}

bool TicketStore::WithTicket(int kind, int id, const std::function<void(const Ticket&)>& reader) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Ticket* ticket = Find({ kind, id });
    if (ticket == nullptr)
        return false;
    reader(*ticket);
    return true;
}

bool TicketStore::ReplaceTicket(int kind, int id, const Ticket& content)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const TicketKey key { kind, id };
    Ticket* ticket = Find(key);
    if (ticket == nullptr) {
        Insert(key) = content;
        MarkChanged(key);
        Notify({ kNotifyTicketCreated, key, {} });
        return true;
    }
    TicketChange change { kNotifyValuesChanged, key, {} };
    std::set<std::string> paths;
    const auto collect = [&paths](const std::string& path, const TicketElement&, int) {
        paths.insert(path);
        return true;
    };
    ticket->Enumerate(collect);
    content.Enumerate(collect);
    const Ticket before = *ticket;
    *ticket = content;
    for (const std::string& path : paths) {
        if (!before.Has(path) || !ticket->Has(path) || !before.SameValue(path, *ticket))
            change.values.push_back(Describe(*ticket, path));
    }
    MarkChanged(key);
    if (!change.values.empty())
        Notify(change);
    return true;
}

bool TicketStore::HasUnsavedChanges() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_unlogged.empty() || !m_unloggedPaths.empty();
}

bool TicketStore::HasUnwrittenFiles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_dirty.empty() || !m_deleted.empty();
}

bool TicketStore::Flush()
{
    return FlushPass(FlushWrites::All);
}

bool TicketStore::FlushStep()
{
    return FlushPass(FlushWrites::Some);
}

bool TicketStore::FlushQuickly()
{
    if (m_folder.empty())
        return FlushPass(FlushWrites::All);
    if (!CommitChanges())
        return false;
    // Appended, every change outlives the program whatever ends it. The disk's own write is started and left to
    // the kernel (and the flusher's next sync): at load, with other programs writing, waiting for it took seconds
    // even for the few values left since the flusher's last sync, more than a shut-down may take.
    m_changeLog->StartWriteback();
    return true;
}

bool TicketStore::FlushPass(FlushWrites writes)
{
    std::lock_guard<std::mutex> flushLock(m_flushMutex);
    if (m_folder.empty()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_dirty.clear();
        m_deleted.clear();
        m_unlogged.clear();
        m_unloggedPaths.clear();
        return true;
    }
    if (m_stopFlushing)
        return false;
    // A tickets folder that has gone (the work root removed under the running server) is made again with
    // everything above it, and then every ticket is written, not only the changed ones.
    const bool folderLost = !FolderExists(m_folder);
    if (folderLost && !MakePrivateFolders(m_folder)) {
        ReportFlush(
            false, "the tickets folder " + m_folder + " is missing and cannot be made: " + std::strerror(errno));
        return false;
    }
    if (folderLost)
        m_changeLog->Forget(); // they went with the folder
    // What the change log's writer appended since the last pass goes to disk, against a power loss.
    std::string firstError;
    const bool logSynced = m_changeLog->Sync(firstError);
    std::vector<TicketKey> changed;
    std::vector<TicketKey> toRemove;
    bool writesAll = false;
    uint64_t epoch = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (folderLost) {
            for (const auto& entry : m_tickets) {
                m_dirty.insert(entry.first);
                m_unlogged.insert(entry.first); // their log is gone too
            }
        }
        writesAll = writes == FlushWrites::All || m_dirty.size() <= kFlushStepFiles;
        // Log records copied from here on are newer than what this pass writes.
        if (writesAll)
            epoch = ++m_logEpoch;
        changed.assign(m_dirty.begin(), m_dirty.end());
        toRemove.assign(m_deleted.begin(), m_deleted.end());
        m_dirty.clear();
        m_deleted.clear();
    }
    const size_t filesNow = writesAll ? changed.size() : std::min(changed.size(), kFlushStepFiles);

    // Each group's tickets are copied under the lock and serialised outside it, then written and synced at once.
    size_t done = 0;
    std::vector<TicketKey> failed, notRemoved;
    std::vector<std::pair<TicketKey, Ticket>> copies;
    std::vector<std::pair<TicketKey, std::string>> group;
    while (done < filesNow && !m_stopFlushing) {
        const size_t last = std::min(filesNow, done + kFlushGroupSize);
        copies.clear();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (size_t i = done; i < last; ++i) {
                if (const Ticket* ticket = Find(changed[i]))
                    copies.emplace_back(changed[i], *ticket);
            }
        }
        group.clear();
        for (const auto& [key, ticket] : copies)
            group.emplace_back(key, SerializeTicket(ticket));
        if (m_stopFlushing)
            break;
        TicketGroupResult result = WriteTicketFileGroup(m_folder, group);
        if (firstError.empty())
            firstError = result.firstError;
        failed.insert(failed.end(), result.failed.begin(), result.failed.end());
        const std::set<TicketKey> notWritten(result.failed.begin(), result.failed.end());
        for (const auto& [key, bytes] : group) {
            if (notWritten.count(key) == 0)
                RecordWrittenFile(key);
        }
        done = last;
    }
    const bool stopped = done < filesNow;
    if (!stopped) {
        for (const TicketKey& key : toRemove) {
            const std::string path = m_folder + "/" + TicketFileName(key);
            m_seenFiles.erase(key);
            ++m_cacheStale;
            if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
                if (firstError.empty())
                    firstError = "cannot remove " + path + ": " + std::strerror(errno);
                notRemoved.push_back(key);
            }
        }
    }
    const bool filesOk = failed.empty() && notRemoved.empty();
    const bool retire = writesAll && !stopped && filesOk && logSynced;
    {
        // Kept marked until their files are written: nothing that is not on disk is ever forgotten.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = done; i < changed.size(); ++i) {
            if (Find(changed[i]) != nullptr)
                m_dirty.insert(changed[i]);
        }
        for (const TicketKey& key : failed) {
            if (Find(key) != nullptr)
                m_dirty.insert(key);
        }
        for (const TicketKey& key : stopped ? toRemove : notRemoved) {
            if (Find(key) == nullptr)
                m_deleted.insert(key);
        }
        if (retire) {
            // A ticket not changed since this pass took it is in its file: it needs no log any more. (Every older
            // record of it goes with the logs retired below.)
            for (auto it = m_unlogged.begin(); it != m_unlogged.end();) {
                if (m_dirty.count(*it) == 0 && m_deleted.count(*it) == 0)
                    it = m_unlogged.erase(it);
                else
                    ++it;
            }
            for (auto it = m_unloggedPaths.begin(); it != m_unloggedPaths.end();) {
                if (m_dirty.count(it->first) == 0 && m_deleted.count(it->first) == 0)
                    it = m_unloggedPaths.erase(it);
                else
                    ++it;
            }
        }
    }
    // Every change made before this pass took the changed tickets is in the files now: the logs of older records
    // have done their part.
    if (retire)
        m_changeLog->Retire(epoch);
    const bool ok = filesOk && logSynced;
    const std::string failure = std::to_string(failed.size() + notRemoved.size())
        + " ticket files could not be written or removed (" + firstError + "); they are kept and tried again";
    ReportFlush(ok, ok ? std::string() : failure);
    if (ok && !stopped && folderLost)
        Log("The tickets folder " + m_folder + " was missing; it was made again and every ticket written");
    return ok && !stopped;
}

void TicketStore::RecordWrittenFile(const TicketKey& key)
{
    ++m_cacheStale;
    SeenFile seen;
    seen.seenNs = WallClockNs();
    if (IdentityOfFile(m_folder + "/" + TicketFileName(key), seen.identity))
        m_seenFiles[key] = seen;
    else
        m_seenFiles.erase(key);
}

bool TicketStore::WriteCache(bool now)
{
    std::lock_guard<std::mutex> flushLock(m_flushMutex);
    if (m_folder.empty() || m_cacheStale == 0)
        return true;
    {
        // A few files out of date cost the next start a few parses, far less than writing the whole cache again.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_cacheStale < kCacheStaleFiles && m_cacheStale * 16 < m_tickets.size())
            return true;
    }
    // While jobs run, files are written every few passes: the cache follows them now and then, not each time.
    if (!now && m_cacheWrittenNs != 0 && WallClockNs() - m_cacheWrittenNs < kCacheWriteIntervalMs * 1000000)
        return false;
    if (HasUnwrittenFiles())
        return false; // the flush that follows writes files again: one write after it
    // An identity seen within a clock tick of the file's change could also belong to a later change; it is
    // trusted once the file, looked at again later, is still the same.
    for (auto it = m_seenFiles.begin(); it != m_seenFiles.end();) {
        if (IsSettledIdentity(it->second.identity, it->second.seenNs)) {
            ++it;
            continue;
        }
        const int64_t seenNs = WallClockNs();
        FileIdentity current;
        if (!IdentityOfFile(m_folder + "/" + TicketFileName(it->first), current) || current != it->second.identity) {
            it = m_seenFiles.erase(it); // changed behind the store: the next start parses it
            continue;
        }
        if (!IsSettledIdentity(current, seenNs))
            return false;
        it->second.seenNs = seenNs;
        ++it;
    }
    TicketCacheWriter writer(m_folder + "/" + kTicketCacheName);
    std::vector<const std::pair<const TicketKey, SeenFile>*> entries;
    entries.reserve(m_seenFiles.size());
    for (const auto& entry : m_seenFiles)
        entries.push_back(&entry);
    // Copied a group at a time, so that readers and writers of tickets wait for one group at most. A ticket
    // changed meanwhile is left out: its file is not written yet (no flush runs while this one holds its lock).
    for (size_t first = 0; first < entries.size(); first += kFlushGroupSize) {
        // The shut-down does not wait for the flusher's cache: it writes the cache itself when it can.
        if (!now && m_stopFlushing)
            return false;
        const size_t last = std::min(entries.size(), first + kFlushGroupSize);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (size_t i = first; i < last; ++i) {
                const TicketKey& key = entries[i]->first;
                const Ticket* ticket = Find(key);
                if (ticket != nullptr && m_dirty.count(key) == 0 && m_deleted.count(key) == 0)
                    writer.Add(TicketFileName(key), entries[i]->second.identity, *ticket);
            }
        }
        writer.WritePending();
    }
    std::string error;
    if (!writer.Finish(error)) {
        Log("The ticket cache could not be written (" + error + "); the next start reads every ticket file");
        m_cacheStale = 0; // tried again after the next changes, not at every pass
        m_cacheWrittenNs = WallClockNs();
        return false;
    }
    m_cacheStale = 0;
    m_cacheWrittenNs = WallClockNs();
    return true;
}

void TicketStore::ReportFlush(bool ok, const std::string& failure)
{
    // One line when flushing starts to fail and one when it works again, not one every time it is tried.
    if (ok) {
        if (m_flushFailing.exchange(false))
            Log("Ticket files are written again");
        return;
    }
    if (!m_flushFailing.exchange(true))
        Log("Ticket files could not be saved: " + failure);
}

bool TicketStore::IsFlushFailing() const
{
    return m_flushFailing.load();
}

} // namespace Palindo
