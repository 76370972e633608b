#pragma once
// Decimation by vertex clustering: the model's box is cut into a grid of equal cubes, the vertices
// of each cube (per primitive) merge into one at their mean, and triangles whose corners fall into
// fewer than three cubes disappear. The finest grid whose result fits the budget is chosen, so
// the shape keeps as much detail as the budget allows. Fast and robust on any input, at the cost
// of some roughness at the coarse end.
#include <cstddef>
#include <vector>

#include "platform/model/GlbWriter.h"

class VertexClustering {
public:
    // Leaves the primitives alone when they already fit; otherwise replaces them by the clustered
    // ones. Answers the triangles left.
    static size_t Decimate(std::vector<GlbPrimitive>& primitives, size_t maxTriangles);
    // One pass at `cells` cubes along the longest side of the box.
    static std::vector<GlbPrimitive> Cluster(const std::vector<GlbPrimitive>& primitives, int cells);
};
