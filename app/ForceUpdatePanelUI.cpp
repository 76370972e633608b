/*
 * Hooks the panel's two buttons up at Start through the nearest ButtonController above: both hide
 * the panel, and the download button then opens the app page.
 */
#include "app/ForceUpdatePanelUI.h"

#include "app/Constants.h"
#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "platform/device/DeviceService.h"

GLOBE_REGISTER(ForceUpdatePanelUI, [](auto& t) {
    t.Field("downloadButton", &ForceUpdatePanelUI::downloadButton);
    t.Field("nextTimeButton", &ForceUpdatePanelUI::nextTimeButton);
});

void ForceUpdatePanelUI::Start() {
    auto* buttons = GetComponentInParent<ButtonController>();
    if (!buttons) {
        Debuger::LogError("[ForceUpdatePanelUI] no ButtonController above the panel; its buttons do nothing");
        return;
    }
    // The handlers keep a Ref and look the panel up at each press, so a null result skips only the
    // hiding.
    Ref<GameObject> panel(gameObject());
    buttons->RegisterListenEvent(downloadButton.Get(), [panel](GameObject*) {
        if (GameObject* go = panel.Get()) go->SetActive(false);
        DeviceService::OpenURL(Constants::APP_DOWNLOAD_URL());
    });
    buttons->RegisterListenEvent(nextTimeButton.Get(), [panel](GameObject*) {
        if (GameObject* go = panel.Get()) go->SetActive(false);
    });
}
