// Media size arithmetic: source media, custom size ids and names, the per-source expansion and the roll
// and file name rules.
#include "properties/print/MediaSizeLists.h"

#include <gtest/gtest.h>

TEST(MediaSizeLists, SourceMediaFollowTheUseTrayMatrix)
{
    // Four media, nine UseTray values: two columns per media, the ninth is ignored.
    const std::vector<int> useTray = { 1, 2, 2, 9, 1, 1, 9, 9, 1 };
    // One flag per media. The pairs above read: media 0 has sources 1 and 2, media 1 has 2 and 9,
    // media 2 has 1 twice, media 3 has 9 twice.
    const std::vector<int> borderless = { 0, 0, 1, 0 };
    SourceMediaPositions one = FindSourceMedia(useTray, borderless, 4, 1);
    EXPECT_EQ(one.withMargins, (std::vector<int> { 0 }));
    // Media 2 is borderless and matches source 1 in both columns, so it is listed twice.
    EXPECT_EQ(one.borderless, (std::vector<int> { 2, 2 }));
    SourceMediaPositions roll = FindSourceMedia(useTray, borderless, 4, 9);
    // Media 3 matches in both columns too, but a media with margins is listed once.
    EXPECT_EQ(roll.withMargins, (std::vector<int> { 1, 3 }));
    // A Borderless array that does not match the media lists nothing at all.
    SourceMediaPositions none = FindSourceMedia(useTray, { 0, 0, 1 }, 4, 1);
    EXPECT_TRUE(none.withMargins.empty());
    EXPECT_TRUE(none.borderless.empty());
}

TEST(MediaSizeLists, CustomIdsAndNames)
{
    EXPECT_EQ(NextCustomSizeId({}), 10000);
    // The next id is the highest custom one plus one; the gap after 10000 is not filled.
    EXPECT_EQ(NextCustomSizeId({ 10000, 10004, 15000 }), 15001);
    EXPECT_EQ(CustomSizeName(210.5, 300, "mm"), "210.5 x 300.0 mm");
}

TEST(MediaSizeLists, CustomIdsStayInTheCustomRange)
{
    // All 10000 ids of the custom range. The copy below lacks the one at index 1234, which is id
    // 11234.
    std::vector<int> full;
    for (int id = 10000; id <= 19999; ++id)
        full.push_back(id);
    std::vector<int> fullButOne = full;
    fullButOne.erase(fullButOne.begin() + 1234);
    struct Case {
        const char* name;
        std::vector<int> stored;
        int expected;
    };
    // Only when 19999 is taken does the search turn to the lowest free id. Ids outside 10000 to
    // 19999 count neither as the highest nor as taken.
    const Case cases[] = {
        { "one below the last", { 10000, 19998 }, 19999 },
        { "the last taken reuses the first free", { 10001, 19999 }, 10000 },
        { "the last taken, a gap in the middle", { 10000, 10001, 10003, 19999 }, 10002 },
        { "predefined and printer ids are not custom ids", { 20000, 25000, 4, 10000 }, 10001 },
        { "only predefined ids", { 20000 }, 10000 },
        { "negative ids", { -1, -2 }, 10000 },
        { "every id taken", full, -1 },
        { "every id but one taken", fullButOne, 10000 + 1234 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = NextCustomSizeId(c.stored);
        EXPECT_EQ(id, c.expected);
        // The answer -1 means that no id is free, so the range applies only to real ids.
        if (id >= 0) {
            EXPECT_GE(id, kMediaSizeFirstCustom);
            EXPECT_LT(id, kMediaSizeFirstPredefined);
        }
    }
}

TEST(MediaSizeLists, ExpandedCustomSizesThatWouldLeaveTheRangeAreNotRewritten)
{
    std::vector<CustomMediaSize> stored(5000);
    std::vector<CustomMediaSize> expanded;
    // 5000 sizes for two sources need 10000 ids, which fills the range exactly up to 19999.
    EXPECT_TRUE(ExpandCustomSizesPerSource(stored, 0, { 1, 2 }, expanded));
    ASSERT_EQ(expanded.size(), 10000u);
    EXPECT_EQ(expanded.back().id, 19999);
    // A third source would need 15000 ids. The call refuses and also empties the list, which still
    // held the previous result.
    EXPECT_FALSE(ExpandCustomSizesPerSource(stored, 0, { 1, 2, 9 }, expanded));
    EXPECT_TRUE(expanded.empty());
}

TEST(MediaSizeLists, CustomSizesAreExpandedPerSourceButNeverDropped)
{
    std::vector<CustomMediaSize> stored(2);
    stored[0].name = "A";
    stored[0].width = 100;
    stored[1].name = "B";
    std::vector<CustomMediaSize> expanded;
    // Two sizes for three sources give six entries, grouped by source and numbered afresh from
    // 10000.
    ASSERT_TRUE(ExpandCustomSizesPerSource(stored, 0, { 1, 2, 9 }, expanded));
    ASSERT_EQ(expanded.size(), 6u);
    for (size_t i = 0; i < expanded.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expanded[i].id, 10000 + static_cast<int>(i));
        EXPECT_EQ(expanded[i].name, i % 2 == 0 ? "A" : "B");
    }
    // Index 4 is the first size of the third source: size A for source 9, with its width copied.
    EXPECT_EQ(expanded[4].source, 9);
    EXPECT_DOUBLE_EQ(expanded[4].width, 100);
    // Sources already stored, or a printer that reports no tray: nothing to rewrite.
    EXPECT_FALSE(ExpandCustomSizesPerSource(stored, 2, { 1 }, expanded));
    EXPECT_FALSE(ExpandCustomSizesPerSource(stored, 0, {}, expanded));
    EXPECT_TRUE(expanded.empty());
}

TEST(MediaSizeLists, RollMedia)
{
    // Either argument can make it a roll: 10 does so with just 100, while with 1 the second has to
    // reach 9999, that value included.
    EXPECT_TRUE(IsRollMedia(10, 100));
    EXPECT_FALSE(IsRollMedia(1, 9998.9));
    EXPECT_TRUE(IsRollMedia(1, 9999));
}

TEST(MediaSizeLists, TypedNamesBecomeFileNamesOnlyWhenSafe)
{
    // Two dots in a row are refused even inside a name, as in x..y, and so are both kinds of slash
    // on any platform.
    struct Case {
        const char* name;
        bool usable;
    } cases[]
        = { { "Glossy 260", true }, { "Matt\xC3\xA9 Papier", true }, { "", false }, { ".", false }, { "..", false },
              { "a/b", false }, { "a\\b", false }, { "../up", false }, { "x..y", false }, { "tab\there", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsUsableFileName(wxString::FromUTF8(c.name)), c.usable);
    }
}
