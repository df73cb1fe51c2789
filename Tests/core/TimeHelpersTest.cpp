#include "core/TimeHelpers.h"
#include "GermanLocale.h"
#include "core/clLanguageSettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(TimeStamps, FormatAndParse)
{
    const wxDateTime time(5, wxDateTime::Mar, 2012, 14, 7, 9, 0);
    EXPECT_EQ(FormatTimeASN(time), "20120305140709z");
    EXPECT_EQ(ParseTimeASN("20120305140709z"), time);
    EXPECT_EQ(ParseTimeASN("20120305140709+0100 trailing"), time);
    EXPECT_EQ(ParseTimeASN("20120305140709"), time);
    EXPECT_EQ(ParseTimeASN("2012030514"), wxDateTime(5, wxDateTime::Mar, 2012, 14, 0, 0, 0))
        << "missing parts count as 0";
    EXPECT_EQ(ParseTimeASN("2012030514x709"), wxDateTime(5, wxDateTime::Mar, 2012, 14, 0, 9, 0));
    EXPECT_EQ(GetCurrentTimeASN().length(), 15u);
    EXPECT_EQ(ParseTimeASN(GetCurrentTimeASN()).Format("%Y%m%d%H%M"), wxDateTime::Now().Format("%Y%m%d%H%M"));
}

TEST(TimeStamps, UnusableStampsGiveNoTime)
{
    const char* const stamps[] = {
        "",
        "20120005140709z", // month 00
        "201203", // day 00
        "20121305140709z", // month 13
        "20120230140709z", // 30 February
        "20120305250709z", // hour 25
        "20120305146009z", // minute 60
        "garbage",
        "2026-12-15 04:05:06", // the form the stand-in once wrote
    };
    for (const char* stamp : stamps)
        EXPECT_FALSE(ParseTimeASN(stamp).IsValid()) << stamp;
    EXPECT_EQ(ParseTimeASN("20120229000000z"), wxDateTime(29, wxDateTime::Feb, 2012, 0, 0, 0, 0))
        << "a leap day is real";
}

// The job list writes a stamp's date as the toolkit's date object wrote it ("%c" of the user's locale), without
// that object; the texts must stay the same to the byte, in every zone (summer time skipped and repeated hours
// included) and at the ends of the years the C library's seconds cover.
const char* const kStampsToCompare[] = {
    "20260105040506z", // single-digit fields
    "20261215000000z", // midnight
    "20261215120000z", // noon
    "20261231235959z",
    "20260701183000z", // summer time where there is one
    "20260329023000z", // skipped in Europe
    "20260329020000z",
    "20260308023000z", // skipped in America
    "20261025023000z", // repeated in Europe
    "20261101013000z", // repeated in America
    "20261004020000z", // Lord Howe's half hour
    "20260405013000z", // repeated on Lord Howe
    "20260405020000z",
    "20111229235959z", // the day Samoa skipped
    "20111230120000z",
    "20111231000000z",
    "19720106235959z", // Monrovia's offset had seconds until here
    "19720107000000z",
    "19720107004500z",
    "20240229093000z", // leap day
    "19700101000000z", // the first second the C library counts, and the hours before it elsewhere
    "19700101003000z",
    "19700101120000z",
    "19700102000000z",
    "19691231235959z", // before it: the toolkit's own calendar
    "19000101000000z",
    "18000615120000z",
    "00010101000000z",
    "20371231235959z", // the last year the toolkit hands to the C library
    "20380101000000z", // after it: the toolkit's own calendar
    "20380119031408z",
    "20380701120000z",
    "99991231235959z",
    "20120305140709+0100 trailing", // a zone that is not honoured and text after the stamp
    "2012030514", // missing fields count as 0
    "", // unreadable stamps show nothing
    "garbage",
    "20121305140709z",
    "20120230140709z",
    "20120305250709z",
    "2026-12-15 04:05:06",
};

wxString FormattedByTheToolkit(const wxString& stamp)
{
    const wxDateTime time = ParseTimeASN(stamp);
    return time.IsValid() ? time.Format(kLocalDateTimeFormat) : wxString();
}

// Sets the local zone of the process (the toolkit's date object and the C library both follow it).
class ZoneScope {
public:
    explicit ZoneScope(const char* zone)
    {
        const char* before = std::getenv("TZ");
        m_had = before != nullptr;
        if (m_had)
            m_before = before;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope()
    {
        if (m_had)
            setenv("TZ", m_before.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    bool m_had = false;
    std::string m_before;
};

const char* const kZonesToCompare[] = { "UTC", "Europe/Berlin", "America/New_York", "Australia/Lord_Howe",
    "Asia/Kolkata", "America/St_Johns", "Pacific/Apia", "Antarctica/Troll", "Africa/Monrovia" };

// Stamps every few minutes through the days the zones change their offset, and the days around them.
std::vector<std::string> StampsAroundTheChanges()
{
    const char* const days[] = { "20260307", "20260308", "20260309", "20260328", "20260329", "20260330", "20261024",
        "20261025", "20261026", "20261031", "20261101", "20261102", "20260405", "20261004", "20111229", "20111231",
        "19720106", "19720107", "19700101" };
    std::vector<std::string> stamps;
    char stamp[32];
    for (const char* day : days) {
        for (int minutes = 0; minutes < 24 * 60; minutes += 5) {
            std::snprintf(stamp, sizeof stamp, "%s%02d%02d%02dz", day, minutes / 60, minutes % 60, minutes % 7 * 8);
            stamps.emplace_back(stamp);
        }
        std::snprintf(stamp, sizeof stamp, "%s235959z", day);
        stamps.emplace_back(stamp);
    }
    return stamps;
}

void ExpectSameAsTheToolkit(const char* language)
{
    std::vector<std::string> stamps(std::begin(kStampsToCompare), std::end(kStampsToCompare));
    const std::vector<std::string> around = StampsAroundTheChanges();
    stamps.insert(stamps.end(), around.begin(), around.end());
    for (const char* zone : kZonesToCompare) {
        const ZoneScope scope(zone);
        // One formatter for all stamps of a zone, as for one fill of the list: its offsets are kept by hour.
        LocalStampFormatter formatter;
        for (const std::string& stamp : stamps) {
            SCOPED_TRACE(std::string(language) + ", " + zone + ", \"" + stamp + "\"");
            const wxString single = FormatTimeASNLocal(stamp);
            const wxString listed = formatter.Format(stamp);
            const wxString expected = FormattedByTheToolkit(stamp);
            EXPECT_EQ(single, expected);
            EXPECT_EQ(listed, expected);
        }
    }
}

TEST(LocalDateText, SameTextsAsTheToolkitInEnglish)
{
    {
        const ZoneScope scope("UTC");
        EXPECT_EQ(FormatTimeASNLocal("20260105040506z"), "01/05/26 04:05:06");
        EXPECT_EQ(FormatTimeASNLocal("20261215000000z"), "12/15/26 00:00:00");
        EXPECT_EQ(FormatTimeASNLocal("20261313000000z"), "");
    }
    ExpectSameAsTheToolkit("English");
}

// What the list writes it reads back to the second, for sorting by date; other texts are no date.
void ExpectLocalTextsReadBack(const char* language)
{
    const char* const stamps[]
        = { "20260105040506z", "20261231235959z", "19991231120000z", "20300101000000z", "20240229133007z" };
    for (const char* stamp : stamps) {
        SCOPED_TRACE(std::string(language) + ", " + stamp);
        const wxString text = FormatTimeASNLocal(stamp);
        wxDateTime read;
        ASSERT_TRUE(ReadLocalDateTime(text, read)) << text;
        EXPECT_EQ(read, ParseTimeASN(stamp)) << text;
    }
    for (const char* text : { "", "soon", "Mon Jan  5 04:05:06 2026", "2026-12-15 04:05:06", "13/45/26 04:05:06" }) {
        SCOPED_TRACE(std::string(language) + ", \"" + text + "\"");
        wxDateTime read;
        EXPECT_FALSE(ReadLocalDateTime(text, read));
    }
    wxDateTime read;
    EXPECT_FALSE(ReadLocalDateTime(FormatTimeASNLocal("20260105040506z") + " later", read)) << "text after the time";
}

TEST(LocalDateText, ReadsBackWhatItWritesInEnglish)
{
    const ZoneScope scope("Europe/Berlin");
    ExpectLocalTextsReadBack("English");
}

// Runs last in the program: the toolkit's locale cannot be taken back.
TEST(LocalDateText, SameTextsAsTheToolkitInGerman)
{
    const wxString failure = qeltest::UseGeneratedGermanLocale();
    if (!failure.empty())
        GTEST_SKIP() << "de_DE.UTF-8 is not available: " << failure;
    ASSERT_TRUE(UseUserLocale());
    {
        const ZoneScope scope("Europe/Berlin");
        // The short form names no time zone and no weekday.
        EXPECT_EQ(FormatTimeASNLocal("20260105040506z"), "05.01.2026 04:05:06");
        EXPECT_EQ(FormatTimeASNLocal("20260315120000z"), "15.03.2026 12:00:00");
    }
    ExpectSameAsTheToolkit("German");
    const ZoneScope scope("Europe/Berlin");
    ExpectLocalTextsReadBack("German");
}

} // namespace
