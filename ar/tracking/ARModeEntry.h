#pragma once
// The dialog the scan mask opens when its countdown runs out: use the virtual globe (Ok) or keep
// looking for the printed one (cancel). Its object carries a ButtonController.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class Button;

class ARModeEntry : public Component {
    GLOBE_COMPONENT(ARModeEntry)
public:
    Ref<Button> Ok;
    Ref<Button> cancel;

    void Start() override;
};
