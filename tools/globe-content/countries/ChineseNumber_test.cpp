/*
 * Checks the readings and the rounding against tables of numbers, where each case aims at a rule
 * such as a silent or spoken zero, a skipped group, or a dropped leading 一.
 */
#include "tools/globe-content/countries/ChineseNumber.h"

#include <gtest/gtest.h>

TEST(ChineseNumber, Words) {
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "零"},
        {7, "七"},
        {10, "十"},
        {15, "十五"},
        {20, "二十"},
        {105, "一百零五"},
        {110, "一百一十"},
        {1005, "一千零五"},
        {1050, "一千零五十"},
        {10000, "一万"},
        {10005, "一万零五"},
        {100000, "十万"},
        {1100000, "一百一十万"},
        {67848200, "六千七百八十四万八千二百"},
        {100050000, "一亿零五万"},
        {100000005, "一亿零五"},
        {1400000000, "十四亿"},
        {1000000000000, "一万亿"},
    };
    // The number is streamed after the check so that a failure tells which case broke.
    for (const auto& [n, words] : cases) EXPECT_EQ(ChineseNumber::Words(n), words) << n;
}

TEST(ChineseNumber, RoundedToTwoDigits) {
    struct Case {
        uint64_t n, rounded;
        const char *zh, *en;
    };
    // 995 carries into a new digit, 1449 must not be rounded twice to 1500, and 800 and 12 stay
    // below the smallest English scale.
    const Case cases[] = {
        {67848200, 68000000, "六千八百万", "68 million"},
        {1411778724, 1400000000, "十四亿", "1.4 billion"},
        {332000000, 330000000, "三亿三千万", "330 million"},
        {995, 1000, "一千", "1 thousand"},
        {1449, 1400, "一千四百", "1.4 thousand"},
        {45230, 45000, "四万五千", "45 thousand"},
        {800, 800, "八百", "800"},
        {12, 12, "十二", "12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChineseNumber::RoundTwoDigits(c.n), c.rounded) << c.n;
        EXPECT_EQ(ChineseNumber::About(c.n), c.zh) << c.n;
        EXPECT_EQ(ChineseNumber::AboutEnglish(c.n), c.en) << c.n;
    }
}
