// The blink effect on materials, on a UI element and on a float property.
#include "framework/CoruscateAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/render/Material.h"
#include "platform/core/render/Mesh.h"
#include "platform/core/render/MeshFilter.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/resources/DocumentLoader.h"
#include "platform/ui/Image.h"
#include "testing/EngineFixture.h"

// Runs the blink on real cubes and UI elements and steps the engine's time. Most timings follow
// from the defaults: 7 passes of 0.141 seconds make 0.987 seconds in all.
class CoruscateAnimationTest : public EngineFixture {
protected:
    // A cube below `under` drawn with `material`.
    MeshRenderer* AddCube(GameObject* under, std::shared_ptr<Material> material) {
        GameObject* go = GameObject::Create("Cube");
        go->transform()->SetParent(under->transform(), false);
        go->AddComponent<MeshFilter>()->mesh = Mesh::CreateCube();
        auto* r = go->AddComponent<MeshRenderer>();
        r->materials = {std::move(material)};
        return r;
    }

    // Reads the renderer's own material, which is the copy the blink changes, not the one passed
    // to AddCube.
    static float Alpha(MeshRenderer* r) { return r->material()->color.a; }

    // Searches the engine's recent log lines for a fragment, so tests need not repeat the whole
    // message.
    bool Logged(const std::string& part) const {
        for (auto& line : engine->Log().recent)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(CoruscateAnimationTest, SevenPassesAlternateAndEndAtTheEndAlphaWithOneCallback) {
    GameObject* root = GameObject::Create("Marker");
    auto shared = Material::Create();
    MeshRenderer* cube = AddCube(root, shared);
    auto* blink = root->AddComponent<CoruscateAnimation>();
    // Lets Start run first, which fills the empty renderer list with the cube below.
    StepFrames(1);

    int done = 0;
    blink->Play([&] { ++done; });
    EXPECT_FLOAT_EQ(Alpha(cube), 0.0f);  // the start alpha, at once

    // Count the turns of the alpha frame by frame: 7 passes turn 6 times.
    std::vector<float> alphas;
    // The 70 frames have to cover all 0.987 seconds of the blink, as the checks below expect it to
    // be finished.
    for (int i = 0; i < 70; ++i) {
        StepFrames(1);
        alphas.push_back(Alpha(cube));
    }
    int turns = 0, direction = 0;
    float lowest = 1, highest = 0;
    for (size_t i = 1; i < alphas.size(); ++i) {
        float d = alphas[i] - alphas[i - 1];
        // Frames with no change, such as those after the blink has ended, say nothing about
        // direction and must not reset it.
        if (d == 0) continue;
        int dir = d > 0 ? 1 : -1;
        // The first movement only sets the direction. After that, passes going up, down, up, down,
        // up, down, up give 6 changes of sign.
        if (direction != 0 && dir != direction) ++turns;
        direction = dir;
        lowest = std::min(lowest, alphas[i]);
        highest = std::max(highest, alphas[i]);
    }
    EXPECT_EQ(turns, 6);
    // Frames rarely land exactly on a turning point, so the extremes are checked with a margin of
    // 0.05.
    EXPECT_GT(highest, 0.95f);
    EXPECT_LT(lowest, 0.05f);
    EXPECT_FLOAT_EQ(Alpha(cube), 1.0f);
    EXPECT_EQ(done, 1);
    // The sequence is kept after it completes, so this makes sure that it does not run or report
    // again by itself.
    StepSeconds(1);
    EXPECT_EQ(done, 1);
    // The renderer blinked its own copy; the shared material keeps its alpha.
    EXPECT_FLOAT_EQ(shared->color.a, 1.0f);
}

TEST_F(CoruscateAnimationTest, PlayingAgainReplaysWithTheNewCallback) {
    GameObject* root = GameObject::Create("Marker");
    MeshRenderer* cube = AddCube(root, Material::Create());
    auto* blink = root->AddComponent<CoruscateAnimation>();
    // Three passes last 3 * 0.141 = 0.423 seconds, so each wait of 0.6 sees a whole blink through.
    blink->m_LoopCount = 3;
    StepFrames(1);

    int first = 0, second = 0;
    blink->Play([&] { ++first; });
    StepSeconds(0.6);
    ASSERT_EQ(first, 1);
    ASSERT_TRUE(blink->IsBuilt());

    blink->Play([&] { ++second; });
    // 0.05 seconds is about a third of the first pass. Without a restart the alpha would still be
    // 1 from the end of the first blink.
    StepSeconds(0.05);
    EXPECT_LT(Alpha(cube), 0.9f) << "replayed from its start";
    StepSeconds(0.6);
    // The first callback was replaced, so the replay must not call it a second time.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_FLOAT_EQ(Alpha(cube), 1.0f);
}

TEST_F(CoruscateAnimationTest, StopJumpsToTheEndAndRunsTheCallback) {
    GameObject* root = GameObject::Create("Marker");
    MeshRenderer* cube = AddCube(root, Material::Create());
    auto* blink = root->AddComponent<CoruscateAnimation>();
    StepFrames(1);
    int done = 0;
    blink->Play([&] { ++done; });
    // 0.2 seconds falls in the second pass, which runs from 0.141 to 0.282, so the alpha is on its
    // way back when Stop is called.
    StepSeconds(0.2);
    blink->Stop();
    // Completion runs inside Stop itself, with no frame stepped in between; the later wait shows
    // that it does not come twice.
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(Alpha(cube), 1.0f);
    StepSeconds(1);
    EXPECT_EQ(done, 1);
}

TEST_F(CoruscateAnimationTest, AlphaSettersReachEveryMaterialThatHasTheProperty) {
    GameObject* root = GameObject::Create("Marker");
    MeshRenderer* a = AddCube(root, Material::Create());
    MeshRenderer* b = AddCube(root, Material::Create());
    // Distinct colour channels, so that a setter which touched more than the alpha would show up
    // below.
    b->material()->color = Color(0.2f, 0.4f, 0.6f, 1);
    auto* blink = root->AddComponent<CoruscateAnimation>();
    blink->m_StartAlpha = 0.25f;
    blink->m_EndAlpha = 0.75f;
    StepFrames(1);

    blink->SetStartAlpha();
    EXPECT_FLOAT_EQ(Alpha(a), 0.25f);
    EXPECT_EQ(b->material()->color, Color(0.2f, 0.4f, 0.6f, 0.25f));
    blink->SetEndAlpha();
    EXPECT_FLOAT_EQ(Alpha(a), 0.75f);
    EXPECT_FLOAT_EQ(Alpha(b), 0.75f);
}

TEST_F(CoruscateAnimationTest, UiModeBlinksTheElementsAlpha) {
    GameObject* go = GameObject::Create("Badge", nullptr, true);
    auto* image = go->AddComponent<Image>();
    auto* blink = go->AddComponent<CoruscateAnimation>();
    // Set after AddComponent, so the image may first be looked up in Start and not in Awake.
    blink->m_Property = "ui";
    blink->m_IsAuToStart = true;
    blink->m_LoopCount = 3;
    StepFrames(1);  // starts by itself, from the start alpha
    EXPECT_LT(image->canvasRenderer().GetAlpha(), 0.5f);
    // Three passes take 0.423 seconds; the extra 0.05 allows for the frame steps.
    StepSeconds(3 * 0.141 + 0.05);
    EXPECT_FLOAT_EQ(image->canvasRenderer().GetAlpha(), 1.0f);
    EXPECT_EQ(image->color.a, 1.0f) << "the colour itself is left alone";
}

TEST_F(CoruscateAnimationTest, ColorScaleModeDrivesTheFloatProperty) {
    GameObject* root = GameObject::Create("Marker");
    MeshRenderer* cube = AddCube(root, Material::Create());
    auto* blink = root->AddComponent<CoruscateAnimation>();
    blink->m_Property = "_ColorScale";
    blink->m_EndAlpha = 0.8f;
    StepFrames(1);
    // A null callback is allowed: the completion handler checks for it before calling.
    blink->Play(nullptr);
    EXPECT_FLOAT_EQ(cube->material()->GetFloat("_ColorScale"), 0.0f);
    // Just past the first pass of 0.141 seconds, so the value has only begun to fall from its peak
    // of 0.8.
    StepSeconds(0.15);
    EXPECT_GT(cube->material()->GetFloat("_ColorScale"), 0.6f);
    StepSeconds(1);
    EXPECT_FLOAT_EQ(cube->material()->GetFloat("_ColorScale"), 0.8f);
    // In this mode only the float is driven, so the colour's alpha stays as it was.
    EXPECT_FLOAT_EQ(Alpha(cube), 1.0f);
}

// With no renderer below the object Build gets no tweens and returns null. Play then logs and
// returns, so the callback is kept but does not run.
TEST_F(CoruscateAnimationTest, NothingToBlinkLogsCreateFailed) {
    auto* blink = GameObject::Create("Empty")->AddComponent<CoruscateAnimation>();
    StepFrames(1);
    int done = 0;
    blink->Play([&] { ++done; });
    EXPECT_TRUE(Logged("create failed"));
    EXPECT_FALSE(blink->IsBuilt());
    StepSeconds(1.5);
    EXPECT_EQ(done, 0);
}

TEST_F(CoruscateAnimationTest, DestroyingTheObjectEndsTheBlinkQuietly) {
    GameObject* root = GameObject::Create("Marker");
    AddCube(root, Material::Create());
    auto* blink = root->AddComponent<CoruscateAnimation>();
    StepFrames(1);
    int done = 0;
    blink->Play([&] { ++done; });
    // Destroys the object in mid-blink; the wait that follows is longer than the whole blink, so a
    // sequence left running would have reached its callback.
    StepSeconds(0.2);
    Object::Destroy(root);
    StepSeconds(1.5);
    EXPECT_EQ(done, 0);
}

// The renderer is given by object name, and each setting checked differs from its default, so a
// field that was not read would be noticed.
TEST_F(CoruscateAnimationTest, ScenesPlaceItWithItsSettings) {
    std::string error;
    ASSERT_TRUE(BuildSceneFromDocument(R"({ "scene": "Fx", "objects": [
        { "name": "Glow", "components": [ { "type": "MeshRenderer", "material": { "shader": "Standard" } } ] },
        { "name": "Marker", "components": [ { "type": "CoruscateAnimation", "m_Renderers": [ { "ref": "Glow" } ],
            "m_IsAuToStart": true, "m_LoopCount": 3, "m_RangeTime": 0.1, "m_StartAlpha": 0.2,
            "m_EndAlpha": 0.9, "m_Property": "_ColorScale" } ] } ] })",
                                       "fx.json", *SceneManager::GetActiveScenePtr(), error))
        << error;
    auto* blink = GameObject::Find("Marker")->GetComponent<CoruscateAnimation>();
    ASSERT_NE(blink, nullptr);
    ASSERT_EQ(blink->m_Renderers.size(), 1u);
    EXPECT_EQ(blink->m_Renderers[0]->gameObject()->name, "Glow");
    EXPECT_EQ(blink->m_LoopCount, 3);
    EXPECT_FLOAT_EQ(blink->m_RangeTime, 0.1f);
    EXPECT_FLOAT_EQ(blink->m_StartAlpha, 0.2f);
    EXPECT_EQ(blink->m_Property, "_ColorScale");
    // Start runs in this frame and, with m_IsAuToStart set, calls Play, which builds the sequence.
    StepFrames(1);
    EXPECT_TRUE(blink->IsBuilt()) << "auto start";

    // A misspelt key must fail the build and be named in the error, not be passed over while the
    // default stays in force.
    EXPECT_FALSE(BuildSceneFromDocument(R"({ "scene": "Bad", "objects": [
        { "name": "M", "components": [ { "type": "CoruscateAnimation", "m_LoopCont": 3 } ] } ] })",
                                        "bad.json", *SceneManager::GetActiveScenePtr(), error));
    EXPECT_NE(error.find("m_LoopCont"), std::string::npos) << error;
}
