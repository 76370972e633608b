#pragma once
// Puts the navigation bar on a module screen: on the screen's first frame it calls
// MainNavigation::InitIfNotExist, for scenes that have no module controller to do it.
#include "platform/core/ComponentRegistry.h"

class MainNavigationInit : public Component {
    GLOBE_COMPONENT(MainNavigationInit)
public:
    void Start() override;
};
