#pragma once
// Triangle mesh data. Front faces are clockwise seen from outside, so a face's outward normal is
// Cross(b - a, c - a). `triangles` is every submesh's indices in order; SetTriangles/GetTriangles
// address single submeshes. After editing the arrays by hand, call RecalculateBounds (and bump
// `version`) so colliders and renderers see the change.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Bounds.h"
#include "platform/core/Color.h"

class Mesh : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Mesh;
    AssetKind Kind() const override { return kKind; }

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<int> triangles;
    Bounds bounds;
    // Bumped by every method that changes the mesh, so a renderer knows to upload again.
    uint64_t version = 0;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int subMeshCount() const { return static_cast<int>(m_submeshStarts.size()); }
    void set_subMeshCount(int count);
    std::vector<int> GetTriangles(int submesh) const;
    void SetTriangles(const std::vector<int>& indices, int submesh);

    void Clear();
    void RecalculateBounds();
    // Smooth normals: each vertex gets the area-weighted mean of its faces' normals.
    void RecalculateNormals();

    // Unit-sized primitives centred on the origin, the shapes documents name: a cube of edge 1, a
    // sphere of radius 0.5 (`segments` around, half as many from pole to pole), a 1 x 1 quad in XY
    // facing -Z, a 10 x 10 plane in XZ facing +Y, and a cylinder of radius 0.5 and height 2 along Y.
    static std::shared_ptr<Mesh> CreateCube();
    static std::shared_ptr<Mesh> CreateSphere(int segments = 24);
    static std::shared_ptr<Mesh> CreateQuad();
    static std::shared_ptr<Mesh> CreatePlane();
    static std::shared_ptr<Mesh> CreateCylinder(int segments = 24);
    // "Cube", "Sphere", "Quad", "Plane", "Cylinder"; null for any other name.
    static std::shared_ptr<Mesh> CreatePrimitive(const std::string& name);

private:
    // Where each submesh starts in `triangles`; submesh i ends where i + 1 starts. One submesh that
    // starts at 0 is the usual case.
    std::vector<size_t> m_submeshStarts{0};
    size_t SubmeshEnd(int submesh) const;
};
