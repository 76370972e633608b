/*
 * Runs a real BaseCtrl on a canvas built in code, with voice bundles fetched from a local content
 * server. SetUp writes and loads the bundles, creates the objects and binds the buttons; the tests
 * then click buttons by path, step frames and look into the audio pool to see what is playing.
 * Together they cover start-up, switching between narrations, missing clips, closing the view and
 * the country name lookup.
 */
#include "ar/controller/BaseCtrl.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/LogMode.h"
#include "content/ServedContentTree.h"
#include "content/bundles/AssetBundleLoadManifestOperation.h"
#include "content/bundles/AssetBundleManager.h"
#include "framework/AudioController.h"
#include "framework/ButtonController.h"
#include "kit/navigation/MainNavigation.h"
#include "kit/panels/PanelTestObjects.h"
#include "platform/audio/AudioTestClips.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "testing/EngineFixture.h"

using AssetBundles::AssetBundleManager;

namespace {

const std::string kModule = "dinosaur";

// A mono WAV of `seconds`, as the content tool packs narration.
std::string Narration(double seconds) {
    // At 8000 samples a second, two seconds make 16000 samples of the constant value 1200.
    const int rate = 8000;
    return audio_test::Wav16(1, rate, std::vector<int16_t>(static_cast<size_t>(seconds * rate), 1200));
}

}  // namespace

// A module screen as the scenes build it: a canvas with its ButtonController and the standard
// buttons, a touch handler, the detail panel and a BaseCtrl on the canvas; the dinosaur voice
// bundles on a loopback content server, "trex" narrated in all three languages.
class BaseCtrlTest : public EngineFixture, protected ServedContentTree {
protected:
    // The order matters: the bundles are written before the manifest that lists them, the source
    // address is set before Initialize, and the manager has finished initializing before any
    // bundle is requested.
    void SetUp() override {
        EngineFixture::SetUp();
        AssetBundleManager::set_logMode(AssetBundles::LogMode::JustErrors);
        std::vector<ServedBundle> bundles;
        for (const char* language : {"cn", "en", "ps"}) {
            BundleWriter writer(kModule + "-voice-" + language);
            writer.AddAsset("trex.wav", BundleAssetKind::Audio, Narration(2.0));
            std::string error;
            ASSERT_TRUE(writer.Write(platformDir + "/" + writer.bundleName(), error)) << error;
            bundles.push_back({writer.bundleName(), {}});
        }
        WriteManifest(bundles);
        AssetBundleManager::SetSourceAssetBundleURL(Base());
        auto operation = AssetBundleManager::Initialize();
        ASSERT_TRUE(RunUntil([&] { return operation->IsDone(); }));
        for (const auto& bundle : bundles) AssetBundleManager::LoadAssetBundle(bundle.name);
        // A reference to the live list, so the condition below sees it shrink. It becomes empty
        // when no load is running any more, which keeps download time out of the narration tests.
        auto& loading = engine->Service<AssetBundles::AssetBundleManagerState>().m_InProgressOperations;
        ASSERT_TRUE(RunUntil([&] { return loading.empty(); }));

        audio = GameObject::Create("AudioController")->AddComponent<AudioController>();
        handler = GameObject::Create("TouchCamera")->AddComponent<TouchHandler>();
        canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        buttons = canvas->AddComponent<ButtonController>();
        GameObject* panel = MakeFromTemplate("Prefabs/ModeItemPanel", canvas->transform());
        ASSERT_NE(panel, nullptr);
        // The buttons lie above the panel, as in the module scenes.
        float x = -500;
        // x is advanced before it is used, so the centres are -340, -180, -20, 140 and 300. At a
        // width of 120 the buttons stay 40 apart and a click cannot hit two of them.
        for (const char* name : {"GetBack", "UIClose", "chineseBtn", "englishBtn", "voicBtn"}) {
            GameObject* button = MakeUiObject(name, canvas->transform());
            RectOf(button)->anchoredPosition = {x += 160, -300};
            RectOf(button)->sizeDelta = {120, 80};
            button->AddComponent<Image>();
            button->AddComponent<Button>();
        }
        // Added after the touch handler exists, because Awake searches the scene for it.
        ctrl = canvas->AddComponent<BaseCtrl>();
        ctrl->moduleCateogry = kModule;
        ctrl->m_DetailPanel = panel->GetComponent<ModeItemPanel>();
        // Start runs on the controller's first frame, so these steps let it make the navigation
        // bar before a test begins.
        StepFrames(2);
        ctrl->BindStandardButtons();
    }

    // The pool is keyed by bundle and clip together, which keeps "trex" in "cn" apart from "trex"
    // in "en". A clip without a pool entry, or with an empty one, counts as not playing.
    bool Playing(const std::string& language, const std::string& clip) {
        auto it = audio->AudiosPool.find(AudioController::BundleClipKey(kModule + "-voice-" + language, clip));
        return it != audio->AudiosPool.end() && it->second && it->second->isPlaying();
    }

    // Filled by SetUp, and null until then.
    AudioController* audio = nullptr;
    TouchHandler* handler = nullptr;
    GameObject* canvas = nullptr;
    ButtonController* buttons = nullptr;
    BaseCtrl* ctrl = nullptr;
};

TEST_F(BaseCtrlTest, CreationFindsTheTouchHandlerLoadsTheCountriesAndMakesTheNavigationBar) {
    EXPECT_EQ(ctrl->touchHandler.Get(), handler);
    EXPECT_FALSE(ctrl->countrySet.Countries.empty()) << "the built-in \"ConfigCountrySet\"";
    EXPECT_NE(MainNavigation::Instance(), nullptr) << "made on the controller's first frame";
}

TEST_F(BaseCtrlTest, EachNarrationButtonStopsTheOneThatPlaysBeforeItsOwnStarts) {
    ctrl->currentTargetName = "trex";
    Click("Canvas/chineseBtn");
    ASSERT_TRUE(RunUntil([&] { return Playing("cn", "trex"); }, 5));

    struct Case {
        const char* button;
        const char* language;
        const char* before;
    };
    // The rows form a chain: each `before` is the language the previous step left playing,
    // starting with the "cn" clip from above. Reordering them would make the overlap check look at
    // a silent clip.
    for (const Case& c : {Case{"Canvas/englishBtn", "en", "cn"}, Case{"Canvas/voicBtn", "ps", "en"},
                          Case{"Canvas/chineseBtn", "cn", "ps"}}) {
        SCOPED_TRACE(c.button);
        Click(c.button);
        bool overlapped = false;
        ASSERT_TRUE(RunUntil(
            [&] {
                // Sampled on each poll, so an overlap that is over by the time the wait ends is
                // still remembered.
                overlapped = overlapped || (Playing(c.language, "trex") && Playing(c.before, "trex"));
                return Playing(c.language, "trex");
            },
            5));
        EXPECT_FALSE(overlapped);
        EXPECT_FALSE(Playing(c.before, "trex"));
    }
}

TEST_F(BaseCtrlTest, AMissingClipPlaysNothingAndNeverCallsBack) {
    struct Case {
        const char* clip;
        bool heard;
    };
    for (const Case& c : {Case{"trex", true}, Case{"no-such-dinosaur", false}}) {
        SCOPED_TRACE(c.clip);
        int calls = 0;
        // The "trex" row is the control: it shows that this call does play and call back when the
        // clip exists, so the silence in the other row means something.
        ctrl->PlayAudio("cn", c.clip, [&calls] { ++calls; });
        bool played = false;
        for (int i = 0; i < 60 * 4; ++i) {
            StepFrames(1);
            // Collected frame by frame, because the two-second clip may have ended before the loop
            // does.
            played = played || Playing("cn", c.clip);
        }
        EXPECT_EQ(played, c.heard);
        EXPECT_EQ(calls, c.heard ? 1 : 0) << "the callback runs once, when a clip's length has passed";
    }
    // The button of a missing item's narration is as quiet.
    ctrl->currentTargetName = "no-such-dinosaur";
    // This goes through PlayNarration, which gives PlayAudio no callback, so silence is all there
    // is to check.
    Click("Canvas/englishBtn");
    StepSeconds(1);
    EXPECT_FALSE(Playing("en", "no-such-dinosaur"));
}

TEST_F(BaseCtrlTest, CloseStopsTheNarrationHidesTheModelAndThePanel) {
    ctrl->currentTargetName = "trex";
    ctrl->EnableUIPanel(true);
    EXPECT_TRUE(ctrl->m_DetailPanel->gameObject()->activeSelf());
    // Set by hand in place of picking a model. GetClose has to clear it through HideTarget.
    handler->showView = true;
    Click("Canvas/chineseBtn");
    ASSERT_TRUE(RunUntil([&] { return Playing("cn", "trex"); }, 5));

    Click("Canvas/UIClose");
    // Button handlers run after the press animation, so the effects of the click need some time to
    // appear.
    StepSeconds(0.5);
    EXPECT_FALSE(Playing("cn", "trex"));
    EXPECT_FALSE(handler->showView) << "the touch handler hid the picked model";
    EXPECT_FALSE(ctrl->m_DetailPanel->gameObject()->activeSelf());
}

TEST_F(BaseCtrlTest, ChineseNameOfACountryByItsAssetName) {
    EXPECT_EQ(ctrl->GetCountryChineseNameByAssetName("china"), std::optional<std::string>("中国"));
    // This and the next line hold as long as the built-in list has no country whose asset name is
    // "atlantis" or empty.
    EXPECT_EQ(ctrl->GetCountryChineseNameByAssetName("atlantis"), std::nullopt);
    EXPECT_EQ(ctrl->GetCountryChineseNameByAssetName(""), std::nullopt);

    // Two countries share one asset name here, so the result shows which entry wins. The
    // assignment below replaces the built-in list for this controller.
    CountryModeItem first, second;
    first.AssetName = second.AssetName = "congo";
    first.Chinese = "刚果（布）";
    second.Chinese = "刚果（金）";
    ctrl->countrySet.Countries = {first, second};
    EXPECT_EQ(ctrl->GetCountryChineseNameByAssetName("congo"), std::optional<std::string>("刚果（金）"))
        << "the last of several matches";
    // An empty list is also what a missing or broken configuration leaves behind, and the lookup
    // must cope with it.
    ctrl->countrySet.Countries.clear();
    EXPECT_EQ(ctrl->GetCountryChineseNameByAssetName("china"), std::nullopt);
}
