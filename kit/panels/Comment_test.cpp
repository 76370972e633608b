/*
 * Builds a caption by hand under a canvas and drives it through both ways of toggling: direct
 * calls and a click on the title bar. Stepped time carries the slides, so position and flags are
 * checked at rest, after each slide has ended.
 */
#include "kit/panels/Comment.h"

#include <gtest/gtest.h>

#include "kit/panels/PanelTestObjects.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "testing/EngineFixture.h"

class CommentTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* canvas = MakeUiObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* go = MakeUiObject("Comment", canvas->transform());
        // Kept inactive while it is built, because Awake looks up the children by path and must
        // not run before they exist.
        go->SetActive(false);
        GameObject* titleBar = MakeUiObject("Title", go->transform());
        titleBar->AddComponent<Image>();
        titleBar->AddComponent<Button>();
        MakeUiObject("Text", titleBar->transform())->AddComponent<Text>();
        GameObject* description = MakeUiObject("Description", go->transform());
        RectOf(description)->anchoredPosition = {0, -200};
        description->AddComponent<Text>();
        comment = go->AddComponent<Comment>();
        go->SetActive(true);
        rect = RectOf(go);
    }
    Comment* comment = nullptr;
    RectTransform* rect = nullptr;
};

TEST_F(CommentTest, StartsCollapsedAndTwoQuickTogglesRunOneSlide) {
    ASSERT_NE(comment->titleButton.Get(), nullptr);
    EXPECT_TRUE(comment->isHide);
    EXPECT_EQ(rect->anchoredPosition, Vector2(0, -680));
    comment->SetComment("长城", "世界上最长的城墙。");
    EXPECT_EQ(comment->title->text, "长城");
    EXPECT_EQ(comment->description->text, "世界上最长的城墙。");

    comment->Toggle();
    StepFrames(3);
    comment->Toggle();  // while sliding: ignored
    // With the three frames above this passes the end of the first slide; had the second call been
    // accepted, the caption would not rest open at (0, 0).
    StepSeconds(Comment::kSlideSeconds);
    EXPECT_EQ(rect->anchoredPosition, Vector2(0, 0));
    EXPECT_FALSE(comment->isHide);
    EXPECT_FALSE(comment->busy);

    Click(comment->titleButton->gameObject());
    // Longer than the 0.282 s slide, so the closing one has finished.
    StepSeconds(0.4);
    EXPECT_EQ(rect->anchoredPosition, Vector2(0, -680));
    EXPECT_TRUE(comment->isHide);
}
