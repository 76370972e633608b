/*
 * Gives module controllers their shared defaults: EnableUIPanel does nothing until overridden,
 * ShowModelByName only records the name, and PlayAudio finds its clip in the bundle that
 * VoiceBundleName builds.
 */
#include "ar/controller/UICtrl.h"

#include "framework/AudioManager.h"

GLOBE_REGISTER(UICtrl, [](auto& t) { RegisterUICtrlFields(t); });

void UICtrl::EnableUIPanel(bool) {}

void UICtrl::ShowModelByName(const std::string& name) {
    currentTargetName = name;
}

std::string UICtrl::VoiceBundleName(const std::string& category) const {
    return moduleCateogry + "-voice-" + category;
}

void UICtrl::PlayAudio(const std::string& category, const std::string& clipName,
                       std::function<void()> callback) {
    // An empty callback is not passed on; the call without that argument is used instead.
    if (callback)
        AudioManager::PlayAudioClipInAssetBunle(VoiceBundleName(category), clipName, std::move(callback));
    else
        AudioManager::PlayAudioClipInAssetBunle(VoiceBundleName(category), clipName);
}
