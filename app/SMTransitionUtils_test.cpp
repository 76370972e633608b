/*
 * Pins the timing curves of the transitions to exact numbers, first the plain and eased progress,
 * then the cover's opacity in each state.
 */
#include "app/SMTransitionUtils.h"

#include <gtest/gtest.h>

#include "app/SMTransition.h"

TEST(SMTransitionUtils, ProgressAndSmoothProgress) {
    struct Row {
        float start, duration, time, progress, smooth;
    };
    // The rows cover times before, within and after the span. For {1, 2, 2}: (2 - 1) / 2 = 0.5,
    // eased to 0.25 * 2 = 0.5. A zero duration at its own start counts as finished.
    const Row rows[] = {
        {0, 1, -0.5f, 0, 0},      {0, 1, 0, 0, 0}, {0, 1, 0.25f, 0.25f, 0.15625f},
        {0, 1, 0.5f, 0.5f, 0.5f}, {0, 1, 1, 1, 1}, {0, 1, 3, 1, 1},
        {1, 2, 2, 0.5f, 0.5f},    {2, 4, 1, 0, 0}, {0, 0, 0, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << "start " << r.start << " duration " << r.duration << " time " << r.time);
        EXPECT_FLOAT_EQ(SMTransitionUtils::Progress(r.start, r.duration, r.time), r.progress);
        EXPECT_FLOAT_EQ(SMTransitionUtils::SmoothProgress(r.start, r.duration, r.time), r.smooth);
    }
}

TEST(SMTransitionUtils, FadeRisesWhileCoveringAndFallsWhileUncovering) {
    for (auto state : {SMTransitionState::Out, SMTransitionState::Hold}) {
        EXPECT_FLOAT_EQ(SMTransitionUtils::FadeProgress(state, 1, 0), 0);
        EXPECT_FLOAT_EQ(SMTransitionUtils::FadeProgress(state, 1, 1), 1);
    }
    EXPECT_FLOAT_EQ(SMTransitionUtils::FadeProgress(SMTransitionState::In, 1, 0), 1);
    // Uncovering runs the curve backwards: 1 - 0.75 = 0.25, then 0.0625 * 2.5 = 0.15625.
    EXPECT_FLOAT_EQ(SMTransitionUtils::FadeProgress(SMTransitionState::In, 1, 0.75f), 0.15625f);
    EXPECT_FLOAT_EQ(SMTransitionUtils::FadeProgress(SMTransitionState::In, 1, 1), 0);
    // Without a fade the cover is up, then gone.
    EXPECT_FLOAT_EQ(SMTransitionUtils::FadeProgress(SMTransitionState::Out, 0, 0), 1);
    EXPECT_FLOAT_EQ(SMTransitionUtils::FadeProgress(SMTransitionState::In, 0, 0), 0);
}
