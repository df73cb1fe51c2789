// Custom page sizes and their ticket array, the size lists and the size-entry codes the layout pages and the main
// window's size menus share.
#include "properties/layout/LayoutTypes.h"
#include "core/Units.h"
#include "properties/layout/clPropertyPageLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The percent flag and the kind are set as a pair, so a size built here cannot say length in one
// field and percent in the other.
CustomPageSize Length(double w, double h)
{
    return { w, h, false, CustomSizeKind::Length };
}

CustomPageSize Percent(double w, double h)
{
    return { w, h, true, CustomSizeKind::Percent };
}

} // namespace

TEST(LayoutTypesTest, ConversionsLeavePercentagesAndMarkersAlone)
{
    // The last two rows are plain values with percent false, yet they must come back unchanged.
    // Converted like a length, -3 from mm to inch would become about -0.118 and no longer be
    // recognised as the marker.
    const struct {
        const char* name;
        double value;
        bool percent;
        LengthUnit from, to;
        double expected;
    } cases[] = {
        { "a length from mm to cm", 100.0, false, kUnitMillimetre, kUnitCentimetre, 10.0 },
        { "a length from inch to mm", 1.0, false, kUnitInch, kUnitMillimetre, 25.4 },
        { "a percentage stays in every unit", 50.0, true, kUnitMillimetre, kUnitInch, 50.0 },
        { "a percentage to points", 50.0, true, kUnitCentimetre, kUnitPoint, 50.0 },
        { "the no-scaling marker", -3.0, false, kUnitMillimetre, kUnitInch, -3.0 },
        { "the full-sheet marker", -5.0, false, kUnitInch, kUnitCentimetre, -5.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.expected, ConvertSizeValue(c.value, c.percent, c.from, c.to), 1e-9);
        // There and back gives the value again.
        EXPECT_NEAR(c.value, SizeValueFromMm(SizeValueToMm(c.value, c.percent, c.from), c.percent, c.from), 1e-9);
    }
}

TEST(LayoutTypesTest, ArrayReadsTriplesInItsOrder)
{
    std::vector<CustomPageSize> sizes;
    // A triple is width, height and kind, with 5 for a length and 4 for a percentage. Reading
    // keeps the order of the array; sorting is a separate call.
    ASSERT_EQ(CustomSizesRead::Ok, CustomPageSizesFromArray({ 210, 297, 5, 100, 50, 4 }, kUnitMillimetre, sizes));
    ASSERT_EQ(2u, sizes.size());
    EXPECT_EQ(Length(210, 297), sizes[0]);
    EXPECT_EQ(Percent(100, 50), sizes[1]);
    SortCustomPageSizes(sizes);
    EXPECT_EQ(Percent(100, 50), sizes[0]);
    EXPECT_EQ(Length(210, 297), sizes[1]);
}

TEST(LayoutTypesTest, ArrayInAnotherUnitConvertsOnlyLengths)
{
    std::vector<CustomPageSize> sizes;
    // The array holds lengths in mm whatever the unit shown: 254 / 25.4 = 10 inches and 508 / 25.4
    // = 20 inches. The percentages 50 and 75 are compared exactly, because no arithmetic may touch
    // them.
    ASSERT_EQ(CustomSizesRead::Ok, CustomPageSizesFromArray({ 254, 508, 5, 50, 75, 4 }, kUnitInch, sizes));
    EXPECT_NEAR(10.0, sizes[0].width, 1e-9);
    EXPECT_NEAR(20.0, sizes[0].height, 1e-9);
    EXPECT_EQ(50.0, sizes[1].width);
    EXPECT_EQ(75.0, sizes[1].height);
    const std::vector<double> written = CustomPageSizesToArray(sizes, kUnitInch);
    const std::vector<double> expected = { 254, 508, 5, 50, 75, 4 };
    // A shorter result has to stop the test here, since the loop below indexes both vectors by the
    // expected length.
    ASSERT_EQ(expected.size(), written.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], written[i], 1e-9) << i;
}

TEST(LayoutTypesTest, MalformedArraysKeepTheListShown)
{
    // Five values or one value do not divide into triples. The third row has the right count, so
    // it shows that the numbers themselves are checked as well.
    const struct {
        const char* name;
        std::vector<double> values;
    } cases[] = {
        { "a trailing pair without its kind", { 210, 297, 5, 100, 50 } },
        { "a single value", { 210 } },
        { "a value that is no number", { 210, NAN, 5 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list starts with a size that no row contains, so a read that cleared or partly
        // filled it before failing would be noticed.
        std::vector<CustomPageSize> sizes = { Length(1, 2) };
        EXPECT_EQ(CustomSizesRead::Malformed, CustomPageSizesFromArray(c.values, kUnitMillimetre, sizes));
        ASSERT_EQ(1u, sizes.size());
        EXPECT_EQ(Length(1, 2), sizes[0]);
    }
    // An empty array is valid, unlike a broken one: it means no custom sizes and empties the list.
    std::vector<CustomPageSize> sizes = { Length(1, 2) };
    EXPECT_EQ(CustomSizesRead::Ok, CustomPageSizesFromArray({}, kUnitMillimetre, sizes));
    EXPECT_TRUE(sizes.empty());
}

TEST(LayoutTypesTest, RemovingOneSizeKeepsEveryOther)
{
    // The list the user sees, written back whole after the middle size went: the others keep their values.
    std::vector<CustomPageSize> sizes = { Length(100, 150), Percent(50, 50), Length(210, 297) };
    sizes.erase(sizes.begin() + 1);
    const std::vector<double> written = CustomPageSizesToArray(sizes, kUnitMillimetre);
    const std::vector<double> expected = { 100, 150, 5, 210, 297, 5 };
    EXPECT_EQ(expected, written);
}

TEST(LayoutTypesTest, PredefinedSizesPerUnit)
{
    // The index counts from 0 in a list of ten. Feet use the imperial list, so 12 x 18 inch gives
    // 1.0 x 1.5. Points use the metric one, so 100 mm gives 100 / 25.4 * 72, about 283.46.
    const struct {
        const char* name;
        LengthUnit unit;
        size_t index;
        double width, height;
    } cases[] = {
        { "mm shows 15 x 20 cm in mm", kUnitMillimetre, 9, 150, 200 },
        { "m shows 10 x 15 cm in m", kUnitMetre, 6, 0.1, 0.15 },
        { "foot shows 12 x 18 inch in feet", kUnitFoot, 9, 1.0, 1.5 },
        { "the eighth imperial size is landscape", kUnitInch, 7, 7, 5 },
        { "points list the metric sizes in points", kUnitPoint, 6, 100.0 / 25.4 * 72.0, 150.0 / 25.4 * 72.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PageSize> sizes = PredefinedSizesInUnit(c.unit);
        ASSERT_EQ(10u, sizes.size());
        EXPECT_NEAR(c.width, sizes[c.index].width, 1e-9);
        EXPECT_NEAR(c.height, sizes[c.index].height, 1e-9);
        double w = 0, h = 0;
        // An entry code is PredefinedFirst plus the list index, so the menu and the list have to
        // agree on the order of the sizes.
        EXPECT_TRUE(PredefinedEntrySize(SizeEntry::PredefinedFirst + static_cast<int>(c.index), c.unit, w, h));
        EXPECT_NEAR(c.width, w, 1e-9);
    }
}

TEST(LayoutTypesTest, EntriesOutOfRangeGiveNoSize)
{
    // The list has ten sizes, so PredefinedFirst + 10 is the first code past its end.
    const int entries[] = { SizeEntry::PredefinedFirst + 10, SizeEntry::PredefinedLast, SizeEntry::CustomFirst,
        SizeEntry::PercentLast, -3 };
    for (int entry : entries) {
        SCOPED_TRACE(entry);
        // The value -7 is no size, so it shows that a refused entry leaves both outputs as the
        // caller set them.
        double w = -7, h = -7;
        EXPECT_FALSE(PredefinedEntrySize(entry, kUnitCentimetre, w, h));
        EXPECT_EQ(-7, w);
        EXPECT_EQ(-7, h);
    }
    double percent = 0;
    EXPECT_TRUE(PercentEntryValue(SizeEntry::PercentFirst + 2, percent));
    EXPECT_EQ(50, percent);
    EXPECT_FALSE(PercentEntryValue(SizeEntry::PercentCustom, percent));
}

TEST(LayoutTypesTest, SizeTexts)
{
    // A percent size has one decimal and a single sign at the end, centimetres have two decimals
    // and inches three.
    EXPECT_EQ("50.0 x 75.0%", FormatPercentSize(50, 75));
    EXPECT_EQ("21.00 x 29.70 cm", FormatLengthSize(21, 29.7, kUnitCentimetre, "cm"));
    EXPECT_EQ("4.000 x 6.000 Inch", FormatLengthSize(4, 6, kUnitInch, "Inch"));
}

TEST(LayoutTypesTest, AlignmentCodesRoundTrip)
{
    // Three horizontal and three vertical positions make the nine codes 0 to 8.
    for (int code = 0; code <= 8; ++code) {
        SCOPED_TRACE(code);
        int h = -1, v = -1;
        SplitAlignmentCode(code, h, v);
        EXPECT_EQ(code, AlignmentCode(h, v));
    }
    int h = -1, v = -1;
    // An unknown code falls back to 0 on both axes. Starting from -1 proves that the outputs were
    // written.
    SplitAlignmentCode(42, h, v);
    EXPECT_EQ(0, h);
    EXPECT_EQ(0, v);
    // The round trip above would also pass with the two axes swapped, so one code is checked
    // against fixed positions.
    SplitAlignmentCode(5, h, v);
    EXPECT_EQ(Alignment::End, h);
    EXPECT_EQ(Alignment::Center, v);
}

TEST(LayoutTypesTest, CropsSavedAreTheCropsLoadedForEveryAngle)
{
    // Four different values, in the order top, bottom, left, right, make a mix-up of two edges
    // visible.
    const CropSides stored = { 1, 2, 3, 4 };
    for (int angle : { 0, 90, 180, 270 }) {
        SCOPED_TRACE(angle);
        const CropSides shown = CropsShownForAngle(stored, angle, 1, 1);
        const CropSides back = CropsStoredForAngle(shown, angle, 1, 1);
        EXPECT_EQ(stored.top, back.top);
        EXPECT_EQ(stored.bottom, back.bottom);
        EXPECT_EQ(stored.left, back.left);
        EXPECT_EQ(stored.right, back.right);
    }
    // Two functions that turned nothing would pass the round trip too, so the direction is pinned
    // here: the stored left (3) moves to the top and the stored bottom (2) to the left.
    const CropSides quarter = CropsShownForAngle(stored, 90, 1, 1);
    EXPECT_EQ(3, quarter.top); // the left edge of the page is on top after a quarter turn
    EXPECT_EQ(2, quarter.left);
}
