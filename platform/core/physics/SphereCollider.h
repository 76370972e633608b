#pragma once
// A sphere around `center` (local space). Under non-uniform scale it stays a sphere, with the radius
// scaled by the largest axis.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/physics/Collider.h"

class SphereCollider : public Collider {
    GLOBE_COMPONENT(SphereCollider)
public:
    Vector3 center;
    float radius = 0.5f;

    Vector3 worldCenter() const;
    float worldRadius() const;

    Bounds bounds() const override;
    Vector3 ClosestPoint(Vector3 position) const override;
    bool Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};
