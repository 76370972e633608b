#pragma once
// Whether a UI rectangle shows on screen, judged by its four world corners seen through a camera.
#include "platform/core/RectTransform.h"

class Camera;

class RectTransformExtension {
public:
    // How many of the four corners fall inside (0, 0, screen width, screen height). Without a
    // camera each world corner is taken as the screen point, and logged.
    static int CountCornersVisibleFrom(const RectTransform* rect, const Camera* camera);
    // Active in the hierarchy and at least one corner inside.
    static bool IsVisibleFrom(const RectTransform* rect, const Camera* camera);
    static bool IsFullyVisibleFrom(const RectTransform* rect, const Camera* camera);
};
