#include "core/ByteSizeText.h"

#include <gtest/gtest.h>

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

} // namespace
