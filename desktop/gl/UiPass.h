#pragma once
// Builds the geometry of the screen-space canvases (overlay and camera mode) in screen pixels:
// root canvases from lowest sortingOrder up, graphics in hierarchy order within each. Inactive
// objects, disabled graphics and culled renderers are skipped; colours carry the graphic colour,
// the canvas renderer colour and every canvas group alpha above.
#include <string_view>
#include <vector>

#include "desktop/gl/DrawList.h"
#include "platform/core/Matrix4x4.h"
#include "platform/ui/TextLayout.h"

class Canvas;
class Font;
class FontLibrary;
class Graphic;
class Image;
class RawImage;
class Text;

class UiPass {
public:
    // Root screen-space canvases in the order they are drawn (the top-most last).
    static std::vector<Canvas*> CanvasesInDrawOrder();
    // The graphics of one canvas's tree in the order they are drawn.
    static std::vector<Graphic*> GraphicsInDrawOrder(Canvas* canvas);

    // Appends every canvas's graphics to `out`. Text needs `fonts` (skipped when null).
    static void Build(DrawList& out, FontLibrary* fonts);

    static void AppendImage(const Image& image, DrawList& out);
    static void AppendRawImage(const RawImage& image, DrawList& out);
    static void AppendText(const Text& text, DrawList& out, FontLibrary& fonts);
    // Glyphs of chars[first, last) from x along a baseline, in the local space `toWorld` maps from:
    // advances at the layout size `size`, bitmaps rasterised at `pixelSize`. Answers the x after them.
    static float AppendGlyphRun(std::u32string_view chars, int first, int last, float x, float baseline,
                                const Font* font, int size, int pixelSize, FontStyle style,
                                const Matrix4x4& toWorld, Color color, DrawList& out, FontLibrary& fonts);
};
