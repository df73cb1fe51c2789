#include "core/TimeHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeStamps, FormatAndParse)
{
    const wxDateTime time(5, wxDateTime::Mar, 2012, 14, 7, 9, 0);
    EXPECT_EQ(FormatTimeASN(time), "20120305140709z");
    EXPECT_EQ(ParseTimeASN("20120305140709z"), time);
    EXPECT_EQ(ParseTimeASN("20120305140709+0100 trailing"), time);
    EXPECT_EQ(ParseTimeASN("20120305140709"), time);
    EXPECT_EQ(ParseTimeASN("2012030514"), wxDateTime(5, wxDateTime::Mar, 2012, 14, 0, 0, 0))
        << "missing parts count as 0";
    EXPECT_EQ(ParseTimeASN("2012030514x709"), wxDateTime(5, wxDateTime::Mar, 2012, 14, 0, 9, 0));
    EXPECT_EQ(GetCurrentTimeASN().length(), 15u);
    EXPECT_EQ(ParseTimeASN(GetCurrentTimeASN()).Format("%Y%m%d%H%M"), wxDateTime::Now().Format("%Y%m%d%H%M"));
}

TEST(TimeStamps, UnusableStampsGiveNoTime)
{
    const char* const stamps[] = {
        "",
        "20120005140709z", // month 00
        "201203", // day 00
        "20121305140709z", // month 13
        "20120230140709z", // 30 February
        "20120305250709z", // hour 25
        "20120305146009z", // minute 60
        "garbage",
        "2026-12-15 04:05:06", // the form the stand-in once wrote
    };
    for (const char* stamp : stamps)
        EXPECT_FALSE(ParseTimeASN(stamp).IsValid()) << stamp;
    EXPECT_EQ(ParseTimeASN("20120229000000z"), wxDateTime(29, wxDateTime::Feb, 2012, 0, 0, 0, 0))
        << "a leap day is real";
}

} // namespace
