// Text conversions between the program's texts and the 8-bit texts of the tickets. The tickets carry
// UTF-8; on this platform the local and the ANSI code page are both UTF-8, and bytes that are not valid
// UTF-8 are read as ISO-8859-1 so that a damaged value still shows instead of vanishing.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>

// Text to the 8-bit form written into tickets (UTF-8). Empty when the text cannot be encoded.
std::string TicketTextToBytes(const wxString& text);

// 8-bit ticket text to a text: UTF-8, or ISO-8859-1 when the bytes are not valid UTF-8.
wxString TicketTextFromBytes(const char* bytes);

// ANSI code page to UTF-8 and back. The ANSI code page is UTF-8 here, so valid input comes back
// unchanged; input that is not valid UTF-8 is returned unchanged as well (the conversion failed).
std::string AnsiToUtf8(const char* text);
std::string Utf8ToAnsi(const char* text);

// Text to the ANSI code page; empty when the conversion fails.
std::string WideToAnsi(const wxString& text);

// True when a byte is 0-8, 11, 14-31 or 127-255: anything but printable ASCII, TAB, LF, FF and CR.
bool HasNonAsciiByte(const char* text);
