/*
 * Checks that a Text reports the right lines after its fields, its rectangle or the engine's
 * layout change. MakeText builds a label 100 high and keeps its rectangle in rt for later
 * resizing. Tests simply change something and read again, since the getters must notice the change
 * themselves. At size 10, CJK characters are 10 wide, letters 5, and a line is 11.5 high.
 */
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include "platform/ui/HeadlessTextMetrics.h"
#include "platform/ui/UITestHelpers.h"

namespace {

class TextWidget : public UIFixture {
protected:
    Text* MakeText(const std::string& s, float width, int size = 10) {
        Canvas* canvas = MakeCanvas();
        GameObject* go = GameObject::Create("Label", nullptr, true);
        go->transform()->SetParent(canvas->transform(), false);
        rt = static_cast<RectTransform*>(go->transform());
        rt->sizeDelta = {width, 100};
        auto* t = go->AddComponent<Text>();
        t->fontSize = size;
        t->text = s;
        return t;
    }
    RectTransform* rt = nullptr;
};

TEST_F(TextWidget, LinesGiveCodePointStartsAndFollowChangesOfTextAndWidth) {
    Text* t = MakeText("中文字符串", 30);
    // auto copies the vector, so these lines stay as they were when the text is laid out again.
    auto lines = t->GetLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].startCharIdx, 3);  // code points, not bytes
    EXPECT_FLOAT_EQ(lines[0].height, 11.5f);
    EXPECT_FLOAT_EQ(lines[0].topY, 50);  // the rectangle's top (height 100, pivot in the middle)
    EXPECT_FLOAT_EQ(lines[1].topY, 50 - 11.5f);

    rt->sizeDelta = {50, 100};
    // Five characters of 10 fit 50 exactly; the sixth, added next, needs a second line.
    EXPECT_EQ(t->lineCount(), 1);
    t->text = "中文字符串中";
    EXPECT_EQ(t->lineCount(), 2);
    t->fontSize = 5;
    EXPECT_EQ(t->lineCount(), 1);
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->fontSize = 20;
    // At size 20 the text is 120 wide in a rectangle of 50, so one line shows that wrapping is
    // off.
    EXPECT_EQ(t->lineCount(), 1);
}

TEST_F(TextWidget, PreferredSizes) {
    Text* t = MakeText("ab cd\nabcdef", 20);
    t->lineSpacing = 2;
    // "ab cd" wraps at 20 into "ab " + "cd"; "abcdef" into "abcd" + "ef".
    EXPECT_EQ(t->lineCount(), 4);
    // Four lines of 23 each, as the doubled spacing scales the whole line height.
    EXPECT_FLOAT_EQ(t->preferredHeight(), 4 * 10 * 1.15f * 2);
    EXPECT_FLOAT_EQ(t->preferredWidth(), 30);  // "abcdef" unwrapped
    t->text = "";
    EXPECT_EQ(t->lineCount(), 0);
    EXPECT_FLOAT_EQ(t->preferredHeight(), 0);
}

TEST_F(TextWidget, VerticalAlignmentMovesTheLines) {
    Text* t = MakeText("ab", 100);
    struct Row {
        TextAnchor anchor;
        float top;
    } rows[] = {{TextAnchor::UpperCenter, 50},
                {TextAnchor::MiddleLeft, 5.75f},
                {TextAnchor::LowerRight, -50 + 11.5f}};
    for (const Row& r : rows) {
        // Nothing but the alignment changes between rows, so a stale cache would fail here.
        t->alignment = r.anchor;
        ASSERT_EQ(t->lineCount(), 1);
        EXPECT_FLOAT_EQ(t->GetLines()[0].topY, r.top) << static_cast<int>(r.anchor);
    }
}

// Every character one size wide: a stand-in for other metrics.
class MonospaceMetrics : public TextLayout {
public:
    // Overriding the advance is enough, because the inherited BreakLines measures characters
    // through it.
    float Advance(char32_t, const Font*, int size, FontStyle) const override {
        return static_cast<float>(size);
    }
};

TEST_F(TextWidget, UsesTheLayoutSetForTheEngine) {
    Text* t = MakeText("abcdef", 30);
    EXPECT_EQ(t->lineCount(), 1);  // 6 x 5 with the test metrics
    // Text and rectangle stay the same; the new layout object alone must trigger the relayout.
    TextLayout::Set(std::make_shared<MonospaceMetrics>());
    EXPECT_EQ(t->lineCount(), 2);  // 6 x 10
    TextLayout::Set(std::make_shared<HeadlessTextMetrics>());
    EXPECT_EQ(t->lineCount(), 1);
}

}  // namespace
