// One table over every numbered command and value code: the change-flag word it leaves and whether it marks
// the layout modified. Every row starts from the same nesting layout with a selection, a filled clipboard and
// partition objects, and with a marker bit in the flag word, so that "set" and "add" can be told apart.
#include "SceneFixture.h"

#include "preview/LayoutGeometry.h"

namespace {

constexpr int kMarker = 0x10000; // a bit no operation uses
constexpr int kUnchanged = -1; // the word keeps the marker and nothing else

struct Row {
    int code;
    bool value; // a value command (SetValue) rather than a command
    int flags; // the whole word afterwards: kUnchanged, or the expected word (the marker included for "add")
    bool modified;
    bool cropMode = false; // interactive cropping under way before the code runs
    float number = 1.0f; // the value of a value command
};

Row Set(int code, int flags, bool modified)
{
    return Row { code, false, flags, modified };
}
Row Add(int code, int flags, bool modified)
{
    return Row { code, false, kMarker | flags, modified };
}
Row Keep(int code, bool modified)
{
    return Row { code, false, kUnchanged, modified };
}
Row SetV(int code, int flags, bool modified, float number = 1.0f)
{
    return Row { code, true, flags, modified, false, number };
}
Row AddV(int code, int flags, bool modified, float number = 1.0f)
{
    return Row { code, true, kMarker | flags, modified, false, number };
}
Row KeepV(int code, bool modified, float number = 1.0f)
{
    return Row { code, true, kUnchanged, modified, false, number };
}

std::vector<Row> CommandRows()
{
    std::vector<Row> rows;
    for (int code = 100; code <= 103; ++code)
        rows.push_back(Set(code, 0x0001, false));
    for (int code : { 110, 111, 118, 119 })
        rows.push_back(Add(code, 0x2000, false)); // the zoom about the selection tells the page controls
    rows.push_back(Add(112, 0x2800, false));
    rows.push_back(Set(113, 0x2800, false));
    rows.push_back(Set(114, 0x2800, false));
    rows.push_back(Keep(115, false));
    rows.push_back(Keep(116, false));
    for (int code = 130; code <= 132; ++code)
        rows.push_back(Set(code, 0x0001, false));
    for (int code : { 152, 160, 161 })
        rows.push_back(Set(code, 0x0001, true));
    for (int code = 170; code <= 180; ++code)
        rows.push_back(Keep(code, false));
    for (int code : { 190, 191, 192, 200 })
        rows.push_back(Keep(code, false));
    for (int code = 210; code <= 218; ++code)
        rows.push_back(Keep(code, false));
    rows.push_back(Set(500, 0x0181, true));
    rows.push_back(Set(501, 0x0181, true));
    rows.push_back(Set(510, 0x0101, false));
    rows.push_back(Add(511, 0x0101, false));
    for (int code = 512; code <= 514; ++code)
        rows.push_back(Set(code, 0x0001, false));
    rows.push_back(Set(515, 0x1081, true));
    rows.push_back(Set(516, 0x1000, false));
    rows.push_back(Set(517, 0x0081, true));
    rows.push_back(Set(520, 0x0081, true));
    for (int code = 522; code <= 525; ++code)
        rows.push_back(Keep(code, true));
    for (int code : { 530, 531, 540, 541, 542 })
        rows.push_back(Set(code, 0x0001, true));
    for (int code = 550; code <= 553; ++code)
        rows.push_back(Keep(code, true));
    rows.push_back(Set(560, 0x2102, true));
    rows.push_back(Set(561, 0x2102, true));
    rows.push_back(Set(562, 0x2182, true));
    rows.push_back(Set(563, 0x2182, true));
    for (int code = 564; code <= 569; ++code)
        rows.push_back(Set(code, 0x0800, false));
    for (int code : { 570, 571, 574 })
        rows.push_back(Set(code, 0x2006, true));
    for (int code : { 572, 573, 575 })
        rows.push_back(Set(code, 0x2086, true));
    for (int code : { 580, 581, 582 })
        rows.push_back(Set(code, 0x2006, true));
    rows.push_back(Set(583, 0x2086, true));
    rows.push_back(Set(584, 0x2086, true));
    rows.push_back(Set(585, 0x0086, true));
    for (int code : { 600, 601, 602 })
        rows.push_back(Set(code, 0x218e, true));
    rows.push_back(Set(604, 0x0100, true));
    for (int code = 610; code <= 613; ++code)
        rows.push_back(Set(code, 0x219c, true));
    rows.push_back(Set(614, 0x21bc, true));
    rows.push_back(Set(620, 0x0100, true));
    rows.push_back(Set(622, 0x0100, true));
    rows.push_back(Set(630, 0x218c, true));
    rows.push_back(Set(631, 0x61b7, true));
    rows.push_back(Set(632, 0x21ac, true));
    rows.push_back(Set(633, 0x21bf, true));
    rows.push_back(Set(634, 0x219e, true));
    for (int code : { 635, 636, 637, 645, 646, 647 })
        rows.push_back(Add(code, 0x2100, true));
    rows.push_back(Set(640, 0x0100, true));
    for (int code : { 660, 661 })
        rows.push_back(Set(code, 0x0084, false));
    for (int code : { 665, 666 })
        rows.push_back(Set(code, 0x0080, false));
    for (int code = 670; code <= 678; ++code)
        rows.push_back(Set(code, 0x0084, false));
    for (int code = 680; code <= 698; ++code)
        if (code % 5 != 4)
            rows.push_back(Set(code, 0x0001, true));
    rows.push_back(Set(700, 0x218e, true));
    for (int code = 701; code <= 709; ++code)
        rows.push_back(Set(code, 0x218c, true));
    rows.push_back(Set(710, 0x218e, true));
    rows.push_back(Set(711, 0x218e, true));
    rows.push_back(Set(749, 0x0081, true));
    rows.push_back(Keep(771, true));
    rows.push_back(Keep(773, true)); // the parallel cut line is added: an object edit
    rows.push_back(Keep(774, false)); // too few lines to delete one
    rows.push_back(Keep(775, true));
    rows.push_back(Keep(776, true));
    rows.push_back(Keep(777, true));
    Row apply = Add(790, 0x6196, true);
    apply.cropMode = true;
    rows.push_back(apply);
    Row cancel = Add(791, 0x6000 | 0x2096, false);
    cancel.cropMode = true;
    rows.push_back(cancel);
    for (int code : { 0, 99, 518, 521, 999, 6100 })
        rows.push_back(Keep(code, false));
    return rows;
}

std::vector<Row> ValueRows()
{
    std::vector<Row> rows;
    rows.push_back(KeepV(117, false, 2.0f));
    rows.push_back(SetV(604, 0x100, true));
    rows.push_back(SetV(620, 0x2100, true));
    rows.push_back(SetV(622, 0x2100, true));
    rows.push_back(KeepV(621, true));
    rows.push_back(KeepV(623, true));
    rows.push_back(SetV(640, 0x2100, true));
    rows.push_back(KeepV(641, true));
    rows.push_back(SetV(650, 0x84, false));
    for (int code : { 651, 652, 653, 656, 657 })
        rows.push_back(SetV(code, 0x184, false));
    rows.push_back(SetV(679, 0x84, false, 7));
    rows.push_back(SetV(718, 0x2184, true, 80));
    rows.push_back(SetV(719, 0x218c, true, 80));
    rows.push_back(SetV(720, 0x218c, true, 1.5f));
    rows.push_back(SetV(721, 0x218c, true, 1.5f));
    rows.push_back(SetV(722, 0x18c, true, 120));
    rows.push_back(SetV(723, 0x18c, true, 120));
    rows.push_back(SetV(724, 0x2100, true, 12));
    rows.push_back(SetV(725, 0x2180, true, 12));
    for (int code = 726; code <= 729; ++code)
        rows.push_back(SetV(code, 0x184, true, 2));
    for (int code = 730; code <= 734; ++code)
        rows.push_back(SetV(code, 0x180, true, 2));
    for (int code = 780; code <= 783; ++code)
        rows.push_back(AddV(code, 0x2180, true, 4));
    rows.push_back(SetV(800, 0x80, false));
    for (int code : { 801, 802, 803, 806, 807 })
        rows.push_back(SetV(code, 0x84, false));
    for (int code : { 654, 658, 735, 999 })
        rows.push_back(KeepV(code, false));
    return rows;
}

} // namespace

class CommandTableTest : public SceneTest {
protected:
    // A nesting layout of two sheets: on sheet 0 a selected job page, a selected clone of it, an unselected
    // page and a selected locked page; on sheet 1 a selected page. The clipboard holds a copy, and there are
    // a selected rectangle and a selected cut line.
    void BuildLayout(bool cropMode)
    {
        MakeScene(810, 610);
        scene->SetLayoutKind(true, false, false);
        AddPage(0, 10, 10, 60, 40, 1, 1, 0, 16);
        AddPage(0, 90, 10, 60, 40, 1, 1, 1, 16);
        AddPage(0, 10, 120, 60, 40, 2, 1, 0, 16);
        AddPage(0, 90, 120, 60, 40, 3, 1, 0, 16);
        AddPage(1, 10, 10, 60, 40, 4, 1, 0, 16);
        Select(0, { 0, 1, 3 });
        Select(1, { 0 });
        P(0, 3).locked = 1;
        Run(516, 0);
        RectObject rect { 0, 0, 297, 420, 1, 0, 1 };
        AddRectObject(&scene->rectObjects, rect);
        LineObject line;
        line.horizontal = 1;
        line.position = 100;
        line.start = 0;
        line.end = 297;
        line.selected = 1;
        AddLineObject(&scene->lineObjects, line);
        scene->mouseX = 300;
        scene->mouseY = 200;
        if (cropMode) {
            scene->cropMode = 1;
            scene->ApplyCropRect(0, 0, 5, 0, 2, true);
        }
        scene->SetCurrentSheet(0);
        scene->changeFlags = kMarker;
        scene->layoutModified = 0;
        scene->viewDirty = 0;
        scene->lastCommand = -1;
    }

    void Check(const Row& row)
    {
        BuildLayout(row.cropMode);
        if (row.value)
            scene->SetValue(row.code, row.number, 0, -1, -1);
        else
            Run(row.code, 0);
        const int expected = row.flags == kUnchanged ? kMarker : row.flags;
        EXPECT_EQ(scene->changeFlags, expected) << (row.value ? "value " : "command ") << row.code << std::hex
                                                << " flags 0x" << scene->changeFlags << " expected 0x" << expected;
        EXPECT_EQ(scene->layoutModified, row.modified ? 1 : 0) << row.code;
        EXPECT_EQ(scene->lastCommand, row.code);
        EXPECT_EQ(scene->viewDirty, 1) << row.code;
    }
};

TEST_F(CommandTableTest, EveryCommandCode)
{
    for (const Row& row : CommandRows())
        Check(row);
}

TEST_F(CommandTableTest, EveryValueCode)
{
    for (const Row& row : ValueRows())
        Check(row);
}

TEST_F(SceneTest, WithoutASheetACommandChangesNothing)
{
    scene->viewDirty = 0;
    Run(510);
    EXPECT_EQ(scene->lastCommand, -1);
    EXPECT_EQ(scene->viewDirty, 0);
    EXPECT_EQ(scene->changeFlags, 0);
}

TEST_F(SceneTest, CommandSheetAndPointAreNormalised)
{
    AddPage(0, 10, 10, 20, 20, 1, 1);
    AddPage(1, 10, 10, 20, 20, 2, 1);
    scene->SetCurrentSheet(1);
    Run(512, 7); // sheet 7 of 2: the current sheet
    EXPECT_EQ(P(1, 0).selected, 1);
    EXPECT_EQ(P(0, 0).selected, 0);

    // (-1, 5) is a point of its own; only (-1, -1) means the pointer.
    scene->mouseX = 400;
    scene->mouseY = 300;
    scene->lineObjects = LineObjectList {};
    SceneCommand cmd;
    cmd.code = 999;
    cmd.x = -1;
    cmd.y = 5;
    scene->ExecuteCommand(cmd);
    EXPECT_EQ(scene->lastCommand, 999);
}

TEST_F(SceneTest, SelectAllCoversEverySheetOnlyInNestingLayouts)
{
    AddPage(0, 10, 10, 20, 20, 1, 1);
    AddPage(1, 10, 10, 20, 20, 2, 1);
    AddPage(1, 40, 10, 20, 20, 2, 2);
    P(1, 1).selectable = 0;
    P(0, 0).selected = 1;
    scene->SetCurrentSheet(1);
    Run(510);
    EXPECT_EQ(P(0, 0).selected, 0); // cleared everywhere first
    EXPECT_EQ(P(1, 0).selected, 1);
    EXPECT_EQ(P(1, 1).selected, 0);
    scene->SetLayoutKind(true, false, false);
    Run(510);
    EXPECT_EQ(P(0, 0).selected, 1);
}

TEST_F(SceneTest, PageBelowAndAbove)
{
    for (int i = 0; i < 5; ++i)
        AddPage(0, 10, 10, 20, 20, 1, i + 1);
    Select(0, { 2, 4 });
    Run(513);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(P(0, i).selected, i == 1 ? 1 : 0);
    Run(514);
    EXPECT_EQ(P(0, 2).selected, 1);
    scene->DeselectAll();
    Select(0, { 0, 3 });
    scene->changeFlags = 0;
    Run(513); // the bottom page is selected: only the flags
    EXPECT_EQ(P(0, 3).selected, 1);
    EXPECT_EQ(scene->changeFlags, SceneChangeSelection);
    scene->SetLayoutKind(false, true, false);
    scene->changeFlags = 0;
    Run(514); // nothing at all in step-and-repeat layouts
    EXPECT_EQ(scene->changeFlags, 0);
}

TEST_F(SceneTest, SheetCommandsOnlyInNestingLayouts)
{
    AddPage(0, 10, 10, 20, 20, 1, 1);
    AddPage(1, 10, 10, 20, 20, 2, 1);
    Run(152);
    EXPECT_EQ(scene->sheetCount, 2);
    scene->SetLayoutKind(true, false, false);
    Run(152);
    EXPECT_EQ(scene->sheetCount, 3);
    EXPECT_EQ(scene->currentSheet, 1);
    Run(160);
    EXPECT_EQ(scene->sheetCount, 2);
    Run(160);
    Run(160); // the last sheet stays
    EXPECT_EQ(scene->sheetCount, 1);
    Run(161);
    EXPECT_EQ(scene->sheetCount, 0);
}

TEST_F(SceneTest, StripAndCropMarkCommandsReachEveryPage)
{
    AddPage(0, 10, 10, 20, 20, 1, 1);
    AddPage(1, 10, 10, 20, 20, 2, 1);
    P(1, 0).footer.fixedHeight = 9;
    scene->activeStrip = 1;
    Run(661);
    EXPECT_EQ(P(1, 0).strip1.shown, 1);
    EXPECT_EQ(P(1, 0).strip2.shown, 0);
    EXPECT_FLOAT_EQ(P(1, 0).footer.fixedHeight, 0);
    EXPECT_FLOAT_EQ(P(1, 0).height, 20 + 35);
    scene->activeStrip = 2;
    Run(666);
    EXPECT_EQ(scene->sheetStrip2.shown, 1);
    Run(677);
    EXPECT_EQ(P(0, 0).cropMarks.type, 7);
    EXPECT_FLOAT_EQ(P(0, 0).width, 20 + 2 * 11);
}

TEST_F(SceneTest, VisualAidCommandsToggle)
{
    AddPage(0, 10, 10, 20, 20);
    Run(178);
    EXPECT_EQ(scene->showRulers, 0);
    EXPECT_EQ(scene->showGuides, 0);
    EXPECT_EQ(scene->showCollectionInfo, 0);
    Run(170);
    EXPECT_EQ(scene->showRulers, 1);
    Run(177);
    EXPECT_EQ(scene->showPageFrame, 1);
    Run(215);
    EXPECT_EQ(scene->gridSpacingCode, 5);
    scene->guideCount = 3;
    Run(180);
    EXPECT_EQ(scene->guideCount, 0);
    Run(191);
    EXPECT_EQ(scene->snapToGrid, 1);
    Run(115);
    EXPECT_EQ(scene->animate, 1);
}

TEST_F(SceneTest, SmoothingSwitchChangesFiltersWithoutUploads)
{
    AddPage(0, 10, 10, 20, 20, 1, 1, 0, 16);
    const unsigned texture = P(0, 0).image.TextureName();
    ASSERT_TRUE(gl->textures.at(texture).smooth);
    Run(116);
    EXPECT_FALSE(gl->textures.at(texture).smooth);
    Run(116);
    EXPECT_TRUE(gl->textures.at(texture).smooth);
    EXPECT_EQ(gl->textures.at(texture).uploads, 1);
    EXPECT_EQ(gl->filterChanges, 2);
}

TEST_F(SceneTest, LockAndUnlock)
{
    AddPage(0, 10, 10, 20, 20, 1, 1);
    AddPage(0, 10, 10, 20, 20, 1, 2);
    Select(0, { 0 });
    Run(522);
    EXPECT_EQ(P(0, 0).locked, 1);
    EXPECT_EQ(P(0, 1).locked, 0);
    Run(524);
    EXPECT_EQ(P(0, 1).locked, 1);
    Run(523);
    EXPECT_EQ(P(0, 0).locked, 0);
    Run(525);
    EXPECT_EQ(P(0, 1).locked, 0);
}

TEST_F(SceneTest, ValueCommandsOnRangesAndLockedPages)
{
    AddPage(0, 10, 10, 40, 20, 1, 1);
    AddPage(0, 60, 10, 40, 20, 1, 2);
    AddPage(1, 10, 10, 40, 20, 2, 1);
    P(0, 1).locked = 1;
    scene->SetValue(621, 1, 0, -1, -1); // unlocked pages of every sheet, selected or not
    EXPECT_EQ(P(0, 0).mirrorH, 1);
    EXPECT_EQ(P(0, 1).mirrorH, 0);
    EXPECT_EQ(P(1, 0).mirrorH, 1);

    P(0, 0).footer.fixedHeight = 7;
    P(1, 0).footer.fixedHeight = 7;
    scene->SetValue(656, 20, 0, -1, -1);
    EXPECT_FLOAT_EQ(P(0, 0).footer.fixedHeight, 7);
    EXPECT_EQ(P(1, 0).footer.fontSize, 20);
    scene->SetValue(650, 1, 0, -1, -1);
    EXPECT_FLOAT_EQ(P(0, 0).footer.fixedHeight, 0);
    EXPECT_FLOAT_EQ(P(1, 0).footer.fixedHeight, 0);

    Select(0, { 0 });
    scene->SetValue(718, 0, 0, -1, -1);
    EXPECT_FLOAT_EQ(P(0, 0).image.width, 0.01f);
    EXPECT_EQ(P(0, 0).scaleMode, ScaleModeAbsolute);
}

TEST_F(SceneTest, PositionValuesMeasureFromTheSelectionsAnchor)
{
    scene->SetMedia(297, 420, false, true, false, true, 8, 6, 4, 9);
    AddPage(0, 30, 40, 50, 20);
    Select(0, { 0 });
    scene->SetValue(724, -1000000, 0, -1, -1);
    EXPECT_FLOAT_EQ(P(0, 0).x, 8); // the left margin
    scene->SetValue(724, -999999, 0, -1, -1);
    EXPECT_FLOAT_EQ(P(0, 0).x, -999999);
    P(0, 0).alignment = PageAlignBottomLeft;
    scene->SetValue(725, 10, 0, -1, -1);
    EXPECT_NEAR(P(0, 0).y + P(0, 0).height, 420 - 10.001f, 1e-3);
    EXPECT_FLOAT_EQ(P(0, 0).homeY, 10);
    scene->SetValue(725, -1000000, 0, -1, -1);
    EXPECT_NEAR(P(0, 0).y + P(0, 0).height, 420 - 9.001f, 1e-3);
    EXPECT_FLOAT_EQ(P(0, 0).homeY, 9); // the margin the move used
}

TEST_F(SceneTest, CropMarkTypeRefitsFittedPages)
{
    AddPage(0, 0, 0, 100, 50);
    Select(0, { 0 });
    Run(601); // fit to the width
    ASSERT_FLOAT_EQ(P(0, 0).width, 297);
    scene->SetValue(679, 7, 0, -1, -1); // 11 mm of crop-mark room on each side
    EXPECT_FLOAT_EQ(P(0, 0).width, 297);
    EXPECT_FLOAT_EQ(P(0, 0).image.width, 297 - 22);
}

TEST_F(SceneTest, ScaleFactorValuesSetTheRealScale)
{
    AddPage(0, 0, 0, 100, 50);
    Select(0, { 0 });
    P(0, 0).rotation = 90;
    scene->SetValue(720, 2, 0, -1, -1); // across the sheet: the page's own height when turned
    EXPECT_FLOAT_EQ(scene->ScaleY(P(0, 0)), 2);
    EXPECT_FLOAT_EQ(scene->ScaleX(P(0, 0)), 1);
    scene->SetValue(719, 150, 0, -1, -1); // down the sheet: the page's own width when turned
    EXPECT_FLOAT_EQ(P(0, 0).image.width, 150);
    EXPECT_FLOAT_EQ(P(0, 0).height, 150);
}

// Long random sequences of commands and values on random layouts: every record and index stays consistent and
// nothing reads or frees what it must not (the sanitizer build watches the memory).
TEST_F(SceneTest, RandomCommandSequencesKeepTheSceneConsistent)
{
    std::vector<int> codes;
    for (const Row& row : CommandRows())
        if (row.code != 100 && row.code != 101 && row.code != 102 && row.code != 103)
            codes.push_back(row.code);
    const std::vector<Row> values = ValueRows();
    unsigned seed = 12345;
    const auto next = [&seed](unsigned range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (int round = 0; round < 12; ++round) {
        MakeScene(810, 610);
        scene->SetLayoutKind(round % 3 == 0, round % 5 == 1, false);
        if (round % 4 == 3)
            scene->SetMedia(600, 0, true, true, false, true, 5, 5, 5, 0);
        const int sheets = 1 + static_cast<int>(next(4));
        for (int s = 0; s < sheets; ++s)
            for (int i = 0, n = 1 + static_cast<int>(next(6)); i < n; ++i)
                AddPage(s, static_cast<float>(next(250)), static_cast<float>(next(350)), 10.0f + next(120),
                    10.0f + next(120), 1 + static_cast<int>(next(3)), 1 + static_cast<int>(next(2)),
                    static_cast<int>(next(2)), next(2) ? 16 : 0);
        for (int step = 0; step < 300 && scene->sheetCount > 0; ++step) {
            const int sheet = static_cast<int>(next(static_cast<unsigned>(scene->sheetCount)));
            LayoutSheet& current = scene->sheets[static_cast<size_t>(sheet)];
            if (current.pageCount > 0) {
                LayoutPage& p = current.pages[next(static_cast<unsigned>(current.pageCount))];
                p.selected = next(3) != 0;
                p.locked = next(6) == 0;
                p.rotation = static_cast<float>(90 * next(4));
            }
            scene->shiftDown = next(4) == 0;
            scene->cropMode = next(8) == 0;
            if (next(3) == 0) {
                const Row& row = values[next(static_cast<unsigned>(values.size()))];
                scene->SetValue(row.code, static_cast<float>(next(200)) - 20.0f, sheet, -1, -1);
            } else {
                Run(codes[next(static_cast<unsigned>(codes.size()))], sheet);
            }
            if (next(20) == 0)
                scene->SetPagesPerSheet(static_cast<int>(next(4)));
            if (next(25) == 0)
                scene->MergeSheetsOnRoll();
            ASSERT_GE(scene->sheetCount, 0);
            ASSERT_LE(scene->sheetCount, scene->sheetCapacity);
            ASSERT_TRUE(scene->sheetCount == 0 || scene->currentSheet < scene->sheetCount);
            for (int s = 0; s < scene->sheetCount; ++s) {
                const LayoutSheet& check = scene->sheets[static_cast<size_t>(s)];
                ASSERT_LE(check.pageCount, check.pageCapacity);
                ASSERT_EQ(static_cast<int>(check.pages.size()), check.pageCapacity);
                for (int i = 0; i < check.pageCount; ++i) {
                    const unsigned texture = check.pages[static_cast<size_t>(i)].image.TextureName();
                    ASSERT_TRUE(texture == 0 || gl->IsLive(texture)); // nothing drawn from a deleted texture
                }
            }
        }
    }
}
