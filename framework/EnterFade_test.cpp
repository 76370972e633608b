// The fade-in marker, driven by real trigger volumes.
#include "framework/EnterFade.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/physics/BoxCollider.h"
#include "platform/core/render/SpriteRenderer.h"
#include "testing/EngineFixture.h"

// A marker with a trigger box and a child sprite, and a finger whose box starts 50 units away. The
// tests cause entries by moving the finger.
class EnterFadeTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* marker = GameObject::Create("Marker");
        marker->AddComponent<BoxCollider>()->isTrigger = true;
        GameObject* child = GameObject::Create("Sprite");
        child->transform()->SetParent(marker->transform(), false);
        sprite = child->AddComponent<SpriteRenderer>();
        // Added after the child sprite, because Awake searches the children for it.
        fade = marker->AddComponent<EnterFade>();

        finger = GameObject::Create("Finger");
        finger->transform()->set_position({50, 0, 0});
        finger->AddComponent<BoxCollider>();
        StepFrames(1);
    }

    // The frame after the move lets physics notice the overlap and report the entry.
    void Touch() {
        finger->transform()->set_position(Vector3::zero());
        StepFrames(1);
    }
    // The finger has to leave before it can enter again; staying inside makes no new entry.
    void Leave() {
        finger->transform()->set_position({50, 0, 0});
        StepFrames(1);
    }

    SpriteRenderer* sprite = nullptr;
    EnterFade* fade = nullptr;
    GameObject* finger = nullptr;
};

TEST_F(EnterFadeTest, StartsTransparentAndFadesInOverASecondOnEntry) {
    EXPECT_FLOAT_EQ(sprite->color.a, 0.0f);
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.0f) << "nothing before an entry";

    Touch();
    StepSeconds(0.5);
    // Loose bounds, so the test does not depend on the easing curve.
    EXPECT_GT(sprite->color.a, 0.3f);
    EXPECT_LT(sprite->color.a, 1.0f);
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(sprite->color.a, 1.0f);
}

TEST_F(EnterFadeTest, LaterEntriesReplayTheFadeFromTransparent) {
    Touch();
    StepSeconds(1.2);
    Leave();
    // The finished fade left the alpha at 1, so the sprite is hidden by hand to make the replay
    // visible.
    fade->SetStart();
    EXPECT_FLOAT_EQ(sprite->color.a, 0.0f);

    Touch();
    StepSeconds(0.3);
    EXPECT_LT(sprite->color.a, 0.9f);
    EXPECT_GT(sprite->color.a, 0.0f);
    StepSeconds(0.8);
    EXPECT_FLOAT_EQ(sprite->color.a, 1.0f);
}
