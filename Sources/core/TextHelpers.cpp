/*
 * Converts between wxString and 8-bit charsets, escapes 8-bit text and formats byte sizes. Both
 * conversion directions try several charsets in turn and move on when one fails or gives nothing;
 * the functions ending in With do the work, and the plain ones supply the local charset. The
 * orders differ: encoding tries ISO-8859-1 before UTF-8, decoding tries it after.
 */
#include "core/TextHelpers.h"

#include "Platform/system/CodePage.h"
#include "core/Units.h"
#include "core/clTranslator.h"

#include <algorithm>

namespace {

constexpr const char* kLatin1 = "ISO-8859-1";
constexpr const char* kUtf8 = "UTF-8";

bool IsUpperHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

int HexValue(char c)
{
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

bool NeedsHexEscape(unsigned char c)
{
    return c < 32 || c >= 127 || c == '<' || c == '>';
}

} // namespace

std::string ToMultiByteWith(const wxString& text, const wxString& localCharset)
{
    std::string bytes;
    // The null entry stands for localCharset, which is therefore tried first. A conversion that
    // reports success without producing bytes counts as failed, so the next charset gets its turn.
    for (const char* charset : { static_cast<const char*>(nullptr), kLatin1 }) {
        if (Platform::EncodeText(text, charset ? wxString(charset) : localCharset, bytes) && !bytes.empty())
            return bytes;
    }
    // Last resort for text the other two could not encode. An empty result is accepted here, so
    // empty text also runs through to this point.
    if (Platform::EncodeText(text, kUtf8, bytes))
        return bytes;
    return std::string();
}

std::string ToMultiByte(const wxString& text)
{
    return ToMultiByteWith(text, Platform::GetLocalCharsetName());
}

wxString FromMultiByteWith(const std::string& bytes, const wxString& localCharset)
{
    wxString text;
    // Bytes that decode here are not tried as UTF-8, so the same bytes can give different text
    // under another local charset.
    if (Platform::DecodeText(bytes, localCharset, text) && !text.empty())
        return text;
    // ISO-8859-1 accepts every byte, so strict UTF-8 must be tried before it: otherwise text that
    // ToMultiByte had to write as UTF-8 would come back garbled.
    if (Platform::DecodeText(bytes, kUtf8, text) && !text.empty())
        return text;
    Platform::DecodeText(bytes, kLatin1, text);
    return text;
}

wxString FromMultiByte(const std::string& bytes)
{
    return FromMultiByteWith(bytes, Platform::GetLocalCharsetName());
}

std::unique_ptr<char[]> WideToNarrowCopy(const wxString& text)
{
    // One byte per character plus the terminator. The cut loses information: U+0141 becomes 0x41,
    // the letter A.
    std::unique_ptr<char[]> copy(new char[text.length() + 1]);
    size_t i = 0;
    for (const wxUniChar c : text)
        copy[i++] = static_cast<char>(c.GetValue() & 0xFF);
    copy[i] = '\0';
    return copy;
}

bool HasInvalidPathCharacter(const wxString& text)
{
    for (const wxUniChar c : text) {
        // Dots, hyphens, underscores and accented letters are outside the set, so "a.txt" is
        // reported, while an empty text is not.
        const bool valid = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' '
            || c == ':' || c == '\\' || c == '/';
        if (!valid)
            return true;
    }
    return false;
}

std::string EscapeString(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    bool previousPlainBlank = false;
    for (const char byte : text) {
        const unsigned char c = static_cast<unsigned char>(byte);
        // Three blanks become a plain one, "\x20" and a plain one, so two plain blanks do not
        // stand side by side in the output.
        const bool plainBlank = c == ' ' && !previousPlainBlank;
        if (c == ' ' && previousPlainBlank)
            out += "\\x20";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (NeedsHexEscape(c)) {
            out += "\\x";
            // For byte 0xE9 the high half is 14 and picks E, the low half is 9 and picks 9, giving
            // "\xE9".
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        } else
            out += byte;
        previousPlainBlank = plainBlank;
    }
    return out;
}

std::string UnescapeString(const std::string& text)
{
    if (text == "\\")
        return std::string();
    enum class State { Plain, Escape, HexFirst, HexSecond };
    std::string out;
    out.reserve(text.size());
    State state = State::Plain;
    char firstDigit = 0;
    // The state carries over from one character to the next and nothing is flushed after the loop,
    // so "ab\x4" gives "ab".
    for (const char c : text) {
        switch (state) {
        case State::Plain:
            if (c == '\\')
                state = State::Escape;
            else
                out += c;
            break;
        case State::Escape:
            state = State::Plain;
            if (c == '\\')
                out += '\\';
            else if (c == 'r')
                out += '\r';
            else if (c == 'n')
                out += '\n';
            else if (c == 't')
                out += '\t';
            else if (c == 'x')
                state = State::HexFirst;
            else {
                out += '\\';
                out += c;
            }
            break;
        case State::HexFirst:
            if (IsUpperHexDigit(c)) {
                firstDigit = c;
                state = State::HexSecond;
            } else {
                out += "\\x";
                out += c;
                state = State::Plain;
            }
            break;
        case State::HexSecond:
            // "\x41" gives 4 * 16 + 1 = 65, the letter A. Without a second digit, the characters
            // read so far are put back as plain text.
            if (IsUpperHexDigit(c))
                out += static_cast<char>(HexValue(firstDigit) * 16 + HexValue(c));
            else {
                out += "\\x";
                out += firstDigit;
                out += c;
            }
            state = State::Plain;
            break;
        }
    }
    return out;
}

wxString FormatByteSize(std::int32_t bytes)
{
    if (bytes <= 0)
        return wxString();
    constexpr double kKilo = 1024.0;
    constexpr double kMega = kKilo * 1024.0;
    constexpr double kGiga = kMega * 1024.0;
    if (bytes < 1024)
        return wxString::Format("%d ", bytes) + Translate("Byte");
    // 1536 bytes give 1536 / 1024 = 1.50. Only the number passes through WithDecimalSeparator; the
    // translated unit is appended afterwards.
    if (bytes < 1024 * 1024)
        return WithDecimalSeparator(wxString::Format("%0.2f ", bytes / kKilo)) + Translate("KB");
    // Tested before the megabyte case, which takes what is left, from 1048576 up to 1073741823.
    // The product 1073741824 still fits in 32 bits.
    if (bytes >= 1024 * 1024 * 1024)
        return WithDecimalSeparator(wxString::Format("%0.2f ", bytes / kGiga)) + Translate("GB");
    return WithDecimalSeparator(wxString::Format("%0.2f ", bytes / kMega)) + Translate("MB");
}

double MaxAtLeast30(double a, double b)
{
    // 12 and 20 give 30; 12 and 45 give 45.
    return std::max(std::max(a, b), 30.0);
}
