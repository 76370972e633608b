#pragma once
// How legible the texts on screen are: for each active, visible Text, the WCAG contrast ratio
// between its colour and what the frame shows behind it. The background under a text is the median
// of the pixels of its rectangle that are far from the text's own colour (the glyphs and their
// soft edges are left out); a rectangle with no such pixel has the text's colour behind it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Color.h"

struct TextContrast {
    std::string path;  // slash path from the scene root
    std::string text;
    double ratio = 0;
    Color foreground, background;
};

// A frame's pixels: RGBA8, bottom row first (as GL reads them and as screen points count).
struct FramePixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

class TextContrastMeter {
public:
    // WCAG 2 relative luminance of an sRGB colour (alpha ignored) and the ratio of two.
    static double RelativeLuminance(Color c);
    static double ContrastRatio(Color a, Color b);
    // The median colour of the pixels in [x0, x1) x [y0, y1) that are far from `foreground`;
    // `foreground` itself when none is.
    static Color BackgroundUnder(const FramePixels& frame, int x0, int y0, int x1, int y1, Color foreground);
    // Every active, visible, non-empty Text of the loaded scenes that is not covered by a graphic
    // drawn over it, with its ratio. A text's colour is blended over its background by its alpha.
    static std::vector<TextContrast> Measure(const FramePixels& frame);
};
