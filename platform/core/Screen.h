#pragma once

class Screen {
public:
    static int width();
    static int height();
    static void SetResolution(int width, int height);
    // Seconds of inactivity before the screen dims; kNeverSleep keeps it on.
    static constexpr int kNeverSleep = -1;
    static int sleepTimeout();
    static void set_sleepTimeout(int value);
};
