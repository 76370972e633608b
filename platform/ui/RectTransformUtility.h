#pragma once
// Mapping between screen pixels and UI rectangles. `cam` is the canvas's event camera
// (Canvas::EventCamera): null for screen-space canvases, where world units are screen pixels and
// a screen point looks straight down +Z.
#include "platform/core/Ray.h"
#include "platform/core/RectTransform.h"

class Camera;

class RectTransformUtility {
public:
    // The ray a screen point casts into a canvas.
    static Ray ScreenPointToRay(Camera* cam, Vector2 screenPoint);
    // Where the screen point's ray meets the rectangle's plane, in world space; false when it
    // runs parallel to the plane or the plane is behind the camera.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   Camera* cam, Vector3& worldPoint);
    // The same in the rectangle's local coordinates (those of rect()).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   Camera* cam, Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint, Camera* cam);
    static Vector2 WorldToScreenPoint(Camera* cam, Vector3 worldPoint);
    // The event camera of the canvas above `rect` (null in screen space or without a canvas).
    static Camera* EventCameraFor(const Transform* t);
};
