/*
 * Checks the curves at their ends and at hand-computed points, then the overshoot, the flash
 * passes and the name lookup. The numeric tests call Evaluate directly and need no engine, while
 * the name test runs on a fixture because it reads the engine log. One list of eases drives both
 * the end-point check and the name round trip.
 */
#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include "testing/EngineFixture.h"

namespace {

// Kept by hand: a new ease is covered by the loops below only once it is listed here.
constexpr Ease kAll[] = {
    Ease::Linear,       Ease::InSine,  Ease::OutSine,  Ease::InOutSine,  Ease::InQuad,     Ease::OutQuad,
    Ease::InOutQuad,    Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InQuart,    Ease::OutQuart,
    Ease::InOutQuart,   Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, Ease::InExpo,     Ease::OutExpo,
    Ease::InOutExpo,    Ease::InCirc,  Ease::OutCirc,  Ease::InOutCirc,  Ease::InElastic,  Ease::OutElastic,
    Ease::InOutElastic, Ease::InBack,  Ease::OutBack,  Ease::InOutBack,  Ease::InBounce,   Ease::OutBounce,
    Ease::InOutBounce,  Ease::Flash,   Ease::InFlash,  Ease::OutFlash,   Ease::InOutFlash,
};

// Uses the defaults, so the Flash eases make one pass and end at 1 like the others.
TEST(EaseTest, EveryEaseRunsFromZeroToOne) {
    for (Ease e : kAll) {
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-3) << EaseName(e);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-3) << EaseName(e);
    }
}

TEST(EaseTest, KnownValues) {
    // The points are chosen for easy arithmetic: OutSine at 1/3 is the sine of 30 degrees, InExpo
    // at 0.9 is 2^-1, and OutBounce at 1 / 2.75 is where the first two arcs meet.
    struct Row {
        Ease ease;
        float t, value;
    } rows[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},   {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutSine, 0.5f, 0.5f},    {Ease::OutSine, 1.0f / 3, 0.5f}, {Ease::InExpo, 0.9f, 0.5f},
        {Ease::OutBounce, 1 / 2.75f, 1},  {Ease::InOutBounce, 0.5f, 0.5f}, {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(Evaluate(r.ease, r.t), r.value, 1e-4) << EaseName(r.ease) << " at " << r.t;
}

TEST(EaseTest, BackAndElasticOvershoot) {
    float peak = 0;
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, Evaluate(Ease::OutBack, i / 100.0f));
    EXPECT_NEAR(peak, 1.1f, 0.01f);  // the usual 10 % with the default overshoot
    EXPECT_LT(Evaluate(Ease::InBack, 0.3f), 0);
    // At 0.1 the default curve gives 0.5 * sin(30 degrees) + 1 = 1.25.
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1);
    // The Back eases ignore the period, so the 0 has no effect. An overshoot of 3 gives about 1.16
    // here against 1.08.
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f, 3, 0), Evaluate(Ease::OutBack, 0.7f));
}

TEST(EaseTest, FlashGoesBackAndForthPassByPass) {
    // Five passes: up, down, up, down, up.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.1f, 5, 0), 0.5f, 1e-4);
    // A turning point: 0.2 * 5 is about 1, and the end of the first pass and the start of the
    // second both give 1.
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.2f, 5, 0), 1, 1e-4);
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.3f, 5, 0), 0.5f, 1e-4);
    EXPECT_NEAR(Evaluate(Ease::Flash, 0.4f, 5, 0), 0, 1e-4);
    EXPECT_NEAR(Evaluate(Ease::Flash, 1, 5, 0), 1, 1e-4);
    EXPECT_NEAR(Evaluate(Ease::Flash, 1, 4, 0), 0, 1e-4) << "an even count ends where it started";
}

class EaseNameTest : public EngineFixture {};

TEST_F(EaseNameTest, NamesAreCaseInsensitiveAndUnknownOnesAreLinear) {
    struct Row {
        const char* name;
        Ease ease;
    } rows[] = {
        {"OutBack", Ease::OutBack}, {"outback", Ease::OutBack},     {"OUTBACK", Ease::OutBack},
        {"Linear", Ease::Linear},   {"inOutQuad", Ease::InOutQuad}, {"outbounce", Ease::OutBounce},
        {"Flash", Ease::Flash},     {"wobble", Ease::Linear},       {"", Ease::Linear},
    };
    for (const Row& r : rows) EXPECT_EQ(EaseFromName(r.name), r.ease) << r.name;
    // Also catches an ease missing from the name table, since EaseName would answer "Linear" and
    // the round trip would return the wrong ease.
    for (Ease e : kAll) EXPECT_EQ(EaseFromName(EaseName(e)), e) << EaseName(e);
    bool logged = false;
    for (const std::string& line : engine->Log().recent)
        logged = logged || line.find("wobble") != std::string::npos;
    EXPECT_TRUE(logged) << "an unknown name is reported";
}

}  // namespace
