#pragma once
// The platform web client with the 15 s time-out the app uses for tracking data packages.
// Notifications arrive on the engine's network thread, not the main thread.
#include "platform/net/WebClient.h"

class WebClientX : public WebClient {
public:
    static constexpr int kTimeoutMs = 15000;

    WebClientX();
};
