// The nesting layout of a collection: loaded from the child tickets, edited, saved back through one change
// set and loaded again, against the stand-in server of the real communication library.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/JobStatus.h"
#include "RecordingSceneGL.h"
#include "StandInSession.h"
#include "TestSupport.h"
#include "preview/LayoutScene.h"
#include "preview/NestingLayoutWriter.h"
#include "preview/PreviewImageDecode.h"
#include "preview/PreviewJobLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// What a page of the layout shows, in the order of the sheets and of the stacking.
struct PageView {
    // Page identity comes first: jobId, pageNumber and copyNumber together tell one page from
    // another, while sheet is the zero-based index in the scene. The ticket's "Input/Nesting/Page"
    // counts sheets from 1, so a stored 2 appears here as sheet 1.
    int sheet, jobId, pageNumber, copyNumber;
    float x, y, rotation, width, height, scaleX, scaleY;
    float cropTop, cropBottom, cropLeft, cropRight;
    int mirrorH, mirrorV, invert, locked;
};

// Only failure messages use this text. Two described pages side by side show at once whether a
// single value is off or whether two pages have changed places in the stacking.
std::string Describe(const PageView& v)
{
    std::ostringstream out;
    out << "sheet " << v.sheet << " job " << v.jobId << " page " << v.pageNumber << " copy " << v.copyNumber << " at "
        << v.x << "," << v.y << " rot " << v.rotation << " size " << v.width << "x" << v.height << " scale " << v.scaleX
        << "," << v.scaleY << " crops " << v.cropTop << "," << v.cropBottom << "," << v.cropLeft << "," << v.cropRight
        << " mirror " << v.mirrorH << v.mirrorV << " inv " << v.invert << " locked " << v.locked;
    return out.str();
}

// Every test gets a fresh session, scene, loader and writer. The usual path is BuildCollection to
// fill the tickets, ShowJob to turn them into scene pages, direct edits on those pages, a call on
// the writer, and then either a look at the raw ticket arrays or a second load compared through
// Snapshot.
class NestingLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so the pointers
        // below may stay null: no test sees them in that state.
        if (!session.Start((qeltest::RuntimeDir() + "/" + kComLibraryFileName).utf8_string()))
            GTEST_SKIP() << "communication library not built or stand-in not reachable";
        // The test keeps its own share of the recording GL, so it can look at the textures the
        // scene has made.
        gl = std::make_shared<RecordingSceneGL>();
        scene = std::make_unique<CLayoutScene>(800, 600, gl);
        loader = std::make_unique<PreviewJobLoader>(*scene, *session.manager, session.PreviewFolder());
        writer = std::make_unique<NestingLayoutWriter>(*scene, *session.manager);
    }
    ComGUIManager& T() { return *session.manager; }

    // A collection of two children: A with three entries (page 1, its clone, page 2 on sheet 2), B with one.
    // With `printerMedia` false the sheet is the first child's own nesting sheet.
    void BuildCollection(bool printerMedia)
    {
        // New jobs are created on each call, so a test may build several collections in one
        // session without meeting the arrays of an earlier one.
        container = session.CreateJob();
        childA = session.CreateJob();
        childB = session.CreateJob();
        session.SetInts(container, "General/ChildIDs", { childA, childB });
        T().SetTicketInt(kTicketKindJob, container, "Edit/CropMark/Type", 1);
        // These sizes feed the expected positions: gap 2 plus length 4 is the 6 mm of room before
        // a page's picture, and the sheet's own mark width of 1.5 set below shifts all entries on
        // the sheet.
        T().SetTicketDouble(kTicketKindJob, container, "Edit/CropMark/Gap", 2.0);
        T().SetTicketDouble(kTicketKindJob, container, "Edit/CropMark/Width", 0.3);
        T().SetTicketDouble(kTicketKindJob, container, "Edit/CropMark/Length", 4.0);
        T().SetTicketInt(kTicketKindJob, container, "Nesting/CropMark/Type", 2);
        T().SetTicketDouble(kTicketKindJob, container, "Nesting/CropMark/Width", 1.5);
        if (!printerMedia) {
            T().SetTicketInt(kTicketKindJob, childA, "Input/FileType", 0);
            T().SetTicketInt(kTicketKindJob, childA, "Nesting/Sheet/Mode", 1);
            T().SetTicketDouble(kTicketKindJob, childA, "Nesting/Sheet/WidthMM", 600.0);
            T().SetTicketDouble(kTicketKindJob, childA, "Nesting/Sheet/HeightMM", 800.0);
        }
        for (int child : { childA, childB }) {
            T().SetTicketDouble(kTicketKindJob, child, "Input/InputWidthMM", 120.0);
            T().SetTicketDouble(kTicketKindJob, child, "Input/InputHeightMM", 80.0);
            T().SetTicketInt(kTicketKindJob, child, "Output/Preview/PageCount", 2);
        }
        // The pattern takes the page number. Only A_1.jpg is written here, so page 1 and its clone
        // have a picture and page 2 has none until a test writes A_2.jpg. Child B gets no file
        // name.
        T().SetTicketString(kTicketKindJob, childA, "Output/Preview/Filename", "A_%d.jpg");
        session.WritePreview("A_1.jpg");
        T().SetTicketDouble(kTicketKindJob, childA, "Edit/CropMark/Bleed", 2.0);
        T().SetTicketDouble(kTicketKindJob, childA, "Edit/CropMark/BleedingType", 1.0);

        // From here on the arrays run in parallel, with index k describing entry k in each. Entry
        // 1, for example, is page 1, copy 1, on the first sheet, third in the stacking, turned by
        // 90, mirrored and locked. A change to the number of entries must be made in all of them.
        session.SetInts(childA, "Input/Nesting/NestedPages", { 1, 1, 2 });
        session.SetInts(childA, "Input/Nesting/CopyCounter", { 0, 1, 0 });
        session.SetInts(childA, "Input/Nesting/Page", { 1, 1, 2 });
        // Stacking numbers run over the whole collection and not per child: A holds 0, 2 and 3,
        // and B fills the gap with 1. On the first sheet B therefore lies between page 1 and its
        // clone.
        session.SetInts(childA, "Input/Nesting/ZOrder", { 0, 2, 3 });
        session.SetInts(childA, "Input/Nesting/Rotations", { 0, 90, 0 });
        session.SetInts(childA, "Input/Nesting/Mirrors", { 0, 1, 2 });
        session.SetInts(childA, "Input/Nesting/Inverts", { 0, 0, 1 });
        session.SetInts(childA, "Input/Nesting/PageLocked", { 0, 1, 0 });
        // Positions and scalings hold two numbers per entry, x then y, so entry k sits at 2k and
        // 2k + 1. Entry 2 starts at index 4, which gives 15 and 25.
        session.SetDoubles(childA, "Input/Nesting/PositionsMM", { 10, 20, 100, 30, 15, 25 });
        session.SetDoubles(childA, "Input/Nesting/Scaling", { 1, 1, 0.5, 0.5, 1, 1 });
        session.SetDoubles(childA, "Input/Nesting/Crop/LeftMM", { 0, 5, 0 });
        session.SetDoubles(childA, "Input/Nesting/Crop/TopMM", { 0, 0, 2 });

        // B leaves out the rotation, mirror, invert, lock and crop arrays, so loading it also
        // covers entries for which these values are not stored.
        session.SetInts(childB, "Input/Nesting/NestedPages", { 1 });
        session.SetInts(childB, "Input/Nesting/CopyCounter", { 0 });
        session.SetInts(childB, "Input/Nesting/Page", { 1 });
        session.SetInts(childB, "Input/Nesting/ZOrder", { 1 });
        session.SetDoubles(childB, "Input/Nesting/PositionsMM", { 150, 200 });
        session.SetDoubles(childB, "Input/Nesting/Scaling", { 1.25, 1.25 });
    }

    // Values are copied out of the scene, so a snapshot taken before a save still holds the edited
    // state after ShowJob has filled the scene again. The walk goes sheet by sheet and from the
    // bottom of the stacking up, which makes the order itself part of the comparison.
    std::vector<PageView> Snapshot() const
    {
        std::vector<PageView> views;
        for (int s = 0; s < scene->SheetCount(); ++s)
            for (int i = 0; i < scene->Sheet(s).pageCount; ++i) {
                const LayoutPage& p = scene->Page(s, i);
                views.push_back({ s, p.jobId, p.pageNumber, p.copyNumber, p.x, p.y, p.rotation, p.image.width,
                    p.image.height, scene->ScaleX(p), scene->ScaleY(p), p.cropTop, p.cropBottom, p.cropLeft,
                    p.cropRight, p.mirrorH, p.mirrorV, p.invert, p.locked });
            }
        return views;
    }

    void ExpectSameLayout(const std::vector<PageView>& before, const std::vector<PageView>& after)
    {
        // The loop indexes both lists with one counter, so unequal sizes must stop here. The
        // assertion leaves this helper only; the calling test carries on after it.
        ASSERT_EQ(before.size(), after.size());
        for (size_t k = 0; k < before.size(); ++k) {
            const PageView& a = before[k];
            const PageView& b = after[k];
            const std::string what = Describe(a) + "\n  vs " + Describe(b);
            EXPECT_EQ(a.sheet, b.sheet) << what;
            EXPECT_EQ(a.jobId, b.jobId) << what;
            EXPECT_EQ(a.pageNumber, b.pageNumber) << what;
            EXPECT_EQ(a.copyNumber, b.copyNumber) << what;
            // Floats are compared with a tolerance because they go from the scene's frame to
            // stored millimetres and back, with margins and crop-mark room taken off and added
            // again. Identity and flags are whole numbers and must match exactly.
            const std::vector<std::pair<float, float>> values { { a.x, b.x }, { a.y, b.y }, { a.rotation, b.rotation },
                { a.width, b.width }, { a.height, b.height }, { a.scaleX, b.scaleX }, { a.scaleY, b.scaleY },
                { a.cropTop, b.cropTop }, { a.cropBottom, b.cropBottom }, { a.cropLeft, b.cropLeft },
                { a.cropRight, b.cropRight } };
            for (const auto& [u, v] : values)
                EXPECT_NEAR(u, v, 1e-3) << what;
            EXPECT_EQ(a.mirrorH, b.mirrorH) << what;
            EXPECT_EQ(a.mirrorV, b.mirrorV) << what;
            EXPECT_EQ(a.invert, b.invert) << what;
            EXPECT_EQ(a.locked, b.locked) << what;
        }
    }

    // The sheet goes out through the reference and the index is returned. The index starts at -1,
    // so callers check for a value of at least 0 before they use it to address a page.
    int FindPage(int job, int pageNumber, int copy, int& sheet)
    {
        int index = -1;
        scene->FindPage(job, pageNumber, copy, sheet, index);
        return index;
    }

    // Members are destroyed in reverse order, so the writer and the loader go before the scene
    // they were given, and the session with its manager goes last. Keep this order when adding
    // members.
    StandInSession session;
    std::shared_ptr<RecordingSceneGL> gl;
    std::unique_ptr<CLayoutScene> scene;
    std::unique_ptr<PreviewJobLoader> loader;
    std::unique_ptr<NestingLayoutWriter> writer;
    int container = -1, childA = -1, childB = -1;
};

} // namespace

TEST_F(NestingLayoutTest, LoadPlacesEntriesOnTheirSheetsInStackingOrder)
{
    BuildCollection(true);
    ASSERT_EQ(0, loader->ShowJob(container, true, false));
    EXPECT_TRUE(scene->IsNestingLayout());
    ASSERT_EQ(2, scene->SheetCount());
    ASSERT_EQ(3, scene->Sheet(0).pageCount);
    ASSERT_EQ(1, scene->Sheet(1).pageCount);
    // The stacking numbers 0, 1 and 2 belong to A's page 1, B's page and A's clone. The fourth
    // entry has number 3 but is placed on the second sheet, where it is the only page and gets
    // index 0.
    EXPECT_EQ(childA, scene->Page(0, 0).jobId);
    EXPECT_EQ(childB, scene->Page(0, 1).jobId);
    EXPECT_EQ(1, scene->Page(0, 2).copyNumber);
    EXPECT_EQ(2, scene->Page(1, 0).pageNumber);
    // Picture at margin + stored position + the sheet's crop-mark room (1.5); the frame starts the page's
    // crop-mark room (2 + 4) before it.
    EXPECT_FLOAT_EQ(3.0f + 10.0f + 1.5f - 6.0f, scene->Page(0, 0).x);
    // With the numbers filled in, the frame starts at x 8.5 and y 18.5, although the ticket says
    // 10 and 20.
    EXPECT_FLOAT_EQ(3.0f + 20.0f + 1.5f - 6.0f, scene->Page(0, 0).y);
    EXPECT_TRUE(scene->Page(0, 0).image.HasPicture());
    EXPECT_FALSE(scene->Page(1, 0).image.HasPicture()) << "A_2.jpg does not exist";
    const LayoutPage& clone = scene->Page(0, 2);
    EXPECT_FLOAT_EQ(0.5f, scene->ScaleX(clone));
    // Crops are stored for the unscaled page and held in the scene at the page's scale: 5 mm at
    // scale 0.5 becomes 2.5.
    EXPECT_FLOAT_EQ(2.5f, clone.cropLeft);
    EXPECT_FLOAT_EQ(90.0f, clone.rotation);
    EXPECT_EQ(1, clone.locked);
}

TEST_F(NestingLayoutTest, SaveThenLoadIsTheIdentity)
{
    // Both kinds of sheet are tried because the sheet's source differs, and a position must come
    // back unchanged in either case.
    for (const bool printerMedia : { true, false }) {
        SCOPED_TRACE(printerMedia ? "printer media" : "own sheet");
        BuildCollection(printerMedia);
        ASSERT_EQ(0, loader->ShowJob(container, true, false));
        EXPECT_EQ(printerMedia, scene->UsesPrinterMedia());
        // Edit: move one page, turn another, crop a third.
        LayoutPage& first = scene->Page(0, 0);
        // The frame origin is moved directly and nothing else depends on it, so no frame update
        // follows. The turn and the crop below alter the frame's extent and need one each.
        first.x += 12.25f;
        first.y += 7.5f;
        LayoutPage& other = scene->Page(0, 1);
        other.rotation = 270;
        scene->UpdatePageFrame(other);
        LayoutPage& last = scene->Page(1, 0);
        last.cropRight = 4.0f;
        // Crop and picture width change by the same amount, since the width is that of the visible
        // part. Changing only one of them would describe a different scale and not a crop.
        last.image.width -= 4.0f;
        scene->UpdatePageFrame(last);
        // Direct edits of the page fields are announced by this call. Its effect is seen after the
        // save, when the modified state is back at 0 and the ripped flag has been written as 0.
        scene->MarkLayoutModified();
        // Taken after the frame updates, so it holds the final edited positions.
        const std::vector<PageView> before = Snapshot();

        ASSERT_EQ(0, writer->SaveNestingLayout(container));
        EXPECT_EQ(0, scene->IsLayoutModified());
        EXPECT_EQ(2, T().GetTicketInt(kTicketKindJob, container, "Input/PageCount", -1));
        EXPECT_EQ(0, T().GetTicketInt(kTicketKindJob, container, "Job/Identification/Ripped", -1));
        // The child's bleed is not an entry value: a save keeps it.
        EXPECT_DOUBLE_EQ(2.0, T().GetTicketDouble(kTicketKindJob, childA, "Edit/CropMark/Bleed", -1));
        EXPECT_DOUBLE_EQ(1.0, T().GetTicketDouble(kTicketKindJob, childA, "Edit/CropMark/BleedingType", -1));
        // Z-orders are the walk over all pages of all sheets.
        std::vector<int> z = session.Ints(childA, "Input/Nesting/ZOrder");
        const std::vector<int> zB = session.Ints(childB, "Input/Nesting/ZOrder");
        z.insert(z.end(), zB.begin(), zB.end());
        std::sort(z.begin(), z.end());
        EXPECT_EQ((std::vector<int> { 0, 1, 2, 3 }), z);
        EXPECT_EQ((std::vector<int> { 1, 1, 2 }), session.Ints(childA, "Input/Nesting/Page"));

        ASSERT_EQ(0, loader->ShowJob(container, true, false));
        ExpectSameLayout(before, Snapshot());

        // A second save of the reloaded layout writes the same arrays again.
        const std::vector<double> positions = session.Doubles(childA, "Input/Nesting/PositionsMM");
        ASSERT_EQ(0, writer->SaveNestingLayout(container));
        const std::vector<double> again = session.Doubles(childA, "Input/Nesting/PositionsMM");
        ASSERT_EQ(positions.size(), again.size());
        for (size_t k = 0; k < positions.size(); ++k)
            EXPECT_NEAR(positions[k], again[k], 1e-4) << k;
    }
}

TEST_F(NestingLayoutTest, UnplacedEntriesStayAndNewPagesAreAppended)
{
    BuildCollection(true);
    ASSERT_EQ(0, loader->ShowJob(container, true, false));
    // The page of entry 2 (page 2) becomes a new clone of page 1: entry 2 is then unmatched.
    LayoutPage& page = scene->Page(1, 0);
    // Pages are matched to entries by page number and copy number. As page 1, copy 2 this page
    // fits none of A's three entries and is added as a fourth, while the stored entry for page 2
    // finds no page.
    page.pageNumber = 1;
    page.copyNumber = 2;
    page.rotation = 275;
    scene->Page(0, 0).rotation = -10;
    scene->Page(0, 0).mirrorH = 1;
    ASSERT_EQ(0, writer->SaveNestingLayout(container));
    EXPECT_EQ((std::vector<int> { 1, 1, 2, 1 }), session.Ints(childA, "Input/Nesting/NestedPages"));
    EXPECT_EQ((std::vector<int> { 0, 1, 0, 2 }), session.Ints(childA, "Input/Nesting/CopyCounter"));
    // Sheet number 0 marks the entry that is no longer placed. It stays in the arrays at its old
    // index, and the new entry comes after it with sheet 2.
    EXPECT_EQ((std::vector<int> { 1, 1, 0, 2 }), session.Ints(childA, "Input/Nesting/Page"));
    // Stored rotations are quarter turns: 275 is written as 270 and -10 as 0. The unplaced entry
    // keeps its 0.
    EXPECT_EQ((std::vector<int> { 0, 90, 0, 270 }), session.Ints(childA, "Input/Nesting/Rotations"));
    // Mirror value 1 gives "Edit/Mirror" 0; 2 and 3 are written as they are.
    EXPECT_EQ((std::vector<int> { 1, 1, 2, 2 }), session.Ints(childA, "Input/Nesting/Mirrors"));
    EXPECT_EQ((std::vector<int> { 0, 0, 2, 2 }), session.Ints(childA, "Edit/Mirror"));
    const std::vector<double> positions = session.Doubles(childA, "Input/Nesting/PositionsMM");
    // Four entries with two coordinates each; the unplaced entry 2 owns indexes 4 and 5.
    ASSERT_EQ(8u, positions.size());
    EXPECT_DOUBLE_EQ(15.0, positions[4]) << "the unplaced entry keeps its stored position";
    EXPECT_DOUBLE_EQ(25.0, positions[5]);
    // The page itself keeps its angle.
    EXPECT_FLOAT_EQ(275.0f, scene->Page(1, 0).rotation);
}

TEST_F(NestingLayoutTest, SaveRefusals)
{
    BuildCollection(true);
    // A single-job layout.
    scene->SetLayoutKind(false, false, false);
    // The scene is empty and its kind is set by hand, so the refusal comes from the kind alone
    // although the container has valid children. The next kind is refused with the same code.
    EXPECT_EQ(-20, writer->SaveNestingLayout(container));
    scene->SetLayoutKind(true, true, false);
    EXPECT_EQ(-20, writer->SaveNestingLayout(container));
    scene->SetLayoutKind(true, false, false);
    // A job without child IDs is refused with a code of its own, once the layout kind is accepted.
    const int empty = session.CreateJob();
    EXPECT_EQ(-21, writer->SaveNestingLayout(empty));
    const int broken = session.CreateJob();
    // The valid child comes first on purpose of the check at the end: child A's array must be
    // unchanged even though the bad ID is only met after it.
    session.SetInts(broken, "General/ChildIDs", { childA, -5 });
    EXPECT_EQ(-23, writer->SaveNestingLayout(broken));
    // Nothing of a refused save reaches the server.
    for (int job : { container, empty, broken })
        EXPECT_EQ(-7, T().GetTicketInt(kTicketKindJob, job, "Input/PageCount", -7)) << job;
    EXPECT_EQ((std::vector<int> { 1, 1, 2 }), session.Ints(childA, "Input/Nesting/Page"));
}

TEST_F(NestingLayoutTest, UnmodifiedLayoutKeepsTheRippedFlag)
{
    BuildCollection(true);
    // The flag is set before the load and no page is edited, so the save succeeds but has no
    // reason to clear it. An edited layout gets 0 instead.
    T().SetTicketInt(kTicketKindJob, container, "Job/Identification/Ripped", 1);
    ASSERT_EQ(0, loader->ShowJob(container, true, false));
    ASSERT_EQ(0, writer->SaveNestingLayout(container));
    EXPECT_EQ(1, T().GetTicketInt(kTicketKindJob, container, "Job/Identification/Ripped", -1));
}

TEST_F(NestingLayoutTest, RemovingAClonesEntryShortensEveryArray)
{
    BuildCollection(true);
    ASSERT_EQ(0, loader->ShowJob(container, true, false));
    scene->DeselectAll();
    int sheet = -1;
    const int clone = FindPage(childA, 1, 1, sheet);
    ASSERT_GE(clone, 0);
    // The clone is selected before the next lookup, because that lookup writes its own result into
    // the same sheet variable.
    scene->Page(sheet, clone).selected = 1;
    const int original = FindPage(childA, 1, 0, sheet);
    scene->Page(sheet, original).selected = 1; // not a clone: its entry stays
    ASSERT_EQ(0, writer->RemoveSelectedClonesFromTickets());
    EXPECT_EQ((std::vector<int> { 1, 2 }), session.Ints(childA, "Input/Nesting/NestedPages"));
    EXPECT_EQ((std::vector<int> { 0, 0 }), session.Ints(childA, "Input/Nesting/CopyCounter"));
    // The remaining stacking numbers are not closed up: 0 and 3 stay as they were, and only the
    // removed entry's 2 is gone.
    EXPECT_EQ((std::vector<int> { 0, 3 }), session.Ints(childA, "Input/Nesting/ZOrder"));
    // Removing entry 1 takes out a pair here, 100 and 30, where the arrays with one value per
    // entry lose a single element.
    EXPECT_EQ((std::vector<double> { 10, 20, 15, 25 }), session.Doubles(childA, "Input/Nesting/PositionsMM"));
    EXPECT_EQ((std::vector<double> { 1, 1, 1, 1 }), session.Doubles(childA, "Input/Nesting/Scaling"));
    EXPECT_EQ((std::vector<double> { 0, 2 }), session.Doubles(childA, "Input/Nesting/Crop/TopMM"));
    // Child B is untouched.
    EXPECT_EQ((std::vector<double> { 150, 200 }), session.Doubles(childB, "Input/Nesting/PositionsMM"));
}

TEST_F(NestingLayoutTest, UnprocessedChildrenAndStepAndRepeat)
{
    BuildCollection(true);
    T().SetTicketInt(kTicketKindJob, childB, "Job/Display/Status", JobStatus::Analysing176);
    T().SetTicketBool(kTicketKindJob, container, "StepRepeat/Active", true);
    ASSERT_EQ(0, loader->ShowJob(container, false, true));
    EXPECT_TRUE(scene->IsStepRepeatLayout());
    int pages = 0;
    for (int s = 0; s < scene->SheetCount(); ++s)
        for (int i = 0; i < scene->Sheet(s).pageCount; ++i) {
            const LayoutPage& p = scene->Page(s, i);
            EXPECT_EQ(childA, p.jobId) << "a child still being processed shows no pages";
            const bool entryZero = p.pageNumber == 1 && p.copyNumber == 0;
            EXPECT_EQ(entryZero ? 1 : 0, p.selectable) << s << "/" << i;
            // The stored locks do not count in this layout. The tickets hold 0, 1, 0, yet the
            // clone comes out unlocked and entry zero locked.
            EXPECT_EQ(entryZero ? 1 : 0, p.locked) << s << "/" << i;
            ++pages;
        }
    EXPECT_EQ(3, pages);
    // The server lays out step and repeat: the canvas never writes it.
    EXPECT_EQ(-20, writer->SaveNestingLayout(container));
}

TEST_F(NestingLayoutTest, IncompleteStackingOrderKeepsTheLoadOrder)
{
    BuildCollection(true);
    // Together with B's 1 the collection now has 0, 1, 3 and 4, so 2 is absent. Sorting by these
    // numbers would still put B second; the expected order has the clone there, which tells the
    // two cases apart.
    session.SetInts(childA, "Input/Nesting/ZOrder", { 0, 3, 4 }); // 1 and 2 are missing
    ASSERT_EQ(0, loader->ShowJob(container, true, false));
    ASSERT_EQ(3, scene->Sheet(0).pageCount);
    EXPECT_EQ(childA, scene->Page(0, 0).jobId);
    EXPECT_EQ(1, scene->Page(0, 1).copyNumber) << "load order: child A's entries first";
    EXPECT_EQ(childB, scene->Page(0, 2).jobId);
}

TEST_F(NestingLayoutTest, ASheetNumberBeyondTheCollectionGoesOnTheLastSheet)
{
    BuildCollection(true);
    T().SetTicketInt(kTicketKindJob, container, "Input/PageCount", 2);
    // The largest int as a sheet number must not lead to that many sheets. The count stops at the
    // limit worked out from the stored page count of 2 and the four entries, and the page lands on
    // index limit - 1.
    session.SetInts(childB, "Input/Nesting/Page", { 2147483647 });
    ASSERT_EQ(0, loader->ShowJob(container, true, false));
    const int limit = NestingSheetLimit(2, 4);
    EXPECT_EQ(limit, scene->SheetCount());
    int sheet = -1;
    EXPECT_GE(FindPage(childB, 1, 0, sheet), 0);
    EXPECT_EQ(limit - 1, sheet);
}

TEST_F(NestingLayoutTest, RemovingAClonesEntryShortensTheEditArraysToo)
{
    BuildCollection(true);
    // These arrays lie outside "Input/Nesting" but are indexed by the same entries. If they kept
    // three values after a removal, the 2 of the last entry would be read for the wrong one.
    session.SetInts(childA, "Edit/Mirror", { 0, 0, 2 });
    session.SetInts(childA, "Edit/Alignment", { 0, 0, 2 });
    ASSERT_EQ(0, loader->ShowJob(container, true, false));
    scene->DeselectAll();
    int sheet = -1;
    const int clone = FindPage(childA, 1, 1, sheet);
    ASSERT_GE(clone, 0);
    scene->Page(sheet, clone).selected = 1;
    ASSERT_EQ(0, writer->RemoveSelectedClonesFromTickets());
    const size_t entries = session.Ints(childA, "Input/Nesting/NestedPages").size();
    EXPECT_EQ(2u, entries);
    EXPECT_EQ((std::vector<int> { 0, 2 }), session.Ints(childA, "Edit/Mirror"));
    EXPECT_EQ((std::vector<int> { 0, 2 }), session.Ints(childA, "Edit/Alignment"));
}

TEST_F(NestingLayoutTest, PageTexturesAreMadeWhenTheirSheetIsFirstDrawn)
{
    BuildCollection(true);
    ASSERT_TRUE(session.WritePreview("A_2.jpg"));
    ASSERT_EQ(0, loader->ShowJob(container, true, false));
    // References are enough here, as no load follows: the same page objects gain their textures
    // during the renders below.
    const LayoutPage& first = scene->Page(0, 0);
    const LayoutPage& inverted = scene->Page(1, 0);
    ASSERT_TRUE(first.image.HasPicture());
    ASSERT_TRUE(inverted.image.HasPicture());
    ASSERT_EQ(1, inverted.invert);
    EXPECT_EQ(0u, first.image.TextureName()) << "no texture before the sheet is drawn";

    scene->SetCurrentSheet(0);
    scene->Render();
    ASSERT_NE(0u, first.image.TextureName());
    // The texture shows the file as decoded at its scale; no pixels stay beside it.
    const auto decoded = [&](const char* name, int scale) {
        PreviewPicture picture;
        EXPECT_TRUE(DecodePreviewPicture(wxString(session.PreviewFolder()) + name, picture, scale));
        return std::vector<std::uint8_t>(picture.pixels.begin(), picture.pixels.end());
    };
    EXPECT_EQ(decoded("A_1.jpg", first.image.DecodedScale()), gl->textures.at(first.image.TextureName()).pixels);
    EXPECT_TRUE(first.image.store->pixels.empty());
    EXPECT_EQ(0u, inverted.image.TextureName()) << "the second sheet is not drawn yet";
    EXPECT_EQ(0, inverted.image.DecodedScale()) << "nor is its picture file decoded";

    scene->SetCurrentSheet(1);
    scene->Render();
    ASSERT_NE(0u, inverted.image.TextureName());
    const std::vector<std::uint8_t> kept = decoded("A_2.jpg", inverted.image.DecodedScale());
    const std::vector<std::uint8_t>& shown = gl->textures.at(inverted.image.TextureName()).pixels;
    ASSERT_EQ(kept.size(), shown.size());
    // Each byte is inverted, so a 10 in the file appears as 245. The bytes are compared at equal
    // positions although this entry has a mirror value, so the mirroring is not part of the
    // texture.
    for (size_t k = 0; k < kept.size(); ++k)
        ASSERT_EQ(255 - kept[k], shown[k]) << "byte " << k << ": the page is drawn inverted";
    const int uploads = gl->created;
    scene->Render();
    EXPECT_EQ(uploads, gl->created) << "a drawn sheet keeps its textures";
}
