#pragma once
// The radio group of a screen's left edge; keeps each child's button as its image.
#include "kit/panels/LeftButtonGroupBase.h"

#include "platform/ui/Image.h"

class LeftButtonGroup : public LeftButtonGroupKind<LeftButtonGroup, Image> {
    GLOBE_COMPONENT(LeftButtonGroup)
public:
    static Image* ButtonPart(Button* button);
};
