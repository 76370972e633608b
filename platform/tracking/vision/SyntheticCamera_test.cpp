// The synthetic camera: its poses give globes of the asked sizes, the frames show the globe where
// the pose puts it, and a folder written holds the frames and their true poses.
#include "platform/tracking/vision/SyntheticCamera.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace {

// One colour all over: the globe's pixels are told from any background by it.
cv::Mat PlainPicture() {
    return cv::Mat(128, 256, CV_8UC3, cv::Scalar(255, 0, 255));
}

}  // namespace

TEST(SyntheticCamera, PosesStayInTheAskedRangeAndFramesShowTheGlobeThere) {
    SphereView view(PlainPicture(), 71.25);
    SyntheticCamera::Options options;
    options.clutter = true;
    options.lighting = options.blur = options.noise = options.occlusion = false;
    options.runLength = 7;
    SyntheticCamera camera(&view, options);
    for (int i = 0; i < 30; ++i) {
        SyntheticFrame f = camera.Next();
        ASSERT_TRUE(f.hasGlobe);
        EXPECT_GE(f.diameterFraction, 0.2 - 1e-9);
        EXPECT_LE(f.diameterFraction, 0.9 + 1e-9);
        EXPECT_GT(f.visibleFraction, 0.2);
        EXPECT_LE(f.visibleFraction, 1.02);
        // The projected centre of the globe shows the globe's colour.
        std::optional<cv::Point2d> centre = SphereView::Project(f.pose.rotation.t() * cv::Vec3d(0, 0, -1),
                                                                f.pose, camera.intrinsics(), 71.25);
        ASSERT_TRUE(centre.has_value());
        cv::Point p(static_cast<int>(std::lround(centre->x)), static_cast<int>(std::lround(centre->y)));
        if (cv::Rect(0, 0, 640, 480).contains(p)) {
            EXPECT_EQ(f.image.at<cv::Vec3b>(p), cv::Vec3b(255, 0, 255)) << i;
        }
    }
}

TEST(SyntheticCamera, FolderHoldsTheFramesAndTheirTruePoses) {
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / ("globe-synthetic-" + std::to_string(::getpid()));
    SphereView view(PlainPicture(), 71.25);
    SyntheticCamera::Options options;
    options.width = 320;
    options.height = 240;
    SyntheticCamera camera(&view, options, SyntheticCamera::DefaultBackgrounds());
    std::string error;
    ASSERT_TRUE(camera.WriteFolder(folder.string(), 4, error)) << error;
    std::ifstream in(folder / "poses.json");
    nlohmann::json poses = nlohmann::json::parse(in);
    ASSERT_EQ(poses["frames"].size(), 4u);
    EXPECT_EQ(poses["size"][0], 320);
    for (const auto& f : poses["frames"]) {
        EXPECT_TRUE(fs::exists(folder / f["file"].get<std::string>()));
        cv::Vec4d q(f["pose"]["rotation"][0], f["pose"]["rotation"][1], f["pose"]["rotation"][2],
                    f["pose"]["rotation"][3]);
        EXPECT_NEAR(cv::norm(q), 1.0, 1e-6);
        EXPECT_GT(f["pose"]["translation"][2].get<double>(), 71.25);
    }
    // The quaternion written is the rotation's.
    SyntheticCamera again(&view, options);
    SyntheticFrame first = again.Next();
    cv::Matx33d back = RotationOf(QuaternionOf(first.pose.rotation));
    EXPECT_LT(cv::norm(back - first.pose.rotation), 1e-9);
    fs::remove_all(folder);
}
