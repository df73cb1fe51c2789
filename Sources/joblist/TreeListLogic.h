// The window-free rules of the job list's tree-list control: the coded status cell text, the sort
// comparison of cell texts, the cutting of texts to a width and the thumbnail scaling steps.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <functional>

namespace qel {

// How two cell texts of the sort column compare.
enum class TreeListSortKind : int {
    Text = 0,
    Number = 1,
    ByteSize = 2,
    DateTime = 3,
    Dimensions = 4,
};

// The status cell text "icon@status text@percent" taken apart; numbers read as leading decimal integers.
struct StatusCellText {
    int icon = 0;
    wxString text;
    int percent = 0;
};
StatusCellText ParseStatusCellText(const wxString& cell);
// The status text between the first and the last "@" (the whole text when there is no "@").
wxString StatusCellSortText(const wxString& cell);
// A progress bar is drawn for 1 to 99 percent only.
inline bool HasProgressBar(int percent)
{
    return percent >= 1 && percent <= 99;
}
// "Printing (45 %)" while a progress bar is drawn, else the status text alone.
wxString StatusCellCaption(const StatusCellText& cell);

// -1, 0 or 1 by the sort kind; not yet turned round for a descending sort.
int CompareCellTexts(TreeListSortKind kind, const wxString& first, const wxString& second);
// The result for a descending sort is negated.
inline int ApplySortDirection(int result, bool ascending)
{
    return ascending ? result : -result;
}
// "900 KB" and the like as bytes; anything without words is 0.
int64_t ParseByteSizeText(const wxString& text);

// The text cut to a width with "..." the way the list and its header cut texts; measure gives the
// pixel width of a text.
wxString FitTextToWidth(const wxString& text, int width, const std::function<int(const wxString&)>& measure);

// A thumbnail copy for a size asked for: the full image divided by 128 / size (integer division).
int ThumbnailScaleFactor(int size);

} // namespace qel
