/*
 * Connects the Back button to SceneListManager::GoBack; without a ButtonController on the same
 * object it logs an error and leaves the button unconnected.
 */
#include "start/HelpUI.h"

#include "app/SceneListManager.h"
#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "platform/core/GameObject.h"

GLOBE_REGISTER(HelpUI, nullptr);

void HelpUI::Start() {
    auto* buttons = GetComponent<ButtonController>();
    if (!buttons) {
        Debuger::LogError("[HelpUI] no ButtonController beside the help screen; Back does nothing");
        return;
    }
    buttons->RegisterListenEvent("Back", [](GameObject*) { SceneListManager::GoBack(); });
}
