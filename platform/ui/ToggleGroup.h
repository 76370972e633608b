#pragma once
// At most one toggle of the group is on; with allowSwitchOff off, exactly one once any is on
// (the last one on cannot be switched off by clicking it).
#include <vector>

#include "platform/core/ComponentRegistry.h"

class Toggle;

class ToggleGroup : public Component {
    GLOBE_COMPONENT(ToggleGroup)
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Turns every other toggle of the group off (their onValueChanged fires when sendCallback).
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // With allowSwitchOff off and no toggle on, turns the first one on.
    void EnsureValidState();
    std::vector<Toggle*> Toggles() const;

    void Start() override;
    void OnEnable() override;

private:
    std::vector<Ref<Toggle>> m_toggles;
};
