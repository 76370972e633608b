#pragma once
// The geometry of a path tween: a polyline through way points, straight or along a Catmull-Rom
// curve, walked at constant speed (a fraction of the way is a fraction of its length).
#include <vector>

#include "platform/core/Vector.h"

enum class PathType { Linear, CatmullRom };

class TweenPath {
public:
    TweenPath() = default;
    // `points` includes the start. A Catmull-Rom path is sampled `subdivisions` times per segment.
    TweenPath(const std::vector<Vector3>& points, PathType type, int subdivisions = 10);

    float Length() const { return m_total; }
    // The point `fraction` of the length along (clamped to 0..1).
    Vector3 PointAt(float fraction) const;
    const std::vector<Vector3>& Samples() const { return m_samples; }

private:
    std::vector<Vector3> m_samples;
    std::vector<float> m_distance;  // length from the start to each sample
    float m_total = 0;
};
