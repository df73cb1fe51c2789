// Ticket texts read back as the program shows them: plain ASCII, UTF-8, and bytes that are not UTF-8
// (read as ISO-8859-1 so that a damaged value still shows).
#include "core/TicketText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TicketText, BytesReadBackAsTexts)
{
    struct Case {
        const char* name;
        const char* bytes;
        const wchar_t* text;
    };
    const Case cases[] = {
        { "no text", nullptr, L"" },
        { "empty", "", L"" },
        { "plain ASCII", "Poster 001.pdf", L"Poster 001.pdf" },
        { "ASCII control characters and DEL", "a\tb\x01\x7F", L"a\tb\x01\x7F" },
        { "UTF-8", "caf\xC3\xA9 \xE2\x82\xAC", L"caf\u00E9 \u20AC" },
        { "not UTF-8", "caf\xE9", L"caf\u00E9" },
        { "a cut UTF-8 sequence", "ab\xC3", L"ab\u00C3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wxString(c.text), TicketTextFromBytes(c.bytes));
    }
    // Long texts take another way through the conversion than short ones.
    for (const size_t length : { 255, 256, 257, 5000 }) {
        SCOPED_TRACE(length);
        const std::string ascii(length, 'a');
        EXPECT_EQ(wxString(length, 'a'), TicketTextFromBytes(ascii.c_str()));
        const std::string utf8 = ascii + "\xC3\xA9";
        EXPECT_EQ(wxString(length, 'a') + wxString(L"\u00E9"), TicketTextFromBytes(utf8.c_str()));
    }
}

} // namespace
