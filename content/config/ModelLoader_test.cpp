#include "content/config/ModelLoader.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/resources/ResourceFolderFixture.h"

TEST(ModelLoader, IdsSplitAtTheFirstSeparator) {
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

class ModelLoaderScene : public ResourceFolderFixture {
protected:
    void SetUp() override {
        ResourceFolderFixture::SetUp();
        Write(
            "Models/dino_t_rex/1/t_rex.json",
            R"({"objects": [{"name": "TRex", "transform": {"position": [1, 2, 3]}, "children": [{"name": "Jaw"}]}]})");
        target = GameObject::Create("ViewTarget");
        target->transform()->set_position({10, 0, 0});
        loader = target->AddComponent<ModelLoader>();
    }
    GameObject* target = nullptr;
    ModelLoader* loader = nullptr;
};

TEST_F(ModelLoaderScene, BuiltInModelIsPlacedUnderTheLoaderAndDestroyed) {
    std::vector<GameObject*> loaded;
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

    loader->DynamicLoadModelById("dino_t_rex", nullptr);
    StepFrames(2);
    EXPECT_EQ(target->transform()->childCount(), 2);
    loader->DestroyModel();
    StepFrames(1);
    EXPECT_EQ(target->transform()->childCount(), 0);
}

TEST_F(ModelLoaderScene, LoadAsyncAnswersNullForNothing) {
    int calls = 0;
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
    StepFrames(20);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(target->transform()->childCount(), 0);
}
