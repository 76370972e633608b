#pragma once
// A selectable that fires onClick when clicked with the left button while interactable.
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

class Button : public Selectable, public IPointerClickHandler {
    GLOBE_COMPONENT(Button)
public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    // What a click does, for code that presses the button itself.
    void Press();
};
