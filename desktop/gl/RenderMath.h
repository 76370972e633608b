#pragma once
// The numbers the renderer derives from scene data before any GL call: viewports, projections,
// render-target sizes.
#include "platform/core/Matrix4x4.h"
#include "platform/core/Rect.h"

class Camera;
class RenderTexture;

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

class RenderMath {
public:
    // The texture's size clamped to 1..maxSize per side.
    static PixelRect RenderTargetSize(const RenderTexture& texture, int maxSize);
    // A camera's normalised rectangle on a target of targetW x targetH pixels, clipped to it.
    static PixelRect Viewport(Rect normalized, int targetW, int targetH);
    // World (or canvas) to clip space for a camera: projection x view.
    static Matrix4x4 ViewProjection(const Camera& camera);
    // Screen pixels (origin bottom-left) to clip space, for screen-space UI.
    static Matrix4x4 ScreenOrtho(float width, float height);
    // The transpose of the inverse of the model matrix's upper 3x3, for normals.
    static Matrix4x4 NormalMatrix(const Matrix4x4& model);
    // Screen pixels one world unit covers at `distance` in front of the camera (viewport height h).
    static float PixelsPerUnit(const Camera& camera, float distance, float viewportHeight);
};
