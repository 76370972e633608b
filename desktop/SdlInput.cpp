/*
 * Translates SDL mouse, wheel, finger and key events into calls on the current InputDevice. Handle
 * sorts events by type, and positions go through ToScreen or FingerToScreen first, so SetSizes has
 * to run before they mean anything. Key events keep m_ctrl up to date; LeftDown reads it to start
 * either a click with finger 0 or a two-finger gesture. The state set there steers MouseMoved and
 * tells LeftUp what to release. Touch fingers keep their own id table, filled on down and emptied
 * on up.
 */
#include "desktop/SdlInput.h"

#include "platform/core/Engine.h"
#include "platform/input/InputDevice.h"
#include "platform/tracking/TrackingSdk.h"

void SdlInput::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    // A size of zero or less becomes 1, so ToScreen cannot divide by zero. A missing pixel size
    // falls back to the window size, which means a scale of 1.
    m_windowWidth = windowWidth > 0 ? windowWidth : 1;
    m_windowHeight = windowHeight > 0 ? windowHeight : 1;
    m_pixelWidth = pixelWidth > 0 ? pixelWidth : m_windowWidth;
    m_pixelHeight = pixelHeight > 0 ? pixelHeight : m_windowHeight;
}

// With a 640x360 window over 1280x720 pixels the scale is 2, so (100, 50) becomes x = 200 and y =
// 720 - 100 = 620.
Vector2 SdlInput::ToScreen(float x, float y) const {
    float sx = static_cast<float>(m_pixelWidth) / static_cast<float>(m_windowWidth);
    float sy = static_cast<float>(m_pixelHeight) / static_cast<float>(m_windowHeight);
    return {x * sx, static_cast<float>(m_pixelHeight) - y * sy};
}

// SDL gives finger positions as fractions of the window, so the window size plays no part: (0.25,
// 0.25) on 1280x720 pixels is (320, 540).
Vector2 SdlInput::FingerToScreen(float nx, float ny) const {
    return {nx * static_cast<float>(m_pixelWidth), (1 - ny) * static_cast<float>(m_pixelHeight)};
}

// With add false an unknown finger yields -1, which lets Handle drop a motion or lift whose press
// it never saw. A known finger keeps its id even when add is true.
int SdlInput::FingerId(SDL_FingerID id, bool add) {
    auto it = m_fingers.find(id);
    if (it != m_fingers.end()) return it->second;
    if (!add) return -1;
    // The lowest free id, so ids stay small however many fingers come and go.
    int next = kFirstFingerId;
    // The map is ordered by SDL's ids, not ours, so one pass can miss a clash. With 11 stored
    // before 10, the first pass moves next from 10 to 11, the second from 11 to 12, and the third
    // finds no clash and ends the loop.
    for (bool taken = true; taken;) {
        taken = false;
        for (auto& [sdl, ours] : m_fingers) {
            if (ours == next) {
                ++next;
                taken = true;
            }
        }
    }
    m_fingers[id] = next;
    return next;
}

// m_mouseKnown makes the first position go out even if it equals the initial value of m_mouse.
void SdlInput::MoveMouse(Vector2 p) {
    if (m_mouseKnown && m_mouse == p) return;
    InputDevice::Get().SetMousePosition(p);
    m_mouse = p;
    m_mouseKnown = true;
}

void SdlInput::MouseMoved(Vector2 p) {
    InputDevice& input = InputDevice::Get();
    MoveMouse(p);
    if (m_leftAsTouch) input.TouchMove(kMouseFinger, p);
    if (!m_gesture) return;
    // Reflects the pointer through the press point: centre (640, 360) and pointer (680, 360) give
    // (600, 360).
    Vector2 mirrored = m_gestureCentre * 2.0f - p;
    if (m_gestureFingers) {
        input.TouchMove(kGestureFingerA, p);
        input.TouchMove(kGestureFingerB, mirrored);
    } else if ((p - m_gestureCentre).magnitude() >= kGestureDeadZone) {
        // Both fingers start where the pointer is now, not at the press point, so they begin at
        // least 16 pixels apart. Coming back inside the dead zone later does not lift them.
        input.TouchDown(kGestureFingerA, p);
        input.TouchDown(kGestureFingerB, mirrored);
        m_gestureFingers = true;
    }
}

// Ctrl counts at the moment of the press; pressing or releasing it during the drag does not change
// what the drag is.
void SdlInput::LeftDown(Vector2 p) {
    InputDevice& input = InputDevice::Get();
    MoveMouse(p);
    if (m_ctrl) {
        // The gesture is not a click: the mouse button and finger 0 stay up.
        m_gesture = true;
        m_gestureFingers = false;
        m_gestureCentre = p;
        return;
    }
    input.MouseButton(0, true);
    input.TouchDown(kMouseFinger, p);
    m_leftAsTouch = true;
}

void SdlInput::LeftUp(Vector2 p) {
    InputDevice& input = InputDevice::Get();
    MoveMouse(p);
    // Tests m_gesture, not m_ctrl, because Ctrl may have been let go first. A gesture that never
    // left the dead zone put no fingers down, so it has none to lift.
    if (m_gesture) {
        if (m_gestureFingers) {
            input.TouchUp(kGestureFingerA, p);
            input.TouchUp(kGestureFingerB, m_gestureCentre * 2.0f - p);
        }
        m_gesture = m_gestureFingers = false;
        return;
    }
    input.MouseButton(0, false);
    // A release without a press that put finger 0 down must not lift that finger.
    if (m_leftAsTouch) input.TouchUp(kMouseFinger, p);
    m_leftAsTouch = false;
}

// True means the event type belongs to input, even when the event itself is dropped, such as a key
// with no mapping.
bool SdlInput::Handle(const SDL_Event& e) {
    InputDevice& input = InputDevice::Get();
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // SDL's copy of a finger
            MouseMoved(ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;
            Vector2 p = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT) {
                down ? LeftDown(p) : LeftUp(p);
            } else if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE) {
                MoveMouse(p);
                input.MouseButton(e.button.button == SDL_BUTTON_RIGHT ? 1 : 2, down);
            }
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            // SDL reverses the wheel's sign when the system scrolls in the flipped direction; this
            // turns it back, so a flipped 2 becomes -2.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input.Scroll(Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * flip);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vector2 p = FingerToScreen(e.tfinger.x, e.tfinger.y);
            int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) return true;  // a finger that went down before we looked
            if (e.type == SDL_FINGERDOWN) {
                input.TouchDown(id, p);
            } else if (e.type == SDL_FINGERMOTION) {
                input.TouchMove(id, p);
            } else {
                input.TouchUp(id, p);
                // Forgetting the finger after its lift frees the id for the next one.
                m_fingers.erase(e.tfinger.fingerId);
            }
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            SDL_Keycode sym = e.key.keysym.sym;
            bool down = e.type == SDL_KEYDOWN;
            if (sym == SDLK_LCTRL || sym == SDLK_RCTRL) m_ctrl = down;
            // A held key must not count as pressed again. Ctrl is recorded above this check, so
            // the gesture state does not depend on it.
            if (down && e.key.repeat) return true;
            // F5 / F6: the first target of the active dataset found / lost, as a camera would see it.
            if (down && (sym == SDLK_F5 || sym == SDLK_F6) && Engine::HasCurrent())
                TrackerManager::Instance().ScriptFirstTarget(sym == SDLK_F5);
            // F5 and F6 go on to the engine as ordinary keys too.
            KeyCode key = KeyCodeFromSdl(sym);
            if (key != KeyCode::None) input.Key(key, down);
            return true;
        }
        default:
            return false;
    }
}

KeyCode SdlInput::KeyCodeFromSdl(SDL_Keycode key) {
    // The three ranges need SDL's codes and the KeyCode values to run in the same order without
    // gaps: SDLK_c is 2 past SDLK_a, so it gives KeyCode::A + 2.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_ESCAPE:
        // The Android back button acts as Escape.
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return KeyCode::Menu;
        default:
            return KeyCode::None;
    }
}
