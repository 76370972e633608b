/*
 * Checks that settings written as JSON reach Image and Text through the component registry, and
 * that an image takes its native size from the right sprite. SettingsContext stands in for a
 * document loader: Apply looks up each key in the component's type info and lets the field read
 * its value, with the context supplying the sprite and collecting the error messages. The tests
 * build their canvas and widgets with the fixture's helpers and then look at the resulting fields.
 */
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITestHelpers.h"

namespace {

// Just enough of a document to read settings: one sprite asset, errors collected.
class SettingsContext : public DocumentContext {
public:
    const std::string& DocumentName() const override { return m_name; }
    std::string ObjectPath() const override { return "Canvas/Widget"; }
    // The component under test already exists, so there is nothing to wait for and the callback
    // runs at once.
    void AfterInstantiate(std::function<void()> fn) override { fn(); }
    GameObject* ResolveObject(const std::string& path) override { return GameObject::Find(path); }
    void Fail(const std::string& message) override { errors.push_back(message); }
    std::shared_ptr<Asset> LoadAsset(const std::string& name, AssetKind kind) override {
        // One name and one kind are known; anything else gives null, as for a missing asset.
        if (name != "ui/play" || kind != AssetKind::Sprite) return nullptr;
        auto tex = std::make_shared<Texture2D>();
        tex->width = 256;
        tex->height = 128;
        // The sprite covers 240 by 120 pixels of the larger texture, at 200 pixels per unit.
        return Sprite::Create(tex, {0, 0, 240, 120}, {0.5f, 0.5f}, 200);
    }
    // Applies every key of `settings` to `c` through the registry.
    bool Apply(Component& c, const nlohmann::json& settings) {
        // Finds the type by the component's own name, so the same function serves Image and Text.
        const ComponentTypeInfo* info = ComponentRegistry::Get().Find(c.TypeName());
        if (!info) return false;
        for (auto& [key, value] : settings.items()) {
            const FieldInfo* f = info->FindField(key);
            if (!f) {
                errors.push_back("unknown setting " + key);
                return false;
            }
            // Stops at the first value that can't be read; settings applied before it stay in
            // place.
            if (!f->read(c, value, *this)) return false;
        }
        return true;
    }
    std::vector<std::string> errors;

private:
    std::string m_name = "test-document";
};

class ImageWidget : public UIFixture {};

// Covers the ways a value can be written: an asset by name, an enum by name or by number, a colour
// as a hex string, and a number outside its range.
TEST_F(ImageWidget, DocumentSettingsReachTheWidgets) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = MakeImage("Widget", canvas->transform(), {0, 0}, {10, 10});
    Image* image = go->GetComponent<Image>();
    SettingsContext ctx;
    ASSERT_TRUE(ctx.Apply(
        *image, nlohmann::json::parse(R"({"sprite": "ui/play", "imageType": "Filled", "fillMethod": 0,
        "fillAmount": 1.5, "color": "#FF0000", "raycastTarget": false, "preserveAspect": true})")))
        << (ctx.errors.empty() ? "" : ctx.errors[0]);
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->type, ImageType::Filled);
    // The document gave the number 0, which is the first enumerator.
    EXPECT_EQ(image->fillMethod, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);  // clamped
    EXPECT_EQ(image->color, Color::red());
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_TRUE(image->preserveAspect);

    // A misspelt enum name is an error naming the choices.
    EXPECT_FALSE(ctx.Apply(*image, nlohmann::json::parse(R"({"imageType": "Slised"})")));
    // The list is checked for being empty first, because back() on an empty vector is undefined.
    ASSERT_FALSE(ctx.errors.empty());
    EXPECT_NE(ctx.errors.back().find("Sliced"), std::string::npos);

    // MakeImage is used only to get an object with a rectangle; the Text is added beside the
    // Image. Its string is not ASCII, so the check below also covers UTF-8 passing through the
    // JSON parser unchanged.
    Text* text = MakeImage("Label", canvas->transform(), {0, 0}, {10, 10})->AddComponent<Text>();
    ASSERT_TRUE(ctx.Apply(
        *text, nlohmann::json::parse(
                   R"({"text": "你好", "fontSize": 30, "alignment": "MiddleCenter", "lineSpacing": 1.5,
                                         "horizontalOverflow": "Overflow", "verticalOverflow": 1})")));
    EXPECT_EQ(text->text, "你好");
    EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(text->horizontalOverflow, HorizontalWrapMode::Overflow);
    // Written as the number 1 in the document, while the horizontal setting was written by name.
    EXPECT_EQ(text->verticalOverflow, VerticalWrapMode::Overflow);

    // Looks only for the registration of each type, and prints the name of one that is absent.
    for (const char* type :
         {"Canvas", "CanvasScaler", "CanvasGroup", "Image", "RawImage", "Text", "Button", "Toggle",
          "ToggleGroup", "Slider", "ScrollRect", "EventSystem", "GraphicRaycaster"})
        EXPECT_NE(ComponentRegistry::Get().Find(type), nullptr) << type;
}

// Follows one image through no sprite, an override and back to its own sprite, calling
// SetNativeSize at each stage.
TEST_F(ImageWidget, NativeSizeAndOverrideSprite) {
    Canvas* canvas = MakeCanvas();
    GameObject* go = MakeImage("Widget", canvas->transform(), {0, 0}, {10, 10});
    auto* rt = static_cast<RectTransform*>(go->transform());
    // Sets anchorMax by hand, so that the later check for equal anchors does not rest on how the
    // helper leaves them.
    rt->anchorMax = {1, 1};
    Image* image = go->GetComponent<Image>();
    image->SetNativeSize();  // no sprite: nothing changes
    EXPECT_EQ(rt->sizeDelta, (Vector2{10, 10}));

    auto tex = std::make_shared<Texture2D>();
    image->sprite = Sprite::Create(tex, {0, 0, 64, 32});
    auto other = Sprite::Create(tex, {0, 0, 300, 100}, {0.5f, 0.5f}, 200);  // 2 pixels per canvas unit
    image->set_overrideSprite(other);
    EXPECT_EQ(image->overrideSprite(), other);
    image->SetNativeSize();
    // 300 by 100 pixels at 2 pixels per canvas unit, so the override was measured and not the 64
    // by 32 sprite.
    EXPECT_EQ(rt->sizeDelta, (Vector2{150, 50}));
    EXPECT_EQ(rt->anchorMax, rt->anchorMin);
    // Clearing the override brings the image's own sprite back, since set_overrideSprite never
    // touches it.
    image->set_overrideSprite(nullptr);
    EXPECT_EQ(image->overrideSprite(), image->sprite);
    image->SetNativeSize();
    // Reads the rectangle and not sizeDelta, which shows that the two agree once the anchors are
    // together.
    EXPECT_EQ(rt->rect().size(), (Vector2{64, 32}));

    // The lower end of the clamp; the settings test covers the upper one.
    image->set_fillAmount(-2);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);
}

}  // namespace
