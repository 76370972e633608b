#pragma once
// Country outlines of the Digital Chart of the World as gmt-dcw ships them (dcw-gmt.nc, netCDF):
// per country code the variables "{CODE}_lon" and "{CODE}_lat", 16-bit values scaled by their
// "min" and "scale" attributes, the value 65535 starting each ring. Rings of fewer than three
// points are left out.
#include <string>
#include <vector>

class DcwOutlineReader {
public:
    struct Point {
        double latitude = 0;
        double longitude = 0;  // -180 to 360, as the file holds it
    };
    using Ring = std::vector<Point>;
    // Where gmt-dcw installs the file.
    static constexpr const char* kDefaultPath = "/usr/share/gmt-dcw/dcw-gmt.nc";

    // An open file; closed when the reader goes.
    explicit DcwOutlineReader(const std::string& path);
    ~DcwOutlineReader();
    DcwOutlineReader(const DcwOutlineReader&) = delete;
    DcwOutlineReader& operator=(const DcwOutlineReader&) = delete;

    // False with `error` when the file did not open.
    bool Ok(std::string& error) const;
    // The rings of one country ("FR"); false when the file has no outline for it.
    bool Rings(const std::string& code, std::vector<Ring>& out) const;
    // The same, telling apart a damaged outline (false with `error` naming the file and the
    // variable) from none (false with `error` empty).
    bool Rings(const std::string& code, std::vector<Ring>& out, std::string& error) const;

private:
    std::string m_path;
    int m_id = -1;
    std::string m_error;
};
