#include "util/DateTime.h"

#include <gtest/gtest.h>

using namespace quillon;

TEST(DateTime, DayNumbersCountFrom30December1899) {
    struct Case {
        int y, m, d;
        double day;
    } cases[] = {
        {1899, 12, 30, 0},   {1900, 1, 1, 2},       {1899, 12, 29, -1},
        {2000, 3, 1, 36586}, {2011, 12, 15, 40892}, {2024, 2, 29, 45351},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.day);
        DateParts p = DecodeDateTime(c.day);
        EXPECT_EQ(p.year, c.y);
        EXPECT_EQ(p.month, c.m);
        EXPECT_EQ(p.day, c.d);
    }
    EXPECT_FALSE(IsValidDate(2023, 2, 29));
}

TEST(DateTime, Patterns) {
    TDateTime t = EncodeDate(2012, 3, 7) + EncodeTime(9, 5, 4);
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"yyyymmddhhnnss", "20120307090504"},
        {"yyyy.mm.dd", "2012.03.07"},
        {"yyyy.mm.dd hh:nn:ss", "2012.03.07 09:05:04"},
        {"dd mmm yyyy", "07 Mar 2012"},
        {"mmm dd (yyyy)", "Mar 07 (2012)"},
        {"hh:mm", "09:05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatDateTime(c.pattern, t), c.text);
    }
}

TEST(DateTime, CompactForm) {
    EXPECT_EQ(ParseCompactDateTime("20111215000000"), EncodeDate(2011, 12, 15));
    EXPECT_EQ(ParseCompactDateTime("20111215"), 0);
    EXPECT_EQ(ParseCompactDateTime("20111315000000"), 0);
    EXPECT_EQ(ParseCompactDateTime("2011121500000x"), 0);
    EXPECT_DOUBLE_EQ(ParseCompactDateTime("20111215120000"), EncodeDate(2011, 12, 15) + 0.5);
}
