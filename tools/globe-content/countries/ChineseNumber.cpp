/*
 * Spells whole numbers in Chinese and in short English. Words cuts a number into groups of four
 * digits, lets Group read each non-zero one from the highest down, and joins them with the group
 * names. About and AboutEnglish both pass the number through RoundTwoDigits first, so the two
 * languages speak the same rounded value.
 */
#include "tools/globe-content/countries/ChineseNumber.h"

namespace {

constexpr const char* kDigits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr const char* kPlaces[] = {"", "十", "百", "千"};
constexpr const char* kGroups[] = {"", "万", "亿", "万亿"};

// 1 to 9999 without a leading zero; a zero between digits is read once.
std::string Group(unsigned g) {
    std::string out;
    bool zero = false;
    for (int place = 3; place >= 0; --place) {
        unsigned d = g / (place == 3 ? 1000 : place == 2 ? 100 : place == 1 ? 10 : 1) % 10;
        if (d == 0) {
            // A zero is only remembered here and written when a later digit follows: 105 gives
            // 一百零五, while 110 ends at 一百一十.
            zero = !out.empty();
            continue;
        }
        if (zero) out += kDigits[0];
        zero = false;
        out += std::string(kDigits[d]) + kPlaces[place];
    }
    return out;
}

}  // namespace

std::string ChineseNumber::Words(uint64_t n) {
    if (n == 0) return kDigits[0];
    unsigned groups[5] = {};
    int count = 0;
    // Five groups hold twenty digits, enough for the largest uint64_t.
    for (uint64_t rest = n; rest > 0 && count < 5; rest /= 10000) groups[count++] = unsigned(rest % 10000);
    std::string out;
    bool gap = false;
    for (int i = count - 1; i >= 0; --i) {
        unsigned g = groups[i];
        if (g == 0) {
            gap = !out.empty();
            continue;
        }
        // 零 marks a skipped group or one short of four digits: 10005 splits into 1 and 5, read
        // 一万零五.
        if (!out.empty() && (gap || g < 1000)) out += kDigits[0];
        gap = false;
        out += Group(g) + (i < 4 ? kGroups[i] : "万万亿");
    }
    // 10 to 19 at the front are read without the one: 十五, 十四亿.
    const std::string oneTen = std::string(kDigits[1]) + kPlaces[1];
    if (out.rfind(oneTen, 0) == 0) out.erase(0, std::string(kDigits[1]).size());
    return out;
}

uint64_t ChineseNumber::RoundTwoDigits(uint64_t n) {
    uint64_t unit = 1;
    while (n / unit >= 100) unit *= 10;
    // For 995 the unit is 10, leaving 99 and remainder 5; 5 * 2 reaches 10, so the result is 100 *
    // 10 = 1000. Below 100 the unit is 1 and nothing changes.
    return (n / unit + (n % unit * 2 >= unit ? 1 : 0)) * unit;
}

std::string ChineseNumber::About(uint64_t n) {
    return Words(RoundTwoDigits(n));
}

std::string ChineseNumber::AboutEnglish(uint64_t n) {
    uint64_t r = RoundTwoDigits(n);
    struct Scale {
        uint64_t size;
        const char* word;
    };
    for (Scale s : {Scale{1000000000, "billion"}, Scale{1000000, "million"}, Scale{1000, "thousand"}}) {
        if (r < s.size) continue;
        // With two significant digits one decimal is exact: 1400000000 leaves 400000000, which
        // gives the tenth 4.
        uint64_t whole = r / s.size, tenth = r % s.size * 10 / s.size;
        // Appended piece by piece: GCC 12 misreads the chained form as an overlapping copy.
        std::string text = std::to_string(whole);
        if (tenth) text.append(1, '.').append(std::to_string(tenth));
        return text.append(1, ' ').append(s.word);
    }
    return std::to_string(r);
}
