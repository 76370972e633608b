// Draws real scenes through GL and reads the pixels back (GlWindowFixture).
#include "desktop/gl/GlRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop/gl/GlWindowFixture.h"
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
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/MaskedListRig.h"
#include "platform/ui/RawImage.h"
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
