/*
 * Answers whether a screen point may reach what lies below the mask by testing the object's own
 * rectangle; without a RectTransform nothing is filtered out.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/core/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

GLOBE_REGISTER(RectMask2D, [](auto&) {});

RectTransform* RectMask2D::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) const {
    RectTransform* rt = rectTransform();
    return !rt || RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, eventCamera);
}
