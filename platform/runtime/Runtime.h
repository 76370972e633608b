#pragma once
// Creates an engine with every platform service installed: input, the UI event system, tweens,
// stored preferences and the built-in scenes. Front ends and tests start the engine through this.
#include <memory>

#include "platform/core/Engine.h"

struct RuntimeOptions {
    EngineConfig config;
    std::unique_ptr<Clock> clock;  // null: the real clock
};

std::unique_ptr<Engine> StartEngine(RuntimeOptions options);

// The built-in resources folder: $GLOBE_RESOURCES, else resources/ beside the executable or its
// parent, else the source tree's.
std::string DefaultResourcesPath();
// $XDG_DATA_HOME/globe, else ~/.local/share/globe.
std::string DefaultDataPath();
