/*
 * Keeps the tracking SDK's main component disabled until the second Update at the earliest, which
 * starts the runtime and clears the static flag raised in Start.
 */
#include "ar/tracking/TrackerInitialization.h"

#include "platform/tracking/TrackingSdk.h"

GLOBE_REGISTER(TrackerInitialization, nullptr);

bool TrackerInitialization::doInit = false;

void TrackerInitialization::Awake() {
    if (TrackingBehaviour* main = TrackingBehaviour::Instance()) main->set_enabled(false);
}

void TrackerInitialization::Start() {
    doInit = true;
}

void TrackerInitialization::Update() {
    if (!m_firstUpdateDone) {
        m_firstUpdateDone = true;
        return;
    }
    if (!doInit) return;
    TrackerManager::Instance().InitRuntime();
    // Enabled only after InitRuntime, so it doesn't run on an uninitialised runtime.
    if (TrackingBehaviour* main = TrackingBehaviour::Instance()) main->set_enabled(true);
    doInit = false;
}
