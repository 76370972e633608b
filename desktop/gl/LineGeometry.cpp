/*
 * Turns a polyline into textured quads in three passes: it measures the length up to each point,
 * places a left and a right edge point there, then joins neighbouring pairs into quads. Adjoining
 * segments share their edge points, so a bend shows no gap. A line without length adds nothing to
 * the draw list.
 */
#include "desktop/gl/LineGeometry.h"

#include <cmath>

namespace {

Vector3 Sub(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vector3 Add(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vector3 Scale(Vector3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
Vector3 CrossP(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Len(Vector3 a) {
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}
// Gives an exact zero vector for near-zero input, which is what AppendStrip compares against when
// it looks for a missing side.
Vector3 Norm(Vector3 a) {
    float l = Len(a);
    return l > 1e-8f ? Scale(a, 1.0f / l) : Vector3{0, 0, 0};
}

}  // namespace

void LineGeometry::AppendStrip(const std::vector<Vector3>& input, bool loop,
                               const std::function<float(float)>& width,
                               const std::function<Color(float)>& color, const Eye& eye, TextureRef texture,
                               DrawList& out) {
    std::vector<Vector3> points = input;
    // The first point is repeated so the closing segment has a length of its own and ends at t =
    // 1. Two points stay an open line.
    if (loop && points.size() > 2) points.push_back(points.front());
    if (points.size() < 2) return;
    const size_t n = points.size();

    std::vector<float> along(n, 0);
    for (size_t i = 1; i < n; ++i) along[i] = along[i - 1] + Len(Sub(points[i], points[i - 1]));
    float total = along.back();
    // All points coincide here, and going on would divide by zero.
    if (total <= 0) return;

    std::vector<Vector3> left(n), right(n);
    std::vector<Color> colors(n);
    Vector3 lastSide{0, 1, 0};
    for (size_t i = 0; i < n; ++i) {
        // The tangent spans both neighbours. On a closed loop the two ends skip the repeated point
        // (n - 2 and 1), so both get the same direction and the seam matches.
        Vector3 prev = i > 0 ? points[i - 1] : (loop ? points[n - 2] : points[i]);
        Vector3 next = i + 1 < n ? points[i + 1] : (loop ? points[1] : points[i]);
        Vector3 tangent = Norm(Sub(next, prev));
        // In an orthographic view the eye lies in the same direction from every point, so its
        // position is ignored.
        Vector3 toEye = eye.orthographic ? Scale(eye.forward, -1) : Norm(Sub(eye.position, points[i]));
        Vector3 side = Norm(CrossP(tangent, toEye));
        // A segment pointing straight at the eye has no side; keep the last one.
        if (Len(side) == 0) side = lastSide;
        lastSide = side;
        float t = along[i] / total;
        Vector3 half = Scale(side, width(t) * 0.5f);
        left[i] = Add(points[i], half);
        right[i] = Sub(points[i], half);
        colors[i] = color(t);
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        float t0 = along[i] / total, t1 = along[i + 1] / total;
        const Vector3 p[4] = {right[i], left[i], left[i + 1], right[i + 1]};
        const Vector2 uv[4] = {{t0, 0}, {t0, 1}, {t1, 1}, {t1, 0}};
        const Color c[4] = {colors[i], colors[i], colors[i + 1], colors[i + 1]};
        out.AddQuad(p, uv, c, texture);
    }
}
