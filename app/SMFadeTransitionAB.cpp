#include "app/SMFadeTransitionAB.h"

#include "app/SMTransitionUtils.h"
#include "app/SceneListManager.h"
#include "framework/Debuger.h"
#include "platform/core/Debug.h"

GLOBE_REGISTER(SMFadeTransitionAB, [](auto& t) {
    RegisterTransitionFields(t);
    t.Field("duration", &SMFadeTransitionAB::duration);
    t.Field("load", &SMFadeTransitionAB::load);
    t.Field("fish", &SMFadeTransitionAB::fish);
    t.Field("assetBundleName", &SMFadeTransitionAB::assetBundleName);
});

void SMFadeTransitionAB::Awake() {
    if (!load) Debug::LogError("[SMFadeTransitionAB] load texture is missing");
}

void SMFadeTransitionAB::Prepare() {
    Debuger::Log("prepare do something when loading");
}

bool SMFadeTransitionAB::Process(float elapsedTime) {
    progress = SMTransitionUtils::FadeProgress(state, duration, elapsedTime);
    SMTransitionUtils::SetAlpha(load.Get(), progress);
    SMTransitionUtils::SetAlpha(fish.Get(), progress);
    return elapsedTime < duration;
}

Task SMFadeTransitionAB::DoLoadLevel() {
    // Whether the scene really loaded is the manager's business: a failed bundle counts as done
    // and the cover simply lifts over the old scene.
    std::function<bool()> done = SceneListManager::LoadBundleScene(assetBundleName, screenId);
    if (!done) co_return;
    // A named awaiter: the compiler mishandles a temporary std::function inside co_await.
    WaitUntil untilLoaded{std::move(done)};
    co_await untilLoaded;
}
