// The small camera components: labels facing the camera, objects following others, the flat map
// camera and the world/China map switch.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ar/virtualglobe/FaceCamera.h"
#include "ar/virtualglobe/FreeCamera.h"
#include "ar/virtualglobe/MapSwitcher.h"
#include "ar/virtualglobe/ObjectFollower.h"
#include "ar/virtualglobe/VirtualGlobeFixture.h"
#include "framework/ClickCallbackToggle.h"
#include "platform/core/render/Camera.h"
#include "platform/input/InputDevice.h"

namespace {

// Shared base of the camera tests below: each test opens its own scene, then builds the camera and
// components it needs in code.
class CameraComponentsTest : public VirtualGlobeFixture {
protected:
    // The transform is set before the Camera is returned, so a component added to the object
    // afterwards, such as FreeCamera, finds the final position when its Awake records the
    // defaults.
    Camera* MainCamera(Vector3 at, Quaternion rotation = Quaternion::identity()) {
        GameObject* go = GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->set_position(at);
        go->transform()->set_rotation(rotation);
        return go->AddComponent<Camera>();
    }
};

// One label goes through the modes in turn, so each step first undoes the setting that the step
// before it made.
TEST_F(CameraComponentsTest, FaceCameraTurnsTowardsTheCameraInEachMode) {
    OpenScene("Countries");
    // The camera above and rolled by 90 degrees; the label below it and ahead.
    MainCamera({0, 10, 0}, Quaternion::Euler(0, 0, 90));
    auto* label = GameObject::Create("Label")->AddComponent<FaceCamera>();
    label->transform()->set_position({0, 0, 10});
    Vector3 away = Vector3{0, -10, 10}.normalized();

    StepFrames(1);
    EXPECT_TRUE(Near(label->transform()->forward(), away));
    // The line of sight drops by 45 degrees, which tilts the label's up by the same angle: cos 45
    // = 0.7071.
    EXPECT_NEAR(label->transform()->up().y, 0.7071f, 1e-3f) << "plain facing keeps the world up";

    // The offset is multiplied on the right, so it turns the label about its own tilted up axis
    // and reverses forward exactly.
    label->rotationOffset = {0, 180, 0};
    StepFrames(1);
    EXPECT_TRUE(Near(label->transform()->forward(), -away)) << "the offset turns the label round";

    label->forceCameraUp = true;
    label->rotationOffset = {};
    StepFrames(1);
    EXPECT_TRUE(Near(label->transform()->forward(), away));
    // Rolled by 90 degrees, the camera's up is (-1, 0, 0). That is already at right angles to the
    // line of sight, so the label takes it over unchanged.
    EXPECT_NEAR(label->transform()->up().x, -1, 1e-3f) << "the label rolls with the camera";

    // LateUpdate tests forceCameraUp first, so it has to be off for forceToWorldUp to have an
    // effect.
    label->forceCameraUp = false;
    label->forceToWorldUp = true;
    StepFrames(1);
    // The direction has no x part, so its yaw is 0; dropping the 45 degree tilt leaves forward
    // level along z.
    EXPECT_TRUE(Near(label->transform()->forward(), {0, 0, 1})) << "only the turn about the vertical is kept";
    EXPECT_TRUE(Near(label->transform()->up(), {0, 1, 0}));
}

// The same setup runs in two scenes. SunMoonSystem expects the position scaled by 1.3 and the
// rotation left alone, while Countries expects plain copies of both.
TEST_F(CameraComponentsTest, ObjectFollowerCopiesPositionAndRotationAndSpreadsTheEarthMoonScene) {
    for (const char* scene : {"Countries", "SunMoonSystem"}) {
        SCOPED_TRACE(scene);
        OpenScene(scene);
        GameObject* lead = GameObject::Create("Lead");
        lead->transform()->set_position({1, 2, 3});
        lead->transform()->set_rotation(Quaternion::Euler(0, 45, 0));
        auto* follower = GameObject::Create("Follower")->AddComponent<ObjectFollower>();
        follower->transPos = lead->transform();
        follower->transRotation = lead->transform();
        StepFrames(1);
        bool earthMoon = std::string(scene) == "SunMoonSystem";
        EXPECT_TRUE(Near(follower->transform()->position(),
                         earthMoon ? Vector3{1.3f, 2.6f, 3.9f} : Vector3{1, 2, 3}));
        float turned = follower->transform()->eulerAngles().y;
        // transRotation is assigned in both scenes, so the 0 shows that the earth-moon scene
        // ignores it rather than lacking a source.
        EXPECT_NEAR(turned, earthMoon ? 0 : 45, 1e-3f);
    }
}

class FreeCameraTest : public CameraComponentsTest {
protected:
    // The size is set before FreeCamera is added because its Awake copies orthographicSize into
    // size and defaultSize. enable is false by default, and without it Update returns at once.
    void SetUp() override {
        CameraComponentsTest::SetUp();
        OpenScene("PingTu");
        Camera* camera = MainCamera({0, 0, -10});
        camera->orthographic = true;
        camera->orthographicSize = 4;
        free = camera->gameObject()->AddComponent<FreeCamera>();
        free->enable = true;
        StepFrames(1);
    }
    Vector3 Position() const { return free->transform()->position(); }
    FreeCamera* free = nullptr;
};

// Covers the pan distance, the clamping at the limits and the return to the recorded start.
TEST_F(FreeCameraTest, DraggingPansAgainstTheFingerWithinTheLimits) {
    EXPECT_EQ(free->size, 4);
    EXPECT_EQ(free->defaultSize, 4);
    DragBy(Aside(), {10, 0}, 5);
    // Each frame: 10 px x 0.005 x xSpeed 10 x 1/60 s x size 4.
    EXPECT_NEAR(Position().x, -5 * 10 * 0.005f * 10 * 4 / 60.0f, 1e-4f);
    EXPECT_EQ(Position().y, 0);
    EXPECT_EQ(Position().z, -10);
    // At 0.05 in x and 0.0333 in y a frame, 180 frames would travel 9 and 6 units, so both axes
    // run into their limit of 5. Three shorter drags from one start keep the finger's path to 900
    // by 600 px each.
    for (int i = 0; i < 3; ++i) DragBy({1200, 700}, {-15, -10}, 60);
    EXPECT_EQ(Position().x, 5);
    EXPECT_EQ(Position().y, 5);
    free->ResetState();
    EXPECT_TRUE(Near(Position(), {0, 0, -10}));
    // x must go back along with the transform, or the next pan would continue from the old 5.
    EXPECT_EQ(free->x, 0);
}

TEST_F(FreeCameraTest, TheWheelZoomsWithinTheLimitsButNotOverTheUi) {
    InputDevice::Get().SetMousePosition(Aside());
    InputDevice::Get().Scroll({0, 2});
    StepFrames(1);
    EXPECT_FLOAT_EQ(free->size, 3) << "two notches of zoomSpeed 0.5";
    EXPECT_FLOAT_EQ(free->targetCamera->orthographicSize, 3);
    // Unclamped, 40 notches would take the size from 3 to -17; it stops at sizeMin.
    InputDevice::Get().Scroll({0, 40});
    StepFrames(1);
    EXPECT_FLOAT_EQ(free->size, free->sizeMin);
    AddUiPanel();
    InputDevice::Get().SetMousePosition(Centre());
    StepFrames(1);
    // Off the panel these four notches down would raise the size from 1 to 3.
    InputDevice::Get().Scroll({0, -4});
    StepFrames(1);
    EXPECT_FLOAT_EQ(free->size, free->sizeMin) << "the wheel over a list scrolls the list";
}

// Checks that isTouchingUI is decided where a press starts and holds until the press ends, first
// for a finger and then for the mouse.
TEST_F(FreeCameraTest, APressThatStartsOnTheUiDoesNotPanUntilItIsReleased) {
    AddUiPanel();
    Vector2 at = Centre();
    TouchDown(0, at);
    StepFrames(1);
    EXPECT_TRUE(free->isTouchingUI);
    // The finger leaves the panel while still down: still a UI press.
    for (int i = 0; i < 30; ++i) {
        at.x += 20;
        TouchMove(0, at);
        StepFrames(1);
    }
    // The finger has travelled 600 px by now, so a press that was allowed to pan would have moved
    // the camera clearly.
    EXPECT_TRUE(Near(Position(), {0, 0, -10}));
    TouchUp(0, at);
    StepFrames(2);
    EXPECT_FALSE(free->isTouchingUI);
    DragBy(Aside(), {10, 0}, 5);
    EXPECT_LT(Position().x, 0) << "a new press off the UI pans again";

    // A mouse press on the panel lasts while the button is held.
    InputDevice::Get().SetMousePosition(Centre());
    StepFrames(1);
    InputDevice::Get().MouseButton(0, true);
    StepFrames(1);
    EXPECT_TRUE(free->isTouchingUI);
    // With no touches on the screen, only the held button keeps the flag set on these later
    // frames.
    StepFrames(3);
    EXPECT_TRUE(free->isTouchingUI);
    InputDevice::Get().MouseButton(0, false);
    StepFrames(1);
    EXPECT_FALSE(free->isTouchingUI);
}

// Two fingers start 200 px apart at size 4, and the same touches first close and then spread.
TEST_F(FreeCameraTest, PinchingEasesTheSizeTowardsAClampedTarget) {
    Vector2 c = Centre();
    Vector2 a = c - Vector2{100, 0}, b = c + Vector2{100, 0};
    TouchDown(0, a);
    TouchDown(1, b);
    StepFrames(1);
    // Fingers closing by 20 px: the target is size + 20 x 0.5 x 0.05, a quarter of the way there.
    a.x += 10;
    b.x -= 10;
    TouchMove(0, a);
    TouchMove(1, b);
    StepFrames(1);
    EXPECT_NEAR(free->fDistance, 4.5f, 1e-4f);
    // The distance falls from 200 to 180, so the target is 4.5 and the size goes a quarter of the
    // way: 4 + 0.5 x 0.25.
    EXPECT_NEAR(free->size, 4.125f, 1e-4f);
    // Spreading by 4 px a frame puts the target 0.1 below the size, a step of 0.025. After some
    // 121 frames the target sits at sizeMin, and the remaining gap then shrinks by a quarter each
    // frame.
    for (int i = 0; i < 200; ++i) {
        a.x -= 2;
        b.x += 2;
        TouchMove(0, a);
        TouchMove(1, b);
        StepFrames(1);
    }
    EXPECT_NEAR(free->size, free->sizeMin, 1e-3f) << "spreading zooms in, never past the limit";
    EXPECT_GE(free->size, free->sizeMin);
    EXPECT_NEAR(free->targetCamera->orthographicSize, free->size, 1e-6f);
    EXPECT_TRUE(Near(Position(), {0, 0, -10})) << "two fingers do not pan";
}

// Builds the two toggles by hand, with china on at the start, and records what OnSwitched reports.
class MapSwitcherTest : public CameraComponentsTest {
protected:
    void SetUp() override {
        CameraComponentsTest::SetUp();
        OpenScene("PingTu");
        GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        // The toggles are 300 apart and 120 wide, so a click on one cannot land on the other.
        auto make = [&](const std::string& name, float x, bool on) {
            GameObject* go = GameObject::Create(name, nullptr, true);
            go->transform()->SetParent(canvas->transform(), false);
            auto* rt = static_cast<RectTransform*>(go->transform());
            rt->anchoredPosition = {x, 0};
            rt->sizeDelta = {120, 60};
            go->AddComponent<Image>();
            auto* toggle = go->AddComponent<ClickCallbackToggle>();
            // The starting state is set silently, so that it does not count as a switch by the
            // user.
            toggle->SetIsOnWithoutNotify(on);
            return toggle;
        };
        switcher = canvas->AddComponent<MapSwitcher>();
        switcher->world = make("world", -150, false);
        switcher->china = make("china", 150, true);
        switcher->OnSwitched = [this](bool chinaOn) { switched = chinaOn; };
        StepFrames(1);
    }
    MapSwitcher* switcher = nullptr;
    // Empty means OnSwitched has not run, which a plain bool could not tell apart from a switch to
    // the world map.
    std::optional<bool> switched;
};

TEST_F(MapSwitcherTest, ClickingTheOffToggleSwitchesMapsAndTheOnToggleChangesNothing) {
    EXPECT_FALSE(switcher->china->interactable) << "the toggle that starts on";
    // china is already on and not interactable, so the click must neither turn it off nor report
    // anything.
    Click("Canvas/china");
    EXPECT_TRUE(switcher->china->isOn());
    EXPECT_FALSE(switcher->world->isOn());
    EXPECT_FALSE(switched.has_value());

    Click("Canvas/world");
    EXPECT_TRUE(switcher->world->isOn());
    EXPECT_FALSE(switcher->china->isOn());
    // An empty optional does not equal false, so this also proves that the callback ran.
    EXPECT_EQ(switched, false);
    EXPECT_FALSE(switcher->world->interactable);
    EXPECT_TRUE(switcher->china->interactable);

    // Cleared so that a repeated report from the next click would show.
    switched.reset();
    Click("Canvas/world");
    EXPECT_TRUE(switcher->world->isOn());
    EXPECT_FALSE(switched.has_value());

    Click("Canvas/china");
    EXPECT_TRUE(switcher->china->isOn());
    EXPECT_FALSE(switcher->world->isOn());
    EXPECT_EQ(switched, true);
}

}  // namespace
