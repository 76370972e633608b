// Placeholder bodies until the tracking events are filled in.
#include "ar/tracking/TrackingEventHandler.h"

#include "ar/virtualglobe/LostTrackingCtrl.h"
#include "content/config/LoadTex.h"
#include "platform/tracking/TrackingSdk.h"

GLOBE_REGISTER(TrackingEventHandler, [](auto& t) {
    t.Field("ModeContent", &TrackingEventHandler::ModeContent);
    t.Field("enableLostTracking", &TrackingEventHandler::enableLostTracking);
    t.Field("lostChangeShader", &TrackingEventHandler::lostChangeShader);
});

bool TrackingEventHandler::pause = false;

std::vector<std::function<void()>>& TrackingEventHandler::TrackingFoundAction() {
    static std::vector<std::function<void()>> actions;
    return actions;
}

Ref<LostTrackingCtrl>& TrackingEventHandler::VirtualGlobe() {
    static Ref<LostTrackingCtrl> ctrl;
    return ctrl;
}

void TrackingEventHandler::OnTrackableStateChanged(int, int) {}
void TrackingEventHandler::SetToLostMode() {}
void TrackingEventHandler::SetComponentsEnabled(bool) {}
void TrackingEventHandler::OnTrackingFound() {}
void TrackingEventHandler::OnTrackingLost() {}
void TrackingEventHandler::RemoveMaskIfNeeds() {}
void TrackingEventHandler::LoadMapImage(const std::string&) {}
float TrackingEventHandler::GetSacleFoTracker(const std::string&) const { return 0.365f; }
std::string TrackingEventHandler::TargetName() const { return {}; }
TrackingEventHandler* TrackingEventHandler::FindFirst() { return nullptr; }
void TrackingEventHandler::Start() {}
void TrackingEventHandler::OnDestroy() {}
