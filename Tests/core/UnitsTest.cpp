/*
 * Checks the length conversions, the formatting and parsing of unit values, and the small number
 * helpers that go with them, mostly by running tables of cases. The free functions get the unit,
 * and where needed the separator, as arguments, so their cases do not depend on each other. The
 * current unit is different: it lives in the single clUnits instance and outlasts a test, so the
 * test that changes it sets its own starting unit and ends on inches. The separator test likewise
 * changes LC_ALL for the process and puts it back.
 */
#include "core/Units.h"

#include "TestSupport.h"

#include <cstdlib>

namespace {

TEST(Units, ConversionTableMatchesTheExactRatios)
{
    // One millimetre-based length per unit: every pair must convert into the other's figure.
    struct Length {
        LengthUnit unit;
        double value;
    };
    // All rows describe the same length, so any row converted to another row's unit must give that
    // row's value. The nested loops cover all 36 pairs, including each unit with itself. The
    // tolerance is relative because the values run from 0.3048 to 864.
    const Length oneFoot[] = {
        { kUnitMillimetre, 304.8 },
        { kUnitCentimetre, 30.48 },
        { kUnitInch, 12.0 },
        { kUnitMetre, 0.3048 },
        { kUnitFoot, 1.0 },
        { kUnitPoint, 864.0 },
    };
    for (const Length& from : oneFoot)
        for (const Length& to : oneFoot)
            EXPECT_NEAR(ConvertLength(from.value, from.unit, to.unit), to.value, 1e-9 * to.value)
                << from.unit << " -> " << to.unit;
}

TEST(Units, DocumentedConversions)
{
    EXPECT_DOUBLE_EQ(ConvertLength(25.4, kUnitMillimetre, kUnitInch), 1.0);
    EXPECT_DOUBLE_EQ(ConvertLength(1, kUnitFoot, kUnitPoint), 864.0);
    // One point is 1/72 inch, and 25.4 / 72 = 0.35277... The comparison is exact here, unlike the
    // near comparisons around it.
    EXPECT_EQ(ConvertToMm(1, kUnitPoint), 0.35277777777777775);
    EXPECT_EQ(ConvertLength(3, kUnitInch, kUnitInch), 3.0);
    EXPECT_DOUBLE_EQ(ConvertLength(25.4, kUnitMillimetre, 9), 1.0) << "unknown targets convert to inches";
    EXPECT_EQ(ConvertToMm(7.5, 42), 7.5) << "unknown source units pass through";
    EXPECT_EQ(ConvertToCm(7.5, -1), 7.5);
}

TEST(Units, DecimalsIncrementsAndFormats)
{
    struct Case {
        LengthUnit unit;
        int decimals;
        double increment;
        const char* formatted; // 12.345 with a point
        const char* name;
    };
    // The decimals column does not predict the text: millimetres report 2 decimals but are
    // formatted with one, "12.3". Feet are padded with a zero to four places. The last row is an
    // unknown unit, which still has decimals and an increment but gives "0" and an empty name.
    const Case cases[] = {
        { kUnitMillimetre, 2, 0.1, "12.3", "mm" },
        { kUnitCentimetre, 2, 0.1, "12.35", "cm" },
        { kUnitInch, 3, 0.1, "12.345", "Inch" },
        { kUnitMetre, 3, 0.01, "12.345", "m" },
        { kUnitFoot, 4, 0.01, "12.3450", "Foot" },
        { kUnitPoint, 3, 0.1, "12.345", "Points" },
        { 17, 2, 0.1, "0", "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clUnits::GetDecimals(c.unit), c.decimals) << c.unit;
        EXPECT_DOUBLE_EQ(clUnits::GetIncrement(c.unit), c.increment) << c.unit;
        EXPECT_EQ(FormatUnitValue(12.345, c.unit, '.'), c.formatted) << c.unit;
        EXPECT_EQ(clUnits::GetUnitNameKey(c.unit), c.name) << c.unit;
    }
}

TEST(Units, FormattingUsesTheLocaleSeparatorAndParsingAcceptsBoth)
{
    EXPECT_EQ(FormatUnitValue(12.345, kUnitFoot, ','), "12,3450");
    EXPECT_EQ(FormatUnitValue(-0.5, kUnitMillimetre, ','), "-0,5");

    struct Case {
        const char* text;
        bool valid;
        double value;
    };
    const Case cases[] = {
        { "12.5", true, 12.5 },
        { "12,5", true, 12.5 },
        { " -3,25 ", true, -3.25 },
        { "7", true, 7.0 },
        { "", false, 0 },
        { "1.2.3", false, 0 },
        { "1,2.3", false, 0 },
        { "12mm", false, 0 },
        { "abc", false, 0 },
    };
    for (const Case& c : cases) {
        // The -99 shows that a failed parse leaves the caller's variable untouched.
        double value = -99;
        EXPECT_EQ(ParseNumberText(c.text, value), c.valid) << c.text;
        EXPECT_DOUBLE_EQ(value, c.valid ? c.value : -99) << c.text;
    }
}

TEST(Units, DecimalSeparatorFollowsTheUserLocale)
{
    const char* previous = std::getenv("LC_ALL");
    // The text is copied before setenv, which may invalidate the pointer from getenv. Afterwards
    // `previous` is only tested for null, to tell an unset variable from an empty one.
    const std::string saved = previous ? previous : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(GetDecimalSeparator(), wxUniChar('.'));
    if (previous)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

TEST(Units, CurrentUnitKeepsThePreviousOne)
{
    // SetUnit returns the unit it replaces. Setting inches twice makes both the current and the
    // replaced unit inches, whatever ran before.
    clUnits& units = clUnits::GetInstance();
    units.SetUnit(kUnitInch);
    units.SetUnit(kUnitInch);
    EXPECT_EQ(units.SetUnit(kUnitMillimetre), kUnitInch);
    EXPECT_EQ(units.GetPreviousUnit(), kUnitInch);
    EXPECT_EQ(units.GetUnit(), kUnitMillimetre);
    EXPECT_DOUBLE_EQ(units.ConvertToCurrent(2, kUnitInch), 50.8);
    EXPECT_EQ(units.FormatValue(12.345).Length(), 4u); // "12.3" with the locale's separator
    EXPECT_EQ(units.SetUnit(kUnitFoot), kUnitMillimetre);
    // The separator at index 2 depends on the locale, so only the parts on either side of it are
    // compared.
    EXPECT_EQ(units.FormatValue(12.345).Mid(0, 2), "12");
    EXPECT_EQ(units.FormatValue(12.345).Mid(3), "3450");
    units.SetUnit(99);
    EXPECT_EQ(units.FormatValue(12.345), "0");
    EXPECT_EQ(units.GetUnitName(), "");
    units.SetUnit(kUnitInch);
    units.SetUnit(kUnitInch);
}

TEST(Units, ScaleToDecimals)
{
    struct Case {
        double value;
        int n;
        int expected;
    };
    // The rows fit adding 5 / 10^n after scaling, away from zero, and then cutting off the
    // fraction. For n = 1 that is 0.5: -12.5 becomes -13. For n = 2 it is only 0.05, so 123.9
    // becomes 123.95 and then 123. Results outside the range of int stop at its limits.
    const Case cases[] = {
        { 1.234, 1, 12 },
        { 1.239, 2, 123 },
        { -1.25, 1, -13 },
        { 1.25, 1, 13 },
        { 0.0, 3, 0 },
        { 1.0, 0, 6 }, // n = 0 adds 5, not 0.5
        { 123.0, -1, 62 }, // 12.3 + 50: for negative n the added amount grows
        { 1e300, 2, 2147483647 },
        { -1e300, 2, -2147483647 - 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleToDecimals(c.value, c.n), c.expected) << c.value << " at " << c.n;
}

TEST(Units, IsValidNumberText)
{
    const wxString digitsAndPoint = "0123456789.";
    const wxString first = "-0123456789.";
    struct Case {
        const char* text;
        const char* allowed;
        const char* allowedFirst;
        const char* singleUse;
        bool valid;
    };
    // An empty set of allowed characters switches that check off, so "x" passes. "1-5" fails
    // because the minus is allowed only in first place, and "1.5.2" because the point may occur
    // once. That last rule also holds when the other sets are empty, as "1.." shows.
    const Case cases[] = {
        { "1.5.2", "0123456789.", "-0123456789.", ".", false },
        { "-1.5", "0123456789.", "-0123456789.", ".", true },
        { "1-5", "0123456789.", "-0123456789.", ".", false },
        { "", "", "", "", true },
        { "", "0", "0", "0", true },
        { "x", "", "", "", true },
        { "-", "0123456789", "-", "", true },
        { "a1", "0123456789", "", "", false },
        { ".5", "0123456789", ".", ".", true }, // the first character is not checked again
        { "1..", "", "", ".", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidNumberText(c.text, c.allowed, c.allowedFirst, c.singleUse), c.valid) << c.text;
}

TEST(Units, MaxAtLeast30)
{
    EXPECT_EQ(MaxAtLeast30(10, 20), 30);
    EXPECT_EQ(MaxAtLeast30(45, 20), 45);
    // The fraction must survive, so the result is not cut to an integer.
    EXPECT_EQ(MaxAtLeast30(10, 31.5), 31.5);
}

} // namespace
