// The desktop mouse drives a model's touch handler: a left drag turns the orbit, a short click picks,
// Ctrl+drag pinches, the wheel zooms. The window is 1280x720 with no HiDPI scaling.
#include <gtest/gtest.h>

#include "desktop/SdlInput.h"
#include "kit/touch/TouchSceneFixture.h"

namespace {

class SdlTouchHandlerTest : public TouchSceneFixture {
protected:
    SdlInput input;

    void SetUp() override {
        TouchSceneFixture::SetUp();
        input.SetSizes(1280, 720, 1280, 720);
    }
    // SDL's window coordinates: origin top left.
    void Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
        }
        input.Handle(e);
        StepFrames(1);
    }
    void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        input.Handle(e);
    }
};

TEST_F(SdlTouchHandlerTest, LeftDragTurnsAndAShortClickPicks) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    Mouse(SDL_MOUSEMOTION, 125, 100);
    Mouse(SDL_MOUSEMOTION, 150, 110);  // 10 pixels down on the screen raises the pitch
    Mouse(SDL_MOUSEBUTTONUP, 150, 110);
    StepFrames(1);
    EXPECT_NEAR(handler->mX, 20, 1e-3);
    EXPECT_NEAR(handler->mY, 4, 1e-3);
    EXPECT_FALSE(handler->selectedTransform);

    Mouse(SDL_MOUSEMOTION, 640, 360);
    Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    Mouse(SDL_MOUSEBUTTONUP, 640, 360);
    StepFrames(1);
    EXPECT_EQ(handler->selectedTransform.Get(), holder->transform());
    EXPECT_EQ(handler->shows, 1);
}

TEST_F(SdlTouchHandlerTest, CtrlDragAwayFromThePressPointZoomsIn) {
    Key(SDLK_LCTRL, true);
    Mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
    Mouse(SDL_MOUSEMOTION, 680, 360);  // past the dead zone: fingers 80 pixels apart
    float before = handler->lookLength;
    for (int x = 700; x <= 800; x += 20) Mouse(SDL_MOUSEMOTION, x, 360);
    EXPECT_LT(handler->lookLength, before);
    before = handler->lookLength;
    for (int x = 780; x >= 700; x -= 20) Mouse(SDL_MOUSEMOTION, x, 360);
    EXPECT_GT(handler->lookLength, before);
    Mouse(SDL_MOUSEBUTTONUP, 700, 360);
    Key(SDLK_LCTRL, false);
    StepFrames(1);
    EXPECT_FALSE(handler->selectedTransform) << "a gesture is not a tap";
}

TEST_F(SdlTouchHandlerTest, TheWheelZoomsTheOrbit) {
    Mouse(SDL_MOUSEMOTION, 640, 360);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    input.Handle(wheel);
    StepFrames(1);
    EXPECT_NEAR(handler->lookLength, 20 - (1.0f / 60) * 0.2f * 100, 1e-4);
    wheel.wheel.y = -2;
    input.Handle(wheel);
    StepFrames(1);
    EXPECT_GT(handler->lookLength, 20 - (1.0f / 60) * 0.2f * 100);
}

}  // namespace
