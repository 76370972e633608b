#pragma once
// For tests and benchmarks: a scrolling list shaped as the module panels build theirs. A viewport
// with a RectMask2D under `parent`, centred, holding "Content": as wide as the viewport, hanging
// from its top, stacking its rows with a vertical layout group and growing with them.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/VerticalLayoutGroup.h"

struct MaskedListRig {
    GameObject* view = nullptr;
    RectTransform* content = nullptr;

    MaskedListRig(Transform* parent, Vector2 viewSize, const std::string& name = "View") {
        view = GameObject::Create(name, nullptr, true);
        view->transform()->SetParent(parent, false);
        static_cast<RectTransform*>(view->transform())->sizeDelta = viewSize;
        view->AddComponent<RectMask2D>();
        GameObject* go = GameObject::Create("Content", nullptr, true);
        go->transform()->SetParent(view->transform(), false);
        content = static_cast<RectTransform*>(go->transform());
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 0};
        go->AddComponent<VerticalLayoutGroup>()->childForceExpandHeight = false;
        go->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    }
};
