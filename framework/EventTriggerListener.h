#pragma once
// Forwards the pointer and selection events an object receives to plain callbacks, each called
// with the listener's own object.
//
//   EventTriggerListener::Get(icon)->onClick = [](GameObject* go) { ... };
#include <functional>

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/EventHandlers.h"

class EventTriggerListener : public Component,
                             public IPointerClickHandler,
                             public IPointerDownHandler,
                             public IPointerEnterHandler,
                             public IPointerExitHandler,
                             public IPointerUpHandler,
                             public ISelectHandler,
                             public IUpdateSelectedHandler {
    GLOBE_COMPONENT(EventTriggerListener)
public:
    using VoidDelegate = std::function<void(GameObject*)>;

    VoidDelegate onClick;
    VoidDelegate onDown;
    VoidDelegate onEnter;
    VoidDelegate onExit;
    VoidDelegate onUp;
    VoidDelegate onSelect;
    VoidDelegate onUpdateSelect;

    // The object's listener, added when it has none (null for a null object).
    static EventTriggerListener* Get(GameObject* go);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;

private:
    void Forward(const VoidDelegate& fn);
};
