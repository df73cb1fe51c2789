// A job's spot colour list from what the server reports: definitions of every kind, the process colours the
// colour space needs, and reports whose lists do not agree in length.
#include "properties/color/JobSpotColors.h"

#include <gtest/gtest.h>

namespace {

wxArrayString Texts(std::initializer_list<const char*> texts)
{
    wxArrayString list;
    for (const char* text : texts)
        list.Add(text);
    return list;
}

wxArrayInt Ints(std::initializer_list<int> values)
{
    wxArrayInt list;
    for (int value : values)
        list.Add(value);
    return list;
}

// Each call parses into a new entry, so no value can carry over from one definition to the next.
SpotColorEntry Parsed(const char* definition)
{
    SpotColorEntry entry;
    ParseSpotDefinition(definition, entry);
    return entry;
}

} // namespace

TEST(JobSpotColors, DefinitionsOfEveryKind)
{
    const SpotColorEntry cmyk = Parsed("CMYK C=12.5 M=0 Y=100 K=7");
    EXPECT_EQ(kSpotCmyk, cmyk.type);
    // The half is rounded up: 12.5 becomes 13.
    EXPECT_EQ(13, cmyk.cmyk[0]);
    EXPECT_EQ(100, cmyk.cmyk[2]);
    EXPECT_EQ(7, cmyk.cmyk[3]);
    // REPLACED values run from 0 to 255 and are scaled to percent: 255 gives 100, and 128 * 100 /
    // 255 = 50.2 gives 50. The entry then counts as plain CMYK.
    const SpotColorEntry replaced = Parsed("REPLACED C=255 M=128 Y=0 K=0");
    EXPECT_EQ(kSpotCmyk, replaced.type);
    EXPECT_EQ(100, replaced.cmyk[0]);
    EXPECT_EQ(50, replaced.cmyk[1]);
    const SpotColorEntry lab = Parsed("LAB L=50 a=-20 b=30");
    EXPECT_EQ(kSpotLab, lab.type);
    EXPECT_EQ(50, lab.L);
    EXPECT_EQ(-20, lab.a);
    EXPECT_EQ(30, lab.b);
    const SpotColorEntry pantone = Parsed("PANTONE 300 CVC");
    EXPECT_EQ(kSpotAlias, pantone.type);
    EXPECT_EQ("PANTONE 300 C", pantone.mappedName);
    // The word after ALIAS is dropped and everything behind it is the name, including its space.
    EXPECT_EQ("Warm Red", Parsed("ALIAS PRINTER Warm Red").mappedName);
    EXPECT_EQ(1024, Parsed("CMYKRGB C=0 M=0 Y=0 K=0 R=100 G=0 B=0").type);
    // The extra channels follow C, M, Y and K, so O is at index 4.
    EXPECT_EQ(100, Parsed("CMYKOG C=0 M=0 Y=0 K=0 O=100 G=0").cmykog[4]);
    // An unknown keyword gives type 512, the same type the lists below expect for a colour without
    // a definition.
    EXPECT_EQ(512, Parsed("SOMETHING 1 2 3").type);
}

TEST(JobSpotColors, TruncatedAndMalformedDefinitionsAreSafe)
{
    // Values missing, no "=", separators at the very end, absurd numbers: every value counts as 0 or is bounded.
    const char* const texts[] = { "CMYK", "CMYK ", "CMYK C=", "CMYK C=5 M",
        "LAB L=1e400 a=-999 b=", "CMYK =====", "REPLACED C=-3", "PANTONE", "ALIAS", "CMYKRGB C=1", "" };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const SpotColorEntry entry = Parsed(text);
        EXPECT_LE(entry.cmyk[0], 100);
        EXPECT_LE(entry.L, 100);
    }
    // The broken M does not spoil the C read before it.
    EXPECT_EQ(5, Parsed("CMYK C=5 M").cmyk[0]);
    // Out-of-range values are held at the limit instead of being dropped: -999 becomes -128.
    EXPECT_EQ(-128, Parsed("LAB L=1 a=-999 b=0").a);
    wxString rest = "no value here";
    // Without a "=" the value is 0 and the rest of the text is used up, so a caller that reads
    // until nothing is left comes to an end.
    EXPECT_EQ(0, ParseNextSpotValue(rest));
    EXPECT_TRUE(rest.empty());
}

TEST(JobSpotColors, PantoneNames)
{
    // "CV" and "CVC" both end as "C". The suffix is found in any letter case but written in
    // capitals, while the words before it stay as they are. Names of other systems and texts too
    // short to hold the prefix are left alone.
    const struct {
        const char* in;
        const char* out;
    } cases[] = { { "PANTONE 123 CV", "PANTONE 123 C" }, { "PANTONE 123 CVC", "PANTONE 123 C" },
        { "pantone 123 cvu", "pantone 123 U" }, { "PANTONE 123 CVP", "PANTONE 123 P" }, { "HKS 12 CV", "HKS 12 CV" },
        { "PANT", "PANT" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        wxString name = c.in;
        // The name is changed in place, which is why each case works on its own copy.
        NormalizePantoneName(name);
        EXPECT_EQ(c.out, name);
    }
}

TEST(JobSpotColors, ProcessColoursOfACmykJob)
{
    JobColorReport report;
    report.colors = Texts({ "PANTONE 300 CVC" });
    report.photometric = 5;
    SpotColorEntryArray list;
    BuildJobSpotColorList(report, list);
    // The one reported colour comes first, followed by the four process colours. Its name keeps
    // the "CVC" ending; only a mapped name is shortened.
    ASSERT_EQ(5u, list.GetCount());
    EXPECT_EQ("PANTONE 300 CVC", list[0].name);
    EXPECT_EQ(512, list[0].type);
    const char* const names[] = { "Cyan", "Yellow", "Magenta", "Black" };
    // The list has Yellow before Magenta, but the cmyk array is in C, M, Y, K order. For i = 1 the
    // full value is therefore in cmyk[2].
    const int channels[] = { 0, 2, 1, 3 };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(names[i], list[static_cast<size_t>(i) + 1].name);
        EXPECT_EQ(kSpotCmyk, list[static_cast<size_t>(i) + 1].type);
        EXPECT_EQ(100, list[static_cast<size_t>(i) + 1].cmyk[channels[i]]);
    }
}

TEST(JobSpotColors, ListsOfUnequalLengthAndRepeatedNames)
{
    JobColorReport report;
    // Three names, one flag, two definitions; a second name in another case; the no-colour marker.
    report.spotColors = Texts({ "Gold", "gold", "@QuonNone@" });
    report.defined = Ints({ 1 });
    report.definitions = Texts({ "CMYK C=0 M=20 Y=80 K=10", "LAB L=1 a=2 b=3" });
    report.colors = Texts({ "process cyan", "Silver" });
    report.photometric = 2;
    SpotColorEntryArray list;
    // "Gold" takes the first flag and definition, "gold" is dropped as a repeat and the marker is
    // skipped. The two reported colours follow, and no process colours are added for this
    // photometric value, which makes three.
    BuildJobSpotColorList(report, list);
    ASSERT_EQ(3u, list.GetCount());
    EXPECT_EQ("Gold", list[0].name);
    EXPECT_EQ(kSpotCmyk, list[0].type);
    EXPECT_EQ(80, list[0].cmyk[2]);
    EXPECT_EQ("process cyan", list[1].name);
    EXPECT_EQ("Silver", list[2].name);
    EXPECT_EQ(512, list[2].type);

    // More flags and definitions than names.
    report.spotColors = Texts({ "Gold" });
    // Flags and definitions belong to names by position, so those beyond the single name are
    // ignored and "Gold" gets C=1.
    report.defined = Ints({ 1, 1, 1, 1 });
    report.definitions = Texts({ "CMYK C=1", "CMYK C=2", "CMYK C=3" });
    report.colors.Clear();
    // The list still holds the three entries of the first build. A count of one shows that
    // building replaces the content instead of appending to it.
    BuildJobSpotColorList(report, list);
    ASSERT_EQ(1u, list.GetCount());
    EXPECT_EQ(1, list[0].cmyk[0]);
}
