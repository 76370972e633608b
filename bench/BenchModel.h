/*
 * Builds a textured mesh in memory: FiftyThousandTriangleGlb lays out a grid of torus vertices,
 * joins neighbours into triangles, and has BenchPicturePng draw and encode the picture for its
 * single material. Both work from fixed formulas without random input, so repeated runs measure
 * the same model.
 */
#pragma once
// The benchmarks' model: 50,000 triangles with a 1024 x 1024 base-colour picture, as a .glb. A
// torus of 250 x 100 quads with a ripple, so it has real shading and depth, and a picture with
// detail so that the PNG is not trivially small.
#include <cmath>
#include <string>
#include <vector>

#include "platform/model/GlbWriter.h"
#include "tools/globe-content/model/PictureFile.h"

inline std::string BenchPicturePng(int size) {
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            unsigned char* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            float v = std::sin(x * 0.05f) * std::cos(y * 0.031f) + 0.5f * std::sin((x + 2 * y) * 0.013f);
            p[0] = static_cast<unsigned char>(128 + 100 * v);
            p[1] = static_cast<unsigned char>(((x ^ y) & 63) * 3);
            p[2] = static_cast<unsigned char>(200 - 60 * v);
            p[3] = 255;
        }
    return PictureFile::EncodePng(rgba.data(), size, size);
}

inline std::string FiftyThousandTriangleGlb() {
    constexpr int kAround = 250, kTube = 100;
    GlbPrimitive p;
    // Both loops include their end value, so the vertices on the seams exist twice, once with uv 0
    // and once with uv 1. That makes 251 x 101 = 25,351 vertices.
    for (int i = 0; i <= kAround; ++i)
        for (int j = 0; j <= kTube; ++j) {
            float u = 6.2831853f * i / kAround, v = 6.2831853f * j / kTube;
            float r = 0.25f + 0.02f * std::sin(9 * u) * std::cos(5 * v);
            Vector3 centre(std::cos(u) * 0.6f, 0, std::sin(u) * 0.6f);
            Vector3 normal(std::cos(u) * std::cos(v), std::sin(v), std::sin(u) * std::cos(v));
            p.positions.push_back(centre + normal * r);
            p.normals.push_back(normal);
            p.uv.push_back({static_cast<float>(i) / kAround, static_cast<float>(j) / kTube});
        }
    for (int i = 0; i < kAround; ++i)
        for (int j = 0; j < kTube; ++j) {
            // One step in i skips a whole ring of 101 vertices: for i = 1 and j = 0, a is 101 and
            // b is 202. Two triangles per cell give 250 x 100 x 2 = 50,000.
            uint32_t a = static_cast<uint32_t>(i * (kTube + 1) + j), b = a + kTube + 1;
            p.indices.insert(p.indices.end(), {a, a + 1, b, b, a + 1, b + 1});
        }
    p.material = 0;
    GlbWriter glb;
    glb.materials = {{"ripple", {1, 1, 1, 1}, BenchPicturePng(1024)}};
    glb.meshes = {{p}};
    glb.nodes = {{"Torus", {}, Quaternion::identity(), Vector3::one(), 0, {}}};
    glb.roots = {0};
    return glb.Write();
}
