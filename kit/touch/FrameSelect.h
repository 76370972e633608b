#pragma once
// Marks a pickable object of a module screen with the number of the item it shows; a touch
// handler reads `ID` of the object it picked.
#include "platform/core/ComponentRegistry.h"

class FrameSelect : public Component {
    GLOBE_COMPONENT(FrameSelect)
public:
    int ID = 0;
};
