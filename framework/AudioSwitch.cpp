/*
 * Stores the answering function in the current engine's service and calls it again on each query,
 * so a changed setting takes effect at once.
 */
#include "framework/AudioSwitch.h"

#include <utility>

bool AudioSwitch::IsOn() {
    auto& source = Engine::Current().Service<AudioSwitchState>().source;
    return source && source();
}

void AudioSwitch::SetSource(std::function<bool()> source) {
    Engine::Current().Service<AudioSwitchState>().source = std::move(source);
}
