/*
 * Checks ray and overlap queries against box, sphere, capsule and mesh colliders. Tests place
 * objects, usually through Make, then compare the distance, point and normal of a hit with values
 * worked out from the shape's size, scale and position. Calls on Physics search the whole scene,
 * while Raycast on a collider asks that one shape and ignores its neighbours. Since scene queries
 * see whatever is alive, a test that loops over cases either changes its one object or destroys it
 * before the next round.
 */
#include "platform/core/physics/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/physics/BoxCollider.h"
#include "platform/core/physics/CapsuleCollider.h"
#include "platform/core/physics/LayerMask.h"
#include "platform/core/physics/MeshCollider.h"
#include "platform/core/physics/SphereCollider.h"
#include "platform/core/render/MeshFilter.h"
#include "testing/EngineFixture.h"

namespace {

// Used for failure messages. The stream prints six significant digits by default, so two vectors
// that differ by less than that can look equal in the output.
std::string Str(Vector3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-3f) {
    // Each axis is compared on its own, so an error of 0.0009 on all three still passes at the
    // default eps. A NaN component fails, because every comparison with NaN is false.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(a) << " is not " << Str(b);
}

// Starts at z = -10, so for shapes in its path the expected distance is 10 plus the z of the front
// face.
const Ray kAlongZ({0, 0, -10}, {0, 0, 1});

}  // namespace

class PhysicsTest : public EngineFixture {
protected:
    template <class C>
    C* Make(const std::string& name, Vector3 position, Vector3 euler = {}, Vector3 scale = Vector3::one()) {
        // The pose is complete before the collider is added, so the component never exists at a
        // default position. Callers reach the object through the returned collider.
        GameObject* go = GameObject::Create(name);
        go->transform()->set_position(position);
        go->transform()->set_rotation(Quaternion::Euler(euler));
        go->transform()->set_localScale(scale);
        return go->AddComponent<C>();
    }
};

TEST_F(PhysicsTest, RaycastHitsTheNearerOfTwoBoxes) {
    // The far one is created first so the answer cannot come from creation order.
    auto* far = Make<BoxCollider>("far", {0, 0, 5});
    auto* nearBox = Make<BoxCollider>("near", {0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kAlongZ, hit));
    EXPECT_EQ(hit.collider(), nearBox);
    EXPECT_EQ(hit.gameObject(), nearBox->gameObject());
    EXPECT_EQ(hit.transform(), nearBox->transform());
    // The box is one unit deep, so its front face is at 1 - 0.5 = 0.5, which is 10.5 from the
    // start of the ray.
    EXPECT_NEAR(hit.distance, 10.5f, 1e-4f);
    EXPECT_TRUE(Near(hit.point, {0, 0, 0.5f}));
    EXPECT_TRUE(Near(hit.normal, {0, 0, -1}));

    std::vector<RaycastHit> all = Physics::RaycastAll(kAlongZ);
    // Results must come nearest first: 10.5, then 5 - 0.5 + 10 = 14.5.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider(), nearBox);
    EXPECT_EQ(all[1].collider(), far);
    EXPECT_NEAR(all[1].distance, 14.5f, 1e-4f);
}

TEST_F(PhysicsTest, MaxDistanceCutsTheRayShort) {
    Make<BoxCollider>("box", {0, 0, 1});  // front face 10.5 along the ray
    struct Case {
        float maxDistance;
        bool hits;
    } cases[] = {{10.4f, false}, {10.6f, true}, {Physics::kInfinity, true}, {0, false}, {-1, false}};
    // The first two limits straddle the face by 0.1 on either side. Zero and negative lengths must
    // find nothing rather than count as unlimited, and both query forms must agree.
    for (const auto& c : cases) {
        EXPECT_EQ(Physics::Raycast(kAlongZ, c.maxDistance), c.hits) << "maxDistance " << c.maxDistance;
        EXPECT_EQ(Physics::RaycastAll(kAlongZ, c.maxDistance).size(), c.hits ? 1u : 0u)
            << "maxDistance " << c.maxDistance;
    }
}

TEST_F(PhysicsTest, LayerMasksSelectWhichObjectsRaysSee) {
    // The name has to be registered before the table below is initialised, because its rows call
    // GetMask with "POI" at that moment.
    LayerMask::SetLayerName(9, "POI");
    auto* box = Make<BoxCollider>("box", {0, 0, 0});
    // A mask has one bit per layer. -255 is 0xFFFFFF01 in two's complement: bit 0 and bits 8 to 31
    // are set and bits 1 to 7 are clear, so layer 5 is missed while 0, 8 and 31 are hit. Layer 31
    // uses the sign bit, so a mask test must not assume positive values. The rows with "UI" rely
    // on that name being layer 5.
    struct Case {
        int layer;
        int mask;
        bool hits;
    } cases[] = {
        {0, Physics::DefaultRaycastLayers, true},
        {2, Physics::DefaultRaycastLayers, false},  // "Ignore Raycast"
        {2, Physics::AllLayers, true},
        {5, -255, false},  // the picking mask skips layers 1..7
        {0, -255, true},
        {8, -255, true},
        {31, -255, true},
        {9, LayerMask::GetMask({"POI"}), true},
        {0, LayerMask::GetMask({"POI", "UI"}), false},
        {5, LayerMask::GetMask({"POI", "UI"}), true},
        {0, 0, false},
    };
    for (const auto& c : cases) {
        // The same box moves from layer to layer, so a change must take effect on the very next
        // cast.
        box->gameObject()->layer = c.layer;
        EXPECT_EQ(Physics::Raycast(kAlongZ, Physics::kInfinity, c.mask), c.hits)
            << "layer " << c.layer << " mask " << c.mask;
    }
}

TEST_F(PhysicsTest, RaysSkipDisabledInactiveAndDestroyedColliders) {
    auto* front = Make<BoxCollider>("front", {0, 0, 0});
    auto* back = Make<BoxCollider>("back", {0, 0, 5});
    // Casts afresh on each call, so every state change below is seen at once. "none" marks a miss,
    // which is why no object here has that name.
    auto nearest = [] {
        RaycastHit hit;
        return Physics::Raycast(kAlongZ, hit) ? hit.gameObject()->name : std::string("none");
    };
    EXPECT_EQ(nearest(), "front");
    front->set_enabled(false);
    EXPECT_EQ(nearest(), "back");
    front->set_enabled(true);
    // Deactivating the object is a different way out of the queries from disabling the component,
    // so both are tried.
    back->gameObject()->SetActive(false);
    EXPECT_EQ(nearest(), "front");
    front->gameObject()->SetActive(false);
    EXPECT_EQ(nearest(), "none");

    // A collider under an inactive parent is out too, and comes back with it.
    GameObject* parent = GameObject::Create("parent");
    back->transform()->SetParent(parent->transform());
    // The child is switched on before its parent is switched off, so the parent alone decides the
    // next answer. The front box stays inactive from here on and cannot hide a wrong result.
    back->gameObject()->SetActive(true);
    parent->SetActive(false);
    EXPECT_EQ(nearest(), "none");
    parent->SetActive(true);
    EXPECT_EQ(nearest(), "back");

    // No frame passes between the destruction and the cast, so the collider must leave the queries
    // immediately.
    Object::DestroyImmediate(back->gameObject());
    EXPECT_EQ(nearest(), "none");
    RaycastHit own;
    EXPECT_FALSE(front->Raycast(kAlongZ, own, Physics::kInfinity));  // inactive, even when asked directly
}

TEST_F(PhysicsTest, BoxesFollowRotationAndScaleOfTheirObjects) {
    // For the turned faces, the edge is at z = -0.7071 and the face falls back one unit per unit
    // of x. At x = 0.2 the distance is 10 - 0.7071 + 0.2 = 9.4929, and at x = -0.3 it is 9.5929.
    // The mirrored box is 2 wide, so its face is at 10 - 1 = 9, and its normal must still point
    // outwards despite the negative scale.
    struct Case {
        const char* what;
        Vector3 euler, scale;
        Ray ray;
        float distance;
        Vector3 normal;
    } cases[] = {
        // Stretched along X then turned 90 degrees about Y: the long side now runs along Z.
        {"long side along Z", {0, 90, 0}, {4, 1, 1}, kAlongZ, 8.0f, {0, 0, -1}},
        {"narrow side along X", {0, 90, 0}, {4, 1, 1}, Ray({-10, 0, 0}, {1, 0, 0}), 9.5f, {-1, 0, 0}},
        // Turned 45 degrees: an edge points at the ray, sqrt(1/2) in front of the centre, and the two
        // faces beside it slope away.
        {"turned face right",
         {0, 45, 0},
         {1, 1, 1},
         Ray({0.2f, 0, -10}, {0, 0, 1}),
         10.0f - std::sqrt(0.5f) + 0.2f,
         Vector3{1, 0, -1}.normalized()},
        {"turned face left",
         {0, 45, 0},
         {1, 1, 1},
         Ray({-0.3f, 0, -10}, {0, 0, 1}),
         10.0f - std::sqrt(0.5f) + 0.3f,
         Vector3{-1, 0, -1}.normalized()},
        {"mirrored", {0, 0, 0}, {-2, 1, 1}, Ray({-10, 0, 0}, {1, 0, 0}), 9.0f, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* box = Make<BoxCollider>("box", {0, 0, 0}, c.euler, c.scale);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.ray, hit));
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_TRUE(Near(hit.normal, c.normal));
        EXPECT_TRUE(Near(hit.point, c.ray.GetPoint(c.distance)));
        // Every case puts its box at the origin, so one left behind could be struck first in the
        // next round.
        Object::DestroyImmediate(box->gameObject());
    }
}

TEST_F(PhysicsTest, BoxUnderAScaledParentAndWithAnOffsetCentre) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->set_localScale({1, 1, 3});
    auto* box = Make<BoxCollider>("box", {0, 0, 0});
    // Passing false keeps the local values as they are, which lets the parent's scale of 3 reach
    // the box.
    box->transform()->SetParent(parent->transform(), false);
    box->center = {0, 0, 1};  // world centre at z = 3, half depth 1.5
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kAlongZ, hit));
    // The centre goes to 1 * 3 = 3 and the front face to 3 - 1.5 = 1.5, hence 10 + 1.5.
    EXPECT_NEAR(hit.distance, 11.5f, 1e-3f);
    Bounds b = box->bounds();
    EXPECT_TRUE(Near(b.center, {0, 0, 3}));
    EXPECT_TRUE(Near(b.size, {1, 1, 3}));

    // Scaled to nothing, as markers are before they pop up: nothing to hit.
    parent->transform()->set_localScale({0, 0, 0});
    EXPECT_FALSE(Physics::Raycast(kAlongZ));
}

TEST_F(PhysicsTest, RayStartingInsideAShapeDoesNotHitIt) {
    // Both shapes reach 2 units from their centres, and the two inner rays start at those centres.
    // Neither ray passes the other shape, so a hit could only come from the one it starts in.
    Make<BoxCollider>("box", {0, 0, 0}, {}, {4, 4, 4});
    Make<SphereCollider>("sphere", {10, 0, 0}, {}, {4, 4, 4});
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1})));
    EXPECT_FALSE(Physics::Raycast(Ray({10, 0, 0}, {0, 0, 1})));
    // From outside both are there.
    EXPECT_EQ(Physics::RaycastAll(Ray({-20, 0, 0}, {1, 0, 0})).size(), 2u);
}

TEST_F(PhysicsTest, SphereRadiusScalesWithTheLargestAxis) {
    auto* sphere = Make<SphereCollider>("sphere", {0, 0, 0}, {0, 30, 0}, {1, 3, 2});
    sphere->center = {0, 0, 0};
    // The largest axis is 3, so 0.5 * 3 = 1.5 and the front is at z = -1.5. The turn of 30 degrees
    // about Y must make no difference.
    sphere->radius = 0.5f;  // world radius 1.5
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kAlongZ, hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
    EXPECT_TRUE(Near(hit.normal, {0, 0, -1}));
    // Grazing just inside and just outside the radius.
    EXPECT_TRUE(Physics::Raycast(Ray({1.49f, 0, -10}, {0, 0, 1})));
    EXPECT_FALSE(Physics::Raycast(Ray({1.51f, 0, -10}, {0, 0, 1})));
    EXPECT_TRUE(Near(sphere->bounds().size, {3, 3, 3}));
}

TEST_F(PhysicsTest, CapsuleIsHitOnItsSideAndItsEnds) {
    // The detector of the continents screen: a capsule stretched along its axis.
    auto* capsule = Make<CapsuleCollider>("Capsule", {0, 0, 0}, {}, {1, 5, 1});  // height 10, radius 0.5
    // The ends are rounded with radius 0.5, so the straight side stops at y = 5 - 0.5 = 4.5 and a
    // ray at 4.4 still meets it. At y = 4.95 the end is only sqrt(0.25 - 0.2025) = 0.218 wide to
    // each side, so a ray at x = 0.45 passes by although it is within the bounds.
    struct Case {
        Ray ray;
        float distance;
        Vector3 normal;
    } cases[] = {
        {kAlongZ, 9.5f, {0, 0, -1}},
        {Ray({0, 4.4f, -10}, {0, 0, 1}), 9.5f, {0, 0, -1}},  // still the straight side
        {Ray({0, 20, 0}, {0, -1, 0}), 15.0f, {0, 1, 0}},     // the top end
        {Ray({0, -20, 0}, {0, 1, 0}), 15.0f, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.ray, hit)) << Str(c.ray.origin);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << Str(c.ray.origin);
        EXPECT_TRUE(Near(hit.normal, c.normal)) << Str(c.ray.origin);
    }
    // Past the rounded corner of the end.
    EXPECT_FALSE(Physics::Raycast(Ray({0.45f, 4.95f, -10}, {0, 0, 1})));
    // The radius now takes its scale from the axes across X, giving 0.5 * 5 = 2.5. The length
    // along X is less than that diameter of 5, so nothing is left between the two round ends.
    capsule->direction = 0;  // now along X: 1 long, so a sphere of radius 2.5
    EXPECT_TRUE(Near(capsule->bounds().size, {5, 5, 5}));
}

TEST_F(PhysicsTest, MeshColliderAgreesWithABoxColliderOnACube) {
    // The same turned, stretched cube twice: once as a box, once as triangles.
    const Vector3 euler{15, 40, -20}, scale{2, 0.5f, 1.5f}, at{0.3f, -0.2f, 0.1f};
    auto* box = Make<BoxCollider>("box", at, euler, scale);
    auto* mesh = Make<MeshCollider>("mesh", at, euler, scale);
    mesh->sharedMesh = Mesh::CreateCube();
    // The fixed seed repeats the same rays on each run, so the ray number in a failure message can
    // be traced again.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    int hits = 0;
    for (int i = 0; i < 200; ++i) {
        // Origins lie 6 units from the world origin, while the cube reaches at most about 1.65.
        // Rays must start outside, since a start inside would miss by rule and compare nothing.
        Vector3 origin = Vector3{u(rng), u(rng), u(rng)}.normalized() * 6.0f;
        // Targets spread beyond the cube's faces, so the sample has misses as well as hits.
        Vector3 target{u(rng) * 1.2f, u(rng) * 1.2f, u(rng) * 1.2f};
        Ray ray(origin, target - origin);
        RaycastHit a, b;
        // The colliders are asked directly because they fill the same space, and a scene query
        // would report just one of them as nearest.
        bool ha = box->Raycast(ray, a, Physics::kInfinity);
        bool hb = mesh->Raycast(ray, b, Physics::kInfinity);
        ASSERT_EQ(ha, hb) << "ray " << i << " from " << Str(origin);
        if (!ha) continue;
        ++hits;
        EXPECT_NEAR(a.distance, b.distance, 1e-3f) << "ray " << i;
        EXPECT_TRUE(Near(a.normal, b.normal)) << "ray " << i;
    }
    EXPECT_GT(hits, 50);  // the sample really exercised both shapes
}

TEST_F(PhysicsTest, MeshColliderFallsBackToTheMeshFilterAndSeesFrontFacesOnly) {
    GameObject* globe = GameObject::Create("globe");
    globe->transform()->set_localScale({2, 2, 2});
    globe->AddComponent<MeshFilter>()->mesh = Mesh::CreateSphere(48);
    auto* collider = globe->AddComponent<MeshCollider>();
    // The filter's mesh is looked up for queries without being written into sharedMesh.
    ASSERT_EQ(collider->sharedMesh, nullptr);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kAlongZ, hit));
    EXPECT_EQ(hit.collider(), collider);
    EXPECT_NEAR(hit.distance, 9.0f, 0.01f);  // radius 1 after scaling, less a little for the facets
    EXPECT_GE(hit.triangleIndex, 0);
    // A flat facet's normal is slightly off the true sphere's, which is why the tolerance is wider
    // than elsewhere.
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.01f);
    // The point facing -Z is the middle of the sphere's texture.
    EXPECT_NEAR(hit.textureCoord.x, 0.5f, 0.02f);
    EXPECT_NEAR(hit.textureCoord.y, 0.5f, 0.02f);

    // From the centre every face is seen from behind.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0.3f, 0.2f, 1})));

    // A quad is one-sided: hit from the front (-Z side), missed from behind.
    auto* quad = Make<MeshCollider>("quad", {0, 10, 0});
    // The quad sits at y = 10, clear of the globe. From behind it is 5 away with a limit of 100,
    // so only its facing can cause the miss.
    quad->sharedMesh = Mesh::CreateQuad();
    EXPECT_TRUE(quad->Raycast(Ray({0, 10, -5}, {0, 0, 1}), hit, 100));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_FALSE(quad->Raycast(Ray({0, 10, 5}, {0, 0, -1}), hit, 100));
}

TEST_F(PhysicsTest, TriggersAreHitUnlessQueriesSkipThem) {
    auto* trigger = Make<BoxCollider>("trigger", {0, 0, 0});
    trigger->isTrigger = true;
    EXPECT_TRUE(Physics::Raycast(kAlongZ));
    // The switch belongs to Physics, not to one collider, and covers Raycast and RaycastAll alike.
    // The cast that expects a hit therefore comes first.
    Physics::set_queriesHitTriggers(false);
    EXPECT_FALSE(Physics::Raycast(kAlongZ));
    EXPECT_TRUE(Physics::RaycastAll(kAlongZ).empty());
}

TEST_F(PhysicsTest, OverlapSphereFindsTouchingColliders) {
    Make<BoxCollider>("box", {2, 0, 0});         // nearest face at x = 1.5
    Make<SphereCollider>("ball", {0, 0, 3.2f});  // nearest point at z = 2.7
    auto names = [](float r) {
        std::vector<std::string> out;
        for (Collider* c : Physics::OverlapSphere({0, 0, 0}, r)) out.push_back(c->gameObject()->name);
        // Sorting keeps the test independent of the order in which OverlapSphere returns
        // colliders.
        std::sort(out.begin(), out.end());
        return out;
    };
    // Each radius is 0.1 short of or past a nearest point: 1.4 misses the box at 1.5, 1.6 takes it
    // in, and 2.8 also passes the ball at 2.7.
    EXPECT_EQ(names(1.4f), std::vector<std::string>{});
    EXPECT_EQ(names(1.6f), std::vector<std::string>{"box"});
    EXPECT_EQ(names(2.8f), (std::vector<std::string>{"ball", "box"}));
}
