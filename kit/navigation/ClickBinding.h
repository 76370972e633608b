#pragma once
// Calls a member of a component whenever the button on an object is clicked, for as long as the
// component lives: the bar and its icons outlive scenes, and their buttons must never reach a
// destroyed owner. An object without a button binds nothing.
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

template <class T>
void CallOnClick(GameObject* buttonObject, T* owner, void (T::*method)()) {
    Button* button = buttonObject ? buttonObject->GetComponent<Button>() : nullptr;
    if (!button) return;
    Ref<T> self(owner);
    button->onClick.AddListener([self, method] {
        if (T* me = self.Get()) (me->*method)();
    });
}
