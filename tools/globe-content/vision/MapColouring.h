#pragma once
// Colours for a political map: which countries touch, and a colour per country so that no two
// neighbours share one.
//
//   cv::Mat ids = ...;  // CV_32S, 0 for sea, i + 1 for country i
//   auto neighbours = MapColouring::Neighbours(ids, countryCount);
//   std::vector<int> colour = MapColouring::Colour(neighbours, 6);
#include <set>
#include <vector>

#include <opencv2/core.hpp>

class MapColouring {
public:
    // Countries whose pixels lie within `reach` pixels of each other (borders drawn on a raster
    // leave hairline gaps). The picture wraps around left to right.
    static std::vector<std::set<int>> Neighbours(const cv::Mat& ids, int countryCount, int reach = 2);

    // A colour from 0 to colours - 1 per country: the most constrained countries first, each taking
    // the lowest colour no neighbour has. Where every colour is taken (it is not with 5 or more on a
    // real map) the one used least among the neighbours. The same graph gives the same colours.
    static std::vector<int> Colour(const std::vector<std::set<int>>& neighbours, int colours);
};
