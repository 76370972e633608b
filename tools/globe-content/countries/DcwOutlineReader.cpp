/*
 * Reads country outlines through the netCDF C library. The constructor opens the file and keeps
 * either its handle or the reason it failed, with a handle of -1 meaning not open. Rings then
 * loads a country's longitude and latitude columns, scales them to degrees and cuts them into
 * rings.
 */
#include "tools/globe-content/countries/DcwOutlineReader.h"

#include <netcdf.h>

namespace {

// A coordinate is stored as u16 steps above the variable's "min" attribute, "scale" steps to the
// degree; 65535 starts the next ring.
constexpr unsigned short kRingBreak = 65535;

// Absent is kept apart from Damaged so that a country without an outline ends with an empty error
// text.
enum class Axis { Read, Absent, Damaged };

// The 16-bit values and their scaling of one variable.
Axis ReadAxis(int file, const std::string& name, std::vector<unsigned short>& values, double& min,
              double& scale, std::string& why) {
    int var = 0, dim = 0, dims = 0;
    size_t length = 0;
    if (nc_inq_varid(file, name.c_str(), &var) != NC_NOERR) return Axis::Absent;
    // The scale is later a divisor; writing the test as !(scale > 0) rejects NaN as well as zero
    // and negatives.
    if (nc_inq_varndims(file, var, &dims) != NC_NOERR || dims != 1 ||
        nc_inq_vardimid(file, var, &dim) != NC_NOERR || nc_inq_dimlen(file, dim, &length) != NC_NOERR ||
        nc_get_att_double(file, var, "min", &min) != NC_NOERR ||
        nc_get_att_double(file, var, "scale", &scale) != NC_NOERR || !(scale > 0)) {
        why = name + " is not a coordinate column";
        return Axis::Damaged;
    }
    // The library writes the whole variable into this buffer, so it must have its full length
    // first.
    values.resize(length);
    if (int status = nc_get_var_ushort(file, var, values.data()); status != NC_NOERR) {
        why = name + ": " + nc_strerror(status);
        return Axis::Damaged;
    }
    return Axis::Read;
}

}  // namespace

DcwOutlineReader::DcwOutlineReader(const std::string& path) : m_path(path) {
    int rc = nc_open(path.c_str(), NC_NOWRITE, &m_id);
    if (rc != NC_NOERR) {
        m_id = -1;
        m_error = path + ": cannot be read as netCDF (" + nc_strerror(rc) + ")";
    }
}

DcwOutlineReader::~DcwOutlineReader() {
    if (m_id >= 0) nc_close(m_id);
}

bool DcwOutlineReader::Ok(std::string& error) const {
    if (m_id >= 0) return true;
    error = m_error;
    return false;
}

bool DcwOutlineReader::Rings(const std::string& code, std::vector<Ring>& out) const {
    std::string ignored;
    return Rings(code, out, ignored);
}

bool DcwOutlineReader::Rings(const std::string& code, std::vector<Ring>& out, std::string& error) const {
    error.clear();
    if (m_id < 0) {
        error = m_error;
        return false;
    }
    std::vector<unsigned short> lon, lat;
    double lonMin = 0, lonScale = 1, latMin = 0, latScale = 1;
    std::string why;
    Axis lons = ReadAxis(m_id, code + "_lon", lon, lonMin, lonScale, why);
    // A failed longitude result is passed on as the latitude's, so one check below covers both
    // columns.
    Axis lats = lons == Axis::Read ? ReadAxis(m_id, code + "_lat", lat, latMin, latScale, why) : lons;
    if (lats != Axis::Read) {
        if (lats == Axis::Damaged) error = m_path + ": " + why;
        return false;
    }
    if (lon.size() != lat.size()) {
        error = m_path + ": " + code + " has " + std::to_string(lon.size()) + " longitudes but " +
                std::to_string(lat.size()) + " latitudes";
        return false;
    }
    // Earlier failures return before this, leaving the caller's rings untouched.
    out.clear();
    for (size_t i = 0; i < lon.size(); ++i) {
        bool ringBreak = lon[i] == kRingBreak || lat[i] == kRingBreak;
        // The first point opens a ring even when no break value precedes it.
        if (ringBreak || out.empty()) out.emplace_back();
        if (ringBreak) continue;
        // With a minimum of -180 and a scale of 100, the value 500 means -180 + 5 = -175 degrees.
        out.back().push_back({latMin + lat[i] / latScale, lonMin + lon[i] / lonScale});
    }
    // This also removes the empty rings left by adjacent breaks.
    std::erase_if(out, [](const Ring& r) { return r.size() < 3; });
    return !out.empty();
}
