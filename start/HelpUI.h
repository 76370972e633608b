#pragma once
// The help screen ("Help"): a page of text and a Back button that follows the back map, so the
// screen returns to whichever screen opened it. Sits on the canvas beside its ButtonController.
#include "platform/core/ComponentRegistry.h"

class HelpUI : public Component {
    GLOBE_COMPONENT(HelpUI)
public:
    void Start() override;
};
