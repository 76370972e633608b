/*
 * Keeps a list of timed points behind an object. Each LateUpdate first drops points that are too
 * old, then may record the object's position, and last checks whether the object should be
 * destroyed.
 */
#include "platform/core/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

GLOBE_REGISTER(TrailRenderer, [](auto& t) {
    Renderer::RegisterRendererFields(t);
    t.Field("time", &TrailRenderer::time);
    t.Field("startWidth", &TrailRenderer::startWidth);
    t.Field("endWidth", &TrailRenderer::endWidth);
    t.Field("startColor", &TrailRenderer::startColor);
    t.Field("endColor", &TrailRenderer::endColor);
    t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    t.Field("emitting", &TrailRenderer::emitting);
    t.Field("autodestruct", &TrailRenderer::autodestruct);
});

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("[TrailRenderer] index " + std::to_string(index) + " out of " +
                        std::to_string(positionCount()));
        return Vector3::zero();
    }
    return m_points[index].position;
}

std::vector<Vector3> TrailRenderer::GetPositions() const {
    std::vector<Vector3> out;
    out.reserve(m_points.size());
    for (const auto& p : m_points) out.push_back(p.position);
    return out;
}

// Appending keeps the list oldest first. Calling this directly skips both the emitting and the
// distance checks.
void TrailRenderer::AddPosition(Vector3 position) {
    m_points.push_back({position, Time::time()});
    m_last = position;
    m_hasLast = true;
    m_hadPoints = true;
}

void TrailRenderer::DropOld(float now) {
    // A point exactly `time` seconds old is still kept.
    std::erase_if(m_points, [&](const Point& p) { return now - p.time > time; });
}

void TrailRenderer::LateUpdate() {
    float now = Time::time();
    DropOld(now);
    if (emitting) {
        Vector3 here = transform()->position();
        // The first point after a start or a Clear has nothing to be measured against, so it is
        // recorded at once.
        if (!m_hasLast || Vector3::Distance(m_last, here) >= minVertexDistance) AddPosition(here);
    }
    // m_hadPoints keeps a trail that has not begun from destroying its object. Clear leaves it
    // set, so clearing a trail that is not emitting also leads here.
    if (autodestruct && m_hadPoints && m_points.empty()) Object::Destroy(gameObject());
}

Bounds TrailRenderer::bounds() const {
    if (m_points.empty()) return Bounds(transform()->position(), Vector3::zero());
    Bounds b(m_points[0].position, Vector3::zero());
    for (const auto& p : m_points) b.Encapsulate(p.position);
    // The full width is added to the size, which is half on each side: a span of 0..4 with width 1
    // becomes -0.5..4.5.
    b.size += Vector3::one() * std::max(startWidth, endWidth);
    return b;
}
