#include "core/TimeHelpers.h"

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

wxDateTime ParseTimeASN(const wxString& text)
{
    const int year = NumberAt(text, 0, 4);
    const int month = NumberAt(text, 4, 2);
    const int day = NumberAt(text, 6, 2);
    const int hour = NumberAt(text, 8, 2);
    const int minute = NumberAt(text, 10, 2);
    const int second = NumberAt(text, 12, 2);
    // Characters 14-18 hold a zone offset that the stamps never honoured.
    // An unreadable stamp is no time at all: showing the current time would claim a date nobody gave.
    if (month < 1 || month > 12)
        return wxDateTime();
    const wxDateTime::Month monthValue = static_cast<wxDateTime::Month>(month - 1);
    // A damaged stamp must not reach the toolkit's date arithmetic, which refuses such values outright.
    if (day < 1 || day > wxDateTime::GetNumberOfDays(monthValue, year) || hour > 23 || minute > 59 || second > 59)
        return wxDateTime();
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), monthValue, year,
        static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute),
        static_cast<wxDateTime::wxDateTime_t>(second), 0);
}
