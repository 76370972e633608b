#pragma once
// A pop-up bubble for a UI element: Show grows it from nothing to its laid-out size while it slides
// in from twice its anchored position and fades in; Hide plays that backwards in 0.7 of the time.
// A change asked for while one runs is ignored.
#include <functional>

#include "platform/core/AnimationCurve.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Vector.h"

class RectTransform;

class BubbleAnimation : public Component {
    GLOBE_COMPONENT(BubbleAnimation)
public:
    using Callback = std::function<void(BubbleAnimation*)>;

    AnimationCurve curve;
    // Set to 0 on the first frame, so every change completes within two frames.
    float duration = 0.4f;
    bool isVisible = false;
    bool isPlaying = false;
    Callback ShowAction;
    Callback HideAction;

    // Remembered on the first frame.
    Vector2 showScale;
    Vector2 showPos;
    // The run in progress.
    Vector2 startScale, endScale;
    Vector2 startPos, endPos;
    float startAlpha = 0, endAlpha = 0;

    void Start() override;

    void Show();
    void Hide();

private:
    void Prepare();
    void Run(float seconds, std::function<void()> finished);
    void Apply(float fraction);
    void SetAlpha(float alpha);
    RectTransform* rect() const;

    bool m_prepared = false;
};
