#pragma once
// One picture of a camera source, as the camera hands it to a recogniser.
#include <cstdint>
#include <vector>

struct CameraFrame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    double time = 0;
};
