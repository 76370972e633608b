/*
 * Answers the base class's questions about single characters from constant tables and adds a
 * second pass to its line fixing. Fix lets FixLines settle the boundaries, runs RemoveShortLines
 * on the same TextLines if the option is on, and writes the widget's text once at the end. The
 * order matters: the second pass deletes ordinary spaces, and these are only break spaces once
 * FixLines has made the text's own ones unbreakable.
 */
#include "framework/text/ChineseTextAjuster.h"

#include "framework/text/TextLines.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

GLOBE_REGISTER(ChineseTextAjuster,
               [](auto& t) { t.Field("EnableSingleCharLine", &ChineseTextAjuster::EnableSingleCharLine); });

namespace {

// Searched in this order; the full-width exclamation mark is listed twice.
constexpr std::u32string_view kNotAllowedBegin =
    U" \u2013!%),.:;?]}\u00A2\u00B0\u00B7\u2019\u201D\"\u2020\u2021\u203A\u2103\u2236"
    U"\u3001\u3002\u3003\u3006\u3015\u300B\u3017\u301E\uFE5A\uFE5C\uFF01\uFF02\uFF05\uFF07\uFF09"
    U"\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF01\uFF3D\uFF5D\uFF5E\uFF0D\u2014\u2022";
// The middle dot, the straight quote and U+FF0E are in both lists, so they may neither begin nor
// end a line.
constexpr std::u32string_view kNotAllowedEnd =
    U"$(\u00A3\u00A5\u00B7\u2018\u201C\"\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u301D\uFE59"
    U"\uFE5B\uFF04\uFF08\uFF0E\uFF3B\uFF5B\uFFE1\uFFE5";

// "[0-9%‰℃°″′\uFF10-\uFF19]"
constexpr CharClass kNumbersType{
    U"09%%\u2030\u2030\u2103\u2103\u00B0\u00B0\u2033\u2033\u2032\u2032"
    U"\uFF10\uFF19"};
// "[a-zA-Z0-9\uFF10-\uFF19\.]"
constexpr CharClass kAlphaOrNumber{U"azAZ09\uFF10\uFF19.."};
// "[\s\u00A0\u3000\u00200-9\./\uFF10-\uFF19-]": white space, digits, "." "/" "-".
constexpr CharClass kNumberRun{
    U"\t\r  \u0085\u0085\u00A0\u00A0\u1680\u1680\u2000\u200A\u2028\u2029"
    U"\u202F\u202F\u205F\u205F\u3000\u300009..//\uFF10\uFF19--"};

// Length of text[from, to) without the white space at both ends.
int TrimmedLength(std::u32string_view text, int from, int to) {
    while (from < to && TextAdjuster::IsWhiteSpace(text[static_cast<size_t>(from)])) ++from;
    while (to > from && TextAdjuster::IsWhiteSpace(text[static_cast<size_t>(to - 1)])) --to;
    // Zero when the range holds nothing but white space.
    return to - from;
}

}  // namespace

bool ChineseTextAjuster::IsAlphaOrNumber(char32_t ch) const {
    // The full stop counts, so a backward scan crosses "3.14" as one word.
    return kAlphaOrNumber.Matches(ch);
}

bool ChineseTextAjuster::IsNotAllowedBeginChars(char32_t ch) const {
    return kNotAllowedBegin.find(ch) != std::u32string_view::npos;
}

bool ChineseTextAjuster::IsNotAllowedEndChars(char32_t ch) const {
    return kNotAllowedEnd.find(ch) != std::u32string_view::npos;
}

bool ChineseTextAjuster::IsNumbersType(char32_t ch) const {
    return kNumbersType.Matches(ch);
}

int ChineseTextAjuster::GetLastNonNumbersAndSpacesIndex(std::u32string_view text, int startIndex) const {
    // No-break spaces belong to the run too: in "价 12", a scan from index 3 crosses both digits
    // and the space and returns 0.
    return GetLastNonByPatternIndex(text, startIndex, kNumberRun);
}

std::string ChineseTextAjuster::Fix(Text* textComponent) {
    if (!textComponent) return std::string();
    TextLines lines(textComponent);
    if (!FixLines(lines)) return textComponent->text;
    if (EnableSingleCharLine) RemoveShortLines(lines);
    return lines.Write();
}

void ChineseTextAjuster::RemoveShortLines(TextLines& lines) const {
    const std::u32string& text = lines.Chars();
    auto realEnd = [this](char32_t c) { return IsWhiteSpace(c) || IsNotAllowedBeginChars(c); };
    auto alphaOrNumber = [this](char32_t c) { return IsAlphaOrNumber(c); };
    // The first line has no line before it to take from. The count is read again at each step
    // because an edit lays the text out anew.
    for (int j = 1; j < lines.Count(); ++j) {
        int start = lines.Start(j);
        int upTo = j + 1 < lines.Count() ? lines.Start(j + 1) : static_cast<int>(text.size());
        int length = TrimmedLength(text, start, upTo);
        if (length < 1 || length > 2) continue;
        // The last real character of the previous line moves down, a whole word or number with it.
        int a = GetLastNonIndex(text, start - 1, realEnd);
        if (a >= 0 && IsAlphaOrNumber(text[static_cast<size_t>(a)])) {
            int b = GetLastNonIndex(text, a, alphaOrNumber);
            // b is the character before the word, or -1 when the word reaches back to the start of
            // the text; a then becomes 0 and the line is left alone below.
            if (b != a) a = b + 1;
        }
        // Moving the whole first line down would only leave it empty.
        if (a <= 0) continue;
        // A break space, then the moved part without its break spaces.
        std::u32string moved = U" " + text.substr(static_cast<size_t>(a), static_cast<size_t>(upTo - a));
        // Starts at 1 to keep the new leading space, the one that allows the break.
        TextLines::RemoveBreakSpaces(moved, 1);
        lines.Edit(static_cast<size_t>(a), static_cast<size_t>(upTo), moved);
    }
}
