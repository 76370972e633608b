#pragma once
// Overrides the sizes a layout group reads from an object: a value below zero leaves the size to the
// object's other parts (its text, its image, its own layout group). With ignoreLayout the parent's
// layout group leaves the object where it is.
#include "platform/core/ComponentRegistry.h"

class LayoutElement : public Component {
    GLOBE_COMPONENT(LayoutElement)
public:
    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
    // Among several sources of one size, the highest priority that sets it wins; texts, images and
    // layout groups have priority 0.
    int layoutPriority = 1;

    float Min(int axis) const { return axis == 0 ? minWidth : minHeight; }
    float Preferred(int axis) const { return axis == 0 ? preferredWidth : preferredHeight; }
    float Flexible(int axis) const { return axis == 0 ? flexibleWidth : flexibleHeight; }
};
