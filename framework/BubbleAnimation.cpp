/*
 * Tweens a UI element's scale, its anchored position and the alpha of the graphics on and under it
 * between a shown and a hidden state. Prepare records the laid-out state once; Show and Hide then
 * fill in the start and end fields before Run hands the timing to the shared animator. That
 * animator calls back into Apply and, at the end, into a finishing step, both through a handle to
 * the bubble. isPlaying spans the whole run and makes a second request return early.
 */
#include "framework/BubbleAnimation.h"

#include "framework/AnimationUtiliy.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/ui/Graphic.h"

GLOBE_REGISTER(BubbleAnimation, [](auto& t) { t.Field("curve", &BubbleAnimation::curve); });

namespace {

constexpr float kHiddenScale = 0.01f;
constexpr float kHideTimeFactor = 0.7f;

// Scales are set flat, as a UI element's are.
Vector3 Flat(Vector2 v) {
    return {v.x, v.y, 0};
}

}  // namespace

RectTransform* BubbleAnimation::rect() const {
    return dynamic_cast<RectTransform*>(transform());
}

void BubbleAnimation::Start() {
    Prepare();
}

// Also run by a Show or Hide that comes before the first frame.
void BubbleAnimation::Prepare() {
    if (m_prepared) return;
    m_prepared = true;
    Vector3 scale = transform()->localScale();
    showScale = {scale.x, scale.y};
    if (RectTransform* r = rect()) showPos = r->anchoredPosition;
    transform()->set_localScale(Vector3::zero());
    SetAlpha(0);
    duration = 0;
}

void BubbleAnimation::Show() {
    Prepare();
    if (isPlaying) return;
    // The scale is read live: exactly 0 after Prepare, 0.01 after an earlier Hide.
    Vector3 scale = transform()->localScale();
    startScale = {scale.x, scale.y};
    endScale = showScale;
    // A showPos of (10, 20) starts at (20, 40); one of (0, 0) gives no slide.
    startPos = showPos * 2.0f;
    endPos = showPos;
    startAlpha = 0;
    endAlpha = 1;
    Run(duration, [this] {
        isVisible = true;
        if (auto action = ShowAction) action(this);
    });
}

void BubbleAnimation::Hide() {
    Prepare();
    if (isPlaying) return;
    if (auto action = HideAction) action(this);
    startScale = showScale;
    endScale = {kHiddenScale, kHiddenScale};
    startPos = showPos;
    endPos = showPos * 2.0f;
    startAlpha = 1;
    endAlpha = 0;
    // A duration of 0.4 gives 0.28 seconds.
    Run(duration * kHideTimeFactor, [this] {
        // The run ended at twice showPos, so the position is put back while the bubble is hidden.
        if (RectTransform* r = rect()) r->anchoredPosition = showPos;
        transform()->set_localScale(Flat({kHiddenScale, kHiddenScale}));
        isVisible = false;
    });
}

// The interpolation runs on the shared AnimationUtility; the handle guards against this bubble
// going away before it ends.
void BubbleAnimation::Run(float seconds, std::function<void()> finished) {
    isPlaying = true;
    Ref<BubbleAnimation> self(this);
    AnimationUtiliy::AnimateInterpolator(
        seconds, &curve,
        [self](float f) {
            if (BubbleAnimation* live = self.Get()) live->Apply(f);
        },
        [self, finished] {
            BubbleAnimation* live = self.Get();
            if (!live) return;
            // Cleared before finished runs, so a ShowAction that calls Hide is not turned away.
            live->isPlaying = false;
            finished();
        });
}

void BubbleAnimation::Apply(float fraction) {
    transform()->set_localScale(Flat(AnimationUtiliy::Vector2Lerp(startScale, endScale, fraction)));
    if (RectTransform* r = rect())
        r->anchoredPosition = AnimationUtiliy::Vector2Lerp(startPos, endPos, fraction);
    SetAlpha(AnimationUtiliy::FloatLerp(startAlpha, endAlpha, fraction));
}

void BubbleAnimation::SetAlpha(float alpha) {
    for (Graphic* g : GetComponentsInChildren<Graphic>()) g->canvasRenderer().SetAlpha(alpha);
}
