#pragma once
// Tween shortcuts on transforms. Each tween has the transform as its target, so it ends when the
// object is destroyed and Tweens::Kill(transform) stops it.
#include <vector>

#include "platform/core/Transform.h"
#include "platform/tween/TweenPath.h"
#include "platform/tween/Tweens.h"

enum class RotateMode {
    Fast,           // the shortest way to the end rotation
    FastBeyond360,  // through the Euler angles as given, so full turns are kept
};

TweenPtr DOMove(Transform* t, Vector3 to, float duration);
TweenPtr DOMoveX(Transform* t, float to, float duration);
TweenPtr DOMoveY(Transform* t, float to, float duration);
TweenPtr DOMoveZ(Transform* t, float to, float duration);
TweenPtr DOLocalMove(Transform* t, Vector3 to, float duration);
TweenPtr DOLocalMoveX(Transform* t, float to, float duration);
TweenPtr DOLocalMoveY(Transform* t, float to, float duration);
TweenPtr DOLocalMoveZ(Transform* t, float to, float duration);

// Local scale.
TweenPtr DOScale(Transform* t, Vector3 to, float duration);
TweenPtr DOScale(Transform* t, float to, float duration);
TweenPtr DOScaleX(Transform* t, float to, float duration);
TweenPtr DOScaleY(Transform* t, float to, float duration);
TweenPtr DOScaleZ(Transform* t, float to, float duration);

// Euler angles in degrees.
TweenPtr DORotate(Transform* t, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
TweenPtr DOLocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
TweenPtr DORotateQuaternion(Transform* t, Quaternion to, float duration);
TweenPtr DOLocalRotateQuaternion(Transform* t, Quaternion to, float duration);

// Through the way points, starting from where the transform is when the tween starts, at constant
// speed. A Catmull-Rom path is sampled `subdivisions` times per segment.
TweenPtr DOPath(Transform* t, std::vector<Vector3> waypoints, float duration,
                PathType type = PathType::Linear, int subdivisions = 10);
TweenPtr DOLocalPath(Transform* t, std::vector<Vector3> waypoints, float duration,
                     PathType type = PathType::Linear, int subdivisions = 10);

// A shake that starts towards `punch` and dies away back to the starting value: `vibrato` swings
// over the duration; `elasticity` (0..1) is how far the swings go to the other side.
TweenPtr DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
TweenPtr DOPunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
