#pragma once
// Frame timing as the app reads it. Values are taken at the start of each frame.
#include <cstdint>

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();  // scaled seconds since start, at the start of this frame
    static float unscaledTime();
    static float realtimeSinceStartup();  // read live from the clock
    static int frameCount();
    static float timeScale();
    static void set_timeScale(float scale);
    static float maximumDeltaTime();
};

// The per-engine state behind Time.
struct TimeState {
    double lastReal = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    int frameCount = 0;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
};
