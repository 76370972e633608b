// The component types of the tracking layer, registered at engine start.
#include "platform/core/ComponentRegistry.h"

#define TRACKING_COMPONENT_TYPES(X) X(CameraBackground)

TRACKING_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)

void RegisterTrackingTypes() {
    TRACKING_COMPONENT_TYPES(GLOBE_CALL_TYPE)
}
