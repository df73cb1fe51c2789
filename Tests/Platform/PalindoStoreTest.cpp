// The stand-in server's ticket store and ticket files, called directly: persistence, damaged files,
// enumeration order and the changes it reports.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/FactoryTickets.h"
#include "Platform/Palindo/PreviewWriter.h"
#include "Platform/Palindo/TicketFile.h"
#include "Platform/Palindo/TicketStore.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

using namespace Palindo;

namespace {

// Converts wxWidgets text to the UTF-8 std::string that the store functions take. The bytes are
// copied into the result, so it doesn't depend on the temporary buffer from utf8_str().
std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// A ticket that holds every kind of value a client may store, bad input included.
Ticket AwkwardTicket()
{
    // Index -1 addresses the whole value, and an index of zero or more addresses one element.
    // Several tests compare a ticket that has been through a file with a fresh result of this
    // function, so it has to build the same content on each call.
    Ticket t;
    t.Set("General/ID", -1, TicketElement::Int(5));
    // 0.1 has no finite binary form and 1.0e300 is far beyond what a fixed number of decimals can
    // carry sensibly. Both come back equal only if the writer puts out enough digits and an
    // exponent where needed.
    t.Set("Input/InputWidthMM", -1, TicketElement::Double(0.1));
    t.Set("Input/Huge", -1, TicketElement::Double(1.0e300));
    // The smallest int32, -2147483648, has no positive counterpart. A reader that parsed the
    // digits first and negated afterwards would overflow on it.
    t.Set("Input/Negative", -1, TicketElement::Int(std::numeric_limits<int32_t>::min()));
    // The literal is split after \x9F because the following "e" is itself a hex digit and would be
    // drawn into the escape. The ampersand, angle brackets and quotes have a meaning in XML, so
    // they must be escaped on writing and restored on reading.
    t.Set("Input/Title", -1,
        TicketElement::String("Gr\xC3\xBC\xC3\x9F"
                              "e & <Freunde> \"zitiert\""));
    t.Set("Input/Latin1", -1, TicketElement::String("caf\xE9 \xFF\xFE")); // not UTF-8
    // Split for the same reason: "\x01b" would be read as the single byte 0x1B. The five bytes are
    // a, 0x01, b, carriage return and c. XML 1.0 doesn't permit 0x01 at all, and an XML parser
    // turns a raw carriage return into a newline, so plain text can't carry this value.
    t.Set("Input/Control", -1,
        TicketElement::String(std::string("a\x01"
                                          "b\rc",
            5))); // control bytes
    t.Set("Input/Spaces", -1, TicketElement::String("  two  leading and trailing  "));
    t.Set("Input/Empty", -1, TicketElement::String(""));
    // The explicit length of 3 is needed because the first byte is NUL; a std::string built from
    // the bare literal would stop there and be empty.
    t.Set("Input/Block", -1, TicketElement::Bytes(std::string("\x00\x01\xFF", 3)));
    t.Set("General/ChildIDs", -1, TicketElement::Int(7));
    t.Set("General/ChildIDs", 1, TicketElement::Int(8));
    t.Set("General/ChildIDs", 2, TicketElement::Int(9));
    // Index 3 is written before index 1, and indexes 0 and 2 are never written. The list therefore
    // has length 4 with two holes, which the file format has to preserve.
    t.Set("Holes/List", 3, TicketElement::String("fourth"));
    t.Set("Holes/List", 1, TicketElement::String("second"));
    t.Set("Odd Segment/2nd", -1, TicketElement::Int(1)); // segment names that are no XML names
    t.Set("Input", -1, TicketElement::Int(42)); // a value with values below it
    return t;
}

// GoogleTest builds a new fixture object for each test, so tests share no folder. Within one test,
// calling LoadStore a second time plays the part of a server restart on the same files.
class PalindoStoreFiles : public ::testing::Test {
protected:
    std::string Folder() const { return Utf8(m_dir.Path()) + "/Tickets"; }
    std::string File(const std::string& name) const { return Folder() + "/" + name; }

    // Opens a store on the ticket folder and loads it, with the factory tickets as the starting
    // point. If a log is passed, the store keeps a pointer to it through the sink, so declare the
    // vector before the store and it will be destroyed after it.
    std::unique_ptr<TicketStore> LoadStore(std::vector<std::string>* log = nullptr)
    {
        wxFileName::Mkdir(wxString::FromUTF8(Folder().c_str()), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        auto store = std::make_unique<TicketStore>(Folder());
        // The sink has to be set before Load, because the lines about damaged files are produced
        // while loading.
        if (log != nullptr)
            store->SetLogSink([log](const std::string& line) { log->push_back(line); });
        const WorkFolders folders = MakeWorkFolders(Utf8(m_dir.Path()));
        // The callback captures folders by value, so it doesn't depend on this function's local
        // variable.
        store->Load(FactoryTicketKeys(),
            [folders](const TicketKey& key, Ticket& ticket) { return MakeFactoryTicket(key, folders, ticket); });
        return store;
    }

    // Belongs to the fixture and not to a store, so the files stay in place while one store is
    // destroyed and the next one loads them.
    qeltest::TempDir m_dir;
};

} // namespace

TEST(PalindoTicketFile, EveryValueSurvivesSerialisation)
{
    const Ticket original = AwkwardTicket();
    const std::string bytes = SerializeTicket(original);
    Ticket parsed;
    std::string error;
    ASSERT_TRUE(ParseTicket(bytes, parsed, error)) << error << "\n" << bytes;
    EXPECT_TRUE(parsed == original) << bytes;
    // Holes must come back as holes: index 1 is present, index 0 is absent, and the count is 4
    // because the highest index is 3. A reader that closed the gaps would give a count of 2.
    ASSERT_TRUE(parsed.Get("Holes/List", 1));
    EXPECT_FALSE(parsed.Get("Holes/List", 0));
    EXPECT_EQ(parsed.Count("Holes/List"), 4);
}

TEST(PalindoTicketFile, WritesTheSettingsFileShape)
{
    // Covers the layout itself, which a round trip can't show: a writer and reader that changed
    // together would still agree with each other.
    Ticket t;
    t.Set("System/Folders/Job", -1, TicketElement::String("/srv/jobs"));
    t.Set("Output/CopyCount", -1, TicketElement::Int(2));
    t.Set("Output/Scale", -1, TicketElement::Double(2.5));
    t.Set("Output/List", -1, TicketElement::Int(1));
    t.Set("Output/List", 1, TicketElement::Int(2));
    const std::string bytes = SerializeTicket(t);
    EXPECT_NE(bytes.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ticket>\n"), std::string::npos) << bytes;
    // Each part of a path becomes one level of nesting, indented by two spaces: System at two,
    // Folders at four, Job at six. These searches include the whitespace, so a change of
    // indentation fails here.
    EXPECT_NE(bytes.find("    <Folders>\n      <Job type=\"string\">/srv/jobs</Job>\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<CopyCount type=\"int\">2</CopyCount>"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("<Scale type=\"double\">2.5</Scale>"), std::string::npos) << bytes;
    // An array is a run of sibling elements that all bear the key's last name.
    EXPECT_NE(bytes.find("<List type=\"int\">1</List>\n    <List type=\"int\">2</List>"), std::string::npos) << bytes;
}

TEST(PalindoTicketFile, DamagedBytesAreRefusedWithAReason)
{
    const std::string good = SerializeTicket(AwkwardTicket());
    // Several rows are nearly valid. "12x" starts with a good number, so the reader must check
    // that the whole text was used. 99999999999 is all digits but exceeds the int32 maximum of
    // 2147483647. "4G" has the right length for one hex byte, but G is no hex digit.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        { "empty", "" },
        { "truncated", good.substr(0, good.size() / 2) },
        { "not XML", "PK\x03\x04 zip bytes" },
        { "bad int", "<ticket><A type=\"int\">12x</A></ticket>" },
        { "int out of range", "<ticket><A type=\"int\">99999999999</A></ticket>" },
        { "bad double", "<ticket><A type=\"double\">one</A></ticket>" },
        { "unknown type", "<ticket><A type=\"float\">1</A></ticket>" },
        { "bad hex", "<ticket><A type=\"string\" encoding=\"hex\">4G</A></ticket>" },
        { "unclosed", "<ticket><A type=\"int\">1</A>" },
    };
    for (const auto& c : cases) {
        Ticket ticket;
        // Seeds the target so that the check below means something: a failed parse must leave the
        // ticket empty, with neither the old content nor values read before the error.
        ticket.Set("Stale", -1, TicketElement::Int(1));
        std::string error;
        EXPECT_FALSE(ParseTicket(c.bytes, ticket, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(ticket.Empty()) << c.what;
    }
}

TEST(PalindoTicketFile, FileNamesUseTheKindPrefixes)
{
    // The id is padded to at least four digits and simply grows beyond that, as 123456 shows. Kind
    // 31 gets a name made from its number, T31, in place of a letter prefix. Each name is also
    // parsed back, so name and key must convert both ways.
    const struct {
        TicketKey key;
        const char* name;
    } cases[] = {
        { { 0, 0 }, "SYS_0000.xml" },
        { { 2, 1 }, "WRK_0001.xml" },
        { { 7, 12 }, "PRN_0012.xml" },
        { { 11, 3 }, "QOS_0003.xml" },
        { { 16, 1 }, "CAP_0001.xml" },
        { { 5, 1 }, "PMI_0001.xml" },
        { { 18, 2 }, "CMP_0002.xml" },
        { { 22, 4 }, "LPP_0004.xml" },
        { { 23, 5 }, "LNP_0005.xml" },
        { { 3, 42 }, "JOB_0042.xml" },
        { { 6, 1 }, "PRT_0001.xml" },
        { { 10, 7 }, "MED_0007.xml" },
        { { 3, 123456 }, "JOB_123456.xml" },
        { { 31, 2 }, "T31_0002.xml" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TicketFileName(c.key), c.name);
        TicketKey parsed;
        ASSERT_TRUE(ParseTicketFileName(c.name, parsed)) << c.name;
        EXPECT_TRUE(parsed == c.key) << c.name;
    }
    // Names that come close but must not count as tickets. The .corrupt and .tmp files share the
    // folder with the real ones, so accepting them would load damaged or half-written data.
    // SYS_1.xml lacks the padding, and accepting it would give one key two file names.
    for (const char* other : { "SYS_0000.xml.corrupt", "SYS_00a0.xml", "XYZ_0001.xml", "SYS_1.xml", "_SYS_0000.xml",
             "SYS_0000.xml.tmp", "Palindo.log" }) {
        TicketKey parsed;
        EXPECT_FALSE(ParseTicketFileName(other, parsed)) << other;
    }
}

TEST(PalindoTicket, EnumeratesBytewiseByPathThenByIndex)
{
    Ticket t;
    // Inserted out of order on purpose. By byte value, "B" (0x42) comes before "a" (0x61), and the
    // accented name comes last because it starts with 0xC3. A locale-aware or case-blind
    // comparison would give another order.
    for (const char* path : { "a", "B", "A/b", "\xC3\xA9t\xC3\xA9", "A", "A/B", "Z/z" })
        t.Set(path, -1, TicketElement::Int(0));
    t.Set("M", 2, TicketElement::Int(2));
    t.Set("M", 0, TicketElement::Int(0));
    t.Set("M", 1, TicketElement::Int(1));
    std::vector<std::string> seen;
    // Values written with index -1 are reported with index 0, as the first element of their array.
    // The callback returns true each time and receives all ten elements.
    t.Enumerate([&](const std::string& path, const TicketElement& e, int index) {
        seen.push_back(path + "#" + std::to_string(index));
        return true;
    });
    const std::vector<std::string> expected
        = { "A#0", "A/B#0", "A/b#0", "B#0", "M#0", "M#1", "M#2", "Z/z#0", "a#0", "\xC3\xA9t\xC3\xA9#0" };
    EXPECT_EQ(seen, expected);
}

TEST(PalindoTicket, WholeValueWritesReplaceAndElementRemovalsShorten)
{
    Ticket t;
    // Element 0 is written through -1, as a whole value, and elements 1 to 4 are then added behind
    // it, which gives a length of 5.
    for (int i = 0; i < 5; ++i)
        t.Set("L", i == 0 ? -1 : i, TicketElement::Int(i));
    EXPECT_EQ(t.Count("L"), 5);
    // Removing the last element shortens the array, so the length goes from 5 to 4 and then to 3.
    t.Remove("L", 4);
    t.Remove("L", 3);
    EXPECT_EQ(t.Count("L"), 3);
    t.Remove("L", 1); // a hole in the middle keeps the length
    EXPECT_EQ(t.Count("L"), 3);
    EXPECT_FALSE(t.Get("L", 1));
    // Writing with -1 replaces the entire array, so the remaining elements and the hole go and the
    // length is 1.
    t.Set("L", -1, TicketElement::Int(9));
    EXPECT_EQ(t.Count("L"), 1);
    // The index has limits on both sides: -1 is the only negative value with a meaning, and 1 <<
    // 24 (16777216) is already too large. Both calls return false.
    EXPECT_FALSE(t.Set("L", -2, TicketElement::Int(1)));
    EXPECT_FALSE(t.Set("L", 1 << 24, TicketElement::Int(1)));
}

TEST_F(PalindoStoreFiles, FirstStartWritesTheFactoryTickets)
{
    auto store = LoadStore();
    ASSERT_TRUE(store->Flush());
    for (const TicketKey& key : FactoryTicketKeys())
        EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(File(TicketFileName(key)).c_str())))
            << TicketFileName(key);
    std::string jobFolder;
    ASSERT_TRUE(store->GetString(kTicketKindSystem, 0, "System/Folders/Job", -1, jobFolder));
    EXPECT_EQ(jobFolder, Utf8(m_dir.Path()) + "/Jobs");
    // The tickets form a chain: the workflow names a printer id, that printer ticket names a model
    // id, and the model ticket holds the profile path. Each lookup uses the result of the one
    // before, hence ASSERT, which stops the test at the first broken link.
    int32_t printer = -1, model = -1;
    ASSERT_TRUE(store->GetInt(kTicketKindWorkflow, 1, "Workflow/ConnectedPrinter/ID", -1, printer));
    ASSERT_TRUE(store->GetInt(kTicketKindPrinter, printer, "Output/Prn/Printer/Model", -1, model));
    EXPECT_GT(model, 0);
    std::string profile;
    EXPECT_TRUE(store->GetString(kTicketKindPrinterModel, model, "Output/Prn/Linearization/BPLPath", 0, profile));
    EXPECT_FALSE(profile.empty());
}

TEST_F(PalindoStoreFiles, FactoryValuesExistExactlyAtTheListedAddresses)
{
    const std::vector<TicketKey> listed = FactoryTicketKeys();
    EXPECT_EQ(std::set<TicketKey>(listed.begin(), listed.end()).size(), listed.size()); // no address twice
    const WorkFolders folders = MakeWorkFolders(Utf8(m_dir.Path()));
    for (int kind = 0; kind < 50; ++kind) { // every kind an address may have
        for (int id = -1; id <= 5; ++id) {
            const TicketKey key { kind, id };
            Ticket ticket;
            ticket.Set("Left/Over", -1, TicketElement::Int(1)); // whatever was there goes
            const bool made = MakeFactoryTicket(key, folders, ticket);
            // Tries 50 kinds with 7 ids each, 350 addresses in all, and compares both ways: a
            // listed address must be built, and an unlisted one must be refused. A new factory
            // ticket therefore needs a change to the key list and to the builder together.
            EXPECT_EQ(made, std::find(listed.begin(), listed.end(), key) != listed.end()) << kind << " " << id;
            EXPECT_EQ(made, !ticket.Empty()) << kind << " " << id;
            EXPECT_FALSE(ticket.Has("Left/Over")) << kind << " " << id;
        }
    }
    // Each carries the id of its own address, also where one builder serves several.
    for (const TicketKey& key : listed) {
        Ticket ticket;
        ASSERT_TRUE(MakeFactoryTicket(key, folders, ticket));
        const std::optional<TicketElement> id = ticket.Get("General/ID", -1);
        ASSERT_TRUE(id) << key.kind << " " << key.id;
        EXPECT_EQ(id->i, key.id) << key.kind << " " << key.id;
    }
}

TEST_F(PalindoStoreFiles, ValuesSurviveARestart)
{
    {
        auto store = LoadStore();
        ASSERT_TRUE(store->CreateTicket(kTicketKindJob, 5, AwkwardTicket()));
        // Changes a ticket that the factory also supplies. After the restart the value from the
        // file must win over the factory's.
        ASSERT_TRUE(store->SetString(0, 0, "System/SessionId", "20261214050000z"));
        ASSERT_TRUE(store->Flush());
        EXPECT_FALSE(store->HasUnsavedChanges());
    }
    // The first store has gone out of scope by now, so what this one returns can only come from
    // the flushed files or the factory.
    auto store = LoadStore();
    Ticket job;
    ASSERT_TRUE(store->Snapshot(3, 5, job));
    EXPECT_TRUE(job == AwkwardTicket());
    std::string session;
    EXPECT_TRUE(store->GetString(kTicketKindSystem, 0, "System/SessionId", -1, session));
    EXPECT_EQ(session, "20261214050000z");
    // No temporary file is left behind.
    EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(File("JOB_0005.xml.tmp").c_str())));
}

TEST_F(PalindoStoreFiles, ADamagedFileIsKeptAsideAndTheTicketStartsFromTheFactory)
{
    {
        auto store = LoadStore();
        // Makes the printer ticket differ from its factory state. Without this, the later
        // comparison with the factory ticket would also pass if the old values had survived.
        ASSERT_TRUE(store->SetString(7, 1, "CMM/PaperName", "Changed by the user"));
        ASSERT_TRUE(store->CreateTicket(kTicketKindJob, 9, AwkwardTicket()));
        ASSERT_TRUE(store->Flush());
    }
    const std::string printerBytes = qeltest::ReadFileBytes(wxString::FromUTF8(File("PRN_0001.xml").c_str()));
    qeltest::WriteFileBytes(
        wxString::FromUTF8(File("PRN_0001.xml").c_str()), printerBytes.substr(0, printerBytes.size() / 3));
    qeltest::WriteFileBytes(wxString::FromUTF8(File("JOB_0009.xml").c_str()), "<ticket><General><ID type=\"int\">9");

    std::vector<std::string> log;
    auto store = LoadStore(&log);
    Ticket factory;
    // Built with the same work folders as in LoadStore, because the factory tickets contain paths
    // that depend on them.
    ASSERT_TRUE(MakeFactoryTicket({ 7, 1 }, MakeWorkFolders(Utf8(m_dir.Path())), factory));
    Ticket printer;
    ASSERT_TRUE(store->Snapshot(7, 1, printer));
    EXPECT_TRUE(printer == factory);
    EXPECT_FALSE(store->HasTicket(kTicketKindJob, 9)); // a job has no factory values: it is gone
    // The bad bytes are kept, not overwritten.
    EXPECT_EQ(qeltest::ReadFileBytes(wxString::FromUTF8(File("PRN_0001.xml.corrupt").c_str())),
        printerBytes.substr(0, printerBytes.size() / 3));
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(File("JOB_0009.xml.corrupt").c_str())));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("is damaged"), std::string::npos) << log[0];
    // Saving after the recovery writes a fresh printer file from the factory values, but must not
    // bring back a file for the job that was dropped.
    ASSERT_TRUE(store->Flush());
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(File("PRN_0001.xml").c_str())));
    EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(File("JOB_0009.xml").c_str())));
}

// Many ticket files are read at once at start: every ticket comes back exactly as its file holds it, every
// damaged file among them is kept aside and logged in the order of the folder, and a cut-off save goes.
TEST_F(PalindoStoreFiles, ManyFilesLoadExactlyWithTheDamagedOnesKeptAside)
{
    constexpr int kJobs = 1200;
    const std::set<int> damaged { 1, 257, 600, 1199 };
    wxFileName::Mkdir(wxString::FromUTF8(Folder().c_str()), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    for (int id = 1; id <= kJobs; ++id) {
        const std::string name = TicketFileName({ 3, id });
        if (damaged.count(id) != 0) {
            qeltest::WriteFileBytes(wxString::FromUTF8(File(name).c_str()), "<ticket><General><ID type=\"int\">");
            continue;
        }
        // Gives the files varied content and size: every seventh id gets the awkward values, and
        // the list holds id % 90 elements. Id 95, for example, has five values from 95 to 95.5.
        // The id and title are unique, so a ticket loaded under the wrong key would be noticed.
        Ticket ticket = id % 7 == 0 ? AwkwardTicket() : Ticket();
        ticket.Set("General/ID", -1, TicketElement::Int(id));
        ticket.Set("Input/Title", -1, TicketElement::String("Job " + std::to_string(id)));
        for (int value = 0; value < id % 90; ++value)
            ticket.Set("Process/Values", value, TicketElement::Double(id + value / 8.0));
        std::string error;
        ASSERT_TRUE(SaveTicketFile(File(name), ticket, error)) << error;
    }
    // Sits beside an intact JOB_0002.xml. The leftover must be deleted while the ticket from the
    // real file still loads.
    qeltest::WriteFileBytes(wxString::FromUTF8(File("JOB_0002.xml.tmp").c_str()), "<tick");

    // The expected order is taken before the load, since loading moves the damaged files aside and
    // so changes the folder. readdir gives no sorted order, so the names can't simply be listed by
    // id.
    std::vector<std::string> expectedLog;
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(Folder().c_str())) {
            // The name is copied at once, because a later readdir call may overwrite the entry it
            // returned.
            while (const dirent* entry = readdir(dir))
                names.emplace_back(entry->d_name);
            closedir(dir);
        }
        for (const std::string& name : names) {
            TicketKey key;
            if (ParseTicketFileName(name, key) && damaged.count(key.id) != 0)
                expectedLog.push_back(File(name));
        }
    }
    std::vector<std::string> log;
    auto store = LoadStore(&log);
    for (int id = 1; id <= kJobs; ++id) {
        if (damaged.count(id) != 0) {
            EXPECT_FALSE(store->HasTicket(kTicketKindJob, id)) << id;
            EXPECT_TRUE(
                wxFileName::FileExists(wxString::FromUTF8(File(TicketFileName({ 3, id }) + ".corrupt").c_str())));
            continue;
        }
        Ticket fromFile;
        std::string error;
        ASSERT_TRUE(LoadTicketFile(File(TicketFileName({ 3, id })), fromFile, error)) << error;
        Ticket held;
        ASSERT_TRUE(store->Snapshot(3, id, held)) << id;
        EXPECT_TRUE(held == fromFile) << id;
    }
    ASSERT_EQ(log.size(), expectedLog.size());
    // rfind with position 0 can match only at the start, so this checks the beginning of each line
    // and leaves the reason after it open.
    for (size_t i = 0; i < log.size(); ++i)
        EXPECT_EQ(log[i].rfind("Ticket file " + expectedLog[i] + " is damaged", 0), 0u) << log[i];
    EXPECT_FALSE(wxFileName::FileExists(wxString::FromUTF8(File("JOB_0002.xml.tmp").c_str())));
}

TEST_F(PalindoStoreFiles, ReportsEveryChangeWithTheWholeValue)
{
    auto store = LoadStore();
    std::vector<TicketChange> changes;
    // Set after loading, so the list begins with the changes made by this test and not with the
    // factory tickets.
    store->SetListener([&](const TicketChange& change) { changes.push_back(change); });
    ASSERT_TRUE(store->CreateTicket(kTicketKindJob, 1, Ticket()));
    ASSERT_TRUE(store->SetInt(3, 1, "Job/Identification/Status", JobStatus::Analysing176));
    ASSERT_TRUE(store->SetInt(3, 1, "Job/Identification/Status", JobStatus::Analysing176)); // unchanged, still reported
    std::vector<ValueWrite> writes(3);
    writes[0].path = "L";
    writes[0].element = TicketElement::Int(1);
    writes[1].path = "L";
    writes[1].index = 1;
    writes[1].element = TicketElement::Int(2);
    // Removes a path that was never stored. The write still counts as done and is reported as a
    // change with no elements.
    writes[2].path = "Gone";
    writes[2].remove = true;
    std::vector<bool> stored;
    ASSERT_TRUE(store->WriteValues(kTicketKindJob, 1, writes, &stored));
    EXPECT_EQ(stored, (std::vector<bool> { true, true, true }));
    ASSERT_TRUE(store->DeleteTicket(kTicketKindJob, 1));
    EXPECT_FALSE(store->SetInt(3, 1, "X", 1));

    // Five changes: the creation, two SetInt calls, one for the whole WriteValues batch, and the
    // removal. The SetInt on the deleted ticket fails and reports nothing. ASSERT guards the
    // indexing below.
    ASSERT_EQ(changes.size(), 5u);
    EXPECT_EQ(changes[0].notificationKind, Palindo::kNotifyTicketCreated);
    EXPECT_EQ(changes[1].values[0].path, "Job/Identification/Status");
    EXPECT_EQ(changes[2].values.size(), 1u);
    ASSERT_EQ(changes[3].values.size(), 2u); // one per path: the array, then the removal
    EXPECT_EQ(changes[3].values[0].elements.size(), 2u);
    EXPECT_TRUE(changes[3].values[1].elements.empty());
    EXPECT_EQ(changes[4].notificationKind, Palindo::kNotifyTicketRemoved);
    EXPECT_EQ(changes[4].key.id, 1);
}

TEST_F(PalindoStoreFiles, NewIdsFillTheFirstGapAndIntAndDoubleConvert)
{
    auto store = LoadStore();
    EXPECT_EQ(store->NewTicketId(3), 1);
    ASSERT_TRUE(store->CreateTicket(kTicketKindJob, 1, Ticket()));
    ASSERT_TRUE(store->CreateTicket(kTicketKindJob, 3, Ticket()));
    // With ids 1 and 3 taken, the next new id is 2, not 4, so the id of a deleted ticket can be
    // given out again.
    EXPECT_EQ(store->NewTicketId(3), 2);
    EXPECT_EQ(store->TicketIds(3), (std::vector<int> { 1, 3 }));
    ASSERT_TRUE(store->SetDouble(3, 1, "D", 2.6));
    int32_t asInt = 0;
    EXPECT_TRUE(store->GetInt(kTicketKindJob, 1, "D", -1, asInt));
    // A double read as an int is rounded, not cut off: 2.6 gives 3. There is no such conversion to
    // text, and NaN has no int value, so those reads return false.
    EXPECT_EQ(asInt, 3);
    std::string asText;
    EXPECT_FALSE(store->GetString(kTicketKindJob, 1, "D", -1, asText));
    ASSERT_TRUE(store->SetDouble(3, 1, "N", std::nan("")));
    EXPECT_FALSE(store->GetInt(kTicketKindJob, 1, "N", -1, asInt));
}

// Fragments that only look like documents are told by their first bytes and read by the real readers:
// a page size is never made up for a file that has none.
TEST(PalindoInput, DocumentFragmentsAreToldByTheirBytesAndNeverGetAMadeUpPage)
{
    qeltest::TempDir dir;
    // A status of -1 means the row doesn't fix one. The page objects in three.pdf write their type
    // with a space, without one and with a line break, beside a /Pages node that is no page
    // itself. broken.pdf still gets the PDF type, while fake.jpg gets type 0 because its content,
    // not its extension, decides.
    const struct {
        const char* name;
        std::string bytes;
        int fileType;
        int status;
    } cases[] = {
        { "three.pdf",
            "%PDF-1.4\n1 0 obj << /Type /Pages /Kids [2 0 R 3 0 R 4 0 R] /MediaBox [0 0 595 842] >>\n"
            "2 0 obj << /Type /Page >>\n3 0 obj << /Type/Page >>\n4 0 obj << /Type\n/Page /Parent 1 0 R >>\n",
            2, -1 },
        { "box.eps", "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 288 144\n%%Pages: 1\n", 3, -1 },
        { "two.ps", "%!PS-Adobe-3.0\n%%BoundingBox: 10 10 622 802\n%%Pages: 2\n", 1, -1 },
        { "broken.pdf", "%PDF-1.4\n/MediaBox [0 0", 2, JobStatus::Error },
        { "notes.txt", "plain text", 0, JobStatus::NotSupported },
        { "fake.jpg", "not a picture", 0, JobStatus::NotSupported },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = dir.File(c.name);
        qeltest::WriteFileBytes(path, c.bytes);
        const ExamineResult result = ExamineFile(Utf8(path), Utf8(dir.Path()));
        EXPECT_EQ(result.info.fileType, c.fileType);
        if (c.status >= 0) {
            EXPECT_EQ(result.status, c.status);
        }
        // A successful result must have a real width and at least one page; a failed one must
        // explain itself in the error text.
        if (result.ok()) {
            EXPECT_GT(result.info.widthMM, 0);
            EXPECT_GE(result.info.pageCount, 1);
        } else {
            EXPECT_FALSE(result.error.empty());
        }
    }
}

TEST(PalindoStoreLookup, TicketsAreFoundByKindAndIdThroughCreationRemovalReplacementAndReload)
{
    TicketStore store;
    // Kinds and ids whose bits could be mistaken for one another if the address were folded carelessly.
    const TicketKey keys[] = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 9, 1 }, { 1, 9 }, { 9, 65536 }, { 65536, 9 },
        { 2, 2147483647 }, { 2147483647, 2 } };
    for (const TicketKey& key : keys) {
        Ticket ticket;
        ticket.Set("Key", -1, TicketElement::Int(key.kind ^ key.id));
        ASSERT_TRUE(store.CreateTicket(key.kind, key.id, ticket));
    }
    for (const TicketKey& key : keys) {
        SCOPED_TRACE(std::to_string(key.kind) + "/" + std::to_string(key.id));
        int32_t value = -1;
        ASSERT_TRUE(store.GetInt(key.kind, key.id, "Key", -1, value));
        EXPECT_EQ(key.kind ^ key.id, value);
    }
    // Removed, it is gone; made again, it is found with its new values; the others are untouched.
    ASSERT_TRUE(store.DeleteTicket(9, 1));
    EXPECT_FALSE(store.HasTicket(9, 1));
    EXPECT_FALSE(store.SetInt(9, 1, "Key", 5));
    // The mirrored address 1/9 has the same sum and the same XOR (8) as the deleted 9/1. It
    // survives only if the lookup compares kind and id separately.
    EXPECT_TRUE(store.HasTicket(1, 9));
    Ticket again;
    again.Set("Key", -1, TicketElement::Int(77));
    ASSERT_TRUE(store.CreateTicket(9, 1, again));
    int32_t value = -1;
    ASSERT_TRUE(store.GetInt(9, 1, "Key", -1, value));
    EXPECT_EQ(77, value);
    // A replacement of a ticket that is not there creates it.
    Ticket replacement;
    replacement.Set("Key", -1, TicketElement::Int(88));
    ASSERT_TRUE(store.ReplaceTicket(kTicketKindJob, 3, replacement));
    ASSERT_TRUE(store.GetInt(kTicketKindJob, 3, "Key", -1, value));
    EXPECT_EQ(88, value);
    // A load starts from what the factory gives: tickets held before and not given again are gone.
    store.Load({ { 0, 0 }, { 4, 4 } }, [](const TicketKey& key, Ticket& ticket) {
        ticket.Set("Key", -1, TicketElement::Int(key.id + 100));
        return true;
    });
    EXPECT_FALSE(store.HasTicket(9, 1));
    EXPECT_FALSE(store.HasTicket(kTicketKindJob, 3));
    ASSERT_TRUE(store.GetInt(4, 4, "Key", -1, value));
    EXPECT_EQ(104, value);
    ASSERT_TRUE(store.GetInt(kTicketKindSystem, 0, "Key", -1, value));
    EXPECT_EQ(100, value);
}
