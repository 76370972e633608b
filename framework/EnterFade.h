#pragma once
// A marker that fades in when something touches it: its child sprite starts transparent and fades
// to full alpha over a second each time another collider enters its trigger volume.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/tween/Tween.h"

class SpriteRenderer;

class EnterFade : public Component {
    GLOBE_COMPONENT(EnterFade)
public:
    static constexpr float kFadeSeconds = 1.0f;

    Ref<SpriteRenderer> sprite;

    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider* other) override;

    // Transparent at once.
    void SetStart();

private:
    TweenPtr m_fade;
};
