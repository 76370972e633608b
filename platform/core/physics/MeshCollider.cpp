/*
 * Tests rays against a mesh by moving its vertices to world space and keeping the nearest
 * front-facing triangle. Intersect rejects cheaply first, with the mesh's stored box and then with
 * a box around the moved vertices, before it walks the triangles. The sign of the transform's
 * determinant runs through the whole test, because mirroring reverses winding. Trigger tests see
 * just the world box, through bounds and ClosestPoint.
 */
#include "platform/core/physics/MeshCollider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/physics/Geometry.h"
#include "platform/core/render/MeshFilter.h"

GLOBE_REGISTER(MeshCollider, [](auto& t) {
    t.template Field<bool>("isTrigger", &Collider::isTrigger);
    t.Field("sharedMesh", &MeshCollider::sharedMesh);
    t.Field("convex", &MeshCollider::convex);
});

Mesh* MeshCollider::ActiveMesh() const {
    if (sharedMesh) return sharedMesh.get();
    auto* filter = GetComponent<MeshFilter>();
    return filter ? filter->mesh.get() : nullptr;
}

Bounds MeshCollider::bounds() const {
    Mesh* mesh = ActiveMesh();
    // With no mesh the box shrinks to a point at the object's position.
    if (!mesh) return Bounds(transform()->position(), Vector3::zero());
    return Geometry::TransformBounds(transform()->localToWorldMatrix(), mesh->bounds);
}

Vector3 MeshCollider::ClosestPoint(Vector3 position) const {
    // A point inside the box but outside the surface comes back unchanged, so it counts as
    // touching.
    return Geometry::ClosestPointOnBounds(position, bounds());
}

bool MeshCollider::Intersect(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    Mesh* mesh = ActiveMesh();
    if (!mesh || mesh->vertices.empty()) return false;
    Matrix4x4 m = transform()->localToWorldMatrix();
    float det = Geometry::Determinant3x3(m);
    // A transform that flattens the mesh to zero volume cannot be hit.
    if (std::fabs(det) < 1e-12f) return false;
    // The mesh's own box rules most rays out before any vertex is moved; a mesh whose box was never
    // computed (zero size) is always tested in full.
    float tBox;
    Vector3 nBox;
    // The Contains check is needed because RayBox reports no hit for a ray that starts inside.
    if (mesh->bounds.size != Vector3::zero()) {
        Bounds meshBox = Geometry::TransformBounds(m, mesh->bounds);
        if (!meshBox.Contains(ray.origin) &&
            (!Geometry::RayBox(ray.origin, ray.direction, meshBox, tBox, nBox) || tBox > maxDistance))
            return false;
    }
    std::vector<Vector3> world(mesh->vertices.size());
    // Starting from the first vertex keeps the world origin out of the box.
    Bounds box(m.MultiplyPoint3x4(mesh->vertices[0]), Vector3::zero());
    for (size_t i = 0; i < world.size(); ++i) {
        world[i] = m.MultiplyPoint3x4(mesh->vertices[i]);
        box.Encapsulate(world[i]);
    }
    // Early out on the world box; a ray starting inside it still has to test the triangles.
    if (!box.Contains(ray.origin) &&
        (!Geometry::RayBox(ray.origin, ray.direction, box, tBox, nBox) || tBox > maxDistance))
        return false;
    const auto& tris = mesh->triangles;
    const int count = static_cast<int>(world.size());
    // Starting at maxDistance makes one comparison enforce both the range and the nearest hit; on
    // a tie the later triangle wins.
    float best = maxDistance;
    int bestTri = -1;
    float bestU = 0, bestV = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        int ia = tris[i], ib = tris[i + 1], ic = tris[i + 2];
        // Triangles with an index outside the vertex list are skipped.
        if (ia < 0 || ib < 0 || ic < 0 || ia >= count || ib >= count || ic >= count) continue;
        // A mirroring transform flips the winding, so swap to keep the outside the front.
        Vector3 a = world[ia], b = det < 0 ? world[ic] : world[ib], c = det < 0 ? world[ib] : world[ic];
        float t, u, v;
        if (Geometry::RayTriangle(ray, a, b, c, t, u, v) && t <= best) {
            best = t;
            bestTri = static_cast<int>(i / 3);
            // After a mirrored swap u belongs to the third stored vertex, so the weights are
            // exchanged back to match ib and ic.
            bestU = det < 0 ? v : u;
            bestV = det < 0 ? u : v;
        }
    }
    if (bestTri < 0) return false;
    int ia = tris[bestTri * 3], ib = tris[bestTri * 3 + 1], ic = tris[bestTri * 3 + 2];
    hit.distance = best;
    hit.point = ray.GetPoint(best);
    // This uses the stored vertex order, not the swapped one, so a mirrored mesh needs the sign
    // flipped to point outwards.
    hit.normal =
        Vector3::Cross(world[ib] - world[ia], world[ic] - world[ia]).normalized() * (det < 0 ? -1.0f : 1.0f);
    hit.triangleIndex = bestTri;
    // Blends the corner coordinates by weight: u = 0.25 and v = 0.25 leave 0.5 for the first
    // corner. Without one uv per vertex, textureCoord is left alone.
    if (mesh->uv.size() == mesh->vertices.size())
        hit.textureCoord = mesh->uv[ia] * (1 - bestU - bestV) + mesh->uv[ib] * bestU + mesh->uv[ic] * bestV;
    return true;
}
