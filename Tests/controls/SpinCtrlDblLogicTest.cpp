// Number rules of the double-valued spin control: formats, digits, separators, range tolerance and steps.
#include "controls/SpinCtrlDblLogic.h"

#include <gtest/gtest.h>

using namespace SpinCtrlDblLogic;

TEST(SpinCtrlDblLogic, DigitsFromIncrementAndKind)
{
    struct Case {
        int digits;
        int kind;
        double increment;
        const char* format;
        int resultDigits;
    };
    // A digits value of -1 asks for the count to be worked out from the increment: 0.25 has two
    // decimals, so fixed format becomes "%.2lf". Kind 0 gives lf, 1 gives le and 2 gives lg. The
    // general kind takes no count from the increment and keeps -1, which leaves the precision out
    // of the format, but it does honour an explicit 3.
    const Case cases[] = {
        { -1, 0, 0.25, "%.2lf", 2 }, { -1, 0, 1.0, "%.0lf", 0 }, { -1, 0, 0.1, "%.1lf", 1 },
        { -1, 1, 0.0025, "%.4le", 4 }, { -1, 1, 0.001, "%.0le", 0 }, // only zeros follow the point of 1.000000e-03
        { -1, 2, 0.25, "%lg", -1 }, { 3, 2, 0.25, "%.3lg", 3 }, { 2, 0, 5.0, "%.2lf", 2 }, { 1, 1, 5.0, "%.1le", 1 },
        { 0, 7, 5.0, "%.0lf", 0 }, // unknown kinds format as fixed
    };
    for (const Case& c : cases) {
        const DigitsFormat result = BuildDigitsFormat(c.digits, c.kind, c.increment);
        EXPECT_TRUE(result.accepted);
        EXPECT_EQ(wxString(c.format), result.format) << c.digits << " " << c.kind << " " << c.increment;
        EXPECT_EQ(c.resultDigits, result.digits) << c.format;
    }
    // Only -1 has a meaning below zero, so -2 is turned down through the accepted flag.
    EXPECT_FALSE(BuildDigitsFormat(-2, 0, 1.0).accepted);
}

TEST(SpinCtrlDblLogic, FormatsWithTheSeparator)
{
    struct Case {
        double value;
        const char* format;
        char separator;
        const char* text;
    };
    // The separator replaces the point after formatting, so text without one, such as "100", is
    // the same under both settings. General format drops trailing zeros, while fixed format pads
    // 1.5 to "1.50".
    const Case cases[] = {
        { 1.5, "%.2lf", ',', "1,50" },
        { 1.5, "%.2lf", '.', "1.50" },
        { 2.5, "%lg", '.', "2.5" },
        { 100, "%lg", '.', "100" },
        { 100, "%.0lf", ',', "100" },
        { 0.0025, "%.4le", '.', "2.5000e-03" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(wxString(c.text), FormatValue(c.value, c.format, c.separator)) << c.format;
}

TEST(SpinCtrlDblLogic, NormalisesAndParsesBothSeparators)
{
    // Normalising works in both directions: whichever separator the text holds is turned into the
    // requested one.
    EXPECT_EQ(wxString("1.25"), NormaliseSeparators("1,25", '.'));
    EXPECT_EQ(wxString("1,25"), NormaliseSeparators("1.25", ','));

    struct Case {
        const char* text;
        char separator;
        bool parses;
        double value;
    };
    // Both separators parse under either setting. The refusals are stricter than the C library's
    // strtod, which would skip the leading blank, accept "inf" and stop quietly at the 'a' of
    // "12a"; here the text must be a number from its first to its last character.
    const Case cases[] = {
        { "1.25", '.', true, 1.25 },
        { "1,25", '.', true, 1.25 },
        { "1,25", ',', true, 1.25 },
        { "1.25", ',', true, 1.25 },
        { "-3", '.', true, -3 },
        { "1e+5", '.', true, 1e5 },
        { "", '.', false, 0 },
        { "-", '.', false, 0 },
        { "12a", '.', false, 0 },
        { " 12", '.', false, 0 },
        { "inf", '.', false, 0 },
        { "1.2.3", '.', false, 0 },
    };
    for (const Case& c : cases) {
        // A start value that no row expects, so a parser that reports success without storing a
        // result is caught. After a failed parse the value is not looked at.
        double value = -99;
        EXPECT_EQ(c.parses, ParseNumber(c.text, c.separator, &value)) << c.text;
        if (c.parses) {
            EXPECT_DOUBLE_EQ(c.value, value) << c.text;
        }
    }
    // Unlike ParseNumber, this reads as far as the text makes sense and ignores the rest: "12abc"
    // gives 12, and text with no number at the front gives 0. The commit decision for empty text
    // relies on that 0.
    EXPECT_DOUBLE_EQ(12, LeadingNumber("12abc", '.'));
    EXPECT_DOUBLE_EQ(0, LeadingNumber("abc", '.'));
    EXPECT_DOUBLE_EQ(1.5, LeadingNumber("1,5x", ','));
}

TEST(SpinCtrlDblLogic, RangeToleranceIsFixed)
{
    // The slack outside the limits is an absolute amount between 0.02 and 0.04, the same at both
    // ends and not scaled to the range. With limits 0 and 0.001, a value of 0.031 lies 0.03 above
    // the maximum and still counts as inside.
    EXPECT_TRUE(InRange(100.02, 0, 100));
    EXPECT_FALSE(InRange(100.04, 0, 100));
    EXPECT_TRUE(InRange(-0.02, 0, 100));
    EXPECT_FALSE(InRange(-0.04, 0, 100));
    // The same absolute tolerance on a tiny range.
    EXPECT_TRUE(InRange(0.031, 0, 0.001));
    // No range (minimum above maximum) accepts everything.
    EXPECT_FALSE(HasRange(5, 1));
    EXPECT_TRUE(InRange(1e9, 5, 1));
}

TEST(SpinCtrlDblLogic, ButtonSteps)
{
    struct Case {
        bool up;
        double value;
        double increment;
        double minimum;
        double maximum;
        bool changed;
        double result;
    };
    // The step is added first and the result then limited: 99.5 + 1 = 100.5 becomes 100, and 0.5 -
    // 1 = -0.5 becomes 0. The changed flag asks for an event and may be true even when the value
    // stays the same, as at 100 going up. Stepping down from 500 gives 499, still beyond the
    // maximum, and is dropped without an event.
    const Case cases[] = {
        { true, 1, 1, 0, 100, true, 2 }, { true, 100, 1, 0, 100, true, 100 }, // clamped to the maximum, still an event
        { true, -5, 1, 0, 100, true, 0 }, // -4 is out of range: pulled up to the minimum
        { true, 99.5, 1, 0, 100, true, 100 }, { false, 0, 1, 0, 100, true, 0 }, { false, 0.5, 1, 0, 100, true, 0 },
        { false, 500, 1, 0, 100, false, 500 }, // far above: the button does not pull it down
        { true, -0.1, 0.1, -1, 1, true, 0.0 }, // lands near zero: exactly zero
        { false, 0.3, 0.1, -1, 1, true, 0.19999999999999998 }, { true, 5, 2, 10, 1, true, 7 }, // no range
    };
    for (const Case& c : cases) {
        const StepResult r = c.up ? StepUp(c.value, c.increment, c.minimum, c.maximum)
                                  : StepDown(c.value, c.increment, c.minimum, c.maximum);
        EXPECT_EQ(c.changed, r.changed) << c.value << (c.up ? " up" : " down");
        if (c.changed) {
            EXPECT_DOUBLE_EQ(c.result, r.value) << c.value << (c.up ? " up" : " down");
        }
    }
    // Three steps of 0.1 from just below -0.3 leave a remainder near 3e-17 in binary arithmetic.
    // The comparison is exact because such a remainder would appear in the field as a long
    // exponent number; the step has to snap it to zero.
    const StepResult nearZero = StepUp(-0.30000000000000004, 0.1, -1, 1);
    const StepResult twice = StepUp(StepUp(nearZero.value, 0.1, -1, 1).value, 0.1, -1, 1);
    EXPECT_EQ(0.0, twice.value);
}

// The factors multiply: the first flag counts 2, the second 10, and the third a further 100 on top
// of the second, so the three together give 2 * 10 * 100 = 2000.
TEST(SpinCtrlDblLogic, KeyMultipliers)
{
    EXPECT_EQ(1, KeyStepMultiplier(false, false, false));
    EXPECT_EQ(2, KeyStepMultiplier(true, false, false));
    EXPECT_EQ(10, KeyStepMultiplier(false, true, false));
    EXPECT_EQ(20, KeyStepMultiplier(true, true, false));
    EXPECT_EQ(1000, KeyStepMultiplier(false, true, true));
    EXPECT_EQ(2000, KeyStepMultiplier(true, true, true));
}

TEST(SpinCtrlDblLogic, CharacterRefusal)
{
    struct Case {
        int key;
        const char* text;
        long insertion;
        bool wholeSelected;
        char separator;
        bool refused;
    };
    // The decision looks at the text before the key lands in it. A second separator is refused,
    // and a minus is accepted only at position 0 and only when none is there yet. With the whole
    // text selected the key replaces it, so the minus already in "-12" no longer counts.
    const Case cases[] = {
        { 'a', "12", 2, false, '.', true },
        { 'Z', "", 0, false, '.', true },
        { '5', "12", 2, false, '.', false },
        { '.', "1.2", 3, false, '.', true },
        { '.', "12", 2, false, '.', false },
        { ',', "1,2", 3, false, ',', true },
        { ',', "12", 2, false, ',', false },
        { '-', "12", 1, false, '.', true },
        { '-', "12", 0, false, '.', false },
        { '-', "-12", 0, false, '.', true },
        { '-', "-12", 0, true, '.', false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.refused, IsCharRefused(c.key, c.text, c.insertion, c.wholeSelected, c.separator))
            << char(c.key) << " in " << c.text;
}

// The range is tested on the leading number before the form of the text is judged. That is why
// "5-0", which reads as 5 and lies in 5 to 100, ends in showing the value again, while "3" and
// "500" move to a limit.
TEST(SpinCtrlDblLogic, CommitTimerDecision)
{
    struct Case {
        const char* text;
        CommitAction action;
    };
    const Case cases[] = {
        { "3", CommitAction::SetMinimum }, { "500", CommitAction::SetMaximum }, { "50", CommitAction::None },
        { "5-0", CommitAction::ShowValueAgain },
        { "", CommitAction::SetMinimum }, // empty reads as 0, below the minimum 5
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.action, DecideCommit(c.text, '.', 5, 100)) << c.text;
    // With a minimum of 0 the 0 read from empty text is inside the range, so the old value is
    // shown again instead of the minimum being set. "-0" is also replaced by the stored value,
    // although it is in range; "-3" stays as typed.
    EXPECT_EQ(CommitAction::ShowValueAgain, DecideCommit("", '.', 0, 100));
    EXPECT_EQ(CommitAction::ShowValueAgain, DecideCommit("-", '.', 0, 100));
    EXPECT_EQ(CommitAction::ShowValueAgain, DecideCommit("-0", '.', -10, 100));
    EXPECT_EQ(CommitAction::None, DecideCommit("-3", '.', -10, 100));
}

// A whole number loses its decimals when the focus leaves, so 3.0 shows as "3" in spite of the
// two-digit format. Other values keep the control's format and separator, and so does 1e20, which
// an int cannot hold.
TEST(SpinCtrlDblLogic, FocusLossText)
{
    EXPECT_EQ(wxString("3"), FocusLossText(3.0, "%.2lf", '.'));
    EXPECT_EQ(wxString("3.25"), FocusLossText(3.25, "%.2lf", '.'));
    EXPECT_EQ(wxString("3,25"), FocusLossText(3.25, "%.2lf", ','));
    EXPECT_EQ(wxString("-7"), FocusLossText(-7.0, "%.2lf", '.'));
    EXPECT_EQ(wxString("1e+20"), FocusLossText(1e20, "%lg", '.')); // too large for an int: no overflow
}
