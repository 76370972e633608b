#pragma once
// A curve through keyframes, evaluated by cubic Hermite interpolation between neighbouring keys and
// clamped to the first and last key outside them. Easing curves of the app run over [0, 1].
#include <vector>

#include "platform/core/FieldCodec.h"

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keyframes);

    // In time order; code that edits the list directly keeps that order.
    std::vector<Keyframe> keys;

    // 0 without keys, the single value with one key.
    float Evaluate(float time) const;
    int length() const { return static_cast<int>(keys.size()); }

    // Adds a key with flat tangents in time order; -1 (nothing added) when a key already sits at `time`.
    int AddKey(float time, float value);
    int AddKey(Keyframe key);

    // A straight line: tangents equal to the slope.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: slow start and slow end.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
};

// Documents give a curve as a list of keys, each [time, value] or [time, value, inTangent, outTangent],
// in increasing time; or by name: "linear" and "easeInOut" are the 0..1 curves of those shapes.
template <>
struct FieldCodec<AnimationCurve> {
    static bool Read(const nlohmann::json& j, AnimationCurve& v, DocumentContext& ctx);
    static nlohmann::json Write(const AnimationCurve& v);
};
