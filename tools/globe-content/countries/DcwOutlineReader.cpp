#include "tools/globe-content/countries/DcwOutlineReader.h"

#include <netcdf.h>

namespace {

// The 16-bit values and their scaling of one variable.
bool ReadAxis(int file, const std::string& name, std::vector<unsigned short>& values, double& min,
              double& scale) {
    int var = 0, dim = 0, dims = 0;
    size_t length = 0;
    if (nc_inq_varid(file, name.c_str(), &var) != NC_NOERR || nc_inq_varndims(file, var, &dims) != NC_NOERR ||
        dims != 1 || nc_inq_vardimid(file, var, &dim) != NC_NOERR ||
        nc_inq_dimlen(file, dim, &length) != NC_NOERR)
        return false;
    values.resize(length);
    return nc_get_var_ushort(file, var, values.data()) == NC_NOERR &&
           nc_get_att_double(file, var, "min", &min) == NC_NOERR &&
           nc_get_att_double(file, var, "scale", &scale) == NC_NOERR && scale != 0;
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
    if (m_id < 0) return false;
    std::vector<unsigned short> lon, lat;
    double lonMin = 0, lonScale = 1, latMin = 0, latScale = 1;
    if (!ReadAxis(m_id, code + "_lon", lon, lonMin, lonScale) ||
        !ReadAxis(m_id, code + "_lat", lat, latMin, latScale) || lon.size() != lat.size())
        return false;
    constexpr unsigned short kRingStart = 65535;
    out.clear();
    for (size_t i = 0; i < lon.size(); ++i) {
        if (lon[i] == kRingStart || out.empty()) out.emplace_back();
        if (lon[i] == kRingStart) continue;
        out.back().push_back({latMin + lat[i] / latScale, lonMin + lon[i] / lonScale});
    }
    std::erase_if(out, [](const Ring& r) { return r.size() < 3; });
    return !out.empty();
}
