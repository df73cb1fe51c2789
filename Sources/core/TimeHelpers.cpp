#include "core/TimeHelpers.h"

#include <ctime>
#include <cwchar>

namespace {

// The leading decimal digits of characters [first, first + count) of text; 0 when none.
int NumberAt(const wxString& text, size_t first, size_t count)
{
    int value = 0;
    for (size_t i = first; i < first + count && i < text.length(); ++i) {
        const wxUniChar c = text[i];
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<int>(c.GetValue() - '0');
    }
    return value;
}

} // namespace

wxString FormatTimeASN(const wxDateTime& time)
{
    return wxString::Format("%04d%02d%02d%02d%02d%02dz", time.GetYear(), static_cast<int>(time.GetMonth()) + 1,
        time.GetDay(), time.GetHour(), time.GetMinute(), time.GetSecond());
}

wxString GetCurrentTimeASN()
{
    return FormatTimeASN(wxDateTime::Now());
}

bool ParseTimeASNFields(const wxString& text, TimeASNFields& fields)
{
    fields.year = NumberAt(text, 0, 4);
    fields.month = NumberAt(text, 4, 2);
    fields.day = NumberAt(text, 6, 2);
    fields.hour = NumberAt(text, 8, 2);
    fields.minute = NumberAt(text, 10, 2);
    fields.second = NumberAt(text, 12, 2);
    // Characters 14-18 hold a zone offset that the stamps never honoured.
    // An unreadable stamp is no time at all: showing the current time would claim a date nobody gave.
    if (fields.month < 1 || fields.month > 12)
        return false;
    // A damaged stamp must not reach the toolkit's date arithmetic, which refuses such values outright.
    const wxDateTime::Month month = static_cast<wxDateTime::Month>(fields.month - 1);
    return fields.day >= 1 && fields.day <= wxDateTime::GetNumberOfDays(month, fields.year) && fields.hour <= 23
        && fields.minute <= 59 && fields.second <= 59;
}

wxDateTime ParseTimeASN(const wxString& text)
{
    TimeASNFields fields;
    if (!ParseTimeASNFields(text, fields))
        return wxDateTime();
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(fields.day),
        static_cast<wxDateTime::Month>(fields.month - 1), fields.year,
        static_cast<wxDateTime::wxDateTime_t>(fields.hour), static_cast<wxDateTime::wxDateTime_t>(fields.minute),
        static_cast<wxDateTime::wxDateTime_t>(fields.second), 0);
}

namespace {

// The seconds since the epoch of a local date and time, the way the toolkit makes them for years the C
// library covers: a time that the change to summer time skips is moved forwards by an hour. -1 where the C
// library cannot tell.
std::time_t LocalSeconds(const TimeASNFields& fields)
{
    std::tm asked {};
    asked.tm_year = fields.year - 1900;
    asked.tm_mon = fields.month - 1;
    asked.tm_mday = fields.day;
    asked.tm_hour = fields.hour;
    asked.tm_min = fields.minute;
    asked.tm_sec = fields.second;
    asked.tm_isdst = -1;
    std::tm normalised = asked;
    const std::time_t seconds = std::mktime(&normalised);
    if (seconds == static_cast<std::time_t>(-1) || normalised.tm_hour == asked.tm_hour)
        return seconds;
    std::tm later = asked;
    if (++later.tm_hour == 24) {
        later.tm_hour = 0;
        ++later.tm_mday;
    }
    return std::mktime(&later);
}

} // namespace

namespace {

constexpr int kFirstLibraryYear = 1970;
constexpr int kLastLibraryYear = 2037;

// The stamp written by the C library's own short date and time forms (which the toolkit hands on to it).
wxString WriteLocal(const std::tm& local)
{
    wchar_t written[256];
    const size_t length = std::wcsftime(written, sizeof written / sizeof written[0], L"%x %X", &local);
    return wxString(written, length);
}

// The stamp converted the way the toolkit's date object converts it, through the C library's mktime().
wxString FormatThroughTheLibrary(const wxString& text, const TimeASNFields& fields)
{
    // A list of thousands of jobs writes one date a row: the C library's form is written straight from the
    // seconds, without the toolkit's date object and its format pass. Years the C library's seconds do not
    // cover take the toolkit's own calendar, as before.
    const std::time_t seconds = fields.year >= kFirstLibraryYear && fields.year <= kLastLibraryYear
        ? LocalSeconds(fields)
        : static_cast<std::time_t>(-1);
    std::tm local {};
    if (seconds < 0 || localtime_r(&seconds, &local) == nullptr) {
        const wxDateTime time = ParseTimeASN(text);
        return time.IsValid() ? time.Format(kLocalDateTimeFormat) : wxString();
    }
    return WriteLocal(local);
}

// Days from 1 January 1970 to a date of the Gregorian calendar (month 1-12).
long long DaysSinceEpoch(int year, int month, int day)
{
    const int y = month <= 2 ? year - 1 : year;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yearOfEra = y - era * 400;
    const long long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The zone's offset at a moment, in seconds east of UTC. localtime_r() uses the zone last read, unlike
// mktime(), which reads it again (a look at the zone file) at every call.
bool OffsetAt(std::time_t moment, long& offset)
{
    std::tm local {};
    if (localtime_r(&moment, &local) == nullptr)
        return false;
    offset = local.tm_gmtoff;
    return true;
}

bool SameFields(const std::tm& local, const TimeASNFields& fields)
{
    return local.tm_year == fields.year - 1900 && local.tm_mon == fields.month - 1 && local.tm_mday == fields.day
        && local.tm_hour == fields.hour && local.tm_min == fields.minute && local.tm_sec == fields.second;
}

} // namespace

LocalStampFormatter::LocalStampFormatter()
{
    tzset();
}

long LocalStampFormatter::HourOffset(long long hour)
{
    const auto known = m_hourOffsets.find(hour);
    if (known != m_hourOffsets.end())
        return known->second;
    // An hour is plain when one offset holds from three hours before its first moment to three hours after
    // its last: then each of its local times has exactly one moment, whatever the size of a change near it
    // (a repeated hour has two, a skipped one none; both are left to mktime() and its rules).
    constexpr std::time_t kMargin = 3 * 3600;
    const std::time_t first = static_cast<std::time_t>(hour * 3600);
    long offset = 0;
    long guess = 0;
    bool plain = OffsetAt(first, guess) && OffsetAt(first - guess, offset);
    for (const std::time_t moment :
        { first - offset - kMargin, first - offset, first + 3599 - offset, first + 3599 - offset + kMargin }) {
        long there = 0;
        plain = plain && OffsetAt(moment, there) && there == offset;
    }
    const long result = plain ? offset : kOffsetChanges;
    m_hourOffsets.emplace(hour, result);
    return result;
}

wxString LocalStampFormatter::Format(const wxString& text)
{
    TimeASNFields fields;
    if (!ParseTimeASNFields(text, fields))
        return wxString();
    if (fields.year < kFirstLibraryYear || fields.year > kLastLibraryYear)
        return FormatThroughTheLibrary(text, fields);
    const long long asUtc = DaysSinceEpoch(fields.year, fields.month, fields.day) * 86400 + fields.hour * 3600
        + fields.minute * 60 + fields.second;
    const long offset = HourOffset(asUtc / 3600);
    if (offset == kOffsetChanges)
        return FormatThroughTheLibrary(text, fields);
    const std::time_t seconds = static_cast<std::time_t>(asUtc - offset);
    std::tm local {};
    // Times before the epoch, and anything the offset does not give back, go the C library's way.
    if (seconds < 0 || localtime_r(&seconds, &local) == nullptr || !SameFields(local, fields))
        return FormatThroughTheLibrary(text, fields);
    return WriteLocal(local);
}

wxString FormatTimeASNLocal(const wxString& text)
{
    TimeASNFields fields;
    if (!ParseTimeASNFields(text, fields))
        return wxString();
    return FormatThroughTheLibrary(text, fields);
}

bool ReadLocalDateTime(const wxString& text, wxDateTime& time)
{
    const wxScopedCharBuffer bytes = text.mb_str();
    if (!bytes.data() || bytes.length() == 0)
        return false;
    std::tm fields {};
    const char* end = strptime(bytes.data(), kLocalDateTimeFormat, &fields);
    if (end == nullptr || *end != '\0')
        return false;
    const int year = fields.tm_year + 1900;
    if (fields.tm_mon < 0 || fields.tm_mon > 11 || fields.tm_hour < 0 || fields.tm_hour > 23 || fields.tm_min < 0
        || fields.tm_min > 59 || fields.tm_sec < 0 || fields.tm_sec > 59)
        return false;
    const auto month = static_cast<wxDateTime::Month>(fields.tm_mon);
    if (fields.tm_mday < 1 || fields.tm_mday > wxDateTime::GetNumberOfDays(month, year))
        return false;
    time.Set(static_cast<wxDateTime::wxDateTime_t>(fields.tm_mday), month, year,
        static_cast<wxDateTime::wxDateTime_t>(fields.tm_hour), static_cast<wxDateTime::wxDateTime_t>(fields.tm_min),
        static_cast<wxDateTime::wxDateTime_t>(fields.tm_sec));
    return time.IsValid();
}
