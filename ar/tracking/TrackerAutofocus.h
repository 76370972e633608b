#pragma once
// Keeps the camera focused: continuous auto-focus once the SDK has started (a single triggered
// focus on devices that refuse it), and continuous again whenever the app resumes.
#include "platform/core/ComponentRegistry.h"

class TrackerAutofocus : public Component {
    GLOBE_COMPONENT(TrackerAutofocus)
public:
    void Start() override;
    void OnDestroy() override;

private:
    static void RequestFocus();

    int m_startedCallback = 0;
    int m_pauseCallback = 0;
};
