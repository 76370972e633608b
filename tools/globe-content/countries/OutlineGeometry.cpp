/*
 * Measures ring areas on a sphere and picks a point inside the largest ring. Both jobs first make
 * the longitudes continuous, and both take the closing edge, from the last point back to the
 * first, separately by its short way round. InsidePoint ranks the rings by RingArea and then scans
 * only the winner.
 */
#include "tools/globe-content/countries/OutlineGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kEarthRadiusKm = 6371.0088;  // the mean radius (IUGG)

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// The ring's longitudes made continuous (no 360 jumps between neighbours).
std::vector<double> UnwrappedLongitudes(const DcwOutlineReader::Ring& ring) {
    std::vector<double> out;
    out.reserve(ring.size());
    for (const auto& p : ring) {
        double lon = p.longitude;
        // 170 followed by -170 becomes 190, a step of 20 degrees instead of -340.
        if (!out.empty()) {
            while (lon - out.back() > 180) lon -= 360;
            while (lon - out.back() < -180) lon += 360;
        }
        out.push_back(lon);
    }
    return out;
}

}  // namespace

double OutlineGeometry::RingArea(const DcwOutlineReader::Ring& ring) {
    if (ring.size() < 3) return 0;
    std::vector<double> lon = UnwrappedLongitudes(ring);
    // Each edge with the pole cap beside it: the sum of (Δλ)(2 + sin φ1 + sin φ2) is twice the
    // area on the unit sphere.
    double sum = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        size_t j = (i + 1) % ring.size();
        double dLon = lon[j] - lon[i];
        // A ring round the pole such as 0, 120, -120 unwraps to 0, 120, 240. The plain closing
        // step would be -240 and cancel the others; the remainder gives 120, a full turn in all.
        if (j == 0) dLon = std::remainder(ring[0].longitude - lon[i], 360.0);
        sum +=
            Radians(dLon) * (2 + std::sin(Radians(ring[i].latitude)) + std::sin(Radians(ring[j].latitude)));
    }
    return std::fabs(sum) * kEarthRadiusKm * kEarthRadiusKm / 2;
}

double OutlineGeometry::Area(const std::vector<DcwOutlineReader::Ring>& rings) {
    double total = 0;
    for (const auto& r : rings) total += RingArea(r);
    return total;
}

bool OutlineGeometry::InsidePoint(const std::vector<DcwOutlineReader::Ring>& rings, double& latitude,
                                  double& longitude) {
    const DcwOutlineReader::Ring* largest = nullptr;
    // Below zero, so that even a ring of area 0 can be picked.
    double most = -1;
    for (const auto& r : rings)
        if (double a = RingArea(r); a > most) {
            most = a;
            largest = &r;
        }
    if (!largest) return false;
    const auto& ring = *largest;
    std::vector<double> lon = UnwrappedLongitudes(ring);
    auto [south, north] = std::minmax_element(
        ring.begin(), ring.end(), [](const auto& a, const auto& b) { return a.latitude < b.latitude; });
    double bestWidth = -1;
    // Off the round fractions, so a parallel seldom runs along an edge of the outline.
    for (double f : {0.5, 0.37, 0.63, 0.29, 0.71, 0.21, 0.79}) {
        double y = south->latitude + f * (north->latitude - south->latitude);
        std::vector<double> crossings;
        for (size_t i = 0; i < ring.size(); ++i) {
            size_t j = (i + 1) % ring.size();
            double y1 = ring[i].latitude, y2 = ring[j].latitude;
            // A vertex exactly on the parallel counts as below it, so no crossing is counted twice
            // by chance, and a level edge is skipped, which keeps y2 - y1 from being zero in the
            // division.
            if ((y1 > y) == (y2 > y)) continue;
            double x2 = lon[j];
            if (j == 0) x2 = lon[i] + std::remainder(ring[0].longitude - lon[i], 360.0);
            crossings.push_back(lon[i] + (y - y1) / (y2 - y1) * (x2 - lon[i]));
        }
        std::sort(crossings.begin(), crossings.end());
        // By the even-odd rule the parallel is inside the ring between crossings 0 and 1, outside
        // between 1 and 2, inside again between 2 and 3.
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // A degree of longitude is shorter away from the equator.
            double width = (crossings[k + 1] - crossings[k]) * std::cos(Radians(y));
            if (width > bestWidth) {
                bestWidth = width;
                latitude = y;
                longitude = (crossings[k] + crossings[k + 1]) / 2;
            }
        }
    }
    // Still -1 when no parallel crossed the ring, as with points all on one latitude.
    if (bestWidth < 0) return false;
    // Continuous longitudes can pass 180: 190 becomes -170.
    longitude = std::remainder(longitude, 360.0);
    return true;
}
