/*
 * Writes small archives with BundleWriter into the fixture's data folder, opens them through
 * AssetBundle and checks what comes out. Most tests share one "countries" bundle whose entries are
 * picked to exercise name matching, decoding and scene loading. Built-in resources are replaced by
 * a folder with a single picture, so a lookup that falls through the bundle can be told from one
 * that it answers. Asynchronous operations are driven by stepping frames by hand.
 */
#include "platform/bundle/AssetBundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <xxhash.h>

#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/BytesAsset.h"
#include "platform/core/SceneManager.h"
#include "platform/core/render/SpriteRenderer.h"
#include "platform/resources/TemplateAsset.h"
#include "testing/EngineFixture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace fs = std::filesystem;

namespace {

// Makes a real PNG of the given size in memory, four bytes per pixel. The byte pattern i * 7 wraps
// at 256 and just gives the picture some content; the tests look at its size.
std::string Png(int w, int h) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * 4));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            // The callback has to be a plain function pointer, so it cannot capture; the output
            // string travels through `ctx`. Appending keeps the result right however many pieces
            // the writer delivers.
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
        },
        &out, w, h, 4, pixels.data(), w * 4);
    return out;
}

// The sprite is stored as "ui/Play.png", so this name has to match without extension and ignoring
// case.
const char* kPanelTemplate = R"({ "objects": [
  { "name": "Panel", "components": [ { "type": "SpriteRenderer", "sprite": "ui/play" } ] } ] })";

// The three objects take different lookup paths: "play" matches the last path part of a bundle
// asset, "builtin/corner" is not in the bundle and comes from the resources folder, and
// "Prefabs/Panel" is a template that looks up a sprite of its own.
const char* kCountriesScene = R"({ "scene": "Countries", "objects": [
  { "name": "Flag", "components": [ { "type": "SpriteRenderer", "sprite": "play" } ] },
  { "name": "Side", "components": [ { "type": "SpriteRenderer", "sprite": "builtin/corner" } ] },
  { "template": "Prefabs/Panel", "name": "Info" } ] })";

class AssetBundleTest : public EngineFixture {
protected:
    // The base set-up runs before anything here uses dataDir and engine, which come from
    // EngineFixture.
    void SetUp() override {
        EngineFixture::SetUp();
        folder = dataDir + "/bundles";
        resources = dataDir + "/resources";
        fs::create_directories(resources + "/builtin");
        // The size of 3 by 5 differs from the bundle's 4 by 2 picture, so a test can tell the two
        // apart by height.
        std::ofstream(resources + "/builtin/corner.png", std::ios::binary) << Png(3, 5);
        engine->MutableConfig().resourcesPath = resources;
    }

    // A failed write is recorded with EXPECT because ASSERT needs a function that returns void.
    // The path is returned either way, and opening it then fails in the calling test.
    std::string Write(BundleWriter& writer, const std::string& fileName) {
        std::string path = folder + "/" + fileName;
        std::string error;
        EXPECT_TRUE(writer.Write(path, error)) << error;
        return path;
    }

    // A data bundle with an asset of every kind, and a scene.
    std::string WriteCountries(const std::string& name = "countries") {
        // `name` is both the name written into the archive and the file name.
        BundleWriter w(name);
        w.AddAsset("ConfigCountrySet.xml", BundleAssetKind::Text, "<CountrySet/>", BundleCompression::Zstd);
        w.AddAsset("ui/Play.png", BundleAssetKind::Texture, Png(4, 2));
        w.AddAsset("Prefabs/Panel.json", BundleAssetKind::Template, kPanelTemplate);
        w.AddAsset("fonts/kai.ttf", BundleAssetKind::Font, "FONTDATA");
        w.AddAsset("voice/hello.ogg", BundleAssetKind::Audio, "OggS-not-really");
        // "item" and "deep/item.txt" both answer the query "item", which lets the matching test
        // check which one wins.
        w.AddAsset("item", BundleAssetKind::Bytes, "bare", BundleCompression::Zstd);
        w.AddAsset("deep/item.txt", BundleAssetKind::Text, "deep");
        w.AddAsset("scenes/Countries.json", BundleAssetKind::Scene, kCountriesScene);
        // The archive takes this document as it is; "nam" causes an error only when the scene is
        // loaded.
        w.AddAsset("scenes/Broken.json", BundleAssetKind::Scene,
                   R"({ "scene": "Broken", "objects": [ { "nam": 1 } ] })");
        return Write(w, name);
    }

    std::string folder;
    std::string resources;
};

}  // namespace

TEST_F(AssetBundleTest, ListsItsAssetsAndScenes) {
    std::string error;
    auto bundle = AssetBundle::LoadFromFile(WriteCountries(), 0, &error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(bundle->name(), "countries");
    EXPECT_TRUE(bundle->isLoaded());
    // Scenes are left out of the asset names and listed on their own, both in the order they were
    // added.
    EXPECT_EQ(bundle->GetAllAssetNames(),
              (std::vector<std::string>{"ConfigCountrySet.xml", "ui/Play.png", "Prefabs/Panel.json",
                                        "fonts/kai.ttf", "voice/hello.ogg", "item", "deep/item.txt"}));
    EXPECT_EQ(bundle->GetAllScenePaths(),
              (std::vector<std::string>{"scenes/Countries.json", "scenes/Broken.json"}));
    EXPECT_TRUE(bundle->isStreamedSceneAssetBundle());
    EXPECT_TRUE(bundle->Contains("configcountryset"));
    EXPECT_FALSE(bundle->Contains("ConfigWorldSet"));
    ASSERT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles()[0], bundle);

    // The countries bundle is still open here; a bundle with another name can be opened beside it.
    BundleWriter plain("plain");
    plain.AddAsset("a.txt", BundleAssetKind::Text, "a");
    auto other = AssetBundle::LoadFromFile(Write(plain, "plain"), 0, &error);
    ASSERT_TRUE(other) << error;
    EXPECT_FALSE(other->isStreamedSceneAssetBundle());
    EXPECT_TRUE(other->GetAllScenePaths().empty());
}

TEST_F(AssetBundleTest, MatchesNamesLikeTheEngine) {
    std::string error;
    auto bundle = AssetBundle::LoadFromFile(WriteCountries(), 0, &error);
    ASSERT_TRUE(bundle) << error;
    // A query has to match whole path parts, so "lay" and "i/play" find nothing although the
    // stored name ends with them. Kind counts as well: a text does not answer a request for a
    // texture. "item" as Text still gives the bytes entry, since entries other than scenes can be
    // read as text, while "item.txt" fits just the deeper one. Found names have no extension and
    // keep the stored case.
    struct Case {
        const char* query;
        AssetKind kind;
        const char* found;  // the asset's name, or null when nothing answers
    } cases[] = {
        {"ConfigCountrySet.xml", AssetKind::Text, "ConfigCountrySet"},
        {"configcountryset", AssetKind::Text, "ConfigCountrySet"},
        {"CONFIGCOUNTRYSET.XML", AssetKind::Any, "ConfigCountrySet"},
        {"ui/play", AssetKind::Sprite, "ui/Play"},
        {"play", AssetKind::Texture, "ui/Play"},
        {"Play.png", AssetKind::Texture, "ui/Play"},
        {"lay", AssetKind::Texture, nullptr},
        {"i/play", AssetKind::Texture, nullptr},
        {"ConfigCountrySet", AssetKind::Texture, nullptr},
        {"Prefabs/Panel", AssetKind::Template, "Prefabs/Panel"},
        {"panel", AssetKind::Template, "Prefabs/Panel"},
        {"item", AssetKind::Any, "item"},  // the exact name wins over "deep/item.txt"
        {"item", AssetKind::Text, "item"},
        {"item.txt", AssetKind::Text, "deep/item"},
        {"Countries", AssetKind::Any, nullptr},  // scenes load only as scenes
        {"scenes/Countries.json", AssetKind::Text, nullptr},
        {"", AssetKind::Any, nullptr},
    };
    for (const Case& c : cases) {
        auto asset = bundle->LoadAsset(c.query, c.kind);
        // A null `found` means that the query must fail, so there is no name to compare.
        if (!c.found) {
            EXPECT_FALSE(asset) << c.query;
            continue;
        }
        ASSERT_TRUE(asset) << c.query;
        EXPECT_EQ(asset->name, c.found) << c.query;
    }
}

TEST_F(AssetBundleTest, DecodesEachKind) {
    std::string error;
    auto bundle = AssetBundle::LoadFromFile(WriteCountries(), 0, &error);
    ASSERT_TRUE(bundle) << error;

    auto text = bundle->LoadAsset<TextAsset>("ConfigCountrySet");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "<CountrySet/>");
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("ConfigCountrySet"), text)
        << "a second load answers the same object";

    auto texture = bundle->LoadAsset<Texture2D>("ui/play");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width, 4);
    EXPECT_EQ(texture->height, 2);
    EXPECT_EQ(texture->pixels.size(), 4u * 2u * 4u);
    // The sprite and the texture come from one entry. They are separate assets, but the sprite has
    // to share the texture object already loaded instead of decoding the picture again.
    auto sprite = bundle->LoadAsset<Sprite>("ui/play");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture, texture);
    EXPECT_EQ(sprite->rect.width, 4);

    auto panel = bundle->LoadAsset<TemplateAsset>("Prefabs/Panel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->document().contains("objects"));
    // The template carries its own lookup, so it can find its bundle's assets without the caller
    // passing the bundle along.
    ASSERT_TRUE(panel->assetLookup);
    EXPECT_EQ(panel->assetLookup("ui/play", AssetKind::Sprite), sprite)
        << "a template finds its bundle's assets";

    auto font = bundle->LoadAsset<Font>("kai");
    ASSERT_TRUE(font);
    EXPECT_EQ(std::string(font->data.begin(), font->data.end()), "FONTDATA");

    auto raw = bundle->LoadAsset<BytesAsset>("item");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->bytes, "bare");
    // A texture entry read as bytes gives the undecoded file. A PNG starts with one non-text byte
    // and then the letters "PNG", hence the substring from 1.
    auto png = bundle->LoadAsset<BytesAsset>("ui/play");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->bytes.view().substr(1, 3), "PNG");

    // Without a decoder, audio comes as its bytes; with one, through it. The engine installs the
    // audio layer's decoder, so take it out first.
    AssetBundle::RegisterDecoder(AssetKind::Audio, nullptr);
    auto clipBytes = bundle->LoadAsset("voice/hello", AssetKind::Audio);
    ASSERT_TRUE(clipBytes);
    // The fallback object is a BytesAsset but reports the kind of its entry, not Bytes.
    EXPECT_EQ(clipBytes->Kind(), AssetKind::Audio);
    ASSERT_TRUE(std::dynamic_pointer_cast<BytesAsset>(clipBytes));

    // With kind Any each entry is loaded once as its own kind, in stored order. The seven results
    // leave out the two scenes, and the picture appears as a Texture although it was also loaded
    // as a Sprite above.
    std::vector<AssetKind> kinds;
    for (auto& a : bundle->LoadAllAssets()) kinds.push_back(a->Kind());
    EXPECT_EQ(kinds,
              (std::vector<AssetKind>{AssetKind::Text, AssetKind::Texture, AssetKind::Template,
                                      AssetKind::Font, AssetKind::Audio, AssetKind::Bytes, AssetKind::Text}));
    EXPECT_EQ(bundle->LoadAllAssets(AssetKind::Texture).size(), 1u);
    // The same picture answers here as a Sprite, which shows that the kind asked for decides the
    // form.
    EXPECT_EQ(bundle->LoadAllAssets<Sprite>().size(), 1u);
}

TEST_F(AssetBundleTest, RegisteredDecodersTurnBytesIntoAssets) {
    // The type is local to this test, so a successful cast below proves that the registered
    // decoder made the object.
    struct Clip : Asset {
        AssetKind Kind() const override { return AssetKind::Audio; }
        std::string data;
    };
    AssetBundle::RegisterDecoder(AssetKind::Audio,
                                 [](const std::string&, const std::string& bytes, std::string& error) {
                                     // rfind with position 0 tests the prefix without searching
                                     // the rest of the text.
                                     if (bytes.rfind("OggS", 0) != 0) {
                                         error = "not an Ogg stream";
                                         // Both returns name std::shared_ptr<Asset> because the
                                         // lambda's return type is deduced and has to be the same
                                         // in each.
                                         return std::shared_ptr<Asset>();
                                     }
                                     auto clip = std::make_shared<Clip>();
                                     clip->data = bytes;
                                     return std::shared_ptr<Asset>(clip);
                                 });
    BundleWriter w("voices");
    w.AddAsset("hello.ogg", BundleAssetKind::Audio, "OggS....");
    w.AddAsset("broken.ogg", BundleAssetKind::Audio, "RIFF....");
    std::string error;
    auto bundle = AssetBundle::LoadFromFile(Write(w, "voices"), 0, &error);
    ASSERT_TRUE(bundle) << error;
    auto clip = std::dynamic_pointer_cast<Clip>(bundle->LoadAsset("hello", AssetKind::Audio));
    ASSERT_TRUE(clip);
    // The decoder never sets a name, so this one was given by the bundle.
    EXPECT_EQ(clip->name, "hello");
    EXPECT_EQ(clip->data, "OggS....");
    EXPECT_FALSE(bundle->LoadAsset("broken", AssetKind::Audio));
    // The caller gets just a null; the decoder's message is found in the log, together with the
    // stored name including its extension.
    bool logged = false;
    for (auto& line : engine->Log().recent)
        logged |= line.find("broken.ogg': not an Ogg stream") != std::string::npos;
    EXPECT_TRUE(logged);
    // Registration is static and outlasts the bundle, so the test's decoder is taken out again at
    // the end.
    AssetBundle::RegisterDecoder(AssetKind::Audio, nullptr);
}

TEST_F(AssetBundleTest, RefusesABundleThatIsAlreadyLoaded) {
    std::string path = WriteCountries();
    std::string error;
    auto first = AssetBundle::LoadFromFile(path, 0, &error);
    ASSERT_TRUE(first) << error;

    // The copy has another path but the same name inside the archive, and it is the name that
    // decides.
    fs::copy_file(path, folder + "/copy");
    std::vector<uint8_t> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The same path, a copy and plain bytes must all be refused. Each lambda has a type of its
    // own, so they are wrapped in std::function to fit into one list.
    for (auto load : {std::function<std::shared_ptr<AssetBundle>()>(
                          [&] { return AssetBundle::LoadFromFile(path, 0, &error); }),
                      std::function<std::shared_ptr<AssetBundle>()>(
                          [&] { return AssetBundle::LoadFromFile(folder + "/copy", 0, &error); }),
                      std::function<std::shared_ptr<AssetBundle>()>(
                          [&] { return AssetBundle::LoadFromMemory(bytes, 0, &error); })}) {
        // Clearing the text makes sure that the message checked below comes from this attempt.
        error.clear();
        EXPECT_FALSE(load());
        EXPECT_NE(error.find("the bundle 'countries' is already loaded"), std::string::npos) << error;
    }
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);

    // `first` still holds the object after this; Unload alone takes it off the list and frees the
    // name.
    first->Unload(false);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
    auto again = AssetBundle::LoadFromFile(path, 0, &error);
    EXPECT_TRUE(again) << error;
    // This drops the last reference to the bundle without calling Unload.
    again.reset();
    // A bundle dropped without Unload no longer counts as loaded.
    EXPECT_TRUE(AssetBundle::LoadFromMemory(bytes, 0, &error)) << error;
}

TEST_F(AssetBundleTest, UnloadKeepsOrEmptiesWhatWasLoaded) {
    std::string path = WriteCountries();
    std::string error;
    // Both rounds open the same path, which works because the first round unloads its bundle
    // before the second starts.
    for (bool all : {false, true}) {
        auto bundle = AssetBundle::LoadFromFile(path, 0, &error);
        ASSERT_TRUE(bundle) << error;
        auto text = bundle->LoadAsset<TextAsset>("ConfigCountrySet");
        auto sprite = bundle->LoadAsset<Sprite>("play");
        ASSERT_TRUE(text && sprite);
        // The version is read before Unload so that the later check can show that it grew.
        uint64_t version = sprite->texture->version;
        bundle->Unload(all);
        EXPECT_FALSE(bundle->isLoaded());
        // The text was loaded earlier and is still held here, yet an unloaded bundle no longer
        // hands it out.
        EXPECT_FALSE(bundle->LoadAsset<TextAsset>("ConfigCountrySet"));
        EXPECT_TRUE(bundle->GetAllAssetNames().empty());
        EXPECT_FALSE(bundle->Contains("play"));
        bundle->Unload(all);  // a second time does nothing
        if (all) {
            // The test's own pointers keep the objects alive, so emptying them shows directly in
            // what the holder sees.
            EXPECT_EQ(text->text, "");
            EXPECT_TRUE(sprite->texture->pixels.empty());
            EXPECT_GT(sprite->texture->version, version) << "renderers see the change";
        } else {
            EXPECT_EQ(text->text, "<CountrySet/>");
            EXPECT_EQ(sprite->texture->width, 4);
        }
    }
}

TEST_F(AssetBundleTest, ChecksTheCrcWhenGivenOne) {
    std::string path = WriteCountries();
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The checksum covers the whole file, header included, with seed 0.
    uint32_t crc = XXH32(bytes.data(), bytes.size(), 0);
    std::string error;
    // Flipping the lowest bit gives a value that surely differs. The refused open must not leave
    // the bundle on the loaded list, or the second open would fail on the name.
    EXPECT_FALSE(AssetBundle::LoadFromFile(path, crc ^ 1, &error));
    EXPECT_NE(error.find(path + ": CRC mismatch"), std::string::npos) << error;
    auto bundle = AssetBundle::LoadFromFile(path, crc, &error);
    EXPECT_TRUE(bundle) << error;
}

TEST_F(AssetBundleTest, BrokenFilesAreLoggedErrors) {
    std::string path = folder + "/junk";
    // This test writes no bundle, and ofstream does not create missing folders.
    fs::create_directories(folder);
    // The text is long enough to get past the size check, so the error comes from the magic check;
    // the empty input further down covers the size check itself.
    std::ofstream(path) << "<html>404</html> and some more text to pass the header size check....";
    std::string error;
    EXPECT_FALSE(AssetBundle::LoadFromFile(path, 0, &error));
    EXPECT_EQ(error, path + ": bad magic: not a bundle archive");
    // The same failure also has to be the newest line in the log, for callers that pass no error
    // string.
    EXPECT_NE(engine->Log().recent.back().find("[AssetBundle] " + path), std::string::npos);
    EXPECT_FALSE(AssetBundle::LoadFromMemory({}, 0, &error));
    EXPECT_NE(error.find("truncated header"), std::string::npos) << error;
}

TEST_F(AssetBundleTest, AsyncLoadsCompleteOnTheNextFrame) {
    std::string path = WriteCountries();
    auto open = AssetBundle::LoadFromFileAsync(path);
    // Nothing is reported as done until a frame has run.
    EXPECT_FALSE(open->IsDone());
    StepFrames(1);
    ASSERT_TRUE(open->IsDone());
    EXPECT_EQ(open->progress, 1);
    ASSERT_TRUE(open->assetBundle) << open->error;

    auto request = open->assetBundle->LoadAssetAsync<Sprite>("play");
    // A request for a missing asset also completes, with a null asset, so waiting for isDone
    // cannot hang on it.
    auto missing = open->assetBundle->LoadAssetAsync("nothing", AssetKind::Text);
    EXPECT_FALSE(request->IsDone());
    StepFrames(1);
    ASSERT_TRUE(request->IsDone() && missing->IsDone());
    ASSERT_TRUE(request->GetAsset<Sprite>());
    EXPECT_EQ(request->allAssets.size(), 1u);
    EXPECT_FALSE(missing->asset);

    // The request is made while the bundle is open and runs after Unload. It has to complete with
    // no asset rather than stay pending.
    auto late = open->assetBundle->LoadAssetAsync<TextAsset>("ConfigCountrySet");
    open->assetBundle->Unload(false);
    StepFrames(1);
    EXPECT_TRUE(late->IsDone());
    EXPECT_FALSE(late->asset) << "the bundle was unloaded before the load ran";

    // The call still returns an operation for a file that does not exist; the failure arrives with
    // the next frame, and its text names the path.
    auto bad = AssetBundle::LoadFromFileAsync(folder + "/none");
    StepFrames(1);
    EXPECT_TRUE(bad->IsDone());
    EXPECT_FALSE(bad->assetBundle);
    EXPECT_NE(bad->error.find(folder + "/none"), std::string::npos) << bad->error;
}

TEST_F(AssetBundleTest, ScenesOfLoadedBundlesLoadByName) {
    std::string error;
    EXPECT_FALSE(SceneManager::CanLoad("Countries"));
    auto bundle = AssetBundle::LoadFromFile(WriteCountries("countries-scene"), 0, &error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_TRUE(SceneManager::CanLoad("Countries"));
    // The part before the colon has to be the name of a loaded bundle, so "other-scene" fails
    // although the scene name itself is known.
    EXPECT_TRUE(SceneManager::CanLoad("countries-scene:Countries"));
    EXPECT_FALSE(SceneManager::CanLoad("other-scene:Countries"));

    ASSERT_TRUE(SceneManager::LoadSceneImmediate("Countries", LoadSceneMode::Single, &error)) << error;
    EXPECT_EQ(SceneManager::GetActiveSceneName(), "Countries");
    Scene* scene = SceneManager::GetActiveScenePtr();
    // Sprites are collected by root object name. The template instance appears as "Info", the name
    // given in the scene, not as "Panel".
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    for (GameObject* root : scene->GetRootGameObjects())
        if (auto* r = root->GetComponent<SpriteRenderer>()) sprites[root->name] = r->sprite;
    ASSERT_EQ(sprites.size(), 3u);
    // The scene asked for "play" and this asks for "ui/play"; both reach the same entry, so the
    // pointers can be compared.
    auto play = bundle->LoadAsset<Sprite>("ui/play");
    EXPECT_EQ(sprites["Flag"], play) << "the scene's assets come from its bundle";
    EXPECT_EQ(sprites["Info"], play) << "and so do those of its bundle's templates";
    ASSERT_TRUE(sprites["Side"]) << "names the bundle lacks come from the built-in resources";
    // A height of 5 identifies the built-in corner picture; the bundle's own picture is 2 high.
    EXPECT_EQ(sprites["Side"]->texture->height, 5);

    // Loading the active scene again by name is allowed and finishes on the next frame without an
    // error.
    auto op = SceneManager::LoadSceneAsync("Countries");
    StepFrames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(op->error, "");

    // The broken scene is found by name but its document is refused, and the error gives the
    // bundle and the stored path so that the source can be traced.
    EXPECT_FALSE(SceneManager::LoadSceneImmediate("Broken", LoadSceneMode::Single, &error));
    EXPECT_NE(error.find("countries-scene/scenes/Broken.json"), std::string::npos) << error;

    bundle->Unload(false);
    // The scene can be loaded by name just as long as its bundle is, even though `bundle` still
    // holds the object.
    EXPECT_FALSE(SceneManager::CanLoad("Countries"));
}
