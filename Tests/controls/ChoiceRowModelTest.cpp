// Row rules of the owner-drawn choice: separators, disabled rows, deletes and moves.
#include "controls/ChoiceRowModel.h"

#include <gtest/gtest.h>

namespace {

// Rows A, separator, B, C(disabled), separator, D.
ChoiceRowFlags SampleRows()
{
    ChoiceRowFlags rows;
    rows.Insert(0, false, false); // A
    rows.Insert(1, true, true);
    rows.Insert(2, false, false); // B
    rows.Insert(3, true, false); // C
    rows.Insert(4, true, true);
    rows.Insert(5, false, false); // D
    return rows;
}

} // namespace

TEST(ChoiceRowModel, Flags)
{
    const ChoiceRowFlags rows = SampleRows();
    EXPECT_FALSE(rows.IsItemDisabled(0));
    EXPECT_TRUE(rows.IsItemDisabled(3));
    EXPECT_FALSE(rows.IsItemDisabled(6));
    EXPECT_FALSE(rows.IsItemDisabled(-1));
    EXPECT_TRUE(rows.HasSeparatorBefore(2));
    EXPECT_FALSE(rows.HasSeparatorBefore(0));
    EXPECT_FALSE(rows.HasSeparatorBefore(3));
    EXPECT_TRUE(rows.HasSeparatorBefore(5));
    EXPECT_FALSE(rows.HasSeparatorBefore(6));

    ChoiceRowFlags copy = rows;
    EXPECT_TRUE(copy.SetItemDisabled(0, true));
    EXPECT_TRUE(copy.IsItemDisabled(0));
    EXPECT_FALSE(copy.SetItemDisabled(6, true));
}

TEST(ChoiceRowModel, MovesSkipSeparatorsButNotDisabledRows)
{
    const ChoiceRowFlags rows = SampleRows();
    struct Case {
        int from;
        int next;
        int previous;
    };
    const Case cases[] = {
        { 0, 2, 0 }, // A -> B over the separator; nothing above A
        { 2, 3, 0 }, // B -> C (disabled rows are reachable); B back to A
        { 3, 5, 2 }, // C -> D over the second separator
        { 5, 5, 3 }, // D is the last row
        { -1, 0, -1 }, // no selection
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.next, ChoiceNextRow(rows, c.from)) << c.from;
        EXPECT_EQ(c.previous, ChoicePreviousRow(rows, c.from)) << c.from;
    }
    ChoiceRowFlags leading;
    leading.Insert(0, true, true);
    leading.Insert(1, false, false);
    EXPECT_EQ(0, ChoicePreviousRow(leading, 1));
}

TEST(ChoiceRowModel, DeleteTakesTheSeparatorAbove)
{
    const ChoiceRowFlags rows = SampleRows();
    EXPECT_EQ((std::vector<int> { 1, 1 }), ChoiceRowsToDelete(rows, 2));
    EXPECT_EQ((std::vector<int> { 3 }), ChoiceRowsToDelete(rows, 3));
    EXPECT_EQ((std::vector<int> { 0 }), ChoiceRowsToDelete(rows, 0));
    EXPECT_TRUE(ChoiceRowsToDelete(rows, 6).empty());
    EXPECT_TRUE(ChoiceRowsToDelete(rows, -1).empty());
}

TEST(ChoiceRowModel, FitRowTextCutsFromTheEnd)
{
    const auto measure = [](const wxString& text) { return static_cast<int>(text.length()) * 7; };
    EXPECT_EQ(wxString("Glossy"), FitChoiceRowText("Glossy", 100, measure));
    EXPECT_EQ(wxString("Glossy Ph"), FitChoiceRowText("Glossy Photo Paper", 63, measure));
    EXPECT_EQ(wxString(), FitChoiceRowText("Glossy", 3, measure));
}
