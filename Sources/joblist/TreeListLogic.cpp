/*
 * Turns the texts of a list's cells back into typed values, orders cells by them, fits captions
 * and thumbnails to a given size, and packs a row's cell texts compactly. Sorting has two routes
 * over the same readers: CompareCellTexts parses both texts at each comparison, while MakeSortKey
 * parses a text once and CompareSortKeys then compares only the stored values. TreeListCells keeps
 * its texts in one heap block, the end offset of each cell first and the characters of the cells,
 * joined without separators, behind them. Set, Assign and Resize rewrite or replace that block, so
 * views handed out by Text do not outlive such a call.
 */
#include "joblist/TreeListLogic.h"

#include "core/TimeHelpers.h"

#include <wx/datetime.h>
#include <wx/tokenzr.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace qel {

namespace {

// Reads an optional sign and the digits after it, and ignores whatever follows; a text that starts
// otherwise, even with a blank, gives 0.
int LeadingInt(const wxString& text)
{
    long value = 0;
    size_t at = 0;
    bool negative = false;
    if (at < text.length() && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        ++at;
    }
    const size_t digitsStart = at;
    // The limit is tested before each step, so the value never passes 999999999 and fits an int:
    // "1234567890" stops at 123456789.
    while (at < text.length() && text[at] >= '0' && text[at] <= '9' && value < 100000000) {
        value = value * 10 + static_cast<long>(text[at].GetValue() - '0');
        ++at;
    }
    if (at == digitsStart)
        return 0;
    return static_cast<int>(negative ? -value : value);
}

// Tries the C locale's decimal point first and the current locale's form second. The whole trimmed
// text must be a number, so "12 px" gives 0.
double ReadDouble(const wxString& text)
{
    double value = 0;
    // Trim changes the string it is called on, hence the copy.
    const wxString trimmed = wxString(text).Trim(true).Trim(false);
    if (!trimmed.ToCDouble(&value) && !trimmed.ToDouble(&value))
        return 0;
    return value;
}

bool ReadLongWord(const wxString& word, long& value)
{
    return !word.empty() && word.ToLong(&value);
}

int Sign(double difference)
{
    if (difference < 0)
        return -1;
    return difference > 0 ? 1 : 0;
}

int CompareWithoutCase(const wxString& first, const wxString& second)
{
    const int result = first.CmpNoCase(second);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// "W x H": the width ends at the first blank, the height follows the first "x" and its blank.
bool ReadDimensions(const wxString& text, long& width, long& height)
{
    const wxString widthText = text.BeforeFirst(' ');
    const int cross = text.Find('x');
    if (cross == wxNOT_FOUND)
        return false;
    const wxString rest = text.Mid(static_cast<size_t>(cross) + 1);
    // For "1920 x 1080" the rest is " 1080", so the height is the word after its leading blank.
    // "1920x1080" fails, because the width word is then the whole text.
    const wxString heightText = rest.AfterFirst(' ').BeforeFirst(' ');
    return ReadLongWord(widthText, width) && ReadLongWord(heightText, height);
}

// Orders by width plus height, not by area: "10 x 300" (310) comes after "100 x 100" (200). If
// either text has no readable size, both are compared as plain texts.
int CompareDimensions(const wxString& first, const wxString& second)
{
    long w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    if (!ReadDimensions(first, w1, h1) || !ReadDimensions(second, w2, h2))
        return CompareWithoutCase(first, second);
    return Sign(static_cast<double>(w1 + h1) - static_cast<double>(w2 + h2));
}

int IndexOfName(const wxString& text, size_t at, const char* const names[], int count)
{
    for (int i = 0; i < count; ++i) {
        if (text.compare(at, 3, names[i]) == 0)
            return i;
    }
    return -1;
}

// The caller must make sure that at + count lies within the text, as ReadCLocaleDate does with its
// length check.
bool ReadDigits(const wxString& text, size_t at, size_t count, int& value)
{
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        const wxUniChar c = text[i];
        // A two-digit field may be padded with a leading blank, so " 5" reads as 5; a blank in the
        // second place fails.
        if (c == ' ' && i == at && count == 2)
            continue;
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<int>(c.GetValue() - '0');
    }
    return true;
}

// The date as the C locale writes it ("Tue Mar 12 14:03:22 2024", the form the list shows there), read
// without the general parser, which costs tens of microseconds a text. False for any other form or a
// weekday that does not fit the date; the general parser then decides.
bool ReadCLocaleDate(const wxString& text, wxDateTime& date)
{
    static const char* const kWeekDays[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static const char* const kMonths[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    // The length comes first, since the fixed positions tested here and read below exist only in a
    // text of 24 characters.
    if (text.length() != 24 || text[3] != ' ' || text[7] != ' ' || text[10] != ' ' || text[13] != ':' || text[16] != ':'
        || text[19] != ' ')
        return false;
    const int weekDay = IndexOfName(text, 0, kWeekDays, 7);
    const int month = IndexOfName(text, 4, kMonths, 12);
    int day = 0, hour = 0, minute = 0, second = 0, year = 0;
    if (weekDay < 0 || month < 0 || !ReadDigits(text, 8, 2, day) || !ReadDigits(text, 11, 2, hour)
        || !ReadDigits(text, 14, 2, minute) || !ReadDigits(text, 17, 2, second) || !ReadDigits(text, 20, 4, year))
        return false;
    const auto wxMonth = static_cast<wxDateTime::Month>(month);
    // The day is checked against the length of its month in that year, so Feb 29 passes only in
    // leap years, before Set is given the values.
    if (day < 1 || day > wxDateTime::GetNumberOfDays(wxMonth, year) || hour > 23 || minute > 59 || second > 59)
        return false;
    date.Set(static_cast<wxDateTime::wxDateTime_t>(day), wxMonth, year, static_cast<wxDateTime::wxDateTime_t>(hour),
        static_cast<wxDateTime::wxDateTime_t>(minute), static_cast<wxDateTime::wxDateTime_t>(second));
    return date.IsValid() && date.GetWeekDay() == static_cast<wxDateTime::WeekDay>(weekDay);
}

bool ReadDate(const wxString& text, wxDateTime& date)
{
    // The list writes the locale's short date and time; the longer forms are texts of older lists.
    if (ReadLocalDateTime(text, date))
        return true;
    if (ReadCLocaleDate(text, date))
        return true;
    wxString::const_iterator end;
    // The end position is not looked at, so text left over after a parsed date does not make the
    // read fail.
    return date.ParseFormat(text, wxDefaultDateTimeFormat, &end);
}

// A text that cannot be read as a date compares as equal to any other; CompareSortKeys follows the
// same rule.
int CompareDates(const wxString& first, const wxString& second)
{
    wxDateTime a, b;
    if (!ReadDate(first, a) || !ReadDate(second, b))
        return 0;
    if (a < b)
        return -1;
    return a > b ? 1 : 0;
}

// Compares instead of subtracting, because the difference of two 64-bit values can overflow.
template <typename T> int CompareValues(T first, T second)
{
    if (first < second)
        return -1;
    return second < first ? 1 : 0;
}

int CompareFolded(const std::wstring& first, const std::wstring& second)
{
    const int result = first.compare(second);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

} // namespace

// Appends to what bytes already holds. Plain ASCII is the same in UTF-8, so such texts are copied
// unit by unit without a conversion buffer.
void AppendCellUtf8(std::string& bytes, const wxString& text)
{
    const wxStringCharType* characters = text.wx_str();
    const size_t length = text.length();
    // The unsigned cast matters where the character type is a signed char: bytes above 0x7F would
    // be negative there and pass as ASCII.
    const bool ascii = std::all_of(characters, characters + length,
        [](wxStringCharType c) { return static_cast<std::make_unsigned_t<wxStringCharType>>(c) <= 0x7F; });
    if (!ascii) {
        const wxScopedCharBuffer utf8 = text.utf8_str();
        bytes.append(utf8.data(), utf8.length());
        return;
    }
    for (size_t i = 0; i < length; ++i)
        bytes += static_cast<char>(characters[i]);
}

// Splits "icon@text@percent" at the outermost signs, so the text may itself contain '@':
// "3@a@b@45" gives icon 3, text "a@b" and percent 45. With a single '@', as in "3@45", the text
// stays empty; with none, only the icon is read.
StatusCellText ParseStatusCellText(const wxString& cell)
{
    StatusCellText result;
    const int first = cell.Find('@');
    const int last = cell.Find('@', true);
    if (first == wxNOT_FOUND) {
        result.icon = LeadingInt(cell);
        return result;
    }
    result.icon = LeadingInt(cell.Left(static_cast<size_t>(first)));
    result.percent = LeadingInt(cell.Mid(static_cast<size_t>(last) + 1));
    if (last > first)
        result.text = cell.Mid(static_cast<size_t>(first) + 1, static_cast<size_t>(last - first - 1));
    return result;
}

// Yields just the middle part of a status cell, so that icon and percent do not affect the order.
// A cell without '@' is returned whole, one with a single '@' gives an empty text.
wxString StatusCellSortText(const wxString& cell)
{
    const int first = cell.Find('@');
    const int last = cell.Find('@', true);
    if (first == wxNOT_FOUND || last <= first)
        return first == wxNOT_FOUND ? cell : wxString();
    return cell.Mid(static_cast<size_t>(first) + 1, static_cast<size_t>(last - first - 1));
}

wxString StatusCellCaption(const StatusCellText& cell)
{
    if (!HasProgressBar(cell.percent))
        return cell.text;
    wxString caption = cell.text;
    caption << " (" << cell.percent << " %)";
    return caption;
}

// Units are decimal and case does not matter: "1.5 MB" gives 1500000. A missing or unknown unit
// counts as bytes. Number and unit need a blank between them, since "1.5MB" is not a number to
// ReadDouble and gives 0.
int64_t ParseByteSizeText(const wxString& text)
{
    wxStringTokenizer words(text, " ", wxTOKEN_STRTOK);
    if (!words.HasMoreTokens())
        return 0;
    const double number = ReadDouble(words.GetNextToken());
    const wxString unit = words.HasMoreTokens() ? words.GetNextToken().Upper() : wxString();
    double factor = 1;
    if (unit == "KB")
        factor = 1e3;
    else if (unit == "MB")
        factor = 1e6;
    else if (unit == "GB")
        factor = 1e9;
    const double bytes = number * factor;
    // Converting a double outside the int64_t range is undefined; 9e18 lies just below that type's
    // maximum of about 9.22e18.
    if (!std::isfinite(bytes) || std::fabs(bytes) > 9e18)
        return 0;
    return static_cast<int64_t>(bytes);
}

int CompareCellTexts(TreeListSortKind kind, const wxString& first, const wxString& second)
{
    switch (kind) {
    case TreeListSortKind::Number:
        return Sign(ReadDouble(first) - ReadDouble(second));
    case TreeListSortKind::ByteSize: {
        const int64_t a = ParseByteSizeText(first);
        const int64_t b = ParseByteSizeText(second);
        if (a == b)
            return 0;
        return a > b ? 1 : -1;
    }
    case TreeListSortKind::DateTime:
        return CompareDates(first, second);
    case TreeListSortKind::Dimensions:
        return CompareDimensions(first, second);
    case TreeListSortKind::Text:
    default:
        return CompareWithoutCase(first, second);
    }
}

// Does the costly parsing once per text, so that a sort need not repeat it at each comparison.
// Which fields are filled depends on the kind.
TreeListSortKey MakeSortKey(TreeListSortKind kind, const wxString& text)
{
    TreeListSortKey key;
    key.kind = kind;
    switch (kind) {
    case TreeListSortKind::Number:
        key.number = ReadDouble(text);
        break;
    case TreeListSortKind::ByteSize:
        key.whole = ParseByteSizeText(text);
        break;
    case TreeListSortKind::DateTime: {
        wxDateTime date;
        key.readable = ReadDate(text, date);
        if (key.readable)
            key.whole = date.GetValue().GetValue();
        break;
    }
    case TreeListSortKind::Dimensions: {
        long width = 0, height = 0;
        key.readable = ReadDimensions(text, width, height);
        key.number = key.readable ? static_cast<double>(width + height) : 0;
        // Kept even when the size was readable, because the key may meet an unreadable one and
        // CompareSortKeys then needs the folded text of both.
        key.folded = text.Lower().ToStdWstring();
        break;
    }
    case TreeListSortKind::Text:
    default:
        // An unlisted kind is stored as Text, matching the only field filled for it.
        key.kind = TreeListSortKind::Text;
        key.folded = text.Lower().ToStdWstring();
        break;
    }
    return key;
}

// Only the first key's kind is consulted, so both keys must have been made for the same kind.
int CompareSortKeys(const TreeListSortKey& first, const TreeListSortKey& second)
{
    switch (first.kind) {
    case TreeListSortKind::Number:
        return Sign(first.number - second.number);
    case TreeListSortKind::ByteSize:
        return CompareValues(first.whole, second.whole);
    case TreeListSortKind::DateTime:
        if (!first.readable || !second.readable)
            return 0;
        return CompareValues(first.whole, second.whole);
    case TreeListSortKind::Dimensions:
        if (!first.readable || !second.readable)
            return CompareFolded(first.folded, second.folded);
        return Sign(first.number - second.number);
    case TreeListSortKind::Text:
    default:
        return CompareFolded(first.folded, second.folded);
    }
}

// Returns the text unchanged if it fits with 5 units to spare, otherwise the longest tried
// beginning plus "..." that does. If none fits, the first character and the dots are returned even
// though they are wider than asked.
wxString FitTextToWidth(const wxString& text, int width, const std::function<int(const wxString&)>& measure)
{
    const int textWidth = measure(text);
    if (textWidth <= width - 5)
        return text;
    const size_t length = text.length();
    wxString candidate;
    // Starts three characters short, as many as the dots add, and measures once per step, so a
    // long text in a narrow column costs many calls of measure.
    for (size_t n = length >= 3 ? length - 3 : 1; n >= 1; --n) {
        candidate = text.Left(n) + "...";
        if (measure(candidate) + 5 <= width)
            return candidate;
        if (n == 1)
            break;
    }
    return text.Left(1) + "...";
}

// Whole-number divisor relative to 128: size 32 gives 4, and 48 gives 2 because the division
// rounds down. Zero or negative sizes get the largest divisor, 128.
int ThumbnailScaleFactor(int size)
{
    if (size <= 0)
        return 128;
    if (size >= 128)
        return 1;
    return 128 / size;
}

// Divides both sides by the same factor: 128 x 72 at preview size 32 becomes 32 x 18. The lower
// bound of 1 keeps a very thin image from vanishing, while sizes that are not positive give an
// empty result.
ThumbnailDimensions ThumbnailSizeAt(int fullWidth, int fullHeight, int previewSize)
{
    if (fullWidth <= 0 || fullHeight <= 0)
        return {};
    const int factor = ThumbnailScaleFactor(previewSize);
    return { std::max(1, fullWidth / factor), std::max(1, fullHeight / factor) };
}

// Succeeds only for a regular file that is not empty; on failure the stamp is left as it was.
// Inode, size and time together let a caller notice a replaced or rewritten file.
bool ReadThumbnailFileStamp(const std::string& path, ThumbnailFileStamp& stamp)
{
    struct stat info { };
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
        return false;
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    stamp.size = static_cast<int64_t>(info.st_size);
    // The cast comes before the multiplication, so the nanoseconds are computed in 64 bits.
    stamp.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

// Seven bytes per pixel, so 128 x 128 gives 114688. Both sides are widened first, since the
// product could overflow an int.
size_t ThumbnailBytes(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    return static_cast<size_t>(width) * static_cast<size_t>(height) * (3 + 4);
}

// ----- cell texts --------------------------------------------------------------------------------

TreeListCells::TreeListCells(size_t count)
{
    Resize(count);
}

// Rounds the character space up to whole words: 3 cells with 10 characters take 3 + 3 words. The
// block starts zeroed, so all its offsets are valid ends of empty cells.
std::unique_ptr<uint32_t[]> TreeListCells::NewBlock(size_t count, size_t capacity)
{
    return std::make_unique<uint32_t[]>(count + (capacity + sizeof(uint32_t) - 1) / sizeof(uint32_t));
}

std::string_view TreeListCells::Text(size_t cell) const
{
    if (cell >= m_count)
        return std::string_view();
    return std::string_view(Chars() + Start(cell), End(cell) - Start(cell));
}

// Returns true only if the cell changed; an index out of range, an equal text or a total beyond
// 32-bit offsets gives false and changes nothing.
bool TreeListCells::Set(size_t cell, std::string_view text)
{
    if (cell >= m_count)
        return false;
    const std::string_view old = Text(cell);
    if (old == text)
        return false;
    // A text taken from this row would be overwritten while the texts after the cell move.
    const std::less<const char*> before;
    // The copy lives outside the block, so the nested call gets past this test. std::less is used
    // because it orders pointers into unrelated memory, which the plain operator does not
    // guarantee.
    if (!before(text.data(), Chars()) && before(text.data(), Chars() + m_capacity))
        return Set(cell, std::string(text));
    const size_t start = Start(cell);
    const size_t used = Used();
    const size_t tail = used - End(cell);
    const size_t wanted = used - old.size() + text.size();
    if (wanted > std::numeric_limits<uint32_t>::max())
        return false;
    if (wanted <= m_capacity) {
        char* chars = Chars();
        // The tail must move before the new text is written, or a longer text would overwrite it.
        // Source and target can overlap, hence memmove.
        std::memmove(chars + start + text.size(), chars + End(cell), tail);
        std::memcpy(chars + start, text.data(), text.size());
    } else {
        // Room for a few more texts, so that filling a row cell by cell does not copy it once per cell.
        const size_t capacity = std::min<size_t>(
            std::max<size_t>({ wanted, size_t { m_capacity } * 2, 64 }), std::numeric_limits<uint32_t>::max());
        std::unique_ptr<uint32_t[]> block = NewBlock(m_count, capacity);
        // The old end offsets are copied as they are; the loop at the end corrects them for both
        // branches.
        std::copy(m_block.get(), m_block.get() + m_count, block.get());
        char* chars = reinterpret_cast<char*>(block.get() + m_count);
        const char* from = Chars();
        std::memcpy(chars, from, start);
        std::memcpy(chars + start, text.data(), text.size());
        std::memcpy(chars + start + text.size(), from + End(cell), tail);
        m_block = std::move(block);
        m_capacity = static_cast<uint32_t>(capacity);
    }
    const auto grown = static_cast<uint32_t>(text.size() - old.size()); // wraps round for a shorter text
    // Cells before this one keep their ends. With "ab", "cd", "ef" the ends are 2, 4, 6; setting
    // the middle cell to "xyz" makes them 2, 5, 7.
    for (size_t i = cell; i < m_count; ++i)
        m_block[i] += grown;
    return true;
}

// Replaces all cells at once in a block of exactly the needed size, so a later Set that lengthens
// a text has to allocate. A false result leaves the old cells in place.
bool TreeListCells::Assign(const std::string_view* texts, size_t count)
{
    size_t used = 0;
    for (size_t i = 0; i < count; ++i)
        used += texts[i].size();
    if (count > std::numeric_limits<uint32_t>::max() || used > std::numeric_limits<uint32_t>::max())
        return false;
    std::unique_ptr<uint32_t[]> block = NewBlock(count, used);
    char* chars = reinterpret_cast<char*>(block.get() + count);
    size_t end = 0;
    for (size_t i = 0; i < count; ++i) {
        // A text may be one of these cells' own: it is copied before the old block goes.
        if (!texts[i].empty())
            std::memcpy(chars + end, texts[i].data(), texts[i].size());
        end += texts[i].size();
        block[i] = static_cast<uint32_t>(end);
    }
    m_block = std::move(block);
    m_count = static_cast<uint32_t>(count);
    m_capacity = static_cast<uint32_t>(used);
    return true;
}

// Keeps the texts of the cells that remain, drops those past the new count and gives up spare
// room. The characters must be copied because they start right behind the offsets, whose number
// changes.
void TreeListCells::Resize(size_t count)
{
    // The block is tested too, so that a new object resized to 0 cells still gets one.
    if (count == m_count && m_block)
        return;
    const size_t kept = std::min(count, size_t { m_count });
    const size_t used = kept == 0 ? 0 : End(kept - 1);
    std::unique_ptr<uint32_t[]> block = NewBlock(count, used);
    std::copy(m_block.get(), m_block.get() + kept, block.get());
    // Added cells end where the kept texts end, which makes them empty.
    std::fill(block.get() + kept, block.get() + count, static_cast<uint32_t>(used));
    if (used > 0)
        std::memcpy(reinterpret_cast<char*>(block.get() + count), Chars(), used);
    m_block = std::move(block);
    m_count = static_cast<uint32_t>(count);
    m_capacity = static_cast<uint32_t>(used);
}

} // namespace qel
