#pragma once
// Clips everything below the object to the object's rectangle: graphics draw only inside it, and
// a pointer outside it reaches nothing below it. Masks inside masks clip to the overlap of all of them.
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/EventHandlers.h"

class RectTransform;

class RectMask2D : public Component, public ICanvasRaycastFilter {
    GLOBE_COMPONENT(RectMask2D)
public:
    RectTransform* rectTransform() const;
    bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) const override;
};
