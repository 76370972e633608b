#pragma once
// A capsule along one local axis (`direction` 0 = X, 1 = Y, 2 = Z): `height` end to end, including the
// two half-spheres of `radius`. The radius scales with the larger of the two other axes.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/physics/Collider.h"

class CapsuleCollider : public Collider {
    GLOBE_COMPONENT(CapsuleCollider)
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    // The world segment between the centres of the two end spheres, and the world radius.
    void WorldSegment(Vector3& p0, Vector3& p1, float& r) const;

    Bounds bounds() const override;
    Vector3 ClosestPoint(Vector3 position) const override;
    bool Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};
