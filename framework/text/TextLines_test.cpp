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
