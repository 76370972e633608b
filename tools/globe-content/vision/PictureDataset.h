#pragma once
// A tracking dataset (version 2, ORB descriptors) made from the equirectangular picture printed on
// a globe: the textured sphere is drawn as a camera sees it from views spread over the whole
// sphere at a few sizes, ORB finds keypoints with descriptors in each view, each keypoint is carried
// back to its direction on the sphere, and the points found again in neighbouring views of the
// same size are kept, each with the
// descriptor most like the others of its sightings. Points facing longitude 0 (x >= 0) go to
// "Earth_Front", the others to "Earth_Back", in the globe coordinates of SphereView.h.
//
//   PictureDataset::Options options;  // a 142.5 mm globe
//   TrackingDataset dataset;
//   if (!PictureDataset::Make(picture, options, dataset, error)) ...  // error: not 2:1
//
// The same picture and options always give the same dataset.
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/tracking/TrackingDataset.h"

class PictureDataset {
public:
    struct Options {
        double radiusMm = 71.25;
        // Views over the sphere, each drawn at these sides in pixels (the globe fills 90 % of the
        // side): a camera sees the globe near and far, and ORB's descriptors differ with the size.
        int views = 80;
        std::vector<int> viewSizes = {512, 340, 224, 150};
        // ORB keypoints looked for per view.
        int featuresPerView = 2000;
        // A point is kept when found in this many views or more; the best ones, up to maxPoints per
        // target, seen most often first.
        int minViews = 3;
        int maxPoints = 2500;
    };

    static constexpr const char* kFrontTarget = "Earth_Front";
    static constexpr const char* kBackTarget = "Earth_Back";

    // False with `error` when the picture is not 8-bit colour or grey twice as wide as high.
    static bool CheckPicture(const cv::Mat& picture, std::string& error);
    static bool Make(const cv::Mat& picture, const Options& options, TrackingDataset& out,
                     std::string& error);
};
