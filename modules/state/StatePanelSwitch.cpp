/*
 * Connects the Button on its own object to a switch of panels followed by a press of another
 * button.
 */
#include "modules/state/StatePanelSwitch.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

GLOBE_REGISTER(StatePanelSwitch, [](auto& t) {
    t.Field("show", &StatePanelSwitch::show);
    t.Field("hide", &StatePanelSwitch::hide);
    t.Field("press", &StatePanelSwitch::press);
});

void StatePanelSwitch::Start() {
    Button* button = gameObject()->GetComponent<Button>();
    if (!button) return;
    // The listener goes through a Ref, so a click does nothing once the Ref no longer yields the
    // component.
    Ref<StatePanelSwitch> self(this);
    button->onClick.AddListener([self] {
        if (StatePanelSwitch* me = self.Get()) me->Switch();
    });
}

void StatePanelSwitch::Switch() {
    for (const Ref<GameObject>& go : show)
        if (go) go->SetActive(true);
    // Hiding runs second, so an object in both lists ends up hidden.
    for (const Ref<GameObject>& go : hide)
        if (go) go->SetActive(false);
    if (Button* button = press.Get()) button->Press();
}
