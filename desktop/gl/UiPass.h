#pragma once
// Builds the geometry of the screen-space canvases (overlay and camera mode) in screen pixels:
// root canvases from lowest sortingOrder up, graphics in hierarchy order within each. Inactive
// objects, disabled graphics and culled renderers are skipped; colours carry the graphic colour,
// the canvas renderer colour and every canvas group alpha above.
#include <vector>

#include "desktop/gl/DrawList.h"

class Canvas;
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
};
