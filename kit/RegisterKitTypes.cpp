// The component types of the module screen kit, registered at engine start.
#include "platform/core/ComponentRegistry.h"

#define KIT_COMPONENT_TYPES(X) \
    X(MainNavigation) \
    X(MainNavigationInit) \
    X(NaviModule) \
    X(TouchHandler) \
    X(FrameSelect) \
    X(Comment) \
    X(DetailPanel) \
    X(LeftButtonGroup) \
    X(LeftButtonGroup1) \
    X(ListItem) \
    X(ListPanelControl) \
    X(ModeItemPanel) \
    X(Tag) \
    X(ZiMuAnimation) \
    X(ZiMuManager)

KIT_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)
void RegisterKitVerbs();

void RegisterKitTypes() {
    KIT_COMPONENT_TYPES(GLOBE_CALL_TYPE)
    RegisterKitVerbs();
}
