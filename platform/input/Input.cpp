/*
 * Gives static access to the current input state, passing each query to the InputDevice. The
 * functions hold no state of their own. What they add is a harmless result for a bad touch index
 * and the mapping from axis names to pointer, wheel and key readings.
 */
#include "platform/input/Input.h"

#include "platform/core/Debug.h"
#include "platform/input/InputDevice.h"

int Input::touchCount() {
    return static_cast<int>(InputDevice::Get().Touches().size());
}

Touch Input::GetTouch(int index) {
    const auto& touches = InputDevice::Get().Touches();
    // An index can be stale when fingers have lifted since touchCount was read, so this logs and
    // returns a placeholder touch instead of reading past the end.
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        Debug::LogError("[Input] GetTouch(" + std::to_string(index) + "): there are " +
                        std::to_string(touches.size()) + " touches");
        Touch none;
        none.fingerId = -1;
        none.phase = TouchPhase::Canceled;  // so that code reading it never starts a gesture
        return none;
    }
    return touches[static_cast<size_t>(index)];
}

bool Input::touchSupported() {
    return InputDevice::Get().touchSupported();
}
bool Input::multiTouchEnabled() {
    return InputDevice::Get().multiTouchEnabled();
}

Vector3 Input::mousePosition() {
    return Vector3(InputDevice::Get().mousePosition());
}
bool Input::GetMouseButton(int button) {
    return InputDevice::Get().MouseHeld(button);
}
bool Input::GetMouseButtonDown(int button) {
    return InputDevice::Get().MouseDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return InputDevice::Get().MouseUp(button);
}
Vector2 Input::mouseScrollDelta() {
    return InputDevice::Get().scrollDelta();
}

// While a finger is down its movement replaces the mouse's, so code reading the mouse axes also
// works by touch. With several fingers only the first in the list counts.
static Vector2 PointerDelta(const InputDevice& device) {
    const auto& touches = device.Touches();
    return touches.empty() ? device.mouseDelta() : touches.front().deltaPosition;
}

// Holding both keys cancels out: 1 - 1 = 0.
static float KeyAxis(const InputDevice& device, KeyCode negative, KeyCode positive) {
    return (device.KeyHeld(positive) ? 1.0f : 0.0f) - (device.KeyHeld(negative) ? 1.0f : 0.0f);
}

float Input::GetAxisRaw(const std::string& name) {
    InputDevice& device = InputDevice::Get();
    // Pointer and wheel axes are scaled movements with no limit applied here, whereas the key axes
    // give only -1, 0 or 1.
    if (name == "Mouse X") return PointerDelta(device).x * kPointerAxisScale;
    if (name == "Mouse Y") return PointerDelta(device).y * kPointerAxisScale;
    if (name == "Mouse ScrollWheel") return device.scrollDelta().y * kScrollAxisScale;
    if (name == "Horizontal") return KeyAxis(device, KeyCode::LeftArrow, KeyCode::RightArrow);
    if (name == "Vertical") return KeyAxis(device, KeyCode::DownArrow, KeyCode::UpArrow);
    // Axes are often polled every frame, so the error is logged only when FirstReportOf returns
    // true for the name. The result is 0 either way.
    if (device.FirstReportOf(name)) Debug::LogError("[Input] axis \"" + name + "\" is not set up");
    return 0;
}

float Input::GetAxis(const std::string& name) {
    // No smoothing is applied: a held right arrow gives 1 at once, the same as the raw axis.
    return GetAxisRaw(name);
}

bool Input::GetKey(KeyCode key) {
    return InputDevice::Get().KeyHeld(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return InputDevice::Get().KeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return InputDevice::Get().KeyUp(key);
}
bool Input::anyKey() {
    return InputDevice::Get().AnyHeld();
}
bool Input::anyKeyDown() {
    return InputDevice::Get().AnyDown();
}
