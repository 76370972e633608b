#pragma once
// Pictures drawn as SVG and rendered to PNG by rsvg-convert (librsvg2-bin), with texts in the CJK
// font so that Chinese and English both read.
#include <string>

class SvgPicture {
public:
    static constexpr const char* kFont = "WenQuanYi Micro Hei";

    // A rounded card of `width` x `height` in `fill` with up to two centred lines of text (the
    // second smaller); an empty `second` gives one line.
    static std::string Card(int width, int height, const std::string& fill, const std::string& first,
                            const std::string& second, int fontSize);
    // Renders `svg` into `png` (its folder made); false with `error` when rsvg-convert fails.
    static bool Render(const std::string& rsvg, const std::string& svg, const std::string& png,
                       std::string& error);
    // Text made safe inside an SVG element.
    static std::string Escape(const std::string& text);
};
