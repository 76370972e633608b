#pragma once
// The fade used for built-in scenes: the cover's two images fade in, stay opaque while the scene
// loads, and fade out. Its template is "Transitions/SMFadeTransition".
#include "app/SMTransition.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

class SMFadeTransition : public SMTransition {
    GLOBE_COMPONENT(SMFadeTransition)
public:
    inline static const std::string kTemplate = "Transitions/SMFadeTransition";

    float duration = 1;  // seconds of each fade phase
    Ref<Image> load;
    Ref<Image> fish;
    float progress = 0;  // the cover's current opacity

    void Awake() override;
    void Prepare() override;
    bool Process(float elapsedTime) override;
};
