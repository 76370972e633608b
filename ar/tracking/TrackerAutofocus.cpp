/*
 * Asks the camera for continuous autofocus at each tracker start and again when the app resumes.
 * Start registers both callbacks and keeps their ids, which OnDestroy uses to remove them while an
 * engine still exists.
 */
#include "ar/tracking/TrackerAutofocus.h"

#include "platform/core/Engine.h"
#include "platform/tracking/TrackingSdk.h"

GLOBE_REGISTER(TrackerAutofocus, nullptr);

void TrackerAutofocus::Start() {
    TrackerManager& sdk = TrackerManager::Instance();
    m_startedCallback = sdk.RegisterStartedCallback(&TrackerAutofocus::RequestFocus);
    m_pauseCallback = sdk.RegisterOnPauseCallback([](bool paused) {
        if (!paused) TrackerManager::Instance().GetCameraDevice().SetFocusMode(FocusMode::ContinuousAuto);
    });
}

void TrackerAutofocus::OnDestroy() {
    if (!Engine::HasCurrent()) return;
    TrackerManager& sdk = TrackerManager::Instance();
    if (m_startedCallback) sdk.UnregisterStartedCallback(m_startedCallback);
    if (m_pauseCallback) sdk.UnregisterOnPauseCallback(m_pauseCallback);
}

void TrackerAutofocus::RequestFocus() {
    CameraDevice& camera = TrackerManager::Instance().GetCameraDevice();
    // SetFocusMode returns false when the mode is not taken; a triggered focus is then the
    // fallback.
    if (!camera.SetFocusMode(FocusMode::ContinuousAuto)) camera.SetFocusMode(FocusMode::TriggerAuto);
}
