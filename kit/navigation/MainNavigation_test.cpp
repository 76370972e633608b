// The module navigation bar over real module scenes: scene bundles served on loopback and loaded by
// the asset bundle manager, the module downloader's flags and cache on the test's data folder, the
// built-in bar template and the built-in download manager screen.
#include "kit/navigation/MainNavigation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Constants.h"
#include "app/NavigationFixture.h"
#include "app/SMFadeTransitionAB.h"
#include "app/SceneListManager.h"
#include "app/ServiceSettings.h"
#include "content/ServedContentTree.h"
#include "content/bundles/AssetBundleManager.h"
#include "content/cache/ABCache.h"
#include "content/downloads/ModuleDownloader.h"
#include "content/screens/DownloadManagerUI.h"
#include "kit/navigation/NaviModule.h"
#include "platform/core/RectTransform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/resources/Resources.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"

using namespace AssetBundles;
using State = NaviModule::NaviModuleState;
namespace fs = std::filesystem;

namespace {

// Ends in a slash so that an icon's name can be appended directly.
const char* kIcons = "MainNavigation/MainNavigation/Scroll/Viewport/Content/";
const char* kHandle = "MainNavigation/MainNavigation/Handle";

// A module screen as the demo content makes it: a canvas and the object that brings up the bar.
std::string ModuleScene(const std::string& name) {
    // The name goes in twice, so "State" gives the scene State with a canvas called StateCanvas.
    // The raw string is closed and reopened around each insertion.
    return R"({ "scene": ")" + name + R"(", "objects": [
        { "name": "Navigation", "components": [ { "type": "MainNavigationInit" } ] },
        { "name": ")" +
           name + R"(Canvas", "layer": 5, "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
          "components": [ { "type": "Canvas" } ] } ] })";
}

}  // namespace

class MainNavigationTest : public NavigationFixture, protected ServedContentTree {
protected:
    void SetUp() override {
        NavigationFixture::SetUp();
        // The real download manager screen, with its back button.
        source->scenes.erase(Constants::SCENE_DOWNLOAD_MANAGER);
        AssetBundleManager::set_logMode(LogMode::JustErrors);

        // These two bundles carry no scene; they are served beside the two scene bundles. The
        // manifest and the hash list below must name the same four.
        WriteSceneBundle("common", "", "");
        WriteSceneBundle("fonts", "", "");
        WriteSceneBundle("state-scene", "State", ModuleScene("State"));
        WriteSceneBundle("dinosaur-scene", "Dinosaur", ModuleScene("Dinosaur"));
        WriteManifest({{"common"}, {"fonts"}, {"state-scene"}, {"dinosaur-scene"}});
        WriteHashList({"common", "fonts", "state-scene", "dinosaur-scene"});
        // The stream is a temporary, so the file is closed at the end of this statement and its
        // content is complete when Reload reads it.
        std::ofstream(dataDir + "/globe.conf") << "content-url = " << Base() << "\n";
        ServiceSettings::Current().Reload();

        // The downloader is created after the settings point to the loopback server, so it starts
        // out with that address.
        LoadScene("Start");
        GameObject::Create("ModuleDownloader")->AddComponent<ModuleDownloader>();
        StepFrames(1);
        downloader = ModuleDownloader::Instance();
        ASSERT_NE(downloader, nullptr);
        // The server has no module list bundle: the built-in list, which names every category.
        ASSERT_TRUE(RunUntil([&] { return downloader->manifest != nullptr; }));
        // These flags make the two served modules count as downloaded. Categories without a flag,
        // such as aerospace, stay undownloaded.
        PlayerPrefs::SetInt("state", 1);
        PlayerPrefs::SetInt("dinosaur", 1);
    }

    // An empty scene name leaves out the scene asset. The text asset is written in either case, so
    // no bundle is empty.
    void WriteSceneBundle(const std::string& name, const std::string& scene, const std::string& document) {
        BundleWriter writer(name);
        writer.AddAsset("Text_" + name + ".txt", BundleAssetKind::Text, "text of " + name);
        if (!scene.empty()) writer.AddAsset("scenes/" + scene + ".json", BundleAssetKind::Scene, document);
        std::string error;
        ASSERT_TRUE(writer.Write(platformDir + "/" + name, error)) << error;
    }

    // Runs the transition that is under way (or about to start, after a button's press animation)
    // to its end, then the new screen's first frames.
    void FinishTransition() {
        // The first wait covers a transition that has not begun yet; without it the second wait
        // could end at once on a null reference. A failed assertion here leaves this helper, not
        // the calling test.
        ASSERT_TRUE(RunUntil([] { return Transition() != nullptr; }, 2));
        // The Ref turns null when the transition object is destroyed, and that is the sign that it
        // has ended.
        Ref<SMTransition> transition = Transition();
        ASSERT_TRUE(RunUntil([&] { return !transition; }));
        StepFrames(3);
    }
    // Goes through SceneTo like a real screen change. The scene name is checked at the end because
    // a finished transition alone does not prove that the right scene loaded.
    void EnterModule(const std::string& bundle, const std::string& scene) {
        SceneListManager::SceneTo(bundle, scene);
        FinishTransition();
        ASSERT_EQ(SceneManager::GetActiveSceneName(), scene);
    }

    // Gives null when there is no bar or no such icon.
    NaviModule* Icon(const std::string& category) {
        GameObject* go = Find(kIcons + ("Module_" + category));
        return go ? go->GetComponent<NaviModule>() : nullptr;
    }
    static bool MarkShown(NaviModule* icon) { return icon->downloadIcon->gameObject()->activeSelf(); }
    static Color IconColor(NaviModule* icon) { return icon->image->color; }
    static float ScreenY(Transform* t) { return t->position().y; }

    ModuleDownloader* downloader = nullptr;
};

TEST_F(MainNavigationTest, EnteringAModuleSelectsAndCentresItsIconAndGreysThePreviousOne) {
    EnterModule("dinosaur-scene", "Dinosaur");
    MainNavigation* bar = MainNavigation::Instance();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->gameObject()->name, "MainNavigation");
    EXPECT_EQ(bar->naviModules.size(), 22u) << "one icon per module of the download manager";
    ASSERT_NE(Icon("dinosaur"), nullptr);
    EXPECT_EQ(NaviModule::SelectedInstance(), Icon("dinosaur"));
    // Taken while another module is selected, so the later comparison can show that the State icon
    // really had to move to reach the centre.
    float centreBefore = ScreenY(Icon("state")->transform());

    EnterModule("state-scene", "State");
    EXPECT_EQ(MainNavigation::Instance(), bar) << "the bar survives the scene load";
    EXPECT_EQ(FindObjectsOfType<MainNavigation>(true).size(), 1u);

    NaviModule* state = Icon("state");
    EXPECT_EQ(state->currentState, State::Selected);
    EXPECT_EQ(NaviModule::SelectedInstance(), state);
    EXPECT_EQ(IconColor(state), Color::white());
    EXPECT_FALSE(MarkShown(state));
    // The outline stays hidden even for the selected icon, since ShowLook turns it off in each
    // state.
    EXPECT_FALSE(state->selecedOutline->gameObject()->activeSelf());
    // Selecting an icon moves it to the end of its siblings, hence the last index.
    EXPECT_EQ(state->transform()->GetSiblingIndex(), state->transform()->parent()->childCount() - 1);

    auto* scroll = Find("MainNavigation/MainNavigation/Scroll/Viewport");
    ASSERT_NE(scroll, nullptr);
    EXPECT_NE(centreBefore, ScreenY(scroll->transform())) << "the icon was not centred to begin with";
    // Half a unit leaves room for rounding in the layout and the scroll offset.
    EXPECT_NEAR(ScreenY(state->transform()), ScreenY(scroll->transform()), 0.5f);

    NaviModule* dinosaur = Icon("dinosaur");
    EXPECT_EQ(dinosaur->currentState, State::DownloadButDontSelected);
    EXPECT_EQ(IconColor(dinosaur), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FALSE(MarkShown(dinosaur));
    // Not downloaded, and the built-in module that needs no download.
    EXPECT_EQ(Icon("aerospace")->currentState, State::NotDownload);
    EXPECT_TRUE(MarkShown(Icon("aerospace")));
    // An icon whose scene is not in a bundle takes this state without any question to the
    // downloader.
    EXPECT_EQ(Icon("ourplanet")->currentState, State::DownloadButDontSelected);
}

TEST_F(MainNavigationTest, ADeletedCategoryShowsTheDownloadMarkAfterTheNextScreenChange) {
    // State is entered first so that its bundle lands in the cache. Dinosaur follows because an
    // icon of the active scene would be Selected whatever its download flag says.
    EnterModule("state-scene", "State");
    EnterModule("dinosaur-scene", "Dinosaur");
    std::string cached = ABCache::GetAssetBundleLocalPath(AssetBundleManager::GetKey("state-scene"));
    ASSERT_TRUE(fs::exists(cached));
    EXPECT_FALSE(MarkShown(Icon("state")));

    // The cached file goes at once, but the icon still shows the state from its last CheckState.
    downloader->Remove("state");
    EXPECT_FALSE(fs::exists(cached));
    StepFrames(5);
    EXPECT_FALSE(MarkShown(Icon("state"))) << "icons refresh when a module screen starts";

    // Entering the same module again is enough: the new screen's MainNavigationInit reaches
    // CheckState on the existing bar.
    EnterModule("dinosaur-scene", "Dinosaur");
    EXPECT_EQ(Icon("state")->currentState, State::NotDownload);
    EXPECT_TRUE(MarkShown(Icon("state")));
    EXPECT_EQ(Icon("dinosaur")->currentState, State::Selected);
}

TEST_F(MainNavigationTest, ANotDownloadedIconOpensTheDownloadManagerWhoseBackButtonReturnsToTheModule) {
    // The screen's one-time hint would cover its back button.
    PlayerPrefs::SetInt(DownloadManagerUI::LONG_PRESS_HINT_KEY, 1);
    EnterModule("state-scene", "State");
    // The next icon below the centred one is on screen.
    Click(kIcons + std::string("Module_buildings/Icon"));
    // The key joins the bundle and scene of the module being left, not of the icon that was
    // clicked. Both records are checked before the transition has finished.
    EXPECT_EQ(PlayerPrefs::GetString(Constants::LAST_SCENE_KEY), "state-scene:State");
    EXPECT_EQ(SceneListManager::GetBackFor(Constants::SCENE_DOWNLOAD_MANAGER), "state-scene:State");
    FinishTransition();
    ASSERT_EQ(SceneManager::GetActiveSceneName(), Constants::SCENE_DOWNLOAD_MANAGER);
    // No icon belongs to the download manager's scene, and CheckState sets the selection on a
    // match without clearing it otherwise.
    EXPECT_EQ(NaviModule::SelectedInstance(), Icon("state")) << "kept after leaving the modules";

    // The back button follows the entry recorded above, so the bundle scene is entered again and
    // its icon is selected anew.
    Click("Canvas/Header/Back");
    FinishTransition();
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "State");
    EXPECT_EQ(Icon("state")->currentState, State::Selected);
}

TEST_F(MainNavigationTest, TwoQuickHandleTouchesStartOneSlide) {
    EnterModule("state-scene", "State");
    MainNavigation* bar = MainNavigation::Instance();
    ASSERT_NE(bar, nullptr);
    auto* handleImage = Find(kHandle)->GetComponent<Image>();
    // An open bar shows the picture for collapsing. OnAwake does not set it, so it comes from the
    // template.
    EXPECT_EQ(handleImage->sprite, bar->collapseSprite);

    // The second pass starts from the collapsed bar that the first one leaves behind, so the order
    // matters.
    for (bool collapsing : {true, false}) {
        SCOPED_TRACE(collapsing ? "collapse" : "expand");
        Click(kHandle);
        EXPECT_TRUE(bar->isBusy);
        // The picture changes when the slide starts, while isOpen waits for its end.
        EXPECT_EQ(handleImage->sprite, collapsing ? bar->showSprite : bar->collapseSprite);
        Click(kHandle);
        // A second tween on the panel would mean that the touch got past isBusy.
        EXPECT_EQ(Tweens::TweensOf(bar->child.Get()).size(), 1u);
        // The default slide takes 0.282 seconds, so 0.382 covers it with some frames to spare.
        StepSeconds(bar->animationDuration + 0.1);
        EXPECT_FALSE(bar->isBusy);
        EXPECT_EQ(bar->isOpen, !collapsing) << "the second touch was not kept for later";
        EXPECT_EQ(bar->child->anchoredPosition, Vector2(collapsing ? bar->hideMarign : 0, 0));
        EXPECT_TRUE(Tweens::TweensOf(bar->child.Get()).empty());
    }

    // At once, also in the middle of a slide, which then leaves it alone.
    Click(kHandle);
    // The touch above began a collapse. Waiting longer than a full slide afterwards shows that the
    // stopped tween no longer moves the panel or changes the flags.
    bar->SetCollapsedDirectly(false);
    StepSeconds(bar->animationDuration + 0.1);
    EXPECT_TRUE(bar->isOpen);
    EXPECT_FALSE(bar->isBusy);
    EXPECT_EQ(bar->child->anchoredPosition, Vector2(0, 0));
    EXPECT_EQ(handleImage->sprite, bar->collapseSprite);
    // No frame is stepped before the checks, because the position, flag and picture must all
    // change within the call.
    bar->SetCollapsedDirectly(true);
    EXPECT_FALSE(bar->isOpen);
    EXPECT_EQ(bar->child->anchoredPosition, Vector2(bar->hideMarign, 0));
    EXPECT_EQ(handleImage->sprite, bar->showSprite);
}

TEST_F(MainNavigationTest, WithoutASelectedModuleANotDownloadedIconEntersItsSceneDirectly) {
    // No icon carries this scene name, so nothing becomes selected. The bar is brought up by hand,
    // and the two frames let the icons start, which sets their states and binds their clicks.
    LoadScene("Old");
    MainNavigation::InitIfNotExist();
    StepFrames(2);
    ASSERT_EQ(NaviModule::SelectedInstance(), nullptr);
    ASSERT_EQ(Icon("aerospace")->currentState, State::NotDownload);

    Click(kIcons + std::string("Module_aerospace/Icon"));
    // A scene from a bundle travels with this transition type, which also carries the bundle name;
    // for another type the cast gives null.
    auto* transition = dynamic_cast<SMFadeTransitionAB*>(Transition());
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->assetBundleName, "aerospace-scene");
    EXPECT_EQ(transition->screenId, "Aerospace");
    // OnClick returned after starting the scene, so no way back from the download manager was
    // recorded.
    EXPECT_FALSE(SceneListManager::GetBackFor(Constants::SCENE_DOWNLOAD_MANAGER));
    // Removed at once so that the transition found after the next click can be no other than the
    // new one.
    Object::DestroyImmediate(transition->gameObject());

    // A built-in module goes by its scene name.
    Icon("ourplanet")->OnClick();
    ASSERT_NE(Transition(), nullptr);
    // Without a bundle the plain transition is used, and its screen id is the scene name alone.
    EXPECT_EQ(dynamic_cast<SMFadeTransitionAB*>(Transition()), nullptr);
    EXPECT_EQ(Transition()->screenId, "OurPlanet");
}

TEST_F(MainNavigationTest, AMissingTemplateMakesNoBarAndTheRunNeverMakesOne) {
    LoadScene("Old");
    // An empty folder stands for a build that has no template.
    TempDir empty;
    std::string resources = engine->Config().resourcesPath;
    engine->MutableConfig().resourcesPath = empty.path;
    // Drops unused assets loaded earlier, so the template cannot be answered from memory.
    Resources::UnloadUnusedAssets();
    MainNavigation::InitIfNotExist();
    StepFrames(2);
    // The flag reports the attempt, not its success: it is set although no bar exists.
    EXPECT_TRUE(MainNavigation::Inited());
    EXPECT_EQ(MainNavigation::Instance(), nullptr);

    // The template can be found again from here on, so the flag alone keeps the module screen from
    // making a bar.
    engine->MutableConfig().resourcesPath = resources;
    EnterModule("state-scene", "State");
    EXPECT_EQ(MainNavigation::Instance(), nullptr);
    EXPECT_EQ(Find("MainNavigation"), nullptr);
}
