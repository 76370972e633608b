/*
 * Closed-form ray tests and nearest-point helpers on plain values, with no shared state. The ray
 * tests return false for a miss and fill their reference parameters for a hit; after a miss those
 * parameters may be unset or half-written. RayCapsule combines a cylinder test with RaySphere for
 * its ends and uses ClosestPointOnSegment to reject a start inside. RaySphere and RayCapsule rely
 * on a unit-length direction, which their formulas leave out.
 */
#include "platform/core/physics/Geometry.h"

#include <cmath>
#include <utility>

namespace Geometry {

// Weighting the half-sizes by absolute matrix entries reaches the farthest corner on each axis
// without transforming eight corners. Half-sizes (1, 1, 1) turned 45 degrees about z give 0.707 +
// 0.707 = 1.414 in x and y, and 1 in z.
Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
    Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e = local.extents();
    Vector3 out;
    for (int row = 0; row < 3; ++row)
        out[row] =
            std::fabs(m.Get(row, 0)) * e.x + std::fabs(m.Get(row, 1)) * e.y + std::fabs(m.Get(row, 2)) * e.z;
    return Bounds(c, out * 2.0f);
}

// The swapped indices read the inverse as its transpose, which keeps normals perpendicular under
// uneven scale. With scale (2, 1, 1), the direction (1, 1, 0) becomes (0.5, 1, 0) before
// normalising.
Vector3 TransformNormal(const Matrix4x4& inverse, Vector3 n) {
    Vector3 out;
    for (int i = 0; i < 3; ++i)
        out[i] = inverse.Get(0, i) * n.x + inverse.Get(1, i) * n.y + inverse.Get(2, i) * n.z;
    return out.normalized();
}

// Returns the whole determinant, not just its sign; MeshCollider also uses its size to reject
// flattened transforms.
float Determinant3x3(const Matrix4x4& m) {
    Vector3 c0{m.m[0][0], m.m[0][1], m.m[0][2]};
    Vector3 c1{m.m[1][0], m.m[1][1], m.m[1][2]};
    Vector3 c2{m.m[2][0], m.m[2][1], m.m[2][2]};
    return Vector3::Dot(Vector3::Cross(c0, c1), c2);
}

// Slab method: the ray is inside the box between the latest entry and the earliest exit over the
// three axes. From (-5, 0, 0) along +x to a box spanning -1..1, x gives 4 and 6, so t is 4 and the
// normal is (-1, 0, 0).
bool RayBox(Vector3 origin, Vector3 direction, const Bounds& box, float& t, Vector3& normal) {
    Vector3 mn = box.min(), mx = box.max();
    if (box.Contains(origin)) return false;
    float tNear = -INFINITY, tFar = INFINITY;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, and the ray can hit only if it
        // already runs between them.
        if (std::fabs(direction[i]) < 1e-12f) {
            if (origin[i] < mn[i] || origin[i] > mx[i]) return false;
            continue;
        }
        float t1 = (mn[i] - origin[i]) / direction[i];
        float t2 = (mx[i] - origin[i]) / direction[i];
        float s = -1;  // entering through the min face
        // Travelling towards negative, the ray meets the max face first, so the normal flips too.
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tNear) {
            tNear = t1;
            axis = i;
            sign = s;
        }
        tFar = std::fmin(tFar, t2);
        if (tNear > tFar || tFar < 0) return false;
    }
    if (axis < 0 || tNear < 0) return false;
    t = tNear;
    normal = Vector3::zero();
    normal[axis] = sign;
    return true;
}

// Solves t*t + 2*b*t + c = 0 and takes the nearer root. Starting 5 away from a sphere of radius 1
// and aiming at its centre, b = -5, c = 24, h = 1 and t = 4.
bool RaySphere(const Ray& ray, Vector3 center, float radius, float& t, Vector3& normal) {
    if (radius <= 0) return false;
    Vector3 oc = ray.origin - center;
    float c = oc.sqrMagnitude() - radius * radius;
    if (c <= 0) return false;
    float b = Vector3::Dot(oc, ray.direction);
    float h = b * b - c;
    // From outside, a positive b means the ray heads away; a negative h means its line misses.
    if (b > 0 || h < 0) return false;
    t = -b - std::sqrt(h);
    normal = (ray.GetPoint(t) - center).normalized();
    return true;
}

bool RayCapsule(const Ray& ray, Vector3 p0, Vector3 p1, float radius, float& t, Vector3& normal) {
    if (radius <= 0) return false;
    if ((ClosestPointOnSegment(ray.origin, p0, p1) - ray.origin).sqrMagnitude() <= radius * radius)
        return false;
    Vector3 ba = p1 - p0;
    float baba = ba.sqrMagnitude();
    float best = INFINITY;
    if (baba > 1e-12f) {
        // The side: an infinite cylinder clipped to the segment.
        Vector3 oa = ray.origin - p0;
        float bard = Vector3::Dot(ba, ray.direction);
        float baoa = Vector3::Dot(ba, oa);
        float a = baba - bard * bard;
        // Near zero the ray runs along the axis, so only the end spheres can be entered first.
        if (a > 1e-9f) {
            float b = baba * Vector3::Dot(ray.direction, oa) - baoa * bard;
            float c = baba * oa.sqrMagnitude() - baoa * baoa - radius * radius * baba;
            float h = b * b - a * c;
            if (h >= 0) {
                float ts = (-b - std::sqrt(h)) / a;
                float y = baoa + ts * bard;
                // y is the position along the segment scaled by baba, so 0..baba lies between the
                // ends; beyond that the caps decide.
                if (ts >= 0 && y > 0 && y < baba) {
                    best = ts;
                    normal = (oa + ray.direction * ts - ba * (y / baba)).normalized();
                }
            }
        }
    }
    // Whole spheres are tested, yet the halves buried in the cylinder do not win, because the ray
    // meets the side earlier.
    for (Vector3 cap : {p0, p1}) {
        float tc;
        Vector3 nc;
        if (RaySphere(ray, cap, radius, tc, nc) && tc < best) {
            best = tc;
            normal = nc;
        }
    }
    if (!std::isfinite(best)) return false;
    t = best;
    return true;
}

// Solves origin + t * direction = a + u * e1 + v * e2 by Cramer's rule; the weight left for a is 1
// - u - v.
bool RayTriangle(const Ray& ray, Vector3 a, Vector3 b, Vector3 c, float& t, float& u, float& v) {
    Vector3 e1 = b - a, e2 = c - a;
    // Front faces see the ray coming against their normal.
    if (Vector3::Dot(Vector3::Cross(e1, e2), ray.direction) >= 0) return false;
    Vector3 p = Vector3::Cross(ray.direction, e2);
    float det = Vector3::Dot(e1, p);
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    Vector3 s = ray.origin - a;
    u = Vector3::Dot(s, p) * inv;
    if (u < 0 || u > 1) return false;
    Vector3 q = Vector3::Cross(s, e1);
    v = Vector3::Dot(ray.direction, q) * inv;
    if (v < 0 || u + v > 1) return false;
    t = Vector3::Dot(e2, q) * inv;
    return t >= 0;
}

Vector3 ClosestPointOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float len = ab.sqrMagnitude();
    if (len < 1e-12f) return a;
    // Clamping keeps the result on the segment: for a = (0, 0, 0), b = (4, 0, 0) and p = (6, 1,
    // 0), 24 / 16 = 1.5 becomes 1, which gives b.
    float s = Mathf::Clamp01(Vector3::Dot(p - a, ab) / len);
    return a + ab * s;
}

Vector3 ClosestPointOnBounds(Vector3 p, const Bounds& box) {
    return Vector3::Min(Vector3::Max(p, box.min()), box.max());
}

}  // namespace Geometry
