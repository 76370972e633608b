/*
 * Checks the mesh code by geometry rather than by fixed vertex lists: each built-in shape is
 * measured and the winding of every triangle is compared with the direction it should face. Small
 * hand-made meshes then cover normals, bounds and submesh edits, with values that can be worked
 * out on paper.
 */
#include "platform/core/render/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

namespace {

std::string Str(Vector3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

::testing::AssertionResult Near(Vector3 a, Vector3 b, float eps = 1e-4f) {
    // Written as "within eps" so that a NaN component fails the comparison and is reported.
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Str(a) << " is not " << Str(b);
}

struct PrimitiveCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    Vector3 size;
    // The way every face must point: outwards from the centre, or one fixed direction.
    bool closed;
    Vector3 facing;
};

// The segment counts are multiples of 4, so the rings have vertices exactly on the X and Z axes
// and the box reaches the full diameter. Sixteen segments also give the sphere 8 rows, an even
// number, which puts one ring on the equator.
const PrimitiveCase kPrimitives[] = {
    {"Cube", [] { return Mesh::CreateCube(); }, {1, 1, 1}, true, {}},
    {"Sphere", [] { return Mesh::CreateSphere(16); }, {1, 1, 1}, true, {}},
    {"Cylinder", [] { return Mesh::CreateCylinder(12); }, {1, 2, 1}, true, {}},
    {"Quad", [] { return Mesh::CreateQuad(); }, {1, 1, 0}, false, {0, 0, -1}},
    {"Plane", [] { return Mesh::CreatePlane(); }, {10, 0, 10}, false, {0, 1, 0}},
};

}  // namespace

TEST(MeshTest, PrimitivesHaveTheirSizeAndFaceOutwards) {
    for (const auto& c : kPrimitives) {
        SCOPED_TRACE(c.name);
        auto mesh = c.make();
        EXPECT_EQ(mesh->name, c.name);
        EXPECT_TRUE(Near(mesh->bounds.size, c.size, 1e-3f));
        EXPECT_TRUE(Near(mesh->bounds.center, {0, 0, 0}));
        ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
        ASSERT_EQ(mesh->uv.size(), mesh->vertices.size());
        ASSERT_GT(mesh->triangles.size(), 0u);
        // An ASSERT, not an EXPECT, because the loop below reads three indices at a time.
        ASSERT_EQ(mesh->triangles.size() % 3, 0u);
        for (size_t i = 0; i < mesh->triangles.size(); i += 3) {
            int ia = mesh->triangles[i], ib = mesh->triangles[i + 1], ic = mesh->triangles[i + 2];
            ASSERT_LT(std::max({ia, ib, ic}), mesh->vertexCount());
            Vector3 a = mesh->vertices[ia], b = mesh->vertices[ib], cc = mesh->vertices[ic];
            Vector3 face = Vector3::Cross(b - a, cc - a);
            ASSERT_GT(face.sqrMagnitude(), 0) << "triangle " << i / 3 << " has no area";
            // The closed shapes are convex and centred on the origin, so the middle of a triangle,
            // taken as a vector, points outwards.
            Vector3 out = c.closed ? (a + b + cc) / 3.0f : c.facing;
            EXPECT_GT(Vector3::Dot(face, out), 0) << "triangle " << i / 3 << " faces inwards";
            // The stored normals agree with the winding.
            EXPECT_GT(Vector3::Dot(face, mesh->normals[ia]), 0) << "triangle " << i / 3;
        }
    }
}

TEST(MeshTest, PrimitiveByNameAndUnknownNames) {
    for (const char* name : {"Cube", "Sphere", "Quad", "Plane", "Cylinder"}) {
        auto mesh = Mesh::CreatePrimitive(name);
        ASSERT_NE(mesh, nullptr) << name;
        EXPECT_EQ(mesh->name, name);
    }
    // Lookup is case-sensitive.
    EXPECT_EQ(Mesh::CreatePrimitive("cube"), nullptr);
    EXPECT_EQ(Mesh::CreatePrimitive("Capsule"), nullptr);
}

TEST(MeshTest, RecalculateNormalsAndBoundsFromEditedArrays) {
    Mesh mesh;
    // Two triangles folded along the X axis: the shared edge gets the mean of both faces.
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    // The first triangle gives Cross(Z, X) = +Y and the second Cross(X, Y) = +Z. Vertices 2 and 3
    // belong to one face each, while 0 and 1 are on both and sum to (0, 1, 1) before normalizing.
    mesh.triangles = {0, 2, 1, 0, 1, 3};
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    ASSERT_EQ(mesh.normals.size(), 4u);
    EXPECT_TRUE(Near(mesh.normals[2], {0, 1, 0}));
    EXPECT_TRUE(Near(mesh.normals[3], {0, 0, 1}));
    EXPECT_TRUE(Near(mesh.normals[0], Vector3{0, 1, 1}.normalized()));
    EXPECT_TRUE(Near(mesh.bounds.min(), {0, 0, 0}));
    EXPECT_TRUE(Near(mesh.bounds.max(), {1, 1, 1}));
    // Bad indices are skipped rather than read out of range.
    mesh.triangles.insert(mesh.triangles.end(), {0, 1, 99});
    // Index 99 is past the four vertices, so the whole triangle is skipped, including its valid
    // corners 0 and 1.
    mesh.RecalculateNormals();
    EXPECT_TRUE(Near(mesh.normals[2], {0, 1, 0}));
}

TEST(MeshTest, SubmeshesAreRangesOfTheTriangleList) {
    auto mesh = Mesh::CreateQuad();  // one submesh: 0 2 3, 0 3 1
    std::vector<int> quad = mesh->triangles;
    mesh->set_subMeshCount(2);
    EXPECT_EQ(mesh->subMeshCount(), 2);
    EXPECT_EQ(mesh->GetTriangles(1), std::vector<int>{});
    // The list is now the quad's six indices followed by 3 2 0, with the second submesh starting
    // at 6.
    mesh->SetTriangles({3, 2, 0}, 1);
    mesh->SetTriangles({0, 1, 2}, 0);  // shrinks the first range; the second must move with it
    EXPECT_EQ(mesh->GetTriangles(0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(mesh->GetTriangles(1), (std::vector<int>{3, 2, 0}));
    EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 1, 2, 3, 2, 0}));
    // Growing the first range from 3 back to 6 indices must push the second start from 3 to 6.
    mesh->SetTriangles(quad, 0);
    EXPECT_EQ(mesh->GetTriangles(1), (std::vector<int>{3, 2, 0}));
    // Dropping the second submesh cuts the list at its start, which leaves just the quad.
    mesh->set_subMeshCount(1);
    EXPECT_EQ(mesh->triangles, quad);
}
