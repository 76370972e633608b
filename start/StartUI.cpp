/*
 * Answers the start screen's taps and keeps its look in step with state that lives elsewhere.
 * Start takes the ButtonController from its own object, BindButtons ties button events to the
 * handlers, and the handlers read the global object and the stored preferences afresh instead of
 * keeping copies. Play and the download page first go through EnsureEditionReady, which either
 * lets them change the scene or leaves an overlay open and ends the attempt. The look does not
 * follow the state by itself, so code that changes the limit or the edition must also call
 * UpdateToggle, ShowSwitchLook or UpdateSelectedEarthInfo.
 */
#include "start/StartUI.h"

#include <vector>

#include "app/Constants.h"
#include "app/GlobalScript.h"
#include "app/SceneListManager.h"
#include "app/Utility.h"
#include "app/VersionUpdate.h"
#include "ar/ARDataDownloaderUI.h"
#include "ar/ARDataManager.h"
#include "ar/SkuSelectionUI.h"
#include "content/downloads/ModuleDownloader.h"
#include "framework/AudioManager.h"
#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "framework/InterfaceSounds.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "start/SettingUI.h"

// btnCtrl is not registered here because Start fetches it from the screen's own object.
GLOBE_REGISTER(StartUI, [](auto& t) {
    t.Field("RestoreDefaultConfirmDialog", &StartUI::RestoreDefaultConfirmDialog);
    t.Field("SettingCloseButton", &StartUI::SettingCloseButton);
    t.Field("selectEarthButton", &StartUI::selectEarthButton);
    t.Field("downloadManagerButton", &StartUI::downloadManagerButton);
    t.Field("HelpButton", &StartUI::HelpButton);
    t.Field("AntiAddictionImage", &StartUI::AntiAddictionImage);
    t.Field("defaultSprite", &StartUI::defaultSprite);
    t.Field("settingUIController", &StartUI::settingUIController);
    t.Field("versionupdate", &StartUI::versionupdate);
});

namespace {

// The sprite a child of the switch holds for one of its looks.
std::shared_ptr<Sprite> LookOf(Image* image, const char* child) {
    // A missing image, child or Image component each ends in null, which ShowSwitchLook takes as
    // "keep the present sprite".
    Transform* look = image ? image->transform()->Find(child) : nullptr;
    Image* holder = look ? look->gameObject()->GetComponent<Image>() : nullptr;
    return holder ? holder->sprite : nullptr;
}

// The sprite of the first image of an object template, building it only long enough to read it.
std::shared_ptr<Sprite> TemplateSprite(const std::string& path) {
    auto asset = Resources::Load<TemplateAsset>(path);
    // A missing template is passed over silently, since an edition may simply have no icon; a
    // template that exists but does not build is logged.
    if (!asset) return nullptr;
    std::string error;
    GameObject* built = Instantiate(asset, nullptr, &error);
    if (!built) {
        Debuger::LogError("[StartUI] edition icon '" + path + "' does not build: " + error);
        return nullptr;
    }
    Image* image = built->GetComponentInChildren<Image>(true);
    // The shared pointer is copied before the object is destroyed, so the sprite outlives the
    // template it came from.
    std::shared_ptr<Sprite> sprite = image ? image->sprite : nullptr;
    Object::DestroyImmediate(built);
    return sprite;
}

}  // namespace

void StartUI::Start() {
    // What a download or an unpack cut short by a crash left beside the editions' data.
    ARDataManager::RemoveLeftoverStaging();
    // Must come before BindButtons, which reads btnCtrl and binds nothing while it is empty.
    btnCtrl = GetComponent<ButtonController>();
    BindButtons();
    InterfaceSounds::AddTapSounds(gameObject());

    Utility::SetObjectActive(downloadManagerButton, true);
    if (GameObject* help = HelpButton.Get()) {
        help->SetActive(true);
        // Only a RectTransform has an anchored position; with another transform the button stays
        // where the scene put it.
        if (auto* rect = dynamic_cast<RectTransform*>(help->transform()))
            rect->anchoredPosition = {kHelpButtonX, kHelpButtonY};
    }

    // The switch is bound here rather than through btnCtrl: it flips at once, without the press.
    if (Image* image = AntiAddictionImage.Get()) {
        Button* button = image->GetComponent<Button>();
        if (!button) button = image->gameObject()->AddComponent<Button>();
        Ref<StartUI> self(this);
        Ref<Image> target(image);
        button->onClick.AddListener([self, target] {
            if (StartUI* me = self.Get()) me->ClickAntiAddiction(target.Get());
        });
    }
    // These two run even when no ButtonController was found, so the screen still shows the stored
    // limit and edition.
    UpdateToggle();
    UpdateSelectedEarthInfo();
}

void StartUI::BindButtons() {
    ButtonController* buttons = btnCtrl.Get();
    if (!buttons) {
        Debuger::LogError("[StartUI] no ButtonController beside the start screen; its buttons do nothing");
        return;
    }
    Ref<StartUI> self(this);
    // Each handler finds the screen through a handle: a press animation may end after it is gone.
    auto call = [self](void (StartUI::*method)()) {
        // Turns a member function into a handler: the tapped object is ignored, and the call is
        // dropped when the screen no longer exists.
        return [self, method](GameObject*) {
            if (StartUI* me = self.Get()) (me->*method)();
        };
    };
    buttons->RegisterListenEvent("startPlay", call(&StartUI::Play));
    buttons->RegisterListenEvent("setting", call(&StartUI::OpenSetting));
    buttons->RegisterListenEvent("close", call(&StartUI::CloseSetting));
    // Registered by object, taken from the scene setting, while the other buttons are registered
    // by name.
    buttons->RegisterListenEvent(selectEarthButton.Get(), call(&StartUI::OpenSelectEarthUI), true);
    buttons->RegisterListenEvent(
        "updateClick",
        [self](GameObject*) {
            StartUI* me = self.Get();
            if (VersionUpdate* check = me ? me->versionupdate.Get() : nullptr) check->CheckVersion();
        },
        true);
    buttons->RegisterListenEvent(
        "GotoAboutus",
        [](GameObject*) {
            Debuger::Log("Goto AboutUS");
            SceneListManager::SceneTo(Constants::SCENE_ABOUTUS);
        },
        true);
    buttons->RegisterListenEvent("ResetClick", call(&StartUI::OpenRestoreDialog), true);
    buttons->RegisterListenEvent("OKToRestore", call(&StartUI::Restore));
    buttons->RegisterListenEvent("dialogClose", call(&StartUI::CloseRestoreDialog));
    buttons->RegisterListenEvent("download", call(&StartUI::GoToDownloadPage));
    buttons->RegisterListenEvent("Help", [](GameObject*) {
        // AddBackFor takes the scene being entered first and the scene to return to second, so
        // back from help leads to the start screen.
        SceneListManager::SceneTo(Constants::SCENE_HELP);
        SceneListManager::AddBackFor(Constants::SCENE_HELP, Constants::SCENE_START);
    });
}

GameObject* StartUI::SettingPanel() const {
    // Looked up by name on each call, so there is no field to set in the scene. Null means the
    // child is missing.
    Transform* panel = transform()->Find("settingPanel");
    return panel ? panel->gameObject() : nullptr;
}

void StartUI::OpenSetting() {
    GameObject* panel = SettingPanel();
    if (!panel) {
        Debuger::LogError("[StartUI] the start screen has no child 'settingPanel'");
        return;
    }
    panel->SetActive(true);
    AudioManager::PlayAudioClipBaseOnSettings(kOpenSound);
    // Applied on every opening, so a layout left by an earlier call does not carry over. The
    // switch and the edition badge are refreshed below for the same reason: their values may have
    // changed while the panel was closed.
    SetSettingButtonsState(SettingButtonsState::ANDROID);
    UpdateToggle();
    UpdateSelectedEarthInfo();
}

void StartUI::CloseSetting() {
    Utility::SetObjectActive(SettingPanel(), false);
}

void StartUI::OpenRestoreDialog() {
    Utility::SetObjectActive(RestoreDefaultConfirmDialog, true);
    // The panel's close button is hidden while the dialog is open, so the dialog has to be
    // answered first. CloseRestoreDialog must undo both changes, or the panel loses its close
    // button.
    Utility::SetObjectActive(SettingCloseButton, false);
    AudioManager::PlayAudioClipBaseOnSettings(kOpenSound);
}

void StartUI::CloseRestoreDialog() {
    Utility::SetObjectActive(RestoreDefaultConfirmDialog, false);
    Utility::SetObjectActive(SettingCloseButton, true);
}

void StartUI::Restore() {
    // The limit is switched off before UpdateToggle, which reads it back to choose the look.
    if (GlobalScript* global = GlobalScript::Instance()) global->SetAntiAddictionCountdown(false);
    UpdateToggle();
    SetSettingButtonsState(SettingButtonsState::ANDROID);
    CloseRestoreDialog();
    AudioManager::PlayAudioClipBaseOnSettings(kSuccessSound);
}

void StartUI::SetSettingButtonsState(SettingButtonsState state) {
    // The two WITH_EARTH states match neither branch, so the layout before stays: after
    // IOS_DEFAULT, ANDROID_WITH_EARTH still shows the about button alone.
    SettingUI* layout = settingUIController.Get();
    if (!layout) return;
    if (state == SettingButtonsState::ANDROID)
        layout->ShowAndroidDefault();
    else if (state == SettingButtonsState::IOS_DEFAULT)
        layout->ShowOnlyAboutUs();
}

void StartUI::ShowSwitchLook(Image* image, bool on) {
    if (!image) return;
    if (auto look = LookOf(image, on ? "kai" : "guan")) image->sprite = look;
    // The child of the look in use is shown too: it lies over the switch with the same sprite.
    if (Transform* kai = image->transform()->Find("kai")) kai->gameObject()->SetActive(on);
    if (Transform* guan = image->transform()->Find("guan")) guan->gameObject()->SetActive(!on);
}

void StartUI::ClickAntiAddiction(Image* image) {
    GlobalScript* global = GlobalScript::Instance();
    if (!global) {
        Debuger::LogError("[StartUI] no global object; the play-time limit cannot be switched");
        return;
    }
    global->SetAntiAddictionCountdown(!global->isAntiAddictionCountdown);
    // The value is read again after the setter, so the switch shows what is in force and not what
    // was asked for.
    ShowSwitchLook(image, global->isAntiAddictionCountdown);
}

void StartUI::UpdateToggle() {
    GlobalScript* global = GlobalScript::Instance();
    // Without a global object the switch shows its off look.
    ShowSwitchLook(AntiAddictionImage.Get(), global && global->isAntiAddictionCountdown);
}

void StartUI::ShowSkuSelection(FromSource source) {
    // The source and the close callback are shared by all uses of the overlay, so both are set
    // anew before it is shown. The callback refreshes the badge only if this screen still exists,
    // but removes the overlay either way.
    SkuSelectionUI::source() = source;
    Ref<StartUI> self(this);
    SkuSelectionUI::OnClose() = [self] {
        if (StartUI* me = self.Get()) me->UpdateSelectedEarthInfo();
        SkuSelectionUI::DestoryUI();
    };
    SkuSelectionUI::ShowAdditive();
}

void StartUI::OpenSelectEarthUI() {
    ShowSkuSelection(FromSource::Main);
}

bool StartUI::EnsureEditionReady(FromSource firstChoiceSource) {
    std::string sku = PlayerPrefs::GetString(Constants::EARTHTYPE);
    // A stored code the app refuses (a damaged preference) is no edition: the user chooses again.
    if (!ARDataManager::IsSafeSku(sku)) {
        // An empty code is the normal first run and opens the choice quietly. A stored but refused
        // one, such as "../M7001AR", is also logged and answered with the error sound.
        if (!sku.empty()) {
            Debuger::LogError("[StartUI] stored edition code refused; choosing again");
            AudioManager::PlayAudioClipBaseOnSettings(kErrorSound);
        }
        ShowSkuSelection(firstChoiceSource);
        return false;
    }
    // The call returns true when it opened the data overlay, so the result is inverted: the caller
    // may go on only when nothing opened.
    return !ARDataDownloaderUI::ShowARDataDownloaderIfNeeds(FromSource::Main, sku, nullptr, false);
}

void StartUI::Play() {
    if (!EnsureEditionReady(FromSource::Active)) return;

    std::string key = PlayerPrefs::GetString(Constants::LAST_SCENE_KEY);
    // The fallback runs through the category check below like a stored key, and both outcomes of
    // that check lead to the download manager.
    if (key.empty()) key = Constants::SCENE_DOWNLOAD_MANAGER;

    if (key.find(':') != std::string::npos) {
        // "countries-scene:Countries" gives bundle "countries-scene" and scene "Countries".
        // "a:b:c" is refused, and the user stays here. Keys with a colon must be handled before
        // the cut at '-', which would take "countries" for a category.
        std::string bundle, scene;
        // The module's bundles are not checked here: the bundle load fetches what is missing.
        if (SceneListManager::SplitSceneKey(key, bundle, scene))
            SceneListManager::SceneTo(bundle, scene);
        else
            Debuger::LogError("[StartUI] last scene '" + key + "' is not a bundle:scene key");
        return;
    }

    // "weather-Detail" gives category "weather". In "dinosaur" there is no '-', so find returns
    // npos and substr keeps the whole key.
    std::string category = key.substr(0, key.find('-'));
    if (!ModuleDownloader::IsCategoryDownloaded(category))
        SceneListManager::SceneTo(Constants::SCENE_DOWNLOAD_MANAGER);
    else
        SceneListManager::SceneTo(key);
}

void StartUI::GoToDownloadPage() {
    if (!EnsureEditionReady(FromSource::Active)) return;
    SceneListManager::SceneTo(Constants::SCENE_DOWNLOAD_MANAGER);
    SceneListManager::AddBackFor(Constants::SCENE_DOWNLOAD_MANAGER, Constants::SCENE_START);
}

void StartUI::UpdateSelectedEarthInfo() {
    GameObject* button = selectEarthButton.Get();
    if (!button) return;
    std::string sku = PlayerPrefs::GetString(Constants::EARTHTYPE);

    // A code that cannot name a file (a damaged preference) has no icon; a dataset name stored by an
    // older version finds the icon of its code.
    std::string code = ARDataManager::TryFixName(sku);
    // The check comes before the path is put together, so a stored value like
    // "../Prefabs/ValidateDialog" cannot select a template outside SKUIcons.
    std::shared_ptr<Sprite> icon =
        ARDataManager::IsSafeSku(code) ? TemplateSprite("SKUIcons/" + code) : nullptr;
    // Covers a refused code, a missing template and a template without an image alike.
    if (!icon) icon = defaultSprite;
    Transform* iconObject = button->transform()->Find("Icon");
    if (Image* image = iconObject ? iconObject->gameObject()->GetComponent<Image>() : nullptr)
        image->sprite = icon;

    // A chosen edition the table has no name for is shown by its code, not as "未知": the badge
    // then still tells which globe the app will look for. No edition, or a damaged value, reads "未知".
    if (Text* label = button->GetComponentInChildren<Text>(true))
        label->text = ARDataManager::SKUMap().count(sku) == 0 && ARDataManager::IsSafeSku(sku)
                          ? sku
                          : ARDataManager::GetSkuName(sku);
}
