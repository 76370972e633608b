/*
 * Keeps two toggles opposite to each other: a click sets the other one to the reverse of the
 * clicked one's state, then locks whichever is on and reports china's state.
 */
#include "ar/virtualglobe/MapSwitcher.h"

#include "framework/ClickCallbackToggle.h"

GLOBE_REGISTER(MapSwitcher, [](auto& t) {
    t.Field("world", &MapSwitcher::world);
    t.Field("china", &MapSwitcher::china);
});

void MapSwitcher::Start() {
    // Each handler keeps its own copy of the Ref, since the list looped over is gone afterwards.
    for (const Ref<ClickCallbackToggle>& toggle : {world, china})
        if (toggle) toggle->onClick = [this, t = toggle] { OnClick(t.Get()); };
    // The toggle that starts on is not clickable either.
    UpdateInteractable();
}

void MapSwitcher::OnClick(ClickCallbackToggle* toggle) {
    if (!world || !china || !toggle) return;
    if (toggle == china.Get())
        world->set_isOn(!china->isOn());
    else if (toggle == world.Get())
        china->set_isOn(!world->isOn());
    UpdateInteractable();
    if (OnSwitched) OnSwitched(china->isOn());
}

void MapSwitcher::UpdateInteractable() {
    for (const Ref<ClickCallbackToggle>& toggle : {world, china})
        if (toggle) toggle->interactable = !toggle->isOn();
}
