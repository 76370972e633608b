/*
 * Runs short scripts through a real ScenarioRunner against a small canvas and compares the exact
 * failure text, including file name, line and step. SetUp builds the scene and the runner, whose
 * frames are the fixture's StepFrames. Run then loads and plays one script, and the tests look at
 * the click count, the stored preferences or a watching component.
 */
#include <sstream>

#include "headless/ScenarioRunner.h"
#include "platform/core/RectTransform.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "testing/EngineFixture.h"

namespace {

// Counts the frames in which Escape goes down, so a press that lasted over several frames as
// "down" would show as more than one.
class EscapeWatcher : public Component {
public:
    int presses = 0;
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape)) ++presses;
    }
};

// A canvas with a button, a label and a hidden panel, driven by scripts.
class CoreVerbsTest : public EngineFixture {
protected:
    // Declared before the runner that writes to it, so it is destroyed after it.
    std::ostringstream out;
    std::unique_ptr<ScenarioRunner> runner;
    int clicks = 0;
    GameObject* button = nullptr;
    GameObject* cover = nullptr;

    void SetUp() override {
        // Has to come first: the runner and the objects below need the engine that the fixture
        // provides.
        EngineFixture::SetUp();
        runner = std::make_unique<ScenarioRunner>(*engine, [this] { StepFrames(1); }, out);
        AddCoreVerbs(*runner);
        GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        button = MakeRect("Play", canvas, {0, 0});
        button->AddComponent<Image>();
        button->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
        GameObject* label = MakeRect("Label", canvas, {300, 0});
        label->AddComponent<Text>()->text = "你好 globe";
        MakeRect("Panel", canvas, {-300, 0})->SetActive(false);
        // Same place and size as Play and added after it, so it takes Play's taps once active. It
        // starts hidden to leave the button free for the other tests.
        cover = MakeRect("Cover", canvas, {0, 0});
        cover->AddComponent<Image>();
        cover->SetActive(false);
    }

    GameObject* MakeRect(const std::string& name, GameObject* parent, Vector2 at) {
        GameObject* go = GameObject::Create(name, nullptr, true);
        go->transform()->SetParent(parent->transform(), false);
        // The cast relies on the object having been created with a RectTransform, which the last
        // argument of Create asks for.
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->anchoredPosition = at;
        rt->sizeDelta = {200, 100};
        return go;
    }

    std::string Run(const std::string& script) {
        std::string error;
        if (!runner->Load(script, "t.txt", error)) return error;
        return runner->Run(error) ? "" : error;
    }
};

TEST_F(CoreVerbsTest, TapClicksThroughTheEventSystemByPathOrName) {
    EXPECT_EQ(Run("tap Canvas/Play\ntap Play\n"), "");
    EXPECT_EQ(clicks, 2);
}

TEST_F(CoreVerbsTest, TapFailsOnMissingHiddenOrCoveredObjects) {
    EXPECT_EQ(Run("tap Nothing\n"), "t.txt:1: step `tap Nothing` failed: no active object 'Nothing'");
    EXPECT_EQ(Run("tap Panel\n"), "t.txt:1: step `tap Panel` failed: no active object 'Panel'");
    cover->SetActive(true);
    EXPECT_EQ(Run("tap Play\n"), "t.txt:1: step `tap Play` failed: 'Play' is covered by 'Canvas/Cover'");
    // The covered tap must not reach the button either, besides being reported.
    EXPECT_EQ(clicks, 0);
}

TEST_F(CoreVerbsTest, ExpectationsReadTheLiveScene) {
    EXPECT_EQ(Run("expect active Canvas/Play\nexpect inactive Panel\nexpect text Label \"你好 globe\"\n"), "");
    EXPECT_EQ(Run("expect active Panel\n"), "t.txt:1: step `expect active Panel` failed: 'Panel' is inactive");
    EXPECT_EQ(Run("expect text Label \"hello\"\n"),
              "t.txt:1: step `expect text Label \"hello\"` failed: the text is \"你好 globe\"");
}

TEST_F(CoreVerbsTest, PrefStepsStoreAndCompareValues) {
    // Stored as an integer, so `expect pref COUNT` goes through the comparison of numbers, while
    // EARTHTYPE is compared as text.
    PlayerPrefs::SetInt("COUNT", 3);
    EXPECT_EQ(Run("pref set EARTHTYPE \"A 1\"\nexpect pref EARTHTYPE \"A 1\"\nexpect pref COUNT \"3\"\nexpect file prefs.json\n"), "");
    EXPECT_EQ(PlayerPrefs::GetString("EARTHTYPE"), "A 1");
    EXPECT_EQ(Run("expect pref MISSING \"x\"\n"),
              "t.txt:1: step `expect pref MISSING \"x\"` failed: no stored preference 'MISSING'");
}

TEST_F(CoreVerbsTest, KeyPressReachesComponentsOnce) {
    auto* watcher = GameObject::Create("Watcher")->AddComponent<EscapeWatcher>();
    EXPECT_EQ(Run("key Escape\n"), "");
    EXPECT_EQ(watcher->presses, 1);
    EXPECT_EQ(Run("key Teleport\n"), "t.txt:1: step `key Teleport` failed: unknown key 'Teleport'");
}

}  // namespace
