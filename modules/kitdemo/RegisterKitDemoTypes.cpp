// The component types of the demo module screen, registered at engine start.
#include "platform/core/ComponentRegistry.h"

#define KITDEMO_COMPONENT_TYPES(X) \
    X(KitDemoCtrl) \
    X(KitDemoTouchHandler)

KITDEMO_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)

void RegisterKitDemoTypes() {
    KITDEMO_COMPONENT_TYPES(GLOBE_CALL_TYPE)
}
