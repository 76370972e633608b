// The component types of the app shell, registered at engine start.
#include "platform/core/ComponentRegistry.h"

#define APP_COMPONENT_TYPES(X) \
    X(AndroidVersion) \
    X(AntiAddiction) \
    X(DebugManager) \
    X(ForceUpdatePanelUI) \
    X(GlobalScript) \
    X(SMFadeTransition) \
    X(SMFadeTransitionAB) \
    X(ValidateDialog) \
    X(VersionUpdate)

APP_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)
void RegisterAppVerbs();

void RegisterAppTypes() {
    APP_COMPONENT_TYPES(GLOBE_CALL_TYPE)
    RegisterAppVerbs();
}
