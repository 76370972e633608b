/*
 * Checks the Utilities helpers for sizes, texts, pictures and bundle loading. The plain text
 * functions are called directly; the rest use the UtilitiesScene fixture, which adds label widgets
 * to a resource folder the tests can write to. The last test steps frames, because bundle loading
 * runs as tasks.
 */
#include "content/Utilities.h"

#include <gtest/gtest.h>

#include "content/config/CountrySetXml.h"
#include "platform/core/GameObject.h"
#include "platform/resources/ResourceFolderFixture.h"
#include "platform/ui/Text.h"

TEST(Utilities, SizeDescriptions) {
    // The rows sit on both sides of each unit's limit. 1048575 is still below 1 MB and rounds up
    // to "1024.0 KB"; 5368709120 is 5 * 1024 MB, as MB is the largest unit; a negative size is
    // printed in bytes.
    const std::pair<int64_t, const char*> rows[] = {
        {0, "0 B"},          {1023, "1023 B"},          {1024, "1.0 KB"},
        {1536, "1.5 KB"},    {1048575, "1024.0 KB"},    {1048576, "1.0 MB"},
        {1572864, "1.5 MB"}, {5368709120, "5120.0 MB"}, {-5, "-5 B"},
    };
    for (auto& [size, text] : rows) EXPECT_EQ(Utilities::GetSizeDescription(size), text) << size;
}

TEST(Utilities, Escape) {
    // The space before "nbsp;" stays and the replacement adds another, hence two. In the C++
    // literal "\\n" is a backslash and an n.
    EXPECT_EQ(Utilities::Escape("a nbsp;b\\nc"), "a  b\nc");
    EXPECT_EQ(Utilities::Escape("nbsp;nbsp;\\n\\n"), "  \n\n");
    EXPECT_EQ(Utilities::Escape("plain\n"), "plain\n");
}

class UtilitiesScene : public ResourceFolderFixture {
protected:
    Text* MakeText(const std::string& initial) {
        GameObject* go = GameObject::Create("label");
        Text* text = go->AddComponent<Text>();
        text->text = initial;
        return text;
    }
};

TEST_F(UtilitiesScene, ChineseCharacterWithPinYin) {
    struct Row {
        const char* before;
        const char* s;
        const char* after;
    };
    // `before` shows whether the old text is replaced: only the empty string leaves it alone. The
    // rows also cover lower-case digits, adjacent codes and single marks, which vanish from the
    // result.
    const Row rows[] = {
        {"old", "", "old"},
        {"old", "没有编码", "没有编码"},
        {"old", "ab#0x4E2D#cd", "ab中cd"},
        {"old", "#0x9FD8#", "\xE9\xBF\xA3"},  // U+9FE3 stands in for U+9FD8
        {"old", "#0x4e2d##0x56FD#", "中国"},
        {"old", "a#b", "ab"},
        {"old", "#", ""},
        {"old", "x#0xZZ#y", "x0xZZy"},  // not a code: kept as it is
        {"old", "#0x41#", "A"},
    };
    for (const Row& row : rows) {
        // A new label for each row, so no text carries over.
        Text* text = MakeText(row.before);
        Utilities::ChineseCharacterWithPinYin(text, row.s);
        EXPECT_EQ(text->text, row.after) << row.s;
    }
    Utilities::ChineseCharacterWithPinYin(nullptr, "#0x41#");  // no widget: nothing happens
    Text* text = MakeText("a");
    // Called directly, the function appends, so "a" grows to "a中b" over two calls.
    Utilities::ConvertStringOrInt16ToText(text, "0x4E2D");
    Utilities::ConvertStringOrInt16ToText(text, "b");
    EXPECT_EQ(text->text, "a中b");
}

TEST_F(UtilitiesScene, SpriteFromTemplateAndTextureFromSprite) {
    Write("ui/flag.png", SolidPng(8, 4));
    Write(
        "Prefabs/Flag.json",
        R"({"objects": [{"name": "Flag", "rect": {}, "components": [{"type": "Image", "sprite": "ui/flag"}]}]})");
    // This object has no "components" at all, while "Prefabs/Missing" below has no file; both must
    // give null.
    Write("Prefabs/NoImage.json", R"({"objects": [{"name": "Empty"}]})");
    auto sprite = Utilities::ResourcesLoadSpriteFromTemplate("Prefabs/Flag");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture->width, 8);
    EXPECT_FALSE(Utilities::ResourcesLoadSpriteFromTemplate("Prefabs/NoImage"));
    EXPECT_FALSE(Utilities::ResourcesLoadSpriteFromTemplate("Prefabs/Missing"));

    EXPECT_EQ(Utilities::TextureFromSprite(sprite), sprite->texture) << "a sprite as wide as its texture";

    // A 4x2 texture whose pixel (x, y) holds x + 10 y in red; a sprite of its right half, top row.
    auto texture = std::make_shared<Texture2D>();
    texture->width = 4;
    texture->height = 2;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            texture->pixels.insert(texture->pixels.end(), {uint8_t(x + 10 * y), 0, 0, 255});
    // The rectangle starts at x 2, y 1 and is 2 wide and 1 high. Rows are stored bottom first, so
    // y 1 is the top one.
    auto part = Sprite::Create(texture, Rect(2, 1, 2, 1));
    auto cut = Utilities::TextureFromSprite(part);
    ASSERT_TRUE(cut);
    // The sprite is 2 wide and its texture 4, so the pixels must be cut into a new texture.
    ASSERT_NE(cut, texture);
    EXPECT_EQ(cut->width, 2);
    EXPECT_EQ(cut->height, 1);
    ASSERT_EQ(cut->pixels.size(), 8u);
    // Red of source pixel (2, 1) is 2 + 10 = 12. Index 4 is the red of the next pixel, 3 + 10 =
    // 13.
    EXPECT_EQ(cut->pixels[0], 12);
    EXPECT_EQ(cut->pixels[4], 13);
    EXPECT_FALSE(Utilities::TextureFromSprite(nullptr));
}

TEST_F(UtilitiesScene, BundleSetThatDoesNotArriveCallsNothing) {
    // The manager's per-frame object, with no content server to ask.
    GameObject::Create("AssetBundleManager")->AddComponent<AssetBundles::AssetBundleManager>();
    GameObject* owner = GameObject::Create("owner");
    // Any component can run the tasks; Text is simply one at hand.
    Component* host = owner->AddComponent<Text>();
    int setCalls = 0;
    int assetCalls = 0;
    bool gotNull = false;
    // The two calls differ on failure: InitXmlConfig returns without using its callback, while
    // LoadAssetAsyncFromAssetBundle calls back with null.
    host->StartTask(Utilities::InitXmlConfig<CountrySet>(
        "nosuch-data", "ConfigCountrySet", [&](std::shared_ptr<CountrySet>) { ++setCalls; }, true));
    host->StartTask(Utilities::LoadAssetAsyncFromAssetBundle<TextAsset>(
        "nosuch-data", "ConfigCountrySet",
        [&](std::shared_ptr<TextAsset> a) {
            ++assetCalls;
            gotNull = a == nullptr;
        },
        true));
    // The callbacks write to the locals above by reference, so the frames are stepped while those
    // are still in scope.
    StepFrames(30);
    EXPECT_EQ(setCalls, 0);
    EXPECT_EQ(assetCalls, 1) << "the asset callback hears of the failure";
    EXPECT_TRUE(gotNull);
}
