// The ticket store's change logs: what a quick flush (log-out, shut-down) puts on disk instead of the ticket
// files, how the next start takes it, and what a damaged log still gives.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/StandInServer.h"
#include "Platform/Palindo/TicketChangeLog.h"
#include "Platform/Palindo/TicketFile.h"
#include "Platform/Palindo/TicketStore.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace Palindo;

namespace {

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// The bytes of a ticket file whose text holds what the log's own lines look like.
std::string TrickyTicketBytes(int value)
{
    Ticket ticket;
    ticket.Set("Input/Title", -1, TicketElement::String("ticket 3 1 99\nend\nremoved 3 1\n"));
    ticket.Set("Input/Value", -1, TicketElement::Int(value));
    return SerializeTicket(ticket);
}

ChangeLogContent SampleContent()
{
    ChangeLogContent content;
    content.AddRemoved({ 3, 7 });
    content.AddTicket({ 3, 1 }, TrickyTicketBytes(1));
    content.AddRemoved({ 16, 2 });
    content.AddTicket({ 3, 2 }, std::string());
    content.AddValues({ 3, 1 }, "values 3 1 4\nend\n");
    content.AddTicket({ 0, 0 }, "x\n\n");
    return content;
}

std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

size_t CountNamesStartingWith(const std::string& folder, const std::string& start)
{
    size_t count = 0;
    for (const std::string& name : FolderNames(folder))
        count += name.compare(0, start.size(), start) == 0 ? 1 : 0;
    return count;
}

class ChangeLogFile : public ::testing::Test {
protected:
    std::string Path(const std::string& name = ChangeLogName(1)) const { return Utf8(m_dir.Path()) + "/" + name; }
    qeltest::TempDir m_dir;
};

} // namespace

TEST_F(ChangeLogFile, RecordsReadBackWholeWhateverTheirBytesHold)
{
    const ChangeLogContent written = SampleContent();
    std::string error;
    ASSERT_TRUE(WriteChangeLog(Path(), written, error)) << error;
    ChangeLogContent read;
    ASSERT_TRUE(ReadChangeLog(Path(), read, error)) << error;
    EXPECT_EQ(read.records, written.records);
    struct stat info { };
    ASSERT_EQ(::stat(Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(CountNamesStartingWith(Utf8(m_dir.Path()), ChangeLogName(1) + ".tmp"), 0u);
}

TEST_F(ChangeLogFile, ADamagedLogGivesOnlyTheWholeRecordsBeforeTheDamage)
{
    const ChangeLogContent written = SampleContent();
    std::string error;
    ASSERT_TRUE(WriteChangeLog(Path(), written, error)) << error;
    const std::string whole = qeltest::ReadFileBytes(Path());
    // Cut at every byte: never a record that is not whole, never more than was written, always a reason. (A file
    // that ends within the header is an appended log that was made and never written to.)
    for (size_t size = std::string("QEL ticket changes 1\n").size(); size < whole.size(); ++size) {
        SCOPED_TRACE("cut to " + std::to_string(size) + " bytes");
        qeltest::WriteFileBytes(Path(), whole.substr(0, size));
        ChangeLogContent read;
        error.clear();
        EXPECT_FALSE(ReadChangeLog(Path(), read, error));
        EXPECT_FALSE(error.empty());
        ASSERT_LE(read.records.size(), written.records.size());
        for (size_t i = 0; i < read.records.size(); ++i)
            EXPECT_EQ(read.records[i], written.records[i]);
    }
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        { "bytes after the end", whole + "removed 3 9\n" },
        { "another file's header", "<?xml version=\"1.0\"?>\n" + whole },
        { "a size beyond the file", "QEL ticket changes 1\nticket 3 1 999999\nabc\nend\n" },
        { "a negative id", "QEL ticket changes 1\nremoved 3 -1\nend\n" },
        { "an id beyond an int", "QEL ticket changes 1\nremoved 3 4294967296\nend\n" },
        { "an unknown record", "QEL ticket changes 1\nrenamed 3 1\nend\n" },
        { "no newline after the bytes", "QEL ticket changes 1\nticket 3 1 3\nabcXend\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qeltest::WriteFileBytes(Path(), c.bytes);
        ChangeLogContent read;
        error.clear();
        EXPECT_FALSE(ReadChangeLog(Path(), read, error));
        EXPECT_FALSE(error.empty());
    }
}

// An appended log is read while it grows and after a kill cut its last write anywhere: it gives the whole
// records appended, never a part of one, and is no damage; a record spoilt before its end is.
TEST_F(ChangeLogFile, AnAppendedLogCutAnywhereGivesItsWholeRecords)
{
    ChangeLogAppender appender(Utf8(m_dir.Path()));
    const ChangeLogContent written = SampleContent();
    std::string error;
    ASSERT_TRUE(appender.Append(written, 1, error)) << error;
    ASSERT_EQ(appender.Count(), 1u);
    const std::string whole = qeltest::ReadFileBytes(Path());
    ChangeLogContent read;
    ASSERT_TRUE(ReadChangeLog(Path(), read, error)) << error;
    EXPECT_EQ(read.records, written.records);
    for (size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE("cut to " + std::to_string(size) + " bytes");
        qeltest::WriteFileBytes(Path(), whole.substr(0, size));
        error.clear();
        ASSERT_TRUE(ReadChangeLog(Path(), read, error)) << error;
        ASSERT_LE(read.records.size(), written.records.size());
        for (size_t i = 0; i < read.records.size(); ++i)
            EXPECT_EQ(read.records[i], written.records[i]);
    }
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        { "an unknown record", "QEL ticket changes 2\nrenamed 3 1\nremoved 3 2\n" },
        { "no newline after the bytes", "QEL ticket changes 2\nticket 3 1 3\nabcXremoved 3 2\n" },
        { "an end inside", "QEL ticket changes 2\nend\nremoved 3 2\n" },
        { "a values record without its size", "QEL ticket changes 3\nvalues 3 1\nremoved 3 2\n" },
        { "an unknown record after values", "QEL ticket changes 3\nvalues 3 1 1\nx\nrenamed 3 1\nremoved 3 2\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qeltest::WriteFileBytes(Path(), c.bytes);
        error.clear();
        EXPECT_FALSE(ReadChangeLog(Path(), read, error));
        EXPECT_FALSE(error.empty());
    }
}

// Groups go to the newest log; a group newer than it (copied after a flush began that writes every file) starts a
// new one; retiring removes the logs older than the flush, and a group of a retired epoch is passed over.
TEST_F(ChangeLogFile, LogsAreRetiredByTheEpochOfTheirNewestRecords)
{
    const std::string folder = Utf8(m_dir.Path());
    ChangeLogAppender appender(folder);
    ChangeLogContent one;
    one.AddTicket({ 3, 1 }, TrickyTicketBytes(1));
    ChangeLogContent two;
    two.AddTicket({ 3, 1 }, TrickyTicketBytes(2));
    std::string error;
    ASSERT_TRUE(appender.Append(one, 1, error)) << error;
    ASSERT_TRUE(appender.Append(one, 1, error)) << error;
    EXPECT_EQ(appender.Count(), 1u);
    ASSERT_TRUE(appender.Append(two, 2, error)) << error;
    EXPECT_EQ(appender.Count(), 2u);
    ASSERT_TRUE(appender.Sync(error)) << error;
    appender.Retire(2);
    EXPECT_EQ(appender.Count(), 1u);
    EXPECT_EQ(CountNamesStartingWith(folder, ChangeLogName(1)), 0u);
    ASSERT_TRUE(appender.Append(one, 1, error)) << error; // older than the files: passed over
    ChangeLogContent read;
    ASSERT_TRUE(ReadChangeLog(Path(ChangeLogName(2)), read, error)) << error;
    EXPECT_EQ(read.records, two.records);
    appender.Retire(3);
    EXPECT_EQ(appender.Count(), 0u);
    EXPECT_EQ(CountNamesStartingWith(folder, "changes-"), 0u);
}

TEST_F(ChangeLogFile, AMissingLogOrOneThatIsNoFileIsAnErrorNotAWait)
{
    ChangeLogContent read;
    std::string error;
    EXPECT_FALSE(ReadChangeLog(Path(), read, error));
    EXPECT_FALSE(error.empty());
    ASSERT_EQ(::mkfifo(Path().c_str(), 0600), 0);
    error.clear();
    EXPECT_FALSE(ReadChangeLog(Path(), read, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST(ChangeLogNames, OnlyTheLogsOwnNamesAreTaken)
{
    struct Case {
        const char* name;
        bool log;
        unsigned number;
        bool temporary;
    };
    const Case cases[] = {
        { "changes-00000001.log", true, 1, false },
        { "changes-12345678.log", true, 12345678, false },
        { "changes-00000001.log.tmp", false, 0, true },
        { "changes-1.log", false, 0, false },
        { "changes-0000000x.log", false, 0, false },
        { "changes-00000001.log.corrupt", false, 0, false },
        { "JOB_0001.xml", false, 0, false },
        { "JOB_0001.xml.tmp", false, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned number = 0;
        EXPECT_EQ(ParseChangeLogName(c.name, number), c.log);
        if (c.log) {
            EXPECT_EQ(number, c.number);
        }
        EXPECT_EQ(IsChangeLogTemporary(c.name), c.temporary);
    }
    EXPECT_EQ(ChangeLogName(42), "changes-00000042.log");
}

namespace {

class ChangeLogStore : public ::testing::Test {
protected:
    std::string Folder() const { return Utf8(m_dir.Path()) + "/Tickets"; }

    std::unique_ptr<TicketStore> Open(std::vector<std::string>* log = nullptr)
    {
        ::mkdir(Folder().c_str(), 0700);
        auto store = std::make_unique<TicketStore>(Folder());
        if (log != nullptr)
            store->SetLogSink([log](const std::string& line) { log->push_back(line); });
        store->Load({}, nullptr);
        return store;
    }

    // `count` tickets with Input/Value = 0, all in their files.
    std::unique_ptr<TicketStore> OpenWithTickets(int count)
    {
        auto store = Open();
        for (int id = 1; id <= count; ++id) {
            Ticket ticket;
            ticket.Set("Input/Value", -1, TicketElement::Int(0));
            store->CreateTicket(kTicketKindJob, id, ticket);
        }
        EXPECT_TRUE(store->Flush());
        return store;
    }

    // The value in the ticket's own file (-1 when there is no such file or value).
    int ValueInFile(int id) const
    {
        Ticket ticket;
        std::string error;
        if (!LoadTicketFile(Folder() + "/" + TicketFileName({ kTicketKindJob, id }), ticket, error))
            return -1;
        const std::optional<TicketElement> element = ticket.Get("Input/Value", -1);
        return element ? element->i : -1;
    }

    static int Value(const TicketStore& store, int id)
    {
        int32_t value = -1;
        return store.GetInt(kTicketKindJob, id, "Input/Value", -1, value) ? value : -1;
    }

    size_t Logs() const { return CountNamesStartingWith(Folder(), "changes-"); }

    qeltest::TempDir m_dir;
};

} // namespace

TEST_F(ChangeLogStore, AQuickFlushPutsTheChangesInALogAndTheNextStartTakesThem)
{
    {
        auto store = OpenWithTickets(3);
        ASSERT_TRUE(store->SetInt(kTicketKindJob, 1, "Input/Value", 11));
        ASSERT_TRUE(store->SetInt(kTicketKindJob, 2, "Input/Value", 22));
        ASSERT_TRUE(store->DeleteTicket(kTicketKindJob, 3));
        ASSERT_TRUE(store->FlushQuickly());
        EXPECT_FALSE(store->HasUnsavedChanges());
        EXPECT_TRUE(store->HasUnwrittenFiles());
        // The files are as they were; the changes are in one log.
        EXPECT_EQ(ValueInFile(1), 0);
        EXPECT_EQ(ValueInFile(3), 0);
        EXPECT_EQ(Logs(), 1u);
    }
    auto store = Open();
    EXPECT_EQ(Value(*store, 1), 11);
    EXPECT_EQ(Value(*store, 2), 22);
    EXPECT_FALSE(store->HasTicket(kTicketKindJob, 3));
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_TRUE(store->HasUnwrittenFiles());
    // The next flush brings the files up to date and the log goes.
    ASSERT_TRUE(store->Flush());
    EXPECT_FALSE(store->HasUnwrittenFiles());
    EXPECT_EQ(ValueInFile(1), 11);
    EXPECT_EQ(ValueInFile(2), 22);
    EXPECT_EQ(ValueInFile(3), -1);
    EXPECT_EQ(Logs(), 0u);
}

TEST_F(ChangeLogStore, TheNewestLogWinsAndAChangeAfterALogIsLoggedAgain)
{
    {
        auto store = OpenWithTickets(2);
        ASSERT_TRUE(store->SetInt(kTicketKindJob, 1, "Input/Value", 1));
        ASSERT_TRUE(store->DeleteTicket(kTicketKindJob, 2));
        ASSERT_TRUE(store->FlushQuickly());
        ASSERT_TRUE(store->SetInt(kTicketKindJob, 1, "Input/Value", 2));
        Ticket again;
        again.Set("Input/Value", -1, TicketElement::Int(7));
        ASSERT_TRUE(store->CreateTicket(kTicketKindJob, 2, again));
        EXPECT_TRUE(store->HasUnsavedChanges());
        ASSERT_TRUE(store->FlushQuickly());
        EXPECT_EQ(Logs(), 1u); // appended to the same log
    }
    {
        auto store = Open();
        EXPECT_EQ(Value(*store, 1), 2);
        EXPECT_EQ(Value(*store, 2), 7);
        // A start that ends quickly again keeps every log; nothing is logged twice, nothing is lost.
        ASSERT_TRUE(store->SetInt(kTicketKindJob, 1, "Input/Value", 3));
        ASSERT_TRUE(store->FlushQuickly());
        EXPECT_EQ(Logs(), 2u);
    }
    auto store = Open();
    EXPECT_EQ(Value(*store, 1), 3);
    EXPECT_EQ(Value(*store, 2), 7);
    ASSERT_TRUE(store->Flush());
    EXPECT_EQ(Logs(), 0u);
    auto reread = Open();
    EXPECT_EQ(Value(*reread, 1), 3);
    EXPECT_EQ(Value(*reread, 2), 7);
}

TEST_F(ChangeLogStore, ADamagedLogGivesWhatItHoldsWholeAndIsKeptAside)
{
    {
        auto store = OpenWithTickets(2);
        ASSERT_TRUE(store->SetInt(kTicketKindJob, 1, "Input/Value", 5));
        ASSERT_TRUE(store->SetInt(kTicketKindJob, 2, "Input/Value", 6));
        ASSERT_TRUE(store->FlushQuickly());
    }
    const std::string log = Folder() + "/" + ChangeLogName(1);
    std::string bytes = qeltest::ReadFileBytes(log);
    const size_t second = bytes.find("values 3 2 ");
    ASSERT_NE(second, std::string::npos);
    bytes[second + 5] = 'x'; // the second ticket's record is no record
    qeltest::WriteFileBytes(log, bytes);
    std::vector<std::string> lines;
    {
        auto store = Open(&lines);
        EXPECT_EQ(Value(*store, 1), 5);
        EXPECT_EQ(Value(*store, 2), 0); // from its file
        // What the damaged log gave is not safe in any log: it counts as unsaved until written.
        EXPECT_TRUE(store->HasUnsavedChanges());
        ASSERT_TRUE(store->Flush());
    }
    bool told = false;
    for (const std::string& line : lines)
        told = told || line.find("is damaged") != std::string::npos;
    EXPECT_TRUE(told);
    EXPECT_EQ(CountNamesStartingWith(Folder(), ChangeLogName(1) + ".corrupt"), 1u);
    auto store = Open();
    EXPECT_EQ(Value(*store, 1), 5);
    EXPECT_EQ(ValueInFile(1), 5);
}

TEST_F(ChangeLogStore, ManyChangesAreLoggedAtOnceAndTheirFilesWrittenInBoundedSteps)
{
    const int count = static_cast<int>(TicketStore::kFlushStepFiles + TicketStore::kFlushGroupSize + 3);
    auto store = OpenWithTickets(count);
    for (int id = 1; id <= count; ++id)
        ASSERT_TRUE(store->SetInt(kTicketKindJob, id, "Input/Value", id));
    ASSERT_TRUE(store->CommitChanges());
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_EQ(Logs(), 1u);
    ASSERT_TRUE(store->FlushStep());
    // Not every file is written after the first step; the log stays meanwhile.
    EXPECT_TRUE(store->HasUnwrittenFiles());
    EXPECT_EQ(Logs(), 1u);
    int written = 0;
    for (int id = 1; id <= count; ++id)
        written += ValueInFile(id) == id ? 1 : 0;
    EXPECT_EQ(written, static_cast<int>(TicketStore::kFlushStepFiles));
    {
        auto fromDisk = std::make_unique<TicketStore>(Folder());
        fromDisk->Load({}, nullptr);
        for (int id = 1; id <= count; ++id)
            ASSERT_EQ(Value(*fromDisk, id), id) << id;
    }
    // A change made between steps is written too; the steps end with every file written and the log gone.
    ASSERT_TRUE(store->SetInt(kTicketKindJob, 1, "Input/Value", -5));
    for (int step = 0; step < 10 && store->HasUnwrittenFiles(); ++step)
        ASSERT_TRUE(store->FlushStep());
    EXPECT_FALSE(store->HasUnwrittenFiles());
    EXPECT_EQ(Logs(), 0u);
    EXPECT_EQ(ValueInFile(1), -5);
    for (int id = 2; id <= count; ++id)
        ASSERT_EQ(ValueInFile(id), id) << id;
}

TEST_F(ChangeLogStore, AFewChangesGoStraightToTheirFiles)
{
    auto store = OpenWithTickets(3);
    ASSERT_TRUE(store->SetInt(kTicketKindJob, 2, "Input/Value", 9));
    ASSERT_TRUE(store->FlushStep());
    EXPECT_EQ(ValueInFile(2), 9);
    EXPECT_EQ(Logs(), 0u);
    EXPECT_FALSE(store->HasUnwrittenFiles());
}

// A log cut off where a kill stopped its append (the normal end of a run that was killed) gives its whole records
// and is taken as it is, without a word of damage.
TEST_F(ChangeLogStore, ALogCutOffByAKillIsNoDamage)
{
    {
        auto store = OpenWithTickets(2);
        ASSERT_TRUE(store->SetInt(kTicketKindJob, 1, "Input/Value", 5));
        ASSERT_TRUE(store->SetInt(kTicketKindJob, 2, "Input/Value", 6));
        ASSERT_TRUE(store->FlushQuickly());
    }
    const std::string log = Folder() + "/" + ChangeLogName(1);
    const std::string bytes = qeltest::ReadFileBytes(log);
    qeltest::WriteFileBytes(log, bytes.substr(0, bytes.size() - 20)); // the second ticket is cut
    std::vector<std::string> lines;
    auto store = Open(&lines);
    EXPECT_EQ(Value(*store, 1), 5);
    EXPECT_EQ(Value(*store, 2), 0);
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_EQ(CountNamesStartingWith(Folder(), ChangeLogName(1) + ".corrupt"), 0u);
}

namespace {

// True when one of the folder's logs holds `text`.
bool LogsHold(const std::string& folder, const std::string& text)
{
    for (const std::string& name : FolderNames(folder)) {
        unsigned number = 0;
        if (ParseChangeLogName(name, number)
            && qeltest::ReadFileBytes(folder + "/" + name).find(text) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

// The change log has a writer of its own: a change is in it a few tens of milliseconds later, also while a flush
// of thousands of files runs (which once held every newer change back until it ended).
TEST_F(ChangeLogStore, AChangeIsLoggedWithinTheBoundWhileAFlushWritesFiles)
{
    constexpr int kCount = 3000;
    auto store = OpenWithTickets(kCount);
    store->StartChangeLogWriter();
    for (int id = 1; id <= kCount; ++id)
        ASSERT_TRUE(store->SetInt(kTicketKindJob, id, "Input/Value", id));
    ASSERT_TRUE(store->CommitChanges());
    auto flush = std::async(std::launch::async, [&store] { return store->Flush(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the flush is under way
    ASSERT_TRUE(store->SetString(kTicketKindJob, 1, "Input/Title", "acknowledged during the flush"));
    const auto changed = std::chrono::steady_clock::now();
    const auto deadline = changed + std::chrono::seconds(20);
    while (!LogsHold(Folder(), "acknowledged during the flush") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the poll's interval; the loop's deadline bounds it
    const auto took = std::chrono::steady_clock::now() - changed;
    const bool flushStillRan = flush.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    EXPECT_TRUE(LogsHold(Folder(), "acknowledged during the flush"));
    EXPECT_LT(took, std::chrono::milliseconds(StandInServer::kMaxUnsavedMs));
    std::printf("logged %lld ms after the change; the flush %s\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
        flushStillRan ? "still ran" : "had ended");
    EXPECT_TRUE(flush.get());
}

// Logs of quick restarts do not pile up: each start takes the logs, writes their tickets' files and removes them.
TEST_F(ChangeLogStore, TheLogsOfEarlierRunsAreFoldedInAtStart)
{
    ServerOptions options;
    options.root = Utf8(m_dir.Path()) + "/root";
    options.stepMode = true;
    options.hotFolderPollMs = 0;
    constexpr int kJobs = 300;
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        StandInServer server(options);
        server.WaitUntilStarted();
        const std::string tickets = server.Store().TicketsFolder();
        EXPECT_LE(CountNamesStartingWith(tickets, "changes-"), 1u);
        for (int job = 1; job <= kJobs; ++job) {
            Ticket ticket;
            ticket.Set("Input/Value", -1, TicketElement::Int(run));
            if (!server.Store().CreateTicket(kTicketKindJob, job, ticket)) {
                ASSERT_TRUE(server.Store().SetInt(kTicketKindJob, job, "Input/Value", run));
            }
        }
        int32_t value = -1;
        ASSERT_TRUE(server.Store().GetInt(kTicketKindJob, kJobs, "Input/Value", -1, value));
        EXPECT_EQ(value, run);
    }
    StandInServer server(options);
    server.WaitUntilStarted();
    int32_t value = -1;
    ASSERT_TRUE(server.Store().GetInt(kTicketKindJob, kJobs, "Input/Value", -1, value));
    EXPECT_EQ(value, 4);
    EXPECT_LE(CountNamesStartingWith(server.Store().TicketsFolder(), "changes-"), 1u);
}

// A values record holds each listed path whole, so applying the records from any earlier one on a ticket that
// already took some of them (a file written after they were logged) gives the ticket that took them all.
TEST(ChangeLogValues, RecordsAppliedAgainFromAnyPointGiveTheSameTicket)
{
    struct Step {
        const char* name;
        std::function<void(Ticket&)> change;
        std::vector<std::string> paths;
    };
    const std::string tricky = "ticket 3 1 99\nend\nremoved 3 1\n";
    const std::vector<Step> steps = {
        { "a title", [](Ticket& t) { t.Set("Input/Title", -1, TicketElement::String("one")); }, { "Input/Title" } },
        { "an array's third element", [](Ticket& t) { t.Set("Pages/Size", 2, TicketElement::Double(2.5)); },
            { "Pages/Size" } },
        { "its first", [](Ticket& t) { t.Set("Pages/Size", 0, TicketElement::Int(7)); }, { "Pages/Size" } },
        { "the title again, with the log's own lines",
            [&tricky](Ticket& t) { t.Set("Input/Title", -1, TicketElement::String(tricky)); }, { "Input/Title" } },
        { "the array's last element removed", [](Ticket& t) { t.Remove("Pages/Size", 2); }, { "Pages/Size" } },
        { "a value removed", [](Ticket& t) { t.Remove("Input/Title", -1); }, { "Input/Title" } },
        { "a value and one below it", [](Ticket& t) {
             t.Set("Output", -1, TicketElement::Int(1));
             t.Set("Output/Copies", -1, TicketElement::Int(3));
         },
            { "Output", "Output/Copies" } },
        { "a path that is no XML name", [](Ticket& t) { t.Set("Odd/1 2\n<&>", -1, TicketElement::String("x")); },
            { "Odd/1 2\n<&>" } },
        { "the whole array replaced", [](Ticket& t) { t.Set("Pages/Size", -1, TicketElement::Int(9)); },
            { "Pages/Size" } },
        { "the path that is no XML name removed", [](Ticket& t) { t.Remove("Odd/1 2\n<&>", -1); },
            { "Odd/1 2\n<&>" } },
    };
    Ticket base;
    base.Set("Input/Title", -1, TicketElement::String("zero"));
    base.Set("Input/Value", -1, TicketElement::Int(4));
    base.Set("Odd/1 2\n<&>", -1, TicketElement::Int(1));
    // Each step's record as the store makes it: the listed paths after the change, whole or gone.
    std::vector<std::string> records;
    std::vector<Ticket> states { base };
    for (const Step& step : steps) {
        Ticket after = states.back();
        step.change(after);
        Ticket present;
        std::vector<std::string> absent;
        for (const std::string& path : step.paths) {
            const std::optional<TicketValue> value = after.Value(path);
            if (!value) {
                absent.push_back(path);
                continue;
            }
            for (size_t i = 0; i < value->size(); ++i) {
                if ((*value)[i])
                    present.Set(path, static_cast<int>(i), *(*value)[i]);
            }
        }
        records.push_back(EncodeValueChanges(present, absent));
        states.push_back(after);
    }
    const std::string last = SerializeTicket(states.back());
    TicketFileReader reader;
    for (size_t state = 0; state < states.size(); ++state) {
        for (size_t from = 0; from <= state; ++from) {
            SCOPED_TRACE("the ticket after " + std::to_string(state) + " steps, records from step "
                + std::to_string(from) + (from < steps.size() ? std::string(" (") + steps[from].name + ")" : ""));
            Ticket ticket = states[state];
            for (size_t r = from; r < records.size(); ++r) {
                Ticket present;
                std::vector<std::string> absent;
                std::string error;
                ASSERT_TRUE(DecodeValueChanges(records[r], reader, present, absent, error)) << error;
                ApplyValueChanges(ticket, present, absent);
            }
            EXPECT_EQ(SerializeTicket(ticket), last);
        }
    }
}

TEST(ChangeLogValues, ADamagedValuesRecordIsRefusedWithAReason)
{
    Ticket present;
    present.Set("Input/Title", -1, TicketElement::String("one"));
    const std::string whole = EncodeValueChanges(present, { "Gone/Path" });
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        { "empty", "" },
        { "no sizes", "abc\n" },
        { "a size beyond the record", "99999 0\n<ticket/>" },
        { "a negative size", "-1 0\n" },
        { "cut in its removed paths", whole.substr(0, whole.size() - 3) },
        { "a removed path that is no hexadecimal", whole.substr(0, whole.size() - 3) + "zz\n" },
        { "bytes after its removed paths", whole + "00\n" },
        { "values that are no ticket", "3 0\nabc" },
    };
    TicketFileReader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ticket read;
        std::vector<std::string> absent;
        std::string error;
        EXPECT_FALSE(DecodeValueChanges(c.bytes, reader, read, absent, error));
        EXPECT_FALSE(error.empty());
    }
    Ticket read;
    std::vector<std::string> absent;
    std::string error;
    ASSERT_TRUE(DecodeValueChanges(whole, reader, read, absent, error)) << error;
    EXPECT_EQ(SerializeTicket(read), SerializeTicket(present));
    EXPECT_EQ(absent, std::vector<std::string> { "Gone/Path" });
}

// The records of one log are applied in the order they were made: a ticket changed and then removed (or removed
// and made again) between two flushes is, after a restart, as it was before.
TEST_F(ChangeLogStore, ALogsRecordsAreAppliedInTheOrderTheyWereMade)
{
    {
        auto store = OpenWithTickets(2);
        Ticket replaced;
        replaced.Set("Input/Value", -1, TicketElement::Int(11));
        ASSERT_TRUE(store->ReplaceTicket(kTicketKindJob, 1, replaced)); // logged whole
        ASSERT_TRUE(store->SetInt(kTicketKindJob, 2, "Input/Value", 12)); // logged by its value
        ASSERT_TRUE(store->CommitChanges());
        ASSERT_TRUE(store->DeleteTicket(kTicketKindJob, 1));
        ASSERT_TRUE(store->DeleteTicket(kTicketKindJob, 2));
        ASSERT_TRUE(store->CommitChanges());
        Ticket again;
        again.Set("Input/Value", -1, TicketElement::Int(22));
        ASSERT_TRUE(store->CreateTicket(kTicketKindJob, 2, again));
        ASSERT_TRUE(store->FlushQuickly());
        EXPECT_EQ(Logs(), 1u);
    }
    auto store = Open();
    EXPECT_FALSE(store->HasTicket(kTicketKindJob, 1));
    EXPECT_EQ(Value(*store, 2), 22);
}

// Every kind of value write is logged by its values, not the whole ticket, and comes back exactly after a quick
// flush; tickets made or replaced are logged whole.
TEST_F(ChangeLogStore, ValueWritesAreLoggedByTheirValuesAndComeBackExactly)
{
    Ticket expected;
    {
        auto store = OpenWithTickets(3);
        Ticket big;
        for (int i = 0; i < 200; ++i)
            big.Set("Filler/Value" + std::to_string(i), -1, TicketElement::String(std::string(40, 'f')));
        ASSERT_TRUE(store->ReplaceTicket(kTicketKindJob, 1, big));
        ASSERT_TRUE(store->CommitChanges());
        const size_t wholeBytes = qeltest::ReadFileBytes(Folder() + "/" + ChangeLogName(1)).size();
        ASSERT_TRUE(store->SetString(kTicketKindJob, 1, "Input/Title", "new"));
        ASSERT_TRUE(store->SetValue(kTicketKindJob, 1, "Pages/Size", 3, TicketElement::Double(1.25)));
        ASSERT_TRUE(store->RemoveValue(kTicketKindJob, 1, "Filler/Value7", -1));
        std::vector<ValueWrite> writes(3);
        writes[0].path = "Filler/Value8";
        writes[0].remove = true;
        writes[1].path = "Pages/Size";
        writes[1].index = 1;
        writes[1].element = TicketElement::Int(5);
        writes[2].path = "Input/Title";
        writes[2].element = TicketElement::String("newer");
        ASSERT_TRUE(store->WriteValues(kTicketKindJob, 1, writes, nullptr));
        ASSERT_TRUE(store->SetInt(kTicketKindJob, 2, "Input/Value", 5));
        ASSERT_TRUE(store->FlushQuickly());
        const size_t valueBytes = qeltest::ReadFileBytes(Folder() + "/" + ChangeLogName(1)).size() - wholeBytes;
        EXPECT_LT(valueBytes, wholeBytes / 4) << "the value writes were logged as whole tickets";
        ASSERT_TRUE(store->Snapshot(kTicketKindJob, 1, expected));
    }
    auto store = Open();
    Ticket read;
    ASSERT_TRUE(store->Snapshot(kTicketKindJob, 1, read));
    EXPECT_EQ(SerializeTicket(read), SerializeTicket(expected));
    EXPECT_EQ(Value(*store, 2), 5);
    EXPECT_EQ(Value(*store, 3), 0);
}

// The shut-down after many changes of large tickets appends only the changed values: it costs little whatever the
// tickets' size, and the next start shows every change.
TEST_F(ChangeLogStore, AQuickFlushAfterManyChangesOfLargeTicketsIsQuickAndLosesNothing)
{
    constexpr int kTickets = 2000;
    constexpr int kChanges = 20000;
    {
        auto store = Open();
        Ticket ticket;
        for (int i = 0; i < 60; ++i)
            ticket.Set("Filler/Value" + std::to_string(i), -1, TicketElement::String(std::string(60, 'f')));
        for (int id = 1; id <= kTickets; ++id)
            ASSERT_TRUE(store->CreateTicket(kTicketKindJob, id, ticket));
        ASSERT_TRUE(store->FlushQuickly());
        for (int change = 0; change < kChanges; ++change)
            ASSERT_TRUE(store->SetInt(kTicketKindJob, 1 + change % kTickets, "Input/Value", change));
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(store->FlushQuickly());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Generous: a sanitizer build on a loaded machine; whole tickets took several times this.
        EXPECT_LT(seconds, 5.0);
    }
    auto store = Open();
    for (int id = 1; id <= kTickets; ++id) {
        ASSERT_EQ(Value(*store, id), kChanges - kTickets + id - 1) << "ticket " << id;
    }
}
