/*
 * Loads country rings for a map by walking the country list and asking the outline reader for the
 * shape of each two-letter code. Every ring passes through Thinned and then ClosePoleRing;
 * thinning goes first so that the corner points added for a pole are kept.
 */
#include "tools/globe-content/vision/CountryOutlines.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/core/WholeFile.h"
#include "tools/globe-content/countries/DcwOutlineReader.h"

namespace {

// A ring around a pole (Antarctica's) crosses the date line once: on the map it runs from one
// edge to the other, so it is closed along the edges through the pole.
void ClosePoleRing(std::vector<std::array<double, 2>>& ring) {
    size_t jumps = 0, at = 0;
    double latitudes = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        latitudes += ring[i][1];
        // Two neighbouring points over 180° apart lie on either side of the date line, as 179 and
        // -179 do. The modulo also tests the closing step from the last point to the first.
        if (std::fabs(ring[(i + 1) % ring.size()][0] - ring[i][0]) > 180.0) ++jumps, at = i;
    }
    if (jumps % 2 == 0) return;
    // Puts the one jump between the last point and the first, where the closing points can be
    // appended.
    std::rotate(ring.begin(), ring.begin() + static_cast<long>((at + 1) % ring.size()), ring.end());
    double pole = latitudes < 0 ? -90.0 : 90.0;
    double edge = ring.back()[0] > 0 ? 180.0 : -180.0;
    double firstLat = ring.front()[1], lastLat = ring.back()[1];
    // A ring ending at (179, -78) and starting at (-179, -77) gains (180, -78), (180, -90), (-180,
    // -90) and (-180, -77).
    ring.push_back({edge, lastLat});
    ring.push_back({edge, pole});
    ring.push_back({-edge, pole});
    ring.push_back({-edge, firstLat});
}

// The ring as (longitude, latitude), without the points closer than `minStep` to the last one kept.
std::vector<std::array<double, 2>> Thinned(const DcwOutlineReader::Ring& points, double minStep) {
    std::vector<std::array<double, 2>> ring;
    for (const auto& p : points) {
        // Measured from the last point kept, not the previous one, so many tiny steps still add up
        // to a new point.
        if (!ring.empty() && std::fabs(p.longitude - ring.back()[0]) < minStep &&
            std::fabs(p.latitude - ring.back()[1]) < minStep)
            continue;
        ring.push_back({p.longitude, p.latitude});
    }
    return ring;
}

}  // namespace

bool CountryOutlines::Read(const Files& files, double minStepDegrees, std::vector<CountryOutline>& out,
                           std::string& error) {
    std::string list;
    if (!ReadWholeFile(files.countries, list, error)) {
        error = files.countries + ": " + error;
        return false;
    }
    DcwOutlineReader reader(files.outlines);
    if (!reader.Ok(error)) return false;
    std::vector<CountryOutline> countries;
    std::istringstream lines(list);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string continent;
        CountryOutline country;
        fields >> continent >> country.code;
        std::getline(fields >> std::ws, country.english);
        if (country.code.size() != 2) continue;
        std::vector<DcwOutlineReader::Ring> rings;
        if (!reader.Rings(country.code, rings, error)) {
            if (error.empty()) continue;  // listed without an outline
            return false;
        }
        for (const auto& points : rings) {
            std::vector<std::array<double, 2>> ring = Thinned(points, minStepDegrees);
            // Fewer than three points enclose no area; a tiny island can shrink to this when
            // thinned.
            if (ring.size() < 3) continue;
            ClosePoleRing(ring);
            country.rings.push_back(std::move(ring));
        }
        if (!country.rings.empty()) countries.push_back(std::move(country));
    }
    if (countries.empty()) {
        error = files.outlines + ": no country outlines";
        return false;
    }
    // Set only on success, so a failed read leaves the caller's list as it was.
    out = std::move(countries);
    return true;
}
