/*
 * Keeps a tab's two looks in step with isOn and passes its button's clicks to the owner's handler.
 * Start shows the initial state and binds the button; later changes should go through set_IsOn,
 * because writing isOn alone leaves the look as it was.
 */
#include "kit/panels/Tag.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(Tag, [](auto& t) {
    t.Field("isOn", &Tag::isOn);
    t.Field("tabId", &Tag::tabId);
    t.Field("offGo", &Tag::offGo);
    t.Field("onGo", &Tag::onGo);
});

void Tag::set_IsOn(bool on) {
    isOn = on;
    ShowLook();
}

void Tag::ShowLook() {
    if (onGo) onGo->SetActive(isOn);
    if (offGo) offGo->SetActive(!isOn);
}

void Tag::Start() {
    ShowLook();
    if (auto* button = GetComponent<Button>()) {
        Ref<Tag> self(this);
        // The listener holds a Ref and checks it, so a click after the tab is destroyed does
        // nothing.
        button->onClick.AddListener([self] {
            if (Tag* me = self.Get()) me->OnClick();
        });
    }
}

void Tag::OnClick() {
    Ref<Tag> self(this);
    if (OnTabClick) OnTabClick(tabId);
    // The owner's handler may have closed the panel with this tab in it.
    if (self.Get()) set_IsOn(true);
}

void Tag::SetLabel(const std::string& label) {
    for (Text* text : GetComponentsInChildren<Text>(true)) text->text = label;
}
