/*
 * Checks how ScenePass classifies materials, orders items and collects them from a scene. The
 * first two tests need no scene: they feed materials and hand-made items straight to the static
 * methods. The fixture tests build a camera and objects, step one frame, then look at the list
 * Collect returns. Drawing itself, through the Append methods, is not exercised here.
 */
#include "desktop/gl/ScenePass.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/LineRenderer.h"
#include "platform/core/render/Material.h"
#include "platform/core/render/MeshFilter.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/SpriteRenderer.h"
#include "testing/EngineFixture.h"

TEST(ScenePassTest, MaterialsAreClassifiedByShaderColourAndQueue) {
    struct Case {
        const char* shader;
        float alpha;
        int queue;
        bool transparent, depthMask, unlit;
        int effectiveQueue;
    };
    // The rows separate the ways to become transparent: by alpha (0.5), by shader name, or by
    // queue alone (3100). The 2450 row shows that a custom queue below the transparent one leaves
    // the material opaque and its queue untouched.
    const Case cases[] = {
        {"Standard", 1, 2000, false, false, false, 2000},
        {"Diffuse", 1, 2000, false, false, false, 2000},
        {"Unlit/Color", 1, 2000, false, false, true, 2000},
        {"Unlit/Texture", 1, 2000, false, false, true, 2000},
        {"Standard", 0.5f, 2000, true, false, false, 3000},
        {"Unlit/Transparent", 1, 2000, true, false, true, 3000},
        {"Legacy Shaders/Transparent/Diffuse", 1, 2000, true, false, false, 3000},
        {"Standard", 1, 3100, true, false, false, 3100},
        {"DepthMask", 1, 2000, false, true, false, 1990},
        // A depth mask stays a depth mask even if its colour is see-through.
        {"Custom/DepthMask", 0, 2000, false, true, false, 1990},
        {"Standard", 1, 2450, false, false, false, 2450},
    };
    for (const Case& c : cases) {
        auto m = Material::Create(c.shader);
        // Alpha and queue are set after creation, so the row's values replace whatever the shader
        // name gave the material.
        m->color.a = c.alpha;
        m->renderQueue = c.queue;
        EXPECT_EQ(ScenePass::IsTransparent(*m), c.transparent) << c.shader << " " << c.alpha;
        EXPECT_EQ(ScenePass::IsDepthMask(*m), c.depthMask) << c.shader;
        EXPECT_EQ(ScenePass::IsUnlit(*m), c.unlit) << c.shader;
        EXPECT_EQ(ScenePass::EffectiveQueue(*m), c.effectiveQueue) << c.shader << " " << c.queue;
    }
}

TEST(ScenePassTest, SortDrawsOpaqueNearFirstThenTransparentFarFirst) {
    // The id is stored as the item's order, so it serves both as the last tie-break and as the
    // label read back after sorting.
    auto item = [](int id, bool transparent, int queue, float distance, int sortingOrder = 0) {
        SceneItem i;
        i.transparent = transparent;
        i.queue = queue;
        i.distance = distance;
        i.sortingOrder = sortingOrder;
        i.order = id;
        return i;
    };
    // Item 3 is the farthest opaque one yet comes first through queue 1990. Items 4 and 7 tie at
    // distance 2 and keep their ids' order. Item 5 is the nearest transparent one but leads its
    // queue with sorting order -1, and item 6 comes last through queue 3100 although it is farther
    // than the rest of the transparent items.
    std::vector<SceneItem> items = {
        item(0, true, 3000, 5),   item(1, false, 2000, 9), item(2, true, 3000, 20),
        item(3, false, 1990, 50), item(4, false, 2000, 2), item(5, true, 3000, 1, -1),
        item(6, true, 3100, 30),  item(7, false, 2000, 2),
    };
    ScenePass::Sort(items);
    std::vector<int> order;
    for (const SceneItem& i : items) order.push_back(i.order);
    // Depth mask queue first; opaque near to far (ties keep their order); transparent by queue,
    // then sorting order, then far to near.
    EXPECT_EQ(order, (std::vector<int>{3, 4, 7, 1, 5, 2, 0, 6}));
}

// Scene helpers for the Collect tests. Objects are made through GameObject::Create, and the
// returned component pointers are not owned by the test.
class ScenePassCollectTest : public EngineFixture {
protected:
    // With the camera at z = -10 looking along +z, an object's expected distance is its z plus 10.
    Camera* MakeCamera() {
        auto* go = GameObject::Create("Camera");
        go->transform()->set_position({0, 0, -10});
        return go->AddComponent<Camera>();
    }
    // Each cube gets a material of its own, so a test can change one without touching another.
    MeshRenderer* MakeCube(const std::string& name, Vector3 at, int layer, const char* shader = "Standard") {
        auto* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->set_position(at);
        go->AddComponent<MeshFilter>()->mesh = Mesh::CreateCube();
        auto* r = go->AddComponent<MeshRenderer>();
        r->set_sharedMaterial(Material::Create(shader));
        return r;
    }
};

TEST_F(ScenePassCollectTest, CameraSeesOnlyActiveEnabledRenderersOnItsLayers) {
    Camera* cam = MakeCamera();
    // Only layers 0 and 8 are let through, so the cube on layer 5 has to be missing from the
    // result.
    cam->cullingMask = (1 << 0) | (1 << 8);
    MeshRenderer* near = MakeCube("near", {0, 0, 0}, 0);
    MeshRenderer* far = MakeCube("far", {0, 0, 20}, 8);
    MakeCube("otherLayer", {0, 0, 5}, 5);
    // The next two cubes are on a visible layer and in front of the camera, so only the inactive
    // object or the disabled component can keep them out.
    MakeCube("hidden", {0, 0, 5}, 0)->gameObject()->SetActive(false);
    MakeCube("disabled", {0, 0, 5}, 0)->set_enabled(false);
    MeshRenderer* glass = MakeCube("glass", {0, 0, 1}, 0, "Unlit/Transparent");
    // The mask is the farthest object, at distance 40, so its first place can only come from its
    // queue.
    MeshRenderer* mask = MakeCube("mask", {0, 0, 30}, 0, "DepthMask");
    auto* lineGo = GameObject::Create("line");
    auto* line = lineGo->AddComponent<LineRenderer>();
    line->SetPositions({{0, 0, 0}, {1, 1, 1}});
    // A sprite renderer with nothing assigned must be skipped. Listing it would break
    // AppendSprite, which dereferences the sprite.
    auto* spriteGo = GameObject::Create("spriteWithoutSprite");
    spriteGo->AddComponent<SpriteRenderer>();
    StepFrames(1);

    std::vector<SceneItem> items = ScenePass::Collect(*cam);
    std::vector<std::string> names;
    // Reading the renderer is fine for these items; an item for text without a renderer would hold
    // null here.
    for (const SceneItem& i : items) names.push_back(i.renderer->gameObject()->name);
    // The mask draws first; the line (blended, its middle 10.5 away) with the transparent things,
    // after the glass 11 away.
    EXPECT_EQ(names, (std::vector<std::string>{"mask", "near", "far", "glass", "line"}));
    EXPECT_TRUE(items[0].depthOnly);
    EXPECT_EQ(items[0].renderer, mask);
    EXPECT_EQ(items[1].renderer, near);
    EXPECT_EQ(items[2].renderer, far);
    EXPECT_EQ(items[3].renderer, glass);
    EXPECT_TRUE(items[3].transparent);
    EXPECT_EQ(items[4].kind, SceneItem::Kind::Line);
}

TEST_F(ScenePassCollectTest, MaterialsBeyondTheSubmeshesDrawTheLastSubmeshAgainInOrder) {
    Camera* cam = MakeCamera();
    MeshRenderer* globe = MakeCube("globe", {0, 0, 0}, 0, "Legacy Shaders/Diffuse");
    auto day = Material::Create("Legacy Shaders/Diffuse");
    // The cube has one submesh and now two materials, so Collect makes two passes and clamps both
    // to submesh 0.
    globe->materials.push_back(day);
    StepFrames(1);
    std::vector<SceneItem> items = ScenePass::Collect(*cam);
    ASSERT_EQ(items.size(), 2u);
    // Both items share queue and distance, so this order rests on the collection-order tie-break
    // alone.
    EXPECT_EQ(items[0].material, globe->materials[0]);
    EXPECT_EQ(items[1].material, day) << "the second material draws over the first";
    EXPECT_EQ(items[0].submesh, 0);
    EXPECT_EQ(items[1].submesh, 0);
    EXPECT_FALSE(items[1].transparent);
    // The plain diffuse shader is lit and opaque, and blends while its colour fades in.
    EXPECT_FALSE(ScenePass::IsUnlit(*day));
    // Transparency is worked out from the current colour on every call, so a fade takes effect
    // without changing the shader or queue.
    day->color.a = 0.5f;
    EXPECT_TRUE(ScenePass::IsTransparent(*day));
}
