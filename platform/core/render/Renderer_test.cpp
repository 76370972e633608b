/*
 * Runs the render components against a live engine and compares the results with hand-worked
 * numbers. The RendererTest cases build objects in code, step frames or seconds, and check world
 * bounds, recorded points and particle counts. The RenderDocumentTest cases parse JSON text and
 * pass it through ReadSetting, the registry and the field codecs, with a stub context gathering
 * the failure messages. Time moves only when a test steps it, so the expected counts follow from
 * the number of steps.
 */
#include "platform/core/render/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/physics/LayerMask.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/Light.h"
#include "platform/core/render/LineRenderer.h"
#include "platform/core/render/MeshFilter.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/ParticleSystem.h"
#include "platform/core/render/SpriteRenderer.h"
#include "platform/core/render/TextMesh.h"
#include "platform/core/render/TrailRenderer.h"
#include "platform/core/render/testing/StubDocumentContext.h"
#include "testing/EngineFixture.h"

namespace {

// Formats a vector for the failure text of Near, so a failed check shows both values.
std::string Str(Vector3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-3f) {
    // Each axis is compared on its own, so eps bounds the error per component and not the
    // distance. A NaN component fails, because its comparison is false.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(a) << " is not " << Str(b);
}

}  // namespace

class RendererTest : public EngineFixture {};

TEST_F(RendererTest, SpriteBoundsComeFromPixelsPerUnitPivotAndFlip) {
    // The texture is larger than the sprite's rectangle on purpose: a size taken from the texture
    // would be 2.56 x 1.28 units instead of 2 x 1.
    auto texture = std::make_shared<Texture2D>();
    texture->width = 256;
    texture->height = 128;
    GameObject* go = GameObject::Create("arrow head");
    go->transform()->set_position({1, 2, 3});
    go->transform()->set_localScale({2, 2, 2});
    auto* sr = go->AddComponent<SpriteRenderer>();
    EXPECT_TRUE(Near(sr->bounds().size, {0, 0, 0}));  // no sprite yet

    // 200 x 100 pixels at 100 per unit is 2 x 1 units; pivot at the left middle.
    sr->sprite = Sprite::Create(texture, {0, 0, 200, 100}, {0, 0.5f}, 100);
    EXPECT_TRUE(Near(sr->localBounds().center, {1, 0, 0}));
    // The scale of 2 turns the local centre (1, 0, 0) into an offset of 2, and the position adds
    // 1, giving x = 3. The size doubles from 2 x 1 to 4 x 2, and the depth stays 0 because a
    // sprite is flat.
    Bounds b = sr->bounds();
    EXPECT_TRUE(Near(b.center, {3, 2, 3}));
    EXPECT_TRUE(Near(b.size, {4, 2, 0}));
    // Mirroring about the pivot moves the local centre to x = -1, so the world centre is 1 - 2 =
    // -1.
    sr->flipX = true;
    EXPECT_TRUE(Near(sr->bounds().center, {-1, 2, 3}));
}

TEST_F(RendererTest, MeshRendererBoundsAreTheTurnedMeshBox) {
    GameObject* go = GameObject::Create("cube");
    go->transform()->set_rotation(Quaternion::Euler(0, 45, 0));
    go->transform()->set_localScale({2, 1, 1});
    auto* mr = go->AddComponent<MeshRenderer>();
    // Without a MeshFilter there is no mesh to measure, so the size is zero rather than an error.
    EXPECT_TRUE(Near(mr->bounds().size, {0, 0, 0}));
    go->AddComponent<MeshFilter>()->mesh = Mesh::CreateCube();
    // The world box of a turned 2 x 1 x 1 box: (2 + 1) * cos 45 across in X and Z.
    float across = 3 * std::cos(45 * Mathf::Deg2Rad);
    // 3 * cos 45 is about 2.121. A turn about Y leaves the height at 1.
    EXPECT_TRUE(Near(mr->bounds().size, {across, 1, across}));
}

TEST_F(RendererTest, LinePositionsInWorldOrLocalSpace) {
    GameObject* go = GameObject::Create("path");
    go->transform()->set_position({10, 0, 0});
    auto* line = go->AddComponent<LineRenderer>();
    line->set_positionCount(3);
    EXPECT_EQ(line->positionCount(), 3);
    line->SetPosition(0, {0, 0, 0});
    line->SetPosition(1, {1, 0, 0});
    line->SetPosition(2, {1, 2, 0});
    line->SetPosition(3, {9, 9, 9});  // out of range: logged and ignored
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_TRUE(Near(line->GetPosition(2), {1, 2, 0}));
    // Reading out of range returns the zero vector and logs, which is why the newest log entry
    // must carry the component's tag.
    EXPECT_TRUE(Near(line->GetPosition(7), {0, 0, 0}));
    EXPECT_NE(engine->Log().recent.back().find("[LineRenderer]"), std::string::npos);

    line->startWidth = line->endWidth = 0;
    // The points span x 0..1 and y 0..2. In world space the object's own x = 10 plays no part, so
    // the centre is (0.5, 1, 0).
    EXPECT_TRUE(Near(line->bounds().center, {0.5f, 1, 0}));
    line->useWorldSpace = false;
    // The same stored points now count as local: (1, 2, 0) moved by the object's 10 becomes (11,
    // 2, 0), and the centre shifts by 10 as well.
    EXPECT_TRUE(Near(line->WorldPosition(2), {11, 2, 0}));
    EXPECT_TRUE(Near(line->bounds().center, {10.5f, 1, 0}));

    line->SetPositions({{0, 0, 0}, {0, 0, 4}});
    // Shrinking the count cuts points from the end and keeps the leading ones.
    line->set_positionCount(1);
    EXPECT_EQ(line->GetPositions(), std::vector<Vector3>{Vector3(0, 0, 0)});
}

TEST_F(RendererTest, TrailRecordsItsObjectWhileEmittingAndForgetsOldPoints) {
    GameObject* go = GameObject::Create("arrow");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.26f;  // a little over 15 frames
    trail->minVertexDistance = 0.1f;

    // Each step moves the object one unit, well over minVertexDistance, so each of the ten frames
    // records one point.
    for (int i = 0; i < 10; ++i) {
        go->transform()->set_position({static_cast<float>(i), 0, 0});
        StepFrames(1);
    }
    EXPECT_EQ(trail->positionCount(), 10);
    EXPECT_TRUE(Near(trail->GetPosition(0), {0, 0, 0}));
    EXPECT_TRUE(Near(trail->GetPosition(9), {9, 0, 0}));

    // Standing still adds nothing; points older than `time` go.
    StepFrames(10);
    // The point x = i was recorded in frame i + 1, and this is frame 20, so its age is 19 - i
    // frames. With 15 whole frames allowed, x = 4 is just kept and x = 3 is gone.
    EXPECT_EQ(trail->positionCount(), 6);  // recorded in the last 15 frames: x = 4..9
    EXPECT_TRUE(Near(trail->GetPosition(0), {4, 0, 0}));
    StepFrames(10);
    EXPECT_EQ(trail->positionCount(), 0);
    // The trail remembers its last recorded position after that point has aged out. Without that,
    // an object at rest would start a new point here.
    StepFrames(1);
    EXPECT_EQ(trail->positionCount(), 0);  // nothing new while it stands still
    go->transform()->set_position({5, 5, 0});
    StepFrames(1);
    EXPECT_EQ(trail->positionCount(), 1);

    // Moves smaller than minVertexDistance are not recorded.
    go->transform()->set_position({5.05f, 5, 0});
    StepFrames(1);
    EXPECT_EQ(trail->positionCount(), 1);

    // The point at (5, 5, 0) is only a few frames old, so it stays while the move to (8, 8, 0)
    // goes unrecorded.
    trail->emitting = false;
    go->transform()->set_position({8, 8, 0});
    StepFrames(1);
    EXPECT_EQ(trail->positionCount(), 1);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    // Clear also forgets the last recorded position, so the next emitting frame records the object
    // where it stands without a distance check.
    StepFrames(1);
    EXPECT_TRUE(Near(trail->GetPosition(0), {8, 8, 0}));
}

TEST_F(RendererTest, ParticleSystemPlaysOnAwakeAndCountsItsParticles) {
    GameObject* go = GameObject::Create("sparks");
    auto* ps = go->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying());
    ps->main.startLifetime = 1.0f;
    ps->emission.rateOverTime = 30;
    // Half a second at 30 per second gives 15 particles, none of them old enough to die. The
    // tolerance of 1 allows for the frame on which a particle is born or dies.
    StepSeconds(0.5);
    EXPECT_NEAR(ps->particleCount(), 15, 1);
    StepSeconds(2);
    EXPECT_NEAR(ps->particleCount(), 30, 1);  // a second's worth alive at any time

    ps->Pause();
    int paused = ps->particleCount();
    StepSeconds(2);
    EXPECT_TRUE(ps->isPaused());
    EXPECT_EQ(ps->particleCount(), paused);

    // Stopping ends emission; the particles there live out their time.
    ps->Play();
    // A stopped system is no longer playing even while particles remain. Stepping 1.1 seconds
    // outlasts the 1 second lifetime, so even the youngest is gone.
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);
    StepSeconds(1.1);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());

    ps->main.maxParticles = 5;
    // Emit works on a stopped system, but maxParticles still caps it: 20 are asked for and 5
    // exist.
    ps->Emit(20);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RendererTest, OneShotParticleSystemStopsAfterItsLastParticle) {
    GameObject* parent = GameObject::Create("burst");
    auto* ps = parent->AddComponent<ParticleSystem>();
    // The system started playing when it was added, so it is stopped before its settings change
    // and then played from the beginning.
    ps->Stop();
    ps->main.loop = false;
    ps->main.duration = 0.5f;
    ps->main.startLifetime = 0.5f;
    GameObject* child = GameObject::Create("smoke");
    child->transform()->SetParent(parent->transform());
    auto* childPs = child->AddComponent<ParticleSystem>();
    childPs->Stop();

    ps->Play();  // with its children
    EXPECT_TRUE(childPs->isPlaying());
    // 0.4 seconds is still inside the 0.5 second duration.
    StepSeconds(0.4);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);
    // The time is now 1.1 seconds. Emission ended at 0.5 and the last particle lived until about
    // 1.0, so nothing is left.
    StepSeconds(0.7);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(childPs->isPlaying());  // it loops
}

class RenderDocumentTest : public EngineFixture {
protected:
    // GoogleTest builds a new fixture for each test, so failures do not carry over from one test
    // to the next.
    StubDocumentContext ctx;
    bool Read(Component& c, const char* field, const char* json) {
        return ReadSetting(c, field, nlohmann::json::parse(json), ctx);
    }
};

TEST_F(RenderDocumentTest, EveryRenderTypeIsRegistered) {
    for (const char* type : {"Camera", "MeshFilter", "MeshRenderer", "SpriteRenderer", "LineRenderer",
                             "TrailRenderer", "Light", "TextMesh", "ParticleSystem"}) {
        const ComponentTypeInfo* info = ComponentRegistry::Get().Find(type);
        ASSERT_NE(info, nullptr) << type;
        GameObject* go = GameObject::Create(type);
        Component* c = info->add(*go);
        ASSERT_NE(c, nullptr) << type;
        // ReadSetting looks a component up by its TypeName, so that name must equal the one it was
        // registered under.
        EXPECT_STREQ(c->TypeName(), type);
    }
}

TEST_F(RenderDocumentTest, SettingsReadByNameFromDocuments) {
    GameObject* go = GameObject::Create("FollowCamera");
    auto* cam = go->AddComponent<Camera>();
    // The layer must have its name before the mask is read, since the mask below refers to it by
    // that name.
    LayerMask::SetLayerName(9, "POI");
    EXPECT_TRUE(Read(*cam, "clearFlags", R"("SolidColor")"));
    EXPECT_TRUE(Read(*cam, "cullingMask", R"(["Default", "POI"])"));
    EXPECT_TRUE(Read(*cam, "orthographicSize", "0.76"));
    EXPECT_TRUE(Read(*cam, "targetTexture", R"({ "width": 512, "height": 256 })"));
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    // Default is bit 0 and POI is bit 9, so the mask is 1 + 512 = 513.
    EXPECT_EQ(cam->cullingMask, 1 | (1 << 9));
    EXPECT_FLOAT_EQ(cam->orthographicSize, 0.76f);
    ASSERT_NE(cam->targetTexture, nullptr);
    EXPECT_EQ(cam->pixelWidth(), 512);

    auto* filter = go->AddComponent<MeshFilter>();
    EXPECT_TRUE(Read(*filter, "primitive", R"("Sphere")"));
    ASSERT_NE(filter->mesh, nullptr);
    EXPECT_EQ(filter->mesh->name, "Sphere");
    EXPECT_TRUE(Read(*filter, "primitive", R"({ "shape": "Sphere", "segments": 8 })"));
    // Nine columns times five rings of vertices is 45: four rows need five rings to bound them.
    EXPECT_EQ(filter->mesh->vertexCount(), 9 * 5) << "8 around and a seam column, 4 rows from pole to pole";

    auto* light = go->AddComponent<Light>();
    // The setting's name in a document differs from the member it fills, which is `type`.
    EXPECT_TRUE(Read(*light, "lightType", R"("Directional")"));
    EXPECT_EQ(light->type, LightType::Directional);
    auto* text = go->AddComponent<TextMesh>();
    EXPECT_TRUE(Read(*text, "anchor", R"("MiddleCenter")"));
    // A named enum can also be given as its number; 1 is Center, the second value.
    EXPECT_TRUE(Read(*text, "alignment", "1"));
    EXPECT_EQ(text->anchor, TextAnchor::MiddleCenter);
    EXPECT_EQ(text->alignment, TextAlignment::Center);

    GameObject* sparks = GameObject::Create("sparks");
    auto* ps = sparks->AddComponent<ParticleSystem>();
    EXPECT_TRUE(Read(*ps, "main", R"({ "loop": false, "startLifetime": 2, "playOnAwake": false })"));
    EXPECT_TRUE(Read(*ps, "emission", R"({ "rateOverTime": 4 })"));
    EXPECT_FALSE(ps->main.loop);
    EXPECT_FLOAT_EQ(ps->main.startLifetime, 2);
    EXPECT_FALSE(ps->main.playOnAwake);
    EXPECT_FLOAT_EQ(ps->emission.rateOverTime, 4);
    EXPECT_TRUE(ctx.failures.empty()) << ctx.AllFailures();
}

TEST_F(RenderDocumentTest, MistakesInSettingsAreLoadErrors) {
    GameObject* go = GameObject::Create("thing");
    auto* cam = go->AddComponent<Camera>();
    auto* filter = go->AddComponent<MeshFilter>();
    auto* ps = go->AddComponent<ParticleSystem>();
    // One bad setting and a piece of text its message must contain, so that whoever wrote the
    // document can find the mistake. The last case differs from a real setting only in one capital
    // letter, which shows that keys are matched exactly and unknown ones are refused.
    struct Case {
        Component* component;
        const char* field;
        const char* json;
        const char* mentions;
    } cases[] = {
        {cam, "clearFlags", R"("Solid")", "SolidColor"},
        {cam, "cullingMask", R"(["NoSuchLayer"])", "NoSuchLayer"},
        {cam, "targetTexture", R"({ "width": 0, "height": 10 })", "render texture"},
        {filter, "primitive", R"("Capsule")", "Capsule"},
        {filter, "primitive", R"({ "segments": 8 })", "shape"},
        {filter, "primitive", R"({ "shape": "Capsule", "segments": 8 })", "Capsule"},
        {ps, "main", R"({ "startLifeTime": 2 })", "startLifeTime"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that the first failure checked below belongs to this one.
        ctx.failures.clear();
        EXPECT_FALSE(Read(*c.component, c.field, c.json)) << c.field << " " << c.json;
        // Stops the test here when nothing was reported, since the next line reads the first
        // element.
        ASSERT_FALSE(ctx.failures.empty()) << c.json;
        EXPECT_NE(ctx.failures[0].find(c.mentions), std::string::npos) << ctx.failures[0];
    }
}
