/*
 * Checks the built-in, file, web and streaming asset loads of ResourceLoader. Files are written
 * into the fixture's resource folder, which a loopback server also serves, so one picture can be
 * read by each route. Loads that are tasks are started on a host component and stepped frame by
 * frame until they end; their callbacks record assets, counts or error texts for the checks.
 */
#include "content/config/ResourceLoader.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/resources/ResourceFolderFixture.h"
#include "platform/resources/TemplateAsset.h"
#include "platform/ui/Text.h"
#include "testing/LoopbackHttpServer.h"

class ResourceLoaderTest : public ResourceFolderFixture {
protected:
    void SetUp() override {
        ResourceFolderFixture::SetUp();
        // A task needs a component to run on. Nothing here depends on it being a Text.
        host = GameObject::Create("host")->AddComponent<Text>();
    }
    // Runs a task on the host until it ends (or a few seconds pass).
    void Run(Task task) {
        TaskHandle handle = host->StartTask(std::move(task));
        for (int i = 0; i < 600 && !handle.IsDone(); ++i) {
            // The first six frames run without a pause, which suits loads that need no real time.
            // Later ones wait 5 ms each for the server to answer, so the limit is about 594 * 5
            // ms, or 3 seconds.
            if (i > 5) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            StepFrames(1);
        }
        EXPECT_TRUE(handle.IsDone());
    }
    Component* host = nullptr;
};

TEST_F(ResourceLoaderTest, BuiltInLoadsAreFilteredByKind) {
    Write("ConfigSomeSet.xml", "<SomeSet/>");
    Write("ui/icon.png", SolidPng(2, 2));
    EXPECT_TRUE(ResourceLoader::LoadFromResources<TextAsset>("ConfigSomeSet"));
    EXPECT_FALSE(ResourceLoader::LoadFromResources<Sprite>("ConfigSomeSet"))
        << "another kind answers nothing";
    EXPECT_FALSE(ResourceLoader::LoadFromResources<TemplateAsset>("ui/icon"));

    int calls = 0;
    // A found sprite adds 1, while a null one, or any call for the missing path, adds 100. A total
    // of 1 therefore means exactly one call with a real sprite.
    ResourceLoader::LoadFromResources<Sprite>("ui/icon",
                                              [&](std::shared_ptr<Sprite> s) { calls += s ? 1 : 100; });
    ResourceLoader::LoadFromResources<Sprite>("ui/none", [&](std::shared_ptr<Sprite>) { calls += 100; });
    EXPECT_EQ(calls, 1);

    std::shared_ptr<Sprite> async;
    Run(ResourceLoader::LoadFromResourcesAsync<Sprite>("ui/icon",
                                                       [&](std::shared_ptr<Sprite> s) { async = s; }));
    EXPECT_TRUE(async);
    // The asset exists but is text, so the asynchronous form also leaves its callback uncalled and
    // the count stays at 1.
    Run(ResourceLoader::LoadFromResourcesAsync<Sprite>("ConfigSomeSet",
                                                       [&](std::shared_ptr<Sprite>) { ++calls; }));
    EXPECT_EQ(calls, 1);
}

TEST_F(ResourceLoaderTest, LoadsPicturesFromFilesAndTheWeb) {
    Write("pics/a.png", SolidPng(6, 4));
    Write("pics/bad.png", "not a picture");
    LoopbackHttpServer server;
    server.ServeFolder(Root());
    const std::string file = "file://" + Root() + "/pics/a.png";

    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Texture2D> texture;
    std::vector<std::string> errors;
    auto onError = [&](const std::string& e) { errors.push_back(e); };
    Run(ResourceLoader::Load<Sprite>(
        file, [&](std::shared_ptr<Sprite> s) { sprite = s; }, onError));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect.width, 6);
    EXPECT_EQ(sprite->rect.height, 4);
    EXPECT_EQ(sprite->pivot.x, 0.5f);
    EXPECT_EQ(sprite->pivot.y, 0.5f);

    Run(ResourceLoader::Load<Texture2D>(
        server.Url("/files/pics/a.png"), [&](std::shared_ptr<Texture2D> t) { texture = t; }, onError));
    ASSERT_TRUE(texture) << (errors.empty() ? "" : errors.back());
    EXPECT_EQ(texture->width, 6);

    // Cleared so that the next check cannot pass on the texture from the web load.
    texture = nullptr;
    Run(ResourceLoader::LoadFromStreamingAssetsAsync<Texture2D>(
        "pics/a.png", [&](std::shared_ptr<Texture2D> t) { texture = t; }, onError));
    EXPECT_TRUE(texture);
    EXPECT_TRUE(errors.empty());

    int successes = 0;
    // A generic lambda, so the same counter serves as the callback for text assets and for
    // textures.
    auto count = [&](auto) { ++successes; };
    // The file is fetched without trouble, but Make does not serve text assets, so the failure is
    // the unsupported kind message.
    Run(ResourceLoader::Load<TextAsset>(file, count, onError));
    Run(ResourceLoader::Load<Texture2D>(server.Url("/files/pics/none.png"), count, onError));
    Run(ResourceLoader::Load<Texture2D>("file://" + Root() + "/pics/none.png", count, onError));
    Run(ResourceLoader::Load<Texture2D>("file://" + Root() + "/pics/bad.png", count, onError));
    Run(ResourceLoader::Load<Texture2D>(file, count, nullptr));  // no error callback: fine
    // Of the five loads only the last can succeed. The other four each add one error, in the order
    // they were run, which is what the indexes below rely on.
    EXPECT_EQ(successes, 1);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "Only Texture, Texture2D, Sprite and MovieTexture are support");
    EXPECT_NE(errors[1].find("404"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("none.png"), std::string::npos) << errors[2];
    // The bytes arrive but do not decode; the file name is in the text because Make puts the
    // address in front of the decoder's message.
    EXPECT_NE(errors[3].find("bad.png"), std::string::npos) << errors[3];
}
