/*
 * Checks how model ids are split and what a ModelLoader puts under its object. The scene tests
 * write small model files into the built-in resource folder, start loads on one target object and
 * step frames until the asynchronous work can have finished. They then inspect the objects handed
 * to the callback, the children of the target and the log. The last test reads a bundle file
 * directly, kind by kind, without going through the loader.
 */
#include "content/config/ModelLoader.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/SpriteRenderer.h"
#include "platform/core/render/TextMesh.h"
#include "platform/model/ModelAsset.h"
#include "platform/model/ModelRoot.h"
#include "platform/model/ModelTestFiles.h"
#include "platform/resources/ResourceFolderFixture.h"
#include "platform/scenario/ScenarioRunner.h"

TEST(ModelLoader, IdsSplitAtTheFirstSeparator) {
    // Empty parts are skipped when the id is split: "_dino_rex" and "dino__rex" both give "rex".
    // Once the prefix is found the rest stays as written, so "a_b_" gives "b_" with its last
    // separator. An id left with a single part gives an empty name.
    const std::pair<const char*, const char*> rows[] = {
        {"dino_trex", "trex"},
        {"dino_t_rex", "t_rex"},
        {"dino__rex", "rex"},
        {"_dino_rex", "rex"},
        {"dino", ""},
        {"dino_", ""},
        {"_dino", ""},
        {"_", ""},
        {"", ""},
        {"a_b_", "b_"},
    };
    for (auto& [id, name] : rows) EXPECT_EQ(ModelLoader::TemplateNameOf(id), name) << id;
}

// Gives each scene test one object document, a target and a loader on that target. The base SetUp
// has to run first, as the later steps write files and create objects.
class ModelLoaderScene : public ResourceFolderFixture {
protected:
    void SetUp() override {
        ResourceFolderFixture::SetUp();
        // The object is called "TRex" while its model id is "dino_t_rex", so a check of the name
        // shows whether the loader renamed it. The "Jaw" child lets a test see that the hierarchy
        // below the root came along.
        Write(
            "Models/dino_t_rex/1/t_rex.json",
            R"({"objects": [{"name": "TRex", "transform": {"position": [1, 2, 3]}, "children": [{"name": "Jaw"}]}]})");
        target = GameObject::Create("ViewTarget");
        // The offset tells local from world placement. The document puts the model at (1, 2, 3);
        // if its world position were kept when it is parented here, its local x would become 1 -
        // 10 = -9.
        target->transform()->set_position({10, 0, 0});
        loader = target->AddComponent<ModelLoader>();
    }
    GameObject* target = nullptr;
    ModelLoader* loader = nullptr;
};

TEST_F(ModelLoaderScene, BuiltInModelIsPlacedUnderTheLoaderAndDestroyed) {
    std::vector<GameObject*> loaded;
    // Of these three requests only the first may call back: "dino" has no template part, and
    // "dino_missing" is well formed but has no file.
    loader->DynamicLoadModelById("dino_t_rex", [&](GameObject* go) { loaded.push_back(go); });
    loader->DynamicLoadModelById("dino", [&](GameObject* go) { loaded.push_back(go); });
    loader->DynamicLoadModelById("dino_missing", [&](GameObject* go) { loaded.push_back(go); });
    StepFrames(3);
    ASSERT_EQ(loaded.size(), 1u);
    GameObject* model = loaded[0];
    EXPECT_EQ(model->name, "dino_t_rex");
    EXPECT_EQ(model->transform()->parent(), target->transform());
    EXPECT_EQ(model->transform()->localPosition(), Vector3(1, 2, 3)) << "local placement kept";
    EXPECT_EQ(model->transform()->childCount(), 1);

    // A load without a callback still places its model. It also adds to what is there instead of
    // replacing it, so the target then holds two children until DestroyModel is called.
    loader->DynamicLoadModelById("dino_t_rex", nullptr);
    StepFrames(2);
    EXPECT_EQ(target->transform()->childCount(), 2);
    loader->DestroyModel();
    // The children are counted a frame after DestroyModel, so the test does not require them to be
    // gone as soon as the call returns.
    StepFrames(1);
    EXPECT_EQ(target->transform()->childCount(), 0);
}

TEST_F(ModelLoaderScene, LoadAsyncAnswersNullForNothing) {
    int calls = 0;
    // Starts as false, so it can only turn true when the callback ran and was given a null asset.
    bool null = false;
    loader->LoadAsync("Models/none", [&](std::shared_ptr<Asset> a) {
        ++calls;
        null = !a;
    });
    StepFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(null);
}

TEST_F(ModelLoaderScene, BundleModelThatDoesNotArriveCreatesNothing) {
    int calls = 0;
    loader->DynamicLoadModelInAssetBundleById("nosuch-models", "dino_t_rex", [&](GameObject*) { ++calls; });
    // No bundle of that name is set up here. The 20 frames leave room for a late callback or child
    // to show up before both are checked to be absent.
    StepFrames(20);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(target->transform()->childCount(), 0);
}

// Model files: a .glb loads as the model; a refused one leaves a stand-in (the picture of the same
// name, else the caption) so that the view still shows something, and says why in the log.
class ModelFileLoader : public ModelLoaderScene {
protected:
    // Runs a scenario script against the test's engine and returns its error text, or an empty
    // string when it passed. A script that does not load returns its error without being run. The
    // runner steps frames through the fixture, and what it prints goes to a local stream that is
    // not checked.
    std::string Script(const std::string& script) {
        std::ostringstream out;
        ScenarioRunner runner(
            *engine, [this] { StepFrames(1); }, out);
        std::string error;
        if (!runner.Load(script, "t.txt", error)) return error;
        return runner.Run(error) ? "" : error;
    }
};

TEST_F(ModelFileLoader, GlbFilesLoadAsModelsAndRefusedOnesAsStandIns) {
    const std::string glb = model_test::TwoNodeModel(SolidPng(4, 4)).Write();
    Write("Models/dino_horse/1/horse.glb", glb);
    Write("Models/dino_cat/1/cat.glb", glb.substr(0, glb.size() / 2));
    Write("Models/dino_cat/1/cat.png", SolidPng(8, 16));
    Write("Models/dino_duck/1/duck.glb", "glTF but not really");

    std::map<std::string, GameObject*> loaded;
    auto keep = [&](GameObject* go) { loaded[go->name] = go; };
    loader->DynamicLoadModelById("dino_horse", keep);
    loader->DynamicLoadModelById("dino_cat", keep);
    loader->DynamicLoadModelById("dino_duck", keep, "小鸭 Duck");
    StepFrames(10);
    ASSERT_EQ(loaded.size(), 3u);

    GameObject* horse = loaded["dino_horse"];
    EXPECT_EQ(horse->transform()->parent(), target->transform());
    ASSERT_TRUE(horse->GetComponent<ModelRoot>());
    EXPECT_EQ(horse->GetComponent<ModelRoot>()->asset, "Models/dino_horse/1/horse");
    EXPECT_TRUE(horse->transform()->Find("Body/Head"));

    GameObject* cat = loaded["dino_cat"];
    EXPECT_FALSE(cat->GetComponent<ModelRoot>());
    auto* picture = cat->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->sprite->texture->height, 16);
    // The drawn height is scale * pixels / pixelsPerUnit and must equal the default standInHeight
    // of 1. With 100 pixels per unit, for example, a 16 pixel picture is 0.16 units high and needs
    // a scale of 6.25.
    EXPECT_NEAR(cat->transform()->localScale().y * 16 / picture->sprite->pixelsPerUnit, 1.0f, 1e-4)
        << "one unit high";
    EXPECT_TRUE(Logged({"Models/dino_cat/1/cat"}));

    auto* caption = loaded["dino_duck"]->GetComponent<TextMesh>();
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text, "小鸭 Duck");

    // Both spellings name the same model: "horse" matches the end of the resource path after a
    // "/", and the full path matches once ".glb" is cut off.
    EXPECT_EQ(
        Script("expect model ViewTarget horse\nexpect model ViewTarget Models/dino_horse/1/horse.glb\n"), "");
    std::string wrong = Script("expect model ViewTarget cat\n");
    EXPECT_NE(wrong.find("shows 'Models/dino_horse/1/horse', not 'cat'"), std::string::npos) << wrong;
    loader->DestroyModel();
    StepFrames(1);
    EXPECT_NE(Script("expect model ViewTarget horse\n").find("shows no model"), std::string::npos);
}

TEST_F(ModelFileLoader, BundleModelsLoadFromTheCachedBundle) {
    // A models bundle with a good model, a refused one with a picture, and a stand-in document.
    const std::string glb = model_test::TwoNodeModel(SolidPng(4, 4)).Write();
    BundleWriter writer("dinosaur-models");
    writer.AddAsset("t_rex.glb", BundleAssetKind::Mesh, glb);
    // Only the first 40 bytes are stored, which makes the model unreadable while the bundle itself
    // stays valid.
    writer.AddAsset("raptor.glb", BundleAssetKind::Mesh, std::string(glb.data(), 40));
    writer.AddAsset("raptor.png", BundleAssetKind::Texture, SolidPng(4, 4));
    writer.AddAsset("egg.json", BundleAssetKind::Template, R"({"objects": [{"name": "Egg"}]})");
    std::string error;
    std::string file = dataDir + "/dinosaur-models.bundle";
    ASSERT_TRUE(writer.Write(file, error)) << error;
    auto bundle = AssetBundle::LoadFromFile(file, 0, &error);
    ASSERT_TRUE(bundle) << error;

    auto model = std::dynamic_pointer_cast<ModelAsset>(bundle->LoadAsset("t_rex", AssetKind::Mesh));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->name, "t_rex");
    EXPECT_EQ(model->TriangleCount(), 6u);
    EXPECT_FALSE(bundle->LoadAsset("raptor", AssetKind::Mesh));
    EXPECT_TRUE(Logged({"raptor.glb", "model 'raptor'"}));
    EXPECT_TRUE(bundle->LoadAsset("raptor", AssetKind::Sprite));
    EXPECT_TRUE(bundle->LoadAsset("egg", AssetKind::Template));
}
