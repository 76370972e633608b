/*
 * Answers bounds, closest-point and ray queries by working on an axis-aligned box in local space
 * and mapping the result to the world. The matrix is fetched anew for each query, so a moved
 * object needs no update here.
 */
#include "platform/core/physics/BoxCollider.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/physics/Geometry.h"

GLOBE_REGISTER(BoxCollider, [](auto& t) {
    t.template Field<bool>("isTrigger", &Collider::isTrigger);
    t.Field("center", &BoxCollider::center);
    t.Field("size", &BoxCollider::size);
});

Bounds BoxCollider::bounds() const {
    return Geometry::TransformBounds(transform()->localToWorldMatrix(), {center, size});
}

Vector3 BoxCollider::ClosestPoint(Vector3 position) const {
    Matrix4x4 m = transform()->localToWorldMatrix();
    // A flattened box has no inverse matrix, so its world centre stands in for the closest point.
    if (std::fabs(Geometry::Determinant3x3(m)) < 1e-12f) return m.MultiplyPoint3x4(center);
    Vector3 local = m.inverse().MultiplyPoint3x4(position);
    return m.MultiplyPoint3x4(Geometry::ClosestPointOnBounds(local, {center, size}));
}

// The ray goes into the box's local space, where the box is axis-aligned; the ray parameter stays
// a world distance because the mapping is affine.
bool BoxCollider::Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Matrix4x4 m = transform()->localToWorldMatrix();
    if (std::fabs(Geometry::Determinant3x3(m)) < 1e-12f) return false;  // scaled to nothing
    Matrix4x4 inv = m.inverse();
    float t;
    Vector3 n;
    // The origin is mapped as a point, with translation, and the direction as a vector, without
    // it.
    if (!Geometry::RayBox(inv.MultiplyPoint3x4(ray.origin), inv.MultiplyVector(ray.direction), {center, size},
                          t, n))
        return false;
    if (t > maxDistance) return false;
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    // Under uneven scale a normal does not turn like a direction, so the inverse matrix is passed.
    hit.normal = Geometry::TransformNormal(inv, n);
    return true;
}
