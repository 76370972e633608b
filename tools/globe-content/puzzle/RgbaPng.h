#pragma once
// PNG files of RGBA pictures, top row first, compressed.
#include <cstdint>
#include <string>
#include <vector>

class RgbaPng {
public:
    static std::string Encode(int width, int height, const std::vector<uint8_t>& rgba);
};
