/*
 * Asks the SDK once, in Awake, to drop its handler. A failure is only logged, and the component,
 * not its object, is destroyed either way.
 */
#include "ar/tracking/StopAutoAttachTracker.h"

#include "platform/core/Debug.h"
#include "platform/tracking/TrackingSdk.h"

GLOBE_REGISTER(StopAutoAttachTracker, nullptr);

void StopAutoAttachTracker::Awake() {
    std::string failure = TrackerManager::Instance().RemoveAutoAttachHandler();
    if (!failure.empty()) Debug::LogWarning("StopAutoAttachTracker: " + failure);
    Object::Destroy(this);
}
