// The pure rules of the collection and footer pages: size entries and their sizes in every unit, the full-sheet
// markers, the illustration indexes, the footer's ticket texts and the names a footer image may have on disk.
#include "TestSupport.h"
#include "properties/layout/CollectionLogic.h"
#include "properties/layout/FooterValues.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <string>
#include <vector>

namespace {

CustomPageSize Length(double width, double height)
{
    CustomPageSize size;
    size.width = width;
    size.height = height;
    size.kind = CustomSizeKind::Length;
    return size;
}

// A percentage pair is marked twice, by the flag and by the kind, and both are set here so that
// they agree.
CustomPageSize Percent(double width, double height)
{
    CustomPageSize size;
    size.width = width;
    size.height = height;
    size.percent = true;
    size.kind = CustomSizeKind::Percent;
    return size;
}

} // namespace

TEST(CollectionSizes, MatchingEntries)
{
    struct Case {
        const char* name;
        double width, height;
        LengthUnit unit;
        std::vector<CustomPageSize> custom;
        int expected;
    };
    // Offsets from PredefinedFirst count from 0, so the seventh size is + 6. A custom size is
    // preferred to a predefined one of equal measure. In points, 283.46 x 425.2 is the same 10 x
    // 15 cm, yet it gives Custom because that unit has no predefined sizes.
    const Case cases[] = {
        { "10 x 15 cm is the seventh metric size", 10, 15, kUnitCentimetre, {}, SizeEntry::PredefinedFirst + 6 },
        { "a custom size of the same size wins", 10, 15, kUnitCentimetre, { Length(9, 9), Length(10, 15) },
            SizeEntry::CustomFirst + 1 },
        { "percentage pairs never match", 10, 15, kUnitCentimetre, { Percent(10, 15) },
            SizeEntry::PredefinedFirst + 6 },
        { "150 x 200 mm", 150, 200, kUnitMillimetre, {}, SizeEntry::PredefinedFirst + 9 },
        { "7 x 5 inch (landscape entry)", 7, 5, kUnitInch, {}, SizeEntry::PredefinedFirst + 7 },
        { "an unlisted size is Custom", 11.5, 12, kUnitCentimetre, {}, SizeEntry::Custom },
        { "points list no predefined size", 283.46, 425.2, kUnitPoint, {}, SizeEntry::Custom },
        { "marker -2 is full sheet without cutting", -2, -2, kUnitInch, {}, SizeEntry::FullSheetWithoutCutting },
        { "marker -3 is full sheet with cutting", -3, -3, kUnitInch, {}, SizeEntry::FullSheetWithCutting },
        { "another negative value selects nothing", -7, 4, kUnitInch, {}, SizeEntry::Custom },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, MatchCollectionSizeEntry(c.width, c.height, c.unit, c.custom));
    }
}

TEST(CollectionSizes, EntrySizes)
{
    // With a single custom size, CustomFirst is the only valid custom entry and CustomFirst + 1
    // lies just past the end.
    const std::vector<CustomPageSize> custom = { Length(3, 4) };
    struct Case {
        const char* name;
        int entry;
        LengthUnit unit;
        bool found;
        double width, height;
    };
    // The same offset means different sizes in metric and imperial units: + 9 is 150 x 200 mm in
    // one list and 1 x 1.5 feet, or 12 x 18 inches, in the other. The metric list ends there, so +
    // 10 is out of range.
    const Case cases[] = {
        { "metric in mm", SizeEntry::PredefinedFirst + 9, kUnitMillimetre, true, 150, 200 },
        { "metric in m", SizeEntry::PredefinedFirst + 6, kUnitMetre, true, 0.1, 0.15 },
        { "imperial in feet", SizeEntry::PredefinedFirst + 9, kUnitFoot, true, 1, 1.5 },
        { "custom as held", SizeEntry::CustomFirst, kUnitInch, true, 3, 4 },
        { "custom out of range", SizeEntry::CustomFirst + 1, kUnitInch, false, 0, 0 },
        { "predefined out of range", SizeEntry::PredefinedFirst + 10, kUnitCentimetre, false, 0, 0 },
        { "points have no predefined size", SizeEntry::PredefinedFirst, kUnitPoint, false, 0, 0 },
        { "full sheet without cutting gives its marker", SizeEntry::FullSheetWithoutCutting, kUnitInch, true, -2, -2 },
        { "full sheet with cutting gives its marker", SizeEntry::FullSheetWithCutting, kUnitInch, true, -3, -3 },
        { "no scaling has no size", SizeEntry::NoScaling, kUnitInch, false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both start at 0 because the cases without a size expect 0 x 0.
        double width = 0, height = 0;
        // The full-sheet entries return true with negative numbers, so a caller has to test for
        // the markers before using the result as a length.
        EXPECT_EQ(c.found, CollectionEntrySize(c.entry, c.unit, custom, width, height));
        // Metres and feet come from a conversion, so the sizes are compared with a small
        // tolerance.
        EXPECT_NEAR(c.width, width, 1e-9);
        EXPECT_NEAR(c.height, height, 1e-9);
    }
}

TEST(CollectionSizes, MarkersAreNeverConvertedAsLengths)
{
    // A preset stores the full-sheet markers as they are, in every unit, and gives them back unchanged.
    for (LengthUnit unit : { kUnitMillimetre, kUnitCentimetre, kUnitInch, kUnitMetre, kUnitFoot, kUnitPoint }) {
        SCOPED_TRACE(unit);
        // The comparison is exact on purpose. Treated as a length in inches, -2 would become -50.8
        // mm and no longer be recognised as a marker.
        EXPECT_EQ(-2.0, SizeValueToMm(kFullSheetWithoutCuttingMarker, false, unit));
        EXPECT_EQ(-3.0, SizeValueFromMm(kFullSheetWithCuttingMarker, false, unit));
    }
    // An ordinary length in the same unit is still converted, so the exception covers the markers
    // and not the unit.
    EXPECT_NEAR(25.4, SizeValueToMm(1.0, false, kUnitInch), 1e-9);
}

TEST(CollectionSizes, IllustrationIndexStaysInTheImageList)
{
    struct Case {
        const char* name;
        bool manual, transform;
        int optimisation, orientation, entry;
        int expected;
    };
    // Manual gives 0 whatever the other values are. Without transform the results fit 1 + 3 *
    // orientation + optimisation, with orientation 4 read as 0 and optimisation 7 as 2: the pair
    // 2, 2 gives 1 + 6 + 2 = 9, and optimisation 2 with orientation 4 gives 3 instead of 15. With
    // transform, a full-sheet entry decides first, and otherwise the orientation chooses among 10,
    // 11 and 12.
    const Case cases[] = {
        { "manual", true, true, 2, 2, SizeEntry::FullSheetWithCutting, 0 },
        { "automatic, media consumption, automatic orientation", false, false, 0, 0, 0, 1 },
        { "cut vertically, landscape", false, false, 2, 2, 0, 9 },
        { "maintain original orientation stays inside the list", false, false, 2, 4, 0, 3 },
        { "an unknown optimisation stays inside the list", false, false, 7, 2, 0, 9 },
        { "transform, full sheet with cutting", false, true, 0, 0, SizeEntry::FullSheetWithCutting, 14 },
        { "transform, full sheet without cutting", false, true, 0, 0, SizeEntry::FullSheetWithoutCutting, 13 },
        { "transform, landscape", false, true, 0, 2, SizeEntry::PredefinedFirst, 12 },
        { "transform, portrait", false, true, 0, 1, SizeEntry::PredefinedFirst, 11 },
        { "transform, maintain orientation", false, true, 0, 4, SizeEntry::NoScaling, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int index = CollectionIllustrationIndex(c.manual, c.transform, c.optimisation, c.orientation, c.entry);
        EXPECT_EQ(c.expected, index);
        // The range is checked apart from the expected value, so a new case with a wrong
        // expectation outside the image list fails as well.
        EXPECT_GE(index, 0);
        EXPECT_LT(index, kCollectionIllustrationCount);
    }
}

TEST(CollectionSizes, FooterLineWidthAndPresetNames)
{
    // A small size is raised to a line of 30 mm, while a width of 152 mm comes back unchanged.
    EXPECT_EQ(30.0, CollectionFooterLineWidthMm(20, 25));
    EXPECT_EQ(152.0, CollectionFooterLineWidthMm(152, 102));
    std::vector<wxString> names;
    // Twelve names exceed the ten that are listed, so the last two are replaced by the dots.
    for (int i = 1; i <= 12; ++i)
        names.push_back(wxString::Format("P%d", i));
    EXPECT_EQ("P1 , P2 , P3 , P4 , P5 , P6 , P7 , P8 , P9 , P10 ...", ListPresetNames(names));
    // The space after the last name stays even when nothing follows it.
    EXPECT_EQ("A ", ListPresetNames({ "A" }));
}

TEST(FooterValues, TicketTextsAndTypes)
{
    struct TextCase {
        const char* name;
        const char* value;
        const char* token;
        const char* expected;
    };
    // The token is passed without its "$(" and ")". One slash after it is removed if present, and
    // a text without the token comes back unchanged.
    const TextCase texts[] = {
        { "strip with folder", "$(CONTROLSTRIP)/Strip A.txt", "CONTROLSTRIP", "Strip A.txt" },
        { "strip token without slash", "$(CONTROLSTRIP)B.txt", "CONTROLSTRIP", "B.txt" },
        { "logo", "$(LOGO)/logo.jpg", "LOGO", "logo.jpg" },
        { "no token", "plain.tif", "LOGO", "plain.tif" },
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, StripFolderToken(c.value, c.token));
    }
    struct TypeCase {
        const char* name;
        bool inUse;
        int type;
        int expected;
    };
    // The in-use flag is decisive: when it is off, even a valid type gives no footer. When it is
    // on, there is always a type, because 0 and unknown numbers fall back to ISO.
    const TypeCase types[] = {
        { "off whatever the type", false, 3, kFooterNone },
        { "ISO", true, 1, kFooterIso },
        { "custom", true, 2, kFooterCustom },
        { "Exif", true, 3, kFooterExif },
        { "an unknown type reads as ISO", true, 7, kFooterIso },
        { "zero while in use reads as ISO", true, 0, kFooterIso },
    };
    for (const TypeCase& c : types) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, FooterTypeFromTicket(c.inUse, c.type));
    }
}

TEST(FooterValues, ExifFlagsFromAShortArray)
{
    // Five numbers set the flags 0 to 4. From index 5 on the factory settings fill in, so a short
    // array does not switch the remaining flags off.
    const ExifFlags flags = ExifFlagsFromTicket({ 0, 1, 0, 1, 0 });
    const bool expected[kFooterExifCount] = { false, true, false, true, false, true, true, true, false, false, false,
        false, true, true, true, true, true, true };
    for (int i = 0; i < kFooterExifCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i], flags[static_cast<size_t>(i)]);
    }
    // With no numbers at all, every flag comes from the factory settings.
    EXPECT_EQ(FactoryExifFlags(), ExifFlagsFromTicket({}));
}

TEST(FooterValues, ImageNamesStayInsideTheLogoFolder)
{
    struct Case {
        const char* name;
        const char* input;
        const char* base;
        bool listed;
    };
    // Cutting off the folders and checking the extension are separate steps: "logo.jpeg" keeps its
    // name but is not listed. An input that ends in a separator or is only a climb leaves an empty
    // name, which is not listed either.
    const Case cases[] = {
        { "plain", "logo.jpg", "logo.jpg", true },
        { "upper-case TIF", "LOGO.TIF", "LOGO.TIF", true },
        { "jpeg is not listed", "logo.jpeg", "logo.jpeg", false },
        { "tiff is not listed", "logo.tiff", "logo.tiff", false },
        { "a climb out of the folder keeps its last part", "../../etc/passwd.jpg", "passwd.jpg", true },
        { "backslashes too", "..\\..\\x.tif", "x.tif", true },
        { "an absolute path", "/tmp/a.jpg", "a.jpg", true },
        { "a bare climb is no name", "..", "", false },
        { "a trailing slash is no name", "folder/", "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.base, FooterImageBaseName(c.input));
        // The check is given the base name and not the raw input, the order in which the two
        // functions are meant to work together here.
        EXPECT_EQ(c.listed, IsListedFooterImage(FooterImageBaseName(c.input)));
    }
}

TEST(FooterValues, PicturesAreRecognisedByTheirFirstBytes)
{
    qeltest::TempDir dir;
    struct Case {
        const char* name;
        // A std::string with an explicit length is needed because the TIFF headers contain a zero
        // byte, at which a plain literal would end. The 8 covers four header bytes and "rest".
        std::string bytes;
        bool picture;
    };
    const Case cases[] = {
        { "JPEG", std::string("\xFF\xD8\xFF\xE0rest", 8), true },
        { "Intel TIFF", std::string("II*\0rest", 8), true },
        { "Motorola TIFF", std::string("MM\0*rest", 8), true },
        { "text", "hello world", false },
        { "too short", "\xFF\xD8", false },
        { "empty", "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every file gets the extension .jpg, even the TIFF and text ones, so only the content can
        // decide. The case name becomes the file name and must be valid as one.
        const wxString path = dir.File(wxString(c.name) + ".jpg");
        qeltest::WriteFileBytes(path, c.bytes);
        EXPECT_EQ(c.picture, LooksLikeFooterPicture(path));
    }
    // A file that cannot be opened is reported as no picture, like one with the wrong content.
    EXPECT_FALSE(LooksLikeFooterPicture(dir.File("missing.jpg")));
}

TEST(FooterValues, IllustrationIndexAndJobList)
{
    // The flags add up to the index: the third counts 4, the fourth 8 and the first two 3
    // together. So 3 + 4 = 7, 4 + 8 = 12 and all four give 15.
    EXPECT_EQ(0, FooterIllustrationIndex(false, false, false, false));
    EXPECT_EQ(7, FooterIllustrationIndex(true, true, true, false));
    EXPECT_EQ(15, FooterIllustrationIndex(true, true, true, true));
    EXPECT_EQ(12, FooterIllustrationIndex(false, false, true, true));
    EXPECT_EQ("1 2 ", ListedJobIds({ 1, 2 }, false));
    // The second argument only adds the dots. The caller decides whether the list was cut short,
    // since one id alone can carry them.
    EXPECT_EQ("1 ...", ListedJobIds({ 1 }, true));
}
