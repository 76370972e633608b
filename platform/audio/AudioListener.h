#pragma once
// The ears of the scene. The listener's settings are engine-wide: volume scales every source
// (except those that ignore it) and pause holds every source (except those that ignore it).
//
// FIXME: sound is mixed whether or not a listener exists, and without positions (every source
// plays as 2D); the app's sounds are all 2D.
#include "platform/core/ComponentRegistry.h"

class AudioListener : public Component {
    GLOBE_COMPONENT(AudioListener)
public:
    static float volume();
    static void set_volume(float value);
    static bool pause();
    static void set_pause(bool value);
};
