#pragma once
// Copies another object's position and, separately, another's rotation every frame. In the
// earth-moon scene the followed positions are spread out by 1.3.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class Transform;

class ObjectFollower : public Component {
    GLOBE_COMPONENT(ObjectFollower)
public:
    Ref<Transform> transPos;
    Ref<Transform> transRotation;

    void Update() override;
};
