#include "framework/text/TextLines.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "testing/EngineFixture.h"
#include "testing/TextObject.h"

using TextLinesTest = EngineFixture;

// Random edits of the kinds a line breaker makes (break spaces and hyphens inserted, break spaces
// removed from a point on, a character replaced) give the lines of a whole new layout every time.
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
        lines.Set(chars);
        for (int edit = 0; edit < 300; ++edit) {
            size_t at = random() % (chars.size() + 1);
            // Insertions say what they changed, as the line breaker does; the rest is compared.
            switch (random() % 4) {
                case 0:
                    chars.insert(at, U" ");
                    lines.Set(chars, at, chars.size() - at - 1);
                    break;
                case 1:
                    chars.insert(at, U"- ");
                    lines.Set(chars, at, chars.size() - at - 2);
                    break;
                case 2:
                    chars.erase(std::remove(chars.begin() + static_cast<long>(at), chars.end(), U' '),
                                chars.end());
                    lines.Set(chars);
                    break;
                default:
                    if (at < chars.size()) chars[at] = pieces[random() % std::size(pieces)][0];
                    lines.Set(chars);
            }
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
