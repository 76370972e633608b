#include "framework/text/TextLines.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "testing/EngineFixture.h"
#include "testing/TextObject.h"

using TextLinesTest = EngineFixture;

// Random edits of the kinds a line breaker makes (break spaces and hyphens inserted, break spaces
// removed from a point on, a stretch replaced) give the lines of a whole new layout every time.
TEST_F(TextLinesTest, LayingOutFromTheChangeGivesTheLinesOfAWholeLayout) {
    const std::u32string pieces[] = {U"地球", U"\u00A0", U"globe", U"（",     U"25",     U"℃",    U"。",
                                     U"\n",   U"a",      U"，",    U"\u00A0", U"planet", U"ＡＢ", U" "};
    std::mt19937 random(7);
    for (float width : {37.0f, 100.0f, 233.0f}) {
        SCOPED_TRACE(width);
        Text* text = MakeTextObject(width, 20);
        std::u32string chars;
        while (chars.size() < 600) chars += pieces[random() % std::size(pieces)];
        TextLines lines(text);
        lines.Reset(chars);
        for (int edit = 0; edit < 300; ++edit) {
            size_t at = random() % (chars.size() + 1);
            size_t to = std::min(chars.size(), at + random() % 4);
            std::u32string with = edit % 3 == 0 ? U"- " : pieces[random() % std::size(pieces)];
            switch (random() % 3) {
                case 0:
                    lines.Edit(at, at, U" ");
                    chars.insert(at, U" ");
                    break;
                case 1:
                    lines.Edit(at, at, with, at + with.size());
                    chars.insert(at, with);
                    TextLines::RemoveBreakSpaces(chars, at + with.size());
                    break;
                default:
                    lines.Edit(at, to, with);
                    chars.replace(at, to - at, with);
            }
            ASSERT_EQ(lines.Chars(), chars);
            std::vector<TextLine> whole = TextLayout::Current()->BreakLines(chars, width, nullptr, 20);
            ASSERT_EQ(lines.Count(), static_cast<int>(whole.size())) << "edit " << edit;
            for (int i = 0; i < lines.Count(); ++i)
                ASSERT_EQ(lines.Start(i), whole[static_cast<size_t>(i)].startCharIdx)
                    << "edit " << edit << " line " << i;
        }
        EXPECT_EQ(lines.Write(), Utf8::Encode(chars));
        EXPECT_EQ(text->lineCount(), lines.Count());
    }
}

// The advances kept beside the characters follow every kind of edit: a stretch replaced by a
// shorter and by a longer one of other widths, and break spaces removed from a point on.
TEST_F(TextLinesTest, TheKeptAdvancesFollowTheEditedCharacters) {
    Text* text = MakeTextObject(100, 20);  // full-width 20, letters 10, spaces and brackets 6
    std::u32string chars = U"地球地球地球地球地球地球";
    TextLines lines(text);
    lines.Reset(chars);
    auto expectWholeLayout = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(lines.Chars(), chars);
        std::vector<TextLine> whole = TextLayout::Current()->BreakLines(chars, 100, nullptr, 20);
        ASSERT_EQ(lines.Count(), static_cast<int>(whole.size()));
        for (int i = 0; i < lines.Count(); ++i)
            EXPECT_EQ(lines.Start(i), whole[static_cast<size_t>(i)].startCharIdx) << "line " << i;
    };
    expectWholeLayout("reset");
    lines.Edit(1, 6, U"ab");  // five wide characters become two narrow ones
    chars.replace(1, 5, U"ab");
    expectWholeLayout("shorter and narrower");
    lines.Edit(2, 3, U"地球 地球 (x)");  // one narrow character becomes wide ones and spaces
    chars.replace(2, 1, U"地球 地球 (x)");
    expectWholeLayout("longer and wider");
    lines.Edit(0, 0, U" ", 3);  // the spaces after the inserted one go, their advances with them
    chars.insert(0, U" ");
    TextLines::RemoveBreakSpaces(chars, 3);
    expectWholeLayout("spaces removed");
    lines.Edit(4, 6, U"");
    chars.erase(4, 2);
    expectWholeLayout("erased");
}
