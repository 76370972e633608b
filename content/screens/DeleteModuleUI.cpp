/*
 * Wires a confirmation panel's two buttons to the ButtonController above it, so that either one
 * runs the owner's callback and then hides the panel.
 */
#include "content/screens/DeleteModuleUI.h"

#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "platform/core/GameObject.h"

GLOBE_REGISTER(DeleteModuleUI, [](auto& t) {
    t.Field("deleteButton", &DeleteModuleUI::deleteButton);
    t.Field("cancelButton", &DeleteModuleUI::cancelButton);
});

void DeleteModuleUI::Start() {
    auto* buttons = GetComponentInParent<ButtonController>();
    if (!buttons) {
        Debuger::LogError("[DeleteModuleUI] no ButtonController above the panel; its buttons do nothing");
        return;
    }
    Ref<DeleteModuleUI> self(this);
    buttons->RegisterListenEvent(deleteButton.Get(), [self](GameObject*) {
        DeleteModuleUI* panel = self.Get();
        if (!panel) return;
        // The callback is copied before it runs, so it may replace OnDelete while running. It may
        // also destroy the panel, so the reference is read again before hiding it.
        if (auto callback = panel->OnDelete) callback();
        if ((panel = self.Get())) panel->gameObject()->SetActive(false);
    });
    buttons->RegisterListenEvent(cancelButton.Get(), [self](GameObject*) {
        if (DeleteModuleUI* panel = self.Get()) panel->Cancel();
    });
}

void DeleteModuleUI::Cancel() {
    Ref<DeleteModuleUI> self(this);
    if (auto callback = OnCancel) callback();
    if (DeleteModuleUI* panel = self.Get()) panel->gameObject()->SetActive(false);
}
