// The property group base without windows: the load and save cycle against a scripted server, the job and
// defaults states of a job-mode group, parent and printer information, preset lists, the id-name lists and
// the helpers that need no control.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"
#include "Tests/core/FakeComLibrary.h"
#include "Tests/core/FakeComLogin.h"
#include "core/ComGUIManager.h"
#include "properties/clPropertyBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Controls a group without a page counts as changed.
enum ChangedControl : int { kFirstChanged = 10006, kSecondChanged = 10007 };

// Records the steps of the cycles; saves the value it loaded, so a write shows which ticket was addressed.
class RecordingGroup : public clPropertyBase {
public:
    using clPropertyBase::clPropertyBase;

    // Notes the step, reads the test value and then leaves the result to the base class, so the
    // real load step stays under test.
    int LoadFromTicket() override
    {
        steps.push_back("LoadFromTicket");
        // The flag has to be sampled in the middle of the cycle: once Load has returned, IsLoading
        // is false again.
        loadingDuringLoad = IsLoading();
        // A group may run without ticket access, hence the check. The -7 matches no number the
        // tests store, so a read that misses the stored value cannot pass for a hit.
        if (m_pTicketAccess)
            value = m_pTicketAccess->GetTicketInt(m_nTicketKind, m_nTicketId, "Test/Value", -7);
        return clPropertyBase::LoadFromTicket();
    }
    // Writes under "Test/Saved" and not "Test/Value", so a number prepared by a test is never
    // mistaken for one the group saved. Kind and id come from the group's own state, which shows
    // where a save really goes.
    int SaveToTicket() override
    {
        steps.push_back("SaveToTicket");
        savingDuringSave = IsSaving();
        if (m_pTicketAccess)
            m_pTicketAccess->SetTicketInt(m_nTicketKind, m_nTicketId, "Test/Saved", value);
        return clPropertyBase::SaveToTicket();
    }
    // Must go on to the base class, which works out the parent id and the collection state that
    // the tests query.
    int LoadParentInfo() override
    {
        steps.push_back("LoadParentInfo");
        return clPropertyBase::LoadParentInfo();
    }
    void LoadPrinterModel() override
    {
        steps.push_back("LoadPrinterModel");
        clPropertyBase::LoadPrinterModel();
    }
    // The three control steps only leave their name; without a page there are no controls to fill
    // or read.
    void MembersToControls() override { steps.push_back("MembersToControls"); }
    void ControlsToMembers() override { steps.push_back("ControlsToMembers"); }
    void UpdateControlStates() override { steps.push_back("UpdateControlStates"); }

    // Sets the list directly, because MarkModified accepts no control while the group has no page.
    void SetModifiedForTest(std::vector<int> ids) { m_aModifiedIds = std::move(ids); }

    // Grows over successive cycles, so a test that looks at one cycle clears it first.
    std::vector<std::string> steps;
    int value = 0;
    bool loadingDuringLoad = false;
    bool savingDuringSave = false;
};

class PropertyBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed login is a fatal failure in SetUp, so gtest skips the test body instead of
        // running it against a manager that is not logged in.
        ASSERT_TRUE(fakecom::LogIn(*manager));
    }

    // Puts a number straight into the fake server's ticket, past the manager, so the test data
    // does not depend on the code under test.
    void Put(int kind, int id, const char* path, int value)
    {
        library.TicketAt(kind, id).Set(path, kTicketValueTypeInt, &value, -1);
    }
    void PutText(int kind, int id, const char* path, const std::string& text)
    {
        library.TicketAt(kind, id).Set(path, kTicketValueTypeString, text.c_str(), -1);
    }
    // Gives null as long as nothing is stored at the path. Tests use that as proof that no save
    // took place, and must rule it out before they read the value.
    const fakecom::Value* Stored(int kind, int id, const char* path)
    {
        return library.TicketAt(kind, id).Get(path, -1);
    }

    // Declared before the manager, so it is built first and destroyed last: the server outlives
    // the manager that was logged in to it.
    fakecom::Library library;
    std::unique_ptr<ComGUIManager> manager = std::make_unique<ComGUIManager>(nullptr, &fakecom::Library::GetInterface);
};

} // namespace

TEST(PropertyBaseStateTest, ConstructionFollowsTheMode)
{
    RecordingGroup job(PageMode::Job, nullptr, FrameTopicSet {});
    EXPECT_EQ(kTicketKindJob, job.GetTicketKind());
    // -1 stands for no ticket loaded yet; the kind, by contrast, is already fixed by the mode.
    EXPECT_EQ(-1, job.GetTicketId());
    EXPECT_TRUE(job.AreControlsEnabled());
    EXPECT_EQ(-1, job.GetFirstControlId());
    RecordingGroup defaults(PageMode::Preferences, nullptr, FrameTopicSet {});
    EXPECT_EQ(kTicketKindWorkflow, defaults.GetTicketKind());
    // A mode that is not the job's edits the defaults, as the preferences do.
    RecordingGroup other(static_cast<PageMode::Mode>(7), nullptr, FrameTopicSet {});
    EXPECT_EQ(kTicketKindWorkflow, other.GetTicketKind());
}

TEST_F(PropertyBaseTest, LoadRunsTheStepsInOrderAndEndsWithAnEmptyList)
{
    Put(kTicketKindJob, 4, "Test/Value", 42);
    RecordingGroup group(PageMode::Job, nullptr, FrameTopicSet {});
    group.SetTicketAccess(manager.get());
    // Two marks set beforehand make the count of 0 after the load meaningful; an empty list would
    // pass without any clearing.
    group.SetModifiedForTest({ kFirstChanged, kSecondChanged });
    EXPECT_EQ(0, group.Load(4));
    // Parent and printer information come before the ticket's values, and the controls are filled
    // before their states are updated. A changed order in Load fails here.
    const std::vector<std::string> expected
        = { "LoadParentInfo", "LoadPrinterModel", "LoadFromTicket", "MembersToControls", "UpdateControlStates" };
    EXPECT_EQ(expected, group.steps);
    EXPECT_EQ(42, group.value);
    EXPECT_TRUE(group.loadingDuringLoad);
    EXPECT_FALSE(group.IsLoading());
    EXPECT_EQ(0, group.GetModifiedCount());
    EXPECT_EQ(4, group.GetTicketId());
    EXPECT_EQ(kTicketKindJob, group.GetTicketKind());
}

TEST_F(PropertyBaseTest, SaveWritesTheLoadedTicketAndEndsWithAnEmptyList)
{
    Put(kTicketKindJob, 4, "Test/Value", 42);
    RecordingGroup group(PageMode::Job, nullptr, FrameTopicSet {});
    group.SetTicketAccess(manager.get());
    group.Load(4);
    // Drops the five steps of the load, so the comparison below sees those of the save alone.
    group.steps.clear();
    group.SetModifiedForTest({ kFirstChanged });
    EXPECT_EQ(0, group.Save());
    EXPECT_EQ((std::vector<std::string> { "ControlsToMembers", "SaveToTicket" }), group.steps);
    EXPECT_TRUE(group.savingDuringSave);
    EXPECT_FALSE(group.IsSaving());
    EXPECT_EQ(0, group.GetModifiedCount());
    ASSERT_NE(nullptr, Stored(kTicketKindJob, 4, "Test/Saved"));
    // The 42 travels from "Test/Value" through the group's member into "Test/Saved" of the same
    // ticket, job 4.
    EXPECT_EQ(42, Stored(kTicketKindJob, 4, "Test/Saved")->i);
}

TEST_F(PropertyBaseTest, JobModeWithoutJobShowsTheDefaultsAndReadsThemOnce)
{
    // The two tickets hold different numbers, so the value read tells which one was used: 9 for
    // the defaults, 42 for the job.
    Put(kTicketKindWorkflow, 1, "Test/Value", 9);
    Put(kTicketKindJob, 4, "Test/Value", 42);
    RecordingGroup group(PageMode::Job, nullptr, FrameTopicSet {});
    group.SetTicketAccess(manager.get());

    EXPECT_EQ(0, group.Load(-1));
    EXPECT_EQ(kTicketKindWorkflow, group.GetTicketKind());
    // The group keeps the id of the defaults ticket, 1, and not the -1 it was given.
    EXPECT_EQ(1, group.GetTicketId());
    EXPECT_FALSE(group.AreControlsEnabled());
    EXPECT_EQ(9, group.value);

    // Already on the defaults: a second -1 reads nothing at all.
    group.steps.clear();
    // The counter shows that the server was not asked either; the empty step list alone would not
    // reveal a call made outside the recorded steps.
    const int callsBefore = library.containerCalls;
    EXPECT_EQ(0, group.Load(-1));
    EXPECT_TRUE(group.steps.empty());
    EXPECT_EQ(callsBefore, library.containerCalls);

    // A multiple selection (-2) reloads the defaults every time.
    Put(kTicketKindWorkflow, 1, "Test/Value", 11);
    // The stored number has just changed from 9 to 11, so only a real second read can deliver 11.
    EXPECT_EQ(0, group.Load(-2));
    EXPECT_EQ(11, group.value);
    EXPECT_EQ(1, group.GetTicketId());

    EXPECT_EQ(0, group.Load(4));
    EXPECT_TRUE(group.AreControlsEnabled());
    EXPECT_EQ(kTicketKindJob, group.GetTicketKind());
    EXPECT_EQ(42, group.value);
}

TEST_F(PropertyBaseTest, JobModeGroupShowingTheDefaultsNeverWritesThem)
{
    Put(kTicketKindWorkflow, 1, "Test/Value", 9);
    for (int id : { -1, -2 }) {
        SCOPED_TRACE(id);
        // A new group for each id, so that both start without a ticket and neither load is skipped
        // because the defaults are already shown.
        RecordingGroup group(PageMode::Job, nullptr, FrameTopicSet {});
        group.SetTicketAccess(manager.get());
        group.SetMultipleSelection(id == -2);
        group.Load(id);
        group.SetModifiedForTest({ kFirstChanged });
        // Save reports success and empties the list although it writes nothing; a caller cannot
        // tell from the result that the ticket was left alone.
        EXPECT_EQ(0, group.Save());
        EXPECT_EQ(nullptr, Stored(kTicketKindWorkflow, 1, "Test/Saved"));
        EXPECT_EQ(0, group.GetModifiedCount());
    }
    // The preferences' copy writes the defaults.
    RecordingGroup defaults(PageMode::Preferences, nullptr, FrameTopicSet {});
    defaults.SetTicketAccess(manager.get());
    defaults.Load(1);
    defaults.Save();
    ASSERT_NE(nullptr, Stored(kTicketKindWorkflow, 1, "Test/Saved"));
    EXPECT_EQ(9, Stored(kTicketKindWorkflow, 1, "Test/Saved")->i);
}

TEST_F(PropertyBaseTest, PreferencesModeRefusesANegativeIdAndReadsNothing)
{
    RecordingGroup group(PageMode::Preferences, nullptr, FrameTopicSet {});
    group.SetTicketAccess(manager.get());
    // The refusal comes before the first step, so id, kind and enabled state remain as the
    // constructor set them.
    EXPECT_EQ(-1, group.Load(-1));
    EXPECT_EQ(-1, group.GetTicketId());
    EXPECT_EQ(kTicketKindWorkflow, group.GetTicketKind());
    EXPECT_TRUE(group.steps.empty());
    EXPECT_TRUE(group.AreControlsEnabled());
}

TEST(PropertyBaseStateTest, WithoutTicketAccessTheTicketStepsReport)
{
    RecordingGroup group(PageMode::Job, nullptr, FrameTopicSet {});
    // The qualified name calls the base version directly, bypassing the recording override, to see
    // the step's own result.
    EXPECT_EQ(-1, group.clPropertyBase::LoadFromTicket());
    EXPECT_EQ(-1, group.clPropertyBase::SaveToTicket());
    // Load succeeds although its ticket step reports -1, so the result of Load does not tell
    // whether values were read. The parent falls back to the loaded id, 5.
    EXPECT_EQ(0, group.Load(5));
    EXPECT_EQ(5, group.GetParentId());
    EXPECT_EQ(0, group.GetPrinterModel());
    EXPECT_EQ(0, group.Save());
}

TEST_F(PropertyBaseTest, ParentAndCollectionInformation)
{
    // The job under test is ticket 20; the parent columns describe ticket 30, which matters only
    // in the rows whose parent is 30.
    struct Case {
        const char* name;
        int parent; // -2: no "General/ParentID" value
        int fileType;
        int stepRepeat;
        int parentFileType;
        int parentStepRepeat;
        bool collectionJob;
        bool collectionMember;
        int expectedParent;
    };
    // A collection job needs the collection file type, no step and repeat, and no parent. A member
    // needs a parent that meets the first two. The last row has the collection type itself but a
    // parent of type 12, so it is neither. A parent of -1 or a missing value gives the job's own
    // id, 20.
    const Case cases[] = {
        { "collection job is its own parent", -1, kFileTypeCollection, 0, 0, 0, true, false, 20 },
        { "step and repeat is no collection", -1, kFileTypeCollection, 1, 0, 0, false, false, 20 },
        { "plain job without parent value", -2, 0, 0, 0, 0, false, false, 20 },
        { "member of a collection", 30, 0, 0, kFileTypeCollection, 0, false, true, 30 },
        { "child of a step and repeat job", 30, 0, 0, kFileTypeCollection, 1, false, false, 30 },
        { "child of a plain job", 30, kFileTypeCollection, 0, 12, 0, false, false, 30 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the row that has no parent value would still find the one stored by the
        // row before it.
        library.store.clear();
        if (c.parent != -2)
            Put(kTicketKindJob, 20, "General/ParentID", c.parent);
        Put(kTicketKindJob, 20, "Input/FileType", c.fileType);
        Put(kTicketKindJob, 20, "StepRepeat/Active", c.stepRepeat);
        Put(kTicketKindJob, 30, "Input/FileType", c.parentFileType);
        Put(kTicketKindJob, 30, "StepRepeat/Active", c.parentStepRepeat);
        RecordingGroup group(PageMode::Job, nullptr, FrameTopicSet {});
        group.SetTicketAccess(manager.get());
        group.Load(20);
        EXPECT_EQ(c.collectionJob, group.IsCollectionJob());
        EXPECT_EQ(c.collectionMember, group.IsCollectionMember());
        EXPECT_EQ(c.expectedParent, group.GetParentId());
        // The condition takes in both flags before the question mark: 1 for a collection job or a
        // member, otherwise 0. Calling the step again after Load must give the same answer.
        EXPECT_EQ(c.collectionJob || c.collectionMember ? 1 : 0, group.LoadParentInfo());
    }
}

TEST_F(PropertyBaseTest, PrinterModelOfAJobAndOfTheDefaults)
{
    // The four models differ, so the number found names its source. The defaults take two hops:
    // workflow 1 names printer 6, and printer ticket 6 holds 777.
    Put(kTicketKindJob, 4, "Output/Prn/Printer/Model", 1234);
    Put(kTicketKindWorkflow, 1, "Workflow/ConnectedPrinter/ID", 6);
    Put(kTicketKindPrinter, 6, "Output/Prn/Printer/Model", 777);
    Put(kTicketKindPrinter, 0, "Output/Prn/Printer/Model", 1);

    RecordingGroup job(PageMode::Job, nullptr, FrameTopicSet {});
    job.SetTicketAccess(manager.get());
    job.Load(4);
    // The job's own ticket wins, although the workflow names a printer with another model.
    EXPECT_EQ(1234, job.GetPrinterModel());
    // No job: the printer the workflow names.
    job.Load(-1);
    EXPECT_EQ(777, job.GetPrinterModel());

    RecordingGroup defaults(PageMode::Preferences, nullptr, FrameTopicSet {});
    defaults.SetTicketAccess(manager.get());
    defaults.Load(1);
    EXPECT_EQ(777, defaults.GetPrinterModel());
    // A workflow without a printer names printer ticket 0.
    library.TicketAt(kTicketKindWorkflow, 1).values.clear();
    defaults.Load(1);
    EXPECT_EQ(1, defaults.GetPrinterModel());
}

TEST_F(PropertyBaseTest, PresetListsTakeIdsStrictlyBetweenTheBounds)
{
    PutText(kTicketKindColourAdjustPreset, 3, "ColorAdjustment/PresetName", "Three");
    PutText(kTicketKindColourAdjustPreset, 5, "ColorAdjustment/PresetName", "Five");
    Put(kTicketKindColourAdjustPreset, 9, "Other", 1); // a ticket without a name
    // Has a name at the same path and an id inside the open bounds, so a list that ignored the
    // ticket kind would show a 4.
    PutText(kTicketKindPageLayoutPreset, 4, "ColorAdjustment/PresetName", "other kind");

    RecordingGroup group(PageMode::Job, nullptr, FrameTopicSet {});
    group.SetTicketAccess(manager.get());
    struct Case {
        const char* name;
        int lower;
        int upper;
        std::vector<int> ids;
    } cases[] = {
        { "both bounds exclusive", 3, 9, { 5 } },
        { "open bounds", -1, -1, { 3, 5, 9 } },
        { "open upper", 3, -1, { 5, 9 } },
        { "open lower", -1, 5, { 3 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GetPresetList appends to what is there, so each case needs an empty list.
        IdNamePairArray list;
        group.GetPresetList(kTicketKindColourAdjustPreset, "ColorAdjustment/PresetID", "ColorAdjustment/PresetName",
            list, c.lower, c.upper);
        std::vector<int> ids;
        for (const IdNamePair& pair : list)
            ids.push_back(pair.id);
        EXPECT_EQ(c.ids, ids);
    }

    IdNamePairArray list;
    // An entry made beforehand must stay in front: one old entry plus the tickets 3, 5 and 9 makes
    // four.
    list.Add(IdNamePair(-2, "None"));
    group.GetPresetList(
        kTicketKindColourAdjustPreset, "ColorAdjustment/PresetID", "ColorAdjustment/PresetName", list, -1, -1);
    ASSERT_EQ(4u, list.GetCount());
    EXPECT_EQ(IdNamePair(-2, "None"), list[0]);
    EXPECT_EQ(IdNamePair(3, "Three"), list[1]);
    EXPECT_EQ(IdNamePair(5, "Five"), list[2]);
    // A ticket without a name is still listed, with an empty text.
    EXPECT_EQ(IdNamePair(9, ""), list[3]);
}

TEST(PropertyBasePresetTest, NothingIsListedWhenNotLoggedIn)
{
    fakecom::Library library;
    library.TicketAt(kTicketKindColourAdjustPreset, 3).Set("ColorAdjustment/PresetName", 4, "Three", -1);
    // This manager is never logged in. The list is requested first without any ticket access and
    // then with this manager, and stays empty both times.
    ComGUIManager manager(nullptr, &fakecom::Library::GetInterface);
    RecordingGroup group(PageMode::Job, nullptr, FrameTopicSet {});
    IdNamePairArray list;
    group.GetPresetList(kTicketKindColourAdjustPreset, "", "ColorAdjustment/PresetName", list, -1, -1);
    EXPECT_TRUE(list.IsEmpty());
    group.SetTicketAccess(&manager);
    group.GetPresetList(kTicketKindColourAdjustPreset, "", "ColorAdjustment/PresetName", list, -1, -1);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(IdNamePairArrayTest, AddCopiesAndAssignmentSharesNothing)
{
    IdNamePairArray a;
    // The second argument is the number of copies: three of "one", none of "two" and a single
    // "seven" make 3 + 0 + 1 = 4 entries, which puts id 7 at index 3.
    a.Add(IdNamePair(1, "one"), 3);
    a.Add(IdNamePair(2, "two"), 0);
    a.Add(7, "seven");
    ASSERT_EQ(4u, a.GetCount());
    // Changing the first copy must not show in the second, so the copies may not share one entry.
    a[0].name = "changed";
    EXPECT_EQ("one", a[1].name);
    EXPECT_EQ(3, a.IndexOfId(7));
    EXPECT_EQ(-1, a.IndexOfId(2));
    EXPECT_EQ(0, a.IndexOfName("changed"));

    IdNamePairArray b;
    b.Add(10, "ten");
    b.Add(11, "eleven");
    // Assignment replaces the old content, so four entries become two, and the change to a[0]
    // below must not reach b.
    a = b;
    ASSERT_EQ(2u, a.GetCount());
    a[0].name = "mine";
    EXPECT_EQ("ten", b[0].name);
    EXPECT_EQ(IdNamePair(11, "eleven"), a[1]);

    const IdNamePairArray copy(b);
    // Emptying twice in a row must do no harm, the copy made before keeps its two entries, and the
    // array can be filled again afterwards.
    b.DeleteEntries();
    b.Empty();
    EXPECT_EQ(0u, b.GetCount());
    EXPECT_EQ(2u, copy.GetCount());
    b.Add(1, "again");
    EXPECT_EQ(1u, b.GetCount());
}

TEST(PropertyBaseHelperTest, MissingWindowGivesDefaults)
{
    // Only the address matters: it is a recognisable pointer that the client data getters have to
    // hand back.
    int data = 0;
    const wxBitmap none;
    EXPECT_EQ("d", clPropertyBase::GetChoiceString(nullptr, 1, "d"));
    EXPECT_TRUE(clPropertyBase::GetRadioValue(nullptr, 1, true));
    EXPECT_FALSE(clPropertyBase::IsEnabled(nullptr, 1));
    EXPECT_TRUE(clPropertyBase::GetCheck(nullptr, 1, true));
    // The defaults are unusual numbers such as -9 and 17, so a getter that returned a fixed 0 or
    // -1 instead of its argument would be noticed.
    EXPECT_EQ(-9, clPropertyBase::GetSelection(nullptr, 1, -9));
    EXPECT_EQ(-9, clPropertyBase::FindClientData(nullptr, 1, &data, -9));
    EXPECT_EQ(&data, clPropertyBase::GetSelectedClientData(nullptr, 1, &data));
    EXPECT_EQ(&data, clPropertyBase::GetClientDataOfSelection(nullptr, 1, &data));
    EXPECT_EQ("d", clPropertyBase::GetStringSelection(nullptr, 1, "d"));
    EXPECT_EQ(17, clPropertyBase::GetIntValue(nullptr, 1, 17));
    EXPECT_DOUBLE_EQ(1.5, clPropertyBase::GetDoubleValue(nullptr, 1, 1.5));
    EXPECT_EQ(3, clPropertyBase::GetSliderValue(nullptr, 1, 3));
    EXPECT_EQ("t", clPropertyBase::GetTextValue(nullptr, 1, "t"));
    EXPECT_EQ("l", clPropertyBase::GetLabel(nullptr, 1, "l"));
    EXPECT_FALSE(clPropertyBase::GetBitmap(nullptr, 1, none).IsOk());
    EXPECT_EQ(5, clPropertyBase::GetPlaceholderValue(nullptr, 1, 5));
    EXPECT_FALSE(clPropertyBase::GetToggleState(nullptr, 1));
    EXPECT_EQ(-1, clPropertyBase::SelectString(nullptr, 1, "x"));
    EXPECT_FALSE(clPropertyBase::IsShown(nullptr, 1));
    EXPECT_FALSE(clPropertyBase::ControlExists(nullptr, 1));
    EXPECT_FALSE(clPropertyBase::RemoveFromSizer(nullptr, 1));
    // Setters on nothing do nothing.
    clPropertyBase::SetCheck(nullptr, 1, true);
    clPropertyBase::SetTextValue(nullptr, 1, "x");
    clPropertyBase::SetShortenedPath(nullptr, 1, "C:/a/b", '\\', true);
    clPropertyBase::EnableAndClear(nullptr, 1, false);
    clPropertyBase::WrapToParent(nullptr, 1, 5);
}

TEST(PropertyBaseHelperTest, TextHelpers)
{
    // The name is what follows the last slash; the backslash counts only in a path without
    // slashes, so "C:/a\b" gives "a\b". A path without a separator gives an empty name, not the
    // whole text.
    struct Case {
        const char* path;
        const char* name;
    } names[] = {
        { "report.pdf", "" },
        { "a/b/", "" },
        { "a/b/c.txt", "c.txt" },
        { "C:\\x\\y.tif", "y.tif" },
        { "C:/a\\b", "a\\b" },
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.name, clPropertyBase::FileNameOfPath(c.path));
    }
    EXPECT_EQ("-5", clPropertyBase::IntToString(-5));
    // Reading stops at the first character that is no digit, so "12abc" gives 12. Text without
    // leading digits gives 0, which a caller cannot tell from a real zero.
    EXPECT_EQ(12, clPropertyBase::StringToLong("12abc"));
    EXPECT_EQ(0, clPropertyBase::StringToLong("abc"));
    EXPECT_EQ(-40, clPropertyBase::StringToLong("-40"));
    EXPECT_EQ(0, clPropertyBase::StringToLong(""));
}
