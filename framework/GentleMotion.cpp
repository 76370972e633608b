/*
 * Poses a decoration from elapsed game time. Start records the pose the scene gave it, and Update
 * adds the results of DriftAt, SpinAt and AlphaFactorAt to that record, not to the last frame's
 * pose, so errors do not build up. Those three depend only on the settings and the time passed in,
 * so they also work on an object that was never started.
 */
#include "framework/GentleMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Graphic.h"

GLOBE_REGISTER(GentleMotion, [](auto& t) {
    t.Field("driftX", &GentleMotion::driftX);
    t.Field("driftY", &GentleMotion::driftY);
    t.Field("driftPeriod", &GentleMotion::driftPeriod);
    t.Field("spinDegreesPerSecond", &GentleMotion::spinDegreesPerSecond);
    t.Field("twinkleMinAlpha", &GentleMotion::twinkleMinAlpha);
    t.Field("twinklePeriod", &GentleMotion::twinklePeriod);
    t.Field("phase", &GentleMotion::phase);
});

namespace {

constexpr float kTwoPi = 6.28318530718f;

// The lower bound also keeps the divisions by a period away from zero.
float CalmPeriod(float period) {
    return std::max(period, GentleMotion::kMinPeriod);
}

// An amplitude whose sine, over `period`, never moves faster than kMaxDriftSpeed.
float CalmAmplitude(float amplitude, float period) {
    // A sine of amplitude A and period P is quickest at A * 2pi / P, solved here for A. With a
    // period of 4 s the limit is 20 * 4 / 6.28, about 12.7 units.
    float limit = GentleMotion::kMaxDriftSpeed * period / kTwoPi;
    return std::clamp(amplitude, -limit, limit);
}

}  // namespace

Vector2 GentleMotion::DriftAt(float seconds) const {
    float period = CalmPeriod(driftPeriod);
    float angle = kTwoPi * (seconds + phase) / period;
    // The y axis runs at half the rate over twice the period, so its own limit is doubled.
    return {CalmAmplitude(driftX, period) * std::sin(angle),
            CalmAmplitude(driftY, 2 * period) * std::sin(0.5f * angle)};
}

float GentleMotion::SpinAt(float seconds) const {
    // A setting of 360 is held to 6, so a full turn takes 60 s.
    return std::clamp(spinDegreesPerSecond, -kMaxSpin, kMaxSpin) * (seconds + phase);
}

float GentleMotion::AlphaFactorAt(float seconds) const {
    float low = std::clamp(twinkleMinAlpha, 0.0f, 1.0f);
    // The cosine starts at its top, so with phase 0 the scene's alpha comes first. With a minimum
    // of 0.5 and a period of 8 s the factor is 1 at 0 s, 0.75 at 2 s and 0.5 at 4 s.
    float wave = 0.5f + 0.5f * std::cos(kTwoPi * (seconds + phase) / CalmPeriod(twinklePeriod));
    return low + (1 - low) * wave;
}

void GentleMotion::Start() {
    m_startTime = Time::time();
    m_basePosition = transform()->localPosition();
    if (auto* rect = dynamic_cast<RectTransform*>(transform())) m_baseAnchored = rect->anchoredPosition;
    m_baseRotation = transform()->localRotation();
    if (Graphic* graphic = GetComponent<Graphic>()) m_baseAlpha = graphic->color.a;
    m_started = true;
}

void GentleMotion::Update() {
    // Before Start the recorded pose holds only defaults, and applying it would throw away the
    // scene's placement.
    if (!m_started) return;
    float t = Time::time() - m_startTime;
    if (driftX != 0 || driftY != 0) {
        Vector2 d = DriftAt(t);
        if (auto* rect = dynamic_cast<RectTransform*>(transform()))
            rect->anchoredPosition = {m_baseAnchored.x + d.x, m_baseAnchored.y + d.y};
        else
            transform()->set_localPosition(
                {m_basePosition.x + d.x, m_basePosition.y + d.y, m_basePosition.z});
    }
    if (spinDegreesPerSecond != 0)
        transform()->set_localRotation(m_baseRotation * Quaternion::Euler(0, 0, SpinAt(t)));
    if (twinkleMinAlpha < 1)
        if (Graphic* graphic = GetComponent<Graphic>()) graphic->color.a = m_baseAlpha * AlphaFactorAt(t);
}
