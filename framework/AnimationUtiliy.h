/*
 * Forwards animation requests to whichever AnimationUtility is live at the moment of the call, so
 * callers need not hold a component. Each animation goes through Ensure() and may therefore create
 * an object as a side effect. The returned handle belongs to a task on that instance, and the
 * animation ends without its completed action if the instance is destroyed. The curve and
 * interpolation helpers go straight to static functions and create nothing.
 */
#pragma once
// Static forms of the AnimationUtility operations, run on its instance (made on first use when no
// scene carries one).
#include "framework/AnimationUtility.h"

class AnimationUtiliy {
public:
    using Step = AnimationUtility::Step;
    using Action = AnimationUtility::Action;

    static TaskHandle AnimateInterpolator(float duration, const AnimationCurve* curve, Step fun,
                                          Action completed = nullptr) {
        // The callables arrive by value and are moved on, so what they capture by reference must
        // outlive the running animation.
        return AnimationUtility::Ensure().AnimateInterpolator(duration, curve, std::move(fun),
                                                              std::move(completed));
    }
    static TaskHandle AnimateCuteInterpolator(float duration, const AnimationCurve* curve, Step firstFun,
                                              Step twoFun, Action completed = nullptr) {
        return AnimationUtility::Ensure().AnimateCuteInterpolator(duration, curve, std::move(firstFun),
                                                                  std::move(twoFun), std::move(completed));
    }
    static TaskHandle AniRotation(Transform* target, Quaternion to, float duration,
                                  Action completed = nullptr, const AnimationCurve* curve = nullptr) {
        // The start value is read from the target during this call, so later changes to the target
        // do not shift it.
        return AnimationUtility::Ensure().AniRotation(target, to, duration, std::move(completed), curve);
    }
    static TaskHandle AniPosition(Transform* target, Vector3 to, float duration, Action completed = nullptr,
                                  const AnimationCurve* curve = nullptr) {
        return AnimationUtility::Ensure().AniPosition(target, to, duration, std::move(completed), curve);
    }
    static TaskHandle AniScale(Transform* target, Vector3 to, float duration, Action completed = nullptr,
                               const AnimationCurve* curve = nullptr) {
        return AnimationUtility::Ensure().AniScale(target, to, duration, std::move(completed), curve);
    }

    // Does not go through Ensure(), so it works without an instance.
    static float CurveClamp01(const AnimationCurve* curve, float x) {
        return AnimationUtility::CurveClamp01(curve, x);
    }
    static Vector2 Vector2Lerp(Vector2 a, Vector2 b, float t) {
        return AnimationUtility::Vector2Lerp(a, b, t);
    }
    static float FloatLerp(float a, float b, float t) { return AnimationUtility::FloatLerp(a, b, t); }
};
