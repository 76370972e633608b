/*
 * Checks the line-breaking rule, the advances of the test metrics and the UTF-8 conversion. The
 * breaking cases are rows of one parameterized test: each text is decoded, broken at size 10 and
 * encoded back, so the expected lines read as plain strings. Start indices and widths, which those
 * strings cannot show, have a test of their own.
 */
#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/HeadlessTextMetrics.h"
#include "platform/ui/Utf8.h"

namespace {

// Breaks `text` at `width` with the test metrics (size 10: CJK 10, letters 5, spaces 3) and
// returns the lines as UTF-8 strings.
std::vector<std::string> Lines(const std::string& text, float width) {
    HeadlessTextMetrics metrics;
    std::u32string chars = Utf8::Decode(text);
    std::vector<std::string> out;
    // A line's range includes its hanging spaces but not the newline, which is why the expected
    // strings keep "ab " with its space.
    for (const TextLine& line : metrics.BreakLines(chars, width, nullptr, 10))
        out.push_back(Utf8::Encode(
            std::u32string_view(chars).substr(line.startCharIdx, line.endCharIdx - line.startCharIdx)));
    return out;
}

// The name becomes part of the test's name, so it must be unique and made of characters GoogleTest
// accepts there.
struct BreakCase {
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> lines;
};

class TextBreaking : public ::testing::TestWithParam<BreakCase> {};

TEST_P(TextBreaking, BreaksAsTheEngineRuleSays) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(Lines(c.text, c.width), c.lines);
}

// A std::string, because two string literals cannot be joined with +.
const std::string kNbsp = "\u00A0";

// In "ab cd ef gh" at 28, "ab cd " takes 26 and the next letter would reach 31, so the line goes
// back to the break before "ef". In "ab abcdefgh" at 20, the long word first moves down whole,
// then has no break left on its line and splits before "e", where 20 + 5 overflows. "中文" at 5
// still places one character per line, since a break needs at least one character before it. A
// trailing newline yields an empty last line because the end of the text closes a line too.
INSTANTIATE_TEST_SUITE_P(
    Rule, TextBreaking,
    ::testing::Values(
        BreakCase{"CjkBreaksBetweenAnyTwo", "中文字符串", 30, {"中文字", "符串"}},
        BreakCase{"CjkExactFitStaysOnOneLine", "中文字", 30, {"中文字"}},
        BreakCase{"ClosingPunctuationMayStartALine", "中文字。", 30, {"中文字", "。"}},
        // "ab cd" = 5+5+3+5+5: the space hangs at the end of the first line.
        BreakCase{"SpaceBreaksAndHangs", "ab cd", 12, {"ab ", "cd"}},
        BreakCase{"SeveralWordsFillLines", "ab cd ef gh", 28, {"ab cd ", "ef gh"}},
        BreakCase{"NoBreakSpaceGluesWords", "ab" + kNbsp + "cd ef", 27, {"ab" + kNbsp + "cd ", "ef"}},
        // The glued run "中 文" moves down whole, to the break before it.
        BreakCase{"NoBreakSpaceGluesCjk", "中中" + kNbsp + "文", 25, {"中", "中" + kNbsp + "文"}},
        BreakCase{"NoBreakSpaceNeverBreaksNextToCjk", "中" + kNbsp + "文字", 25, {"中" + kNbsp + "文", "字"}},
        BreakCase{"LongWordBreaksByCharacter", "abcdefgh", 20, {"abcd", "efgh"}},
        BreakCase{"LongWordAfterShortOne", "ab abcdefgh", 20, {"ab ", "abcd", "efgh"}},
        BreakCase{"LatinAfterCjkBreaksBetween", "中文abc", 30, {"中文", "abc"}},
        BreakCase{"NewlineAlwaysBreaks", "ab\ncd", 100, {"ab", "cd"}},
        BreakCase{"TrailingNewlineGivesEmptyLine", "ab\n", 100, {"ab", ""}},
        BreakCase{"NoWidthOnlyNewlines", "中文 字符串 abc", 0, {"中文 字符串 abc"}},
        BreakCase{"NarrowerThanOneCharacter", "中文", 5, {"中", "文"}},
        BreakCase{"EmptyTextHasNoLines", "", 100, {}}),
    [](const ::testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

TEST(TextLayout, LineStartsCountCodePointsAndWidthsLeaveOutHangingSpaces) {
    HeadlessTextMetrics metrics;
    std::u32string chars = Utf8::Decode("中文 ab cd");
    // The first line fills 33 exactly. Its last space hangs beyond that without forcing a break,
    // and "c" is the first character that does not fit.
    auto lines = metrics.BreakLines(chars, 33, nullptr, 10);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].startCharIdx, 0);
    EXPECT_EQ(lines[1].startCharIdx, 6);  // 中 文 ' ' a b ' ' | c d
    EXPECT_FLOAT_EQ(lines[0].width, 10 + 10 + 3 + 5 + 5);
    EXPECT_FLOAT_EQ(lines[1].width, 10);
}

// At size 20, full-width characters advance by the whole size, letters, digits and the hyphen by
// half, spaces and narrow punctuation by 0.3, and a newline by nothing.
TEST(HeadlessTextMetrics, AdvancesFollowTheDocumentedTable) {
    HeadlessTextMetrics m;
    struct Row {
        char32_t c;
        float advance;
    } rows[] = {{U'中', 20}, {U'。', 20}, {U'あ', 20}, {U'한', 20}, {U'，', 20}, {U'Ａ', 20}, {U'a', 10},
                {U'7', 10},  {U' ', 6},   {0x00A0, 6}, {U'.', 6},   {U'(', 6},   {U'-', 10},  {U'\n', 0}};
    for (const Row& r : rows)
        EXPECT_FLOAT_EQ(m.Advance(r.c, nullptr, 20, FontStyle::Normal), r.advance) << Utf8::Encode(r.c);
}

// The "\x80" literal below is split from "b" because a hex escape takes in every hex digit that
// follows, and "b" is one.
TEST(Utf8, RoundTripsAndReplacesMalformedBytes) {
    std::string text = "a中\u00A0😀";
    std::u32string chars = Utf8::Decode(text);
    EXPECT_EQ(chars, (std::u32string{U'a', U'中', 0x00A0, 0x1F600}));
    EXPECT_EQ(Utf8::Encode(chars), text);
    EXPECT_EQ(Utf8::Length(text), 4u);
    // "a" takes one byte and "中" three, so the third character starts at byte 4.
    EXPECT_EQ(Utf8::ByteOffset(text, 2), 4u);
    // A lone continuation byte, a truncated sequence, an overlong encoding of '/'.
    EXPECT_EQ(Utf8::Decode("\x80"
                           "b"),
              (std::u32string{0xFFFD, U'b'}));
    // Each bad byte gets its own replacement character, not one for the whole broken sequence.
    EXPECT_EQ(Utf8::Decode("\xE4\xB8"), (std::u32string{0xFFFD, 0xFFFD}));
    EXPECT_EQ(Utf8::Decode("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));
}

}  // namespace
