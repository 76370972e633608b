/*
 * Builds tweens for rectangle layout, graphic colour and group alpha by giving OnObject a target,
 * an end value, a duration and a getter and setter for one property. The lambdas capture nothing
 * and get the component as an argument, so they hold no pointer of their own.
 */
#include "platform/tween/UiTweens.h"

#include "platform/tween/TargetTween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

using tween_detail::OnObject;

TweenPtr DOAnchorPos(RectTransform* t, Vector2 to, float duration) {
    return OnObject<Vector2>(
        "DOAnchorPos", t, [](RectTransform& r) { return r.anchoredPosition; },
        [](RectTransform& r, Vector2 v) { r.anchoredPosition = v; }, to, duration);
}

// Writes x alone, so a DOAnchorPosY tween can run on the same rectangle without either overwriting
// the other's axis; DOAnchorPos writes both.
TweenPtr DOAnchorPosX(RectTransform* t, float to, float duration) {
    return OnObject<float>(
        "DOAnchorPosX", t, [](RectTransform& r) { return r.anchoredPosition.x; },
        [](RectTransform& r, float v) { r.anchoredPosition.x = v; }, to, duration);
}

TweenPtr DOAnchorPosY(RectTransform* t, float to, float duration) {
    return OnObject<float>(
        "DOAnchorPosY", t, [](RectTransform& r) { return r.anchoredPosition.y; },
        [](RectTransform& r, float v) { r.anchoredPosition.y = v; }, to, duration);
}

TweenPtr DOSizeDelta(RectTransform* t, Vector2 to, float duration) {
    return OnObject<Vector2>(
        "DOSizeDelta", t, [](RectTransform& r) { return r.sizeDelta; },
        [](RectTransform& r, Vector2 v) { r.sizeDelta = v; }, to, duration);
}

// Writes only the alpha, so red, green and blue keep changes other code makes while the fade runs;
// DOColor overwrites all four channels.
TweenPtr DOFade(Graphic* g, float alpha, float duration) {
    return OnObject<float>(
        "DOFade", g, [](Graphic& x) { return x.color.a; }, [](Graphic& x, float a) { x.color.a = a; }, alpha,
        duration);
}

TweenPtr DOColor(Graphic* g, Color to, float duration) {
    return OnObject<Color>(
        "DOColor", g, [](Graphic& x) { return x.color; }, [](Graphic& x, Color c) { x.color = c; }, to,
        duration);
}

TweenPtr DOFade(CanvasGroup* group, float alpha, float duration) {
    return OnObject<float>(
        "DOFade", group, [](CanvasGroup& x) { return x.alpha; }, [](CanvasGroup& x, float a) { x.alpha = a; },
        alpha, duration);
}
