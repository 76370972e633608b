/*
 * Edits an indexed triangle list that is cut into submeshes, derives its box and normals, and
 * builds the ready-made shapes. A submesh is just a start offset into one shared list, so changing
 * the length of one range has to move the start of those after it. The shapes come from parametric
 * grids: AddGrid appends vertices and indices, AddFace bends it into a flat rectangle, and Finish
 * sets the name and box once the vertices are in place.
 */
#include "platform/core/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Debug.h"

// A count below 1 is raised to 1, so the mesh keeps at least one submesh. Asking for the current
// count changes nothing and leaves `version` alone.
void Mesh::set_subMeshCount(int count) {
    count = std::max(count, 1);
    if (count == subMeshCount()) return;
    if (count < subMeshCount()) {
        // The first dropped submesh starts where the kept ones end, so cutting there removes the
        // indices of all dropped submeshes. This must come before the starts are shortened,
        // because it reads one of them.
        triangles.resize(m_submeshStarts[count]);
        m_submeshStarts.resize(count);
    } else {
        // New submeshes start at the end of the list and are therefore empty until SetTriangles
        // fills them.
        m_submeshStarts.resize(count, triangles.size());
    }
    ++version;
}

size_t Mesh::SubmeshEnd(int submesh) const {
    size_t end = submesh + 1 < subMeshCount() ? m_submeshStarts[submesh + 1] : triangles.size();
    // `triangles` is public and may have been shortened by hand, so a stored start can lie past
    // its end; the clamp keeps the range inside the list.
    return std::min(end, triangles.size());
}

std::vector<int> Mesh::GetTriangles(int submesh) const {
    if (submesh < 0 || submesh >= subMeshCount()) {
        Debug::LogError("[Mesh] no submesh " + std::to_string(submesh) + " in '" + name + "'");
        return {};
    }
    size_t start = std::min(m_submeshStarts[submesh], triangles.size());
    return std::vector<int>(triangles.begin() + start, triangles.begin() + SubmeshEnd(submesh));
}

// Swaps one submesh's range for `indices`, which may be longer, shorter or empty. A bad submesh
// index is logged and leaves the mesh as it was.
void Mesh::SetTriangles(const std::vector<int>& indices, int submesh) {
    if (submesh < 0 || submesh >= subMeshCount()) {
        Debug::LogError("[Mesh] no submesh " + std::to_string(submesh) + " in '" + name + "'");
        return;
    }
    size_t start = std::min(m_submeshStarts[submesh], triangles.size());
    size_t end = SubmeshEnd(submesh);
    triangles.erase(triangles.begin() + start, triangles.begin() + end);
    triangles.insert(triangles.begin() + start, indices.begin(), indices.end());
    // Signed, because a range can shrink: replacing 6 indices with 3 gives -3, and a following
    // submesh that started at 6 then starts at 3.
    long delta = static_cast<long>(indices.size()) - static_cast<long>(end - start);
    for (int i = submesh + 1; i < subMeshCount(); ++i)
        m_submeshStarts[i] = static_cast<size_t>(m_submeshStarts[i] + delta);
    RecalculateBounds();
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    m_submeshStarts.assign(1, 0);
    bounds = Bounds();
    ++version;
}

void Mesh::RecalculateBounds() {
    // Raised before the early return, so emptying the vertices also counts as a change.
    ++version;
    if (vertices.empty()) {
        bounds = Bounds();
        return;
    }
    // Seeded from a real vertex rather than zero, or the box of a mesh away from the origin would
    // stretch to include the origin.
    Vector3 mn = vertices[0], mx = vertices[0];
    for (const auto& v : vertices) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    bounds.SetMinMax(mn, mx);
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::zero());
    const size_t n = vertices.size();
    // An incomplete triangle at the end of the list is ignored.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        size_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // A negative index turns into a huge size_t, so this one comparison rejects both negative
        // and too large indices.
        if (a >= n || b >= n || c >= n) continue;
        // The cross product's length is twice the triangle's area, so adding it unnormalized is
        // what weights large faces more. Vertices that share a position but not an index are not
        // merged, which keeps hard edges hard.
        Vector3 face = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (auto& v : normals) v = v.normalized();
    ++version;
}

namespace {
struct GridVertex {
    Vector3 position;
    Vector3 normal;
};

// A grid of (cols + 1) x (rows + 1) vertices over u, v in [0, 1]. The surface must satisfy
// Cross(dP/du, dP/dv) = -normal, which makes (bl, tl, tr) and (bl, tr, br) clockwise from outside.
void AddGrid(Mesh& mesh, int cols, int rows, const std::function<GridVertex(float u, float v)>& at) {
    // Indices are offset by the vertices already present, so several grids can be appended to one
    // mesh. `cols` and `rows` must be at least 1, as u and v are divided by them.
    int base = mesh.vertexCount();
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            float u = static_cast<float>(c) / cols, v = static_cast<float>(r) / rows;
            GridVertex g = at(u, v);
            mesh.vertices.push_back(g.position);
            mesh.normals.push_back(g.normal);
            mesh.uv.push_back({u, v});
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Vertices lie row by row, cols + 1 to a row. A 1 x 1 grid with base 0 has bl 0, br 1,
            // tl 2 and tr 3, giving triangles 0 2 3 and 0 3 1.
            int bl = base + r * (cols + 1) + c, br = bl + 1, tl = bl + cols + 1, tr = tl + 1;
            mesh.triangles.insert(mesh.triangles.end(), {bl, tl, tr, bl, tr, br});
        }
}

// One flat face: `right` and `up` as seen by a viewer outside, looking at it.
void AddFace(Mesh& mesh, Vector3 center, Vector3 right, Vector3 up, int cols = 1, int rows = 1) {
    // The sign follows from AddGrid's rule, since `right` is dP/du and `up` is dP/dv. Their
    // lengths are the full width and height of the face.
    Vector3 normal = -Vector3::Cross(right, up).normalized();
    AddGrid(mesh, cols, rows, [&](float u, float v) {
        return GridVertex{center + right * (u - 0.5f) + up * (v - 0.5f), normal};
    });
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> mesh, const char* name) {
    mesh->name = name;
    mesh->RecalculateBounds();
    return mesh;
}
}  // namespace

// Each face gets its own four vertices, 24 in all, because a corner needs a different normal for
// each of the three faces that meet there.
std::shared_ptr<Mesh> Mesh::CreateCube() {
    auto mesh = std::make_shared<Mesh>();
    const Vector3 x = Vector3::right(), y = Vector3::up(), z = Vector3::forward();
    AddFace(*mesh, -z * 0.5f, x, y);   // front, facing -Z
    AddFace(*mesh, z * 0.5f, -x, y);   // back
    AddFace(*mesh, x * 0.5f, z, y);    // right
    AddFace(*mesh, -x * 0.5f, -z, y);  // left
    AddFace(*mesh, y * 0.5f, x, z);    // top
    AddFace(*mesh, -y * 0.5f, x, -z);  // bottom
    return Finish(mesh, "Cube");
}

std::shared_ptr<Mesh> Mesh::CreateSphere(int segments) {
    auto mesh = std::make_shared<Mesh>();
    int around = std::max(segments, 3);
    // With 24 segments this gives 12 rows and 25 x 13 vertices. The extra column repeats the first
    // one's positions so that u can reach 1 at the seam.
    int rows = std::max(around / 2, 2);
    AddGrid(*mesh, around, rows, [](float u, float v) {
        float lon = u * 2.0f * Mathf::PI, lat = (v - 0.5f) * Mathf::PI;
        Vector3 n{-std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
        return GridVertex{n * 0.5f, n};
    });
    // The pole rows collapse to points; their triangles have no area and are dropped.
    std::vector<int> kept;
    for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
        Vector3 a = mesh->vertices[mesh->triangles[i]], b = mesh->vertices[mesh->triangles[i + 1]],
                c = mesh->vertices[mesh->triangles[i + 2]];
        // Compared with a small threshold instead of zero because the cosine at the poles is tiny
        // in floating point, not exactly 0.
        if (Vector3::Cross(b - a, c - a).sqrMagnitude() > 1e-12f)
            kept.insert(kept.end(), mesh->triangles.begin() + i, mesh->triangles.begin() + i + 3);
    }
    mesh->triangles = std::move(kept);
    return Finish(mesh, "Sphere");
}

std::shared_ptr<Mesh> Mesh::CreateQuad() {
    auto mesh = std::make_shared<Mesh>();
    AddFace(*mesh, Vector3::zero(), Vector3::right(), Vector3::up());
    return Finish(mesh, "Quad");
}

std::shared_ptr<Mesh> Mesh::CreatePlane() {
    auto mesh = std::make_shared<Mesh>();
    AddFace(*mesh, Vector3::zero(), Vector3::right() * 10.0f, Vector3::forward() * 10.0f, 10, 10);
    return Finish(mesh, "Plane");
}

std::shared_ptr<Mesh> Mesh::CreateCylinder(int segments) {
    auto mesh = std::make_shared<Mesh>();
    int around = std::max(segments, 3);
    AddGrid(*mesh, around, 1, [](float u, float v) {
        float lon = u * 2.0f * Mathf::PI;
        Vector3 n{-std::sin(lon), 0, std::cos(lon)};
        return GridVertex{Vector3{n.x * 0.5f, v * 2.0f - 1.0f, n.z * 0.5f}, n};
    });
    // The caps have their own rim vertices, since their normals point along Y while those of the
    // side point outwards.
    for (float capY : {1.0f, -1.0f}) {
        int center = mesh->vertexCount();
        mesh->vertices.push_back({0, capY, 0});
        mesh->normals.push_back({0, capY, 0});
        mesh->uv.push_back({0.5f, 0.5f});
        for (int i = 0; i <= around; ++i) {
            float lon = static_cast<float>(i) / around * 2.0f * Mathf::PI;
            float sx = -std::sin(lon), cz = std::cos(lon);
            mesh->vertices.push_back({sx * 0.5f, capY, cz * 0.5f});
            mesh->normals.push_back({0, capY, 0});
            mesh->uv.push_back({0.5f + sx * 0.5f, 0.5f + cz * 0.5f});
        }
        for (int i = 0; i < around; ++i) {
            // The ring holds around + 1 points, the last on top of the first, so a + 1 is valid
            // for the last slice without wrapping.
            int a = center + 1 + i, b = a + 1;
            // The ring runs so that its front faces down; the top cap takes it backwards.
            if (capY > 0)
                mesh->triangles.insert(mesh->triangles.end(), {center, b, a});
            else
                mesh->triangles.insert(mesh->triangles.end(), {center, a, b});
        }
    }
    return Finish(mesh, "Cylinder");
}

// Names match exactly, including case. Every call builds a new mesh, so editing one result leaves
// the others alone.
std::shared_ptr<Mesh> Mesh::CreatePrimitive(const std::string& primitive) {
    if (primitive == "Cube") return CreateCube();
    if (primitive == "Sphere") return CreateSphere();
    if (primitive == "Quad") return CreateQuad();
    if (primitive == "Plane") return CreatePlane();
    if (primitive == "Cylinder") return CreateCylinder();
    return nullptr;
}
