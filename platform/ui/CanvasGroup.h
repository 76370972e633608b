#pragma once
// Settings shared by a UI subtree: alpha multiplies into every graphic below, and interactable /
// blocksRaycasts switched off apply to everything below, up to a group that ignores its parents.
#include "platform/core/ComponentRegistry.h"

class CanvasGroup : public Component {
    GLOBE_COMPONENT(CanvasGroup)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined settings of the enabled groups at and above `go`.
    struct Combined {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Combined CombinedFor(const GameObject* go);
};
