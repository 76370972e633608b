/*
 * Decodes PNG and JPEG bytes with stb_image into a Texture2D, flipping the rows on the way.
 * DecodeTexture fills a new texture through DecodeTextureInto, which also serves to replace the
 * picture of an existing one.
 */
#include "platform/resources/TextureDecoder.h"

#include <climits>
#include <cstring>

// Static functions keep stb's symbols private to this file, so other libraries may embed it too.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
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
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

bool DecodeTextureInto(Texture2D& texture, const uint8_t* data, size_t size, std::string& error) {
    if (!data || size == 0) {
        error = "the picture is empty";
        return false;
    }
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (size > static_cast<size_t>(INT_MAX)) {
        error = "the picture is too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image return RGBA whatever the file holds; channels receives the
    // file's own count.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = std::string("cannot decode the picture: ") + (why ? why : "unknown reason");
        return false;
    }
    // Files store the top row first; textures keep the bottom row first.
    size_t row = static_cast<size_t>(w) * 4;
    // The texture is first touched here, after decoding has succeeded, so the failures above leave
    // it as it was.
    texture.pixels.resize(row * static_cast<size_t>(h));
    // With h = 2, file row 0 goes to texture row 1 and file row 1 to texture row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(texture.pixels.data() + row * static_cast<size_t>(h - 1 - y),
                    pixels + row * static_cast<size_t>(y), row);
    stbi_image_free(pixels);
    texture.width = w;
    texture.height = h;
    // Goes up once per successful decode, so a reused texture object shows that its pixels were
    // replaced.
    ++texture.version;
    return true;
}

std::shared_ptr<Texture2D> DecodeTexture(const uint8_t* data, size_t size, std::string& error) {
    auto texture = std::make_shared<Texture2D>();
    if (!DecodeTextureInto(*texture, data, size, error)) return nullptr;
    return texture;
}
