// The component types of audio sources and the listener, registered at engine start.
#include "platform/core/ComponentRegistry.h"

#define AUDIO_COMPONENT_TYPES(X) \
    X(AudioListener) \
    X(AudioSource)

AUDIO_COMPONENT_TYPES(GLOBE_DECLARE_TYPE)

void RegisterAudioTypes() {
    AUDIO_COMPONENT_TYPES(GLOBE_CALL_TYPE)
}
