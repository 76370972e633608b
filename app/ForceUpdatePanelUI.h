#pragma once
// Shown by the download manager when module content needs a newer app: sends the user to the app
// download page, or lets them go on. Its buttons work through a ButtonController above the panel.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class ForceUpdatePanelUI : public Component {
    GLOBE_COMPONENT(ForceUpdatePanelUI)
public:
    Ref<GameObject> downloadButton;
    Ref<GameObject> nextTimeButton;

    void Start() override;
};
