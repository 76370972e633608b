#pragma once
// The radio group of a screen's left edge; keeps each child's button as its scene object.
#include "kit/panels/LeftButtonGroupBase.h"

class LeftButtonGroup1 : public LeftButtonGroupKind<LeftButtonGroup1, GameObject> {
    GLOBE_COMPONENT(LeftButtonGroup1)
public:
    static GameObject* ButtonPart(Button* button);
};
