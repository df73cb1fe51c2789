// The ticket store's cache of parsed ticket files: a start takes a ticket from it only while its file is the
// one the cache saw, and a damaged cache is passed over with everything parsed as without one.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/TicketCache.h"
#include "Platform/Palindo/TicketFile.h"
#include "Platform/Palindo/TicketStore.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Palindo;

namespace {
constexpr int kJobs = 6;

// Every kind of value a ticket file keeps: texts that need escaping, arrays with holes, byte blocks, doubles
// that must come back bit for bit.
Ticket JobTicket(int id)
{
    Ticket t;
    t.Set("General/ID", -1, TicketElement::Int(id));
    t.Set("General/Negative", -1, TicketElement::Int(std::numeric_limits<int32_t>::min()));
    t.Set("Input/Title", -1,
        TicketElement::String("Gr\xC3\xBC\xC3\x9F"
                              "e & <Job> "
            + std::to_string(id)));
    t.Set("Input/Latin1", -1, TicketElement::String("caf\xE9"));
    t.Set("Input/Empty", -1, TicketElement::String(""));
    t.Set("Input/Block", -1, TicketElement::Bytes(std::string("\x00\x01\xFF", 3)));
    t.Set("Input/WidthMM", -1, TicketElement::Double(0.1 * id));
    t.Set("Input/Tiny", -1, TicketElement::Double(std::numeric_limits<double>::denorm_min()));
    t.Set("Input/Huge", -1, TicketElement::Double(-1.0e300));
    t.Set("Holes/List", 3, TicketElement::String("fourth"));
    t.Set("Holes/List", 1, TicketElement::String("second"));
    for (int i = 0; i < id; ++i)
        t.Set("Process/Values", i, TicketElement::Double(id + i / 8.0));
    t.Set("Odd Segment/2nd", -1, TicketElement::Int(1));
    t.Set("Input", -1, TicketElement::Int(42));
    return t;
}

class PalindoTicketCache : public ::testing::Test {
public: // the cases of a table change the files through it
    void SetUp() override
    {
        ASSERT_EQ(::mkdir(Folder().c_str(), 0700), 0);
        for (int id = 1; id <= kJobs; ++id)
            SaveJob(id, JobTicket(id));
    }

    std::string Folder() const { return std::string(m_dir.Path().utf8_str()) + "/Tickets" + m_case; }
    std::string JobFile(int id) const { return Folder() + "/" + TicketFileName({ kTicketKindJob, id }); }
    std::string CacheFile() const { return Folder() + "/" + kTicketCacheName; }

    void SaveJob(int id, const Ticket& ticket) const
    {
        std::string error;
        ASSERT_TRUE(SaveTicketFile(JobFile(id), ticket, error)) << error;
    }

    // Jobs large enough that the cache is read in several pieces, with entries across every piece's end and one
    // entry larger than a piece; returns every job's id.
    std::vector<int> AddLargeJobs()
    {
        for (int id = kJobs + 1; id <= kJobs + 40; ++id) {
            Ticket ticket = JobTicket(id);
            ticket.Set("Input/Notes", -1,
                TicketElement::String(std::string(static_cast<size_t>(id * 997 % 40000 + 1), static_cast<char>('a' + id % 26))));
            SaveJob(id, ticket);
        }
        Ticket huge = JobTicket(kJobs + 41);
        huge.Set("Input/Notes", -1, TicketElement::String(std::string(600 * 1024, 'h')));
        SaveJob(kJobs + 41, huge);
        return Ids(1, kJobs + 41);
    }

    std::unique_ptr<TicketStore> Load()
    {
        m_log.clear();
        auto store = std::make_unique<TicketStore>(Folder());
        store->SetLogSink([this](const std::string& line) { m_log.push_back(line); });
        store->Load({}, nullptr);
        return store;
    }

    // The cache is written once the files' identities can be trusted, a few clock ticks after their last change.
    static void WriteCache(TicketStore& store)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!store.WriteCache(true)) {
            ASSERT_FALSE(store.HasUnwrittenFiles()) << "the cache waits for files that nobody writes";
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the files' identities never settled";
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // the poll's interval; the deadline bounds it
        }
    }

    // A store that parsed every file and wrote the cache.
    void MakeCache()
    {
        auto store = Load();
        ASSERT_EQ(store->TicketsFromCache(), 0u);
        WriteCache(*store);
        ASSERT_EQ(::access(CacheFile().c_str(), F_OK), 0);
    }

    // Every ticket the store holds equals what its file parses to, and every file has its ticket.
    void ExpectStoreEqualsFiles(const TicketStore& store, const std::vector<int>& ids) const
    {
        EXPECT_EQ(store.TicketIds(kTicketKindJob), ids);
        for (const int id : ids) {
            Ticket fromFile, held;
            std::string error;
            ASSERT_TRUE(LoadTicketFile(JobFile(id), fromFile, error)) << id << error;
            ASSERT_TRUE(store.Snapshot(kTicketKindJob, id, held)) << id;
            EXPECT_TRUE(held == fromFile) << "ticket " << id;
            // Value by value, through the reads a client makes.
            std::vector<std::pair<std::string, TicketElement>> a, b;
            fromFile.Enumerate([&a](const std::string& path, const TicketElement& e, int index) {
                a.emplace_back(path + "#" + std::to_string(index), e);
                return true;
            });
            held.Enumerate([&b](const std::string& path, const TicketElement& e, int index) {
                b.emplace_back(path + "#" + std::to_string(index), e);
                return true;
            });
            EXPECT_TRUE(a == b) << "ticket " << id;
        }
    }

    size_t CacheLogLines() const
    {
        size_t count = 0;
        for (const std::string& line : m_log)
            count += line.find("ticket cache") != std::string::npos ? 1 : 0;
        return count;
    }

    // Each case of a table starts in a folder of its own.
    void StartCase(const std::string& name)
    {
        m_case = name;
        SetUp();
    }

    static std::vector<int> Ids(int from, int to)
    {
        std::vector<int> ids;
        for (int id = from; id <= to; ++id)
            ids.push_back(id);
        return ids;
    }

    qeltest::TempDir m_dir;
    std::string m_case;
    std::vector<std::string> m_log;
};

} // namespace

TEST_F(PalindoTicketCache, AValidCacheGivesExactlyWhatTheFilesHold)
{
    MakeCache();
    auto store = Load();
    EXPECT_EQ(store->TicketsFromCache(), static_cast<size_t>(kJobs));
    EXPECT_TRUE(m_log.empty());
    ExpectStoreEqualsFiles(*store, Ids(1, kJobs));
    Ticket held;
    ASSERT_TRUE(store->Snapshot(kTicketKindJob, 3, held));
    EXPECT_TRUE(held == JobTicket(3));
    double tiny = 0;
    ASSERT_TRUE(store->GetDouble(kTicketKindJob, 2, "Input/Tiny", -1, tiny));
    EXPECT_EQ(tiny, std::numeric_limits<double>::denorm_min());
    // Nothing was parsed, so nothing is written again.
    EXPECT_TRUE(store->WriteCache(true));
}

// Files changed behind the cache: each start takes what the files hold, and the cache only what it still matches.
TEST_F(PalindoTicketCache, FilesChangedBehindTheCacheWinOverIt)
{
    struct Case {
        const char* name;
        std::function<void(PalindoTicketCache&)> change;
        std::vector<int> ids;
        size_t fromCache;
    };
    const std::vector<Case> cases {
        { "same size and mtime, new contents",
            [](PalindoTicketCache& t) {
                struct stat before { };
                ASSERT_EQ(::stat(t.JobFile(2).c_str(), &before), 0);
                Ticket changed = JobTicket(2);
                changed.Set("General/ID", -1, TicketElement::Int(7)); // one digit for another: the same size
                const std::string bytes = SerializeTicket(changed);
                ASSERT_EQ(bytes.size(), static_cast<size_t>(before.st_size));
                // Written over the same inode, the old modification time set back: only the change time tells.
                const int fd = ::open(t.JobFile(2).c_str(), O_WRONLY | O_TRUNC);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
                ::close(fd);
                const timespec times[2] = { before.st_atim, before.st_mtim };
                ASSERT_EQ(::utimensat(AT_FDCWD, t.JobFile(2).c_str(), times, 0), 0);
                struct stat after { };
                ASSERT_EQ(::stat(t.JobFile(2).c_str(), &after), 0);
                ASSERT_EQ(after.st_ino, before.st_ino);
                ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
            },
            Ids(1, kJobs), kJobs - 1 },
        { "removed", [](PalindoTicketCache& t) { ASSERT_EQ(::unlink(t.JobFile(4).c_str()), 0); }, { 1, 2, 3, 5, 6 },
            kJobs - 1 },
        { "added", [](PalindoTicketCache& t) { t.SaveJob(9, JobTicket(9)); }, { 1, 2, 3, 4, 5, 6, 9 }, kJobs },
        { "renamed", [](PalindoTicketCache& t) { ASSERT_EQ(::rename(t.JobFile(5).c_str(), t.JobFile(15).c_str()), 0); },
            { 1, 2, 3, 4, 6, 15 }, kJobs - 1 },
        { "moved over another",
            [](PalindoTicketCache& t) { ASSERT_EQ(::rename(t.JobFile(5).c_str(), t.JobFile(6).c_str()), 0); },
            { 1, 2, 3, 4, 6 }, kJobs - 2 },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        StartCase(std::to_string(i));
        MakeCache();
        c.change(*this);
        auto store = Load();
        EXPECT_EQ(store->TicketsFromCache(), c.fromCache);
        EXPECT_EQ(CacheLogLines(), 0u);
        ExpectStoreEqualsFiles(*store, c.ids);
        // The next start after the cache was written again takes every ticket from it.
        WriteCache(*store);
        store = Load();
        EXPECT_EQ(store->TicketsFromCache(), c.ids.size());
        ExpectStoreEqualsFiles(*store, c.ids);
    }
}

// A cache cut off at any length, with any one bit flipped, or of another version is passed over as a whole,
// logged once, and every ticket parsed.
TEST_F(PalindoTicketCache, ADamagedCacheIsPassedOverAndEveryFileParsed)
{
    MakeCache();
    const wxString cachePath = wxString::FromUTF8(CacheFile().c_str());
    const std::string good = qeltest::ReadFileBytes(cachePath);
    ASSERT_GT(good.size(), 40u);
    std::vector<std::pair<std::string, std::string>> damaged;
    for (size_t length = 0; length < good.size(); ++length)
        damaged.emplace_back("cut at " + std::to_string(length), good.substr(0, length));
    for (size_t at = 0; at < good.size(); ++at) {
        std::string flipped = good;
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
        damaged.emplace_back("bit flipped at " + std::to_string(at), flipped);
    }
    std::string otherVersion = good;
    otherVersion[8] = static_cast<char>(otherVersion[8] + 1);
    damaged.emplace_back("another version", otherVersion);
    damaged.emplace_back("bytes after the end", good + std::string(8, '\0'));
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        qeltest::WriteFileBytes(cachePath, bytes);
        auto store = Load();
        ASSERT_EQ(store->TicketsFromCache(), 0u);
        ASSERT_EQ(CacheLogLines(), 1u);
        ASSERT_EQ(m_log.size(), 1u);
        ASSERT_EQ(store->TicketIds(kTicketKindJob), Ids(1, kJobs));
        Ticket held;
        ASSERT_TRUE(store->Snapshot(kTicketKindJob, 4, held));
        ASSERT_TRUE(held == JobTicket(4));
    }
    // The start that parsed writes the cache again, and the one after takes it.
    qeltest::WriteFileBytes(cachePath, "damaged");
    auto store = Load();
    WriteCache(*store);
    store = Load();
    EXPECT_EQ(store->TicketsFromCache(), static_cast<size_t>(kJobs));
    EXPECT_TRUE(m_log.empty());
}

// A ticket file damaged behind a valid cache is kept aside as without a cache; the others still come from it.
TEST_F(PalindoTicketCache, ADamagedTicketFileIsStillKeptAside)
{
    MakeCache();
    qeltest::WriteFileBytes(wxString::FromUTF8(JobFile(3).c_str()), "<ticket><General><ID type=\"int\">");
    qeltest::WriteFileBytes(wxString::FromUTF8((CacheFile() + ".tmp").c_str()), "cut off");
    auto store = Load();
    EXPECT_FALSE(store->HasTicket(kTicketKindJob, 3));
    EXPECT_EQ(::access((JobFile(3) + ".corrupt").c_str(), F_OK), 0);
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_EQ(m_log[0].rfind("Ticket file " + JobFile(3) + " is damaged", 0), 0u) << m_log[0];
    EXPECT_EQ(store->TicketsFromCache(), static_cast<size_t>(kJobs - 1));
    EXPECT_NE(::access((CacheFile() + ".tmp").c_str(), F_OK), 0);
    ExpectStoreEqualsFiles(*store, { 1, 2, 4, 5, 6 });
}

// Changes in a change log are newer than the files the cache matches: they are applied over the cached tickets,
// and a changed ticket gets no entry until its file is written.
TEST_F(PalindoTicketCache, ChangeLogsAreAppliedOverCachedTickets)
{
    MakeCache();
    {
        auto store = Load();
        ASSERT_TRUE(store->SetInt(kTicketKindJob, 2, "General/ID", 77));
        ASSERT_TRUE(store->DeleteTicket(kTicketKindJob, 5));
        ASSERT_TRUE(store->FlushQuickly());
    }
    auto store = Load();
    EXPECT_EQ(store->TicketsFromCache(), static_cast<size_t>(kJobs));
    int32_t id = 0;
    EXPECT_TRUE(store->GetInt(kTicketKindJob, 2, "General/ID", -1, id));
    EXPECT_EQ(id, 77);
    EXPECT_FALSE(store->HasTicket(kTicketKindJob, 5));
    // Once the files are written, the cache follows them.
    ASSERT_TRUE(store->Flush());
    WriteCache(*store);
    store = Load();
    EXPECT_EQ(store->TicketsFromCache(), static_cast<size_t>(kJobs - 1));
    EXPECT_TRUE(store->GetInt(kTicketKindJob, 2, "General/ID", -1, id));
    EXPECT_EQ(id, 77);
    ExpectStoreEqualsFiles(*store, { 1, 2, 3, 4, 6 });
}

// A stand-in that ends between a flush and the cache's write leaves a cache older than the files: the files win.
TEST_F(PalindoTicketCache, AnEndBetweenAFlushAndTheCacheWriteLosesNothing)
{
    MakeCache();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto store = Load();
        for (int id = 1; id <= kJobs; id += 2)
            ASSERT_TRUE(store->SetInt(kTicketKindJob, id, "Kill/Round", round));
        ASSERT_TRUE(store->Flush());
        store.reset(); // no cache write: as a kill would leave it
        store = Load();
        EXPECT_EQ(store->TicketsFromCache(), static_cast<size_t>(kJobs / 2));
        for (int id = 1; id <= kJobs; id += 2) {
            int32_t value = -1;
            EXPECT_TRUE(store->GetInt(kTicketKindJob, id, "Kill/Round", -1, value));
            EXPECT_EQ(value, round);
        }
        ExpectStoreEqualsFiles(*store, Ids(1, kJobs));
    }
}

// A ticket changed but not yet written has no entry: the cache waits for its file, then follows it.
TEST_F(PalindoTicketCache, TheCacheWaitsForChangedTicketsToBeWritten)
{
    auto store = Load();
    ASSERT_TRUE(store->SetInt(kTicketKindJob, 3, "General/ID", 33));
    EXPECT_FALSE(store->WriteCache(true));
    EXPECT_NE(::access(CacheFile().c_str(), F_OK), 0);
    EXPECT_NE(::access((CacheFile() + ".tmp").c_str(), F_OK), 0);
    ASSERT_TRUE(store->Flush());
    WriteCache(*store);
    store = Load();
    EXPECT_EQ(store->TicketsFromCache(), static_cast<size_t>(kJobs));
    int32_t id = 0;
    EXPECT_TRUE(store->GetInt(kTicketKindJob, 3, "General/ID", -1, id));
    EXPECT_EQ(id, 33);
    ExpectStoreEqualsFiles(*store, Ids(1, kJobs));
}

// A cache larger than one read, its entries across the reads' ends and one larger than a read, gives every ticket.
TEST_F(PalindoTicketCache, ALargeCacheGivesEveryTicket)
{
    const std::vector<int> ids = AddLargeJobs();
    MakeCache();
    struct stat info { };
    ASSERT_EQ(::stat(CacheFile().c_str(), &info), 0);
    ASSERT_GT(info.st_size, 1024 * 1024); // several reads
    auto store = Load();
    EXPECT_EQ(store->TicketsFromCache(), ids.size());
    EXPECT_TRUE(m_log.empty());
    ExpectStoreEqualsFiles(*store, ids);
}

// Whatever is done to the cache file while it is read (cut off, written over, removed, replaced) faults nothing,
// and what was read is only used when it is the whole file as it was written.
TEST_F(PalindoTicketCache, ACacheChangedWhileReadFaultsNothingAndIsOnlyUsedWhole)
{
    AddLargeJobs();
    MakeCache();
    const wxString cachePath = wxString::FromUTF8(CacheFile().c_str());
    const std::string good = qeltest::ReadFileBytes(cachePath);
    const auto overwrite = [](const std::string& path, off_t at) {
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, "XXXXXXXX", 8, at), 8);
        ::close(fd);
    };
    struct Case {
        const char* name;
        size_t piecesBefore; // read before the change
        std::function<void(const std::string&)> change;
        bool usable;
    };
    const off_t size = static_cast<off_t>(good.size());
    const std::vector<Case> cases {
        { "cut off before it is read", 0, [size](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), size / 2), 0); },
            false },
        { "cut off between reads", 1, [size](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), size - 100), 0); },
            false },
        { "emptied between reads", 1, [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), 0), 0); }, false },
        { "longer between reads", 1,
            [](const std::string& p) {
                const int fd = ::open(p.c_str(), O_WRONLY | O_APPEND);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::write(fd, "more", 4), 4);
                ::close(fd);
            },
            true },
        { "written over ahead of the reader", 1, [&overwrite, size](const std::string& p) { overwrite(p, size - 64); },
            false },
        { "written over behind the reader", 1, [&overwrite](const std::string& p) { overwrite(p, 64); }, true },
        { "removed", 1, [](const std::string& p) { ASSERT_EQ(::unlink(p.c_str()), 0); }, true },
        { "replaced", 1,
            [](const std::string& p) {
                qeltest::WriteFileBytes(wxString::FromUTF8((p + ".new").c_str()), "another file");
                ASSERT_EQ(::rename((p + ".new").c_str(), p.c_str()), 0);
            },
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qeltest::WriteFileBytes(cachePath, good);
        TicketCacheReader reader;
        std::string error;
        ASSERT_TRUE(reader.Open(CacheFile(), error)) << error;
        TicketCacheReader::Piece piece;
        for (size_t i = 0; i < c.piecesBefore; ++i)
            ASSERT_TRUE(reader.NextPiece(piece));
        c.change(CacheFile());
        Ticket::SharedLayout layout;
        while (reader.NextPiece(piece)) {
            for (const TicketCacheReader::Entry& entry : piece.entries) {
                Ticket ticket;
                reader.Decode(entry.ticket, ticket, layout);
            }
        }
        EXPECT_EQ(reader.Finish(error), c.usable) << error;
        EXPECT_EQ(error.empty(), c.usable) << error;
    }
}

// Two entries for one file: the cache is not used, rather than one of them taken at random.
TEST_F(PalindoTicketCache, ACacheListingAFileTwiceIsNotUsed)
{
    FileIdentity identity;
    ASSERT_TRUE(IdentityOfFile(JobFile(2), identity));
    {
        TicketCacheWriter writer(CacheFile());
        ASSERT_TRUE(writer.Add(TicketFileName({ kTicketKindJob, 2 }), identity, JobTicket(2)));
        ASSERT_TRUE(writer.Add(TicketFileName({ kTicketKindJob, 2 }), identity, JobTicket(3)));
        std::string error;
        ASSERT_TRUE(writer.Finish(error)) << error;
    }
    auto store = Load();
    EXPECT_EQ(store->TicketsFromCache(), 0u);
    EXPECT_EQ(CacheLogLines(), 1u);
    ExpectStoreEqualsFiles(*store, Ids(1, kJobs));
}
