// The component types of the countries module, registered at engine start.
#include "platform/core/ComponentRegistry.h"

#define STATE_COMPONENT_TYPES(X) \
    X(NewStateCtrl) \
    X(StateTouchHandler) \
    X(StateMarkers) \
    X(BottomTabCtrl) \
    X(StateTabShowOne) \
    X(StateInfo) \
    X(StateInfoOne) \
    X(CityInfoCtrl) \
    X(CityInfo) \
    X(FlagCloth) \
    X(StatePanelSwitch)

STATE_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)
void RegisterStateVerbs();

void RegisterStateTypes() {
    STATE_COMPONENT_TYPES(GLOBE_CALL_TYPE)
    RegisterStateVerbs();
}
