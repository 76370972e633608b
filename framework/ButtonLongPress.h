#pragma once
// Press and hold on a button: fires onLongPress once the finger has stayed down for holdTime
// seconds. Lifting the finger or sliding off the button before then cancels it.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Task.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIEvent.h"

class ButtonLongPress : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerExitHandler {
    GLOBE_COMPONENT(ButtonLongPress)
public:
    float holdTime = 1;
    UIEvent<> onLongPress;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

private:
    void LongPress();
    void CancelLongPress();

    TaskHandle m_pending;
};
