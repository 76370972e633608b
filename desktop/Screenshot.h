#pragma once
// Pictures of the window: the GL framebuffer read back and written as PNG.
#include <cstdint>
#include <string>
#include <vector>

class Screenshot {
public:
    // Writes RGBA8 pixels as a PNG. GL hands rows bottom first; `bottomUp` flips them so the file
    // reads top down. False with `error` naming the file when it cannot be written.
    static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                         bool bottomUp, std::string& error);
    // Reads the bound framebuffer's colour (bottom row first). Needs a current GL context.
    static std::vector<uint8_t> ReadFramebuffer(int width, int height);
};
