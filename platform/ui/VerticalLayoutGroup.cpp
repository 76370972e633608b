/*
 * Passes both axes to the shared base code; children are collected on axis 0 alone, so axis 0 must
 * be calculated first.
 */
#include "platform/ui/VerticalLayoutGroup.h"

GLOBE_REGISTER(VerticalLayoutGroup, [](auto& t) { RegisterHorizontalOrVerticalLayoutGroupFields(t); });

void VerticalLayoutGroup::CalculateLayoutInput(int axis) {
    if (axis == 0) CollectChildren();
    CalcAlongAxis(axis, true);
}

void VerticalLayoutGroup::SetLayout(int axis) {
    SetChildrenAlongAxis(axis, true);
}
