/*
 * Measures and places children in a line, for rows and columns alike, with isVertical telling
 * which. CalcAlongAxis adds up or takes the largest of the child sizes and stores the group's
 * totals for one axis. SetChildrenAlongAxis then compares those totals with the actual size of the
 * group to decide how far children grow, so the calculation for an axis has to come before its
 * placement. Both get child sizes from GetChildSizes, which keeps the totals and the placement in
 * agreement.
 */
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "platform/core/Mathf.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/LayoutUtility.h"

void HorizontalOrVerticalLayoutGroup::RecordSettings(LayoutInputs& inputs) const {
    LayoutGroup::RecordSettings(inputs);
    inputs.Add(spacing);
    inputs.Add(childForceExpandWidth);
    inputs.Add(childForceExpandHeight);
    inputs.Add(childControlWidth);
    inputs.Add(childControlHeight);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, float& min,
                                                    float& preferred, float& flexible) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    if (!control) {
        // An uncontrolled child's size is both its minimum and its preferred size, so lack of room
        // never shrinks its share.
        min = child->sizeDelta[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // This applies to uncontrolled children too: their cell grows, but the child keeps its size
    // and is aligned inside it.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // Across the group's direction every child has the whole room; along it they add up.
    bool alongOtherAxis = isVertical != (axis == 1);
    const auto& children = rectChildren();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, min, preferred, flexible);
        if (alongOtherAxis) {
            // Padding is added per child because the largest child decides the total; adding it
            // after the loop would count it twice, as the totals start from the padding.
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && !children.empty()) {
        // The loop adds a gap after each child, one too many: three children of 50 with spacing 10
        // add up to 180, and 170 is right.
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    // A child may report a preferred size below its minimum; the total must not, since the
    // placement interpolates from minimum to preferred.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    float size = rectTransform()->rect().size()[axis];
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float alignment = GetAlignmentOnAxis(axis);
    // True for the height of a row and the width of a column, where children don't share the room.
    bool alongOtherAxis = isVertical != (axis == 1);
    float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    const auto& children = rectChildren();
    if (alongOtherAxis) {
        float innerSize = size - combinedPadding;
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, min, preferred, flexible);
            // A flexible child may fill the inner room, others stop at their preferred size: with
            // 80 inside, minimum 20 and preferred 50, the cell is 80 or 50. The inner max keeps
            // the upper bound from falling below the minimum, which clamp requires.
            float required = std::clamp(innerSize, min, std::max(min, flexible > 0 ? size : preferred));
            float start = GetStartOffset(axis, required);
            // An uncontrolled child is shifted within its cell instead: a child of 50 in a cell of
            // 80, centred, moves by 30 * 0.5 = 15.
            if (control)
                SetChildAlongAxis(child, axis, start, required);
            else
                SetChildAlongAxis(child, axis, start + (required - child->sizeDelta[axis]) * alignment);
        }
        return;
    }
    float pos = axis == 0 ? padding.left : padding.top;
    float flexibleMultiplier = 0;
    float surplus = size - preferredSize(axis);
    if (surplus > 0) {
        // Spare room either moves the whole line by the alignment, when no child is flexible, or
        // is divided by flexible size: 90 spare with flexibles 1 and 2 gives a multiplier of 30,
        // so 30 and 60. GetStartOffset adds the padding itself, hence it is taken off the
        // preferred size first.
        if (flexibleSize(axis) == 0)
            pos = GetStartOffset(axis, preferredSize(axis) - combinedPadding);
        else if (flexibleSize(axis) > 0)
            flexibleMultiplier = surplus / flexibleSize(axis);
    }
    float minMaxLerp = 0;
    // Shows how far the group has got from its minimum to its preferred size; equal sizes would
    // divide by zero. With minimum 100, preferred 300 and size 200 it is 0.5, so a child of
    // minimum 40 and preferred 100 gets 70.
    if (minSize(axis) != preferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - minSize(axis)) / (preferredSize(axis) - minSize(axis)));
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, min, preferred, flexible);
        float childSize = min + (preferred - min) * minMaxLerp + flexible * flexibleMultiplier;
        if (control)
            SetChildAlongAxis(child, axis, pos, childSize);
        else
            SetChildAlongAxis(child, axis, pos + (childSize - child->sizeDelta[axis]) * alignment);
        // Advances by the cell, not by the child's own size, so an uncontrolled child still takes
        // up its full share.
        pos += childSize + spacing;
    }
}
