/*
 * Asks whether to update a module or open it as it is, and passes the answer to one of two
 * callbacks. Both buttons hide the panel before calling out, and an unset callback just closes it.
 */
#include "content/screens/HasNewPanelUI.h"

#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "platform/core/GameObject.h"

GLOBE_REGISTER(HasNewPanelUI, [](auto& t) {
    t.Field("downloadButton", &HasNewPanelUI::downloadButton);
    t.Field("nextTimeButton", &HasNewPanelUI::nextTimeButton);
});

void HasNewPanelUI::Start() {
    auto* buttons = GetComponentInParent<ButtonController>();
    if (!buttons) {
        Debuger::LogError("[HasNewPanelUI] no ButtonController above the panel; its buttons do nothing");
        return;
    }
    Ref<HasNewPanelUI> self(this);
    // Hidden first: the callback may open another panel or leave the screen.
    buttons->RegisterListenEvent(downloadButton.Get(), [self](GameObject*) {
        HasNewPanelUI* panel = self.Get();
        if (!panel) return;
        panel->gameObject()->SetActive(false);
        if (auto callback = panel->OnDownloadClickCallback) callback();
    });
    buttons->RegisterListenEvent(nextTimeButton.Get(), [self](GameObject*) {
        if (HasNewPanelUI* panel = self.Get()) panel->NextTime();
    });
}

void HasNewPanelUI::NextTime() {
    gameObject()->SetActive(false);
    // The callback is copied before the call, so it may replace or clear the member while it runs.
    if (auto callback = OnNextTimeClickCallback) callback();
}
