// Screen-space canvases drawn by a camera: placed in its view, and hit where they appear on screen.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/UITestHelpers.h"

namespace {

class CameraCanvasTest : public UIFixture {
protected:
    // Builds a canvas 5 units from the camera with one 100 by 100 button centred at (200, -100),
    // whose listener counts into clicks.
    Canvas* MakeCameraCanvas(Camera* cam) {
        Canvas* canvas = MakeCanvas();
        canvas->renderMode = RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = cam;
        canvas->planeDistance = 5;
        GameObject* go = MakeImage("Button", canvas->transform(), {200, -100}, {100, 100});
        go->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
        return canvas;
    }
    int clicks = 0;
};

TEST_F(CameraCanvasTest, SitsAtPlaneDistanceFillingTheViewAndRaycastsThroughTheCamera) {
    GameObject* eye = GameObject::Create("Eye");
    eye->transform()->set_position({1, 2, -10});
    // The camera is off the origin and tilted, so a canvas that ignored its position or rotation
    // would fail the checks below.
    eye->transform()->set_rotation(Quaternion::Euler({10, 30, 0}));
    auto* cam = eye->AddComponent<Camera>();
    Canvas* canvas = MakeCameraCanvas(cam);
    // The frame runs the layout hooked by Canvas::OnEnable, which picks up the render mode and
    // camera assigned after the canvas was made.
    StepFrames(1);
    Transform* t = canvas->transform();
    Vector3 expected = eye->transform()->position() + eye->transform()->forward() * 5;
    EXPECT_NEAR(Vector3::Distance(t->position(), expected), 0, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(t->forward(), eye->transform()->forward()), 0, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(t->up(), eye->transform()->up()), 0, 1e-4f);
    // 720 canvas units span the view's height at that distance.
    float viewHeight = 2 * 5 * std::tan(30 * Mathf::Deg2Rad);
    // With a 60 degree field of view the view is 2 * 5 * tan 30 = 5.774 units high, so one canvas
    // unit is 5.774 / 720 = 0.00802 world units.
    EXPECT_NEAR(t->lossyScale().y, viewHeight / 720, 1e-6f);
    // The button shows where an overlay would put it, so it is hit there.
    Vector2 onScreen = EventSystem::ScreenCenterOf(Find("Canvas/Button"));
    EXPECT_NEAR(onScreen.x, Screen({200, -100}).x, 0.05f);
    EXPECT_NEAR(onScreen.y, Screen({200, -100}).y, 0.05f);
    // The button spans x from 150 to 250, so the mirrored point misses it and the count stays 0.
    Tap(Screen({-200, -100}));
    EXPECT_EQ(clicks, 0);
    Tap(Screen({200, -100}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(CameraCanvasTest, WithoutACameraItIsAnOverlay) {
    Canvas* canvas = MakeCameraCanvas(nullptr);
    StepFrames(1);
    // The centre of a 1280 by 720 screen, where FitToScreen puts a canvas that has no camera to
    // draw it.
    EXPECT_EQ(canvas->transform()->position(), Vector3(640, 360, 0));
    EXPECT_EQ(canvas->EventCamera(), nullptr);
    Tap(Screen({200, -100}));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
