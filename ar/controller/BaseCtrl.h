#pragma once
// The module controller most modules derive from: the detail panel, the scene's touch handler,
// the country list, the narration buttons and closing the model view.
#include <optional>
#include <string>

#include "ar/controller/UICtrl.h"
#include "content/config/CountrySet.h"
#include "kit/panels/ModeItemPanel.h"
#include "kit/touch/TouchHandler.h"
#include "platform/core/Ref.h"

class ButtonController;
class GameObject;

class BaseCtrl : public UICtrl {
    GLOBE_COMPONENT(BaseCtrl)
public:
    Ref<ModeItemPanel> m_DetailPanel;
    Ref<TouchHandler> touchHandler;
    CountrySet countrySet;
    std::string countryName;
    std::string m_AudioPath;

    virtual void Init();
    virtual void showModelByName(const std::string& name);
    void EnableUIPanel(bool enable) override;

    void PlayChinese(GameObject* button);
    void PlayEnglish(GameObject* button);
    void PlaySummary(GameObject* button);
    // Stops this controller's tasks and every clip, then plays the narration of currentTargetName
    // in "cn", "en" or "ps".
    void PlayNarration(const std::string& language);
    void GetClose(GameObject* button);
    void GetCountryImage(GameObject* button);
    std::optional<std::string> GetCountryChineseNameByAssetName(const std::string& assetName) const;
    virtual void ShowCountry(const std::string& name);
    virtual void RegisterEvent();

    // Binds the standard buttons ("GetBack", "UIClose", "chineseBtn", "englishBtn", "voicBtn")
    // through the ButtonController on this object, when it has one.
    void BindStandardButtons();
    // The same through another ButtonController (the screen's canvas), when there is one.
    void BindStandardButtons(ButtonController* buttons);

    void Awake() override;
    void Start() override;
};

template <class T>
void RegisterBaseCtrlFields(ComponentTypeBuilder<T>& t) {
    RegisterUICtrlFields(t);
    t.template Field<Ref<ModeItemPanel>>("m_DetailPanel", &T::m_DetailPanel);
    t.template Field<Ref<TouchHandler>>("touchHandler", &T::touchHandler);
    t.template Field<std::string>("countryName", &T::countryName);
    t.template Field<std::string>("m_AudioPath", &T::m_AudioPath);
}
