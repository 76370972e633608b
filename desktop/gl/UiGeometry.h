#pragma once
// Shapes of UI graphics in their rectangle's local space: plain quads, filled images (horizontal,
// vertical and radial fills) and aspect-fitted rectangles. Each shape is a list of convex
// polygons (fans around their first point) with texture coordinates mapped linearly from the
// rectangle onto a UV rectangle.
#include <vector>

#include "platform/core/Rect.h"
#include "platform/ui/Image.h"

struct UiPolygon {
    std::vector<Vector2> points;
    std::vector<Vector2> uvs;
};

class UiGeometry {
public:
    // The rectangle as one quad: bottom-left, top-left, top-right, bottom-right.
    static UiPolygon Quad(Rect rect, Rect uv);
    // The part of `rect` an Image of fill method/origin/direction shows at `amount` (0..1).
    static std::vector<UiPolygon> Filled(Rect rect, Rect uv, FillMethod method, int origin, bool clockwise,
                                         float amount);
    // The largest rectangle of `contentSize`'s aspect inside `rect`, placed by `pivot` (0..1).
    static Rect FitAspect(Rect rect, Vector2 contentSize, Vector2 pivot);
    // Where a point of `rect` samples in `uv`.
    static Vector2 MapUv(Rect rect, Rect uv, Vector2 p);
};
