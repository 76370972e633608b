/*
 * Fades the cover's two images together: each Process call turns the state and elapsed time into
 * one opacity and applies it to both.
 */
#include "app/SMFadeTransition.h"

#include "app/SMTransitionUtils.h"
#include "framework/Debuger.h"
#include "platform/core/Debug.h"

GLOBE_REGISTER(SMFadeTransition, [](auto& t) {
    RegisterTransitionFields(t);
    t.Field("duration", &SMFadeTransition::duration);
    t.Field("load", &SMFadeTransition::load);
    t.Field("fish", &SMFadeTransition::fish);
});

void SMFadeTransition::Awake() {
    if (!load) Debug::LogError("[SMFadeTransition] load texture is missing");
}

void SMFadeTransition::Prepare() {
    Debuger::Log("prepare do something when loading");
}

bool SMFadeTransition::Process(float elapsedTime) {
    progress = SMTransitionUtils::FadeProgress(state, duration, elapsedTime);
    SMTransitionUtils::SetAlpha(load.Get(), progress);
    SMTransitionUtils::SetAlpha(fish.Get(), progress);
    // False once elapsedTime reaches duration: with 1 s, 0.99 still gives true and 1.0 does not.
    return elapsedTime < duration;
}
