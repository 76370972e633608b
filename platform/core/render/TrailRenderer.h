#pragma once
// A trail behind a moving object: every frame while `emitting`, after the object has moved, the
// object's world position is recorded when it is at least minVertexDistance from the last recorded
// one; points older than `time` seconds (scaled time) are dropped, so a trail left standing still
// shrinks away.
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/render/Renderer.h"

class TrailRenderer : public Renderer {
    GLOBE_COMPONENT(TrailRenderer)
public:
    float time = 5.0f;
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    float minVertexDistance = 0.1f;
    bool emitting = true;
    // Destroys the object once the trail has no points left (after it had some).
    bool autodestruct = false;

    void Clear() {
        m_points.clear();
        m_hasLast = false;
    }
    int positionCount() const { return static_cast<int>(m_points.size()); }
    // Oldest first.
    Vector3 GetPosition(int index) const;
    std::vector<Vector3> GetPositions() const;
    void AddPosition(Vector3 position);

    Bounds bounds() const override;
    void LateUpdate() override;

private:
    struct Point {
        Vector3 position;
        float time;
    };
    void DropOld(float now);
    std::vector<Point> m_points;
    Vector3 m_last;  // the last recorded position, kept after its point has aged out
    bool m_hasLast = false;
    bool m_hadPoints = false;
};
