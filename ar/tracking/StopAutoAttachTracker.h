#pragma once
// Switches off the SDK's attachment of its main component to the main camera on every scene load,
// so only the AR camera the dataset loader creates carries it; then removes itself.
#include "platform/core/ComponentRegistry.h"

class StopAutoAttachTracker : public Component {
    GLOBE_COMPONENT(StopAutoAttachTracker)
public:
    void Awake() override;
};
