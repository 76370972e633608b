/*
 * Checks UiPass against small scenes: which canvases and graphics it picks and in what order, and
 * where the resulting vertices land. Each test builds its hierarchy with the fixture's helpers,
 * steps one frame, then asks for the draw order or builds a DrawList with no font library.
 * Expected positions are screen pixels on a 1280 x 720 screen, whose centre is (640, 360).
 */
#include "desktop/gl/UiPass.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/MaskedListRig.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "testing/EngineFixture.h"

// Helpers for building scenes in code. They return raw pointers to components on objects they
// create, which tests adjust before stepping a frame.
class UiPassTest : public EngineFixture {
protected:
    Canvas* MakeCanvas(const std::string& name, int sortingOrder,
                       RenderMode mode = RenderMode::ScreenSpaceOverlay) {
        GameObject* go = GameObject::Create(name, nullptr, true);
        auto* canvas = go->AddComponent<Canvas>();
        canvas->sortingOrder = sortingOrder;
        canvas->renderMode = mode;
        return canvas;
    }
    // Places a graphic by its offset from the parent's anchor point. The cast is unchecked, so the
    // object must have been created with a RectTransform.
    template <class T = Image>
    T* Make(const std::string& name, Transform* parent, Vector2 at = {0, 0}, Vector2 size = {100, 50}) {
        GameObject* go = GameObject::Create(name, nullptr, true);
        // `false` keeps the local placement instead of preserving the world position under the new
        // parent.
        go->transform()->SetParent(parent, false);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return go->AddComponent<T>();
    }
    static std::vector<std::string> Names(const std::vector<Graphic*>& graphics) {
        std::vector<std::string> out;
        for (Graphic* g : graphics) out.push_back(g->gameObject()->name);
        return out;
    }
};

// Covers both levels of ordering, with one example of each reason for leaving something out.
TEST_F(UiPassTest, CanvasesDrawBySortingOrderAndGraphicsInHierarchyOrder) {
    Canvas* top = MakeCanvas("Top", 5);
    Canvas* bottom = MakeCanvas("Bottom", -1);
    // Its order of 0 is above Bottom's -1, so being drawn first can only come from the camera
    // mode.
    Canvas* middle = MakeCanvas("Middle", 0, RenderMode::ScreenSpaceCamera);
    // The highest order of all, so it would come last in the list if world-space canvases were let
    // through.
    MakeCanvas("World", 10, RenderMode::WorldSpace);
    Image* a = Make("a", bottom->transform());
    Make("a1", a->transform());
    Make("b", bottom->transform());
    Make("hiddenParent", bottom->transform())->gameObject()->SetActive(false);
    // This child is active itself; it must vanish because its parent is not.
    Make("childOfHidden", Find("Bottom/hiddenParent")->transform());
    Make("disabled", bottom->transform())->set_enabled(false);
    Make("culled", bottom->transform())->canvasRenderer().cull = true;
    Make<RawImage>("raw", bottom->transform());
    Make("m", middle->transform());
    Make("t", top->transform());
    // Sibling order, not creation order, decides.
    Find("Bottom/b")->transform()->SetAsFirstSibling();
    StepFrames(1);

    std::vector<Canvas*> canvases = UiPass::CanvasesInDrawOrder();
    ASSERT_EQ(canvases.size(), 3u) << "world-space canvases are not screen UI";
    // Camera-mode canvases sit under overlays; overlays go up by sorting order.
    EXPECT_EQ(canvases[0], middle);
    EXPECT_EQ(canvases[1], bottom);
    EXPECT_EQ(canvases[2], top);
    // "a1" comes straight after its parent and before "raw", which shows that the walk goes depth
    // first.
    EXPECT_EQ(Names(UiPass::GraphicsInDrawOrder(bottom)), (std::vector<std::string>{"b", "a", "a1", "raw"}));
    // No frame is stepped in between: the enabled state is read when the list is asked for.
    bottom->set_enabled(false);
    EXPECT_TRUE(UiPass::GraphicsInDrawOrder(bottom).empty());
}

TEST_F(UiPassTest, ImageQuadSitsOnItsScreenRectangleWithItsEffectiveColour) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    // Anchored to the bottom-left corner, 100 x 50 canvas units, 20 units in.
    Image* image = Make("img", canvas->transform(), {20, 20}, {100, 50});
    auto* rt = image->rectTransform();
    // With anchors and pivot all in the corner, the position {20, 20} is the offset of the image's
    // bottom-left corner from the canvas's.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    image->color = Color(1, 0, 0, 0.8f);
    StepFrames(1);

    DrawList list;
    UiPass::Build(list, nullptr);
    // One quad is two triangles of three vertices each, with no sharing of corners.
    ASSERT_EQ(list.vertices().size(), 6u);
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].texture, TextureRef::White());
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const GlVertex& v : list.vertices()) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        EXPECT_FLOAT_EQ(v.r, 1);
        // 0.8 from the image times 0.5 from the group on the canvas above it.
        EXPECT_NEAR(v.a, 0.4f, 1e-5f) << "colour alpha times the group's";
    }
    // 1280 x 720 against 1920 x 1080: two thirds of a screen pixel per canvas unit.
    const float s = 1280.0f / 1920.0f;
    // In pixels the quad runs from 13.33 to 80 across and from 13.33 to 46.67 up.
    EXPECT_NEAR(minX, 20 * s, 1e-3f);
    EXPECT_NEAR(minY, 20 * s, 1e-3f);
    EXPECT_NEAR(maxX, 120 * s, 1e-3f);
    EXPECT_NEAR(maxY, 70 * s, 1e-3f);

    // The new alpha takes effect without another frame, since Build reads the effective colour
    // each time it runs.
    group->alpha = 0;
    list.Clear();
    UiPass::Build(list, nullptr);
    EXPECT_TRUE(list.empty()) << "fully faded graphics draw nothing";
}

// Draws a half-filled sprite and a render texture, which checks texture choice, sprite uv and fill
// shape together.
TEST_F(UiPassTest, SpritesAndFillsChooseTexturesAndShapes) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    auto texture = std::make_shared<Texture2D>();
    texture->width = 200;
    texture->height = 100;
    // Four bytes per pixel.
    texture->pixels.assign(200 * 100 * 4, 255);
    Image* image = Make("img", canvas->transform(), {0, 0}, {100, 100});
    // The right-hand square of the texture, u from 0.5 to 1. Filling half of it leaves u from 0.5
    // to 0.75.
    image->sprite = Sprite::Create(texture, Rect(100, 0, 100, 100));
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Horizontal;
    image->set_fillAmount(0.5f);
    auto rt = std::make_shared<RenderTexture>(64, 64);
    Make<RawImage>("raw", canvas->transform())->set_texture(rt);
    StepFrames(1);

    DrawList list;
    UiPass::Build(list, nullptr);
    // A command carries a single texture, so the two images need one each.
    ASSERT_EQ(list.commands().size(), 2u);
    EXPECT_EQ(list.commands()[0].texture.kind, TextureRef::Kind::Texture);
    EXPECT_EQ(list.commands()[0].texture.texture.get(), texture.get());
    EXPECT_EQ(list.commands()[1].texture.kind, TextureRef::Kind::Render);
    EXPECT_EQ(list.commands()[1].texture.renderTexture.get(), rt.get());
    // The left half of the image, sampling the left half of the sprite's right-hand square.
    for (int i = 0; i < list.commands()[0].count; ++i) {
        // The first command's vertices start at index 0, so its count is enough to find them. The
        // image is 100 wide around x = 640, which puts the end of its left half at 640.
        const GlVertex& v = list.vertices()[static_cast<size_t>(i)];
        EXPECT_LE(v.x, 640.0f + 1e-3f);
        EXPECT_GE(v.u, 0.5f - 1e-5f);
        EXPECT_LE(v.u, 0.75f + 1e-5f);
    }
}

namespace {

// Starts inside out so that the first vertex sets every side. For an empty list it stays that way,
// and position checks on it fail instead of passing by accident.
struct Extent {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

Extent ExtentOf(const DrawList& list) {
    Extent e;
    for (const GlVertex& v : list.vertices()) {
        e.minX = std::min(e.minX, v.x), e.maxX = std::max(e.maxX, v.x);
        e.minY = std::min(e.minY, v.y), e.maxY = std::max(e.maxY, v.y);
    }
    return e;
}

}  // namespace

// Rows outside the viewport must cost no vertices, and rows on its edge must be cut in both
// position and texture.
TEST_F(UiPassTest, AMaskedThousandRowListBuildsOnlyTheVisibleRowsCutToTheViewport) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    // A 300 x 200 viewport at the screen centre: screen x 490..790, y 260..460.
    RectTransform* contentRt = MaskedListRig(canvas->transform(), {300, 200}).content;
    // Scrolled 20 down: the first row shows its lower half, the sixth its upper half.
    contentRt->anchoredPosition = {0, 20};
    // The preferred height of 40 replaces the 50 that Make gives each row.
    for (int i = 0; i < 1000; ++i)
        Make("Row" + std::to_string(i), contentRt)
            ->gameObject()
            ->AddComponent<LayoutElement>()
            ->preferredHeight = 40;
    StepFrames(1);
    // Confirms that the rows stack without gaps, which the row arithmetic below depends on.
    ASSERT_FLOAT_EQ(contentRt->rect().height, 40000);

    DrawList list;
    UiPass::Build(list, nullptr);
    // The viewport shows content from 20 to 220 units down. Row 0 spans 0 to 40 and row 5 spans
    // 200 to 240, so both are cut, rows 1 to 4 are whole and row 6 starts at 240, outside.
    EXPECT_EQ(list.vertices().size(), 6u * 6u) << "six rows show, two triangles each";
    Extent e = ExtentOf(list);
    EXPECT_NEAR(e.minX, 490, 1e-3f);
    EXPECT_NEAR(e.maxX, 790, 1e-3f);
    EXPECT_NEAR(e.minY, 260, 1e-3f);
    EXPECT_NEAR(e.maxY, 460, 1e-3f);
    // The first row is cut in half: its texture coordinates stop halfway too.
    float minV = 1, maxV = 0;
    // Row 0 is drawn first, so the first six vertices are its own. Uncut, its v would span 0 to 1.
    for (size_t i = 0; i < 6; ++i)
        minV = std::min(minV, list.vertices()[i].v), maxV = std::max(maxV, list.vertices()[i].v);
    EXPECT_NEAR(maxV - minV, 0.5f, 1e-4f);
}

// The inner mask reaches outside the outer one, so neither rectangle alone gives the right answer.
TEST_F(UiPassTest, NestedMasksCutToTheirOverlap) {
    Canvas* canvas = MakeCanvas("Canvas", 0);
    Image* outer = Make("Outer", canvas->transform(), {0, 0}, {300, 200});
    outer->gameObject()->AddComponent<RectMask2D>();
    // Zero alpha hides the graphic but leaves its mask working.
    outer->color.a = 0;  // only its children draw
    Image* inner = Make("Inner", outer->transform(), {150, 50}, {300, 200});
    inner->gameObject()->AddComponent<RectMask2D>();
    inner->color.a = 0;
    // The offset undoes Inner's, which centres this on the canvas. At 1000 x 1000 it covers both
    // masks, so every visible edge comes from clipping.
    Make("Wide", inner->transform(), {-150, -50}, {1000, 1000});
    StepFrames(1);
    DrawList list;
    UiPass::Build(list, nullptr);
    ASSERT_FALSE(list.empty());
    // Outer: canvas x -150..150, y -100..100; inner: 0..300, -50..150.
    Extent e = ExtentOf(list);
    // The overlap is x 0..150 and y -50..100 in canvas units; adding the screen centre gives
    // 640..790 and 310..460.
    EXPECT_NEAR(e.minX, 640, 1e-3f);
    EXPECT_NEAR(e.maxX, 790, 1e-3f);
    EXPECT_NEAR(e.minY, 310, 1e-3f);
    EXPECT_NEAR(e.maxY, 460, 1e-3f);
}
