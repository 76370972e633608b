#pragma once
// Test support for the panels: UI objects built in code, and panels built from their templates.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Transform.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"

// A UI object (with a rect transform) under `parent`, or a root without one.
inline GameObject* MakeUiObject(const std::string& name, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, nullptr, true);
    if (parent) go->transform()->SetParent(parent, false);
    return go;
}

inline RectTransform* RectOf(GameObject* go) {
    return static_cast<RectTransform*>(go->transform());
}

// The built-in template `prefab` ("Prefabs/ListPanel") built under `parent`; null (and the test
// failed, naming the error) when it cannot be.
inline GameObject* MakeFromTemplate(const std::string& prefab, Transform* parent) {
    std::string error;
    GameObject* go = Instantiate(Resources::Load<TemplateAsset>(prefab), parent, &error);
    EXPECT_NE(go, nullptr) << prefab << ": " << error;
    return go;
}
