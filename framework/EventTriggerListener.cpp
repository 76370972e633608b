/*
 * Turns the UI events of an object into calls to assignable functions. Get finds or adds the
 * listener, callers fill in the callbacks they want, and each handler hands its own one to
 * Forward, which drops the event data.
 */
#include "framework/EventTriggerListener.h"

GLOBE_REGISTER(EventTriggerListener, [](auto&) {});

EventTriggerListener* EventTriggerListener::Get(GameObject* go) {
    if (!go) return nullptr;
    if (auto* listener = go->GetComponent<EventTriggerListener>()) return listener;
    return go->AddComponent<EventTriggerListener>();
}

void EventTriggerListener::Forward(const VoidDelegate& fn) {
    // Calling an empty std::function throws, so callbacks left unset are skipped.
    if (fn) fn(gameObject());
}

void EventTriggerListener::OnPointerClick(PointerEventData&) {
    Forward(onClick);
}
void EventTriggerListener::OnPointerDown(PointerEventData&) {
    Forward(onDown);
}
void EventTriggerListener::OnPointerEnter(PointerEventData&) {
    Forward(onEnter);
}
void EventTriggerListener::OnPointerExit(PointerEventData&) {
    Forward(onExit);
}
void EventTriggerListener::OnPointerUp(PointerEventData&) {
    Forward(onUp);
}
void EventTriggerListener::OnSelect(BaseEventData&) {
    Forward(onSelect);
}
void EventTriggerListener::OnUpdateSelected(BaseEventData&) {
    Forward(onUpdateSelect);
}
