// Grid rules: what the value grid commits, where its editor opens, the numeric cell editor's filter and
// change test, and the check-box cell.
#include "controls/GridLogic.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <vector>

TEST(GridLogic, CommitAcceptsShortNumbersAnd100Only)
{
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        { "5", true },
        { "55", true },
        { "100", true },
        { "0", true },
        { "-5", true },
        { "101", false },
        { "250", false },
        { "", false },
        { "-", false },
        { "e", false },
        { "1e", false },
        { "+", false },
        { ".", false },
        { "ab", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.accepted, IsGridEditCommitAccepted(c.text)) << c.text;
}

TEST(GridLogic, DigitOpensTheEditorOnlyWhereAPointMayChange)
{
    const std::vector<wxString> column0 = { "0", "40", "100", "", "" };
    const auto firstColumn
        = [&column0](int r) { return r >= 0 && r < static_cast<int>(column0.size()) ? column0[r] : wxString(); };
    struct Case {
        int row;
        int column;
        bool opens;
    };
    const Case cases[] = {
        { 0, 0, false }, // the first point keeps its input
        { 0, 1, true },
        { 1, 0, true },
        { 2, 0, false }, // the last point (100) keeps its input
        { 2, 1, true },
        { 3, 0, true }, // the empty row right after 100
        { 4, 0, false }, // an empty row after an empty row
        { 4, 1, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.opens, CanOpenGridEditor(c.row, c.column, firstColumn)) << c.row << "," << c.column;
}

TEST(GridLogic, NumericEditorKeyFilter)
{
    struct Case {
        const char* text;
        int key;
        long caret;
        bool selection;
        int maxDecimals;
        bool refused;
    };
    const Case cases[] = {
        { "1,25", '3', 4, false, 2, true }, // a third decimal after the comma
        { "1,25", '3', 4, true, 2, false }, // replaces the selection
        { "1,25", '3', 0, false, 2, false }, // before the comma
        { "1,25", ',', 1, false, 2, true }, // a second comma
        { "1,25", WXK_BACK, 4, false, 2, false }, { "1,25", WXK_LEFT, 4, false, 2, false },
        { "12345", ',', 1, false, 2, true }, // four digits would follow the comma
        { "12345", ',', 3, false, 2, false }, { "12345", ',', 1, false, -1, false }, { "1,2", '3', 3, false, 2, false },
        { "1,", '3', 2, false, 0, false }, // no digit follows the comma yet
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.refused, TextCtrl2RefusesKey(c.text, c.key, c.caret, c.selection, ',', c.maxDecimals))
            << c.text << " key " << c.key;
}

TEST(GridLogic, NumericEditorChangeTest)
{
    struct Case {
        const char* newText;
        const char* oldText;
        bool changed;
        double number;
    };
    const Case cases[] = {
        { "", "0", false, 0 },
        { "", "abc", false, 0 },
        { "", "2", true, 0 },
        { "2,5", "2", true, 2.5 },
        { "2,0", "2", false, 0 },
        { "x", "2", false, 0 },
    };
    for (const Case& c : cases) {
        const NumericEditResult r = DecideNumericEdit(c.newText, c.oldText, ',');
        EXPECT_EQ(c.changed, r.changed) << c.newText << " vs " << c.oldText;
        EXPECT_DOUBLE_EQ(c.number, r.number) << c.newText;
    }
}

TEST(GridLogic, CheckBoxCells)
{
    EXPECT_FALSE(GridTextAsBool(""));
    EXPECT_FALSE(GridTextAsBool("0"));
    EXPECT_TRUE(GridTextAsBool("1"));
    EXPECT_TRUE(GridTextAsBool("yes"));

    const wxRect cell(10, 20, 60, 20);
    EXPECT_EQ(wxRect(32, 22, 16, 16), GridCheckBoxRect(cell, wxSize(16, 16), wxALIGN_CENTRE));
    EXPECT_EQ(wxRect(12, 22, 16, 16), GridCheckBoxRect(cell, wxSize(16, 16), wxALIGN_LEFT));
    EXPECT_EQ(wxRect(51, 22, 16, 16), GridCheckBoxRect(cell, wxSize(16, 16), wxALIGN_RIGHT));
    // A box as tall as the cell shrinks to the smaller side less 2.
    EXPECT_EQ(wxRect(31, 21, 18, 18), GridCheckBoxRect(cell, wxSize(20, 20), wxALIGN_CENTRE));
    EXPECT_EQ(wxRect(), GridCheckBoxRect(cell, wxSize(16, 16), wxALIGN_CENTRE_VERTICAL));
}
