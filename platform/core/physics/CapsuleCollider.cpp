/*
 * Reduces the capsule to a world segment and a radius in WorldSegment, which the bounds,
 * closest-point and ray queries all start from.
 */
#include "platform/core/physics/CapsuleCollider.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/physics/Geometry.h"

GLOBE_REGISTER(CapsuleCollider, [](auto& t) {
    t.template Field<bool>("isTrigger", &Collider::isTrigger);
    t.Field("center", &CapsuleCollider::center);
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
});

void CapsuleCollider::WorldSegment(Vector3& p0, Vector3& p1, float& r) const {
    // A direction outside 0 to 2 falls back to Y, which also keeps the index into s valid.
    int axis = direction < 0 || direction > 2 ? 1 : direction;
    Vector3 s = transform()->lossyScale();
    float along = std::fabs(s[axis]);
    float across = 0;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::fmax(across, std::fabs(s[i]));
    r = std::fabs(radius) * across;
    // The default height 2 and radius 0.5 give half = 1 - 0.5 = 0.5. At scale (2, 1, 1) the radius
    // grows to 1 and half drops to 0, leaving a sphere.
    float half = std::fmax(0.0f, std::fabs(height) * along * 0.5f - r);
    Vector3 dir;
    dir[axis] = 1;
    Vector3 c = transform()->TransformPoint(center);
    // TransformDirection adds no scale, which half already contains.
    Vector3 a = transform()->TransformDirection(dir) * half;
    p0 = c - a;
    p1 = c + a;
}

Bounds CapsuleCollider::bounds() const {
    Vector3 p0, p1;
    float r;
    WorldSegment(p0, p1, r);
    Bounds b;
    b.SetMinMax(Vector3::Min(p0, p1) - Vector3::one() * r, Vector3::Max(p0, p1) + Vector3::one() * r);
    return b;
}

Vector3 CapsuleCollider::ClosestPoint(Vector3 position) const {
    Vector3 p0, p1;
    float r;
    WorldSegment(p0, p1, r);
    Vector3 axisPoint = Geometry::ClosestPointOnSegment(position, p0, p1);
    Vector3 d = position - axisPoint;
    // A point inside is its own closest point; one outside is pulled back to the surface along d.
    return d.sqrMagnitude() <= r * r ? position : axisPoint + d.normalized() * r;
}

bool CapsuleCollider::Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Vector3 p0, p1;
    float r, t;
    Vector3 n;
    WorldSegment(p0, p1, r);
    if (!Geometry::RayCapsule(ray, p0, p1, r, t, n) || t > maxDistance) return false;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = n;
    return true;
}
