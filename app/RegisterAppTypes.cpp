// The component types of the app shell and the module framework, registered at engine start.
#include "platform/core/ComponentRegistry.h"

#define APP_COMPONENT_TYPES(X) \
    X(AndroidVersion) \
    X(AnimationUtility) \
    X(AntiAddiction) \
    X(AudioController) \
    X(BubbleAnimation) \
    X(ButtonController) \
    X(ButtonLongPress) \
    X(ClickCallbackToggle) \
    X(CoruscateAnimation) \
    X(DebugManager) \
    X(DelayExecutor) \
    X(EnterFade) \
    X(EnterScale) \
    X(EventTriggerListener) \
    X(ForceUpdatePanelUI) \
    X(GlobalScript) \
    X(SMFadeTransition) \
    X(SMFadeTransitionAB) \
    X(SoloRotation) \
    X(ValidateDialog) \
    X(VersionUpdate)

APP_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)

void RegisterAppTypes() {
    APP_COMPONENT_TYPES(GLOBE_CALL_TYPE)
}
