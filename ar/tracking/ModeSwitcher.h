#pragma once
// Under a module's content: reacts to the globe being found or lost. The derived class says what
// enabling and disabling its mode does.
#include <string>

#include "platform/core/Component.h"

class ModeSwitcher : public Component {
public:
    bool IsTracking = false;

    virtual void OnModeEnable(const std::string& trackerName) = 0;
    virtual void OnModeDisable() = 0;
    virtual void SetModeEnable(bool enable, const std::string& trackerName);
};
