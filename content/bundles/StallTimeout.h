#pragma once
// How long a content transfer (a bundle, the platform manifest bundle, the hash list) may go
// without a byte from the server before it fails with "Request timeout". A stalled server would
// otherwise hold its bundle operation, and with it the whole batch, for ever; the partial file
// stays for a resume. Per engine, so a test can shorten it without touching other tests.
#include "platform/core/Engine.h"

class StallTimeout {
public:
    static constexpr int kSeconds = 30;

    static int Seconds();
    // Seconds without a byte before a transfer fails; 0 for no limit.
    static void SetSeconds(int seconds);
};

struct StallTimeoutState : EngineService {
    int seconds = StallTimeout::kSeconds;
};
