// Ticket value access through the communication manager: typed values with mirroring, arrays (holes,
// shrinking, removal), ticket ids and attributes, and the job helpers' failure reporting.
#include "FakeComLibrary.h"
#include "FakeComLogin.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/JobStatus.h"
#include "TestSupport.h"
#include "core/ComGUIManager.h"
#include "core/FolderHelpers.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

namespace {

wxArrayInt Ints(std::initializer_list<int> values)
{
    wxArrayInt array;
    for (int v : values)
        array.Add(v);
    return array;
}

// A std::vector lets EXPECT_EQ compare element by element and print both lists on a failure.
std::vector<int> Vec(const wxArrayInt& array)
{
    return std::vector<int>(array.begin(), array.end());
}

// The library is declared before the manager, so it is already the current instance when the
// manager is built, and it outlives the manager on teardown. Each test starts logged in, which
// also means that the store already holds the system ticket that the fake's Login writes.
class ComTicketValueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fakecom::LogIn(*manager));
    }

    // Looks into the fake's store directly, past the client. TicketAt creates a ticket that is
    // missing, so asking for an unknown id adds an empty one to the store; the result is null when
    // the path or element is absent, and callers that dereference it rely on the write having
    // happened.
    const fakecom::Value* Stored(int kind, int id, const char* path, int index = -1)
    {
        return library.TicketAt(kind, id).Get(path, index);
    }

    fakecom::Library library;
    std::unique_ptr<ComGUIManager> manager = std::make_unique<ComGUIManager>(nullptr, &fakecom::Library::GetInterface);
};

} // namespace

TEST(ComTicketValueLoggedOutTest, GettersGiveDefaultsWithoutTouchingTheLibrary)
{
    fakecom::Library library;
    ComGUIManager manager(nullptr, &fakecom::Library::GetInterface);
    EXPECT_EQ(12, manager.GetTicketInt(kTicketKindJob, 1, "A", 12));
    EXPECT_DOUBLE_EQ(1.5, manager.GetTicketDouble(kTicketKindJob, 1, "A", 1.5));
    EXPECT_EQ("d", manager.GetTicketString(kTicketKindJob, 1, "A", "d"));
    EXPECT_TRUE(manager.GetTicketBool(kTicketKindJob, 1, "A", true));
    EXPECT_EQ(0, manager.GetTicketArrayCount(kTicketKindJob, 1, "A"));
    EXPECT_FALSE(manager.SetTicketInt(kTicketKindJob, 1, "A", 1));
    wxArrayInt ids;
    // The two id queries report the same state differently: this one says not logged in, while
    // QueryTicketIds below gives the not-alive code.
    EXPECT_EQ(kComErrorNotLoggedIn, manager.GetTicketIds(kTicketKindJob, ids));
    EXPECT_EQ(-1, manager.CreateTicket(kTicketKindJob));
    int32_t size = 4;
    int32_t count = 0;
    EXPECT_EQ(kComErrorNotAlive, manager.QueryTicketIds(kTicketKindJob, 0, nullptr, size, &count));
    // The counter covers the container's reads, writes, enumeration and attribute calls, so zero
    // shows that the defaults came from the client alone.
    EXPECT_EQ(0, library.containerCalls);
}

TEST_F(ComTicketValueTest, TypedValuesRoundTrip)
{
    EXPECT_TRUE(manager->SetTicketInt(kTicketKindJob, 4, "Job/Identification/Status", JobStatus::Analysing176));
    EXPECT_TRUE(manager->SetTicketBool(kTicketKindJob, 4, "Job/Flag", true));
    EXPECT_TRUE(manager->SetTicketDouble(kTicketKindJob, 4, "Input/InputWidthMM", 210.5));
    // The umlaut checks the UTF-8 conversion in both directions; the percent signs would be
    // mangled if the text were ever used as a format string.
    EXPECT_TRUE(manager->SetTicketString(kTicketKindJob, 4, "Input/Title", wxString::FromUTF8("Gr\xC3\xBCn %s %n")));
    EXPECT_EQ(176, manager->GetTicketInt(kTicketKindJob, 4, "Job/Identification/Status", -1));
    // A bool travels as the integer 1, since the fake's values have no bool type.
    EXPECT_EQ(1, Stored(kTicketKindJob, 4, "Job/Flag")->i);
    EXPECT_TRUE(manager->GetTicketBool(kTicketKindJob, 4, "Job/Flag", false));
    EXPECT_DOUBLE_EQ(210.5, manager->GetTicketDouble(kTicketKindJob, 4, "Input/InputWidthMM", 0));
    EXPECT_EQ("Gr\xC3\xBCn %s %n", Stored(kTicketKindJob, 4, "Input/Title")->text);
    EXPECT_EQ(wxString::FromUTF8("Gr\xC3\xBCn %s %n"), manager->GetTicketString(kTicketKindJob, 4, "Input/Title", ""));
    EXPECT_EQ(
        wxString::FromUTF8("Gr\xC3\xBCn %s %n"), manager->GetTicketStringAnsi(kTicketKindJob, 4, "Input/Title", ""));
    // Wrong type or a missing value: the default.
    EXPECT_EQ(-3, manager->GetTicketInt(kTicketKindJob, 4, "Input/InputWidthMM", -3));
    EXPECT_EQ("none", manager->GetTicketString(kTicketKindJob, 4, "Missing", "none"));
    EXPECT_EQ("none", manager->GetTicketStringChecked(kTicketKindJob, 4, "Missing", "none"));
    EXPECT_TRUE(manager->HasTicketValue(kTicketKindJob, 4, "Job/Flag"));
    EXPECT_TRUE(manager->RemoveTicketValue(kTicketKindJob, 4, "Job/Flag"));
    EXPECT_FALSE(manager->HasTicketValue(kTicketKindJob, 4, "Job/Flag"));
}

TEST_F(ComTicketValueTest, InvalidUtf8IsReadAsLatin1InsteadOfVanishing)
{
    // Written straight into the store, because the client would convert the text first. The bytes
    // FF and FE cannot occur in UTF-8, so the whole string has to be read as Latin-1, giving
    // U+00FF and U+00FE, which are C3 BF and C3 BE in the expected text. The literal is split
    // because B is a hex digit and would otherwise extend the escape before it.
    library.TicketAt(kTicketKindJob, 4)
        .Set("Input/Title", 4,
            "A\xFF\xFE"
            "B",
            -1);
    EXPECT_EQ(wxString::FromUTF8("A\xC3\xBF\xC3\xBE"
                                 "B"),
        manager->GetTicketString(kTicketKindJob, 4, "Input/Title", ""));
    EXPECT_EQ(wxString::FromUTF8("A\xC3\xBF\xC3\xBE"
                                 "B"),
        manager->GetTicketStringUtf8At(kTicketKindJob, 4, 0, "Input/Title", ""));
}

TEST_F(ComTicketValueTest, MirroringOfPrinterAndWorkflowWrites)
{
    struct Case {
        int kind;
        int id;
        int propagate;
        int mirrorId; // -1: no mirror written
    };
    // With propagation on, a printer write is repeated on printer 0 and a workflow write on
    // workflow 2. With it off there is no copy, and a job gets none either way.
    const Case cases[] = {
        { kTicketKindPrinter, 3, 1, 0 },
        { kTicketKindWorkflow, 5, 1, 2 },
        { kTicketKindPrinter, 3, 0, -1 },
        { kTicketKindWorkflow, 5, 0, -1 },
        { kTicketKindJob, 5, 1, -1 },
    };
    int value = 10;
    for (const Case& c : cases) {
        // A mirror left by the case before would otherwise be taken for one of this case.
        library.store.clear();
        ++value;
        EXPECT_TRUE(manager->SetTicketInt(c.kind, c.id, "Some/Value", value, -1, c.propagate));
        ASSERT_NE(nullptr, Stored(c.kind, c.id, "Some/Value"));
        // Both possible mirror ids are checked each time, so a copy in the wrong place fails too:
        // workflow 5 must reach 2 and leave 0 without the value.
        for (int other : { 0, 2 }) {
            if (other == c.id)
                continue;
            const auto found = library.store.find({ c.kind, other });
            const bool mirrored = found != library.store.end() && found->second.ticket.Get("Some/Value", -1);
            EXPECT_EQ(other == c.mirrorId, mirrored) << "kind " << c.kind << " propagate " << c.propagate;
        }
    }
}

TEST_F(ComTicketValueTest, MirrorFailureFailsTheWriteAndFirstFailureSkipsTheMirror)
{
    library.refusedTickets = { { kTicketKindWorkflow, 2 } };
    EXPECT_FALSE(manager->SetTicketInt(kTicketKindWorkflow, 5, "W", 1, -1, 1));
    // The first write is not rolled back when the mirror is refused; the caller sees false
    // although the ticket itself has changed.
    EXPECT_EQ(1, Stored(kTicketKindWorkflow, 5, "W")->i);

    library.refusedTickets = { { kTicketKindWorkflow, 5 } };
    library.singleSets = 0;
    EXPECT_FALSE(manager->SetTicketInt(kTicketKindWorkflow, 5, "X", 1, -1, 1));
    // The fake counts refused writes as well, so a count of one means that the mirror was not even
    // tried.
    EXPECT_EQ(1, library.singleSets);
}

TEST_F(ComTicketValueTest, ElementAccess)
{
    EXPECT_TRUE(manager->SetTicketInt(kTicketKindJob, 1, "A", 5, 0));
    EXPECT_TRUE(manager->SetTicketInt(kTicketKindJob, 1, "A", 7, 2));
    EXPECT_TRUE(manager->SetTicketDouble(kTicketKindJob, 1, "D", 2.5, 1));
    EXPECT_TRUE(manager->SetTicketString(kTicketKindJob, 1, "S", "b", 1));
    // Elements 0 and 2 were set, so the count is 3: it is the highest index plus one and includes
    // the hole.
    EXPECT_EQ(3, manager->GetTicketArrayCount(kTicketKindJob, 1, "A"));
    EXPECT_EQ(7, manager->GetTicketIntAt(kTicketKindJob, 1, 2, "A", -1));
    EXPECT_EQ(-1, manager->GetTicketIntAt(kTicketKindJob, 1, 1, "A", -1)); // a hole
    // Element 0 holds the integer 5, and a nonzero integer reads as true.
    EXPECT_TRUE(manager->GetTicketBoolAt(kTicketKindJob, 1, 0, "A", false));
    EXPECT_DOUBLE_EQ(2.5, manager->GetTicketDoubleAt(kTicketKindJob, 1, 1, "D", 0));
    EXPECT_EQ("b", manager->GetTicketStringAt(kTicketKindJob, 1, 1, "S", "x"));
    EXPECT_EQ("x", manager->GetTicketStringAt(kTicketKindJob, 1, 0, "S", "x"));
    EXPECT_EQ("b", manager->GetTicketStringAnsiAt(kTicketKindJob, 1, 1, "S", "x"));
}

TEST_F(ComTicketValueTest, WholeArraysReplaceShrinkAndRemove)
{
    EXPECT_TRUE(manager->SetTicketIntArray(kTicketKindJob, 1, "A", Ints({ 1, 2, 3, 4, 5 })));
    EXPECT_TRUE(manager->SetTicketIntArray(kTicketKindJob, 1, "A", Ints({ 7, 8, 9 })));
    ASSERT_FALSE(library.writes.empty());
    const fakecom::Write& write = library.writes.back();
    // The first element goes out with index -1, which replaces the old array by a single element;
    // 1 and 2 then extend it. Starting with index 0 would leave the old elements 4 and 5 behind
    // the three new ones.
    EXPECT_EQ((std::vector<intptr_t> { -1, 1, 2 }), write.indexes);
    wxArrayInt read;
    EXPECT_TRUE(manager->GetTicketIntArray(kTicketKindJob, 1, "A", read));
    EXPECT_EQ((std::vector<int> { 7, 8, 9 }), Vec(read));

    // An empty array cannot be stored as such, so writing one removes the path.
    EXPECT_TRUE(manager->SetTicketIntArray(kTicketKindJob, 1, "A", Ints({})));
    EXPECT_FALSE(manager->HasTicketValue(kTicketKindJob, 1, "A"));
    // A missing array leaves the destination alone.
    EXPECT_FALSE(manager->GetTicketIntArray(kTicketKindJob, 1, "A", read));
    EXPECT_EQ(3u, read.size());

    std::vector<double> doubles { 0.5, -1.25 };
    EXPECT_TRUE(manager->SetTicketDoubleVector(kTicketKindJob, 1, "D", doubles));
    wxArrayDouble doubleArray;
    EXPECT_TRUE(manager->GetTicketDoubleArray(kTicketKindJob, 1, "D", doubleArray));
    ASSERT_EQ(2u, doubleArray.size());
    EXPECT_DOUBLE_EQ(-1.25, doubleArray[1]);

    wxArrayString texts;
    texts.Add(wxString::FromUTF8("Caf\xC3\xA9"));
    // An empty string is a stored element and not a hole, so it must come back in its place.
    texts.Add("");
    texts.Add("z");
    EXPECT_TRUE(manager->SetTicketStringArray(kTicketKindJob, 1, "S", texts));
    wxArrayString readTexts;
    EXPECT_TRUE(manager->GetTicketStringArray(kTicketKindJob, 1, "S", readTexts));
    EXPECT_EQ(texts, readTexts);
}

TEST_F(ComTicketValueTest, ArrayHolesAreDroppedAndTheRestClosesUp)
{
    fakecom::Ticket& ticket = library.TicketAt(kTicketKindJob, 1);
    const int32_t a = 10;
    const int32_t c = 30;
    // The elements are set directly at 0 and 2 to leave a hole at 1, in the integer array and in
    // the string array alike.
    ticket.Set("A", 2, &a, 0);
    ticket.Set("A", 2, &c, 2);
    ticket.Set("S", 4, "first", 0);
    ticket.Set("S", 4, "third", 2);
    wxArrayInt ints;
    EXPECT_TRUE(manager->GetTicketIntArray(kTicketKindJob, 1, "A", ints));
    EXPECT_EQ((std::vector<int> { 10, 30 }), Vec(ints));
    wxArrayString texts;
    EXPECT_TRUE(manager->GetTicketStringArray(kTicketKindJob, 1, "S", texts));
    ASSERT_EQ(2u, texts.size());
    // Element 2 of the ticket is now at position 1, so positions in the result are not ticket
    // indexes once there are holes.
    EXPECT_EQ("third", texts[1]);
    std::vector<int> viaContainer;
    // The container's own array reader has to close the gaps in the same way as the manager's
    // getters.
    EXPECT_TRUE(manager->GetActiveClientContainer()->GetIntArrayValues(kTicketKindJob, 1, "A", viaContainer));
    EXPECT_EQ((std::vector<int> { 10, 30 }), viaContainer);
}

TEST_F(ComTicketValueTest, ArrayWritesAlwaysMirrorAndReportEveryFailure)
{
    EXPECT_TRUE(manager->SetTicketIntArray(kTicketKindPrinter, 4, "P", Ints({ 1, 2 })));
    // The array setter takes no propagate argument: printer 4 is copied to printer 0 without being
    // asked.
    EXPECT_EQ(2, library.TicketAt(kTicketKindPrinter, 0).Get("P", 1)->i);
    // The fake's multi-value write still returns 1 when a ticket is refused and reports the
    // refusal only in the status of each descriptor, so the client has to look at those to return
    // false.
    library.refusedTickets = { { kTicketKindPrinter, 0 } };
    EXPECT_FALSE(manager->SetTicketIntArray(kTicketKindPrinter, 4, "P", Ints({ 3 })));
}

TEST_F(ComTicketValueTest, TicketIdsAndAttributes)
{
    // Inserted out of order on purpose; the store is sorted by kind and id, so the ids are
    // expected ascending.
    for (int id : { 9, 1, 5 })
        library.TicketAt(kTicketKindJob, id);
    library.TicketAt(kTicketKindWorkflow, 2);
    wxArrayInt ids;
    EXPECT_EQ(0, manager->GetTicketIds(kTicketKindJob, ids));
    EXPECT_EQ((std::vector<int> { 1, 5, 9 }), Vec(ids));
    // A kind without tickets is a success with no ids, and the ids of the previous call are
    // cleared. The array getters differ here: they leave their destination alone when nothing is
    // found.
    EXPECT_EQ(0, manager->GetTicketIds(50, ids));
    EXPECT_TRUE(ids.empty());

    int32_t size = 4;
    int32_t count = 0;
    // Mode 0 asks only for the number of tickets and needs room for one 32-bit integer.
    EXPECT_EQ(0, manager->QueryTicketIds(kTicketKindJob, 0, nullptr, size, &count));
    EXPECT_EQ(3, count);
    int32_t buffer[3] = {};
    // The size is in bytes, not in ids: 12 bytes make room for the three ids.
    size = sizeof(buffer);
    EXPECT_EQ(0, manager->QueryTicketIds(kTicketKindJob, 1, nullptr, size, buffer));
    EXPECT_EQ(9, buffer[2]);

    const int created = manager->CreateTicket(kTicketKindJob);
    // The fake hands out new ids from 100 upwards, and this is the first one taken.
    EXPECT_EQ(100, created);
    EXPECT_TRUE(manager->IsTicketLoaded(kTicketKindJob, created));
    EXPECT_NE(nullptr, manager->GetTicketObject(kTicketKindJob, created, 0));
    EXPECT_EQ(nullptr, manager->GetTicketObject(kTicketKindJob, 77, 0)); // no lookup entry either
    EXPECT_TRUE(manager->DeleteTicket(kTicketKindJob, created));
    EXPECT_FALSE(manager->IsTicketLoaded(kTicketKindJob, created));
    // The second deletion finds nothing to erase and has to say so.
    EXPECT_FALSE(manager->DeleteTicket(kTicketKindJob, created));
}

TEST_F(ComTicketValueTest, CopyTicketValuesAppliesTheListedPaths)
{
    fakecom::Ticket& source = library.TicketAt(kTicketKindJob, 1);
    source.Set("CMM/Active", 4, "yes", -1);
    source.Set("CMM/PresetID", 4, "p", -1);
    source.Set("Edit/Mirror", 4, "m", -1);
    // The list ends with a null pointer. A trailing star matches by prefix, so both CMM paths are
    // copied and Edit/Mirror stays behind.
    const char* const paths[] = { "CMM/*", nullptr };
    EXPECT_EQ(0, manager->GetActiveClientContainer()->CopyTicketValues(kTicketKindJob, 2, kTicketKindJob, 1, paths));
    EXPECT_NE(nullptr, Stored(kTicketKindJob, 2, "CMM/Active"));
    EXPECT_NE(nullptr, Stored(kTicketKindJob, 2, "CMM/PresetID"));
    EXPECT_EQ(nullptr, Stored(kTicketKindJob, 2, "Edit/Mirror"));
    // A source ticket that does not exist is an error, not an empty copy that succeeds.
    EXPECT_NE(0, manager->GetActiveClientContainer()->CopyTicketValues(kTicketKindJob, 2, kTicketKindJob, 99, paths));
}

TEST_F(ComTicketValueTest, JobChainsReportFailureWhenAnyWriteFails)
{
    // The chain lists the job's own writes in the order they are made, with the values expected.
    // The failure part below relies on that order when it uses the first and the last entry.
    struct Case {
        const char* name;
        std::function<bool(ComGUIManager&, int)> run;
        std::vector<std::pair<const char*, int>> chain;
    };
    const Case cases[] = {
        { "reset", [](ComGUIManager& m, int id) { return m.MarkJobForReset(id); },
            { { "Job/Identification/Reset", 1 }, { "Job/Identification/Status", 2 },
                { "Job/Identification/Ripped", 0 } } },
        { "preview", [](ComGUIManager& m, int id) { return m.MarkJobForPreview(id); },
            { { "Job/Identification/Reset", 0 }, { "Job/Identification/Previewed", 0 },
                { "Job/Identification/Status", JobStatus::Loading194 }, { "Job/Identification/Ripped", 0 } } },
        { "ripped", [](ComGUIManager& m, int id) { return m.ClearJobRipped(id); },
            { { "Job/Identification/Ripped", 0 } } },
    };
    for (const Case& c : cases) {
        // A job without parent: only the job is written.
        library.store.clear();
        library.refusedPaths.clear();
        library.refusedTickets.clear();
        // A parent id of -1 stands for a job without parent.
        const int32_t noParent = -1;
        library.TicketAt(kTicketKindJob, 8).Set("General/ParentID", 2, &noParent, -1);
        EXPECT_TRUE(c.run(*manager, 8)) << c.name;
        for (const auto& [path, value] : c.chain)
            EXPECT_EQ(value, Stored(kTicketKindJob, 8, path)->i) << c.name << " " << path;
        // Job 8 is the only ticket left, so no write went to a parent ticket. The lookups above do
        // not disturb the count, as they touch job 8 alone.
        EXPECT_EQ(1u, library.store.size()) << c.name;

        // With a parent whose write fails: the result says so.
        const int32_t parent = 3;
        library.TicketAt(kTicketKindJob, 8).Set("General/ParentID", 2, &parent, -1);
        library.refusedTickets = { { kTicketKindJob, 3 } };
        EXPECT_FALSE(c.run(*manager, 8)) << c.name;

        // The job's own chain fails, the parent's write succeeds: still a failure, and the chain stops.
        library.refusedTickets.clear();
        library.refusedPaths.clear();
        // In the longer chains the first path is Reset, so refusing it stops the job's chain and
        // still lets the parent's Ripped through. The one-step chain consists of Ripped itself;
        // refusing that path would block the parent as well, so job 8 is refused instead.
        if (c.chain.size() > 1)
            library.refusedPaths = { c.chain.front().first };
        else
            library.refusedTickets = { { kTicketKindJob, 8 } };
        // The earlier runs have stored the last path already. It is erased so that its absence
        // afterwards proves the chain stopped before reaching it.
        library.TicketAt(kTicketKindJob, 8).values.erase(c.chain.back().first);
        EXPECT_FALSE(c.run(*manager, 8)) << c.name;
        if (c.chain.size() > 1) {
            EXPECT_EQ(nullptr, Stored(kTicketKindJob, 8, c.chain.back().first)) << c.name;
        }
        // The parent's write was refused in the run before, so this value can only come from the
        // last run: the parent is written even after the job's own chain has failed.
        EXPECT_EQ(0, Stored(kTicketKindJob, 3, "Job/Identification/Ripped")->i) << c.name;
    }
}

TEST_F(ComTicketValueTest, SpecialMediaTypes)
{
    // The neighbours rule out a plain range: 4098 is not special although 4097 and 4099 are, and
    // 999 is while 1000 is not.
    const std::pair<int, bool> cases[] = { { 999, true }, { 4096, true }, { 4097, true }, { 4098, false },
        { 4099, true }, { 4100, true }, { 4104, true }, { 0, false }, { 1000, false } };
    for (const auto& [type, special] : cases) {
        manager->SetTicketInt(kTicketKindMediaType, 1, "Output/Prn/Media/Spec/TypeID", type);
        EXPECT_EQ(special, manager->IsSpecialMediaType(kTicketKindMediaType, 1)) << type;
    }
    // This ticket does not exist, so there is no type to read and the answer is false.
    EXPECT_FALSE(manager->IsSpecialMediaType(kTicketKindJob, 404));
}

// Library and manager are members, so they exist before SetUp runs; the base fixture is set up
// first, then the log-in follows, and the tickets folder is created last.
class ComPresetBackupTest : public qeltest::DataRootTest {
protected:
    void SetUp() override
    {
        qeltest::DataRootTest::SetUp();
        ASSERT_TRUE(fakecom::LogIn(*manager));
        // The flag creates missing parent folders too and accepts a folder that already exists.
        wxFileName::Mkdir(GetTicketsFolder(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }

    fakecom::Library library;
    std::unique_ptr<ComGUIManager> manager = std::make_unique<ComGUIManager>(nullptr, &fakecom::Library::GetInterface);
};

TEST_F(ComPresetBackupTest, BackupCopiesTheTicketFileAside)
{
    qeltest::WriteFileBytes(GetTicketsFolder() + "WRK_0002.xml", "<ticket/>");
    wxString name;
    // False as the first argument asks for a backup. The name is returned through the parameter:
    // workflow 2 gives WRK_0002.xml, and the copy gets an underscore in front.
    EXPECT_TRUE(manager->BackupOrRestorePresetTicket(false, kTicketKindWorkflow, 2, name, nullptr));
    EXPECT_EQ("_WRK_0002.xml", name);
    EXPECT_EQ("<ticket/>", qeltest::ReadFileBytes(GetTicketsFolder() + "_WRK_0002.xml"));

    // There is no file for printer 3, so the backup fails, and the name comes back without the
    // underscore.
    EXPECT_FALSE(manager->BackupOrRestorePresetTicket(false, kTicketKindPrinter, 3, name, nullptr));
    EXPECT_EQ("PRN_0003.xml", name);
}

TEST_F(ComPresetBackupTest, RestoreAppliesTheSavedTicketAndPrinterModelNamesFollowTheWorkflow)
{
    // The file name is found by way of other tickets: workflow 1 names printer 4, whose model is
    // 31, and that padded to four digits gives QOS_0031.xml. The id 0 passed below does not appear
    // in it.
    manager->SetTicketInt(kTicketKindWorkflow, 1, "Workflow/ConnectedPrinter/ID", 4);
    manager->SetTicketInt(kTicketKindPrinter, 4, "Output/Prn/Printer/Model", 31);
    wxString name;
    EXPECT_TRUE(manager->BackupOrRestorePresetTicket(true, kTicketKindPrinterModel, 0, name, nullptr));
    EXPECT_EQ("QOS_0031.xml", name);
}
