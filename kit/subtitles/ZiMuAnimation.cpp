/*
 * Moves "bg" along one axis between 0 and a slid-away coordinate worked out from its current
 * height. No open flag is kept: the position itself is the state, and clicks, CheckShow and
 * SetAnchorPos decide by it. Init has to run before Regist, which binds nothing until the arrow
 * button has been found.
 */
#include "kit/subtitles/ZiMuAnimation.h"

#include "framework/ButtonController.h"
#include "kit/panels/PanelText.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/UiTweens.h"

// Only the duration is a registered field; the object references are looked up by path in Init.
GLOBE_REGISTER(ZiMuAnimation, [](auto& t) { t.Field("m_AnimationTime", &ZiMuAnimation::m_AnimationTime); });

void ZiMuAnimation::Init(bool isRight) {
    m_IsRight = isRight;
    m_TopHeight = isRight ? kTopHeightRight : kTopHeightBottom;
    GameObject* bg = PanelText::ChildObject(transform(), "bg");
    m_BgRect = bg ? dynamic_cast<RectTransform*>(bg->transform()) : nullptr;
    m_ShowOrHideBtn = PanelText::ChildObject(transform(), "bg/ShowOrHideBtn");
    m_JianTouHide = PanelText::ChildObject(transform(), "bg/ShowOrHideBtn/jiantou_hide");
    m_JianTouShow = PanelText::ChildObject(transform(), "bg/ShowOrHideBtn/jiantou_show");
    ShowArrows(true);
    SetCoordinate(HiddenCoordinate());
}

void ZiMuAnimation::Regist(ButtonController* buttonController) {
    if (!buttonController || !m_ShowOrHideBtn) return;
    Ref<ZiMuAnimation> self(this);
    buttonController->RegisterListenEvent(
        m_ShowOrHideBtn.Get(),
        [self](GameObject* button) {
            if (ZiMuAnimation* me = self.Get()) me->ShowOrHideClick(button);
        },
        true);
}

// With a "bg" 300 high, the bottom panel hides at 140 - 300 = -160 and the right one at 300 - 100
// = 200.
float ZiMuAnimation::HiddenCoordinate() const {
    if (!m_BgRect) return 0;
    // Docked right the panel still moves by its height, not its width.
    float height = m_BgRect->rect().height;
    return m_IsRight ? height - m_TopHeight : m_TopHeight - height;
}

// The comparison is exact, so a panel partway through a slide counts as not open, and a click at
// that moment calls Show even if it was closing.
bool ZiMuAnimation::IsOpen() const {
    if (!m_BgRect) return false;
    return (m_IsRight ? m_BgRect->anchoredPosition.x : m_BgRect->anchoredPosition.y) == 0;
}

void ZiMuAnimation::ShowOrHideClick(GameObject* /*button*/) {
    if (IsOpen())
        Hide();
    else
        Show();
}

void ZiMuAnimation::Show() {
    ShowArrows(true);
    SlideTo(0);
}

void ZiMuAnimation::Hide() {
    ShowArrows(false);
    SlideTo(HiddenCoordinate());
}

void ZiMuAnimation::HideDirectly() {
    ShowArrows(false);
    SetCoordinate(HiddenCoordinate());
}

void ZiMuAnimation::CheckShow() {
    if (!IsOpen()) Show();
}

// An open panel stays at 0 whatever its size. One caught in mid-slide is not open, so it jumps to
// the slid-away position and its slide ends; a caller that wants it open must call Show or
// CheckShow afterwards.
void ZiMuAnimation::SetAnchorPos() {
    if (!IsOpen()) SetCoordinate(HiddenCoordinate());
}

void ZiMuAnimation::ShowArrows(bool open) {
    if (m_JianTouHide) m_JianTouHide->SetActive(open);
    if (m_JianTouShow) m_JianTouShow->SetActive(!open);
}

void ZiMuAnimation::SlideTo(float coordinate) {
    if (!m_BgRect) return;
    // A slide replaces the one still running, so the last click decides where the panel ends.
    Tweens::Kill(m_BgRect.Get());
    if (m_IsRight)
        DOAnchorPosX(m_BgRect.Get(), coordinate, m_AnimationTime);
    else
        DOAnchorPosY(m_BgRect.Get(), coordinate, m_AnimationTime);
}

void ZiMuAnimation::SetCoordinate(float coordinate) {
    if (!m_BgRect) return;
    // A slide still running would overwrite the coordinate set here on its next step.
    Tweens::Kill(m_BgRect.Get());
    if (m_IsRight)
        m_BgRect->anchoredPosition.x = coordinate;
    else
        m_BgRect->anchoredPosition.y = coordinate;
}
