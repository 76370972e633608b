#pragma once
// Sizes and places measured on country outlines (rings of latitude and longitude in degrees, on
// the mean earth sphere). Longitudes may jump by 360 between points; each step is taken the
// short way round.
#include <vector>

#include "tools/globe-content/countries/DcwOutlineReader.h"

class OutlineGeometry {
public:
    // The area a ring encloses, km² (whichever way it runs).
    static double RingArea(const DcwOutlineReader::Ring& ring);
    // All rings added up.
    static double Area(const std::vector<DcwOutlineReader::Ring>& rings);
    // A point inside the largest ring: the middle of the widest stretch inside it along one of a
    // few parallels across it. Longitude in -180..180. False for no rings.
    static bool InsidePoint(const std::vector<DcwOutlineReader::Ring>& rings, double& latitude,
                            double& longitude);
};
