/*
 * Turns a tween's time fraction into a value fraction with one switch over the ease, and
 * translates eases to and from text through one table. Simple curves are computed in place, while
 * the bounce, elastic and flash families share helpers that the switch feeds with mirrored,
 * doubled or warped time. No state is kept between calls, so a result depends on the arguments
 * alone. The in-out curves join two halves that both give 0.5 at t = 0.5.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <iterator>

#include "platform/core/AsciiCase.h"
#include "platform/core/Debug.h"
#include "platform/core/Mathf.h"

namespace {

// Used when no overshoot is given. The same number drives InBack and OutBack directly and is
// scaled up for InOutBack.
constexpr float kBackOvershoot = 1.70158f;

struct NamedEase {
    Ease ease;
    const char* name;
};

// Read in both directions, so an ease without a row could not be found by name, and EaseName would
// call it "Linear".
constexpr NamedEase kNames[] = {
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"},
    {Ease::OutQuint, "OutQuint"},
    {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},
    {Ease::InOutCirc, "InOutCirc"},
    {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
    {Ease::InBounce, "InBounce"},
    {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
    {Ease::Flash, "Flash"},
    {Ease::InFlash, "InFlash"},
    {Ease::OutFlash, "OutFlash"},
    {Ease::InOutFlash, "InOutFlash"},
};

// Four parabolas of equal curvature that meet at height 1. Since n is d squared, the first reaches
// 1 exactly at t = 1/d. Each later branch moves t to the low point of its arc and lifts it: the
// second dips to 0.75 at 1.5/d and is back at 0.5 * 0.5 + 0.75 = 1 at 2/d.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    // At t = 1 this leaves 0.125/d, which gives 0.015625 + 0.984375 = 1, so the curve ends exactly
    // on the end value.
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Elastic(float t, float amplitude, float period, bool in) {
    // The power term only shrinks to 2^-10, about 0.001, at the quiet end, so both ends are
    // returned exactly.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    // An amplitude below 1 is raised to 1, because 1 / a would exceed 1 and asin would give NaN.
    float a = std::isnan(amplitude) || amplitude < 1 ? 1 : amplitude;
    float p = std::isnan(period) || period <= 0 ? 0.3f : period;
    // Phase shift that makes the sine -1/a at time 0, so the out curve starts at -1 + 1 = 0. With
    // a = 1 and p = 0.3 it is a quarter period, 0.075.
    float s = p / (2 * Mathf::PI) * std::asin(1 / a);
    if (in) {
        t -= 1;
        return -(a * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * Mathf::PI / p));
    }
    return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * Mathf::PI / p) + 1;
}

// n one-way passes between 0 and 1, each a straight run; the time warp shapes where they bunch up.
float Flash(float t, float passes) {
    // Rounds to a whole number of passes, at least one: 2.6 becomes 3, and 0 or NaN becomes 1.
    int n = std::isnan(passes) || passes < 1 ? 1 : static_cast<int>(std::lround(passes));
    float seg = t * static_cast<float>(n);
    // At t = 1 the floor equals n, one past the last pass. The cap keeps it in the last pass with
    // local = 1, so five passes end at 1 and four at 0.
    int i = std::min(static_cast<int>(std::floor(seg)), n - 1);
    float local = seg - static_cast<float>(i);
    return i % 2 == 0 ? local : 1 - local;
}

}  // namespace

// NAN marks a parameter as not given. Zero could not do that, since an overshoot of 0 is a usable
// value for the Back eases.
float Evaluate(Ease ease, float t) {
    return Evaluate(ease, t, NAN, NAN);
}

float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period) {
    constexpr float PI = Mathf::PI;
    // Only the Back eases read s. Elastic and Flash receive the raw argument so that they can see
    // NAN and choose their own default.
    float s = std::isnan(overshootOrAmplitude) ? kBackOvershoot : overshootOrAmplitude;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * PI / 2);
        case Ease::OutSine:
            return std::sin(t * PI / 2);
        case Ease::InOutSine:
            return -0.5f * (std::cos(PI * t) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            float u = t - 1;
            // u is not doubled here, so the factor 8 makes up for it: at t = 0.5, 8 * 0.0625 = 0.5
            // on both sides.
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1;
            return u * u * u * u * u + 1;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            float u = 2 * t - 2;
            return 0.5f * u * u * u * u * u + 1;
        }
        case Ease::InExpo:
            // Without the check the curve would start at 2^-10 instead of 0.
            return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo:
            return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
        case Ease::InCirc:
            // The max guards against a t slightly above 1, where the root of a negative number
            // would be NaN.
            return 1 - std::sqrt(std::max(0.0f, 1 - t * t));
        case Ease::OutCirc: {
            float u = t - 1;
            return std::sqrt(std::max(0.0f, 1 - u * u));
        }
        case Ease::InOutCirc:
            if (t < 0.5f) return 0.5f * (1 - std::sqrt(std::max(0.0f, 1 - 4 * t * t)));
            return 0.5f * (std::sqrt(std::max(0.0f, 1 - (2 * t - 2) * (2 * t - 2))) + 1);
        case Ease::InElastic:
            return Elastic(t, overshootOrAmplitude, period, true);
        case Ease::OutElastic:
            return Elastic(t, overshootOrAmplitude, period, false);
        case Ease::InOutElastic: {
            // The longer default has to be filled in here, because Elastic would replace a missing
            // period with 0.3.
            float p = std::isnan(period) || period <= 0 ? 0.45f : period;
            if (t < 0.5f) return 0.5f * Elastic(2 * t, overshootOrAmplitude, p, true);
            return 0.5f + 0.5f * Elastic(2 * t - 1, overshootOrAmplitude, p, false);
        }
        case Ease::InBack:
            // Negative until t passes s / (s + 1), about 0.63 with the default overshoot.
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, which would halve the overshoot too. The larger
            // factor, about 2.59 by default, brings it back to roughly 10 %.
            float s2 = s * 1.525f;
            if (t < 0.5f) {
                float u = 2 * t;
                return 0.5f * u * u * ((s2 + 1) * u - s2);
            }
            float u = 2 * t - 2;
            return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * OutBounce(2 * t - 1) + 0.5f;
        case Ease::Flash:
            return Flash(t, overshootOrAmplitude);
        case Ease::InFlash:
            // Squaring the time makes early passes longer: with two passes the turn comes at t =
            // 0.707, where t * t is 0.5.
            return Flash(t * t, overshootOrAmplitude);
        case Ease::OutFlash:
            return Flash(-t * (t - 2), overshootOrAmplitude);
        case Ease::InOutFlash:
            return Flash(t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t, overshootOrAmplitude);
    }
    // Reached only by a value outside the enum, which then behaves as Linear.
    return t;
}

Ease EaseFromName(const std::string& name) {
    for (const NamedEase& e : kNames)
        if (EqualsIgnoreCase(e.name, name)) return e.ease;
    Debug::LogError("[Tweens] unknown ease '" + name + "', using Linear");
    return Ease::Linear;
}

// Unlike EaseFromName, the fallback here is silent.
const char* EaseName(Ease ease) {
    for (const NamedEase& e : kNames)
        if (e.ease == ease) return e.name;
    return "Linear";
}
