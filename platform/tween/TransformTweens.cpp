/*
 * Builds tweens that move, scale, rotate, punch or lead a transform along a path. Plain properties
 * go through OnObject with a getter and a setter, and single axes wrap those accessors so that one
 * component changes. Paths and punches have no single end value, so they use a progress tween: a
 * begin step records the starting state in shared storage, and an apply step turns each fraction
 * into a position or scale. All of them reach the transform through a weak handle, and a null or
 * dead transform yields an already killed tween.
 */
#include "platform/tween/TransformTweens.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/tween/TargetTween.h"

using tween_detail::OnObject;

// Just the value type is spelled out; the object and accessor types are deduced. The lambdas can
// take a reference because OnObject calls them only while the object is alive.
TweenPtr DOMove(Transform* t, Vector3 to, float duration) {
    return OnObject<Vector3>(
        "DOMove", t, [](Transform& x) { return x.position(); },
        [](Transform& x, Vector3 v) { x.set_position(v); }, to, duration);
}

TweenPtr DOLocalMove(Transform* t, Vector3 to, float duration) {
    return OnObject<Vector3>(
        "DOLocalMove", t, [](Transform& x) { return x.localPosition(); },
        [](Transform& x, Vector3 v) { x.set_localPosition(v); }, to, duration);
}

// One axis of a vector property; the other axes are read live so that other tweens can move them.
template <int Axis, class Get, class Set>
static TweenPtr AxisTween(const char* what, Transform* t, Get get, Set set, float to, float duration) {
    // Only the one component is the tweened value, so the start and end are floats and the other
    // two axes never enter the interpolation.
    return OnObject<float>(
        what, t, [get](Transform& x) { return get(x)[Axis]; },
        [get, set](Transform& x, float v) {
            // Reading the vector at write time is what lets an x tween and a y tween run together.
            // A vector kept from the start would undo the other tween's movement on each frame.
            Vector3 p = get(x);
            p[Axis] = v;
            set(x, p);
        },
        to, duration);
}

static Vector3 WorldPos(Transform& x) {
    return x.position();
}
static void SetWorldPos(Transform& x, Vector3 v) {
    x.set_position(v);
}
static Vector3 LocalPos(Transform& x) {
    return x.localPosition();
}
static void SetLocalPos(Transform& x, Vector3 v) {
    x.set_localPosition(v);
}
static Vector3 Scale(Transform& x) {
    return x.localScale();
}
static void SetScale(Transform& x, Vector3 v) {
    x.set_localScale(v);
}

TweenPtr DOMoveX(Transform* t, float to, float d) {
    return AxisTween<0>("DOMoveX", t, WorldPos, SetWorldPos, to, d);
}
TweenPtr DOMoveY(Transform* t, float to, float d) {
    return AxisTween<1>("DOMoveY", t, WorldPos, SetWorldPos, to, d);
}
TweenPtr DOMoveZ(Transform* t, float to, float d) {
    return AxisTween<2>("DOMoveZ", t, WorldPos, SetWorldPos, to, d);
}
TweenPtr DOLocalMoveX(Transform* t, float to, float d) {
    return AxisTween<0>("DOLocalMoveX", t, LocalPos, SetLocalPos, to, d);
}
TweenPtr DOLocalMoveY(Transform* t, float to, float d) {
    return AxisTween<1>("DOLocalMoveY", t, LocalPos, SetLocalPos, to, d);
}
TweenPtr DOLocalMoveZ(Transform* t, float to, float d) {
    return AxisTween<2>("DOLocalMoveZ", t, LocalPos, SetLocalPos, to, d);
}

TweenPtr DOScale(Transform* t, Vector3 to, float duration) {
    return OnObject<Vector3>("DOScale", t, Scale, SetScale, to, duration);
}
TweenPtr DOScale(Transform* t, float to, float duration) {
    return DOScale(t, Vector3(to, to, to), duration);
}
TweenPtr DOScaleX(Transform* t, float to, float d) {
    return AxisTween<0>("DOScaleX", t, Scale, SetScale, to, d);
}
TweenPtr DOScaleY(Transform* t, float to, float d) {
    return AxisTween<1>("DOScaleY", t, Scale, SetScale, to, d);
}
TweenPtr DOScaleZ(Transform* t, float to, float d) {
    return AxisTween<2>("DOScaleZ", t, Scale, SetScale, to, d);
}

// Interpolates rotations as such and not angles, so the end is an orientation and any full turns
// in the angles it came from are lost.
TweenPtr DORotateQuaternion(Transform* t, Quaternion to, float duration) {
    return OnObject<Quaternion>(
        "DORotateQuaternion", t, [](Transform& x) { return x.rotation(); },
        [](Transform& x, Quaternion q) { x.set_rotation(q); }, to, duration);
}

TweenPtr DOLocalRotateQuaternion(Transform* t, Quaternion to, float duration) {
    return OnObject<Quaternion>(
        "DOLocalRotateQuaternion", t, [](Transform& x) { return x.localRotation(); },
        [](Transform& x, Quaternion q) { x.set_localRotation(q); }, to, duration);
}

TweenPtr DORotate(Transform* t, Vector3 euler, float duration, RotateMode mode) {
    // {0, 360, 0} becomes the same rotation as no turn at all, so from an unrotated start this
    // branch would not visibly move.
    if (mode == RotateMode::Fast) return DORotateQuaternion(t, Quaternion::Euler(euler), duration);
    // Here the three angles are interpolated and turned into a rotation on each write: from 0 to
    // 360 about y, the halfway value is a real 180.
    return OnObject<Vector3>(
        "DORotate", t, [](Transform& x) { return x.eulerAngles(); },
        [](Transform& x, Vector3 e) { x.set_rotation(Quaternion::Euler(e)); }, euler, duration);
}

TweenPtr DOLocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode) {
    if (mode == RotateMode::Fast) return DOLocalRotateQuaternion(t, Quaternion::Euler(euler), duration);
    // Same scheme as DORotate, but reading and writing the rotation relative to the parent.
    return OnObject<Vector3>(
        "DOLocalRotate", t, [](Transform& x) { return x.localEulerAngles(); },
        [](Transform& x, Vector3 e) { x.set_localRotation(Quaternion::Euler(e)); }, euler, duration);
}

static TweenPtr PathTween(const char* what, Transform* t, std::vector<Vector3> waypoints, float duration,
                          PathType type, int subdivisions, bool local) {
    if (!t || !t->IsAlive()) return tween_detail::DeadTween<float>(what);
    Ref<Transform> ref(t);
    // Shared by the two lambdas below: begin fills it and apply reads it. It can't be built here
    // because its first point is not known until the tween starts.
    auto path = std::make_shared<TweenPath>();
    // Runs when the tween begins, so a path placed later in a sequence starts from where the
    // earlier tweens left the transform.
    auto begin = [ref, path, waypoints = std::move(waypoints), type, subdivisions, local]() {
        Transform* x = ref.Get();
        if (!x) return;
        std::vector<Vector3> points;
        Vector3 from = local ? x->localPosition() : x->position();
        // The current position becomes the first point unless the first way point already lies
        // there, which would make a segment of no length. From (0, 0, 0) with way points (1, 0, 0)
        // and (1, 3, 0) the path gets three points.
        if (waypoints.empty() || Vector3::Distance(from, waypoints.front()) > 1e-5f) points.push_back(from);
        points.insert(points.end(), waypoints.begin(), waypoints.end());
        *path = TweenPath(points, type, subdivisions);
    };
    auto apply = [ref, path, local](float fraction) {
        Transform* x = ref.Get();
        // If the transform was gone at the start, no path was built and there is nothing to
        // sample.
        if (!x || path->Samples().empty()) return;
        Vector3 p = path->PointAt(fraction);
        if (local)
            x->set_localPosition(p);
        else
            x->set_position(p);
    };
    // The fraction arrives already eased, so movement along the path is even only with a linear
    // ease.
    return Tweens::Progress(begin, apply, duration)->SetTarget(t);
}

TweenPtr DOPath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type,
                int subdivisions) {
    return PathTween("DOPath", t, std::move(waypoints), duration, type, subdivisions, false);
}

TweenPtr DOLocalPath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type,
                     int subdivisions) {
    return PathTween("DOLocalPath", t, std::move(waypoints), duration, type, subdivisions, true);
}

static float PunchWave(float t, int vibrato, float elasticity) {
    // Each unit of vibrato is half a sine wave. With 10, t = 0.05 is the first peak and gives 0.95
    // after the fade; t = 0.15 is the first swing back and gives -0.85, or -0.425 with elasticity
    // 0.5. The lower limit of 1 keeps a zero or negative vibrato from cancelling or reversing the
    // punch.
    float wave = std::sin(Mathf::PI * static_cast<float>(std::max(1, vibrato)) * t);
    if (wave < 0) wave *= Mathf::Clamp01(elasticity);
    // The fade reaches exactly 0 at t = 1, so the last write puts back the starting value.
    return wave * (1 - t);
}

template <class Get, class Set>
static TweenPtr PunchTween(const char* what, Transform* t, Get get, Set set, Vector3 punch, float duration,
                           int vibrato, float elasticity) {
    if (!t || !t->IsAlive()) return tween_detail::DeadTween<float>(what);
    Ref<Transform> ref(t);
    // Filled once when the tween begins, so further loops swing around the same value.
    auto base = std::make_shared<Vector3>();
    auto begin = [ref, base, get]() {
        if (Transform* x = ref.Get()) *base = get(*x);
    };
    auto apply = [ref, base, set, punch, vibrato, elasticity](float fraction) {
        // Each write is the base plus an offset and never builds on the previous write, so skipped
        // or uneven frames can't make the value drift.
        if (Transform* x = ref.Get()) set(*x, *base + punch * PunchWave(fraction, vibrato, elasticity));
    };
    // The wave does its own easing.
    return Tweens::Progress(begin, apply, duration)->SetEase(Ease::Linear)->SetTarget(t);
}

TweenPtr DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return PunchTween("DOPunchScale", t, Scale, SetScale, punch, duration, vibrato, elasticity);
}

// Works on the local position, so the punch direction is in the parent's space and the object
// still follows a moving parent.
TweenPtr DOPunchPosition(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return PunchTween("DOPunchPosition", t, LocalPos, SetLocalPos, punch, duration, vibrato, elasticity);
}
