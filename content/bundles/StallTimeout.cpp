/*
 * Reads and writes the stall limit held by the current engine's StallTimeoutState.
 */
#include "content/bundles/StallTimeout.h"

int StallTimeout::Seconds() {
    return Engine::Current().Service<StallTimeoutState>().seconds;
}

void StallTimeout::SetSeconds(int seconds) {
    Engine::Current().Service<StallTimeoutState>().seconds = seconds;
}
