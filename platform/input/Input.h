#pragma once
// What app code reads about the pointer, touches and keys in this frame. The values come from the
// current engine's InputDevice and change only at the start of a frame.
#include <string>

#include "platform/core/Vector.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

class Input {
public:
    static int touchCount();
    // Touches are in the order their fingers went down. An index out of range logs an error and
    // gives a canceled touch with fingerId -1.
    static Touch GetTouch(int index);
    static bool touchSupported();
    static bool multiTouchEnabled();

    // Pixels, origin at the bottom left; z is always 0.
    static Vector3 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Wheel notches this frame.
    static Vector2 mouseScrollDelta();

    // Axes, without smoothing (GetAxis and GetAxisRaw give the same value):
    //  "Mouse X", "Mouse Y": pointer movement this frame in pixels x kPointerAxisScale; the first
    //      touch when there is one, else the mouse.
    //  "Mouse ScrollWheel": wheel notches (y) this frame x kScrollAxisScale.
    //  "Horizontal", "Vertical": arrow keys, -1, 0 or 1.
    // An unknown name logs an error once and reads 0.
    static float GetAxis(const std::string& name);
    static float GetAxisRaw(const std::string& name);
    static constexpr float kPointerAxisScale = 0.1f;
    static constexpr float kScrollAxisScale = 0.1f;

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Keys and mouse buttons; touches do not count.
    static bool anyKey();
    static bool anyKeyDown();
};
