#pragma once
// Turns this object (a label, a marker) to face the main camera every frame, after everything else
// has moved.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Vector.h"

class FaceCamera : public Component {
    GLOBE_COMPONENT(FaceCamera)
public:
    Vector3 rotationOffset;  // Euler degrees, applied after facing
    // Keep only the turn about the vertical axis, so the object stays upright.
    bool forceToWorldUp = false;
    // Roll with the camera: the object's up follows the camera's up.
    bool forceCameraUp = false;

    void LateUpdate() override;
};
