/*
 * Turns way points into a polyline in the constructor and answers position queries from it.
 * Samples and a parallel table of running lengths are built together, so a query is a binary
 * search by length and a linear blend between two neighbours.
 */
#include "platform/tween/TweenPath.h"

#include <algorithm>

static Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
    float t2 = t * t;
    float t3 = t2 * t;
    return (p1 * 2 + (p2 - p0) * t + (p0 * 2 - p1 * 5 + p2 * 4 - p3) * t2 +
            (p1 * 3 - p0 - p2 * 3 + p3) * t3) *
           0.5f;
}

TweenPath::TweenPath(const std::vector<Vector3>& points, PathType type, int subdivisions) {
    if (points.empty()) return;
    if (type == PathType::Linear || points.size() < 3) {
        m_samples = points;
    } else {
        int steps = std::max(1, subdivisions);
        size_t n = points.size();
        m_samples.push_back(points[0]);
        for (size_t i = 0; i + 1 < n; ++i) {
            // The ends are their own outer control points.
            Vector3 p0 = points[i == 0 ? 0 : i - 1];
            Vector3 p3 = points[i + 2 < n ? i + 2 : n - 1];
            // Starting at 1 keeps joints from being stored twice: four points with 10 steps give 1
            // + 3 * 10 = 31 samples.
            for (int s = 1; s <= steps; ++s)
                m_samples.push_back(
                    CatmullRom(p0, points[i], points[i + 1], p3, static_cast<float>(s) / steps));
        }
    }
    m_distance.reserve(m_samples.size());
    m_distance.push_back(0);
    for (size_t i = 1; i < m_samples.size(); ++i) {
        m_total += Vector3::Distance(m_samples[i - 1], m_samples[i]);
        m_distance.push_back(m_total);
    }
}

Vector3 TweenPath::PointAt(float fraction) const {
    if (m_samples.empty()) return Vector3::zero();
    if (m_total <= 0 || fraction <= 0) return m_samples.front();
    if (fraction >= 1) return m_samples.back();
    float d = fraction * m_total;
    // Finds the first sample beyond d. With distances 0, 1, 4 and d = 2, i is 2 and t is 1/3; i is
    // at least 1, as d is above 0.
    auto it = std::upper_bound(m_distance.begin(), m_distance.end(), d);
    size_t i = static_cast<size_t>(it - m_distance.begin());
    // Rounding can make d equal to the total, and then no sample lies beyond it.
    if (i >= m_samples.size()) return m_samples.back();
    float span = m_distance[i] - m_distance[i - 1];
    float t = span > 0 ? (d - m_distance[i - 1]) / span : 0;
    return Vector3::LerpUnclamped(m_samples[i - 1], m_samples[i], t);
}
