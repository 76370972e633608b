/*
 * Forwards the listener's static settings to the current engine's mixer, which stores them.
 * Without a current engine, reads give full volume and no pause, and writes are dropped.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>

#include "platform/audio/AudioMixer.h"

GLOBE_REGISTER(AudioListener, nullptr);

float AudioListener::volume() {
    return Engine::HasCurrent() ? Engine::Current().Service<AudioMixer>().listenerVolume : 1.0f;
}

void AudioListener::set_volume(float value) {
    // A value of 1.5 is stored as 1.
    if (Engine::HasCurrent())
        Engine::Current().Service<AudioMixer>().listenerVolume = std::clamp(value, 0.0f, 1.0f);
}

bool AudioListener::pause() {
    return Engine::HasCurrent() && Engine::Current().Service<AudioMixer>().listenerPause;
}

void AudioListener::set_pause(bool value) {
    if (Engine::HasCurrent()) Engine::Current().Service<AudioMixer>().listenerPause = value;
}
