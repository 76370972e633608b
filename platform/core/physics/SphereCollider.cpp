/*
 * Turns a local centre and radius into a world-space sphere, recomputed from the transform on each
 * call, and answers bounds, closest-point and ray queries from it.
 */
#include "platform/core/physics/SphereCollider.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/physics/Geometry.h"

GLOBE_REGISTER(SphereCollider, [](auto& t) {
    t.template Field<bool>("isTrigger", &Collider::isTrigger);
    t.Field("center", &SphereCollider::center);
    t.Field("radius", &SphereCollider::radius);
});

Vector3 SphereCollider::worldCenter() const {
    return transform()->TransformPoint(center);
}

float SphereCollider::worldRadius() const {
    Vector3 s = transform()->lossyScale();
    // Absolute values keep the radius positive under mirroring: 0.5 with scale (1, -3, 2) gives
    // 1.5.
    return std::fabs(radius) * std::fmax(std::fabs(s.x), std::fmax(std::fabs(s.y), std::fabs(s.z)));
}

Bounds SphereCollider::bounds() const {
    return Bounds(worldCenter(), Vector3::one() * (2.0f * worldRadius()));
}

Vector3 SphereCollider::ClosestPoint(Vector3 position) const {
    Vector3 c = worldCenter();
    float r = worldRadius();
    Vector3 d = position - c;
    // A point inside or on the surface comes back unchanged, so a zero offset at the centre is
    // never normalized.
    return d.sqrMagnitude() <= r * r ? position : c + d.normalized() * r;
}

bool SphereCollider::Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    float t;
    Vector3 n;
    // On a miss, hit is left untouched.
    if (!Geometry::RaySphere(ray, worldCenter(), worldRadius(), t, n) || t > maxDistance) return false;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = n;
    return true;
}
