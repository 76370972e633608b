/*
 * Turns a screen size into a canvas scale factor, falling back to 1 where the inputs would give a
 * zero or negative one.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

GLOBE_REGISTER(CanvasScaler, [](auto& t) {
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    t.Field("scaleFactor", &CanvasScaler::scaleFactor);
    t.Field("referenceResolution", &CanvasScaler::referenceResolution);
    t.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    t.Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
});

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (uiScaleMode != ScaleMode::ScaleWithScreenSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    float sx = screen.x / referenceResolution.x;
    float sy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        // Expand takes the smaller ratio, so the canvas is never smaller than the reference;
        // Shrink takes the larger, so it is never bigger.
        case ScreenMatchMode::Expand:
            return std::min(sx, sy);
        case ScreenMatchMode::Shrink:
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // For ratios 2 and 0.5 at match 0.5, the logs 1 and -1 blend to 0 and the scale is 1.
    float blend = Mathf::LerpUnclamped(std::log2(sx), std::log2(sy), Mathf::Clamp01(matchWidthOrHeight));
    return std::pow(2.0f, blend);
}
