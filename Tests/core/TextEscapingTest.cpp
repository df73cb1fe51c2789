/*
 * Checks that EscapeString turns arbitrary bytes into printable ASCII without angle brackets, and
 * that UnescapeString reverses it. One test sends all 256 byte values through both calls, another
 * pins exact escaped forms in both directions, and the last feeds UnescapeString escapes that are
 * cut short or malformed.
 */
#include "core/TextEscaping.h"

#include <gtest/gtest.h>

namespace {

TEST(EscapeString, EveryByteValueSurvivesTheRoundTrip)
{
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    const std::string escaped = EscapeString(all);
    for (const char c : escaped) {
        const unsigned char byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 32 && byte < 127 && byte != '<' && byte != '>') << "escaped text holds byte " << int(byte);
    }
    EXPECT_EQ(UnescapeString(escaped), all);
    // Also with every byte doubled and tripled, so that runs of blanks and backslashes are covered.
    std::string runs;
    // The count is 1 + c % 3, so blank (32) and backslash (92) each appear three times in a row.
    for (int c = 0; c < 256; ++c)
        runs += std::string(static_cast<size_t>(1 + c % 3), static_cast<char>(c));
    EXPECT_EQ(UnescapeString(EscapeString(runs)), runs);
}

TEST(EscapeString, DocumentedForms)
{
    struct Case {
        std::string plain;
        std::string escaped;
    };
    // In a run of blanks every second one is escaped, so three become blank, \x20, blank. The
    // explicit length 5 keeps the string from ending at its leading zero byte.
    const Case cases[] = {
        { "a   b", "a \\x20 b" },
        { "    ", " \\x20 \\x20" },
        { "<x>", "\\x3Cx\\x3E" },
        { "a\\b", "a\\\\b" },
        { "\r\n\t", "\\r\\n\\t" },
        { std::string("\x00\x1F\x7F\x80\xFF", 5), "\\x00\\x1F\\x7F\\x80\\xFF" },
        { "plain text", "plain text" },
        { "", "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeString(c.plain), c.escaped) << c.plain;
        EXPECT_EQ(UnescapeString(c.escaped), c.plain) << c.escaped;
    }
}

TEST(UnescapeString, DamagedEscapes)
{
    struct Case {
        const char* escaped;
        const char* plain;
    };
    // An escape cut off by the end of the text is dropped, while a complete but invalid one stays
    // as written.
    const Case cases[] = {
        { "\\", "" },
        { "a\\q", "a\\q" }, // unknown escapes keep their backslash
        { "a\\x4", "a" }, // incomplete at the end: dropped
        { "a\\x", "a" },
        { "a\\", "a" },
        { "\\xG1", "\\xG1" },
        { "\\x4g", "\\x4g" },
        { "\\x4a", "\\x4a" }, // lower-case digits are not hexadecimal here
        { "\\x41\\x42", "AB" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnescapeString(c.escaped), c.plain) << c.escaped;
}

} // namespace
