// What the selection reports (the page property record and the selection queries), page lookups and the
// management of sheets.
#include "SceneFixture.h"

#include "core/SizeEntryIds.h"

using P = PageSelectionProperties;

TEST_F(SceneTest, SelectionPropertiesAgreeAtATenthOfAMillimetre)
{
    struct Case {
        float first, second;
        double reported;
        int equal;
    };
    // Tenths are truncated before comparing: 100.04 and 100.09 both give 100.0, while 100.09 and
    // 100.11 give 100.0 and 100.1. The first page's value is the one reported in both cases.
    const Case cases[] = { { 100.04f, 100.09f, 100.04, 1 }, { 100.09f, 100.11f, 100.09, 0 } };
    for (const Case& c : cases) {
        MakeScene(810, 610);
        AddPage(0, 10, 10, c.first, 50, 1, 1);
        AddPage(0, 20, 5, c.second, 50, 1, 2);
        Select(0, { 0, 1 });
        PageSelectionProperties record;
        // Part 0 fills in the geometry; part 1 is the colour adjustment.
        scene->GetSelectionProperties(record, 0);
        EXPECT_NEAR(record.width, c.reported, 1e-4);
        EXPECT_EQ(record.equal[P::Width], c.equal);
        EXPECT_EQ(record.equal[P::Height], 1);
        // The position is the top left corner of the whole selection: x = 10 comes from the first
        // page and y = 5 from the second.
        EXPECT_DOUBLE_EQ(record.x, 10);
        EXPECT_DOUBLE_EQ(record.y, 5);
    }
}

TEST_F(SceneTest, SelectionPropertiesOfRotatedMirroredClonedAndSpreadPages)
{
    AddPage(0, 10, 10, 100, 60, 1, 1);
    // The quarter turn makes the 100 x 60 page report 60 x 100, so it agrees with the unrotated 60
    // x 100 page on the next sheet.
    P(0, 0).rotation = 90;
    P(0, 0).mirrorH = P(0, 0).mirrorV = 1;
    AddPage(0, 10, 10, 60, 100, 1, 1, 1); // a clone
    AddPage(1, 40, 30, 60, 100, 2, 1);
    // Pages are selected on two sheets, because values are compared across sheets while the
    // position is not.
    Select(0, { 0 });
    Select(1, { 0 });

    PageSelectionProperties record;
    scene->GetSelectionProperties(record, 0);
    EXPECT_DOUBLE_EQ(record.width, 60); // its picture's height, shown across the sheet
    EXPECT_DOUBLE_EQ(record.height, 100);
    EXPECT_EQ(record.mirror, 0); // both mirrors agree with the next page's none
    EXPECT_EQ(record.equal[P::Mirror], 1);
    EXPECT_EQ(record.equal[P::Width], 1);
    EXPECT_EQ(record.equal[P::Rotation], 0); // 90 and 0 differ
    EXPECT_DOUBLE_EQ(record.x, 10); // position from the current sheet only
    EXPECT_EQ(record.equal[P::X], 1);

    // Clears the values of the previous query, so that the -1 checks below show that the clone
    // supplied nothing.
    record.Reset();
    scene->DeselectAll();
    Select(0, { 1 }); // the clone alone contributes no values, only the position
    scene->GetSelectionProperties(record, 0);
    EXPECT_DOUBLE_EQ(record.width, -1.0);
    EXPECT_EQ(record.rotation, -1);
    EXPECT_DOUBLE_EQ(record.x, 10);
    // With no page supplying values, the equal flags all stay 1. A flag therefore means something
    // only when its value is not the -1 mark.
    for (int i = 0; i < P::ValueCount; ++i)
        EXPECT_EQ(record.equal[i], 1);
}

TEST_F(SceneTest, SelectionPropertiesCarryTheColourAdjustment)
{
    AddPage(0, 0, 0, 50, 50, 1, 1);
    AddPage(0, 0, 0, 50, 50, 1, 2);
    P(0, 0).colorAdjust.enabled = 1;
    P(0, 0).colorAdjust.mode = 2;
    P(0, 0).colorAdjust.cyan = 10;
    P(0, 0).colorAdjust.sharpen = -20;
    // The whole adjustment is copied and then one field changed, so cyan is the one difference
    // between the pages.
    P(0, 1).colorAdjust = P(0, 0).colorAdjust;
    P(0, 1).colorAdjust.cyan = 11;
    Select(0, { 0, 1 });
    PageSelectionProperties record;
    scene->GetSelectionProperties(record, 1);
    EXPECT_EQ(record.enabled, 1);
    EXPECT_EQ(record.mode, 2);
    // On a difference the first page's value stays in the record and the flag drops to 0; the
    // value is not replaced by a mark.
    EXPECT_EQ(record.cyan, 10);
    EXPECT_EQ(record.equal[P::Cyan], 0);
    EXPECT_EQ(record.sharpen, -20);
    EXPECT_EQ(record.equal[P::Sharpen], 1);
    EXPECT_DOUBLE_EQ(record.width, -1.0); // geometry untouched by part 1
}

TEST_F(SceneTest, ScaleQueriesCompareAtTheirOwnResolution)
{
    AddPage(0, 0, 0, 100, 100, 1, 1);
    AddPage(0, 0, 0, 100, 100, 1, 2);
    Select(0, { 0, 1 });
    struct Case {
        float first, second;
        bool strict;
        float reported;
    };
    // The strict query accepts 0.0004 of difference and answers -1 at 0.001. The loose one lets
    // that same 0.001 pass and reports the second page's value.
    const Case cases[] = {
        { 1.2344f, 1.2348f, true, 1.2344f },
        { 1.2344f, 1.2354f, true, -1.0f },
        { 1.2344f, 1.2354f, false, 1.2354f },
    };
    for (const Case& c : cases) {
        // The pages are 100 wide, so a picture width of 100 times the factor gives that factor as
        // the scale; the heights are untouched and keep sy at 1.
        P(0, 0).image.width = 100 * c.first;
        P(0, 1).image.width = 100 * c.second;
        float sx = 0, sy = 0;
        scene->GetSelectionScale(sx, sy, c.strict);
        EXPECT_NEAR(sx, c.reported, 1e-5);
        EXPECT_FLOAT_EQ(sy, 1.0f);
    }
    // Percentages are compared as whole numbers: 99.6 and 100.2 both round to 100.
    P(0, 0).image.width = P(0, 0).image.height = 99.6f;
    P(0, 1).image.width = P(0, 1).image.height = 100.2f;
    float percent = 0;
    scene->GetSelectionScalePercent(percent);
    EXPECT_FLOAT_EQ(percent, 100);
    P(0, 1).image.width = 150; // agrees with the running value on one axis
    scene->GetSelectionScalePercent(percent);
    EXPECT_FLOAT_EQ(percent, 100);
    // Now neither axis agrees with 100, and that is what it takes to report -1; one differing axis
    // was not enough.
    P(0, 1).image.height = 150;
    scene->GetSelectionScalePercent(percent);
    EXPECT_FLOAT_EQ(percent, -1);
    scene->DeselectAll();
    scene->GetSelectionScalePercent(percent);
    // -2 stands for no selection, apart from the -1 for differing pages.
    EXPECT_FLOAT_EQ(percent, -2);
    float sx = 0, sy = 0;
    scene->GetSelectionScale(sx, sy, false);
    // Without a selection the loose query gives the neutral scale 1, and the strict one gives -1.
    EXPECT_FLOAT_EQ(sx, 1);
    scene->GetSelectionScale(sx, sy, true);
    EXPECT_FLOAT_EQ(sx, -1);
}

TEST_F(SceneTest, ScaleModeOfTheSelection)
{
    // Starts at a value outside the expected results, so the 0 below must have been written by the
    // call.
    int mode = 7;
    scene->GetSelectionScaleMode(mode);
    EXPECT_EQ(mode, 0); // no sheets
    AddPage(0, 0, 0, 100, 100, 1, 1);
    AddPage(0, 0, 0, 100, 100, 1, 2);
    scene->GetSelectionScaleMode(mode);
    // Sheets exist but nothing is selected: -1, as opposed to 0 without sheets.
    EXPECT_EQ(mode, -1);
    Select(0, { 0, 1 });
    struct Case {
        int first, second, reported;
    };
    // Differing pages read as scale factors; so do stored menu ids from 6109, and 9999 up reads absolute.
    const Case cases[] = { { 2, 3, 4 }, { 5, 5, 5 }, { SizeEntryId::PercentFirst, SizeEntryId::PercentFirst, 4 },
        { SizeEntryId::PredefinedFirst, SizeEntryId::PredefinedFirst, 5 }, { 1, 1, 1 } };
    for (const Case& c : cases) {
        P(0, 0).scaleMode = c.first;
        P(0, 1).scaleMode = c.second;
        scene->GetSelectionScaleMode(mode);
        EXPECT_EQ(mode, c.reported);
    }
    // The last case left both pages at mode 1. Page 0 is locked, so the exchange passes over it
    // and it still reads 1 afterwards.
    P(0, 0).locked = 1;
    EXPECT_EQ(scene->ExchangeScaleMode(5), 1);
    EXPECT_EQ(P(0, 1).scaleMode, 5);
    EXPECT_EQ(P(0, 0).scaleMode, 1);
}

TEST_F(SceneTest, ThreeStateQueriesAndSummaries)
{
    // A job page, its clone and a page of another job, so that each query below can mix or
    // separate them by selection.
    AddPage(0, 0, 0, 100, 100, 1, 1);
    AddPage(0, 0, 0, 100, 100, 1, 1, 1);
    AddPage(0, 0, 0, 100, 100, 2, 1);
    int state = -1;
    scene->GetSelectionInvert(state, false);
    EXPECT_EQ(state, 0);
    Select(0, { 0, 1, 2 });
    P(0, 1).invert = 1;
    scene->GetSelectionInvert(state, false);
    // 2 means that the selected pages differ; 0 and 1 are values they share.
    EXPECT_EQ(state, 2);
    P(0, 1).locked = 1;
    // With the flag set, locked pages are left out. The locked page is the inverted one, and the
    // two that remain agree on 0.
    scene->GetSelectionInvert(state, true);
    EXPECT_EQ(state, 0);
    scene->GetSelectionKeepProportion(state, false);
    EXPECT_EQ(state, 1);
    // The locked page is skipped and keeps its 1 while the others go to 0, which makes the next
    // answer 2.
    scene->SetSelectionKeepProportion(0, true);
    scene->GetSelectionKeepProportion(state, false);
    EXPECT_EQ(state, 2);

    int originals = 0, clones = 0;
    std::uint8_t same = 0;
    scene->CountSelectionCopies(originals, clones, same, true, false);
    EXPECT_EQ(originals, 2);
    EXPECT_EQ(clones, 1);
    // The selection spans two jobs here. With just the job page and its own clone selected, the
    // same flag turns to 1 further down.
    EXPECT_EQ(same, 0);
    scene->DeselectAll();
    Select(0, { 0, 1 });
    scene->CountSelectionCopies(originals, clones, same, true, false);
    EXPECT_EQ(same, 1);

    int rotation = 0, minimize = 0;
    P(0, 0).minimizeMedia = 1;
    scene->GetSelectionRotation(rotation, minimize);
    EXPECT_EQ(rotation, 0);
    // The minimize state uses 2 for differing pages, but a differing rotation is reported as -1.
    EXPECT_EQ(minimize, 2);
    P(0, 1).rotation = 90;
    scene->GetSelectionRotation(rotation, minimize);
    EXPECT_EQ(rotation, -1);

    int alignment = 0;
    P(0, 1).alignment = 3;
    // The return value tells whether there is a selection: 0 with one, -1 without.
    EXPECT_EQ(scene->GetSelectionAlignment(alignment), 0);
    scene->DeselectAll();
    EXPECT_EQ(scene->GetSelectionAlignment(alignment), -1);
}

TEST_F(SceneTest, SelectionPositionMeasuresFromTheAnchorEdge)
{
    AddPage(0, 50, 60, 100, 40);
    float x = -7, y = -7;
    scene->GetSelectionPosition(x, y);
    EXPECT_FLOAT_EQ(x, -7); // untouched without a selection
    Select(0, { 0 });
    // With the bottom right anchor, distances run from the right and bottom sheet edges to the
    // page: 297 - 150 = 147 and 420 - 100 = 320.
    P(0, 0).alignment = PageAlignBottomRight;
    scene->GetSelectionPosition(x, y);
    EXPECT_FLOAT_EQ(x, 297 - 50 - 100);
    EXPECT_FLOAT_EQ(y, 420 - 60 - 40);
    float w = 0, h = 0;
    scene->GetSelectionImageSize(w, h);
    EXPECT_FLOAT_EQ(w, 100);
    // Without a selection a fixed 100 x 100 is returned. The page is 40 high, so the height check
    // shows that this is not its size.
    scene->DeselectAll();
    scene->GetSelectionImageSize(w, h);
    EXPECT_FLOAT_EQ(w, 100);
    EXPECT_FLOAT_EQ(h, 100);
}

TEST_F(SceneTest, SelectionSizeWithAndWithoutTheFrameRoom)
{
    AddPage(0, 10, 20, 100, 40);
    AddPage(0, 150, 30, 50, 50);
    for (int i = 0; i < 2; ++i) {
        P(0, i).cropMarks.type = 7;
        P(0, i).cropMarks.gap = 0;
        // The frame is worked out from the crop marks, so this has to follow their change. It adds
        // 10 on each side, and the pages become 120 x 60 and 70 x 70.
        scene->UpdatePageFrame(P(0, i));
    }
    Select(0, { 0, 1 });
    float w = 0, h = 0;
    // With the room included, the right edge is 150 + 70 = 220 and the left is 10, giving 210;
    // downwards it is 100 - 20 = 80. Passing true leaves out 10 at either side, giving 190 and 60.
    scene->GetSelectionSize(w, h, false);
    EXPECT_FLOAT_EQ(w, 150 + 70 - 10);
    EXPECT_FLOAT_EQ(h, 30 + 70 - 20);
    scene->GetSelectionSize(w, h, true);
    EXPECT_FLOAT_EQ(w, 210 - 20);
    EXPECT_FLOAT_EQ(h, 80 - 20);
    float x = 0, y = 0;
    // Locking page 0 takes it out of the next two queries, so the origin and the 70 width come
    // from page 1 alone.
    P(0, 0).locked = 1;
    scene->GetSelectionOrigin(x, y, true);
    EXPECT_FLOAT_EQ(x, 150);
    scene->GetSelectionSizeUnlocked(w, h);
    EXPECT_FLOAT_EQ(w, 70);
}

TEST_F(SceneTest, PageLookups)
{
    AddPage(0, 0, 0, 50, 50, 7, 1); // A
    AddPage(0, 0, 0, 50, 50, 7, 1, 1); // clone of A
    AddPage(0, 0, 0, 50, 50, 8, 2); // B
    AddPage(1, 5, 6, 70, 50, 7, 1); // A again on the next sheet
    // The first argument counts job pages and skips clones, so job page 1 on sheet 0 sits in slot
    // 2 behind the clone; there is no third one to find.
    EXPECT_EQ(scene->FindJobPageIndex(1, 0), 2);
    EXPECT_EQ(scene->FindJobPageIndex(2, 0), -1);
    int pageNumber = 0;
    EXPECT_EQ(scene->GetJobPageIdentity(1, 0, pageNumber), 8);
    EXPECT_EQ(pageNumber, 2);

    int sheet = 0, index = 0;
    // Job 7, page 1 is on both sheets, and the later sheet wins. A search without a match sets the
    // sheet to -1.
    scene->FindPage(7, 1, 0, sheet, index);
    EXPECT_EQ(sheet, 1); // the last match
    EXPECT_EQ(index, 0);
    scene->FindPage(9, 1, 0, sheet, index);
    EXPECT_EQ(sheet, -1);

    PageSelectionProperties record;
    EXPECT_TRUE(scene->FindPageGeometry(7, record, 1, 0, -1));
    EXPECT_EQ(record.sheet, 1);
    EXPECT_DOUBLE_EQ(record.width, 70);
    EXPECT_DOUBLE_EQ(record.x, 5);
    // Limiting the search to sheet 0 finds the earlier page, which the search over all sheets
    // passed over for the later one.
    EXPECT_TRUE(scene->FindPageGeometry(7, record, 1, 0, 0));
    EXPECT_EQ(record.sheet, 0);
    EXPECT_FALSE(scene->FindPageGeometry(7, record, 3, 0, -1));

    Select(0, { 1 });
    int count = 0;
    std::vector<int> keys;
    scene->ListSelectedPageKeys(count, keys);
    ASSERT_EQ(count, 1);
    // Five numbers are written for the selected page, here from job 7, page 1, copy 1, sheet 0 and
    // slot 1.
    EXPECT_EQ(keys, (std::vector<int> { 7, 1, 1, 0, 1 }));

    EXPECT_EQ(scene->GetSheetCloneState(5, -1), -1);
    EXPECT_EQ(scene->GetSheetCloneState(5, 1), 1); // an invalid index with several sheets
    EXPECT_EQ(scene->GetSheetCloneState(0, 0), 1);
    // This changes the state of sheet 1: a clone beside its own job page gives 1, as on sheet 0,
    // while one without its job page on the sheet gives 2.
    AddPage(1, 0, 0, 50, 50, 9, 1, 2); // a clone whose job page is on another sheet
    EXPECT_EQ(scene->GetSheetCloneState(1, 0), 2);
}

TEST_F(SceneTest, SheetManagement)
{
    // With no sheets at all the current index stays 0, and deleting all sheets is allowed too.
    EXPECT_EQ(scene->SetCurrentSheet(3), 0);
    scene->DeleteAllSheets();
    EXPECT_EQ(scene->CurrentSheet(), 0);
    for (int s = 0; s < 3; ++s)
        AddPage(s, 0, 0, 50, 50, s + 1);
    // Indices outside the range are pulled to the nearest sheet, and the result is the index
    // really set: 9 becomes 2 and -4 becomes 0.
    EXPECT_EQ(scene->SetCurrentSheet(9), 2);
    EXPECT_EQ(scene->SetCurrentSheet(-4), 0);
    // Sheet 0 is current, so the empty sheet goes in at index 1 and becomes current, and job 2
    // moves from sheet 1 to 2.
    EXPECT_EQ(scene->InsertSheetAfterCurrent(), 0);
    ASSERT_EQ(scene->SheetCount(), 4);
    EXPECT_EQ(scene->CurrentSheet(), 1);
    EXPECT_EQ(Count(1), 0);
    EXPECT_EQ(P(2, 0).jobId, 2);
    EXPECT_EQ(scene->DeleteSheet(1), 0);
    // A bad index is answered with -1 and removes nothing: three sheets remain after the one real
    // deletion.
    EXPECT_EQ(scene->DeleteSheet(7), -1);
    EXPECT_EQ(scene->SheetCount(), 3);
    scene->SetCurrentSheet(2);
    scene->DeleteSheet(2);
    EXPECT_EQ(scene->CurrentSheet(), 1); // the current sheet keeps naming a sheet
    scene->DeleteAllSheets();
    EXPECT_EQ(scene->SheetCount(), 0);
    EXPECT_EQ(scene->CurrentSheet(), 0);
}

TEST_F(SceneTest, ReorderPagesFollowsTheListPerSheet)
{
    for (int i = 0; i < 3; ++i)
        AddPage(0, 0, 0, 50, 50, 1, i + 1);
    // The lists run in parallel, sheet and old slot, and the entry's place gives the new slot. Old
    // slots 2, 0, 1 therefore yield page numbers 3, 1, 2.
    scene->ReorderPages({ 0, 0, 0 }, { 2, 0, 1 }, 3);
    EXPECT_EQ(P(0, 0).pageNumber, 3);
    EXPECT_EQ(P(0, 1).pageNumber, 1);
    EXPECT_EQ(P(0, 2).pageNumber, 2);
    scene->ReorderPages({ 0, 0 }, { 1, -1 }, 2); // an empty entry changes nothing
    EXPECT_EQ(P(0, 0).pageNumber, 3);
    scene->ReorderPages({ 0, 9 }, { 7, 0 }, 2); // unknown pages and sheets are passed over
    EXPECT_EQ(P(0, 0).pageNumber, 3);
}

TEST_F(SceneTest, PageRecordHelpers)
{
    AddPage(0, 5, 6, 50, 50);
    // The width of 2 is below the minimum and is raised to 5; the height of 80 is taken as given.
    // The page's present x also becomes its start position.
    scene->SetPageSize(0, 0, 2, 80);
    EXPECT_FLOAT_EQ(P(0, 0).image.sourceWidth, 5);
    EXPECT_FLOAT_EQ(P(0, 0).height, 80);
    EXPECT_FLOAT_EQ(P(0, 0).startX, 5);
    scene->SetPageSize(0, 4, 10, 10); // no such page

    // The second page is added before the reference to it is taken, and it has a job and page
    // number that differ from the first, so a copied identity would show.
    AddPage(0, 0, 0, 10, 10, 3, 4);
    LayoutPage& target = P(0, 1);
    P(0, 0).rotation = 90;
    P(0, 0).cropLeft = 3;
    P(0, 0).strip1.shown = 1;
    scene->CopyPageSettings(P(0, 0), target);
    EXPECT_FLOAT_EQ(target.rotation, 90);
    EXPECT_FLOAT_EQ(target.cropLeft, 3);
    EXPECT_EQ(target.jobId, 3); // the identity stays
    scene->ClearControlStrips(target);
    EXPECT_EQ(target.strip1.shown, 0);

    struct Case {
        float angle, normalized;
    };
    // Angles go to the nearest quarter turn with halves upwards: 44 falls to 0 and 45 rises to 90.
    // 350 would round to 360, which wraps to 0.
    const Case cases[] = { { 44, 0 }, { 45, 90 }, { 350, 0 }, { 180, 180 }, { 269, 270 } };
    for (const Case& c : cases) {
        target.rotation = c.angle;
        scene->NormalizeRotation(target);
        EXPECT_FLOAT_EQ(target.rotation, c.normalized) << c.angle;
    }
    // Negative angles are brought into the range from 0: -90 is stored as 270.
    scene->SetRotationAngle(target, -90);
    EXPECT_FLOAT_EQ(target.rotation, 270);
    scene->SetRotationMode(target, 2);
    EXPECT_FLOAT_EQ(target.rotation, 180);
}

TEST_F(SceneTest, LookupsLimitedToASheetIgnoreTheOthers)
{
    AddPage(0, 0, 0, 50, 50, 7, 1, 1);
    AddPage(1, 5, 6, 70, 50, 7, 1, 0);
    AddPage(1, 0, 0, 50, 50, 7, 1, 2);
    AddPage(1, 0, 0, 50, 50, 7, 1, 3);
    const struct {
        int sheet;
        // The sheets hold one and two clones of the same page, giving 3 over all sheets. Only -1
        // means all: -2 is treated like any sheet that does not exist and counts 0.
        int copies;
    } cases[] = { { -1, 3 }, { 0, 1 }, { 1, 2 }, { 2, 0 }, { -2, 0 }, { 9, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(scene->CountPageCopies(7, 1, c.sheet), c.copies) << "sheet " << c.sheet;

    PageSelectionProperties record;
    // Copy number 0 asks for the job page itself, so its clone on sheet 0 does not satisfy the
    // search there.
    EXPECT_TRUE(scene->FindPageGeometry(7, record, 1, 0, 1));
    EXPECT_EQ(record.sheet, 1);
    EXPECT_EQ(record.pageIndex, 0);
    EXPECT_FALSE(scene->FindPageGeometry(7, record, 1, 0, 0)); // the job page is on the other sheet
    EXPECT_FALSE(scene->FindPageGeometry(7, record, 1, 0, 2));
    EXPECT_FALSE(scene->FindPageGeometry(7, record, 1, 0, -3));
}
