#pragma once
// Rays are tested against the mesh's triangles in world space (front faces only, as the engine's
// queries do). Without `sharedMesh` the object's MeshFilter mesh is used. `convex` is kept for
// documents and app code; the test is the same for both.
#include <memory>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/physics/Collider.h"
#include "platform/core/render/Mesh.h"

class MeshCollider : public Collider {
    GLOBE_COMPONENT(MeshCollider)
public:
    std::shared_ptr<Mesh> sharedMesh;
    bool convex = false;

    // sharedMesh, else the MeshFilter's mesh, else null.
    Mesh* ActiveMesh() const;

    Bounds bounds() const override;
    // Nearest point of the mesh's world box (a cheap stand-in used by the trigger tests).
    Vector3 ClosestPoint(Vector3 position) const override;
    bool Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
};
