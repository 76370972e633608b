/*
 * Exercises sequences end to end by stepping the clock in frames of 1/60 s and comparing two
 * floats with hand-computed values. The tweens come from two small factories and are linear, so an
 * expected value is just the share of the length that has passed. Building a timeline moves
 * nothing; values change only once frames are stepped or the sequence is told to jump. Several
 * tests also look at who owns a nested tween and when it is let go.
 */
#include "platform/tween/Sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/TweenFixture.h"

namespace {

class SequenceTest : public TweenFixture {
protected:
    float x = 0, y = 0;
    // The accessors capture the fixture and not a value, so each tween reads x when it begins and
    // not when it is made.
    TweenPtr X(float end, float d) {
        return Tweens::To([this] { return x; }, [this](float v) { x = v; }, end, d)->SetEase(Ease::Linear);
    }
    TweenPtr Y(float end, float d) {
        return Tweens::To([this] { return y; }, [this](float v) { y = v; }, end, d)->SetEase(Ease::Linear);
    }
};

TEST_F(SequenceTest, AppendPlaysOneAfterTheOtherFromWhereTheLastLeftOff) {
    auto seq = Tweens::Sequence();
    seq->Append(X(1, 0.5f))->Append(X(3, 0.5f));
    EXPECT_FLOAT_EQ(seq->Duration(), 1);
    StepFrames(15);
    EXPECT_NEAR(x, 0.5f, 1e-3);
    // Frame 45 is 0.75 s, halfway through the second tween: 1 + (3 - 1) * 0.5 = 2. A start value
    // read at build time would be 0 and give 1.5.
    StepFrames(30);
    EXPECT_NEAR(x, 2, 1e-3) << "the second tween starts from the first one's end";
    StepFrames(15);
    EXPECT_EQ(x, 3);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(SequenceTest, NestedTweensLeaveTheTopLevelList) {
    auto seq = Tweens::Sequence();
    auto a = X(1, 1);
    seq->Append(a)->Join(Y(1, 1));
    StepFrames(1);
    // Two tweens were made besides the sequence, yet just the sequence counts, because placing
    // them took them off the list.
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    EXPECT_TRUE(a->IsNested());
    a->Pause();  // refused: the sequence drives it
    StepFrames(29);
    EXPECT_NEAR(x, 0.5f, 1e-3);
    EXPECT_NEAR(y, 0.5f, 1e-3);
}

TEST_F(SequenceTest, JoinInsertIntervalAndPrepend) {
    auto seq = Tweens::Sequence();
    // The interval fills 0 to 0.25, x rises from 0.25 to 0.75, y runs beside it from 0.25 to 0.5,
    // and the inserted tween brings x back from 1 to 1.25. The gap from 0.75 to 1 leaves x at 1.
    seq->AppendInterval(0.25f)->Append(X(1, 0.5f))->Join(Y(1, 0.25f))->Insert(1, X(0, 0.25f));
    EXPECT_FLOAT_EQ(seq->Duration(), 1.25f);
    StepFrames(15);  // 0.25: both about to start
    EXPECT_NEAR(x, 0, 1e-3);
    EXPECT_NEAR(y, 0, 1e-3);
    StepFrames(15);  // 0.5
    EXPECT_NEAR(x, 0.5f, 1e-3);
    EXPECT_EQ(y, 1);
    StepFrames(30);  // 1.0
    EXPECT_NEAR(x, 1, 1e-3);
    StepFrames(15);
    EXPECT_EQ(x, 0);

    x = 0;
    auto pre = Tweens::Sequence();
    // Prepending y moves x from 0 to 0.5 s, which is why x must still be 0 after 30 frames.
    pre->Append(X(1, 0.5f))->Prepend(Y(1, 0.5f));
    StepFrames(30);
    EXPECT_EQ(y, 1);
    EXPECT_NEAR(x, 0, 1e-5);
    StepFrames(30);
    EXPECT_EQ(x, 1);
}

TEST_F(SequenceTest, CallbacksFireInTimelineOrder) {
    std::vector<std::string> log;
    auto seq = Tweens::Sequence();
    // The callback at 0.1 is placed after later entries but must fire by time. At equal times
    // placement order counts: "at 0" comes before "x start", and "x complete" before "after x".
    seq->AppendCallback([&] { log.push_back("at 0"); })
        ->Append(X(1, 0.25f)->OnStart([&] { log.push_back("x start"); })->OnComplete([&] {
            log.push_back("x complete");
        }))
        ->AppendCallback([&] { log.push_back("after x"); })
        ->InsertCallback(0.1f, [&] { log.push_back("at 0.1"); })
        ->AppendInterval(0.25f)
        ->AppendCallback([&] { log.push_back("end"); })
        ->OnComplete([&] { log.push_back("sequence complete"); });
    StepSeconds(1);
    EXPECT_EQ(log, (std::vector<std::string>{"at 0", "x start", "at 0.1", "x complete", "after x", "end",
                                             "sequence complete"}));
}

TEST_F(SequenceTest, YoyoLoopsPlayTheWholeTimelineBackAndForth) {
    // The blink: tweens started together, 7 passes, ending at the end values.
    int completed = 0;
    auto seq = Tweens::Sequence();
    seq->Append(X(1, 0.141f))->Join(Y(0.5f, 0.141f));
    // An odd number of passes ends on a forward one, so x and y finish at their end values after 7
    // * 0.141 = 0.987 s.
    seq->SetLoops(7, LoopType::Yoyo)->OnComplete([&] { ++completed; });
    StepFrames(12);  // 0.2 s, coming back
    // At 0.2 s the second pass is 0.2 - 0.141 = 0.059 s old and runs backwards, so x has dropped
    // by that share of its range.
    EXPECT_NEAR(x, 1 - 0.059f / 0.141f, 2e-3);
    StepSeconds(1.0);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 0.5f);
    EXPECT_EQ(completed, 1);
}

TEST_F(SequenceTest, RestartLoopsPutEveryTweenBackAtItsStart) {
    auto seq = Tweens::Sequence();
    seq->Append(X(1, 0.25f))->Append(X(2, 0.25f));
    seq->SetLoops(2);
    StepFrames(27);
    EXPECT_NEAR(x, 1.8f, 1e-3);
    // Frame 36 is 0.6 s and one loop is 0.5 s, so the first tween is 0.1 / 0.25 = 0.4 of the way
    // from its original start of 0.
    StepFrames(9);  // 0.1 s into the second loop
    EXPECT_NEAR(x, 0.4f, 1e-3);
    StepFrames(24);
    EXPECT_EQ(x, 2);
}

TEST_F(SequenceTest, CompleteKillAndControl) {
    int innerKilled = 0, completed = 0;
    auto seq = Tweens::Sequence();
    seq->Append(X(1, 1)->OnKill([&] { ++innerKilled; }))->Append(Y(1, 1));
    // Without auto-kill off, Complete() would end the sequence and the later Rewind() and Goto()
    // would return at once.
    seq->OnComplete([&] { ++completed; })->SetAutoKill(false);
    StepFrames(10);
    seq->Complete();
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(completed, 1);
    seq->Rewind();
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // At 1.5 s the first tween is past its end and the second is halfway, although no frame was
    // stepped in between.
    seq->Goto(1.5f);
    EXPECT_EQ(x, 1);
    EXPECT_NEAR(y, 0.5f, 1e-4);
    seq->Kill();
    EXPECT_EQ(innerKilled, 1);
}

TEST_F(SequenceTest, KillingTheSequenceFromItsOwnCallbackStopsIt) {
    SequencePtr seq = Tweens::Sequence();
    // The kill arrives while the timeline is being rendered, so y staying 0 shows that the entries
    // after the callback are not started.
    seq->Append(X(1, 0.25f))->AppendCallback([&] { seq->Kill(); })->Append(Y(1, 0.25f));
    StepSeconds(1);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(SequenceTest, AFinishedSequenceHeldByItsOwnCallbacksIsFreed) {
    std::weak_ptr<Sequence> weak;
    {
        SequencePtr seq = Tweens::Sequence();
        // Both lambdas own the sequence that stores them, a reference cycle that lasts until the
        // kill at its end drops the callbacks.
        seq->Append(X(1, 0.1f))->AppendCallback([seq] {});
        seq->OnComplete([seq] {});
        weak = seq;
    }
    StepFrames(10);
    EXPECT_TRUE(weak.expired());
}

TEST_F(SequenceTest, NestedSequencesAndDelaysInsideTheTimeline) {
    auto inner = Tweens::Sequence();
    inner->Append(X(1, 0.25f))->Append(X(0, 0.25f));
    auto outer = Tweens::Sequence();
    // A nested tween's delay counts towards its length: 0.5 for the inner sequence plus 0.25 +
    // 0.25 gives 1. At 0.75 s the delay has just run out, so y has not moved.
    outer->Append(inner)->Append(Y(1, 0.25f)->SetDelay(0.25f));
    EXPECT_FLOAT_EQ(outer->Duration(), 1);
    StepFrames(15);
    EXPECT_EQ(x, 1);
    StepFrames(30);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0) << "still in its own delay";
    StepFrames(15);
    EXPECT_EQ(y, 1);
}

TEST_F(SequenceTest, MisuseIsRefused) {
    auto started = X(1, 1);
    StepFrames(1);
    auto seq = Tweens::Sequence();
    // One frame was enough to start this tween, and a started tween stays on its own. A refused
    // call leaves the duration at 0.
    seq->Append(started);  // already playing on its own
    seq->Append(nullptr);
    EXPECT_FALSE(started->IsNested());
    EXPECT_EQ(seq->Duration(), 0);
    StepFrames(1);
    seq = Tweens::Sequence();
    seq->AppendInterval(1);
    StepFrames(1);
    // The refused tween would have made the length 2.
    seq->Append(Y(1, 1));  // the sequence has started
    EXPECT_FLOAT_EQ(seq->Duration(), 1);
}

}  // namespace
