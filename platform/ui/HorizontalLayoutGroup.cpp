/*
 * Runs the shared row and column code with isVertical false; the children are collected only in
 * the axis 0 calculation, so that one must come first.
 */
#include "platform/ui/HorizontalLayoutGroup.h"

GLOBE_REGISTER(HorizontalLayoutGroup, [](auto& t) { RegisterHorizontalOrVerticalLayoutGroupFields(t); });

void HorizontalLayoutGroup::CalculateLayoutInput(int axis) {
    if (axis == 0) CollectChildren();
    CalcAlongAxis(axis, false);
}

void HorizontalLayoutGroup::SetLayout(int axis) {
    SetChildrenAlongAxis(axis, false);
}
