#pragma once
// The global app object: created by the "Start" scene, alive for the whole run. Holds the sound
// setting, the play-time limit timer and a few flags shared between screens. The limit's switch is
// stored, so a parent sets it once; its timer starts from zero at each launch.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Singleton.h"

class GlobalScript : public Singleton<GlobalScript> {
    GLOBE_COMPONENT(GlobalScript)
public:
    // Longest press, in seconds, that still counts as a tap when picking a model.
    static constexpr float TouchCheckSpan = 0.33f;
    inline static const std::string AUDIO_ENABLED_KEY = "AUDIO_ENABLED_KEY";
    // Stored play-time limit switch, "1" or "0"; when present it wins over the scene's value.
    inline static const std::string ANTI_ADDICTION_KEY = "ANTI_ADDICTION_KEY";

    // The play-time limit counts from here (seconds of running time); nothing moves it.
    float nowTime = 0;
    float stopTime = 1800;
    float fixedTime = 300;  // length of the enforced rest
    // The limit is on in this run.
    bool isAntiAddictionCountdown = false;
    bool isOpenAntiAddiction = false;
    // Owned by the plate-tectonics module, which sets and reads it.
    bool m_ISDepthMask = false;

    // The stored sound setting; a missing or empty value is repaired to "1" (sound on).
    bool IsAudioEnabled() const;
    void set_IsAudioEnabled(bool enabled);

    // The settings' switch of the play-time limit: sets isAntiAddictionCountdown and stores it.
    void SetAntiAddictionCountdown(bool on);

    // Adds a step run every frame after the play-time check (navigation adds the device back key).
    void AddFrameStep(std::function<void()> step);

    void Update() override;

protected:
    void OnAwake() override;

private:
    void CheckPlayTime();

    std::vector<std::function<void()>> m_frameSteps;
};
