#include "joblist/TreeListLogic.h"

#include <wx/datetime.h>
#include <wx/tokenzr.h>

#include <cmath>

namespace qel {

namespace {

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
    while (at < text.length() && text[at] >= '0' && text[at] <= '9' && value < 100000000) {
        value = value * 10 + static_cast<long>(text[at].GetValue() - '0');
        ++at;
    }
    if (at == digitsStart)
        return 0;
    return static_cast<int>(negative ? -value : value);
}

double ReadDouble(const wxString& text)
{
    double value = 0;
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

int CompareDimensions(const wxString& first, const wxString& second)
{
    // "W x H": the width ends at the first blank, the height follows the first "x" and its blank.
    const auto read = [](const wxString& text, long& width, long& height) {
        const wxString widthText = text.BeforeFirst(' ');
        const int cross = text.Find('x');
        if (cross == wxNOT_FOUND)
            return false;
        const wxString rest = text.Mid(static_cast<size_t>(cross) + 1);
        const wxString heightText = rest.AfterFirst(' ').BeforeFirst(' ');
        return ReadLongWord(widthText, width) && ReadLongWord(heightText, height);
    };
    long w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    if (!read(first, w1, h1) || !read(second, w2, h2))
        return CompareWithoutCase(first, second);
    return Sign(static_cast<double>(w1 + h1) - static_cast<double>(w2 + h2));
}

int CompareDates(const wxString& first, const wxString& second)
{
    wxDateTime a, b;
    wxString::const_iterator end;
    if (!a.ParseFormat(first, wxDefaultDateTimeFormat, &end) || !b.ParseFormat(second, wxDefaultDateTimeFormat, &end))
        return 0;
    if (a < b)
        return -1;
    return a > b ? 1 : 0;
}

} // namespace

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

wxString FitTextToWidth(const wxString& text, int width, const std::function<int(const wxString&)>& measure)
{
    const int textWidth = measure(text);
    if (textWidth <= width - 5)
        return text;
    const size_t length = text.length();
    wxString candidate;
    for (size_t n = length >= 3 ? length - 3 : 1; n >= 1; --n) {
        candidate = text.Left(n) + "...";
        if (measure(candidate) + 5 <= width)
            return candidate;
        if (n == 1)
            break;
    }
    return text.Left(1) + "...";
}

int ThumbnailScaleFactor(int size)
{
    if (size <= 0)
        return 128;
    if (size >= 128)
        return 1;
    return 128 / size;
}

} // namespace qel
