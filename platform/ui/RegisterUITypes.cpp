// The component types of the UI widgets, registered at engine start.
#include "platform/core/ComponentRegistry.h"

// The list is expanded twice, at file scope with GLOBE_DECLARE_TYPE and inside RegisterUITypes
// with GLOBE_CALL_TYPE, so a type added here reaches both, in the same order.
#define UI_COMPONENT_TYPES(X) \
    X(Button) \
    X(Canvas) \
    X(CanvasGroup) \
    X(CanvasScaler) \
    X(EventSystem) \
    X(GraphicRaycaster) \
    X(Image) \
    X(RawImage) \
    X(ScrollRect) \
    X(Slider) \
    X(Text) \
    X(Toggle) \
    X(ToggleGroup) \
    X(RectMask2D) \
    X(LayoutElement) \
    X(ContentSizeFitter) \
    X(HorizontalLayoutGroup) \
    X(VerticalLayoutGroup) \
    X(GridLayoutGroup)

UI_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)

void RegisterUITypes() {
    UI_COMPONENT_TYPES(GLOBE_CALL_TYPE)
}
