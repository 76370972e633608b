/*
 * Plays a tune while its object lives, and on destruction stops the music only if this component
 * had asked for it.
 */
#include "framework/BackgroundTune.h"

#include "framework/AudioManager.h"
#include "framework/AudioSwitch.h"

GLOBE_REGISTER(BackgroundTune, [](auto& t) {
    t.Field("tune", &BackgroundTune::tune);
    t.Field("volume", &BackgroundTune::volume);
});

void BackgroundTune::Start() {
    if (tune.empty() || !AudioSwitch::IsOn()) return;
    AudioManager::PlayBGM(tune);
    // PlayBGM starts the tune at volume 1, so the volume has to be set after it.
    AudioManager::SetBGMVolume(volume);
    m_playing = true;
}

void BackgroundTune::OnDestroy() {
    if (m_playing) AudioManager::StopBGM();
}
