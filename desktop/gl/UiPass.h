#pragma once
// Builds the geometry of the screen-space canvases: overlay canvases (and camera canvases without a
// camera) in screen pixels, camera canvases in the world space of their camera. Root canvases go
// from lowest sortingOrder up, graphics in hierarchy order within each. Inactive objects, disabled
// graphics and culled renderers are skipped; colours carry the graphic colour, the canvas renderer
// colour and every canvas group alpha above. Graphics below a RectMask2D are cut to the overlap of
// the masks above them, and those wholly outside it add nothing.
#include <optional>
#include <string_view>
#include <vector>

#include "desktop/gl/DrawList.h"
#include "platform/core/Matrix4x4.h"
#include "platform/ui/TextLayout.h"

class Camera;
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
    // A graphic and the rectangle it is clipped to, in the root canvas's own coordinates.
    struct Item {
        Graphic* graphic = nullptr;
        std::optional<Rect> clip;
    };
    // The graphics of one canvas's tree in the order they are drawn.
    static std::vector<Item> ItemsInDrawOrder(Canvas* canvas);
    static std::vector<Graphic*> GraphicsInDrawOrder(Canvas* canvas);

    // Appends the graphics of every canvas drawn in screen pixels to `out`. Text needs `fonts`
    // (skipped when null).
    static void Build(DrawList& out, FontLibrary* fonts);
    // Appends the graphics of the camera canvases that `camera` draws, in world space.
    static void BuildForCamera(const Camera& camera, DrawList& out, FontLibrary* fonts);
    // Appends one canvas's graphics.
    static void BuildCanvas(Canvas* canvas, DrawList& out, FontLibrary* fonts);

    static void AppendImage(const Image& image, DrawList& out);
    static void AppendRawImage(const RawImage& image, DrawList& out);
    static void AppendText(const Text& text, DrawList& out, FontLibrary& fonts);
    // Glyphs of chars[first, last) from x along a baseline, in the local space `toWorld` maps from:
    // advances at the layout size `size`, bitmaps rasterised at `pixelSize`. Answers the x after them.
    static float AppendGlyphRun(std::u32string_view chars, int first, int last, float x, float baseline,
                                const Font* font, int size, int pixelSize, FontStyle style,
                                const Matrix4x4& toWorld, Color color, DrawList& out, FontLibrary& fonts);
};
