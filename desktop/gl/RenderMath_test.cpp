/*
 * Compares each calculation with values worked out by hand. The viewport, size and matrix tests
 * run on plain values, while the camera test builds a game object and therefore uses the engine
 * fixture. Floating-point results are compared with a tolerance, and pixel rectangles must match
 * exactly.
 */
#include "desktop/gl/RenderMath.h"

#include <gtest/gtest.h>

#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "testing/EngineFixture.h"

TEST(RenderMathTest, ViewportsClipToTheTarget) {
    struct Case {
        Rect rect;
        int w, h;
        PixelRect expect;
    };
    // The rectangle hanging off the left covers -0.5..0.5, of which 0..0.5 remains, hence 50
    // pixels. For the one outside, both edges clamp to 1, which leaves an empty rectangle at the
    // far corner.
    const Case cases[] = {
        {{0, 0, 1, 1}, 1280, 720, {0, 0, 1280, 720}},
        {{0.5f, 0, 0.5f, 1}, 1280, 720, {640, 0, 640, 720}},
        {{0.25f, 0.25f, 0.5f, 0.5f}, 100, 200, {25, 50, 50, 100}},
        {{-0.5f, 0, 1, 1}, 100, 100, {0, 0, 50, 100}},  // hangs off the left edge
        {{0.8f, 0.8f, 1, 1}, 100, 100, {80, 80, 20, 20}},
        {{2, 2, 1, 1}, 100, 100, {100, 100, 0, 0}},  // wholly outside
    };
    for (const Case& c : cases) EXPECT_EQ(RenderMath::Viewport(c.rect, c.w, c.h), c.expect);
}

TEST(RenderMathTest, RenderTargetsAreSizedFromTheirTextureWithinLimits) {
    EXPECT_EQ(RenderMath::RenderTargetSize(RenderTexture(512, 256), 4096), (PixelRect{0, 0, 512, 256}));
    // Zero and negative sides are raised to 1. Each side is clamped on its own, so 9000 x 100
    // becomes 4096 x 100 and does not keep its proportions.
    EXPECT_EQ(RenderMath::RenderTargetSize(RenderTexture(0, -3), 4096), (PixelRect{0, 0, 1, 1}));
    EXPECT_EQ(RenderMath::RenderTargetSize(RenderTexture(9000, 100), 4096), (PixelRect{0, 0, 4096, 100}));
}

TEST(RenderMathTest, ScreenOrthoMapsPixelsToClipSpace) {
    Matrix4x4 m = RenderMath::ScreenOrtho(1280, 720);
    Vector3 a = m.MultiplyPoint({0, 0, 0});
    Vector3 b = m.MultiplyPoint({1280, 720, 0});
    // The centre checks z as well: the depth range is symmetric, so z = 0 stays at 0.
    Vector3 c = m.MultiplyPoint({640, 360, 0});
    EXPECT_NEAR(a.x, -1, 1e-5f);
    EXPECT_NEAR(a.y, -1, 1e-5f);
    EXPECT_NEAR(b.x, 1, 1e-5f);
    EXPECT_NEAR(b.y, 1, 1e-5f);
    EXPECT_NEAR(c.x, 0, 1e-5f);
    EXPECT_NEAR(c.z, 0, 1e-5f);
}

TEST(RenderMathTest, NormalMatrixUndoesNonUniformScale) {
    Matrix4x4 model = Matrix4x4::TRS({5, 6, 7}, Quaternion::identity(), {2, 1, 1});
    Matrix4x4 n = RenderMath::NormalMatrix(model);
    // The normal of the plane x = y (before scaling) stays perpendicular to the scaled plane.
    Vector3 normal = n.MultiplyVector({1, -1, 0});
    // The scale turns (1, 1, 0) into (2, 1, 0) and the normal matrix turns (1, -1, 0) into (0.5,
    // -1, 0), so the dot product is 1 - 1 = 0. The model matrix itself would give (2, -1, 0) and a
    // dot product of 3.
    Vector3 alongPlane = model.MultiplyVector({1, 1, 0});
    EXPECT_NEAR(Vector3::Dot(normal, alongPlane), 0, 1e-5f);
    // The model's translation of (5, 6, 7) must not carry over.
    EXPECT_NEAR(n.GetPosition().x, 0, 1e-6f);
}

class RenderMathCameraTest : public EngineFixture {};

TEST_F(RenderMathCameraTest, ViewProjectionPutsWhatTheCameraFacesInTheMiddle) {
    auto* go = GameObject::Create("Cam");
    auto* cam = go->AddComponent<Camera>();
    go->transform()->set_position({0, 0, -10});
    StepFrames(1);
    Matrix4x4 vp = RenderMath::ViewProjection(*cam);
    Vector3 centre = vp.MultiplyPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 0, 1e-5f);
    EXPECT_NEAR(centre.y, 0, 1e-5f);
    // Strictly between -1 and 1 means the point lies inside the clip volume's depth range.
    EXPECT_GT(centre.z, -1);
    EXPECT_LT(centre.z, 1);
    // Right and up in the world are right and up on screen.
    EXPECT_GT(vp.MultiplyPoint({1, 0, 0}).x, 0);
    EXPECT_GT(vp.MultiplyPoint({0, 1, 0}).y, 0);
    // Further points are deeper.
    EXPECT_GT(vp.MultiplyPoint({0, 0, 10}).z, centre.z);
    // At distance d a perspective camera of fov 60 over 720 pixels shows 720 / (2 d tan 30) per unit.
    EXPECT_NEAR(RenderMath::PixelsPerUnit(*cam, 10, 720), 720 / (2 * 10 * std::tan(30 * 3.14159265f / 180)),
                1e-2f);
    // A half height of 4 shows 8 units over 720 pixels, 90 for each, and the distance of 10 no
    // longer matters.
    cam->orthographic = true;
    cam->orthographicSize = 4;
    EXPECT_FLOAT_EQ(RenderMath::PixelsPerUnit(*cam, 10, 720), 90);
}
