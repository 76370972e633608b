/*
 * Passes messages to the engine log only while the current engine's DebugerState allows it; with
 * no current engine, logging reads as off and switching it does nothing.
 */
#include "framework/Debuger.h"

#include "platform/core/Debug.h"

bool Debuger::EnableLog() {
    return Engine::HasCurrent() && Engine::Current().Service<DebugerState>().EnableLog;
}

void Debuger::set_EnableLog(bool on) {
    if (Engine::HasCurrent()) Engine::Current().Service<DebugerState>().EnableLog = on;
}

void Debuger::Log(const std::string& message) {
    if (EnableLog()) Debug::Log(message);
}

void Debuger::LogError(const std::string& message) {
    if (EnableLog()) Debug::LogError(message);
}
