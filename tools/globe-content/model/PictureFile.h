#pragma once
// Pictures for glTF files, which carry PNG or JPEG: PNG encoding of RGBA pixels, and any picture
// stb_image reads (TGA, BMP, PSD, GIF, ...) turned into one of the two.
#include <string>

class PictureFile {
public:
    // RGBA8 pixels, top row first.
    static std::string EncodePng(const unsigned char* rgba, int width, int height);
    // PNG and JPEG bytes as they are, anything else as PNG; "" when the bytes do not decode.
    // `mimeType` says which.
    static std::string AsPngOrJpeg(const std::string& bytes, std::string& mimeType);
};
