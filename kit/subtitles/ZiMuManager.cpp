/*
 * Shows one topic at a time in the caption panel and plays its narration. Awake finds the parts by
 * path, adds the sliding component and hides the panel; Regist then binds the buttons Awake found,
 * so it must come later. Show copies the item, fits the background to the text, slides the panel
 * open and may start the audio. Both voice buttons work from that copy and do nothing without one.
 */
#include "kit/subtitles/ZiMuManager.h"

#include <algorithm>

#include "content/config/ModeItem.h"
#include "framework/AudioManager.h"
#include "framework/ButtonController.h"
#include "framework/text/ChineseTextAjuster.h"
#include "kit/panels/PanelText.h"
#include "kit/subtitles/ZiMuAnimation.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(ZiMuManager, [](auto& t) {
    t.Field("m_IsSingle", &ZiMuManager::m_IsSingle);
    t.Field("m_IsRight", &ZiMuManager::m_IsRight);
    t.Field("moduleCategory", &ZiMuManager::moduleCategory);
});

ZiMuManager* ZiMuManager::ins = nullptr;

void ZiMuManager::Awake() {
    // With several single panels, the last one to wake is the registered one.
    if (m_IsSingle) ins = this;
    GameObject* bg = PanelText::ChildObject(transform(), "bg");
    m_BgRect = bg ? dynamic_cast<RectTransform*>(bg->transform()) : nullptr;
    m_Title = PanelText::ChildComponent<Text>(transform(), "bg/title");
    m_ShowText = PanelText::ChildComponent<Text>(transform(), "bg/showtext");
    m_TextRect = m_ShowText ? dynamic_cast<RectTransform*>(m_ShowText->transform()) : nullptr;
    m_ChineseTextAjuster = PanelText::ChildComponent<ChineseTextAjuster>(transform(), "bg/showtext");
    m_VoiceBtn = PanelText::ChildObject(transform(), "bg/btn/btn_voice");
    m_VoiceJianJieBtn = PanelText::ChildObject(transform(), "bg/btn/btn_jianjievoice");
    m_ZiMuAnimation = gameObject()->AddComponent<ZiMuAnimation>();
    m_ZiMuAnimation->Init(m_IsRight);
    gameObject()->SetActive(false);
}

void ZiMuManager::OnDestroy() {
    // A newer panel may have taken over ins by now, and its registration must survive this one's
    // destruction.
    if (ins == this) ins = nullptr;
}

void ZiMuManager::Regist(ButtonController* buttonController) {
    if (!buttonController) return;
    Ref<ZiMuManager> self(this);
    if (m_VoiceBtn)
        buttonController->RegisterListenEvent(m_VoiceBtn.Get(), [self](GameObject* button) {
            if (ZiMuManager* me = self.Get()) me->PlayAudioBaseOnSetting(button);
        });
    if (m_VoiceJianJieBtn)
        buttonController->RegisterListenEvent(m_VoiceJianJieBtn.Get(), [self](GameObject* button) {
            if (ZiMuManager* me = self.Get()) me->VoiceClick(button);
        });
    if (m_ZiMuAnimation) m_ZiMuAnimation->Regist(buttonController);
}

void ZiMuManager::Show(const ModeItem* modeitem, bool playAudio) {
    if (!modeitem) {
        // Forgetting the item lets a later Show of the same topic get past the AssetName check
        // below.
        m_modeitem.reset();
        Hide();
        return;
    }
    // Topics are told apart by AssetName alone; differing texts under the same name do not count
    // as a new topic.
    if (m_modeitem && m_modeitem->AssetName == modeitem->AssetName) return;
    // The copy frees the caller from keeping its item alive, since the voice buttons read it long
    // after this call.
    m_modeitem = std::make_shared<const ModeItem>(*modeitem);
    // The text comes first because it resizes "bg" and resets the slid-away position; CheckShow
    // then slides from there. A panel already open just changes size.
    SetText(*m_modeitem);
    gameObject()->SetActive(true);
    CheckShow();
    if (playAudio) PlayAudioBaseOnSetting(nullptr);
}

// Shows the panel again with the item it already holds, narration included. Without an item the
// panel appears silently.
void ZiMuManager::Show() {
    gameObject()->SetActive(true);
    CheckShow();
    PlayAudioBaseOnSetting(nullptr);
}

void ZiMuManager::CheckShow() {
    if (m_ZiMuAnimation) m_ZiMuAnimation->CheckShow();
}

void ZiMuManager::Hide() {
    AudioManager::StopAllClips();
    gameObject()->SetActive(false);
}

void ZiMuManager::PlayAudioBaseOnSetting(GameObject* /*button*/) {
    if (!m_modeitem) return;
    AudioManager::StopAllClips();
    Ref<ZiMuManager> self(this);
    // The callback runs when the Chinese clip ends, so it carries its own copy of the name and
    // does not depend on what m_modeitem holds by then.
    std::string clip = m_modeitem->AssetName;
    PlayAudio("cn", clip, [self, clip] {
        if (ZiMuManager* me = self.Get()) me->PlayAudio("en", clip, nullptr);
    });
}

void ZiMuManager::VoiceClick(GameObject* /*button*/) {
    if (!m_modeitem) return;
    AudioManager::StopAllClips();
    PlayAudio("ps", m_modeitem->AssetName, nullptr);
}

void ZiMuManager::PlayAudio(const std::string& category, const std::string& clipName,
                            std::function<void()> callback) {
    AudioManager::PlayAudioClipInAssetBunle(moduleCategory + "-voice-" + category, clipName,
                                            std::move(callback));
}

// Sizes run from the text outwards. A preferred height of 100 gives a text rect of 105 and h =
// max(440, 220) = 440: the bottom panel becomes 440 high, the right one 480 wide. Axis 0 is the
// width, axis 1 the height.
void ZiMuManager::SetText(const ModeItem& modeitem) {
    if (m_Title) m_Title->text = modeitem.Chinese + "\r\n" + modeitem.English;
    if (!m_ShowText) return;
    m_ShowText->text = modeitem.Describe;
    // Must precede the measurement below, because the inserted breaks change the preferred height.
    PanelText::ApplyLineBreaking(m_ShowText.Get());
    float textHeight = m_ShowText->preferredHeight();
    if (m_TextRect) {
        m_TextRect->SetSizeWithCurrentAnchors(1, textHeight + 5);
        if (!m_IsRight) m_TextRect->anchoredPosition.y = -240;
    }
    float h = std::max(textHeight + 340, kMinBackgroundHeight);
    if (m_BgRect) {
        if (m_IsRight)
            m_BgRect->SetSizeWithCurrentAnchors(0, h + 40);
        else
            m_BgRect->SetSizeWithCurrentAnchors(1, h);
    }
    // Comes last, as the slid-away position depends on the new height: at 440 the bottom panel
    // hides at 140 - 440 = -300.
    if (m_ZiMuAnimation) m_ZiMuAnimation->SetAnchorPos();
}
