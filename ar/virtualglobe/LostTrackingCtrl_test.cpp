// The virtual globe on the built-in globe model: sizes per scene, the move into the virtual view,
// the two surface looks, and the one- and two-finger gestures.
#include "ar/virtualglobe/LostTrackingCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ar/virtualglobe/VirtualGlobeFixture.h"
#include "platform/core/Time.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TemplateAsset.h"

namespace {

// Build must run first in a test, because arCamera, camera and ctrl stay null until then. The
// tests then drive frames and touches through the fixture, read the camera's pose through Cam(),
// and find in updates the positions that the controller reported through OnUpdate.
class LostTrackingCtrlTest : public VirtualGlobeFixture {
protected:
    // The AR camera, the globe model as module content at `at`, and the controller on it, started.
    void Build(const std::string& scene, Vector3 at = {0, 0, 0}) {
        // A failed ASSERT returns from the enclosing function and so compiles only in one that
        // returns void. Build therefore hands its results over in the fixture's fields.
        OpenScene(scene);
        arCamera = GameObject::Create("ARCamera");
        GameObject* cameraObject = GameObject::Create("Camera");
        cameraObject->transform()->SetParent(arCamera->transform(), false);
        camera = cameraObject->AddComponent<Camera>();
        auto model = Resources::Load<TemplateAsset>("Prefabs/GlobeModel");
        ASSERT_NE(model, nullptr);
        GameObject* content = Instantiate(model);
        ASSERT_NE(content, nullptr);
        content->transform()->set_position(at);
        ctrl = content->AddComponent<LostTrackingCtrl>();
        ctrl->earthObject = content;
        ctrl->OnUpdate = [this](Vector3 p) { updates.push_back(p); };
        StepFrames(1);
    }
    Transform* Cam() const { return arCamera->transform(); }
    float CameraDistance() const { return Vector3::Distance(Cam()->position(), ctrl->TargetPosition); }
    std::vector<std::shared_ptr<Material>> Surface() const {
        return ctrl->EarthRenderer->materialInstances();
    }

    // Two fingers down a frame, then `frames` frames of each moving by its own step.
    void Pinch(Vector2 a, Vector2 b, Vector2 stepA, Vector2 stepB, int frames) {
        // Both fingers go down before the first frame, so the gesture begins with two touches and
        // never passes through a one-finger drag. That frame also shows them at rest before the
        // first step.
        TouchDown(0, a);
        TouchDown(1, b);
        StepFrames(1);
        for (int i = 0; i < frames; ++i) {
            a += stepA;
            b += stepB;
            TouchMove(0, a);
            TouchMove(1, b);
            StepFrames(1);
        }
        TouchUp(0, a);
        TouchUp(1, b);
        StepFrames(1);
    }

    GameObject* arCamera = nullptr;
    Camera* camera = nullptr;
    LostTrackingCtrl* ctrl = nullptr;
    std::vector<Vector3> updates;
};

TEST_F(LostTrackingCtrlTest, StartFindsTheCameraAndTheGlobeSurface) {
    Build("Countries");
    EXPECT_EQ(ctrl->FollowCamera.Get(), arCamera);
    EXPECT_EQ(camera->farClipPlane, 3000);
    // An ASSERT, since the lines below dereference EarthRenderer.
    ASSERT_TRUE(ctrl->EarthRenderer);
    EXPECT_EQ(ctrl->EarthRenderer->gameObject()->name, "polySurface4");
    EXPECT_EQ(ctrl->EarthRenderer->materials.size(), 2u);
    EXPECT_EQ(ctrl->EarthTransform.Get(), ctrl->transform());
}

struct SizeCase {
    const char* scene;
    float scale;
    float followLength, lenMin, lenMax;
};

TEST_F(LostTrackingCtrlTest, FitEarthSizeFollowsTheScaleAndTheScene) {
    // Outside SolarSystem the limits are 0.4375 and 2.1875 times followLength. For Countries at
    // 0.365 that is 400 x 0.365 = 146, then 146 x 0.4375 = 63.875 and 146 x 2.1875 = 319.375.
    const SizeCase cases[] = {
        {"Countries", 1, 400, 175, 875},
        {"Countries", 0.365f, 146, 63.875f, 319.375f},
        {"PlantAndAnimalSystem", 1, 56, 24.5f, 122.5f},
        // 400 x 2.52 = 1008; limits 1008 x 0.42 and 1008 x 3.66.
        {"SolarSystem", 1, 1008, 423.36f, 3689.28f},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " x" + std::to_string(c.scale));
        Build(c.scene, {1, 2, 3});
        ctrl->FitEarthSize("Earth", c.scale);
        EXPECT_NEAR(ctrl->followLength, c.followLength, 1e-3f);
        EXPECT_NEAR(ctrl->lenMin, c.lenMin, 1e-3f);
        EXPECT_NEAR(ctrl->lenMax, c.lenMax, 1e-2f);
        EXPECT_EQ(ctrl->dragFactor, 50) << "a phone";
        EXPECT_TRUE(Near(ctrl->TargetPosition, {1, 2, 3}));
        EXPECT_TRUE(Near(ctrl->cameraLen, {0, 0, -c.followLength}));
    }
    // ctrl still belongs to the last case here, so SolarSystem has to stay at the end of the
    // table. The absolute value is needed because a quaternion and its negative are the same
    // rotation.
    Quaternion solar = Quaternion::Euler(-94.946f, -57.50299f, 61.493f);
    EXPECT_NEAR(std::abs(Quaternion::Dot(ctrl->TargetRoation, solar)), 1, 1e-5f);
}

TEST_F(LostTrackingCtrlTest, NoTrackingFadesInAnOpaqueSurfaceAndMovesTheCameraInFrontOfTheGlobe) {
    Build("Countries", {0, 0, 10});
    // The camera starts off to the side and turned by 90 degrees, so both its position and its
    // rotation have to change on the way.
    Cam()->set_position({50, 0, 0});
    Cam()->set_rotation(Quaternion::Euler(0, 90, 0));
    for (const auto& m : Surface()) m->color = Color(0.8f, 0.6f, 0.4f, 1);
    ctrl->NoTracking("Earth", 1);
    for (const auto& m : Surface()) {
        EXPECT_EQ(m->shader, LostTrackingCtrl::kDiffuseShader);
        EXPECT_EQ(m->color.a, 0) << "the surface starts invisible";
        EXPECT_EQ(m->color.r, 0.8f);
    }
    // The colours from before the fade are kept with their alpha of 1, which is what the surface
    // has to return to.
    ASSERT_EQ(ctrl->earthMaterialEndColor.size(), 2u);
    EXPECT_EQ(ctrl->earthMaterialEndColor[0], Color(0.8f, 0.6f, 0.4f, 1));

    // Half-way the camera is on its way and the surface half faded in.
    StepFrames(9);
    EXPECT_TRUE(ctrl->IsMoving());
    Vector3 target{0, 0, 10 - 400};
    // Being more than 10 units from both ends rules out a camera that has not left yet as well as
    // one that jumped straight to the target.
    EXPECT_GT(Vector3::Distance(Cam()->position(), {50, 0, 0}), 10);
    EXPECT_GT(Vector3::Distance(Cam()->position(), target), 10);
    float alpha = Surface()[1]->color.a;
    EXPECT_GT(alpha, 0.2f);
    EXPECT_LT(alpha, 1);

    StepSeconds(0.4);
    EXPECT_FALSE(ctrl->IsMoving());
    EXPECT_TRUE(Near(Cam()->position(), target));
    EXPECT_NEAR(std::abs(Quaternion::Dot(Cam()->rotation(), Quaternion::identity())), 1, 1e-5f);
    for (const auto& m : Surface()) EXPECT_EQ(m->color.a, 1);

    ctrl->DoTracking();
    for (const auto& m : Surface()) EXPECT_EQ(m->shader, LostTrackingCtrl::kDepthMaskShader);
}

TEST_F(LostTrackingCtrlTest, TheMoveEndsInTheFirstFrameItsTimeIsOverWithoutOvershooting) {
    Build("Countries");
    Cam()->set_position({0, 300, 0});
    ctrl->NoTracking("Earth", 1);
    // One long frame: t is far beyond 1 and every interpolation stops at its end.
    clock->Advance(0.5);
    engine->Frame();
    // Checks the premise of the test: if kMoveDuration grew to the length of this frame or beyond,
    // the move would rightly still be running.
    EXPECT_GT(Time::deltaTime() / LostTrackingCtrl::kMoveDuration, 1);
    EXPECT_FALSE(ctrl->IsMoving());
    EXPECT_TRUE(Near(Cam()->position(), {0, 0, -400}));
    for (const auto& m : Surface()) EXPECT_EQ(m->color.a, 1);
}

TEST_F(LostTrackingCtrlTest, WithoutTheShaderSwitchTheSurfaceKeepsItsLook) {
    Build("Countries");
    // Cleared before NoTracking, so that neither the fade at the start nor the depth mask in
    // DoTracking may touch the materials.
    ctrl->m_LostChangeShader = false;
    ctrl->NoTracking("Earth", 1);
    StepSeconds(0.5);
    ctrl->DoTracking();
    for (const auto& m : Surface()) {
        EXPECT_EQ(m->shader, "Legacy Shaders/Diffuse");
        EXPECT_EQ(m->color.a, 1);
    }
    EXPECT_TRUE(Near(Cam()->position(), {0, 0, -400})) << "the camera moves all the same";
}

TEST_F(LostTrackingCtrlTest, OneFingerTurnsTheCameraAroundTheGlobeAtItsDistance) {
    Build("Countries");
    ctrl->NoTracking("Earth", 1);
    StepSeconds(0.5);
    // Only what the drag reports is to be counted below.
    updates.clear();
    DragBy(Aside(), {8, 0}, 10);
    // The frames in which the finger only goes down or lifts must add no report, or there would be
    // more than 10.
    ASSERT_EQ(updates.size(), 10u) << "one camera move per moving frame";
    EXPECT_NEAR(CameraDistance(), 400, 1e-2f);
    // Turning about its own up axis to the right takes the camera round to the globe's left.
    EXPECT_LT(Cam()->position().x, -10);
    EXPECT_TRUE(Near(updates.back(), Cam()->position()));
    // The camera keeps looking at the globe.
    Vector3 toGlobe = (ctrl->TargetPosition - Cam()->position()).normalized();
    EXPECT_NEAR(Vector3::Dot(toGlobe, Cam()->forward()), 1, 1e-4f);
}

TEST_F(LostTrackingCtrlTest, TouchesOnTheUiOrWhileTrackingDoNotMoveTheCamera) {
    Build("Countries");
    ctrl->NoTracking("Earth", 1);
    StepSeconds(0.5);
    AddUiPanel();
    updates.clear();
    // The panel reaches 100 to each side of the centre. The finger starts 60 to the left and ends
    // 10 to the left after 5 steps of 10, so it stays over the panel throughout.
    DragBy(Centre() - Vector2{60, 0}, {10, 0}, 5);
    EXPECT_TRUE(updates.empty()) << "a drag starting on the panel";
    // The next drag starts away from the panel, which leaves trackingStatus as the one thing that
    // can hold the camera still.
    ctrl->trackingStatus = true;
    DragBy(Aside(), {10, 0}, 5);
    EXPECT_TRUE(updates.empty()) << "while the real globe is tracked";
    EXPECT_TRUE(Near(Cam()->position(), {0, 0, -400}));
}

TEST_F(LostTrackingCtrlTest, PinchingZoomsWithinTheLimitsAndParallelFingersDoNotZoom) {
    Build("Countries");
    ctrl->NoTracking("Earth", 1);
    StepSeconds(0.5);
    Vector2 c = Centre();
    // Spreading zooms in, down to lenMin and not beyond.
    Pinch(c - Vector2{20, 0}, c + Vector2{20, 0}, {-4, 0}, {4, 0}, 100);
    EXPECT_EQ(ctrl->followLength, ctrl->lenMin);
    EXPECT_NEAR(CameraDistance(), 175, 1e-2f);
    // Closing zooms out, up to lenMax.
    Pinch(c - Vector2{150, 0}, c + Vector2{150, 0}, {2, 0}, {-2, 0}, 70);
    EXPECT_GT(ctrl->followLength, 175);
    for (int i = 0; i < 6; ++i) Pinch(c - Vector2{150, 0}, c + Vector2{150, 0}, {2, 0}, {-2, 0}, 70);
    EXPECT_EQ(ctrl->followLength, ctrl->lenMax);
    // Both fingers the same way: a drag of two fingers, no zoom.
    ctrl->followLength = 400;
    updates.clear();
    // The steps are about 18 degrees apart, not exactly parallel, and the gap grows from 80 to
    // about 82.5 over the 20 frames. Even so, this must not count as a pinch.
    Pinch(c - Vector2{40, 0}, c + Vector2{40, 0}, {3, 1}, {3, 0}, 20);
    EXPECT_EQ(ctrl->followLength, 400);
    EXPECT_TRUE(updates.empty());
}

TEST_F(LostTrackingCtrlTest, UpdateCameraViewReplacesTheCameraAfterThreeFrames) {
    Build("Countries");
    ctrl->NoTracking("Earth", 1);
    StepSeconds(0.5);
    // Writing followLength alone leaves the camera where it is; UpdateCameraView is what brings it
    // to the new distance, and it does so in the third frame.
    ctrl->followLength = 250;
    ctrl->UpdateCameraView();
    StepFrames(2);
    EXPECT_TRUE(Near(Cam()->position(), {0, 0, -400}));
    StepFrames(1);
    EXPECT_TRUE(Near(Cam()->position(), {0, 0, -250}));
    // updates was not cleared in this test, so a count of one also means that the move begun by
    // NoTracking reported nothing.
    EXPECT_EQ(updates.size(), 1u);
}

TEST_F(LostTrackingCtrlTest, IsMatchSceneComparesTheActiveSceneName) {
    Build("SolarSystem");
    EXPECT_TRUE(ctrl->IsMatchScene("SolarSystem"));
    // A prefix of the active name must not match, so the whole name has to be compared.
    EXPECT_FALSE(ctrl->IsMatchScene("Solar"));
}

}  // namespace
