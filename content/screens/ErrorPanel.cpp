/*
 * Shows a message panel and hides it again from its close button. Show saves the layout's own text
 * before first overwriting it, which lets a later call with an empty text restore it.
 */
#include "content/screens/ErrorPanel.h"

#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(ErrorPanel, [](auto& t) {
    t.Field("closeButton", &ErrorPanel::closeButton);
    t.Field("message", &ErrorPanel::message);
});

void ErrorPanel::Start() {
    auto* buttons = GetComponentInParent<ButtonController>();
    if (!buttons) {
        Debuger::LogError("[ErrorPanel] no ButtonController above the panel; its button does nothing");
        return;
    }
    Ref<GameObject> panel(gameObject());
    buttons->RegisterListenEvent(closeButton.Get(), [panel](GameObject*) {
        if (GameObject* go = panel.Get()) go->SetActive(false);
    });
}

void ErrorPanel::Show(const std::string& text) {
    if (!message) message = GetComponentInChildren<Text>(true);
    if (Text* label = message.Get()) {
        // The panel may carry other messages; the layout's own comes back with an empty text.
        if (!m_layoutMessage) m_layoutMessage = label->text;
        // After Show("500") a plain Show() writes the saved text back, not "500".
        label->text = text.empty() ? *m_layoutMessage : text;
    }
    // Activated last, so the previous message is not what appears.
    gameObject()->SetActive(true);
}
