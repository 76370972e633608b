#pragma once
// Starts a screen's built-in background tune when the screen starts, looping, at a quiet volume,
// and only while the app's sounds are switched on (AudioSwitch). Leaving the screen stops it (the
// background music outlives scene loads otherwise); the next screen that carries one starts it again.
//
//   { "type": "BackgroundTune", "tune": "calm-tune", "volume": 0.35 }
#include <string>

#include "platform/core/ComponentRegistry.h"

class BackgroundTune : public Component {
    GLOBE_COMPONENT(BackgroundTune)
public:
    std::string tune;  // a clip under the audio controller's BGMPath
    float volume = 0.35f;

    void Start() override;
    void OnDestroy() override;

private:
    bool m_playing = false;
};
