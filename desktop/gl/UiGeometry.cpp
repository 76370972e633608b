/*
 * Builds the outlines of UI images as polygons with matching texture coordinates. Straight fills
 * cut a smaller rectangle out of the whole. Radial fills are worked out on a square from -1 to 1,
 * where angles do not depend on the image's shape, and FromSquare then stretches them onto the
 * real rectangle. Texture coordinates come from MapUv in both cases, so a partial fill shows the
 * same texels in the same places as the full image.
 */
#include "desktop/gl/UiGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// The first point where a ray from `c` (inside or on the square [-1, 1]^2) leaves the square.
Vector2 ExitPoint(Vector2 c, float degrees) {
    Vector2 d{std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)};
    // Stays at this value when no side lies ahead, as for a ray pointing outwards from an edge;
    // the start point is then returned.
    float best = 1e9f;
    for (int axis = 0; axis < 2; ++axis) {
        float dv = axis == 0 ? d.x : d.y;
        float cv = axis == 0 ? c.x : c.y;
        // A ray parallel to these two sides never meets them, and dividing by a near-zero step
        // would give a meaningless distance.
        if (std::fabs(dv) < 1e-6f) continue;
        float t = ((dv > 0 ? 1.0f : -1.0f) - cv) / dv;
        // The small threshold ignores the side the start point already lies on. From (-1, -1) at 0
        // degrees the hit is at t = 2, the corner (1, -1).
        if (t > 1e-5f) best = std::min(best, t);
    }
    if (best == 1e9f) return c;
    Vector2 p{c.x + d.x * best, c.y + d.y * best};
    // Clamping removes rounding error, so no point ends up slightly outside the rectangle.
    return {std::clamp(p.x, -1.0f, 1.0f), std::clamp(p.y, -1.0f, 1.0f)};
}

// Scales the square onto the rectangle: for a rectangle at (-50, -20) sized 100 by 40, (-1, 0)
// becomes (-50, 0).
UiPolygon FromSquare(const std::vector<Vector2>& square, Rect rect, Rect uv) {
    UiPolygon poly;
    Vector2 centre = rect.center();
    for (Vector2 s : square) {
        Vector2 p{centre.x + s.x * rect.width * 0.5f, centre.y + s.y * rect.height * 0.5f};
        poly.points.push_back(p);
        poly.uvs.push_back(UiGeometry::MapUv(rect, uv, p));
    }
    return poly;
}

// A fan from `centre` sweeping `sweep` degrees from `start` (negative sweeps go clockwise),
// with a point at every square corner it passes so the outline follows the square exactly.
UiPolygon RadialFan(Rect rect, Rect uv, Vector2 centre, float start, float sweep) {
    // Offsets are degrees travelled from the start in the sweep's own direction, so they are
    // positive for both directions and sort into outline order. From -90 with a sweep of -180, the
    // corners (-1, -1) and (-1, 1) fall at 45 and 135, which outlines the left half.
    std::vector<float> offsets{0.0f, std::fabs(sweep)};
    float dir = sweep < 0 ? -1.0f : 1.0f;
    static constexpr Vector2 kCorners[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (Vector2 corner : kCorners) {
        Vector2 v{corner.x - centre.x, corner.y - centre.y};
        // A corner that is itself the centre, as in quarter fills, has no direction and is already
        // the fan's first point.
        if (std::fabs(v.x) < 1e-6f && std::fabs(v.y) < 1e-6f) continue;
        float angle = std::atan2(v.y, v.x) / kDegToRad;
        float off = std::fmod(dir * (angle - start), 360.0f);
        if (off < 0) off += 360.0f;
        // Corners at the very ends of the sweep are left out, because the end rays already produce
        // those points.
        if (off > 1e-4f && off < std::fabs(sweep) - 1e-4f) offsets.push_back(off);
    }
    std::sort(offsets.begin(), offsets.end());
    std::vector<Vector2> square{centre};
    for (float off : offsets) square.push_back(ExitPoint(centre, start + dir * off));
    return FromSquare(square, rect, uv);
}

}  // namespace

Vector2 UiGeometry::MapUv(Rect rect, Rect uv, Vector2 p) {
    // A rectangle with no width or height maps to the start of the UV range instead of dividing by
    // zero. Points outside the rectangle are extrapolated, not clamped.
    float tx = rect.width != 0 ? (p.x - rect.x) / rect.width : 0;
    float ty = rect.height != 0 ? (p.y - rect.y) / rect.height : 0;
    return {uv.x + tx * uv.width, uv.y + ty * uv.height};
}

UiPolygon UiGeometry::Quad(Rect rect, Rect uv) {
    UiPolygon poly;
    poly.points = {{rect.xMin(), rect.yMin()},
                   {rect.xMin(), rect.yMax()},
                   {rect.xMax(), rect.yMax()},
                   {rect.xMax(), rect.yMin()}};
    for (Vector2 p : poly.points) poly.uvs.push_back(MapUv(rect, uv, p));
    return poly;
}

std::vector<UiPolygon> UiGeometry::Filled(Rect rect, Rect uv, FillMethod method, int origin, bool clockwise,
                                          float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0) return {};
    // Wraps any integer into 0..3, negatives included: -1 becomes 3 and 5 becomes 1. The straight
    // fills then use only whether it is odd.
    origin = ((origin % 4) + 4) % 4;
    // A straight fill is the rectangle's part with the UVs that part has in the whole.
    auto cut = [&](Rect part) {
        UiPolygon poly = Quad(part, uv);
        // Quad has stretched the full UV range over the part, so the coordinates are replaced by
        // those measured against the whole rectangle. A 30% cut from the left of a UV range
        // 0.25..0.75 ends at 0.4.
        for (size_t i = 0; i < poly.points.size(); ++i) poly.uvs[i] = MapUv(rect, uv, poly.points[i]);
        return std::vector<UiPolygon>{poly};
    };
    switch (method) {
        case FillMethod::Horizontal: {
            float w = rect.width * amount;
            return cut(origin % 2 == 0 ? Rect(rect.x, rect.y, w, rect.height)
                                       : Rect(rect.xMax() - w, rect.y, w, rect.height));
        }
        case FillMethod::Vertical: {
            float h = rect.height * amount;
            return cut(origin % 2 == 0 ? Rect(rect.x, rect.y, rect.width, h)
                                       : Rect(rect.x, rect.yMax() - h, rect.width, h));
        }
        case FillMethod::Radial90: {
            // Origins: bottom-left, top-left, top-right, bottom-right; each covers a quarter turn.
            static constexpr Vector2 kCentre[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            // The lowest angle of the quarter each corner can see. A counterclockwise fill starts
            // there, and a clockwise one starts 90 degrees higher and sweeps back: top-left covers
            // -90..0, so half of it clockwise runs from 0 to -45.
            static constexpr float kLow[4] = {0, -90, 180, 90};
            float lo = kLow[origin];
            float sweep = 90.0f * amount;
            return {clockwise ? RadialFan(rect, uv, kCentre[origin], lo + 90, -sweep)
                              : RadialFan(rect, uv, kCentre[origin], lo, sweep)};
        }
        case FillMethod::Radial180: {
            // Origins: bottom, left, top, right; each covers a half turn.
            static constexpr Vector2 kCentre[4] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
            static constexpr float kLow[4] = {0, -90, 180, 90};
            float lo = kLow[origin];
            float sweep = 180.0f * amount;
            return {clockwise ? RadialFan(rect, uv, kCentre[origin], lo + 180, -sweep)
                              : RadialFan(rect, uv, kCentre[origin], lo, sweep)};
        }
        case FillMethod::Radial360: {
            // Origins: bottom, right, top, left: the fill starts pointing at that edge.
            static constexpr float kStart[4] = {-90, 0, 90, 180};
            // A full sweep has its first and last outline points in the same place, which closes
            // the fan around the centre.
            float sweep = 360.0f * amount;
            return {RadialFan(rect, uv, {0, 0}, kStart[origin], clockwise ? -sweep : sweep)};
        }
    }
    return {};
}

Rect UiGeometry::FitAspect(Rect rect, Vector2 contentSize, Vector2 pivot) {
    // Without a positive size on both sides there is no aspect to keep, and the divisions below
    // would fail.
    if (contentSize.x <= 0 || contentSize.y <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    float content = contentSize.x / contentSize.y;
    float box = rect.width / rect.height;
    Rect out = rect;
    // Content wider than the box is limited by width: 200 by 100 in a box of 100 by 300 becomes
    // 100 by 50. The pivot shares out the 250 left over, so 0 puts it at the bottom and 0.5 in the
    // middle.
    if (content > box) {
        out.height = rect.width / content;
        out.y = rect.y + (rect.height - out.height) * pivot.y;
    } else {
        out.width = rect.height * content;
        out.x = rect.x + (rect.width - out.width) * pivot.x;
    }
    return out;
}
