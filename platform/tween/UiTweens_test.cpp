/*
 * Runs the UI tweens on real components, stepping frames of 1/60 s and reading the tweened
 * property part way and at the end. Linear easing is set where a midpoint is compared with an
 * exact number.
 */
#include "platform/tween/UiTweens.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/tween/TweenFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace {

class UiTweensTest : public TweenFixture {};

TEST_F(UiTweensTest, AnchoredPositionAndSize) {
    GameObject* go = GameObject::Create("panel", nullptr, true);
    auto* rect = static_cast<RectTransform*>(go->transform());
    rect->anchoredPosition = {100, 50};
    bool slid = false;
    DOAnchorPos(rect, {-200, 50}, 0.5f)->SetEase(Ease::Linear)->OnComplete([&] { slid = true; });
    // Keeps the default ease, so only its end value is checked.
    DOSizeDelta(rect, {300, 200}, 0.5f);
    // 15 frames are 0.25 s, half the duration: 100 + (-200 - 100) * 0.5 = -50.
    StepFrames(15);
    EXPECT_NEAR(rect->anchoredPosition.x, -50, 0.1f);
    StepFrames(15);
    EXPECT_EQ(rect->anchoredPosition, Vector2(-200, 50));
    EXPECT_EQ(rect->sizeDelta, Vector2(300, 200));
    EXPECT_TRUE(slid);

    // 0.141 s falls between frames 8 and 9, so the ninth step overshoots the end and the value
    // must still land exactly on 100, with x untouched.
    DOAnchorPosY(rect, 100, 0.141f);
    StepFrames(9);
    EXPECT_EQ(rect->anchoredPosition, Vector2(-200, 100));
}

TEST_F(UiTweensTest, GraphicColourAndFade) {
    GameObject* go = GameObject::Create("bg", nullptr, true);
    Image* image = go->AddComponent<Image>();
    // The answer highlight: transparent white at once, then flashing up to opaque white.
    image->color = Color(1, 1, 1, 0);
    DOColor(image, Color(1, 1, 1, 1), 0.7f)->SetEase(Ease::Flash, 5, 0);
    StepFrames(8);  // 0.133 s: near the top of the first pass
    EXPECT_GT(image->color.a, 0.8f);
    StepFrames(9);  // 0.283 s: on the way down in the second pass
    EXPECT_LT(image->color.a, 0.5f);
    // Brings the total to about 0.78 s, past the 0.7 s duration, so the flashing has settled on
    // its end colour.
    StepSeconds(0.5);
    EXPECT_EQ(image->color, Color(1, 1, 1, 1));

    image->color = Color(1, 0, 0, 1);
    DOFade(image, 0.25f, 0.25f);
    StepFrames(15);
    EXPECT_EQ(image->color, Color(1, 0, 0, 0.25f)) << "a fade keeps the colour";
}

TEST_F(UiTweensTest, CanvasGroupFade) {
    GameObject* go = GameObject::Create("group", nullptr, true);
    CanvasGroup* group = go->AddComponent<CanvasGroup>();
    DOFade(group, 0, 1)->SetEase(Ease::Linear);
    StepFrames(30);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-3);
    StepFrames(30);
    EXPECT_EQ(group->alpha, 0);
}

}  // namespace
