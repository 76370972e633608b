/*
 * Routes left clicks and direct calls through Press(), which fires onClick only while active and
 * interactable.
 */
#include "platform/ui/Button.h"

GLOBE_REGISTER(Button, [](auto& t) { RegisterSelectableFields(t); });

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != InputButton::Left) return;
    Press();
}

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    onClick.Invoke();
}
