/*
 * Hides a child sprite on waking and fades it in when a collider enters. Awake finds the sprite,
 * OnTriggerEnter creates or restarts the tween, and OnDestroy kills it.
 */
#include "framework/EnterFade.h"

#include "platform/core/GameObject.h"
#include "platform/core/render/SpriteRenderer.h"
#include "platform/tween/RenderTweens.h"

GLOBE_REGISTER(EnterFade, [](auto&) {});

void EnterFade::Awake() {
    sprite = Ref<SpriteRenderer>(GetComponentInChildren<SpriteRenderer>(true));
    SetStart();
}

void EnterFade::OnDestroy() {
    if (m_fade) m_fade->Kill();
    m_fade = nullptr;
}

void EnterFade::SetStart() {
    if (SpriteRenderer* s = sprite.Get()) s->color = s->color.WithAlpha(0);
}

void EnterFade::OnTriggerEnter(Collider*) {
    SpriteRenderer* s = sprite.Get();
    if (!s) return;
    // One fade, kept and replayed from its start on every later entry.
    if (m_fade && m_fade->IsActive()) {
        m_fade->Restart();
        return;
    }
    // Without auto-kill the finished tween stays active, which the restart above depends on.
    m_fade = DOFade(s, 1.0f, kFadeSeconds)->SetAutoKill(false);
}
