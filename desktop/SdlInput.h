#pragma once
// Turns SDL events into the current engine's input device events. The mouse is the mouse and, while
// the left button is held, also finger 0, so touch-driven screens work with a mouse. Real fingers
// get ids from kFirstFingerId up. Ctrl+left-drag stands in for a two-finger gesture: fingers 1 and 2
// go down once the drag leaves a small dead zone, one under the pointer and one mirrored around the
// press point, so moving out and in pinches and circling rotates.
#include <SDL.h>

#include <cstdint>
#include <map>

#include "platform/core/Vector.h"
#include "platform/input/KeyCode.h"

class SdlInput {
public:
    static constexpr int kMouseFinger = 0;
    static constexpr int kGestureFingerA = 1;
    static constexpr int kGestureFingerB = 2;
    static constexpr int kFirstFingerId = 10;
    // Pixels the Ctrl-drag must move before its two fingers go down (a zero spread has no angle).
    static constexpr float kGestureDeadZone = 8;

    // The window size in event coordinates and its drawable size in pixels (they differ on HiDPI).
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    // Feeds one event to InputDevice::Get(); false for events that are not input.
    bool Handle(const SDL_Event& event);

    static KeyCode KeyCodeFromSdl(SDL_Keycode key);

    bool gestureActive() const { return m_gesture; }

    // Window coordinates (origin top left) to screen pixels (origin bottom left).
    Vector2 ToScreen(float x, float y) const;

private:
    Vector2 FingerToScreen(float nx, float ny) const;
    // Sends the position only when it changed: the device takes a frame for a move before a button.
    void MoveMouse(Vector2 p);
    void MouseMoved(Vector2 p);
    void LeftDown(Vector2 p);
    void LeftUp(Vector2 p);
    int FingerId(SDL_FingerID id, bool add);

    int m_windowWidth = 1, m_windowHeight = 1;
    int m_pixelWidth = 1, m_pixelHeight = 1;
    bool m_ctrl = false;
    bool m_mouseKnown = false;
    Vector2 m_mouse;
    bool m_leftAsTouch = false;  // finger 0 is down for the left button
    bool m_gesture = false;      // a Ctrl-drag is under way
    bool m_gestureFingers = false;
    Vector2 m_gestureCentre;
    std::map<SDL_FingerID, int> m_fingers;
};
