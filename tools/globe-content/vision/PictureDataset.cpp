#include "tools/globe-content/vision/PictureDataset.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/tracking/vision/SphereView.h"

namespace {

constexpr double kFieldOfViewDegrees = 40.0;
// Sightings of one point lie within this many pixels of each other, as a view of the size shows them.
constexpr double kSamePixels = 2.0;
// ORB descriptors of one point seen from two views differ in fewer bits than this.
constexpr int kSameBits = 80;
// Keypoints seen more obliquely than this are left out: too foreshortened to match.
constexpr double kMaxViewAngleDegrees = 60.0;
// The side of the patches that take turns in giving points (about 8°).
constexpr double kPatch = 0.14;

// Views facing directions spread evenly over the sphere (a Fibonacci lattice).
std::vector<cv::Vec3d> ViewDirections(int count) {
    std::vector<cv::Vec3d> out;
    const double golden = std::numbers::pi * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < count; ++i) {
        double z = 1.0 - (2.0 * i + 1.0) / count;
        double r = std::sqrt(1.0 - z * z);
        out.push_back({r * std::cos(golden * i), r * std::sin(golden * i), z});
    }
    return out;
}

// The pose that shows the globe direction `facing` at the middle of the view, north up.
GlobePose PoseFacing(const cv::Vec3d& facing, double distance) {
    cv::Vec3d forward = -facing;
    cv::Vec3d north = std::abs(facing[2]) > 0.99 ? cv::Vec3d(1, 0, 0) : cv::Vec3d(0, 0, 1);
    cv::Vec3d down = -(north - facing * facing.dot(north));
    down *= 1.0 / cv::norm(down);
    cv::Vec3d right = down.cross(forward);
    GlobePose pose;
    pose.rotation = cv::Matx33d(right[0], right[1], right[2], down[0], down[1], down[2], forward[0],
                                forward[1], forward[2]);
    pose.translation = {0, 0, distance};
    return pose;
}

struct Track {
    cv::Vec3d sum{0, 0, 0};
    std::vector<int> sightings;  // rows of the descriptor matrix
    int lastView = -1;
    int views = 0;
    double response = 0;
    cv::Vec3d first;
};

class TrackIndex {
public:
    // `same`: the angle within which sightings are of one point.
    explicit TrackIndex(double same) : m_same(same) {}

    std::vector<Track> tracks;

    // The track a sighting belongs to, or -1: the nearest one within the angle whose first
    // descriptor is close enough, the older first where two are as near.
    int Find(const cv::Vec3d& d, const cv::Mat& descriptors, int row) const {
        int best = -1;
        double bestDistance = m_same;
        Cell c = CellOf(d);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    auto it = m_cells.find({c[0] + dx, c[1] + dy, c[2] + dz});
                    if (it == m_cells.end()) continue;
                    for (int t : it->second) {
                        double distance = cv::norm(tracks[t].first - d);
                        if (distance > bestDistance || (distance == bestDistance && t > best)) continue;
                        if (cv::norm(descriptors.row(tracks[t].sightings[0]), descriptors.row(row),
                                     cv::NORM_HAMMING) >= kSameBits)
                            continue;
                        best = t, bestDistance = distance;
                    }
                }
        return best;
    }
    void Add(const cv::Vec3d& d, int view, int row, double response) {
        int t = static_cast<int>(tracks.size());
        tracks.push_back({});
        tracks[t].first = d;
        m_cells[CellOf(d)].push_back(t);
        Join(t, d, view, row, response);
    }
    void Join(int t, const cv::Vec3d& d, int view, int row, double response) {
        Track& track = tracks[t];
        track.sum += d;
        track.sightings.push_back(row);
        track.response += response;
        if (track.lastView != view) ++track.views, track.lastView = view;
    }

private:
    using Cell = std::array<int, 3>;
    Cell CellOf(const cv::Vec3d& d) const {
        return {static_cast<int>(std::floor(d[0] / m_same)), static_cast<int>(std::floor(d[1] / m_same)),
                static_cast<int>(std::floor(d[2] / m_same))};
    }
    double m_same;
    std::map<Cell, std::vector<int>> m_cells;
};

// The sighting whose descriptor differs least from all the others of its track.
int Medoid(const Track& track, const cv::Mat& descriptors) {
    int best = track.sightings[0];
    double bestSum = -1;
    for (int a : track.sightings) {
        double sum = 0;
        for (int b : track.sightings)
            sum += cv::norm(descriptors.row(a), descriptors.row(b), cv::NORM_HAMMING);
        if (bestSum < 0 || sum < bestSum) best = a, bestSum = sum;
    }
    return best;
}

}  // namespace

bool PictureDataset::CheckPicture(const cv::Mat& picture, std::string& error) {
    if (picture.empty() || picture.depth() != CV_8U || (picture.channels() != 3 && picture.channels() != 1)) {
        error = "not an 8-bit colour or grey picture";
        return false;
    }
    if (picture.cols != 2 * picture.rows || picture.rows < 16) {
        error = "the picture is " + std::to_string(picture.cols) + " x " + std::to_string(picture.rows) +
                ", not twice as wide as high (an equirectangular map of the whole globe)";
        return false;
    }
    return true;
}

bool PictureDataset::Make(const cv::Mat& picture, const Options& options, TrackingDataset& out,
                          std::string& error) {
    if (!CheckPicture(picture, error)) return false;
    cv::Mat colour;
    if (picture.channels() == 1)
        cv::cvtColor(picture, colour, cv::COLOR_GRAY2BGR);
    else
        colour = picture;
    // About as many picture pixels as the largest views show, so the sampling does not alias.
    const int largest = *std::max_element(options.viewSizes.begin(), options.viewSizes.end());
    const int wanted = std::max(64, static_cast<int>(std::ceil(std::numbers::pi * largest * 0.9 / 2.0)) * 2);
    if (colour.cols > wanted) cv::resize(colour, colour, {wanted, wanted / 2}, 0, 0, cv::INTER_AREA);
    SphereView sphere(colour, options.radiusMm);

    // The distance at which the globe's outline is 90 % of the view across.
    double halfAngle = std::atan(0.9 * std::tan(kFieldOfViewDegrees * std::numbers::pi / 360.0));
    double distance = options.radiusMm / std::sin(halfAngle);
    const double minCos = std::cos(kMaxViewAngleDegrees * std::numbers::pi / 180.0);
    const std::vector<cv::Vec3d> views = ViewDirections(options.views);

    cv::Ptr<cv::ORB> orb = cv::ORB::create(options.featuresPerView);
    cv::Mat descriptors;
    std::vector<Track> tracks;
    for (int side : options.viewSizes) {
        // One pixel in the middle of the view spans 2 / (0.9 side) radians of the sphere.
        TrackIndex index(kSamePixels * 2.0 / (0.9 * side));
        CameraIntrinsics camera = CameraIntrinsics::FromFov(side, side, kFieldOfViewDegrees);
        for (int v = 0; v < static_cast<int>(views.size()); ++v) {
            GlobePose pose = PoseFacing(views[v], distance);
            cv::Mat grey;
            cv::cvtColor(sphere.Render(pose, camera), grey, cv::COLOR_BGR2GRAY);
            std::vector<cv::KeyPoint> keypoints;
            cv::Mat found;
            orb->detectAndCompute(grey, cv::noArray(), keypoints, found);
            for (size_t k = 0; k < keypoints.size(); ++k) {
                std::optional<cv::Vec3d> d =
                    SphereView::DirectionAt(keypoints[k].pt, pose, camera, options.radiusMm);
                if (!d || d->dot(views[v]) < minCos) continue;
                int row = descriptors.rows;
                descriptors.push_back(found.row(static_cast<int>(k)));
                int t = index.Find(*d, descriptors, row);
                if (t >= 0)
                    index.Join(t, *d, v, row, keypoints[k].response);
                else
                    index.Add(*d, v, row, keypoints[k].response);
            }
        }
        tracks.insert(tracks.end(), index.tracks.begin(), index.tracks.end());
    }

    TrackingDataset dataset;
    dataset.descriptorKind = DescriptorKind::Orb;
    dataset.descriptorBytes = 32;
    const float size = static_cast<float>(2 * options.radiusMm);
    for (const char* name : {kFrontTarget, kBackTarget}) {
        TrackingTarget target;
        target.name = name;
        target.size = {size, size, size};
        dataset.targets.push_back(target);
    }
    // The points are spread over the globe: patches of about 8° take turns, each giving its next
    // best point (seen most often, then strongest), so coasts and labels do not crowd out the rest.
    std::map<std::array<int, 3>, std::vector<int>> patches;
    for (int t = 0; t < static_cast<int>(tracks.size()); ++t) {
        const Track& track = tracks[t];
        if (track.views < options.minViews) continue;
        cv::Vec3d d = track.sum * (1.0 / cv::norm(track.sum));
        patches[{static_cast<int>(std::floor(d[0] / kPatch)), static_cast<int>(std::floor(d[1] / kPatch)),
                 static_cast<int>(std::floor(d[2] / kPatch))}]
            .push_back(t);
    }
    for (auto& [key, members] : patches)
        std::stable_sort(members.begin(), members.end(), [&](int a, int b) {
            const Track &ta = tracks[a], &tb = tracks[b];
            if (ta.views != tb.views) return ta.views > tb.views;
            return ta.response > tb.response;
        });
    for (size_t turn = 0;; ++turn) {
        bool any = false;
        for (const auto& [key, members] : patches) {
            if (turn >= members.size()) continue;
            any = true;
            const Track& track = tracks[members[turn]];
            cv::Vec3d d = track.sum * (1.0 / cv::norm(track.sum));
            TrackingTarget& target = dataset.targets[d[0] >= 0 ? 0 : 1];
            if (static_cast<int>(target.points.size()) >= options.maxPoints) continue;
            target.points.push_back(
                {static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2])});
            const uchar* descriptor = descriptors.ptr<uchar>(Medoid(track, descriptors));
            target.descriptors.insert(target.descriptors.end(), descriptor,
                                      descriptor + dataset.descriptorBytes);
        }
        if (!any) break;
    }
    for (const TrackingTarget& target : dataset.targets)
        if (target.points.empty()) {
            error = "no point of " + target.name + " was found in " + std::to_string(options.minViews) +
                    " views or more: the picture has too little to recognise";
            return false;
        }
    out = std::move(dataset);
    return true;
}
