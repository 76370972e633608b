#pragma once
// The start screen: Play back into the module used last, the download manager, help, the globe
// edition button, and the settings panel with the play-time switch, the version check, the about
// screen and the restore-defaults dialog. Sits on the screen's canvas beside its ButtonController;
// the settings panel is the canvas's child "settingPanel".
//
// All state lives in the global object and in stored preferences, so the screen can be rebuilt
// each time "Start" loads.
#include <memory>
#include <string>

#include "ar/FromSource.h"
#include "framework/InterfaceSounds.h"
#include "platform/core/Asset.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"

class ButtonController;
class Image;
class SettingUI;
class VersionUpdate;

class StartUI : public Component {
    GLOBE_COMPONENT(StartUI)
public:
    enum class SettingButtonsState {
        ANDROID = 0,
        ANDROID_WITH_EARTH = 1,
        IOS_DEFAULT = 2,
        IOS_DEFAULT_WITH_EARTH = 3
    };

    // Where the help button sits once the screen has started.
    static constexpr float kHelpButtonX = 338;
    static constexpr float kHelpButtonY = 40;

    // Interface sounds, the app's own.
    static constexpr const char* kTapSound = InterfaceSounds::kTap;
    static constexpr const char* kOpenSound = InterfaceSounds::kOpen;
    static constexpr const char* kSuccessSound = InterfaceSounds::kSuccess;
    static constexpr const char* kErrorSound = InterfaceSounds::kError;

    Ref<ButtonController> btnCtrl;  // the one on this object, taken on the first frame

    // Scene settings.
    Ref<GameObject> RestoreDefaultConfirmDialog;
    Ref<GameObject> SettingCloseButton;
    Ref<GameObject> selectEarthButton;  // child "Icon" shows the edition's icon, its Text the name
    Ref<GameObject> downloadManagerButton;
    Ref<GameObject> HelpButton;
    Ref<Image> AntiAddictionImage;          // children "kai" (on) and "guan" (off) hold the two looks
    std::shared_ptr<Sprite> defaultSprite;  // edition icon when the edition has none
    Ref<SettingUI> settingUIController;
    Ref<VersionUpdate> versionupdate;

    void Start() override;

    // Back into the last module, or wherever the edition and its data must be settled first.
    void Play();
    void GoToDownloadPage();
    void OpenSelectEarthUI();
    // Icon and display name of the stored edition on the edition button.
    void UpdateSelectedEarthInfo();

    // Flips the play-time limit and shows its new look on `image`.
    void ClickAntiAddiction(Image* image);
    // Shows the look of the current value without flipping it.
    void UpdateToggle();

    void OpenSetting();
    void CloseSetting();
    void OpenRestoreDialog();
    void CloseRestoreDialog();
    // Play-time limit off, Android layout, dialog closed.
    void Restore();

    // Applies ANDROID or IOS_DEFAULT; the other layouts are ignored.
    void SetSettingButtonsState(SettingButtonsState state);

private:
    void BindButtons();
    // Every button of the screen answers a tap with the tap sound at once, before its press
    // animation and its handler.
    // Steps every way into a module shares: an edition must be chosen and its tracking data be
    // there. False when an overlay opened instead; the user goes on from there.
    bool EnsureEditionReady(FromSource firstChoiceSource);
    void ShowSkuSelection(FromSource source);
    void ShowSwitchLook(Image* image, bool on);
    GameObject* SettingPanel() const;
};
