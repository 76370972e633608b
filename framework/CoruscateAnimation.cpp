/*
 * Builds one looping tween sequence over the chosen targets and replays it on later calls.
 * m_Property picks one of three paths, in SetAlpha and Build alike: the UI element's canvas alpha,
 * a float property, or the alpha of a material colour. Play stores the callback, then either
 * restarts the existing sequence or fills the renderer list, builds, sets the start alpha and
 * plays. The sequence runs whatever m_CompleteAction holds when it completes, and OnDestroy kills
 * it.
 */
#include "framework/CoruscateAnimation.h"

#include <memory>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/render/Renderer.h"
#include "platform/tween/RenderTweens.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Graphic.h"

// Scene documents use these names as keys and fail to build on an unknown one, so renaming a key
// breaks the documents that use it.
GLOBE_REGISTER(CoruscateAnimation, [](auto& t) {
    t.Field("m_Renderers", &CoruscateAnimation::m_Renderers);
    t.Field("m_IsAuToStart", &CoruscateAnimation::m_IsAuToStart);
    t.Field("m_LoopCount", &CoruscateAnimation::m_LoopCount);
    t.Field("m_RangeTime", &CoruscateAnimation::m_RangeTime);
    t.Field("m_StartAlpha", &CoruscateAnimation::m_StartAlpha);
    t.Field("m_EndAlpha", &CoruscateAnimation::m_EndAlpha);
    t.Field("m_Property", &CoruscateAnimation::m_Property);
});

namespace {

// The renderers' own material copies, so that a blink leaves other users of a shared material alone.
template <class Fn>
void ForEachMaterial(const std::vector<Ref<Renderer>>& renderers, Fn fn) {
    for (const Ref<Renderer>& ref : renderers)
        if (Renderer* r = ref.Get())
            for (const std::shared_ptr<Material>& m : r->materialInstances())
                if (m) fn(m);
}

}  // namespace

void CoruscateAnimation::Awake() {
    if (m_Property == kUiProperty) ui_render = Ref<Graphic>(GetComponent<Graphic>());
}

void CoruscateAnimation::Start() {
    // Settings from a document are in place by now; an empty list means everything below.
    if (m_Renderers.empty())
        for (Renderer* r : GetComponentsInChildren<Renderer>()) m_Renderers.emplace_back(r);
    // Covers m_Property being set to "ui" only after Awake had looked at it.
    if (m_Property == kUiProperty && !ui_render) ui_render = Ref<Graphic>(GetComponent<Graphic>());
    if (m_IsAuToStart) Play(m_CompleteAction);
}

void CoruscateAnimation::OnDestroy() {
    // Killed, not completed, so the callback does not run for a destroyed object.
    if (m_sequence) m_sequence->Kill();
    m_sequence = nullptr;
}

void CoruscateAnimation::Play(std::function<void()> CompleteAction) {
    m_CompleteAction = std::move(CompleteAction);
    // A replay keeps the tweens that Build made, so renderers added to the list since then do not
    // join in; only the callback is new.
    if (m_sequence) {
        m_sequence->Restart();
        return;
    }
    // Play may be called before Start has filled the list.
    if (m_Renderers.empty())
        for (Renderer* r : GetComponentsInChildren<Renderer>()) m_Renderers.emplace_back(r);
    m_sequence = Build();
    if (!m_sequence) {
        Debug::LogError("[CoruscateAnimation] " + gameObject()->name + ": create failed");
        return;
    }
    // Shows the start alpha within this call, without waiting for the first tween update.
    SetStartAlpha();
    m_sequence->Play();
}

void CoruscateAnimation::Stop() {
    if (m_sequence) m_sequence->Complete();
}

void CoruscateAnimation::SetAlpha(float alpha) {
    if (m_Property == kUiProperty) {
        if (Graphic* g = ui_render.Get()) g->canvasRenderer().SetAlpha(alpha);
    } else if (m_Property == kColorScaleProperty) {
        ForEachMaterial(m_Renderers,
                        [&](const std::shared_ptr<Material>& m) { m->SetFloat(m_Property, alpha); });
    } else {
        ForEachMaterial(m_Renderers, [&](const std::shared_ptr<Material>& m) {
            if (m->HasProperty(m_Property)) m->SetColor(m_Property, m->GetColor(m_Property).WithAlpha(alpha));
        });
    }
}

SequencePtr CoruscateAnimation::Build() {
    std::vector<TweenPtr> parts;
    if (m_Property == kUiProperty) {
        if (Graphic* g = ui_render.Get()) {
            Ref<Graphic> ref(g);
            parts.push_back(Tweens::To([] { return 0.0f; },
                                       [ref](float a) {
                                           if (Graphic* live = ref.Get()) live->canvasRenderer().SetAlpha(a);
                                       },
                                       m_EndAlpha, m_RangeTime));
        }
    } else if (m_Property == kColorScaleProperty) {
        std::string property = m_Property;
        ForEachMaterial(m_Renderers, [&](const std::shared_ptr<Material>& m) {
            // Held weakly so that the tween does not keep the material alive; once it is gone, the
            // setter does nothing.
            std::weak_ptr<Material> weak = m;
            parts.push_back(Tweens::To([] { return 0.0f; },
                                       [weak, property](float v) {
                                           if (auto live = weak.lock()) live->SetFloat(property, v);
                                       },
                                       m_EndAlpha, m_RangeTime));
        });
    } else {
        ForEachMaterial(m_Renderers, [&](const std::shared_ptr<Material>& m) {
            parts.push_back(DOFade(m, m_EndAlpha, m_RangeTime, m_Property));
        });
    }
    if (parts.empty()) return nullptr;

    SequencePtr seq = Tweens::Sequence();
    for (const TweenPtr& p : parts) seq->Join(p);
    Ref<CoruscateAnimation> self(this);
    // Yoyo reverses every second pass. The default 7 passes run forward, back and so on, end on
    // m_EndAlpha and take 7 * 0.141 = 0.987 seconds; an even count ends on a backward pass.
    seq->SetLoops(m_LoopCount, LoopType::Yoyo);
    // Keeps the finished sequence usable, since Play restarts it.
    seq->SetAutoKill(false);
    seq->SetTarget(this);
    // The handler calls a copy of the callback, so the callback may itself call Play and replace
    // m_CompleteAction while it runs.
    seq->OnComplete([self] {
        if (CoruscateAnimation* live = self.Get())
            if (auto done = live->m_CompleteAction) done();
    });
    return seq;
}
