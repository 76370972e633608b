/*
 * Turns a time into a value by finding the pair of keys around it and blending their values and
 * tangents. The search is binary, so it depends on the keys staying in time order: the constructor
 * sorts them, AddKey inserts at the right place, and Read refuses times that do not increase. The
 * factory functions only choose keys and tangents, and Evaluate does the rest.
 */
#include "platform/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

AnimationCurve::AnimationCurve(std::vector<Keyframe> keyframes) : keys(std::move(keyframes)) {
    // Stable, so keys that share a time stay in the order given; Evaluate then jumps from the
    // first of them to the last.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The returns above leave a time strictly between the first and last key, so next is neither
    // the first key nor the end, and next - 1 exists.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    float dt = k1.time - k0.time;
    // Sorted keys give k1.time > time >= k0.time, so this matters only for a list edited out of
    // order, where it prevents a division by zero.
    if (dt <= 0) return k1.value;
    // An infinite tangent makes a step: the value holds until the next key.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    float s = (time - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    // Weights of the start value, start tangent, end value and end tangent. At s = 0.25 they are
    // 0.84375, 0.140625, 0.15625 and -0.046875.
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are value per unit of time, so dt rescales them to s. Linear(1, 10, 3, 20) at time
    // 2 gives 5 + 1.25 + 10 - 1.25 = 15.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(float time, float value) {
    return AddKey(Keyframe{time, value, 0, 0});
}

int AnimationCurve::AddKey(Keyframe key) {
    auto at = std::lower_bound(keys.begin(), keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (at != keys.end() && at->time == key.time) return -1;
    // Taken before the insert, which may reallocate the vector and invalidate the iterator.
    auto index = at - keys.begin();
    keys.insert(at, key);
    return static_cast<int>(index);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // A span of no length would divide by zero below, so it becomes one key and valueEnd is
    // dropped.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}});
    float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe{timeStart, valueStart, 0, slope}, Keyframe{timeEnd, valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}});
    return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}, Keyframe{timeEnd, valueEnd, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, value, 0, 0}});
    return AnimationCurve({Keyframe{timeStart, value, 0, 0}, Keyframe{timeEnd, value, 0, 0}});
}

bool FieldCodec<AnimationCurve>::Read(const nlohmann::json& j, AnimationCurve& v, DocumentContext& ctx) {
    if (j.is_string()) {
        const std::string& shape = j.get_ref<const std::string&>();
        if (shape == "linear") {
            v = AnimationCurve::Linear(0, 0, 1, 1);
            return true;
        }
        if (shape == "easeInOut") {
            v = AnimationCurve::EaseInOut(0, 0, 1, 1);
            return true;
        }
        ctx.Fail("unknown curve '" + shape + "' (known: linear, easeInOut)");
        return false;
    }
    if (!j.is_array()) return GLOBE_FAIL_TYPE("a curve [[time, value, inTangent, outTangent], ...]");
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < j.size(); ++i) {
        float f[4] = {0, 0, 0, 0};
        // Three numbers are refused because an in-tangent would come without its out-tangent.
        if (!field_codec_detail::Floats(j[i], f, 4, 2) || j[i].size() == 3) {
            ctx.Fail("curve key " + std::to_string(i) +
                     ": expected [time, value] or [time, value, inTangent, outTangent], got " +
                     field_codec_detail::Describe(j[i]));
            return false;
        }
        // Equal times fail too, although the constructor would accept them.
        if (!keys.empty() && f[0] <= keys.back().time) {
            ctx.Fail("curve key " + std::to_string(i) + ": times must increase");
            return false;
        }
        keys.push_back(Keyframe{f[0], f[1], f[2], f[3]});
    }
    // Assigned only after the last key has passed, so a failed read leaves v as it was.
    v = AnimationCurve(std::move(keys));
    return true;
}

nlohmann::json FieldCodec<AnimationCurve>::Write(const AnimationCurve& v) {
    nlohmann::json out = nlohmann::json::array();
    for (const Keyframe& k : v.keys) out.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return out;
}
