/*
 * Turns the object a little on each update.
 */
#include "framework/SoloRotation.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

GLOBE_REGISTER(SoloRotation, [](auto& t) { t.Field("LeftRotation", &SoloRotation::LeftRotation); });

void SoloRotation::Update() {
    // Scaled by frame time: a 0.5 s frame turns 5 degrees.
    float angle = kDegreesPerSecond * Time::deltaTime() * (LeftRotation ? 1.0f : -1.0f);
    transform()->Rotate(Vector3::up(), angle, Transform::Space::Self);
}
