// Which pages a command reaches. Every row runs on a layout of three sheets with the same five pages each
// (three working pages, a selected locked page and an unselected page), addressed at the middle sheet, once as
// a nesting layout and once as a single-job layout. Afterwards no page outside the row's reach may differ from
// before, and every sheet in reach must show a change on one of its reached pages.
#include "SceneFixture.h"
#include "SceneTestAccess.h"

#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kSheets = 3;
constexpr int kAddressed = 1;
// These indexes are the order in which BuildLayout adds the pages, and its ASSERT_EQ calls hold
// AddPage to them. Reordering those calls without changing the constants stops each run in the
// build step.
constexpr int kWorkingA = 0, kLocked = 1, kUnselected = 2, kWorkingB = 3, kWorkingC = 4;

enum class Reach {
    CommandSheets, // working pages of the addressed sheet; of every sheet in nesting layouts
    AddressedSheet, // working pages of the addressed sheet only
    EveryWorking, // working pages of every sheet
    EveryUnlocked, // unlocked pages of every sheet, selected or not
    EveryPage, // every page of every sheet
};

// A row built without a number carries 1.0f, which Check passes on only for a value command. With
// cropMode set, BuildLayout prepares a pending crop before the first snapshot, so that the command
// has something to apply.
struct ReachRow {
    int code;
    bool value; // a value command (SetValue) rather than a command
    Reach reach;
    float number = 1.0f;
    bool cropMode = false;
};

// The settings a command may change, side by side.
std::vector<double> Fingerprint(const LayoutPage& p)
{
    // Everything becomes a double so that two pages can be compared as whole vectors; the integer
    // settings need their casts because a braced list rejects narrowing conversions. The animation
    // kind and the pending values count too, so a page that merely starts an animation is seen as
    // changed. A new page setting goes unnoticed by this test until it is added here.
    return { p.x, p.y, p.width, p.height, p.homeX, p.homeY, p.image.width, p.image.height, p.cropLeft, p.cropTop,
        p.cropRight, p.cropBottom, p.pendingX, p.pendingY, p.pendingWidth, p.pendingHeight, p.pendingCropLeft,
        p.pendingCropTop, p.rotation, p.savedRotation, static_cast<double>(p.mirrorH), static_cast<double>(p.mirrorV),
        static_cast<double>(p.invert), static_cast<double>(p.keepProportion), static_cast<double>(p.scaleMode),
        static_cast<double>(p.alignment), static_cast<double>(p.minimizeMedia), static_cast<double>(p.animKind),
        static_cast<double>(p.cropMarks.type), p.cropMarks.gap, p.cropMarks.lineWidth, p.cropMarks.length,
        p.cropMarks.bleed, static_cast<double>(p.footer.type), static_cast<double>(p.footer.extraValue),
        static_cast<double>(p.footer.showFileName), static_cast<double>(p.footer.fontSize), p.footer.jobToFooterGap,
        static_cast<double>(p.strip1.shown), static_cast<double>(p.strip2.shown), static_cast<double>(p.selected),
        static_cast<double>(p.locked) };
}

std::vector<ReachRow> Rows()
{
    std::vector<ReachRow> rows;
    const auto command = [&rows](std::initializer_list<int> codes, Reach reach) {
        for (int code : codes)
            rows.push_back(ReachRow { code, false, reach });
    };
    const auto value = [&rows](std::initializer_list<int> codes, Reach reach, float number) {
        for (int code : codes)
            rows.push_back(ReachRow { code, true, reach, number });
    };
    command(
        { SceneCmdNudgeLeft, SceneCmdNudgeRight, SceneCmdNudgeUp, SceneCmdNudgeDown, SceneCmdFitToMedia,
            SceneCmdFitToWidth, SceneCmdFitToHeight, SceneCmdToggleKeepProportion, SceneCmdRotate90, SceneCmdRotate180,
            SceneCmdRotate270, SceneCmdMinimalMedia, SceneCmdMirrorHorizontally, SceneCmdMirrorVertically },
        Reach::CommandSheets);
    command({ SceneCmdSourceSize, SceneCmdRemoveCrop, SceneCmdResetKeepingCrop, SceneCmdResetPage,
                SceneCmdSheetAlignTop, SceneCmdSheetAlignMiddle, SceneCmdSheetAlignBottom, SceneCmdSheetAlignLeft,
                SceneCmdSheetAlignCentre, SceneCmdSheetAlignRight },
        Reach::CommandSheets);
    command({ SceneCmdNoScaling, SceneCmdScale10, SceneCmdScale100, SceneCmdScale500, SceneCmdReapplyScaleFactors,
                SceneCmdReapplyAbsoluteSize },
        Reach::CommandSheets);
    command(
        { SceneCmdAlignLeft, SceneCmdAlignRight, SceneCmdAlignTop, SceneCmdAlignBottom, SceneCmdAlignCentresAcross,
            SceneCmdAlignCentresDown, SceneCmdDistributeLeft, SceneCmdDistributeCentresAcross, SceneCmdDistributeRight,
            SceneCmdDistributeTop, SceneCmdDistributeCentresDown, SceneCmdDistributeBottom },
        Reach::AddressedSheet);
    command({ SceneCmdToggleInvert }, Reach::EveryWorking);
    command({ SceneCmdShowStripOnPages, SceneCmdCropMarkTypeFirst + 5 }, Reach::EveryPage);
    // Working page A already has keepProportion 0 from BuildLayout, so the change that Check wants
    // to see on each sheet is left to the other working pages.
    value({ SceneValKeepProportion }, Reach::CommandSheets, 0);
    value({ SceneValMirrorHorizontally, SceneValMirrorVertically }, Reach::CommandSheets, 1);
    value({ SceneValWidth, SceneValHeight }, Reach::CommandSheets, 80);
    value({ SceneValScaleAcross, SceneValScaleDown }, Reach::CommandSheets, 1.5f);
    value({ SceneValFitWidth, SceneValFitHeight }, Reach::CommandSheets, 120);
    value({ SceneValCropLeft, SceneValCropRight, SceneValCropTop, SceneValCropBottom }, Reach::CommandSheets, 4);
    value({ SceneValPositionX, SceneValPositionY }, Reach::AddressedSheet, 12);
    value({ SceneValInvert }, Reach::EveryWorking, 1);
    value({ SceneValMirrorHorizontallyAll, SceneValMirrorVerticallyAll, SceneValInvertAll }, Reach::EveryUnlocked, 1);
    value({ SceneValFooterType, SceneValFooterExtraValue, SceneValFooterFontSize, SceneValFooterGap,
              SceneValCropMarkType },
        Reach::EveryPage, 7);
    value({ SceneValFooterShowFileName }, Reach::EveryPage, 0);
    value({ SceneValCropMarkGap, SceneValCropMarkLineWidth, SceneValCropMarkLength, SceneValCropMarkBleed },
        Reach::EveryPage, 2);
    // This row is built by hand because the two helpers above leave cropMode false. Its reach is
    // the addressed sheet even in a nesting layout.
    ReachRow apply { SceneCmdApplyCropping, false, Reach::AddressedSheet };
    apply.cropMode = true;
    rows.push_back(apply);
    return rows;
}

// The layout kind matters for CommandSheets alone: page 3 of sheet 0 is reached in a nesting
// layout but not in a single-job layout, while page 3 of sheet 1 is reached in both. The locked
// page is selected yet not a working page, so only EveryPage includes it.
bool Reaches(Reach reach, bool nesting, int sheet, int page)
{
    const bool working = page == kWorkingA || page == kWorkingB || page == kWorkingC;
    switch (reach) {
    case Reach::CommandSheets:
        return working && (nesting || sheet == kAddressed);
    case Reach::AddressedSheet:
        return working && sheet == kAddressed;
    case Reach::EveryWorking:
        return working;
    case Reach::EveryUnlocked:
        return page != kLocked;
    default:
        return true;
    }
}

} // namespace

class PageReachTest : public SceneTest {
protected:
    // An ASSERT leaves only this function, not its caller, which is why Check asks HasFatalFailure
    // right after the call.
    void BuildLayout(bool nesting, bool cropMode)
    {
        MakeScene(810, 610);
        scene->SetLayoutKind(nesting, false, false);
        for (int s = 0; s < kSheets; ++s) {
            ASSERT_EQ(AddPage(s, 37, 51, 60, 40, 10 + s, 1), kWorkingA);
            ASSERT_EQ(AddPage(s, 150, 60, 50, 30, 10 + s, 2), kLocked);
            ASSERT_EQ(AddPage(s, 30, 200, 40, 40, 10 + s, 3), kUnselected);
            // The three working pages have left edges 37, 120 and 60 and tops 51, 160 and 140.
            // They are neither aligned nor evenly spaced, so the align and distribute rows have a
            // page to move. Tidier numbers could make such a row fail for lack of any change.
            ASSERT_EQ(AddPage(s, 120, 160, 50, 30, 10 + s, 4), kWorkingB);
            ASSERT_EQ(AddPage(s, 60, 140, 30, 20, 10 + s, 5), kWorkingC);
            Select(s, { kWorkingA, kLocked, kWorkingB, kWorkingC });
            P(s, kLocked).locked = 1;
            P(s, kWorkingA).keepProportion = 0; // so that a reset has work to do
            P(s, kWorkingB).cropLeft = 2; // so that removing the crop and resetting have work to do
            // The picture gives up the same 2 mm that the crop takes, so its scale stays as it
            // was; the frame is then recomputed from the new picture size.
            P(s, kWorkingB).image.width -= 2;
            scene->UpdatePageFrame(P(s, kWorkingB));
        }
        scene->SetCurrentSheet(kAddressed);
        // In crop mode the rectangle lands in the pending crop values, here 5 on the left side.
        // This happens after the addressed sheet has become current and before the snapshot is
        // taken.
        if (cropMode) {
            SceneTestAccess::CropMode(*scene) = 1;
            scene->ApplyCropRect(0, 0, 5, 0, 2, true);
        }
    }

    // The pages are flattened sheet by sheet, in the same order in which Check counts k.
    std::vector<std::vector<double>> Snapshot() const
    {
        std::vector<std::vector<double>> all;
        for (int s = 0; s < kSheets; ++s)
            for (int i = 0; i < scene->Sheet(s).pageCount; ++i)
                all.push_back(Fingerprint(scene->Page(s, i)));
        return all;
    }

    void Check(const ReachRow& row, bool nesting)
    {
        BuildLayout(nesting, row.cropMode);
        if (HasFatalFailure())
            return;
        const auto before = Snapshot();
        if (row.value)
            scene->SetValue(row.code, row.number, kAddressed, -1, -1);
        else
            Run(row.code, kAddressed);
        const std::string name = std::string(row.value ? "value " : "command ") + std::to_string(row.code)
            + (nesting ? " (nesting)" : " (single job)");
        // The sheet and page counts must be unchanged before the snapshots are compared, since an
        // added or removed page would shift the index or run past the end of the shorter one.
        ASSERT_EQ(scene->SheetCount(), kSheets) << name;
        const auto after = Snapshot();
        ASSERT_EQ(after.size(), before.size()) << name;
        std::set<int> sheetsChanged;
        std::set<int> sheetsInReach;
        size_t k = 0;
        for (int s = 0; s < kSheets; ++s) {
            // k runs on across the sheets and is not reset: with five pages each, page 3 of sheet
            // 2 is entry 13.
            for (int i = 0; i < Count(s); ++i, ++k) {
                const bool reached = Reaches(row.reach, nesting, s, i);
                const bool changed = before[k] != after[k];
                if (reached)
                    sheetsInReach.insert(s);
                if (reached && changed)
                    sheetsChanged.insert(s);
                EXPECT_TRUE(reached || !changed) << name << ": page " << i << " of sheet " << s << " changed";
            }
        }
        // One changed page per sheet is enough, because a command may rightly leave a reached page
        // alone: aligning left keeps the page at 37, which already holds the outermost edge. For
        // CommandSheets the expected set is 0, 1, 2 in a nesting layout and just 1 otherwise.
        EXPECT_EQ(sheetsChanged, sheetsInReach) << name << ": a sheet in reach kept all its pages as they were";
    }
};

TEST_F(PageReachTest, CommandsReachTheirPagesAndNoOthers)
{
    // Each combination gets a fresh layout, so no row sees the effects of another. A fatal failure
    // stays recorded for the whole test, so after one the remaining rows return straight after
    // building.
    for (const ReachRow& row : Rows())
        for (bool nesting : { true, false })
            Check(row, nesting);
}
