/*
 * Wires the about screen: the back key, the back button, and the site button, which opens the gate
 * panel. The browser opens only from the gate's onSuccess, so the button itself never leads
 * straight to the site.
 */
#include "start/AboutUs.h"

#include "app/Constants.h"
#include "app/SceneListManager.h"
#include "app/ServiceSettings.h"
#include "app/ValidateDialog.h"
#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "platform/core/GameObject.h"
#include "platform/device/DeviceService.h"

GLOBE_REGISTER(AboutUs, [](auto& t) { t.Field("ValidateCodePanel", &AboutUs::ValidateCodePanel); });

// Read from the settings on each call, so the address is the one current when the gate is
// answered.
std::string AboutUs::KORVANE_URL() {
    return ServiceSettings::Current().versionUrl() + "/";
}

void AboutUs::Start() {
    // The back key leaves the way the back button does, once the gate is closed.
    SceneListManager::AddBackFor(Constants::SCENE_ABOUTUS, Constants::SCENE_START);
    if (ValidateDialog* gate = ValidateCodePanel.Get())
        gate->onSuccess.AddListener([] { DeviceService::OpenURL(KORVANE_URL()); });

    // Looked up last, so the back key and the gate's listener are in place even when the buttons
    // are missing.
    auto* buttons = GetComponent<ButtonController>();
    if (!buttons) {
        Debuger::LogError("[AboutUs] no ButtonController beside the about screen; its buttons do nothing");
        return;
    }
    buttons->RegisterListenEvent("backBtn",
                                 [](GameObject*) { SceneListManager::SceneTo(Constants::SCENE_START); });
    // The handler holds a Ref instead of this, so a press after the component is gone does
    // nothing.
    Ref<AboutUs> self(this);
    buttons->RegisterListenEvent("GotoKorvaneBtn", [self](GameObject*) {
        if (AboutUs* me = self.Get()) me->OpenValidateCodePanel();
    });
}

void AboutUs::OpenValidateCodePanel() {
    if (ValidateDialog* gate = ValidateCodePanel.Get()) gate->Show();
}
