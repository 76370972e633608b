#pragma once
// A toggle that also reports each click it takes: the ordinary toggle click first, then onClick.
#include <functional>

#include "platform/ui/Toggle.h"

class ClickCallbackToggle : public Toggle {
    GLOBE_COMPONENT(ClickCallbackToggle)
public:
    std::function<void()> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
};
