// The kit's scenario verbs against a scene built here: a tap-world on the ball picks its holder, a
// pinch zooms the orbit camera, and the expectations read where things are.
#include <memory>
#include <sstream>

#include "kit/touch/TouchSceneFixture.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/ui/Button.h"

namespace {

class KitVerbsTest : public TouchSceneFixture {
protected:
    std::ostringstream out;
    std::unique_ptr<ScenarioRunner> runner;

    void SetUp() override {
        TouchSceneFixture::SetUp();
        // The runner needs the engine, so it is built after the base fixture's set-up. Each frame
        // a step asks for goes through StepFrames, which keeps the script and the fixture on the
        // same clock.
        runner = std::make_unique<ScenarioRunner>(
            *engine, [this] { StepFrames(1); }, out);
    }

    // Gives an empty string when the whole script passes, otherwise the message from loading or
    // running. The name t.txt is what the expected messages start with.
    std::string Run(const std::string& script) {
        std::string error;
        if (!runner->Load(script, "t.txt", error)) return error;
        return runner->Run(error) ? "" : error;
    }
};

TEST_F(KitVerbsTest, TapWorldPicksTheModelUnderThePixel) {
    // A pixel near the corner misses the model, so the step passes and nothing is selected. The
    // second tap is at the centre of the 1280x720 screen.
    EXPECT_EQ(Run("tap-world 20 20\n"), "");
    EXPECT_FALSE(handler->selectedTransform);
    EXPECT_EQ(Run("tap-world 640 360\n"), "");
    EXPECT_EQ(handler->selectedTransform.Get(), holder->transform());
    // One show after two taps proves that the miss did not count.
    EXPECT_EQ(handler->shows, 1);
}

TEST_F(KitVerbsTest, TapWorldAlsoReachesTheUiThere) {
    int clicks = 0;
    // The button covers the screen centre, so the tap's pixel lies on it.
    AddUiOverCentre({200, 100})->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    EXPECT_EQ(Run("tap-world 640 360\n"), "");
    EXPECT_EQ(clicks, 1);
}

TEST_F(KitVerbsTest, PinchZoomsTheOrbitCameraWithinItsBounds) {
    // Each finger moves 250 pixels in 30 frames, more than the 4 a frame a pinch step needs.
    EXPECT_EQ(Run("pinch 640 360 100 600 0.5\nexpect camera-distance FollowerCamera 17 25\n"
                  "expect near FollowerCamera 0 0.5 -17 0.01\n"),
              "");
    // The camera ends 17 back and 0.5 up. From a target at the origin that is the root of 289.25,
    // about 17.007, just inside the lower limit of 17.
    EXPECT_EQ(handler->lookLength, 17);
    EXPECT_FALSE(handler->selectedTransform);  // the fingers lift together: no tap
    // Pinching in stops at lenMax; the camera then sits lookHeight above the 25-unit orbit.
    EXPECT_EQ(Run("pinch 640 360 1200 100 1.5\nexpect camera-distance FollowerCamera 24.9 25.01\n"), "");
    // At the far end the distance is the root of 625.25, about 25.005, which is why the step
    // allows 25.01.
    EXPECT_EQ(handler->lookLength, 25);
}

TEST_F(KitVerbsTest, ExpectationsSayWhatIsWhere) {
    holder->transform()->set_position({1, 2, 3});
    // The ball moves along with its holder, so it is found at the same place with no tolerance.
    // The holder has no TouchHandler and is measured from the origin: the root of 1 + 4 + 9 is
    // about 3.742.
    EXPECT_EQ(Run("expect near Ball 1 2 3 0\nexpect camera-distance Holder 3.7 3.75\n"), "");
    EXPECT_EQ(Run("expect near Ball 1 2 4 0.5\n"),
              "t.txt:1: step `expect near Ball 1 2 4 0.5` failed: 'Ball' is at (1, 2, 3), 1 from (1, 2, 4) "
              "(tolerance 0.5)");
    // The holder is still at (1, 2, 3), so the camera is now exactly 10 away along z.
    follower->transform()->set_position({1, 2, 13});
    EXPECT_EQ(
        Run("expect camera-distance FollowerCamera 17 25\n"),
        "t.txt:1: step `expect camera-distance FollowerCamera 17 25` failed: 'FollowerCamera' is 10 from "
        "its tragetObject 'Holder', outside [17, 25]");
    EXPECT_EQ(Run("expect camera-distance Holder 1 2\n"),
              "t.txt:1: step `expect camera-distance Holder 1 2` failed: 'Holder' is 3.74166 from the world "
              "origin, outside [1, 2]");
}

TEST_F(KitVerbsTest, BadStepsFailWithAReason) {
    // Each step breaks one rule and satisfies those checked before it. The pinch with -1 seconds,
    // for instance, has a valid centre and distances, so the message can come from no earlier
    // check.
    struct Case {
        const char* step;
        const char* why;
    } cases[] = {
        {"tap-world 2000 10", "(2000, 10) is outside the 1280x720 screen"},
        {"tap-world x 10", "expected a number, got 'x'"},
        {"pinch 640 360 100 600 -1", "expected a number of seconds, got '-1'"},
        {"pinch 640 -5 100 600 1", "the centre (640, -5) is outside the 1280x720 screen"},
        {"expect near Nothing 0 0 0 1", "no object 'Nothing'"},
        {"expect near Ball 0 0 0 -1", "expected a tolerance of 0 or more, got '-1'"},
        {"expect camera-distance Holder 5 1", "the minimum 5 is above the maximum 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(Run(std::string(c.step) + "\n"),
                  std::string("t.txt:1: step `") + c.step + "` failed: " + c.why);
    }
    // The object exists and the range is valid, which leaves the missing target as the reason to
    // fail.
    handler->tragetObject = nullptr;
    EXPECT_EQ(Run("expect camera-distance FollowerCamera 1 2\n"),
              "t.txt:1: step `expect camera-distance FollowerCamera 1 2` failed: 'FollowerCamera' has a "
              "TouchHandler without a tragetObject");
}

}  // namespace
