/*
 * Takes a click through the plain toggle's handling and then runs onClick, and registers the
 * settings that scene documents may give.
 */
#include "framework/ClickCallbackToggle.h"

#include "platform/ui/ToggleGroup.h"

// The same settings as a plain toggle.
GLOBE_REGISTER(ClickCallbackToggle, [](auto& t) {
    RegisterSelectableFields(t);
    t.template Field<Ref<Graphic>>("graphic", &ClickCallbackToggle::graphic);
    t.template Field<Ref<ToggleGroup>>("group", &ClickCallbackToggle::group);
    t.template Field<ToggleTransition>("toggleTransition", &ClickCallbackToggle::toggleTransition);
    t.template Property<bool>(
        "isOn", [](const ClickCallbackToggle& x) { return x.isOn(); },
        [](ClickCallbackToggle& x, const bool& v) { x.SetIsOnWithoutNotify(v); });
});

void ClickCallbackToggle::OnPointerClick(PointerEventData& eventData) {
    // Checked here as well, so that a disabled toggle does not report a click either.
    if (!IsInteractable()) return;
    // The base call comes first so that onClick reads the new isOn.
    Toggle::OnPointerClick(eventData);
    if (onClick) onClick();
}
