// The pop-up bubble: first-frame setup, show and hide, and changes asked for while one runs.
#include "framework/BubbleAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Image.h"
#include "testing/EngineFixture.h"

// A bubble laid out at (10, 20) with scale 1.5, stepped one frame so that Start has already hidden
// it when a test body begins.
class BubbleAnimationTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* go = GameObject::Create("Bubble", nullptr, true);
        rect = static_cast<RectTransform*>(go->transform());
        rect->anchoredPosition = {10, 20};
        rect->set_localScale({1.5f, 1.5f, 1});
        GameObject* label = GameObject::Create("Label", nullptr, true);
        label->transform()->SetParent(rect, false);
        // The image sits on a child, so the alpha checks also cover the walk down the hierarchy.
        image = label->AddComponent<Image>();
        bubble = go->AddComponent<BubbleAnimation>();
        // Each callback records a question mark if it is handed anything but this bubble.
        bubble->ShowAction = [this](BubbleAnimation* b) { events.push_back(b == bubble ? "shown" : "?"); };
        bubble->HideAction = [this](BubbleAnimation* b) { events.push_back(b == bubble ? "hiding" : "?"); };
        StepFrames(1);
    }

    RectTransform* rect = nullptr;
    Image* image = nullptr;
    BubbleAnimation* bubble = nullptr;
    std::vector<std::string> events;
};

TEST_F(BubbleAnimationTest, FirstFrameHidesItAndRemembersItsLayout) {
    EXPECT_EQ(bubble->showScale, Vector2(1.5f, 1.5f));
    EXPECT_EQ(bubble->showPos, Vector2(10, 20));
    // Exactly zero here, whereas a finished Hide leaves 0.01.
    EXPECT_EQ(rect->localScale(), Vector3::zero());
    EXPECT_FLOAT_EQ(image->canvasRenderer().GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(bubble->duration, 0.0f);
    EXPECT_FALSE(bubble->isVisible);
}

TEST_F(BubbleAnimationTest, ShowAndHideCompleteWithinTwoFrames) {
    bubble->Show();
    EXPECT_TRUE(bubble->isPlaying);
    StepFrames(2);
    EXPECT_TRUE(bubble->isVisible);
    EXPECT_FALSE(bubble->isPlaying);
    // z ends at 0, not at the laid-out 1, because Apply writes a flat scale.
    EXPECT_EQ(rect->localScale(), Vector3(1.5f, 1.5f, 0));
    EXPECT_EQ(rect->anchoredPosition, Vector2(10, 20));
    EXPECT_FLOAT_EQ(image->canvasRenderer().GetAlpha(), 1.0f);
    EXPECT_EQ(events, std::vector<std::string>{"shown"});

    bubble->Hide();
    EXPECT_EQ(events.back(), "hiding") << "HideAction comes first";
    StepFrames(2);
    EXPECT_FALSE(bubble->isVisible);
    EXPECT_EQ(rect->localScale(), Vector3(0.01f, 0.01f, 0));
    EXPECT_EQ(rect->anchoredPosition, Vector2(10, 20)) << "back at its place once hidden";
    EXPECT_FLOAT_EQ(image->canvasRenderer().GetAlpha(), 0.0f);
}

TEST_F(BubbleAnimationTest, ChangesWhileOneRunsAreIgnored) {
    bubble->Show();
    // Refused before it reaches HideAction, which is why no hiding event appears below.
    bubble->Hide();
    bubble->Show();
    StepFrames(2);
    EXPECT_TRUE(bubble->isVisible);
    EXPECT_EQ(events, std::vector<std::string>{"shown"});
}

TEST_F(BubbleAnimationTest, WithADurationItSlidesInFromTwiceItsPosition) {
    // Start zeroed the duration during SetUp, and Prepare does its work only once, so this value
    // holds.
    bubble->duration = 0.4f;
    bubble->Show();
    StepSeconds(0.1);
    Vector2 pos = rect->anchoredPosition;
    // Both axes must lie between the start (20, 40) and the end (10, 20).
    EXPECT_GT(pos.x, 10.0f);
    EXPECT_LT(pos.x, 20.0f);
    EXPECT_GT(pos.y, 20.0f);
    EXPECT_LT(pos.y, 40.0f);
    float s = rect->localScale().x;
    EXPECT_GT(s, 0.0f);
    EXPECT_LT(s, 1.5f);
    float a = image->canvasRenderer().GetAlpha();
    EXPECT_GT(a, 0.0f);
    EXPECT_LT(a, 1.0f);
    EXPECT_FALSE(bubble->isVisible);

    StepSeconds(0.4);
    EXPECT_TRUE(bubble->isVisible);
    EXPECT_EQ(rect->anchoredPosition, Vector2(10, 20));

    // Hiding takes 0.7 of the duration.
    bubble->Hide();
    // The run lasts 0.7 * 0.4 = 0.28 s: 0.25 s falls short of it and 0.31 s is past it.
    StepSeconds(0.25);
    EXPECT_TRUE(bubble->isVisible);
    StepSeconds(0.06);
    EXPECT_FALSE(bubble->isVisible);
}

TEST_F(BubbleAnimationTest, DestroyedMidwayIsLeftAlone) {
    // With the zero duration the run would finish inside the three frames below, and ShowAction
    // would fire before the destroy.
    bubble->duration = 0.4f;
    bubble->Show();
    StepFrames(3);
    Object::Destroy(bubble->gameObject());
    // Steps past the 0.4 s end; the handle no longer yields the bubble, so ShowAction is not
    // called.
    StepSeconds(0.5);
    EXPECT_TRUE(events.empty());
}
