/*
 * Turns 8-bit text into printable ASCII without line breaks, and back. EscapeString decides byte
 * by byte and remembers only whether the last byte was a blank written plainly; UnescapeString
 * runs a four-state machine over the result. The two must change together, since the reader
 * expects the writer's forms, such as upper-case hex digits.
 */
#include "core/TextEscaping.h"

namespace {

bool IsUpperHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

int HexValue(char c)
{
    // Valid only for characters that pass IsUpperHexDigit: 'C' gives 67 - 65 + 10 = 12.
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

bool NeedsHexEscape(unsigned char c)
{
    // Carriage return, line feed and tab are below 32 too, but EscapeString gives them their short
    // forms before asking here.
    return c < 32 || c >= 127 || c == '<' || c == '>';
}

} // namespace

std::string EscapeString(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    bool previousPlainBlank = false;
    for (const char byte : text) {
        // Unsigned, so that c >> 4 stays within 0 to 15; a negative char would index outside kHex.
        const unsigned char c = static_cast<unsigned char>(byte);
        // An escaped blank does not count as plain, so blanks in a run alternate between the two
        // forms.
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
            if (IsUpperHexDigit(c))
                out += static_cast<char>(HexValue(firstDigit) * 16 + HexValue(c));
            else {
                // Lower-case digits are not decoded: "\x3c" fails at the c and comes back as the
                // same four characters.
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
