#pragma once
// The app's interface sounds (clips under the audio controller's ClipPath), played when the sound is
// on: a tap on a button, a panel opening, something done, something refused.
class GameObject;

class InterfaceSounds {
public:
    static constexpr const char* kTap = "click";
    static constexpr const char* kOpen = "open";
    static constexpr const char* kSuccess = "success";
    static constexpr const char* kError = "error";

    static void Play(const char* sound);
    // Every button at or below `root`, inactive ones included, plays the tap sound when pressed.
    static void AddTapSounds(GameObject* root);
};
