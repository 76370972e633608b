#pragma once
// A marker that pops when touched: its sprite "New Sprite" grows from nothing to twice its size and
// settles back to its size. A pop asked for while one runs is ignored.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"
#include "platform/tween/Tween.h"

class EnterScale : public Component {
    GLOBE_COMPONENT(EnterScale)
public:
    static constexpr const char* kSpriteName = "New Sprite";
    static constexpr float kStepSeconds = 0.2f;
    // The scale of the trade routes' hub markers, the only ones ShowShuNiu pops.
    static constexpr float kHubScale = 0.018f;

    // Where the sprite is looked for; this object when not set.
    Ref<Transform> m_Parent;
    Ref<Transform> sprite;
    // The sprite's scale as found.
    Vector3 m_TScale;
    bool isShowing = false;

    void Awake() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider* other) override;

    // Not showing, any running pop paused, scale 0 at once.
    void SetStart();
    void Show();
    void ShowShuNiu();

private:
    TweenPtr m_pop;
};
