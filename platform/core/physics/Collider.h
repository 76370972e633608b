#pragma once
// Base of the shapes that rays and trigger volumes test against. A collider takes its object's
// position, rotation and scale into account. Only enabled colliders on active objects take part:
// they join the engine's physics world in OnEnable and leave it in OnDisable, so a subclass that
// overrides those must call the base.
#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/core/Ray.h"
#include "platform/core/physics/RaycastHit.h"

class Collider : public Component {
public:
    bool isTrigger = false;

    // The world-space axis-aligned box around the shape.
    virtual Bounds bounds() const = 0;
    // The point of the shape nearest to `position` (the position itself when inside).
    virtual Vector3 ClosestPoint(Vector3 position) const = 0;

    // Casts against this collider alone, ignoring layers; false when it is disabled or inactive.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
        return Raycast(ray, hit, maxDistance);
    }

    // The shape test itself, without the enabled check; fills point, normal and distance.
    virtual bool Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const = 0;

    void OnEnable() override;
    void OnDisable() override;
};
