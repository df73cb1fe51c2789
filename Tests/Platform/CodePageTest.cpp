/*
 * Checks text conversion to and from named charsets and the environment's charset, in both
 * directions and with failing input.
 */
#include "Platform/system/CodePage.h"

#include "TestSupport.h"

namespace {

TEST(CodePage, EncodeAndDecodeTable)
{
    const wxString eAcute = wxString::FromUTF8("\xC3\xA9");
    const wxString euro = wxString::FromUTF8("\xE2\x82\xAC");
    struct Case {
        wxString text;
        const char* charset;
        bool encodes;
        std::string bytes;
    };
    const Case cases[] = {
        { "abc", "ASCII", true, "abc" },
        { eAcute, "ASCII", false, "" },
        { eAcute, "ISO-8859-1", true, "\xE9" },
        { eAcute, "UTF-8", true, "\xC3\xA9" },
        { euro, "ISO-8859-1", false, "" },
        { euro, "CP1252", true, "\x80" },
        { euro, "ISO-8859-15", true, "\xA4" },
        { "", "UTF-8", true, "" },
        { "abc", "no-such-charset", false, "" },
    };
    for (const Case& c : cases) {
        // The output starts as "stale" so that a failed encode is seen to empty it: those rows
        // expect no bytes at all.
        std::string bytes = "stale";
        EXPECT_EQ(Platform::EncodeText(c.text, c.charset, bytes), c.encodes) << c.charset;
        EXPECT_EQ(bytes, c.bytes) << c.charset;
        if (!c.encodes)
            continue;
        wxString text = "stale";
        EXPECT_TRUE(Platform::DecodeText(c.bytes, c.charset, text)) << c.charset;
        EXPECT_EQ(text, c.text) << c.charset;
    }
    wxString text = "stale";
    // 0xC3 opens a two-byte UTF-8 sequence, but '(' (0x28) is no continuation byte, so decoding
    // must fail and clear the text.
    EXPECT_FALSE(Platform::DecodeText("\xC3(", "UTF-8", text));
    EXPECT_TRUE(text.empty());
}

TEST(CodePage, LocalCharsetFollowsTheEnvironment)
{
    const char* previous = std::getenv("LC_ALL");
    // Copied, because setenv may invalidate the pointer getenv returned. An unset variable must be
    // told from an empty one at the end, hence the pointer test there.
    const std::string saved = previous ? previous : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_EQ(Platform::GetLocalCharsetName(), "UTF-8");
    std::string bytes;
    EXPECT_TRUE(Platform::EncodeLocal(wxString::FromUTF8("\xC3\xA9"), bytes));
    EXPECT_EQ(bytes, "\xC3\xA9");
    wxString text;
    EXPECT_TRUE(Platform::DecodeLocal(bytes, text));
    EXPECT_EQ(text, wxString::FromUTF8("\xC3\xA9"));
    if (previous)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

} // namespace
