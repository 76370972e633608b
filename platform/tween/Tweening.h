#pragma once
// Everything of the tween library in one include.
#include "platform/tween/Ease.h"
#include "platform/tween/RenderTweens.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenPath.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/UiTweens.h"
#include "platform/tween/ValueTween.h"
