/*
 * Produces frames of a globe together with the pose that made them. Next calls StartRun at the
 * first frame of each run to draw a background, two end poses and the picture conditions, then
 * blends between the ends, renders, and lays hand, light, blur and noise over the result in that
 * order. WriteFolder saves what Next returns and describes it in JSON through PoseJson and
 * QuaternionOf. The random draws share one generator, so adding, dropping or moving a draw changes
 * those that come after it.
 */
#include "platform/tracking/vision/SyntheticCamera.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sstream>

namespace {

// Four independent normal draws favour no direction in four dimensions, so scaled to length one
// they spread evenly over all rotations. Three evenly drawn angles would crowd some orientations.
cv::Vec3d RandomRotationVector(cv::RNG& rng) {
    // A uniformly random rotation: a random unit quaternion.
    cv::Vec4d q(rng.gaussian(1), rng.gaussian(1), rng.gaussian(1), rng.gaussian(1));
    q *= 1.0 / cv::norm(q);
    cv::Vec3d rvec;
    cv::Rodrigues(RotationOf(q), rvec);
    return rvec;
}

// Turns at an even rate about one fixed axis: b · aᵀ is the turn that leads from a to b, and the
// length of its rotation vector is the angle. With ends 60° apart, t = 0.25 adds 15° to a; t = 0
// gives a and t = 1 gives b.
cv::Matx33d Interpolate(const cv::Vec3d& from, const cv::Vec3d& to, double t) {
    cv::Matx33d a, b, step;
    cv::Rodrigues(from, a);
    cv::Rodrigues(to, b);
    cv::Vec3d delta;
    cv::Rodrigues(b * a.t(), delta);
    cv::Rodrigues(delta * t, step);
    return step * a;
}

}  // namespace

// Each branch computes one component from a square root and divides by s, four times that
// component. Choosing a large one keeps the division away from zero. A half turn about x, diag(1,
// −1, −1), has trace −1 and takes the second branch: s = 4, x = 1 and the rest 0.
cv::Vec4d QuaternionOf(const cv::Matx33d& m) {
    double w, x, y, z;
    double trace = m(0, 0) + m(1, 1) + m(2, 2);
    if (trace > 0) {
        double s = std::sqrt(trace + 1.0) * 2;
        w = s / 4, x = (m(2, 1) - m(1, 2)) / s, y = (m(0, 2) - m(2, 0)) / s, z = (m(1, 0) - m(0, 1)) / s;
    } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
        double s = std::sqrt(1.0 + m(0, 0) - m(1, 1) - m(2, 2)) * 2;
        w = (m(2, 1) - m(1, 2)) / s, x = s / 4, y = (m(0, 1) + m(1, 0)) / s, z = (m(0, 2) + m(2, 0)) / s;
    } else if (m(1, 1) > m(2, 2)) {
        double s = std::sqrt(1.0 + m(1, 1) - m(0, 0) - m(2, 2)) * 2;
        w = (m(0, 2) - m(2, 0)) / s, x = (m(0, 1) + m(1, 0)) / s, y = s / 4, z = (m(1, 2) + m(2, 1)) / s;
    } else {
        double s = std::sqrt(1.0 + m(2, 2) - m(0, 0) - m(1, 1)) * 2;
        w = (m(1, 0) - m(0, 1)) / s, x = (m(0, 2) + m(2, 0)) / s, y = (m(1, 2) + m(2, 1)) / s, z = s / 4;
    }
    cv::Vec4d q(w, x, y, z);
    // q and −q are the same rotation; keeping w from being negative gives both the same written
    // form.
    if (w < 0) q = -q;
    return q * (1.0 / cv::norm(q));
}

// Expects a quaternion of length one and does not normalise it; any other length gives a matrix
// that is not a rotation.
cv::Matx33d RotationOf(const cv::Vec4d& q) {
    double w = q[0], x = q[1], y = q[2], z = q[3];
    return {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
            2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
            2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
}

std::string PoseJson(const GlobePose& pose) {
    cv::Vec4d q = QuaternionOf(pose.rotation);
    std::ostringstream out;
    // The stream's usual six digits would cut 612.345678 mm to 612.346.
    out.precision(9);
    out << "{\"rotation\":[" << q[0] << "," << q[1] << "," << q[2] << "," << q[3] << "],\"translation\":["
        << pose.translation[0] << "," << pose.translation[1] << "," << pose.translation[2] << "]}";
    return out.str();
}

// The view is borrowed, not copied, and must outlive the camera. No run is prepared here: the
// frame counter starts at 0, so the first call of Next does that.
SyntheticCamera::SyntheticCamera(const SphereView* view, Options options,
                                 const std::vector<std::string>& pictures)
    : m_view(view), m_options(options), m_rng(options.seed) {
    m_camera = CameraIntrinsics::FromFov(options.width, options.height);
    for (const std::string& path : pictures) {
        cv::Mat picture = cv::imread(path, cv::IMREAD_COLOR);
        // Unreadable files come back empty and are dropped here, so Background can crop whichever
        // entry it picks.
        if (!picture.empty()) m_backgrounds.push_back(picture);
    }
}

// The list may be empty; a camera given no pictures draws its clutter itself.
std::vector<std::string> SyntheticCamera::DefaultBackgrounds() {
    std::vector<std::string> out;
    for (const char* path : {"/usr/share/glmark2/textures/terrain-backgrounddetailed6.jpg",
                             "/usr/share/glmark2/textures/nasa1.png", "/usr/share/glmark2/textures/nasa2.png",
                             "/usr/share/glmark2/textures/crate-base.png",
                             "/usr/share/glmark2/textures/terrain-grasslight-512.jpg",
                             "/usr/share/glmark2/textures/desktop-window.png"})
        if (std::filesystem::exists(path)) out.push_back(path);
    return out;
}

cv::Mat SyntheticCamera::Background() {
    cv::Size size(m_options.width, m_options.height);
    cv::Mat out;
    if (!m_options.clutter) return cv::Mat(size, CV_8UC3, cv::Scalar(m_rng.uniform(40, 200), 120, 90));
    // The integer form of uniform leaves out its upper bound, so this draws 0, 1 or 2, and two
    // runs in three on average use a picture when there is one.
    if (!m_backgrounds.empty() && m_rng.uniform(0, 3) != 0) {
        // A random crop of a picture, so runs differ.
        const cv::Mat& picture = m_backgrounds[m_rng.uniform(0, static_cast<int>(m_backgrounds.size()))];
        double scale = m_rng.uniform(0.5, 1.0);
        int w = std::max(16, static_cast<int>(picture.cols * scale)),
            h = std::max(16, static_cast<int>(picture.rows * scale));
        // The + 1 makes the last position reachable: a crop 400 wide from 512 columns may start at
        // 0 to 112, and a full-width crop only at 0.
        int x = m_rng.uniform(0, picture.cols - w + 1), y = m_rng.uniform(0, picture.rows - h + 1);
        cv::resize(picture(cv::Rect(x, y, w, h)), out, size, 0, 0, cv::INTER_LINEAR);
        return out;
    }
    // A desk's clutter: boxes, pens, circles and writing in many colours.
    out = cv::Mat(size, CV_8UC3,
                  cv::Scalar(m_rng.uniform(60, 220), m_rng.uniform(60, 220), m_rng.uniform(60, 220)));
    auto colour = [&] {
        return cv::Scalar(m_rng.uniform(0, 256), m_rng.uniform(0, 256), m_rng.uniform(0, 256));
    };
    auto point = [&] { return cv::Point(m_rng.uniform(0, size.width), m_rng.uniform(0, size.height)); };
    for (int i = 0; i < 40; ++i) {
        // Draws 0 to 3, so the default case is the fourth kind, writing.
        switch (m_rng.uniform(0, 4)) {
            case 0:
                cv::rectangle(out, point(), point(), colour(), cv::FILLED);
                break;
            case 1:
                cv::line(out, point(), point(), colour(), m_rng.uniform(1, 8), cv::LINE_AA);
                break;
            case 2:
                // On average half the circles are filled, the others rings 3 pixels thick.
                cv::circle(out, point(), m_rng.uniform(5, 80), colour(), m_rng.uniform(0, 2) ? cv::FILLED : 3,
                           cv::LINE_AA);
                break;
            default:
                cv::putText(out, "Globe 123 ABC xyz", point(), cv::FONT_HERSHEY_SIMPLEX,
                            m_rng.uniform(0.4, 2.0), colour(), 2, cv::LINE_AA);
        }
    }
    return out;
}

// Sets everything that stays fixed during a run. Next reads these fields for each frame, so this
// has to run before the first one.
void SyntheticCamera::StartRun() {
    m_background = Background();
    m_rotFrom = RandomRotationVector(m_rng);
    // Turning up to about 60° over the run.
    cv::Vec3d axis(m_rng.gaussian(1), m_rng.gaussian(1), m_rng.gaussian(1));
    axis *= 1.0 / cv::norm(axis);
    cv::Matx33d from, turn, to;
    cv::Rodrigues(m_rotFrom, from);
    cv::Rodrigues(axis * m_rng.uniform(0.0, 1.0), turn);
    // The turn is applied after the starting rotation, in camera coordinates, which is the same
    // order in which Interpolate recovers it.
    to = turn * from;
    cv::Rodrigues(to, m_rotTo);
    // Distances from the disc's diameter on screen: radius r px ⇔ sqrt(d² − R²) = f·R / r.
    double radius = m_view ? m_view->radius() : 71.25;
    // With 480 rows, fy ≈ 554.3 and radius 71.25, a fraction of 0.5 means r = 120 pixels, a ≈
    // 329.1 and a distance of about 336.7 mm. Next uses the same relation backwards to report the
    // diameter.
    auto distance = [&](double diameterFraction) {
        double r = diameterFraction * m_options.height / 2;
        double a = m_camera.fy * radius / r;
        return std::sqrt(a * a + radius * radius);
    };
    auto position = [&](double diameterFraction) {
        double d = distance(diameterFraction);
        // The centre somewhere in the middle 80 % of the frame, so parts may leave the picture.
        double u = m_rng.uniform(0.1, 0.9) * m_options.width, v = m_rng.uniform(0.1, 0.9) * m_options.height;
        cv::Vec3d ray((u - m_camera.cx) / m_camera.fx, (v - m_camera.cy) / m_camera.fy, 1.0);
        // The ray is scaled so that d is the distance from the camera and not the depth; as a
        // depth it would put globes near the frame's edge farther away than asked.
        return ray * (d / cv::norm(ray));
    };
    double lo = m_options.minDiameter, hi = m_options.maxDiameter;
    m_posFrom = position(m_rng.uniform(lo, hi));
    m_posTo = position(m_rng.uniform(lo, hi));
    // Gain 1 with offset 0, and 0 for blur and noise, are the values by which Next knows to skip a
    // step.
    m_gain = m_options.lighting ? m_rng.uniform(0.55, 1.35) : 1.0;
    m_offset = m_options.lighting ? m_rng.uniform(-30.0, 30.0) : 0.0;
    // Drawing 0 or 1 first leaves about half the runs sharp even when blur is on.
    m_blur = m_options.blur && m_rng.uniform(0, 2) ? m_rng.uniform(0.3, 1.6) : 0.0;
    m_noise = m_options.noise ? m_rng.uniform(1.0, 7.0) : 0.0;
    m_hand = m_options.occlusion && m_rng.uniform(0, 3) == 0;
    // The hand's path and angle are drawn even for runs without a hand, so these draws do not
    // depend on whether it shows.
    m_handFrom = cv::Point2d(m_rng.uniform(0, m_options.width), m_options.height);
    m_handTo = cv::Point2d(m_rng.uniform(0, m_options.width), m_rng.uniform(0.4, 0.9) * m_options.height);
    m_handAngle = m_rng.uniform(-0.6, 0.6);
}

SyntheticFrame SyntheticCamera::Next() {
    SyntheticFrame out;
    out.runStart = m_frame % std::max(1, m_options.runLength) == 0;
    if (out.runStart) StartRun();
    // Runs from 0 to 1 inclusive: with 50 frames the last has 49 / 49. A run of one frame divides
    // by 1 instead of 0 and stays at its starting pose.
    double t = (m_frame % std::max(1, m_options.runLength)) / std::max(1.0, m_options.runLength - 1.0);
    ++m_frame;
    cv::Mat image;
    // A mask beside the image: 255 where the globe can be seen, 0 elsewhere. It is used only to
    // measure the visible part.
    cv::Mat disc(m_options.height, m_options.width, CV_8U, cv::Scalar(0));
    if (m_view) {
        out.hasGlobe = true;
        out.pose.rotation = Interpolate(m_rotFrom, m_rotTo, t);
        out.pose.translation = m_posFrom * (1 - t) + m_posTo * t;
        image = m_view->Render(out.pose, m_camera, m_background);
        double d = cv::norm(out.pose.translation), radius = m_view->radius();
        // The radius the outline would have on the optical axis. Away from it the true outline is
        // a slightly stretched ellipse, so the mask and visibleFraction are approximate.
        double r = m_camera.fy * radius / std::sqrt(d * d - radius * radius);
        out.diameterFraction = 2 * r / m_options.height;
        cv::Vec3d c = out.pose.translation;
        cv::Point2d middle(m_camera.cx + m_camera.fx * c[0] / c[2], m_camera.cy + m_camera.fy * c[1] / c[2]);
        cv::circle(disc, middle, static_cast<int>(r), cv::Scalar(255), cv::FILLED);
    } else {
        // A copy, since the hand and the effects below draw into the image while the background
        // must last for the whole run.
        image = m_background.clone();
    }
    // The area of the whole disc, including what falls outside the frame. The mask is clipped at
    // the edges, so a globe half out of the picture counts as about 0.5 visible.
    double discArea =
        out.hasGlobe ? std::numbers::pi * std::pow(out.diameterFraction * m_options.height / 2, 2) : 0;
    if (m_hand) {
        // A hand: a palm and four fingers reaching in from the bottom edge, moving over the run.
        cv::Point2d tip = m_handFrom * (1 - t) + m_handTo * t;
        cv::Scalar skin(m_rng.uniform(90, 140), m_rng.uniform(130, 170), m_rng.uniform(190, 230));
        // The hand's measures are pixels for a frame 480 high; this scales them to other heights.
        double s = m_options.height / 480.0;
        // Image y grows downwards, so the minus sign makes angle 0 point up the frame, (0, −1),
        // with side then (1, 0).
        cv::Point2d dir(std::sin(m_handAngle), -std::cos(m_handAngle));
        cv::Point2d side(-dir.y, dir.x);
        cv::ellipse(image, tip - dir * 40 * s, cv::Size2d(55 * s, 70 * s),
                    m_handAngle * 180 / std::numbers::pi, 0, 360, skin, cv::FILLED, cv::LINE_AA);
        // Each shape is repeated in the mask with 0 to take away what it covers. No smoothing
        // here: grey edge pixels would be counted as visible.
        cv::ellipse(disc, tip - dir * 40 * s, cv::Size2d(55 * s, 70 * s),
                    m_handAngle * 180 / std::numbers::pi, 0, 360, cv::Scalar(0), cv::FILLED);
        cv::line(image, tip - dir * 40 * s, tip + dir * 400 * s, skin, static_cast<int>(110 * s),
                 cv::LINE_AA);
        cv::line(disc, tip - dir * 40 * s, tip + dir * 400 * s, cv::Scalar(0), static_cast<int>(110 * s));
        for (int f = 0; f < 4; ++f) {
            // The offsets are −39, −13, 13 and 39 pixels at full scale, so the fingers lie evenly
            // about the middle.
            cv::Point2d base = tip - dir * 80 * s + side * ((f - 1.5) * 26 * s);
            // The two middle fingers are 75 long, the outer ones 60.
            cv::Point2d end = base - dir * (60 + 15 * (f == 1 || f == 2)) * s;
            cv::line(image, base, end, skin, static_cast<int>(20 * s), cv::LINE_AA);
            cv::line(disc, base, end, cv::Scalar(0), static_cast<int>(20 * s));
        }
    }
    if (out.hasGlobe) out.visibleFraction = discArea > 0 ? cv::countNonZero(disc) / discArea : 0;
    if (m_gain != 1 || m_offset != 0) {
        // Light from one side: the gain changes across the picture.
        cv::Mat f;
        // In floating point nothing is clipped between gain and offset: 200 · 1.4 − 30 gives 250,
        // where bytes would stop at 255 and end at 225.
        image.convertTo(f, CV_32FC3);
        // One row, from 0.85 of the gain at the left to just under 1.15 at the right, repeated
        // downwards and across the three channels to match the image.
        cv::Mat ramp(1, m_options.width, CV_32F);
        for (int x = 0; x < m_options.width; ++x)
            ramp.at<float>(x) = static_cast<float>(m_gain * (0.85 + 0.3 * x / m_options.width));
        cv::Mat gain;
        cv::repeat(ramp, m_options.height, 1, gain);
        cv::Mat gain3;
        cv::merge(std::vector<cv::Mat>{gain, gain, gain}, gain3);
        cv::multiply(f, gain3, f);
        f += cv::Scalar::all(m_offset);
        f.convertTo(image, CV_8UC3);
    }
    // The empty size lets OpenCV choose the kernel from sigma. Blurring comes before the noise,
    // which would otherwise be smoothed away with the picture.
    if (m_blur > 0) cv::GaussianBlur(image, image, cv::Size(0, 0), m_blur);
    if (m_noise > 0) {
        // Signed 16-bit values hold negative noise and sums beyond a byte; converting back limits
        // them, so 3 − 9 becomes 0.
        cv::Mat noise(image.size(), CV_16SC3);
        m_rng.fill(noise, cv::RNG::NORMAL, 0, m_noise);
        cv::Mat wide;
        image.convertTo(wide, CV_16SC3);
        wide += noise;
        wide.convertTo(image, CV_8UC3);
    }
    out.image = image;
    return out;
}

// Frames go on from wherever the camera stands, so earlier calls of Next shift what is written. A
// failure part way leaves the pictures already saved and an unfinished poses.json behind.
bool SyntheticCamera::WriteFolder(const std::string& folder, int count, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::ofstream poses(std::filesystem::path(folder) / "poses.json");
    // One test for both the folder and the file; a folder that already exists is not an error.
    if (ec || !poses) {
        error = "cannot write into " + folder;
        return false;
    }
    poses.precision(9);
    poses << "{\"intrinsics\":[" << m_camera.fx << "," << m_camera.fy << "," << m_camera.cx << ","
          << m_camera.cy << "],\"size\":[" << m_camera.width << "," << m_camera.height
          << "],\"radius\":" << (m_view ? m_view->radius() : 0) << ",\"frames\":[\n";
    for (int i = 0; i < count; ++i) {
        SyntheticFrame f = Next();
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05d.png", i);
        if (!cv::imwrite((std::filesystem::path(folder) / name).string(), f.image)) {
            error = std::string("cannot write ") + name;
            return false;
        }
        // The separator goes before each entry except the first, so the list has no trailing
        // comma.
        poses << (i ? ",\n" : "") << "{\"file\":\"" << name
              << "\",\"globe\":" << (f.hasGlobe ? "true" : "false") << ",\"diameter\":" << f.diameterFraction
              << ",\"visible\":" << f.visibleFraction;
        if (f.hasGlobe) poses << ",\"pose\":" << PoseJson(f.pose);
        poses << "}";
    }
    poses << "\n]}\n";
    // A stream stays in its failed state, so this test also catches a write that failed earlier in
    // the loop.
    if (!poses) {
        error = "cannot write poses.json";
        return false;
    }
    return true;
}
