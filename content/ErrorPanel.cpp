/*
 * Hides its own object when its close button is used, by way of the ButtonController that
 * GetComponentInParent finds.
 */
#include "content/ErrorPanel.h"

#include "app/Debuger.h"
#include "framework/ButtonController.h"
#include "platform/core/GameObject.h"

GLOBE_REGISTER(ErrorPanel, [](auto& t) { t.Field("closeButton", &ErrorPanel::closeButton); });

void ErrorPanel::Start() {
    auto* buttons = GetComponentInParent<ButtonController>();
    if (!buttons) {
        Debuger::LogError("[ErrorPanel] no ButtonController above the panel; its button does nothing");
        return;
    }
    // Held as a Ref, so a late click on a destroyed panel does nothing.
    Ref<GameObject> panel(gameObject());
    buttons->RegisterListenEvent(closeButton.Get(), [panel](GameObject*) {
        if (GameObject* go = panel.Get()) go->SetActive(false);
    });
}
