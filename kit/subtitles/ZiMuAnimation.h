#pragma once
// Slides a caption panel's background "bg" open and almost out of view with its arrow button.
// Docked at the bottom it moves along y, docked right along x; slid away, only m_TopHeight of it
// stays on screen. The panel counts as open exactly when that coordinate is 0.
#include "platform/core/ComponentRegistry.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Ref.h"

class ButtonController;

class ZiMuAnimation : public Component {
    GLOBE_COMPONENT(ZiMuAnimation)
public:
    static constexpr float kTopHeightRight = 100;
    static constexpr float kTopHeightBottom = 140;

    bool m_IsRight = false;
    Ref<RectTransform> m_BgRect;      // "bg"
    Ref<GameObject> m_ShowOrHideBtn;  // "bg/ShowOrHideBtn"
    Ref<GameObject> m_JianTouHide;    // shown while open
    Ref<GameObject> m_JianTouShow;    // shown while slid away
    float m_TopHeight = kTopHeightBottom;
    float m_AnimationTime = 0.141f;

    // Takes the side, finds "bg" and the arrows and moves "bg" at once to its slid-away position.
    void Init(bool isRight);
    // Binds the arrow button without the press animation.
    void Regist(ButtonController* buttonController);

    void ShowOrHideClick(GameObject* button);
    void Show();
    void Hide();
    void HideDirectly();
    void CheckShow();
    // Slid away: moves at once to the slid-away position of the current size (after a resize).
    void SetAnchorPos();

    bool IsOpen() const;
    // The moving coordinate of "bg" when open (0) and when slid away.
    float HiddenCoordinate() const;

private:
    void ShowArrows(bool open);
    void SlideTo(float coordinate);
    void SetCoordinate(float coordinate);
};
