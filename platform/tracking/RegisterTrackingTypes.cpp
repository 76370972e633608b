// The component types of the tracking layer (the SDK's components and the AR camera's picture),
// registered at engine start. Its scenario verbs are the scenario library's (TrackingVerbs.cpp).
#include "platform/core/ComponentRegistry.h"

#define TRACKING_COMPONENT_TYPES(X) \
    X(CameraBackground) \
    X(TrackableBehaviour) \
    X(TrackingBehaviour)

TRACKING_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)

void RegisterTrackingTypes() {
    TRACKING_COMPONENT_TYPES(GLOBE_CALL_TYPE)
}
