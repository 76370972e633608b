/*
 * Finds a textured globe in pictures and estimates its position and rotation relative to the
 * camera. Recognise rebuilds the model when the wanted names change, sends new frames through Seen
 * to Process and appends the scripted observations. Process picks the way to a pose: Track follows
 * points from the previous picture, Redetect searches around a known pose, and Detect searches the
 * whole picture. All three end in Solve, which checks the pose and replaces the followed points.
 * Pose, points and previous picture carry over between calls, so pictures must arrive in order,
 * and Prepare must have filled the point list before anything can be found.
 */
#include "platform/tracking/vision/VisionRecogniser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "platform/tracking/TrackingSdk.h"

namespace {

// Evidence a pose needs. A detection needs more agreeing matches than tracking, which starts from
// points that were already checked.
constexpr int kDetectInliers = 20;
constexpr int kTrackInliers = 12;
// Tolerances in pixels between a model point projected by the pose and its picture point. Redetect
// mixes the two sets: it takes the looser detection tolerance but needs only the tracking count of
// inliers.
constexpr double kDetectReprojection = 4.0;
constexpr double kTrackReprojection = 3.0;
// Tracked frames before the followed points are matched afresh.
constexpr int kRefreshFrames = 5;

int Status(TrackableStatus s) {
    return static_cast<int>(s);
}

// An 8-bit grey picture comes back as a second header on the same pixels, not a copy, so whoever
// keeps the result must clone it. An unsupported channel count gives an empty picture, which
// Process treats as nothing to see.
cv::Mat Grey(const cv::Mat& picture) {
    cv::Mat grey;
    switch (picture.channels()) {
        case 1:
            grey = picture;
            break;
        case 3:
            cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
            break;
        case 4:
            cv::cvtColor(picture, grey, cv::COLOR_BGRA2GRAY);
            break;
        default:
            break;
    }
    return grey;
}

// Both vectors must hold doubles, as OpenCV's PnP functions return them; at<double> does not
// convert other element types.
GlobePose PoseOf(const cv::Mat& rvec, const cv::Mat& tvec) {
    GlobePose pose;
    cv::Rodrigues(rvec, pose.rotation);
    pose.translation = cv::Vec3d(tvec.at<double>(0), tvec.at<double>(1), tvec.at<double>(2));
    return pose;
}

}  // namespace

VisionRecogniser::VisionRecogniser() : VisionRecogniser(Options{}) {}

VisionRecogniser::VisionRecogniser(Options options) : m_options(options) {
    // Up to 3000 keypoints over 8 scales, with a FAST threshold of 7 where OpenCV's default is 20,
    // so weaker corners count too. The 2 is WTA_K: it keeps descriptors comparable by plain
    // Hamming distance, which the limits in Detect and Redetect rely on.
    m_orb = cv::ORB::create(3000, 1.2f, 8, 15, 0, 2, cv::ORB::HARRIS_SCORE, 31, 7);
}

void VisionRecogniser::SetModel(GlobeModel model) {
    m_model = std::move(model);
    // From here on SyncModelWithDatasets leaves the model alone, whatever targets are asked for.
    m_ownModel = true;
    Prepare();
}

// Flattens the usable targets into parallel lists: entry i of m_points, entry i of m_targetOf and
// row i of m_descriptors belong together. Matches are passed around as this one index, so the
// three must grow in step.
void VisionRecogniser::Prepare() {
    m_points.clear();
    m_targetOf.clear();
    m_descriptors = cv::Mat();
    for (size_t t = 0; t < m_model.targets.size(); ++t) {
        const GlobeModel::Target& target = m_model.targets[t];
        if (!target.usable()) continue;
        // One radius serves the disc size and facing tests for all points; it is that of the last
        // usable target.
        m_radius = target.radius;
        for (const cv::Vec3f& p : target.points) {
            m_points.emplace_back(p * static_cast<float>(target.radius));
            // The index counts unusable targets as well, so TargetOf can use it directly on
            // m_model.targets.
            m_targetOf.push_back(static_cast<int>(t));
        }
        m_descriptors.push_back(target.descriptors);
    }
    m_matcher.Train(m_descriptors);
    // The followed points are kept as indices into the old m_points, so they must go when the list
    // is rebuilt.
    Reset();
}

// Applies the last motion once more. Turn and shift are both in camera axes and independent: a
// globe that moved from 350 to 352 ahead is expected at 354, however it turns.
GlobePose VisionRecogniser::Predicted() const {
    GlobePose p;
    p.rotation = m_turn * m_pose.rotation;
    p.translation = m_pose.translation + m_shift;
    return p;
}

// Leaves m_reported and m_reportedState alone, because Seen still needs them to tell the loss of a
// target after the pose is dropped. The emptied m_previous also keeps Track from running until a
// new pose is found.
void VisionRecogniser::Reset() {
    m_havePose = false;
    m_turn = cv::Matx33d::eye();
    m_shift = cv::Vec3d(0, 0, 0);
    m_state = Status(TrackableStatus::NotFound);
    m_target.clear();
    m_weakFrames = 0;
    m_tracks.clear();
    m_trackModel.clear();
    m_previous = cv::Mat();
}

// Reads four numbers with commas between them and optional spaces around each. The result is
// written only after the whole text has passed, so a failed call leaves it as it was.
bool VisionRecogniser::ParseIntrinsics(const std::string& text, int width, int height,
                                       CameraIntrinsics& out) {
    double v[4];
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        while (p < end && *p == ' ') ++p;
        auto [next, ec] = std::from_chars(p, end, v[i]);
        // from_chars accepts "nan" and "inf" as numbers, hence the separate finite test. Zero and
        // negative values are refused for the centre as well as for the focal lengths.
        if (ec != std::errc() || !std::isfinite(v[i]) || v[i] <= 0) return false;
        p = next;
        while (p < end && *p == ' ') ++p;
        if (i < 3) {
            if (p == end || *p != ',') return false;
            ++p;
        }
    }
    // Anything left after the fourth number fails the text, such as the ",1" in
    // "600,600,320,240,1".
    if (p != end) return false;
    out = CameraIntrinsics{v[0], v[1], v[2], v[3], width, height};
    return true;
}

// The option wins over the setting, and the setting over the default field of view; a setting that
// does not parse is passed over. Given values are taken as pixels of the current frame and are not
// scaled to its size.
CameraIntrinsics VisionRecogniser::IntrinsicsFor(int width, int height) const {
    if (m_options.intrinsics) {
        CameraIntrinsics k = *m_options.intrinsics;
        k.width = width;
        k.height = height;
        return k;
    }
    CameraIntrinsics k;
    if (const char* setting = std::getenv("GLOBE_CAMERA_INTRINSICS"))
        if (ParseIntrinsics(setting, width, height, k)) return k;
    return CameraIntrinsics::FromFov(width, height);
}

TargetObservation VisionRecogniser::ToObservation(const GlobePose& pose) {
    // Camera y runs down, the engine's up; the target's axes are the globe's with +z out of
    // longitude 0, +y to the north and +x to longitude 90° W (a left-handed frame, as the engine's).
    const cv::Matx33d flip(1, 0, 0, 0, -1, 0, 0, 0, 1);
    const cv::Matx33d targetToGlobe(0, 0, 1, -1, 0, 0, 0, 1, 0);
    // Both outer matrices are mirrors (determinant −1), so together they leave a proper rotation
    // that a quaternion can hold. With longitude 0 facing the camera, target +z becomes globe (1,
    // 0, 0), then camera (0, 0, −1): the target looks back at the camera.
    cv::Matx33d r = flip * pose.rotation * targetToGlobe;
    cv::Vec3d forward = r * cv::Vec3d(0, 0, 1), up = r * cv::Vec3d(0, 1, 0);
    TargetObservation o;
    o.position = Vector3(static_cast<float>(pose.translation[0]), static_cast<float>(-pose.translation[1]),
                         static_cast<float>(pose.translation[2]));
    o.rotation = Quaternion::LookRotation(
        Vector3(static_cast<float>(forward[0]), static_cast<float>(forward[1]),
                static_cast<float>(forward[2])),
        Vector3(static_cast<float>(up[0]), static_cast<float>(up[1]), static_cast<float>(up[2])));
    return o;
}

// Each inlier votes for the target its model point came from, and on a tie the earlier target
// wins. One pose covers points of several targets, so this only chooses the name to report.
std::string VisionRecogniser::TargetOf(const std::vector<int>& modelIndex) const {
    std::vector<int> votes(m_model.targets.size(), 0);
    for (int i : modelIndex) ++votes[static_cast<size_t>(m_targetOf[static_cast<size_t>(i)])];
    auto best = std::max_element(votes.begin(), votes.end());
    return best == votes.end() ? std::string()
                               : m_model.targets[static_cast<size_t>(best - votes.begin())].name;
}

bool VisionRecogniser::Plausible(const GlobePose& pose, const std::vector<int>& modelIndex,
                                 const std::vector<cv::Point2f>& image,
                                 const CameraIntrinsics& camera) const {
    double d = cv::norm(pose.translation);
    // Keeping the centre at least 1.2 radii ahead also keeps d above the radius, so the square
    // root below stays real and above zero.
    if (!std::isfinite(d) || pose.translation[2] < m_radius * 1.2) return false;
    // The disc between 8 % and 250 % of the frame height across.
    double diameter = 2 * camera.fy * m_radius / std::sqrt(d * d - m_radius * m_radius);
    if (diameter < 0.08 * camera.height || diameter > 2.5 * camera.height) return false;
    // Every matched point must face the camera: a real globe shows no point of its far side.
    int facing = 0;
    cv::Rect2f frame(0, 0, static_cast<float>(camera.width), static_cast<float>(camera.height));
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (size_t k = 0; k < modelIndex.size(); ++k) {
        const cv::Point3f& q = m_points[static_cast<size_t>(modelIndex[k])];
        cv::Vec3d p(q.x, q.y, q.z);
        cv::Vec3d normal = pose.rotation * (p * (1.0 / m_radius));
        cv::Vec3d at = pose.rotation * p + pose.translation;
        // The cosine between the surface normal and the line of sight is negative on the near
        // side. The limit of −0.05 leaves out points within about 3° of the rim.
        if (normal.dot(at) / cv::norm(at) < -0.05) ++facing;
        if (!frame.contains(image[k])) return false;
        minX = std::min(minX, image[k].x), maxX = std::max(maxX, image[k].x);
        minY = std::min(minY, image[k].y), maxY = std::max(maxY, image[k].y);
    }
    // Nine in ten is enough, rounded down: 12 inliers need 10 facing points, 20 need 18.
    if (facing < static_cast<int>(modelIndex.size() * 9 / 10)) return false;
    // Points bunched in a corner of the disc pin no pose down.
    double spread = std::max(maxX - minX, maxY - minY);
    // The wider of the two extents counts, so a disc of 230 pixels needs points more than 34.5
    // apart in x or y. An empty list gives a negative spread and fails here.
    return spread > diameter * 0.15;
}

// Turns matches into a checked pose. The members m_tracks and m_trackModel change only after the
// last check, so a failed attempt leaves the points of an earlier success usable, which Process
// relies on when a refresh fails.
bool VisionRecogniser::Solve(Correspondences& c, const PnpSettings& settings, const CameraIntrinsics& camera,
                             Result& out) {
    if (static_cast<int>(c.object.size()) < settings.minInliers) return false;
    cv::Matx33d K = camera.Matrix();
    cv::Mat rvec, tvec, inliers;
    if (settings.guess) {
        cv::Rodrigues(cv::Mat(settings.start.rotation), rvec);
        tvec = cv::Mat(settings.start.translation).clone();
    }
    if (!cv::solvePnPRansac(c.object, c.image, K, cv::noArray(), rvec, tvec, settings.guess,
                            settings.iterations, settings.reprojection, settings.confidence, inliers,
                            settings.method))
        return false;
    if (inliers.rows < settings.minInliers) return false;
    Correspondences kept;
    // Point, pixel and model index are copied together; the checks and the next frame's tracking
    // pair them by position.
    auto keep = [&](size_t k) {
        kept.object.push_back(c.object[k]);
        kept.image.push_back(c.image[k]);
        kept.index.push_back(c.index[k]);
    };
    for (int i = 0; i < inliers.rows; ++i) keep(static_cast<size_t>(inliers.at<int>(i)));
    cv::solvePnPRefineLM(kept.object, kept.image, K, cv::noArray(), rvec, tvec);
    // The refined pose may take in correspondences the RANSAC pose just missed (and drop some):
    // one more pass over all of them with the same tolerance, then the final refinement.
    std::vector<cv::Point2f> projected;
    cv::projectPoints(c.object, rvec, tvec, K, cv::noArray(), projected);
    // The first inlier set is thrown away, as the pass below tests every correspondence again and
    // would otherwise add many of them twice.
    kept = Correspondences();
    for (size_t k = 0; k < c.object.size(); ++k)
        if (cv::norm(projected[k] - c.image[k]) < settings.reprojection) keep(k);
    if (static_cast<int>(kept.object.size()) < settings.minInliers) return false;
    cv::solvePnPRefineLM(kept.object, kept.image, K, cv::noArray(), rvec, tvec);
    GlobePose pose = PoseOf(rvec, tvec);
    if (!Plausible(pose, kept.index, kept.image, camera)) return false;
    out.pose = pose;
    out.inliers = static_cast<int>(kept.index.size());
    out.target = TargetOf(kept.index);
    m_tracks = std::move(kept.image);
    m_trackModel = std::move(kept.index);
    return true;
}

bool VisionRecogniser::Detect(const cv::Mat& grey, const CameraIntrinsics& camera, Result& out) {
    if (m_descriptors.empty()) return false;
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    m_orb->detectAndCompute(grey, cv::noArray(), keypoints, descriptors);
    // Fewer descriptors than required inliers can never give a pose, so the matching is spared.
    if (descriptors.rows < kDetectInliers) return false;
    Correspondences c;
    // The model holds a place once per size it was seen at: a second best at the same place is the
    // same mark, not a rival, and must not fail the ratio test.
    const float samePlace = static_cast<float>(m_radius * 1.5 * std::numbers::pi / 180);
    for (const HammingMatcher::Match& m : m_matcher.Match2(descriptors)) {
        // A quarter of ORB's 256 bits may differ at most.
        if (m.best < 0 || m.bestDistance > 64) continue;
        bool rival = m.second >= 0 && cv::norm(m_points[static_cast<size_t>(m.best)] -
                                               m_points[static_cast<size_t>(m.second)]) > samePlace;
        // With a rival at distance 50, a best of 40 just passes; with one at 48 the limit is 38.4
        // and the same match is dropped. Without a rival the ratio is not asked for.
        if (rival && m.bestDistance > 0.8 * m.secondDistance) continue;
        c.object.push_back(m_points[static_cast<size_t>(m.best)]);
        c.image.push_back(keypoints[static_cast<size_t>(m.query)].pt);
        c.index.push_back(m.best);
    }
    // Minimal samples of four: with many wrong matches they hit four right ones far sooner.
    PnpSettings settings{false, 500, kDetectReprojection, 0.999, cv::SOLVEPNP_AP3P, kDetectInliers, {}};
    if (!Solve(c, settings, camera, out)) return false;
    // Read after Solve has put the new inliers into m_tracks; Process compares later counts with
    // this one to see when tracking has worn thin.
    m_tracksAtDetection = m_tracks.size();
    m_framesTracked = 0;
    return true;
}

// m_tracks must hold positions in m_previous, so the two are only valid as a pair from the same
// frame. Solve keeps just the inliers, so the set can only shrink from frame to frame until a
// detection fills it again.
bool VisionRecogniser::Track(const cv::Mat& grey, const CameraIntrinsics& camera, Result& out) {
    if (m_previous.empty() || m_previous.size() != grey.size() || m_tracks.size() < kTrackInliers)
        return false;
    std::vector<cv::Point2f> next;
    std::vector<uchar> status;
    std::vector<float> error;
    cv::calcOpticalFlowPyrLK(m_previous, grey, m_tracks, next, status, error, cv::Size(21, 21), 3);
    Correspondences c;
    cv::Rect2f frame(0, 0, static_cast<float>(grey.cols), static_cast<float>(grey.rows));
    for (size_t i = 0; i < next.size(); ++i) {
        // Points that flow lost or moved out of the picture are dropped here; a single one outside
        // would make Plausible refuse the whole pose.
        if (!status[i] || !frame.contains(next[i])) continue;
        c.object.push_back(m_points[static_cast<size_t>(m_trackModel[i])]);
        c.image.push_back(next[i]);
        c.index.push_back(m_trackModel[i]);
    }
    // From the last pose: the followed points were right a frame ago, so few samples settle it.
    PnpSettings settings{true,          60,         kTrackReprojection, 0.99, cv::SOLVEPNP_ITERATIVE,
                         kTrackInliers, Predicted()};
    return Solve(c, settings, camera, out);
}

bool VisionRecogniser::Redetect(const cv::Mat& grey, const CameraIntrinsics& camera, const GlobePose& around,
                                Result& out) {
    if (m_descriptors.empty()) return false;
    double d = cv::norm(around.translation);
    // The globe must lie ahead with the camera outside it, or the projection and the square root
    // below have no meaning.
    if (around.translation[2] <= m_radius || d <= m_radius) return false;
    // Where the disc was, widened for the motion since.
    cv::Point2d centre(camera.cx + camera.fx * around.translation[0] / around.translation[2],
                       camera.cy + camera.fy * around.translation[1] / around.translation[2]);
    double r = camera.fy * m_radius / std::sqrt(d * d - m_radius * m_radius);
    // Only that part of the frame is searched: far quicker than the whole of it.
    int reachOut = static_cast<int>(r * 1.25 + 24);
    cv::Rect roi = cv::Rect(static_cast<int>(centre.x) - reachOut, static_cast<int>(centre.y) - reachOut,
                            2 * reachOut, 2 * reachOut) &
                   cv::Rect(0, 0, grey.cols, grey.rows);
    // A disc wholly outside the picture leaves an empty rectangle, which ends here too.
    if (roi.width < 32 || roi.height < 32) return false;
    cv::Mat mask(roi.size(), CV_8U, cv::Scalar(0));
    cv::circle(mask, centre - cv::Point2d(roi.x, roi.y), reachOut, cv::Scalar(255), cv::FILLED);
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    m_orb->detectAndCompute(grey(roi), mask, keypoints, descriptors);
    // Keypoints come out relative to the cut-out; everything after this works in whole-picture
    // pixels.
    for (cv::KeyPoint& k : keypoints)
        k.pt += cv::Point2f(static_cast<float>(roi.x), static_cast<float>(roi.y));
    if (descriptors.rows < kTrackInliers) return false;
    // The model points facing the camera at that pose, by where they fall, in cells of `cell` pixels.
    constexpr int cell = 32;
    constexpr double reach = 28;
    int columns = grey.cols / cell + 1, rows = grey.rows / cell + 1;
    std::vector<std::vector<int>> cells(static_cast<size_t>(columns * rows));
    std::vector<cv::Point2f> projected(m_points.size());
    cv::Matx33d K = camera.Matrix();
    for (size_t i = 0; i < m_points.size(); ++i) {
        cv::Vec3d p(m_points[i].x, m_points[i].y, m_points[i].z);
        cv::Vec3d at = around.rotation * p + around.translation;
        cv::Vec3d normal = around.rotation * (p * (1.0 / m_radius));
        // Stricter than the facing test in Plausible, as points close to the rim are seen too flat
        // to match well. Skipped points keep a projection of (0, 0), which is never read because
        // they enter no cell.
        if (at[2] <= 0 || normal.dot(at) / cv::norm(at) > -0.1) continue;
        cv::Vec3d q = K * at;
        projected[i] = cv::Point2f(static_cast<float>(q[0] / q[2]), static_cast<float>(q[1] / q[2]));
        // Rounded down rather than cast, since a cast would move −0.5 to cell 0 and let in a point
        // outside the picture.
        int cx = static_cast<int>(std::floor(projected[i].x / cell)),
            cy = static_cast<int>(std::floor(projected[i].y / cell));
        if (cx < 0 || cy < 0 || cx >= columns || cy >= rows) continue;
        cells[static_cast<size_t>(cy * columns + cx)].push_back(static_cast<int>(i));
    }
    Correspondences c;
    for (size_t k = 0; k < keypoints.size(); ++k) {
        const cv::Point2f& pt = keypoints[k].pt;
        int cx = static_cast<int>(pt.x / cell), cy = static_cast<int>(pt.y / cell);
        // 257 is one more than 256 bits can differ. A lone candidate leaves the second at 257, so
        // the ratio limit of 231 never stops it.
        int best = -1, bestDistance = 257, second = 257;
        const uint64_t* q = descriptors.ptr<uint64_t>(static_cast<int>(k));
        for (int y = std::max(0, cy - 1); y <= std::min(rows - 1, cy + 1); ++y)
            for (int x = std::max(0, cx - 1); x <= std::min(columns - 1, cx + 1); ++x)
                for (int i : cells[static_cast<size_t>(y * columns + x)]) {
                    if (cv::norm(projected[static_cast<size_t>(i)] - pt) > reach) continue;
                    int distance = HammingMatcher::Distance(q, m_descriptors.ptr<uint64_t>(i));
                    if (distance < bestDistance)
                        second = bestDistance, bestDistance = distance, best = i;
                    else if (distance < second)
                        second = distance;
                }
        // Few candidates lie near: the place already rules most wrong ones out.
        if (best < 0 || bestDistance > 64 || bestDistance > 0.9 * second) continue;
        c.object.push_back(m_points[static_cast<size_t>(best)]);
        c.image.push_back(pt);
        c.index.push_back(best);
    }
    PnpSettings settings{true, 100, kDetectReprojection, 0.99, cv::SOLVEPNP_ITERATIVE, kTrackInliers, around};
    if (!Solve(c, settings, camera, out)) return false;
    m_tracksAtDetection = m_tracks.size();
    m_framesTracked = 0;
    return true;
}

// Runs one picture through the states. A found pose is stored for the next call; a miss holds the
// old pose for up to extendedFrames pictures and then resets.
VisionRecogniser::Result VisionRecogniser::Process(const cv::Mat& picture) {
    Result out;
    cv::Mat grey = picture.empty() || picture.depth() != CV_8U ? cv::Mat() : Grey(picture);
    // Too small to hold a recognisable globe, or one flat colour: nothing to find.
    cv::Scalar mean, deviation;
    if (!grey.empty()) cv::meanStdDev(grey, mean, deviation);
    // Such a picture drops the pose at once, without the grace of extended tracking. Pictures that
    // are not 8-bit arrive here empty.
    if (grey.empty() || grey.cols < 32 || grey.rows < 32 || deviation[0] < 4.0) {
        Reset();
        return out;
    }
    CameraIntrinsics camera = IntrinsicsFor(grey.cols, grey.rows);
    bool found = false;
    if (m_options.tracking && m_havePose &&
        (m_state == Status(TrackableStatus::Detected) || m_state == Status(TrackableStatus::Tracked))) {
        found = Track(grey, camera, out);
        // Too few points left: a detection refreshes them (the globe stays tracked).
        bool thin = found && (m_tracks.size() < 40 || m_tracks.size() * 2 < m_tracksAtDetection);
        // Followed points drift a little each frame and the pose with them, though every one still
        // agrees: now and then they are matched afresh around the tracked pose.
        if (found && !thin && ++m_framesTracked >= kRefreshFrames) {
            Result again;
            if (Redetect(grey, camera, out.pose, again)) out = again;
            out.detection = true;
        }
        if (thin || !found) {
            Result again;
            // If Track found a pose but both searches fail, that pose is kept and found stays
            // true. Without one, the search starts where the last motion leads.
            if (Redetect(grey, camera, found ? out.pose : Predicted(), again) ||
                Detect(grey, camera, again)) {
                out = again;
                found = true;
            }
            // Set after the assignment above, which would overwrite it. It marks that a search was
            // tried, local or whole, even if it failed.
            out.detection = true;
        }
        if (found) out.state = Status(TrackableStatus::Tracked);
    } else {
        // While extended tracking holds the last pose, the globe is looked for around it first.
        bool near = m_options.tracking && m_havePose && m_state == Status(TrackableStatus::ExtendedTracked);
        found = (near && Redetect(grey, camera, m_pose, out)) || Detect(grey, camera, out);
        out.detection = true;
        if (found)
            out.state =
                m_options.tracking && m_havePose && m_state == Status(TrackableStatus::ExtendedTracked)
                    ? Status(TrackableStatus::Tracked)
                    : Status(TrackableStatus::Detected);
    }
    if (found) {
        // The motion from the last frame, for predicting the next one.
        if (m_havePose && m_weakFrames == 0) {
            m_turn = out.pose.rotation * m_pose.rotation.t();
            m_shift = out.pose.translation - m_pose.translation;
        } else {
            m_turn = cv::Matx33d::eye();
            m_shift = cv::Vec3d(0, 0, 0);
        }
        m_havePose = true;
        m_pose = out.pose;
        m_target = out.target;
        m_weakFrames = 0;
        m_state = out.state;
        // A copy is needed: a grey input shares its pixels with the caller, who may reuse the
        // buffer before the next call.
        m_previous = grey.clone();
        return out;
    }
    // These points belong to an older picture than the next one's predecessor, so flow could not
    // start from them.
    m_tracks.clear();
    m_trackModel.clear();
    if (m_havePose && m_weakFrames < m_options.extendedFrames) {
        // Weak evidence for a short while: the last pose holds (moving it on by the last motion
        // measured worse: one frame's motion is mostly noise).
        ++m_weakFrames;
        out.state = m_state = Status(TrackableStatus::ExtendedTracked);
        out.pose = m_pose;
        out.target = m_target;
        m_previous = grey.clone();
        return out;
    }
    Reset();
    return out;
}

// A rebuild happens only when the list of names differs from the last one, order included, and it
// drops the current pose through Prepare.
void VisionRecogniser::SyncModelWithDatasets(const std::vector<std::string>& targets) {
    if (m_ownModel || targets == m_modelTargets) return;
    m_modelTargets = targets;
    m_model = GlobeModel();
    for (DataSet* set : TrackerManager::Instance().GetObjectTracker().GetActiveDataSets())
        for (GlobeModel::Target& t : GlobeModel::FromDataset(set->dataset(), targets).targets)
            m_model.targets.push_back(std::move(t));
    Prepare();
}

std::vector<TargetObservation> VisionRecogniser::Recognise(const CameraFrame& frame,
                                                           const std::vector<std::string>& targets) {
    SyncModelWithDatasets(targets);
    std::vector<TargetObservation> out;
    // The SDK hands the newest frame each time it asks; one already seen tells nothing new.
    if (frame.time == 0 || frame.time != m_lastTime || cv::Size(frame.width, frame.height) != m_lastSize) {
        m_lastTime = frame.time;
        m_lastSize = cv::Size(frame.width, frame.height);
        out = Seen(frame, targets);
    }
    for (TargetObservation& o : ScriptedRecogniser::Recognise(frame, targets)) out.push_back(std::move(o));
    return out;
}

// Turns the state of each frame into observations: a found target is told every time, a loss once.
// A change from one target to another gives two entries, the loss first.
std::vector<TargetObservation> VisionRecogniser::Seen(const CameraFrame& frame,
                                                      const std::vector<std::string>& targets) {
    Result r;
    size_t bytes =
        static_cast<size_t>(std::max(frame.width, 0)) * static_cast<size_t>(std::max(frame.height, 0)) * 4;
    // The pixels must be exactly four bytes each without row padding: 320 × 240 needs 307200. Any
    // other frame goes on as an empty picture and so counts as a loss.
    if (frame.width > 0 && frame.height > 0 && frame.rgba.size() == bytes) {
        // OpenCV wants a mutable pointer, but the picture is only read, and no header on it
        // outlives this block.
        cv::Mat rgba(frame.height, frame.width, CV_8UC4, const_cast<uint8_t*>(frame.rgba.data()));
        cv::Mat grey;
        cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
        r = Process(grey);
    } else {
        r = Process(cv::Mat());
    }
    std::vector<TargetObservation> out;
    bool found =
        IsFoundStatus(r.state) && std::find(targets.begin(), targets.end(), r.target) != targets.end();
    // The target that was found and no longer is, and the one found now (every frame: it moves).
    if (IsFoundStatus(m_reportedState) && (!found || r.target != m_reported) &&
        std::find(targets.begin(), targets.end(), m_reported) != targets.end()) {
        TargetObservation lost;
        lost.target = m_reported;
        lost.state = Status(TrackableStatus::NotFound);
        out.push_back(lost);
    }
    if (found) {
        TargetObservation o = ToObservation(r.pose);
        o.target = r.target;
        o.state = r.state;
        out.push_back(o);
        m_reported = r.target;
        m_reportedState = r.state;
    } else {
        // Clearing the state is what keeps the same loss from being told again on the next frame.
        m_reportedState = Status(TrackableStatus::NotFound);
    }
    return out;
}
