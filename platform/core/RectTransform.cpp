/*
 * Works out a rectangle and its position from the anchors each time it is asked, walking up
 * through the parents' rectangles. Nothing is cached, so a changed ancestor shows in the next
 * read. A root takes its size from the override when it has one, else from the anchors against the
 * screen.
 */
#include "platform/core/RectTransform.h"

#include "platform/core/Screen.h"

RectTransform::RectTransform() {
    m_isRect = true;
}

Vector2 RectTransform::ParentSize() const {
    if (auto* p = dynamic_cast<RectTransform*>(parent())) return p->rect().size();
    if (m_hasRootSize) return m_rootSize;
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Rect RectTransform::rect() const {
    Vector2 ps = (parent() || !m_hasRootSize) ? ParentSize() : Vector2{0, 0};
    float w = (anchorMax.x - anchorMin.x) * ps.x + sizeDelta.x;
    float h = (anchorMax.y - anchorMin.y) * ps.y + sizeDelta.y;
    if (!parent() && m_hasRootSize) {
        w = m_rootSize.x;
        h = m_rootSize.y;
    }
    // The pivot is the local origin: pivot (1, 0.5) at 400 x 600 gives (-400, -300, 400, 600).
    return {-pivot.x * w, -pivot.y * h, w, h};
}

// Solves rect() for sizeDelta. On a root with an override rect() ignores sizeDelta, so its size
// stays.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Vector2 ps = ParentSize();
    if (axis == 0)
        sizeDelta.x = size - (anchorMax.x - anchorMin.x) * ps.x;
    else
        sizeDelta.y = size - (anchorMax.y - anchorMin.y) * ps.y;
}

Vector3 RectTransform::LayoutLocalPosition() const {
    auto* p = dynamic_cast<RectTransform*>(parent());
    if (!p) {
        if (m_hasRootSize) return {anchoredPosition.x, anchoredPosition.y, localZ};
        return {anchoredPosition.x, anchoredPosition.y, localZ};
    }
    // The pivot picks a point within the anchor span: anchors 0 to 0.5 with pivot 1 give 0.5, the
    // parent's middle.
    Rect pr = p->rect();
    float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {pr.x + pr.width * ax + anchoredPosition.x, pr.y + pr.height * ay + anchoredPosition.y, localZ};
}

void RectTransform::SetLayoutLocalPosition(Vector3 v) {
    // Subtracting the current offsets leaves the anchor's reference point.
    Vector3 base = LayoutLocalPosition() - Vector3{anchoredPosition.x, anchoredPosition.y, localZ};
    anchoredPosition = {v.x - base.x, v.y - base.y};
    localZ = v.z;
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    Rect r = rect();
    Matrix4x4 m = localToWorldMatrix();
    out[0] = m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0});
    out[1] = m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0});
    out[2] = m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0});
    out[3] = m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0});
}
