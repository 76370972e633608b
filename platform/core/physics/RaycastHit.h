#pragma once
// What a ray struck: where, the surface normal there, how far along the ray, and which collider.
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

class Collider;
class GameObject;
class Transform;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    // Mesh colliders only: the struck triangle and the texture coordinate there (-1 / zero otherwise).
    int triangleIndex = -1;
    Vector2 textureCoord;

    Collider* collider() const;
    Transform* transform() const;
    GameObject* gameObject() const;

    Ref<Collider> m_collider;
};
