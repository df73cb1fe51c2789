#include "core/CodePageText.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePageText, WideToNarrowCopyKeepsTheLowByte)
{
    const auto narrow = WideToNarrowCopy(wxString::FromUTF8("A\xC3\xA9\xE2\x82\xAC"));
    EXPECT_EQ(std::string(narrow.get()), "A\xE9\xAC"); // low bytes of U+0041, U+00E9, U+20AC
    EXPECT_STREQ(WideToNarrowCopy("").get(), "");
}

TEST(CodePageText, MultiByteFallsBackToLatin1ThenUtf8)
{
    const wxString eAcute = wxString::FromUTF8("caf\xC3\xA9");
    const wxString euro = wxString::FromUTF8("5 \xE2\x82\xAC");
    struct Case {
        wxString text;
        const char* local;
        std::string bytes;
    };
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
    EXPECT_FALSE(ToMultiByte(eAcute).empty());
    EXPECT_EQ(FromMultiByte(ToMultiByte(eAcute)), eAcute);
}

} // namespace
