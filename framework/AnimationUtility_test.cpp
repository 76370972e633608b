// Value interpolation over frames, the transform animations built on it, and the curve helpers.
#include "framework/AnimationUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/AnimationUtiliy.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "testing/EngineFixture.h"

namespace {

// Rises from 0 to 0.25: its value at 1 differs from the linear one.
AnimationCurve QuarterCurve() {
    AnimationCurve c;
    c.keys = {Keyframe{0, 0, 0, 0}, Keyframe{1, 0.25f, 0, 0}};
    return c;
}

}  // namespace

// Puts one live AnimationUtility on its own object before each test, so a test starts with a
// component that is already the instance.
class AnimationUtilityTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Waking the component is what makes it AnimationUtility::Instance(), so the static forms
        // run on it too.
        utility = GameObject::Create("Animation")->AddComponent<AnimationUtility>();
        StepFrames(1);  // so that the first step sees a frame's time
    }

    // What happened, frame by frame: "fun:<value>@<frame>" and "done@<frame>".
    std::vector<std::string> events;
    void Note(const std::string& what) { events.push_back(what + "@" + std::to_string(Time::frameCount())); }

    // Owned by its GameObject, not by the fixture: a test that destroys the object must not use
    // this pointer afterwards.
    AnimationUtility* utility = nullptr;
};

// With a duration of 0, one frame's time already puts the clamped fraction at 1, so the first step
// delivers the end value.
TEST_F(AnimationUtilityTest, ZeroDurationCallsFunOnceWithTheEndValueThenCompletesNextFrame) {
    AnimationCurve curve = QuarterCurve();
    std::vector<float> values;
    int frameOfFun = -1, frameOfDone = -1;
    utility->AnimateInterpolator(
        0, &curve,
        [&](float v) {
            values.push_back(v);
            frameOfFun = Time::frameCount();
        },
        [&] { frameOfDone = Time::frameCount(); });
    // Checked before a frame is stepped: fun has run inside the call itself, while completed still
    // waits for the next frame.
    ASSERT_EQ(values.size(), 1u);
    EXPECT_FLOAT_EQ(values[0], 0.25f);
    EXPECT_EQ(frameOfDone, -1);

    StepFrames(1);
    EXPECT_EQ(frameOfDone, frameOfFun + 1);
    // Further frames show that the finished task does not call fun again.
    StepFrames(3);
    EXPECT_EQ(values.size(), 1u);
}

// Frames last 1/60 s here, so 0.25 s takes 15 steps; a rounded sum just below 0.25 adds a
// sixteenth, hence the range.
TEST_F(AnimationUtilityTest, FunClimbsToTheEndValueOneFrameBeforeCompleted) {
    std::vector<float> values;
    std::vector<int> frames;
    int frameOfDone = -1, doneCount = 0;
    utility->AnimateInterpolator(
        0.25f, nullptr,
        [&](float v) {
            values.push_back(v);
            frames.push_back(Time::frameCount());
        },
        [&] {
            frameOfDone = Time::frameCount();
            ++doneCount;
        });
    // Twice the duration, which leaves time for a second completed call to show up in doneCount.
    StepSeconds(0.5);

    ASSERT_GE(values.size(), 15u);
    ASSERT_LE(values.size(), 16u);
    for (size_t i = 1; i < values.size(); ++i) {
        EXPECT_GT(values[i], values[i - 1]);
        EXPECT_EQ(frames[i], frames[i - 1] + 1) << "one step per frame";
    }
    // The first step has already added one frame: (1/60) / 0.25 = 1/15.
    EXPECT_NEAR(values.front(), 1.0f / 15, 1e-3f);
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
    EXPECT_EQ(doneCount, 1);
    EXPECT_EQ(frameOfDone, frames.back() + 1);
}

// The end value tells the curve from the linear fallback: fun finishes at 0.25, where a null curve
// would finish at 1.
TEST_F(AnimationUtilityTest, CurveShapesTheValues) {
    AnimationCurve curve = QuarterCurve();
    std::vector<float> values;
    utility->AnimateInterpolator(0.1f, &curve, [&](float v) { values.push_back(v); });
    StepSeconds(0.3);
    ASSERT_FALSE(values.empty());
    for (float v : values) EXPECT_LE(v, 0.25f + 1e-6f);
    EXPECT_FLOAT_EQ(values.back(), 0.25f);
}

// At 1/60 s a frame, step n starts at the fraction (n - 1) / 12. The seventh starts at 6/12, which
// is still firstFun's unless rounding lifts it above 0.5, so firstFun gets six or seven calls.
TEST_F(AnimationUtilityTest, CuteInterpolatorSwitchesFunctionsHalfWay) {
    std::vector<std::string> calls;
    std::vector<float> values;
    int done = 0;
    utility->AnimateCuteInterpolator(
        0.2f, nullptr,
        [&](float v) {
            calls.push_back("first");
            values.push_back(v);
        },
        [&](float v) {
            calls.push_back("two");
            values.push_back(v);
        },
        [&] { ++done; });
    StepSeconds(0.5);

    EXPECT_EQ(done, 1);
    // 12 frames cover the duration; a step starting at 0.2 exactly still runs (past 1 ends).
    ASSERT_GE(calls.size(), 12u);
    size_t firstCount = 0;
    while (firstCount < calls.size() && calls[firstCount] == "first") ++firstCount;
    // Once twoFun has taken over, no later step may go back to firstFun.
    for (size_t i = firstCount; i < calls.size(); ++i) EXPECT_EQ(calls[i], "two") << i;
    EXPECT_GE(firstCount, 6u);
    EXPECT_LE(firstCount, 7u);
    // The fraction runs over the whole duration, not per half.
    EXPECT_LT(values[firstCount - 1], 0.6f);
    // The last firstFun value is at most 7/12, about 0.583, and twoFun carries on from there up to
    // 1 instead of starting again at 0.
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
}

// The tasks run on the component, so destroying it ends them without running completed.
TEST_F(AnimationUtilityTest, AnimationsEndWithTheirComponent) {
    int steps = 0, done = 0;
    utility->AnimateInterpolator(
        1.0f, nullptr, [&](float) { ++steps; }, [&] { ++done; });
    StepFrames(5);
    Object::Destroy(utility->gameObject());
    // Destroy is deferred, so a frame is stepped before counting; a last step during that frame is
    // allowed.
    StepFrames(1);
    int stepsAtDestroy = steps;
    // Longer than the whole 1 s animation, so a surviving task would have had time to complete.
    StepSeconds(2);
    EXPECT_EQ(steps, stepsAtDestroy);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(AnimationUtility::Instance(), nullptr);
}

// Three animations run on one transform at once without disturbing each other, since each writes a
// different property.
TEST_F(AnimationUtilityTest, TransformAnimationsReachTheirTargets) {
    GameObject* go = GameObject::Create("Target");
    Transform* t = go->transform();
    t->set_localPosition({1, 2, 3});
    t->set_localScale({1, 1, 1});
    int done = 0;
    utility->AniPosition(t, {4, 2, -3}, 0.3f, [&] { ++done; });
    utility->AniScale(t, {2, 0.5f, 1}, 0.3f, [&] { ++done; });
    utility->AniRotation(t, Quaternion::Euler(0, 90, 0), 0.3f, [&] { ++done; });

    // Half the duration: x is near 1 + 3 * 0.5 = 2.5 and the angle near 45 degrees. The wide
    // bounds absorb the step that runs at the call; y goes from 2 to 2 and must not move.
    StepSeconds(0.15);
    Vector3 mid = t->localPosition();
    EXPECT_GT(mid.x, 1.5f);
    EXPECT_LT(mid.x, 3.5f);
    EXPECT_FLOAT_EQ(mid.y, 2.0f);
    float midAngle = Quaternion::Angle(Quaternion::identity(), t->localRotation());
    EXPECT_GT(midAngle, 20.0f);
    EXPECT_LT(midAngle, 70.0f);

    StepSeconds(0.3);
    EXPECT_EQ(done, 3);
    // Exact equality is possible because the last step uses a fraction clamped to 1; the rotation
    // is compared by angle, with room for rounding.
    EXPECT_EQ(t->localPosition(), Vector3(4, 2, -3));
    EXPECT_EQ(t->localScale(), Vector3(2, 0.5f, 1));
    EXPECT_LT(Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
}

// The task belongs to the utility and not to the target, so it outlives the target and keeps
// counting time up to completed.
TEST_F(AnimationUtilityTest, DestroyedTargetStopsMovingButCompletedStillRuns) {
    GameObject* go = GameObject::Create("Target");
    int done = 0;
    utility->AniPosition(go->transform(), {10, 0, 0}, 0.2f, [&] { ++done; });
    StepFrames(2);
    Object::Destroy(go);
    StepSeconds(0.4);
    EXPECT_EQ(done, 1);
}

TEST_F(AnimationUtilityTest, NewestComponentIsTheInstance) {
    EXPECT_EQ(AnimationUtility::Instance(), utility);
    // The first component is still alive here, so waking later is enough to take over as the
    // instance.
    auto* second = GameObject::Create("Animation2")->AddComponent<AnimationUtility>();
    EXPECT_EQ(AnimationUtility::Instance(), second);
    EXPECT_EQ(&AnimationUtility::Ensure(), second);
}

// DestroyImmediate removes the fixture's instance at once, so the static call below has to make
// its own.
TEST_F(AnimationUtilityTest, StaticFormsMakeAPersistentInstanceWhenNoneIsLeft) {
    Object::DestroyImmediate(utility->gameObject());
    ASSERT_EQ(AnimationUtility::Instance(), nullptr);

    GameObject* go = GameObject::Create("Target");
    int done = 0;
    AnimationUtiliy::AniPosition(go->transform(), {0, 5, 0}, 0.1f, [&] { ++done; });
    AnimationUtility* made = AnimationUtility::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->scene(), engine->Scenes().persistent);

    StepSeconds(0.2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 5, 0));
}

// Plain TEST without the engine fixture: these helpers are static and need no instance.
TEST(AnimationUtilityHelpers, CurveClamp01FallsBackToXWithoutKeys) {
    AnimationCurve empty;
    AnimationCurve quarter = QuarterCurve();
    struct Row {
        const AnimationCurve* curve;
        float x, expected;
    } rows[] = {
        {nullptr, 0.3f, 0.3f},   {nullptr, 1.7f, 1.7f},  {&empty, 0.6f, 0.6f},
        {&quarter, 1.0f, 0.25f}, {&quarter, 0.0f, 0.0f},
    };
    for (const Row& r : rows) {
        EXPECT_FLOAT_EQ(AnimationUtility::CurveClamp01(r.curve, r.x), r.expected) << "x=" << r.x;
        EXPECT_FLOAT_EQ(AnimationUtiliy::CurveClamp01(r.curve, r.x), r.expected) << "x=" << r.x;
    }
}

// FloatLerp(2, 4, 1.5) is (4 - 2) * 1.5 + 2 = 5, and t = -1 gives -2 + 2 = 0. Vector2Lerp does the
// same per axis: 10 * 1.2 + 0 = 12 and -10 * 1.2 + 10 = -2.
TEST(AnimationUtilityHelpers, LerpsDoNotClamp) {
    EXPECT_FLOAT_EQ(AnimationUtility::FloatLerp(2, 4, 0.5f), 3);
    EXPECT_FLOAT_EQ(AnimationUtility::FloatLerp(2, 4, 1.5f), 5);
    EXPECT_FLOAT_EQ(AnimationUtility::FloatLerp(2, 4, -1), 0);
    EXPECT_EQ(AnimationUtiliy::Vector2Lerp({0, 10}, {10, 0}, 1.2f), Vector2(12, -2));
}
