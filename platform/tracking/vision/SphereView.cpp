/*
 * Draws a textured sphere by casting a ray through each pixel that may show it, and maps single
 * points both ways. Render copies the background, boxes in the sphere's outline, then takes each
 * pixel through Hit to a surface normal, turns that into globe coordinates and hands it to Sample,
 * which finds the colour by way of PicturePosition. DirectionAt repeats those steps for one pixel
 * and Project runs them backwards, so the three must keep the same pixel and axis conventions.
 */
#include "platform/tracking/vision/SphereView.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <opencv2/imgproc.hpp>

namespace {

// The nearer hit of the ray t·ray (from the camera's centre) with the sphere, if any.
std::optional<double> Hit(const cv::Vec3d& ray, const cv::Vec3d& centre, double radius) {
    // Solves t² − 2bt + c = 0, already divided by ray·ray, so the ray need not have unit length.
    // Ray (0, 0, 1), centre (0, 0, 300) and radius 100 give b = 300, c = 80000, disc = 10000 and t
    // = 200.
    double b = ray.dot(centre) / ray.dot(ray);
    double c = (centre.dot(centre) - radius * radius) / ray.dot(ray);
    double disc = b * b - c;
    if (disc < 0) return std::nullopt;
    double t = b - std::sqrt(disc);
    // The nearer root is not in front when the sphere lies behind the camera or the camera is
    // inside it; both count as a miss.
    if (t <= 0) return std::nullopt;
    return t;
}

}  // namespace

CameraIntrinsics CameraIntrinsics::FromFov(int width, int height, double horizontalFovDegrees) {
    CameraIntrinsics k;
    k.width = width;
    k.height = height;
    double half = horizontalFovDegrees * std::numbers::pi / 360.0;
    // Half the width subtends half the angle: 640 pixels at 60° give 320 / tan 30° ≈ 554.3.
    k.fx = k.fy = width / 2.0 / std::tan(half);
    k.cx = (width - 1) / 2.0;
    k.cy = (height - 1) / 2.0;
    return k;
}

SphereView::SphereView(cv::Mat picture, double radiusMm) : m_picture(std::move(picture)), m_radius(radiusMm) {}

cv::Point2d SphereView::PicturePosition(const cv::Vec3d& d, cv::Size size) {
    double lon = std::atan2(d[1], d[0]);
    // The length of d does not matter, but it must not be zero. Rounding can carry the quotient
    // just past ±1, where asin would return NaN, hence the clamp.
    double lat = std::asin(std::clamp(d[2] / cv::norm(d), -1.0, 1.0));
    // Pixel centres at integer positions: column 0 spans longitudes −180° .. −180° + one pixel.
    double u = (lon + std::numbers::pi) / (2 * std::numbers::pi) * size.width - 0.5;
    double v = (std::numbers::pi / 2 - lat) / std::numbers::pi * size.height - 0.5;
    return {u, v};
}

cv::Vec3d SphereView::DirectionOf(cv::Point2d p, cv::Size size) {
    double lon = (p.x + 0.5) / size.width * 2 * std::numbers::pi - std::numbers::pi;
    double lat = std::numbers::pi / 2 - (p.y + 0.5) / size.height * std::numbers::pi;
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

cv::Vec3b SphereView::Sample(const cv::Vec3d& direction) const {
    cv::Point2d p = PicturePosition(direction, m_picture.size());
    int w = m_picture.cols, h = m_picture.rows;
    // Floor rather than a cast: positions go down to −0.5, which must become cell −1 with weight
    // 0.5.
    double fx = std::floor(p.x), fy = std::floor(p.y);
    double ax = p.x - fx, ay = p.y - fy;
    // Longitude wraps round, latitude stops at the poles.
    int x0 = ((static_cast<int>(fx) % w) + w) % w, x1 = (x0 + 1) % w;
    // Both rows are clamped from the unclamped fy. At −0.5 they both become row 0, so the second
    // row is not blended in at the pole.
    int y0 = std::clamp(static_cast<int>(fy), 0, h - 1), y1 = std::clamp(static_cast<int>(fy) + 1, 0, h - 1);
    const cv::Vec3b& a = m_picture.at<cv::Vec3b>(y0, x0);
    const cv::Vec3b& b = m_picture.at<cv::Vec3b>(y0, x1);
    const cv::Vec3b& c = m_picture.at<cv::Vec3b>(y1, x0);
    const cv::Vec3b& d = m_picture.at<cv::Vec3b>(y1, x1);
    cv::Vec3b out;
    for (int i = 0; i < 3; ++i) {
        double top = a[i] + (b[i] - a[i]) * ax, bottom = c[i] + (d[i] - c[i]) * ax;
        out[i] = cv::saturate_cast<uchar>(top + (bottom - top) * ay);
    }
    return out;
}

cv::Mat SphereView::Render(const GlobePose& pose, const CameraIntrinsics& k, const cv::Mat& background) const {
    cv::Mat out;
    if (background.empty()) {
        out = cv::Mat(k.height, k.width, CV_8UC3, cv::Scalar::all(0));
    } else if (background.size() != cv::Size(k.width, k.height)) {
        cv::resize(background, out, cv::Size(k.width, k.height), 0, 0, cv::INTER_AREA);
    } else {
        // A deep copy, because the globe is painted into it and the caller's picture must stay as
        // it was.
        out = background.clone();
    }
    if (m_picture.empty()) return out;
    const cv::Vec3d& t = pose.translation;
    double dist = cv::norm(t);
    // From inside or on the sphere there is no touching cone, and the root below would be of a
    // negative number or zero.
    if (dist <= m_radius) return out;
    // Only the sphere's outline needs rays: the circle where the cone from the camera touches the
    // sphere, projected, bounds it (the whole picture when part of that circle is behind the camera).
    int x0 = 0, x1 = k.width - 1, y0 = 0, y1 = k.height - 1;
    cv::Vec3d axis = t * (1.0 / dist);
    // The touching circle lies at d − R²/d along the axis: R = 60 and d = 100 put its centre at 64
    // and give it radius 48.
    cv::Vec3d centre = t * (1.0 - m_radius * m_radius / (dist * dist));
    double r = m_radius * std::sqrt(dist * dist - m_radius * m_radius) / dist;
    // The helper axis must not be nearly parallel to the view axis, or the cross product shrinks
    // towards zero and cannot be normalised.
    cv::Vec3d e1 = axis.cross(std::abs(axis[0]) < 0.9 ? cv::Vec3d(1, 0, 0) : cv::Vec3d(0, 1, 0));
    e1 *= 1.0 / cv::norm(e1);
    cv::Vec3d e2 = axis.cross(e1);
    double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;
    bool bounded = true;
    for (int i = 0; i < 64 && bounded; ++i) {
        double a = i * 2 * std::numbers::pi / 64;
        cv::Vec3d p = centre + (e1 * std::cos(a) + e2 * std::sin(a)) * r;
        if (p[2] <= 1e-6) {
            bounded = false;
            break;
        }
        minX = std::min(minX, k.cx + k.fx * p[0] / p[2]), maxX = std::max(maxX, k.cx + k.fx * p[0] / p[2]);
        minY = std::min(minY, k.cy + k.fy * p[1] / p[2]), maxY = std::max(maxY, k.cy + k.fy * p[1] / p[2]);
    }
    if (bounded) {
        // The 64-gon lies inside the true outline by under 0.2 %; a few pixels more cover that.
        double pad = 2 + 0.003 * std::max(maxX - minX, maxY - minY);
        // An outline wholly outside the frame leaves a start beyond its end, so the loops below
        // draw nothing.
        x0 = std::max(x0, static_cast<int>(std::floor(minX - pad)));
        x1 = std::min(x1, static_cast<int>(std::ceil(maxX + pad)));
        y0 = std::max(y0, static_cast<int>(std::floor(minY - pad)));
        y1 = std::min(y1, static_cast<int>(std::ceil(maxY + pad)));
    }
    // The transpose of a rotation is its inverse, so this takes camera directions to globe
    // directions.
    cv::Matx33d back = pose.rotation.t();
    for (int y = y0; y <= y1; ++y) {
        auto* row = out.ptr<cv::Vec3b>(y);
        for (int x = x0; x <= x1; ++x) {
            cv::Vec3d ray((x - k.cx) / k.fx, (y - k.cy) / k.fy, 1.0);
            std::optional<double> s = Hit(ray, t, m_radius);
            if (!s) continue;
            cv::Vec3d normal = (ray * *s - t) * (1.0 / m_radius);
            row[x] = Sample(back * normal);
        }
    }
    return out;
}

std::optional<cv::Vec3d> SphereView::DirectionAt(cv::Point2d pixel, const GlobePose& pose, const CameraIntrinsics& k,
                                                 double radiusMm) {
    cv::Vec3d ray((pixel.x - k.cx) / k.fx, (pixel.y - k.cy) / k.fy, 1.0);
    std::optional<double> s = Hit(ray, pose.translation, radiusMm);
    if (!s) return std::nullopt;
    cv::Vec3d normal = (ray * *s - pose.translation) * (1.0 / radiusMm);
    return pose.rotation.t() * normal;
}

std::optional<cv::Point2d> SphereView::Project(const cv::Vec3d& direction, const GlobePose& pose,
                                               const CameraIntrinsics& k, double radiusMm) {
    // The direction must have unit length, since it is scaled by the radius to reach the surface.
    cv::Vec3d normal = pose.rotation * direction;
    cv::Vec3d p = normal * radiusMm + pose.translation;
    // A point is visible when its normal points back towards the camera. With the centre at (0, 0,
    // 300) and radius 100, normal (1, 0, 0) gives a product of 100 and is hidden, though it is no
    // deeper than the centre. The frame's edges are not tested, so the result may lie outside the
    // picture.
    if (p[2] <= 0 || normal.dot(p) >= 0) return std::nullopt;
    return cv::Point2d(k.cx + k.fx * p[0] / p[2], k.cy + k.fy * p[1] / p[2]);
}
