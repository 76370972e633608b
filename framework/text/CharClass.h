#pragma once
// A character class on one code point, the bracket expression of a regular expression written as
// inclusive ranges: the line breakers test one character at a time in their inner loop, where a
// regular expression engine is far too slow.
#include <string_view>

class CharClass {
public:
    // `ranges` holds pairs of inclusive bounds: first, last, first, last, ...
    constexpr explicit CharClass(std::u32string_view ranges) : m_ranges(ranges) {}

    constexpr bool Matches(char32_t c) const {
        for (size_t i = 0; i + 1 < m_ranges.size(); i += 2)
            if (c >= m_ranges[i] && c <= m_ranges[i + 1]) return true;
        return false;
    }

    // "\s" as the base library's regular expressions have it: the controls \t to \r, U+0085 and
    // the Unicode separators (no-break and ideographic spaces included).
    static const CharClass& WhiteSpace();
    // "[a-zA-Z]".
    static const CharClass& Alpha();

private:
    std::u32string_view m_ranges;
};
