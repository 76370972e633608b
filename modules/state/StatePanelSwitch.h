#pragma once
// Scene wiring of the countries screen's panels: a click on this object's Button shows the objects
// of `show`, hides those of `hide`, then presses `press` (the flag wall opens on a continent).
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class Button;
class GameObject;

class StatePanelSwitch : public Component {
    GLOBE_COMPONENT(StatePanelSwitch)
public:
    std::vector<Ref<GameObject>> show;
    std::vector<Ref<GameObject>> hide;
    Ref<Button> press;

    void Switch();

    void Start() override;
};
