#pragma once
// The recogniser that finds the printed globe in camera pictures. A full detection matches the
// frame's ORB keypoints against the model's descriptors and estimates the pose by RANSAC PnP against
// the sphere points at the globe's size, then refines it; the frames after it follow the matched
// points by optical flow, so most frames need no detection. States as the SDK numbers them:
// detected (2) on a fresh detection, tracked (3) while the flow holds, extended tracked (4) for a
// short while on the last pose when the evidence is gone, then not found (−1).
//
// Camera intrinsics come from the setting GLOBE_CAMERA_INTRINSICS ("fx,fy,cx,cy" in pixels), else a
// 60° horizontal field of view with the centre in the middle: what most webcams have. States set by
// hand (a scenario step, the desktop's F5 / F6 keys) still come through as the scripted recogniser's
// do, after what the camera shows.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

#include "platform/tracking/Recogniser.h"
#include "platform/tracking/vision/GlobeModel.h"
#include "platform/tracking/vision/HammingMatcher.h"
#include "platform/tracking/vision/SphereView.h"

class VisionRecogniser : public ScriptedRecogniser {
public:
    struct Options {
        std::optional<CameraIntrinsics> intrinsics;  // else from the setting or the default
        bool tracking = true;                        // false: a full detection on every frame
        int extendedFrames = 10;                     // frames of extended tracking before lost
    };
    struct Result {
        int state = -1;
        std::string target;  // the target seen, "" when lost
        GlobePose pose;
        int inliers = 0;
        bool detection = false;  // a full detection ran on this frame
    };

    VisionRecogniser();
    explicit VisionRecogniser(Options options);

    // The model to match against; without one, the active datasets' points and descriptors.
    void SetModel(GlobeModel model);
    const GlobeModel& model() const { return m_model; }

    std::vector<TargetObservation> Recognise(const CameraFrame& frame,
                                             const std::vector<std::string>& targets) override;
    // One picture (BGR, BGRA or grey) through detection or tracking.
    Result Process(const cv::Mat& picture);
    // Forgets the pose, so the next frame starts with a detection.
    void Reset();

    // The intrinsics for a frame size: the option, the setting, or a 60° field of view.
    CameraIntrinsics IntrinsicsFor(int width, int height) const;
    // "fx,fy,cx,cy" into intrinsics for the size; false unless four positive finite numbers.
    static bool ParseIntrinsics(const std::string& text, int width, int height, CameraIntrinsics& out);
    // A pose in camera coordinates (x right, y down, z forward; globe coordinates of SphereView)
    // as the engine places the target: left-handed, y up, the target's +z facing out of longitude 0
    // and +y towards the north pole.
    static TargetObservation ToObservation(const GlobePose& pose);

private:
    void Prepare();
    GlobePose Predicted() const;
    // Picture points and the model points they show.
    struct Correspondences {
        std::vector<cv::Point3f> object;
        std::vector<cv::Point2f> image;
        std::vector<int> index;
    };
    struct PnpSettings {
        bool guess;  // start from `start`
        int iterations;
        double reprojection;
        double confidence;
        int method;
        int minInliers;
        GlobePose start;
    };
    // RANSAC PnP, refinement, the plausibility check; on success the result and the points to follow.
    bool Solve(Correspondences& c, const PnpSettings& settings, const CameraIntrinsics& camera, Result& out);
    bool Detect(const cv::Mat& grey, const CameraIntrinsics& camera, Result& out);
    bool Track(const cv::Mat& grey, const CameraIntrinsics& camera, Result& out);
    // A detection near a pose the globe had a moment ago: keypoints only in and around its disc,
    // each matched with the model points that pose puts near it. It finds globes too small, blurred
    // or covered for a detection over the whole frame.
    bool Redetect(const cv::Mat& grey, const CameraIntrinsics& camera, const GlobePose& around, Result& out);
    // Checks a pose and its inliers as a real globe would give them; false for anything a random
    // match could produce.
    bool Plausible(const GlobePose& pose, const std::vector<int>& modelIndex,
                   const std::vector<cv::Point2f>& image, const CameraIntrinsics& camera) const;
    std::string TargetOf(const std::vector<int>& modelIndex) const;
    void SyncModelWithDatasets(const std::vector<std::string>& targets);
    // What the camera shows in a new frame, as changes for the SDK.
    std::vector<TargetObservation> Seen(const CameraFrame& frame, const std::vector<std::string>& targets);

    Options m_options;
    GlobeModel m_model;
    bool m_ownModel = false;
    std::vector<std::string> m_modelTargets;
    // Every model point in one list: its direction times the radius, and which target it is of.
    std::vector<cv::Point3f> m_points;
    std::vector<int> m_targetOf;
    cv::Mat m_descriptors;
    double m_radius = 71.25;
    cv::Ptr<cv::ORB> m_orb;
    HammingMatcher m_matcher;

    // Between frames.
    bool m_havePose = false;
    GlobePose m_pose;
    // The last frame-to-frame motion: where tracking looks first.
    cv::Matx33d m_turn = cv::Matx33d::eye();
    cv::Vec3d m_shift{0, 0, 0};
    std::string m_target;
    int m_state = -1;
    int m_weakFrames = 0;
    cv::Mat m_previous;
    std::vector<cv::Point2f> m_tracks;
    std::vector<int> m_trackModel;
    size_t m_tracksAtDetection = 0;
    int m_framesTracked = 0;
    double m_lastTime = -1;
    cv::Size m_lastSize;
    std::string m_reported;
    int m_reportedState = -1;
};
