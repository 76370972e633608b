// Bundle scene keys go through the asset bundle manager: a served bundle's scene replaces the
// screen behind the cover, and a bundle that fails leaves the old screen in place.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/NavigationFixture.h"
#include "app/SMFadeTransitionAB.h"
#include "app/SceneListManager.h"
#include "content/ServedContentTree.h"
#include "content/bundles/AssetBundleLoadManifestOperation.h"
#include "content/bundles/AssetBundleManager.h"
#include "platform/bundle/AssetBundleManifest.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/Hash128.h"
#include "testing/LoopbackHttpServer.h"

using namespace AssetBundles;
namespace fs = std::filesystem;

// Serves three real bundles from a local content tree and starts every test on the scene "Old", so
// a test can tell whether the swap took place.
class NavigationBundleScenesTest : public NavigationFixture, protected ServedContentTree {
protected:
    void SetUp() override {
        NavigationFixture::SetUp();
        AssetBundleManager::set_logMode(LogMode::JustErrors);

        WriteBundle("common", "");
        WriteBundle("fonts", "");
        WriteBundle("countries-scene", R"({ "scene": "Countries", "objects": [ { "name": "Flag" } ] })");
        // "gone-scene" is listed here but no bundle is written for it, so the manifest knows the
        // name while its download fails.
        WriteManifest({{"common"}, {"fonts"}, {"countries-scene"}, {"gone-scene"}});
        AssetBundleManager::SetSourceAssetBundleURL(Base());
        auto operation = AssetBundleManager::Initialize();
        ASSERT_TRUE(RunUntil([&] { return operation->IsDone(); }));
        LoadScene("Old");
    }

    // An empty `scene` gives a bundle with just its text asset. The scene asset has the fixed path
    // scenes/Countries.json whatever the bundle's name, so another scene name would need a change
    // here.
    void WriteBundle(const std::string& name, const std::string& scene) {
        BundleWriter writer(name);
        writer.AddAsset("Text_" + name + ".txt", BundleAssetKind::Text, "text of " + name);
        if (!scene.empty()) writer.AddAsset("scenes/Countries.json", BundleAssetKind::Scene, scene);
        std::string error;
        ASSERT_TRUE(writer.Write(platformDir + "/" + name, error)) << error;
    }
};

TEST_F(NavigationBundleScenesTest, BundleSceneKeyLoadsTheSceneBehindTheCover) {
    // Stays -1 when the scene never loads or no fade transition is running at that moment, which
    // makes the final alpha check fail.
    float alphaAtSwap = -1;
    SceneManager::OnSceneLoaded([&](Scene& scene, LoadSceneMode) {
        if (scene.name() != "Countries") return;
        if (auto* fade = dynamic_cast<SMFadeTransitionAB*>(Transition())) alphaAtSwap = fade->load->color.a;
    });

    SceneListManager::SceneTo("countries-scene", "Countries");
    Ref<SMTransition> transition = Transition();
    ASSERT_TRUE(transition);
    // The reference turns false once the transition object is gone, which marks the end of the
    // whole fade, not just of the load.
    ASSERT_TRUE(RunUntil([&] { return !transition; }));

    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Countries");
    EXPECT_NE(GameObject::Find("Flag"), nullptr);
    EXPECT_EQ(GameObject::Find("OldCanvas"), nullptr);
    // Alpha 1 means the cover was fully opaque at the swap, so the player never sees the scenes
    // change.
    EXPECT_FLOAT_EQ(alphaAtSwap, 1.0f);
}

// The transition has to end although the load fails; otherwise the cover would stay over the old
// scene and the wait below would not succeed.
TEST_F(NavigationBundleScenesTest, FailedBundleUncoversTheOldScene) {
    SceneListManager::SceneTo("gone-scene", "Gone");
    Ref<SMTransition> transition = Transition();
    ASSERT_TRUE(transition);
    ASSERT_TRUE(RunUntil([&] { return !transition; }));

    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Old");
    EXPECT_NE(GameObject::Find("OldCanvas"), nullptr);
    EXPECT_NE(AssetBundleManager::GetLastErrors("gone-scene"), "");
}
