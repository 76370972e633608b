/*
 * Runs the adjuster on widgets with known character widths and compares the lines they are laid
 * out in, then checks the character tables and the static scans directly. The layout tests share
 * one path: MakeText builds a widget with its adjuster, the test sets the text, Fix rewrites it in
 * place, and Shown makes the breaks visible. Width and option have to be set before Fix, which
 * reads both.
 */
#include "framework/text/ChineseTextAjuster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "testing/EngineFixture.h"
#include "testing/TextObject.h"

namespace {

// With the headless metrics at size 20: CJK 20 wide, Latin letters and digits 10, spaces 6, so a
// 100-wide text holds five ideographs a line.
class ChineseTextAjusterTest : public EngineFixture {
protected:
    // Each call makes a new text and points `adjuster` at the new component, so Fix has to be
    // called before the next MakeText.
    Text* MakeText(float width, bool singleCharLines = true) {
        Text* text = MakeTextObject(width, 20);
        adjuster = text->gameObject()->AddComponent<ChineseTextAjuster>();
        adjuster->EnableSingleCharLine = singleCharLines;
        return text;
    }
    // The lines of the text as laid out, "|" between them and "~" for a no-break space.
    static std::string Shown(const Text* text) {
        // Line indices count code points, while an ideograph takes three bytes in UTF-8, so the
        // text is cut after decoding.
        std::u32string chars = Utf8::Decode(text->text);
        std::u32string out;
        for (const TextLine& line : text->GetLayoutLines()) {
            if (!out.empty()) out += U'|';
            out += chars.substr(static_cast<size_t>(line.startCharIdx),
                                static_cast<size_t>(line.endCharIdx - line.startCharIdx));
        }
        // Break spaces stay as they are, which lets a case tell an inserted space from one the
        // text came with.
        std::replace(out.begin(), out.end(), TextLayout::kNoBreakSpace, U'~');
        return Utf8::Encode(out);
    }

    ChineseTextAjuster* adjuster = nullptr;
};

}  // namespace

TEST_F(ChineseTextAjusterTest, LineBoundariesAreFixed) {
    struct Case {
        const char* what;
        const char* text;
        float width;
        // False in the cases about boundary rules, so that the pass for short lines cannot rework
        // their result.
        bool singleCharLines;
        const char* lines;
    };
    // In the first case five ideographs fill 100 and the full stop at index 5 would start line
    // two; a space inserted at index 4 takes 五 down with it. In the case with the glued word, the
    // trial space goes in at index 3. Line one with its full stop would then measure 60 + 6 + 20 +
    // 20 = 106, which fits in 120, yet the break stays before the full stop, so the space is taken
    // back.
    const Case cases[] = {
        {"a full stop at a line start takes the character before it down", "一二三四五。六七", 100, false,
         "一二三四 |五。六七"},
        {"an opening bracket at a line end moves down", "一二三四（五六", 100, false, "一二三四 |（五六"},
        {"a number with its unit and the bracket before it moves down whole", "一二三四（25℃", 100, false,
         "一二三四 |（25℃"},
        {"an English word split across lines is hyphenated", "我们的 home planet", 100, false,
         "我们|的~home~p- |lanet"},
        {"a word split before a full stop is hyphenated and keeps its break", "一二三四五abcdefghij.", 100,
         false, "一二三四五 |abcdefghi- |j."},
        {"a full stop that fits but starts a line for the glued word after it widens nothing",
         "一二三四。 abcdefg", 120, false, "一二三四|。~abcdefg"},
        {"the spaces the text came with stay unbreakable", "地球 是我们的家", 400, false, "地球~是我们的家"},
        {"a break space lets a glued Latin word move down", "hello world", 60, false, "hello~ |world"},
        {"a number-type character at a line start pulls the number run", "一二三四五六七八９９‰", 200, false,
         "一二三四五六七八 ９|９‰"},
        {"a last line of one character gets the previous one", "一二三四五六", 100, true, "一二三四 |五六"},
        {"a last line of two characters gets the previous one", "一二三四五六七", 100, true,
         "一二三四 |五六七"},
        {"a one-character line gets the whole word before it", "一二三四五六abcdefgh七", 100, true,
         "一二三四五|六 |abcdefgh七"},
        {"lines of one character stay when the option is off", "一二三四五六", 100, false, "一二三四五|六"},
        {"an empty text is returned unchanged", "", 100, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text* text = MakeText(c.width, c.singleCharLines);
        text->text = c.text;
        std::string fixed = adjuster->Fix(text);
        EXPECT_EQ(fixed, text->text) << "the widget holds the result";
        EXPECT_EQ(Shown(text), c.lines);
        std::string lines = c.lines;
        // One line more than there are separators, and none for an empty text. This holds as long
        // as no case has "|" in its own text.
        EXPECT_EQ(TextAdjuster::GetLineCount(text),
                  lines.empty() ? 0 : 1 + std::count(lines.begin(), lines.end(), '|'));
    }
    EXPECT_EQ(adjuster->Fix(nullptr), "");
    EXPECT_EQ(TextAdjuster::GetLineCount(nullptr), 0);
}

TEST_F(ChineseTextAjusterTest, FixReturnsInBoundedTimeOnHardInput) {
    std::string noBreak(10000, 'a'), ideographs, mixed;
    // A break between （ and 。 offends both rules at once, since the first may not end a line and
    // the second may not begin one.
    for (int i = 0; i < 2500; ++i) ideographs += "。（";
    const char* parts[] = {"地球", " ", "globe", "（", "25", "℃", "。", "a", "，", "1", "”"};
    // Steps through the parts in a fixed scrambled order (0, 3, 2, 6, 1, ...), so every run tests
    // the same text.
    for (unsigned i = 0; Utf8::Length(mixed) < 10000; i = (i * 7 + 3) % 11) mixed += parts[i];
    struct Case {
        std::string text;
        float width;
    };
    // Width 1 is narrower than any character, so not even a single letter fits on its line.
    const Case cases[] = {{noBreak, 100}, {noBreak, 600}, {ideographs, 100}, {mixed, 100},
                          {mixed, 600},   {"a", 1},       {"。", 100},       {"", 100}};
    for (const Case& c : cases) {
        Text* text = MakeText(c.width);
        text->text = c.text;
        // The clock starts after the text is set and covers Fix alone.
        auto began = std::chrono::steady_clock::now();
        adjuster->Fix(text);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        // Generous for a debug build on a slow machine; looping would never end.
        EXPECT_LT(seconds, 20.0) << Utf8::Length(c.text) << " characters at width " << c.width;
        std::string expected = c.text;
        size_t at;
        while ((at = expected.find(' ')) != std::string::npos) expected.replace(at, 1, "\u00A0");
        // The size is in bytes: "。" takes three, so this picks the texts of one character or none.
        // They have no boundary to fix and must come back with at most their spaces replaced.
        if (c.text.size() <= 3) {
            EXPECT_EQ(text->text, expected);
        }
    }
}

TEST_F(ChineseTextAjusterTest, CharacterClassesAreExact) {
    // Both helpers also pass on an empty string, so each list below needs at least one character
    // to test anything.
    auto all = [](std::u32string_view chars, auto predicate) {
        for (char32_t c : chars)
            if (!predicate(c)) return false;
        return true;
    };
    auto none = [](std::u32string_view chars, auto predicate) {
        for (char32_t c : chars)
            if (predicate(c)) return false;
        return true;
    };
    // Needs no widget, as the class queries read only constant tables.
    ChineseTextAjuster a;
    auto begin = [&](char32_t c) { return a.IsNotAllowedBeginChars(c); };
    auto end = [&](char32_t c) { return a.IsNotAllowedEndChars(c); };
    auto number = [&](char32_t c) { return a.IsNumbersType(c); };
    auto alnum = [&](char32_t c) { return a.IsAlphaOrNumber(c); };
    EXPECT_TRUE(all(
        U" \u2013!%),.:;?]}¢°·’”\"†‡›℃∶、。〃〆〕》〗〞﹚﹜！＂％＇），．：；？］｝～－\u2014\u2022", begin));
    // A no-break or ideographic space may begin a line although the ordinary space may not. The
    // text's own spaces are therefore not pulled down by that rule once they are no-break spaces.
    EXPECT_TRUE(none(U"-(（a1一\u00A0\u3000“‘「", begin));
    EXPECT_TRUE(all(U"$(£¥·‘“\"〈《「『【〔〖〝﹙﹛＄（．［｛￡￥", end));
    EXPECT_TRUE(none(U" )）。a1一”’」", end));
    EXPECT_TRUE(all(U"0123456789%‰℃°″′０１２３４５６７８９", number));
    EXPECT_TRUE(none(U"a.-/ ％一", number));
    EXPECT_TRUE(all(U"azAZ09０９.", alnum));
    // Full-width digits count as word characters, but full-width and accented letters do not.
    EXPECT_TRUE(none(U"ａ-_ /%一é", alnum));
    EXPECT_TRUE(all(U"aZ", TextAdjuster::IsAlpha));
    EXPECT_TRUE(none(U"19.é", TextAdjuster::IsAlpha));
    EXPECT_TRUE(all(U" \t\n\r\u000B\u000C\u0085\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000",
                    TextAdjuster::IsWhiteSpace));
    // The zero-width space and U+FEFF are not white space here.
    EXPECT_TRUE(none(U"a\u200B\uFEFF一_", TextAdjuster::IsWhiteSpace));

    // The number run: white space, digits, "." "/" "-"; the scan stops at anything else.
    EXPECT_EQ(a.GetLastNonNumbersAndSpacesIndex(U"价12.5/3-4\u00A0\u3000 ０", 11), 0);
    // A percent sign is a unit, not part of the run, so the scan passes "1" and stops at index 1.
    EXPECT_EQ(a.GetLastNonNumbersAndSpacesIndex(U"a%1", 2), 1);
    // Every character belongs to the run, so the scan falls off the front.
    EXPECT_EQ(a.GetLastNonNumbersAndSpacesIndex(U"12 3", 3), -1);
}

TEST_F(ChineseTextAjusterTest, ScansAndSpaceRemovalKeepToTheirRange) {
    auto isA = [](char32_t c) { return c == U'a'; };
    EXPECT_EQ(TextAdjuster::GetLastNonIndex(U"baa", 2, isA), 0);
    // The character at startIndex is itself tested, so the scan can end where it began.
    EXPECT_EQ(TextAdjuster::GetLastNonIndex(U"bab", 2, isA), 2);
    EXPECT_EQ(TextAdjuster::GetLastNonIndex(U"aaa", 2, isA), -1);
    EXPECT_EQ(TextAdjuster::GetLastNonIndex(U"", 0, isA), -1);
    // Index 3 is one past the end; it is rejected, not clamped to the last character.
    EXPECT_EQ(TextAdjuster::GetLastNonIndex(U"bab", 3, isA), -1);
    EXPECT_EQ(TextAdjuster::GetLastNonIndex(U"bab", -1, isA), -1);

    // The index is inclusive: the spaces at 3 and 5 go, the one at 1 stays.
    EXPECT_EQ(TextAdjuster::RemoveLineBreakAfterIndex(U"a b c d", 3), U"a bcd");
    EXPECT_EQ(TextAdjuster::RemoveLineBreakAfterIndex(U"a b", 1), U"ab");
    EXPECT_EQ(TextAdjuster::RemoveLineBreakAfterIndex(U"a b", 3), U"a b");
    // Even from index 0 the no-break space survives, because only ordinary spaces are removed.
    EXPECT_EQ(TextAdjuster::RemoveLineBreakAfterIndex(U"a\u00A0b c", 0), U"a\u00A0bc");
}
