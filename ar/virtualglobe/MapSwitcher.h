#pragma once
// Two mutually exclusive toggles, the world map and the China map. The one that is on cannot be
// clicked, so clicking it changes nothing.
#include <functional>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class ClickCallbackToggle;

class MapSwitcher : public Component {
    GLOBE_COMPONENT(MapSwitcher)
public:
    Ref<ClickCallbackToggle> world;
    Ref<ClickCallbackToggle> china;
    // Whether `china` is on.
    std::function<void(bool)> OnSwitched;

    void OnClick(ClickCallbackToggle* toggle);

    void Start() override;

private:
    void UpdateInteractable();
};
