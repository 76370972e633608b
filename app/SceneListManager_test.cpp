/*
 * Covers navigation from the caller's side: which scenes are remembered, how keys are split, where
 * going back leads and what the back key does. Many checks read the result right after the call,
 * because SceneTo creates its transition and stores the last scene before any frame is stepped.
 * Others run the transition to its end and look at the active scene. Tests that loop over rows or
 * screens share one fixture between rounds, so what a round leaves behind matters and is cleared
 * or rebuilt where needed. A separate fixture with real clips covers the sound.
 */
#include "app/SceneListManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Constants.h"
#include "app/NavigationFixture.h"
#include "app/SMFadeTransition.h"
#include "app/SMFadeTransitionAB.h"
#include "framework/AudioControllerFixture.h"
#include "framework/AudioManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/runtime/Runtime.h"

namespace {

// The default tells "nothing stored yet" apart from a stored empty string.
std::string LastScene() {
    return PlayerPrefs::GetString(Constants::LAST_SCENE_KEY, "<none>");
}

}  // namespace

using SceneListManagerTest = NavigationFixture;

TEST_F(SceneListManagerTest, OnlyModuleScenesAreRememberedAsTheLastScene) {
    LoadScene("Old");
    struct Row {
        std::string bundle, scene, expected;
    };
    // The rows build on each other through the stored value: "Start" is ignored, so its row still
    // expects "Countries" from the row before.
    const Row rows[] = {
        {"", "Help", "<none>"},
        {"", "help", "<none>"},  // ignore-listed whatever the case
        {"", "DownloadManager", "<none>"},
        {"", "  Countries ", "Countries"},
        {"", "Start", "Countries"},
        {"countries-scene", "Countries", "countries-scene:Countries"},
        {"b", "Help", "b:Help"},  // a bundle scene key is never ignore-listed
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bundle + ":" + r.scene);
        if (r.bundle.empty())
            SceneListManager::SceneTo(r.scene);
        else
            SceneListManager::SceneTo(r.bundle, r.scene);
        // No frame has been stepped, so this shows that the key is stored on the request and not
        // when the scene arrives.
        EXPECT_EQ(LastScene(), r.expected);
    }
}

TEST_F(SceneListManagerTest, SceneToLoadsTheTrimmedName) {
    LoadScene("Old");
    SceneListManager::SceneTo("  New\t");
    // Spaces and the tab are already gone from the transition's own field, before anything loads.
    EXPECT_EQ(Transition()->screenId, "New");
    ASSERT_TRUE(RunTransition());
    EXPECT_EQ(SceneListManager::GetCurrentSeceneName(), "New");
}

TEST_F(SceneListManagerTest, AdditiveSceneLoadsOnTopAtOnceAndIsRecordedUnlessIgnored) {
    LoadScene("Old");
    SceneListManager::SceneToAdditive("Overlay");
    EXPECT_EQ(Transition(), nullptr) << "no transition for an overlay";
    // Stored at the call, one frame before the overlay's objects are looked for.
    EXPECT_EQ(LastScene(), "Overlay");
    StepFrames(1);
    EXPECT_NE(GameObject::Find("OverlayCanvas"), nullptr);
    EXPECT_NE(GameObject::Find("OldCanvas"), nullptr);
    // An additive load leaves the active scene alone, so back entries are still looked up under
    // "Old" while the overlay is open.
    EXPECT_EQ(SceneListManager::GetCurrentSeceneName(), "Old");

    // "Help" is on the ignore list, so the value from the overlay before it has to survive.
    SceneListManager::SceneToAdditive("Help");
    EXPECT_EQ(LastScene(), "Overlay");

    auto unload = SceneListManager::UnloadSceneAsync("Overlay");
    StepFrames(1);
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(GameObject::Find("OverlayCanvas"), nullptr);
}

TEST_F(SceneListManagerTest, SceneToOtherSceneSkipsTheActiveScene) {
    LoadScene("Old");
    SceneListManager::SceneToOtherScene("Old");
    // Conclusive without stepping a frame, since SceneTo would have created the transition inside
    // the call.
    EXPECT_EQ(Transition(), nullptr);
    SceneListManager::SceneToOtherScene("New");
    EXPECT_NE(Transition(), nullptr);
}

TEST_F(SceneListManagerTest, BackMapKeepsTheLatestTrimmedEntry) {
    EXPECT_FALSE(SceneListManager::GetBackFor("Help").has_value());
    SceneListManager::AddBackFor(" Help ", " Old ");
    // Trimmed, this is the same key as the call above, so "Start" replaces "Old". The lookup with
    // a trailing tab finds it because GetBackFor trims as well.
    SceneListManager::AddBackFor("Help", "Start");
    EXPECT_EQ(SceneListManager::GetBackFor("Help\t"), "Start");
    // A bundle key is stored whole, with only its outer spaces removed. Splitting it is left to
    // GoBack.
    SceneListManager::AddBackFor("DownloadManager", " countries-scene:Countries ");
    EXPECT_EQ(SceneListManager::GetBackFor("DownloadManager"), "countries-scene:Countries");
}

TEST_F(SceneListManagerTest, SceneKeysSplitIntoExactlyTwoTrimmedPieces) {
    struct Row {
        std::string key;
        bool ok;
        std::string bundle, scene;
    };
    const Row rows[] = {
        {"countries-scene:Countries", true, "countries-scene", "Countries"},
        {" b : S ", true, "b", "S"},
        {"b::S", true, "b", "S"},  // empty pieces are dropped
        {":b:S:", true, "b", "S"},
        {"a:b:c", false, "", ""},
        {"b:", false, "", ""},
        {"Start", false, "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        std::string bundle, scene;
        EXPECT_EQ(SceneListManager::SplitSceneKey(r.key, bundle, scene), r.ok);
        // The pieces are compared only on success, because a refused key leaves the output strings
        // as they were.
        if (r.ok) {
            EXPECT_EQ(bundle, r.bundle);
            EXPECT_EQ(scene, r.scene);
        }
    }
}

// Where GoBack leads from "Help" for each kind of back entry.
TEST_F(SceneListManagerTest, GoBackFollowsTheEntryOfTheActiveScene) {
    struct Row {
        std::string entry;             // "" for no entry
        std::string screenId, bundle;  // the transition started, "" for none
    };
    // The third row holds a colon but three pieces, so GoBack must drop it and not open a scene
    // literally named "a:b:c". The last row has no entry at all.
    const Row rows[] = {
        {"Start", "Start", ""},
        {" b : S ", "S", "b"},
        {"a:b:c", "", ""},
        {"", "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("entry '" + r.entry + "'");
        // The map lives as long as the engine, so the entry of the row before would otherwise
        // still answer for "Help" in the last row.
        engine->Service<SceneListManagerState>().backDict.clear();
        LoadScene("Help");
        if (!r.entry.empty()) SceneListManager::AddBackFor("Help", r.entry);
        SceneListManager::GoBack();
        SMTransition* transition = Transition();
        if (r.screenId.empty()) {
            EXPECT_EQ(transition, nullptr);
            continue;
        }
        ASSERT_NE(transition, nullptr);
        EXPECT_EQ(transition->screenId, r.screenId);
        auto* ab = dynamic_cast<SMFadeTransitionAB*>(transition);
        // The type of transition shows which SceneTo overload was taken: the bundle fade exactly
        // when a bundle is expected.
        EXPECT_EQ(ab != nullptr, !r.bundle.empty());
        if (ab) {
            EXPECT_EQ(ab->assetBundleName, r.bundle);
        }
        // Without this, the next row's Transition() could find this object and report a transition
        // that its own GoBack did not start.
        Object::DestroyImmediate(transition->gameObject());
    }
}

TEST_F(SceneListManagerTest, BackKeyOnStartQuits) {
    LoadScene("Start");
    StepFrames(1);
    // No panel is registered and the rest screen is closed, so the key gets through to the last
    // decision, where "Start" means quit.
    PressKey(KeyCode::Escape);
    EXPECT_TRUE(engine->QuitRequested());
    EXPECT_EQ(Transition(), nullptr);
}

TEST_F(SceneListManagerTest, BackKeyElsewhereFollowsTheBackMap) {
    LoadScene("Start");
    SceneListManager::AddBackFor(Constants::SCENE_HELP, Constants::SCENE_START);
    SceneListManager::SceneTo(Constants::SCENE_HELP);
    ASSERT_TRUE(RunTransition());
    ASSERT_EQ(SceneListManager::GetCurrentSeceneName(), "Help");

    PressKey(KeyCode::Escape);
    EXPECT_FALSE(engine->QuitRequested());
    ASSERT_TRUE(RunTransition());
    EXPECT_EQ(SceneListManager::GetCurrentSeceneName(), "Start");
    // "Start" has been loaded twice by now. A second GlobalScript would run DeviceBackKeyStep
    // twice per frame, so one key press could be handled twice.
    EXPECT_EQ(FindObjectsOfType<GlobalScript>().size(), 1u);
}

TEST_F(SceneListManagerTest, BackKeyWithoutEntryDoesNothing) {
    LoadScene("Start");
    SceneListManager::SceneTo("Countries");
    ASSERT_TRUE(RunTransition());

    // "Countries" was given no back entry, so GetBackFor answers nothing and GoBack returns. The
    // three extra frames give an unwanted transition or scene load time to show up.
    PressKey(KeyCode::Escape);
    StepFrames(3);
    EXPECT_FALSE(engine->QuitRequested());
    EXPECT_EQ(Transition(), nullptr);
    EXPECT_EQ(SceneListManager::GetCurrentSeceneName(), "Countries");
}

// Panels open on a screen close one per back key, the newest first; only then does the key leave
// the screen. Hidden panels, and panels whose object is gone, are passed over.
TEST_F(SceneListManagerTest, BackKeyClosesOpenPanelsNewestFirstBeforeLeaving) {
    for (const char* screen : {"Help", "Start"}) {
        SCOPED_TRACE(screen);
        // Rebuilds the fixture by hand, so the second screen does not inherit panels or back
        // entries from the first.
        TearDown();
        SetUp();
        LoadScene("Start");
        if (std::string(screen) != "Start") {
            SceneListManager::AddBackFor(screen, Constants::SCENE_START);
            SceneListManager::SceneTo(screen);
            ASSERT_TRUE(RunTransition());
        }
        auto addPanel = [](const char* name, bool shown) {
            GameObject* panel = GameObject::Create(name);
            panel->SetActive(shown);
            // A closer needs a Component as its owner, and the transform serves as one for an
            // otherwise bare object.
            SceneListManager::AddBackKeyPanel(panel->transform());
            return panel;
        };
        GameObject* older = addPanel("older", true);
        GameObject* newer = addPanel("newer", true);
        // Destroyed right after registration. Its entry is still in the list, and CloseOpenPanel
        // has to erase it before asking anyone.
        Object::DestroyImmediate(addPanel("gone", true));
        // Registered last and therefore first in line, but inactive, so the first key press must
        // pass over it and close "newer".
        GameObject* hidden = addPanel("hidden", false);

        PressKey(KeyCode::Escape);
        EXPECT_FALSE(newer->activeSelf());
        EXPECT_TRUE(older->activeSelf());
        EXPECT_FALSE(hidden->activeSelf());
        PressKey(KeyCode::Escape);
        EXPECT_FALSE(older->activeSelf());
        EXPECT_FALSE(engine->QuitRequested());
        EXPECT_EQ(Transition(), nullptr);

        // No open panel is left, so CloseOpenPanel answers false and the key finally acts on the
        // screen itself.
        PressKey(KeyCode::Escape);
        if (std::string(screen) == "Start") {
            EXPECT_TRUE(engine->QuitRequested());
        } else {
            ASSERT_TRUE(RunTransition());
            EXPECT_EQ(SceneListManager::GetCurrentSeceneName(), "Start");
        }
    }
}

// The rest screen of the play-time limit sits on top of whatever is open; the back key must not get
// past it, neither by going back (a single load would replace it) nor by quitting.
TEST_F(SceneListManagerTest, BackKeyDoesNothingWhileTheRestScreenIsOpen) {
    for (const char* screen : {"Help", "Start"}) {
        SCOPED_TRACE(screen);
        LoadScene("Start");
        GlobalScript* global = GlobalScript::Instance();
        global->isAntiAddictionCountdown = true;
        // The fixture is not rebuilt between the two screens and the first round ends with this
        // flag set, so it is reset before the rest screen is awaited again.
        global->isOpenAntiAddiction = false;
        global->stopTime = 0;
        if (std::string(screen) != "Start") {
            SceneListManager::AddBackFor(screen, Constants::SCENE_START);
            SceneListManager::SceneTo(screen);
            ASSERT_TRUE(RunTransition());
        }
        // The rest screen opens by itself some frames later, so the test waits for its canvas
        // before pressing the key.
        ASSERT_TRUE(RunUntil([&] { return GameObject::Find("CountDownCanvas") != nullptr; }));

        PressKey(KeyCode::Escape);
        StepFrames(3);
        EXPECT_FALSE(engine->QuitRequested());
        EXPECT_EQ(Transition(), nullptr);
        EXPECT_EQ(SceneListManager::GetCurrentSeceneName(), screen);
        EXPECT_NE(GameObject::Find("CountDownCanvas"), nullptr) << "the rest screen is still up";
        // DeviceBackKeyStep relies on this flag, so a key press that cleared it would let the next
        // one through.
        EXPECT_TRUE(global->isOpenAntiAddiction);
    }
}

TEST_F(SceneListManagerTest, AfterTheRestTheBackKeyWorksAndTheLimitCanFireAgain) {
    LoadScene("Start");
    SceneListManager::AddBackFor(Constants::SCENE_HELP, Constants::SCENE_START);
    SceneListManager::SceneTo(Constants::SCENE_HELP);
    ASSERT_TRUE(RunTransition());
    GlobalScript* global = GlobalScript::Instance();
    global->isAntiAddictionCountdown = true;
    global->stopTime = 0;
    global->fixedTime = 2;
    ASSERT_TRUE(RunUntil([&] { return GameObject::Find("CountDownCanvas") != nullptr; }));
    // Waits past the fixedTime of 2 set above before the button is clicked.
    StepSeconds(2.5);
    Click("CountDownCanvas/continueButton");
    StepFrames(1);
    // Asserted, not just expected: with the flag still set the back key would be ignored and the
    // rest of the test would say nothing.
    ASSERT_FALSE(global->isOpenAntiAddiction);
    ASSERT_EQ(GameObject::Find("CountDownCanvas"), nullptr);

    PressKey(KeyCode::Escape);
    ASSERT_TRUE(RunTransition());
    EXPECT_EQ(SceneListManager::GetCurrentSeceneName(), "Start");

    // Switched on again in the settings, long past its time: the rest screen is back within 20 frames.
    global->isAntiAddictionCountdown = true;
    // Stops as soon as the canvas appears. If 21 frames pass without it, the check that follows
    // fails.
    for (int i = 0; i < 21 && !GameObject::Find("CountDownCanvas"); ++i) StepFrames(1);
    EXPECT_NE(GameObject::Find("CountDownCanvas"), nullptr);
}

// Navigation silences the screen it leaves: clips stop and their completion callbacks never run.
class SceneListManagerAudioTest : public AudioControllerFixture {
protected:
    // Copies a shipped resource into this test's resources folder.
    void CopyShipped(const std::string& relative) {
        // Binary mode keeps the image's bytes unchanged on platforms that translate line ends.
        std::ifstream in(DefaultResourcesPath() + "/" + relative, std::ios::binary);
        ASSERT_TRUE(in) << relative;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        Write(relative, bytes.str());
    }
};

TEST_F(SceneListManagerAudioTest, SceneToStopsEveryClipAndCancelsItsCallback) {
    // SceneTo throws when its template cannot be loaded, so the test's own resources folder needs
    // a copy. kTemplate is a resource path without the file extension, which is added here.
    CopyShipped(SMFadeTransition::kTemplate + ".json");
    CopyShipped("ui/globe.png");
    // Half a second long, so the full second stepped at the end would be enough for the completion
    // callback to run if it were still pending.
    WriteClip("Voice/music/narration", 0.5);
    int finished = 0;
    AudioManager::PlayAudioClip("narration", [&] { ++finished; });
    StepFrames(1);
    ASSERT_TRUE(Playing("Voice/music/narration"));

    SceneListManager::SceneTo("Countries");
    // Checked before any frame is stepped: the clip has to stop inside SceneTo, not when the cover
    // is up.
    EXPECT_FALSE(Playing("Voice/music/narration"));
    StepSeconds(1);
    EXPECT_EQ(finished, 0);
}
