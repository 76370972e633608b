#pragma once
// Deferred start-up of the tracking SDK: the SDK's main component is held off when this is
// created, and the runtime is initialised a frame after this component's first frame.
#include "platform/core/ComponentRegistry.h"

class TrackerInitialization : public Component {
    GLOBE_COMPONENT(TrackerInitialization)
public:
    static bool doInit;

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // The first frame's update comes right after Start; the start-up waits for the next one.
    bool m_firstUpdateDone = false;
};
