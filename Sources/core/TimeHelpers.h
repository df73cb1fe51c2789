// Compact time stamps: "YYYYMMDDhhmmssz" in local time (the "z" says nothing about the zone), as the
// tickets carry them ("System/SessionId" and the job times).
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

// The stamp of a local date and time.
wxString FormatTimeASN(const wxDateTime& time);

// The current local time as a stamp.
wxString GetCurrentTimeASN();

// The local date and time of a stamp (14 digits, more characters after them ignored). A stamp whose
// month is 0, or whose fields do not form a real date and time, gives an invalid date (IsValid() false):
// callers show nothing for it.
wxDateTime ParseTimeASN(const wxString& text);
