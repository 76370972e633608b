#pragma once
// A box around `center` with edge lengths `size`, in the object's local space.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/physics/Collider.h"

class BoxCollider : public Collider {
    GLOBE_COMPONENT(BoxCollider)
public:
    Vector3 center;
    Vector3 size = Vector3::one();

    Bounds bounds() const override;
    Vector3 ClosestPoint(Vector3 position) const override;
    bool Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};
