// The job list's window-free rules: the coded status cell, the five sort comparisons, cutting texts with
// "...", the thumbnail scale steps, the status, format and duration texts of the rows, and a row's cell store.
#include "joblist/TreeListLogic.h"
#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"
#include "core/TimeHelpers.h"
#include "core/Units.h"
#include "joblist/JobList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace qel;

TEST(StatusCellText, ReadsIconTextAndPercent)
{
    struct Case {
        const char* cell;
        int icon;
        const char* text;
        int percent;
        const char* caption;
    };
    const Case cases[] = {
        { "12@Printing@45", 12, "Printing", 45, "Printing (45 %)" },
        { "11@Processing@1", 11, "Processing", 1, "Processing (1 %)" },
        { "11@Processing@99", 11, "Processing", 99, "Processing (99 %)" },
        { "4@Processed@-1", 4, "Processed", -1, "Processed" },
        { "3@Printed@100", 3, "Printed", 100, "Printed" },
        { "3@Printed@0", 3, "Printed", 0, "Printed" },
        { "0@@-1", 0, "", -1, "" },
        { "7@a@b@c@5", 7, "a@b@c", 5, "a@b@c (5 %)" },
        { "x@Text@y", 0, "Text", 0, "Text" },
        { "", 0, "", 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const StatusCellText cell = ParseStatusCellText(c.cell);
        EXPECT_EQ(c.icon, cell.icon);
        EXPECT_EQ(c.text, cell.text);
        EXPECT_EQ(c.percent, cell.percent);
        EXPECT_EQ(c.caption, StatusCellCaption(cell));
    }
    EXPECT_EQ("Printing", StatusCellSortText("12@Printing@45"));
}

TEST(CompareCellTexts, EachKindOrdersItsValues)
{
    struct Case {
        const char* name;
        TreeListSortKind kind;
        const char* a;
        const char* b;
        int expected;
    };
    const wxString date1 = wxDateTime(1, wxDateTime::Mar, 2024, 10, 0, 0).Format(wxDefaultDateTimeFormat);
    const wxString date2 = wxDateTime(2, wxDateTime::Mar, 2024, 9, 0, 0).Format(wxDefaultDateTimeFormat);
    const Case cases[] = {
        { "text without case", TreeListSortKind::Text, "alpha", "ALPHA", 0 },
        { "text order", TreeListSortKind::Text, "Alpha", "beta", -1 },
        { "numbers", TreeListSortKind::Number, "  9", " 10", -1 },
        { "number vs non-number", TreeListSortKind::Number, "abc", "1", -1 },
        { "900 KB before 1.2 MB", TreeListSortKind::ByteSize, "900 KB", "1.2 MB", -1 },
        { "1.2 MB before 3 GB", TreeListSortKind::ByteSize, "1.2 MB", "3 GB", -1 },
        { "3 GB before 5 GB", TreeListSortKind::ByteSize, "3 GB", "5 GB", -1 },
        { "units without case", TreeListSortKind::ByteSize, "1 kb", "1 KB", 0 },
        { "empty size is 0", TreeListSortKind::ByteSize, "", "1 Byte", -1 },
        { "equal dates", TreeListSortKind::DateTime, date1.c_str(), date1.c_str(), 0 },
        { "dates in order", TreeListSortKind::DateTime, date1.c_str(), date2.c_str(), -1 },
        { "a date that does not parse", TreeListSortKind::DateTime, "soon", date2.c_str(), 0 },
        { "dimensions by sum", TreeListSortKind::Dimensions, "1200 x 800 dpi", "1000 x 900 dpi", 1 },
        { "dimensions equal sums", TreeListSortKind::Dimensions, "300 x 300", "400 x 200", 0 },
        { "dimensions fall back to text", TreeListSortKind::Dimensions, "12.5 x 3 mm", "abc", -1 },
        { "dimensions against a text", TreeListSortKind::Dimensions, "300 x 300", "Zebra", -1 },
        { "text before a longer one", TreeListSortKind::Text, "Map", "map 2", -1 },
        // Beyond ASCII the order is that of the characters' code points, in keys as in texts.
        { "a letter beyond ASCII after z", TreeListSortKind::Text, "zebra", "\xc3\xa9t\xc3\xa9", -1 },
        { "a sign beyond Latin-1 after a letter in it", TreeListSortKind::Text, "\xe2\x82\xac 5", "\xc3\xbc", 1 },
        { "a character beyond 16 bits last", TreeListSortKind::Text, "\xf0\x9f\x93\x84 page", "\xef\xbf\xbd", 1 },
        { "dimensions fall back to text beyond ASCII", TreeListSortKind::Dimensions, "\xc3\xa9", "z", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString a = wxString::FromUTF8(c.a);
        const wxString b = wxString::FromUTF8(c.b);
        EXPECT_EQ(c.expected, CompareCellTexts(c.kind, a, b));
        EXPECT_EQ(-c.expected, CompareCellTexts(c.kind, b, a));
        // The sort reads each text once into a key; the keys must order the rows as the texts do.
        const TreeListSortKey keyA = MakeSortKey(c.kind, a);
        const TreeListSortKey keyB = MakeSortKey(c.kind, b);
        EXPECT_EQ(c.expected, CompareSortKeys(keyA, keyB));
        EXPECT_EQ(-c.expected, CompareSortKeys(keyB, keyA));
    }
    // Letters beyond ASCII fold as the locale folds them; keys and texts must agree either way.
    const wxString upper = wxString::FromUTF8("\xc3\x84pfel");
    const wxString lower = wxString::FromUTF8("\xc3\xa4PFEL");
    EXPECT_EQ(CompareCellTexts(TreeListSortKind::Text, upper, lower),
        CompareSortKeys(MakeSortKey(TreeListSortKind::Text, upper), MakeSortKey(TreeListSortKind::Text, lower)));
    EXPECT_EQ(-1, ApplySortDirection(1, false));
    EXPECT_EQ(0, ApplySortDirection(0, false));
}

TEST(MakeSortKey, DateKeysAgreeWithTheGeneralParser)
{
    // Dates as the list writes them (single-digit days, the ends of a year), a text of the C locale's form
    // with a weekday that does not fit its date, and texts that are no date.
    std::vector<wxString> texts;
    const wxDateTime dates[] = {
        wxDateTime(2, wxDateTime::Mar, 2024, 9, 5, 7),
        wxDateTime(31, wxDateTime::Dec, 1999, 23, 59, 59),
        wxDateTime(1, wxDateTime::Jan, 2030, 0, 0, 0),
        wxDateTime(29, wxDateTime::Feb, 2024, 12, 30, 0),
    };
    for (const wxDateTime& date : dates)
        texts.push_back(date.Format(wxDefaultDateTimeFormat));
    texts.push_back("Mon Mar 12 14:03:22 2024");
    texts.push_back("Tue Mar 12 14:03:22 2024");
    texts.push_back("Tue Mar 12 25:03:22 2024");
    texts.push_back("Thu Feb 30 14:03:22 2024");
    texts.push_back("");
    for (const wxString& text : texts) {
        SCOPED_TRACE(text.utf8_string());
        wxDateTime parsed;
        wxString::const_iterator end;
        const bool readable = parsed.ParseFormat(text, wxDefaultDateTimeFormat, &end);
        const TreeListSortKey key = MakeSortKey(TreeListSortKind::DateTime, text);
        EXPECT_EQ(readable, key.readable);
        if (readable && key.readable) {
            EXPECT_EQ(parsed.GetValue().GetValue(), key.whole);
        }
    }
}

// The list's dates in the locale's short form sort by the moment they name, not by their text: across months,
// years and the turn of a century.
TEST(MakeSortKey, ShortLocalDatesSortByTheirMoment)
{
    const char* const stamps[] = { "19991231235959z", "20000101000000z", "20240302090507z", "20241102090507z",
        "20261215040506z", "20301231230000z" };
    for (size_t a = 0; a < std::size(stamps); ++a) {
        for (size_t b = 0; b < std::size(stamps); ++b) {
            const wxString first = FormatTimeASNLocal(stamps[a]);
            const wxString second = FormatTimeASNLocal(stamps[b]);
            SCOPED_TRACE((first + " / " + second).utf8_string());
            const int expected = a < b ? -1 : (a > b ? 1 : 0);
            EXPECT_EQ(CompareCellTexts(TreeListSortKind::DateTime, first, second), expected);
            EXPECT_EQ(CompareSortKeys(MakeSortKey(TreeListSortKind::DateTime, first),
                          MakeSortKey(TreeListSortKind::DateTime, second)),
                expected);
        }
    }
}

TEST(FitTextToWidth, CutsWithDotsAndKeepsOneCharacter)
{
    const auto sevenEach = [](const wxString& text) { return static_cast<int>(text.length()) * 7; };
    struct Case {
        const char* name;
        const char* text;
        int width;
        const char* expected;
    };
    const Case cases[] = {
        { "fits", "abcd", 40, "abcd" },
        { "exactly 5 pixels narrower is whole", "abcde", 40, "abcde" },
        { "one pixel more is cut", "abcdef", 46, "ab..." },
        { "at least one character", "abcdefgh", 10, "a..." },
        { "short text in no room", "ab", 3, "a..." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, FitTextToWidth(c.text, c.width, sevenEach));
    }
}

TEST(ThumbnailScale, PreviewSizesGiveFactorsFourTwoOne)
{
    EXPECT_EQ(4, ThumbnailScaleFactor(32));
    EXPECT_EQ(2, ThumbnailScaleFactor(64));
    EXPECT_EQ(1, ThumbnailScaleFactor(128));
}

TEST(JobListTexts, StatusCodesGiveTextIconAndProgress)
{
    struct Case {
        int code;
        const char* text;
        int icon;
        int progressAfter; // progress starts at 80
    };
    const Case cases[] = {
        { 49, "Printed", 3, 80 },
        { 33, "Processed", 4, -1 },
        { 50, "Printing", 12, 80 },
        { 176, "Analysing", 1, 80 },
        { 80, "Error", 9, -1 },
        { 210, "Verification failed", 10, -1 },
        { 4096, "Canceled", 8, -1 },
        { 12345, "", 0, 80 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        wxString text;
        int icon = -5;
        int progress = 80;
        JobList::GetStatusTextAndIcon(c.code, text, icon, progress);
        EXPECT_EQ(c.text, text);
        EXPECT_EQ(c.icon, icon);
        EXPECT_EQ(c.progressAfter, progress);
    }
    EXPECT_EQ("0@@-1", JobList::FormatStatusCell(0, "", -1));
}

// The status cell a notice writes straight in UTF-8 is the one the wide texts make, for every status code (known
// or not) and progress, shown or not, and the progress is reset alike.
TEST(JobListTexts, StatusCellInUtf8IsTheCellOfTheWideTexts)
{
    std::string cell;
    for (int code = -2; code <= 4200; ++code) {
        for (const int start : { -1, 0, 55, 100 }) {
            for (const bool showProgress : { true, false }) {
                wxString text;
                int icon = 0;
                int wideProgress = start;
                JobList::GetStatusTextAndIcon(code, text, icon, wideProgress);
                const wxString wide = JobList::FormatStatusCell(icon, text, showProgress ? wideProgress : -1);
                int progress = start;
                JobList::MakeStatusCell(cell, code, progress, showProgress);
                ASSERT_EQ(std::string(wide.utf8_str().data()), cell)
                    << "code " << code << ", progress " << start << (showProgress ? " shown" : "");
                ASSERT_EQ(wideProgress, progress) << "code " << code << ", progress " << start;
            }
        }
    }
}

TEST(JobListTexts, NumbersReadAsPrintfWritesThem)
{
    const int values[] = { 0, 7, -1, 42, 12345, 123456, -1234, -12345, 2147483647, -2147483647 - 1 };
    for (const int value : values) {
        for (const int width : { 0, 5 }) {
            SCOPED_TRACE(wxString::Format("%d in %d", value, width).ToStdString());
            EXPECT_EQ(wxString::Format("%*d", width, value), JobList::FormatNumber(value, width));
        }
    }
}

TEST(JobListTexts, FormatsResolutionsDurationsAndFormats)
{
    EXPECT_EQ("300 x 300 dpi", JobList::FormatResolution(300, 300));
    wxString fractional = JobList::FormatResolution(300.5, 300);
    fractional.Replace(",", ".");
    EXPECT_EQ("300.50 x 300.00 dpi", fractional);
    EXPECT_EQ("", JobList::FormatResolution(0, 300));
    EXPECT_EQ("00:00:59", JobList::FormatDuration(59));
    EXPECT_EQ("01:00:00", JobList::FormatDuration(3600));
    EXPECT_EQ("1 day, 01:00:00", JobList::FormatDuration(90000));
    EXPECT_EQ("2 days, 00:00:01", JobList::FormatDuration(2 * 86400 + 1));
    EXPECT_EQ("Collection", JobList::GetFileFormatText(kFileTypeCollection, true, true));
    EXPECT_EQ("Nested Plates", JobList::GetFileFormatText(kFileTypeCollection, false, true));
    EXPECT_EQ("Step & Repeat", JobList::GetFileFormatText(kFileTypeCollection, false, false));
    EXPECT_EQ("JPEG 2000", JobList::GetFileFormatText(13, false, false));
    EXPECT_EQ("Unknown", JobList::GetFileFormatText(12, false, false));
    EXPECT_EQ("Gray", JobList::GetColorSpaceText(1));
    EXPECT_EQ("CMYK+RGB", JobList::GetColorSpaceText(10));
    EXPECT_EQ("Unknown", JobList::GetColorSpaceText(3));
}

TEST(DateTimeCell, ShowsTheServerStampAndNothingForAnUnreadableOne)
{
    const wxDateTime came(15, wxDateTime::Dec, 2026, 4, 5, 6);
    const struct {
        const char* name;
        const char* stamp;
        const char* date;
        const char* time;
        wxString expected;
    } cases[] = {
        { "the server's stamp", "20261215040506z", "", "", came.Format(kLocalDateTimeFormat) },
        { "the stamp wins over the creation texts", "20261215040506z", "2020-01-01", "00:00:00",
            came.Format(kLocalDateTimeFormat) },
        { "an unreadable stamp is empty", "2026-12-15 04:05:06", "", "", wxString() },
        { "a damaged stamp is empty", "20261345040506z", "", "", wxString() },
        { "no stamp: the creation texts", "", "2026-12-15", "04:05:06", "2026-12-15 04:05:06" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JobList::FormatDateTime(c.stamp, c.date, c.time), c.expected);
    }
}

// The resolution cell as it was written with a format string per row: the texts shown must stay the same to
// the byte. Exact binary ties of the third decimal round to the even digit, near ties by their binary value.
TEST(ResolutionCell, SameTextsAsTheFormatString)
{
    const auto byFormat = [](double x, double y) {
        if (x <= 0 || y <= 0)
            return wxString();
        if (std::floor(x) != x || std::floor(y) != y)
            return WithDecimalSeparator(wxString::Format("%0.2f x %0.2f dpi", x, y));
        return wxString::Format("%d x %d dpi", static_cast<int>(x), static_cast<int>(y));
    };
    std::vector<std::pair<double, double>> values = { { 300, 300 }, { 300.5, 300 }, { 0.125, 0.375 }, { 0.625, 0.875 },
        { 1.005, 2.675 }, { 0.005, 0.015 }, { 0.001, 1e-7 }, { 1440, 720.25 }, { 99.995, 99.994999 }, { 1e9 + 0.5, 2 },
        { 2147483647, 1 }, { 0, 300 }, { 300, -1 }, { 9.999, 19.995 } };
    std::mt19937 random(23);
    std::uniform_real_distribution<double> spread(0.0, 5000.0);
    for (int n = 0; n < 5000; ++n) {
        values.emplace_back(spread(random), spread(random));
        // Exact binary ties: a whole number and k/8.
        values.emplace_back(static_cast<double>(random() % 5000) + static_cast<double>(random() % 8) / 8.0,
            static_cast<double>(random() % 5000) + 0.125);
    }
    for (const auto& [x, y] : values)
        ASSERT_EQ(JobList::FormatResolution(x, y), byFormat(x, y)) << x << " x " << y;
}

// The row's cells in one block read back as a string per cell would: every change, in any order, with texts
// growing, shrinking, emptied, longer than the room kept, the row widened and narrowed and made whole at once
// (also of its own texts), checked against plain strings after each step.
TEST(TreeListCells, ReadBackAsAStringPerCellWould)
{
    std::mt19937 random(42);
    const std::string pieces[] = { "", "7", "  123", "Processed", "12@Printing@45", "Ä ö ü — €", std::string(70, 'x'),
        std::string(300, 'y'), "/var/previews/job 12_1.jpg" };
    TreeListCells cells(23);
    std::vector<std::string> expected(23);
    for (int step = 0; step < 5000; ++step) {
        SCOPED_TRACE(step);
        const size_t action = random() % 20;
        if (action == 0) {
            const size_t count = random() % 30;
            cells.Resize(count);
            expected.resize(count);
        } else if (action == 1) {
            const size_t count = random() % 30;
            std::vector<std::string_view> texts;
            std::vector<std::string> wanted;
            for (size_t cell = 0; cell < count; ++cell) {
                const bool own = cell < expected.size() && random() % 2 == 0;
                texts.push_back(own ? cells.Text(cell) : std::string_view(pieces[random() % std::size(pieces)]));
                wanted.emplace_back(texts.back());
            }
            EXPECT_TRUE(cells.Assign(texts.data(), texts.size()));
            expected = wanted;
        } else {
            const size_t cell = random() % (expected.size() + 2); // now and then outside the row
            const std::string& text = pieces[random() % std::size(pieces)];
            const bool inside = cell < expected.size();
            const bool changes = inside && expected[cell] != text;
            EXPECT_EQ(changes, cells.Set(cell, text));
            if (inside)
                expected[cell] = text;
        }
        ASSERT_EQ(expected.size(), cells.Size());
        for (size_t cell = 0; cell < expected.size(); ++cell)
            ASSERT_EQ(expected[cell], cells.Text(cell)) << "cell " << cell;
        EXPECT_EQ("", cells.Text(expected.size()));
    }
}

// A text taken from the row itself (one cell copied into another) is copied whole, also when the room kept
// lets the change be made in place.
TEST(TreeListCells, TakesATextFromItsOwnCells)
{
    TreeListCells cells(3);
    ASSERT_TRUE(cells.Set(0, "first text"));
    ASSERT_TRUE(cells.Set(1, "second"));
    ASSERT_TRUE(cells.Set(2, "third one, longer than the others"));
    ASSERT_TRUE(cells.Set(2, "x")); // leaves room, so that the next change is made in place
    EXPECT_TRUE(cells.Set(0, cells.Text(1)));
    EXPECT_TRUE(cells.Set(1, cells.Text(0).substr(0, 3)));
    EXPECT_TRUE(cells.Set(2, cells.Text(0)));
    EXPECT_EQ("second", cells.Text(0));
    EXPECT_EQ("sec", cells.Text(1));
    EXPECT_EQ("second", cells.Text(2));
}
