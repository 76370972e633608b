/*
 * Gives module controllers their common behaviour: Awake finds the touch handler and loads the
 * country list, Start sets up navigation and calls the Init hook, and button presses drive the
 * rest. The three narration buttons meet in PlayNarration, which uses whatever currentTargetName
 * holds at the time of the press. Nothing here calls BindStandardButtons, so the user of the class
 * has to.
 */
#include "ar/controller/BaseCtrl.h"

#include "app/SceneListManager.h"
#include "content/Utilities.h"
#include "content/config/CountrySetXml.h"
#include "framework/AudioManager.h"
#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "kit/navigation/MainNavigation.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/resources/Resources.h"

GLOBE_REGISTER(BaseCtrl, [](auto& t) { RegisterBaseCtrlFields(t); });

void BaseCtrl::Awake() {
    touchHandler = FindObjectOfType<TouchHandler>();
    // A missing or broken country list leaves it empty: the name lookups then find nothing.
    if (auto set = Utilities::InitXmlConfig<CountrySet>("ConfigCountrySet")) countrySet = std::move(*set);
}

void BaseCtrl::Start() {
    MainNavigation::InitIfNotExist();
    Init();
    // The previous screen's models and textures are no longer referenced by anything.
    Resources::UnloadUnusedAssets();
}

void BaseCtrl::Init() {}
void BaseCtrl::showModelByName(const std::string&) {}

// The detail panel is optional; without one the base class's part still happens.
void BaseCtrl::EnableUIPanel(bool enable) {
    UICtrl::EnableUIPanel(enable);
    if (ModeItemPanel* panel = m_DetailPanel.Get()) panel->gameObject()->SetActive(enable);
}

// Stopping has to come before PlayAudio, or the new narration would be silenced along with the
// old.
void BaseCtrl::PlayNarration(const std::string& language) {
    StopAllTasks();
    AudioManager::StopAllClips();
    PlayAudio(language, currentTargetName);
}

void BaseCtrl::PlayChinese(GameObject*) {
    Debuger::Log("PlayChinese " + currentTargetName);
    PlayNarration("cn");
}

void BaseCtrl::PlayEnglish(GameObject*) {
    PlayNarration("en");
}

void BaseCtrl::PlaySummary(GameObject*) {
    PlayNarration("ps");
}

void BaseCtrl::GetClose(GameObject*) {
    StopAllTasks();
    AudioManager::StopAllClips();
    if (TouchHandler* handler = touchHandler.Get()) handler->HideTarget(nullptr);
    EnableUIPanel(false);
}

void BaseCtrl::GetCountryImage(GameObject*) {
    StopAllTasks();
    AudioManager::StopAllClips();
}

// The loop runs on after a match, so the last of several countries with the same asset name wins.
// No match gives nullopt.
std::optional<std::string> BaseCtrl::GetCountryChineseNameByAssetName(const std::string& assetName) const {
    std::optional<std::string> name;
    for (const CountryModeItem& country : countrySet.Countries)
        if (country.AssetName == assetName) name = country.Chinese;
    return name;
}

void BaseCtrl::ShowCountry(const std::string&) {}
void BaseCtrl::RegisterEvent() {}

void BaseCtrl::BindStandardButtons() {
    BindStandardButtons(GetComponent<ButtonController>());
}

void BaseCtrl::BindStandardButtons(ButtonController* buttons) {
    if (!buttons) return;
    Ref<BaseCtrl> self(this);
    // Each handler stops the narration first; the controller may be gone by the time the press
    // animation has ended.
    auto bind = [&](const char* name, void (BaseCtrl::*action)(GameObject*)) {
        // The member pointer is captured by value, so it outlives `bind`. When the controller is
        // gone the press still silences the clips and skips the action.
        buttons->RegisterListenEvent(name, [self, action](GameObject* button) {
            AudioManager::StopAllClips();
            if (BaseCtrl* ctrl = self.Get()) (ctrl->*action)(button);
        });
    };
    // Captures no controller, so going back works even after this one has been destroyed.
    buttons->RegisterListenEvent("GetBack", [](GameObject*) {
        AudioManager::StopAllClips();
        SceneListManager::SceneTo("Start");
    });
    bind("UIClose", &BaseCtrl::GetClose);
    bind("chineseBtn", &BaseCtrl::PlayChinese);
    bind("englishBtn", &BaseCtrl::PlayEnglish);
    bind("voicBtn", &BaseCtrl::PlaySummary);
}
