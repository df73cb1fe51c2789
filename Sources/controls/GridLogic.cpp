/*
 * Answers the questions the grids' editors ask, from plain values and without keeping state
 * between calls. GridHelper calls CanOpenGridEditor before it builds an editor and
 * IsGridEditCommitAccepted when that editor closes. The other functions filter keys, compare old
 * and new numbers and place a check box.
 */
#include "controls/GridLogic.h"

#include "controls/SpinCtrlDblLogic.h"

#include <wx/defs.h>

#include <algorithm>

bool IsGridEditCommitAccepted(const wxString& text)
{
    if (text.empty())
        return false;
    // The length is tested before the number: "42" goes on to the parser, while "101" and "0.5"
    // fail here.
    if (text != wxT("100") && text.length() >= 3)
        return false;
    return SpinCtrlDblLogic::ParseNumber(text, '.', nullptr);
}

bool CanOpenGridEditor(int row, int column, const std::function<wxString(int)>& firstColumn)
{
    // The first and the last point keep their input value.
    if (column == 0 && (row == 0 || firstColumn(row) == wxT("100")))
        return false;
    // With inputs 0, 50 and 100 in rows 0 to 2, row 3 opens because row 2 holds "100"; row 4 does
    // not.
    if (firstColumn(row).empty() && !(row > 0 && firstColumn(row - 1) == wxT("100")))
        return false;
    return true;
}

bool TextCtrl2RefusesKey(
    const wxString& text, int key, long caret, bool hasSelection, wxUniChar separator, int maxDecimals)
{
    if (key == WXK_BACK || key == WXK_DELETE || key == WXK_LEFT || key == WXK_RIGHT || key == WXK_NUMPAD_LEFT
        || key == WXK_NUMPAD_RIGHT || key == WXK_NUMPAD_DELETE)
        return false;
    const int position = text.Find(separator);
    const bool isSeparator = key == static_cast<int>(separator.GetValue());
    if (position == wxNOT_FOUND) {
        // A new separator turns the characters behind the caret into decimals: in "1234" with the
        // caret at 1 and a limit of 2, three would follow, so it is refused.
        if (isSeparator && maxDecimals != -1)
            return static_cast<long>(text.length()) - caret > maxDecimals;
        return false;
    }
    if (isSeparator)
        return true;
    const long decimals = static_cast<long>(text.length()) - position - 1;
    // "1.25" with a limit of 2 is full: a key behind the separator is refused unless it replaces a
    // selection.
    if (maxDecimals != -1 && decimals > 0 && decimals >= maxDecimals && caret > position)
        return !hasSelection;
    return false;
}

NumericEditResult DecideNumericEdit(const wxString& newText, const wxString& oldText, wxUniChar separator)
{
    const char sep = static_cast<char>(separator.GetValue() & 0xff);
    NumericEditResult result;
    double oldNumber = 0;
    if (!SpinCtrlDblLogic::ParseNumber(oldText, sep, &oldNumber))
        oldNumber = 0;
    double newNumber = 0;
    // Text that is no number leaves the result unchanged, but an empty text counts as 0: "5"
    // emptied is a change to 0.
    if (!newText.empty() && !SpinCtrlDblLogic::ParseNumber(newText, sep, &newNumber))
        return result;
    if (newNumber == oldNumber)
        return result;
    result.changed = true;
    result.number = newNumber;
    return result;
}

bool GridTextAsBool(const wxString& text)
{
    return !text.empty() && text != wxT("0");
}

wxRect GridCheckBoxRect(const wxRect& cell, const wxSize& preferred, int horizontalAlignment)
{
    wxSize box = preferred;
    const int smaller = std::min(cell.width, cell.height);
    // A 24 x 24 box in a 40 x 20 cell shrinks to 18 x 18 and, centred, sits 11 right and 1 down.
    if (box.x >= smaller || box.y >= smaller)
        box = wxSize(smaller - 2, smaller - 2);
    const int y = cell.y + (cell.height - box.y) / 2;
    switch (horizontalAlignment) {
    case wxALIGN_CENTRE:
        return wxRect(cell.x + (cell.width - box.x) / 2, y, box.x, box.y);
    case wxALIGN_LEFT:
        return wxRect(cell.x + 2, y, box.x, box.y);
    case wxALIGN_RIGHT:
        return wxRect(cell.GetRight() - box.x - 2, y, box.x, box.y);
    default:
        return wxRect();
    }
}
