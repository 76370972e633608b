#pragma once
// One picture from a camera source, as the recogniser and the AR view's background take it.
#include <cstdint>
#include <vector>

struct CameraFrame { int width = 0, height = 0; std::vector<uint8_t> rgba; double time = 0; };
