/*
 * Runs the line adjuster on the same texts under two layouts, the real font's and the headless
 * one, and expects the same adjusted text and line starts. The first loop establishes that both
 * give exactly equal widths for the characters the cases use; without that, a difference in
 * breaking would prove nothing.
 */
#include "desktop/gl/FreeTypeTextLayout.h"

#include <gtest/gtest.h>

#include "desktop/gl/FontFixture.h"
#include "framework/text/ChineseTextAjuster.h"
#include "platform/ui/HeadlessTextMetrics.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "testing/TextObject.h"

namespace {

// The desktop font's ideographs and full-width punctuation are one em wide, as the headless
// metrics make every full-width character; its Latin letters and spaces are not.
class FreeTypeTextLayoutTest : public FontFixture {
protected:
    struct Result {
        std::string text;
        std::vector<int> starts;
    };
    // Makes a new text object per call, so the adjusted text of one run does not feed the next.
    Result Fix(const std::string& input, float width, int size) {
        Text* text = MakeTextObject(width, size, input);
        Result r;
        r.text = text->gameObject()->AddComponent<ChineseTextAjuster>()->Fix(text);
        for (const UILineInfo& line : text->GetLines()) r.starts.push_back(line.startCharIdx);
        return r;
    }
};

}  // namespace

TEST_F(FreeTypeTextLayoutTest, LineBreakingDecidesAsWithTheHeadlessMetricsWhereTheWidthsAgree) {
    auto freeType = std::make_shared<FreeTypeTextLayout>(fonts);
    HeadlessTextMetrics headless;
    const std::u32string fullWidth = U"一二三四五六七八九十地球仪是我们的家。（），、";
    for (int size : {20, 24, 28})
        for (char32_t c : fullWidth)
            ASSERT_EQ(freeType->Advance(c, nullptr, size, FontStyle::Normal),
                      headless.Advance(c, nullptr, size, FontStyle::Normal))
                << "U+" << std::hex << static_cast<unsigned>(c) << " at size " << std::dec << size;

    struct Case {
        const char* text;
        float width;
        int size;
    };
    // Widths are whole numbers of characters: 100 / 20, 120 / 24 and 140 / 28 hold five, 240 / 24
    // holds ten. The first case puts a full stop just past the fifth character, the second an
    // opening bracket on the fifth.
    const Case cases[] = {
        {"一二三四五。六七", 100, 20},
        {"一二三四（五六", 100, 20},
        {"一二三四五六", 100, 20},
        {"一二三四五六七", 120, 24},
        {"地球仪是我们的家，我们的家是地球。（一二三四五六七八九十）、地球仪，我们的家（地球）。", 140, 28},
        {"十一二三四五六七八九，十。一二三（四五六七）八九十、地球仪是我们的家。我们的家", 240, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The layout is global, so each one is installed before the run it is to measure.
        TextLayout::Set(std::make_shared<HeadlessTextMetrics>());
        Result expected = Fix(c.text, c.width, c.size);
        TextLayout::Set(freeType);
        Result real = Fix(c.text, c.width, c.size);
        EXPECT_EQ(real.text, expected.text);
        EXPECT_EQ(real.starts, expected.starts);
        EXPECT_GT(real.starts.size(), 1u) << "the case breaks lines";
    }
}
