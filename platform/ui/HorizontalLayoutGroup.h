#pragma once
// Lays its children out in a row, left to right.
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    GLOBE_COMPONENT(HorizontalLayoutGroup)
public:
    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;
};
