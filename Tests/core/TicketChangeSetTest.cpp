// Change sets against a scripted library: each ticket gets exactly one multi-value write holding only
// the difference; plus the value list, the path patterns and the rounding helpers they rely on.
#include "core/TicketChangeSet.h"
#include "FakeComLibrary.h"
#include "FakeComLogin.h"
#include "core/ComGUIManager.h"
#include "core/TicketValueList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// One element of a write, flattened from the parallel paths, types and indexes arrays so that
// tests can compare it as a unit.
struct Sent {
    std::string path;
    int type;
    intptr_t index;
};

// Gives each test a logged-in manager on top of the scripted library, with job 17 holding a known
// state: array A = 1 to 5, plain value P = 1 and text T = "text". Tests record edits in a
// TicketChangeSet, commit them, then look at both the writes that arrived and the values left on
// the ticket.
class TicketChangeSetTest : public ::testing::Test {
protected:
    // Also called by hand from ArrayDiffCases, so it has to restore the starting state completely
    // and not rely on a fresh fixture.
    void SetUp() override
    {
        ASSERT_TRUE(fakecom::LogIn(manager));
        container = manager.GetActiveClientContainer();
        fakecom::Ticket& job = library.TicketAt(kTicketKindJob, 17);
        job.values.clear();
        for (int32_t i = 0; i < 5; ++i) {
            const int32_t value = i + 1;
            job.Set("A", kTicketValueTypeInt, &value, i);
        }
        const int32_t one = 1;
        // Index -1 addresses a plain value as a whole, whereas the elements of A use indexes 0 to
        // 4.
        job.Set("P", kTicketValueTypeInt, &one, -1);
        job.Set("T", kTicketValueTypeString, "text", -1);
        // Cleared last, so that tests count only the writes made after the setup.
        library.writes.clear();
    }

    // Joins the elements of all writes to one ticket in the order they arrived. Since this hides
    // how many writes there were, tests check library.writes.size() separately.
    std::vector<Sent> SentTo(int32_t kind, int32_t id) const
    {
        std::vector<Sent> sent;
        for (const fakecom::Write& write : library.writes) {
            if (write.kind != kind || write.id != id)
                continue;
            for (size_t i = 0; i < write.paths.size(); ++i)
                sent.push_back({ write.paths[i], write.types[i], write.indexes[i] });
        }
        return sent;
    }

    // The address passed on is that of a parameter that ends with this call, while Commit runs
    // later, so the set has to hold the number itself and not the pointer.
    bool SetInt(TicketChangeSet& set, const char* path, int32_t value, int index, int32_t id = 17)
    {
        return set.SetValue(kTicketKindJob, id, path, kTicketValueTypeInt, &value, index);
    }

    // Reads the array as the library now holds it. An element without a value shows up as -999, so
    // a hole fails the comparison instead of being dereferenced.
    std::vector<int> ServerArray(const char* path, int32_t id = 17)
    {
        std::vector<int> values;
        const auto& elements = library.TicketAt(kTicketKindJob, id).values[path];
        for (const auto& element : elements)
            values.push_back(element ? element->i : -999);
        return values;
    }

    // Declared before manager, so it is constructed first and destroyed last.
    fakecom::Library library;
    ComGUIManager manager { nullptr, &fakecom::Library::GetInterface };
    ClientContainer* container = nullptr;
};

} // namespace

TEST_F(TicketChangeSetTest, EmptyChangeSetCommitsNothing)
{
    TicketChangeSet set(container);
    // Starts at -1 so that the expected 0 can only come from Commit writing it.
    int counter = -1;
    EXPECT_TRUE(set.Commit(container, &counter));
    EXPECT_EQ(0, counter);
    EXPECT_TRUE(library.writes.empty());
    EXPECT_FALSE(set.Commit(nullptr, &counter));
}

TEST_F(TicketChangeSetTest, ArrayDiffCases)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int32_t>> elementWrites; // (index, value)
        std::vector<intptr_t> sentIndexes;
        std::vector<int> sentTypes;
        std::vector<int> serverAfter;
    };
    // Type 2 goes with written ints and type 0 with removals. Recording index -1 starts the array
    // anew: -1, 1 and 2 leave three elements, so 4 and 3 are removed, highest first. Conversely, a
    // changed element 0 is sent as index 0 when the tail must survive, but as -1 when the whole
    // array is replaced. Writing 3 to element 2 matches the stored value and sends nothing.
    const Case cases[] = {
        { "element 3 only", { { 3, 40 } }, { 3 }, { 2 }, { 1, 2, 3, 40, 5 } },
        { "element 0 only keeps the tail", { { 0, 10 } }, { 0 }, { 2 }, { 10, 2, 3, 4, 5 } },
        { "all five", { { 0, 10 }, { 1, 20 }, { 2, 30 }, { 3, 40 }, { 4, 50 } }, { -1, 1, 2, 3, 4 }, { 2, 2, 2, 2, 2 },
            { 10, 20, 30, 40, 50 } },
        { "shorten to three", { { -1, 1 }, { 1, 2 }, { 2, 3 } }, { 4, 3 }, { 0, 0 }, { 1, 2, 3 } },
        { "grow by one", { { 5, 6 } }, { 5 }, { 2 }, { 1, 2, 3, 4, 5, 6 } },
        { "same value", { { 2, 3 } }, {}, {}, { 1, 2, 3, 4, 5 } },
        { "replace with one element", { { -1, 9 } }, { -1 }, { 2 }, { 9 } },
    };
    for (const Case& c : cases) {
        // The previous case changed the ticket, so each one needs the array back at 1 to 5.
        SetUp();
        TicketChangeSet set(container);
        for (const auto& [index, value] : c.elementWrites)
            ASSERT_TRUE(SetInt(set, "A", value, index)) << c.name;
        int counter = 0;
        const bool result = set.Commit(container, &counter);
        const std::vector<Sent> sent = SentTo(kTicketKindJob, 17);
        std::vector<intptr_t> indexes;
        std::vector<int> types;
        for (const Sent& s : sent) {
            EXPECT_EQ("A", s.path) << c.name;
            indexes.push_back(s.index);
            types.push_back(s.type);
        }
        EXPECT_EQ(c.sentIndexes, indexes) << c.name;
        EXPECT_EQ(c.sentTypes, types) << c.name;
        // The counter counts sent elements, not tickets or writes: replacing all five gives 5 in a
        // single write.
        EXPECT_EQ(static_cast<int>(c.sentIndexes.size()), counter) << c.name;
        // Edits that turn out to make no difference yield false with a counter of 0, unlike a set
        // in which nothing was recorded, which commits with true.
        EXPECT_EQ(!c.sentIndexes.empty(), result) << c.name;
        EXPECT_LE(library.writes.size(), 1u) << c.name;
        EXPECT_EQ(c.serverAfter, ServerArray("A")) << c.name;
        EXPECT_TRUE(set.IsEmpty());
    }
}

TEST_F(TicketChangeSetTest, PlainValuesAddRemoveAndKeep)
{
    TicketChangeSet set(container);
    ASSERT_TRUE(SetInt(set, "P", 2, -1));
    ASSERT_TRUE(set.SetValue(kTicketKindJob, 17, "T", kTicketValueTypeString, nullptr, -1)); // removal
    ASSERT_TRUE(set.SetValue(kTicketKindJob, 17, "New/Value", kTicketValueTypeString, "n", -1));
    // Z does not exist on the ticket, so even a value of 0 is a difference and has to be sent.
    ASSERT_TRUE(SetInt(set, "Z", 0, -1));
    EXPECT_FALSE(set.IsEmpty());
    int counter = 0;
    EXPECT_TRUE(set.Commit(container, &counter));
    ASSERT_EQ(1u, library.writes.size());
    const std::vector<Sent> sent = SentTo(kTicketKindJob, 17);
    // An assertion that stops the test, because the lines below index into sent.
    ASSERT_EQ(4u, sent.size());
    // Enumeration order: bytewise by path.
    EXPECT_EQ("New/Value", sent[0].path);
    EXPECT_EQ("P", sent[1].path);
    EXPECT_EQ("T", sent[2].path);
    // A removal travels as type 0, with index -1 for a plain value.
    EXPECT_EQ(0, sent[2].type);
    EXPECT_EQ(-1, sent[2].index);
    EXPECT_EQ("Z", sent[3].path);
    EXPECT_EQ(nullptr, library.TicketAt(kTicketKindJob, 17).Get("T", -1));
    EXPECT_EQ(2, library.TicketAt(kTicketKindJob, 17).Get("P", -1)->i);
    // The untouched array was not sent.
    EXPECT_EQ((std::vector<int> { 1, 2, 3, 4, 5 }), ServerArray("A"));
}

TEST_F(TicketChangeSetTest, TicketsAreCommittedInKindThenIdOrderOneWriteEach)
{
    TicketChangeSet set(container);
    // The job is recorded first but expected second, so the order of commits does not follow the
    // order of recording. The second value for P replaces the first: the counter ends at 3, for W,
    // X and P.
    SetInt(set, "P", 3, -1, 17);
    SetInt(set, "P", 4, -1, 17);
    const int32_t value = 5;
    set.SetValue(kTicketKindWorkflow, 40, "W", kTicketValueTypeInt, &value, -1);
    set.SetValue(kTicketKindWorkflow, 40, "X", kTicketValueTypeInt, &value, -1);
    int counter = 0;
    EXPECT_TRUE(set.Commit(container, &counter));
    ASSERT_EQ(2u, library.writes.size());
    EXPECT_EQ(kTicketKindWorkflow, library.writes[0].kind);
    EXPECT_EQ(40, library.writes[0].id);
    EXPECT_EQ(kTicketKindJob, library.writes[1].kind);
    EXPECT_EQ(3, counter);
    EXPECT_EQ(4, library.TicketAt(kTicketKindJob, 17).Get("P", -1)->i);
    // Checked while the set is still alive, so the count must return to zero by the end of Commit
    // and not only on destruction.
    EXPECT_EQ(0, library.liveObjects);
}

TEST_F(TicketChangeSetTest, InvalidAddressesAndRefusedTextsAreNotRecorded)
{
    TicketChangeSet set(container);
    const int32_t value = 1;
    // Kinds 50 and -1 are refused, as are ids 16777216 (2 to the power of 24) and -1 and a null
    // path. Negative ids are not refused in general: the test for new tickets records -2001.
    EXPECT_FALSE(set.SetValue(50, 1, "P", kTicketValueTypeInt, &value, -1));
    EXPECT_FALSE(set.SetValue(-1, 1, "P", kTicketValueTypeInt, &value, -1));
    EXPECT_FALSE(set.SetValue(kTicketKindJob, 16777216, "P", kTicketValueTypeInt, &value, -1));
    EXPECT_FALSE(set.SetValue(kTicketKindJob, -1, "P", kTicketValueTypeInt, &value, -1));
    EXPECT_FALSE(set.SetValue(kTicketKindJob, 1, nullptr, kTicketValueTypeInt, &value, -1));
    // The translator returns 1 to accept, with the replacement text in out, and 2 to refuse. A
    // refusal makes SetValue fail and leaves the set empty.
    set.SetStringTranslator([](const char* text, std::string& out) {
        if (std::strcmp(text, "bad") == 0)
            return 2;
        out = std::string("x-") + text;
        return 1;
    });
    EXPECT_FALSE(set.SetValue(kTicketKindJob, 17, "T", kTicketValueTypeString, "bad", -1));
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_TRUE(set.SetValue(kTicketKindJob, 17, "T", kTicketValueTypeString, "good", -1));
    EXPECT_TRUE(set.Commit(container, nullptr));
    EXPECT_EQ("x-good", library.TicketAt(kTicketKindJob, 17).Get("T", -1)->text);
}

TEST_F(TicketChangeSetTest, SpecialIdsCreateTicketsAndReportTheNewIds)
{
    TicketChangeSet set(container);
    // Must be known before Commit, which files the ticket recorded under kind 60 as a job.
    set.SetDefaultKind(kTicketKindJob);
    const int32_t value = 7;
    ASSERT_TRUE(set.SetValue(kTicketKindJob, kTicketIdNew, "P", kTicketValueTypeInt, &value, -1));
    ASSERT_TRUE(set.SetValue(60, -2001, "Q", kTicketValueTypeInt, &value, -1)); // kind resolved at commit
    std::vector<std::tuple<int, int32_t, int32_t>> told;
    EXPECT_TRUE(set.Commit(container, nullptr,
        [&](int what, int32_t oldValue, int32_t newValue) { told.emplace_back(what, oldValue, newValue); }));
    // With a first field of 0 the callback reports the kind, with 1 a pair of old and new id. The
    // ticket recorded second is created first and gets 100.
    const std::vector<std::tuple<int, int32_t, int32_t>> expected
        = { { 0, -1, kTicketKindJob }, { 1, -2001, 100 }, { 1, kTicketIdNew, 101 } };
    EXPECT_EQ(expected, told);
    EXPECT_EQ(7, library.TicketAt(kTicketKindJob, 100).Get("Q", -1)->i);
    EXPECT_EQ(7, library.TicketAt(kTicketKindJob, 101).Get("P", -1)->i);
    // The id map stays readable after Commit, so callers can look up new ids without a callback.
    EXPECT_EQ(101, set.GetIdMap().at(kTicketIdNew));
}

TEST_F(TicketChangeSetTest, RefusedWritesMakeTheCommitFail)
{
    TicketChangeSet set(container);
    SetInt(set, "P", 9, -1);
    library.refusedTickets = { { kTicketKindJob, 17 } };
    int counter = 0;
    EXPECT_FALSE(set.Commit(container, &counter));
    // The counter includes elements that were sent but refused, so it does not prove success. The
    // set is emptied even on failure; a retry has to record the edits again.
    EXPECT_EQ(1, counter);
    EXPECT_TRUE(set.IsEmpty());
}

TEST_F(TicketChangeSetTest, ManyValuesFewChangesSendOnlyTheChanges)
{
    fakecom::Ticket& job = library.TicketAt(kTicketKindJob, 18);
    // Fills 1000 pages with 8 elements each: i / 8 selects the page and i % 8 the element.
    for (int i = 0; i < 8000; ++i) {
        const double value = i * 0.5;
        job.Set(("Input/Nesting/Page" + std::to_string(i / 8) + "/X").c_str(), kTicketValueTypeDouble, &value, i % 8);
    }
    TicketChangeSet set(container);
    // Touches element 3 of pages 0, 90 and so on up to 810. The new values are negative and the
    // stored ones are not, so all ten differ.
    for (int i = 0; i < 10; ++i) {
        const double value = -1.0 - i;
        set.SetValue(kTicketKindJob, 18, ("Input/Nesting/Page" + std::to_string(i * 90) + "/X").c_str(),
            kTicketValueTypeDouble, &value, 3);
    }
    int counter = 0;
    EXPECT_TRUE(set.Commit(container, &counter));
    EXPECT_EQ(10, counter);
    ASSERT_EQ(1u, library.writes.size());
    for (intptr_t index : library.writes[0].indexes)
        EXPECT_EQ(3, index);
}

TEST(TicketValueListTest, NonFiniteDoublesBecomeTheQuietNan)
{
    TicketValueList list(true);
    const double values[] = { std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::signaling_NaN(), -std::numeric_limits<double>::quiet_NaN(), 1.0 };
    // Each pass hands over the address of a loop variable that is gone when the descriptors are
    // read, which is why the list is created in copy mode.
    for (double value : values)
        list.Add("D", kTicketValueTypeDouble, &value, -1);
    TicketValueDescriptor* descriptors = list.GetDescriptors(false);
    for (int i = 0; i < 4; ++i) {
        // Compared as bits because NaN is unequal to itself. The expected pattern has a clear sign
        // bit, so the negative NaN must lose its sign too.
        uint64_t bits;
        std::memcpy(&bits, descriptors[i].value, sizeof(bits));
        EXPECT_EQ(0x7FF8000000000000ull, bits) << i;
    }
    EXPECT_DOUBLE_EQ(1.0, *static_cast<double*>(descriptors[4].value));
    // The descriptor array ends with an entry whose path is null.
    EXPECT_EQ(nullptr, descriptors[5].path);
}

TEST(TicketValueListTest, SortIsBytewiseAndStableAndPathsAreShared)
{
    TicketValueList list(true);
    const int32_t values[] = { 1, 2, 3, 4 };
    list.Add("b", kTicketValueTypeInt, &values[0], -1);
    list.Add("a\xC3\xA9", kTicketValueTypeInt, &values[1], -1);
    list.Add("b", kTicketValueTypeInt, &values[2], 1);
    list.Add("B", kTicketValueTypeInt, &values[3], -1);
    // Bytewise order puts B (0x42) before a (0x61) and b (0x62). The two entries for b keep their
    // order of insertion, so 1 comes before 3.
    TicketValueDescriptor* d = list.GetDescriptors(true);
    EXPECT_STREQ("B", d[0].path);
    EXPECT_STREQ("a\xC3\xA9", d[1].path);
    EXPECT_EQ(1, *static_cast<int32_t*>(d[2].value));
    EXPECT_EQ(3, *static_cast<int32_t*>(d[3].value));
    // Compares addresses, not text: equal paths must share one string.
    EXPECT_EQ(d[2].path, d[3].path);
    EXPECT_EQ(nullptr, d[4].path);
    TicketValueList empty(false);
    // An empty list gives a null pointer, not an array with just the end marker, so callers must
    // check before reading the first entry.
    EXPECT_EQ(nullptr, empty.GetDescriptors(true));
}

TEST(TicketValueListTest, EnumerationIndexZeroMeansWholeValue)
{
    TicketValueList list(false);
    const int32_t value = 5;
    // Index 0 becomes -1, while 1 passes through unchanged.
    list.AddFromEnumeration("A", kTicketValueTypeInt, &value, 0);
    list.AddFromEnumeration("A", kTicketValueTypeInt, &value, 1);
    TicketValueDescriptor* d = list.GetDescriptors(false);
    EXPECT_EQ(-1, d[0].index);
    EXPECT_EQ(1, d[1].index);
    EXPECT_NE(&value, d[0].value); // ints are interned even outside copy mode
}

TEST(PathPatternSetTest, ExactPathsAndPrefixes)
{
    // A trailing * makes a pattern a prefix; without it the whole path must be equal. The null
    // entry ends the array.
    const char* const paths[] = { "CMM/*", "Edit/Mirror", nullptr };
    PathPatternSet set(paths);
    EXPECT_TRUE(set.Matches("CMM/Active"));
    EXPECT_TRUE(set.Matches("Edit/Mirror"));
    EXPECT_FALSE(set.Matches("Edit/Mirror/X"));
    EXPECT_FALSE(set.Matches("CM"));
    // Exact paths come before prefixes here, whatever order they were given in.
    const PathPatternSet::PathList list = set.ToPathList();
    EXPECT_STREQ("Edit/Mirror", list.Get()[0]);
    EXPECT_STREQ("CMM/*", list.Get()[1]);
    EXPECT_EQ(nullptr, list.Get()[2]);

    // A leading empty string yields an empty set even though a pattern follows it.
    const char* const removal[] = { "", "CMM/*", nullptr };
    EXPECT_TRUE(PathPatternSet(removal).IsEmpty());
    EXPECT_TRUE(PathPatternSet(nullptr).IsEmpty());
    set.RemoveAll({ "CMM/*" });
    EXPECT_FALSE(set.Matches("CMM/Active"));
    // An empty argument removes everything, including the remaining Edit/Mirror, so a caller with
    // nothing to remove must not make this call.
    set.RemoveAll({});
    EXPECT_TRUE(set.IsEmpty());
}

TEST(TicketNumberHelpersTest, Rounding)
{
    // Halves move away from zero on both sides: 2.5 gives 3, where rounding to even would give 2,
    // and -0.5 gives -1.
    const std::pair<double, double> rounded[]
        = { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.49, 1.0 }, { -0.5, -1.0 }, { -1.5, -2.0 }, { -1.49, -1.0 }, { 2.5, 3.0 } };
    for (const auto& [in, out] : rounded)
        EXPECT_DOUBLE_EQ(out, RoundHalfAwayFromZero(in)) << in;
    // Values outside the int range are limited first, since converting such a double directly is
    // undefined in C++.
    EXPECT_EQ(INT32_MAX, RoundToIntClamped(1e12));
    EXPECT_EQ(INT32_MIN, RoundToIntClamped(-1e12));
    EXPECT_EQ(-3, RoundToIntClamped(-2.5));
    EXPECT_TRUE(IsNanOrInfinite(std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(IsNanOrInfinite(std::nan("")));
    // Close to the largest double but still finite, so size alone must not trigger the check.
    EXPECT_FALSE(IsNanOrInfinite(1e308));
}
