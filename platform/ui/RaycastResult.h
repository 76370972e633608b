#pragma once
// One UI graphic under a screen point, as the event system's raycast reports it.
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

class Canvas;
class Graphic;

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;  // the root canvas
    int sortingOrder = 0;
    int depth = 0;       // draw order within the canvas: higher is drawn later, on top
    float distance = 0;  // along the pointer ray (world-space canvases), 0 in screen space
    Vector2 screenPosition;
    Vector3 worldPosition;

    bool isValid() const { return static_cast<bool>(gameObject); }
};
