/*
 * Checks a camera's conversions between world, viewport and screen space, its rays, its pixel size
 * and the lookup of live cameras. Conversions are tested as round trips, and also against the
 * projection matrix and plain trigonometry, since two matching errors could cancel in a round
 * trip. The turned camera from MakeCamera serves the general cases, while an unturned one at the
 * origin makes the frustum edges easy to work out by hand.
 */
#include "platform/core/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "testing/EngineFixture.h"

namespace {

// Names the vectors in failure messages and trace lines.
std::string Str(Vector3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-3f) {
    // The tolerance applies to each axis separately, in whatever unit the vectors use: world
    // units, pixels or viewport fractions.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(a) << " is not " << Str(b);
}

}  // namespace

// The pixel figures in these tests hold only while the fixture's screen is 1280 x 720.
class CameraTest : public EngineFixture {
protected:
    // A camera away from the origin, turned about two axes, on a 1280 x 720 screen.
    Camera* MakeCamera(bool ortho) {
        GameObject* go = GameObject::Create("Camera");
        go->transform()->set_position({3, -2, 7});
        go->transform()->set_rotation(Quaternion::Euler(20, -35, 0));
        auto* cam = go->AddComponent<Camera>();
        cam->orthographic = ortho;
        return cam;
    }
};

TEST_F(CameraTest, ScreenAndViewportPointsRoundTripInBothProjections) {
    // The second and third points lie behind the camera, at depths of about -3.2 and -33. They
    // must still come back, because the division by a negative depth is undone by multiplying by
    // the same depth.
    const Vector3 worldPoints[] = {{3, -2, 20}, {-4, 5, 1}, {10, 0, -30}, {0.5f, 0.25f, 12}};
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera(ortho);
        for (Vector3 p : worldPoints) {
            SCOPED_TRACE((ortho ? "orthographic " : "perspective ") + Str(p));
            Vector3 screen = cam->WorldToScreenPoint(p);
            Vector3 inCamera = cam->worldToCameraMatrix().MultiplyPoint3x4(p);
            EXPECT_NEAR(screen.z, inCamera.z, 1e-3f);  // z is the distance along the view direction
            EXPECT_TRUE(Near(cam->ScreenToWorldPoint(screen), p, 2e-3f));
            EXPECT_TRUE(Near(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p, 2e-3f));
        }
        // And from the screen side: any pixel at any depth comes back to itself.
        for (Vector3 s : {Vector3{0, 0, 1}, Vector3{1280, 720, 50}, Vector3{200, 600, 3.5f}}) {
            // x and y are in pixels here, so the tolerance is wider than for world points.
            EXPECT_TRUE(Near(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s)), s, 2e-2f)) << Str(s);
        }
        Object::DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, ScreenPointsMatchTheProjectionMatrix) {
    Camera* cam = MakeCamera(false);
    Vector3 p{1, 2, 15};
    Vector4 clip = cam->projectionMatrix() * Vector4{cam->worldToCameraMatrix().MultiplyPoint3x4(p), 1};
    Vector3 screen = cam->WorldToScreenPoint(p);
    // Clip coordinates run from -1 to 1, so adding 1 and halving gives the viewport fraction,
    // which is then scaled by the screen size.
    EXPECT_NEAR(screen.x, (clip.x / clip.w + 1) * 0.5f * 1280, 1e-2f);
    EXPECT_NEAR(screen.y, (clip.y / clip.w + 1) * 0.5f * 720, 1e-2f);
    // A point in front lands on the near plane at -1 and the far plane at +1.
    Vector4 nearClip = cam->projectionMatrix() * Vector4{0, 0, cam->nearClipPlane, 1};
    Vector4 farClip = cam->projectionMatrix() * Vector4{0, 0, cam->farClipPlane, 1};
    EXPECT_NEAR(nearClip.z / nearClip.w, -1, 1e-4f);
    EXPECT_NEAR(farClip.z / farClip.w, 1, 1e-4f);
}

TEST_F(CameraTest, CentreOfTheScreenIsTheForwardRay) {
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera(ortho);
        Transform* t = cam->transform();
        // (640, 360) is the middle of the screen. The z of 0 has no effect on the ray.
        Ray ray = cam->ScreenPointToRay({640, 360, 0});
        EXPECT_TRUE(Near(ray.direction, t->forward()));
        // The ray begins on the near plane, 0.3 in front of the camera by default, and not at the
        // camera.
        EXPECT_TRUE(Near(ray.origin, t->position() + t->forward() * cam->nearClipPlane));
        EXPECT_TRUE(Near(cam->ViewportPointToRay({0.5f, 0.5f, 0}).direction, t->forward()));
        // Perspective rays fan out towards the corners; orthographic ones stay parallel.
        Ray corner = cam->ScreenPointToRay({0, 0, 0});
        // At 60 degrees and 16:9 the corner is about 49.7 degrees off the view direction, so 25 is
        // a loose lower bound that parallel rays would still fail.
        if (ortho)
            EXPECT_TRUE(Near(corner.direction, t->forward()));
        else
            EXPECT_GT(Vector3::Angle(corner.direction, t->forward()), 25.0f);
        Object::DestroyImmediate(cam->gameObject());
    }
}

TEST_F(CameraTest, FrustumEdgesFollowFieldOfViewAndOrthographicSize) {
    GameObject* go = GameObject::Create("Camera");
    auto* cam = go->AddComponent<Camera>();  // at the origin looking down +Z
    const float aspect = 1280.0f / 720.0f;
    EXPECT_NEAR(cam->aspect(), aspect, 1e-5f);

    // 60 degrees vertically: the top edge at distance d is d * tan(30) up.
    float d = 10;
    // 10 * tan(30) is about 5.77, and the right edge is 16/9 times that, about 10.26. Both edges
    // must land exactly on viewport 0 or 1.
    float top = d * std::tan(30 * Mathf::Deg2Rad);
    EXPECT_TRUE(Near(cam->WorldToViewportPoint({0, top, d}), {0.5f, 1, d}));
    EXPECT_TRUE(Near(cam->WorldToViewportPoint({top * aspect, -top, d}), {1, 0, d}));

    cam->orthographic = true;
    cam->orthographicSize = 0.76f;
    // Half the view's height is the size, whatever the distance.
    for (float dist : {1.0f, 40.0f}) {
        EXPECT_TRUE(Near(cam->WorldToViewportPoint({0, 0.76f, dist}), {0.5f, 1, dist}));
        EXPECT_TRUE(Near(cam->WorldToViewportPoint({-0.76f * aspect, 0, dist}), {0, 0.5f, dist}));
    }
    // The top right pixel maps to the corner of the view, 0.76 up and 0.76 * 16/9 = 1.35 across.
    EXPECT_TRUE(Near(cam->ScreenToWorldPoint({1280, 720, 5}), {0.76f * aspect, 0.76f, 5}));
}

TEST_F(CameraTest, PixelSizeComesFromTargetTextureOrScreenTimesRect) {
    auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
    EXPECT_EQ(cam->pixelWidth(), 1280);
    EXPECT_EQ(cam->pixelHeight(), 720);

    // The view starts at x = 640 and is 640 x 360, so its centre is 640 + 320 = 960 across and 180
    // up.
    cam->rect = {0.5f, 0, 0.5f, 0.5f};
    EXPECT_EQ(cam->pixelWidth(), 640);
    EXPECT_EQ(cam->pixelHeight(), 360);
    // Screen points are pixels of the whole screen: the sub-view's centre is at (960, 180).
    EXPECT_TRUE(Near(cam->WorldToScreenPoint({0, 0, 4}), {960, 180, 4}));

    // The texture replaces the screen as the source of the size, and 512 / 256 gives an aspect of
    // 2.
    cam->targetTexture = std::make_shared<RenderTexture>(512, 256);
    cam->rect = {0, 0, 1, 1};
    EXPECT_EQ(cam->pixelWidth(), 512);
    EXPECT_EQ(cam->pixelHeight(), 256);
    EXPECT_NEAR(cam->aspect(), 2.0f, 1e-6f);
}

TEST_F(CameraTest, MainIsTheFirstLiveCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    // Enabled before the others, so it would be the answer if the tag were ignored.
    auto* untagged = GameObject::Create("Other")->AddComponent<Camera>();
    auto* first = GameObject::Create("First")->AddComponent<Camera>();
    auto* second = GameObject::Create("Second")->AddComponent<Camera>();
    first->gameObject()->tag = "MainCamera";
    second->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), first);

    first->set_enabled(false);
    EXPECT_EQ(Camera::main(), second);
    // Here the object is inactive while the component stays enabled; above it was the other way
    // round. Either must rule a camera out.
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    first->set_enabled(true);
    // Enabling again puts this camera behind the second one, which is passed over because its
    // object is inactive.
    EXPECT_EQ(Camera::main(), first);
    Object::DestroyImmediate(first->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_NE(untagged, nullptr);
}

TEST_F(CameraTest, AllCamerasAreTheLiveOnesByDepth) {
    auto* a = GameObject::Create("A")->AddComponent<Camera>();
    auto* b = GameObject::Create("B")->AddComponent<Camera>();
    auto* c = GameObject::Create("C")->AddComponent<Camera>();
    auto* off = GameObject::Create("Off")->AddComponent<Camera>();
    // a and c share depth 2, so their order can come only from when they were enabled, while b
    // moves ahead by depth. The disabled camera must be absent from both the list and the count.
    a->depth = 2;
    b->depth = -1;
    c->depth = 2;
    off->set_enabled(false);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a, c}));
    EXPECT_EQ(Camera::allCamerasCount(), 3);
}
