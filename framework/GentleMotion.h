#pragma once
// Calm life for a decoration: a slow drift to and fro, a slow turn in its plane, and a soft
// twinkle of its graphic's alpha. All three follow game time since the object started, so a
// paused game stands still and tests see the same pose at the same time.
//
//   { "type": "GentleMotion", "driftX": 30, "driftPeriod": 40 }     // a cloud
//   { "type": "GentleMotion", "spinDegreesPerSecond": 3 }           // the globe
//   { "type": "GentleMotion", "twinkleMinAlpha": 0.5, "twinklePeriod": 6, "phase": 2 }  // a star
//
// Nothing it does may be fast or flash: periods shorter than kMinPeriod are stretched to it, the
// turn is held to kMaxSpin and a drift to kMaxDriftSpeed at its quickest point.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"

class GentleMotion : public Component {
    GLOBE_COMPONENT(GentleMotion)
public:
    static constexpr float kMinPeriod = 4.0f;       // seconds, for drift and twinkle
    static constexpr float kMaxSpin = 6.0f;         // degrees per second
    static constexpr float kMaxDriftSpeed = 20.0f;  // units (UI pixels) per second

    // Drift: offsets of the position along a slow ellipse, the y half as often as the x.
    float driftX = 0;
    float driftY = 0;
    float driftPeriod = 30;
    // Turn about the object's own z axis (the plane of a UI element); negative turns clockwise.
    float spinDegreesPerSecond = 0;
    // Twinkle: the alpha swings between its value in the scene and that times twinkleMinAlpha.
    float twinkleMinAlpha = 1;
    float twinklePeriod = 8;
    // Seconds added to the time, so neighbours do not move in step.
    float phase = 0;

    void Start() override;
    void Update() override;

    // The pose `seconds` after the start, as offsets from the pose in the scene.
    Vector2 DriftAt(float seconds) const;
    float SpinAt(float seconds) const;
    float AlphaFactorAt(float seconds) const;

private:
    float m_startTime = 0;
    bool m_started = false;
    Vector3 m_basePosition;
    Vector2 m_baseAnchored;
    Quaternion m_baseRotation;
    float m_baseAlpha = 1;
};
