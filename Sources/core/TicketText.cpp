/*
 * Converts between wxString and the 8-bit ticket texts, and checks bytes for anything outside
 * plain ASCII. Reading tries the cheapest way first: ASCII is widened directly, valid UTF-8 is
 * decoded, and the rest is taken as ISO-8859-1, which has a character for every byte. The ANSI
 * functions only copy, turning null into an empty string.
 */
#include "core/TicketText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

// Walks the text one sequence at a time: the lead byte gives the number of continuation bytes,
// which must be present and lie in 0x80-0xBF. C3 A9 passes as one character, while a lone E9 fails
// because its two followers are missing. Leads C0 and C1 are refused since they could only start
// overlong two-byte forms.
bool IsValidUtf8(const char* text, size_t length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        const unsigned char lead = bytes[i];
        int follow = 0;
        if (lead < 0x80)
            follow = 0;
        else if (lead >= 0xC2 && lead <= 0xDF)
            follow = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
            follow = 2;
        else if (lead >= 0xF0 && lead <= 0xF4)
            follow = 3;
        else
            return false;
        // Must come before the continuation bytes are looked at, or a sequence cut off at the end
        // would be read past the length.
        if (follow > 0 && i + static_cast<size_t>(follow) >= length)
            return false;
        for (int k = 1; k <= follow; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
        }
        // Overlong three- and four-byte forms, surrogates and code points above U+10FFFF.
        if (follow == 2 && lead == 0xE0 && bytes[i + 1] < 0xA0)
            return false;
        if (follow == 2 && lead == 0xED && bytes[i + 1] > 0x9F)
            return false;
        if (follow == 3 && lead == 0xF0 && bytes[i + 1] < 0x90)
            return false;
        if (follow == 3 && lead == 0xF4 && bytes[i + 1] > 0x8F)
            return false;
        i += static_cast<size_t>(follow) + 1;
    }
    return true;
}

std::array<bool, 256> BuildNonAsciiTable()
{
    std::array<bool, 256> table {};
    for (int b = 0; b < 256; ++b) {
        const bool printable = b >= 32 && b <= 126;
        const bool allowedControl = b == 9 || b == 10 || b == 12 || b == 13;
        table[static_cast<size_t>(b)] = !(printable || allowedControl);
    }
    return table;
}

} // namespace

// The length is passed along, so a zero character inside the text does not cut the result short.
std::string TicketTextToBytes(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    if (!utf8.data())
        return std::string();
    return std::string(utf8.data(), utf8.length());
}

wxString TicketTextFromBytes(const char* bytes)
{
    if (!bytes || !*bytes)
        return wxString();
    const size_t length = std::strlen(bytes);
    // Most ticket texts are plain ASCII: those are taken over byte for byte, without a conversion pass.
    if (std::all_of(bytes, bytes + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        constexpr size_t kShort = 256;
        // Short texts are widened on the stack, which saves the temporary heap string that longer
        // ones need.
        if (length <= kShort) {
            wchar_t wide[kShort];
            std::copy(bytes, bytes + length, wide);
            return wxString(wide, length);
        }
        const std::wstring wide(bytes, bytes + length);
        return wxString(wide.data(), wide.size());
    }
    // Checked beforehand because FromUTF8 gives an empty string for invalid input, which would
    // look like an empty value.
    if (IsValidUtf8(bytes, length))
        return wxString::FromUTF8(bytes, length);
    return wxString(bytes, wxConvISO8859_1, length);
}

std::string AnsiToUtf8(const char* text)
{
    return text ? std::string(text) : std::string();
}

std::string Utf8ToAnsi(const char* text)
{
    return text ? std::string(text) : std::string();
}

std::string WideToAnsi(const wxString& text)
{
    return TicketTextToBytes(text);
}

bool HasNonAsciiByte(const char* text)
{
    // Built once, at the first call. The bytes are read as unsigned char because a negative char
    // would index outside the table.
    static const std::array<bool, 256> table = BuildNonAsciiTable();
    if (!text)
        return false;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (table[*p])
            return true;
    }
    return false;
}
