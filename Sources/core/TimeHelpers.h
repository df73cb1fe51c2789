// Compact time stamps: "YYYYMMDDhhmmssz" in local time (the "z" says nothing about the zone), as the
// tickets carry them ("System/SessionId" and the job times).
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <limits>
#include <unordered_map>

// The stamp of a local date and time.
wxString FormatTimeASN(const wxDateTime& time);

// The current local time as a stamp.
wxString GetCurrentTimeASN();

// The local date and time of a stamp (14 digits, more characters after them ignored). A stamp whose
// month is 0, or whose fields do not form a real date and time, gives an invalid date (IsValid() false):
// callers show nothing for it.
wxDateTime ParseTimeASN(const wxString& text);

// The local date and time a stamp holds, field by field (month 1-12).
struct TimeASNFields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The fields of a stamp; false for a stamp ParseTimeASN gives no time for.
bool ParseTimeASNFields(const wxString& text, TimeASNFields& fields);

// The user's short date with its time, as the locale writes them ("12/17/26 20:20:22" in the C locale,
// "17.12.2026 20:20:22" in German): no weekday and no time zone, so that the job list's column and the job's
// "Created on" line stay short and say the same in every language.
inline constexpr const char* kLocalDateTimeFormat = "%x %X";

// The stamp as the user's locale writes a short date with its time, the same text as
// ParseTimeASN(text).Format(kLocalDateTimeFormat); empty for an unreadable stamp.
wxString FormatTimeASNLocal(const wxString& text);

// Reads back a text written in kLocalDateTimeFormat under the current locale (the whole text, nothing after it);
// false for any other text.
bool ReadLocalDateTime(const wxString& text, wxDateTime& time);

// Writes many stamps as FormatTimeASNLocal does, for a list of thousands of rows. The local zone is read
// once, when the formatter is made (not once a stamp), and the zone's offset once for each local hour the
// stamps fall in: keep a formatter for one pass over the rows only, so that a changed zone shows in the next.
class LocalStampFormatter {
public:
    LocalStampFormatter();
    wxString Format(const wxString& text);

private:
    // The zone's offset in seconds east of UTC all through a local hour (hours since the epoch, read as
    // UTC), or kOffsetChanges where the hour is near a change of offset and needs the C library's own rules.
    long HourOffset(long long hour);

    static constexpr long kOffsetChanges = std::numeric_limits<long>::min();
    std::unordered_map<long long, long> m_hourOffsets;
};
