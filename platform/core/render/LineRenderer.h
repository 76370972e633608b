#pragma once
// A polyline through `positions`, in world space or (useWorldSpace off) the object's local space,
// with widths and colours interpolated from start to end.
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/render/Renderer.h"

class LineRenderer : public Renderer {
    GLOBE_COMPONENT(LineRenderer)
public:
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    bool loop = false;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor = Color::white();
    Color endColor = Color::white();

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Grows with points at the origin or drops points from the end.
    void set_positionCount(int count);
    void SetPosition(int index, Vector3 position);
    // Zero, with an error, for an index out of range.
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& points) { positions = points; }
    const std::vector<Vector3>& GetPositions() const { return positions; }

    // The point in world space, whatever `useWorldSpace` says.
    Vector3 WorldPosition(int index) const;
    Bounds bounds() const override;
};
