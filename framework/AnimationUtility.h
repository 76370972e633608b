#pragma once
// Interpolates a value over time as a frame-stepped task, optionally through an easing curve, and
// animates a transform's local rotation, position or scale with it. The component that wakes last
// is Instance; AnimationUtiliy reaches it through static calls.
#include <functional>

#include "platform/core/AnimationCurve.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Task.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector.h"

class AnimationUtility : public Component {
    GLOBE_COMPONENT(AnimationUtility)
public:
    using Step = std::function<void(float)>;
    using Action = std::function<void()>;

    // The live instance, or null.
    static AnimationUtility* Instance();
    // The live instance; when there is none, one is created on a persistent object.
    static AnimationUtility& Ensure();

    void Awake() override;

    // Each frame: t += frame time, then fun(curve value at clamp01(t / duration)). The first frame
    // that starts with t / duration >= 1 runs `completed` and ends, so fun last sees the value at 1
    // one frame before `completed`. The first step runs at once. A null curve is linear; the curve
    // is copied, so the caller's may go away.
    TaskHandle AnimateInterpolator(float duration, const AnimationCurve* curve, Step fun,
                                   Action completed = nullptr);
    // The same stepping over the whole duration: steps starting at t / duration <= 0.5 call
    // firstFun, later ones twoFun, until a step starts past 1, which runs `completed`.
    TaskHandle AnimateCuteInterpolator(float duration, const AnimationCurve* curve, Step firstFun,
                                       Step twoFun, Action completed = nullptr);

    // From the target's local rotation, position or scale at the call to `to`.
    TaskHandle AniRotation(Transform* target, Quaternion to, float duration, Action completed = nullptr,
                           const AnimationCurve* curve = nullptr);
    TaskHandle AniPosition(Transform* target, Vector3 to, float duration, Action completed = nullptr,
                           const AnimationCurve* curve = nullptr);
    TaskHandle AniScale(Transform* target, Vector3 to, float duration, Action completed = nullptr,
                        const AnimationCurve* curve = nullptr);

    // The curve's value at x; x itself without a curve or with an empty one.
    static float CurveClamp01(const AnimationCurve* curve, float x);
    static Vector2 Vector2Lerp(Vector2 a, Vector2 b, float t) {
        return {FloatLerp(a.x, b.x, t), FloatLerp(a.y, b.y, t)};
    }
    // Unclamped: t outside 0..1 extrapolates.
    static float FloatLerp(float a, float b, float t) { return (b - a) * t + a; }
};
