#include "app/SMTransitionUtils.h"

#include <algorithm>

#include "app/SMTransition.h"
#include "platform/ui/Image.h"

float SMTransitionUtils::Progress(float startOffset, float duration, float time) {
    // A zero-length span is over as soon as it starts.
    if (duration <= 0) return time >= startOffset ? 1.0f : 0.0f;
    return std::clamp(time - startOffset, 0.0f, duration) / duration;
}

float SMTransitionUtils::SmoothProgress(float startOffset, float duration, float time) {
    float p = Progress(startOffset, duration, time);
    return p * p * (3.0f - 2.0f * p);
}

float SMTransitionUtils::FadeProgress(SMTransitionState state, float duration, float elapsedTime) {
    // Without a fade the cover is simply up until the uncovering phase.
    if (duration <= 0) return state == SMTransitionState::In ? 0.0f : 1.0f;
    float phaseTime = state != SMTransitionState::In ? elapsedTime : duration - elapsedTime;
    return SmoothProgress(0, duration, phaseTime);
}

void SMTransitionUtils::SetAlpha(Image* image, float alpha) {
    if (!image) return;
    image->color.a = alpha;
}
