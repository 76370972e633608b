/*
 * Turns screen points into rays, then plane hits, local coordinates and containment tests, each
 * step built on the one before. A null camera passes through them as the screen-space case, where
 * world x and y are pixels. A miss travels up as false, and the output argument is then left as it
 * was.
 */
#include "platform/ui/RectTransformUtility.h"

#include <cmath>

#include "platform/core/render/Camera.h"
#include "platform/ui/Canvas.h"

Ray RectTransformUtility::ScreenPointToRay(Camera* cam, Vector2 screenPoint) {
    if (cam) return cam->ScreenPointToRay({screenPoint.x, screenPoint.y, 0});
    // Far enough back to be in front of any screen-space UI, whatever its z.
    return Ray({screenPoint.x, screenPoint.y, -1.0e6f}, Vector3::forward());
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              Camera* cam, Vector3& worldPoint) {
    if (!rect) return false;
    Ray ray = ScreenPointToRay(cam, screenPoint);
    // The normal's sign cancels out in t below, so a rectangle seen from behind is hit as well.
    Vector3 normal = rect->rotation() * Vector3::back();
    float denom = Vector3::Dot(ray.direction, normal);
    // A rectangle seen almost edge-on would make the division below blow up.
    if (std::fabs(denom) < 1e-6f) return false;
    float t = Vector3::Dot(rect->position() - ray.origin, normal) / denom;
    if (t < 0) return false;
    worldPoint = ray.GetPoint(t);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              Camera* cam, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
    Vector3 local = rect->InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        Camera* cam) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local) && rect->rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(Camera* cam, Vector3 worldPoint) {
    if (!cam) return {worldPoint.x, worldPoint.y};
    Vector3 s = cam->WorldToScreenPoint(worldPoint);
    return {s.x, s.y};
}

Camera* RectTransformUtility::EventCameraFor(const Transform* t) {
    Canvas* nearest = nullptr;
    // Disabled canvases are passed over, so an enabled canvas under a disabled root still decides.
    for (; t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) nearest = c;
    // `nearest` ends as the top-most canvas: the root decides the mapping.
    return nearest ? nearest->EventCamera() : nullptr;
}
