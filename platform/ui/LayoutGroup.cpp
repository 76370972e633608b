/*
 * Holds what the layout groups share: the list of children taking part, the totals per axis, and
 * the arithmetic that turns an inset from the top left into anchors and positions. A derived group
 * collects the children, stores its totals, and later places each child through SetChildAlongAxis.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/LayoutUtility.h"

RectTransform* LayoutGroup::rectTransform() const {
    // Null when the object has a plain Transform.
    return dynamic_cast<RectTransform*>(transform());
}

void LayoutGroup::RecordSettings(LayoutInputs& inputs) const {
    inputs.Add(padding);
    inputs.Add(childAlignment);
}

void LayoutGroup::CollectChildren() {
    // Rebuilt from scratch each time, so children removed or newly ignored since the last call
    // drop out.
    m_rectChildren.clear();
    for (Transform* child : transform()->Children()) {
        auto* rt = dynamic_cast<RectTransform*>(child);
        if (rt && !LayoutUtility::IsIgnored(rt)) m_rectChildren.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    m_totalMin[axis] = totalMin;
    m_totalPreferred[axis] = totalPreferred;
    m_totalFlexible[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    // Relies on the anchors being numbered in rows of three from the top left: value 5 gives 1.0
    // across and 0.5 down.
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    float available = rectTransform()->rect().size()[axis];
    float surplus = available - required;
    // The surplus is negative when the content is too large; centred content then sticks out
    // equally on both sides.
    return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (!child) return;
    // Anchored to the left or top edge, so the inset reads from that edge.
    float anchor = axis == 0 ? 0.0f : 1.0f;
    child->anchorMin[axis] = anchor;
    child->anchorMax[axis] = anchor;
    child->sizeDelta[axis] = size;
    float pivot = child->pivot[axis];
    // Positions count upwards, hence the minus signs on the vertical axis. With inset 10, size 40
    // and pivot 0.5, x becomes 30 and y becomes -30.
    child->anchoredPosition[axis] = axis == 0 ? pos + size * pivot : -pos - size * (1 - pivot);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) {
    // Moves the child without resizing it, by passing its present sizeDelta back in.
    if (child) SetChildAlongAxis(child, axis, pos, child->sizeDelta[axis]);
}
