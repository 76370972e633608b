// The component types of the start screen, settings, help and about, registered at engine start.
#include "platform/core/ComponentRegistry.h"

#define START_COMPONENT_TYPES(X) \
    X(AboutUs) \
    X(HelpUI) \
    X(SettingUI) \
    X(StartUI)

START_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)

void RegisterStartTypes() {
    START_COMPONENT_TYPES(GLOBE_CALL_TYPE)
}
