#pragma once
// What the recogniser matches camera pictures against: per target, points on the globe (unit
// directions, SphereView's globe coordinates) with a binary ORB descriptor each, and the globe's
// radius. It comes from the active datasets' feature files, or is made from the printed picture.
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/tracking/TrackingDataset.h"

struct GlobeModel {
    struct Target {
        std::string name;
        double radius = 71.25;
        std::vector<cv::Vec3f> points;
        cv::Mat descriptors;  // CV_8U, one 32-byte row per point

        // Points with a descriptor each: what matching can use.
        bool usable() const;
    };
    std::vector<Target> targets;

    // No usable target.
    bool empty() const;
    size_t pointCount() const;

    // The targets of a dataset (those named in `only`, when given) with their feature points; a
    // target whose feature file carries no ORB descriptors (version 1, another kind) is not usable.
    static GlobeModel FromDataset(const TrackingDataset& dataset, const std::vector<std::string>& only = {});

    // Renders the textured sphere from views all round it, keeps the ORB keypoints that lie well
    // inside the disc and face the camera, and splits them into `front` (longitudes −90°..90°) and
    // `back`. The same picture gives the same model.
    static GlobeModel FromPicture(const cv::Mat& picture, double radiusMm,
                                  const std::string& front = "Earth_Front",
                                  const std::string& back = "Earth_Back");
};
