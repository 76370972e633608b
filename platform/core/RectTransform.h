#pragma once
// A Transform laid out inside its parent's rectangle by anchors, pivot, anchored position and
// size delta, as UI objects are.
#include "platform/core/Rect.h"
#include "platform/core/Transform.h"

class RectTransform : public Transform {
public:
    RectTransform();
    const char* TypeName() const override { return "RectTransform"; }

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    // The rectangle in local coordinates (relative to the pivot).
    Rect rect() const;
    // Size of the parent's rectangle, or of the screen for a root.
    Vector2 ParentSize() const;
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;

    // Local position derived from the layout (z is kept as set).
    Vector3 LayoutLocalPosition() const;
    void SetLayoutLocalPosition(Vector3 p);

    // Overrides the root size (a canvas sets it to the screen size).
    void SetRootSize(Vector2 size) {
        m_hasRootSize = true;
        m_rootSize = size;
    }
    float localZ = 0;

private:
    bool m_hasRootSize = false;
    Vector2 m_rootSize;
};
