/*
 * Plays whole transitions frame by frame and checks what the cover shows at the moments that
 * matter: at the scene swap, at the AfterIn callback and on the last frame. Most cases start
 * through SceneListManager::SceneTo, then change the new transition's settings before stepping,
 * which works because the sequence only begins with the first stepped frame. An observer passed to
 * RunTransition samples opacity and state as the frames go by. Further cases feed in broken
 * templates and a bundle loader whose completion the test controls.
 */
#include "app/SMTransition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "app/Constants.h"
#include "app/NavigationFixture.h"
#include "app/SMFadeTransition.h"
#include "app/SMFadeTransitionAB.h"
#include "app/SceneListManager.h"
#include "platform/core/Debug.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"

namespace {

// The two fade classes each have a `load` image of their own, so both types are tried in turn. The
// image must be wired, as it is dereferenced directly. For another type the answer is -1, which
// lies outside the 0 to 1 range and so fails the opacity checks.
float CoverAlpha(SMTransition& transition) {
    if (auto* fade = dynamic_cast<SMFadeTransition*>(&transition)) return fade->load->color.a;
    if (auto* fade = dynamic_cast<SMFadeTransitionAB*>(&transition)) return fade->load->color.a;
    return -1;
}

}  // namespace

class SMTransitionTest : public NavigationFixture, public ::testing::WithParamInterface<bool> {};

// Both load modes of the template: in one step and asynchronously.
TEST_P(SMTransitionTest, CoverIsOpaqueWhenTheSceneIsReplacedAndClearWhenItGoes) {
    LoadScene("Old");
    float alphaAtSwap = -1;
    bool oldObjectAtSwap = true;
    // This builder runs in the middle of the load, the one moment when the swap can be observed.
    // It reaches the transition because DontDestroyOnLoad was applied in Hold, before the old
    // scene went.
    source->scenes["New"] = [&](Scene& scene) {
        alphaAtSwap = CoverAlpha(*Transition());
        oldObjectAtSwap = GameObject::Find("OldCanvas") != nullptr;
        GameObject::Create("NewCanvas", &scene);
    };

    SceneListManager::SceneTo("New");
    ASSERT_NE(Transition(), nullptr);
    // Still in time: LoadLevel reads the flag only after the covering phase.
    Transition()->loadAsync = GetParam();
    float lastAlpha = -1;
    float peak = 0;
    std::vector<SMTransitionState> states;
    // A state is stored only when it differs from the one before, so the many frames of a phase
    // collapse into one entry. lastAlpha is overwritten each time and ends as the final value seen
    // before the object is destroyed.
    ASSERT_TRUE(RunTransition([&](SMTransition& t) {
        lastAlpha = CoverAlpha(t);
        peak = std::max(peak, lastAlpha);
        if (states.empty() || states.back() != t.state) states.push_back(t.state);
    }));

    EXPECT_FLOAT_EQ(alphaAtSwap, 1.0f);
    EXPECT_FALSE(oldObjectAtSwap) << "the old scene is gone before the new one is built";
    EXPECT_FLOAT_EQ(lastAlpha, 0.0f) << "transparent on the last frame before it is destroyed";
    EXPECT_FLOAT_EQ(peak, 1.0f);
    EXPECT_EQ(states, (std::vector<SMTransitionState>{SMTransitionState::Out, SMTransitionState::Hold,
                                                      SMTransitionState::In}));
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "New");
    EXPECT_NE(GameObject::Find("NewCanvas"), nullptr);
    EXPECT_EQ(Transition(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(LoadModes, SMTransitionTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Async" : "OneStep"; });

// Fading in takes `duration` with the eased curve: a quarter of the way it is 0.15625 opaque.
TEST_F(NavigationFixture, CoverFadesInSmoothlyOverOneSecond) {
    LoadScene("Old");
    SceneListManager::SceneTo("New");
    auto* fade = dynamic_cast<SMFadeTransition*>(Transition());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->duration, 1.0f);
    StepFrames(1);  // Start: the first step draws time 0
    EXPECT_FLOAT_EQ(fade->progress, 0.0f);
    // Fifteen frames make a quarter of the one-second fade, so the eased value is 0.25 * 0.25 * (3
    // - 0.5) = 0.15625. Fifteen more reach the midpoint, where the curve gives 0.5.
    StepFrames(15);
    EXPECT_NEAR(fade->progress, 0.15625f, 1e-4);
    EXPECT_FLOAT_EQ(fade->fish->color.a, fade->progress);
    StepFrames(15);
    EXPECT_NEAR(fade->progress, 0.5f, 1e-4);
    EXPECT_EQ(fade->state, SMTransitionState::Out);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Old") << "nothing loads while the cover comes up";
}

TEST_F(NavigationFixture, CoverOnlyTransitionRunsAfterInOnceWhileCoveredAndKeepsTheScene) {
    LoadScene("Old");
    Scene* old = SceneManager::GetActiveScenePtr();
    // Made directly from the template, without SceneTo, so no screenId is assigned and the base
    // LoadLevel has nothing to load.
    GameObject* go = Instantiate(Resources::Load<TemplateAsset>(SMFadeTransition::kTemplate));
    ASSERT_NE(go, nullptr);
    auto* fade = go->GetComponent<SMFadeTransition>();
    ASSERT_NE(fade, nullptr);
    int calls = 0;
    float alphaAtCall = -1;
    int frame = 0, firstOpaqueFrame = -1, callFrame = -1;
    // Must be set before the first frame is stepped. The callback notes the frame counter, so its
    // timing can be compared with the first opaque frame.
    fade->AfterIn = [&] {
        ++calls;
        alphaAtCall = fade->load->color.a;
        callFrame = frame;
    };

    ASSERT_TRUE(RunTransition([&](SMTransition& t) {
        ++frame;
        if (firstOpaqueFrame < 0 && CoverAlpha(t) == 1.0f) firstOpaqueFrame = frame;
    }));

    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(alphaAtCall, 1.0f);
    ASSERT_GE(firstOpaqueFrame, 0);
    // The base sequence waits a frame at the end of RunPhase, one in Hold, one in DoLoadLevel
    // without an operation and one after it. The upper bound of five leaves a little room while
    // still catching a cover that lingers.
    EXPECT_GT(callFrame, firstOpaqueFrame) << "a few frames after the cover is up";
    EXPECT_LE(callFrame, firstOpaqueFrame + 5);
    EXPECT_EQ(SceneManager::GetActiveScenePtr(), old);
    EXPECT_NE(GameObject::Find("OldCanvas"), nullptr);
}

TEST_F(NavigationFixture, TransitionWithLoadingSwitchedOffKeepsTheScene) {
    LoadScene("Old");
    SceneListManager::SceneTo("New");
    // LoadLevel tests this flag before screenId, so "New" stays set on the transition but is not
    // loaded.
    Transition()->LoadSceneMode = false;
    ASSERT_TRUE(RunTransition());
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Old");
    EXPECT_NE(GameObject::Find("OldCanvas"), nullptr);
}

TEST_F(NavigationFixture, FadeWithoutItsLoadImageSaysSo) {
    LoadScene("Old");
    // No frame is stepped before the log is read, so the message has to come while the component
    // is being added.
    GameObject::Create("Bare")->AddComponent<SMFadeTransition>();
    bool logged = false;
    for (const auto& line : engine->Log().recent)
        logged |= line.find("load texture is missing") != std::string::npos;
    EXPECT_TRUE(logged);
}

// The templates as shipped load, wire both images and start transparent.
TEST_F(NavigationFixture, ShippedTemplatesCarryTheirTransitionAndCover) {
    LoadScene("Old");
    for (const std::string& path : {SMFadeTransition::kTemplate, SMFadeTransitionAB::kTemplate}) {
        std::string error;
        GameObject* go = Instantiate(Resources::Load<TemplateAsset>(path), nullptr, &error);
        ASSERT_NE(go, nullptr) << path << ": " << error;
        SMTransition* transition = go->GetComponent<SMTransition>();
        ASSERT_NE(transition, nullptr) << path;
        // Compares two booleans, so it fails both when the bundle template carries the plain fade
        // and when the plain template carries the bundle one.
        EXPECT_EQ(dynamic_cast<SMFadeTransitionAB*>(transition) != nullptr,
                  path == SMFadeTransitionAB::kTemplate);
        EXPECT_FLOAT_EQ(CoverAlpha(*transition), 0.0f) << path;
        EXPECT_EQ(transition->state, SMTransitionState::Out);
        EXPECT_FALSE(transition->loadAsync);
        // Removed before any frame runs, so the transition does not start and the next template is
        // looked at alone.
        Object::DestroyImmediate(go);
    }
}

class BrokenTemplateTest : public NavigationFixture, public ::testing::WithParamInterface<const char*> {};

// A missing template and one without a transition: an error to the caller, nothing recorded.
TEST_P(BrokenTemplateTest, SceneToThrowsAndChangesNothing) {
    LoadScene("Old");
    TempDir resources;
    std::string document = GetParam();
    // An empty parameter writes no file at all, which is the missing-template case.
    if (!document.empty()) {
        std::filesystem::create_directories(resources.path + "/Transitions");
        std::ofstream(resources.path + "/Transitions/SMFadeTransition.json") << document;
    }
    engine->MutableConfig().resourcesPath = resources.path;
    // Without this, a template still held from the earlier folder could be answered in place of
    // the one under test.
    Resources::UnloadUnusedAssets();
    // A marker value: CreateTransition throws before SceneTo reaches RecordLastScene, so it has to
    // be found unchanged.
    PlayerPrefs::SetString(Constants::LAST_SCENE_KEY, "before");

    std::string message;
    try {
        SceneListManager::SceneTo("Countries");
    } catch (const std::runtime_error& e) {
        message = e.what();
    }
    EXPECT_NE(message.find(document.empty() ? "no transition template found under Transitions/"
                                            : "has no transition"),
              std::string::npos)
        << message;

    EXPECT_EQ(PlayerPrefs::GetString(Constants::LAST_SCENE_KEY), "before");
    EXPECT_EQ(Transition(), nullptr);
    StepFrames(5);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Old");
    // The second document does instantiate an object, one with just an Image. CreateTransition
    // destroys it before throwing, and this checks that nothing of it is left.
    EXPECT_EQ(GameObject::Find("SMFadeTransition"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Templates, BrokenTemplateTest,
                         ::testing::Values("",
                                           R"({ "template": "Transitions/SMFadeTransition",
                           "objects": [ { "name": "SMFadeTransition", "components": [ { "type": "Image" } ] } ] })"),
                         [](const auto& info) { return info.index == 0 ? "Missing" : "WithoutTransition"; });

// A bundle scene keeps the cover up until the manager reports the load done, whatever its outcome.
TEST_F(NavigationFixture, BundleSceneHoldsTheCoverUntilTheLoadIsDone) {
    LoadScene("Old");
    bool done = false;
    std::string askedBundle, askedScene;
    // A loader set on the engine's state takes precedence over the registered one. The function it
    // returns reads `done` by reference, so the test decides when the load finishes.
    engine->Service<SceneListManagerState>().bundleSceneLoader = [&](const std::string& bundle,
                                                                     const std::string& scene) {
        askedBundle = bundle;
        askedScene = scene;
        return std::function<bool()>([&] { return done; });
    };

    SceneListManager::SceneTo("countries-scene", "Countries");
    EXPECT_EQ(PlayerPrefs::GetString(Constants::LAST_SCENE_KEY), "countries-scene:Countries");
    // Held as a Ref, so the check after the long wait can tell whether the object still exists.
    Ref<SMTransition> transition = Transition();
    ASSERT_NE(dynamic_cast<SMFadeTransitionAB*>(transition.Get()), nullptr);
    // Five seconds is far longer than the one-second fade, so only the pending load can be keeping
    // the state at Hold.
    StepSeconds(5);
    ASSERT_TRUE(transition);
    EXPECT_EQ(askedBundle, "countries-scene");
    EXPECT_EQ(askedScene, "Countries");
    EXPECT_EQ(transition->state, SMTransitionState::Hold);
    EXPECT_FLOAT_EQ(CoverAlpha(*transition), 1.0f);

    // Failed or not, a done load lifts the cover over the scene that was open.
    done = true;
    ASSERT_TRUE(RunTransition());
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Old");
}
