#include "core/ByteSizeText.h"
#include "GermanLocale.h"
#include "core/Units.h"
#include "core/clLanguageSettings.h"
#include "core/clTranslator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

TEST(ByteSizeText, FormatByteSize)
{
    struct Case {
        std::int32_t bytes;
        const char* text;
    };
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

// The sizes as they were formatted before the list's cells were made without a format string per row: the
// texts shown must stay the same to the byte.
wxString FormatByteSizeWithPrintf(std::int32_t bytes)
{
    if (bytes <= 0)
        return wxString();
    constexpr double kKilo = 1024.0;
    constexpr double kMega = kKilo * 1024.0;
    constexpr double kGiga = kMega * 1024.0;
    if (bytes < 1024)
        return wxString::Format("%d ", bytes) + Translate("Byte");
    if (bytes < 1024 * 1024)
        return WithDecimalSeparator(wxString::Format("%0.2f ", bytes / kKilo)) + Translate("KB");
    if (bytes >= 1024 * 1024 * 1024)
        return WithDecimalSeparator(wxString::Format("%0.2f ", bytes / kGiga)) + Translate("GB");
    return WithDecimalSeparator(wxString::Format("%0.2f ", bytes / kMega)) + Translate("MB");
}

// Unit edges, values next to them, exact ties of the third decimal (which round to the even digit), values
// that carry into the next whole number, and a spread of random sizes.
std::vector<std::int32_t> SizesToCompare()
{
    std::vector<std::int32_t> sizes = { 1, 9, 10, 999, 1000, 1023, 1024, 1025, 1029, 1030, 1034, 1035, 1536, 10234,
        10235, 10240, 102399, 102400, 1048063, 1048064, 1048575, 1048576, 1048577, 1053818, 1053819, 5242880, 10480517,
        104857599, 1073217535, 1073741823, 1073741824, 1073741825, 1078984704, 2147483647 };
    // Ties: bytes * 100 an odd multiple of half the unit.
    for (const int shift : { 10, 20, 30 }) {
        const std::int64_t unit = std::int64_t { 1 } << shift;
        for (std::int64_t k = 1; k < 2000; k += 2) {
            // bytes * 100 == k * unit / 2  <=>  bytes == k * unit / 200 when that is whole.
            const std::int64_t product = k * unit;
            if (product % 200 == 0 && product / 200 <= 2147483647 && product / 200 >= (unit == 1024 ? 1024 : unit))
                sizes.push_back(static_cast<std::int32_t>(product / 200));
        }
    }
    std::mt19937 random(17);
    for (int n = 0; n < 20000; ++n)
        sizes.push_back(static_cast<std::int32_t>(random() % 2147483647u) >> (random() % 31));
    return sizes;
}

void ExpectSameAsPrintf(const char* language)
{
    size_t ties = 0;
    for (const std::int32_t bytes : SizesToCompare()) {
        const wxString text = FormatByteSize(bytes);
        ASSERT_EQ(FormatByteSizeWithPrintf(bytes), text) << language << ", " << bytes << " bytes";
        ties += bytes >= 1024 && (static_cast<std::int64_t>(bytes) * 100) % 512 == 0 ? 1 : 0;
    }
    EXPECT_GT(ties, 100u) << "the table holds ties of the third decimal";
}

TEST(ByteSizeText, SameTextsAsThePrintfRuleInEnglish)
{
    EXPECT_EQ(GetDecimalSeparator(), wxUniChar('.'));
    ExpectSameAsPrintf("English");
}

// Runs last in the program: the toolkit's locale cannot be taken back.
TEST(ByteSizeText, SameTextsAsThePrintfRuleInGerman)
{
    const wxString failure = qeltest::UseGeneratedGermanLocale();
    if (!failure.empty())
        GTEST_SKIP() << "de_DE.UTF-8 is not available: " << failure;
    ASSERT_TRUE(UseUserLocale());
    ASSERT_EQ(GetDecimalSeparator(), wxUniChar(','));
    EXPECT_EQ(FormatByteSize(1536), "1,50 KB");
    ExpectSameAsPrintf("German");
}

} // namespace
