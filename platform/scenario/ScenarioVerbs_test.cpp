/*
 * Runs short scripts against an engine and checks both the message that comes back and the effect:
 * clicks, drag positions, stored preferences, frame counts. The Run helper of each fixture loads
 * and runs a script in one call and returns an empty string on success. Each call replaces the
 * loaded script, so line numbers start again at 1, while the scene, the preferences and game time
 * carry over to the next call in the same test. Frames advance through StepFrames(1), which lets
 * the tests compare frame counts exactly.
 */
#include <chrono>
#include <sstream>

#include "content/bundles/AssetBundleLoadOperation.h"
#include "content/bundles/AssetBundleManager.h"
#include "content/downloads/ModuleDownloader.h"
#include "framework/AudioControllerFixture.h"
#include "framework/ButtonLongPress.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/DeviceService.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/resources/DocumentLoader.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/TemplateAsset.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "testing/EngineFixture.h"

namespace {

// Counts the frames in which Escape is reported as going down, so a press reported twice would
// show as 2.
class EscapeWatcher : public Component {
public:
    int presses = 0;
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape)) ++presses;
    }
};

// Records where a drag began, went and ended.
class DragRecorder : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    std::vector<Vector2> begun, moved, ended;
    // Takes the press position, since the pointer may already have moved when the drag is
    // recognised.
    void OnBeginDrag(PointerEventData& e) override { begun.push_back(e.pressPosition); }
    void OnDrag(PointerEventData& e) override { moved.push_back(e.position); }
    void OnEndDrag(PointerEventData& e) override { ended.push_back(e.position); }
};

// A canvas with a button, a label and a hidden panel, driven by scripts.
class CoreVerbsTest : public EngineFixture {
protected:
    std::ostringstream out;
    std::unique_ptr<ScenarioRunner> runner;
    int clicks = 0;
    GameObject* button = nullptr;
    GameObject* cover = nullptr;

    void SetUp() override {
        EngineFixture::SetUp();
        runner = std::make_unique<ScenarioRunner>(
            *engine, [this] { StepFrames(1); }, out);
        GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        button = MakeRect("Play", canvas, {0, 0});
        button->AddComponent<Image>();
        button->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
        GameObject* label = MakeRect("Label", canvas, {300, 0});
        label->AddComponent<Text>()->text = "你好 globe";
        MakeRect("Panel", canvas, {-300, 0})->SetActive(false);
        // Cover has the same place and size as Play and is created after it, so once activated it
        // lies in front and takes the hit.
        cover = MakeRect("Cover", canvas, {0, 0});
        cover->AddComponent<Image>();
        cover->SetActive(false);
    }

    // The cast is unchecked, so the object has to be created with a RectTransform. Boxes are 200
    // wide and the callers place them 300 apart, so neighbours do not overlap; only Cover shares a
    // place with Play.
    GameObject* MakeRect(const std::string& name, GameObject* parent, Vector2 at) {
        GameObject* go = GameObject::Create(name, nullptr, true);
        go->transform()->SetParent(parent->transform(), false);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->anchoredPosition = at;
        rt->sizeDelta = {200, 100};
        return go;
    }

    // Parse errors and step failures come back the same way; the tests tell them apart by the
    // wording, `usage:` against `failed:`.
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
    // A hidden object gets the same answer as a missing one, because tap looks among active
    // objects.
    EXPECT_EQ(Run("tap Panel\n"), "t.txt:1: step `tap Panel` failed: no active object 'Panel'");
    cover->SetActive(true);
    EXPECT_EQ(Run("tap Play\n"), "t.txt:1: step `tap Play` failed: 'Play' is covered by 'Canvas/Cover'");
    EXPECT_EQ(clicks, 0);
}

TEST_F(CoreVerbsTest, ExpectationsReadTheLiveScene) {
    EXPECT_EQ(Run("expect active Canvas/Play\nexpect inactive Panel\nexpect text Label \"你好 globe\"\n"),
              "");
    // Unlike tap, this step tells an inactive object from a missing one.
    EXPECT_EQ(Run("expect active Panel\n"),
              "t.txt:1: step `expect active Panel` failed: 'Panel' is inactive");
    EXPECT_EQ(Run("expect text Label \"hello\"\n"),
              "t.txt:1: step `expect text Label \"hello\"` failed: the text is \"你好 globe\"");
    // An inactive object still exists; a destroyed one is gone once its frame has ended.
    EXPECT_EQ(Run("expect absent Panel\n"), "t.txt:1: step `expect absent Panel` failed: 'Panel' exists");
    EXPECT_EQ(Run("expect absent Nothing\n"), "");
    GameObject::Destroy(cover);
    EXPECT_EQ(Run("frames 1\nexpect absent Cover\n"), "");
}

TEST_F(CoreVerbsTest, DragFromRestsOnTheObjectThenDragsToThePixel) {
    auto* recorder = button->AddComponent<DragRecorder>();
    Vector2 centre = EventSystem::ScreenCenterOf(button);
    EXPECT_EQ(Run("drag-from Play 100 50 0.2\n"), "");
    ASSERT_EQ(recorder->begun.size(), 1u);
    EXPECT_FLOAT_EQ(recorder->begun[0].x, centre.x) << "the press is at the object's centre";
    ASSERT_EQ(recorder->ended.size(), 1u);
    EXPECT_FLOAT_EQ(recorder->ended[0].x, 100);
    EXPECT_FLOAT_EQ(recorder->ended[0].y, 50);
    cover->SetActive(true);
    EXPECT_EQ(Run("drag-from Play 100 50 0.2\n"),
              "t.txt:1: step `drag-from Play 100 50 0.2` failed: 'Play' is covered by 'Canvas/Cover'");
    // Cover is still active here, yet the bad number is what gets reported: the arguments are
    // checked before the object.
    EXPECT_EQ(Run("drag-from Play 100 far 0.2\n"),
              "t.txt:1: step `drag-from Play 100 far 0.2` failed: expected a number, got 'far'");
}

TEST_F(CoreVerbsTest, ExpectCountCountsTheChildrenActiveOrNot) {
    // The four are Play, Label and the inactive Panel and Cover. Play has components but no
    // children, hence 0.
    EXPECT_EQ(Run("expect count Canvas 4\nexpect count Play 0\n"), "");
    EXPECT_EQ(Run("expect count Canvas 3\n"),
              "t.txt:1: step `expect count Canvas 3` failed: 'Canvas' has 4 children, not 3");
    EXPECT_EQ(Run("expect count Nothing 1\n"),
              "t.txt:1: step `expect count Nothing 1` failed: no object 'Nothing'");
}

TEST_F(CoreVerbsTest, ScrollMovesAListByScreenPixelsClampedToItsEnds) {
    // A masked 200 x 100 list from a document, filled with 1,000 rows of 30 from a row template.
    const char* list = R"({ "objects": [
        { "name": "ListCanvas", "components": [ { "type": "Canvas", "sortingOrder": 1 } ],
          "children": [ { "name": "List", "rect": { "anchoredPosition": [0, 250], "size": [200, 100] },
            "components": [ { "type": "RectMask2D" },
                            { "type": "ScrollRect", "content": { "ref": "ListCanvas/List/Content" },
                              "horizontal": false, "movementType": "Elastic" } ],
            "children": [ { "name": "Content",
              "rect": { "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 0] },
              "components": [ { "type": "VerticalLayoutGroup", "padding": [0, 0, 0, 0], "spacing": 0,
                                "childForceExpandHeight": false },
                              { "type": "ContentSizeFitter", "verticalFit": "PreferredSize" } ] } ] } ] } ] })";
    std::string error;
    ASSERT_TRUE(BuildSceneFromDocument(list, "list.json", *SceneManager::GetActiveScenePtr(), error))
        << error;
    auto row = TemplateAsset::Parse(R"({ "objects": [ { "name": "Row", "rect": {}, "components": [
        { "type": "Text", "text": "行" }, { "type": "LayoutElement", "preferredHeight": 30 } ] } ] })",
                                    "row.json", error);
    ASSERT_TRUE(row) << error;
    auto* contentRt = static_cast<RectTransform*>(Find("ListCanvas/List/Content")->transform());
    for (int i = 0; i < 1000; ++i) Instantiate(row, contentRt);
    auto* scroll = Find("ListCanvas/List")->GetComponent<ScrollRect>();
    // The frame lets the layout components size the content to its rows before the first scroll:
    // 1,000 rows of 30 make the 30000 checked below.
    StepFrames(1);

    EXPECT_EQ(Run("scroll List 450\n"), "");
    EXPECT_FLOAT_EQ(contentRt->rect().height, 30000);
    EXPECT_FLOAT_EQ(contentRt->anchoredPosition.y, 450);
    // Far beyond the end, so the move is cut to content height minus view height, 30000 - 100 =
    // 29900. The list is Elastic, a mode that lets a finger pull past the end, but the step has to
    // land exactly on it.
    EXPECT_EQ(Run("scroll List 1e9\n"), "");
    EXPECT_FLOAT_EQ(contentRt->anchoredPosition.y, 30000 - 100);
    // Normalized position 0 is the bottom of the list.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    EXPECT_EQ(Run("scroll List -1e9\n"), "");
    EXPECT_FLOAT_EQ(contentRt->anchoredPosition.y, 0);
    EXPECT_EQ(Run("scroll Play 10\n"), "t.txt:1: step `scroll Play 10` failed: 'Play' has no ScrollRect");
    EXPECT_EQ(Run("scroll List far\n"),
              "t.txt:1: step `scroll List far` failed: expected a number of pixels, got 'far'");
    // The component is still there but disabled, and the step must say so instead of passing
    // without effect.
    scroll->set_enabled(false);
    EXPECT_EQ(Run("scroll List 10\n"),
              "t.txt:1: step `scroll List 10` failed: the ScrollRect of 'List' is disabled");
}

TEST_F(CoreVerbsTest, ExpectLinesCountsTheLinesAtTheTextsWidth) {
    EXPECT_EQ(Run("expect lines Label 1\n"), "");
    Text* label = Find("Label")->GetComponent<Text>();
    label->text = "一二三四";  // 14 wide each at the default size: two fit in 30
    // Two characters take 28 of the 30 and a third would need 42, so four characters wrap into 2
    // lines.
    static_cast<RectTransform*>(label->transform())->sizeDelta = {30, 100};
    EXPECT_EQ(Run("expect lines Canvas/Label 2\n"), "");
    EXPECT_EQ(Run("expect lines Label 3\n"),
              "t.txt:1: step `expect lines Label 3` failed: 'Label' is laid out in 2 lines, not 3");
    EXPECT_EQ(Run("expect lines Label two\n"),
              "t.txt:1: step `expect lines Label two` failed: expected a whole number of lines, got 'two'");
    EXPECT_EQ(Run("expect lines Play 1\n"), "t.txt:1: step `expect lines Play 1` failed: 'Play' has no Text");
}

TEST_F(CoreVerbsTest, PrefStepsStoreAndCompareValues) {
    // Stored as an integer but compared with the text "3" below, so the step has to convert
    // numbers before comparing. The script's last step also needs prefs.json to exist in the data
    // folder by then.
    PlayerPrefs::SetInt("COUNT", 3);
    EXPECT_EQ(Run("pref set EARTHTYPE \"A 1\"\nexpect pref EARTHTYPE \"A 1\"\nexpect pref COUNT "
                  "\"3\"\nexpect file prefs.json\n"),
              "");
    EXPECT_EQ(PlayerPrefs::GetString("EARTHTYPE"), "A 1");
    EXPECT_EQ(Run("expect pref MISSING \"x\"\n"),
              "t.txt:1: step `expect pref MISSING \"x\"` failed: no stored preference 'MISSING'");
}

TEST_F(CoreVerbsTest, ExpectLoadedSeesScenesOnTopOfTheActiveOne) {
    // Searches for a part of the message, because it goes on with the list of loaded scenes, which
    // this test does not fix.
    EXPECT_NE(Run("expect loaded AntiAddiction\n").find("failed: 'AntiAddiction' is not loaded (loaded:"),
              std::string::npos);
    // Loading additively keeps the active scene as it was, so the step has to look at all loaded
    // scenes and not just the active one.
    ASSERT_TRUE(SceneManager::LoadSceneImmediate("AntiAddiction", LoadSceneMode::Additive));
    EXPECT_EQ(Run("expect loaded AntiAddiction\n"), "");
    EXPECT_NE(SceneManager::GetActiveSceneName(), "AntiAddiction");
}

TEST_F(CoreVerbsTest, ExpectEditionReadsTheStoredEditionAsItsCode) {
    EXPECT_EQ(Run("expect edition HLQ\n"), "t.txt:1: step `expect edition HLQ` failed: no edition is chosen");
    // The stored text differs from the code HLQ, yet the step must accept it: it compares the
    // edition the text stands for, not the raw string.
    PlayerPrefs::SetString("EARTHTYPE", "DemoGlobe_v1");  // what an older version stored
    EXPECT_EQ(Run("expect edition HLQ\n"), "");
    PlayerPrefs::SetString("EARTHTYPE", "M7001AR");
    EXPECT_EQ(Run("expect edition HLQ\n"),
              "t.txt:1: step `expect edition HLQ` failed: the chosen edition is 'M7001AR'");
}

TEST_F(CoreVerbsTest, KeyPressReachesComponentsOnce) {
    auto* watcher = GameObject::Create("Watcher")->AddComponent<EscapeWatcher>();
    EXPECT_EQ(Run("key Escape\n"), "");
    // Exactly 1 shows that the step ran a frame with the key down and that the press was not
    // reported again in a later frame.
    EXPECT_EQ(watcher->presses, 1);
    EXPECT_EQ(Run("key Teleport\n"), "t.txt:1: step `key Teleport` failed: unknown key 'Teleport'");
}

TEST_F(CoreVerbsTest, LongPressHoldsForTheGivenTime) {
    auto* hold = button->AddComponent<ButtonLongPress>();
    // The two presses below lie on either side of this second: 0.5 s must not fire, 1.2 s must
    // fire once.
    hold->holdTime = 1;
    int longPresses = 0;
    hold->onLongPress.AddListener([&] { ++longPresses; });
    EXPECT_EQ(Run("longpress Play 0.5\n"), "");
    EXPECT_EQ(longPresses, 0) << "released before the hold time";
    EXPECT_EQ(Run("longpress Canvas/Play 1.2\n"), "");
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(Input::touchCount(), 0) << "the finger is lifted at the end";

    cover->SetActive(true);
    EXPECT_EQ(Run("longpress Play 2\n"),
              "t.txt:1: step `longpress Play 2` failed: 'Play' is covered by 'Canvas/Cover'");
    // Still 1: the press on the covered button never reached it, although 2 s is past the hold
    // time.
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(Run("longpress Play soon\n"),
              "t.txt:1: step `longpress Play soon` failed: expected a number of seconds, got 'soon'");
}

TEST_F(CoreVerbsTest, DragGoesInScreenPixelsFromTheBottomLeft) {
    // A pad in the bottom-left corner of the screen: pixels (0,0) to (100,100).
    GameObject* pad = MakeRect("Pad", Find("Canvas"), {0, 0});
    auto* rt = static_cast<RectTransform*>(pad->transform());
    // With anchors and pivot at (0,0) the pad's lower left corner sits on the canvas's own, and
    // since both anchors coincide sizeDelta is the pad's full size.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = {100, 100};
    pad->AddComponent<Image>();
    auto* recorder = pad->AddComponent<DragRecorder>();

    EXPECT_EQ(Run("drag 20 30 420 230 0.5\n"), "");
    ASSERT_EQ(recorder->begun.size(), 1u);
    EXPECT_EQ(recorder->begun[0], Vector2(20, 30));
    ASSERT_EQ(recorder->ended.size(), 1u);
    EXPECT_EQ(recorder->ended[0], Vector2(420, 230));
    // 0.5 s is 30 frames; the bound of 10 leaves room for how the movement is spread over them.
    EXPECT_GE(recorder->moved.size(), 10u) << "the finger moves a step per frame over 0.5 s";

    // The same corner counted from the top misses the pad.
    EXPECT_EQ(Run("drag 20 690 420 490 0.5\n"), "");
    // Still 1: 690 and 490 are 30 and 230 measured from the top of a screen 720 high. A press at y
    // 690 is far above the pad's 100 pixels, so no drag reaches it.
    EXPECT_EQ(recorder->begun.size(), 1u);
    // The argument count is checked while loading, so the message shows the usage and lacks the
    // `failed:` of a step that ran.
    EXPECT_EQ(Run("drag 1 2 3\n"), "t.txt:1: `drag 1 2 3`: usage: drag X1 Y1 X2 Y2 SECONDS");
}

TEST_F(CoreVerbsTest, TimeScaleSlowsGameTime) {
    const float start = Time::time();
    EXPECT_EQ(Run("timescale 0.5\nwait 1\n"), "");
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    // `wait 1` runs 60 frames whatever the scale, and at 0.5 they move game time by half a second.
    // A wait measured in scaled time would give a difference of 1 here.
    EXPECT_NEAR(Time::time() - start, 0.5f, 0.02f);
    EXPECT_EQ(Run("timescale 0\n"), "");
    EXPECT_EQ(Time::timeScale(), 0.f);
    // Zero is a valid factor and stops game time; a negative one is refused and leaves the
    // previous value of 0 in place.
    EXPECT_EQ(Run("timescale -1\n"),
              "t.txt:1: step `timescale -1` failed: expected a factor of 0 or more, got '-1'");
    EXPECT_EQ(Time::timeScale(), 0.f);
}

TEST_F(CoreVerbsTest, WaitRealLetsTheWallClockPass) {
    const int frames = Time::frameCount();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run("wait real 0.25\n"), "");
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // 15 frames paced 16.667 ms apart take 0.25 s. There is no upper bound, because a busy machine
    // may take longer; the frame count below is exact all the same.
    EXPECT_GE(elapsed, 0.24);
    EXPECT_EQ(Time::frameCount() - frames, 15);
}

TEST_F(CoreVerbsTest, NetworkSetsTheReachability) {
    const struct {
        const char* word;
        NetworkReachability state;
    } cases[] = {{"none", NetworkReachability::NotReachable},
                 {"carrier", NetworkReachability::ReachableViaCarrierDataNetwork},
                 {"wifi", NetworkReachability::ReachableViaLocalAreaNetwork}};
    for (const auto& c : cases) {
        EXPECT_EQ(Run(std::string("network ") + c.word + "\n"), "") << c.word;
        EXPECT_EQ(DeviceService::internetReachability(), c.state) << c.word;
    }
    // An unknown word changes nothing: the reachability is still wifi from the last case of the
    // loop.
    EXPECT_EQ(Run("network 5g\n"),
              "t.txt:1: step `network 5g` failed: expected none, carrier or wifi, got '5g'");
    EXPECT_EQ(DeviceService::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST_F(CoreVerbsTest, ExpectDownloadedReadsTheStoredCategoryFlag) {
    // The flag is stored under the category's own name. A stored 0 and no entry at all, as for
    // ocean, both count as not downloaded.
    PlayerPrefs::SetInt("dinosaur", 1);
    PlayerPrefs::SetInt("space", 0);
    EXPECT_EQ(Run("expect downloaded dinosaur\nexpect not-downloaded space\nexpect not-downloaded ocean\n"),
              "");
    EXPECT_EQ(Run("expect downloaded space\n"),
              "t.txt:1: step `expect downloaded space` failed: 'space' is not downloaded");
    EXPECT_EQ(Run("expect not-downloaded dinosaur\n"),
              "t.txt:1: step `expect not-downloaded dinosaur` failed: 'dinosaur' is downloaded");
}

// An operation that stays in the manager's list until the test lets it go.
class HeldOperation : public AssetBundles::AssetBundleLoadOperation {
public:
    // Never finishes by itself, so the test ends it by clearing the manager's list.
    bool Step() override { return true; }
    bool IsDone() override { return false; }
};

TEST_F(CoreVerbsTest, WaitIdleWaitsForBundleOperationsAndTheDownloader) {
    EXPECT_EQ(Run("wait-idle 0\n"), "") << "nothing runs: idle at once";

    // A downloader whose own start-up (which would reach for the server) never runs.
    auto* downloader = GameObject::Create("Downloader")->AddComponent<ModuleDownloader>();
    // Has to happen before a frame is stepped, or the start-up would run. The instance stays
    // registered while disabled, which the next line checks, so wait-idle can still find it.
    downloader->set_enabled(false);
    ASSERT_EQ(ModuleDownloader::Instance(), downloader);
    downloader->isDownloading = true;
    downloader->targetCategory = "dinosaur";
    auto& state = engine->Service<AssetBundles::AssetBundleManagerState>();
    state.m_InProgressOperations.push_back(std::make_shared<HeldOperation>());

    int frames = Time::frameCount();
    EXPECT_EQ(Run("wait-idle 0.2\n"),
              "t.txt:1: step `wait-idle 0.2` failed: still busy after 0.2 s: 1 bundle operation(s) in "
              "progress, the module downloader is downloading 'dinosaur'");
    // 0.2 s at 60 frames a second is 12 frames, all of them spent because neither piece of work
    // ends.
    EXPECT_EQ(Time::frameCount() - frames, 12) << "gives up after the given game time";

    // With the operation gone, the next message must name the downloader alone.
    state.m_InProgressOperations.clear();
    EXPECT_EQ(Run("wait-idle 0.1\n"),
              "t.txt:1: step `wait-idle 0.1` failed: still busy after 0.1 s: the module downloader is "
              "downloading 'dinosaur'");

    // The batch ends a few frames into the wait.
    auto left = std::make_shared<int>(3);
    // The shared counter goes 3, 2, 1, 0 and the flag drops at the end of the third frame; the
    // check for a positive count keeps later frames from counting on. Capturing the pointer by
    // value keeps the counter alive as long as the hook.
    engine->AddFrameHook(FramePhase::AfterFrame, [left, downloader] {
        if (*left > 0 && --*left == 0) downloader->isDownloading = false;
    });
    frames = Time::frameCount();
    EXPECT_EQ(Run("wait-idle 1\n"), "");
    // 3 frames instead of the 60 allowed: idleness is tested between frames, not just at the
    // deadline.
    EXPECT_EQ(Time::frameCount() - frames, 3) << "returns as soon as all is idle";
    EXPECT_EQ(Run("wait-idle soon\n"),
              "t.txt:1: step `wait-idle soon` failed: expected a number of seconds, got 'soon'");
}

// Templates and sounds, with a resources folder of the test's own and the app's audio service.
class CoreVerbsAudioTest : public AudioControllerFixture {
protected:
    std::ostringstream out;
    std::unique_ptr<ScenarioRunner> runner;

    void SetUp() override {
        AudioControllerFixture::SetUp();
        runner = std::make_unique<ScenarioRunner>(
            *engine, [this] { StepFrames(1); }, out);
    }
    std::string Run(const std::string& script) {
        std::string error;
        if (!runner->Load(script, "t.txt", error)) return error;
        return runner->Run(error) ? "" : error;
    }
};

TEST_F(CoreVerbsAudioTest, ExpectPlayingNamesPoolKeysAndClipNames) {
    // The clips last 0.5 s and 2 s, so the `wait 1` further down falls after the end of the first
    // and before the end of the second.
    WriteClip("Voice/music/click", 0.5);
    AddBundleClip("dino-voice", "trex", 2);
    controller->PlayClip("click", "Voice/music/click", 1, {});
    controller->PlayClipInAssetBundle("dino-voice", "trex", 1, {});
    StepFrames(2);  // the bundle clip arrives a frame later
    EXPECT_EQ(
        Run("expect playing Voice/music/click\nexpect playing dino-voice_trex\nexpect not-playing roar\n"),
        "");
    EXPECT_EQ(Run("expect not-playing dino-voice_trex\n"),
              "t.txt:1: step `expect not-playing dino-voice_trex` failed: 'dino-voice_trex' is playing");
    // The bundle clip is listed twice, under its pool key (bundle and clip name joined by an
    // underscore) and under the clip's own name, and a script may use either.
    EXPECT_EQ(Run("expect playing roar\n"),
              "t.txt:1: step `expect playing roar` failed: 'roar' is not playing "
              "(playing: 'Voice/music/click' 'dino-voice_trex' 'trex')");

    // The short clip ends; the long one goes on.
    EXPECT_EQ(Run("wait 1\nexpect not-playing Voice/music/click\nexpect playing dino-voice_trex\n"), "");
    controller->StopAllClips();
    EXPECT_EQ(Run("expect playing trex\n"),
              "t.txt:1: step `expect playing trex` failed: 'trex' is not playing (nothing plays)");

    // A source of its own, outside the pool, counts by its clip's name.
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    // The same clip as before, now played without the controller. It has no pool key, so `trex`
    // matches and `dino-voice_trex` does not.
    source->clip = bundleClips["dino-voice/trex"];
    source->Play();
    EXPECT_EQ(Run("expect playing trex\nexpect not-playing dino-voice_trex\n"), "");
}

TEST_F(CoreVerbsAudioTest, InstantiateBuildsATemplateUnderAnObject) {
    // Face is inactive in the template itself, and the new object must keep that state.
    Write("Cards/Card.json", R"({ "template": "Cards/Card", "objects": [
        { "name": "Card", "children": [ { "name": "Face", "active": false } ] } ] })");
    GameObject::Create("Table");
    EXPECT_EQ(
        Run("instantiate Cards/Card Table\nexpect active Table/Card\nexpect inactive Table/Card/Face\n"), "");
    EXPECT_EQ(Run("instantiate Cards/Card\nexpect active Card\n"), "");
    EXPECT_EQ(Run("instantiate Cards/None\n"),
              "t.txt:1: step `instantiate Cards/None` failed: no template 'Cards/None'");
    // The template exists this time, so the message can only be about the parent.
    EXPECT_EQ(Run("instantiate Cards/Card Nowhere\n"),
              "t.txt:1: step `instantiate Cards/Card Nowhere` failed: no object 'Nowhere'");
}

}  // namespace
