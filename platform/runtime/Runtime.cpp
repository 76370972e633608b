/*
 * Builds an engine with the platform services installed and works out the default resources and
 * data folders. Type registration comes first, then the data folder, the engine and its services.
 * The two path functions read the environment and fall back step by step, so they give a path even
 * when nothing is set.
 */
#include "platform/runtime/Runtime.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "platform/audio/AudioMixer.h"
#include "platform/core/physics/PhysicsWorld.h"
#include "platform/input/InputDevice.h"
#include "platform/net/NetService.h"
#include "platform/resources/BuiltinSceneSource.h"
#include "platform/runtime/TypeRegistration.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/EventSystem.h"

namespace fs = std::filesystem;

std::unique_ptr<Engine> StartEngine(RuntimeOptions options) {
    RegisterLinkedTypes();
    std::error_code ec;
    // This has to come before the config is moved into the engine below. A failure lands in `ec`
    // and does not stop the start.
    if (!options.config.dataPath.empty()) fs::create_directories(options.config.dataPath, ec);
    auto engine = std::make_unique<Engine>(std::move(options.config), std::move(options.clock));
    // Input first: the UI event system reads this frame's input in the same phase.
    InstallInput(*engine);
    InstallNet(*engine);
    InstallAudio(*engine);
    InstallUIEvents(*engine);
    InstallPhysics(*engine);
    InstallTweens(*engine);
    InstallBuiltinScenes(*engine);
    return engine;
}

static std::string ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string DefaultResourcesPath() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("GLOBE_RESOURCES"); env && *env) return env;
    std::string dir = ExecutableDir();
    if (!dir.empty()) {
        for (fs::path p : {fs::path(dir) / "resources", fs::path(dir).parent_path() / "resources",
                           fs::path(dir) / ".." / "share" / "globe" / "resources"}) {
            std::error_code ec;
            // A folder counts only when it holds `scenes`, so an unrelated `resources` folder does
            // not end the search.
            if (fs::is_directory(p / "scenes", ec)) return fs::weakly_canonical(p, ec).string();
        }
    }
#ifdef GLOBE_SOURCE_RESOURCES
    return GLOBE_SOURCE_RESOURCES;
#else
    return "resources";
#endif
}

std::string DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "globe").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".local" / "share" / "globe").string();
}
