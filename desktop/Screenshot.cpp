/*
 * Reads the window's pixels back from GL and writes RGBA pixels as PNG through stb_image_write,
 * whose code is compiled into this file as static functions. GL gives the bottom row first and PNG
 * wants the top row first, so the writer can reverse the rows.
 */
#include "desktop/Screenshot.h"

#include <epoxy/gl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

bool Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                          bool bottomUp, std::string& error) {
    size_t stride = static_cast<size_t>(width) * 4;
    // The sizes are tested first, so a stride wrapped by a negative width is never relied on. A
    // 1280x720 picture needs 3686400 bytes; a longer buffer is accepted.
    if (width <= 0 || height <= 0 || rgba.size() < stride * static_cast<size_t>(height)) {
        error = path + ": no picture to write (" + std::to_string(width) + "x" + std::to_string(height) + ")";
        return false;
    }
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // The error code is not looked at: if the folder cannot be made, the write below fails and
    // reports it.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    const uint8_t* rows = rgba.data();
    std::vector<uint8_t> flipped;
    if (bottomUp) {
        flipped.resize(stride * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            std::memcpy(flipped.data() + stride * static_cast<size_t>(y),
                        rgba.data() + stride * static_cast<size_t>(height - 1 - y), stride);
        rows = flipped.data();
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rows, static_cast<int>(stride))) {
        error = path + ": cannot write the picture (" + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

std::vector<uint8_t> Screenshot::ReadFramebuffer(int width, int height) {
    // A size of zero or less gives an empty result without any GL call.
    std::vector<uint8_t> pixels(static_cast<size_t>(width > 0 ? width : 0) *
                                static_cast<size_t>(height > 0 ? height : 0) * 4);
    if (pixels.empty()) return pixels;
    // Rows must be packed without gaps to fit the buffer; an alignment of 8 would pad rows of odd
    // width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Read before the swap, after which the back buffer's content is undefined.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The window has no use for alpha in a picture; keep it opaque.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return pixels;
}
