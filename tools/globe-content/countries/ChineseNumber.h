#pragma once
// Whole numbers as Chinese and English words, for the sentences children hear and read.
#include <cstdint>
#include <string>

class ChineseNumber {
public:
    // The Chinese reading: 0 "零", 15 "十五", 105 "一百零五", 67848200 "六千七百八十四万八千二百",
    // 100050000 "一亿零五万", 1400000000 "十四亿". Groups of four digits with 万, 亿 and 万亿.
    static std::string Words(uint64_t n);
    // `n` rounded to two significant digits, then read: 67848200 -> "六千八百万".
    static std::string About(uint64_t n);
    // The same rounding in English: "68 million", "1.4 billion", "45 thousand", "800".
    static std::string AboutEnglish(uint64_t n);
    // Two significant digits, half away from zero: 67848200 -> 68000000, 1449 -> 1400.
    static uint64_t RoundTwoDigits(uint64_t n);
};
