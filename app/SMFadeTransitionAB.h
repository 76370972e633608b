#pragma once
// The fade used for scenes inside asset bundles: the same cover as SMFadeTransition, and the scene
// is loaded through the asset bundle manager. Its template is "Transitions/SMFadeTransitionAB".
#include "app/SMTransition.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

class SMFadeTransitionAB : public SMTransition {
    GLOBE_COMPONENT(SMFadeTransitionAB)
public:
    inline static const std::string kTemplate = "Transitions/SMFadeTransitionAB";

    float duration = 1;
    Ref<Image> load;
    Ref<Image> fish;
    float progress = 0;
    std::string assetBundleName;  // the bundle that holds screenId

    void Awake() override;
    void Prepare() override;
    bool Process(float elapsedTime) override;
    Task DoLoadLevel() override;
};
