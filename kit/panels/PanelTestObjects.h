#pragma once
// Test support for the panels: UI objects built in code, for panels that no template holds.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Transform.h"

// A UI object (with a rect transform) under `parent`, or a root without one.
inline GameObject* MakeUiObject(const std::string& name, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, nullptr, true);
    if (parent) go->transform()->SetParent(parent, false);
    return go;
}

inline RectTransform* RectOf(GameObject* go) {
    return static_cast<RectTransform*>(go->transform());
}
