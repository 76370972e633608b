/*
 * Evaluates one keyframed channel at a given time, by clamping, holding or blending between two
 * keys.
 */
#include "platform/model/AnimationClip.h"

#include <algorithm>

Vector4 AnimationChannel::Sample(float time) const {
    if (times.empty() || values.size() < times.size()) return {};
    if (time <= times.front()) return values.front();
    if (time >= times.back()) return values[times.size() - 1];
    // The returns above leave a key on both sides. With keys at 0, 1 and 2, time 1.5 gives next 2,
    // prev 1 and t 0.5.
    size_t next = static_cast<size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
    size_t prev = next - 1;
    if (step) return values[prev];
    float span = times[next] - times[prev];
    float t = span > 0 ? (time - times[prev]) / span : 0;
    Vector4 a = values[prev], b = values[next];
    if (path != Path::Rotation) return a + (b - a) * t;
    Quaternion q = Quaternion::Slerp({a.x, a.y, a.z, a.w}, {b.x, b.y, b.z, b.w}, t);
    return {q.x, q.y, q.z, q.w};
}
