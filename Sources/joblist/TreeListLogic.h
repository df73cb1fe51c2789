// The window-free rules of the job list's tree-list control: the coded status cell text, the sort
// comparison of cell texts, the cutting of texts to a width and the thumbnail scaling steps.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qel {

// How two cell texts of the sort column compare.
enum class TreeListSortKind : uint8_t {
    Text = 0,
    Number = 1,
    ByteSize = 2,
    DateTime = 3,
    Dimensions = 4,
};

// The text in UTF-8 appended to `bytes`. Most cell texts are ASCII (numbers, sizes, dates, most names): their
// characters are their bytes, taken over without the converter and the buffer it makes for each cell.
void AppendCellUtf8(std::string& bytes, const wxString& text);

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

// A cell text read once for sorting, so that a sort compares ready values instead of reading both texts
// (a date, a size) on every comparison. Comparing two keys gives what comparing their texts gives.
// Every row holds one: the text is kept as wide characters alone (a wxString adds a buffer for a narrow copy).
struct TreeListSortKey {
    int column = -1; // the column the key was read from; -1 when there is none
    TreeListSortKind kind = TreeListSortKind::Text;
    bool readable = false; // a date or "W x H" that could be read
    double number = 0;
    int64_t whole = 0;
    std::wstring folded; // the text in lower case
};
TreeListSortKey MakeSortKey(TreeListSortKind kind, const wxString& text);
// -1, 0 or 1 as CompareCellTexts gives for the two texts the keys were made from.
int CompareSortKeys(const TreeListSortKey& first, const TreeListSortKey& second);

// "900 KB" and the like as bytes; anything without words is 0.
int64_t ParseByteSizeText(const wxString& text);

// The text cut to a width with "..." the way the list and its header cut texts; measure gives the
// pixel width of a text.
wxString FitTextToWidth(const wxString& text, int width, const std::function<int(const wxString&)>& measure);

// A thumbnail copy for a size asked for: the full image divided by 128 / size (integer division).
int ThumbnailScaleFactor(int size);

// The pixel size of a thumbnail at a preview size: the full size (at 128) divided by the scale factor, at
// least 1 x 1; 0 x 0 when the full size is unknown.
struct ThumbnailDimensions {
    int width = 0;
    int height = 0;
};
ThumbnailDimensions ThumbnailSizeAt(int fullWidth, int fullHeight, int previewSize);

// Which file a thumbnail was made from: a file written anew (the server writes a temporary file and renames
// it) differs in its inode, size or modification time even when it keeps its name and its size.
struct ThumbnailFileStamp {
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const ThumbnailFileStamp& other) const
    {
        return inode == other.inode && size == other.size && modifiedNs == other.modifiedNs;
    }
    bool operator!=(const ThumbnailFileStamp& other) const { return !(*this == other); }
};
// The stamp of a regular, non-empty file; false for anything else (missing, a folder, empty).
bool ReadThumbnailFileStamp(const std::string& path, ThumbnailFileStamp& stamp);

// Bytes a node's thumbnail holds at a pixel size: the picture (RGB) and its screen copy (RGBA).
size_t ThumbnailBytes(int width, int height);
constexpr size_t kDefaultThumbnailCacheBytes = 24u * 1024u * 1024u;

// A row's cell texts in UTF-8, kept in one block: where each text ends, then the texts one after another. A list
// of 10,000 jobs holds about 230,000 cells, most of them short; one block a row keeps them in about a third of
// the room a string a cell takes, and makes a row with a few allocations rather than one per long text.
class TreeListCells {
public:
    explicit TreeListCells(size_t count = 0);
    TreeListCells(const TreeListCells&) = delete;
    TreeListCells& operator=(const TreeListCells&) = delete;

    size_t Size() const { return m_count; }
    // The cell's text; empty outside the cells. Valid until the next change.
    std::string_view Text(size_t cell) const;
    // Replaces the cell's text; false when it is the same already or the cell is outside.
    bool Set(size_t cell, std::string_view text);
    // Cells added at the end are empty; cells beyond count are dropped.
    void Resize(size_t count);
    // Every cell at once, cell i taking texts[i], in a block of just their size: a row made whole is allocated
    // once rather than grown cell by cell. False (the cells unchanged) when the texts do not fit a block.
    bool Assign(const std::string_view* texts, size_t count);
    // Where the cells are kept (null while there are none), for reading it into the cache ahead.
    const void* Block() const { return m_block.get(); }

private:
    uint32_t End(size_t cell) const { return m_block[cell]; }
    uint32_t Start(size_t cell) const { return cell == 0 ? 0 : m_block[cell - 1]; }
    uint32_t Used() const { return m_count == 0 ? 0 : m_block[m_count - 1]; }
    char* Chars() const { return reinterpret_cast<char*>(m_block.get() + m_count); }
    // A new block for count cells with room for capacity bytes of text; the ends are left to the caller.
    static std::unique_ptr<uint32_t[]> NewBlock(size_t count, size_t capacity);

    std::unique_ptr<uint32_t[]> m_block; // m_count ends, then m_capacity bytes of text
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
};

} // namespace qel
