/*
 * Encodes RGBA pixels as a PNG in memory: stb_image_write passes its output to a callback that
 * appends it to the returned string; rows must be packed, width * 4 bytes each.
 */
#include "tools/globe-content/puzzle/RgbaPng.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

std::string RgbaPng::Encode(int width, int height, const std::vector<uint8_t>& rgba) {
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
        },
        &out, width, height, 4, rgba.data(), width * 4);
    return out;
}
