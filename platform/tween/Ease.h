#pragma once
// Easing functions over [0, 1]: each maps the time fraction of a tween to its value fraction
// (0 at the start, 1 at the end; Back and Elastic overshoot in between).
#include <string>

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    // Goes back and forth between start and end: the overshoot value is the number of one-way
    // passes (an odd count ends at the end value), the period is unused.
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

// The ease new tweens get: fast start, gentle stop. Sequences default to Linear.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Parameters a caller leaves out take each ease's own default: overshoot 1.70158 for Back,
// amplitude 1 and period 0.3 (0.45 for InOut) for Elastic, one pass for Flash.
float Evaluate(Ease ease, float t);
float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period);

// Case-insensitive ("OutBack", "outback"); an unknown name logs an error and gives Linear.
Ease EaseFromName(const std::string& name);
const char* EaseName(Ease ease);
