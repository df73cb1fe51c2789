// Values read together in one call into the library come back exactly as the single reads give them: the
// same value, the same fallback where a value is missing or of another type, texts converted the same way,
// array counts, a missing ticket, no login, and a library without the multi-value read.
#include "core/TicketReadBatch.h"
#include "FakeComLibrary.h"
#include "FakeComLogin.h"
#include "core/ComGUIManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The fixture stores values on ticket 7 alone and none on ticket 8, so reads of 8 show what a
// batch gives for a ticket that does not exist.
constexpr int kJob = 7;
constexpr int kMissingJob = 8;

class TicketReadBatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed login ends the setup here, and GoogleTest then skips the test body, so no test
        // compares reads made without a session by accident.
        ASSERT_TRUE(fakecom::LogIn(*manager));
        fakecom::Ticket& job = library.TicketAt(kTicketKindJob, kJob);
        const int32_t id = kJob;
        const int32_t copies = 3;
        const double width = 210.5;
        job.Set("General/ID", kTicketValueTypeInt, &id, -1);
        job.Set("Output/CopyCount", kTicketValueTypeInt, &copies, -1);
        job.Set("Input/InputWidthMM", kTicketValueTypeDouble, &width, -1);
        job.Set("Input/Title", kTicketValueTypeString, "Poster \xC3\xA9t\xC3\xA9.pdf", -1);
        // Not UTF-8: shown as ISO-8859-1 rather than lost.
        job.Set("Input/Filename", kTicketValueTypeString, "caf\xE9.pdf", -1);
        job.Set("Input/Empty", kTicketValueTypeString, "", -1);
        // Index 0 and 1 store two elements under one path, while the single values above use -1.
        // This path gives the count comparison an array.
        job.Set("Process/ErrorMessage", kTicketValueTypeString, "first", 0);
        job.Set("Process/ErrorMessage", kTicketValueTypeString, "second", 1);
    }

    // The library is declared before the manager, so it is constructed first and destroyed last;
    // the manager's interface stays valid for the manager's whole life.
    fakecom::Library library;
    std::unique_ptr<ComGUIManager> manager = std::make_unique<ComGUIManager>(nullptr, &fakecom::Library::GetInterface);
};

// Besides the stored integers, the table asks for a missing value, a double and a text as
// integers, to cover the fallback for a wrong type.
const char* const kIntPaths[]
    = { "General/ID", "Output/CopyCount", "Input/Missing", "Input/InputWidthMM", "Input/Title" };
const char* const kDoublePaths[] = { "Input/InputWidthMM", "Input/Missing", "Output/CopyCount" };
const char* const kTextPaths[]
    = { "Input/Title", "Input/Filename", "Input/Empty", "Input/Missing", "Output/CopyCount" };
const char* const kCountPaths[] = { "Process/ErrorMessage", "Input/Title", "Input/Missing" };

// Reads every path of the tables in one batch from a ticket and compares each with its single read.
void ExpectSameAsSingleReads(ComGUIManager& link, int id, bool expectRead)
{
    TicketReadBatch batch;
    // Slots are kept in the order of their path table, so index i finds both the path and its slot
    // in the comparisons below.
    std::vector<TicketReadBatch::Slot> ints, bools, doubles, texts, ansiTexts, counts;
    for (const char* path : kIntPaths) {
        // Each path is added twice as an integer: one slot is read back with Int, the other with
        // Bool.
        ints.push_back(batch.AddInt(path));
        bools.push_back(batch.AddInt(path));
    }
    for (const char* path : kDoublePaths)
        doubles.push_back(batch.AddDouble(path));
    for (const char* path : kTextPaths) {
        texts.push_back(batch.AddText(path));
        ansiTexts.push_back(batch.AddAnsiText(path));
    }
    for (const char* path : kCountPaths)
        counts.push_back(batch.AddCount(path));
    // The read has to come after the last Add and before the first getter. It is expected to
    // succeed for a missing ticket too, and to return false without a login.
    EXPECT_EQ(expectRead, link.ReadTicketValues(kTicketKindJob, id, batch));

    for (size_t i = 0; i < std::size(kIntPaths); ++i) {
        SCOPED_TRACE(kIntPaths[i]);
        // The fallback -17 differs from the stored 7 and 3, so a side that wrongly falls back does
        // not match one that found the value.
        EXPECT_EQ(link.GetTicketInt(kTicketKindJob, id, kIntPaths[i], -17), batch.Int(ints[i], -17));
        EXPECT_EQ(link.GetTicketBool(kTicketKindJob, id, kIntPaths[i], true), batch.Bool(bools[i], true));
    }
    for (size_t i = 0; i < std::size(kDoublePaths); ++i) {
        SCOPED_TRACE(kDoublePaths[i]);
        EXPECT_EQ(link.GetTicketDouble(kTicketKindJob, id, kDoublePaths[i], -1.5), batch.Double(doubles[i], -1.5));
    }
    for (size_t i = 0; i < std::size(kTextPaths); ++i) {
        SCOPED_TRACE(kTextPaths[i]);
        EXPECT_EQ(link.GetTicketString(kTicketKindJob, id, kTextPaths[i], "none"), batch.Text(texts[i], "none"));
        // Both kinds of text are fetched with Text; the conversion is settled by whether the slot
        // came from AddText or AddAnsiText.
        EXPECT_EQ(
            link.GetTicketStringAnsi(kTicketKindJob, id, kTextPaths[i], "none"), batch.Text(ansiTexts[i], "none"));
    }
    for (size_t i = 0; i < std::size(kCountPaths); ++i) {
        SCOPED_TRACE(kCountPaths[i]);
        EXPECT_EQ(link.GetTicketArrayCount(kTicketKindJob, id, kCountPaths[i]), batch.Count(counts[i]));
    }
}

TEST_F(TicketReadBatchTest, EveryValueAsItsSingleReadGivesIt)
{
    struct Case {
        const char* name;
        int id;
        bool withMultiRead;
    };
    // The cases with the multi-value read must stay first: once a case sets the function pointer
    // to null, the loop has no copy to restore it from.
    const Case cases[] = {
        { "present and missing values", kJob, true },
        { "a ticket that does not exist", kMissingJob, true },
        { "a library without the multi-value read", kJob, false },
        { "no multi-value read and no ticket", kMissingJob, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library.container.readValues = c.withMultiRead ? library.container.readValues : nullptr;
        ExpectSameAsSingleReads(*manager, c.id, true);
    }
}

TEST_F(TicketReadBatchTest, OneCallIntoTheLibraryForTheWholeBatch)
{
    TicketReadBatch batch;
    const auto id = batch.AddInt("General/ID");
    const auto title = batch.AddText("Input/Title");
    const auto copies = batch.AddInt("Output/CopyCount");
    // The counter is taken after the login and the adds, so the difference of one belongs to the
    // batch read of three values alone.
    const int before = library.containerCalls;
    ASSERT_TRUE(manager->ReadTicketValues(kTicketKindJob, kJob, batch));
    EXPECT_EQ(before + 1, library.containerCalls);
    EXPECT_EQ(kJob, batch.Int(id, -1));
    EXPECT_EQ(wxString::FromUTF8("Poster \xC3\xA9t\xC3\xA9.pdf"), batch.Text(title, ""));
    EXPECT_EQ(3, batch.Int(copies, -1));

    // Read again from another ticket, the batch forgets what it read before.
    ASSERT_TRUE(manager->ReadTicketValues(kTicketKindJob, kMissingJob, batch));
    // The slots stay usable for the second read, but the 7 found on the first ticket must not show
    // through: Int gives the fallback -1.
    EXPECT_FALSE(batch.Has(id));
    EXPECT_EQ(-1, batch.Int(id, -1));
    EXPECT_EQ("fallback", batch.Text(title, "fallback"));
}

TEST_F(TicketReadBatchTest, WithoutALoginEveryValueTakesItsFallback)
{
    // After the logout the single reads in the helper run without a session as well, so both sides
    // are compared under the same condition.
    ASSERT_EQ(0, manager->Logout(0));
    ExpectSameAsSingleReads(*manager, kJob, false);
    TicketReadBatch batch;
    const auto id = batch.AddInt("General/ID");
    EXPECT_FALSE(manager->ReadTicketValues(kTicketKindJob, kJob, batch));
    EXPECT_EQ(-4, batch.Int(id, -4));
}

} // namespace
