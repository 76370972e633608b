/*
 * Stateless calculations on sizes, rectangles and matrices, each of which guards its own input
 * against empty or out-of-range values where a division or clamp needs it.
 */
#include "desktop/gl/RenderMath.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Asset.h"
#include "platform/core/render/Camera.h"

PixelRect RenderMath::RenderTargetSize(const RenderTexture& texture, int maxSize) {
    // std::clamp requires a lower bound that is not above the upper one, so the limit has to be at
    // least 1.
    maxSize = std::max(1, maxSize);
    return {0, 0, std::clamp(texture.width, 1, maxSize), std::clamp(texture.height, 1, maxSize)};
}

PixelRect RenderMath::Viewport(Rect r, int targetW, int targetH) {
    float x0 = std::clamp(r.xMin(), 0.0f, 1.0f) * static_cast<float>(targetW);
    float y0 = std::clamp(r.yMin(), 0.0f, 1.0f) * static_cast<float>(targetH);
    float x1 = std::clamp(r.xMax(), 0.0f, 1.0f) * static_cast<float>(targetW);
    float y1 = std::clamp(r.yMax(), 0.0f, 1.0f) * static_cast<float>(targetH);
    // The edges are rounded and the size is taken from them, so neighbours share an edge: two
    // halves of 101 pixels become 0..51 and 51..101, without a gap.
    int ix = static_cast<int>(std::lround(x0)), iy = static_cast<int>(std::lround(y0));
    return {ix, iy, std::max(0, static_cast<int>(std::lround(x1)) - ix),
            std::max(0, static_cast<int>(std::lround(y1)) - iy)};
}

Matrix4x4 RenderMath::ViewProjection(const Camera& camera) {
    return camera.projectionMatrix() * camera.worldToCameraMatrix();
}

Matrix4x4 RenderMath::ScreenOrtho(float width, float height) {
    // UI sits around z = 0; the depth range only has to hold the canvases' small z offsets.
    return Matrix4x4::Ortho(0, std::max(1.0f, width), 0, std::max(1.0f, height), -100000.0f, 100000.0f);
}

Matrix4x4 RenderMath::NormalMatrix(const Matrix4x4& model) {
    Matrix4x4 linear = model;
    // m[3] is the translation column. Left in, it would end up in the bottom row of the transposed
    // inverse.
    linear.m[3][0] = linear.m[3][1] = linear.m[3][2] = 0;
    Matrix4x4 inv = linear.inverse();
    Matrix4x4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[c][r] = inv.m[r][c];
    return out;
}

float RenderMath::PixelsPerUnit(const Camera& camera, float distance, float viewportHeight) {
    if (camera.orthographic)
        return camera.orthographicSize > 0 ? viewportHeight / (2 * camera.orthographicSize) : 1;
    // Points nearer than the near plane, or behind the camera, count as lying on it. With a field
    // of view of 60, distance 10 and 720 pixels, halfHeight is about 5.77 and the result about
    // 62.4.
    float d = std::max(distance, camera.nearClipPlane);
    float halfHeight = d * std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
    return halfHeight > 0 ? viewportHeight / (2 * halfHeight) : 1;
}
