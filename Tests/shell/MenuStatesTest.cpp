// The enable and check rules of the menus and tools, over the kinds of job selection and preview state.
#include "shell/MenuStates.h"
#include "shell/MenuIds.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Makes the id and state pairs searchable by id; if a list named an id twice, the later entry
// would win. The tests read the map in two ways: [] yields false for an id that is not there,
// while at() throws, so a check through at() also proves that the item is in the list.
std::map<int, bool> AsMap(const ItemStates& states)
{
    std::map<int, bool> map;
    for (const auto& [id, on] : states)
        map[id] = on;
    return map;
}

// Selection kinds as the job list reports them.
struct SelectionKind {
    const char* name;
    JobSelectionState state;
};

// The states are filled by position, so these values have to keep the order in which
// JobSelectionState declares its members: the number of selected rows first, then five flags.
const SelectionKind kNone { "none", { 0, false, false, false, false, true } };
const SelectionKind kOnePlain { "one plain job", { 1, true, false, false, false, true } };
const SelectionKind kTwoPlain { "two plain jobs", { 2, true, false, false, false, true } };
const SelectionKind kMembers { "two members of one collection", { 2, false, true, true, false, true } };
// A collection counts as one selected row however many jobs it holds. It shares the fourth flag
// with kMembers; the third, set only there, tells members from the collection itself.
const SelectionKind kCollection { "one collection", { 1, false, false, true, false, true } };
// Differs from kOnePlain in the fifth flag alone. That turns off the print, preview, export and
// new collection tools, while the file menu and the context menu stay as for a plain job.
const SelectionKind kUnsupported { "one unsupported job", { 1, true, false, false, true, true } };
// Differs from kOnePlain in the last flag alone, and the only expectation that changes with it is
// the new collection tool, which goes off.
const SelectionKind kNoFit { "one job whose spot colours do not fit", { 1, true, false, false, false, false } };

TEST(JobMenuStates, ToolsFileMenuAndContextMenuFollowTheSelectionKind)
{
    using namespace JobCommand;
    // The rows below fill these flags by position, so a flag added or moved here has to be added
    // or moved in every row.
    struct Expected {
        const SelectionKind* kind;
        // tools: delete, print, preview, export, new collection, refresh collection
        bool toolDelete, toolPrint, toolPreview, toolExport, toolNew, toolRefresh;
        // file menu: print, print setup, export, reveal job file
        bool filePrint, fileSetup, fileExport, fileReveal;
        // context menu: import, delete, add to collection, remove, rename
        bool ctxImport, ctxDelete, ctxAdd, ctxRemove, ctxRename;
    };
    // Reveal and the context menu's import show that the count alone does not decide: one plain
    // job has both, but one collection, also a count of 1, has neither. Two plain jobs keep print
    // and export and lose reveal. Rename is on for the collection only, and remove for its members
    // only.
    const Expected cases[] = {
        { &kNone, false, false, false, false, false, false, false, false, false, false, true, false, false, false,
            false },
        { &kOnePlain, true, true, true, true, true, false, true, true, true, true, true, true, false, false, false },
        { &kTwoPlain, true, true, true, true, true, false, true, true, true, false, false, true, false, false, false },
        { &kMembers, true, true, true, true, false, true, true, true, true, false, false, true, true, true, false },
        { &kCollection, true, true, true, true, false, true, true, true, true, false, false, true, true, false, true },
        { &kUnsupported, true, false, false, false, false, false, true, true, true, true, true, true, false, false,
            false },
        { &kNoFit, true, true, true, true, false, false, true, true, true, true, true, true, false, false, false },
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.kind->name);
        const JobMenuStates states = ComputeJobMenuStates(c.kind->state);
        auto tools = AsMap(states.tools);
        auto file = AsMap(states.fileMenu);
        auto context = AsMap(states.contextMenu);
        // Import is expected on for every kind, even with nothing selected. Because [] gives false
        // for an id that is not listed, the false expectations below also hold for an item left
        // out; the items that must be left out are therefore checked with count().
        EXPECT_TRUE(tools[ImportJob]);
        EXPECT_EQ(tools[DeleteJob], c.toolDelete);
        EXPECT_EQ(tools[Print], c.toolPrint);
        EXPECT_EQ(tools[CalculatePreview], c.toolPreview);
        EXPECT_EQ(tools[ExportToTiff], c.toolExport);
        EXPECT_EQ(tools[NewCollection], c.toolNew);
        EXPECT_EQ(tools[RefreshCollection], c.toolRefresh);
        // Save, Cancel and the settings tools are left as they are.
        for (const int id :
            { int(SaveChanges), int(Cancel), int(ActionsMenu::Preferences), int(ActionsMenu::SetupWizard) })
            EXPECT_EQ(tools.count(id), 0u) << id;
        EXPECT_TRUE(file[ImportJob]);
        EXPECT_EQ(file[Print], c.filePrint);
        EXPECT_EQ(file[PrintSetup], c.fileSetup);
        EXPECT_EQ(file[ExportToTiff], c.fileExport);
        // One expectation serves both reveal items, so they have to switch together.
        EXPECT_EQ(file[RevealItem::JobFile], c.fileReveal);
        EXPECT_EQ(file[RevealItem::ExportedFile], c.fileReveal);
        EXPECT_EQ(context[ImportJob], c.ctxImport);
        EXPECT_EQ(context[DeleteJob], c.ctxDelete);
        EXPECT_EQ(context[AddJobToCollection], c.ctxAdd);
        EXPECT_EQ(context[RemoveFromCollection], c.ctxRemove);
        EXPECT_EQ(context[JobListMenu::Rename], c.ctxRename);
    }
}

// Describes a preview with at most one sheet, which is then the current one: Preview(3, 1, true)
// is sheet 1 of 1 with three pages, one of them selected. Scale mode, clones and onePage keep
// their defaults, and a case that needs others sets them afterwards.
PreviewMenuState Preview(int pages, int selected, bool nesting, bool stepRepeat = false)
{
    PreviewMenuState p;
    p.hasPreview = true;
    p.sheets = pages > 0 ? 1 : 0;
    p.currentSheet = p.sheets;
    p.pagesOnSheet = pages;
    p.selectedPages = selected;
    p.nesting = nesting;
    p.stepAndRepeat = stepRepeat;
    return p;
}

TEST(LayoutMenuStates, SelectionLayoutKindAndRollMediaDecide)
{
    using namespace LayoutItem;
    struct Case {
        const char* name;
        PreviewMenuState preview;
        bool roll;
        // Only the ids listed here are compared, so a row names just the items its rule decides
        // and says nothing about the others.
        std::map<int, bool> expected;
    };
    // Left as constructed and not made by Preview(), which would set hasPreview.
    PreviewMenuState noPreview;
    PreviewMenuState fitWidth = Preview(3, 1, true);
    // Same pages and selection as the case "one of three pages of a collection", so the scale mode
    // alone accounts for the difference: mode 2 takes away left and right alignment and keeps top,
    // mode 3 does the reverse.
    fitWidth.scaleMode = 2;
    PreviewMenuState fitHeight = Preview(3, 1, true);
    fitHeight.scaleMode = 3;
    PreviewMenuState clones = Preview(3, 2, true);
    clones.clones = 1;
    clones.onePage = false;
    const Case cases[] = {
        { "no preview: only Paste", noPreview, false,
            { { SelectAll, false }, { Paste, true }, { Cut, false }, { NoScaling, false }, { Clone, false } } },
        { "no page selected", Preview(3, 0, true), false,
            { { SelectAll, true }, { SelectNone, true }, { NoScaling, false }, { Rotate90, false },
                { AlignLeft, false }, { SendToBack, false }, { Paste, false } } },
        { "one of three pages of a collection", Preview(3, 1, true), false,
            { { SendToBack, true }, { AlignUpperEdges, false }, { DistributeUpperEdges, false }, { Cut, true },
                { NoScaling, true }, { FitToMediaSize, true }, { AlignTop, true }, { Clone, true },
                { RemoveClone, false }, { UsePageSubmenu, true }, { ResetPage, true } } },
        { "all pages selected", Preview(3, 3, true), false,
            { { SelectPageBelow, false }, { SendToBack, false }, { AlignUpperEdges, true },
                { DistributeUpperEdges, true } } },
        { "step and repeat", Preview(3, 2, true, true), false,
            { { SendToBack, false }, { AlignUpperEdges, false }, { NoScaling, false }, { Rotate90, false },
                { AlignLeft, false }, { Clone, false }, { FitToMediaWidth, true } } },
        { "roll media", Preview(3, 1, true), true,
            { { FitToMediaSize, false }, { FitToMediaHeight, false }, { FitToMediaWidth, true }, { AlignTop, false },
                { AlignLeft, true } } },
        { "fit to width", fitWidth, false, { { AlignLeft, false }, { AlignRight, false }, { AlignTop, true } } },
        { "fit to height", fitHeight, false, { { AlignLeft, true }, { AlignTop, false }, { AlignBottom, false } } },
        { "clones of several pages", clones, false,
            { { RemoveClone, true }, { UsePageSubmenu, false }, { Clone, true } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The null pointer stands for no job list summary; the collection items are then absent
        // from the result, not merely off.
        auto states = AsMap(ComputeLayoutMenuStates(c.preview, c.roll, nullptr));
        for (const auto& [id, on] : c.expected)
            EXPECT_EQ(states.at(id), on) << id;
        EXPECT_EQ(states.count(JobCommand::AddJobToCollection), 0u) << "set only with a selection summary";
    }
}

TEST(LayoutMenuStates, CollectionItemsFollowTheJobListSummary)
{
    // The same values as kMembers and kCollection above. Both may be added to a collection, but
    // only members can be removed from one.
    const JobSelectionState members { 2, false, true, true, false, true };
    const JobSelectionState collection { 1, false, false, true, false, true };
    auto fromMembers = AsMap(ComputeLayoutMenuStates(Preview(2, 0, true), false, &members));
    EXPECT_TRUE(fromMembers.at(JobCommand::AddJobToCollection));
    EXPECT_TRUE(fromMembers.at(JobCommand::RemoveFromCollection));
    auto fromCollection = AsMap(ComputeLayoutMenuStates(Preview(2, 0, true), false, &collection));
    EXPECT_TRUE(fromCollection.at(JobCommand::AddJobToCollection));
    EXPECT_FALSE(fromCollection.at(JobCommand::RemoveFromCollection));
    // The summary is the one that allowed adding just above; only the step and repeat layout
    // differs, and it turns the item off.
    auto stepRepeat = AsMap(ComputeLayoutMenuStates(Preview(2, 0, true, true), false, &collection));
    EXPECT_FALSE(stepRepeat.at(JobCommand::AddJobToCollection));
}

TEST(ScaleMenuChecks, PercentRoundingAlignmentAndRotation)
{
    using namespace LayoutItem;
    EXPECT_EQ(RoundScalePercent(99.6f), 100);
    EXPECT_EQ(RoundScalePercent(99.4f), 99);
    // Adding a half and cutting off the decimals would turn -1.0 into 0, so negative values need
    // rounding of their own.
    EXPECT_EQ(RoundScalePercent(-1.0f), -1);

    PreviewScaleState s;
    // Rounds to 100, so both No Scaling and 100 % are checked although the value is not exactly
    // 100.
    s.scalePercent = 99.6f;
    // One number carries both directions: 3 checks the two centre items, and 8 further down checks
    // right and bottom.
    s.alignment = 3;
    s.rotationAngle = 90;
    auto checks = AsMap(ComputeScaleMenuChecks(s));
    EXPECT_TRUE(checks.at(NoScaling));
    EXPECT_TRUE(checks.at(Scale100));
    EXPECT_FALSE(checks.at(Scale75));
    EXPECT_TRUE(checks.at(AlignCenterHorizontally));
    EXPECT_TRUE(checks.at(AlignCenterVertically));
    EXPECT_FALSE(checks.at(AlignLeft));
    EXPECT_TRUE(checks.at(Rotate90));
    EXPECT_FALSE(checks.at(NoRotation));

    s.scalePercent = 99.4f;
    // The angle is still 90 from above, so the unchecked Rotate90 shows that the mode outranks the
    // angle.
    s.rotationMode = 1;
    s.alignment = 8;
    checks = AsMap(ComputeScaleMenuChecks(s));
    EXPECT_FALSE(checks.at(NoScaling));
    EXPECT_FALSE(checks.at(Scale100));
    EXPECT_FALSE(checks.at(Rotate90)) << "a minimal-media rotation checks no angle";
    EXPECT_TRUE(checks.at(MinimalMediaConsumption));
    EXPECT_TRUE(checks.at(AlignRight));
    EXPECT_TRUE(checks.at(AlignBottom));
}

TEST(CollectionAndViewStates, SheetsGuidesAndNavigation)
{
    auto one = AsMap(ComputeCollectionMenuStates(true, false, false, 1));
    EXPECT_TRUE(one.at(CollectionMenu::NewSheet));
    EXPECT_FALSE(one.at(CollectionMenu::DeleteSheet));
    EXPECT_TRUE(one.at(CollectionMenu::Refresh));
    // Three sheets would be enough for deleting, yet the second flag turns off new, delete and
    // refresh alike.
    auto roll = AsMap(ComputeCollectionMenuStates(true, true, false, 3));
    EXPECT_FALSE(roll.at(CollectionMenu::NewSheet));
    EXPECT_FALSE(roll.at(CollectionMenu::DeleteSheet));
    EXPECT_FALSE(roll.at(CollectionMenu::Refresh));
    // Two sheets are the least that allow deleting one; with a single sheet the item was off
    // above.
    EXPECT_TRUE(AsMap(ComputeCollectionMenuStates(true, false, false, 2)).at(CollectionMenu::DeleteSheet));

    auto empty = AsMap(ComputeZoomMenuStates(0, 0, true));
    EXPECT_FALSE(empty.at(ViewMenu::ZoomIn));
    EXPECT_FALSE(empty.at(ViewMenu::ClearGuides));
    // Lock Guides repeats the last argument, here with nothing shown and below with something
    // shown, so it does not depend on the preview as zooming does.
    EXPECT_TRUE(empty.at(ViewMenu::LockGuides));
    auto shown = AsMap(ComputeZoomMenuStates(2, 1, false));
    EXPECT_TRUE(shown.at(ViewMenu::ActualSize));
    EXPECT_TRUE(shown.at(ViewMenu::FitSelection));
    EXPECT_FALSE(shown.at(ViewMenu::LockGuides));

    // The first half of the pair is the way back, the second the way on: at 3 of 3 only back, at 1
    // of 3 only on, and with no pages neither.
    EXPECT_EQ(ComputePageNavigation(3, 3), std::make_pair(true, false));
    EXPECT_EQ(ComputePageNavigation(3, 1), std::make_pair(false, true));
    EXPECT_EQ(ComputePageNavigation(0, 0), std::make_pair(false, false));
}

TEST(FitToSizeLabel, UnitDecimalsAndTheUsersSeparator)
{
    // The decimals are a fixed number of places, padded with zeros: 21 with two becomes 21.00. The
    // separator comes in as an argument, and the one between the two sizes stays " x ".
    EXPECT_EQ(FitToSizeLabel(21, 29.7, 2, '.', "cm"), "21.00 x 29.70 cm");
    EXPECT_EQ(FitToSizeLabel(210, 297, 1, ',', "mm"), "210,0 x 297,0 mm");
    EXPECT_EQ(FitToSizeLabel(8.5, 11, 3, '.', "in"), "8.500 x 11.000 in");
}

} // namespace
