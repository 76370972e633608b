// The component types of the module screen kit, registered at engine start.
#include "platform/core/ComponentRegistry.h"

#define KIT_COMPONENT_TYPES(X) \
    X(MainNavigation) \
    X(MainNavigationInit) \
    X(NaviModule) \
    X(TouchHandler)

KIT_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)
void RegisterKitVerbs();

void RegisterKitTypes() {
    KIT_COMPONENT_TYPES(GLOBE_CALL_TYPE)
    RegisterKitVerbs();
}
