// The component types of the map puzzle, registered at engine start.
#include "platform/core/ComponentRegistry.h"

#define PINTU_COMPONENT_TYPES(X) \
    X(PingTuUI) \
    X(PTMap) \
    X(PTListItem) \
    X(DragLayer)

PINTU_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)

void RegisterPinTuVerbs();

void RegisterPinTuTypes() {
    PINTU_COMPONENT_TYPES(GLOBE_CALL_TYPE)
    RegisterPinTuVerbs();
}
