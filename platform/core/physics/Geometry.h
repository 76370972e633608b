#pragma once
// Intersection and bounds helpers shared by the colliders and the renderers. Distances along a ray
// are in world units because ray directions are unit length.
#include "platform/core/Bounds.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Ray.h"

namespace Geometry {

// The world AABB of a local box under an affine matrix.
Bounds TransformBounds(const Matrix4x4& m, const Bounds& local);

// The inverse transpose applied to a normal, renormalised.
Vector3 TransformNormal(const Matrix4x4& inverse, Vector3 normal);

// Sign of the 3x3 part's determinant: negative when the matrix mirrors.
float Determinant3x3(const Matrix4x4& m);

// Ray against an axis-aligned box. `origin`/`direction` may be in any space (the direction need not
// be unit length; t is in multiples of it). A ray that starts inside the box does not hit it.
bool RayBox(Vector3 origin, Vector3 direction, const Bounds& box, float& t, Vector3& normal);

// Ray against a sphere; a ray starting inside does not hit.
bool RaySphere(const Ray& ray, Vector3 center, float radius, float& t, Vector3& normal);

// Ray against the capsule around segment p0-p1; a ray starting inside does not hit.
bool RayCapsule(const Ray& ray, Vector3 p0, Vector3 p1, float radius, float& t, Vector3& normal);

// Ray against a triangle whose front face is clockwise (normal = Cross(b - a, c - a)); back faces
// are not hit. Gives the distance and the barycentric weights of b and c.
bool RayTriangle(const Ray& ray, Vector3 a, Vector3 b, Vector3 c, float& t, float& u, float& v);

Vector3 ClosestPointOnSegment(Vector3 p, Vector3 a, Vector3 b);
Vector3 ClosestPointOnBounds(Vector3 p, const Bounds& box);

}  // namespace Geometry
