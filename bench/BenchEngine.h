#pragma once
// An engine for benchmarks: the built-in resources, a data folder under the temporary folder and
// a manual clock.
#include <filesystem>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/runtime/Runtime.h"

inline std::unique_ptr<Engine> MakeBenchEngine() {
    RuntimeOptions o;
    o.config.dataPath = (std::filesystem::temp_directory_path() / "globe-bench-data").string();
    o.config.resourcesPath = DefaultResourcesPath();
    o.clock = std::make_unique<ManualClock>();
    return StartEngine(std::move(o));
}
