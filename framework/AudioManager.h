#pragma once
// The static face of the audio service that screens call. Every call does nothing while no
// AudioController exists (the scene that starts the app is meant to carry one).
//
//   AudioManager::PlayClickAudio();
//   AudioManager::PlayAudioClipInAssetBunle("dinosaur-voice-cn", item.AssetName, [] { ... });
#include <functional>
#include <string>

class AudioManager {
public:
    using Action = std::function<void()>;

    // Built-in interface sounds, under the controller's ClipPath.
    static void PlayAudioClip(const std::string& name);
    static void PlayAudioClip(const std::string& name, Action action);
    // Plays only when the global object exists and the sound setting is on.
    static void PlayAudioClipBaseOnSettings(const std::string& name);
    static void PlayClickAudio();
    static void PlayMessageAudio();
    static void PlayMenuToggleAudio();
    static void PlayToggleAudio();
    static void PauseAudioClip(const std::string& name);
    static void StopAudioClip(const std::string& name);

    // Narration and game sounds from bundles, at volume 1.
    static void PlayAudioClipInAssetBunle(const std::string& bundle, const std::string& asset);
    static void PlayAudioClipInAssetBunle(const std::string& bundle, const std::string& asset, Action action);

    // Background music.
    static void PlayBGM(const std::string& name);  // built in, under BGMPath, looping
    static void PlayBGMFromAssetBundle(const std::string& bundle, const std::string& bgm, float volume,
                                       Action callback);
    static void SetBGMVolume(float volume);
    static void PauseBGM();
    static void UnPauseBGM();
    static void StopBGM();

    static void PauseAllClips();
    static void StopAllClips();
    static void StopAllSound();
};
