/*
 * Runs timed animations as tasks that advance once per frame and report progress through
 * callbacks. The transform animations capture a start value and pass a blending step to
 * AnimateInterpolator, which starts the coroutine holding the clock. Progress is clamped to 0..1
 * and then shaped by an optional curve before it reaches a step. The shared instance lives in an
 * engine slot, filled by Awake or by Ensure when it has to create one.
 */
#include "framework/AnimationUtility.h"

#include <limits>
#include <optional>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"

GLOBE_REGISTER(AnimationUtility, [](auto&) {});

namespace {

using Curve = std::optional<AnimationCurve>;

// The task outlives the call that starts it, so it keeps its own copy instead of the caller's
// pointer. A null curve becomes an empty optional, which means linear.
Curve CopyCurve(const AnimationCurve* curve) {
    return curve ? Curve(*curve) : std::nullopt;
}

// t / duration, where a zero duration counts as not begun before any time has passed and as
// finished after; that is what makes a zero-length animation take exactly one step.
float Progress(float t, float duration) {
    if (duration > 0) return t / duration;
    return t > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
}

float Eased(const Curve& curve, float t, float duration) {
    return AnimationUtility::CurveClamp01(curve ? &*curve : nullptr, Mathf::Clamp01(Progress(t, duration)));
}

// Parameters are taken by value so that they live in the coroutine's frame across suspensions.
Task Interpolate(float duration, Curve curve, AnimationUtility::Step fun,
                 AnimationUtility::Action completed) {
    float t = 0;
    while (Progress(t, duration) < 1) {
        // Time is added before the step, so the last step gets exactly 1 before easing. Duration 1
        // with frames of 0.4 gives 0.4, 0.8, then 1.2 clamped to 1.
        t += Time::deltaTime();
        if (fun) fun(Eased(curve, t, duration));
        co_await NextFrame{};
    }
    // Runs after the wait that follows the last step, so one frame later than the final value.
    if (completed) completed();
}

Task CuteInterpolate(float duration, Curve curve, AnimationUtility::Step firstFun,
                     AnimationUtility::Step twoFun, AnimationUtility::Action completed) {
    float t = 0;
    // Unlike Interpolate, landing exactly on 1 leads to one more step.
    while (Progress(t, duration) <= 1) {
        // The half is chosen before time advances, so the step that crosses the middle still goes
        // to `firstFun`. Progress is not restarted: `twoFun` carries on from the middle towards 1.
        bool firstHalf = Progress(t, duration) <= 0.5f;
        t += Time::deltaTime();
        const auto& fun = firstHalf ? firstFun : twoFun;
        if (fun) fun(Eased(curve, t, duration));
        co_await NextFrame{};
    }
    if (completed) completed();
}

}  // namespace

// Null until an instance has been registered.
AnimationUtility* AnimationUtility::Instance() {
    return Engine::Current().Slots().Get<AnimationUtility>();
}

// Callers always get a usable instance. One made here survives scene loads, so its tasks are not
// cut off by a scene change.
AnimationUtility& AnimationUtility::Ensure() {
    if (AnimationUtility* live = Instance()) return *live;
    Debug::LogWarning("[AnimationUtility] no instance in the scene; creating a persistent one");
    GameObject* go = GameObject::Create("AnimationUtility");
    Object::DontDestroyOnLoad(go);
    auto* made = go->AddComponent<AnimationUtility>();
    // Awake may be held back while a document is being built; the component can own tasks anyway.
    Engine::Current().Slots().Set<AnimationUtility>(made);
    return *made;
}

void AnimationUtility::Awake() {
    Engine::Current().Slots().Set<AnimationUtility>(this);
}

TaskHandle AnimationUtility::AnimateInterpolator(float duration, const AnimationCurve* curve, Step fun,
                                                 Action completed) {
    return StartTask(Interpolate(duration, CopyCurve(curve), std::move(fun), std::move(completed)));
}

TaskHandle AnimationUtility::AnimateCuteInterpolator(float duration, const AnimationCurve* curve,
                                                     Step firstFun, Step twoFun, Action completed) {
    return StartTask(CuteInterpolate(duration, CopyCurve(curve), std::move(firstFun), std::move(twoFun),
                                     std::move(completed)));
}

// A target destroyed mid-way stops being moved; `completed` still runs at the end.
TaskHandle AnimationUtility::AniRotation(Transform* target, Quaternion to, float duration, Action completed,
                                         const AnimationCurve* curve) {
    // Without a target the clock still runs, so `completed` arrives after the same delay.
    if (!target) return AnimateInterpolator(duration, curve, nullptr, std::move(completed));
    Ref<Transform> ref(target);
    // The start is read now, not at the first step, so later changes to the target do not move the
    // starting point.
    Quaternion from = target->localRotation();
    return AnimateInterpolator(
        duration, curve,
        [ref, from, to](float f) {
            if (Transform* t = ref.Get()) t->set_localRotation(Quaternion::Slerp(from, to, f));
        },
        std::move(completed));
}

// Works in local space, so the target still follows its parent while it moves.
TaskHandle AnimationUtility::AniPosition(Transform* target, Vector3 to, float duration, Action completed,
                                         const AnimationCurve* curve) {
    if (!target) return AnimateInterpolator(duration, curve, nullptr, std::move(completed));
    Ref<Transform> ref(target);
    Vector3 from = target->localPosition();
    return AnimateInterpolator(
        duration, curve,
        [ref, from, to](float f) {
            if (Transform* t = ref.Get()) t->set_localPosition(Vector3::Lerp(from, to, f));
        },
        std::move(completed));
}

// `to` is the final local scale, not a factor applied to the current one.
TaskHandle AnimationUtility::AniScale(Transform* target, Vector3 to, float duration, Action completed,
                                      const AnimationCurve* curve) {
    if (!target) return AnimateInterpolator(duration, curve, nullptr, std::move(completed));
    Ref<Transform> ref(target);
    Vector3 from = target->localScale();
    return AnimateInterpolator(
        duration, curve,
        [ref, from, to](float f) {
            if (Transform* t = ref.Get()) t->set_localScale(Vector3::Lerp(from, to, f));
        },
        std::move(completed));
}

// A missing or keyless curve means linear. The curve's result is returned as it is, so a curve
// that overshoots can take a step outside 0..1.
float AnimationUtility::CurveClamp01(const AnimationCurve* curve, float x) {
    if (!curve || curve->length() == 0) return x;
    return curve->Evaluate(x);
}
