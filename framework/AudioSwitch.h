#pragma once
// Whether the app's sounds are switched on. The app shell answers (its global object holds the
// stored setting) through the source it sets; until one is set, sounds that follow the setting
// stay off.
#include <functional>

#include "platform/core/Engine.h"

class AudioSwitch {
public:
    static bool IsOn();
    static void SetSource(std::function<bool()> source);
};

struct AudioSwitchState : EngineService {
    std::function<bool()> source;
};
