#include "platform/scenario/Gestures.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/input/InputDevice.h"
#include "platform/ui/EventSystem.h"

// Gestures are fed as finger 0, as on the phone the app is made for.
static void Down(Vector2 at) {
    InputDevice::Get().TouchDown(0, at);
}
static void Move(Vector2 at) {
    InputDevice::Get().TouchMove(0, at);
}
static void Up(Vector2 at) {
    InputDevice::Get().TouchUp(0, at);
}

// "" when a press at `at` reaches `target` (or nothing of the UI is there), else who is on top.
static std::string CoveredAt(GameObject* target, Vector2 at) {
    auto hits = EventSystem::RaycastAll(at);
    if (hits.empty()) return "";
    GameObject* top = hits.front().gameObject.Get();
    if (top && top->transform()->IsChildOf(target->transform())) return "";
    return "covered by '" + (top ? top->transform()->GetPath() : std::string("?")) + "'";
}

static int FramesFor(float seconds) {
    return std::max(1, static_cast<int>(std::ceil(seconds * 60.0f - 1e-4f)));
}

std::string Tap(GameObject* target, const StepFrameFn& step) {
    return LongPress(target, 0, step);
}

std::string LongPress(GameObject* target, float seconds, const StepFrameFn& step) {
    Vector2 at = EventSystem::ScreenCenterOf(target);
    std::string covered = CoveredAt(target, at);
    if (!covered.empty()) return covered;
    PressAt(at, seconds, step);
    return "";
}

void TapAt(Vector2 at, const StepFrameFn& step) {
    PressAt(at, 0, step);
}

void PressAt(Vector2 at, float seconds, const StepFrameFn& step) {
    Down(at);
    step();
    // A tap is the press frame alone; a hold adds a frame for each 1/60 s of it.
    if (seconds > 0)
        for (int i = 0; i < FramesFor(seconds); ++i) step();
    Up(at);
    step();
    step();  // the lifted finger's Ended phase clears
}

// The moving part of a drag whose finger is down at `from`.
static void MoveAndLift(Vector2 from, Vector2 to, float seconds, const StepFrameFn& step) {
    int frames = FramesFor(seconds);
    for (int i = 1; i <= frames; ++i) {
        Move(Vector2::LerpUnclamped(from, to, static_cast<float>(i) / frames));
        step();
    }
    Up(to);
    step();
    step();
}

void Drag(Vector2 from, Vector2 to, float seconds, const StepFrameFn& step) {
    Down(from);
    step();
    MoveAndLift(from, to, seconds, step);
}

std::string DragFrom(GameObject* target, Vector2 to, float hold, float seconds, const StepFrameFn& step) {
    Vector2 at = EventSystem::ScreenCenterOf(target);
    std::string covered = CoveredAt(target, at);
    if (!covered.empty()) return covered;
    Down(at);
    step();
    if (hold > 0)
        for (int i = 0; i < FramesFor(hold); ++i) step();
    MoveAndLift(at, to, seconds, step);
    return "";
}

void Pinch(Vector2 centre, float fromDistance, float toDistance, float seconds, const StepFrameFn& step) {
    InputDevice& input = InputDevice::Get();
    auto half = [](float distance) { return Vector2(distance / 2, 0); };
    int frames = FramesFor(seconds);
    // Both fingers go down, move and lift in the same frames, as a pinch that starts and ends at once.
    input.TouchDown(0, centre - half(fromDistance));
    input.TouchDown(1, centre + half(fromDistance));
    step();
    for (int i = 1; i <= frames; ++i) {
        float distance = Mathf::LerpUnclamped(fromDistance, toDistance, static_cast<float>(i) / frames);
        input.TouchMove(0, centre - half(distance));
        input.TouchMove(1, centre + half(distance));
        step();
    }
    input.TouchUp(0, centre - half(toDistance));
    input.TouchUp(1, centre + half(toDistance));
    step();
    step();
}

void PressKey(KeyCode key, const StepFrameFn& step) {
    InputDevice::Get().Key(key, true);
    step();
    InputDevice::Get().Key(key, false);
    step();
}
