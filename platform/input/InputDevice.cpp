/*
 * Queues injected pointer, key and touch events and turns them into per-frame state when
 * BeginFrame runs. The injection calls append to m_queue after rejecting bad ids; BeginFrame
 * clears the one-frame flags, then offers each queued event to Apply, which consumes it or returns
 * false so that it stays queued for the next frame. Touch events go on to ApplyTouch, which edits
 * m_live, and m_touches, the list that readers get, is rebuilt from it at the end. InstallInput
 * ties BeginFrame to the engine's Input phase.
 */
#include "platform/input/InputDevice.h"

#include <algorithm>

#include "platform/core/Debug.h"

// Device parts that already hold back an event this frame; later events on them wait as well.
struct InputDevice::FrameBlocks {
    // Set when a mouse event has to wait; from then on moves, scrolls and button changes all stay
    // queued, which keeps their order.
    bool mouse = false;
    // The mouse either moves or changes buttons in a frame, so a press is seen where it happened and
    // a drag sent in one go still shows the movement with the button held.
    bool mouseMoved = false;
    bool mouseButtonChanged = false;
    bool allTouches = false;
    std::set<int> keys;
    std::set<int> fingers;
};

InputDevice& InputDevice::Get() {
    return Engine::Current().Service<InputDevice>();
}

void InputDevice::SetMousePosition(Vector2 position) {
    m_mousePresent = true;
    m_queue.push_back({EventKind::MouseMove, 0, false, position});
}

void InputDevice::MouseButton(int button, bool down) {
    // Checked here because Apply indexes the button arrays with the id unchecked.
    if (button < 0 || button >= kMouseButtons) {
        Debug::LogError("[Input] mouse button " + std::to_string(button) + " does not exist");
        return;
    }
    m_mousePresent = true;
    m_queue.push_back({EventKind::MouseButton, button, down, {}});
}

void InputDevice::Scroll(Vector2 delta) {
    m_mousePresent = true;
    m_queue.push_back({EventKind::Scroll, 0, false, delta});
}

void InputDevice::Key(KeyCode key, bool down) {
    int code = static_cast<int>(key);
    // Mouse codes become button indexes (Mouse2 gives 2), so a button has one state whichever call
    // fed it.
    if (key >= KeyCode::Mouse0 && key <= KeyCode::Mouse2) {
        MouseButton(code - static_cast<int>(KeyCode::Mouse0), down);
        return;
    }
    if (key == KeyCode::None || code < 0 || code >= kKeyCodeCount) {
        Debug::LogError("[Input] key " + std::to_string(code) + " does not exist");
        return;
    }
    m_queue.push_back({EventKind::Key, code, down, {}});
}

void InputDevice::TouchDown(int fingerId, Vector2 position) {
    m_queue.push_back({EventKind::TouchDown, fingerId, true, position});
}

void InputDevice::TouchMove(int fingerId, Vector2 position) {
    m_queue.push_back({EventKind::TouchMove, fingerId, true, position});
}

void InputDevice::TouchUp(int fingerId, Vector2 position) {
    m_queue.push_back({EventKind::TouchUp, fingerId, false, position});
}

void InputDevice::CancelTouches() {
    m_queue.push_back({EventKind::CancelTouches, 0, false, {}});
}

void InputDevice::BeginFrame(float frameTime, double now) {
    m_now = now;
    // Saved before events are applied; mouseDelta is the difference to this value.
    m_lastMousePosition = m_mousePosition;
    m_scrollDelta = {};
    m_mouseDown.fill(false);
    m_mouseUp.fill(false);
    m_keyDown.fill(false);
    m_keyUp.fill(false);

    // An Ended or Canceled touch was reported for one frame; now it goes.
    std::erase_if(m_live, [](const LiveTouch& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (LiveTouch& t : m_live) {
        t.lastFrame = t.touch.position;
        t.mark = Mark::None;
        t.touch.phase = TouchPhase::Stationary;
    }

    FrameBlocks blocks;
    std::vector<Event> waiting;
    // Goes through the queue in injection order. A refused event does not end the loop, so another
    // key or finger can still change this frame.
    for (const Event& e : m_queue)
        if (!Apply(e, blocks)) waiting.push_back(e);
    m_queue.swap(waiting);

    m_touches.clear();
    for (LiveTouch& t : m_live) {
        t.touch.deltaTime = frameTime;
        // A lifted finger keeps its delta: from (130, 190) to (135, 190) gives Ended with (5, 0).
        t.touch.deltaPosition = t.mark == Mark::Began ? Vector2{} : t.touch.position - t.lastFrame;
        // Began, Ended and Canceled were set by ApplyTouch and stay. Moves that lead back to the
        // starting point read as Stationary.
        if (t.mark == Mark::None || t.mark == Mark::Moved)
            t.touch.phase = t.touch.deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
        m_touches.push_back(t.touch);
    }
}

bool InputDevice::Apply(const Event& e, FrameBlocks& blocks) {
    switch (e.kind) {
        case EventKind::MouseMove:
            if (blocks.mouse) return false;
            if (e.value == m_mousePosition) return true;
            // Press, move, release in one queue: the press applies now, the move next frame and
            // the release in the one after.
            if (blocks.mouseButtonChanged) {
                blocks.mouse = true;
                return false;
            }
            m_mousePosition = e.value;
            blocks.mouseMoved = true;
            return true;
        case EventKind::Scroll:
            if (blocks.mouse) return false;
            m_scrollDelta += e.value;
            return true;
        case EventKind::MouseButton: {
            if (blocks.mouse) return false;
            size_t b = static_cast<size_t>(e.id);
            if (m_mouseHeld[b] == e.down) return true;  // a repeat changes nothing
            // Different buttons may change in one frame; a second change of this button, or a
            // change after a move, waits.
            if (m_mouseDown[b] || m_mouseUp[b] || blocks.mouseMoved) {
                blocks.mouse = true;
                return false;
            }
            m_mouseHeld[b] = e.down;
            (e.down ? m_mouseDown : m_mouseUp)[b] = true;
            blocks.mouseButtonChanged = true;
            return true;
        }
        case EventKind::Key: {
            // Must come before the repeat test. With press, release, press queued, the release
            // waits while the key is held, and the second press would otherwise count as a repeat
            // and be lost.
            if (blocks.keys.contains(e.id)) return false;
            size_t k = static_cast<size_t>(e.id);
            if (m_keyHeld[k] == e.down) return true;
            if (m_keyDown[k] || m_keyUp[k]) {
                blocks.keys.insert(e.id);
                return false;
            }
            m_keyHeld[k] = e.down;
            (e.down ? m_keyDown : m_keyUp)[k] = true;
            return true;
        }
        default:
            return ApplyTouch(e, blocks);
    }
}

InputDevice::LiveTouch* InputDevice::FindLive(int fingerId) {
    for (LiveTouch& t : m_live)
        if (t.touch.fingerId == fingerId) return &t;
    return nullptr;
}

// A finger shows one phase per frame: Began, Moved (moves within a frame add up) or Ended. A move
// right after the touch began, or a lift right after it moved, waits for the next frame so that
// every phase is seen.
bool InputDevice::ApplyTouch(const Event& e, FrameBlocks& blocks) {
    if (blocks.allTouches) return false;
    if (e.kind == EventKind::CancelTouches) {
        // A finger that began, moved or ended this frame must show that phase first, so the cancel
        // waits for a frame in which no finger has changed yet.
        bool busy = std::any_of(m_live.begin(), m_live.end(),
                                [](const LiveTouch& t) { return t.mark != Mark::None; });
        if (busy) {
            blocks.allTouches = true;
            return false;
        }
        for (LiveTouch& t : m_live) {
            t.touch.phase = TouchPhase::Canceled;
            // Makes later events of this finger wait until BeginFrame has removed it; a queued
            // TouchDown then starts a new touch.
            t.mark = Mark::Ended;
        }
        return true;
    }

    if (blocks.fingers.contains(e.id)) return false;
    LiveTouch* live = FindLive(e.id);
    auto wait = [&] {
        blocks.fingers.insert(e.id);
        return false;
    };

    switch (e.kind) {
        case EventKind::TouchDown: {
            if (live) {
                if (live->mark == Mark::Ended) return wait();  // lifted this frame; down again next frame
                Debug::LogWarning("[Input] finger " + std::to_string(e.id) + " went down twice; ignored");
                return true;
            }
            // The refused down is consumed, not queued; later moves and lifts of that finger find
            // no live touch and are dropped.
            if (!m_multiTouchEnabled && !m_live.empty()) return true;
            LiveTouch t;
            t.touch.fingerId = e.id;
            t.touch.position = e.value;
            t.touch.phase = TouchPhase::Began;
            // Measured from the last lift in frame times, with -1 meaning no lift yet. A lift at
            // (30, 10) soon followed by a down at (30, 12) is 2 pixels apart, so a count of 1
            // becomes 2.
            bool again = m_lastTapTime >= 0 && m_now - m_lastTapTime <= kMultiTapTime &&
                         Vector2::Distance(e.value, m_lastTapPosition) <= kMultiTapDistance;
            t.touch.tapCount = again ? m_lastTapCount + 1 : 1;
            t.lastFrame = e.value;
            t.mark = Mark::Began;
            m_live.push_back(t);
            return true;
        }
        case EventKind::TouchMove:
            if (!live) return true;  // a finger that is not down (or was refused) has nothing to move
            // An earlier move this frame does not block: the newer position replaces it and the
            // delta still runs from lastFrame.
            if (live->mark == Mark::Began || live->mark == Mark::Ended) return wait();
            live->touch.position = e.value;
            live->mark = Mark::Moved;
            return true;
        case EventKind::TouchUp:
            if (!live) return true;
            if (live->mark != Mark::None) return wait();
            live->touch.position = e.value;
            live->touch.phase = TouchPhase::Ended;
            live->mark = Mark::Ended;
            // A canceled touch does not get here, so it leaves the tap record as it was.
            m_lastTapTime = m_now;
            m_lastTapPosition = e.value;
            m_lastTapCount = live->touch.tapCount;
            return true;
        default:
            return true;
    }
}

bool InputDevice::MouseHeld(int b) const {
    return b >= 0 && b < kMouseButtons && m_mouseHeld[static_cast<size_t>(b)];
}
bool InputDevice::MouseDown(int b) const {
    return b >= 0 && b < kMouseButtons && m_mouseDown[static_cast<size_t>(b)];
}
bool InputDevice::MouseUp(int b) const {
    return b >= 0 && b < kMouseButtons && m_mouseUp[static_cast<size_t>(b)];
}

namespace {
int MouseIndex(KeyCode key) {
    return static_cast<int>(key) - static_cast<int>(KeyCode::Mouse0);
}
bool IsMouseKey(KeyCode key) {
    return key >= KeyCode::Mouse0 && key <= KeyCode::Mouse2;
}
size_t KeyIndex(KeyCode key) {
    return static_cast<size_t>(key);
}
bool ValidKey(KeyCode key) {
    return key > KeyCode::None && static_cast<int>(key) < kKeyCodeCount;
}
}  // namespace

bool InputDevice::KeyHeld(KeyCode key) const {
    // Key sends mouse codes to the button arrays, so they are looked up there and not in
    // m_keyHeld.
    if (IsMouseKey(key)) return MouseHeld(MouseIndex(key));
    return ValidKey(key) && m_keyHeld[KeyIndex(key)];
}

bool InputDevice::KeyDown(KeyCode key) const {
    if (IsMouseKey(key)) return MouseDown(MouseIndex(key));
    return ValidKey(key) && m_keyDown[KeyIndex(key)];
}

bool InputDevice::KeyUp(KeyCode key) const {
    if (IsMouseKey(key)) return MouseUp(MouseIndex(key));
    return ValidKey(key) && m_keyUp[KeyIndex(key)];
}

bool InputDevice::AnyHeld() const {
    auto on = [](bool b) { return b; };
    return std::any_of(m_keyHeld.begin(), m_keyHeld.end(), on) ||
           std::any_of(m_mouseHeld.begin(), m_mouseHeld.end(), on);
}

bool InputDevice::AnyDown() const {
    auto on = [](bool b) { return b; };
    return std::any_of(m_keyDown.begin(), m_keyDown.end(), on) ||
           std::any_of(m_mouseDown.begin(), m_mouseDown.end(), on);
}

void InstallInput(Engine& engine) {
    InputDevice& device = engine.Service<InputDevice>();
    // The id lives in this engine's own device; a second hook would run BeginFrame twice per frame
    // and wipe the Down and Up flags before app code reads them.
    if (device.hookId != 0) return;
    device.hookId = engine.AddFrameHook(FramePhase::Input, [&engine] {
        const TimeState& t = engine.TimeData();
        engine.Service<InputDevice>().BeginFrame(t.unscaledDeltaTime, t.unscaledTime);
    });
}
