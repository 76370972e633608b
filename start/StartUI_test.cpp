// The start screen as built from resources/scenes/Start.json.
#include "start/StartUI.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include "app/Constants.h"
#include "app/GlobalScript.h"
#include "app/SMFadeTransitionAB.h"
#include "app/SceneListManager.h"
#include "app/VersionUpdate.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "ar/ARDataDownloaderUI.h"
#include "ar/ARDataManager.h"
#include "ar/SkuSelectionUI.h"
#include "ar/TestPackage.h"
#include "ar/UnPacker.h"
#include "framework/AudioController.h"
#include "framework/AudioManager.h"
#include "framework/GentleMotion.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/RectTransform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "start/SettingUI.h"
#include "start/StartScreenFixture.h"

namespace fs = std::filesystem;

namespace {

// Ends in a slash so that child paths can be appended; the panel itself is addressed as
// "Canvas/settingPanel".
const std::string kPanel = "Canvas/settingPanel/";
const std::string kSwitch = "Canvas/settingPanel/Panel/AntiAddiction/AntiAddictionImage";

// Adds the opened screen to the shared fixture, and readers that return a recognisable value when
// an object is missing, so a failed comparison shows what was wrong instead of crashing.
class StartUITest : public StartScreenFixture {
protected:
    void OpenStart() {
        LoadScene("Start");
        // One frame has to pass so that Start has bound the buttons and set the first look. Every
        // load builds a new StartUI, so `screen` is looked up again here.
        StepFrames(1);
        screen = FindObjectOfType<StartUI>();
        ASSERT_NE(screen, nullptr);
    }

    std::string SpriteName(const std::string& path) {
        GameObject* go = Find(path);
        Image* image = go ? go->GetComponent<Image>() : nullptr;
        // A missing object, a missing Image and an empty sprite all read "(none)", which no
        // expected name equals.
        return image && image->sprite ? image->sprite->name : "(none)";
    }
    Vector2 AnchoredPosition(const std::string& path) {
        GameObject* go = Find(path);
        auto* rect = go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr;
        // An impossible position stands for a missing object or one without a RectTransform.
        return rect ? rect->anchoredPosition : Vector2{-9999, -9999};
    }

    // Points into the scene loaded last, so use it only after OpenStart and not across another
    // load.
    StartUI* screen = nullptr;
};

TEST_F(StartUITest, FirstFrameShowsTheDownloadAndHelpButtons) {
    OpenStart();
    EXPECT_TRUE(Shown("Canvas/download"));
    EXPECT_TRUE(Shown("Canvas/Help"));
    Vector2 help = AnchoredPosition("Canvas/Help");
    EXPECT_EQ(help.x, 338);
    // The numbers are written out instead of taken from kHelpButtonX and kHelpButtonY, so moving
    // the button by changing the constants fails here.
    EXPECT_EQ(help.y, 40);
    EXPECT_FALSE(Shown("Canvas/settingPanel"));
    EXPECT_EQ(SpriteName(kSwitch), "ui/start-guan");
}

// Without a stored edition every way into a module asks for the edition first, and goes nowhere.
TEST_F(StartUITest, WithoutAnEditionTheButtonsOpenOnlyTheEditionChoice) {
    struct Row {
        const char* button;
        FromSource source;
    };
    // Play and download pass Active through EnsureEditionReady, while the edition button opens the
    // choice directly with Main.
    const Row rows[] = {
        {"Canvas/startPlay", FromSource::Active},
        {"Canvas/download", FromSource::Active},
        {"Canvas/selectEarthButton", FromSource::Main},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        OpenStart();
        // The source is shared and outlives the scene. Resetting it keeps the value left by the
        // row before from satisfying the check: the second row expects Active, just as the first
        // did.
        SkuSelectionUI::source() = FromSource::None;
        Tap(row.button);
        StepFrames(1);
        EXPECT_NE(SceneManager::GetSceneByName(Constants::SCENE_SKU_SELECTION), nullptr);
        EXPECT_EQ(SkuSelectionUI::source(), row.source);
        // The overlay is loaded beside "Start", so "Start" must remain the active scene.
        EXPECT_EQ(SceneManager::GetActiveSceneName(), "Start");
        EXPECT_EQ(Transition(), nullptr);
        EXPECT_EQ(PlayerPrefs::GetString(Constants::LAST_SCENE_KEY), "");

        // Closing the overlay removes it and refreshes the edition button with the new choice.
        PlayerPrefs::SetString(Constants::EARTHTYPE, "HLQ");
        // Runs the callback that ShowSkuSelection stored. The edition is stored before this
        // because the callback reads the preference at the moment it runs.
        ASSERT_TRUE(SkuSelectionUI::OnClose());
        SkuSelectionUI::OnClose()();
        StepFrames(1);
        // The search includes inactive objects, so an overlay that was merely hidden would fail
        // here.
        EXPECT_EQ(FindObjectOfType<SkuSelectionUI>(true), nullptr);
        EXPECT_EQ(Find("Canvas/selectEarthButton/Text")->GetComponent<Text>()->text, "示范球");
        // The next row must begin without an edition again, or its button would pass the edition
        // check.
        PlayerPrefs::DeleteKey(Constants::EARTHTYPE);
    }
}

TEST_F(StartUITest, AnEditionWithoutItsTrackingDataOpensTheDataOverlayFirst) {
    PlayerPrefs::SetString(Constants::EARTHTYPE, "M7001AR");
    OpenStart();
    Tap("Canvas/startPlay");
    EXPECT_EQ(ARDataDownloaderUI::SKU(), "M7001AR");
    // Main, although Play hands Active to EnsureEditionReady: that argument is used for the
    // edition choice alone, and the data overlay is given Main in every case.
    EXPECT_EQ(ARDataDownloaderUI::Source(), FromSource::Main);
    // EnsureEditionReady passes no completion callback, so none may be left set from elsewhere.
    EXPECT_FALSE(ARDataDownloaderUI::OnUIComplete());
    EXPECT_EQ(Transition(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Start");
}

// A stored code the app refuses is no edition: Play asks for one rather than going on with it.
TEST_F(StartUITest, ARefusedStoredEditionCountsAsNoEdition) {
    // Each value spoils a valid code in its own way: a path before it, a question mark inside it,
    // a space inside it.
    for (const char* stored : {"../M7001AR", "M7001AR?x", "M7001 AR"}) {
        SCOPED_TRACE(stored);
        PlayerPrefs::SetString(Constants::EARTHTYPE, stored);
        OpenStart();
        Tap("Canvas/startPlay");
        StepFrames(1);
        EXPECT_NE(SceneManager::GetSceneByName(Constants::SCENE_SKU_SELECTION), nullptr);
        EXPECT_EQ(SkuSelectionUI::source(), FromSource::Active);
        // The refused code must not get as far as the data overlay, which would be opened for that
        // very code.
        EXPECT_EQ(SceneManager::GetSceneByName(Constants::SCENE_AR_DATA_DOWNLOADER), nullptr);
        EXPECT_EQ(Transition(), nullptr) << "no way into the download manager";
        EXPECT_EQ(SceneManager::GetActiveSceneName(), "Start");
    }
}

// Offline on the first run: the edition's data cannot come, and the back key leads back out, one
// overlay at a time, without quitting the app from under the overlay.
TEST_F(StartUITest, OfflineOnTheFirstRunTheBackKeyLeavesTheDataOverlayForTheEditionChoice) {
    // The fixture points the content server at a loopback port where nobody listens, so the
    // download fails without any network.
    OpenStart();
    Tap("Canvas/startPlay");
    Tap("SkuSelectionCanvas/MainPanel/PrimaryList/M7001AR");
    Tap("SkuSelectionCanvas/ConfirmDialog/Card/Ok");
    StepFrames(2);
    ASSERT_NE(SceneManager::GetSceneByName(Constants::SCENE_AR_DATA_DOWNLOADER), nullptr);
    Tap("ARDataDownloaderCanvas/HomePanel/OkToDownload");
    // The failure arrives some frames after the tap, so the test polls for the message. The object
    // is checked for null first because Find may be asked before it exists.
    ASSERT_TRUE(RunUntil([&] {
        GameObject* message = Find("ARDataDownloaderCanvas/HomePanel/Message");
        return message && message->GetComponent<Text>()->text == ARDataDownloaderUI::failedMessage;
    })) << "nothing listens at the content address";

    PressKey(KeyCode::Escape);
    StepFrames(2);
    EXPECT_EQ(SceneManager::GetSceneByName(Constants::SCENE_AR_DATA_DOWNLOADER), nullptr);
    EXPECT_NE(SceneManager::GetSceneByName(Constants::SCENE_SKU_SELECTION), nullptr)
        << "back where the user came from";
    // The same key quits the app when nothing is open on the start screen, so this shows that the
    // overlay took the press.
    EXPECT_FALSE(Application::isQuitting());
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Start");
    // Picking and confirming an edition must not store it while its data is missing; otherwise the
    // next start would take it as chosen.
    EXPECT_FALSE(PlayerPrefs::HasKey(Constants::EARTHTYPE));
}

// A download or unpack killed half-way leaves its staging behind; the next start clears it.
TEST_F(StartUITest, TheNextStartRemovesWhatAnUnpackKilledHalfWayLeft) {
    // The large payload, asked for as 1 << 20 = 1,048,576, makes each unpack last long enough to
    // be caught half-way.
    const std::vector<uint8_t> package = SamplePackage(1 << 20);
    const std::string packageFile = ARDataManager::GetPackageDownloadPath("M7001AR");
    std::ofstream(packageFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(package.data()), static_cast<std::streamsize>(package.size()));
    const std::string folder = ARDataManager::GetStorageFolder("M7001AR");

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child unpacks over and over, so there is soon an unfinished unpack to catch. It
        // never leaves this loop and so never runs the rest of the test; the parent has to end it.
        for (;;) UnPacker::UnpackFile(packageFile, folder);
    }
    // Killed once its staging folder holds the large file.
    auto staging = [&] {
        // rfind with position 0 matches only at the beginning of the name. The folder counts once
        // app.dat is in it, which means that writing is under way.
        for (const auto& e : fs::directory_iterator(dataDir))
            if (e.path().filename().string().rfind(".M7001AR.unpack-", 0) == 0 && e.is_directory() &&
                fs::exists(e.path() / "app.dat"))
                return true;
        return false;
    };
    // The deadline turns a staging folder that never appears into a failed assertion below instead
    // of an endless wait.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!staging() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // SIGKILL cannot be caught, so the child gets no chance to tidy up, just as in a crash.
    // waitpid then makes sure it is gone before the folder is looked at again.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // Checked once more because the child may have finished that round between the last look and
    // the kill; without leftovers the rest would prove nothing.
    ASSERT_TRUE(staging());

    // Loading the scene runs StartUI::Start, whose first step is the removal under test.
    OpenStart();
    for (const auto& e : fs::directory_iterator(dataDir))
        EXPECT_EQ(e.path().filename().string().find(".unpack-"), std::string::npos) << e.path();
}

// Where Play leads with a built-in edition, by the last scene entered.
TEST_F(StartUITest, PlayFollowsTheLastSceneKey) {
    struct Row {
        const char* lastScene;
        const char* downloaded;  // category flag stored, "" for none
        const char* screenId;    // scene the transition loads, "" for no transition
        const char* bundle;      // "" for a built-in scene
    };
    // Rows four and five share a key and differ only in the flag: "weather-Detail" is cut to
    // "weather", and Play enters the scene only when that category is stored as downloaded.
    // "a:b:c" has one colon too many, so no transition starts.
    const Row rows[] = {
        {"", "", "DownloadManager", ""},
        {"dinosaur", "", "DownloadManager", ""},
        {"dinosaur", "dinosaur", "dinosaur", ""},
        {"weather-Detail", "weather", "weather-Detail", ""},
        {"weather-Detail", "", "DownloadManager", ""},
        // A bundle scene is never checked by category: its bundle load fetches what is missing.
        {"countries-scene:Countries", "", "Countries", "countries-scene"},
        {"a:b:c", "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("last scene '") + row.lastScene + "'");
        // Clears the flags of earlier rows. If "weather" stayed from the fourth row, the fifth
        // would enter weather-Detail instead of the download manager.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString(Constants::EARTHTYPE, "HLQ");
        // An empty column leaves the key absent, as on a first run, instead of storing an empty
        // string.
        if (*row.lastScene) PlayerPrefs::SetString(Constants::LAST_SCENE_KEY, row.lastScene);
        if (*row.downloaded) PlayerPrefs::SetInt(row.downloaded, 1);
        OpenStart();
        Tap("Canvas/startPlay");

        // Read straight after the tap, while the transition is still there to be inspected.
        SMTransition* transition = Transition();
        EXPECT_EQ(SceneManager::GetSceneByName(Constants::SCENE_SKU_SELECTION), nullptr);
        if (!*row.screenId) {
            EXPECT_EQ(transition, nullptr);
            continue;
        }
        ASSERT_NE(transition, nullptr);
        EXPECT_EQ(transition->screenId, row.screenId);
        auto* ab = dynamic_cast<SMFadeTransitionAB*>(transition);
        // A bundle scene must use the bundle kind of transition and a built-in scene must not, so
        // the check fails in both directions.
        ASSERT_EQ(ab != nullptr, *row.bundle != 0);
        if (ab) {
            EXPECT_EQ(ab->assetBundleName, row.bundle);
        }
        // The target is already checked, so the scene need not load. Removing the transition at
        // once also keeps the next row from finding it.
        Object::DestroyImmediate(transition->gameObject());
    }
}

TEST_F(StartUITest, TheDownloadButtonOpensTheDownloadManagerWithAWayBack) {
    PlayerPrefs::SetString(Constants::EARTHTYPE, "HLQ");
    OpenStart();
    Tap("Canvas/download");
    ASSERT_NE(Transition(), nullptr);
    // The target is read before RunTransition, which steps until the transition object is gone.
    EXPECT_EQ(Transition()->screenId, "DownloadManager");
    EXPECT_EQ(SceneListManager::GetBackFor("DownloadManager"), "Start");
    ASSERT_TRUE(RunTransition());
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "DownloadManager");
}

// The edition button's icon comes from the built-in template "SKUIcons/{code}" when there is one.
TEST_F(StartUITest, TheEditionButtonShowsTheIconAndNameOfTheStoredEdition) {
    struct Row {
        const char* sku;
        const char* sprite;
        const char* name;
    };
    // Icon and name are looked up separately: M7001AR has an icon but no name in the table and
    // shows its code, while M7002AR has neither and gets the default icon as well.
    const Row rows[] = {
        {"HLQ", "ui/sku-icon-hlq", "示范球"},
        {"DQY", "ui/sku-icon-dqy", "经典地球仪"},
        {"DXQ", "ui/sku-icon-dxq", "地形地球仪"},
        {"XKQ", "ui/sku-icon-xkq", "星空地球仪"},
        {"YWQ", "ui/sku-icon-ywq", "英文地球仪"},
        {"M7001AR", "ui/sku-icon-m7001ar", "M7001AR"},
        {"M7002AR", "ui/start-sku-default", "M7002AR"},
        // A dataset name stored by an older version shows its edition's icon and name.
        {"Globe32", "ui/sku-icon-dqy", "经典地球仪"},
        // A code the table does not know is still an edition: the badge names it by its code.
        {"nosuch", "ui/start-sku-default", "nosuch"},
        {"", "ui/start-sku-default", "未知"},
        // A damaged value never reaches another template.
        {"../Prefabs/ValidateDialog", "ui/start-sku-default", "未知"},
    };
    OpenStart();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sku);
        PlayerPrefs::SetString(Constants::EARTHTYPE, row.sku);
        // Called directly, so one loaded screen serves all rows. Each row must therefore replace
        // the icon and text of the row before, including going back to the default.
        screen->UpdateSelectedEarthInfo();
        EXPECT_EQ(SpriteName("Canvas/selectEarthButton/Icon"), row.sprite);
        EXPECT_EQ(Find("Canvas/selectEarthButton/Text")->GetComponent<Text>()->text, row.name);
    }
    EXPECT_EQ(GameObject::Find("HLQ"), nullptr) << "the template built to read its icon is gone";
}

TEST_F(StartUITest, TheSettingsPanelOpensInTheAndroidLayoutAndCloses) {
    OpenStart();
    Tap("Canvas/setting");
    ASSERT_TRUE(Shown("Canvas/settingPanel"));
    EXPECT_TRUE(Shown(kPanel + "Panel/GotoAboutus"));
    EXPECT_TRUE(Shown(kPanel + "Panel/updateClick"));
    // The panel always opens in the Android layout, and that layout hides the restore button.
    EXPECT_FALSE(Shown(kPanel + "Panel/ResetClick"));
    Vector2 about = AnchoredPosition(kPanel + "Panel/GotoAboutus");
    EXPECT_EQ(about.x, -210);
    EXPECT_EQ(about.y, -200);

    Tap(kPanel + "Panel/close");
    EXPECT_FALSE(Shown("Canvas/settingPanel"));
}

// The switch flips at once, with no press animation, and shows the look of its new value.
TEST_F(StartUITest, ThePlayTimeSwitchFlipsTheLimit) {
    OpenStart();
    GlobalScript* global = GlobalScript::Instance();
    ASSERT_NE(global, nullptr);
    Tap("Canvas/setting");
    for (bool expected : {true, false, true}) {
        // Click and not Tap: without the half second that Tap adds, a change that waited for the
        // press animation would be missed here.
        Click(kSwitch);
        EXPECT_EQ(global->isAntiAddictionCountdown, expected);
        EXPECT_EQ(SpriteName(kSwitch), expected ? "ui/start-kai" : "ui/start-guan");
        EXPECT_EQ(Shown(kSwitch + "/kai"), expected);
        EXPECT_EQ(Shown(kSwitch + "/guan"), !expected);
    }
    // The look follows the limit when the panel opens again, whoever changed it meanwhile.
    Tap(kPanel + "Panel/close");
    // Writes the field directly, past the setter and the switch, so the old look stays until
    // OpenSetting calls UpdateToggle.
    global->isAntiAddictionCountdown = false;
    Tap("Canvas/setting");
    EXPECT_EQ(SpriteName(kSwitch), "ui/start-guan");
}

TEST_F(StartUITest, RestoringDefaultsSwitchesTheLimitOff) {
    OpenStart();
    GlobalScript* global = GlobalScript::Instance();
    Tap("Canvas/setting");
    Click(kSwitch);
    ASSERT_TRUE(global->isAntiAddictionCountdown);
    // No layout offers the restore button; show it as a layout of one's own would.
    Find(kPanel + "Panel/ResetClick")->SetActive(true);

    // Cancelling leaves the limit alone.
    Tap(kPanel + "Panel/ResetClick");
    EXPECT_TRUE(Shown(kPanel + "RestoreDefaultConfirmDialog"));
    // The panel's close button gives way to the dialog and must return on both ways out, cancel
    // and confirm.
    EXPECT_FALSE(Shown(kPanel + "Panel/close"));
    Tap(kPanel + "RestoreDefaultConfirmDialog/Panel/dialogClose");
    EXPECT_FALSE(Shown(kPanel + "RestoreDefaultConfirmDialog"));
    EXPECT_TRUE(Shown(kPanel + "Panel/close"));
    EXPECT_TRUE(global->isAntiAddictionCountdown);

    // The restore button is still there because cancelling applies no layout; confirming does,
    // which hides it.
    Tap(kPanel + "Panel/ResetClick");
    Tap(kPanel + "RestoreDefaultConfirmDialog/Panel/OKToRestore");
    EXPECT_FALSE(global->isAntiAddictionCountdown);
    EXPECT_EQ(SpriteName(kSwitch), "ui/start-guan");
    EXPECT_FALSE(Shown(kPanel + "RestoreDefaultConfirmDialog"));
    EXPECT_TRUE(Shown(kPanel + "Panel/close"));
    EXPECT_FALSE(Shown(kPanel + "Panel/ResetClick")) << "the Android layout is applied again";
}

TEST_F(StartUITest, SettingsLeadToTheAboutScreenAndTheVersionCheck) {
    OpenStart();
    Tap("Canvas/setting");
    // Nobody answers on the version port: the check ends with the error look.
    Tap(kPanel + "Panel/updateClick");
    // The check runs across frames, so its end is awaited before the result panel is looked at.
    ASSERT_TRUE(RunUntil([&] { return !screen->versionupdate->isChecking(); }));
    StepFrames(1);
    EXPECT_TRUE(Shown(kPanel + "VersionUpdate"));
    EXPECT_TRUE(Shown(kPanel + "VersionUpdate/Panel/error_image"));
    Tap(kPanel + "VersionUpdate/Panel/btn_ok");
    EXPECT_FALSE(Shown(kPanel + "VersionUpdate"));

    Tap(kPanel + "Panel/GotoAboutus");
    ASSERT_NE(Transition(), nullptr);
    EXPECT_EQ(Transition()->screenId, "AboutUS");
    ASSERT_TRUE(RunTransition());
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "AboutUS");
    EXPECT_EQ(PlayerPrefs::GetString(Constants::LAST_SCENE_KEY), "") << "the about screen is never recorded";
}

// The calm tune starts with the screen and a tap answers with the tap sound at once, before the
// press animation; with the sound switched off neither plays.
TEST_F(StartUITest, TuneAndTapSoundFollowTheSoundSwitch) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "sound on" : "sound off");
        // Stored before the screen is opened, so that the setting is already there when the tune
        // would start.
        PlayerPrefs::SetString(GlobalScript::AUDIO_ENABLED_KEY, on ? "1" : "0");
        // Ends what the first pass left playing, which would otherwise count against the pass with
        // the sound off.
        AudioManager::StopAllSound();
        OpenStart();
        AudioController* audio = AudioController::Instance();
        ASSERT_NE(audio, nullptr);
        AudioSource* tune = audio->BGMAudioSource.Get();
        EXPECT_EQ(tune && tune->isPlaying(), on);
        if (on) {
            ASSERT_TRUE(tune && tune->clip) << "the build makes resources/Audio/calm-tune.wav";
            EXPECT_EQ(tune->clip->name, "Audio/calm-tune");
            EXPECT_TRUE(tune->loop);
            EXPECT_LT(tune->volume, 0.5f) << "it plays under the interface sounds";
        }

        // One frame after a plain Click is too early for the press animation to end, so a sound
        // tied to the handler would not be playing yet.
        Click("Canvas/setting");
        StepFrames(1);
        auto tap = audio->AudiosPool.find("Voice/music/click");
        // Being in the pool is not enough: the source may be left from the first pass, so it has
        // to be playing.
        EXPECT_EQ(tap != audio->AudiosPool.end() && tap->second && tap->second->isPlaying(), on);
    }
}

// The start screen's decorations are alive over a minute, yet every change stays slow.
TEST_F(StartUITest, DecorationsMoveCalmly) {
    OpenStart();
    struct Pose {
        Vector2 at;
        float angle = 0, alpha = 1;
    };
    auto poseOf = [](GameObject* go) {
        Image* image = go->GetComponent<Image>();
        // A decoration without an Image counts as fully opaque, so it can neither fade too fast
        // nor pass for twinkling.
        return Pose{dynamic_cast<RectTransform*>(go->transform())->anchoredPosition,
                    go->transform()->localEulerAngles().z, image ? image->color.a : 1};
    };
    struct Track {
        Ref<GameObject> go;
        Pose last;
        // The highest speeds per second, the lowest alpha seen and the total turn, gathered over
        // the whole minute.
        float fastest = 0, fastestTurn = 0, fastestFade = 0, lowAlpha = 1, turned = 0;
    };
    std::vector<Track> tracks;
    for (GentleMotion* m : FindObjectsOfType<GentleMotion>())
        tracks.push_back({Ref<GameObject>(m->gameObject()), poseOf(m->gameObject())});
    // Three kinds of motion are asked for at the end, so fewer than three decorations is taken as
    // a broken scene.
    ASSERT_GE(tracks.size(), 3u);

    const float dt = 1.0f / 30;
    // 60 * 30 = 1800 steps of 1/30 s make one minute.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        StepSeconds(dt);
        for (Track& t : tracks) {
            Pose now = poseOf(t.go.Get());
            // remainder gives the shorter way round: from 359 to 1 degree the difference is -358,
            // which becomes 2, so passing zero does not look like a jump.
            float turn = std::abs(std::remainder(now.angle - t.last.angle, 360.0f));
            // Dividing by dt gives a speed per second: one pixel in a single step is already 30,
            // the limit checked below.
            t.fastest = std::max(t.fastest, std::hypot(now.at.x - t.last.at.x, now.at.y - t.last.at.y) / dt);
            t.fastestTurn = std::max(t.fastestTurn, turn / dt);
            t.fastestFade = std::max(t.fastestFade, std::abs(now.alpha - t.last.alpha) / dt);
            t.lowAlpha = std::min(t.lowAlpha, now.alpha);
            // Adds up the size of each turn, so swinging back and forth counts as well as spinning
            // one way.
            t.turned += turn;
            t.last = now;
        }
    }
    bool drifted = false, twinkled = false, turned = false;
    for (const Track& t : tracks) {
        SCOPED_TRACE(t.go->name);
        EXPECT_LE(t.fastest, 30.0f) << "UI pixels a second";
        // The small margin allows for rounding in the angles at full spin.
        EXPECT_LE(t.fastestTurn, GentleMotion::kMaxSpin + 0.1f) << "degrees a second";
        EXPECT_LE(t.fastestFade, 1.0f) << "alpha a second: no flashing";
        // One decoration of each kind is enough. Turning counts from 60 degrees in the minute, an
        // average of one degree a second.
        drifted |= t.fastest > 1;
        twinkled |= t.lowAlpha < 0.8f;
        turned |= t.turned > 60;
    }
    EXPECT_TRUE(drifted);
    EXPECT_TRUE(twinkled);
    EXPECT_TRUE(turned);
}

}  // namespace
