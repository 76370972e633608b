/*
 * Runs the material and sprite shortcuts frame by frame and reads the properties back midway and
 * at the end. Thirty stepped frames make half a second. Midway checks use a linear ease, where the
 * value equals the elapsed fraction.
 */
#include "platform/tween/RenderTweens.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/render/SpriteRenderer.h"
#include "platform/tween/TweenFixture.h"

namespace {

class RenderTweensTest : public TweenFixture {};

TEST_F(RenderTweensTest, MaterialFadeKeepsTheColourOfTheProperty) {
    auto material = Material::Create("Unlit/Transparent");
    material->color = Color(0.2f, 0.4f, 0.6f, 0);
    material->SetColor("_TintColor", Color(1, 0, 0, 1));
    DOFade(material, 1, 0.5f)->SetEase(Ease::Linear);
    // Keeps the default ease, so it is checked only at the end, where the ease no longer matters.
    DOFade(material, 0, 0.5f, "_TintColor");
    StepFrames(15);
    EXPECT_NEAR(material->color.a, 0.5f, 1e-3);
    StepFrames(15);
    EXPECT_EQ(material->color, Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(material->GetColor("_TintColor"), Color(1, 0, 0, 0));
}

TEST_F(RenderTweensTest, MaterialFloatAndColour) {
    auto material = Material::Create();
    material->SetFloat("_FillAmount", 1);
    DOFloat(material, 0, "_FillAmount", 1)->SetEase(Ease::Linear);
    DOColor(material, Color(0, 0, 1, 1), 1);
    StepFrames(30);
    EXPECT_NEAR(material->GetFloat("_FillAmount"), 0.5f, 1e-3);
    StepFrames(30);
    EXPECT_EQ(material->GetFloat("_FillAmount"), 0);
    EXPECT_EQ(material->color, Color(0, 0, 1, 1));
}

TEST_F(RenderTweensTest, ReleasedMaterialEndsTheEffectQuietly) {
    auto material = Material::Create();
    auto t = DOFade(material, 0, 1);
    StepFrames(5);
    // The tween holds the material weakly, so it carries on without one. The 65 frames in all
    // outlast its one second, and it must have finished by then.
    material.reset();
    StepFrames(60);
    EXPECT_FALSE(t->IsActive());
}

TEST_F(RenderTweensTest, SpriteRendererFade) {
    GameObject* go = GameObject::Create("marker");
    auto* sprite = go->AddComponent<SpriteRenderer>();
    sprite->color = Color(1, 1, 1, 0);
    DOFade(sprite, 1, 1)->SetEase(Ease::Linear);
    // Half of the one-second fade, so the alpha has gone from 0 to 0.5.
    StepFrames(30);
    EXPECT_NEAR(sprite->color.a, 0.5f, 1e-3);
    Object::Destroy(go);
    StepFrames(40);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
