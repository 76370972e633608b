/*
 * Runs the scan mask from its first frame to the offer of the virtual globe. Start launches two
 * tasks: FirstFrame sizes the bars, picks the camera and creates the one-click canvas, while
 * Countdown takes a step each second until the dialog opens. ShowLoadFailed can come before or
 * after either, so m_loadFailed and a negative time carry the failure to both.
 */
#include "ar/tracking/ARModeMask.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/render/Camera.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TemplateAsset.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(ARModeMask, [](auto& t) {
    t.Field("left", &ARModeMask::left);
    t.Field("right", &ARModeMask::right);
    t.Field("timer", &ARModeMask::timer);
    t.Field("time", &ARModeMask::time);
    t.Field("hint", &ARModeMask::hint);
});

namespace {

constexpr const char* kOneClickCanvas = "OneClickARCanvas";
constexpr const char* kBackLabel = "返回 / Back";

// Gives null when the template cannot be loaded or instantiated. The name is set here because
// ApplyLoadFailedToButton finds the canvas by it.
GameObject* CreateRoot(const char* templatePath, const std::string& name) {
    auto asset = Resources::Load<TemplateAsset>(templatePath);
    GameObject* go = asset ? Instantiate(asset) : nullptr;
    if (!go) return nullptr;
    go->name = name;
    go->transform()->set_localScale(Vector3::one());
    return go;
}

}  // namespace

void ARModeMask::Start() {
    if (timer) timer->text = std::to_string(time);
    StartTask(FirstFrame());
    StartTask(Countdown());
}

Task ARModeMask::FirstFrame() {
    co_await EndOfFrame{};
    if (auto* own = dynamic_cast<RectTransform*>(transform())) {
        // On a screen narrower than the central area there is nothing to cover.
        float bar = std::max(0.0f, (own->rect().width - 2048) / 2);
        // A mask 2730.67 wide gets bars of (2730.67 - 2048) / 2 = 341.33 on each side.
        for (const Ref<RectTransform>& side : {left, right})
            if (side) side->sizeDelta = {bar, 1536};
    }
    const std::string scene = SceneManager::GetActiveSceneName();
    const char* cameraName = scene == "State" ? "UICamera" : scene == "Weather" ? "FollowerCamera" : nullptr;
    // If the named camera or its component is not found, the canvas keeps the render mode it had.
    if (cameraName)
        if (auto* canvas = GetComponent<Canvas>())
            if (GameObject* cameraObject = GameObject::Find(cameraName))
                if (auto* camera = cameraObject->GetComponent<Camera>()) {
                    canvas->renderMode = RenderMode::ScreenSpaceCamera;
                    canvas->worldCamera = camera;
                    canvas->planeDistance = 100;
                }
    CreateRoot("Prefabs/OneClickARCanvas", kOneClickCanvas);
    // Only the label is hidden here; the countdown task keeps running.
    if (scene == "SunMoonSystem" && timer) timer->gameObject()->SetActive(false);
    // A failure reported before the canvas existed found no label to change, so it is applied
    // again now.
    if (m_loadFailed) ApplyLoadFailedToButton();
}

Task ARModeMask::Countdown() {
    while (time >= 0 && !m_loadFailed) {
        co_await Seconds{kCountdownPeriod};
        TimerInvokeAction();
    }
}

void ARModeMask::TimerInvokeAction() {
    // A step may already be waiting when time turns negative; it must then leave the text alone
    // and open no dialog.
    if (time < 0) return;
    --time;
    if (timer) timer->text = std::to_string(time);
    // The dialog opens on exactly 0. The next step takes time to -1, which ends the loop, so a
    // countdown opens it once.
    if (time != 0) return;
    CreateRoot("Prefabs/ARModeEntry", "ARModeEntry");
    if (timer) timer->gameObject()->SetActive(false);
}

void ARModeMask::ShowLoadFailed() {
    m_loadFailed = true;
    // The negative time stops a step that Countdown is already waiting to run, which the loop
    // condition alone would not catch.
    time = -1;
    if (timer) timer->gameObject()->SetActive(false);
    if (hint) hint->text = kLoadFailedHint;
    ApplyLoadFailedToButton();
}

void ARModeMask::ApplyLoadFailedToButton() {
    if (GameObject* canvas = GameObject::Find(kOneClickCanvas))
        if (auto* label = canvas->GetComponentInChildren<Text>(true)) label->text = kBackLabel;
}
