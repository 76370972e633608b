// The timer service: scaled and real-time waits, repeats, and how they end with their owner.
#include "framework/DelayExecutor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "testing/EngineFixture.h"

namespace {

// A component with no behaviour of its own: the static forms need only some Component to carry
// their tasks.
class Owner : public Component {};

}  // namespace

class DelayExecutorTest : public EngineFixture {
protected:
    // Each owner gets a fresh object, so a test can end its timers by destroying that object.
    Owner* MakeOwner(const std::string& name = "owner") {
        return GameObject::Create(name)->AddComponent<Owner>();
    }

    // Matches any part of a recent log line, so the tests rely on the tag and not on the wording
    // of the message.
    bool Logged(const std::string& part) const {
        for (auto& line : engine->Log().recent)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(DelayExecutorTest, DelayRunsOnceAfterItsTimeHasPassed) {
    Owner* owner = MakeOwner();
    int runs = 0;
    TaskHandle handle = DelayExecutor::Delay(owner, 0.5f, [&] { ++runs; });
    // 0.45 s stops just short of the wait and the next 0.1 s ends just past it, at 0.55 s. The
    // margins keep frame rounding from deciding the result.
    StepSeconds(0.45);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(handle.IsDone());
    StepSeconds(0.1);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(handle.IsDone());
    StepSeconds(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(DelayExecutorTest, PausedGameTimeHoldsDelayButNotRealTimeDelay) {
    Owner* owner = MakeOwner();
    bool scaled = false, real = false;
    // Set before scheduling, so the scaled wait makes no progress at all from here until the scale
    // goes back to 1.
    Time::set_timeScale(0);
    DelayExecutor::Delay(owner, 0.5f, [&] { scaled = true; });
    DelayExecutor::DelayInRealTime(owner, 0.5f, [&] { real = true; });

    StepSeconds(0.45);
    EXPECT_FALSE(real);
    StepSeconds(0.1);
    EXPECT_TRUE(real);
    StepSeconds(2);
    EXPECT_FALSE(scaled);

    Time::set_timeScale(1);
    // None of the 2.55 s spent paused counts, so the whole 0.5 s is still to run and 0.55 s just
    // covers it.
    StepSeconds(0.55);
    EXPECT_TRUE(scaled);
}

TEST_F(DelayExecutorTest, MissingActionsAreAllowed) {
    Owner* owner = MakeOwner();
    // nullptr becomes an empty std::function, which throws when called. A finished handle shows
    // that the wait ran to its end without calling it.
    TaskHandle a = DelayExecutor::Delay(owner, 0.1f, nullptr);
    TaskHandle b = DelayExecutor::DelayInRealTime(owner, 0.1f, nullptr);
    StepSeconds(0.2);
    EXPECT_TRUE(a.IsDone());
    EXPECT_TRUE(b.IsDone());
}

TEST_F(DelayExecutorTest, RepeatRunsAtOnceThenEveryInterval) {
    Owner* owner = MakeOwner();
    std::vector<float> at;
    DelayExecutor::Repeat(owner, 2.0f, [&] { at.push_back(Time::time()); });
    // No frame has been stepped yet, so this run came from inside the Repeat call itself. It is an
    // ASSERT because at[0] is read next.
    ASSERT_EQ(at.size(), 1u);
    EXPECT_FLOAT_EQ(at[0], 0.0f);

    // The steps add up to 1.95, 2.05, 4.05 and 8.05 s. With runs due at 0, 2, 4, 6 and 8 s, the
    // counts are 1, 2, 3 and 5.
    StepSeconds(1.95);
    EXPECT_EQ(at.size(), 1u);
    StepSeconds(0.1);
    EXPECT_EQ(at.size(), 2u);
    StepSeconds(2.0);
    EXPECT_EQ(at.size(), 3u);
    StepSeconds(4.0);
    ASSERT_EQ(at.size(), 5u);
    // Compares neighbouring runs instead of absolute times, so lateness in one cycle is not
    // charged to the later ones. The tolerance is one and a half frames at 60 frames per second.
    for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 2.0f, 1.5f / 60) << "cycle " << i;
}

TEST_F(DelayExecutorTest, RepeatHandleCoversOnlyTheFirstCycle) {
    Owner* owner = MakeOwner();
    int runs = 0;
    TaskHandle first = DelayExecutor::Repeat(owner, 1.0f, [&] { ++runs; });
    // The runs at 0 and 1 s have happened, and the second cycle, which the handle does not cover,
    // is now waiting.
    StepSeconds(1.1);
    EXPECT_TRUE(first.IsDone());
    EXPECT_EQ(runs, 2);
    // Stopping the finished first cycle leaves the chain running.
    first.Stop();
    // This reaches 2.1 s in all, so the third run, due at 2 s, shows that the chain survived the
    // Stop.
    StepSeconds(1.0);
    EXPECT_EQ(runs, 3);
}

TEST_F(DelayExecutorTest, RepeatInRealTimeKeepsGoingWhileGameTimeIsPaused) {
    Owner* owner = MakeOwner();
    int runs = 0;
    Time::set_timeScale(0);
    DelayExecutor::RepeatInRealTime(owner, 0.5f, [&] { ++runs; });
    StepSeconds(1.55);
    EXPECT_EQ(runs, 4);  // at 0, 0.5, 1.0 and 1.5
}

TEST_F(DelayExecutorTest, ZeroIntervalRepeatsOncePerFrame) {
    Owner* owner = MakeOwner();
    int scaled = 0, real = 0;
    DelayExecutor::Repeat(owner, 0.0f, [&] { ++scaled; });
    DelayExecutor::RepeatInRealTime(owner, 0.0f, [&] { ++real; });
    // One run comes from the call itself and one from each of the three frames, making 4. Even a
    // zero interval has to give up the frame between cycles, or the chain would never return to
    // its caller.
    StepFrames(3);
    EXPECT_EQ(scaled, 4);
    EXPECT_EQ(real, 4);
}

TEST_F(DelayExecutorTest, WaitsEndWhenTheOwnerIsDestroyed) {
    Owner* owner = MakeOwner();
    int delayed = 0, repeated = 0, realRepeated = 0;
    DelayExecutor::Delay(owner, 1.0f, [&] { ++delayed; });
    DelayExecutor::Repeat(owner, 0.5f, [&] { ++repeated; });
    DelayExecutor::RepeatInRealTime(owner, 0.5f, [&] { ++realRepeated; });
    // At 0.6 s both repeats have run at 0 and 0.5 s and the delay has 0.4 s left, so all three are
    // in the middle of a wait when the owner goes.
    StepSeconds(0.6);
    EXPECT_EQ(repeated, 2);
    EXPECT_EQ(realRepeated, 2);

    Object::Destroy(owner->gameObject());
    StepSeconds(3);
    EXPECT_EQ(delayed, 0);
    EXPECT_EQ(repeated, 2);
    EXPECT_EQ(realRepeated, 2);
}

TEST_F(DelayExecutorTest, StoppingTheOwnersTasksEndsARepeat) {
    Owner* owner = MakeOwner();
    int runs = 0;
    DelayExecutor::Repeat(owner, 0.5f, [&] { ++runs; });
    StepSeconds(0.6);
    // Goes through the owner because the handle from Repeat would reach the first cycle only, and
    // that one ended at 0.5 s.
    owner->StopAllTasks();
    StepSeconds(2);
    EXPECT_EQ(runs, 2);
}

TEST_F(DelayExecutorTest, NoOwnerSchedulesNothingAndSaysSo) {
    int runs = 0;
    TaskHandle handle = DelayExecutor::Delay(nullptr, 0.1f, [&] { ++runs; });
    // Without an owner even the run that Repeat normally makes at once is left out, which is why
    // runs stays 0.
    TaskHandle repeat = DelayExecutor::Repeat(nullptr, 0.1f, [&] { ++runs; });
    StepSeconds(0.5);
    EXPECT_FALSE(handle.Valid());
    EXPECT_FALSE(repeat.Valid());
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(Logged("[DelayExecutor]"));
}

TEST_F(DelayExecutorTest, InstanceFormsRunOnTheExecutorAndOutliveScenes) {
    GameObject* go = GameObject::Create("Timers");
    auto* executor = go->AddComponent<DelayExecutor>();
    ASSERT_EQ(DelayExecutor::Instance(), executor);
    EXPECT_EQ(&DelayExecutor::Ensure(), executor);
    // Ensure found the live instance, so it had no error to log.
    EXPECT_FALSE(Logged("[DelayExecutor]"));

    // A second executor removes its own object at once; the first stays the instance.
    GameObject* second = GameObject::Create("Timers2");
    second->AddComponent<DelayExecutor>();
    EXPECT_FALSE(second->IsAlive());
    EXPECT_EQ(DelayExecutor::Instance(), executor);

    int delayed = 0, real = 0, repeated = 0;
    executor->Delay(0.5f, [&] { ++delayed; });
    executor->DelayInRealTime(0.5f, [&] { ++real; });
    executor->RepeatInRealTime(1.0f, [&] { ++repeated; });
    // Both delays are due at 0.5 s and run once; the repeat runs at 0 and 1 s.
    StepSeconds(1.05);
    EXPECT_EQ(delayed, 1);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(repeated, 2);
}

TEST_F(DelayExecutorTest, EnsureWithoutAnInstanceLogsAndCreatesAPersistentOne) {
    // Precondition for the rest: with an instance already there, Ensure would return it and
    // neither log nor create.
    ASSERT_EQ(DelayExecutor::Instance(), nullptr);
    DelayExecutor& made = DelayExecutor::Ensure();
    EXPECT_EQ(DelayExecutor::Instance(), &made);
    EXPECT_TRUE(Logged("[DelayExecutor]"));
    EXPECT_EQ(made.gameObject()->scene(), engine->Scenes().persistent);

    int runs = 0;
    made.Delay(0.2f, [&] { ++runs; });
    StepSeconds(0.3);
    EXPECT_EQ(runs, 1);
}
