// Loading jobs into the layout scene from the stand-in server's tickets and preview pictures.
#include "RecordingSceneGL.h"
#include "StandInSession.h"
#include "TestSupport.h"
#include "preview/LayoutScene.h"
#include "preview/PreviewJobLoader.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// SetUp starts the session and builds a scene around a recording GL object. It then builds the
// loader from that scene, the session's manager and its preview folder. The tests write job
// tickets through T(), call the loader, and read the result back from the scene.
class JobLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test uses the
        // null scene and loader that a failed start leaves behind.
        if (!session.Start((qeltest::RuntimeDir() + "/" + kComLibraryFileName).utf8_string()))
            GTEST_SKIP() << "communication library not built or stand-in not reachable";
        gl = std::make_shared<RecordingSceneGL>();
        scene = std::make_unique<CLayoutScene>(800, 600, gl);
        loader = std::make_unique<PreviewJobLoader>(*scene, *session.manager, session.PreviewFolder());
    }
    ComGUIManager& T() { return *session.manager; }

    // Members are destroyed in reverse order: the loader goes before the scene it was built on,
    // and the session that owns the manager goes last. Keep the session first.
    StandInSession session;
    std::shared_ptr<RecordingSceneGL> gl;
    std::unique_ptr<CLayoutScene> scene;
    std::unique_ptr<PreviewJobLoader> loader;
};

} // namespace

// The pattern is plain text, not a printf format. The first "%d" is replaced and the rest is
// copied, so "%d_%d.jpg" with page 5 gives "5_%d.jpg", "%%" stays two signs, and "%04d" is not
// recognised.
TEST(PreviewFileName, OnlyTheFirstPageNumberIsSubstituted)
{
    struct Case {
        const char* pattern;
        int page;
        const char* expected;
    };
    const Case cases[] = {
        { "Job0042_%d.jpg", 3, "Job0042_3.jpg" },
        { "plain.jpg", 7, "plain.jpg" },
        { "%d_%d.jpg", 5, "5_%d.jpg" },
        { "a%sb%n_%d.jpg", 2, "a%sb%n_2.jpg" },
        { "100%%_%d.jpg", 12, "100%%_12.jpg" },
        { "%04d.jpg", 1, "%04d.jpg" },
        { "%x%p%s%s%s", 1, "%x%p%s%s%s" },
        { "trailing%", 4, "trailing%" },
        { "%d", 1000, "1000" },
        { "", 1, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxString(c.expected), FormatPreviewFileName(c.pattern, c.page)) << c.pattern;
}

TEST(PreviewFileName, PathStaysInThePreviewFolder)
{
    EXPECT_EQ("/p/Job_2.jpg", PreviewImagePath("/p/", "Job_%d.jpg", 2));
    EXPECT_EQ("", PreviewImagePath("", "Job_%d.jpg", 2));
    EXPECT_EQ("", PreviewImagePath("/p/", "", 2));
    // A name with a directory part gives no path into the folder. The next case has a single
    // backslash and no "..", so a plain subfolder is refused too.
    EXPECT_EQ("", PreviewImagePath("/p/", "../../etc/Job_%d.jpg", 2));
    EXPECT_EQ("", PreviewImagePath("/p/", "sub\\Job_%d.jpg", 2));
}

// The limit is 31 characters. 31 stay as they are, while 32 become the first 28 plus three dots,
// which is 31 again.
TEST(FooterComment, LongCommentsAreShortened)
{
    const wxString thirtyOne(wxUniChar('a'), 31);
    const wxString thirtyTwo(wxUniChar('b'), 32);
    EXPECT_EQ(thirtyOne, ShortenFooterComment(thirtyOne));
    EXPECT_EQ(wxString(wxUniChar('b'), 28) + "...", ShortenFooterComment(thirtyTwo));
}

TEST_F(JobLoaderTest, PreviewFolderComesFromTheSystemTicket)
{
    const wxString folder = PreviewJobLoader::ReadPreviewFolder(T());
    ASSERT_FALSE(folder.empty());
    // The tests append file names straight to a preview folder, so the trailing slash has to be
    // part of it.
    EXPECT_TRUE(folder.EndsWith("/"));
}

// Pages 1 and 3 of four get a file. Sheet 2 therefore has a picture waiting that must not be read
// yet, and sheet 1 has none to find, which separates "not read yet" from "not there".
TEST_F(JobLoaderTest, SingleJobSetsMediaAndOneSheetPerPage)
{
    const int job = session.CreateJob(320, 450);
    T().SetTicketString(kTicketKindJob, job, "Output/Preview/Filename", "Single_%d.jpg");
    T().SetTicketInt(kTicketKindJob, job, "Output/Preview/PageCount", 4);
    T().SetTicketDouble(kTicketKindJob, job, "Input/InputWidthMM", 150.0);
    T().SetTicketDouble(kTicketKindJob, job, "Input/InputHeightMM", 100.0);
    ASSERT_TRUE(session.WritePreview("Single_1.jpg"));
    ASSERT_TRUE(session.WritePreview("Single_3.jpg"));

    ASSERT_EQ(0, loader->ShowJob(job, false, false));
    EXPECT_FLOAT_EQ(320.0f, scene->SheetWidth());
    EXPECT_FLOAT_EQ(450.0f, scene->SheetHeight());
    EXPECT_FLOAT_EQ(3.0f, scene->MarginLeft());
    EXPECT_FLOAT_EQ(3.0f, scene->MarginBottom());
    EXPECT_FALSE(scene->IsRollMedia());
    EXPECT_TRUE(scene->IsSingleJobLayout());
    EXPECT_EQ(0, scene->IsLayoutModified());
    EXPECT_EQ(0, scene->IsLoading());
    // Fatal, because the loop below indexes four sheets.
    ASSERT_EQ(4, scene->SheetCount());
    for (int s = 0; s < 4; ++s) {
        ASSERT_EQ(1, scene->Sheet(s).pageCount) << s;
        const LayoutPage& p = scene->Page(s, 0);
        EXPECT_EQ(job, p.jobId);
        EXPECT_EQ(s + 1, p.pageNumber);
        EXPECT_EQ(4, p.jobPageCount);
        EXPECT_FLOAT_EQ(150.0f, p.image.sourceWidth) << s;
        EXPECT_EQ(s == 0, p.image.HasPicture()) << "only the first sheet's picture is read while loading, sheet " << s;
        EXPECT_EQ(0, p.image.DecodedScale()) << "nothing is decoded before it is drawn, sheet " << s;
    }
    // A sheet's picture is read when it is shown; a missing file leaves it without one.
    EXPECT_EQ(0, loader->LoadSheetPreview(1));
    EXPECT_FALSE(scene->Page(1, 0).image.HasPicture());
    EXPECT_EQ(0, loader->LoadSheetPreview(2));
    EXPECT_TRUE(scene->Page(2, 0).image.HasPicture());
    // Index 4 is one past the last of four sheets and gives -1. A missing file on a valid sheet
    // still gives 0, so the return value does not tell whether a picture was found.
    EXPECT_EQ(-1, loader->LoadSheetPreview(4));
}

// Page 1 has no file, page 2 has five bytes, and page 3 has 4096 bytes that are not JPEG data. All
// three still get a sheet, and loading them reports 0.
TEST_F(JobLoaderTest, MissingOrBrokenPreviewsGivePagesWithoutPictures)
{
    const int job = session.CreateJob();
    T().SetTicketString(kTicketKindJob, job, "Output/Preview/Filename", "Gone_%d.jpg");
    T().SetTicketInt(kTicketKindJob, job, "Output/Preview/PageCount", 3);
    qeltest::WriteFileBytes(wxString(session.PreviewFolder()) + "Gone_2.jpg", "short");
    qeltest::WriteFileBytes(wxString(session.PreviewFolder()) + "Gone_3.jpg", std::string(4096, 'x'));
    ASSERT_EQ(0, loader->ShowJob(job, false, false));
    ASSERT_EQ(3, scene->SheetCount());
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(0, loader->LoadSheetPreview(s));
        EXPECT_FALSE(scene->Page(s, 0).image.HasPicture());
    }
    EXPECT_EQ(0, loader->ReloadJobPreview(job));
}

// A job is shown first so that there is a sheet to remove. The call returns -2 and still clears
// the scene.
TEST_F(JobLoaderTest, NegativeJobEmptiesTheScene)
{
    const int job = session.CreateJob();
    ASSERT_EQ(0, loader->ShowJob(job, false, false));
    EXPECT_EQ(1, scene->SheetCount());
    EXPECT_EQ(-2, loader->ShowJob(-1, false, false));
    EXPECT_EQ(0, scene->SheetCount());
}

TEST_F(JobLoaderTest, MediaSettings)
{
    // The same object goes through all the calls, so a successful read has to overwrite what the
    // previous one left: printerMedia is false after the sheet job and true again after the roll
    // job.
    PreviewMediaSettings media;
    EXPECT_EQ(-2, loader->ReadMediaSettings(-1, media));
    const int noWorkflow = T().CreateTicket(kTicketKindJob);
    EXPECT_EQ(-3, loader->ReadMediaSettings(noWorkflow, media));
    EXPECT_FLOAT_EQ(297.0f, media.width);
    EXPECT_FLOAT_EQ(420.0f, media.height);
    EXPECT_TRUE(media.printerMedia);

    // Sheet from the job's own nesting sheet.
    const int sheetJob = session.CreateJob();
    T().SetTicketInt(kTicketKindJob, sheetJob, "Input/FileType", 0);
    T().SetTicketInt(kTicketKindJob, sheetJob, "Nesting/Sheet/Mode", 1);
    T().SetTicketDouble(kTicketKindJob, sheetJob, "Nesting/Sheet/WidthMM", 500.0);
    T().SetTicketDouble(kTicketKindJob, sheetJob, "Nesting/Sheet/HeightMM", 9999.0);
    ASSERT_EQ(0, loader->ReadMediaSettings(sheetJob, media));
    EXPECT_FLOAT_EQ(500.0f, media.width);
    EXPECT_TRUE(media.roll);
    EXPECT_FALSE(media.printerMedia);
    EXPECT_FLOAT_EQ(0.0f, media.left);

    // Printer media of 1000 x 2500 mm is a roll; margins marked -1000 stay 0.
    const int rollJob = session.CreateJob(1000, 2500);
    // -1000.4 is deliberately not exactly -1000, so an equality test against the marker would let
    // it through as a real margin.
    T().SetTicketDouble(kTicketKindJob, rollJob, "Output/Prn/Media/Margin/Left", -1000.4);
    T().SetTicketDouble(kTicketKindJob, rollJob, "Output/Prn/Media/Margin/Top", -1000.0);
    T().SetTicketDouble(kTicketKindJob, rollJob, "Output/Prn/Media/Margin/Right", 7.5);
    ASSERT_EQ(0, loader->ReadMediaSettings(rollJob, media));
    EXPECT_TRUE(media.roll);
    EXPECT_TRUE(media.printerMedia);
    EXPECT_FLOAT_EQ(0.0f, media.left);
    EXPECT_FLOAT_EQ(0.0f, media.top);
    EXPECT_FLOAT_EQ(7.5f, media.right);
}

// Type 9 falls back to 0. A gap of 0 is kept, but -1 becomes 5. A width of 0 becomes 10 and -3
// becomes 3. A bleed of 2 turns into -2 with BleedingType 1 and stays 2 with BleedingType 0.
TEST_F(JobLoaderTest, CropMarkRules)
{
    struct Case {
        int type;
        double gap, width, bleed, bleedingType;
        int wantType;
        float wantGap, wantWidth, wantBleed;
    };
    const Case cases[] = {
        { 9, 2.0, 1.0, 0.0, 1.0, 0, 2.0f, 1.0f, 0.0f },
        { 1, 0.0, 0.5, 2.0, 1.0, 1, 0.0f, 0.5f, -2.0f },
        { 7, -1.0, 0.0, 2.0, 0.0, 7, 5.0f, 10.0f, 2.0f },
        { 5, 1.0, -3.0, 0.0, 1.0, 5, 1.0f, 3.0f, 0.0f },
    };
    const int job = session.CreateJob();
    // The rows share one job, so each turn writes all five values and nothing carries over from
    // the row before. No row writes a length, and 5 is expected throughout.
    for (const Case& c : cases) {
        T().SetTicketInt(kTicketKindJob, job, "Edit/CropMark/Type", c.type);
        T().SetTicketDouble(kTicketKindJob, job, "Edit/CropMark/Gap", c.gap);
        T().SetTicketDouble(kTicketKindJob, job, "Edit/CropMark/Width", c.width);
        T().SetTicketDouble(kTicketKindJob, job, "Edit/CropMark/Bleed", c.bleed);
        T().SetTicketDouble(kTicketKindJob, job, "Edit/CropMark/BleedingType", c.bleedingType);
        CropMarkSettings marks;
        loader->ReadCropMarks(job, marks, false);
        EXPECT_EQ(c.wantType, marks.type) << c.type;
        EXPECT_FLOAT_EQ(c.wantGap, marks.gap) << c.type;
        EXPECT_FLOAT_EQ(c.wantWidth, marks.lineWidth) << c.type;
        EXPECT_FLOAT_EQ(5.0f, marks.length) << c.type;
        EXPECT_FLOAT_EQ(c.wantBleed, marks.bleed) << c.type;
    }
}

// The count is the largest 32-bit int. With one sheet per page it has to be cut to
// kMaxLayoutSheets, and the job still loads with result 0.
TEST_F(JobLoaderTest, APageCountFromATicketIsBounded)
{
    const int job = session.CreateJob(320, 450);
    T().SetTicketString(kTicketKindJob, job, "Output/Preview/Filename", "Many_%d.jpg");
    T().SetTicketInt(kTicketKindJob, job, "Output/Preview/PageCount", 2147483647);
    ASSERT_EQ(0, loader->ShowJob(job, false, false));
    EXPECT_EQ(kMaxLayoutSheets, scene->SheetCount());
}

// A count of 3 with 2 entries gives 3, and -7 with 5 entries gives 5. With both at 0 there is
// still one sheet, and a huge count stops at kMaxLayoutSheets.
TEST(NestingSheetLimit, TheCollectionsPageCountOrItsEntriesWithinTheBound)
{
    EXPECT_EQ(1, NestingSheetLimit(0, 0));
    EXPECT_EQ(3, NestingSheetLimit(3, 2));
    EXPECT_EQ(5, NestingSheetLimit(-7, 5));
    EXPECT_EQ(kMaxLayoutSheets, NestingSheetLimit(2147483647, 4));
}
