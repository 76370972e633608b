#pragma once
// A tiny PNG writer for the demo's stand-in pictures, and the print density of a PNG: 8-bit RGB in stored
// (uncompressed) deflate blocks, so no compression library is needed and the same colour always gives the
// same bytes.
#include <cstdint>
#include <string>

class PngWriter {
public:
    // A `size` x `size` picture of the colour `rgb` (0xRRGGBB) with a lighter disc in the middle.
    static std::string Disc(int size, uint32_t rgb);

    // `png` with its pixel density set (a pHYs chunk after the header), so that it prints at
    // `dotsPerInch`; any density it had is replaced. `png` unchanged when it is no PNG.
    static std::string WithDotsPerInch(std::string png, double dotsPerInch);
};
