#include "framework/GentleMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "testing/EngineFixture.h"

class GentleMotionTest : public EngineFixture {};

// Whatever a scene asks for, the quickest change over a minute stays calm: no fast drift, no fast
// turn, no flashing. Each row's wish is far above the limits.
TEST_F(GentleMotionTest, FastSettingsAreSlowedToCalmLimits) {
    struct Row {
        const char* what;
        float driftX, driftY, driftPeriod, spin, twinkleMin, twinklePeriod;
    };
    const Row rows[] = {
        {"quick wide drift", 800, 600, 0.5f, 0, 1, 8},
        {"spin", 0, 0, 30, 360, 1, 8},
        {"strobe", 0, 0, 30, 0, 0, 0.1f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GentleMotion m;
        m.driftX = row.driftX;
        m.driftY = row.driftY;
        m.driftPeriod = row.driftPeriod;
        m.spinDegreesPerSecond = row.spin;
        m.twinkleMinAlpha = row.twinkleMin;
        m.twinklePeriod = row.twinklePeriod;
        const float dt = 0.01f;
        float drift = 0, spin = 0, alpha = 0;
        for (float t = 0; t < 60; t += dt) {
            Vector2 a = m.DriftAt(t), b = m.DriftAt(t + dt);
            drift = std::max(drift, std::hypot(b.x - a.x, b.y - a.y) / dt);
            spin = std::max(spin, std::abs(m.SpinAt(t + dt) - m.SpinAt(t)) / dt);
            alpha = std::max(alpha, std::abs(m.AlphaFactorAt(t + dt) - m.AlphaFactorAt(t)) / dt);
        }
        // x and y each peak at the limit, a quarter period apart.
        EXPECT_LE(drift, GentleMotion::kMaxDriftSpeed * 1.42f);
        EXPECT_LE(spin, GentleMotion::kMaxSpin + 0.01f);
        // A full swing of alpha takes at least half the shortest period.
        EXPECT_LE(alpha, 3.1416f / GentleMotion::kMinPeriod + 0.01f);
    }
}

// On an object the pose follows game time from its start: stopped time, stopped motion.
TEST_F(GentleMotionTest, MovesWithGameTimeFromWhereTheScenePutIt) {
    GameObject* go = GameObject::Create("Cloud");
    go->transform()->set_localPosition({100, 50, 2});
    auto* m = go->AddComponent<GentleMotion>();
    m->driftX = 30;
    m->driftPeriod = 40;
    StepFrames(1);
    StepSeconds(10);  // a quarter period: the far end of the drift
    Vector3 p = go->transform()->localPosition();
    EXPECT_NEAR(p.x, 130, 0.5);
    EXPECT_NEAR(p.y, 50, 0.5);
    EXPECT_EQ(p.z, 2);
    Time::set_timeScale(0);
    StepSeconds(5);
    EXPECT_EQ(go->transform()->localPosition().x, p.x);
    Time::set_timeScale(1);
}
