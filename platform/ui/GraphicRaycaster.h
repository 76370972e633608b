#pragma once
// Finds the UI graphics under a screen point. Every active root canvas takes part; a canvas whose
// object carries a disabled GraphicRaycaster does not. Within a canvas, graphics are tested in
// draw order (depth first, later siblings on top), skipping inactive objects, graphics that are
// not raycast targets, subtrees under a CanvasGroup that blocks raycasts, and subtrees whose
// raycast filter (a mask) refuses the point.
// FIXME: a nested canvas is part of its root canvas; its own sortingOrder is not used.
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/RaycastResult.h"

class Canvas;

class GraphicRaycaster : public Component {
    GLOBE_COMPONENT(GraphicRaycaster)
public:
    bool ignoreReversedGraphics = true;

    // Hits on one canvas, top-most first, appended to `out`.
    static void RaycastCanvas(Canvas* canvas, Vector2 screenPoint, std::vector<RaycastResult>& out);
    // Hits on every active root canvas, top-most first.
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
};
