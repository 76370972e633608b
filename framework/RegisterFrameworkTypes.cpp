// The component types of the module framework, registered at engine start.
#include "platform/core/ComponentRegistry.h"

// The list is expanded twice below, once to declare and once to call, so one entry here covers
// both and the two cannot drift apart.
#define FRAMEWORK_COMPONENT_TYPES(X) \
    X(AnimationUtility) \
    X(AudioController) \
    X(BackgroundTune) \
    X(BubbleAnimation) \
    X(ButtonController) \
    X(ButtonLongPress) \
    X(ChineseTextAjuster) \
    X(ClickCallbackToggle) \
    X(CoruscateAnimation) \
    X(DelayExecutor) \
    X(EnterFade) \
    X(EnterScale) \
    X(EventTriggerListener) \
    X(GentleMotion) \
    X(SoloRotation)

// Must precede the function, whose calls need these declarations.
FRAMEWORK_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)

void RegisterFrameworkTypes() {
    FRAMEWORK_COMPONENT_TYPES(GLOBE_CALL_TYPE)
}
