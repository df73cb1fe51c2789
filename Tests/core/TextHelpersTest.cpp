/*
 * Exercises a set of free text helpers, mostly through tables of input and expected output. The
 * escaping tests require a lossless round trip and fixed escaped forms. The others cover the path
 * character check, byte size formatting, a maximum with a lower bound, and conversions between
 * wide and narrow text. The conversion tests matter most when changing code, since they fix which
 * encoding is tried when the requested one cannot represent the text.
 */
#include "core/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(EscapeString, EveryByteValueSurvivesTheRoundTrip)
{
    std::string all;
    // The counter is an int because a char-sized one could not reach 256 and the loop would not
    // end.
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
    // Each row is checked in both directions, so the escaped column must be exactly what
    // EscapeString emits, not merely something that decodes to the plain text.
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
    // A missing digit and a wrong digit differ: "a\x4" ends too early and loses the escape, while
    // in "\x4g" the g is no digit and the whole sequence is kept.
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

TEST(TextHelpers, HasInvalidPathCharacter)
{
    struct Case {
        const char* text;
        bool invalid;
    };
    // Colon, both slashes, blanks and digits pass, as does an empty path. Underscore, hyphen, dot
    // and semicolon are each enough to reject one.
    const Case cases[] = {
        { "C:\\Program Files\\QEL 2\\Work", false },
        { "/srv/palindo/Hot Folder", false },
        { "", false },
        { "C:\\my_folder", true },
        { "C:\\my-folder", true },
        { "C:\\folder.old", true },
        { "C:\\a;b", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasInvalidPathCharacter(c.text), c.invalid) << c.text;
    EXPECT_TRUE(HasInvalidPathCharacter(wxString::FromUTF8("C:\\M\xC3\xBCller")));
}

TEST(TextHelpers, FormatByteSize)
{
    struct Case {
        std::int32_t bytes;
        const char* text;
    };
    // The unit is chosen before rounding: one byte less than 1 GB is still shown in MB, and
    // 1023.999999 rounds to "1024.00 MB". Zero and negative sizes give an empty text.
    const Case cases[] = {
        { 0, "" },
        { -5, "" },
        { 1, "1 Byte" },
        { 1023, "1023 Byte" },
        { 1024, "1.00 KB" },
        { 1536, "1.50 KB" },
        { 1024 * 1024, "1.00 MB" },
        { 1024 * 1024 * 1024 - 1, "1024.00 MB" },
        { 1024 * 1024 * 1024, "1.00 GB" },
        { 2147483647, "2.00 GB" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatByteSize(c.bytes), c.text) << c.bytes;
}

TEST(TextHelpers, SmallOnes)
{
    EXPECT_EQ(MaxAtLeast30(10, 20), 30);
    EXPECT_EQ(MaxAtLeast30(45, 20), 45);
    EXPECT_EQ(MaxAtLeast30(10, 31.5), 31.5);

    const auto narrow = WideToNarrowCopy(wxString::FromUTF8("A\xC3\xA9\xE2\x82\xAC"));
    // The conversion is lossy: U+20AC keeps only 0xAC.
    EXPECT_EQ(std::string(narrow.get()), "A\xE9\xAC"); // low bytes of U+0041, U+00E9, U+20AC
    EXPECT_STREQ(WideToNarrowCopy("").get(), "");
}

TEST(TextHelpers, MultiByteFallsBackToLatin1ThenUtf8)
{
    const wxString eAcute = wxString::FromUTF8("caf\xC3\xA9");
    const wxString euro = wxString::FromUTF8("5 \xE2\x82\xAC");
    struct Case {
        wxString text;
        const char* local;
        std::string bytes;
    };
    // Writing tries the named set, then ISO-8859-1, then UTF-8; an unknown set name counts as a
    // failed first step. Reading back the euro row for ASCII requires UTF-8 to be tried before
    // ISO-8859-1, which would accept any bytes.
    const Case cases[] = {
        { "plain", "ASCII", "plain" },
        { eAcute, "UTF-8", "caf\xC3\xA9" },
        { eAcute, "ASCII", "caf\xE9" }, // not in the local set: ISO-8859-1
        { euro, "ASCII", "5 \xE2\x82\xAC" }, // not in ISO-8859-1 either: UTF-8
        { euro, "ISO-8859-15", "5 \xA4" },
        { euro, "no-such-charset", "5 \xE2\x82\xAC" },
        { "", "UTF-8", "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToMultiByteWith(c.text, c.local), c.bytes) << c.local;
        EXPECT_EQ(FromMultiByteWith(c.bytes, c.local), c.text.empty() ? wxString() : c.text) << c.local;
    }
    // Bytes that are not valid in the local set read as ISO-8859-1.
    EXPECT_EQ(FromMultiByteWith("caf\xE9", "UTF-8"), eAcute);
    // No set is named here, so only a non-empty result and the round trip are checked, not
    // particular bytes.
    EXPECT_FALSE(ToMultiByte(eAcute).empty());
    EXPECT_EQ(FromMultiByte(ToMultiByte(eAcute)), eAcute);
}

} // namespace
