// A job set up for another printer: which jobs lose their printer values, and what they get instead.
#include "core/JobPrinterSettings.h"
#include "FakeComLibrary.h"
#include "FakeComLogin.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"
#include "core/ComGUIManager.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// AddJob fills elements 0 and 1 of each of these arrays, and WasReset expects both to be gone
// afterwards.
constexpr const char* kPrinterPaths[] = { "Output/Prn/Media/Spec/FeedAdjust", "Output/Prn/Printer/ResolutionX",
    "Output/Prn/Printer/ResolutionY", "Output/Prn/Specific/PrintQuality" };

class JobPrinterSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on a
        // manager that is logged in.
        ASSERT_TRUE(fakecom::LogIn(*manager));
    }

    // Printer model 7 configured, with a media type the jobs should take over.
    void StartWithPrinterSettings()
    {
        // Drops the tickets of the previous round. A reset changes jobs, so each case needs them
        // built afresh.
        library.store.clear();
        SetInt(kTicketKindPrinter, 1, "Output/Prn/Printer/Model", 7);
        SetInt(kTicketKindPrinter, 1, "Output/Prn/Media/Spec/TypeID", 42);
    }

    // Index -1 addresses a single value; 0 and above address the elements of an array.
    void SetInt(int kind, int id, const char* path, int32_t value, int index = -1)
    {
        library.TicketAt(kind, id).Set(path, kTicketValueTypeInt, &value, index);
    }
    void SetText(int kind, int id, const char* path, const char* text, int index = -1)
    {
        library.TicketAt(kind, id).Set(path, kTicketValueTypeString, text, index);
    }

    // A job with printer values of an old printer, ripped.
    void AddJob(int id, int parent = -1)
    {
        SetInt(kTicketKindJob, id, "General/ParentID", parent);
        SetInt(kTicketKindJob, id, "Output/Prn/Printer/Model", 3);
        SetInt(kTicketKindJob, id, "Job/Identification/Ripped", 1);
        for (const char* path : kPrinterPaths) {
            // Two elements with different values, so that a reset clearing only the first one is
            // noticed.
            SetInt(kTicketKindJob, id, path, 5, 0);
            SetInt(kTicketKindJob, id, path, 6, 1);
        }
    }
    // Links both ways: for 10 with members 11 and 12, each member gets 10 as its parent, and the
    // collection gets 11 and 12 as children 0 and 1. A non-zero stepRepeat turns the same
    // structure into a step-and-repeat job.
    void AddCollection(int id, std::initializer_list<int> members, int stepRepeat = 0)
    {
        AddJob(id);
        SetInt(kTicketKindJob, id, "Input/FileType", kFileTypeCollection);
        SetInt(kTicketKindJob, id, "StepRepeat/Active", stepRepeat);
        int index = 0;
        for (const int member : members) {
            AddJob(member, id);
            SetInt(kTicketKindJob, id, "General/ChildIDs", member, index++);
        }
    }

    // True only for a complete reset: the old printer values are gone, the configured media type
    // 42 has been taken over and the ripped flag is present with value 0. AddJob sets no media
    // type, so 42 can only have come from the reset.
    bool WasReset(int id)
    {
        const fakecom::Ticket& job = library.TicketAt(kTicketKindJob, id);
        for (const char* path : kPrinterPaths) {
            if (job.Get(path, 0) || job.Get(path, 1))
                return false;
        }
        const fakecom::Value* type = job.Get("Output/Prn/Media/Spec/TypeID", -1);
        const fakecom::Value* ripped = job.Get("Job/Identification/Ripped", -1);
        return type && type->i == 42 && ripped && ripped->i == 0;
    }

    // Declared before the manager because members are destroyed in reverse order: the manager goes
    // first, while the fake library still exists.
    fakecom::Library library;
    std::unique_ptr<ComGUIManager> manager = std::make_unique<ComGUIManager>(nullptr, &fakecom::Library::GetInterface);
};

} // namespace

TEST_F(JobPrinterSettingsTest, WhichJobsAreReset)
{
    struct Case {
        const char* what;
        int jobToReset;
        std::set<int> expectedReset;
    };
    // Jobs 10 and 20 are both collections with two members; only 20 has step-and-repeat active,
    // and that alone decides whether the reset spreads.
    const Case cases[] = {
        { "a plain job alone", 1, { 1 } },
        { "a collection and all its members", 10, { 10, 11, 12 } },
        { "a member resets its collection's members, not the collection", 11, { 11, 12 } },
        { "a step-and-repeat job alone, never its members", 20, { 20 } },
        { "a step-and-repeat member alone", 21, { 21 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartWithPrinterSettings();
        AddJob(1);
        AddCollection(10, { 11, 12 });
        AddCollection(20, { 21, 22 }, 1);
        ResetJobPrinterSettings(*manager, c.jobToReset);
        // Goes through all seven jobs, so a reset that reaches too far fails just as one that
        // misses a job.
        for (const int id : { 1, 10, 11, 12, 20, 21, 22 })
            EXPECT_EQ(c.expectedReset.count(id) == 1, WasReset(id)) << "job " << id;
    }
}

TEST_F(JobPrinterSettingsTest, AJobBelongsToAnotherPrinterOnlyWhenTheConfiguredModelHasAMediaProfile)
{
    struct Case {
        const char* what;
        int configuredModel;
        const char* profile;
        int jobModel;
        bool expected;
    };
    // A job model of -100 means that the job stores no model at all. In the case without a
    // configured printer the profile is still stored, under model 0, so the expected "no" comes
    // from the model and not from a missing profile.
    const Case cases[] = {
        { "another model with a profile", 7, "Media/A.bpl", 3, true },
        { "a job without a model", 7, "Media/A.bpl", -100, true },
        { "the same model", 7, "Media/A.bpl", 7, false },
        { "no printer configured", 0, "Media/A.bpl", 3, false },
        { "the model has no media profile", 7, "", 3, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        library.store.clear();
        SetInt(kTicketKindPrinter, 1, "Output/Prn/Printer/Model", c.configuredModel);
        // An empty text leaves the path unset instead of storing an empty value.
        if (*c.profile)
            SetText(kTicketKindPrinterModel, c.configuredModel, "Output/Prn/Linearization/BPLPath", c.profile, 0);
        // Without a model the job still gets its parent value, so the ticket exists and lacks
        // nothing but the model.
        if (c.jobModel != -100)
            SetInt(kTicketKindJob, 5, "Output/Prn/Printer/Model", c.jobModel);
        else
            SetInt(kTicketKindJob, 5, "General/ParentID", -1);
        EXPECT_EQ(c.expected, IsJobSetUpForAnotherPrinter(*manager, 5));
    }
}
