#pragma once
// Offered when a downloaded module has newer bundles on the server: update now, or open as it is.
#include <functional>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class HasNewPanelUI : public Component {
    GLOBE_COMPONENT(HasNewPanelUI)
public:
    Ref<GameObject> downloadButton;
    Ref<GameObject> nextTimeButton;
    std::function<void()> OnDownloadClickCallback;
    std::function<void()> OnNextTimeClickCallback;

    void Start() override;
    // What the next-time button does (the back key too): the panel hides, then the callback.
    void NextTime();
};
