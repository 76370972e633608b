// A model shown the way a gallery module shows it: the .glb of a models bundle that the content
// server serves, fetched through the asset bundle manager into the cache and built under the view.
#include <gtest/gtest.h>

#include "content/ServedContentTree.h"
#include "content/bundles/AssetBundleLoadManifestOperation.h"
#include "content/bundles/AssetBundleManager.h"
#include "content/config/ModelLoader.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/SpriteRenderer.h"
#include "platform/model/ModelRoot.h"
#include "platform/model/ModelTestFiles.h"
#include "platform/resources/ResourceFolderFixture.h"

using namespace AssetBundles;

// Packs a whole and a cut-off model into one bundle, serves it from the fixture's content tree and
// loads both by id under a view. Control runs from the bundle writer through the manifest and the
// manager's initialization to the loader, whose callbacks fill one list that the checks then read.
// The whole model must come back as a built hierarchy, the cut-off one as a sprite.
class ServedModelTest : public EngineFixture, protected ServedContentTree {};

TEST_F(ServedModelTest, TheServedModelIsBuiltAndARefusedOneLeavesItsPicture) {
    const std::string glb = model_test::TwoNodeModel(SolidPng(4, 4)).Write();
    BundleWriter writer("dinosaur-models");
    writer.AddAsset("t_rex.glb", BundleAssetKind::Mesh, glb);
    // Dropping the last 100 bytes leaves a file that cannot be built. The picture added next
    // shares its base name, raptor, and is what should be shown instead.
    writer.AddAsset("raptor.glb", BundleAssetKind::Mesh, glb.substr(0, glb.size() - 100));
    writer.AddAsset("raptor.png", BundleAssetKind::Texture, SolidPng(8, 8));
    std::string error;
    ASSERT_TRUE(writer.Write(platformDir + "/dinosaur-models", error)) << error;
    WriteManifest({{"dinosaur-models"}});
    AssetBundleManager::set_logMode(LogMode::JustErrors);
    AssetBundleManager::SetSourceAssetBundleURL(Base());
    auto operation = AssetBundleManager::Initialize();
    ASSERT_TRUE(RunUntil([&] { return operation->IsDone(); }));

    GameObject* view = GameObject::Create("ViewTarget");
    auto* loader = view->AddComponent<ModelLoader>();
    std::vector<GameObject*> shown;
    // Both loads are requested without waiting for the first, so the two can share the bundle's
    // single download counted at the end.
    loader->DynamicLoadModelInAssetBundleById("dinosaur-models", "dino_t_rex",
                                              [&](GameObject* go) { shown.push_back(go); });
    loader->DynamicLoadModelInAssetBundleById("dinosaur-models", "dino_raptor",
                                              [&](GameObject* go) { shown.push_back(go); });
    ASSERT_TRUE(RunUntil([&] { return shown.size() == 2; }));

    // The callbacks may come in either order, so the objects are told apart by name.
    GameObject* rex = shown[0]->name == "dino_t_rex" ? shown[0] : shown[1];
    GameObject* raptor = rex == shown[0] ? shown[1] : shown[0];
    ASSERT_TRUE(rex->GetComponent<ModelRoot>());
    // The asset is the id without its "dino_" prefix: "dino_t_rex" gives "t_rex".
    EXPECT_EQ(rex->GetComponent<ModelRoot>()->asset, "t_rex");
    EXPECT_EQ(rex->transform()->parent(), view->transform());
    EXPECT_TRUE(rex->transform()->Find("Body/Head"));
    EXPECT_EQ(raptor->name, "dino_raptor");
    EXPECT_FALSE(raptor->GetComponent<ModelRoot>());
    EXPECT_TRUE(raptor->GetComponent<SpriteRenderer>());
    EXPECT_EQ(server.FileRequestCount("QKAR/Android/dinosaur-models"), 1) << "one download serves both";
}
