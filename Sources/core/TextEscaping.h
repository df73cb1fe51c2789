// The reversible C-style escaping of 8-bit text, for values kept in line-based files.
#pragma once

#include <string>

// Backslash escaping that survives any byte: "\\", "\r", "\n", "\t", "\xHH" for other control bytes,
// 127-255, "<" and ">", and every second blank of a run as "\x20".
std::string EscapeString(const std::string& text);
// Reverses EscapeString; an unknown escape keeps its backslash, an incomplete one at the end is dropped.
std::string UnescapeString(const std::string& text);
