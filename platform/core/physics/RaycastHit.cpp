/*
 * Looks the struck collider up through its Ref on each call, and answers null for its object and
 * transform when that gives null.
 */
#include "platform/core/physics/RaycastHit.h"

#include "platform/core/physics/Collider.h"

Collider* RaycastHit::collider() const {
    return m_collider.Get();
}

Transform* RaycastHit::transform() const {
    Collider* c = collider();
    return c ? c->transform() : nullptr;
}

GameObject* RaycastHit::gameObject() const {
    Collider* c = collider();
    return c ? c->gameObject() : nullptr;
}
