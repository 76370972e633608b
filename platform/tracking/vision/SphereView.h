#pragma once
// The printed globe as a camera sees it: a sphere textured with an equirectangular picture, drawn
// at a pose by casting one ray per pixel, and the way back from a pixel to its place on the sphere.
//
// Globe coordinates: unit directions from the centre, x towards latitude 0 / longitude 0, y towards
// latitude 0 / longitude 90° E, z towards the north pole. The picture's column 0 is longitude −180°,
// its row 0 latitude +90°. Camera coordinates: x right, y down, z forward (OpenCV's); a pose maps
// globe to camera: p_camera = rotation · p_globe · radius + translation (millimetres).
#include <optional>
#include <opencv2/core.hpp>

struct CameraIntrinsics {
    double fx = 0, fy = 0, cx = 0, cy = 0;
    int width = 0, height = 0;

    // Square pixels, the centre in the middle, `horizontalFovDegrees` across the width: a webcam's
    // usual 60° unless told otherwise.
    static CameraIntrinsics FromFov(int width, int height, double horizontalFovDegrees = 60.0);
    cv::Matx33d Matrix() const { return {fx, 0, cx, 0, fy, cy, 0, 0, 1}; }
};

struct GlobePose {
    cv::Matx33d rotation = cv::Matx33d::eye();
    cv::Vec3d translation{0, 0, 0};
};

class SphereView {
public:
    // `picture`: 8-bit BGR, twice as wide as high.
    SphereView(cv::Mat picture, double radiusMm);

    double radius() const { return m_radius; }
    const cv::Mat& picture() const { return m_picture; }

    // The sphere at `pose` over `background` (BGR, resized to the image when its size differs;
    // black when empty).
    cv::Mat Render(const GlobePose& pose, const CameraIntrinsics& camera, const cv::Mat& background = {}) const;

    // The globe direction seen at a pixel, or nothing when the ray misses the sphere.
    static std::optional<cv::Vec3d> DirectionAt(cv::Point2d pixel, const GlobePose& pose,
                                                const CameraIntrinsics& camera, double radiusMm);
    // Where a globe direction appears, or nothing when it faces away from the camera.
    static std::optional<cv::Point2d> Project(const cv::Vec3d& direction, const GlobePose& pose,
                                              const CameraIntrinsics& camera, double radiusMm);
    // The picture position (column, row; fractional) of a globe direction, and back.
    static cv::Point2d PicturePosition(const cv::Vec3d& direction, cv::Size pictureSize);
    static cv::Vec3d DirectionOf(cv::Point2d picturePosition, cv::Size pictureSize);

private:
    cv::Vec3b Sample(const cv::Vec3d& direction) const;

    cv::Mat m_picture;
    double m_radius;
};
