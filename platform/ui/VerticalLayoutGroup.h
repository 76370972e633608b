#pragma once
// Lays its children out in a column, top to bottom.
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
    GLOBE_COMPONENT(VerticalLayoutGroup)
public:
    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;
};
