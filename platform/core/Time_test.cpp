/*
 * Checks how frame time follows a clock that the tests move by hand. StepFrames advances 1/60 s
 * per frame, while clock->Advance followed by engine->Frame makes a single frame of chosen length.
 * Values are read both from Time after the frame and from a component during its Update.
 */
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "testing/EngineFixture.h"

namespace {

// Reads the clock values as a component sees them during Update.
class TimeReader : public Component {
public:
    void Update() override {
        deltaTime = Time::deltaTime();
        time = Time::time();
        frameCount = Time::frameCount();
    }
    // The values start at -1, which no frame produces, so a missed Update would show in the
    // checks.
    float deltaTime = -1;
    float time = -1;
    int frameCount = -1;
};

}  // namespace

using TimeTest = EngineFixture;

TEST_F(TimeTest, FramesAdvanceTimeByTheClock) {
    auto* reader = GameObject::Create("reader")->AddComponent<TimeReader>();
    int startFrame = Time::frameCount();
    StepFrames(1);
    EXPECT_FLOAT_EQ(reader->deltaTime, 1.0f / 60);
    EXPECT_EQ(reader->frameCount, startFrame + 1);

    // With the frame above this makes 60 frames of 1/60 s, one second in all.
    StepFrames(59);
    EXPECT_EQ(Time::frameCount(), startFrame + 60);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);
    EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-4f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0f, 1e-6f);
    EXPECT_EQ(reader->time, Time::time()) << "Update sees the time of its own frame";

    // Real time read between frames is live; frame time is not.
    clock->Advance(0.25);
    // No frame has run since the clock moved, so only the real time includes the 0.25 s.
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.25f, 1e-6f);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);
}

TEST_F(TimeTest, LongFramesAreClampedToTheMaximumDeltaTime) {
    StepFrames(1);
    float before = Time::time();
    clock->Advance(5.0);
    // The five-second step counts as only a third of a second of frame time, while real time below
    // keeps all of it.
    engine->Frame();
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), Time::maximumDeltaTime());
    EXPECT_NEAR(Time::time() - before, Time::maximumDeltaTime(), 1e-5f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 5.0f + 1.0f / 60, 1e-5f);

    // A clock that steps back gives an empty frame, never a negative one.
    clock->Advance(-1.0);
    engine->Frame();
    EXPECT_EQ(Time::deltaTime(), 0.0f);
}

TEST_F(TimeTest, TimeScaleScalesGameTimeOnly) {
    struct Case {
        float set;
        float expected;
    } cases[] = {{0.5f, 0.5f}, {2, 2}, {0, 0}, {-3, 0}, {1, 1}};
    // A negative scale reads back as 0, so the case of -3 must stop game time just as 0 does.
    for (const Case& c : cases) {
        SCOPED_TRACE("timeScale " + std::to_string(c.set));
        Time::set_timeScale(c.set);
        EXPECT_EQ(Time::timeScale(), c.expected);
        float time = Time::time(), unscaled = Time::unscaledTime();
        // Six frames are 0.1 s unscaled, so game time moves by 0.05 s at scale 0.5 and by 0.2 s at
        // scale 2.
        StepFrames(6);
        EXPECT_NEAR(Time::deltaTime(), c.expected / 60, 1e-6f);
        EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60, 1e-6f);
        EXPECT_NEAR(Time::time() - time, c.expected * 0.1f, 1e-5f);
        EXPECT_NEAR(Time::unscaledTime() - unscaled, 0.1f, 1e-5f);
    }
}
