#pragma once
// The about screen ("AboutUS"): the app's name and version, a way back to the start screen, and the
// button to the maker's web site behind the arithmetic gate. Sits on the canvas beside its
// ButtonController.
//
// A right answer at the gate opens KORVANE_URL() in the browser. The page lives on the version
// service's host, so it follows that address setting (command line, environment, globe.conf)
// instead of being written into the scene.
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class ValidateDialog;

class AboutUs : public Component {
    GLOBE_COMPONENT(AboutUs)
public:
    // The maker's home page: the version service base + "/".
    static std::string KORVANE_URL();

    Ref<ValidateDialog> ValidateCodePanel;  // scene setting; without it the site button does nothing

    void Start() override;

    void OpenValidateCodePanel();
};
