#pragma once
// Spins its object about its own up axis at 10 degrees per second of game time.
#include "platform/core/ComponentRegistry.h"

class SoloRotation : public Component {
    GLOBE_COMPONENT(SoloRotation)
public:
    static constexpr float kDegreesPerSecond = 10.0f;

    // Positive sense when true, negative otherwise.
    bool LeftRotation = true;

    void Update() override;
};
