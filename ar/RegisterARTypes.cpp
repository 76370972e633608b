// The component types of globe editions and their overlays, registered at engine start.
#include "platform/core/ComponentRegistry.h"

#define AR_COMPONENT_TYPES(X) \
    X(ARDataDownloaderUI) \
    X(SkuSelectionUI)

AR_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)
void RegisterARVerbs();

void RegisterARTypes() {
    AR_COMPONENT_TYPES(GLOBE_CALL_TYPE)
    RegisterARVerbs();
}
