#pragma once
// The radio group of a screen's left edge; keeps each child's button as its scene object.
#include <vector>

#include "kit/panels/LeftButtonGroupBase.h"

class LeftButtonGroup1 : public LeftButtonGroupBase {
    GLOBE_COMPONENT(LeftButtonGroup1)
public:
    // The group created last; cleared when it is destroyed.
    static LeftButtonGroup1* ins;

    std::vector<Ref<GameObject>> m_ButtonImages;

    void Awake() override;
    void OnDestroy() override;

protected:
    void KeepButton(Button* button) override;
};
