/*
 * Turns short sound names into the paths the AudioController pools clips under and passes each
 * request on. The controller is looked up again for every request, since it can be destroyed
 * between calls, and the class keeps no state of its own. The named interface sounds all end in
 * the two-argument PlayAudioClip, so they share its path rule.
 */
#include "framework/AudioManager.h"

#include <utility>

#include "framework/AudioController.h"
#include "framework/AudioSwitch.h"

void AudioManager::PlayAudioClip(const std::string& name) {
    PlayAudioClip(name, nullptr);
}

// With ClipPath "Voice/music/", the name "click" becomes "Voice/music/click", which is also its
// pool key. Without a controller the action is dropped and does not run.
void AudioManager::PlayAudioClip(const std::string& name, Action action) {
    if (AudioController* c = AudioController::Instance())
        c->PlayClip(name, c->ClipPath + name, 1, std::move(action));
}

void AudioManager::PlayAudioClipBaseOnSettings(const std::string& name) {
    if (AudioSwitch::IsOn()) PlayAudioClip(name);
}

void AudioManager::PlayClickAudio() {
    PlayAudioClip("click");
}

void AudioManager::PlayMessageAudio() {
    PlayAudioClip("message");
}

// Uses the same clip as PlayToggleAudio, so both share one pooled source and either call restarts
// the other's sound.
void AudioManager::PlayMenuToggleAudio() {
    PlayAudioClip("toggle");
}

void AudioManager::PlayToggleAudio() {
    PlayAudioClip("toggle");
}

// Must build the same path as PlayAudioClip, because the controller finds the source by it. Bundle
// clips have other keys and are not reached from here.
void AudioManager::PauseAudioClip(const std::string& name) {
    if (AudioController* c = AudioController::Instance()) c->PauseClip(c->ClipPath + name);
}

void AudioManager::StopAudioClip(const std::string& name) {
    if (AudioController* c = AudioController::Instance()) c->StopClip(c->ClipPath + name);
}

void AudioManager::PlayAudioClipInAssetBunle(const std::string& bundle, const std::string& asset) {
    PlayAudioClipInAssetBunle(bundle, asset, nullptr);
}

void AudioManager::PlayAudioClipInAssetBunle(const std::string& bundle, const std::string& asset,
                                             Action action) {
    if (AudioController* c = AudioController::Instance())
        c->PlayClipInAssetBundle(bundle, asset, 1, std::move(action));
}

// The name may include a folder: "SolarVoice/tyx" is looked up as BGMPath followed by
// "SolarVoice/tyx". Volume starts at 1, so a quieter tune needs SetBGMVolume afterwards.
void AudioManager::PlayBGM(const std::string& name) {
    if (AudioController* c = AudioController::Instance())
        c->PlayBGM(name, c->BGMPath + name, 1, nullptr, true);
}

void AudioManager::PlayBGMFromAssetBundle(const std::string& bundle, const std::string& bgm, float volume,
                                          Action callback) {
    if (AudioController* c = AudioController::Instance())
        c->PlayBGMFromAssetBunle(bundle, bgm, volume, std::move(callback));
}

void AudioManager::SetBGMVolume(float volume) {
    if (AudioController* c = AudioController::Instance()) c->SetBMGVolume(volume);
}

void AudioManager::PauseBGM() {
    if (AudioController* c = AudioController::Instance()) c->PauseBGM();
}

void AudioManager::UnPauseBGM() {
    if (AudioController* c = AudioController::Instance()) c->UnPauseBGM();
}

void AudioManager::StopBGM() {
    if (AudioController* c = AudioController::Instance()) c->StopBGM();
}

void AudioManager::PauseAllClips() {
    if (AudioController* c = AudioController::Instance()) c->PauseAllClips();
}

void AudioManager::StopAllClips() {
    if (AudioController* c = AudioController::Instance()) c->StopAllClips();
}

void AudioManager::StopAllSound() {
    if (AudioController* c = AudioController::Instance()) c->StopAllSound();
}
