/*
 * Wraps the shape's Intersect in a ray query for active colliders and keeps the PhysicsWorld list
 * in step with enabling and disabling.
 */
#include "platform/core/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/physics/PhysicsWorld.h"

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (!isActiveAndEnabled()) return false;
    // A local hit leaves the caller's value unchanged on a miss.
    RaycastHit h;
    if (!Intersect(ray, maxDistance, h)) return false;
    h.m_collider = Ref<Collider>(const_cast<Collider*>(this));
    hit = h;
    return true;
}

void Collider::OnEnable() {
    Engine::Current().Service<PhysicsWorld>().Add(this);
}

void Collider::OnDisable() {
    if (auto* world = Engine::Current().FindService<PhysicsWorld>()) world->Remove(this);
}
