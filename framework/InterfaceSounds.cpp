/*
 * Passes clip names on to AudioManager and attaches the tap clip to existing buttons.
 */
#include "framework/InterfaceSounds.h"

#include "framework/AudioManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

void InterfaceSounds::Play(const char* sound) {
    AudioManager::PlayAudioClipBaseOnSettings(sound);
}

void InterfaceSounds::AddTapSounds(GameObject* root) {
    if (!root) return;
    // Buttons added later get no listener from this call.
    for (Button* button : root->GetComponentsInChildren<Button>(true))
        button->onClick.AddListener([] { Play(kTap); });
}
