/*
 * Drives the handler with simulated fingers, mouse and wheel, stepping frames of 1/60 s, and
 * checks the orbit values, the camera pose and the selection that result. Most tests share the
 * scene of TouchSceneFixture, where the handler sits on the follower camera and the ball at the
 * screen centre is what a tap can hit. Input set between steps is seen by the handler's Update in
 * the next step, so each change is followed by StepFrames. The last test builds its scene from a
 * JSON document instead.
 */
#include "kit/touch/TouchHandler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kit/touch/TouchSceneFixture.h"
#include "platform/core/Asset.h"
#include "platform/core/SceneManager.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/input/Input.h"
#include "platform/input/InputDevice.h"
#include "platform/resources/DocumentLoader.h"

namespace {

class TouchHandlerTest : public TouchSceneFixture {
protected:
    // Finger 0 held for `frames` frames at one point, then lifted.
    void Press(Vector2 at, int frames) {
        TouchDown(0, at);
        StepFrames(frames);
        TouchUp(0, at);
        StepFrames(2);
    }
    // Two fingers down `from` apart about the centre, then `steps` frames each moving `perFrame`
    // pixels outward (negative: inward), then lifted.
    void Spread(float from, float perFrame, int steps) {
        float half = from / 2;
        TouchDown(0, {kCentreX - half, kCentreY});
        // Both fingers go down before the first step, so that frame stores the starting distance
        // as the pinch base and does not zoom.
        TouchDown(1, {kCentreX + half, kCentreY});
        StepFrames(1);
        for (int i = 0; i < steps; ++i) {
            half += perFrame;
            TouchMove(0, {kCentreX - half, kCentreY});
            TouchMove(1, {kCentreX + half, kCentreY});
            StepFrames(1);
        }
        TouchUp(0, {kCentreX - half, kCentreY});
        // Both fingers lift before the next step, which leaves no frame with a single finger whose
        // release could count as a tap.
        TouchUp(1, {kCentreX + half, kCentreY});
        StepFrames(2);
    }
};

TEST_F(TouchHandlerTest, StartsWithTheDocumentedValues) {
    // Stands alone without a game object, which is enough because the test reads nothing but
    // initial values.
    TouchHandler h;
    EXPECT_TRUE(h.touchEnable);
    EXPECT_FALSE(h.showView);
    EXPECT_EQ(h.id, -1);
    EXPECT_EQ(h.lenghtValue, 100);
    EXPECT_EQ(h.lookLength, 20);
    EXPECT_EQ(h.lookLengthInLocalConfig, 20);
    EXPECT_EQ(h.lenMin, 17);
    EXPECT_EQ(h.lenMax, 25);
    EXPECT_EQ(h.preMX, -1);
    EXPECT_EQ(h.preMY, 30);
    EXPECT_EQ(h.mX, 0);
    EXPECT_EQ(h.mY, 0);
    EXPECT_FLOAT_EQ(h.lookHeight, 0.5f);
    // 0xFE has bits 1 to 7 set, so its complement leaves out those layers and equals -255.
    EXPECT_EQ(TouchHandler::kPickLayerMask, ~0xFE);
}

// A press counts as a tap while it lasts less than 0.33 s (frames of 1/60 s from Began to Ended).
TEST_F(TouchHandlerTest, OnlyAShortTapPicksTheModel) {
    // 19 frames last 0.317 s and 20 frames 0.333 s, so the middle cases lie on either side of the
    // limit.
    struct Case {
        int frames;
        bool picks;
    } cases[] = {{1, true}, {19, true}, {20, false}, {60, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        // The cases share one handler, so the result of the last one is cleared. Nothing here sets
        // `showView`, which would refuse the next pick.
        handler->selectedTransform = nullptr;
        handler->shows = 0;
        Press({kCentreX, kCentreY}, c.frames);
        // The ball is hit, but its parent, the holder, is what gets selected.
        EXPECT_EQ(handler->selectedTransform.Get(), c.picks ? holder->transform() : nullptr);
        EXPECT_EQ(handler->shows, c.picks ? 1 : 0);
    }
}

TEST_F(TouchHandlerTest, ATapOnEmptySpaceChangesNothing) {
    Vector3 before = follower->transform()->position();
    Press({40, 40}, 1);
    EXPECT_FALSE(handler->selectedTransform);
    EXPECT_EQ(handler->shows, 0);
    EXPECT_EQ(handler->mX, 0);
    EXPECT_EQ(handler->mY, 0);
    // The follower starts at z = -30, while CameraView would put it at z = -20; an unchanged
    // position shows that a tap does not run the orbit.
    EXPECT_EQ(follower->transform()->position(), before);
}

TEST_F(TouchHandlerTest, PickingFollowsTagLayerFarClipAndTheOpenView) {
    Vector3 centre(kCentreX, kCentreY, 0);
    ball->tag = "dinosaur";
    EXPECT_FALSE(handler->SelectSceneObject(centre, "satellite", nullptr));
    int called = 0;
    EXPECT_TRUE(handler->SelectSceneObject(centre, "dinosaur", [&] { ++called; }));
    EXPECT_EQ(called, 1);
    EXPECT_EQ(handler->selectedTransform.Get(), holder->transform());

    // Layers 1 to 7 are never picked; 0 and 8 up are.
    for (int layer : {0, 1, 5, 7, 8, 31}) {
        SCOPED_TRACE(layer);
        ball->layer = layer;
        EXPECT_EQ(handler->SelectSceneObject(centre, "", nullptr), layer == 0 || layer >= 8);
    }
    ball->layer = 0;
    mainCamera->farClipPlane = 8;  // the ball's surface is 9 away
    EXPECT_FALSE(handler->SelectSceneObject(centre, "", nullptr));
    mainCamera->farClipPlane = 1000;
    // An open view refuses the pick even though layer, tag and clip distance now allow it.
    handler->showView = true;
    EXPECT_FALSE(handler->SelectSceneObject(centre, "", nullptr));
}

// "Mouse X"/"Mouse Y" are pixels x 0.1, so a finger turns the orbit 0.4 degrees a pixel. The pitch
// goes the other way from the vertical movement: up lowers it to 0, down raises it to 90.
TEST_F(TouchHandlerTest, DraggingTurnsTheOrbitWithinItsLimits) {
    // 50 pixels x 0.4 = 20 degrees, inside the limit of 30. The next drag would add 440 degrees
    // and stops at the limit.
    Drag({100, 600}, {150, 600});
    EXPECT_NEAR(handler->mX, 20, 1e-3);
    Drag({100, 600}, {1200, 600});
    EXPECT_EQ(handler->mX, 30);
    Drag({1200, 600}, {100, 600});
    EXPECT_EQ(handler->mX, -30);
    Drag({100, 100}, {100, 700});
    EXPECT_EQ(handler->mY, 0);
    Drag({100, 700}, {100, 100});
    EXPECT_EQ(handler->mY, 90);
    EXPECT_FALSE(handler->mouseDown);
    // Every drag ends well away from the ball, so no release can pick it, however short the drag
    // was.
    EXPECT_FALSE(handler->selectedTransform);
}

TEST_F(TouchHandlerTest, CameraViewOrbitsTheTargetLookingAtIt) {
    // Away from the origin, so an orbit that ignored the target's position would fail.
    holder->transform()->set_position({2, 1, 3});
    handler->lookLengthInLocalConfig = 22;
    handler->resetView();
    EXPECT_EQ(handler->mX, -1);
    EXPECT_EQ(handler->mY, 30);
    Transform* cam = follower->transform();
    Vector3 toTarget = holder->transform()->position() - cam->position();
    EXPECT_NEAR(toTarget.magnitude(), std::sqrt(22 * 22 + 0.25f), 1e-3);
    // Pitch 30: the camera sits above the target and looks down on it, off only by lookHeight.
    EXPECT_NEAR(cam->position().y - 1, 0.5f * std::cos(30 * Mathf::Deg2Rad) + 22 * 0.5f, 1e-3);
    // The camera looks along its own axis while the target lies `lookHeight` off it, so the cosine
    // is 22 divided by the full distance of about 22.006, not 1.
    EXPECT_NEAR(Vector3::Dot(cam->forward(), toTarget.normalized()), 22 / std::sqrt(22 * 22 + 0.25f), 1e-4);
    EXPECT_NEAR(Quaternion::Angle(handler->followRotation, cam->rotation()), 0, 1e-2);
}

TEST_F(TouchHandlerTest, APinchStepScalesByTheDistanceRatio) {
    // 200 apart, then each finger 10 out: d = 220, step = dt x 220 x 10 / 200.
    Spread(200, 10, 1);
    EXPECT_NEAR(handler->lookLength, 20 - (1.0f / 60) * 220 * 10 / 200, 1e-4);
    EXPECT_NEAR(handler->mLastTouchDistance, 220, 1e-3);
    // Yaw and pitch are still 0, so the camera sits straight behind the target and its z is the
    // negated length.
    EXPECT_NEAR(follower->transform()->position().z, -handler->lookLength, 1e-4);

    // Closing from 300 to 280 lengthens the orbit by 280 x 10 / 300 / 60 = 0.156, which is added
    // to what the first pinch left.
    Spread(300, -10, 1);
    EXPECT_NEAR(handler->lookLength, 20 - (1.0f / 60) * 220 * 10 / 200 + (1.0f / 60) * 280 * 10 / 300, 1e-4);
}

TEST_F(TouchHandlerTest, FingersMovingFourPixelsOrLessDoNotZoom) {
    // Exactly 4 pixels is still too little, since the handler asks for more than `kPinchMinMove`.
    // Ten such frames show that repetition does not change this.
    Spread(200, 4, 10);
    EXPECT_EQ(handler->lookLength, 20);
    Spread(200, 5, 1);
    EXPECT_LT(handler->lookLength, 20);
}

TEST_F(TouchHandlerTest, ZoomStaysWithinItsBounds) {
    // Each spreading step takes at least 1/6 off the length, so 40 steps remove more than the 3
    // units between 20 and the lower bound.
    Spread(100, 20, 40);
    EXPECT_EQ(handler->lookLength, 17);
    // The ratio is below 1 when closing, yet 70 steps still add about 11 units, more than the 8
    // from 17 to 25.
    Spread(1200, -8, 70);
    EXPECT_EQ(handler->lookLength, 25);
    handler->lenMin = 30;  // a derived handler's own limits: even zooming in lands inside them
    handler->lenMax = 50;
    Spread(100, 20, 3);
    EXPECT_EQ(handler->lookLength, 30);
}

TEST_F(TouchHandlerTest, FingersDownOnOnePointSkipTheFirstStep) {
    // The base distance is 0 here, so the single step stores 20 as the new base and leaves the
    // length alone.
    Spread(0, 10, 1);
    EXPECT_EQ(handler->lookLength, 20);
    EXPECT_NEAR(handler->mLastTouchDistance, 20, 1e-4);
    // The first of the three steps sets the base again; the other two zoom with ratios 40/20 and
    // 60/40.
    Spread(0, 10, 3);
    EXPECT_TRUE(std::isfinite(handler->lookLength));
    EXPECT_LT(handler->lookLength, 20);
}

TEST_F(TouchHandlerTest, AnOpenDetailViewKeepsTheRightFortyPercent) {
    handler->showView = true;
    // The panel begins at 0.6 x 1280 = 768 pixels. This drag starts at 896 and is ignored; the
    // next runs from 640 to 650 and turns 10 x 0.4 = 4 degrees.
    Drag({0.7f * 1280, 600}, {0.7f * 1280 + 100, 600});
    EXPECT_EQ(handler->mX, 0);
    Drag({0.5f * 1280, 600}, {0.5f * 1280 + 10, 600});
    EXPECT_NEAR(handler->mX, 4, 1e-3);
}

TEST_F(TouchHandlerTest, HideTargetClearsTheSelectionWithOrWithoutCallback) {
    Press({kCentreX, kCentreY}, 1);
    // Set by hand, because neither the recording handler nor the base ShowTarget opens the view.
    handler->showView = true;
    handler->targetParent = holder->transform();
    handler->HideTarget(nullptr);
    EXPECT_FALSE(handler->showView);
    EXPECT_FALSE(handler->selectedTransform);
    EXPECT_FALSE(handler->targetParent);
    int called = 0;
    // A second call with nothing left to clear still runs its callback.
    handler->HideTarget([&] { ++called; });
    EXPECT_EQ(called, 1);
}

TEST_F(TouchHandlerTest, EnableTargetSwitchesInactiveChildrenToo) {
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->transform()->SetParent(ball->transform(), false);
    auto* renderer = hidden->AddComponent<MeshRenderer>();
    auto* collider = hidden->AddComponent<SphereCollider>();
    // Deactivated after its components are added, so a search that skipped inactive objects would
    // miss them.
    hidden->SetActive(false);
    handler->enableTarget(holder->transform(), false);
    EXPECT_FALSE(renderer->enabled());
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(ball->GetComponent<SphereCollider>()->enabled());
    // With the ball's collider off the ray finds nothing, so a hidden model cannot be picked.
    EXPECT_FALSE(handler->SelectSceneObject(Vector3(kCentreX, kCentreY, 0), "", nullptr));
    handler->enableTarget(holder->transform(), true);
    EXPECT_TRUE(renderer->enabled());
    EXPECT_TRUE(ball->GetComponent<SphereCollider>()->enabled());
}

TEST_F(TouchHandlerTest, ShowTargetDiscardsTheFollowCamerasTexture) {
    handler->ShowTarget(nullptr);  // no follow camera: nothing to do
    handler->followCameraTransform = follower->transform();
    handler->ShowTarget(nullptr);  // a camera without a texture
    auto texture = std::make_shared<RenderTexture>(256, 256);
    follower->GetComponent<Camera>()->targetTexture = texture;
    Press({kCentreX, kCentreY}, 1);
    // The two earlier calls had no texture to discard, so the single count comes from the tap,
    // which reaches ShowTarget through the touch loop.
    EXPECT_EQ(texture->discardCount, 1);
}

// A handler that drives itself with the mouse variant, as a derived handler may.
class MouseHandler : public TouchHandler {
public:
    void Update() override { handleClicks(); }
};

TEST_F(TouchHandlerTest, TheMouseVariantTurnsWithoutYawLimitPicksOnReleaseAndZooms) {
    // Both handlers sit on the follower and would move the same transform, so the fixture's own is
    // switched off. MouseHandler replaces Update and does not look at `touchEnable`.
    handler->touchEnable = false;
    auto* mouse = follower->AddComponent<MouseHandler>();
    mouse->tragetObject = holder->transform();
    InputDevice& input = InputDevice::Get();
    input.SetMousePosition({100, 600});
    // The pointer is placed a frame before the press, so the jump to the start point does not turn
    // the orbit.
    StepFrames(1);
    input.MouseButton(0, true);
    StepFrames(1);
    input.SetMousePosition({1100, 600});
    StepFrames(1);
    EXPECT_NEAR(mouse->mX, 200, 1e-3);  // 1000 px x 0.1 x 2
    EXPECT_TRUE(mouse->mouseDown);
    // The release picks at the pointer's position, so the pointer has to be back over the ball
    // first.
    input.SetMousePosition({kCentreX, kCentreY});
    StepFrames(1);
    StepFrames(40);  // however long the press, the release picks
    input.MouseButton(0, false);
    StepFrames(1);
    EXPECT_FALSE(mouse->mouseDown);
    EXPECT_EQ(mouse->selectedTransform.Get(), holder->transform());

    input.Scroll({0, 1});
    StepFrames(1);
    EXPECT_NEAR(mouse->lookLength, 20 - (1.0f / 60) * 0.1f * 100, 1e-4);
    EXPECT_NEAR(mouse->lastScrollWheel, 0.1f, 1e-6);
}

// The per-frame hook reads the wheel too, so a desktop mouse zooms; over the UI the wheel is the UI's.
TEST_F(TouchHandlerTest, TheWheelZoomsOverTheSceneButNotOverTheUi) {
    InputDevice& input = InputDevice::Get();
    input.SetMousePosition({kCentreX, kCentreY});
    StepFrames(1);
    input.Scroll({0, 3});
    StepFrames(1);
    // Three notches read as 0.3 on the axis, which shortens the orbit by 0.3 x 100 / 60 = 0.5.
    EXPECT_NEAR(handler->lookLength, 20 - (1.0f / 60) * 0.3f * 100, 1e-4);
    EXPECT_NEAR(follower->transform()->position().z, -handler->lookLength, 1e-4);

    // The panel covers the centre, where the pointer still rests, so the same wheel now belongs to
    // the UI.
    AddUiOverCentre({400, 400});
    StepFrames(2);
    float before = handler->lookLength;
    input.Scroll({0, -3});
    StepFrames(1);
    EXPECT_EQ(handler->lookLength, before);
}

}  // namespace

namespace {

// Uses the plain engine fixture, so the one handler in the test is the one the document creates.
class TouchHandlerDocumentTest : public EngineFixture {};

TEST_F(TouchHandlerDocumentTest, ASceneDocumentSetsTheHandlerAndItsTransformReferences) {
    // References are paths from the scene root. The numbers differ from the member defaults, so a
    // field that was not read would show up.
    const char* json = R"({ "scene": "Touch", "objects": [
        { "name": "Earth", "children": [ { "name": "Holder" } ] },
        { "name": "FollowerCamera", "components": [
            { "type": "Camera" },
            { "type": "TouchHandler", "tragetObject": { "ref": "Earth/Holder" }, "earthTrans": { "ref": "Earth" },
              "followCameraTransform": { "ref": "FollowerCamera" }, "lookLengthInLocalConfig": 46,
              "lenMin": 30, "lenMax": 50, "preMY": 13.4, "lookHeight": -4, "touchEnable": false } ] } ] })";
    Scene* scene = SceneManager::GetActiveScenePtr();
    ASSERT_TRUE(scene);
    std::string error;
    ASSERT_TRUE(BuildSceneFromDocument(json, "touch.json", *scene, error)) << error;
    auto* handler = scene->FindByPath("FollowerCamera")->GetComponent<TouchHandler>();
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->tragetObject.Get(), scene->FindByPath("Earth/Holder")->transform());
    EXPECT_EQ(handler->earthTrans->gameObject()->name, "Earth");
    // The reference names the very object that carries the handler, so an object can refer to
    // itself.
    EXPECT_EQ(handler->followCameraTransform.Get(), handler->transform());
    EXPECT_EQ(handler->lookLengthInLocalConfig, 46);
    EXPECT_EQ(handler->lenMin, 30);
    EXPECT_EQ(handler->lenMax, 50);
    EXPECT_FLOAT_EQ(handler->preMY, 13.4f);
    EXPECT_EQ(handler->lookHeight, -4);
    EXPECT_FALSE(handler->touchEnable);
}

}  // namespace
