// SDL events as the engine's input sees them. The window here is 640x360 in event units over a
// 1280x720 drawable (a HiDPI screen), so every position is doubled and flipped.
#include "desktop/SdlInput.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/input/Input.h"
#include "platform/input/InputDevice.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "testing/EngineFixture.h"

namespace {

// The helpers hand events to SdlInput at once, but the tests step frames before they look at
// Input, because the device applies what it was given frame by frame.
class SdlInputTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        input.SetSizes(640, 360, 1280, 720);
    }

    // SDL_Event is a union, so just the member that matches the type is filled in; button has no
    // effect on a motion. Passing SDL_TOUCH_MOUSEID as which makes the event SDL's mouse copy of a
    // finger.
    void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        EXPECT_TRUE(input.Handle(e));
    }
    // A nonzero repeat marks the event as auto-repeat of a key already held.
    void Key(SDL_Keycode key, bool down, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        EXPECT_TRUE(input.Handle(e));
    }
    // x and y are fractions of the window from its top left, not event units.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        EXPECT_TRUE(input.Handle(e));
    }
    // Gives null when no such finger is reported. The result points into the device's touches, so
    // the tests look it up again after stepping.
    const Touch* TouchOf(int finger) {
        for (const Touch& t : InputDevice::Get().Touches())
            if (t.fingerId == finger) return &t;
        return nullptr;
    }

    SdlInput input;
};

TEST_F(SdlInputTest, LeftButtonIsTheMouseAndFingerZero) {
    // Moving there a frame earlier means the press finds the mouse in place and sends no move of
    // its own, so one step is enough to see the button.
    Mouse(SDL_MOUSEMOTION, 100, 50);
    StepFrames(1);
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // x = 100 * 2 and y = 720 - 50 * 2.
    EXPECT_EQ(Input::mousePosition(), Vector3(200, 620, 0));
    ASSERT_EQ(Input::touchCount(), 1);
    const Touch* t = TouchOf(0);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->phase, TouchPhase::Began);
    EXPECT_EQ(t->position, Vector2(200, 620));

    Mouse(SDL_MOUSEMOTION, 110, 60);
    StepFrames(1);
    ASSERT_TRUE((t = TouchOf(0)));
    EXPECT_EQ(t->phase, TouchPhase::Moved);
    EXPECT_EQ(t->position, Vector2(220, 600));
    EXPECT_TRUE(Input::GetMouseButton(0));

    Mouse(SDL_MOUSEBUTTONUP, 110, 60);
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ASSERT_TRUE((t = TouchOf(0)));
    EXPECT_EQ(t->phase, TouchPhase::Ended);
    // The ended touch is reported for one frame and is gone in the next.
    StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);

    // Moving without a button is the mouse only.
    Mouse(SDL_MOUSEMOTION, 10, 10);
    StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), Vector3(20, 700, 0));
}

TEST_F(SdlInputTest, RightAndMiddleButtonsAreMouseOnlyAndSdlCopiesOfFingersAreDropped) {
    // A press somewhere new moves the mouse in one frame and presses in the next.
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 50, SDL_BUTTON_RIGHT);
    StepFrames(1);
    EXPECT_EQ(Input::mousePosition(), Vector3(200, 620, 0));
    // This frame went to the move; the press is still waiting.
    EXPECT_FALSE(Input::GetMouseButton(1));
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::touchCount(), 0);
    // The pointer has not moved since the last press, so this one needs a single frame.
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 50, SDL_BUTTON_MIDDLE);
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButton(2));

    // Had this copy been let through, it would have pressed the left button and put finger 0 down.
    Mouse(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
    StepFrames(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, CtrlDragIsATwoFingerGestureMirroredAroundThePressPoint) {
    Key(SDLK_LCTRL, true);
    Mouse(SDL_MOUSEBUTTONDOWN, 320, 180);  // screen (640, 360)
    // One event unit is two pixels here, so the pointer is off by (2, -2), about 2.8 pixels,
    // against a dead zone of 8.
    Mouse(SDL_MOUSEMOTION, 321, 181);      // inside the dead zone
    // Two frames, so that a click sent by mistake would have had time to show up behind a mouse
    // move.
    StepFrames(2);
    EXPECT_TRUE(input.gestureActive());
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0)) << "a gesture is not a click";

    // 40 pixels from the press point, so both fingers go down, the second at 2 * 640 - 680 = 600.
    Mouse(SDL_MOUSEMOTION, 340, 180);  // screen (680, 360)
    StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    ASSERT_TRUE(TouchOf(1) && TouchOf(2));
    EXPECT_EQ(TouchOf(1)->position, Vector2(680, 360));
    EXPECT_EQ(TouchOf(2)->position, Vector2(600, 360));
    EXPECT_EQ(TouchOf(0), nullptr);

    // Circling a quarter turn: the second finger stays opposite.
    Mouse(SDL_MOUSEMOTION, 320, 160);  // screen (640, 400)
    StepFrames(1);
    EXPECT_EQ(TouchOf(1)->phase, TouchPhase::Moved);
    EXPECT_EQ(TouchOf(1)->position, Vector2(640, 400));
    // Twice the press point minus the pointer: y = 720 - 400 = 320, with x unchanged.
    EXPECT_EQ(TouchOf(2)->position, Vector2(640, 320));

    Key(SDLK_LCTRL, false);  // letting go of Ctrl first still ends the gesture on release
    Mouse(SDL_MOUSEBUTTONUP, 320, 160);
    StepFrames(1);
    EXPECT_EQ(TouchOf(1)->phase, TouchPhase::Ended);
    EXPECT_EQ(TouchOf(2)->phase, TouchPhase::Ended);
    EXPECT_FALSE(input.gestureActive());
    StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);

    // Without Ctrl the left button is finger 0 again.
    Mouse(SDL_MOUSEBUTTONDOWN, 320, 180);
    // The press is 20 units below the last pointer position, so one frame goes to the move and one
    // to the button.
    StepFrames(2);
    EXPECT_TRUE(TouchOf(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(SdlInputTest, RealFingersGetSmallIdsAboveTheMouseFingers) {
    // SDL's ids can be any number and ours follow the order of arrival: 9001 becomes 10 and 42
    // becomes 11.
    Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f);
    Finger(SDL_FINGERDOWN, 42, 0.5f, 1.0f);
    StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    const Touch* a = TouchOf(SdlInput::kFirstFingerId);
    const Touch* b = TouchOf(SdlInput::kFirstFingerId + 1);
    ASSERT_TRUE(a && b);
    // x = 0.25 * 1280 and y = 0.75 * 720. A y of 1 is the bottom edge, hence 0 for the other
    // finger.
    EXPECT_EQ(a->position, Vector2(320, 540));
    EXPECT_EQ(b->position, Vector2(640, 0));

    Finger(SDL_FINGERUP, 9001, 0.25f, 0.25f);
    Finger(SDL_FINGERMOTION, 7, 0.1f, 0.1f);  // never went down here: ignored
    // The lifted finger is shown as ended for one frame, so it takes a second to be gone from the
    // count.
    StepFrames(2);
    ASSERT_EQ(Input::touchCount(), 1);
    // A new finger takes the lowest free id.
    Finger(SDL_FINGERDOWN, 555, 0.75f, 0.5f);
    StepFrames(1);
    // Id 10 came free with the lift while 11 is still held. The position is (0.75 * 1280, 0.5 *
    // 720).
    ASSERT_TRUE(TouchOf(SdlInput::kFirstFingerId));
    EXPECT_EQ(TouchOf(SdlInput::kFirstFingerId)->position, Vector2(960, 360));
}

TEST_F(SdlInputTest, WheelAndKeys) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    input.Handle(wheel);
    StepFrames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, -2));

    Key(SDLK_ESCAPE, true);
    StepFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    // The key remains held from the first press, so GetKey is still true while GetKeyDown is not.
    Key(SDLK_ESCAPE, true, 1);  // auto-repeat is not a new press
    StepFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Key(SDLK_ESCAPE, false);
    StepFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));

    SDL_Event other{};
    // Window events are left to the caller, which Handle signals with false.
    other.type = SDL_WINDOWEVENT;
    EXPECT_FALSE(input.Handle(other));
}

TEST(SdlKeyMap, NamesTheKeysTheAppReads) {
    struct Row {
        SDL_Keycode sdl;
        KeyCode key;
    };
    // Covers both ends of the letter, digit and function key ranges, the pairs that share one
    // KeyCode, and F13 as the first key past a range.
    const Row rows[] = {
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_KP_ENTER, KeyCode::Return},
        {SDLK_a, KeyCode::A},
        {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},
        {SDLK_F1, KeyCode::F1},
        {SDLK_F12, KeyCode::F12},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RCTRL, KeyCode::RightControl},
        {SDLK_MENU, KeyCode::Menu},
        {SDLK_CAPSLOCK, KeyCode::None},
        {SDLK_F13, KeyCode::None},
    };
    for (const Row& r : rows) EXPECT_EQ(SdlInput::KeyCodeFromSdl(r.sdl), r.key) << SDL_GetKeyName(r.sdl);
}

// The mouse is reported as both the mouse and finger 0; the UI must still see one click.
TEST_F(SdlInputTest, AMouseClickPressesAButtonOnce) {
    GameObject* canvas = GameObject::Create("Canvas", nullptr, true);
    canvas->AddComponent<Canvas>();
    GameObject* go = GameObject::Create("Play", nullptr, true);
    go->transform()->SetParent(canvas->transform(), false);
    static_cast<RectTransform*>(go->transform())->sizeDelta = {200, 100};
    go->AddComponent<Image>();
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    StepFrames(1);

    Mouse(SDL_MOUSEMOTION, 320, 180);  // the screen centre
    // Press and release are sent with no frame between them; the six frames below give the device
    // time to play them out one after another.
    Mouse(SDL_MOUSEBUTTONDOWN, 320, 180);
    Mouse(SDL_MOUSEBUTTONUP, 320, 180);
    StepFrames(6);
    // Two would mean the mouse and finger 0 had each clicked the button.
    EXPECT_EQ(clicks, 1);
}

}  // namespace
