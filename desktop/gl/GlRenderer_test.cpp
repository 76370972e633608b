// Draws real scenes through GL and reads the pixels back (GlWindowFixture).
#include "desktop/gl/GlRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop/gl/GlWindowFixture.h"
#include "framework/text/ChineseTextAjuster.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/Light.h"
#include "platform/core/render/Material.h"
#include "platform/core/render/MeshFilter.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TemplateAsset.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/MaskedListRig.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "testing/EngineFixture.h"

namespace {

constexpr int kW = 320, kH = 180;

}  // namespace

class GlRendererTest : public GlWindowFixture {
protected:
    Camera* MakeCamera(Color background) {
        auto* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->set_position({0, 0, -5});
        auto* cam = go->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = background;
        return cam;
    }
    MeshRenderer* MakeMesh(const std::string& name, std::shared_ptr<Mesh> mesh,
                           std::shared_ptr<Material> material, Vector3 at, Vector3 scale = Vector3::one()) {
        auto* go = GameObject::Create(name);
        go->transform()->set_position(at);
        go->transform()->set_localScale(scale);
        go->AddComponent<MeshFilter>()->mesh = std::move(mesh);
        auto* r = go->AddComponent<MeshRenderer>();
        r->set_sharedMaterial(std::move(material));
        return r;
    }
    static std::shared_ptr<Material> Unlit(Color c) {
        auto m = Material::Create("Unlit/Color");
        m->color = c;
        return m;
    }
};

TEST_F(GlRendererTest, CamerasClearDrawFrontFacesAndRespectDepthMasks) {
    MakeCamera(Color(1, 0, 0, 1));
    // A quad faces -Z, towards the camera: culling must keep it.
    MakeMesh("green", Mesh::CreateQuad(), Unlit(Color::green()), {-1, 0, 0});
    // A depth mask in front of the right-hand quad hides it and leaves the background showing.
    MakeMesh("blue", Mesh::CreateQuad(), Unlit(Color::blue()), {1, 0, 0});
    MakeMesh("mask", Mesh::CreateQuad(), Material::Create("DepthMask"), {1, 0, -1}, {0.5f, 0.5f, 1});
    Draw();
    Pixel corner = At(2, 2);
    EXPECT_GT(corner.r, 200);
    EXPECT_LT(corner.g, 50);
    // The camera at z = -5 with fov 60 sees 5.77 units of height: one unit is about 31 pixels.
    Pixel left = At(kW / 2 - 31, kH / 2);
    EXPECT_GT(left.g, 200) << left.r << "," << left.g << "," << left.b;
    EXPECT_LT(left.r, 50);
    Pixel maskCentre = At(kW / 2 + 31, kH / 2);
    EXPECT_GT(maskCentre.r, 200) << "the mask wrote depth only";
    EXPECT_LT(maskCentre.b, 50);
    Pixel blueEdge = At(kW / 2 + 31 + 12, kH / 2 + 12);
    EXPECT_GT(blueEdge.b, 200) << "outside the mask the quad shows";
}

TEST_F(GlRendererTest, DirectionalLightShadesLitMaterials) {
    MakeCamera(Color::black());
    auto lit = Material::Create("Standard");
    MakeMesh("ball", Mesh::CreateSphere(32), lit, {0, 0, 0}, {3, 3, 3});
    auto* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<Light>();
    light->type = LightType::Directional;
    // Light travelling right: the ball's left side faces it.
    sun->transform()->set_rotation(Quaternion::Euler({0, 90, 0}));
    Draw();
    Pixel litSide = At(kW / 2 - 35, kH / 2);
    Pixel darkSide = At(kW / 2 + 35, kH / 2);
    EXPECT_GT(litSide.r, darkSide.r + 60) << litSide.r << " vs " << darkSide.r;
    EXPECT_GT(darkSide.r, 40) << "ambient light keeps the far side visible";
}

TEST_F(GlRendererTest, UiDrawsOverCamerasAndShowsRenderTextures) {
    MakeCamera(Color::black());
    // A second camera paints a texture yellow; a raw image shows it on the left.
    auto target = std::make_shared<RenderTexture>(64, 32);
    auto* rtCamGo = GameObject::Create("RtCam");
    auto* rtCam = rtCamGo->AddComponent<Camera>();
    rtCam->targetTexture = target;
    rtCam->clearFlags = CameraClearFlags::SolidColor;
    rtCam->backgroundColor = Color(1, 1, 0, 1);
    rtCam->cullingMask = 0;

    GameObject* canvasGo = GameObject::Create("Canvas", nullptr, true);
    canvasGo->AddComponent<Canvas>();
    auto make = [&](const std::string& name, Vector2 at) {
        GameObject* go = GameObject::Create(name, nullptr, true);
        go->transform()->SetParent(canvasGo->transform(), false);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->anchoredPosition = at;
        rt->sizeDelta = {40, 40};
        return go;
    };
    make("raw", {-80, 0})->AddComponent<RawImage>()->set_texture(target);
    auto* image = make("img", {80, 0})->AddComponent<Image>();
    image->color = Color(0, 0, 1, 1);
    auto* hidden = make("hidden", {0, 0})->AddComponent<Image>();
    hidden->set_enabled(false);
    Draw();
    Pixel raw = At(kW / 2 - 80, kH / 2);
    EXPECT_GT(raw.r, 200);
    EXPECT_GT(raw.g, 200);
    EXPECT_LT(raw.b, 50);
    Pixel img = At(kW / 2 + 80, kH / 2);
    EXPECT_GT(img.b, 200);
    EXPECT_LT(img.r, 50);
    Pixel outside = At(kW / 2 + 80 + 25, kH / 2);
    EXPECT_LT(outside.b, 50) << "the image stops at its rectangle";
    Pixel centre = At(kW / 2, kH / 2);
    EXPECT_LT(centre.r + centre.g + centre.b, 30) << "a disabled image draws nothing";
}

TEST_F(GlRendererTest, GlobeModelDrawsItsMapsLitWithoutASeamAndAsADepthMask) {
    MakeCamera(Color(0.5f, 0, 0, 1));
    GameObject* globe = Instantiate(Resources::Load<TemplateAsset>("Prefabs/GlobeModel"));
    ASSERT_NE(globe, nullptr);
    globe->transform()->set_localScale({5, 5, 5});
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->transform()->set_rotation(Quaternion::Euler({15, -25, 0}));
    auto* surface = globe->transform()->Find("Earth002/polySurface4")->GetComponent<MeshRenderer>();
    auto materials = surface->materialInstances();
    ASSERT_EQ(materials.size(), 2u);
    materials[0]->mainTexture = Resources::Load<Texture2D>("texture/mapn");
    materials[1]->mainTexture = Resources::Load<Texture2D>("texture/maps");
    ASSERT_TRUE(materials[0]->mainTexture && materials[1]->mainTexture) << "is xplanet-images installed?";

    // The camera looks at longitude 0: the Gulf of Guinea in the middle, the Sahara above it.
    Draw();
    KeepShot("globe-day");
    Pixel ocean = At(kW / 2, kH / 2);
    EXPECT_GT(ocean.b, ocean.r + 15) << ocean.r << "," << ocean.g << "," << ocean.b
                                     << ": the day map, on top";
    Pixel sahara = At(kW / 2, kH / 2 + 30);
    EXPECT_GT(sahara.r, sahara.b + 30) << sahara.r << "," << sahara.g << "," << sahara.b;

    // Turned round, the seam (longitude 180, the Pacific) faces the camera: no gap shows through.
    globe->transform()->set_rotation(Quaternion::Euler({0, 180, 0}));
    Draw();
    KeepShot("globe-seam");
    for (int y = kH / 2 - 60; y <= kH / 2 + 60; y += 10)
        for (int x = kW / 2 - 1; x <= kW / 2 + 1; ++x) {
            Pixel p = At(x, y);
            EXPECT_GT(p.b, p.r) << "at " << x << "," << y << ": " << p.r << "," << p.g << "," << p.b;
        }

    // Tipped towards the camera, the north pole is whole: the surface around it, no hole.
    globe->transform()->set_rotation(Quaternion::Euler({-60, 0, 0}));
    Draw();
    KeepShot("globe-pole");
    const int poleY = kH / 2 + 39;  // half the radius of 78 pixels above the middle
    for (int y = poleY - 4; y <= poleY + 4; y += 2)
        for (int x = kW / 2 - 4; x <= kW / 2 + 4; x += 2) {
            Pixel p = At(x, y);
            EXPECT_FALSE(p.r > 100 && p.g < 30 && p.b < 30) << "background at " << x << "," << y;
        }

    // Both materials as depth masks: the background shows, and hides what lies behind the globe.
    MakeMesh("behind", Mesh::CreateQuad(), Unlit(Color::green()), {0, 0, 4}, {3, 3, 1});
    for (const auto& m : materials) m->shader = "DepthMask";
    Draw();
    Pixel masked = At(kW / 2, kH / 2);
    EXPECT_GT(masked.r, 100);
    EXPECT_LT(masked.g + masked.b, 20) << "neither the maps nor the quad behind";

    // Without maps the diffuse surface is its plain colour, lit.
    for (const auto& m : materials) {
        m->shader = "Legacy Shaders/Diffuse";
        m->mainTexture = nullptr;
        m->color = Color(0.2f, 0.4f, 1, 1);
    }
    Draw();
    Pixel plain = At(kW / 2, kH / 2);
    EXPECT_GT(plain.b, plain.g + 30);
    EXPECT_GT(plain.g, plain.r + 15);
}

TEST_F(GlRendererTest, AMaskedListDrawsNothingOutsideItsViewport) {
    MakeCamera(Color::black());
    GameObject* canvasGo = GameObject::Create("Canvas", nullptr, true);
    canvasGo->AddComponent<Canvas>();
    // A 100 x 60 viewport at the centre; ten 20-high rows run far below it, and 20 past each side.
    RectTransform* content = MaskedListRig(canvasGo->transform(), {100, 60}).content;
    content->sizeDelta.x = 40;
    for (int i = 0; i < 10; ++i) {
        GameObject* row = GameObject::Create("Row" + std::to_string(i), nullptr, true);
        row->transform()->SetParent(content, false);
        row->AddComponent<Image>()->color = i % 2 ? Color::green() : Color::blue();
        row->AddComponent<LayoutElement>()->preferredHeight = 20;
    }
    Draw();
    Pixel inside = At(kW / 2, kH / 2 + 25);
    EXPECT_GT(inside.b, 200) << "the first row shows";
    Pixel inside2 = At(kW / 2, kH / 2 + 5);
    EXPECT_GT(inside2.g, 200) << "the second row shows";
    for (auto [x, y] :
         {std::pair{kW / 2, kH / 2 - 35}, std::pair{kW / 2, 5}, std::pair{kW / 2 + 60, kH / 2}}) {
        Pixel p = At(x, y);
        EXPECT_LT(p.r + p.g + p.b, 10) << "at " << x << "," << y;
    }
}

TEST_F(GlRendererTest, ACameraCanvasIsDrawnInItsCamerasViewBehindNearerContent) {
    Camera* cam = MakeCamera(Color::black());
    GameObject* canvasGo = GameObject::Create("Canvas", nullptr, true);
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    canvas->planeDistance = 10;
    GameObject* panel = GameObject::Create("Panel", nullptr, true);
    panel->transform()->SetParent(canvasGo->transform(), false);
    static_cast<RectTransform*>(panel->transform())->sizeDelta = {200, 100};
    panel->AddComponent<Image>()->color = Color::blue();
    // A quad halfway between the camera and the canvas, left of the centre.
    MakeMesh("front", Mesh::CreateQuad(), Unlit(Color::green()), {-0.5f, 0, 0});
    Draw();
    Pixel covered = At(kW / 2 - 15, kH / 2);
    EXPECT_GT(covered.g, 200) << "nearer 3D content hides the canvas";
    EXPECT_LT(covered.b, 50);
    Pixel shown = At(kW / 2 + 60, kH / 2);
    EXPECT_GT(shown.b, 200) << "the canvas shows where nothing is in front";
    Pixel outside = At(kW / 2 + 110, kH / 2);
    EXPECT_LT(outside.b, 50) << "at its screen size: 200 canvas units are 200 pixels";
}

namespace {

// The desktop window at 1280 x 720 with a canvas scaled from the 1920 x 1080 reference, as the app's
// screens are: text is laid out at its font size in canvas units and drawn two thirds as large.
class GlTextTest : public GlRendererTest {
protected:
    GlTextTest() {
        drawWidth = 1280;
        drawHeight = 720;
    }
    Text* MakeText(const std::string& name, Vector2 at, Vector2 size, TextAnchor alignment) {
        if (!m_canvas) {
            m_canvas = GameObject::Create("Canvas", nullptr, true);
            m_canvas->AddComponent<Canvas>();
            auto* scaler = m_canvas->AddComponent<CanvasScaler>();
            scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
            scaler->referenceResolution = {1920, 1080};
        }
        GameObject* go = GameObject::Create(name, nullptr, true);
        go->transform()->SetParent(m_canvas->transform(), false);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        auto* text = go->AddComponent<Text>();
        text->fontSize = 30;
        text->alignment = alignment;
        text->color = Color::white();
        return text;
    }
    // The columns with ink between two screen rows [y0, y1), from the left; {-1, -1} without ink.
    std::pair<int, int> InkColumns(int y0, int y1, int x0, int x1) const {
        std::pair<int, int> out{-1, -1};
        for (int y = std::max(0, y0); y < std::min(drawHeight, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(drawWidth, x1); ++x)
                if (At(x, y).r > 96) {
                    if (out.first < 0 || x < out.first) out.first = x;
                    out.second = std::max(out.second, x);
                }
        return out;
    }
    // Every line of `text` is drawn in its own row where its UILineInfo puts it, from where the
    // alignment puts a line of its layout width to that width later, within a pixel or two of the
    // glyphs' side bearings; nothing is drawn beyond the last line.
    void ExpectDrawnAsLaidOut(const Text& text) {
        SCOPED_TRACE(text.gameObject()->name);
        const auto& lines = text.GetLayoutLines();
        const auto& infos = text.GetLines();
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(lines.size(), infos.size());
        RectTransform* rt = text.rectTransform();
        Matrix4x4 toScreen = rt->localToWorldMatrix();
        Rect rect = rt->rect();
        auto screen = [&](float x, float y) { return toScreen.MultiplyPoint3x4({x, y, 0}); };
        const int left = static_cast<int>(screen(rect.xMin(), 0).x) - 20;
        const int right = static_cast<int>(screen(rect.xMax(), 0).x) + 20;
        int column = static_cast<int>(text.alignment) % 3;
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i));
            float x = column == 0   ? rect.xMin()
                      : column == 1 ? rect.center().x - lines[i].width * 0.5f
                                    : rect.xMax() - lines[i].width;
            Vector3 from = screen(x, infos[i].topY),
                    to = screen(x + lines[i].width, infos[i].topY - infos[i].height);
            auto [inkFrom, inkTo] =
                InkColumns(static_cast<int>(to.y) + 1, static_cast<int>(from.y) - 1, left, right);
            ASSERT_GE(inkFrom, 0) << "the line is drawn in its row";
            EXPECT_NEAR(inkFrom, from.x, 3.0f) << "it starts where its layout line starts";
            EXPECT_NEAR(inkTo, to.x, 3.0f) << "it ends where its layout line ends, hanging spaces left out";
        }
        float bottom = infos.back().topY - infos.back().height;
        int below = static_cast<int>(screen(0, bottom).y) - 1;
        EXPECT_EQ(InkColumns(below - 40, below, left, right).first, -1) << "nothing below the last line";
    }

private:
    GameObject* m_canvas = nullptr;
};

}  // namespace

TEST_F(GlTextTest, ScaledTextDrawsTheLinesOfItsLayoutAndLeavesHangingSpacesOut) {
    // Nine ideographs and a break space fill 300 units but for the space; the tenth goes down.
    const std::string breaksAtSpace = "一二三四五六七八九 十一二";
    Text* leftText = MakeText("Left", {-400, 200}, {300, 120}, TextAnchor::UpperLeft);
    leftText->text = breaksAtSpace;
    Text* centred = MakeText("Centre", {0, 200}, {300, 120}, TextAnchor::UpperCenter);
    centred->text = breaksAtSpace;
    Text* rightText = MakeText("Right", {400, 200}, {300, 120}, TextAnchor::UpperRight);
    rightText->text = breaksAtSpace;
    // The demo dinosaur screen's description, line-broken for the caption panel's 1440 units.
    Text* caption = MakeText("Caption", {0, -200}, {1440, 200}, TextAnchor::UpperLeft);
    caption->lineSpacing = 1.2f;
    caption->text =
        "点一点地球上的标记，看看每一种恐龙。用一根手指转动地球，用两根手指放大。 Tap a marker on the globe "
        "to see a dinosaur. Turn the globe with one finger, zoom with two.";
    caption->text = caption->gameObject()->AddComponent<ChineseTextAjuster>()->Fix(caption);
    Draw();
    KeepShot("scaled-text-lines");

    for (Text* text : {leftText, centred, rightText}) {
        const auto& lines = text->GetLayoutLines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].endCharIdx, 10) << "the first line ends after the break space";
        EXPECT_EQ(lines[1].startCharIdx, 10);
        ExpectDrawnAsLaidOut(*text);
    }
    EXPECT_EQ(Utf8::Decode(caption->text).find(U"  "), std::u32string::npos) << "no gap of break spaces";
    ExpectDrawnAsLaidOut(*caption);
}
