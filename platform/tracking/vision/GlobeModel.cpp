#include "platform/tracking/vision/GlobeModel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/tracking/vision/SphereView.h"

bool GlobeModel::Target::usable() const {
    return !points.empty() && descriptors.rows == static_cast<int>(points.size()) && descriptors.cols == 32 &&
           descriptors.type() == CV_8U;
}

bool GlobeModel::empty() const {
    return std::none_of(targets.begin(), targets.end(), [](const Target& t) { return t.usable(); });
}

size_t GlobeModel::pointCount() const {
    size_t n = 0;
    for (const Target& t : targets) n += t.usable() ? t.points.size() : 0;
    return n;
}

GlobeModel GlobeModel::FromDataset(const TrackingDataset& dataset, const std::vector<std::string>& only) {
    GlobeModel model;
    for (const TrackingTarget& t : dataset.targets) {
        if (!only.empty() && std::find(only.begin(), only.end(), t.name) == only.end()) continue;
        Target target;
        target.name = t.name;
        target.radius = t.size[0] / 2.0;
        for (const auto& p : t.points) target.points.emplace_back(p[0], p[1], p[2]);
        // Only ORB's 32-byte descriptors match what the recogniser detects in a frame.
        if (dataset.descriptorKind == DescriptorKind::Orb && dataset.descriptorBytes == 32 &&
            t.descriptors.size() == t.points.size() * 32 && !t.points.empty())
            target.descriptors = cv::Mat(static_cast<int>(t.points.size()), 32, CV_8U,
                                         const_cast<uint8_t*>(t.descriptors.data()))
                                     .clone();
        model.targets.push_back(std::move(target));
    }
    return model;
}

namespace {

// A camera pose that looks at the globe direction `axis` from `distance`, the north up on screen
// where it can be.
GlobePose LookingAt(const cv::Vec3d& axis, double distance) {
    // The camera's z runs towards −axis; its y (down) towards the south as far as possible.
    cv::Vec3d z = -axis;
    cv::Vec3d north(0, 0, 1);
    cv::Vec3d down = -(north - axis * axis.dot(north));
    if (cv::norm(down) < 1e-6) down = cv::Vec3d(1, 0, 0) - axis * axis[0];
    down *= 1.0 / cv::norm(down);
    cv::Vec3d right = down.cross(z);
    GlobePose pose;
    // Rows: the camera axes in globe coordinates, so the matrix maps globe to camera.
    pose.rotation = cv::Matx33d(right[0], right[1], right[2], down[0], down[1], down[2], z[0], z[1], z[2]);
    pose.translation = {0, 0, distance};
    return pose;
}

}  // namespace

GlobeModel GlobeModel::FromPicture(const cv::Mat& picture, double radiusMm, const std::string& front,
                                   const std::string& back) {
    GlobeModel model;
    model.targets = {Target{front, radiusMm, {}, {}}, Target{back, radiusMm, {}, {}}};
    if (picture.empty()) return model;
    const int size = 640;
    CameraIntrinsics camera = CameraIntrinsics::FromFov(size, size);
    SphereView view(picture, radiusMm);
    cv::Ptr<cv::ORB> orb = cv::ORB::create(800, 1.2f, 8, 15, 0, 2, cv::ORB::HARRIS_SCORE, 31, 7);
    // Views on a Fibonacci spiral cover the sphere evenly; two sizes on screen (about 420 and 200
    // pixels across) give descriptors for globes near to and far from the camera.
    const int views = 48;
    struct Found {
        cv::Vec3f direction;
        cv::Mat descriptor;
        int seen;
        cv::Vec3f sum;
    };
    std::vector<Found> found;
    for (double diameter : {420.0, 200.0}) {
        double a = camera.fy * radiusMm / (diameter / 2);
        double distance = std::sqrt(a * a + radiusMm * radiusMm);
        for (int i = 0; i < views; ++i) {
            double z = 1 - (2 * i + 1.0) / views;
            double phi = i * std::numbers::pi * (3 - std::sqrt(5.0));
            cv::Vec3d axis(std::sqrt(1 - z * z) * std::cos(phi), std::sqrt(1 - z * z) * std::sin(phi), z);
            GlobePose pose = LookingAt(axis, distance);
            cv::Mat image = view.Render(pose, camera), grey;
            cv::cvtColor(image, grey, cv::COLOR_BGR2GRAY);
            // Keypoints on the outline belong to the background as much as to the globe.
            cv::Mat mask(size, size, CV_8U, cv::Scalar(0));
            double r = camera.fy * radiusMm / std::sqrt(distance * distance - radiusMm * radiusMm);
            cv::circle(mask, cv::Point2d(camera.cx, camera.cy), static_cast<int>(r * 0.92), cv::Scalar(255),
                       cv::FILLED);
            std::vector<cv::KeyPoint> keypoints;
            cv::Mat descriptors;
            orb->detectAndCompute(grey, mask, keypoints, descriptors);
            for (size_t k = 0; k < keypoints.size(); ++k) {
                std::optional<cv::Vec3d> d = SphereView::DirectionAt(keypoints[k].pt, pose, camera, radiusMm);
                // Only points seen nearly face on: their descriptors match the most views.
                if (!d || d->dot(axis) < 0.7) continue;
                found.push_back({cv::Vec3f(static_cast<float>((*d)[0]), static_cast<float>((*d)[1]),
                                           static_cast<float>((*d)[2])),
                                 descriptors.row(static_cast<int>(k)),
                                 1,
                                 {}});
                found.back().sum = found.back().direction;
            }
        }
    }
    // The same place found again in another view, with a like descriptor, is one point seen twice;
    // a point seen once is as likely noise of one rendering as a mark of the map. Near places are
    // looked up in cells of about half a degree.
    std::map<std::pair<int, int>, std::vector<size_t>> cells;
    auto cellOf = [](const cv::Vec3f& d) {
        double lat = std::asin(std::clamp(static_cast<double>(d[2]), -1.0, 1.0)) * 180 / std::numbers::pi;
        double lon = std::atan2(d[1], d[0]) * 180 / std::numbers::pi;
        return std::make_pair(static_cast<int>(std::floor(lat * 2)), static_cast<int>(std::floor(lon * 2)));
    };
    std::vector<Found> kept;
    const double near = std::cos(0.6 * std::numbers::pi / 180);
    for (Found& f : found) {
        auto [la, lo] = cellOf(f.direction);
        Found* same = nullptr;
        for (int a = la - 1; a <= la + 1 && !same; ++a)
            for (int b = lo - 1; b <= lo + 1 && !same; ++b) {
                auto it = cells.find({a, b});
                if (it == cells.end()) continue;
                for (size_t i : it->second)
                    if (kept[i].direction.dot(f.direction) > near &&
                        cv::norm(kept[i].descriptor, f.descriptor, cv::NORM_HAMMING) < 48) {
                        same = &kept[i];
                        break;
                    }
            }
        if (same) {
            // Where the sightings agree on average: each one is off by its own pixel rounding.
            same->sum += f.direction;
            ++same->seen;
            continue;
        }
        cells[{la, lo}].push_back(kept.size());
        kept.push_back(f);
    }
    for (const Found& f : kept) {
        if (f.seen < 2) continue;
        cv::Vec3f direction = f.sum * (1.0f / static_cast<float>(cv::norm(f.sum)));
        Target& t = direction[0] >= 0 ? model.targets[0] : model.targets[1];
        t.points.push_back(direction);
        t.descriptors.push_back(f.descriptor);
    }
    return model;
}
