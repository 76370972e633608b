/*
 * Checks the dataset made from a globe picture from three sides: whether its points match a fresh
 * camera view, whether two runs give identical bytes, and whether unusable input is refused with
 * the right exit code and message. A small map, drawn once and shared, feeds the tests. The
 * commands are run on files in a temporary folder, so their argument handling is covered along
 * with the library.
 */
#include "tools/globe-content/vision/PictureDataset.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/tracking/DatasetReader.h"
#include "platform/tracking/vision/SphereView.h"
#include "testing/EngineFixture.h"
#include "testing/TestFiles.h"
#include "tools/globe-content/DatasetWriter.h"
#include "tools/globe-content/vision/CommandTesting.h"
#include "tools/globe-content/vision/GlobePicture.h"
#include "tools/globe-content/vision/VisionCommands.h"

namespace fs = std::filesystem;

namespace {

// The printed globe's picture at a small size, drawn once for the tests here.
const cv::Mat& SmallGlobe() {
    // The lambda returns a value, so it uses EXPECT_TRUE: gtest's ASSERT macros work only in
    // functions that return void.
    static cv::Mat map = [] {
        GlobePicture::Options options;
        options.width = 1024;
        cv::Mat out;
        std::string error;
        EXPECT_TRUE(GlobePicture::Draw(options, out, error)) << error;
        return out;
    }();
    return map;
}

// Cuts the work to 30 views at 2 sizes, 60 renderings instead of the default 80 x 4 = 320. The
// radius and minViews keep their defaults, which the 142.5 mm size checked below relies on.
PictureDataset::Options Quick() {
    PictureDataset::Options options;
    options.views = 30;
    options.viewSizes = {320, 200};
    options.featuresPerView = 800;
    options.maxPoints = 400;
    return options;
}

}  // namespace

TEST(PictureDataset, PointsSitWhereACameraFindsThem) {
    TrackingDataset dataset;
    std::string error;
    ASSERT_TRUE(PictureDataset::Make(SmallGlobe(), Quick(), dataset, error)) << error;
    ASSERT_EQ(dataset.targets.size(), 2u);
    EXPECT_EQ(dataset.descriptorKind, DescriptorKind::Orb);
    EXPECT_EQ(dataset.descriptorBytes, 32u);
    for (int t = 0; t < 2; ++t) {
        const TrackingTarget& target = dataset.targets[t];
        EXPECT_EQ(target.name, t == 0 ? "Earth_Front" : "Earth_Back");
        // The size is the diameter, twice the default radius of 71.25 mm.
        EXPECT_EQ(target.size, (std::array<float, 3>{142.5f, 142.5f, 142.5f}));
        EXPECT_GT(target.points.size(), 150u) << target.name;
        EXPECT_LE(target.points.size(), 400u);
        // Descriptors lie end to end, 32 bytes a point, in the order of the points; the matching
        // below relies on that.
        EXPECT_EQ(target.descriptors.size(), target.points.size() * 32);
        for (const auto& p : target.points)
            EXPECT_EQ(p[0] >= 0, t == 0) << target.name << " is its hemisphere";
    }

    // A camera at a pose no view had (tilted, turned, nearer): ORB's matches against the dataset
    // mostly land where the matched points project.
    CameraIntrinsics camera = CameraIntrinsics::FromFov(640, 480);
    // Europe and Africa (longitude 15°, latitude 30°) faced, north up, then turned 40° in the
    // picture and tilted 25° away.
    const double lon = 15 * CV_PI / 180, lat = 30 * CV_PI / 180;
    // In globe coordinates x points to longitude 0 and z to the north pole.
    cv::Vec3d facing(std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat));
    // North with its part along the facing direction removed, then negated. facing[2] is the dot
    // product with (0, 0, 1), here sin 30° = 0.5, so the rest has length 0.866 and has to be
    // normalised.
    cv::Vec3d down = -(cv::Vec3d(0, 0, 1) - facing * facing[2]);
    down *= 1.0 / cv::norm(down);
    cv::Vec3d forward = -facing, right = down.cross(forward);
    // The rows are the camera's right, down and forward axes in globe coordinates, so the matrix
    // takes a globe direction into the camera's frame.
    cv::Matx33d facingPose(right[0], right[1], right[2], down[0], down[1], down[2], forward[0], forward[1],
                           forward[2]);
    cv::Matx33d turn, tilt;
    cv::Rodrigues(cv::Vec3d(0, 0, 40 * CV_PI / 180), turn);
    cv::Rodrigues(cv::Vec3d(25 * CV_PI / 180, 0, 0), tilt);
    GlobePose pose;
    // Applied from right to left: face the spot, turn about the viewing axis, then tilt about the
    // camera's horizontal axis.
    pose.rotation = tilt * turn * facingPose;
    pose.translation = {20, -10, 300};
    cv::Mat grey;
    cv::cvtColor(SphereView(SmallGlobe(), 71.25).Render(pose, camera), grey, cv::COLOR_BGR2GRAY);
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat found;
    cv::ORB::create(1500)->detectAndCompute(grey, cv::noArray(), keypoints, found);
    std::vector<cv::Vec3d> points;
    cv::Mat model;
    for (const TrackingTarget& target : dataset.targets)
        for (size_t i = 0; i < target.points.size(); ++i) {
            // Points and model rows grow together across both targets, so a match's trainIdx is an
            // index into either.
            points.push_back({target.points[i][0], target.points[i][1], target.points[i][2]});
            model.push_back(cv::Mat(1, 32, CV_8U, const_cast<uint8_t*>(&target.descriptors[i * 32])).clone());
        }
    std::vector<cv::DMatch> matches;
    // The true asks for cross-checking: a pair counts only when each descriptor is the other's
    // nearest.
    cv::BFMatcher(cv::NORM_HAMMING, true).match(found, model, matches);
    int good = 0, close = 0;
    for (const cv::DMatch& m : matches) {
        // The distance is in differing bits, out of the 256 in a 32-byte descriptor.
        if (m.distance > 50) continue;
        ++close;
        // A point that does not project counts as close but not as good.
        std::optional<cv::Point2d> at = SphereView::Project(points[m.trainIdx], pose, camera, 71.25);
        if (at && cv::norm(*at - cv::Point2d(keypoints[m.queryIdx].pt)) < 4.0) ++good;
    }
    // Two bounds are needed: the share alone could pass on a handful of matches, and the count
    // alone could hide many wrong ones. With 41 close matches, 21 must be good.
    EXPECT_GE(good, 20) << close << " close matches";
    EXPECT_GT(good, close / 2) << close << " close matches";
}

TEST(PictureDataset, TheSamePictureGivesTheSameBytes) {
    TrackingDataset first, second;
    std::string error;
    ASSERT_TRUE(PictureDataset::Make(SmallGlobe(), Quick(), first, error)) << error;
    ASSERT_TRUE(PictureDataset::Make(SmallGlobe(), Quick(), second, error)) << error;
    EXPECT_EQ(DatasetWriter::FeatureBytes(first), DatasetWriter::FeatureBytes(second));

    // The command writes what the library makes; its dataset reads back.
    TempDir temp;
    fs::path map = fs::path(temp.path) / "map.png";
    ASSERT_TRUE(cv::imwrite(map.string(), SmallGlobe()));
    // Values other than the defaults show that the options reach the dataset: radius 100 must come
    // back as size 200.
    ASSERT_EQ(VisionCommands::PictureDataset({"Globe32", temp.path, "--from-picture", map.string(),
                                              "--points", "200", "--radius-mm", "100"}),
              0);
    TrackingDataset read;
    ASSERT_TRUE(DatasetReader::Read((fs::path(temp.path) / "Globe32.xml").string(), read, error)) << error;
    EXPECT_EQ(read.descriptorKind, DescriptorKind::Orb);
    for (const TrackingTarget& target : read.targets) {
        // The points option is expected to apply to each target, not to the two together.
        EXPECT_EQ(target.points.size(), 200u) << target.name;
        EXPECT_EQ(target.size[0], 200.0f);
    }
    EXPECT_TRUE(VisionCommands::WantsPicture({"N", "D", "--from-picture=m.png"}));
    EXPECT_FALSE(VisionCommands::WantsPicture({"N", "D", "--points", "8"}));
}

TEST(PictureDataset, PicturesThatAreNotAWholeGlobeAreRefused) {
    TempDir temp;
    fs::path square = fs::path(temp.path) / "square.png", text = fs::path(temp.path) / "map.png";
    cv::Mat tile;
    cv::resize(SmallGlobe(), tile, {256, 256});
    ASSERT_TRUE(cv::imwrite(square.string(), tile));
    WriteFile(text, "not a picture");
    // Code 1 stands for a picture that cannot be used, 2 for wrong arguments. The rows expecting 2
    // also pass the square picture, which alone would give 1, so they show that arguments are
    // judged first.
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } rows[] = {
        {{"Set", temp.path, "--from-picture", square.string()}, 1, "256 x 256, not twice as wide as high"},
        {{"Set", temp.path, "--from-picture", text.string()}, 1, "cannot be read as a picture"},
        {{"Set", temp.path, "--from-picture", square.string(), "--radius-mm", "0"},
         2,
         "--radius-mm needs a radius in millimetres above 0"},
        {{"Set", temp.path, "--from-picture", square.string(), "--points", "0"},
         2,
         "--points needs a number from 1"},
        {{"Set", temp.path, "--from-picture", square.string(), "--targets", "A,B"},
         2,
         "unknown option --targets"},
        {{"../Set", temp.path, "--from-picture", square.string()}, 2, "not usable as a file name"},
        {{"Set", "--from-picture", square.string()}, 2, "dataset needs NAME and OUTDIR"},
    };
    for (const auto& row : rows) {
        std::string said;
        EXPECT_EQ(RunCommand(VisionCommands::PictureDataset, row.args, said), row.code) << row.says;
        EXPECT_NE(said.find(row.says), std::string::npos) << said;
    }
    // Only the two inputs remain: a refused run must leave nothing in the output folder.
    EXPECT_EQ(FilesIn(temp.path), (std::vector<std::string>{"map.png", "square.png"}));

    // The shape is a correct 2:1, so only the 16-bit depth can cause the refusal.
    cv::Mat grey16(64, 128, CV_16U, cv::Scalar(0));
    std::string error;
    EXPECT_FALSE(PictureDataset::CheckPicture(grey16, error));
    EXPECT_NE(error.find("not an 8-bit"), std::string::npos) << error;
}
