#pragma once
// The radio group of a screen's left edge; keeps each child's button as its image.
#include <vector>

#include "kit/panels/LeftButtonGroupBase.h"
class Image;

class LeftButtonGroup : public LeftButtonGroupBase {
    GLOBE_COMPONENT(LeftButtonGroup)
public:
    // The group created last; cleared when it is destroyed.
    static LeftButtonGroup* ins;

    std::vector<Ref<Image>> m_ButtonImages;

    void Awake() override;
    void OnDestroy() override;

protected:
    void KeepButton(Button* button) override;
};
