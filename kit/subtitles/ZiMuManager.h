#pragma once
// The caption panel ("ZiMu") of a topic: Chinese and English title, the whole description, and the
// topic's narration, Chinese followed by English, or the short summary. Docked at the bottom or at
// the right edge; its ZiMuAnimation slides it almost out of view.
//
//   ZiMuManager::ins->moduleCategory = "oceancurrent";
//   ZiMuManager::ins->Regist(buttonController);
//   ZiMuManager::ins->Show(&item, true);   // narration from oceancurrent-voice-cn, then -en
//
// The English narration is started by the Chinese one's completion, so any stop of all clips (a
// scene change, Hide) cancels it, and a Chinese clip that is missing starts neither.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Ref.h"

struct ModeItem;
class ButtonController;
class ChineseTextAjuster;
class Text;
class ZiMuAnimation;

class ZiMuManager : public Component {
    GLOBE_COMPONENT(ZiMuManager)
public:
    // The registered panel; cleared when that panel is destroyed.
    static ZiMuManager* ins;

    static constexpr float kMinBackgroundHeight = 220;

    bool m_IsSingle = true;
    bool m_IsRight = false;
    Ref<RectTransform> m_BgRect;    // "bg"
    Ref<Text> m_Title;              // "bg/title"
    Ref<RectTransform> m_TextRect;  // "bg/showtext"
    Ref<Text> m_ShowText;
    Ref<ChineseTextAjuster> m_ChineseTextAjuster;
    Ref<GameObject> m_VoiceBtn;         // "bg/btn/btn_voice"
    Ref<GameObject> m_VoiceJianJieBtn;  // "bg/btn/btn_jianjievoice"
    std::shared_ptr<const ModeItem> m_modeitem;
    Ref<ZiMuAnimation> m_ZiMuAnimation;
    std::string moduleCategory;

    // Binds the voice buttons (with the press animation) and the arrow (without).
    void Regist(ButtonController* buttonController);

    // No item: forgets the current one and hides. The item already shown: nothing. Otherwise shows
    // it, slides the panel open and, with playAudio, starts the narration.
    void Show(const ModeItem* modeitem, bool playAudio);
    void Show();
    void CheckShow();
    void Hide();

    // Chinese narration of the item, then English.
    void PlayAudioBaseOnSetting(GameObject* button);
    // The summary narration.
    void VoiceClick(GameObject* button);
    // `clipName` from the bundle "{moduleCategory}-voice-{category}".
    void PlayAudio(const std::string& category, const std::string& clipName, std::function<void()> callback);

    void SetText(const ModeItem& modeitem);

    void Awake() override;
    void OnDestroy() override;
};
