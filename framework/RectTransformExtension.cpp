/*
 * Turns a rectangle's four corners into screen points and bases both visibility answers on how
 * many land inside, so a rectangle larger than the screen on all sides counts 0.
 */
#include "framework/RectTransformExtension.h"

#include <cstdio>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Rect.h"
#include "platform/core/Screen.h"
#include "platform/core/render/Camera.h"

int RectTransformExtension::CountCornersVisibleFrom(const RectTransform* rect, const Camera* camera) {
    if (!rect) return 0;
    Rect screen(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    int visible = 0;
    for (const Vector3& corner : corners) {
        Vector3 point = corner;
        if (camera) {
            point = camera->WorldToScreenPoint(corner);
        } else {
            char line[96];
            std::snprintf(line, sizeof line, "(%.2f, %.2f, %.2f)", corner.x, corner.y, corner.z);
            Debug::Log(rect->gameObject()->name + " :: " + line);
        }
        // Depth is ignored. The far edge is outside: at width 1280, x = 1280 does not count.
        if (screen.Contains(Vector2(point.x, point.y))) ++visible;
    }
    return visible;
}

bool RectTransformExtension::IsVisibleFrom(const RectTransform* rect, const Camera* camera) {
    return rect && rect->gameObject()->activeInHierarchy() && CountCornersVisibleFrom(rect, camera) > 0;
}

// An inactive rectangle can still pass, since only the corners are asked; a null one counts 0 and
// fails.
bool RectTransformExtension::IsFullyVisibleFrom(const RectTransform* rect, const Camera* camera) {
    return CountCornersVisibleFrom(rect, camera) == 4;
}
