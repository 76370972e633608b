// The textured sphere as a camera sees it: the outline's size, which part of the picture faces the
// camera, and pixels and directions against OpenCV's own projection.
#include "platform/tracking/vision/SphereView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/calib3d.hpp>

namespace {

constexpr double kRadius = 71.25;

// A picture whose colour says where on the globe a pixel is: blue grows with longitude, green with
// latitude, red marks the northern hemisphere.
cv::Mat CodedPicture() {
    cv::Mat picture(256, 512, CV_8UC3);
    for (int y = 0; y < picture.rows; ++y)
        for (int x = 0; x < picture.cols; ++x)
            picture.at<cv::Vec3b>(y, x) = cv::Vec3b(x / 2, 255 - y, y < 128 ? 255 : 0);
    return picture;
}

// Longitude 0 on the equator faces the camera, the north pole points up (camera −y).
GlobePose FacingLongitudeZero(double distance) {
    GlobePose pose;
    // Globe x → camera −z, globe y → camera x, globe z → camera −y.
    pose.rotation = cv::Matx33d(0, 1, 0, 0, 0, -1, -1, 0, 0);
    pose.translation = {0, 0, distance};
    return pose;
}

}  // namespace

TEST(SphereView, OutlineHasTheRadiusOfTheTouchingCone) {
    CameraIntrinsics k = CameraIntrinsics::FromFov(640, 480);
    SphereView view(CodedPicture(), kRadius);
    for (double distance : {200.0, 400.0, 900.0}) {
        cv::Mat background(480, 640, CV_8UC3, cv::Scalar(1, 2, 3));
        cv::Mat image = view.Render(FacingLongitudeZero(distance), k, background);
        double radiusPx = k.fx * kRadius / std::sqrt(distance * distance - kRadius * kRadius);
        int cx = static_cast<int>(std::lround(k.cx)), cy = static_cast<int>(std::lround(k.cy));
        for (int sign : {-1, 1}) {
            int inside = cx + sign * static_cast<int>(radiusPx - 1.5);
            int outside = cx + sign * static_cast<int>(radiusPx + 1.5);
            EXPECT_NE(image.at<cv::Vec3b>(cy, inside), cv::Vec3b(1, 2, 3)) << distance;
            EXPECT_EQ(image.at<cv::Vec3b>(cy, outside), cv::Vec3b(1, 2, 3)) << distance;
            int above = cy + sign * static_cast<int>(radiusPx - 1.5);
            int below = cy + sign * static_cast<int>(radiusPx + 1.5);
            EXPECT_NE(image.at<cv::Vec3b>(above, cx), cv::Vec3b(1, 2, 3)) << distance;
            if (below >= 0 && below < 480) {
                EXPECT_EQ(image.at<cv::Vec3b>(below, cx), cv::Vec3b(1, 2, 3)) << distance;
            }
        }
    }
}

TEST(SphereView, FacingPointAndNorthShowWhereThePoseTurnsTheGlobe) {
    CameraIntrinsics k = CameraIntrinsics::FromFov(640, 480);
    cv::Mat picture = CodedPicture();
    SphereView view(picture, kRadius);
    cv::Mat image = view.Render(FacingLongitudeZero(300), k);
    // Exactly at the centre: longitude 0, latitude 0 → picture column 255.5, row 127.5.
    cv::Vec3b centre = image.at<cv::Vec3b>(240, 320);
    EXPECT_NEAR(centre[0], 128, 2);
    EXPECT_NEAR(centre[1], 128, 2);
    // Above the centre is the north (red), below the south; right of it lies the east (more blue).
    EXPECT_EQ(image.at<cv::Vec3b>(200, 320)[2], 255);
    EXPECT_EQ(image.at<cv::Vec3b>(280, 320)[2], 0);
    EXPECT_GT(image.at<cv::Vec3b>(240, 360)[0], centre[0] + 5);
    EXPECT_LT(image.at<cv::Vec3b>(240, 280)[0], centre[0] - 5);
}

TEST(SphereView, PixelsAndDirectionsAgreeWithOpenCvProjection) {
    CameraIntrinsics k = CameraIntrinsics::FromFov(640, 480, 55);
    cv::RNG rng(7);
    int compared = 0;
    for (int i = 0; i < 30; ++i) {
        GlobePose pose;
        cv::Vec3d rvec(rng.uniform(-3.0, 3.0), rng.uniform(-3.0, 3.0), rng.uniform(-3.0, 3.0));
        cv::Rodrigues(rvec, pose.rotation);
        pose.translation = {rng.uniform(-60.0, 60.0), rng.uniform(-40.0, 40.0), rng.uniform(250.0, 900.0)};
        cv::Vec3d d(rng.gaussian(1), rng.gaussian(1), rng.gaussian(1));
        d *= 1.0 / cv::norm(d);
        std::optional<cv::Point2d> pixel = SphereView::Project(d, pose, k, kRadius);
        cv::Vec3d n = pose.rotation * d, p = n * kRadius + pose.translation;
        EXPECT_EQ(pixel.has_value(), n.dot(p) < 0);
        if (!pixel) continue;
        std::vector<cv::Point2d> expected;
        cv::projectPoints(std::vector<cv::Point3d>{cv::Point3d(d * kRadius)}, rvec,
                          cv::Mat(pose.translation), cv::Mat(k.Matrix()), cv::noArray(), expected);
        EXPECT_NEAR(pixel->x, expected[0].x, 1e-6);
        EXPECT_NEAR(pixel->y, expected[0].y, 1e-6);
        std::optional<cv::Vec3d> back = SphereView::DirectionAt(*pixel, pose, k, kRadius);
        ASSERT_TRUE(back.has_value());
        EXPECT_LT(cv::norm(*back - d), 1e-9);
        ++compared;
    }
    EXPECT_GT(compared, 5);
    // A ray beside the sphere meets nothing.
    EXPECT_FALSE(SphereView::DirectionAt({0, 0}, FacingLongitudeZero(900), k, kRadius).has_value());
}

TEST(SphereView, PicturePositionsAndDirectionsAreInverse) {
    cv::Size size(4096, 2048);
    for (cv::Point2d p : {cv::Point2d(0, 0), cv::Point2d(2047.5, 1023.5), cv::Point2d(4095, 2047),
                          cv::Point2d(1000.25, 300.75)}) {
        cv::Point2d back = SphereView::PicturePosition(SphereView::DirectionOf(p, size), size);
        EXPECT_NEAR(back.x, p.x, 1e-6);
        EXPECT_NEAR(back.y, p.y, 1e-6);
    }
    cv::Point2d north = SphereView::PicturePosition({0, 0, 1}, size);
    EXPECT_NEAR(north.y, -0.5, 1e-9);
    cv::Point2d east = SphereView::PicturePosition({0, 1, 0}, size);
    EXPECT_NEAR(east.x, 3072 - 0.5, 1e-9);
    EXPECT_NEAR(east.y, 1024 - 0.5, 1e-9);
}
