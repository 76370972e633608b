/*
 * Passes PNG and JPEG bytes through by their signature and has stb_image decode the rest to RGBA
 * for re-encoding as PNG, all in memory because both stb libraries are built without their file
 * functions.
 */
#include "tools/globe-content/model/PictureFile.h"

// Pictures of any format stb_image reads (TGA, BMP, PSD, GIF, ...) turn into PNG; static, so the
// symbols stay private to this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

bool IsPngOrJpeg(const std::string& bytes) {
    return bytes.starts_with("\x89PNG\r\n\x1a\n") || bytes.starts_with("\xff\xd8\xff");
}

}  // namespace

std::string PictureFile::EncodePng(const unsigned char* rgba, int w, int h) {
    std::string out;
    auto sink = [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
    };
    // Rows are packed, w * 4 bytes apart. The sink appends, so the result is whole however many
    // calls the encoder makes, and it stays empty when encoding fails.
    stbi_write_png_to_func(sink, &out, w, h, 4, rgba, w * 4);
    return out;
}

std::string PictureFile::AsPngOrJpeg(const std::string& bytes, std::string& mimeType) {
    if (IsPngOrJpeg(bytes)) {
        // The full signature has already matched, so the first byte exists and is enough to tell
        // the two apart.
        mimeType = bytes[0] == '\x89' ? "image/png" : "image/jpeg";
        return bytes;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 forces RGBA whatever the file holds, which is the layout EncodePng expects;
    // `channels` just receives the file's own count.
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    // `mimeType` is left as it was on this path.
    if (!pixels) return "";
    std::string png = EncodePng(pixels, w, h);
    stbi_image_free(pixels);
    mimeType = "image/png";
    return png;
}
