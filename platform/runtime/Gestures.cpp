/*
 * Plays taps, drags and key presses into the input device, calling `step` after each change so the
 * engine runs a frame that sees it. Tap first raycasts the UI at the target's centre and feeds
 * nothing when another object is on top.
 */
#include "platform/runtime/Gestures.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/InputDevice.h"
#include "platform/ui/EventSystem.h"

// Gestures are fed as finger 0, as on the phone the app is made for.
static void Down(Vector2 at) { InputDevice::Get().TouchDown(0, at); }
static void Move(Vector2 at) { InputDevice::Get().TouchMove(0, at); }
static void Up(Vector2 at) { InputDevice::Get().TouchUp(0, at); }

std::string Tap(GameObject* target, const StepFrameFn& step) {
    Vector2 at = EventSystem::ScreenCenterOf(target);
    auto hits = EventSystem::RaycastAll(at);
    if (!hits.empty()) {
        GameObject* top = hits.front().gameObject.Get();
        if (!top || !top->transform()->IsChildOf(target->transform()))
            return "covered by '" + (top ? top->transform()->GetPath() : std::string("?")) + "'";
    }
    Down(at);
    step();
    Up(at);
    step();
    step();  // the lifted finger's Ended phase clears
    return "";
}

void Drag(Vector2 from, Vector2 to, float seconds, const StepFrameFn& step) {
    // The small subtraction absorbs float rounding that would add a frame: 0.5 s gives 29.9999, so
    // 30 moves. A zero duration still gives one move, which lands on `to`.
    int frames = std::max(1, static_cast<int>(std::ceil(seconds * 60.0f - 1e-4f)));
    Down(from);
    step();
    for (int i = 1; i <= frames; ++i) {
        Move(Vector2::LerpUnclamped(from, to, static_cast<float>(i) / frames));
        step();
    }
    Up(to);
    step();
    step();
}

void PressKey(KeyCode key, const StepFrameFn& step) {
    InputDevice::Get().Key(key, true);
    step();
    InputDevice::Get().Key(key, false);
    step();
}
