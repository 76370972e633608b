// The pop marker: its two-step pop, pops asked for while one runs, and the hub-only variant.
#include "framework/EnterScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/physics/BoxCollider.h"
#include "platform/resources/DocumentLoader.h"
#include "testing/EngineFixture.h"

class EnterScaleTest : public EngineFixture {
protected:
    // The child and its scale must be in place before the component is added, because Awake looks
    // the child up and records its scale right then. `sprite` is overwritten on each call, so
    // Scale() reads the marker made last.
    EnterScale* MakeMarker(float spriteScale) {
        GameObject* marker = GameObject::Create("Marker");
        GameObject* child = GameObject::Create("New Sprite");
        child->transform()->SetParent(marker->transform(), false);
        child->transform()->set_localScale({spriteScale, spriteScale, spriteScale});
        sprite = child->transform();
        return marker->AddComponent<EnterScale>();
    }
    float Scale() const { return sprite->localScale().x; }

    Transform* sprite = nullptr;
};

TEST_F(EnterScaleTest, StartsAtZeroAndPopsToTwiceItsSizeThenSettles) {
    EnterScale* marker = MakeMarker(0.5f);
    EXPECT_EQ(marker->m_TScale, Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(marker->isShowing);

    marker->Show();
    EXPECT_TRUE(marker->isShowing);
    float highest = 0;
    // Two steps of 0.2 s make 0.4 s, or 24 frames at 60 per second, and 28 frames leave a few to
    // spare. The scale is sampled every frame because the peak lasts only a moment.
    for (int i = 0; i < 28; ++i) {
        StepFrames(1);
        highest = std::max(highest, Scale());
    }
    // The peak is 2 * 0.5 = 1; the tolerance is there because no frame has to land exactly on it.
    EXPECT_NEAR(highest, 1.0f, 0.02f);
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
    EXPECT_FALSE(marker->isShowing);
}

TEST_F(EnterScaleTest, ShowDuringARunningPopDoesNothing) {
    EnterScale* marker = MakeMarker(0.5f);
    marker->Show();
    StepSeconds(0.1);
    float growing = Scale();
    ASSERT_GT(growing, 0.0f);
    marker->Show();  // would start again from zero if it were taken
    // No frame was stepped since `growing` was read, so only the second Show could have changed
    // the scale.
    EXPECT_FLOAT_EQ(Scale(), growing);
    // This brings the first pop to 0.43 s, just past its 0.4 s. A pop restarted at 0.1 s would run
    // until 0.5 s and still be unsettled here.
    StepSeconds(0.33);
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
    EXPECT_FALSE(marker->isShowing);
    // Once it has settled a new pop is taken.
    marker->Show();
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    EXPECT_TRUE(marker->isShowing);
}

TEST_F(EnterScaleTest, SetStartStopsARunningPop) {
    EnterScale* marker = MakeMarker(0.5f);
    marker->Show();
    StepSeconds(0.1);
    marker->SetStart();
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(marker->isShowing);
    // Longer than a whole pop, so a sequence still running would have moved the scale away from
    // zero.
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(Scale(), 0.0f);
}

TEST_F(EnterScaleTest, ShowShuNiuPopsOnlyHubMarkers) {
    // 0.02 is close to the hub scale of 0.018 but not equal, so the marker must stay still.
    EnterScale* plain = MakeMarker(0.02f);
    plain->ShowShuNiu();
    EXPECT_FALSE(plain->isShowing);
    EnterScale* hub = MakeMarker(0.018f);
    hub->ShowShuNiu();
    EXPECT_TRUE(hub->isShowing);
}

TEST_F(EnterScaleTest, ATriggerEntryPops) {
    EnterScale* marker = MakeMarker(0.5f);
    marker->gameObject()->AddComponent<BoxCollider>()->isTrigger = true;
    GameObject* finger = GameObject::Create("Finger");
    finger->transform()->set_position({50, 0, 0});
    finger->AddComponent<BoxCollider>();
    // One frame with the finger outside, so that the later move counts as an entry.
    StepFrames(1);
    EXPECT_FALSE(marker->isShowing);
    finger->transform()->set_position(Vector3::zero());
    StepFrames(1);
    EXPECT_TRUE(marker->isShowing);
}

TEST_F(EnterScaleTest, ScenesCanPointItAtAnotherParent) {
    std::string error;
    // The sprite sits under Art and not under the hub itself, and Art comes after the object that
    // refers to it.
    ASSERT_TRUE(BuildSceneFromDocument(R"({ "scene": "Routes", "objects": [
        { "name": "Hub", "components": [ { "type": "EnterScale", "m_Parent": { "ref": "Art" } } ] },
        { "name": "Art", "children": [ { "name": "New Sprite", "transform": { "scale": 0.018 } } ] } ] })",
                                       "routes.json", *SceneManager::GetActiveScenePtr(), error))
        << error;
    auto* hub = GameObject::Find("Hub")->GetComponent<EnterScale>();
    ASSERT_NE(hub, nullptr);
    EXPECT_FLOAT_EQ(hub->m_TScale.x, 0.018f);
    // A zero scale shows that Awake followed the reference and hid this sprite, while m_TScale
    // kept the 0.018 that ShowShuNiu compares.
    EXPECT_EQ(GameObject::Find("Art/New Sprite")->transform()->localScale(), Vector3::zero());
    hub->ShowShuNiu();
    EXPECT_TRUE(hub->isShowing);
}
