// The camera recogniser on synthetic frames with true poses: how often the globe is found, how well
// its pose is estimated, false finds without a globe, and time per frame on one core; with tracking
// between frames and, side by side, a full detection of every frame. Run by hand:
//   build/release/bench/recognition/globe_recognition_bench [--printed MAP.png] [--satellite MAP.png]
//                                                           [--frames N] [--smoke]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <opencv2/calib3d.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "platform/tracking/vision/SyntheticCamera.h"
#include "platform/tracking/vision/VisionRecogniser.h"

namespace {

// Raw counts and sums of one Run; Report alone turns them into shares, means and percentiles. Both
// error lists get one entry per eligible found frame, so their length equals eligibleFound.
struct Figures {
    int eligible = 0, eligibleFound = 0, found = 0, frames = 0;
    std::vector<double> rotationDeg, positionFraction;
    int falseFound = 0, emptyFrames = 0;
    // Only globe frames are timed. trackMs and detectMs add up to allMs, while firstDetectMs is a
    // part of detectMs.
    double trackMs = 0, detectMs = 0, firstDetectMs = 0, allMs = 0;
    int trackFrames = 0, detectFrames = 0, firstDetections = 0;
    // Eligible frames and those found, by the disc's size: under 40 %, 40–60 %, over 60 % of the height.
    int bySize[3] = {0, 0, 0}, bySizeFound[3] = {0, 0, 0};
};

// Takes a copy because it sorts. The rank is rounded to the nearest entry, without interpolation:
// of 20 values, p 0.95 gives 0.95 * 19 + 0.5 = 18.55, so index 18, the second largest.
double Percentile(std::vector<double> v, double p) {
    // With no globe found there are no errors to rank; NAN keeps that apart from a perfect 0.
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

// The transpose of a rotation is its inverse, so a * b.t() is the turn that leads from b to a.
// Rodrigues makes it a vector whose length is the angle in radians, whatever the axis.
double RotationErrorDegrees(const cv::Matx33d& a, const cv::Matx33d& b) {
    cv::Vec3d r;
    cv::Rodrigues(a * b.t(), r);
    return cv::norm(r) * 180 / std::numbers::pi;
}

// Each call builds its own recogniser, so the tracking and the detection run over the same frames
// share no state.
Figures Run(const GlobeModel& model, const std::vector<SyntheticFrame>& globe,
            const std::vector<SyntheticFrame>& empty, const CameraIntrinsics& camera, bool tracking) {
    VisionRecogniser::Options options;
    options.intrinsics = camera;
    options.tracking = tracking;
    VisionRecogniser recogniser(options);
    recogniser.SetModel(model);
    Figures f;
    bool wasFound = false;
    for (const SyntheticFrame& frame : globe) {
        // Each run of frames is a clip of its own: what was seen before it tells nothing.
        if (frame.runStart) recogniser.Reset();
        // The clock covers Process alone; the images were made beforehand.
        auto start = std::chrono::steady_clock::now();
        VisionRecogniser::Result r = recogniser.Process(frame.image);
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++f.frames;
        f.allMs += ms;
        if (r.detection) {
            f.detectMs += ms, ++f.detectFrames;
            // A detection counts as first when the frame before it was not found, so a search that
            // fails several frames in a row adds each of its attempts.
            if (!wasFound) f.firstDetectMs += ms, ++f.firstDetections;
        } else {
            f.trackMs += ms, ++f.trackFrames;
        }
        // Extended tracking holds an old pose: it counts as found, as the app shows it so.
        bool found = r.state >= 2 && r.state <= 4;
        // Set only after the timing above has used the previous frame's value.
        wasFound = found;
        f.found += found;
        // Frames with too little of the globe in view, or too small a disc, stay out of the
        // success rate and the pose errors, but still count in found, frames and the times.
        bool eligible = frame.visibleFraction >= 0.3 && frame.diameterFraction >= 0.25;
        f.eligible += eligible;
        // Limits belong to the larger class: 0.4 is middle, 0.6 is large. Small holds 0.25 to 0.4
        // in effect, since only eligible frames are counted.
        int size = frame.diameterFraction < 0.4 ? 0 : frame.diameterFraction < 0.6 ? 1 : 2;
        f.bySize[size] += eligible;
        f.bySizeFound[size] += eligible && found;
        if (!eligible || !found) continue;
        ++f.eligibleFound;
        f.rotationDeg.push_back(RotationErrorDegrees(r.pose.rotation, frame.pose.rotation));
        // Relative to the true distance, so the unit cancels: an error of 2 at a distance of 40 is
        // 0.05, printed as 5 %.
        f.positionFraction.push_back(cv::norm(r.pose.translation - frame.pose.translation) /
                                     cv::norm(frame.pose.translation));
    }
    // Without this, a pose held from the last globe frame could count as a false find in the empty
    // ones.
    recogniser.Reset();
    for (const SyntheticFrame& frame : empty) {
        VisionRecogniser::Result r = recogniser.Process(frame.image);
        ++f.emptyFrames;
        f.falseFound += r.state >= 2 && r.state <= 4;
    }
    return f;
}

void Report(const char* picture, const char* mode, const Figures& f) {
    // Without tracking there may be no tracked frame at all; NAN avoids a division by zero.
    auto mean = [](double total, int n) { return n ? total / n : NAN; };
    std::printf(
        "%-10s %-9s found %5.1f %% of %d eligible (%d/%d of all) | rotation median %.2f° p95 %.2f° | "
        "position median %.2f %% p95 %.2f %% max %.2f %% | false found %d/%d | ms: tracking %.2f (%d), "
        "detection %.2f (%d), first detection %.2f (%d), all %.2f\n",
        picture, mode, f.eligible ? 100.0 * f.eligibleFound / f.eligible : NAN, f.eligible, f.found, f.frames,
        Percentile(f.rotationDeg, 0.5), Percentile(f.rotationDeg, 0.95),
        100 * Percentile(f.positionFraction, 0.5), 100 * Percentile(f.positionFraction, 0.95),
        100 * Percentile(f.positionFraction, 1.0), f.falseFound, f.emptyFrames,
        mean(f.trackMs, f.trackFrames), f.trackFrames, mean(f.detectMs, f.detectFrames), f.detectFrames,
        mean(f.firstDetectMs, f.firstDetections), f.firstDetections, mean(f.allMs, f.frames));
    std::printf("%-10s %-9s found by size: small %d/%d, middle %d/%d, large %d/%d\n", picture, mode,
                f.bySizeFound[0], f.bySize[0], f.bySizeFound[1], f.bySize[1], f.bySizeFound[2], f.bySize[2]);
}

}  // namespace

int main(int argc, char** argv) {
    std::string printed, satellite = "/usr/share/xplanet/images/earth.jpg";
    int frames = 1000;
    // An option that takes a value is matched only if another argument follows, so a trailing
    // "--frames" ends in the usage text. A count that is not a number becomes 1, and of --frames
    // and --smoke the later one wins.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--printed" && i + 1 < argc)
            printed = argv[++i];
        else if (a == "--satellite" && i + 1 < argc)
            satellite = argv[++i];
        else if (a == "--frames" && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--smoke")
            frames = 20;
        else {
            std::fprintf(stderr,
                         "usage: %s [--printed MAP.png] [--satellite MAP.png] [--frames N] [--smoke]\n",
                         argv[0]);
            return 2;
        }
    }
    // One core, as the goals are set for.
    cv::setNumThreads(1);
    std::vector<std::pair<std::string, std::string>> pictures;
    if (!printed.empty()) pictures.emplace_back("printed", printed);
    // An empty --satellite argument leaves this picture out.
    if (!satellite.empty()) pictures.emplace_back("satellite", satellite);
    int status = 0;
    // An unreadable picture is skipped and the next still runs, but the exit status stays 1.
    for (const auto& [label, path] : pictures) {
        cv::Mat map = cv::imread(path, cv::IMREAD_COLOR);
        // imread returns an empty matrix on failure. An equirectangular map spans 360 by 180
        // degrees, so 2048 x 1024 passes and 2048 x 1000 does not.
        if (map.empty() || map.cols != 2 * map.rows) {
            std::fprintf(stderr, "%s: cannot read %s as an equirectangular picture\n", label.c_str(),
                         path.c_str());
            status = 1;
            continue;
        }
        auto start = std::chrono::steady_clock::now();
        // SphereView below gets the same 71.25; change both together, or the estimated and the
        // true poses belong to different spheres.
        GlobeModel model = GlobeModel::FromPicture(map, 71.25);
        double buildS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: %s, model of %zu points in %.1f s\n", label.c_str(), path.c_str(),
                    model.pointCount(), buildS);
        SphereView view(map, 71.25);
        SyntheticCamera::Options options;
        // Fixed seeds repeat the same frames on every run, so figures from before and after a
        // change can be compared.
        options.seed = 2026;
        SyntheticCamera withGlobe(&view, options, SyntheticCamera::DefaultBackgrounds());
        options.seed = 7;
        SyntheticCamera without(nullptr, options, SyntheticCamera::DefaultBackgrounds());
        std::vector<SyntheticFrame> globe, empty;
        // All frames are made first and kept, so both modes see identical images; memory grows
        // with twice the frame count.
        for (int i = 0; i < frames; ++i) globe.push_back(withGlobe.Next());
        for (int i = 0; i < frames; ++i) empty.push_back(without.Next());
        Report(label.c_str(), "tracking", Run(model, globe, empty, withGlobe.intrinsics(), true));
        Report(label.c_str(), "detection", Run(model, globe, empty, withGlobe.intrinsics(), false));
    }
    return status;
}
