#pragma once
// Camera-facing strips for line and trail renderers: each point is widened sideways across the
// direction the line runs and the direction to the eye, so a flat ribbon always faces the camera.
#include <functional>
#include <vector>

#include "desktop/gl/DrawList.h"

class LineGeometry {
public:
    struct Eye {
        Vector3 position;
        Vector3 forward;  // view direction, used by orthographic cameras
        bool orthographic = false;
    };
    // A strip through `points`; width and colour are asked for at t = 0 (first point) .. 1 (last),
    // by length along the line. `loop` closes it back to the first point.
    static void AppendStrip(const std::vector<Vector3>& points, bool loop,
                            const std::function<float(float)>& width,
                            const std::function<Color(float)>& color, const Eye& eye, TextureRef texture,
                            DrawList& out);
};
