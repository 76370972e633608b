/*
 * Turns a raster of country numbers into a graph of near neighbours, then colours that graph
 * greedily. Colour needs only the graph, not the raster.
 */
#include "tools/globe-content/vision/MapColouring.h"

#include <algorithm>
#include <numeric>

std::vector<std::set<int>> MapColouring::Neighbours(const cv::Mat& ids, int countryCount, int reach) {
    std::vector<std::set<int>> out(countryCount);
    CV_Assert(ids.type() == CV_32S);
    for (int y = 0; y < ids.rows; ++y) {
        const int* row = ids.ptr<int>(y);
        for (int x = 0; x < ids.cols; ++x) {
            int a = row[x] - 1;
            if (a < 0) continue;
            // Half the neighbourhood is enough: the other half sees this pixel from its side.
            for (int dy = 0; dy <= reach; ++dy) {
                if (y + dy >= ids.rows) break;
                const int* other = ids.ptr<int>(y + dy);
                // On its own row a pixel looks only to the right; lower rows are searched on both
                // sides.
                for (int dx = dy == 0 ? 1 : -reach; dx <= reach; ++dx) {
                    // Adding the width keeps the remainder from going negative: at width 100, x =
                    // 0 and dx = -2 give column 98.
                    int b = other[(x + dx + ids.cols) % ids.cols] - 1;
                    if (b < 0 || b == a || b >= countryCount) continue;
                    out[a].insert(b);
                    out[b].insert(a);
                }
            }
        }
    }
    return out;
}

std::vector<int> MapColouring::Colour(const std::vector<std::set<int>>& neighbours, int colours) {
    std::vector<int> order(neighbours.size());
    std::iota(order.begin(), order.end(), 0);
    // Ties keep index order, which makes the result repeatable.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return neighbours[a].size() > neighbours[b].size(); });
    std::vector<int> colour(neighbours.size(), -1);
    for (int country : order) {
        std::vector<int> used(colours, 0);
        for (int n : neighbours[country])
            if (colour[n] >= 0) ++used[colour[n]];
        // The first minimum wins: counts {1, 0, 0} give colour 1.
        colour[country] = static_cast<int>(std::min_element(used.begin(), used.end()) - used.begin());
    }
    return colour;
}
