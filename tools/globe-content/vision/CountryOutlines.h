#pragma once
// The country outlines of the Digital Chart of the World as gmt-dcw ships them (dcw-gmt.nc, a
// netCDF-4 file, read by DcwOutlineReader, and dcw-countries.txt, the list of continent, ISO code
// and English name), thinned and closed for drawing the map.
//
//   std::vector<CountryOutline> countries;
//   if (!CountryOutlines::Read(CountryOutlines::Files{}, 0.05, countries, error)) ...
//
// Each country is a list of closed rings of (longitude, latitude) in degrees. Longitudes run as the
// file has them, from about -180 to 360: a country keeps one side of the date line, so a ring
// never jumps across it, but for a ring around a pole (Antarctica), which is closed along the
// map's edges through the pole.
#include <array>
#include <string>
#include <vector>

#include "tools/globe-content/countries/DcwOutlineReader.h"

struct CountryOutline {
    std::string code;  // ISO 3166-1 alpha-2, "CN"
    std::string english;
    std::vector<std::vector<std::array<double, 2>>> rings;
};

class CountryOutlines {
public:
    struct Files {
        std::string outlines = DcwOutlineReader::kDefaultPath;
        std::string countries = "/usr/share/gmt-dcw/dcw-countries.txt";
    };

    // Every country of the list that has an outline, in the list's order. Points closer than
    // `minStepDegrees` to the last one kept are dropped (0 keeps them all). False with `error`
    // naming the file at fault.
    static bool Read(const Files& files, double minStepDegrees, std::vector<CountryOutline>& out,
                     std::string& error);
};
