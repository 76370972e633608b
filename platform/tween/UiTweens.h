#pragma once
// Tween shortcuts on UI objects: rectangle layout, graphic colour and group alpha. Each tween has
// the component as its target.
#include "platform/core/RectTransform.h"
#include "platform/tween/Tweens.h"

class Graphic;
class CanvasGroup;

TweenPtr DOAnchorPos(RectTransform* t, Vector2 to, float duration);
TweenPtr DOAnchorPosX(RectTransform* t, float to, float duration);
TweenPtr DOAnchorPosY(RectTransform* t, float to, float duration);
TweenPtr DOSizeDelta(RectTransform* t, Vector2 to, float duration);

// The alpha of the graphic's colour.
TweenPtr DOFade(Graphic* g, float alpha, float duration);
TweenPtr DOColor(Graphic* g, Color to, float duration);
TweenPtr DOFade(CanvasGroup* group, float alpha, float duration);
