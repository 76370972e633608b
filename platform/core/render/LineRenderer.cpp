/*
 * Registers the line's fields for documents and implements checked access to its points, their
 * conversion to world space and the box around them. SetPosition and GetPosition log an error for
 * a bad index and leave the vector alone. WorldPosition builds on GetPosition, and bounds() builds
 * on WorldPosition.
 */
#include "platform/core/render/LineRenderer.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/Transform.h"

GLOBE_REGISTER(LineRenderer, [](auto& t) {
    Renderer::RegisterRendererFields(t);
    t.Field("positions", &LineRenderer::positions);
    t.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    t.Field("loop", &LineRenderer::loop);
    t.Field("startWidth", &LineRenderer::startWidth);
    t.Field("endWidth", &LineRenderer::endWidth);
    t.Field("startColor", &LineRenderer::startColor);
    t.Field("endColor", &LineRenderer::endColor);
});

void LineRenderer::set_positionCount(int count) {
    // A negative count is clamped to 0 before the cast, since -1 as a size_t would be a huge size.
    positions.resize(static_cast<size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("[LineRenderer] index " + std::to_string(index) + " out of " +
                        std::to_string(positionCount()) + " on " + gameObject()->name);
        return;
    }
    positions[index] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("[LineRenderer] index " + std::to_string(index) + " out of " +
                        std::to_string(positionCount()) + " on " + gameObject()->name);
        return Vector3::zero();
    }
    return positions[index];
}

Vector3 LineRenderer::WorldPosition(int index) const {
    Vector3 p = GetPosition(index);
    // Local points are transformed on each call, so the result follows the object while
    // `positions` stays unchanged.
    return useWorldSpace ? p : transform()->TransformPoint(p);
}

Bounds LineRenderer::bounds() const {
    if (positions.empty()) return Bounds(transform()->position(), Vector3::zero());
    Bounds b(WorldPosition(0), Vector3::zero());
    for (int i = 1; i < positionCount(); ++i) b.Encapsulate(WorldPosition(i));
    // Half the widest width on every side keeps the drawn band inside.
    float pad = std::max(startWidth, endWidth);
    // The size spans both sides of the centre: widths 1 and 3 add 3 to it, 1.5 per side.
    b.size += Vector3::one() * pad;
    return b;
}
