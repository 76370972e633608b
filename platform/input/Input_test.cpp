// Input as app code sees it, fed through InputDevice and applied by the frame loop.
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/InputDevice.h"
#include "testing/EngineFixture.h"

namespace {

// Installs the Input hook on the fixture's engine, so events injected through device() take effect
// in the next stepped frame and are then read back through Input.
class InputTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        InstallInput(*engine);
    }

    // Found through the current engine, while SetUp installs the hook on *engine; the tests need
    // both to be the same engine.
    InputDevice& device() { return InputDevice::Get(); }

    // Counts log lines that contain the text, whatever their severity; the check for a repeated
    // finger uses it on a warning.
    int ErrorsMentioning(const std::string& text) {
        int n = 0;
        for (const std::string& line : engine->Log().recent)
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }
};

// One frame of a held control: held, went down, went up.
struct Seen {
    bool held, down, up;
    bool operator==(const Seen&) const = default;
};

// Found by argument-dependent lookup, so gtest prints the three flags by name when a comparison
// fails.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{held " << s.held << ", down " << s.down << ", up " << s.up << "}";
}

// A button-like control and the calls that feed and read it.
struct Control {
    const char* name;
    void (*press)(InputDevice&, bool);
    Seen (*read)();
};

// Two rows cross the routes: Mouse2 is fed as a key and read as a button, Mouse1 is fed as a
// button and read as a key. Both routes must reach the same button state.
const Control kControls[] = {
    {"mouse button 0", [](InputDevice& d, bool on) { d.MouseButton(0, on); },
     [] {
         return Seen{Input::GetMouseButton(0), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0)};
     }},
    {"mouse button 2 as KeyCode::Mouse2", [](InputDevice& d, bool on) { d.Key(KeyCode::Mouse2, on); },
     [] {
         return Seen{Input::GetMouseButton(2), Input::GetMouseButtonDown(2), Input::GetMouseButtonUp(2)};
     }},
    {"key Space", [](InputDevice& d, bool on) { d.Key(KeyCode::Space, on); },
     [] {
         return Seen{Input::GetKey(KeyCode::Space), Input::GetKeyDown(KeyCode::Space),
                     Input::GetKeyUp(KeyCode::Space)};
     }},
    {"mouse button 1 read as KeyCode::Mouse1", [](InputDevice& d, bool on) { d.MouseButton(1, on); },
     [] {
         return Seen{Input::GetKey(KeyCode::Mouse1), Input::GetKeyDown(KeyCode::Mouse1),
                     Input::GetKeyUp(KeyCode::Mouse1)};
     }},
};

constexpr Seen kIdle{false, false, false};
// Apply sets held and down together, so the frame of the press already counts as held.
constexpr Seen kPressed{true, true, false};
constexpr Seen kHeld{true, false, false};
constexpr Seen kReleased{false, false, true};

// Runs each control through press, hold and release. It ends idle, so the loop's next control
// starts with no events waiting.
TEST_F(InputTest, DownAndUpLastOneFrame) {
    for (const Control& c : kControls) {
        SCOPED_TRACE(c.name);
        c.press(device(), true);
        EXPECT_EQ(c.read(), kIdle) << "nothing changes before the next frame";
        StepFrames(1);
        EXPECT_EQ(c.read(), kPressed);
        StepFrames(2);
        EXPECT_EQ(c.read(), kHeld);
        c.press(device(), false);
        StepFrames(1);
        EXPECT_EQ(c.read(), kReleased);
        StepFrames(1);
        EXPECT_EQ(c.read(), kIdle);
    }
}

// Four real changes need four frames. In the first, the press applies, the repeated press is
// consumed and the release blocks the control, so the last two events stay behind it; each later
// frame applies one more change, and the fifth has none left.
TEST_F(InputTest, PressesSentBetweenTwoFramesAreSpreadOverFrames) {
    for (const Control& c : kControls) {
        SCOPED_TRACE(c.name);
        // A double click sent at once, with a repeated press that changes nothing.
        c.press(device(), true);
        c.press(device(), true);
        c.press(device(), false);
        c.press(device(), true);
        c.press(device(), false);
        std::vector<Seen> frames;
        for (int i = 0; i < 5; ++i) {
            StepFrames(1);
            frames.push_back(c.read());
        }
        EXPECT_EQ(frames, (std::vector<Seen>{kPressed, kReleased, kPressed, kReleased, kIdle}));
        EXPECT_FALSE(device().HasPendingEvents());
    }
}

// The release of A waits for the second frame, but the block is kept per key, so B, queued behind
// it, still goes down in the first.
TEST_F(InputTest, AWaitingKeyDoesNotHoldBackOtherKeys) {
    device().Key(KeyCode::A, true);
    device().Key(KeyCode::A, false);
    device().Key(KeyCode::B, true);
    StepFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::B));
    StepFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::B));
}

TEST_F(InputTest, ClickAndDragSentAtOnceKeepTheirPositions) {
    // A click: the press happens where the pointer went first.
    device().SetMousePosition({10, 20});
    // The move takes the first frame, so the press waits for the second and the release for the
    // third.
    device().MouseButton(0, true);
    device().MouseButton(0, false);
    StepFrames(1);
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    // A drag: the movement is seen while the button is held, before the release.
    device().MouseButton(0, true);
    device().SetMousePosition({40, 20});
    // Both moves wait behind the press and apply together one frame later; the later one wins,
    // giving (60, 30).
    device().SetMousePosition({60, 30});
    device().MouseButton(0, false);
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 20, 0));
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(60, 30, 0));
    // The pointer went from (10, 20) to (60, 30): 50 x 0.1 = 5 and 10 x 0.1 = 1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 5.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 1.0f);
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
}

// Input has to be applied before components update: the watcher must see the press in the very
// frame that applied it, and in no other.
TEST_F(InputTest, UpdateSeesTheInputOfItsFrame) {
    struct KeyWatcher : Component {
        std::vector<int> downFrames;
        void Update() override {
            if (Input::GetKeyDown(KeyCode::Escape)) downFrames.push_back(Time::frameCount());
        }
    };
    auto* watcher = GameObject::Create("Watcher")->AddComponent<KeyWatcher>();
    StepFrames(1);
    device().Key(KeyCode::Escape, true);
    StepFrames(1);
    int pressedIn = Time::frameCount();
    device().Key(KeyCode::Escape, false);
    StepFrames(3);
    EXPECT_EQ(watcher->downFrames, std::vector<int>{pressedIn});
}

TEST_F(InputTest, AnyKeyCountsKeysAndMouseButtonsButNotTouches) {
    // This finger stays down to the end of the test, so anyKey turning false at the end also shows
    // that a held touch is not counted.
    device().TouchDown(1, {5, 5});
    StepFrames(1);
    EXPECT_FALSE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());

    device().MouseButton(1, true);
    StepFrames(1);
    EXPECT_TRUE(Input::anyKey());
    EXPECT_TRUE(Input::anyKeyDown());
    StepFrames(1);
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());

    device().MouseButton(1, false);
    // Mouse and keys block separately, so the button's release and this press land in the same
    // frame.
    device().Key(KeyCode::F5, true);
    StepFrames(1);
    EXPECT_TRUE(Input::anyKeyDown());
    device().Key(KeyCode::F5, false);
    StepFrames(1);
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, BadButtonsAndKeysAreRefusedWithAnError) {
    device().MouseButton(7, true);
    device().MouseButton(-1, true);
    device().Key(KeyCode::None, true);
    EXPECT_FALSE(device().HasPendingEvents());
    StepFrames(1);
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    EXPECT_FALSE(Input::anyKey());
    EXPECT_EQ(ErrorsMentioning("[Input] mouse button"), 2);
    EXPECT_EQ(ErrorsMentioning("[Input] key 0"), 1);
}

TEST_F(InputTest, InstallingTwiceAppliesEventsOnce) {
    // SetUp already installed the hook, so this call must find hookId set and return.
    InstallInput(*engine);
    device().Key(KeyCode::Q, true);
    device().Key(KeyCode::Q, false);
    StepFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Q)) << "a second hook would have released the key already";
}

// --- touches ---

TEST_F(InputTest, TouchGoesThroughItsPhases) {
    device().TouchDown(3, {100, 200});
    StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 3);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vector2(100, 200));
    EXPECT_EQ(t.deltaPosition, Vector2(0, 0));
    EXPECT_EQ(t.tapCount, 1);
    EXPECT_FLOAT_EQ(t.deltaTime, static_cast<float>(kFrame));

    StepFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // Moves within one frame add up.
    device().TouchMove(3, {110, 200});
    // The last position counts and the delta runs from the previous frame: (130, 190) - (100, 200)
    // = (30, -10).
    device().TouchMove(3, {130, 190});
    StepFrames(1);
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, Vector2(130, 190));
    EXPECT_EQ(t.deltaPosition, Vector2(30, -10));

    // A move to where the finger already is counts as staying.
    device().TouchMove(3, {130, 190});
    StepFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));

    // The lift carries its own position, so the Ended frame still has a delta: 135 - 130 = 5.
    device().TouchUp(3, {135, 190});
    StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.deltaPosition, Vector2(5, 0));

    StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

// Six events take five frames: down, both moves merged, up, down again, up. The second touch
// counts as tap 2 because it begins one frame after the lift and 2 pixels from it.
TEST_F(InputTest, TouchSentInOneGoShowsEveryPhase) {
    device().TouchDown(0, {10, 10});
    device().TouchMove(0, {20, 10});
    device().TouchMove(0, {30, 10});
    device().TouchUp(0, {30, 10});
    device().TouchDown(0, {30, 12});
    device().TouchUp(0, {30, 12});

    struct Frame {
        TouchPhase phase;
        Vector2 position;
        Vector2 delta;
        int tapCount;
    };
    const Frame expected[] = {
        {TouchPhase::Began, {10, 10}, {0, 0}, 1}, {TouchPhase::Moved, {30, 10}, {20, 0}, 1},
        {TouchPhase::Ended, {30, 10}, {0, 0}, 1}, {TouchPhase::Began, {30, 12}, {0, 0}, 2},
        {TouchPhase::Ended, {30, 12}, {0, 0}, 2},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        StepFrames(1);
        ASSERT_EQ(Input::touchCount(), 1);
        Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.phase, expected[i].phase);
        EXPECT_EQ(t.position, expected[i].position);
        EXPECT_EQ(t.deltaPosition, expected[i].delta);
        EXPECT_EQ(t.tapCount, expected[i].tapCount);
    }
    StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(device().HasPendingEvents());
}

// The order follows the downs, not the ids: 7 stays ahead of 2. Marks are kept per finger, so one
// can move in the frame in which the other begins.
TEST_F(InputTest, FingersAreIndependentAndKeepTheirOrder) {
    device().TouchDown(7, {10, 10});
    StepFrames(1);
    device().TouchDown(2, {300, 10});
    device().TouchMove(7, {15, 10});
    StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    device().TouchUp(7, {15, 10});
    device().TouchMove(2, {280, 10});
    StepFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(-20, 0));

    StepFrames(1);
    // Finger 7 has been removed, so finger 2 moves up to index 0; an index does not identify a
    // finger across frames.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, TapCountNeedsAQuickTapNearby) {
    struct Case {
        const char* name;
        Vector2 second;
        int framesBetween;
        int tapCount;
    };
    // The second touch goes down framesBetween + 2 frames after the first lift, 7 or 42, since the
    // lift lands in the second of the three frames stepped before the wait. With the limits at 0.5
    // seconds and 40 pixels, the "too far" row lies 41 pixels away.
    const Case cases[] = {
        {"quick and close", {52, 50}, 5, 2},
        {"too far", {50 + InputDevice::kMultiTapDistance + 1, 50}, 5, 1},
        {"too late", {50, 50}, 40, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device().TouchDown(0, {50, 50});
        device().TouchUp(0, {50, 50});
        StepFrames(3);
        StepFrames(c.framesBetween);
        device().TouchDown(0, c.second);
        StepFrames(1);
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).tapCount, c.tapCount);
        device().TouchUp(0, c.second);
        StepFrames(60);  // long enough for the next case to start a fresh count
    }
}

TEST_F(InputTest, CancelledTouchesAreReportedOnceThenRemoved) {
    device().TouchDown(1, {10, 10});
    device().TouchDown(2, {20, 20});
    device().CancelTouches();  // waits: both fingers only just began
    // Held back behind the cancel in the first frame and by the Ended mark in the second; in the
    // third, finger 1 is gone and the move is dropped.
    device().TouchMove(1, {50, 50});
    StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 10)) << "the move queued after the cancel is dropped";

    StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(device().HasPendingEvents());
}

TEST_F(InputTest, StrayTouchEventsAreIgnored) {
    // Finger 4 was never down, so both events are consumed without creating a touch.
    device().TouchMove(4, {1, 1});
    device().TouchUp(4, {1, 1});
    StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);

    device().TouchDown(4, {1, 1});
    StepFrames(1);
    // The finger is still down from an earlier frame: the second down is logged and its position
    // (9, 9) is not taken over.
    device().TouchDown(4, {9, 9});
    StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(1, 1));
    EXPECT_EQ(ErrorsMentioning("finger 4 went down twice"), 1);

    Touch none = Input::GetTouch(5);
    EXPECT_EQ(none.fingerId, -1);
    EXPECT_EQ(none.phase, TouchPhase::Canceled);
    EXPECT_EQ(ErrorsMentioning("GetTouch(5)"), 1);
}

TEST_F(InputTest, SingleTouchModeIgnoresASecondFinger) {
    // The flag is read when a TouchDown is applied, not when it is queued, so it has to be set
    // before the next step.
    device().set_multiTouchEnabled(false);
    EXPECT_FALSE(Input::multiTouchEnabled());
    device().TouchDown(0, {10, 10});
    device().TouchDown(1, {90, 90});
    StepFrames(1);
    // Finger 1 was refused and has no live touch, so its move and lift change nothing.
    device().TouchMove(1, {95, 90});
    device().TouchUp(1, {95, 90});
    StepFrames(2);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
}

TEST_F(InputTest, MouseAndTouchesAreIndependent) {
    device().SetMousePosition({500, 400});
    device().TouchDown(0, {10, 10});
    StepFrames(1);
    device().TouchUp(0, {10, 10});
    StepFrames(2);
    // Touches do not drive the mouse: pointer and button stay as the mouse events left them.
    EXPECT_EQ(Input::mousePosition(), Vector3(500, 400, 0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

// --- axes and scrolling ---

TEST_F(InputTest, PointerAxesFollowTheFirstTouchElseTheMouse) {
    device().SetMousePosition({100, 100});
    StepFrames(1);
    device().SetMousePosition({120, 90});
    StepFrames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 20 * Input::kPointerAxisScale);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -10 * Input::kPointerAxisScale);
    StepFrames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);

    device().TouchDown(0, {10, 10});
    device().TouchDown(1, {500, 500});
    // The touches need a frame of their own to begin; a move in that frame would wait.
    StepFrames(1);
    device().TouchMove(0, {14, 40});
    device().TouchMove(1, {400, 400});
    // Finger 1 and the mouse move as well, yet the axes must follow finger 0 alone: 14 - 10 = 4
    // and 40 - 10 = 30.
    device().SetMousePosition({0, 0});
    StepFrames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 4 * Input::kPointerAxisScale);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 30 * Input::kPointerAxisScale);
}

TEST_F(InputTest, ScrollIsAddedUpPerFrame) {
    device().Scroll({0, 1});
    device().Scroll({0.5f, 2});
    StepFrames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0.5f, 3));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 3 * Input::kScrollAxisScale);
    StepFrames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0);
    device().Scroll({0, -1});
    StepFrames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), -0.1f);
}

TEST_F(InputTest, ArrowKeysDriveHorizontalAndVertical) {
    struct Case {
        std::vector<KeyCode> held;
        float horizontal, vertical;
    };
    // Opposite arrows cancel out to 0, and letter keys do not move the axes.
    const Case cases[] = {
        {{}, 0, 0},
        {{KeyCode::RightArrow}, 1, 0},
        {{KeyCode::LeftArrow, KeyCode::UpArrow}, -1, 1},
        {{KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::DownArrow}, 0, -1},
        {{KeyCode::A, KeyCode::D, KeyCode::W}, 0, 0},
    };
    for (const Case& c : cases) {
        for (KeyCode k : c.held) device().Key(k, true);
        StepFrames(1);
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), c.vertical);
        // Releases everything and steps once, so the next case starts with no key held.
        for (KeyCode k : c.held) device().Key(k, false);
        StepFrames(1);
    }
}

TEST_F(InputTest, UnknownAxisReadsZeroAndIsReportedOnce) {
    EXPECT_EQ(Input::GetAxis("Jump"), 0);
    // Both calls share the record of reported names, so "Jump" is logged once in total.
    EXPECT_EQ(Input::GetAxisRaw("Jump"), 0);
    // Counts as another unknown name, so it gets a report of its own.
    EXPECT_EQ(Input::GetAxis("mouse x"), 0) << "axis names are case-sensitive";
    EXPECT_EQ(ErrorsMentioning("axis \"Jump\""), 1);
    EXPECT_EQ(ErrorsMentioning("axis \"mouse x\""), 1);
}

}  // namespace
