#include "tools/globe-content/CalmTune.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBeat = 60.0 / 66.0;  // seconds; slow enough to be a lullaby

// Semitones above middle C of the major pentatonic notes the melody uses, one a beat.
constexpr int R = 100;  // a rest
constexpr int kMelody[] = {
    4, 7, 9, 7, 4, 2, 0, R, 2, 4, 7, 4, 2, 0, 2, R, 4, 7, 9, 12, 9, 7, 4, R, 2, 4, 2, 0, -5, 0, 0, R,
};
// One low root per bar of four beats: C, A minor, F, G, then again.
constexpr int kRoots[] = {-12, -15, -19, -17, -12, -15, -19, -17};

double Frequency(int semitonesFromMiddleC) {
    return 261.6256 * std::pow(2.0, semitonesFromMiddleC / 12.0);
}

// A soft note: a few quiet harmonics, a short rise and a long fall, so nothing clicks or bites.
void AddNote(std::vector<double>& out, int rate, double start, double length, double frequency, double gain,
             double decay) {
    const size_t n = out.size();
    const size_t first = static_cast<size_t>(start * rate);
    const size_t count = static_cast<size_t>(length * rate);
    const double attack = 0.03;
    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / rate;
        double envelope = std::min(1.0, t / attack) * std::exp(-decay * t);
        // The last 50 ms fade to nothing so a note cut by the next one ends smoothly.
        double remaining = length - t;
        if (remaining < 0.05) envelope *= remaining / 0.05;
        double w = 2 * kPi * frequency * t;
        double v = std::sin(w) + 0.25 * std::sin(2 * w) + 0.08 * std::sin(3 * w);
        out[(first + i) % n] += gain * envelope * v;
    }
}

}  // namespace

std::vector<int16_t> CalmTune::Render(int sampleRate) {
    const int beats = static_cast<int>(std::size(kMelody));
    const double seconds = beats * kBeat;
    std::vector<double> mix(static_cast<size_t>(seconds * sampleRate), 0.0);

    for (int b = 0; b < beats; ++b)
        if (kMelody[b] != R)
            AddNote(mix, sampleRate, b * kBeat, 2.5 * kBeat, Frequency(kMelody[b]), 0.30, 1.6);
    for (size_t bar = 0; bar < std::size(kRoots); ++bar)
        AddNote(mix, sampleRate, bar * 4 * kBeat, 4 * kBeat, Frequency(kRoots[bar]), 0.22, 0.6);

    // A light echo; it reads and writes round the end, which keeps the loop seamless.
    const size_t n = mix.size();
    const size_t delay = static_cast<size_t>(0.75 * kBeat * sampleRate);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) mix[(i + delay) % n] += 0.28 * mix[i];

    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    // Well below full scale: it plays under the interface sounds.
    const double scale = peak > 0 ? 0.5 * 32767 / peak : 0;
    std::vector<int16_t> samples(n);
    for (size_t i = 0; i < n; ++i) samples[i] = static_cast<int16_t>(std::lround(mix[i] * scale));
    return samples;
}
