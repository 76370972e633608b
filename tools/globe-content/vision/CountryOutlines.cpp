#include "tools/globe-content/vision/CountryOutlines.h"

#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "platform/core/WholeFile.h"

namespace {

// A coordinate is stored as u16 steps above the variable's "min" attribute, "scale" steps to the
// degree; 65535 in both columns starts the next ring.
constexpr uint16_t kRingBreak = 65535;

struct NetCdf {
    int id = -1;
    ~NetCdf() {
        if (id >= 0) nc_close(id);
    }
};

bool ReadAxis(int file, const std::string& name, std::vector<double>& out, std::string& why) {
    int var = 0;
    if (nc_inq_varid(file, name.c_str(), &var) != NC_NOERR) return false;
    int dims = 0, dim = 0;
    size_t length = 0;
    double min = 0, scale = 0;
    if (nc_inq_varndims(file, var, &dims) != NC_NOERR || dims != 1 ||
        nc_inq_vardimid(file, var, &dim) != NC_NOERR || nc_inq_dimlen(file, dim, &length) != NC_NOERR ||
        nc_get_att_double(file, var, "min", &min) != NC_NOERR ||
        nc_get_att_double(file, var, "scale", &scale) != NC_NOERR || !(scale > 0)) {
        why = name + " is not a coordinate column";
        return false;
    }
    std::vector<unsigned short> raw(length);
    if (int status = nc_get_var_ushort(file, var, raw.data()); status != NC_NOERR) {
        why = name + ": " + nc_strerror(status);
        return false;
    }
    out.resize(length);
    for (size_t i = 0; i < length; ++i) out[i] = raw[i] == kRingBreak ? NAN : min + raw[i] / scale;
    return true;
}

// A ring around a pole (Antarctica's) crosses the date line once: on the map it runs from one
// edge to the other, so it is closed along the edges through the pole.
void ClosePoleRing(std::vector<std::array<double, 2>>& ring) {
    size_t jumps = 0, at = 0;
    double latitudes = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        latitudes += ring[i][1];
        if (std::fabs(ring[(i + 1) % ring.size()][0] - ring[i][0]) > 180.0) ++jumps, at = i;
    }
    if (jumps % 2 == 0) return;
    std::rotate(ring.begin(), ring.begin() + static_cast<long>((at + 1) % ring.size()), ring.end());
    double pole = latitudes < 0 ? -90.0 : 90.0;
    double edge = ring.back()[0] > 0 ? 180.0 : -180.0;
    double firstLat = ring.front()[1], lastLat = ring.back()[1];
    ring.push_back({edge, lastLat});
    ring.push_back({edge, pole});
    ring.push_back({-edge, pole});
    ring.push_back({-edge, firstLat});
}

}  // namespace

bool CountryOutlines::Read(const Files& files, double minStepDegrees, std::vector<CountryOutline>& out,
                           std::string& error) {
    std::string list;
    if (!ReadWholeFile(files.countries, list, error)) {
        error = files.countries + ": " + error;
        return false;
    }
    NetCdf file;
    if (int status = nc_open(files.outlines.c_str(), NC_NOWRITE, &file.id); status != NC_NOERR) {
        error = files.outlines + ": " + nc_strerror(status);
        return false;
    }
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
        std::vector<double> lon, lat;
        std::string why;
        if (!ReadAxis(file.id, country.code + "_lon", lon, why) ||
            !ReadAxis(file.id, country.code + "_lat", lat, why)) {
            if (why.empty()) continue;  // listed without an outline
            error = files.outlines + ": " + why;
            return false;
        }
        if (lon.size() != lat.size()) {
            error = files.outlines + ": " + country.code + " has " + std::to_string(lon.size()) +
                    " longitudes but " + std::to_string(lat.size()) + " latitudes";
            return false;
        }
        std::vector<std::array<double, 2>> ring;
        auto close = [&] {
            if (ring.size() >= 3) {
                ClosePoleRing(ring);
                country.rings.push_back(std::move(ring));
            }
            ring.clear();
        };
        for (size_t i = 0; i < lon.size(); ++i) {
            if (std::isnan(lon[i]) || std::isnan(lat[i])) {
                close();
                continue;
            }
            if (!ring.empty() && std::fabs(lon[i] - ring.back()[0]) < minStepDegrees &&
                std::fabs(lat[i] - ring.back()[1]) < minStepDegrees)
                continue;
            ring.push_back({lon[i], lat[i]});
        }
        close();
        if (!country.rings.empty()) countries.push_back(std::move(country));
    }
    if (countries.empty()) {
        error = files.outlines + ": no country outlines";
        return false;
    }
    out = std::move(countries);
    return true;
}
