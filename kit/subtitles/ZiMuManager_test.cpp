/*
 * Drives caption panels built from their templates, with voice bundles served over loopback and
 * game time stepped by the test. The first two tests follow the audio: Chinese, then English, the
 * summary, and what breaks that chain. The third measures the background and its slide for both
 * dockings. Whether a clip plays is read from the AudioController's pool, so the tests observe
 * real playback rather than calls.
 */
#include "kit/subtitles/ZiMuManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/LogMode.h"
#include "content/ServedContentTree.h"
#include "content/bundles/AssetBundleManager.h"
#include "content/config/ModeItem.h"
#include "framework/AudioController.h"
#include "framework/ButtonController.h"
#include "kit/panels/PanelTestObjects.h"
#include "kit/subtitles/ZiMuAnimation.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "testing/EngineFixture.h"

using AssetBundles::AssetBundleManager;
using AssetBundles::LogMode;

namespace {

const std::string kModule = "oceancurrent";

// Title strings are fixed; the tests vary only the asset name, which selects the clips and
// identifies the topic, and the description, which sets the panel's size.
ModeItem Item(const std::string& assetName, const std::string& describe) {
    ModeItem item;
    item.AssetName = assetName;
    item.Chinese = "墨西哥湾暖流";
    item.English = "Gulf Stream";
    item.Describe = describe;
    return item;
}

}  // namespace

// The ocean-currents voice bundles on a loopback content server: "gulf" narrated in all three
// languages, "kuroshio" with no Chinese clip.
class ZiMuManagerTest : public EngineFixture, protected ServedContentTree {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AssetBundleManager::set_logMode(LogMode::JustErrors);
        WriteVoiceBundle(kModule + "-voice-cn", {{"gulf", 1.0}});
        WriteVoiceBundle(kModule + "-voice-en", {{"gulf", 1.0}, {"kuroshio", 1.0}});
        WriteVoiceBundle(kModule + "-voice-ps", {{"gulf", 0.5}, {"kuroshio", 0.5}});
        std::vector<ServedBundle> bundles;
        for (const char* language : {"cn", "en", "ps"})
            bundles.push_back({kModule + "-voice-" + language, {}});
        // Steps the engine until loading is done, so the bundles are ready before a test starts.
        ServeAndLoad(bundles, [this](const std::function<bool()>& done) { return RunUntil(done); });

        audio = GameObject::Create("AudioController")->AddComponent<AudioController>();
        canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        buttons = canvas->AddComponent<ButtonController>();
    }

    // The template must be built before Regist, which binds the buttons that the panel's Awake
    // found. The category is set here too, as bundle names are put together from it at each
    // playback.
    ZiMuManager* MakePanel(const char* prefab) {
        GameObject* go = MakeFromTemplate(prefab, canvas->transform());
        if (!go) return nullptr;
        auto* zimu = go->GetComponent<ZiMuManager>();
        zimu->moduleCategory = kModule;
        zimu->Regist(buttons);
        return zimu;
    }

    bool Playing(const std::string& language, const std::string& clip) {
        // A clip that has not reached the pool yet counts as not playing, just like one that has
        // stopped.
        auto it =
            audio->AudiosPool.find(AudioController::BundleClipKey(kModule + "-voice-" + language, clip));
        return it != audio->AudiosPool.end() && it->second && it->second->isPlaying();
    }
    // Seconds of game time until the clip plays (negative when it does not within `limit`).
    double SecondsUntilPlaying(const std::string& language, const std::string& clip, double limit) {
        double elapsed = 0;
        // Time is counted as one frame per check, so even a clip that is already playing gives a
        // small positive value, never 0. Passing the limit also ends the run, and the final check
        // below tells the two outcomes apart.
        if (!RunUntil([&] {
                elapsed += kFrame;
                return Playing(language, clip) || elapsed > limit;
            }))
            return -1;
        return Playing(language, clip) ? elapsed : -1;
    }

    AudioController* audio = nullptr;
    GameObject* canvas = nullptr;
    ButtonController* buttons = nullptr;
};

TEST_F(ZiMuManagerTest, NarrationRunsChineseThenEnglishAndTheSameItemTwiceDoesNotRestartIt) {
    ZiMuManager* zimu = MakePanel("Prefabs/ZiMuBottom");
    ASSERT_NE(zimu, nullptr);
    EXPECT_EQ(ZiMuManager::ins, zimu);
    EXPECT_FALSE(zimu->gameObject()->activeSelf()) << "hidden until a topic is shown";

    ModeItem gulf = Item("gulf", "北大西洋西部最强大的暖流。");
    zimu->Show(&gulf, true);
    EXPECT_TRUE(zimu->gameObject()->activeSelf());
    EXPECT_EQ(zimu->m_Title->text, "墨西哥湾暖流\r\nGulf Stream");
    ASSERT_GE(SecondsUntilPlaying("cn", "gulf", 5), 0) << "the bundle arrives from the content server";
    // Half of the one-second clip has passed, so a restart would put its time back near 0, well
    // below the position stored next.
    StepSeconds(0.5);
    float position =
        audio->AudiosPool.at(AudioController::BundleClipKey(kModule + "-voice-cn", "gulf"))->time();
    zimu->Show(&gulf, true);
    StepFrames(1);
    EXPECT_GT(audio->AudiosPool.at(AudioController::BundleClipKey(kModule + "-voice-cn", "gulf"))->time(),
              position)
        << "the same topic again does not restart the narration";

    double untilEnglish = SecondsUntilPlaying("en", "gulf", 5);
    ASSERT_GE(untilEnglish, 0);
    // About half a second of the Chinese clip is left, and 0.6 leaves room for a few frames. Had
    // the second Show restarted it, English would be roughly a full second away.
    EXPECT_LT(untilEnglish, 0.6) << "English follows the end of the Chinese clip that was started once";
    EXPECT_FALSE(Playing("cn", "gulf"));

    // The summary button: stop all, then the "ps" clip alone.
    Click(zimu->m_VoiceJianJieBtn.Get());
    // By the time the summary plays, the English clip must have been cut off, since VoiceClick
    // stops all clips before starting its own.
    ASSERT_GE(SecondsUntilPlaying("ps", "gulf", 5), 0);
    EXPECT_FALSE(Playing("en", "gulf"));
}

TEST_F(ZiMuManagerTest, StoppingAllClipsOrAMissingChineseClipLeavesEnglishUnplayed) {
    ZiMuManager* zimu = MakePanel("Prefabs/ZiMuBottom");
    ASSERT_NE(zimu, nullptr);
    ModeItem gulf = Item("gulf", "暖流。");
    zimu->Show(&gulf, true);
    // Waits until the Chinese clip really plays, so that Hide interrupts a narration with its
    // English part still pending.
    ASSERT_GE(SecondsUntilPlaying("cn", "gulf", 5), 0);
    zimu->Hide();
    EXPECT_FALSE(zimu->gameObject()->activeSelf());
    // Two seconds outlast the one-second Chinese clip, so an English start that survived Hide
    // would show up within the limit.
    EXPECT_LT(SecondsUntilPlaying("en", "gulf", 2), 0) << "Hide stops all clips and the pending English";

    ModeItem kuroshio = Item("kuroshio", "黑潮。");
    zimu->Show(&kuroshio, true);
    // The English bundle does contain "kuroshio", so the silence comes from the broken chain and
    // not from a missing English clip.
    EXPECT_LT(SecondsUntilPlaying("en", "kuroshio", 3), 0) << "only the Chinese clip's end starts English";
    EXPECT_FALSE(Playing("cn", "kuroshio"));

    // A null item hides the panel whatever playAudio says, and drops the stored copy.
    zimu->Show(nullptr, true);
    EXPECT_FALSE(zimu->gameObject()->activeSelf());
    EXPECT_EQ(zimu->m_modeitem, nullptr);
}

TEST_F(ZiMuManagerTest, BackgroundSizeFollowsTheDescriptionAndTheArrowSlidesThePanel) {
    struct Case {
        const char* prefab;
        bool right;
    };
    for (const Case& c : {Case{"Prefabs/ZiMuBottom", false}, Case{"Prefabs/ZiMuRight", true}}) {
        SCOPED_TRACE(c.prefab);
        ZiMuManager* zimu = MakePanel(c.prefab);
        ASSERT_NE(zimu, nullptr);
        ZiMuAnimation* slider = zimu->m_ZiMuAnimation.Get();
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->m_TopHeight, c.right ? 100 : 140);
        RectTransform* bg = zimu->m_BgRect.Get();
        // The coordinate that slides: x when docked right, y at the bottom.
        auto coordinate = [&] { return c.right ? bg->anchoredPosition.x : bg->anchoredPosition.y; };
        // The side SetText must leave alone, taken from the template before the first text
        // arrives.
        float fixedSide = c.right ? bg->rect().height : bg->rect().width;

        // A one-line description: the text's height and 340, never under 220 (260 wide docked right).
        ModeItem shortItem = Item("gulf", "暖流。");
        zimu->Show(&shortItem, false);
        // Twice the slide's default 0.141 seconds, so the panel has come to rest before its
        // position is compared exactly.
        StepSeconds(0.3);
        // Repeats the panel's own sum from the measured text, so the check does not depend on the
        // font's line height.
        float h = std::max(zimu->m_ShowText->preferredHeight() + 340, 220.0f);
        if (c.right) {
            EXPECT_EQ(bg->rect().width, h + 40);
            EXPECT_GE(bg->rect().width, 260);
        } else {
            EXPECT_EQ(bg->rect().height, h);
            EXPECT_GE(bg->rect().height, 220);
        }
        EXPECT_EQ(c.right ? bg->rect().height : bg->rect().width, fixedSide);
        EXPECT_EQ(coordinate(), 0) << "open";

        // The arrow twice: slid away, then open again with the hide arrow.
        Click(slider->m_ShowOrHideBtn.Get());
        StepSeconds(0.3);
        EXPECT_FALSE(slider->IsOpen());
        EXPECT_TRUE(slider->m_JianTouShow->activeSelf());
        EXPECT_FALSE(slider->m_JianTouHide->activeSelf());
        Click(slider->m_ShowOrHideBtn.Get());
        StepSeconds(0.3);
        EXPECT_EQ(coordinate(), 0);
        EXPECT_TRUE(slider->m_JianTouHide->activeSelf());
        EXPECT_FALSE(slider->m_JianTouShow->activeSelf());

        // A long text while slid away: still slid away, by the new size.
        slider->Hide();
        StepSeconds(0.3);
        std::string longText;
        for (int i = 0; i < 12; ++i)
            longText += "墨西哥湾暖流是北大西洋西部最强大的暖流，沿北美东岸向东北流去。";
        // Calls SetText directly: Show would return early, as "gulf" is already the current topic,
        // and for a new topic it would slide the panel open.
        zimu->SetText(Item("gulf", longText));
        float textHeight = zimu->m_ShowText->preferredHeight();
        // Confirms that the minimum height is out of play, so the sizes below can be compared
        // without max.
        ASSERT_GT(textHeight + 340, 220);
        EXPECT_EQ(zimu->m_TextRect->rect().height, textHeight + 5);
        if (c.right) {
            EXPECT_EQ(bg->rect().width, textHeight + 340 + 40);
            EXPECT_EQ(coordinate(), bg->rect().height - 100) << "docked right the height sets the distance";
        } else {
            EXPECT_EQ(bg->rect().height, textHeight + 340);
            EXPECT_EQ(zimu->m_TextRect->anchoredPosition.y, -240);
            // With a text 400 high, "bg" is 740 high and sits at 140 - 740 = -600.
            EXPECT_EQ(coordinate(), 140 - bg->rect().height) << "exactly m_TopHeight stays on screen";
        }
        EXPECT_FALSE(slider->IsOpen());
        // Destroyed at once, so the next docking starts with no panel left over and ins is already
        // clear after the loop.
        Object::DestroyImmediate(zimu->gameObject());
    }
    EXPECT_EQ(ZiMuManager::ins, nullptr);
}
