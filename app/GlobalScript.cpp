#include "app/GlobalScript.h"

#include "app/Constants.h"
#include "app/SceneListManager.h"
#include "framework/AudioSwitch.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"

// The scene carrying the global object may override the limit's initial values.
GLOBE_REGISTER(GlobalScript, [](auto& t) {
    t.Field("stopTime", &GlobalScript::stopTime);
    t.Field("fixedTime", &GlobalScript::fixedTime);
    t.Field("isAntiAddictionCountdown", &GlobalScript::isAntiAddictionCountdown);
});

void GlobalScript::OnAwake() {
    // Sounds that follow the setting ask the framework, which sits below this object.
    AudioSwitch::SetSource([] {
        GlobalScript* global = Instance();
        return global && global->IsAudioEnabled();
    });
    std::string limit = PlayerPrefs::GetString(ANTI_ADDICTION_KEY, "");
    if (!limit.empty()) isAntiAddictionCountdown = limit == "1";
    Debug::set_logEnabled(false);
    Screen::set_sleepTimeout(Screen::kNeverSleep);
    // The device back key: quits on the start screen, elsewhere follows the back map.
    AddFrameStep(&SceneListManager::DeviceBackKeyStep);
}

bool GlobalScript::IsAudioEnabled() const {
    std::string value = PlayerPrefs::GetString(AUDIO_ENABLED_KEY, "");
    if (value.empty()) {
        PlayerPrefs::SetString(AUDIO_ENABLED_KEY, "1");
        return true;
    }
    return value == "1";
}

void GlobalScript::set_IsAudioEnabled(bool enabled) {
    PlayerPrefs::SetString(AUDIO_ENABLED_KEY, enabled ? "1" : "0");
}

void GlobalScript::SetAntiAddictionCountdown(bool on) {
    isAntiAddictionCountdown = on;
    PlayerPrefs::SetString(ANTI_ADDICTION_KEY, on ? "1" : "0");
}

void GlobalScript::AddFrameStep(std::function<void()> step) {
    m_frameSteps.push_back(std::move(step));
}

void GlobalScript::Update() {
    CheckPlayTime();
    // Index loop: a step may add another.
    for (size_t i = 0; i < m_frameSteps.size(); ++i) {
        auto step = m_frameSteps[i];
        step();
    }
}

void GlobalScript::CheckPlayTime() {
    // Every 20th frame is often enough for a limit counted in minutes.
    if (Time::frameCount() % 20 != 0) return;
    if (isOpenAntiAddiction || !isAntiAddictionCountdown) return;
    if (Time::time() - nowTime > stopTime) {
        isOpenAntiAddiction = true;
        SceneManager::LoadSceneAsync(Constants::SCENE_ANTIADDICTION, LoadSceneMode::Additive);
    }
}
