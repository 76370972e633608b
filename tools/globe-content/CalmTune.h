#pragma once
// The calm background tune of the start screen and the download manager, synthesised: a slow
// pentatonic melody of soft bell-like notes over low held roots, with a light echo. The echo's
// tail wraps round to the start, so the clip loops without a seam.
#include <cstdint>
#include <vector>

class CalmTune {
public:
    static constexpr int kSampleRate = 22050;

    // Mono 16-bit samples of one pass of the tune; the same every time.
    static std::vector<int16_t> Render(int sampleRate = kSampleRate);
};
