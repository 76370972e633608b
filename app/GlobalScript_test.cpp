/*
 * Runs the global object inside a test engine and checks its single instance, play-time limit,
 * sound setting and frame steps. The main fixture adds scenes built by functions; loading "Start"
 * creates the object, and stepping frames drives its Update. Tests therefore load "Start" first
 * and change the object's public fields afterwards. PlayerPrefs carries the stored settings from
 * one launch to the next, while the fields and the clock begin anew.
 */
#include "app/GlobalScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/Constants.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "testing/EngineFixture.h"

namespace {

// Scenes built by functions, by name; added last, so it answers before the built-in documents.
class FunctionSceneSource : public SceneSource {
public:
    std::map<std::string, std::function<void(Scene&)>> scenes;
    bool Has(const std::string& name) const override { return scenes.count(name) > 0; }
    // at() throws for an unknown name, so this counts on Has having said yes first.
    bool Build(const std::string& name, Scene& scene, std::string&) override {
        scenes.at(name)(scene);
        return true;
    }
};

// Counts instead of looking up by name, so a scene loaded twice shows as 2.
int ScenesNamed(const std::string& name) {
    int n = 0;
    for (Scene* s : SceneManager::GetLoadedScenes()) n += s->name() == name;
    return n;
}

// The least a field reader needs outside a scene file: deferred work runs at once, no object or
// asset resolves, and the last failure text is kept for the assertion message.
class RecordingDocument : public DocumentContext {
public:
    std::string name = "test";
    std::string error;
    const std::string& DocumentName() const override { return name; }
    std::string ObjectPath() const override { return "GlobalScript"; }
    void AfterInstantiate(std::function<void()> fn) override { fn(); }
    GameObject* ResolveObject(const std::string&) override { return nullptr; }
    void Fail(const std::string& message) override { error = message; }
    std::shared_ptr<Asset> LoadAsset(const std::string&, AssetKind) override { return nullptr; }
};

}  // namespace

class GlobalScriptTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        source = std::make_shared<FunctionSceneSource>();
        source->scenes["Start"] = [](Scene& scene) {
            GameObject::Create("GlobalScript", &scene)->AddComponent<GlobalScript>();
            GameObject::Create("Title", &scene);
        };
        // A rest screen with one bare object, so its opening can be counted without any behaviour
        // of its own.
        source->scenes["AntiAddiction"] = [](Scene& scene) { GameObject::Create("CountDownCanvas", &scene); };
        SceneManager::AddSceneSource(source);
    }

    // Steps one frame at a time until the rest screen opens or `maxFrames` have run.
    bool StepUntilRestScreen(int maxFrames) {
        // Watches the flag that CheckPlayTime sets when it requests the scene. GlobalScript does
        // not clear it, so once it is set a further call returns true after a single frame.
        for (int i = 0; i < maxFrames; ++i) {
            StepFrames(1);
            if (GlobalScript::Instance()->isOpenAntiAddiction) return true;
        }
        return false;
    }

    // Kept by the fixture so that a test that restarts the engine can add the same scenes again.
    std::shared_ptr<FunctionSceneSource> source;
};

TEST_F(GlobalScriptTest, SecondStartLoadLeavesTheFirstInstanceUntouched) {
    LoadScene("Start");
    Ref<GlobalScript> first = GlobalScript::Instance();
    ASSERT_TRUE(first);
    EXPECT_FALSE(Debug::logEnabled());
    // Values unlike the defaults, so that a reset or a second object taking over would show.
    first->isAntiAddictionCountdown = true;
    first->isOpenAntiAddiction = true;
    first->m_ISDepthMask = true;
    first->stopTime = 42;
    Debug::set_logEnabled(true);  // a duplicate's OnAwake would switch it off again

    LoadScene("Start");

    EXPECT_EQ(FindObjectsOfType<GlobalScript>().size(), 1u);
    EXPECT_EQ(GlobalScript::Instance(), first.Get());
    Scene* start = SceneManager::GetSceneByName("Start");
    ASSERT_NE(start, nullptr);
    // Title shows that the scene really was built again and that only its global object went.
    EXPECT_NE(start->FindByPath("Title"), nullptr);
    EXPECT_EQ(start->FindByPath("GlobalScript"), nullptr) << "the duplicate object must be gone at once";
    EXPECT_TRUE(first->isAntiAddictionCountdown);
    EXPECT_TRUE(first->isOpenAntiAddiction);
    EXPECT_TRUE(first->m_ISDepthMask);
    EXPECT_EQ(first->stopTime, 42);
    EXPECT_TRUE(Debug::logEnabled());
}

TEST_F(GlobalScriptTest, WakingKeepsTheScreenOnAndSilencesTheEngineLog) {
    // Logging has to be on beforehand, or the check after the load would prove nothing about
    // OnAwake.
    ASSERT_TRUE(Debug::logEnabled());
    LoadScene("Start");
    EXPECT_FALSE(Debug::logEnabled());
    EXPECT_EQ(Screen::sleepTimeout(), Screen::kNeverSleep);
    GlobalScript* g = GlobalScript::Instance();
    // 1800 s is a limit of 30 minutes and 300 s a rest of 5. With no stored switch, the limit
    // stays off.
    EXPECT_EQ(g->stopTime, 1800);
    EXPECT_EQ(g->fixedTime, 300);
    EXPECT_FALSE(g->isAntiAddictionCountdown);
}

// The limit as the app ships it, and one that is passed between two checks.
class GlobalScriptLimitTest : public GlobalScriptTest, public ::testing::WithParamInterface<float> {};

TEST_P(GlobalScriptLimitTest, RestScreenOpensAtTheFirstTwentiethFrameAfterTheLimit) {
    const float limit = GetParam();
    LoadScene("Start");
    GlobalScript::Instance()->isAntiAddictionCountdown = true;
    GlobalScript::Instance()->stopTime = limit;
    float timeAtLastCheck = 0;
    bool opened = false;
    // The cap only stops a limit that never fires: at 60 frames a second, 120000 frames are 2000
    // s, beyond both tested limits.
    for (int i = 0; i < 120000 && !opened; ++i) {
        StepFrames(1);
        opened = GlobalScript::Instance()->isOpenAntiAddiction;
        // Remembers the time of the latest check that did not fire. If the limit had already been
        // passed there, a check was missed, which the comparison below would catch.
        if (!opened && Time::frameCount() % 20 == 0) timeAtLastCheck = Time::time();
    }
    ASSERT_TRUE(opened);
    EXPECT_EQ(Time::frameCount() % 20, 0) << "opened at frame " << Time::frameCount();
    EXPECT_GT(Time::time(), limit);
    EXPECT_LE(timeAtLastCheck, limit) << "the check twenty frames earlier should not have fired";
    EXPECT_EQ(ScenesNamed(Constants::SCENE_ANTIADDICTION), 1);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Start") << "the rest screen is loaded on top";

    // Ten more checks with the limit still exceeded: isOpenAntiAddiction keeps them from loading a
    // second rest screen.
    StepFrames(200);
    EXPECT_EQ(ScenesNamed(Constants::SCENE_ANTIADDICTION), 1);
}

// At 60 frames a second 1800 s is 108000 frames, a multiple of 20, and 0.05 s more is 3 frames
// past it.
INSTANTIATE_TEST_SUITE_P(Limits, GlobalScriptLimitTest, ::testing::Values(1800.0f, 1800.05f));

TEST_F(GlobalScriptTest, LimitSwitchedOnLateOpensWithinTwentyFrames) {
    LoadScene("Start");
    // Past the default 1800 s with the switch off: the clock runs on, but CheckPlayTime returns
    // before comparing.
    StepSeconds(1900);
    EXPECT_FALSE(GlobalScript::Instance()->isOpenAntiAddiction);
    EXPECT_EQ(ScenesNamed(Constants::SCENE_ANTIADDICTION), 0);

    GlobalScript::Instance()->isAntiAddictionCountdown = true;
    // Among 20 frames in a row exactly one has a count divisible by 20, so one check must fall
    // here.
    EXPECT_TRUE(StepUntilRestScreen(20));
    StepFrames(1);
    EXPECT_EQ(ScenesNamed(Constants::SCENE_ANTIADDICTION), 1);
}

// A parent switches the limit on once: the next run starts with it on, its timer from zero again.
TEST_F(GlobalScriptTest, TheLimitSwitchIsKeptAcrossLaunchesButNotItsTimer) {
    // Starts another run with the same scenes. stopTime is not stored, so it is set again after
    // each load.
    auto nextLaunch = [&] {
        RestartEngine();
        SceneManager::AddSceneSource(source);
        LoadScene("Start");
        GlobalScript* g = GlobalScript::Instance();
        g->stopTime = 60;
        return g;
    };
    LoadScene("Start");
    // Goes through the setter because it also writes PlayerPrefs; setting the field alone would
    // not reach the next run.
    GlobalScript::Instance()->SetAntiAddictionCountdown(true);
    StepSeconds(50);

    GlobalScript* g = nextLaunch();
    EXPECT_TRUE(g->isAntiAddictionCountdown);
    EXPECT_LT(Time::time(), 0.1f);
    EXPECT_EQ(g->nowTime, 0);
    // The 50 s of the run before do not count towards this one's 60.
    EXPECT_FALSE(StepUntilRestScreen(55 * 60));
    // 55 s and 6 s make 61 s, which leaves a second after the limit for the next check, at most a
    // third of a second away.
    EXPECT_TRUE(StepUntilRestScreen(6 * 60));

    g->SetAntiAddictionCountdown(false);
    // Off is stored as "0", which is not empty, so OnAwake reads it as a real choice.
    EXPECT_FALSE(nextLaunch()->isAntiAddictionCountdown);
}

TEST_F(GlobalScriptTest, LimitCountsScaledGameTime) {
    LoadScene("Start");
    GlobalScript::Instance()->isAntiAddictionCountdown = true;
    GlobalScript::Instance()->stopTime = 60;
    Time::set_timeScale(0);
    // CheckPlayTime compares Time::time(), which stands still at scale 0 however many frames run.
    EXPECT_FALSE(StepUntilRestScreen(6000)) << "100 s of real time but no game time";
    Time::set_timeScale(4);
    // 60 s at four times speed take 15 s, or 900 frames; the extra 20 leave room for the next
    // check.
    EXPECT_TRUE(StepUntilRestScreen(60 * 60 / 4 + 20)) << "60 s of game time at four times speed";
}

TEST_F(GlobalScriptTest, SoundSettingIsRepairedAndStoredAsText) {
    LoadScene("Start");
    GlobalScript* g = GlobalScript::Instance();
    // Nothing is stored until the first read, which writes "1" itself.
    ASSERT_FALSE(PlayerPrefs::HasKey(GlobalScript::AUDIO_ENABLED_KEY));
    EXPECT_TRUE(g->IsAudioEnabled()) << "a fresh install has sound on";
    EXPECT_EQ(PlayerPrefs::GetString(GlobalScript::AUDIO_ENABLED_KEY), "1");

    struct Row {
        const char* stored;
        bool enabled;
        const char* after;
    } rows[] = {{"", true, "1"}, {"1", true, "1"}, {"0", false, "0"}, {"yes", false, "yes"}};
    // Only an empty value is rewritten: "yes" is neither empty nor "1", so it reads as off and
    // stays as stored.
    for (const Row& row : rows) {
        PlayerPrefs::SetString(GlobalScript::AUDIO_ENABLED_KEY, row.stored);
        EXPECT_EQ(g->IsAudioEnabled(), row.enabled) << "stored '" << row.stored << "'";
        EXPECT_EQ(PlayerPrefs::GetString(GlobalScript::AUDIO_ENABLED_KEY), row.after);
    }

    g->set_IsAudioEnabled(false);
    EXPECT_EQ(PlayerPrefs::GetString(GlobalScript::AUDIO_ENABLED_KEY), "0");
    EXPECT_FALSE(g->IsAudioEnabled());
    g->set_IsAudioEnabled(true);
    EXPECT_EQ(PlayerPrefs::GetString(GlobalScript::AUDIO_ENABLED_KEY), "1");
}

TEST_F(GlobalScriptTest, FrameStepsRunEveryFrameAfterTheInstanceWakes) {
    LoadScene("Start");
    int runs = 0;
    // Update runs the whole list once a frame, so three frames must give three runs.
    GlobalScript::Instance()->AddFrameStep([&runs] { ++runs; });
    StepFrames(3);
    EXPECT_EQ(runs, 3);
}

TEST_F(GlobalScriptTest, SceneMayOverrideTheLimitSettings) {
    const ComponentTypeInfo* info = ComponentRegistry::Get().Find("GlobalScript");
    ASSERT_NE(info, nullptr);
    GameObject* go = GameObject::Create("Holder");
    go->SetActive(false);
    auto* g = go->AddComponent<GlobalScript>();
    RecordingDocument doc;
    const std::pair<const char*, nlohmann::json> settings[] = {
        {"stopTime", 600}, {"fixedTime", 30}, {"isAntiAddictionCountdown", true}};
    // Writes each JSON value through the registered field's own reader; if one refuses, the text
    // kept in doc.error is printed.
    for (auto& [name, value] : settings) {
        const FieldInfo* field = info->FindField(name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->read(*g, value, doc)) << name << ": " << doc.error;
    }
    EXPECT_EQ(g->stopTime, 600);
    EXPECT_EQ(g->fixedTime, 30);
    EXPECT_TRUE(g->isAntiAddictionCountdown);
    // FindField knows just the names listed in GLOBE_REGISTER, and this flag is not among them.
    EXPECT_EQ(info->FindField("isOpenAntiAddiction"), nullptr) << "run-time state is not a scene setting";
}

// The built-in documents resources/scenes/Start.json and AntiAddiction.json.
class StartDocumentTest : public EngineFixture {};

TEST_F(StartDocumentTest, StartSceneCarriesTheGlobalObject) {
    LoadScene("Start");
    ASSERT_NE(GlobalScript::Instance(), nullptr);
    // Living in the persistent scene is what lets the object outlast the second load of "Start"
    // below.
    EXPECT_EQ(GlobalScript::Instance()->gameObject()->scene(), engine->Scenes().persistent);
    EXPECT_NE(SceneManager::GetSceneByName("Start")->FindByPath("Canvas/Title"), nullptr);
    LoadScene("Start");
    EXPECT_EQ(FindObjectsOfType<GlobalScript>().size(), 1u);
    ASSERT_TRUE(SceneManager::CanLoad("AntiAddiction"));
    GlobalScript::Instance()->isAntiAddictionCountdown = true;
    // With a limit of 0, any time on the clock is too much. 21 frames hold at least one check and
    // a frame after it.
    GlobalScript::Instance()->stopTime = 0;
    StepFrames(21);
    EXPECT_NE(SceneManager::GetSceneByName("AntiAddiction"), nullptr);
}
