#pragma once
// Warning before a download over carrier data.
#include <functional>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class NetworkPanelUI : public Component {
    GLOBE_COMPONENT(NetworkPanelUI)
public:
    std::function<void()> onDownloadClick;
    std::function<void()> onCancelClick;
    Ref<GameObject> downloadButton;
    Ref<GameObject> CancelButton;

    void Start() override;
    // What the cancel button does (the back key too): the panel hides, then onCancelClick.
    void Cancel();
};
