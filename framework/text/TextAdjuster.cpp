#include "framework/text/TextAdjuster.h"

#include <algorithm>

#include "framework/text/TextLines.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

namespace {

constexpr char32_t kBreakSpace = U' ';

// Whether text[i] exists and passes.
bool At(std::u32string_view text, int i, bool (*predicate)(char32_t)) {
    return i >= 0 && i < static_cast<int>(text.size()) && predicate(text[static_cast<size_t>(i)]);
}

}  // namespace

int TextAdjuster::GetLineCount(Text* textComponent) {
    if (!textComponent) return 0;
    textComponent->preferredHeight();
    return textComponent->lineCount();
}

int TextAdjuster::GetLastNonIndex(std::u32string_view text, int startIndex,
                                  const std::function<bool(char32_t)>& predicate) {
    if (text.empty() || startIndex < 0 || startIndex >= static_cast<int>(text.size())) return -1;
    for (int i = startIndex; i >= 0; --i)
        if (!predicate(text[static_cast<size_t>(i)])) return i;
    return -1;
}

int TextAdjuster::GetLastNonByPatternIndex(std::u32string_view text, int startIndex,
                                           const CharClass& pattern) {
    return GetLastNonIndex(text, startIndex, [&pattern](char32_t c) { return pattern.Matches(c); });
}

std::u32string TextAdjuster::RemoveLineBreakAfterIndex(std::u32string_view text, int index) {
    std::u32string out(text);
    TextLines::RemoveBreakSpaces(out, static_cast<size_t>(std::max(index, 0)));
    return out;
}

std::string TextAdjuster::Fix(Text* textComponent) {
    if (!textComponent) return std::string();
    TextLines lines(textComponent);
    if (!FixLines(lines)) return textComponent->text;
    return lines.Write();
}

bool TextAdjuster::FixLines(TextLines& lines) {
    std::u32string chars = Utf8::Decode(lines.text()->text);
    std::replace(chars.begin(), chars.end(), kBreakSpace, TextLayout::kNoBreakSpace);
    lines.Reset(std::move(chars));
    if (lines.Count() == 0) return false;
    const std::u32string& text = lines.Chars();

    // Inserts `what` at `at`, drops the break spaces from `removeFrom` on, and lays the text out.
    auto edit = [&](int at, std::u32string_view what, int removeFrom) {
        lines.Edit(static_cast<size_t>(at), static_cast<size_t>(at), what,
                   removeFrom >= 0 ? static_cast<size_t>(removeFrom) : TextLines::npos);
    };
    auto isNotAllowedBegin = [this](char32_t c) { return IsNotAllowedBeginChars(c); };

    // Two rules can undo each other; four steps a line keep a long text from looping. The second
    // bound only matters should the line count keep growing with the insertions.
    const int stepCap = 8 * (static_cast<int>(text.size()) + 1);
    int n = 0;
    bool changed = false;
    int steps = 0;
    do {
        ++steps;
        if (steps > 4 * lines.Count() || steps > stepCap) break;
        int next = n + 1;

        // The end of line n: a character that may not end a line moves down.
        if (next < lines.Count()) {
            int e = GetLastNonIndex(text, lines.Start(next) - 1, IsWhiteSpace);
            if (e >= 0 && IsNotAllowedEndChars(text[static_cast<size_t>(e)])) {
                edit(e, U" ", e + 1);
                continue;
            }
        }
        if (n == 0 || changed) {
            changed = false;
            n = next;
            continue;
        }

        // The start of line n.
        changed = false;
        int i = lines.Start(n);
        if (i >= static_cast<int>(text.size())) break;
        char32_t c = text[static_cast<size_t>(i)];
        int goOn = next;
        if (IsNotAllowedBeginChars(c) && i >= 2) {
            // The last character that may begin a line moves down with it. With nothing before it
            // (k <= 0) there is no line to move it from.
            int k = GetLastNonIndex(text, i - 1, isNotAllowedBegin);
            if (k > 0) {
                bool word = At(text, k - 1, IsAlpha) && At(text, k, IsAlpha);
                std::u32string_view what = word ? U"- " : U" ";
                // Past the inserted text: the break space after a hyphen must stay.
                const int size = static_cast<int>(what.size());
                edit(k, what, k + size);
                // The layout may still break between k and c, two full-width characters, when c
                // fits on the line and only what is glued to it does not: the break stays before c
                // and the inserted text would only widen the line, again at every visit. Take it
                // back and leave this boundary as it is.
                if (n < lines.Count() && lines.Start(n) == i + size &&
                    lines.Fits(static_cast<size_t>(lines.Start(n - 1)), static_cast<size_t>(i + size + 1))) {
                    lines.Edit(static_cast<size_t>(k), static_cast<size_t>(k + size), U"");
                } else {
                    changed = true;
                    goOn = n - 1;
                }
            }
        } else if (IsNumbersType(c)) {
            // A number moves down whole, with its unit and an opening bracket before it.
            int k = GetLastNonNumbersAndSpacesIndex(text, i - 1);
            if (k >= 0 && k != i - 1) {
                if (IsNotAllowedEndChars(text[static_cast<size_t>(k)]))
                    edit(k, U" ", k + 1);
                else
                    edit(k + 1, U" ", k + 2);
                changed = true;
                goOn = n;
            }
        } else if (IsAlpha(c) && i >= 2) {
            char32_t before = text[static_cast<size_t>(i - 1)];
            if (IsAlphaOrNumber(before)) {
                if (IsAlphaOrNumber(text[static_cast<size_t>(i - 2)])) {
                    edit(i - 1, U"- ", -1);  // hyphenated: the word's last letter moves down
                    changed = false;
                    goOn = n;
                } else {
                    edit(i - 1, U" ", -1);  // a single character moves down
                    changed = true;
                    goOn = n - 1;
                }
            } else {
                int k = GetLastNonIndex(text, i - 1, [this](char32_t ch) { return IsAlphaOrNumber(ch); });
                if (k >= 0 && text[static_cast<size_t>(k)] != kBreakSpace) {
                    edit(k + 1, U" ", k + 2);
                    changed = true;
                    goOn = n;
                }
            }
        }
        n = goOn;
    } while (n < lines.Count());
    return true;
}
