// Rules of the grids and cell editors without windows: what the value grid's in-place editor may commit,
// where a digit opens it, the numeric cell editor's key filter and change test, and the check-box cell.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <functional>

// The value grid commits a non-empty number of at most two characters, or "100". A text of one or two
// characters that is no number ("-", "e") is refused.
bool IsGridEditCommitAccepted(const wxString& text);

// Whether a digit typed on (row, column) opens the value grid's editor; firstColumn(r) is row r's column 0 text.
bool CanOpenGridEditor(int row, int column, const std::function<wxString(int)>& firstColumn);

// The numeric cell editor's character filter: true when the key is refused before the validator sees it.
// caret is the insertion point, separator the decimal separator, maxDecimals -1 for no limit.
bool TextCtrl2RefusesKey(
    const wxString& text, int key, long caret, bool hasSelection, wxUniChar separator, int maxDecimals);

// The numeric cell editor's end of editing: changed and the new number (0 for an empty text).
struct NumericEditResult {
    bool changed = false;
    double number = 0;
};
NumericEditResult DecideNumericEdit(const wxString& newText, const wxString& oldText, wxUniChar separator);

// A cell text read as a check-box value: true unless empty or "0".
bool GridTextAsBool(const wxString& text);

// The check box inside a cell by the cell's horizontal alignment; an empty rectangle for other alignments.
wxRect GridCheckBoxRect(const wxRect& cell, const wxSize& preferred, int horizontalAlignment);
