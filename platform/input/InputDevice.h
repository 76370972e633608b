#pragma once
// The input state of one engine and the way events get into it. Front ends, tests and the scripted
// runner inject events here; app code reads them through Input.
//
// Injected events are queued and applied at the start of the next frame (the Input phase). Each
// button, key and finger changes state at most once per frame; a later change waits in the queue for
// the following frame, so a press and a release sent between two frames are still seen as Down in
// one frame and Up in the next. Likewise a finger shows one phase per frame (Began, Moved, Ended),
// and the mouse either moves or changes buttons in a frame. Events queued behind a waiting one on
// the same key, finger or mouse wait too, so their order is kept. Call from the main thread.
#include <array>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Vector.h"
#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

class InputDevice : public EngineService {
public:
    static constexpr int kMouseButtons = 3;
    // A new touch within this time (seconds) and distance (pixels) of the last tap counts up tapCount.
    static constexpr double kMultiTapTime = 0.5;
    static constexpr float kMultiTapDistance = 40;

    // The current engine's input; made on first use.
    static InputDevice& Get();

    // Injection. Positions are in pixels with the origin at the bottom left of the screen.
    void SetMousePosition(Vector2 position);
    void MouseButton(int button, bool down);
    // Wheel movement in notches: y up is positive.
    void Scroll(Vector2 delta);
    // KeyCode::Mouse0..Mouse2 go to the mouse buttons.
    void Key(KeyCode key, bool down);
    void TouchDown(int fingerId, Vector2 position);
    void TouchMove(int fingerId, Vector2 position);
    void TouchUp(int fingerId, Vector2 position);
    // Every touch down at that point is reported Canceled for one frame, then removed.
    void CancelTouches();

    bool HasPendingEvents() const { return !m_queue.empty(); }
    // Whether a mouse has ever been fed; a touch-only device (or a script) has none, so nothing
    // needs to follow its pointer.
    bool mousePresent() const { return m_mousePresent; }
    bool touchSupported() const { return m_touchSupported; }
    void set_touchSupported(bool on) { m_touchSupported = on; }
    // With multi-touch off, a second finger is ignored while one is down.
    bool multiTouchEnabled() const { return m_multiTouchEnabled; }
    void set_multiTouchEnabled(bool on) { m_multiTouchEnabled = on; }

    // Applies the queued events for a new frame; called by the Input frame hook.
    void BeginFrame(float frameTime, double now);

    // The state of this frame.
    const std::vector<Touch>& Touches() const { return m_touches; }
    Vector2 mousePosition() const { return m_mousePosition; }
    Vector2 mouseDelta() const { return m_mousePosition - m_lastMousePosition; }
    Vector2 scrollDelta() const { return m_scrollDelta; }
    bool MouseHeld(int button) const;
    bool MouseDown(int button) const;
    bool MouseUp(int button) const;
    bool KeyHeld(KeyCode key) const;
    bool KeyDown(KeyCode key) const;
    bool KeyUp(KeyCode key) const;
    bool AnyHeld() const;
    bool AnyDown() const;

    // True the first time a name is passed, so an unknown axis is reported only once.
    bool FirstReportOf(const std::string& axisName) { return m_reportedAxes.insert(axisName).second; }

    int hookId = 0;  // the installed Input frame hook, 0 when none

private:
    enum class EventKind {
        MouseMove,
        MouseButton,
        Scroll,
        Key,
        TouchDown,
        TouchMove,
        TouchUp,
        CancelTouches
    };
    struct Event {
        EventKind kind;
        int id = 0;  // button, key or finger
        bool down = false;
        Vector2 value;
    };
    struct FrameBlocks;
    // What a finger did in this frame; a second change of the same finger waits for the next frame.
    enum class Mark { None, Began, Moved, Ended };
    struct LiveTouch {
        Touch touch;
        Vector2 lastFrame;  // position at the previous frame
        Mark mark = Mark::None;
    };

    // Applies one event; false when it must wait for a later frame.
    bool Apply(const Event& e, FrameBlocks& blocks);
    bool ApplyTouch(const Event& e, FrameBlocks& blocks);
    LiveTouch* FindLive(int fingerId);

    std::vector<Event> m_queue;

    Vector2 m_mousePosition;
    Vector2 m_lastMousePosition;
    Vector2 m_scrollDelta;
    std::array<bool, kMouseButtons> m_mouseHeld{}, m_mouseDown{}, m_mouseUp{};
    std::array<bool, kKeyCodeCount> m_keyHeld{}, m_keyDown{}, m_keyUp{};

    std::vector<LiveTouch> m_live;  // in the order the fingers went down
    std::vector<Touch> m_touches;   // what Input reports this frame
    double m_now = 0;
    double m_lastTapTime = -1;
    Vector2 m_lastTapPosition;
    int m_lastTapCount = 0;

    bool m_touchSupported = true;
    bool m_mousePresent = false;
    bool m_multiTouchEnabled = true;
    std::set<std::string> m_reportedAxes;
};

// Registers the Input frame hook that applies queued events. Safe to call more than once.
void InstallInput(Engine& engine);
