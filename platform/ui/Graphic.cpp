/*
 * Works out what drawn UI elements share: the owning canvas, the hit rectangle, the final colour,
 * and a renderer tint that one fade task at a time changes over several frames.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/RectTransform.h"
#include "platform/core/Task.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"

RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

bool Graphic::Raycast(Vector2 localPoint) const {
    RectTransform* rt = rectTransform();
    return rt && rt->rect().Contains(localPoint);
}

Color Graphic::EffectiveColor() const {
    Color c = color * m_canvasRenderer.GetColor();
    c.a *= CanvasGroup::CombinedFor(gameObject()).alpha;
    return c;
}

namespace {

Task Fade(Graphic* g, Color from, Color to, float duration, bool ignoreTimeScale) {
    float t = 0;
    while (t < duration) {
        co_await NextFrame{};
        t += ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
        g->canvasRenderer().SetColor(Color::Lerp(from, to, t / duration));
    }
}

}  // namespace

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Stopped before the colour is read, so the new fade starts from wherever the old one had got
    // to.
    m_fade.Stop();
    Color from = m_canvasRenderer.GetColor();
    if (!useAlpha) target.a = from.a;
    // With a zero duration the loop in Fade would never run and the target would never be set.
    if (duration <= 0 || !isActiveAndEnabled()) {
        m_canvasRenderer.SetColor(target);
        return;
    }
    m_fade = StartTask(Fade(this, from, target, duration, ignoreTimeScale));
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    Color target = m_canvasRenderer.GetColor();
    target.a = alpha;
    CrossFadeColor(target, duration, ignoreTimeScale, true);
}

// Fade holds a bare pointer to this graphic. The tint stays where the fade had brought it.
void Graphic::OnDisable() {
    m_fade.Stop();
}
