/*
 * Checks the font library against the real default font: first its advances, fallback and glyph
 * cache alone, then through a label on a canvas. The label test installs a layout built on the
 * same library that UiPass draws with, so measured line widths and emitted quads can be compared
 * directly.
 */
#include "desktop/gl/FontLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/gl/FontFixture.h"
#include "desktop/gl/FreeTypeTextLayout.h"
#include "desktop/gl/UiPass.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"

using FontLibraryTest = FontFixture;

TEST_F(FontLibraryTest, AdvancesScaleWithSizeAndCjkIsFullWidth) {
    EXPECT_NEAR(fonts->Advance(U'地', nullptr, 20, FontStyle::Normal), 20, 1.0f);
    // Advances are unhinted font units scaled by the size, so doubling the size doubles the width,
    // apart from float rounding.
    EXPECT_NEAR(fonts->Advance(U'地', nullptr, 40, FontStyle::Normal),
                2 * fonts->Advance(U'地', nullptr, 20, FontStyle::Normal), 1e-3f);
    EXPECT_LT(fonts->Advance(U'i', nullptr, 20, FontStyle::Normal),
              fonts->Advance(U'W', nullptr, 20, FontStyle::Normal));
    EXPECT_GT(fonts->Advance(U' ', nullptr, 20, FontStyle::Normal), 0);
    EXPECT_GT(fonts->Advance(U'a', nullptr, 20, FontStyle::Bold),
              fonts->Advance(U'a', nullptr, 20, FontStyle::Normal));
    EXPECT_EQ(fonts->Advance(U'\n', nullptr, 20, FontStyle::Normal), 0);
    float ascender = fonts->AscenderRatio(nullptr);
    EXPECT_GT(ascender, 0.5f);
    EXPECT_LT(ascender, 1.0f);
}

TEST_F(FontLibraryTest, UnreadableFontAssetsFallBackToTheDefaultFace) {
    Font broken;
    broken.name = "broken";
    // Four bytes are no font, so FreeType refuses them and the lookup returns the default face;
    // the equal widths show it.
    broken.data = {1, 2, 3, 4};
    EXPECT_FLOAT_EQ(fonts->Advance(U'A', &broken, 30, FontStyle::Normal),
                    fonts->Advance(U'A', nullptr, 30, FontStyle::Normal));
}

TEST_F(FontLibraryTest, GlyphsAreRasterisedOnceIntoTheAtlas) {
    const FontLibrary::Glyph* g = fonts->GetGlyph(U'球', nullptr, 32, FontStyle::Normal);
    ASSERT_NE(g, nullptr);
    EXPECT_GT(g->rect.width, 10);
    EXPECT_GT(g->rect.height, 10);
    EXPECT_GT(g->top, 0);
    uint64_t version = fonts->atlas().version();
    // A cache hit returns the address of the stored entry, so the pointers can be compared.
    EXPECT_EQ(fonts->GetGlyph(U'球', nullptr, 32, FontStyle::Normal), g);
    EXPECT_EQ(fonts->atlas().version(), version) << "a cached glyph is not drawn again";
    int ink = 0;
    for (int y = 0; y < g->rect.height; ++y)
        for (int x = 0; x < g->rect.width; ++x)
            ink += fonts->atlas().pixels()[static_cast<size_t>(g->rect.y + y) * fonts->atlas().width() +
                                           g->rect.x + x] > 128;
    EXPECT_GT(ink, 20);
    // A space has a glyph but no pixels: it comes back non-null with an empty rectangle, which
    // keeps it apart from a glyph that could not be made.
    const FontLibrary::Glyph* space = fonts->GetGlyph(U' ', nullptr, 32, FontStyle::Normal);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->rect.width, 0);
}

TEST_F(FontLibraryTest, UiTextBreaksWithTheRealFontAndDrawsInsideItsLines) {
    // Set before the text is laid out, so that its lines are measured with this font.
    TextLayout::Set(std::make_shared<FreeTypeTextLayout>(fonts));
    GameObject* canvasGo = GameObject::Create("Canvas", nullptr, true);
    canvasGo->AddComponent<Canvas>();
    GameObject* go = GameObject::Create("Label", nullptr, true);
    go->transform()->SetParent(canvasGo->transform(), false);
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->sizeDelta = {100, 200};
    auto* text = go->AddComponent<Text>();
    text->fontSize = 20;
    text->text = "地球仪地球仪地球仪";  // nine full-width characters, five fit in 100 units
    text->alignment = TextAnchor::UpperLeft;
    StepFrames(1);

    const auto& lines = text->GetLayoutLines();
    ASSERT_EQ(lines.size(), 2u);
    float width = 0;
    std::u32string chars = Utf8::Decode(text->text);
    for (int i = lines[0].startCharIdx; i < lines[0].endCharIdx; ++i)
        width += fonts->Advance(chars[static_cast<size_t>(i)], nullptr, 20, FontStyle::Normal);
    EXPECT_NEAR(lines[0].width, width, 1e-3f) << "the layout measured with the font it draws with";
    EXPECT_LE(lines[0].width, 100.0f);

    DrawList list;
    UiPass::Build(list, fonts.get());
    ASSERT_EQ(list.vertices().size(), 9u * 6u) << "one quad per visible glyph";
    EXPECT_EQ(list.commands()[0].texture, TextureRef::Glyphs());
    // Text rectangle on screen: centred, 100 x 200; glyphs stay inside it (first two lines at the top).
    for (const GlVertex& v : list.vertices()) {
        // The canvas centre is at (640, 360), so the 100 x 200 rectangle runs from x 590 to 690
        // and its top is at 360 + 100 = 460, with y upwards. The extra unit leaves room for glyph
        // edges that overhang slightly.
        EXPECT_GE(v.x, 590.0f - 1);
        EXPECT_LE(v.x, 690.0f + 1);
        EXPECT_LE(v.y, 460.0f + 1);
        EXPECT_GE(v.y, 460.0f - 2 * text->lineHeight() - 1);
    }

    // A line break written "\r\n" (as caption titles are) draws nothing for the carriage return.
    text->text = "地球\r\n仪";
    StepFrames(1);
    list.Clear();
    UiPass::Build(list, fonts.get());
    // Three visible characters give 18 vertices; neither the carriage return nor the line feed
    // adds a quad.
    EXPECT_EQ(list.vertices().size(), 3u * 6u);
}
