// The verification pages' rules without windows: the rows, the verdict, number texts, the reference lists, the
// printer-specific charts, the device filter, the optimisation and label tests, and the wizard's folders.
#include "properties/verify/VerifyRules.h"
#include "properties/verify/VerificationCriteria.h"

#include "GermanLocale.h"
#include "core/clLanguageSettings.h"

#include <gtest/gtest.h>

using namespace verify;

// Row numbers and criterion indexes are different orders: rows leave gaps for titles and are not
// sorted by index, so index 5 sits on row 1 and index 0 on row 6. The round trip through
// CriterionIndexOfRow catches two criteria mapped to the same row.
TEST(VerifyRules, EveryShownCriterionHasOneRowAndBack)
{
    int shown = 0;
    for (int index = 0; index < kCriterionCount; ++index) {
        SCOPED_TRACE(index);
        const int row = RowOfCriterionIndex(index);
        if (index == 11 || index == 12) {
            EXPECT_EQ(row, -1) << "values 11 and 12 are never shown";
            continue;
        }
        ++shown;
        EXPECT_EQ(CriterionIndexOfRow(row), index);
    }
    // Fifteen criteria less the two hidden ones. The row list below must have the same length, so
    // showing or hiding a criterion changes both expectations.
    EXPECT_EQ(shown, 13);
    EXPECT_EQ(CriterionRows(), (std::vector<int> { 1, 2, 3, 6, 7, 8, 9, 10, 13, 14, 15, 18, 21 }));
    // A title owns the criterion rows that follow it up to the next gap: title 12 gets 13 to 15,
    // while row 4 has no criterion row after it and gets an empty list.
    EXPECT_EQ(RowsOfTitle(12), (std::vector<int> { 13, 14, 15 }));
    EXPECT_EQ(RowsOfTitle(20), (std::vector<int> { 21 }));
    EXPECT_TRUE(RowsOfTitle(4).empty());
}

TEST(VerifyRules, ApprovalVerdict)
{
    struct Case {
        const char* name;
        double approval;
        int usage;
        const char* verdict;
    };
    // Only normative usage is judged. The value must still be above zero after rounding to two
    // decimals: 0.01 passes, while 0.004 becomes "0.00" and fails although it is positive.
    const Case cases[] = {
        { "normative, passed", 0.01, UsageNormative, "Ok" },
        { "normative, rounds to 0.00", 0.004, UsageNormative, "Not OK" },
        { "normative, failed", -3.0, UsageNormative, "Not OK" },
        { "informative gets no verdict", 1.0, UsageInformative, "--" },
        { "off gets no verdict", 1.0, UsageOff, "--" },
        { "usage missing", 1.0, -1, "--" },
    };
    // The verdict is taken from the formatted text, not the double, so it agrees with a value
    // shown to two decimals.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApprovalVerdict(FormatVerifyValueC(c.approval), c.usage), c.verdict);
    }
    // A placeholder in place of a number gives no verdict even when the criterion is normative.
    EXPECT_EQ(ApprovalVerdict("--", UsageNormative), "--");
}

TEST(VerifyRules, ExpandToRowsPutsEachValueOnItsRow)
{
    std::vector<wxString> texts;
    // Each text carries its own criterion index, so a misplaced value names the criterion it came
    // from.
    for (int i = 0; i < kCriterionCount; ++i)
        texts.push_back(wxString::Format("v%d", i));
    const std::vector<wxString> rows = ExpandToRows(texts);
    // This has to be an assertion that stops the test, because the lines below index up to row 21.
    ASSERT_EQ(rows.size(), static_cast<size_t>(kDisplayRows));
    EXPECT_EQ(rows[1], "v5");
    EXPECT_EQ(rows[3], "v4");
    EXPECT_EQ(rows[6], "v0");
    EXPECT_EQ(rows[14], "v14");
    EXPECT_EQ(rows[21], "v13");
    EXPECT_EQ(rows[0], "") << "title rows stay empty";
    const std::vector<wxString> shortList { "a", "b" };
    EXPECT_EQ(ExpandToRows(shortList), shortList) << "fewer than 15 texts stay as they are";
}

TEST(VerifyRules, NumbersFollowTheLocaleAndParseEitherWay)
{
    // The point is expected here because the German locale has not been switched on yet; running
    // the tests in shuffled order would break this line.
    EXPECT_EQ(FormatVerifyValue(2.5), "2.50");
    // The double nearest to 1.005 lies slightly below it, so two decimals give 1.00 and not 1.01.
    EXPECT_EQ(FormatVerifyValueC(1.005), "1.00");
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[]
        = { { "2,50", true, 2.5 }, { "2.5", true, 2.5 }, { "--", false, 0 }, { "", false, 0 }, { "abc", false, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = 0;
        EXPECT_EQ(ParseVerifyNumber(c.text, value), c.ok);
        // The value is compared only after a successful parse; what a failed parse leaves in it is
        // not fixed by this test.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
}

TEST(VerifyRules, ReferenceEntriesByChart)
{
    struct Case {
        const char* name;
        const char* chart;
        size_t count;
        const char* second;
    };
    // The counts include the leading "Generate from reference profile" entry, so 47 means 46
    // reference files. A null second name marks charts that offer that entry alone. When a name
    // holds both wedge markers, version 2 wins.
    const Case cases[] = {
        { "media wedge 2", "Ugra Fogra-MediaWedge V2.2 HP Z.eps", 47, "FOGRA9_MKCheck10.it8" },
        { "media wedge 3 in any case", "UGRA FOGRA-MEDIAWEDGE V3.0a.tif", 27, "FOGRA27_MKCheck11.it8" },
        { "both markers: wedge 2", "fogra-mediawedge v2. fogra-mediawedge v3.", 47, "FOGRA9_MKCheck10.it8" },
        { "own chart", "QEL Hue Warden Chart.tif", 1, nullptr },
        { "IDEAlliance", "IDEAlliance ISO 12647-7 2009.tif", 4, "GRACoLCoated1_ISO12647-7_ControlStrip2009_Ref.it8" },
        { "anything else", "Something.tif", 1, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxArrayString entries = ReferenceEntriesForChart(c.chart);
        // Stops the test on a wrong count, since the entries are indexed next.
        ASSERT_EQ(entries.size(), c.count);
        EXPECT_EQ(entries[0], "Generate from reference profile");
        if (c.second) {
            EXPECT_EQ(entries[1], c.second);
        }
    }
    // The bare marker is enough to select a list; the rest of the chart's file name does not
    // matter.
    const wxArrayString wedge2 = ReferenceEntriesForChart("fogra-mediawedge v2.");
    EXPECT_EQ(wedge2[2], "FOGRA11L_MKCheck10.it8");
    EXPECT_EQ(wedge2.Last(), "SWOP_MKCheck10.it8");
    EXPECT_EQ(ReferenceEntriesForChart("fogra-mediawedge v3.").Last(), "FOGRA_PaCSpace_MKCheck11.it8");
}

TEST(VerifyRules, PrinterSpecificCharts)
{
    struct Case {
        const char* chart;
        bool specific;
    };
    // Letter case is ignored, but the spelling of the printer mark depends on the chart family:
    // the IDEAlliance chart needs "HP_Z" with an underscore, and the same name with a space is not
    // specific.
    const Case cases[] = {
        { "UGRA FOGRA-MEDIAWEDGE V2.2 HP Z.eps", true },
        { "QEL Hue Warden Chart US HP Z.tif", true },
        { "qel hue warden chart hp z.tif", true },
        { "IDEAlliance ISO 12647-7 2009 HP_Z.tif", true },
        { "IDEAlliance ISO 12647-7 2009 HP Z.tif", false },
        { "Ugra Fogra-MediaWedge V3.0a.tif", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chart);
        EXPECT_EQ(IsPrinterSpecificChart(c.chart), c.specific);
    }
}

TEST(VerifyRules, DeviceFilterOptimisationAndLabels)
{
    // The second argument matters only when the first is true: 6 gives filter 2 with it and 0
    // without it.
    EXPECT_EQ(DeviceListFilter(true, 7), 1);
    EXPECT_EQ(DeviceListFilter(true, 6), 2);
    EXPECT_EQ(DeviceListFilter(true, 3), 0);
    EXPECT_EQ(DeviceListFilter(false, 6), 0);
    // Kinds 11, 13 and 15 share one chart kind, 15; kind 20 maps to itself.
    for (const int kind : { 11, 13, 15 })
        EXPECT_EQ(ChartKindOfDevice(kind), 15);
    EXPECT_EQ(ChartKindOfDevice(20), 20);

    struct Case {
        const char* name;
        int intent, adjustment, gamut;
        bool applicable;
    };
    // Each refused case differs from the accepted "relative" case in a single argument, so a
    // failure points to the condition that broke.
    const Case cases[] = { { "relative", 1, 0, 0, true }, { "absolute", 3, 0, 0, true },
        { "perceptual", 0, 0, 0, false }, { "saturation", 2, 0, 0, false }, { "colour adjustment", 1, 1, 0, false },
        { "full gamut", 1, 0, 1, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsOptimizationApplicableFor(c.intent, c.adjustment, c.gamut), c.applicable);
    }
    // Both inputs must agree: the same list is refused for kinds 15 and 11, and kind 20 is refused
    // once 64 is missing from the list.
    EXPECT_TRUE(IsLabelPrintingAllowed({ 3, 64 }, 20));
    EXPECT_FALSE(IsLabelPrintingAllowed({ 3, 64 }, 15));
    EXPECT_FALSE(IsLabelPrintingAllowed({ 3, 64 }, 11));
    EXPECT_FALSE(IsLabelPrintingAllowed({ 3 }, 20));
}

TEST(VerifyRules, WizardFolders)
{
    // The base folder is what remains after cutting the path at the third separator from the end,
    // which drops the file name, the user folder and "Preferences". The other two folders are
    // built on that base.
    const auto folders = CVerificationCriteria::WizardFolders("/data/QEL/QEL Palindo/Preferences/anna/QEL Palindo.xml");
    EXPECT_EQ(folders[0], "/data/QEL/QEL Palindo");
    EXPECT_EQ(folders[1], "/data/QEL/QEL Palindo/Work/Temp");
    EXPECT_EQ(folders[2], "/data/QEL/QEL Palindo/Work/Preview");
    const auto shortPath = CVerificationCriteria::WizardFolders("a/b");
    EXPECT_EQ(shortPath[0], "") << "fewer than three separators leave no base folder";
    EXPECT_EQ(shortPath[1], "/Work/Temp");
}

// Runs last in the program: the toolkit's locale cannot be taken back.
TEST(VerifyRules, GermanNumbersOnScreenPointsInTheJudgedForm)
{
    // An empty text means the locale is ready; otherwise it holds the reason, which goes into the
    // skip message.
    const wxString failure = qeltest::UseGeneratedGermanLocale();
    if (!failure.empty())
        GTEST_SKIP() << "de_DE.UTF-8 is not available: " << failure;
    ASSERT_TRUE(UseUserLocale());
    EXPECT_EQ(FormatVerifyValue(2.5), "2,50");
    EXPECT_EQ(FormatVerifyValueC(2.5), "2.50") << "the form the verdict is judged in stays locale-free";
    double value = 0;
    // The comma form must still parse with the German locale active, so text shown on screen can
    // be read back as the same number.
    ASSERT_TRUE(ParseVerifyNumber("2,50", value));
    EXPECT_DOUBLE_EQ(value, 2.5);
}
