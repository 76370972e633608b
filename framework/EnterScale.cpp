/*
 * Plays a two-step pop on a named child. Awake finds the child, keeps its scale and shrinks it to
 * zero; Show then grows it to double and back. isShowing is the gate: Show sets it, and SetStart
 * or the end of the sequence clears it.
 */
#include "framework/EnterScale.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tweens.h"

GLOBE_REGISTER(EnterScale, [](auto& t) { t.Field("m_Parent", &EnterScale::m_Parent); });

void EnterScale::Awake() {
    if (!m_Parent) m_Parent = Ref<Transform>(transform());
    Transform* found = m_Parent->Find(kSpriteName);
    if (!found) {
        Debug::LogError("[EnterScale] " + gameObject()->name + ": no child '" + kSpriteName + "'");
        return;
    }
    sprite = Ref<Transform>(found);
    // Has to be read before SetStart zeroes the scale, or the pop would have no size to return to.
    m_TScale = found->localScale();
    SetStart();
}

void EnterScale::OnDestroy() {
    if (m_pop) m_pop->Kill();
    m_pop = nullptr;
}

void EnterScale::OnTriggerEnter(Collider*) {
    Show();
}

void EnterScale::SetStart() {
    isShowing = false;
    if (m_pop) m_pop->Pause();
    if (Transform* s = sprite.Get()) s->set_localScale(Vector3::zero());
}

void EnterScale::Show() {
    Transform* s = sprite.Get();
    if (isShowing || !s) return;
    isShowing = true;
    // SetStart only pauses the old sequence, so it may still exist here.
    if (m_pop) m_pop->Kill();
    s->set_localScale(Vector3::zero());
    Ref<EnterScale> self(this);
    SequencePtr pop = Tweens::Sequence();
    pop->Append(DOScale(s, m_TScale * 2.0f, kStepSeconds));
    pop->Append(DOScale(s, m_TScale, kStepSeconds));
    pop->SetTarget(this);
    pop->OnComplete([self] {
        if (EnterScale* live = self.Get()) live->isShowing = false;
    });
    m_pop = pop;
}

void EnterScale::ShowShuNiu() {
    if (m_TScale.x == kHubScale) Show();
}
