// 8-bit text helpers: code-page conversion with fallbacks, the reversible C-style escaping of 8-bit
// text, the path character test and byte sizes as text.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>

// Text in the local code page; when that fails or gives nothing, ISO-8859-1; then UTF-8; else empty.
std::string ToMultiByte(const wxString& text);
// The same with a given local character set (what the user's locale would name).
std::string ToMultiByteWith(const wxString& text, const wxString& localCharset);

// Bytes decoded in the local code page; when that gives nothing, as UTF-8; then as ISO-8859-1.
wxString FromMultiByte(const std::string& bytes);
wxString FromMultiByteWith(const std::string& bytes, const wxString& localCharset);

// The low byte of every character, NUL-terminated.
std::unique_ptr<char[]> WideToNarrowCopy(const wxString& text);

// True when a character other than a-z, A-Z, 0-9, blank, ":", "\" and "/" occurs.
bool HasInvalidPathCharacter(const wxString& text);

// Backslash escaping that survives any byte: "\\", "\r", "\n", "\t", "\xHH" for other control bytes,
// 127-255, "<" and ">", and every second blank of a run as "\x20".
std::string EscapeString(const std::string& text);
// Reverses EscapeString; an unknown escape keeps its backslash, an incomplete one at the end is dropped.
std::string UnescapeString(const std::string& text);

// "512 Byte", "1.50 KB", "2.00 MB", "1.00 GB" (units translated); empty for 0 or less.
wxString FormatByteSize(std::int32_t bytes);

// The larger of the two, but at least 30.
double MaxAtLeast30(double a, double b);
