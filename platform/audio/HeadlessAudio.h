#pragma once
// The backend without a device: nothing pulls on its own, so nothing is heard, and sources still
// play by the engine clock. Tests and tools that want the mixed sound call Pull on the main thread.
#include <vector>

#include "platform/audio/AudioBackend.h"

class HeadlessAudio : public AudioBackend {
public:
    explicit HeadlessAudio(int rate = 48000) : m_rate(rate) {}

    bool Open(AudioOutput& output, std::string& error) override;
    void Close() override;
    int sampleRate() const override { return m_rate; }

    bool isOpen() const { return m_output != nullptr; }
    // Mixes `frames` stereo frames now, as a device would ask for them; empty when not open.
    std::vector<float> Pull(int frames);

private:
    int m_rate;
    AudioOutput* m_output = nullptr;
};
