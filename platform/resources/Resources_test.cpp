/*
 * Exercises asset loading against real files on disk: which file answers for a path and kind, what
 * the cache keeps, what is refused, how pictures decode and how asynchronous requests finish. A
 * test writes files under Root() with Write, loads them through Resources, then compares the
 * assets or searches the engine's log with Logged. Loads are answered from the cache, so a test
 * that rewrites a file has to call UnloadUnusedAssets before the new content shows. Asynchronous
 * results need StepFrames first.
 */
#include "platform/resources/Resources.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Task.h"
#include "platform/resources/ResourceFolderFixture.h"
#include "platform/resources/TemplateAsset.h"

namespace {

class ResourcesTest : public ResourceFolderFixture {};

// Runs each row through both Load and Exists, so the two have to agree on what is found.
TEST_F(ResourcesTest, PathWithoutExtensionIsFilteredByKind) {
    Write("manifest.txt", "hello");
    Write("manifest.png", SolidPng(4, 2));
    Write("fonts/Main.ttf", "TTFDATA");
    Write("Transitions/Fade.json",
          R"({ "template": "Transitions/Fade", "objects": [ { "name": "Fade" } ] })");
    Write("scenes/Start.json", R"({ "scene": "Start", "objects": [] })");
    Write("data/table.dat", "raw bytes");
    Write("data/notes.xml", "<a/>");

    struct Row {
        const char* path;
        AssetKind kind;
        bool found;
    };
    // One path can answer for several kinds: "manifest" is the .txt as Text and the .png as both
    // Texture and Sprite, yet nothing as Font, although two files share that stem.
    const Row rows[] = {
        {"manifest", AssetKind::Text, true},          {"manifest", AssetKind::Texture, true},
        {"manifest", AssetKind::Sprite, true},        {"manifest", AssetKind::Font, false},
        {"manifest", AssetKind::Template, false},     {"fonts/Main", AssetKind::Font, true},
        {"fonts/Main", AssetKind::Texture, false},    {"Transitions/Fade", AssetKind::Template, true},
        {"Transitions/Fade", AssetKind::Text, true},   // a template is text as well
        {"scenes/Start", AssetKind::Template, false},  // a scene is not a template
        {"data/table", AssetKind::Text, true},         // any file loads as text bytes
        {"data/table", AssetKind::Bytes, true},       {"data/notes", AssetKind::Text, true},
        {"data/notes", AssetKind::Texture, false},    {"missing", AssetKind::Text, false},
        {"manifest.txt", AssetKind::Text, false},  // paths are written without extension
    };
    for (const Row& row : rows) {
        auto asset = Resources::Load(row.path, row.kind);
        EXPECT_EQ(asset != nullptr, row.found) << row.path << " as " << AssetKindName(row.kind);
        if (asset) {
            EXPECT_EQ(asset->name, row.path);
        }
        EXPECT_EQ(Resources::Exists(row.path, row.kind), row.found) << row.path;
    }

    // Any file can load as text, so the content shows that the .txt was preferred to the .png of
    // the same name.
    EXPECT_EQ(Resources::Load<TextAsset>("manifest")->text, "hello");
    EXPECT_EQ(Resources::Load<TextAsset>("data/table")->bytes(), "raw bytes");
    auto font = Resources::Load<Font>("fonts/Main");
    ASSERT_TRUE(font);
    EXPECT_EQ(std::string(font->data.begin(), font->data.end()), "TTFDATA");
    // Compares the files themselves rather than the spelling of their paths, so a temporary folder
    // reached through a link still matches.
    EXPECT_TRUE(std::filesystem::equivalent(font->path, Root() + "/fonts/Main.ttf"));
    auto fade = Resources::Load<TemplateAsset>("Transitions/Fade");
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->document()["objects"][0]["name"], "Fade");
}

TEST_F(ResourcesTest, SpriteCoversTheWholeTextureAndSharesIt) {
    Write("SKUIcons/CN.png", SolidPng(8, 4));
    auto sprite = Resources::Load<Sprite>("SKUIcons/CN");
    auto texture = Resources::Load<Texture2D>("SKUIcons/CN");
    ASSERT_TRUE(sprite && texture);
    // Compares addresses: the texture loaded on its own has to be the very object the sprite
    // already holds, not a second decode of the picture.
    EXPECT_EQ(sprite->texture, texture);
    EXPECT_EQ(sprite->name, "SKUIcons/CN");
    EXPECT_EQ(texture->name, "SKUIcons/CN");
    EXPECT_EQ(sprite->rect.width, 8);
    EXPECT_EQ(sprite->rect.height, 4);
    EXPECT_EQ(sprite->rect.x, 0);
    EXPECT_EQ(sprite->pivot, Vector2(0.5f, 0.5f));
    EXPECT_EQ(sprite->pixelsPerUnit, 100.0f);
}

TEST_F(ResourcesTest, RepeatedLoadsComeFromTheCacheUntilUnloaded) {
    Write("ConfigCountrySet.xml", "<CountrySet/>");
    auto first = Resources::Load<TextAsset>("ConfigCountrySet");
    Write("ConfigCountrySet.xml", "<Changed/>");
    // The file now has other content, but a cached load does not notice: the answer is the same
    // object as before.
    EXPECT_EQ(Resources::Load<TextAsset>("ConfigCountrySet"), first);
    EXPECT_EQ(Resources::Load<TextAsset>("./ConfigCountrySet"), first);  // the same path written another way
    EXPECT_NE(Resources::Load("ConfigCountrySet", AssetKind::Bytes), first);  // another kind, another entry

    // The old asset is still held by first, so it is the changed file that makes the cache forget
    // it. The new text is 10 bytes against 13, so the change shows even where file times are
    // coarse.
    Resources::UnloadUnusedAssets();
    auto again = Resources::Load<TextAsset>("ConfigCountrySet");
    ASSERT_TRUE(again);
    // Because first keeps the old object alive, its address cannot be reused, and a different
    // pointer really means a new asset.
    EXPECT_NE(again, first);
    EXPECT_EQ(again->text, "<Changed/>");
}

TEST_F(ResourcesTest, UnloadKeepsWhatIsStillHeldAndForgetsTheRest) {
    Write("ui/globe.png", SolidPng(4, 4));
    Write("ui/other.png", SolidPng(2, 2));
    Write("Notes.txt", "AAAA");
    auto held = Resources::Load<Sprite>("ui/globe");
    ASSERT_TRUE(held);
    EXPECT_EQ(Resources::Load<Texture2D>("ui/globe"), held->texture);
    // A weak pointer watches the sprite without holding it. The temporary from Load is gone at the
    // end of this statement, which leaves no holder in the test.
    std::weak_ptr<Sprite> other = Resources::Load<Sprite>("ui/other");
    auto notes = Resources::Load<TextAsset>("Notes");

    // Rewritten with the same size: the file time tells it apart.
    Write("Notes.txt", "BBBB");
    auto file = std::filesystem::path(Root()) / "Notes.txt";
    // Both writes may fall within one tick of the file clock, so the time is pushed two seconds
    // ahead to make the change certain to show.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(other.expired()) << "an asset nothing holds is let go";
    EXPECT_EQ(Resources::Load<Sprite>("ui/globe"), held) << "a held picture is not decoded again";
    EXPECT_EQ(Resources::Load<Texture2D>("ui/globe"), held->texture);
    EXPECT_EQ(Resources::Load<TextAsset>("Notes")->text, "BBBB") << "a changed file is read again";
    // Reading the file again makes a new asset; the one already handed out keeps its old text.
    EXPECT_EQ(notes->text, "AAAA");

    // Once the sprite goes, its texture goes with it.
    std::weak_ptr<Texture2D> texture = held->texture;
    held.reset();
    // One call has to release both: the texture loses its last holder outside the cache only when
    // the sprite is let go.
    Resources::UnloadUnusedAssets();
    EXPECT_TRUE(texture.expired());

    // Another resources folder: nothing of the old one answers any more.
    auto kept = Resources::Load<TextAsset>("Notes");
    std::filesystem::create_directories(folder.path + "/other");
    std::ofstream(folder.path + "/other/Notes.txt") << "other folder";
    engine->MutableConfig().resourcesPath = folder.path + "/other";
    // The old "Notes" is still held and its file has not changed, so only the move to another
    // folder can make the cache drop it.
    Resources::UnloadUnusedAssets();
    auto moved = Resources::Load<TextAsset>("Notes");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->text, "other folder");
}

TEST_F(ResourcesTest, PicturesDecodeToRgbaBottomRowFirst) {
    // 2 x 2 RGB: top row red, green; bottom row blue, white.
    std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    Write("texture/maps.png", EncodePicture(2, 2, 3, rgb));
    auto tex = Resources::Load<Texture2D>("texture/maps");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width, 2);
    EXPECT_EQ(tex->height, 2);
    ASSERT_EQ(tex->pixels.size(), 16u);
    // The bottom row comes first: bytes 0 to 7 are blue and white, bytes 8 to 15 red and green.
    // The source has three channels, so each pixel gains an alpha of 255.
    std::vector<uint8_t> expected = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    EXPECT_EQ(tex->pixels, expected);

    // The input is 5 x 3 x 3 = 45 bytes of grey. JPEG is lossy, so the checks cover the size and
    // the 60 bytes of RGBA, not the colours.
    Write("photo.jpg", EncodePicture(5, 3, 3, std::vector<uint8_t>(45, 128), true));
    auto jpg = Resources::Load<Texture2D>("photo");
    ASSERT_TRUE(jpg);
    EXPECT_EQ(jpg->width, 5);
    EXPECT_EQ(jpg->height, 3);
    EXPECT_EQ(jpg->pixels.size(), 5u * 3u * 4u);
}

TEST_F(ResourcesTest, BadFilesGiveNullAndAnErrorNamingTheFile) {
    // The PNG signature is intact and the rest is not, so the file counts as a picture and fails
    // in decoding.
    Write("broken.png", "\x89PNG\r\n\x1a\nnot really");
    Write("Broken.json", "{ \"objects\": [ ");
    EXPECT_FALSE(Resources::Load<Texture2D>("broken"));
    EXPECT_TRUE(Logged({"[Resources]", "broken.png", "cannot decode"}));
    // A sprite needs its texture, so a picture that does not decode gives no sprite either.
    EXPECT_FALSE(Resources::Load<Sprite>("broken"));
    EXPECT_FALSE(Resources::Load<TemplateAsset>("Broken"));
    EXPECT_TRUE(Logged({"[Resources]", "Broken.json", "not valid JSON"}));
}

TEST_F(ResourcesTest, PathsLeavingTheFolderAreRefused) {
    std::filesystem::create_directories(folder.path + "/outside");
    // This file lies beside the resources folder, so "../secret" names something that exists and a
    // null answer cannot be put down to a missing file.
    std::ofstream(folder.path + "/secret.txt") << "secret";
    std::ofstream(folder.path + "/outside/leak.txt") << "leak";
    std::filesystem::create_directory_symlink(folder.path + "/outside", Root() + "/linked");
    Write("inner/ok.txt", "ok");

    // "inner/../ok" would stay inside the folder and is refused all the same, since a ".." segment
    // is enough. The empty path is refused here, while LoadAll takes it as the whole tree.
    const std::string refused[] = {
        "../secret", "inner/../../secret", "inner/../ok", "/etc/hostname", folder.path + "/secret", "..", ""};
    for (const std::string& path : refused) {
        // Without this, the message logged for an earlier path would satisfy the check for the
        // next one.
        engine->Log().recent.clear();
        EXPECT_FALSE(Resources::Load<TextAsset>(path)) << path;
        EXPECT_TRUE(Logged({"[Resources]", "refused"})) << path;
    }
    // A link inside the folder may not lead out of it either.
    EXPECT_FALSE(Resources::Load<TextAsset>("linked/leak"));
    // The text of this path has nothing to refuse; what fails is where the file really lies, hence
    // a different message.
    EXPECT_TRUE(Logged({"[Resources]", "outside the resources folder"}));
    // Empty and "." segments are dropped, so this reads "inner/ok".
    EXPECT_TRUE(Resources::Load<TextAsset>("inner//./ok"));
    EXPECT_TRUE(Resources::LoadAll("..", AssetKind::Text).empty());
}

TEST_F(ResourcesTest, LoadAllListsAFolderTreeByPath) {
    Write("flag/CN.png", SolidPng(1, 1));
    Write("flag/US.jpg", EncodePicture(1, 1, 3, {1, 2, 3}, true));
    Write("flag/extra/FR.png", SolidPng(1, 1));
    Write("flag/readme.txt", "not a picture");
    Write("other/DE.png", SolidPng(1, 1));
    std::vector<std::string> names;
    for (auto& s : Resources::LoadAll<Sprite>("flag")) names.push_back(s->name);
    // In byte order capitals sort before small letters, so "flag/US" comes ahead of
    // "flag/extra/FR".
    EXPECT_EQ(names, (std::vector<std::string>{"flag/CN", "flag/US", "flag/extra/FR"}));
    EXPECT_EQ(Resources::LoadAll("", AssetKind::Texture).size(), 4u);
    // Load can read any file as text, but listing text assets gives just readme.txt and leaves the
    // pictures out.
    EXPECT_EQ(Resources::LoadAll<TextAsset>("flag").size(), 1u);
    EXPECT_TRUE(Resources::LoadAll("nowhere", AssetKind::Texture).empty());
}

// Stands in for an asset type of another library: kKind lets the Load template choose the kind,
// and file records which file the loader was given.
class TestClip : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Audio;
    AssetKind Kind() const override { return kKind; }
    std::string file;
};

TEST_F(ResourcesTest, OtherLibrariesAddKindsThroughLoaders) {
    // A static initialiser runs once per process, so repeating the test does not register the
    // loader again.
    static bool registered = [] {
        Resources::RegisterLoader(AssetKind::Audio, {".tclip", "tbad"},
                                  [](const std::string& file, std::string& error) {
                                      if (file.ends_with(".tbad")) {
                                          error = "not a clip";
                                          // The type is spelled out because both returns of the
                                          // lambda must have the same type for it to be deduced.
                                          return std::shared_ptr<Asset>();
                                      }
                                      // The loader sets no name, so the name check further down
                                      // shows that Resources fills it in.
                                      auto clip = std::make_shared<TestClip>();
                                      clip->file = file;
                                      return std::shared_ptr<Asset>(clip);
                                  });
        return true;
    }();
    ASSERT_TRUE(registered);
    Write("voice/hello.tclip", "clip");
    Write("voice/hello.txt", "words");
    Write("voice/bad.tbad", "?");
    auto clip = Resources::Load<TestClip>("voice/hello");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "voice/hello");
    EXPECT_EQ(Resources::Load<TextAsset>("voice/hello")->text, "words");
    EXPECT_FALSE(Resources::Load<TestClip>("voice/bad"));
    EXPECT_TRUE(Logged({"[Resources]", "bad.tbad", "not a clip"}));
}

// Waits for a request inside a coroutine; got stays null until the task resumes with the request
// done.
class AsyncLoader : public Component {
public:
    std::shared_ptr<TextAsset> got;
    Task Run() {
        auto request = Resources::LoadAsync<TextAsset>("Prefabs/Data");
        co_await request;
        got = request->Get<TextAsset>();
    }
};

TEST_F(ResourcesTest, AsyncLoadsCompleteOnTheNextFrame) {
    Write("Prefabs/Data.txt", "payload");
    auto request = Resources::LoadAsync<TextAsset>("Prefabs/Data");
    auto missing = Resources::LoadAsync<TextAsset>("Prefabs/None");
    // The file is there, yet the request is not done within the frame that made it.
    EXPECT_FALSE(request->IsDone());
    StepFrames(1);
    ASSERT_TRUE(request->IsDone());
    ASSERT_TRUE(request->Get<TextAsset>());
    EXPECT_EQ(request->Get<TextAsset>()->text, "payload");
    // A request that finds nothing completes as well, with a null asset, so a task waiting on it
    // is not left hanging.
    EXPECT_TRUE(missing->IsDone());
    EXPECT_FALSE(missing->asset);

    auto* loader = GameObject::Create("Loader")->AddComponent<AsyncLoader>();
    loader->StartTask(loader->Run());
    StepFrames(3);
    ASSERT_TRUE(loader->got);
    EXPECT_EQ(loader->got->text, "payload");
}

}  // namespace
