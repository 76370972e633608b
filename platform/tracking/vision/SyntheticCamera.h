#pragma once
// Camera pictures of the textured sphere at known poses, for tests and the benchmark: the globe
// from 20 % to 90 % of the frame height, turned any way, over cluttered backgrounds, with changes of
// light, blur, sensor noise and sometimes a hand in front of it. Frames come in short runs of
// smoothly moving poses, as a hand-held camera gives them, so tracking between frames is exercised.
#include <string>
#include <vector>

#include "platform/tracking/vision/SphereView.h"

struct SyntheticFrame {
    cv::Mat image;  // BGR
    bool hasGlobe = false;
    GlobePose pose;
    // The disc's diameter over the frame height, and the part of the disc that can be seen (inside
    // the frame and not behind the hand).
    double diameterFraction = 0;
    double visibleFraction = 0;
    // The first frame of a run: the camera jumps to a new place (a new clip, for a recogniser).
    bool runStart = false;
};

class SyntheticCamera {
public:
    struct Options {
        int width = 640, height = 480;
        unsigned seed = 1;
        int runLength = 50;  // frames per smooth run of poses
        double minDiameter = 0.2, maxDiameter = 0.9;
        bool clutter = true, lighting = true, blur = true, noise = true, occlusion = true;
    };

    // `view` null makes frames without a globe. Backgrounds come from `backgroundPictures` (any
    // that read), else procedural clutter.
    SyntheticCamera(const SphereView* view, Options options,
                    const std::vector<std::string>& backgroundPictures = {});

    const CameraIntrinsics& intrinsics() const { return m_camera; }
    SyntheticFrame Next();

    // Pictures Debian ships that make good clutter (those present on this machine).
    static std::vector<std::string> DefaultBackgrounds();
    // Writes `count` frames as frame-00000.png ... into `folder`, with poses.json beside them:
    // intrinsics, radius and per frame the true pose (quaternion w, x, y, z from globe to camera;
    // translation in millimetres). False with `error` when the folder cannot be written.
    bool WriteFolder(const std::string& folder, int count, std::string& error);

private:
    cv::Mat Background();
    void StartRun();

    const SphereView* m_view;
    Options m_options;
    CameraIntrinsics m_camera;
    std::vector<cv::Mat> m_backgrounds;
    cv::RNG m_rng;
    int m_frame = 0;
    // The run in progress: poses at its start and end, and its picture conditions.
    cv::Vec3d m_rotFrom, m_rotTo, m_posFrom, m_posTo;
    cv::Mat m_background;
    double m_gain = 1, m_offset = 0, m_blur = 0, m_noise = 0;
    bool m_hand = false;
    cv::Point2d m_handFrom, m_handTo;
    double m_handAngle = 0;
};

// The JSON of one pose, as `poses.json` and `globe-content recognise --json` write it.
std::string PoseJson(const GlobePose& pose);
// Rotation matrix ↔ quaternion (w, x, y, z).
cv::Vec4d QuaternionOf(const cv::Matx33d& rotation);
cv::Matx33d RotationOf(const cv::Vec4d& wxyz);
