#pragma once
// A message panel with a close button.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class ErrorPanel : public Component {
    GLOBE_COMPONENT(ErrorPanel)
public:
    Ref<GameObject> closeButton;

    void Start() override;
};
