/*
 * Reduces a mesh by snapping its vertices to a grid and merging those that share a cell. Decimate
 * runs a binary search over the grid's resolution and calls Cluster for each candidate, keeping
 * the finest attempt within the budget. Cluster measures one box over all primitives, so they
 * share a grid, but merges vertices within each primitive separately, which keeps materials apart.
 * It sums the vertices per cell, places the means, then rewrites the triangles against the new
 * indices.
 */
#include "tools/globe-content/model/VertexClustering.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>

namespace {

size_t Triangles(const std::vector<GlbPrimitive>& primitives) {
    size_t total = 0;
    for (const GlbPrimitive& p : primitives) total += p.indices.size() / 3;
    return total;
}

// Starts inverted, so the first vertex sets both corners. With no vertices it stays inverted and
// its size is negative.
struct Box {
    Vector3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                std::numeric_limits<float>::max()};
    Vector3 max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                std::numeric_limits<float>::lowest()};
};

Box BoxOf(const std::vector<GlbPrimitive>& primitives) {
    Box b;
    for (const GlbPrimitive& p : primitives)
        for (const Vector3& v : p.positions) {
            b.min = {std::min(b.min.x, v.x), std::min(b.min.y, v.y), std::min(b.min.z, v.z)};
            b.max = {std::max(b.max.x, v.x), std::max(b.max.y, v.y), std::max(b.max.z, v.z)};
        }
    return b;
}

// The sums a cluster's merged vertex is the mean of.
struct Cluster {
    Vector3 position, normal;
    Vector2 uv;
    int count = 0;
    uint32_t index = 0;
};

}  // namespace

std::vector<GlbPrimitive> VertexClustering::Cluster(const std::vector<GlbPrimitive>& primitives, int cells) {
    const Box box = BoxOf(primitives);
    const Vector3 size = box.max - box.min;
    // The tiny floor keeps the cell size above zero when all vertices coincide or there are none.
    const float longest = std::max({size.x, size.y, size.z, 1e-12f});
    const float cell = longest / static_cast<float>(std::max(cells, 1));
    auto coordinate = [&](float v, float from) {
        // The upper limit is 2^21 - 1, so a coordinate fits the 21 bits it gets in the key.
        return static_cast<uint64_t>(std::clamp(std::floor((v - from) / cell), 0.0f, 2097151.0f));
    };
    std::vector<GlbPrimitive> out;
    for (const GlbPrimitive& src : primitives) {
        std::unordered_map<uint64_t, ::Cluster> clusters;
        std::vector<uint64_t> keyOf(src.positions.size());
        for (size_t i = 0; i < src.positions.size(); ++i) {
            const Vector3& v = src.positions[i];
            // Three 21-bit fields side by side: cell (1, 2, 3) becomes 1 << 42 | 2 << 21 | 3, so
            // different cells cannot share a key.
            uint64_t key = coordinate(v.x, box.min.x) << 42 | coordinate(v.y, box.min.y) << 21 |
                           coordinate(v.z, box.min.z);
            keyOf[i] = key;
            ::Cluster& c = clusters[key];
            c.position = c.position + v;
            if (i < src.normals.size()) c.normal = c.normal + src.normals[i];
            if (i < src.uv.size()) c.uv = c.uv + src.uv[i];
            ++c.count;
        }
        GlbPrimitive p;
        p.material = src.material;
        // Vertices in the order their clusters are first met, so the result does not depend on
        // the hash table's order.
        for (size_t i = 0; i < src.positions.size(); ++i) {
            ::Cluster& c = clusters[keyOf[i]];
            // A count of -1 marks a cluster whose vertex is already placed; without it, each
            // further member would add the vertex again and change its index.
            if (c.count < 0) continue;
            const float n = static_cast<float>(c.count);
            c.index = static_cast<uint32_t>(p.positions.size());
            p.positions.push_back(c.position / n);
            if (!src.normals.empty()) p.normals.push_back(c.normal.normalized());
            if (!src.uv.empty()) p.uv.push_back(c.uv / n);
            c.count = -1;  // placed
        }
        std::set<std::array<uint32_t, 3>> kept;
        // One or two leftover indices at the end are ignored.
        for (size_t t = 0; t + 2 < src.indices.size(); t += 3) {
            uint32_t a = clusters[keyOf[src.indices[t]]].index, b = clusters[keyOf[src.indices[t + 1]]].index,
                     c = clusters[keyOf[src.indices[t + 2]]].index;
            if (a == b || b == c || a == c) continue;
            // The same triangle twice (from both sides of a thin part) is kept once per winding.
            std::array<uint32_t, 3> canonical{a, b, c};
            // Rotating the smallest index to the front keeps the winding: (5, 2, 7) becomes (2, 7,
            // 5), while its reverse (7, 2, 5) becomes (2, 5, 7) and counts as another triangle.
            std::rotate(canonical.begin(), std::min_element(canonical.begin(), canonical.end()),
                        canonical.end());
            if (!kept.insert(canonical).second) continue;
            p.indices.insert(p.indices.end(), {a, b, c});
        }
        if (!p.indices.empty()) out.push_back(std::move(p));
    }
    return out;
}

size_t VertexClustering::Decimate(std::vector<GlbPrimitive>& primitives, size_t maxTriangles) {
    const size_t before = Triangles(primitives);
    if (before <= maxTriangles) return before;
    // The finest grid that fits: the triangle count grows with the grid, near enough to search.
    int low = 1, high = 4096;
    std::vector<GlbPrimitive> best = Cluster(primitives, low);
    while (low < high) {
        // Rounds up so that the search ends: with low 1 and high 2, rounding down would try 1
        // again for ever. `best` is the result for `low` throughout.
        int mid = (low + high + 1) / 2;
        std::vector<GlbPrimitive> attempt = Cluster(primitives, mid);
        if (Triangles(attempt) <= maxTriangles) {
            low = mid;
            best = std::move(attempt);
        } else {
            high = mid - 1;
        }
    }
    // Even one cell can leave triangles, because a vertex on the box's far side gets coordinate 1.
    // If those exceed the budget, the model is emptied and 0 is returned.
    if (Triangles(best) > maxTriangles) best.clear();
    primitives = std::move(best);
    return Triangles(primitives);
}
