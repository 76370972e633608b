#pragma once
// Letter case of ASCII text. The names, keys, schemes and header names compared this way are ASCII,
// and a locale must never change what they match.
#include <string>
#include <string_view>

char ToLowerAscii(char c);
std::string ToLowerAscii(std::string_view text);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
// Ordering that ignores case, for maps keyed by such names.
bool LessIgnoreCase(std::string_view a, std::string_view b);

struct IgnoreCaseLess {
    bool operator()(std::string_view a, std::string_view b) const { return LessIgnoreCase(a, b); }
};
