/*
 * Drives tweens through the engine's frames and checks what they do, mostly to a plain float and
 * in a few tests to transforms. A typical test makes a tween, steps a number of frames and
 * compares the value with one worked out by hand, where a frame counts as 1/60 s. The float is
 * both input and output: the tween reads it as its start value and then writes to it. Counters in
 * the callbacks show how often an event fired.
 */
#include "platform/tween/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenFixture.h"

namespace {

class TweenTest : public TweenFixture {
protected:
    float x = 0;
    // Both lambdas capture the fixture, so a test may change x before the tween begins and the new
    // value becomes the start.
    TweenPtr MakeX(float end, float duration) {
        return Tweens::To([this] { return x; }, [this](float v) { x = v; }, end, duration);
    }
};

TEST_F(TweenTest, LinearIsHalfwayAtHalfTimeAndExactAtTheEnd) {
    int completed = 0;
    auto t = MakeX(10, 1)->SetEase(Ease::Linear)->OnComplete([&] { ++completed; });
    EXPECT_EQ(x, 0) << "nothing moves before the first tween step";
    StepFrames(30);
    EXPECT_NEAR(x, 5, 1e-3);
    EXPECT_TRUE(t->IsPlaying());
    StepFrames(30);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t->IsActive()) << "auto-kill drops a finished tween";
    StepFrames(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    MakeX(1, 1);
    StepFrames(30);
    // OutQuad at half time is 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_NEAR(x, 0.75f, 1e-3);
}

TEST_F(TweenTest, DelayHoldsTheStartAndTakesTheStartValueWhenItEnds) {
    int started = 0;
    MakeX(1, 1)->SetEase(Ease::Linear)->SetDelay(0.5f)->OnStart([&] { ++started; });
    // 29 frames are 0.483 s, just short of the delay.
    StepFrames(29);
    EXPECT_EQ(started, 0);
    x = 2;  // the start value is read once the delay has passed
    StepFrames(31);
    EXPECT_EQ(started, 1);
    // 60 frames are 1 s, of which the delay used 0.5 s. Halfway from 2 to 1 is 1.5; a start value
    // read at creation would give 0.5.
    EXPECT_NEAR(x, 1.5f, 1e-3);
    StepFrames(30);
    EXPECT_EQ(x, 1);
}

TEST_F(TweenTest, RestartLoopsRunFromTheStartEachTime) {
    int steps = 0, completed = 0;
    MakeX(1, 0.5f)->SetEase(Ease::Linear)->SetLoops(3)->OnStepComplete([&] { ++steps; })->OnComplete([&] {
        ++completed;
    });
    StepFrames(45);  // 0.75 s: half of the second loop
    EXPECT_NEAR(x, 0.5f, 1e-3);
    EXPECT_EQ(steps, 1);
    // 90 frames in all are 1.5 s, exactly three loops of 0.5 s.
    StepFrames(45);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, YoyoCountsOneWayPassesAndAnOddCountEndsAtTheEnd) {
    // The blink effect: 7 passes of 0.141 s between alpha 0 and 1.
    x = 0;
    int completed = 0;
    auto t = MakeX(1, 0.141f)->SetEase(Ease::Linear)->SetLoops(7, LoopType::Yoyo)->OnComplete([&] {
        ++completed;
    });
    StepFrames(12);  // 0.2 s: in the second pass, on the way back
    // 0.059 s into a pass of 0.141 s is 0.418 of the way back, so x is about 0.58.
    EXPECT_NEAR(x, 1 - (0.2f - 0.141f) / 0.141f, 1e-3);
    StepSeconds(7 * 0.141 - 0.2);
    // The whole run of 0.987 s is about 59.2 frames, so one more frame carries the tween past its
    // end.
    StepFrames(1);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(t->Duration(), 7 * 0.141f, 1e-5);
}

TEST_F(TweenTest, YoyoWithAnEvenCountEndsAtTheStart) {
    MakeX(1, 0.25f)->SetEase(Ease::Linear)->SetLoops(2, LoopType::Yoyo);
    StepFrames(40);
    EXPECT_EQ(x, 0);
}

TEST_F(TweenTest, IncrementalLoopsCarryOn) {
    MakeX(1, 0.25f)->SetEase(Ease::Linear)->SetLoops(3, LoopType::Incremental);
    StepFrames(22);  // 0.3667 s: into the second loop
    // The second loop goes from 1 to 2. It is 0.1167 s old, which is 0.467 of the loop, so x is
    // about 1.467.
    EXPECT_NEAR(x, 1 + (22.0f / 60 - 0.25f) / 0.25f, 1e-3);
    StepFrames(30);
    EXPECT_EQ(x, 3);
}

TEST_F(TweenTest, InfiniteLoopsKeepGoingAndCompleteLeavesThem) {
    int steps = 0;
    auto t = MakeX(1, 0.1f)->SetLoops(-1)->OnStepComplete([&] { ++steps; });
    // 10.5 loops: stopping in the middle of a loop keeps small time errors from changing the
    // count.
    StepSeconds(1.05);
    EXPECT_EQ(steps, 10);
    // An endless tween has no last loop to jump to, so it plays on until it is killed.
    t->Complete();
    EXPECT_TRUE(t->IsPlaying());
    t->Kill();
    EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, RelativeAndFrom) {
    x = 2;
    MakeX(3, 0.5f)->SetRelative();
    StepFrames(30);
    EXPECT_EQ(x, 5);

    x = 4;
    MakeX(10, 0.5f)->SetEase(Ease::Linear)->From();
    EXPECT_EQ(x, 10) << "From jumps to the given value at once";
    StepFrames(15);
    // From makes the current 4 the end value, so halfway from 10 to 4 is 7.
    EXPECT_NEAR(x, 7, 1e-3);
    StepFrames(15);
    EXPECT_EQ(x, 4);
}

TEST_F(TweenTest, PauseFreezesAndPlayResumes) {
    auto t = MakeX(1, 1)->SetEase(Ease::Linear);
    StepFrames(15);
    t->Pause();
    float held = x;
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_EQ(Tweens::PlayingCount(), 0);
    StepFrames(30);
    EXPECT_EQ(x, held);
    t->Play();
    // 15 frames before the pause and 15 after it make 0.5 s; the 30 paused frames add nothing.
    StepFrames(15);
    EXPECT_NEAR(x, 0.5f, 1e-3);
    EXPECT_NEAR(t->Elapsed(), 0.5f, 1e-3);
}

TEST_F(TweenTest, CompleteJumpsToTheEndOnce) {
    int completed = 0;
    auto t = MakeX(1, 5)->SetDelay(2)->OnComplete([&] { ++completed; });
    // One frame is still inside the 2 s delay, so Complete has to work on a tween that has not
    // begun.
    StepFrames(1);
    t->Complete();
    EXPECT_EQ(x, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t->IsActive());
    t->Complete();
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, KillStopsWithoutCompletingUnlessAsked) {
    int completed = 0, killed = 0;
    auto t = MakeX(1, 1)->OnComplete([&] { ++completed; })->OnKill([&] { ++killed; });
    StepFrames(10);
    t->Kill();
    float held = x;
    StepFrames(60);
    EXPECT_EQ(x, held);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 1);
    // A second Kill does nothing, so the callback count stays at 1.
    t->Kill();
    EXPECT_EQ(killed, 1);

    auto u = MakeX(7, 1)->OnComplete([&] { ++completed; });
    // This tween was never stepped; completing it still takes it to its end value.
    u->Kill(true);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, WithoutAutoKillAFinishedTweenCanBeReplayed) {
    auto t = MakeX(1, 0.25f)->SetEase(Ease::Linear)->SetAutoKill(false);
    StepFrames(20);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_TRUE(t->IsActive());
    EXPECT_FALSE(t->IsPlaying());

    int rewound = 0;
    t->OnRewind([&] { ++rewound; });
    t->PlayBackwards();
    // 7 frames are 0.1167 s back from the end, so x is about 0.533. The 10 frames after them pass
    // the start, where x stops at 0 and OnRewind fires once.
    StepFrames(7);
    EXPECT_NEAR(x, 1 - 7.0f / 60 / 0.25f, 1e-3);
    StepFrames(10);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(rewound, 1);
    EXPECT_TRUE(t->IsActive());

    t->Restart();
    // Restart also turns the direction forwards again: 0.1 s of 0.25 s is 0.4.
    StepFrames(6);
    EXPECT_NEAR(x, 0.4f, 1e-3);
    // 0.2 s of 0.25 s is 0.8, and Goto leaves the tween paused unless told to play.
    t->Goto(0.2f);
    EXPECT_NEAR(x, 0.8f, 1e-4);
    EXPECT_FALSE(t->IsPlaying());
    t->Rewind();
    EXPECT_EQ(x, 0);
}

TEST_F(TweenTest, ScaledTimeStopsWithTimeScaleButUnscaledGoesOn) {
    float y = 0;
    MakeX(1, 1)->SetEase(Ease::Linear);
    Tweens::To([&] { return y; }, [&](float v) { y = v; }, 1, 1)->SetEase(Ease::Linear)->SetUpdate(true);
    Time::set_timeScale(0);
    StepFrames(30);
    EXPECT_EQ(x, 0);
    EXPECT_NEAR(y, 0.5f, 1e-3);
    Time::set_timeScale(2);
    // 15 frames are 0.5 s of scaled time at scale 2 but 0.25 s of unscaled time, which y adds to
    // its earlier 0.5.
    StepFrames(15);
    EXPECT_NEAR(x, 0.5f, 1e-3);
    EXPECT_NEAR(y, 0.75f, 1e-3);
}

TEST_F(TweenTest, DelayRunsInTheTweensOwnTime) {
    // Unscaled: the delay passes even while the game is paused.
    MakeX(1, 0.5f)->SetEase(Ease::Linear)->SetDelay(0.5f)->SetUpdate(true);
    Time::set_timeScale(0);
    // 0.75 s of unscaled time: 0.5 s for the delay, then half of the 0.5 s tween.
    StepFrames(45);
    EXPECT_NEAR(x, 0.5f, 1e-3);
}

TEST_F(TweenTest, TimeScaleOfOneTweenSpeedsItUp) {
    auto t = MakeX(1, 1)->SetEase(Ease::Linear);
    t->timeScale = 2;
    StepFrames(15);
    EXPECT_NEAR(x, 0.5f, 1e-3);
}

TEST_F(TweenTest, CallbacksMayKillTweensAddCallbacksAndMakeTweens) {
    std::vector<std::string> log;
    TweenPtr other = MakeX(5, 10);
    TweenPtr self;
    // The callback captures self by reference because the variable is assigned only after the
    // whole chain has returned.
    self = Tweens::To([] { return 0.0f; }, [](float) {}, 1, 0.1f)->OnUpdate([&] {
        log.push_back("update");
        self->Kill();   // itself, from its own callback
        other->Kill();  // and another one
        // The tween is already killed here, so this callback is accepted but does not run, as the
        // log shows below.
        self->OnKill([&] { log.push_back("late kill callback"); });
    });
    TweenPtr later;
    MakeX(1, 0.05f)->OnComplete([&] {
        log.push_back("complete");
        later = Tweens::To([] { return 0.0f; }, [&](float) { log.push_back("new tween moved"); }, 1, 1);
    });
    StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"update"}));
    EXPECT_FALSE(self->IsActive());
    EXPECT_FALSE(other->IsActive());
    // Four frames in all: the 0.05 s tween ends on the third, and the tween it makes first moves
    // on the fourth.
    StepFrames(3);
    ASSERT_TRUE(later);
    EXPECT_EQ(std::count(log.begin(), log.end(), "complete"), 1);
    EXPECT_EQ(log.back(), "new tween moved") << "a tween made in a callback starts on a later step";
}

TEST_F(TweenTest, KillAllFromACallback) {
    int killed = 0;
    for (int i = 0; i < 3; ++i) MakeX(1, 1)->OnKill([&] { ++killed; });
    // Shorter than one frame, so KillAll runs while the manager is still walking its list.
    MakeX(1, 0.01f)->OnComplete([] { Tweens::KillAll(); });
    StepFrames(2);
    // Three, as the tween that calls KillAll has no OnKill of its own.
    EXPECT_EQ(killed, 3);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DestroyedTargetKillsItsTweens) {
    GameObject* go = GameObject::Create("mover");
    int killed = 0, completed = 0;
    auto t = DOMove(go->transform(), Vector3(10, 0, 0), 1)->OnKill([&] { ++killed; })->OnComplete([&] {
        ++completed;
    });
    StepFrames(5);
    Object::Destroy(go);
    StepFrames(2);
    // The manager kills a tween whose target is gone instead of stepping it, so OnKill runs and
    // OnComplete does not.
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, TargetLookupControlsOnlyThatTargetsTweens) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    DOMove(a->transform(), Vector3(1, 0, 0), 1);
    DOScale(a->transform(), 2, 1);
    DOMove(b->transform(), Vector3(1, 0, 0), 1);
    EXPECT_EQ(Tweens::Pause(a->transform()), 2);
    StepFrames(10);
    EXPECT_EQ(a->transform()->position(), Vector3::zero());
    EXPECT_GT(b->transform()->position().x, 0);
    EXPECT_FALSE(Tweens::IsTweening(a->transform()));
    EXPECT_TRUE(Tweens::IsTweening(b->transform()));
    // Paused tweens are still found by target, and killing with complete set takes them to their
    // end values first.
    EXPECT_EQ(Tweens::Kill(a->transform(), true), 2);
    EXPECT_EQ(a->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(Tweens::TweensOf(a->transform()).size(), 0u);
    EXPECT_EQ(Tweens::PlayingCount(), 1);
}

TEST_F(TweenTest, CurveEase) {
    MakeX(2, 1)->SetEase(AnimationCurve::Linear(0, 0, 1, 1));
    StepFrames(15);
    // The straight curve replaces the default ease: a quarter of 2 is 0.5, where OutQuad would
    // give 0.875.
    EXPECT_NEAR(x, 0.5f, 1e-3);
    StepFrames(45);
    EXPECT_EQ(x, 2);
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheFirstStep) {
    int completed = 0;
    MakeX(3, 0)->OnComplete([&] { ++completed; });
    StepFrames(1);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DelayedCall) {
    int called = 0;
    Tweens::DelayedCall(0.5f, [&] { ++called; });
    Time::set_timeScale(0);  // real time by default
    // The call is due after 0.5 s, which is frame 30, so it must not have run after 29.
    StepFrames(29);
    EXPECT_EQ(called, 0);
    StepFrames(1);
    EXPECT_EQ(called, 1);
}

TEST_F(TweenTest, InstallingTwiceStepsOnce) {
    // The fixture has already installed the step. A second hook would advance tweens twice per
    // frame, and x would be 1 after 30 frames.
    InstallTweens(*engine);
    MakeX(1, 1)->SetEase(Ease::Linear);
    StepFrames(30);
    EXPECT_NEAR(x, 0.5f, 1e-3);
}

}  // namespace
