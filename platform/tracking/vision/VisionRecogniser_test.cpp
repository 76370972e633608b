// The vision recogniser on synthetic camera pictures of a textured globe: found with the true pose
// and then tracked, extended tracking after the globe leaves, never a pose from pictures without a
// globe, the observation the SDK places the target with, and the intrinsics setting.
#include "platform/tracking/vision/VisionRecogniser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/tracking/TrackingSdk.h"
#include "platform/tracking/vision/SyntheticCamera.h"

namespace {

// Model and rendered globe must share this size: a picture alone cannot tell a small near globe
// from a large far one, so a mismatch would show up as a wrong distance.
constexpr double kRadius = 71.25;

// A made-up map with plenty of corners: coloured blobs, outlines, a grid and writing.
cv::Mat MapPicture() {
    cv::Mat picture(1024, 2048, CV_8UC3, cv::Scalar(190, 150, 90));
    // The fixed seed makes each call draw the same map. The model and the rendered views come from
    // separate calls, and with different maps nothing would match.
    cv::RNG rng(42);
    for (int i = 0; i < 260; ++i) {
        std::vector<cv::Point> blob;
        cv::Point c(rng.uniform(0, 2048), rng.uniform(60, 964));
        int n = rng.uniform(5, 10);
        for (int k = 0; k < n; ++k) {
            // Corners sit at even angles with random radii, so five corners lie 72° apart and the
            // outline stays irregular. The upper bound of uniform is exclusive, giving 5 to 9
            // corners.
            double a = k * 2 * std::numbers::pi / n;
            double r = rng.uniform(15, 90);
            blob.emplace_back(c.x + static_cast<int>(r * std::cos(a)),
                              c.y + static_cast<int>(r * std::sin(a)));
        }
        cv::Scalar colour(rng.uniform(60, 250), rng.uniform(60, 250), rng.uniform(60, 250));
        cv::fillPoly(picture, std::vector<std::vector<cv::Point>>{blob}, colour, cv::LINE_AA);
        cv::polylines(picture, std::vector<std::vector<cv::Point>>{blob}, true, cv::Scalar(40, 40, 40), 2,
                      cv::LINE_AA);
    }
    for (int x = 0; x < 2048; x += 128) cv::line(picture, {x, 0}, {x, 1023}, cv::Scalar(230, 230, 230), 1);
    for (int y = 0; y < 1024; y += 128) cv::line(picture, {0, y}, {2047, y}, cv::Scalar(230, 230, 230), 1);
    for (int i = 0; i < 80; ++i)
        cv::putText(picture, "Land " + std::to_string(i), {rng.uniform(0, 1900), rng.uniform(80, 1000)},
                    cv::FONT_HERSHEY_SIMPLEX, 0.9, cv::Scalar(20, 20, 20), 2, cv::LINE_AA);
    return picture;
}

const GlobeModel& Model() {
    // Built once on first use and shared between tests. It is handed out as const, and a test that
    // needs a changed model works on its own copy.
    static GlobeModel model = GlobeModel::FromPicture(MapPicture(), kRadius);
    return model;
}

// A recogniser with the test map's model that holds a lost pose for `extendedFrames` frames.
std::unique_ptr<VisionRecogniser> RecogniserOfTheMap(int extendedFrames) {
    VisionRecogniser::Options options;
    options.extendedFrames = extendedFrames;
    auto recogniser = std::make_unique<VisionRecogniser>(options);
    recogniser->SetModel(Model());
    return recogniser;
}

// The globe turned and a little off centre, 350 mm ahead, as a 640 × 480 camera sees it on a plain desk.
GlobePose PoseInView() {
    GlobePose pose;
    // The vector's length is the angle: √(1.44 + 0.09 + 0.16) = 1.3 radians, a turn of about 74°.
    cv::Rodrigues(cv::Vec3d(1.2, 0.3, -0.4), pose.rotation);
    pose.translation = {10, -5, 350};
    return pose;
}

cv::Mat GlobeAt(const GlobePose& pose) {
    static SphereView view(MapPicture(), kRadius);
    // The same default intrinsics a recogniser falls back on without option or setting, so the
    // rendered pose and the recognised one can be compared directly.
    return view.Render(pose, CameraIntrinsics::FromFov(640, 480),
                       cv::Mat(480, 640, CV_8UC3, cv::Scalar(90, 120, 60)));
}

// a · bᵀ is the rotation that leads from b to a, and the length of its Rodrigues vector is the
// angle. Equal rotations give 0, and the order of the arguments does not matter.
double RotationErrorDegrees(const cv::Matx33d& a, const cv::Matx33d& b) {
    cv::Vec3d r;
    cv::Rodrigues(a * b.t(), r);
    return cv::norm(r) * 180 / std::numbers::pi;
}

}  // namespace

// Compares the recognised poses with the true ones the synthetic camera supplies for 24 frames.
// The limits leave room for two missed frames and one inaccurate pose.
TEST(VisionRecogniser, FindsTheGlobeWithItsPoseAndThenTracksIt) {
    SphereView view(MapPicture(), kRadius);
    SyntheticCamera::Options options;
    options.minDiameter = 0.4;
    options.maxDiameter = 0.8;
    options.occlusion = false;
    options.runLength = 12;
    SyntheticCamera camera(&view, options);
    VisionRecogniser::Options recogniserOptions;
    // Without the camera's own intrinsics the recovered distance would be scaled by the wrong
    // focal length.
    recogniserOptions.intrinsics = camera.intrinsics();
    VisionRecogniser recogniser(recogniserOptions);
    recogniser.SetModel(Model());
    int found = 0, tracked = 0, accurate = 0;
    for (int i = 0; i < 24; ++i) {
        SyntheticFrame f = camera.Next();
        VisionRecogniser::Result r = recogniser.Process(f.image);
        if (i == 0) {
            EXPECT_EQ(r.state, 2) << "a first sighting is a detection";
        }
        if (!IsFoundStatus(r.state)) continue;
        ++found;
        tracked += r.state == 3;
        double distance = cv::norm(f.pose.translation);
        // Both limits must hold: under 5° of rotation, and under 5 % of the distance in position,
        // so 17.5 mm at 350 mm.
        if (RotationErrorDegrees(r.pose.rotation, f.pose.rotation) < 5 &&
            cv::norm(r.pose.translation - f.pose.translation) < 0.05 * distance)
            ++accurate;
        // The target whose hemisphere faces the camera (globe x of the facing point), where clear.
        double facingX = -f.pose.rotation(2, 0);
        // Below 0.3 the facing point is within about 17° of the border between the halves, where
        // the inliers' vote may go either way.
        if (std::abs(facingX) > 0.3) {
            EXPECT_EQ(r.target, facingX > 0 ? "Earth_Front" : "Earth_Back") << "frame " << i;
        }
    }
    EXPECT_GE(found, 22);
    EXPECT_GE(tracked, 16);
    EXPECT_GE(accurate, found - 1);
}

// Walks through the states in order: 2 on the first sighting, 3 on the second, 4 for as many empty
// frames as the option allows, then −1.
TEST(VisionRecogniser, ExtendedTrackingHoldsTheLastPoseForAWhileThenLost) {
    std::unique_ptr<VisionRecogniser> owned = RecogniserOfTheMap(3);
    VisionRecogniser& recogniser = *owned;
    GlobePose pose = PoseInView();
    cv::Mat globe = GlobeAt(pose);
    ASSERT_EQ(recogniser.Process(globe).state, 2);
    ASSERT_EQ(recogniser.Process(globe).state, 3);
    SyntheticCamera::Options empty;
    SyntheticCamera clutter(nullptr, empty);
    for (int i = 0; i < 3; ++i) {
        VisionRecogniser::Result r = recogniser.Process(clutter.Next().image);
        EXPECT_EQ(r.state, 4);
        // The held pose is the last one found, so it must still agree with the rendered globe
        // although the picture no longer shows it.
        EXPECT_LT(RotationErrorDegrees(r.pose.rotation, pose.rotation), 2.0);
    }
    // The fourth empty frame goes past the limit of three and resets the recogniser. That is why
    // the globe counts as detected next; found again during the hold, it would be tracked.
    EXPECT_EQ(recogniser.Process(clutter.Next().image).state, -1);
    // Back again: detected anew.
    EXPECT_EQ(recogniser.Process(globe).state, 2);
}

// One recogniser sees all the pictures in a row, so a single false pose would also show in the
// next ones as a held pose.
TEST(VisionRecogniser, PicturesWithoutAGlobeAreLostWhateverTheirSize) {
    VisionRecogniser recogniser;
    recogniser.SetModel(Model());
    cv::RNG rng(3);
    std::vector<cv::Mat> pictures;
    for (cv::Size size :
         {cv::Size(1, 1), cv::Size(31, 200), cv::Size(640, 480), cv::Size(1920, 1080), cv::Size(4000, 8)}) {
        // Flat black and white pictures stop at the deviation test, whatever their size. Of the
        // noise pictures, those with a side under 32 stop at the size test, and the larger ones go
        // on to matching.
        pictures.push_back(cv::Mat(size, CV_8UC3, cv::Scalar::all(0)));
        pictures.push_back(cv::Mat(size, CV_8UC3, cv::Scalar::all(255)));
        cv::Mat noise(size, CV_8UC3);
        rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
        pictures.push_back(noise);
    }
    pictures.push_back(cv::Mat());
    // Sixteen-bit pixels are turned away before any conversion to grey.
    pictures.push_back(cv::Mat(480, 640, CV_16UC1, cv::Scalar(9)));
    SyntheticCamera::Options options;
    options.runLength = 1;
    SyntheticCamera desk(nullptr, options);
    for (int i = 0; i < 40; ++i) pictures.push_back(desk.Next().image);
    // The satellite-like counterpart: a globe of another picture is no globe of ours.
    cv::Mat other(512, 1024, CV_8UC3);
    rng.fill(other, cv::RNG::UNIFORM, 0, 256);
    // Blurring turns the pixel noise into soft blotches, so the strange globe has texture of its
    // own to yield keypoints.
    cv::GaussianBlur(other, other, cv::Size(0, 0), 3);
    SphereView stranger(other, kRadius);
    GlobePose pose;
    pose.translation = {0, 0, 300};
    pictures.push_back(stranger.Render(pose, CameraIntrinsics::FromFov(640, 480)));
    for (size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(recogniser.Process(pictures[i]).state, -1) << "picture " << i;
}

TEST(VisionRecogniser, ObservationPlacesTheTargetFacingTheCameraAsTheEngineExpects) {
    // Longitude 0 facing the camera, north up, 400 mm ahead: what the scripted recogniser reports.
    GlobePose pose;
    // Globe x, which is longitude 0, goes to camera (0, 0, −1), towards the viewer, and globe z,
    // the north, to (0, −1, 0), up in the picture. In engine terms this is a half turn about up.
    pose.rotation = cv::Matx33d(0, 1, 0, 0, 0, -1, -1, 0, 0);
    pose.translation = {0, 0, 400};
    TargetObservation o = VisionRecogniser::ToObservation(pose);
    EXPECT_NEAR(o.position.z, 400, 1e-4);
    EXPECT_LT(Quaternion::Angle(o.rotation, Quaternion::AngleAxis(180, Vector3::up())), 0.1f);
    // Above the middle of the picture (camera y negative) is up in the engine; east turned to the
    // camera is a quarter turn about up.
    pose.translation = {20, -30, 400};
    // Multiplied out, the rows are (0, 1, 0), (0, 0, −1) and (−1, 0, 0), the same rotation as
    // above. So it is the position that changes in this half, with camera y −30 becoming engine y
    // 30.
    pose.rotation = cv::Matx33d(1, 0, 0, 0, 0, -1, 0, 1, 0) * cv::Matx33d(0, 1, 0, -1, 0, 0, 0, 0, 1);
    o = VisionRecogniser::ToObservation(pose);
    EXPECT_NEAR(o.position.x, 20, 1e-4);
    EXPECT_NEAR(o.position.y, 30, 1e-4);
    Vector3 north = o.rotation * Vector3::up();
    EXPECT_NEAR(north.y, 1, 1e-4);
}

TEST(VisionRecogniser, IntrinsicsFromTheSettingOrASixtyDegreeField) {
    CameraIntrinsics k;
    // The space after the second comma is deliberate: blanks around a number are allowed.
    EXPECT_TRUE(VisionRecogniser::ParseIntrinsics("600,610.5, 320,240", 640, 480, k));
    EXPECT_DOUBLE_EQ(k.fy, 610.5);
    EXPECT_EQ(k.width, 640);
    // In turn: nothing to read, a missing fourth number, a fifth one, letters, a negative focal
    // length, and a value that parses but is not finite.
    for (const char* bad :
         {"", "600,600,320", "600,600,320,240,1", "a,b,c,d", "600,-1,320,240", "600,600,320,nan"})
        EXPECT_FALSE(VisionRecogniser::ParseIntrinsics(bad, 640, 480, k)) << bad;
    VisionRecogniser recogniser;
    ::unsetenv("GLOBE_CAMERA_INTRINSICS");
    CameraIntrinsics fallback = recogniser.IntrinsicsFor(640, 480);
    // Half the width over the focal length is the tangent of half the angle: 320 / 554.26 = tan
    // 30°.
    EXPECT_NEAR(2 * std::atan(320 / fallback.fx) * 180 / std::numbers::pi, 60, 1e-9);
    ::setenv("GLOBE_CAMERA_INTRINSICS", "500,500,300,200", 1);
    EXPECT_DOUBLE_EQ(recogniser.IntrinsicsFor(640, 480).fx, 500);
    ::setenv("GLOBE_CAMERA_INTRINSICS", "nonsense", 1);
    // Unreadable text must give the same result as no setting. The variable holds for the whole
    // process, so it is removed afterwards; other tests count on the default intrinsics.
    EXPECT_DOUBLE_EQ(recogniser.IntrinsicsFor(640, 480).fx, fallback.fx);
    ::unsetenv("GLOBE_CAMERA_INTRINSICS");
}

// Feeds SDK frames through Recognise rather than Process, so it also covers the byte layout, the
// check for repeated frames and the reporting of changes.
TEST(VisionRecogniser, ReportsTheFoundTargetEachFrameAndItsLossOnce) {
    SphereView view(MapPicture(), kRadius);
    CameraIntrinsics k = CameraIntrinsics::FromFov(320, 240);
    std::unique_ptr<VisionRecogniser> owned = RecogniserOfTheMap(0);
    VisionRecogniser& recogniser = *owned;
    GlobePose pose;
    pose.rotation = cv::Matx33d(0, 1, 0, 0, 0, -1, -1, 0, 0);
    pose.translation = {0, 0, 260};
    cv::Mat bgr = view.Render(pose, k, cv::Mat(240, 320, CV_8UC3, cv::Scalar(60, 60, 60))), rgba;
    // Camera frames carry RGBA while the renderer gives BGR. The byte count must come to exactly
    // 320 × 240 × 4, or the frame is taken for an empty one.
    cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    CameraFrame frame;
    frame.width = 320;
    frame.height = 240;
    frame.rgba.assign(rgba.data, rgba.data + rgba.total() * 4);
    std::vector<std::string> targets{"Earth_Front", "Earth_Back"};
    for (int i = 0; i < 2; ++i) {
        // Starts at 1 and rises: a time of 0 switches the repeat check off, and an unchanged time
        // would skip the second frame.
        frame.time = i + 1;
        std::vector<TargetObservation> seen = recogniser.Recognise(frame, targets);
        ASSERT_EQ(seen.size(), 1u) << i;
        EXPECT_EQ(seen[0].target, "Earth_Front");
        EXPECT_EQ(seen[0].state, i == 0 ? 2 : 3);
        EXPECT_NEAR(seen[0].position.z, 260, 260 * 0.02);
    }
    // The time is still 2 and the size is unchanged, so the camera part is skipped and no scripted
    // state adds anything.
    EXPECT_TRUE(recogniser.Recognise(frame, targets).empty()) << "the same frame again tells nothing new";
    CameraFrame black = frame;
    std::fill(black.rgba.begin(), black.rgba.end(), 0);
    // A new time is needed for the black picture to be looked at at all.
    black.time = 10;
    std::vector<TargetObservation> seen = recogniser.Recognise(black, targets);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].state, -1);
    black.time = 11;
    // The loss was told on the frame before, and with no target on record there is nothing left to
    // report.
    EXPECT_TRUE(recogniser.Recognise(black, targets).empty());
}

// Checks how dataset bytes become a model: the name filter, the radius as half the size, and the
// split of the descriptor bytes into rows.
TEST(VisionRecogniser, ModelTakesTheDatasetsOrbDescriptorsOnly) {
    TrackingDataset dataset;
    TrackingTarget front;
    front.name = "Earth_Front";
    front.size = {150, 150, 150};
    front.points = {{1, 0, 0}, {0, 1, 0}};
    front.descriptors.assign(64, 0);
    // With 32 bytes per descriptor, byte 32 is the first of the second point, so it must turn up
    // in row 1, column 0.
    front.descriptors[32] = 7;
    TrackingTarget other = front;
    other.name = "Moon";
    dataset.targets = {front, other};
    dataset.descriptorKind = DescriptorKind::Orb;
    dataset.descriptorBytes = 32;
    // Only the named target is taken over; "Moon" has the same points and descriptors but is not
    // asked for.
    GlobeModel model = GlobeModel::FromDataset(dataset, {"Earth_Front"});
    ASSERT_EQ(model.targets.size(), 1u);
    EXPECT_TRUE(model.targets[0].usable());
    EXPECT_DOUBLE_EQ(model.targets[0].radius, 75);
    EXPECT_EQ(model.targets[0].descriptors.at<uchar>(1, 0), 7);
    // Version 1 points, or descriptors of another detector, give nothing to match with.
    for (DescriptorKind kind : {DescriptorKind::None, DescriptorKind::Brisk}) {
        dataset.descriptorKind = kind;
        EXPECT_TRUE(GlobeModel::FromDataset(dataset).empty());
    }
}

TEST(VisionRecogniser, APlaceTheModelHoldsTwiceIsNoRivalInTheRatioTest) {
    // Datasets keep a place once per size it was seen at, with near-identical descriptors; the
    // nearest and second nearest are then the same mark and the match is good, not ambiguous.
    GlobeModel twice = Model();
    for (GlobeModel::Target& t : twice.targets) {
        // Copied first, because a vector must not be given a range of itself to insert. Points and
        // descriptors are appended in the same order, so each row still describes its own point.
        std::vector<cv::Vec3f> points = t.points;
        t.points.insert(t.points.end(), points.begin(), points.end());
        cv::Mat descriptors = t.descriptors.clone();
        t.descriptors.push_back(descriptors);
    }
    GlobePose pose = PoseInView();
    cv::Mat globe = GlobeAt(pose);
    VisionRecogniser recogniser;
    recogniser.SetModel(twice);
    VisionRecogniser::Result r = recogniser.Process(globe);
    // Each model point now has a twin at distance zero with an equal descriptor. Were the twin a
    // rival, best and second might both be 20, and 20 > 0.8 × 20 would throw the match away.
    ASSERT_EQ(r.state, 2);
    EXPECT_LT(RotationErrorDegrees(r.pose.rotation, pose.rotation), 2.0);
}
