/*
 * Asks for consent before a download goes on over the current network. Either button hides the
 * panel first and then runs its callback, if one is set, so the callback is free to open the next
 * panel.
 */
#include "content/screens/NetworkPanelUI.h"

#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "platform/core/GameObject.h"

GLOBE_REGISTER(NetworkPanelUI, [](auto& t) {
    t.Field("downloadButton", &NetworkPanelUI::downloadButton);
    t.Field("CancelButton", &NetworkPanelUI::CancelButton);
});

void NetworkPanelUI::Start() {
    auto* buttons = GetComponentInParent<ButtonController>();
    if (!buttons) {
        Debuger::LogError("[NetworkPanelUI] no ButtonController above the panel; its buttons do nothing");
        return;
    }
    Ref<NetworkPanelUI> self(this);
    buttons->RegisterListenEvent(downloadButton.Get(), [self](GameObject*) {
        NetworkPanelUI* panel = self.Get();
        if (!panel) return;
        panel->gameObject()->SetActive(false);
        // Runs a copy, so the callback may assign a new onDownloadClick without destroying itself.
        if (auto callback = panel->onDownloadClick) callback();
    });
    buttons->RegisterListenEvent(CancelButton.Get(), [self](GameObject*) {
        if (NetworkPanelUI* panel = self.Get()) panel->Cancel();
    });
}

void NetworkPanelUI::Cancel() {
    gameObject()->SetActive(false);
    // With no callback set, cancelling only hides the panel.
    if (auto callback = onCancelClick) callback();
}
