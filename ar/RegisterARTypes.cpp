// The component types of globe editions, their overlays and the virtual globe with its camera
// components, registered at engine start.
#include "platform/core/ComponentRegistry.h"

#define AR_COMPONENT_TYPES(X) \
    X(ARDataDownloaderUI) \
    X(SkuSelectionUI) \
    X(LostTrackingCtrl) \
    X(FaceCamera) \
    X(ObjectFollower) \
    X(FreeCamera) \
    X(MapSwitcher) \
    X(DynamicLoadDataset) \
    X(TrackingEventHandler) \
    X(ARShowAnimation) \
    X(ARModeMask) \
    X(ARModeEntry) \
    X(OneClickAR) \
    X(TrackerInitialization) \
    X(StopAutoAttachTracker) \
    X(TrackerAutofocus) \
    X(UICtrl) \
    X(BaseCtrl) \
    X(ListPanelBaseCtrl)

AR_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)
void RegisterARVerbs();

void RegisterARTypes() {
    AR_COMPONENT_TYPES(GLOBE_CALL_TYPE)
    RegisterARVerbs();
}
