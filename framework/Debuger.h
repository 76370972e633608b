#pragma once
// The app's own log lines. Silent unless logging is switched on, which only a DebugManager in a
// scene does; then messages go to the engine log.
#include <string>

#include "platform/core/Engine.h"

class Debuger {
public:
    static bool EnableLog();
    static void set_EnableLog(bool on);

    static void Log(const std::string& message);
    static void LogError(const std::string& message);
};

// Per-engine state behind Debuger.
struct DebugerState : EngineService {
    bool EnableLog = false;
};
